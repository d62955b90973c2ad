// Writes the open-documents target's starting corpus into the folder named by the first argument:
// lists of valid files alone, of valid files among every kind of item that cannot be opened, and
// of names that are no UTF-8 (see MKRX_OpenDocsItems.h for the layout).
#include "MKRX_OpenDocsItems.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace MKRX_OpenDocsItems;

// Builds input bytes in the layout Make reads: each call appends one item whose head byte is the
// kind, with kDropped set for the drop's list.
class OpenDocsSeed {
public:
  // Make takes the index modulo kValidFiles, so 0 to 3 pick the four files; the same index twice
  // in one list is skipped.
  OpenDocsSeed& Valid(std::uint8_t index, bool dropped = false) {
    m_Bytes += static_cast<char>(kValid | (dropped ? kDropped : 0));
    m_Bytes += static_cast<char>(index);
    return *this;
  }
  OpenDocsSeed& Named(Kind kind, std::string const& name, bool dropped = false) {
    m_Bytes += static_cast<char>(kind | (dropped ? kDropped : 0));
    // A copy's index byte comes before its name; 1 picks plate1.
    if (kind == kValidCopy)
      m_Bytes += '\1';
    // Named kinds take the length modulo 48, so names stay under 48 bytes; kRawRef and kOtherType
    // read the whole byte, so 80 works.
    m_Bytes += static_cast<char>(name.size());
    m_Bytes += name;
    return *this;
  }
  // Even lengths give a 255-byte name filled with 'a' + length % 26 (2 gives 'c'); odd ones give 4
  // + length % 20 folders (7 gives 11, 9 gives 13).
  OpenDocsSeed& Long(std::uint8_t length, bool dropped = false) {
    m_Bytes += static_cast<char>(kLong | (dropped ? kDropped : 0));
    m_Bytes += static_cast<char>(length);
    return *this;
  }
  void Write(std::filesystem::path const& path) const {
    std::ofstream(path, std::ios::binary) << m_Bytes;
  }

private:
  std::string m_Bytes;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  std::filesystem::path const folder = argv[1];
  std::filesystem::create_directories(folder);

  OpenDocsSeed().Valid(0).Valid(1).Valid(2).Valid(3).Write(folder / "valid.seed");
  // Each list has its own used flags, so file 0 opened and files 2 and 3 dropped are all kept.
  OpenDocsSeed().Valid(0).Valid(2, true).Valid(3, true).Write(folder / "valid-dropped.seed");
  OpenDocsSeed()
      .Named(kGone, "gone.krx")
      .Valid(0)
      .Named(kFolder, "folder")
      .Named(kFifo, "pipe.krx")
      .Valid(1)
      .Named(kText, "notes.krx")
      .Long(2)
      .Long(7)
      .Named(kRawRef, std::string(80, '\x5A'))
      .Named(kOtherType, "not a file")
      .Named(kFifo, "pipe.krx", true)
      .Valid(2, true)
      .Named(kFolder, "folder", true)
      .Named(kRawRef, "file:///nowhere/at/all", true)
      .Named(kOtherType, "not a url", true)
      .Long(9, true)
      .Write(folder / "mixed.seed");
  OpenDocsSeed()
      .Named(kValidCopy, "copy \xFF\xFE%41 plate.krx")
      .Named(kText, "\xC3\x28\xA0\xA1.krx")
      .Named(kGone, "\xED\xA0\x80.krx")
      .Named(kValidCopy, "dropped \x80\x81.krx", true)
      .Named(kText, "\xF0\x28\x8C\x28", true)
      .Write(folder / "odd-names.seed");
  return 0;
}
