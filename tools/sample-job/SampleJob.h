// A small job of preview files for trying the programs out and for the screen tests: one
// signature of two sheetwise sheets, front and back, each surface with the four process inks and
// one spot ink, two pages a surface; optionally with plates told apart by language versions.
#pragma once

#include "PreviewFileWriter.h"

#include <string>
#include <vector>

namespace SampleJob {

struct SampleFile {
  std::string name;  // file name, extension included
  PreviewFixture::PreviewFile file;
};

constexpr int kSheets = 2;
constexpr int kInks = 5;
extern const char* const kTitle;

// kByLanguage names each ink's plates for the versions they print in: Cyan English, Magenta
// German, Yellow both, Black common to every version, the spot ink French.
enum class Versions {
  kNone,
  kByLanguage
};

// Every file of the job, sheet by sheet, front before back, inks in lay-down order. A file's
// separation comes from its image's tiles: a caller that draws it anew clears them.
std::vector<SampleFile> Files(Versions versions = Versions::kNone);

// Writes every file into folder (which must exist) and returns their paths. Throws
// std::runtime_error when a file cannot be written.
std::vector<std::string> WriteAll(const std::string& folder, Versions versions = Versions::kNone);

}  // namespace SampleJob
