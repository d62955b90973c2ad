// Halftoned 1-bit plates for the compositing benchmarks: round dots on a screen turned by the
// plate's angle, as press plates are, so that rows do not repeat and the decoders work as hard
// as on real plates.
#pragma once
#include "SheetFixture.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace HalftonePlates {
std::uint32_t const kCell = 16;  // halftone cell: 150 lpi at 2400 dpi

// One 512 x 512 1-bit tile of dots of the given coverage (0 to 15 of 16).
inline std::vector<std::uint8_t> DotTile(int coverage, int plate) {
  double const angles[] = {15, 75, 0, 45};
  double const a = angles[plate % 4] * 3.14159265358979 / 180;
  double const ca = std::cos(a);
  double const sa = std::sin(a);
  std::vector<std::uint8_t> tile(SheetFixture::kTile / 8 * SheetFixture::kTile, 0);
  double const radius = std::sqrt((coverage + 0.5) / 16.0 * kCell * kCell / 3.14159);
  for (std::uint32_t y = 0; y < SheetFixture::kTile; ++y)
    for (std::uint32_t x = 0; x < SheetFixture::kTile; ++x) {
      double const u = (x + plate * 3) * ca + (y + plate * 5) * sa;
      double const v = (y + plate * 5) * ca - (x + plate * 3) * sa;
      double const du = u - kCell * std::floor(u / kCell) - kCell / 2.0;
      double const dv = v - kCell * std::floor(v / kCell) - kCell / 2.0;
      if (du * du + dv * dv < radius * radius)
        tile[y * (SheetFixture::kTile / 8) + x / 8] |= std::uint8_t(0x80u >> (x % 8));
    }
  return tile;
}

// The sixteen coverages of a plate's dots.
inline std::vector<std::vector<std::uint8_t>> DotTiles(int plate) {
  std::vector<std::vector<std::uint8_t>> dots;
  for (int coverage = 0; coverage < 16; ++coverage)
    dots.push_back(DotTile(coverage, plate));
  return dots;
}
}  // namespace HalftonePlates
