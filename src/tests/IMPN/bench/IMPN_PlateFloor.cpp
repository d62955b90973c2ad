// The plate sets of the fit-view benchmark for the timing script of the two programs
// (tools/bench-programs):
//   IMPN_plate_floor FOLDER SET paths   writes the set's plates into FOLDER where missing and
//                                        prints their paths, one a line;
//   IMPN_plate_floor FOLDER SET floor   prints the seconds of reading every tile of them with
//                                        TIFFReadTile on one thread.
// SET is A, B or C (bench/FitPlates.h).
#include "bench/FitPlates.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[3], "paths") != 0 && std::strcmp(argv[3], "floor") != 0)) {
    std::fprintf(stderr, "usage: IMPN_plate_floor FOLDER A|B|C paths|floor\n");
    return 2;
  }
  FitPlates::PlateSet const* set = nullptr;
  for (FitPlates::PlateSet const& candidate : FitPlates::kPlateSets)
    if (std::strcmp(candidate.name, argv[2]) == 0)
      set = &candidate;
  if (set == nullptr) {
    std::fprintf(stderr, "IMPN_plate_floor: no plate set \"%s\"\n", argv[2]);
    return 2;
  }
  try {
    std::vector<std::string> const paths =
        FitPlates::Plates(argv[1], *set, set->width, set->length);
    if (std::strcmp(argv[3], "paths") == 0) {
      for (std::string const& path : paths)
        std::printf("%s\n", path.c_str());
      return 0;
    }
    auto const start = std::chrono::steady_clock::now();
    std::int64_t const bytes = FitPlates::ReadOnOneThread(paths, set->width, set->length);
    double const seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.6f %lld\n", seconds, static_cast<long long>(bytes));
    return 0;
  } catch (std::exception const& error) {
    std::fprintf(stderr, "IMPN_plate_floor: %s\n", error.what());
    return 1;
  }
}
