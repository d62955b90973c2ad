// The plate sets of a whole sheet shown to fit a view, as the fit-view benchmark and the timing
// script of the two programs (tools/bench-programs) use them, and the floor of reading them:
//   A: 8 plates of 20000 x 14000, fit at 1:16;  B: 4 plates of 40000 x 28000, fit at 1:32;
//   C: as A, but no tile repeats another and every plate is Deflate-compressed, as plates from a
//      real imposition are (A's and B's tiles repeat sixteen pictures, which compress alike).
// Halftoned plates, written by the preview-file writer.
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

enum class Tiles {
  Repeated,  // sixteen pictures over and over; PackBits and Deflate plates in turn
  Distinct   // every tile another picture; Deflate throughout
};

struct PlateSet {
  char const* name;
  int plates;
  std::uint32_t width;
  std::uint32_t length;
  IMPN_ZoomLevel fit;
  Tiles tiles;
};

PlateSet const kPlateSets[] = {{"A", 8, 20000, 14000, kIMPN_ZoomLevel1to16, Tiles::Repeated},
                               {"B", 4, 40000, 28000, kIMPN_ZoomLevel1to32, Tiles::Repeated},
                               {"C", 8, 20000, 14000, kIMPN_ZoomLevel1to16, Tiles::Distinct}};

inline std::string PlatePath(std::filesystem::path const& folder, PlateSet const& set,
                             std::uint32_t width, std::uint32_t length, int plate) {
  return (folder / (std::string(set.name) + "-" + std::to_string(width) + "x" +
                    std::to_string(length) + "-plate" + std::to_string(plate) + ".tif"))
      .string();
}

// A tile of the plate's dots at the coverage its place picks. Distinct tiles change coverage
// every 64 rows, as a page's pictures do, start their rows and bytes further on at each place,
// and carry the plate's and the place's numbers in their first bytes, so that no two are alike
// anywhere in the set.
inline void DrawTile(std::vector<std::vector<std::uint8_t>> const& dots, Tiles tiles, int plate,
                     std::uint32_t left, std::uint32_t top, std::uint8_t* tile,
                     std::uint32_t rowBytes) {
  std::uint32_t const column = left / SheetFixture::kTile;
  std::uint32_t const row = top / SheetFixture::kTile;
  std::uint32_t const c = (column * 3 + row * 5 + std::uint32_t(plate) * 7) % 15 + 1;
  bool const distinct = tiles == Tiles::Distinct;
  std::uint32_t const place = row * 4099 + column;
  std::uint32_t const sourceRow = SheetFixture::kTile / 8;
  std::uint32_t const rowShift = distinct ? place * 37 % SheetFixture::kTile : 0;
  std::uint32_t const byteShift = distinct ? place * 11 % sourceRow : 0;
  for (std::uint32_t y = 0; y < SheetFixture::kTile; ++y) {
    std::uint32_t const coverage = distinct ? (c + y / 64 * (1 + place % 5)) % 15 + 1 : c;
    std::uint8_t const* source =
        dots[coverage].data() + (y + rowShift) % SheetFixture::kTile * sourceRow;
    std::uint8_t* out = tile + std::size_t(y) * rowBytes;
    std::memcpy(out, source + byteShift, sourceRow - byteShift);
    std::memcpy(out + (sourceRow - byteShift), source, byteShift);
  }
  if (distinct) {
    std::uint64_t const stamp = (std::uint64_t(plate) << 56) | (std::uint64_t(row) << 32) | column;
    std::memcpy(tile, &stamp, sizeof(stamp));
  }
}

inline void WritePlate(std::string const& path, PlateSet const& set, std::uint32_t width,
                       std::uint32_t length, int plate) {
  std::vector<std::vector<std::uint8_t>> const dots = HalftonePlates::DotTiles(plate);
  PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(width, length, 64);
  file.image.compression = plate % 2 || set.tiles == Tiles::Distinct
                               ? PreviewFixture::Compression::Deflate
                               : PreviewFixture::Compression::PackBits;
  file.job.inkName = "Plate " + std::to_string(plate + 1);
  file.job.color = 0;
  Tiles const tiles = set.tiles;
  file.image.tiles = [&dots, tiles, plate](std::uint32_t left, std::uint32_t top,
                                           std::uint8_t* tile, std::uint32_t rowBytes) {
    DrawTile(dots, tiles, plate, left, top, tile, rowBytes);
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
      WritePlate(path, set, width, length, plate);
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
