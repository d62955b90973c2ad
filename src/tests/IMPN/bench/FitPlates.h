// The plate sets of a whole sheet shown to fit a view, as the fit-view benchmark and the timing
// script of the two programs (tools/bench-programs) use them, and the floor of reading them:
//   A: 8 plates of 20000 x 14000, fit at 1:16;  B: 4 plates of 40000 x 28000, fit at 1:32.
// Halftoned plates, half PackBits and half Deflate, written by the preview-file writer.
#pragma once
#include "IMPN/IMPN_ZoomLevel.h"
#include "SheetFixture.h"
#include "bench/HalftonePlates.h"

#include <tiffio.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace FitPlates {

struct PlateSet {
  char const* name;
  int plates;
  std::uint32_t width;
  std::uint32_t length;
  IMPN_ZoomLevel fit;
};

PlateSet const kPlateSets[] = {{"A", 8, 20000, 14000, kIMPN_ZoomLevel1to16},
                               {"B", 4, 40000, 28000, kIMPN_ZoomLevel1to32}};

inline std::string PlatePath(std::filesystem::path const& folder, PlateSet const& set,
                             std::uint32_t width, std::uint32_t length, int plate) {
  return (folder / (std::string(set.name) + "-" + std::to_string(width) + "x" +
                    std::to_string(length) + "-plate" + std::to_string(plate) + ".tif"))
      .string();
}

inline void WritePlate(std::string const& path, std::uint32_t width, std::uint32_t length,
                       int plate) {
  std::vector<std::vector<std::uint8_t>> const dots = HalftonePlates::DotTiles(plate);
  PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(width, length, 64);
  file.image.compression =
      plate % 2 ? PreviewFixture::Compression::Deflate : PreviewFixture::Compression::PackBits;
  file.job.inkName = "Plate " + std::to_string(plate + 1);
  file.job.color = 0;
  file.image.tiles = [&dots, plate](std::uint32_t left, std::uint32_t top, std::uint8_t* tile,
                                    std::uint32_t rowBytes) {
    std::uint32_t const c = (left / 512 * 3 + top / 512 * 5 + std::uint32_t(plate) * 7) % 15 + 1;
    std::vector<std::uint8_t> const& source = dots[c];
    for (std::uint32_t y = 0; y < SheetFixture::kTile; ++y)
      std::memcpy(tile + std::size_t(y) * rowBytes, source.data() + y * (SheetFixture::kTile / 8),
                  SheetFixture::kTile / 8);
  };
  file.thumbnail.grey = [](std::uint32_t, std::uint32_t) { return std::uint8_t(128); };
  // Written under another name first, so that a run stopped halfway leaves no short plate.
  std::string const partial = path + ".partial";
  PreviewFixture::Write(partial, file);
  std::filesystem::rename(partial, path);
}

// The paths of a set's plates in the folder, written there when missing.
inline std::vector<std::string> Plates(std::filesystem::path const& folder, PlateSet const& set,
                                       std::uint32_t width, std::uint32_t length) {
  std::filesystem::create_directories(folder);
  std::vector<std::string> paths;
  for (int plate = 0; plate < set.plates; ++plate) {
    std::string const path = PlatePath(folder, set, width, length, plate);
    if (!std::filesystem::exists(path))
      WritePlate(path, width, length, plate);
    paths.push_back(path);
  }
  return paths;
}

// Every tile of one file, through the program's own file access; the sum of the bytes read,
// so that no read can be left out.
inline std::int64_t ReadEveryTile(std::string const& path, std::uint32_t width,
                                  std::uint32_t length) {
  std::vector<std::uint8_t> buffer(SheetFixture::kTile / 8 * SheetFixture::kTile);
  TIFX_KRXFile file(PreviewFixture::SpecFromPath(path));
  file.Open();
  std::int64_t bytes = 0;
  for (std::uint32_t top = 0; top < length; top += SheetFixture::kTile)
    for (std::uint32_t left = 0; left < width; left += SheetFixture::kTile)
      bytes += TIFFReadTile(file.GetTIFFHandle(), buffer.data(), left, top, 0, 0);
  return bytes;
}

inline std::int64_t ReadOnOneThread(std::vector<std::string> const& paths, std::uint32_t width,
                                    std::uint32_t length) {
  std::int64_t bytes = 0;
  for (std::string const& path : paths)
    bytes += ReadEveryTile(path, width, length);
  return bytes;
}

inline void ReadWithAThreadPerFile(std::vector<std::string> const& paths, std::uint32_t width,
                                   std::uint32_t length) {
  std::vector<std::thread> threads;
  for (std::string const& path : paths)
    threads.emplace_back([&path, width, length] { ReadEveryTile(path, width, length); });
  for (std::thread& thread : threads)
    thread.join();
}

}  // namespace FitPlates
