// The Mac program on an X display of its own (run under tools/screen-run) on the sample job, with
// zoom-to-fit on open in its preferences: the front sheet window shows its sheet at fit, and once
// the loader drained the display shows the composited tiles where the view's transforms put them
// (and everywhere what the screen model composes). Zoomed in (Ctrl+=, Command-=), a drag of the
// navigation palette's frame (XTest) scrolls the view, and the display shows the new place. The
// screenshots go to the build's screenshots folder.
#include "MKRX/MKRX_NavigationView.h"
#include "MKRX/MKRX_NavigationWindow.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_SheetWindow.h"
#include "support/MKRX_ViewPixels.h"

#include "MKRX_ScreenTest.h"

#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFPreferences.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#define Cursor XCursor
#include <X11/keysym.h>
#undef Cursor

namespace {

enum class Stage {
  kOpening,
  kZoomed,
  kDragged,
  kDone
};

// What the view showed at one stage.
struct Look {
  bool atFit = false;
  IMPN_ZoomLevel level = IMPN_ZoomLevel(0);
  CGPoint origin{};
  CGRect navigationFrame{};
  MKRX_ScreenMatch screen;
  MKRX_TileMatch tiles;
};

struct Probe : MKRX_StagedProbe<Stage, MKRX_SheetViewProbe> {
  bool drained = true;  // the loader had no work left at each look
  Look fit;
  Look zoomed;
  Look dragged;
  CGPoint drag{};          // by how much the frame was dragged, in palette points
  long changedPoints = 0;  // probe points of the view that differ between the two screenshots
};

MKRX_NavigationView* NavigationView() {
  MKRX_NavigationWindow* palette = MKRX_PaletteManager::GetNavigationWindow();
  return palette ? &palette->GetNavigationView() : nullptr;
}

// The whole sheet shows, and the next level up would not.
bool AtFit(MKRX_SheetView& view) {
  IMPN_Sheet* sheet = view.GetSheet();
  const CGSize frame = view.ViewSize();
  const IMPN_ZoomLevel level = view.GetZoomLevel();
  const IMPN_ZoomLevel closer = static_cast<IMPN_ZoomLevel>(level - 1);
  return sheet && sheet->GetImageWidth(level) <= frame.width &&
         sheet->GetImageLength(level) <= frame.height &&
         (sheet->GetImageWidth(closer) > frame.width ||
          sheet->GetImageLength(closer) > frame.height);
}

Look LookAtView(Probe& probe, const std::string& screenshot) {
  Look look;
  look.atFit = AtFit(*probe.view);
  look.level = probe.view->GetZoomLevel();
  look.origin = probe.view->ImageOrigin();
  if (MKRX_NavigationView* navigation = NavigationView())
    look.navigationFrame = navigation->GetViewFrame();
  probe.drained = probe.drained && MKRX_TilesDrained(*probe.view);
  look.screen = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, screenshot);
  if (look.screen.shot)
    look.tiles = MKRX_CompareViewWithTiles(probe.window, *probe.view, *look.screen.shot);
  return look;
}

// Towards the side of the thumbnail with more room, by up to 30 points on each axis.
double DragAlong(double start, double length, double limitStart, double limitLength) {
  const double before = start - limitStart;
  const double after = limitStart + limitLength - (start + length);
  return after >= before ? std::min(30.0, std::floor(after)) : -std::min(30.0, std::floor(before));
}

void DragNavigationFrame(Probe& probe) {
  MKRX_NavigationView* navigation = NavigationView();
  if (navigation == nullptr)
    return;
  const CGRect frame = navigation->GetViewFrame();
  const CGRect image = navigation->GetImageRect();
  probe.drag =
      CGPointMake(DragAlong(frame.origin.x, frame.size.width, image.origin.x, image.size.width),
                  DragAlong(frame.origin.y, frame.size.height, image.origin.y, image.size.height));
  const HIPoint from = MKRX_ScreenPointOfView(
      navigation->GetSysView(), CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame)));
  MKRX_Drag(probe.driver, static_cast<int>(from.x), static_cast<int>(from.y),
            static_cast<int>(from.x + probe.drag.x), static_cast<int>(from.y + probe.drag.y));
}

long ChangedPoints(Probe& probe, const MKRX_Screenshot& before, const MKRX_Screenshot& after) {
  long changed = 0;
  MKRX_ForEachViewProbePoint(probe.window, *probe.view,
                             [&](long, long, int sx, int sy, std::uint32_t) {
                               changed += before.Pixel(sx, sy) != after.Pixel(sx, sy);
                             });
  return changed;
}

// Ctrl+=: Command-= on the presenter's keyboard.
void PressZoomIn(Display* driver) {
  MKRX_PressWithCommand(driver, XK_equal);
}

bool FrameInsideThumbnail() {
  MKRX_NavigationView* navigation = NavigationView();
  if (navigation == nullptr)
    return false;
  const CGRect image = navigation->GetImageRect();
  const CGRect frame = navigation->GetViewFrame();
  return frame.origin.x >= image.origin.x && frame.origin.y >= image.origin.y &&
         CGRectGetMaxX(frame) <= CGRectGetMaxX(image) &&
         CGRectGetMaxY(frame) <= CGRectGetMaxY(image);
}

// Fires in the program's own loop; each stage waits until the sheet windows have settled and the
// loader drained in the state it expects: opened at fit, zoomed in, scrolled by the drag. At the
// end it presses Ctrl+Q.
void Step(Probe& probe, EventLoopTimerRef timer) {
  const bool settled = probe.FrontViewDrawn();
  switch (probe.stage) {
    case Stage::kOpening:
      if (!settled)
        return;
      probe.fit = LookAtView(probe, "mac-sheet-at-fit");
      PressZoomIn(probe.driver);
      probe.Enter(Stage::kZoomed);
      return;
    case Stage::kZoomed:
      if (!(settled && probe.view->GetZoomLevel() != probe.fit.level))
        return;
      // Until the navigation frame lies inside the thumbnail, where a drag can move it.
      if (!FrameInsideThumbnail() && probe.view->GetZoomLevel() > 0) {
        PressZoomIn(probe.driver);
        probe.watch = MKRX_SettleWatch();
        return;
      }
      probe.zoomed = LookAtView(probe, "mac-sheet-zoomed");
      DragNavigationFrame(probe);
      probe.Enter(Stage::kDragged);
      return;
    case Stage::kDragged: {
      const CGPoint origin = probe.view->ImageOrigin();
      const bool scrolled = origin.x != probe.zoomed.origin.x || origin.y != probe.zoomed.origin.y;
      if (!(settled && scrolled))
        return;
      probe.dragged = LookAtView(probe, "mac-sheet-scrolled");
      if (probe.zoomed.screen.shot && probe.dragged.screen.shot)
        probe.changedPoints =
            ChangedPoints(probe, *probe.zoomed.screen.shot, *probe.dragged.screen.shot);
      break;
    }
    case Stage::kDone:
      return;
  }
  probe.Finish(timer);
}

int Sign(double value) {
  return (value > 0) - (value < 0);
}

void ExpectShownAsComposed(const Look& look, const char* when) {
  MKRX_ExpectShownAsComposed(look.screen, look.tiles, when);
}

TEST_F(MKRX_ProgramScreenTest, TheSheetShowsAtFitAndADragOfTheNavigationFrameScrollsIt) {
  MKRX_ZoomToFitOnOpen();
  Probe probe;
  ASSERT_TRUE(RunStages<&Step>(probe));
  ASSERT_NE(nullptr, probe.view) << "no sheet window opened";
  EXPECT_TRUE(probe.drained);
  // Opened at fit, the sheet on the display as its tiles compose it.
  EXPECT_TRUE(probe.fit.atFit);
  ExpectShownAsComposed(probe.fit, "at fit");
  // Zoomed in, the frame covers part of the thumbnail only, so that it can move.
  EXPECT_LT(probe.zoomed.level, probe.fit.level);
  ExpectShownAsComposed(probe.zoomed, "zoomed in");
  ASSERT_TRUE(probe.drag.x != 0 || probe.drag.y != 0) << "the frame had no room to move";
  // The drag moved the frame by as much, scrolled the view and showed the new place.
  EXPECT_NEAR(probe.zoomed.navigationFrame.origin.x + probe.drag.x,
              probe.dragged.navigationFrame.origin.x, 1.0);
  EXPECT_NEAR(probe.zoomed.navigationFrame.origin.y + probe.drag.y,
              probe.dragged.navigationFrame.origin.y, 1.0);
  EXPECT_EQ(Sign(probe.drag.x), Sign(probe.dragged.origin.x - probe.zoomed.origin.x));
  EXPECT_EQ(Sign(probe.drag.y), Sign(probe.dragged.origin.y - probe.zoomed.origin.y));
  EXPECT_EQ(probe.zoomed.level, probe.dragged.level);
  ExpectShownAsComposed(probe.dragged, "scrolled");
  EXPECT_GT(probe.changedPoints, 0);
}

}  // namespace
