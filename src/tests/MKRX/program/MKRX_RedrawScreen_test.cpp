// The Mac program on an X display of its own (run under tools/screen-run) on the sample job: each
// change made through XTest then moves nothing, and what changed shows without further input.
// - A plate hidden at 1:16 redraws the sheet view while the test's own timers stand still, so
//   that only the program's tile loading drives the loop.
// - A click in the navigation palette scrolls the view, and the rulers show the numbers a fresh
//   drawing of them gives.
// - Zoom-tool clicks zoom in to 1:1, and the status bar shows the ratio a fresh drawing gives.
// - The collapse box rolls the front sheet window up to its title bar, behind the other one, and
//   down again.
// The screenshots go to the build's screenshots folder.
#include "MKRX/MKRX_NavigationWindow.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_SeparationPanel.h"
#include "MKRX/MKRX_SeparationPanelView.h"
#include "MKRX/MKRX_SeparationWindow.h"
#include "MKRX/MKRX_SheetPanel.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_SheetWindow.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_ZoomLevel.h"

#include "MKRX_ScreenTest.h"

#include <string>

namespace {

constexpr UInt32 kZoom1to16Command = 0x5A313136;  // 'Z116'
constexpr UInt32 kZoom1to1Command = 0x5A313031;   // 'Z101'
constexpr UInt32 kZoomToolCommand = 0x5A6F6D54;   // 'ZomT'
constexpr UInt32 kTopRulerID = 0x48526C72;        // 'HRlr'
constexpr UInt32 kLeftRulerID = 0x56526C72;       // 'VRlr'
constexpr UInt32 kStatusID = 0x53747356;          // 'StsV'

enum class Stage {
  kOpening,
  kReady,    // set up for the change
  kChanged,  // the change made, its outcome awaited
  kUndone,   // (collapse) the change made again the other way
  kDone
};

struct Probe : MKRX_StagedProbe<Stage, MKRX_SheetViewProbe> {
  int steps = 0;  // changes made in the current stage
  MKRX_ScreenMatch before, after;
  MKRX_TileMatch tilesAfter;
  long staleTop = -1, staleLeft = -1, staleStatus = -1;
  bool ready = false;  // the state the setting up asked for
  bool reached = false;
  CGPoint scrollBefore{0, 0}, scrollAfter{0, 0};
  long zoomAfter = -1;
  Rect collapsed{0, 0, 0, 0};
  MKRX_ScreenMatch expanded;
  MKRX_TileMatch tilesExpanded;
};

void NextStage(Probe& probe, Stage stage) {
  probe.Enter(stage);
  probe.steps = 0;
}

bool Settled(Probe& probe) {
  return MKRX_SampleJobShown(probe) && probe.view && MKRX_TilesDrained(*probe.view);
}

void SendToWindow(Probe& probe, UInt32 command) {
  MKRX_SendCommand(GetWindowEventTarget(probe.window), command);
}

HIViewRef ViewOfWindow(Probe& probe, UInt32 id) {
  return PPXA::Window::GetWindowObject(probe.window)->FindViewByID({id, 0});
}

void ClickViewAt(Probe& probe, HIViewRef view, CGPoint where) {
  const HIPoint at = MKRX_ScreenPointOfView(view, where);
  MKRX_Click(probe.driver, static_cast<int>(at.x), static_cast<int>(at.y));
}

// How many pixels of a view the display shows otherwise than a drawing of it made now: what a
// change should have redrawn and did not.
long StalePixels(Probe& probe, HIViewRef view, const std::string& name) {
  const MKRX_ScreenMatch shown = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, name);
  HIViewSetNeedsDisplay(view, true);
  const MKRX_ScreenMatch fresh =
      MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, name + "-redrawn");
  if (!shown.shot || !fresh.shot)
    return -1;
  HIRect bounds = CGRectMake(0, 0, 0, 0);
  HIViewGetBounds(view, &bounds);
  const HIPoint corner = MKRX_ScreenPointOfView(view, CGPointMake(0, 0));
  long stale = 0;
  for (int y = 0; y < static_cast<int>(bounds.size.height); ++y)
    for (int x = 0; x < static_cast<int>(bounds.size.width); ++x) {
      const int sx = static_cast<int>(corner.x) + x, sy = static_cast<int>(corner.y) + y;
      if (sx >= 0 && sy >= 0 && sx < shown.shot->Width() && sy < shown.shot->Height())
        stale += shown.shot->Pixel(sx, sy) != fresh.shot->Pixel(sx, sy);
    }
  return stale;
}

// ---- a plate hidden at 1:16 ----------------------------------------------------------------

struct ToggleProbe : Probe {
  MKRX_SeparationPanel* black = nullptr;
  EventHandlerRef drawWatch = nullptr;
};

bool BlackHidden(ToggleProbe& probe) {
  return probe.black && !probe.black->GetSeparation()->IsVisible();
}

// Runs after each drawing of the sheet view: once the view drew Black hidden with nothing left
// to load, the probe looks.
OSStatus WatchViewDrawing(EventHandlerCallRef call, EventRef event, void* data) {
  ToggleProbe& probe = *static_cast<ToggleProbe*>(data);
  const OSStatus status = CallNextEventHandler(call, event);
  if (BlackHidden(probe) && MKRX_TilesDrained(*probe.view))
    MKRX_WakeProbe();
  return status;
}

void ToggleStep(ToggleProbe& probe, EventLoopTimerRef timer) {
  const std::vector<WindowRef> sheets = MKRX_ShownSheetWindows();
  switch (probe.stage) {
    case Stage::kOpening:
      if (probe.CatchFrontView(sheets) || !Settled(probe))
        return;
      SendToWindow(probe, kZoom1to16Command);
      NextStage(probe, Stage::kReady);
      return;
    case Stage::kReady: {
      probe.ready = probe.view->GetZoomLevel() == kIMPN_ZoomLevel1to16;
      if (!Settled(probe))
        return;
      probe.black = MKRX_FrontSurfaceRowOf("Black");
      if (!probe.ready || probe.black == nullptr)
        break;
      probe.before =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-toggle-1to16");
      const EventTypeSpec draw = {kEventClassControl, kEventControlDraw};
      InstallEventHandler(GetControlEventTarget(probe.view->GetSysView()), &WatchViewDrawing, 1,
                          &draw, &probe, &probe.drawWatch);
      MKRX_ClickViewMiddle(probe.driver, probe.black->CheckBox().GetView());
      // From here only the program's own timers and the click turn the loop.
      MKRX_QuietenTestTimers(timer);
      NextStage(probe, Stage::kChanged);
      return;
    }
    case Stage::kChanged:
      if (!(BlackHidden(probe) && Settled(probe)))
        return;
      probe.reached = true;
      probe.after =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-toggle-1to16-hidden");
      if (probe.after.shot)
        probe.tilesAfter = MKRX_CompareViewWithTiles(probe.window, *probe.view, *probe.after.shot);
      break;
    case Stage::kUndone:
    case Stage::kDone:
      return;
  }
  if (probe.drawWatch)
    RemoveEventHandler(probe.drawWatch);
  probe.drawWatch = nullptr;
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, APlateHiddenAtOneToSixteenRedrawsTheViewWithTheMouseStill) {
  ToggleProbe probe;
  ASSERT_TRUE(RunStages<&ToggleStep>(probe));
  ASSERT_NE(nullptr, probe.view) << "no sheet window opened";
  ASSERT_TRUE(probe.ready) << "the view did not zoom to 1:16";
  ASSERT_NE(nullptr, probe.black) << "no Black row in the palette";
  ASSERT_TRUE(probe.reached);
  MKRX_ExpectShownAsComposed(probe.after, probe.tilesAfter, "Black hidden at 1:16");
}

// ---- the rulers after a scroll from the navigation palette ---------------------------------

void NavigationStep(Probe& probe, EventLoopTimerRef timer) {
  const std::vector<WindowRef> sheets = MKRX_ShownSheetWindows();
  switch (probe.stage) {
    case Stage::kOpening:
      if (probe.CatchFrontView(sheets) || !Settled(probe))
        return;
      SendToWindow(probe, kZoom1to1Command);
      probe.view->ScrollViewTo(0, 0, true);
      NextStage(probe, Stage::kReady);
      return;
    case Stage::kReady: {
      if (!Settled(probe))
        return;
      MKRX_NavigationWindow* palette = MKRX_PaletteManager::GetNavigationWindow();
      probe.ready = palette != nullptr && IsWindowVisible(palette->GetSysWindow()) &&
                    probe.view->GetZoomLevel() == kIMPN_ZoomLevel1to1;
      if (!probe.ready)
        break;
      probe.scrollBefore = probe.view->ImageOrigin();
      // A click in the thumbnail's far corner centres the frame there.
      MKRX_NavigationView& navigation = palette->GetNavigationView();
      const CGRect image = navigation.GetImageRect();
      ClickViewAt(probe, navigation.GetSysView(),
                  CGPointMake(CGRectGetMaxX(image) - 3, CGRectGetMaxY(image) - 3));
      NextStage(probe, Stage::kChanged);
      return;
    }
    case Stage::kChanged: {
      const CGPoint scroll = probe.view->ImageOrigin();
      const bool scrolled = scroll.x != probe.scrollBefore.x || scroll.y != probe.scrollBefore.y;
      if (!(scrolled && Settled(probe)))
        return;
      probe.reached = true;
      probe.scrollAfter = scroll;
      probe.staleTop =
          StalePixels(probe, ViewOfWindow(probe, kTopRulerID), "mac-rulers-after-navigation");
      probe.staleLeft =
          StalePixels(probe, ViewOfWindow(probe, kLeftRulerID), "mac-rulers-after-navigation-left");
      break;
    }
    case Stage::kUndone:
    case Stage::kDone:
      return;
  }
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, AScrollFromTheNavigationPaletteRenumbersTheRulers) {
  Probe probe;
  ASSERT_TRUE(RunStages<&NavigationStep>(probe));
  ASSERT_NE(nullptr, probe.view) << "no sheet window opened";
  ASSERT_TRUE(probe.ready) << "no navigation palette, or the view not at 1:1";
  ASSERT_TRUE(probe.reached);
  EXPECT_GT(probe.scrollAfter.x, probe.scrollBefore.x);
  EXPECT_GT(probe.scrollAfter.y, probe.scrollBefore.y);
  EXPECT_EQ(0, probe.staleTop);
  EXPECT_EQ(0, probe.staleLeft);
}

// ---- the status bar after zoom-tool clicks -------------------------------------------------

void ZoomToolStep(Probe& probe, EventLoopTimerRef timer) {
  const std::vector<WindowRef> sheets = MKRX_ShownSheetWindows();
  switch (probe.stage) {
    case Stage::kOpening:
      if (probe.CatchFrontView(sheets) || !Settled(probe))
        return;
      SendToWindow(probe, kZoom1to16Command);
      SendToWindow(probe, kZoomToolCommand);
      NextStage(probe, Stage::kReady);
      return;
    case Stage::kReady: {
      probe.ready = probe.view->GetZoomLevel() == kIMPN_ZoomLevel1to16 &&
                    probe.view->GetToolMode() == kIMPN_ToolZoom;
      if (!Settled(probe))
        return;
      if (!probe.ready)
        break;
      NextStage(probe, Stage::kChanged);
      [[fallthrough]];
    }
    case Stage::kChanged: {
      // One click at a time, each once the last one's zoom shows: 1:16 to 1:1 in four.
      const long wanted = kIMPN_ZoomLevel1to16 - probe.steps;
      if (probe.view->GetZoomLevel() != wanted || !Settled(probe))
        return;
      if (wanted > kIMPN_ZoomLevel1to1) {
        ++probe.steps;
        const CGSize size = probe.view->ViewSize();
        ClickViewAt(probe, probe.view->GetSysView(), CGPointMake(size.width / 3, size.height / 3));
        probe.watch = MKRX_SettleWatch();
        return;
      }
      probe.reached = true;
      probe.zoomAfter = probe.view->GetZoomLevel();
      probe.staleStatus =
          StalePixels(probe, ViewOfWindow(probe, kStatusID), "mac-status-after-zoom-tool");
      break;
    }
    case Stage::kUndone:
    case Stage::kDone:
      return;
  }
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, ZoomToolClicksShowTheNewRatioInTheStatusBar) {
  Probe probe;
  ASSERT_TRUE(RunStages<&ZoomToolStep>(probe));
  ASSERT_NE(nullptr, probe.view) << "no sheet window opened";
  ASSERT_TRUE(probe.ready) << "the view not at 1:16 with the zoom tool";
  ASSERT_TRUE(probe.reached);
  EXPECT_EQ(kIMPN_ZoomLevel1to1, probe.zoomAfter);
  EXPECT_EQ(0, probe.staleStatus);
}

// ---- the collapse box ----------------------------------------------------------------------

void ClickCollapseBox(Probe& probe) {
  Rect structure{0, 0, 0, 0};
  GetWindowBounds(probe.window, kWindowStructureRgn, &structure);
  // The title band's second box, 12 wide from 28 points in.
  MKRX_Click(probe.driver, structure.left + 34, structure.top + 11);
}

void CollapseStep(Probe& probe, EventLoopTimerRef timer) {
  const std::vector<WindowRef> sheets = MKRX_ShownSheetWindows();
  switch (probe.stage) {
    case Stage::kOpening:
      if (probe.CatchFrontView(sheets)) {
        // The other window stands clear of this one's title band, which stays in sight when the
        // collapsed window steps behind it.
        const Rect clear{520, 640, 780, 1000};
        SetWindowBounds(sheets[1], kWindowStructureRgn, &clear);
        return;
      }
      if (!Settled(probe))
        return;
      probe.before = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-expanded");
      ClickCollapseBox(probe);
      NextStage(probe, Stage::kChanged);
      return;
    case Stage::kChanged:
      if (!(IsWindowCollapsed(probe.window) && Settled(probe)))
        return;
      probe.reached = true;
      GetWindowBounds(probe.window, kWindowStructureRgn, &probe.collapsed);
      probe.after = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-collapsed");
      ClickCollapseBox(probe);
      NextStage(probe, Stage::kUndone);
      return;
    case Stage::kUndone:
      if (IsWindowCollapsed(probe.window) || !Settled(probe))
        return;
      probe.expanded =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-expanded-again");
      if (probe.expanded.shot)
        probe.tilesExpanded =
            MKRX_CompareViewWithTiles(probe.window, *probe.view, *probe.expanded.shot);
      break;
    case Stage::kReady:
    case Stage::kDone:
      return;
  }
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, TheCollapseBoxRollsASheetWindowUpToItsTitleBarAndDownAgain) {
  Probe probe;
  ASSERT_TRUE(RunStages<&CollapseStep>(probe));
  ASSERT_NE(nullptr, probe.view) << "no sheet window opened";
  ASSERT_TRUE(probe.reached) << "the window never collapsed";
  // Only the title bar shows, and the display shows what lay beneath the rest.
  EXPECT_EQ(22, probe.collapsed.bottom - probe.collapsed.top);
  EXPECT_GT(probe.after.compared, 0);
  EXPECT_EQ(0, probe.after.mismatches) << "first at " << probe.after.firstMismatch;
  MKRX_ExpectShownAsComposed(probe.expanded, probe.tilesExpanded, "expanded again");
}

}  // namespace
