// A whole sheet shown to fit a view, from a fresh cache, against the floor of reading its plates:
//   A: 8 plates of 20000 x 14000 at 1:16;  B: 4 plates of 40000 x 28000 at 1:32.
// The view asks for its tiles one by one, row by row, as the sheet views do. Each run measures,
// one after the other:
//   floor_1     every separation tile read with TIFFReadTile on one thread,
//   floor_file  the same with one thread per file,
//   engine      the tiled image on every core (the figure the benchmark reports as its time),
//   engine_batch  the same with the view's tiles requested as one batch first, as the sheet
//               views ask for the tiles they queue,
// and gives each engine figure / floor_file and / floor_1. FitViewChanges then measures, on one
// tiled image, what follows the first picture:
//   first       the fit view from a fresh cache,
//   visibility  the fit view again after one plate is hidden, and shown again,
//   visibility_batch  the same with the view's tiles requested as one batch first, as the
//               sheet views' timers ask for their queued tiles,
//   zoom_in     a view of the same size one zoom step in, at the middle of the sheet,
// and gives visibility / first. Halftoned plates, half PackBits and half Deflate, are written
// once into a folder beside the executable and reused by later runs.
// IMPN_FIT_BENCH_DIVISOR=n divides both sides of the sheets by n for a quick run.
#include "IMPN/IMPN_Ink.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_TiledImage.h"
#include "SheetFixture.h"
#include "SpecFromPath.h"
#include "TIFX/TIFX_KRXFile.h"
#include "bench/FitPlates.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
using FitPlates::kPlateSets;
using FitPlates::PlateSet;

std::uint32_t Divisor() {
  char const* value = std::getenv("IMPN_FIT_BENCH_DIVISOR");
  long const n = value ? std::strtol(value, nullptr, 10) : 1;
  return n >= 1 && n <= 64 ? static_cast<std::uint32_t>(n) : 1;
}

std::filesystem::path FitCacheFolder() {
  std::error_code error;
  std::filesystem::path const exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return (error ? std::filesystem::current_path() : exe.parent_path()) / "fit-bench-cache";
}

struct FitSheet : SheetFixture::Surface {
  std::vector<std::string> paths;
  std::uint32_t width = 0;
  std::uint32_t length = 0;
};

FitSheet& TheSheet(int index) {
  static std::unique_ptr<FitSheet> sheets[2];
  std::unique_ptr<FitSheet>& sheet = sheets[index];
  if (!sheet) {
    PlateSet const& set = kPlateSets[index];
    sheet.reset(new FitSheet);
    sheet->width = set.width / Divisor();
    sheet->length = set.length / Divisor();
    sheet->paths = FitPlates::Plates(FitCacheFolder(), set, sheet->width, sheet->length);
    for (std::size_t plate = 0; plate < sheet->paths.size(); ++plate)
      sheet->Open(sheet->paths[plate])
          .SetInk(IMPN_Ink(
              IMPN_RGBColor8(std::uint8_t(30 * plate), std::uint8_t(255 - 25 * plate), 200), 90));
  }
  return *sheet;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double FloorOnOneThread(FitSheet const& sheet) {
  auto const start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(FitPlates::ReadOnOneThread(sheet.paths, sheet.width, sheet.length));
  return SecondsSince(start);
}

double FloorWithAThreadPerFile(FitSheet const& sheet) {
  auto const start = std::chrono::steady_clock::now();
  FitPlates::ReadWithAThreadPerFile(sheet.paths, sheet.width, sheet.length);
  return SecondsSince(start);
}

enum class Asking {
  OneByOne,
  // The whole view's tiles requested as one batch, then each asked for.
  Batch
};

// The view shows the area at the level and asks for each of its tiles in turn, row by row.
double ShowArea(FitSheet& sheet, IMPN_TiledImage& image, IMPN_ZoomLevel level,
                IMPN_RectT<long> const& area, Asking asking = Asking::OneByOne) {
  int const view = 0;
  long const stamp = sheet.Stamp();
  auto const start = std::chrono::steady_clock::now();
  image.SetVisibleArea(&view, level, area);
  long const tileWidth = image.GetTileWidth(level);
  long const tileLength = image.GetTileLength(level);
  std::vector<IMPN_TiledImage::TilePlace> places;
  for (long top = area.top / tileLength * tileLength; top < area.Bottom(); top += tileLength)
    for (long left = area.left / tileWidth * tileWidth; left < area.Right(); left += tileWidth)
      places.push_back({top, left});
  if (asking == Asking::Batch)
    image.RequestTiles(level, stamp, places);
  for (IMPN_TiledImage::TilePlace const& place : places)
    benchmark::DoNotOptimize(image.GetTile(place.top, place.left, level, stamp));
  return SecondsSince(start);
}

IMPN_RectT<long> WholeSheet(IMPN_TiledImage const& image, IMPN_ZoomLevel level) {
  return IMPN_RectT<long>(0, 0, image.GetScaledWidth(level), image.GetScaledLength(level));
}

// The view shows the whole sheet at the fit level and asks for each of its tiles in turn.
double FitViewFromAFreshCache(FitSheet& sheet, IMPN_ZoomLevel level,
                              Asking asking = Asking::OneByOne) {
  IMPN_TiledImage image(sheet.separations, sheet.colour);
  int const view = 0;
  double const seconds = ShowArea(sheet, image, level, WholeSheet(image, level), asking);
  image.ForgetVisibleArea(&view);
  return seconds;
}

void FitView(benchmark::State& state) {
  int const index = static_cast<int>(state.range(0));
  FitSheet& sheet = TheSheet(index);
  // Once untimed, so that every measure finds the files in the system's cache and the
  // separations knowing their tile states.
  FloorOnOneThread(sheet);
  FitViewFromAFreshCache(sheet, kPlateSets[index].fit);
  double floor1 = 1e30;
  double floorFile = 1e30;
  double engine = 1e30;
  double engineBatch = 1e30;
  for (auto _ : state) {
    floor1 = std::min(floor1, FloorOnOneThread(sheet));
    floorFile = std::min(floorFile, FloorWithAThreadPerFile(sheet));
    double const seconds = FitViewFromAFreshCache(sheet, kPlateSets[index].fit);
    engine = std::min(engine, seconds);
    engineBatch =
        std::min(engineBatch, FitViewFromAFreshCache(sheet, kPlateSets[index].fit, Asking::Batch));
    state.SetIterationTime(seconds);
  }
  state.SetLabel(std::string(kPlateSets[index].name) + ": " +
                 std::to_string(sheet.separations.size()) + " plates of " +
                 std::to_string(sheet.width) + " x " + std::to_string(sheet.length) +
                 ", least of the runs");
  state.counters["floor_1_ms"] = floor1 * 1000;
  state.counters["floor_file_ms"] = floorFile * 1000;
  state.counters["engine_ms"] = engine * 1000;
  state.counters["engine/floor_file"] = engine / floorFile;
  state.counters["engine/floor_1"] = engine / floor1;
  state.counters["engine_batch_ms"] = engineBatch * 1000;
  state.counters["engine_batch/floor_file"] = engineBatch / floorFile;
}

struct Changes {
  double first = 1e30;
  double visibility = 1e30;
  double visibilityBatch = 1e30;
  double zoomIn = 1e30;
};

// The fit view from a fresh cache, then a plate hidden and shown again, then one zoom step in.
Changes ChangesAfterTheFitView(FitSheet& sheet, IMPN_ZoomLevel fit) {
  Changes changes;
  IMPN_TiledImage image(sheet.separations, sheet.colour);
  IMPN_RectT<long> const whole = WholeSheet(image, fit);
  changes.first = ShowArea(sheet, image, fit, whole);
  IMPN_Separation& plate = *sheet.separations.front();
  plate.SetVisible(false);
  double hidden = ShowArea(sheet, image, fit, whole);
  plate.SetVisible(true);
  changes.visibility = (hidden + ShowArea(sheet, image, fit, whole)) / 2;
  plate.SetVisible(false);
  hidden = ShowArea(sheet, image, fit, whole, Asking::Batch);
  plate.SetVisible(true);
  changes.visibilityBatch = (hidden + ShowArea(sheet, image, fit, whole, Asking::Batch)) / 2;
  // The same view size, one step in, around the middle of the sheet.
  IMPN_ZoomLevel const in = static_cast<IMPN_ZoomLevel>(fit - 1);
  IMPN_RectT<long> const closer(image.GetScaledLength(in) / 2 - whole.height / 2,
                                image.GetScaledWidth(in) / 2 - whole.width / 2, whole.width,
                                whole.height);
  changes.zoomIn = ShowArea(sheet, image, in, closer);
  int const view = 0;
  image.ForgetVisibleArea(&view);
  return changes;
}

void FitViewChanges(benchmark::State& state) {
  int const index = static_cast<int>(state.range(0));
  FitSheet& sheet = TheSheet(index);
  IMPN_ZoomLevel const fit = kPlateSets[index].fit;
  FloorOnOneThread(sheet);
  ChangesAfterTheFitView(sheet, fit);
  Changes least;
  for (auto _ : state) {
    Changes const changes = ChangesAfterTheFitView(sheet, fit);
    least.first = std::min(least.first, changes.first);
    least.visibility = std::min(least.visibility, changes.visibility);
    least.visibilityBatch = std::min(least.visibilityBatch, changes.visibilityBatch);
    least.zoomIn = std::min(least.zoomIn, changes.zoomIn);
    state.SetIterationTime(changes.visibility);
  }
  state.SetLabel(std::string(kPlateSets[index].name) + ": " +
                 std::to_string(sheet.separations.size()) + " plates of " +
                 std::to_string(sheet.width) + " x " + std::to_string(sheet.length) +
                 ", least of the runs");
  state.counters["first_ms"] = least.first * 1000;
  state.counters["visibility_ms"] = least.visibility * 1000;
  state.counters["visibility/first"] = least.visibility / least.first;
  state.counters["visibility_batch_ms"] = least.visibilityBatch * 1000;
  state.counters["visibility_batch/first"] = least.visibilityBatch / least.first;
  state.counters["zoom_in_ms"] = least.zoomIn * 1000;
}
}  // namespace

BENCHMARK(FitView)->ArgName("set")->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(FitViewChanges)
    ->ArgName("set")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
