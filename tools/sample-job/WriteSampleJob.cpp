// Writes the sample job into the folder named on the command line (made when missing) and lists
// the files it wrote, one path a line. With --versions its plates are told apart by language
// versions.
#include "SampleJob.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

int main(int argc, char** argv) {
  const bool versioned = argc == 3 && std::strcmp(argv[1], "--versions") == 0;
  if (argc != 2 && !versioned) {
    std::fprintf(stderr, "usage: %s [--versions] FOLDER\n",
                 argc > 0 ? argv[0] : "write_sample_job");
    return 2;
  }
  const char* folder = argv[argc - 1];
  try {
    std::filesystem::create_directories(folder);
    const SampleJob::Versions versions =
        versioned ? SampleJob::Versions::kByLanguage : SampleJob::Versions::kNone;
    for (const std::string& path : SampleJob::WriteAll(folder, versions))
      std::printf("%s\n", path.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "write_sample_job: %s\n", e.what());
    return 1;
  }
  return 0;
}
