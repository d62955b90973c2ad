// Writes the nib target's starting corpus into the folder named by the first argument: the
// program's own two nibs, each after the byte that picks it.
#include "MKRX_FuzzProgram.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  std::filesystem::path const folder = argv[1];
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "resources.nib", std::ios::binary)
      << '\0' << MKRX_FuzzProgram::Resource("MKRX_Resources.nib");
  std::ofstream(folder / "localized.nib", std::ios::binary)
      << '\1' << MKRX_FuzzProgram::Resource("en.lproj/MKRX_Localized.nib");
  return 0;
}
