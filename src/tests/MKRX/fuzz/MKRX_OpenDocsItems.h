// The items of the open-documents target, made from its input, and the input's layout for the seed
// writer. The input is a sequence of items, each one byte (bit 7: the item goes to the drop,
// otherwise to the open-documents event; the rest: the kind) followed by the kind's bytes:
//
//   kValid      index                       one of the valid preview files
//   kValidCopy  index, length, name bytes   a copy of one under that name
//   kGone       length, name bytes          a text file, deleted once its reference is taken
//   kFolder     length, name bytes          a folder
//   kFifo       length, name bytes          a FIFO no one writes to
//   kText       length, name bytes          a text file (no preview file)
//   kLong       length                      a file whose name is 255 bytes long (even length),
//                                           or a path of some thousand bytes that names nothing
//   kRawRef     length, bytes               reference bytes (the drop: URL bytes) of the input
//   kOtherType  length, bytes               a descriptor of text (the drop: bytes that are no URL)
//
// Names are the input's bytes (not UTF-8, maybe), with '/' and NUL made 'x'. Each valid file is
// in a list at most once, so that every valid item is sure to be a plate of its own.
#pragma once

#include "FuzzInput.h"
#include "PreviewFileWriter.h"

#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "UMAC/UMAC_AutoAEDescriptor.h"

#include <CoreServices/Files.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>

namespace MKRX_OpenDocsItems {

enum Kind : std::uint8_t {
  kValid,
  kValidCopy,
  kGone,
  kFolder,
  kFifo,
  kText,
  kLong,
  kRawRef,
  kOtherType,
  kKinds
};
inline constexpr std::uint8_t kDropped = 0x80;
inline constexpr std::size_t kValidFiles = 4;
inline constexpr std::size_t kMostItems = 24;

struct Item {
  Kind kind = kOtherType;
  std::string path;   // the item's path; empty for the kinds of bytes
  std::string bytes;  // kRawRef and kOtherType
  bool valid = false;
  bool hasRef = false;
  FSRef ref{};
};

struct Lists {
  std::vector<Item> opened;
  std::vector<Item> dropped;
};

inline std::filesystem::path Root() {
  static std::filesystem::path const root = FuzzInput::PathFor("opendocs");
  return root;
}

// The valid preview files: one job, its first sheet's front in black and cyan, its back in black,
// and the second sheet's front in magenta.
inline std::vector<std::string> const& ValidPaths() {
  static std::vector<std::string> const paths = [] {
    struct Plate {
      std::uint16_t surface;
      char const* ink;
      std::uint16_t color;
    };
    Plate const plates[kValidFiles] = {
        {0, "Black", 4}, {0, "Cyan", 1}, {1, "Black", 4}, {2, "Magenta", 2}};
    std::filesystem::path const folder = Root() / "valid";
    std::filesystem::create_directories(folder);
    std::vector<std::string> written;
    for (std::size_t i = 0; i < kValidFiles; ++i) {
      PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(320, 240, 8);
      file.job.title = "Fuzz";
      file.job.surface = plates[i].surface;
      file.job.inkName = plates[i].ink;
      file.job.color = plates[i].color;
      PreviewFixture::Page page;
      page.position = {20, 20, 219, 299};
      page.bleed = {10, 10, 229, 309};
      page.maxBleed = page.bleed;
      file.job.pages = {page};
      file.image.bits = [i](std::uint32_t x, std::uint32_t y) { return (x + y + i) % 7 < 3; };
      written.push_back((folder / ("plate" + std::to_string(i) + ".krx")).string());
      PreviewFixture::Write(written.back(), file);
    }
    return written;
  }();
  return paths;
}

inline bool RefOf(std::string const& path, FSRef& ref) {
  return FSPathMakeRef(reinterpret_cast<UInt8 const*>(path.c_str()), &ref, nullptr) == noErr;
}

inline GFIL_FileSpecVector const& Valid() {
  static GFIL_FileSpecVector const specs = [] {
    GFIL_FileSpecVector made;
    for (std::string const& path : ValidPaths()) {
      FSRef ref;
      RefOf(path, ref);
      made.push_back(GFIL_FileSpecMacOS(ref));
    }
    return made;
  }();
  return specs;
}

inline GFIL_FileSpecMacOS SpecOf(Item const& item) {
  return GFIL_FileSpecMacOS(item.ref);
}

// Reads the input's bytes; past its end every byte is 0.
class Reader {
public:
  Reader(std::uint8_t const* data, std::size_t size) : m_Data(data), m_Size(size) {}
  bool AtEnd() const { return m_At >= m_Size; }
  std::uint8_t Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
  std::string Bytes(std::size_t count) {
    std::size_t const n = std::min(count, m_Size - std::min(m_At, m_Size));
    std::string bytes(reinterpret_cast<char const*>(m_Data) + std::min(m_At, m_Size), n);
    m_At += n;
    return bytes;
  }

private:
  std::uint8_t const* m_Data;
  std::size_t m_Size;
  std::size_t m_At = 0;
};

// A file name of the input's bytes, unique in the run's folder.
inline std::string NameOf(std::string bytes, std::size_t serial) {
  for (char& c : bytes)
    if (c == '/' || c == '\0')
      c = 'x';
  return std::to_string(serial) + "-" + bytes;
}

inline void WriteText(std::string const& path) {
  std::ofstream(path, std::ios::binary) << "not a preview file\n";
}

inline Lists Make(std::uint8_t const* data, std::size_t size) {
  std::filesystem::path const run = Root() / "run";
  std::error_code ignored;
  std::filesystem::remove_all(run, ignored);
  std::filesystem::create_directories(run);
  ValidPaths();

  Lists lists;
  std::array<bool, kValidFiles> usedOpened{};
  std::array<bool, kValidFiles> usedDropped{};
  Reader in(data, size);
  for (std::size_t serial = 0; !in.AtEnd() && serial < kMostItems; ++serial) {
    std::uint8_t const head = in.Byte();
    bool const dropped = (head & kDropped) != 0;
    Item item;
    item.kind = static_cast<Kind>((head & 0x7F) % kKinds);
    std::array<bool, kValidFiles>& used = dropped ? usedDropped : usedOpened;
    switch (item.kind) {
      case kValid:
      case kValidCopy: {
        std::size_t const index = in.Byte() % kValidFiles;
        std::string const name =
            item.kind == kValidCopy ? NameOf(in.Bytes(in.Byte() % 48), serial) : std::string();
        if (used[index])
          continue;
        used[index] = true;
        item.path = ValidPaths()[index];
        if (item.kind == kValidCopy) {
          std::string const copy = (run / name).string();
          if (!std::filesystem::copy_file(item.path, copy, ignored))
            continue;  // a name the folder cannot hold
          item.path = copy;
        }
        item.valid = true;
        break;
      }
      case kGone:
      case kFolder:
      case kFifo:
      case kText: {
        item.path = (run / NameOf(in.Bytes(in.Byte() % 48), serial)).string();
        if (item.kind == kFolder)
          std::filesystem::create_directory(item.path, ignored);
        else if (item.kind == kFifo)
          ::mkfifo(item.path.c_str(), 0600);
        else
          WriteText(item.path);
        break;
      }
      case kLong: {
        std::uint8_t const length = in.Byte();
        if (length % 2 == 0) {
          std::string name = std::to_string(serial) + "-";
          name.resize(255, static_cast<char>('a' + length % 26));
          item.path = (run / name).string();
          WriteText(item.path);
        } else {
          std::filesystem::path path = run;
          for (std::size_t i = 0; i < 4u + length % 20; ++i)
            path /= std::string(250, 'd');
          item.path = path.string();
        }
        break;
      }
      case kRawRef:
      case kOtherType:
      default:
        item.bytes = in.Bytes(in.Byte());
        break;
    }
    if (!item.path.empty())
      item.hasRef = RefOf(item.path, item.ref);
    if (item.kind == kGone)
      std::filesystem::remove(item.path, ignored);
    if (item.valid && !item.hasRef)
      continue;  // no file the system could hand in
    (dropped ? lists.dropped : lists.opened).push_back(item);
  }
  return lists;
}

// The item in an open-documents event's list, as the system puts it there.
inline void PutInList(Item const& item, UMAC_AutoAEDescriptor& list) {
  if (item.kind == kOtherType) {
    AEPutPtr(&list.Get(), 0, typeChar, item.bytes.data(), static_cast<Size>(item.bytes.size()));
    return;
  }
  FSRef ref = item.ref;
  if (!item.hasRef) {
    std::string const& bytes = item.path.empty() ? item.bytes : item.path;
    std::memcpy(ref.hidden, bytes.data(), std::min(bytes.size(), sizeof ref.hidden));
  }
  AEPutPtr(&list.Get(), 0, typeFSRef, &ref, sizeof ref);
}

// The item's bytes in a drag: a file URL as the Finder writes it (every byte but the unreserved
// ones and '/' escaped), or the input's bytes.
inline std::string UrlBytes(Item const& item) {
  if (item.path.empty())
    return item.bytes;
  static char const digits[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (char c : item.path) {
    auto const byte = static_cast<unsigned char>(c);
    bool const alnum = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= 'a' && byte <= 'z');
    if (alnum || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      url += c;
    } else {
      url += '%';
      url += digits[byte >> 4];
      url += digits[byte & 15];
    }
  }
  return url;
}

}  // namespace MKRX_OpenDocsItems
