// The Mac program on an X display of its own (run under tools/screen-run) on the sample job: a
// unit picked in Preferences (Ctrl+comma, the Measurement tab, the units pop-up and OK, all
// clicked through XTest) shows in the rulers and the status bar as soon as the dialog closes,
// with the mouse left still: as they show once they are drawn again. Then a quick drag out of the
// left ruler (the press, two moves and the release sent back to back, the moves arriving as one)
// drops a guide where it was released.
// The screenshots go to the build's screenshots folder.
#include "IMPN/IMPN_Preferences.h"
#include "MKRX/MKRX_PreferencesDialog.h"
#include "MKRX/MKRX_SheetView.h"

#include "MKRX_ScreenTest.h"

#include <HIToolbox/StandInScreen.h>
#include <StandInTest/Drag.h>

#include <cmath>

#define Cursor XCursor
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef Cursor

namespace {

constexpr ControlID kTopRulerID = {0x48526C72, 0};    // 'HRlr'
constexpr ControlID kLeftRulerID = {0x56526C72, 0};   // 'VRlr'
constexpr ControlID kStatusViewID = {0x53747356, 0};  // 'StsV'
constexpr ControlID kTabsID = {0x54616256, 0};        // 'TabV'
constexpr ControlID kUnitsID = {0x4C6E7255, 0};       // 'LnrU'
constexpr ControlID kOKID = {0x6F6B2020, 0};          // 'ok  '
constexpr SInt32 kMeasurementTab = 3;
constexpr SInt32 kMillimetres = 4;  // the pop-up's item

enum class Stage {
  kOpening,
  kPreferences,
  kMeasurementPane,
  kUnitsMenu,
  kUnitPicked,
  kApplied,
  kRedrawn,
  kQuickDrag,
  kDone
};

// The pixels of the views that show the unit: both rulers and the status bar.
using UnitViewPixels = std::vector<UInt32>;

struct Probe : MKRX_StagedProbe<Stage, MKRX_SheetViewProbe> {
  UnitViewPixels inPoints;
  UnitViewPixels applied;  // as the dialog closed
  UnitViewPixels redrawn;  // once the views were drawn again
  MKRX_ScreenMatch appliedMatch;
  long pickedUnit = -1;
  std::shared_ptr<const MKRX_Screenshot> beforeDrag;
  long dragsBefore = 0;
  int dropX = 0, dropY = 0;  // view point of the release
  long guideColumn = -1;     // where the dropped guide shows in the view
  long changedOnColumn = 0;  // pixels down the drop column that changed
};

HIViewRef ViewIn(WindowRef window, ControlID id) {
  HIViewRef view = nullptr;
  HIViewFindByID(HIViewGetRoot(window), id, &view);
  return view;
}

// The press on the left ruler beside the sheet's middle, and the release on the sheet, with two
// moves between them and no pause.
void QuickDragFromLeftRuler(Probe& probe) {
  const CGSize frame = probe.view->ViewSize();
  const long shownWidth = probe.view->GetSheet()->GetImageWidth(probe.view->GetZoomLevel());
  probe.dropX = static_cast<int>(std::min<double>(shownWidth, frame.width) / 3);
  probe.dropY = static_cast<int>(frame.height / 2);
  const HIPoint from =
      MKRX_ScreenPointOfView(ViewIn(probe.window, kLeftRulerID), CGPointMake(10, probe.dropY));
  const HIPoint to =
      MKRX_ScreenPointOfView(probe.view->GetSysView(), CGPointMake(probe.dropX, probe.dropY));
  probe.dragsBefore = StandIn_LastTrackedDrag().count;
  Display* driver = probe.driver;
  XTestFakeMotionEvent(driver, -1, static_cast<int>(from.x), static_cast<int>(from.y), CurrentTime);
  XTestFakeButtonEvent(driver, 1, True, CurrentTime);
  XTestFakeMotionEvent(driver, -1, static_cast<int>((from.x + to.x) / 2), static_cast<int>(to.y),
                       CurrentTime);
  XTestFakeMotionEvent(driver, -1, static_cast<int>(to.x), static_cast<int>(to.y), CurrentTime);
  XTestFakeButtonEvent(driver, 1, False, CurrentTime);
  XFlush(driver);
}

void LookAtGuide(Probe& probe) {
  const MKRX_ScreenMatch match =
      MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-ruler-quick-guide");
  IMPN_GuideLines const& guides = probe.view->GetViewedGuideLines();
  if (guides.vertical.size() == 1) {
    const IMPN_RectT<long> shown =
        probe.view->ImageRectToViewFrameRect(IMPN_RectT<long>(0, *guides.vertical.begin(), 0, 0));
    probe.guideColumn = shown.left - static_cast<long>(probe.view->ImageOrigin().x);
  }
  if (!match.shot || !probe.beforeDrag)
    return;
  const long height =
      std::min<long>(probe.view->GetSheet()->GetImageLength(probe.view->GetZoomLevel()),
                     static_cast<long>(probe.view->ViewSize().height));
  // A one-pixel line on a whole coordinate fills the pixel on one side of it.
  for (long y = 2; y < height - 2; y += 3) {
    bool changed = false;
    for (int dx = -1; dx <= 0; ++dx) {
      const HIPoint at =
          MKRX_ScreenPointOfView(probe.view->GetSysView(), CGPointMake(probe.dropX + dx, y));
      const int sx = static_cast<int>(at.x), sy = static_cast<int>(at.y);
      changed = changed || match.shot->Pixel(sx, sy) != probe.beforeDrag->Pixel(sx, sy);
    }
    probe.changedOnColumn += changed;
  }
}

UnitViewPixels PixelsOf(Probe& probe, const std::string& name, MKRX_ScreenMatch* match = nullptr) {
  const MKRX_ScreenMatch shown = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, name);
  if (match)
    *match = shown;
  UnitViewPixels pixels;
  if (!shown.shot)
    return pixels;
  for (ControlID id : {kTopRulerID, kLeftRulerID, kStatusViewID}) {
    HIViewRef view = ViewIn(probe.window, id);
    HIRect frame = CGRectMake(0, 0, 0, 0);
    HIViewGetFrame(view, &frame);
    const HIPoint origin = MKRX_ScreenPointOfView(view, CGPointMake(0, 0));
    for (int y = 0; y < frame.size.height; ++y)
      for (int x = 0; x < frame.size.width; ++x)
        pixels.push_back(
            shown.shot->Pixel(static_cast<int>(origin.x) + x, static_cast<int>(origin.y) + y));
  }
  return pixels;
}

void Step(Probe& probe, EventLoopTimerRef timer) {
  // The sheet windows drawn first, then every window shown settled at each stage.
  const bool settled = probe.stage == Stage::kOpening ? probe.FrontViewDrawn()
                                                      : probe.watch.Settled(MKRX_ShownWindows());
  MKRX_PreferencesDialog* dialog = MKRX_PreferencesDialog::OpenDialog();
  WindowRef const dialogWindow = dialog ? dialog->GetSysWindow() : nullptr;
  switch (probe.stage) {
    case Stage::kOpening:
      if (!settled)
        return;
      probe.inPoints = PixelsOf(probe, "mac-ruler-units-points");
      MKRX_PressWithCommand(probe.driver, XK_comma);
      probe.Enter(Stage::kPreferences);
      return;
    case Stage::kPreferences: {
      if (dialog == nullptr || !settled)
        return;
      const MKRX_ScreenMatch shown =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-ruler-units-dialog");
      const std::vector<HIPoint> tabs =
          shown.shot ? MKRX_TabCentres(*shown.shot, ViewIn(dialogWindow, kTabsID))
                     : std::vector<HIPoint>();
      if (tabs.size() != 3)
        return;
      MKRX_Click(probe.driver, static_cast<int>(tabs[kMeasurementTab - 1].x),
                 static_cast<int>(tabs[kMeasurementTab - 1].y));
      probe.Enter(Stage::kMeasurementPane);
      return;
    }
    case Stage::kMeasurementPane:
      if (GetControl32BitValue(ViewIn(dialogWindow, kTabsID)) != kMeasurementTab || !settled)
        return;
      MKRX_ClickViewMiddle(probe.driver, ViewIn(dialogWindow, kUnitsID));
      probe.Enter(Stage::kUnitsMenu);
      return;
    case Stage::kUnitsMenu: {
      CGPoint item = CGPointMake(0, 0);
      if (!MKRX_OpenMenuItemPoint(GetControlPopupMenuHandle(ViewIn(dialogWindow, kUnitsID)),
                                  kMillimetres, &item) ||
          !settled)
        return;
      MKRX_Click(probe.driver, static_cast<int>(item.x), static_cast<int>(item.y));
      probe.Enter(Stage::kUnitPicked);
      return;
    }
    case Stage::kUnitPicked:
      if (!StandIn_ShownMenus().empty() ||
          GetControl32BitValue(ViewIn(dialogWindow, kUnitsID)) != kMillimetres || !settled)
        return;
      MKRX_ClickViewMiddle(probe.driver, ViewIn(dialogWindow, kOKID));
      probe.Enter(Stage::kApplied);
      return;
    case Stage::kApplied:
      if (dialog != nullptr || !settled)
        return;
      probe.pickedUnit = IMPN_Preferences::sm_PreferredLinearUnits;
      probe.applied = PixelsOf(probe, "mac-ruler-units-applied", &probe.appliedMatch);
      // What they show once drawn again, whatever made them.
      for (ControlID id : {kTopRulerID, kLeftRulerID, kStatusViewID})
        HIViewSetNeedsDisplay(ViewIn(probe.window, id), true);
      probe.Enter(Stage::kRedrawn);
      return;
    case Stage::kRedrawn: {
      if (!settled)
        return;
      MKRX_ScreenMatch redrawn;
      probe.redrawn = PixelsOf(probe, "mac-ruler-units-redrawn", &redrawn);
      probe.beforeDrag = redrawn.shot;
      QuickDragFromLeftRuler(probe);
      probe.Enter(Stage::kQuickDrag);
      return;
    }
    case Stage::kQuickDrag:
      // The drag tracked and done with, whether it dropped a guide or not.
      if (StandIn_LastTrackedDrag().count == probe.dragsBefore || StandIn_DragLiveCount() != 0 ||
          !settled)
        return;
      LookAtGuide(probe);
      probe.Finish(timer);
      return;
    case Stage::kDone:
      return;
  }
}

TEST_F(MKRX_ProgramScreenTest,
       AUnitPickedInPreferencesShowsInTheRulersAtOnceAndAQuickDragDropsAGuide) {
  MKRX_ZoomToFitOnOpen();
  Probe probe;
  ASSERT_TRUE(RunStages<&Step>(probe));

  EXPECT_EQ(kMillimetres - 1, probe.pickedUnit);
  ASSERT_FALSE(probe.inPoints.empty());
  ASSERT_EQ(probe.inPoints.size(), probe.applied.size());
  EXPECT_NE(probe.inPoints, probe.applied) << "the rulers still show points";
  EXPECT_EQ(probe.redrawn, probe.applied);
  EXPECT_EQ(0, probe.appliedMatch.mismatches) << "first at " << probe.appliedMatch.firstMismatch;
  // The guide is where the mouse was released, and the display shows it.
  EXPECT_NEAR(probe.dropX, probe.guideColumn, 1) << "no guide dropped";
  EXPECT_GT(probe.changedOnColumn, 20);
}

}  // namespace
