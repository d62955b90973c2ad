// How long the sheet view's tile timer takes to put a reduced view on screen, against the
// engine alone in the same run. Four plates at the finest reduced level that fits a 2048 x 1536
// view: the first picture and a plate's visibility change, each from the paint to the last
// queued tile drawn by the 25 ms timer, and the same visibility change asked of the tiled image
// tile by tile, as a view asks, with no drawing. Prints milliseconds (median of the runs) and
// the ratio of the view to the engine.
//
//   WKRX_timer_speed.exe [WIDTH LENGTH [RUNS]]
#include "IMPN/IMPN_Preferences.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Sheet.h"
#include "IMPN/IMPN_Surface.h"
#include "IMPN/IMPN_TiledImage.h"
#include "WKRX/WKRX_Preferences.h"
#include "WKRX/WKRX_SheetView.h"
#include "WKRX/WKRX_System.h"

#include "PreviewFileWriter.h"
#include "SpecFromPath.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kViewWidth = 2048;
constexpr int kViewHeight = 1536;

// The view, with what the measurement waits for: its queues used up.
class TimedView : public WKRX_SheetView {
public:
  bool QueuesEmpty() const { return m_FrontTileRequests.empty() && m_BackTileRequests.empty(); }
  IMPN_ZoomLevel Level() const { return m_ZoomLevel; }
};

double Milliseconds(const std::function<void()>& work) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER start;
  LARGE_INTEGER end;
  QueryPerformanceCounter(&start);
  work();
  QueryPerformanceCounter(&end);
  return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

IMPN_Sheet* MakeSheet(std::uint32_t width, std::uint32_t length) {
  static const char* const kInks[] = {"Cyan", "Magenta", "Yellow", "Black"};
  GFIL_FileSpecVector front;
  for (int plate = 0; plate < 4; ++plate) {
    PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(width, length, 8);
    file.job.inkName = kInks[plate];
    file.job.color = static_cast<std::uint16_t>(1 + plate);
    const std::uint32_t period = 37 + 16 * static_cast<std::uint32_t>(plate);
    file.image.bits = [period](std::uint32_t x, std::uint32_t y) {
      return (x + 2 * y) % period < period / 2;
    };
    const std::string path =
        PreviewFixture::TempFilePath("wkrx_timer_speed_" + std::to_string(plate) + ".tif");
    PreviewFixture::Write(path, file);
    front.push_back(PreviewFixture::SpecFromPath(path));
  }
  GFIL_FileSpecVector back;
  return new IMPN_Sheet(front, back);
}

// Paints the view and lets its timer run until every queued tile is drawn.
void PaintAndWait(TimedView& view) {
  view.InvalidateRect(nullptr, FALSE);
  view.UpdateWindow();
  MSG message;
  while (!view.QueuesEmpty() && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint32_t width = argc > 2 ? static_cast<std::uint32_t>(std::atol(argv[1])) : 20000;
  const std::uint32_t length = argc > 2 ? static_cast<std::uint32_t>(std::atol(argv[2])) : 14000;
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  OleInitialize(nullptr);
  WKRX_System system = WKRX_System::Native();
  const WKRX_SystemScope scope(system);
  IMPN_Preferences::SetToDefaultValues();
  WKRX_Preferences::sm_ShowTileBoundaries = false;

  IMPN_Sheet* sheet = MakeSheet(width, length);
  TimedView view;
  RECT area = {0, 0, kViewWidth, kViewHeight};
  if (view.Create(GetDesktopWindow(), area, nullptr, WS_POPUP | WS_VISIBLE) == nullptr) {
    std::fprintf(stderr, "timer speed: the view window was not made\n");
    return 1;
  }
  view.BindSheet(sheet);
  int level = kIMPN_ZoomLevel1to2;
  while (level + 1 < kIMPN_ZoomLevelCount && (width * kIMPN_ZoomFactor[level] > kViewWidth ||
                                              length * kIMPN_ZoomFactor[level] > kViewHeight))
    ++level;
  view.SetZoomLevel(static_cast<IMPN_ZoomLevel>(level), false);

  IMPN_Surface& surface = sheet->GetFrontSurface();
  IMPN_Separation& plate = *surface.GetSeparations().front();
  const double first = Milliseconds([&] { PaintAndWait(view); });

  // The engine alone: every tile of the view, asked for one by one.
  IMPN_TiledImage& image = *surface.GetTiledImage();
  const IMPN_ZoomLevel z = view.Level();
  auto engineAlone = [&] {
    const long stamp = static_cast<long>(surface.GetTimeStamp());
    for (long y = 0; y < image.GetScaledLength(z); y += image.GetTileLength(z))
      for (long x = 0; x < image.GetScaledWidth(z); x += image.GetTileWidth(z))
        image.GetTile(y, x, z, stamp);
  };
  std::vector<double> viewTimes;
  std::vector<double> engineTimes;
  for (int run = 0; run < runs; ++run) {
    plate.SetVisible(!plate.IsVisible());
    viewTimes.push_back(Milliseconds([&] { PaintAndWait(view); }));
    plate.SetVisible(!plate.IsVisible());
    engineTimes.push_back(Milliseconds(engineAlone));
    PaintAndWait(view);
  }
  const double viewVisibility = Median(viewTimes);
  const double engineVisibility = Median(engineTimes);
  std::printf("4 plates of %ux%u at 1:%d, %d runs\n", width, length,
              static_cast<int>(1.0 / kIMPN_ZoomFactor[z] + 0.5), runs);
  std::printf("first picture, view %.0f ms\n", first);
  std::printf("visibility change: view %.0f ms, engine alone %.0f ms, ratio %.2f; "
              "view against its first picture %.2f\n",
              viewVisibility, engineVisibility, viewVisibility / engineVisibility,
              viewVisibility / first);
  view.DestroyWindow();
  OleUninitialize();
  return 0;
}
