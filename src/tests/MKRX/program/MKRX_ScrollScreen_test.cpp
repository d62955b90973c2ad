// The Mac program on an X display of its own (run under tools/screen-run) on the sample job, with
// zoom-to-fit on open in its preferences, zoomed in until the sheet is larger than its view: the
// wheel (XTest button 5) over the view scrolls it down, with Shift across, and a drag of the
// horizontal scroll bar's thumb scrolls it further across. After each the display shows the new
// place as the tiles compose it, and the scroll bar's thumb stands where the position puts it. The
// screenshots go to the build's screenshots folder.
#include "MKRX/MKRX_SheetView.h"

#include "MKRX_ScreenTest.h"

#include <algorithm>
#include <cmath>

#define Cursor XCursor
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <StandInTest/Views.h>
#undef Cursor

namespace {

// The scroll bars' width, and their arrows' length.
constexpr int kBar = 15;
// How far a wheel step scrolls: three of the sheet view's lines of 8 points.
constexpr CGFloat kWheelStep = 24;
constexpr int kSteps = 2;
constexpr int kThumbDrag = 40;

enum class Stage {
  kOpening,
  kZooming,
  kWheeled,
  kShiftWheeled,
  kThumbDragged,
  kDone
};

// Where a bar's thumb stood, and where the scroll position puts it, from the bar's start.
struct Thumb {
  int shown = -1;
  int expected = -2;
};

// What the view and its scroll bars showed at one look.
struct Look {
  CGPoint origin{};
  StandIn_ScrollInfo info{};
  Thumb down;    // the vertical bar's
  Thumb across;  // the horizontal bar's
  MKRX_ScreenMatch screen;
  MKRX_TileMatch tiles;
};

struct Probe : MKRX_StagedProbe<Stage, MKRX_SheetViewProbe> {
  bool dragUncovered = false;  // the thumb's drag began where the sheet window shows
  Look zoomed;
  Look wheeled;
  Look shifted;
  Look dragged;
};

HIViewRef ScrollViewOf(MKRX_SheetView& view) {
  return HIViewGetSuperview(view.GetSysView());
}

// The sheet is larger than the view both ways, and not at its edges yet.
bool Scrollable(MKRX_SheetView& view) {
  const CGSize image = view.ImageSize();
  const CGSize shown = view.ViewSize();
  return image.width > shown.width + 200 && image.height > shown.height + 200;
}

// A bar's middle line in the window's structure: where it starts and how long it is.
struct Bar {
  bool vertical = true;
  HIPoint start{};
  int length = 0;

  HIPoint At(int along) const {
    return vertical ? CGPointMake(start.x, start.y + along) : CGPointMake(start.x + along, start.y);
  }
};

Bar BarOf(HIViewRef scrollView, bool vertical) {
  HIRect bounds = CGRectMake(0, 0, 0, 0);
  HIViewGetBounds(scrollView, &bounds);
  Bar bar;
  bar.vertical = vertical;
  bar.start = vertical ? CGPointMake(bounds.size.width - kBar / 2.0, 0)
                       : CGPointMake(0, bounds.size.height - kBar / 2.0);
  HIViewConvertPoint(&bar.start, scrollView, nullptr);
  bar.length = static_cast<int>((vertical ? bounds.size.height : bounds.size.width) - kBar + 1);
  return bar;
}

// Where the thumb must stand for the scroll info: its length follows the part of the image
// shown, its place the origin, within the trough between the arrows.
int ExpectedThumbStart(const StandIn_ScrollInfo& info, const Bar& bar) {
  const double room = bar.length - 2 * kBar;
  const double image = bar.vertical ? info.imageSize.height : info.imageSize.width;
  const double shown = bar.vertical ? info.viewSize.height : info.viewSize.width;
  const double origin = bar.vertical ? info.origin.y : info.origin.x;
  const double thumb = std::min(room, std::max(16.0, std::round(room * shown / image)));
  const double at = std::round((room - thumb) * std::clamp(origin / (image - shown), 0.0, 1.0));
  return kBar + static_cast<int>(at);
}

// The thumb in the window's pixels: its face is the bevel's, the trough's lighter, and its edge
// the row before its face.
Thumb ThumbOf(WindowRef window, const Bar& bar, const StandIn_ScrollInfo& info) {
  Thumb thumb;
  thumb.expected = ExpectedThumbStart(info, bar);
  for (int along = kBar; along < bar.length - kBar && thumb.shown < 0; ++along) {
    const HIPoint p = bar.At(along);
    if ((StandIn_WindowPixel(window, static_cast<int>(p.x), static_cast<int>(p.y)) & 0xFFFFFF) ==
        0xE0E0E0)
      thumb.shown = along - 1;
  }
  return thumb;
}

Look LookAtView(Probe& probe, const std::string& screenshot) {
  Look look;
  look.origin = probe.view->ImageOrigin();
  HIViewRef scrollView = ScrollViewOf(*probe.view);
  look.info = StandIn_ScrollViewInfo(scrollView);
  look.screen = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, screenshot);
  look.down = ThumbOf(probe.window, BarOf(scrollView, true), look.info);
  look.across = ThumbOf(probe.window, BarOf(scrollView, false), look.info);
  if (look.screen.shot)
    look.tiles = MKRX_CompareViewWithTiles(probe.window, *probe.view, *look.screen.shot);
  return look;
}

// Ctrl+=: Command-= on the presenter's keyboard.
void PressZoomIn(Display* driver) {
  MKRX_PressWithCommand(driver, XK_equal);
}

// Steps of the wheel towards the user (X button 5) over the middle of the view.
void WheelDown(Probe& probe, bool shift) {
  const CGSize size = probe.view->ViewSize();
  const HIPoint at = MKRX_ScreenPointOfView(probe.view->GetSysView(),
                                            CGPointMake(size.width / 2, size.height / 2));
  XTestFakeMotionEvent(probe.driver, -1, static_cast<int>(at.x), static_cast<int>(at.y),
                       CurrentTime);
  if (shift)
    MKRX_PressKey(probe.driver, XK_Shift_L, true);
  for (int step = 0; step < kSteps; ++step) {
    XTestFakeButtonEvent(probe.driver, 5, True, CurrentTime);
    XTestFakeButtonEvent(probe.driver, 5, False, CurrentTime);
  }
  if (shift)
    MKRX_PressKey(probe.driver, XK_Shift_L, false);
  XFlush(probe.driver);
}

// The horizontal bar's thumb dragged to the right: the palettes stand over the vertical one.
void DragThumbAcross(Probe& probe) {
  HIViewRef scrollView = ScrollViewOf(*probe.view);
  const Bar bar = BarOf(scrollView, false);
  HIPoint from = bar.At(probe.shifted.across.shown + 8);
  Rect structure{};
  GetWindowBounds(probe.window, kWindowStructureRgn, &structure);
  from.x += structure.left;
  from.y += structure.top;
  WindowRef hit = nullptr;
  const Point global = {static_cast<short>(from.y), static_cast<short>(from.x)};
  probe.dragUncovered = FindWindow(global, &hit) == inContent && hit == probe.window;
  MKRX_Drag(probe.driver, static_cast<int>(from.x), static_cast<int>(from.y),
            static_cast<int>(from.x) + kThumbDrag, static_cast<int>(from.y));
}

// Fires in the program's own loop; each stage waits until the sheet windows have settled and the
// loader drained in the state it expects: zoomed in, scrolled down by the wheel, across by the
// wheel with Shift, across by the thumb. At the end it presses Ctrl+Q.
void Step(Probe& probe, EventLoopTimerRef timer) {
  const bool settled = probe.FrontViewDrawn();
  switch (probe.stage) {
    case Stage::kOpening:
      if (!settled)
        return;
      PressZoomIn(probe.driver);
      probe.Enter(Stage::kZooming);
      return;
    case Stage::kZooming:
      if (!settled)
        return;
      if (!Scrollable(*probe.view)) {
        if (probe.view->GetZoomLevel() == 0)
          break;  // no closer level: the test fails on the missing stages
        PressZoomIn(probe.driver);
        probe.watch = MKRX_SettleWatch();
        return;
      }
      probe.zoomed = LookAtView(probe, "mac-scroll-zoomed");
      WheelDown(probe, false);
      probe.Enter(Stage::kWheeled);
      return;
    case Stage::kWheeled:
      if (!(settled && probe.view->ImageOrigin().y != probe.zoomed.origin.y))
        return;
      probe.wheeled = LookAtView(probe, "mac-scroll-wheel");
      WheelDown(probe, true);
      probe.Enter(Stage::kShiftWheeled);
      return;
    case Stage::kShiftWheeled:
      if (!(settled && probe.view->ImageOrigin().x != probe.wheeled.origin.x))
        return;
      probe.shifted = LookAtView(probe, "mac-scroll-shift-wheel");
      DragThumbAcross(probe);
      probe.Enter(Stage::kThumbDragged);
      return;
    case Stage::kThumbDragged:
      if (!(settled && probe.view->ImageOrigin().x != probe.shifted.origin.x))
        return;
      probe.dragged = LookAtView(probe, "mac-scroll-thumb");
      break;
    case Stage::kDone:
      return;
  }
  probe.Finish(timer);
}

// The display showed the view as composed, and the bars the view's position with their thumbs.
void ExpectShown(const Look& look, const char* when) {
  MKRX_ExpectShownAsComposed(look.screen, look.tiles, when);
  EXPECT_EQ(look.origin.x, look.info.origin.x) << when;
  EXPECT_EQ(look.origin.y, look.info.origin.y) << when;
  EXPECT_NEAR(look.down.expected, look.down.shown, 1) << when;
  EXPECT_NEAR(look.across.expected, look.across.shown, 1) << when;
}

TEST_F(MKRX_ProgramScreenTest, TheWheelShiftWheelAndScrollBarThumbScrollTheSheetView) {
  MKRX_ZoomToFitOnOpen();
  Probe probe;
  ASSERT_TRUE(RunStages<&Step>(probe));
  ASSERT_NE(nullptr, probe.view) << "no sheet window opened";
  ExpectShown(probe.zoomed, "zoomed in");
  // Two steps of the wheel: down by six lines, nothing across; the vertical thumb moves down.
  ExpectShown(probe.wheeled, "after the wheel");
  EXPECT_EQ(probe.zoomed.origin.y + kSteps * kWheelStep, probe.wheeled.origin.y);
  EXPECT_EQ(probe.zoomed.origin.x, probe.wheeled.origin.x);
  EXPECT_GT(probe.wheeled.down.shown, probe.zoomed.down.shown);
  // With Shift: across by as much, nothing down; the horizontal thumb moves right.
  ExpectShown(probe.shifted, "after the wheel with Shift");
  EXPECT_EQ(probe.wheeled.origin.x + kSteps * kWheelStep, probe.shifted.origin.x);
  EXPECT_EQ(probe.wheeled.origin.y, probe.shifted.origin.y);
  EXPECT_GT(probe.shifted.across.shown, probe.wheeled.across.shown);
  // The horizontal thumb dragged right: it follows the mouse, and the view scrolls across by
  // the image's share.
  EXPECT_TRUE(probe.dragUncovered);
  ExpectShown(probe.dragged, "after the thumb's drag");
  EXPECT_NEAR(probe.shifted.across.shown + kThumbDrag, probe.dragged.across.shown, 2);
  EXPECT_GT(probe.dragged.origin.x, probe.shifted.origin.x + kThumbDrag);
  EXPECT_EQ(probe.shifted.origin.y, probe.dragged.origin.y);
}

}  // namespace
