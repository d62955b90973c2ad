// How long one paint of the sheet view at 1:1 takes, against a floor measured in the same run:
// a plain BitBlt of the same area between two bitmaps. The view is 2048 x 1536 pixels, shows four
// plates and paints into a 32-bit bitmap as into a window's surface; its tiles are composed
// before the clock starts and the pause after each tile is left out. Prints the floor and, for
// comparison, one AlphaBlend of the same area (what the paint would cost if every tile were
// blended onto the view), then one line per surface opacity, turn and scroll position:
// milliseconds per paint (median of the runs) and its ratio to the floor. At 100 % every tile
// is copied; at 50 % each is erased to the surface colour and blended over it.
//
//   WKRX_paint_speed.exe [RUNS]
#include "CKRX/CKRX_Context.h"
#include "IMPN/IMPN_Preferences.h"
#include "IMPN/IMPN_Sheet.h"
#include "IMPN/IMPN_Surface.h"
#include "WKRX/WKRX_Preferences.h"
#include "WKRX/WKRX_SheetView.h"
#include "WKRX/WKRX_System.h"

#include "WKRX_SpeedSupport.h"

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
constexpr std::uint32_t kSheetSide = 2600;

// Sizes the window so that its client area, scroll bars aside, is width x height.
void SizeClient(HWND window, int width, int height) {
  for (int i = 0; i < 3; ++i) {
    RECT outer;
    RECT client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    const int dw = width - client.right;
    const int dh = height - client.bottom;
    if (dw == 0 && dh == 0)
      return;
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + dw,
                 outer.bottom - outer.top + dh, SWP_NOMOVE | SWP_NOZORDER);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  // As the program: the view registers itself for drops.
  OleInitialize(nullptr);
  WKRX_System system = WKRX_System::Native();
  system.sleep = [](DWORD) {};
  const WKRX_SystemScope scope(system);
  IMPN_Preferences::SetToDefaultValues();
  WKRX_Preferences::sm_ShowTileBoundaries = false;

  WKRX_SheetView view;
  RECT area = {0, 0, kViewWidth, kViewHeight};
  if (view.Create(GetDesktopWindow(), area, nullptr, WS_POPUP | WS_VISIBLE) == nullptr) {
    std::fprintf(stderr, "paint speed: the view window was not made\n");
    return 1;
  }
  view.BindSheet(WKRX_MakeBandedSheet(kSheetSide, kSheetSide, "wkrx_paint_speed"));
  view.SetZoomLevel(kIMPN_ZoomLevel1to1, false);
  SizeClient(view, kViewWidth, kViewHeight);
  view.UpdatePageSize();

  WKRX_SpeedCanvas canvas(kViewWidth, kViewHeight);
  WKRX_SpeedCanvas source(kViewWidth, kViewHeight);
  if (!canvas.IsValid() || !source.IsValid())
    return 1;
  auto paint = [&] {
    view.SendMessageW(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.DC()), PRF_CLIENT);
  };
  const double floor = WKRX_MedianMilliseconds(runs, [&] {
    BitBlt(canvas.DC(), 0, 0, kViewWidth, kViewHeight, source.DC(), 0, 0, SRCCOPY);
  });

  // What blending every tile would cost, for comparison: one AlphaBlend of the same area.
  const BLENDFUNCTION opaque = {AC_SRC_OVER, 0, 255, 0};
  const double blendAlone = WKRX_MedianMilliseconds(runs, [&] {
    AlphaBlend(canvas.DC(), 0, 0, kViewWidth, kViewHeight, source.DC(), 0, 0, kViewWidth,
               kViewHeight, opaque);
  });

  RECT client;
  view.GetClientRect(&client);
  std::printf("view %ldx%ld at 1:1, %d runs; floor (BitBlt of the view's area) %.2f ms, "
              "one AlphaBlend of it %.2f ms\n",
              client.right, client.bottom, runs, floor, blendAlone);
  std::printf("%-8s %-8s %-10s %12s %8s\n", "opacity", "turn", "scroll", "ms/paint", "ratio");
  const POINT scrolls[] = {{0, 0}, {300, 200}};
  IMPN_Surface& front = view.Sheet()->GetFrontSurface();
  for (const std::uint32_t opacity : {100u, 50u}) {
    front.SetOpacity(opacity);
    for (int turn = 0; turn < 4; ++turn) {
      for (const POINT& at : scrolls) {
        view.ScrollViewTo(at.x, at.y, false);
        paint();  // composes the tiles
        const double ms = WKRX_MedianMilliseconds(runs, paint);
        std::printf("%-8u %-8d %4ld,%-5ld %12.2f %8.1f\n", opacity, 90 * turn, at.x, at.y, ms,
                    ms / floor);
      }
      view.Rotate(90);
    }
  }
  view.DestroyWindow();
  OleUninitialize();
  return 0;
}
