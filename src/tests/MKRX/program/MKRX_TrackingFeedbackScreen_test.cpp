// The Mac program on an X display of its own (run under tools/screen-run) on the sample job: with
// the measure tool picked by its key (Command-Option-M), a drag held down in the front sheet view
// shows its rubber line on the display over the picture, and the line goes with the release.
// Under a window manager, which restacks its frames over the unmanaged overlay the line is drawn
// on, too. The screenshots go to the build's screenshots folder.
#include "MKRX/MKRX_SheetView.h"

#include "MKRX_ScreenTest.h"

#include <QD/QuickDraw.h>

#include <algorithm>
#include <cmath>

#define Cursor XCursor
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef Cursor

namespace {

enum class Stage {
  kOpening,
  kDragging,
  kReleased,
  kDone
};

struct Probe : MKRX_StagedProbe<Stage, MKRX_SheetViewProbe> {
  HIPoint from{0, 0};
  HIPoint to{0, 0};
  std::shared_ptr<const MKRX_Screenshot> before;
  long samples = 0;
  long shownWhileDragging = 0;  // samples along the line the display showed changed
  long shownAfterRelease = 0;
};

bool OverlayShown() {
  const std::vector<WindowRef> shown = MKRX_ShownWindows();
  return std::any_of(shown.begin(), shown.end(), [](WindowRef window) {
    WindowClass windowClass = 0;
    return GetWindowClass(window, &windowClass) == noErr && windowClass == kOverlayWindowClass;
  });
}

// Points along the line from the press to the mouse, clear of the crosses at its ends, that
// show other pixels than before the drag (within a pixel: the line is drawn without smoothing).
long ChangedAlongLine(Probe& probe, const MKRX_Screenshot& shot, long* samples) {
  const double dx = probe.to.x - probe.from.x;
  const double dy = probe.to.y - probe.from.y;
  const double length = std::hypot(dx, dy);
  constexpr double kClearOfCross = 8;
  long changed = 0;
  *samples = 0;
  for (double along = kClearOfCross; along < length - kClearOfCross; along += 4) {
    const int x = static_cast<int>(std::lround(probe.from.x + dx * along / length));
    const int y = static_cast<int>(std::lround(probe.from.y + dy * along / length));
    bool differs = false;
    for (int ny = y - 1; ny <= y + 1; ++ny)
      for (int nx = x - 1; nx <= x + 1; ++nx)
        differs = differs || shot.Pixel(nx, ny) != probe.before->Pixel(nx, ny);
    changed += differs ? 1 : 0;
    ++*samples;
  }
  return changed;
}

void PressAndDrag(Probe& probe) {
  // Command-Option-M picks the measure tool; the keys go up before the press, so that no window
  // manager takes an Alt-drag for itself.
  MKRX_PressKey(probe.driver, XK_Alt_L, true);
  MKRX_PressWithCommand(probe.driver, XK_m);
  MKRX_PressKey(probe.driver, XK_Alt_L, false);
  const CGSize frame = probe.view->ViewSize();
  HIViewRef view = probe.view->GetSysView();
  probe.from = MKRX_ScreenPointOfView(
      view, CGPointMake(std::floor(frame.width * 0.15), std::floor(frame.height * 0.2)));
  probe.to = MKRX_ScreenPointOfView(
      view, CGPointMake(std::floor(frame.width * 0.4), std::floor(frame.height * 0.45)));
  Display* driver = probe.driver;
  XTestFakeMotionEvent(driver, -1, static_cast<int>(probe.from.x), static_cast<int>(probe.from.y),
                       CurrentTime);
  XTestFakeButtonEvent(driver, 1, True, CurrentTime);
  XTestFakeMotionEvent(driver, -1, static_cast<int>((probe.from.x + probe.to.x) / 2),
                       static_cast<int>((probe.from.y + probe.to.y) / 2), CurrentTime);
  XTestFakeMotionEvent(driver, -1, static_cast<int>(probe.to.x), static_cast<int>(probe.to.y),
                       CurrentTime);
  XFlush(driver);
}

// The tracking loop took the last move: the mouse it reports is where the drag went.
bool MouseAtEnd(const Probe& probe) {
  const Point mouse = StandIn_GlobalMouse();
  return mouse.h == static_cast<short>(probe.to.x) && mouse.v == static_cast<short>(probe.to.y);
}

void Step(Probe& probe, EventLoopTimerRef timer) {
  switch (probe.stage) {
    case Stage::kOpening:
      if (!probe.FrontViewDrawn())
        return;
      probe.before =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-measure-before").shot;
      if (!probe.before)
        break;
      PressAndDrag(probe);
      probe.Enter(Stage::kDragging);
      return;
    case Stage::kDragging: {
      // Timers fire within the tracking loop: the drag is still held here.
      if (!(OverlayShown() && MouseAtEnd(probe) && probe.watch.Settled(MKRX_ShownWindows())))
        return;
      const MKRX_ScreenMatch match =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-measure-dragging");
      if (match.shot)
        probe.shownWhileDragging = ChangedAlongLine(probe, *match.shot, &probe.samples);
      XTestFakeButtonEvent(probe.driver, 1, False, CurrentTime);
      XFlush(probe.driver);
      probe.Enter(Stage::kReleased);
      return;
    }
    case Stage::kReleased: {
      if (!(!OverlayShown() && probe.FrontViewDrawn()))
        return;
      const MKRX_ScreenMatch match =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-measure-released");
      long samples = 0;
      if (match.shot)
        probe.shownAfterRelease = ChangedAlongLine(probe, *match.shot, &samples);
      break;
    }
    case Stage::kDone:
      return;
  }
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, AMeasureDragShowsItsLineOnTheScreenUntilReleased) {
  Probe probe;
  const bool done = RunStages<&Step>(probe);

  ASSERT_NE(nullptr, probe.view) << "no sheet window opened";
  ASSERT_TRUE(done);
  ASSERT_GT(probe.samples, 20);
  EXPECT_GT(probe.shownWhileDragging, probe.samples * 9 / 10)
      << "of " << probe.samples << " points along the line";
  EXPECT_EQ(0, probe.shownAfterRelease);
}

}  // namespace
