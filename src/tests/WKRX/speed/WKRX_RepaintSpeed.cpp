// What one report of an unchanged view frame costs the rulers and the navigation palette, against
// a floor measured in the same run: a plain BitBlt of the pixels that repaint puts on the screen
// (both ruler bands with their corner, or the palette's client area). The view reports its frame
// on every paint, the tile timer's included. "redrawn" is the report followed by the repaint it
// always led to (the rulers' band invalidated and painted through their buffers, the palette
// drawn); "report" is the report as it stands, followed by a paint only where it invalidated.
// Prints milliseconds per report (median of the runs) and the ratio to its floor, and how many
// of the reports repainted.
//
//   WKRX_repaint_speed.exe [RUNS]
#include "IMPN/IMPN_Preferences.h"
#include "IMPN/IMPN_Sheet.h"
#include "WKRX/WKRX_NavigationWindow.h"
#include "WKRX/WKRX_Preferences.h"
#include "WKRX/WKRX_SheetViewer.h"
#include "WKRX/WKRX_System.h"
#include "WKRX/WKRX_ViewMessages.h"

#include "WKRX_SpeedSupport.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kViewerWidth = 1280;
constexpr int kViewerHeight = 960;
constexpr std::uint32_t kSheetWidth = 2600;
constexpr std::uint32_t kSheetLength = 1800;
// Reports per timed sample: one alone is below the clock's grain.
constexpr int kReportsPerSample = 50;
constexpr DWORD kPaletteStyle = 0x86CF0000;

// Paints the window into dc when the report left it something to paint; true when it did.
bool PaintWhatWasInvalidated(HWND window, HDC dc) {
  if (!GetUpdateRect(window, nullptr, FALSE))
    return false;
  SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  ValidateRect(window, nullptr);
  return true;
}

void PrintLine(const char* what, double ms, double floor, long repainted, long reports) {
  std::printf("%-30s %10.4f %8.2f %6ld/%ld\n", what, ms, ms / floor, repainted, reports);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  OleInitialize(nullptr);
  WKRX_System system = WKRX_System::Native();
  system.sleep = [](DWORD) {};
  const WKRX_SystemScope scope(system);
  IMPN_Preferences::SetToDefaultValues();
  WKRX_Preferences::sm_ShowTileBoundaries = false;

  WKRX_SheetViewer viewer;
  RECT area = {0, 0, kViewerWidth, kViewerHeight};
  if (viewer.Create(nullptr, area, nullptr, WS_POPUP | WS_VISIBLE) == nullptr) {
    std::fprintf(stderr, "repaint speed: the viewer window was not made\n");
    return 1;
  }
  viewer.SetSheet(WKRX_MakeBandedSheet(kSheetWidth, kSheetLength, "wkrx_repaint_speed"));
  WKRX_SheetView& view = viewer.View();
  view.SetZoomLevel(kIMPN_ZoomLevel1to1, false);
  view.ScrollViewTo(300, 200, false);

  WKRX_NavigationWindow palette;
  RECT paletteArea = {0, 0, 360, 280};
  if (palette.Create(viewer, paletteArea, L"Navigation", kPaletteStyle) == nullptr) {
    std::fprintf(stderr, "repaint speed: the palette was not made\n");
    return 1;
  }
  palette.SetView(view);
  ShowWindow(palette, SW_SHOWNA);
  IMPN_RectT<double> fractions = view.GetNormalizedViewFrame();
  const auto report = [&] {
    SendMessageW(palette, WKRX_WM_VIEWFRAMECHANGED, 0, reinterpret_cast<LPARAM>(&fractions));
  };

  WKRX_SpeedCanvas canvas(kViewerWidth, kViewerHeight);
  WKRX_SpeedCanvas source(kViewerWidth, kViewerHeight);
  if (!canvas.IsValid() || !source.IsValid())
    return 1;
  const RECT top = viewer.TopRulerBand();
  const RECT left = viewer.LeftRulerBand();
  const double rulerFloor = WKRX_MedianMilliseconds(
      runs,
      [&] {
        BitBlt(canvas.DC(), 0, 0, top.right, top.bottom, source.DC(), 0, 0, SRCCOPY);
        BitBlt(canvas.DC(), left.left, left.top, left.right - left.left, left.bottom - left.top,
               source.DC(), left.left, left.top, SRCCOPY);
      },
      kReportsPerSample);
  RECT client;
  palette.GetClientRect(&client);
  const double paletteFloor = WKRX_MedianMilliseconds(
      runs,
      [&] { BitBlt(canvas.DC(), 0, 0, client.right, client.bottom, source.DC(), 0, 0, SRCCOPY); },
      kReportsPerSample);
  // Everything drawn once: the thumbnail is made and both pictures are the ones kept.
  SendMessageW(viewer, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.DC()), PRF_CLIENT);
  SendMessageW(palette, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.DC()), PRF_CLIENT);
  ValidateRect(viewer, nullptr);
  ValidateRect(palette, nullptr);

  const long reports = static_cast<long>(runs) * kReportsPerSample;
  std::printf("rulers %ldx%ld and %ldx%ld, palette %ldx%ld, %d runs of %d reports\n",
              top.right - top.left, top.bottom, left.right, left.bottom - left.top, client.right,
              client.bottom, runs, kReportsPerSample);
  std::printf("floor: BitBlt of the rulers %.4f ms, of the palette %.4f ms\n", rulerFloor,
              paletteFloor);
  std::printf("%-30s %10s %8s %12s\n", "", "ms/report", "ratio", "repainted");

  long repainted = 0;
  const double rulersRedrawn = WKRX_MedianMilliseconds(
      runs,
      [&] {
        RedrawWindow(viewer, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
        repainted += PaintWhatWasInvalidated(viewer, canvas.DC());
      },
      kReportsPerSample);
  PrintLine("rulers, redrawn", rulersRedrawn, rulerFloor, repainted, reports);
  repainted = 0;
  const double rulersReport = WKRX_MedianMilliseconds(
      runs,
      [&] {
        viewer.FollowView();
        repainted += PaintWhatWasInvalidated(viewer, canvas.DC());
      },
      kReportsPerSample);
  PrintLine("rulers, report", rulersReport, rulerFloor, repainted, reports);

  repainted = 0;
  const double paletteRedrawn = WKRX_MedianMilliseconds(
      runs,
      [&] {
        report();
        InvalidateRect(palette, nullptr, FALSE);
        repainted += PaintWhatWasInvalidated(palette, canvas.DC());
      },
      kReportsPerSample);
  PrintLine("navigation palette, redrawn", paletteRedrawn, paletteFloor, repainted, reports);
  repainted = 0;
  const double paletteReport = WKRX_MedianMilliseconds(
      runs,
      [&] {
        report();
        repainted += PaintWhatWasInvalidated(palette, canvas.DC());
      },
      kReportsPerSample);
  PrintLine("navigation palette, report", paletteReport, paletteFloor, repainted, reports);

  palette.DestroyWindow();
  viewer.DestroyWindow();
  OleUninitialize();
  return 0;
}
