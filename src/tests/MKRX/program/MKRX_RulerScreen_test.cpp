// The Mac program on an X display of its own (run under tools/screen-run) on the sample job, at
// fit: the rulers' zero ticks meet the top left corner of the image shown, upright and turned by
// 90 degrees, and a guide dragged (XTest) from the top ruler onto the sheet shows at the row where
// it was dropped.
// The screenshots go to the build's screenshots folder.
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_SheetWindow.h"

#include <HIToolbox/Drag.h>
#include <StandInTest/Drag.h>

#include "MKRX_ScreenTest.h"

#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFPreferences.h>

#include <algorithm>
#include <cmath>

#define Cursor XCursor
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef Cursor

namespace {

constexpr UInt32 kTopRulerID = 0x48526C72;   // 'HRlr'
constexpr UInt32 kLeftRulerID = 0x56526C72;  // 'VRlr'

enum class Stage {
  kOpening,
  kTurned,
  kDropped,
  kDone
};

// Where the zero ticks stand on the display and where the sheet's corner is.
struct Corner {
  bool looked = false;
  int cornerX = 0, cornerY = 0;
  int tickX = -1000, tickY = -1000;  // the nearest full-height tick to the corner, each ruler
  int rulerStartX = 0;               // the top ruler's left end
};

struct Probe : MKRX_StagedProbe<Stage, MKRX_SheetViewProbe> {
  Corner upright;
  Corner turned;
  std::shared_ptr<const MKRX_Screenshot> beforeDrop;
  int dropX = 0, dropY = 0;  // view point of the drop
  long guideRow = -1;        // where the dropped guide shows in the view
  long changedOnRow = 0;     // pixels along the drop row that changed
  long changedElsewhere = 0;
  long dragsBefore = 0, dragsAfter = 0;
  long dragResult = 0, horizontalGuides = 0;
};

HIViewRef Ruler(Probe& probe, UInt32 id) {
  return PPXA::Window::GetWindowObject(probe.window)->FindViewByID({id, 0});
}

// A tick: black, or under the cursor tick's translucent blue.
bool Dark(UInt32 pixel) {
  return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 0x60;
}

// The place (column of the top ruler, row of the left one) of the full-height tick nearest to
// the wanted place, within 3 pixels; -1000 when there is none.
int TickNear(const MKRX_Screenshot& shot, HIViewRef ruler, bool across, int wanted) {
  const HIPoint origin = MKRX_ScreenPointOfView(ruler, CGPointMake(0, 0));
  int best = -1000;
  // Only within the ruler: the corner's own lines lie beside it.
  const int first = static_cast<int>(across ? origin.x : origin.y);
  for (int place = std::max(first, wanted - 3); place <= wanted + 3; ++place) {
    int dark = 0;
    for (int depth = 2; depth < 17; ++depth) {
      const int x = across ? place : static_cast<int>(origin.x) + depth;
      const int y = across ? static_cast<int>(origin.y) + depth : place;
      if (x >= 0 && y >= 0 && x < shot.Width() && y < shot.Height())
        dark += Dark(shot.Pixel(x, y)) ? 1 : 0;
    }
    if (dark >= 14 && std::abs(place - wanted) < std::abs(best - wanted))
      best = place;
  }
  return best;
}

Corner LookAtCorner(Probe& probe, CGPoint cornerInView, const std::string& name) {
  Corner corner;
  const MKRX_ScreenMatch match = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, name);
  probe.beforeDrop = match.shot;
  if (!match.shot)
    return corner;
  const HIPoint at = MKRX_ScreenPointOfView(probe.view->GetSysView(), cornerInView);
  corner.looked = true;
  corner.cornerX = static_cast<int>(at.x);
  corner.cornerY = static_cast<int>(at.y);
  corner.rulerStartX =
      static_cast<int>(MKRX_ScreenPointOfView(Ruler(probe, kTopRulerID), CGPointMake(0, 0)).x);
  corner.tickX = TickNear(*match.shot, Ruler(probe, kTopRulerID), true, corner.cornerX);
  corner.tickY = TickNear(*match.shot, Ruler(probe, kLeftRulerID), false, corner.cornerY);
  return corner;
}

void DragGuideFromTopRuler(Probe& probe) {
  const CGSize frame = probe.view->ViewSize();
  IMPN_Sheet* sheet = probe.view->GetSheet();
  const long shownWidth = sheet->GetImageLength(probe.view->GetZoomLevel());  // turned
  probe.dropX = static_cast<int>(std::min<double>(shownWidth, frame.width) / 3);
  probe.dropY = static_cast<int>(frame.height / 2);
  const HIPoint from =
      MKRX_ScreenPointOfView(Ruler(probe, kTopRulerID), CGPointMake(probe.dropX + 40, 10));
  const HIPoint to =
      MKRX_ScreenPointOfView(probe.view->GetSysView(), CGPointMake(probe.dropX, probe.dropY));
  probe.dragsBefore = StandIn_LastTrackedDrag().count;
  // The presenter keeps only the last of moves in a row, so a tap of Shift between the moves
  // keeps each: the view hears the drag move within it before the drop.
  Display* driver = probe.driver;
  XTestFakeMotionEvent(driver, -1, static_cast<int>(from.x), static_cast<int>(from.y), CurrentTime);
  XTestFakeButtonEvent(driver, 1, True, CurrentTime);
  constexpr int kSteps = 5;
  for (int step = 1; step <= kSteps; ++step) {
    XTestFakeMotionEvent(driver, -1, static_cast<int>(from.x + (to.x - from.x) * step / kSteps),
                         static_cast<int>(from.y + (to.y - from.y) * step / kSteps), CurrentTime);
    MKRX_PressKey(driver, XK_Shift_L, true);
    MKRX_PressKey(driver, XK_Shift_L, false);
  }
  XTestFakeButtonEvent(driver, 1, False, CurrentTime);
  XFlush(driver);
}

void LookAtGuide(Probe& probe) {
  probe.dragsAfter = StandIn_LastTrackedDrag().count;
  probe.dragResult = StandIn_LastTrackedDrag().result;
  probe.horizontalGuides = static_cast<long>(probe.view->GetViewedGuideLines().horizontal.size());
  const MKRX_ScreenMatch match =
      MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-guide-dropped");
  IMPN_GuideLines const& guides = probe.view->GetViewedGuideLines();
  // Turned by 90 degrees, a line across the screen is a vertical guide of the sheet.
  if (guides.vertical.size() == 1) {
    const IMPN_RectT<long> shown =
        probe.view->ImageRectToViewFrameRect(IMPN_RectT<long>(0, *guides.vertical.begin(), 0, 0));
    probe.guideRow = shown.top - static_cast<long>(probe.view->ImageOrigin().y);
  }
  if (!match.shot || !probe.beforeDrop)
    return;
  const long width =
      std::min<long>(probe.view->GetSheet()->GetImageLength(probe.view->GetZoomLevel()),
                     static_cast<long>(probe.view->ViewSize().width));
  for (long x = 2; x < width - 2; x += 3) {
    for (int dy = -8; dy <= 8; ++dy) {
      const HIPoint at =
          MKRX_ScreenPointOfView(probe.view->GetSysView(), CGPointMake(x, probe.dropY + dy));
      const int sx = static_cast<int>(at.x), sy = static_cast<int>(at.y);
      const bool changed = match.shot->Pixel(sx, sy) != probe.beforeDrop->Pixel(sx, sy);
      if (std::abs(dy) <= 1)
        probe.changedOnRow += changed;
      else
        probe.changedElsewhere += changed;
    }
  }
}

void ProbeTimer(EventLoopTimerRef timer, void* data) {
  Probe& probe = *static_cast<Probe*>(data);
  const std::vector<WindowRef> sheets = MKRX_ShownSheetWindows();
  const bool settled = MKRX_SampleJobShown(probe) && probe.view && !probe.view->IsLoading();
  if (!probe.Looking(timer))
    return;
  switch (probe.stage) {
    case Stage::kOpening:
      if (probe.CatchFrontView(sheets) || !settled)
        return;
      probe.upright = LookAtCorner(probe, CGPointMake(0, 0), "mac-rulers-upright");
      probe.view->RotateRight();
      probe.view->ZoomToFit(true);
      probe.Enter(Stage::kTurned);
      return;
    case Stage::kTurned: {
      if (!settled)
        return;
      // Turned clockwise, the rulers count from the top left of the turned image that shows.
      const CGPoint scroll = probe.view->ImageOrigin();
      probe.turned = LookAtCorner(probe, CGPointMake(-scroll.x, -scroll.y), "mac-rulers-turned");
      DragGuideFromTopRuler(probe);
      probe.Enter(Stage::kDropped);
      return;
    }
    case Stage::kDropped: {
      const bool dropped = !probe.view->GetViewedGuideLines().vertical.empty();
      if (!(settled && dropped))
        return;
      LookAtGuide(probe);
      break;
    }
    case Stage::kDone:
      return;
  }
  probe.Finish(timer);
}

void ExpectZeroTicksOnCorner(const Corner& corner, const char* when) {
  SCOPED_TRACE(when);
  ASSERT_TRUE(corner.looked);
  // A one-pixel line on a whole coordinate fills the pixel on one side of it. A zero at the top
  // ruler's left end is its edge, which shows no tick of its own.
  EXPECT_TRUE(std::abs(corner.cornerX - corner.tickX) <= 1 ||
              std::abs(corner.cornerX - corner.rulerStartX) <= 1)
      << corner.cornerX << " " << corner.tickX << " " << corner.rulerStartX;
  EXPECT_NEAR(corner.cornerY, corner.tickY, 1);
}

TEST_F(MKRX_ProgramScreenTest, TheRulersCountFromTheShownCornerAndADraggedGuideLandsOnItsRow) {
  MKRX_ZoomToFitOnOpen();
  Probe probe;
  AttachProbe(probe);

  EXPECT_EQ(0, RunProgram(&ProbeTimer, &probe));

  ASSERT_EQ(Stage::kDone, probe.stage);
  ASSERT_NE(nullptr, probe.view) << "no sheet window opened";
  ExpectZeroTicksOnCorner(probe.upright, "upright");
  ExpectZeroTicksOnCorner(probe.turned, "turned by 90 degrees");
  // The guide is where it was dropped, and the display shows it along that row only.
  EXPECT_EQ(probe.dragsBefore + 1, probe.dragsAfter);
  EXPECT_EQ(probe.dropY, probe.guideRow) << probe.dragResult << " " << probe.horizontalGuides;
  EXPECT_GT(probe.changedOnRow, 20);
  EXPECT_LT(probe.changedElsewhere, probe.changedOnRow / 4);
}

}  // namespace
