// Writes the folder the job browser's screen test scans into the folder named on the command line
// (made when missing), and lists the preview files of the job, one path a line:
// - sheet 1 of the sample job with Cyan printed twice on the front (an earlier run inking the
//   whole sheet, then the sample's), Black on the front and Black on the back;
// - a file named as a preview file that is none, a text file and a hidden preview file;
// - a subfolder with a preview file.
#include "SampleJob.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

bool Wanted(const std::string& name) {
  const bool sheet1 = name.find("_Sheet1_") != std::string::npos;
  const bool front = name.find("_Front_") != std::string::npos;
  const bool cyan = name.size() > 9 && name.compare(name.size() - 9, 9, "_Cyan.krx") == 0;
  const bool black = name.size() > 10 && name.compare(name.size() - 10, 10, "_Black.krx") == 0;
  return sheet1 && ((front && cyan) || black);
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argc > 0 ? argv[0] : "write_browser_folder");
    return 2;
  }
  try {
    const std::filesystem::path folder(argv[1]);
    std::filesystem::create_directories(folder / "sub");
    for (SampleJob::SampleFile& sample : SampleJob::Files()) {
      if (!Wanted(sample.name))
        continue;
      const std::string path = (folder / sample.name).string();
      PreviewFixture::Write(path, sample.file);
      std::printf("%s\n", path.c_str());
      if (sample.name.find("_Front_Cyan") == std::string::npos)
        continue;
      // The earlier Cyan: the same plate a day before, inking everything.
      PreviewFixture::PreviewFile older = sample.file;
      older.job.printTime = "2026:12:10 09:30:00";
      older.image.tiles = nullptr;
      older.image.bits = [](std::uint32_t, std::uint32_t) { return true; };
      const std::string olderPath = (folder / ("older_" + sample.name)).string();
      PreviewFixture::Write(olderPath, older);
      std::printf("%s\n", olderPath.c_str());
      // Not listed: a hidden copy (wine hides names that start with a dot) and one in the
      // subfolder.
      PreviewFixture::Write((folder / ".hidden.krx").string(), sample.file);
      PreviewFixture::Write((folder / "sub" / "nested.krx").string(), sample.file);
    }
#ifdef _WIN32
    ::SetFileAttributesW((folder / ".hidden.krx").wstring().c_str(), FILE_ATTRIBUTE_HIDDEN);
#endif
    WriteText(folder / "invalid.tif", "not a preview file");
    WriteText(folder / "notes.txt", "notes");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "write_browser_folder: %s\n", e.what());
    return 1;
  }
  return 0;
}
