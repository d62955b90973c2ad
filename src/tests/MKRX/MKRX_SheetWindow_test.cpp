// The sheet window: its menu status, its commands, its title, the slides of rulers and status
// bar, its binding to the palettes, and its closing.
#include "support/MKRX_SheetWindowFixture.h"

#include "MKRX/MKRX_MeasurementWindow.h"
#include "MKRX/MKRX_NavigationWindow.h"
#include "MKRX/MKRX_OriginView.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_RulerView.h"
#include "MKRX/MKRX_SeparationPanel.h"
#include "MKRX/MKRX_SeparationPanelView.h"
#include "MKRX/MKRX_SeparationWindow.h"
#include "MKRX/MKRX_SheetToolbar.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_SheetWindow.h"
#include "MKRX/MKRX_SheetWindowManager.h"
#include "MKRX/MKRX_StatusView.h"
#include "PPXA/PPXA_Window.h"

#include <Carbon/Carbon.h>
#include <QD/QuickDraw.h>

#include <functional>
#include <StandInTest/Events.h>
#include <StandInTest/Toolbox.h>

namespace {

// Command ids the window handles or reports status for. Each case sends or queries these exact
// values, so a value that differs from the window's own makes that case fail.
constexpr UInt32 kZoom81 = 0x5A303831;       // 'Z081'
constexpr UInt32 kZoom11 = 0x5A313031;       // 'Z101'
constexpr UInt32 kZoom1512 = 0x5A353132;     // 'Z512'
constexpr UInt32 kZoomIn = 0x5A496E5F;       // 'ZIn_'
constexpr UInt32 kZoomOut = 0x5A4F7574;      // 'ZOut'
constexpr UInt32 kZoomToFit = 0x5A466974;    // 'ZFit'
constexpr UInt32 kPan = 0x50616E54;          // 'PanT'
constexpr UInt32 kMeasure = 0x4D657354;      // 'MesT'
constexpr UInt32 kZoomTool = 0x5A6F6D54;     // 'ZomT'
constexpr UInt32 kDensity = 0x44656E54;      // 'DenT'
constexpr UInt32 kRotateLeft = 0x526F744C;   // 'RotL'
constexpr UInt32 kRotateRight = 0x526F7452;  // 'RotR'
constexpr UInt32 kFlip = 0x466C5067;         // 'FlPg'
constexpr UInt32 kPlates = 0x4275504C;       // 'BuPL'
constexpr UInt32 kPages = 0x42755067;        // 'BuPg'
constexpr UInt32 kOpacityDown = 0x41446563;  // 'ADec'
constexpr UInt32 kOpacityUp = 0x41496E63;    // 'AInc'
constexpr UInt32 kSheetEdge = 0x53456467;    // 'SEdg'
constexpr UInt32 kBleed = 0x42456467;        // 'BEdg'
constexpr UInt32 kTypeSafety = 0x54795366;   // 'TySf'
constexpr UInt32 kClipPaths = 0x53436C50;    // 'SClP'
constexpr UInt32 kPageEdges = 0x50456467;    // 'PEdg'
constexpr UInt32 kPageNumbers = 0x504E756D;  // 'PNum'
constexpr UInt32 kEdgeInfo = 0x53484564;     // 'SHEd'
constexpr UInt32 kGuides = 0x56476964;       // 'VGid'
constexpr UInt32 kClearGuides = 0x43476964;  // 'CGid'
constexpr UInt32 kRulers = 0x56526C72;       // 'VRlr'
constexpr UInt32 kStatusBar = 0x56534272;    // 'VSBr'
constexpr UInt32 kToolbar = 0x56544272;      // 'VTBr'
constexpr UInt32 kAddFiles = 0x41646446;     // 'AddF'
constexpr UInt32 kVersions = 0x53685649;     // 'ShVI'
constexpr UInt32 kCloseWindow = 0x436C7357;  // 'ClsW'
constexpr UInt32 kWindowNav = 0x574E6176;    // 'WNav'
constexpr UInt32 kWindowSep = 0x57536570;    // 'WSep'
constexpr UInt32 kWindowMes = 0x574D6573;    // 'WMes'

// Marks that the menu status reports for the selected item of a radio group (kBullet) and for a
// checked toggle (kCheck). A mark of 0 means the item has none.
constexpr CharParameter kBullet = 0xA5;
constexpr CharParameter kCheck = 0x12;

// Separator placed between the job name, signature, sheet and surface in the window title, with a
// space on each side.
const std::string kDot = " \xE2\x80\xA2 ";

using MKRX_SheetWindowTest = MKRX_SheetWindowFixture;

// The frame is in the superview's coordinates. It starts as a zero rect, so if HIViewGetFrame
// leaves it unwritten the result reads as empty rather than as garbage.
CGRect Frame(HIViewRef view) {
  HIRect frame = CGRectMake(0, 0, 0, 0);
  HIViewGetFrame(view, &frame);
  return frame;
}

// The views around the sheet view, by id.
struct Views {
  // Each view is found by its signature with id 0. The content size is the bounds of the scroll
  // view's superview, read once here, and every layout expectation below is measured against it.
  explicit Views(WindowRef window) {
    auto find = [&](UInt32 id) { return PPXA::FindWindowViewByID(window, {id, 0}); };
    scroll = find(0x5363726C);      // 'Scrl'
    status = find(0x53747356);      // 'StsV'
    horizontal = find(0x48526C72);  // 'HRlr'
    vertical = find(0x56526C72);    // 'VRlr'
    origin = find(0x43526C72);      // 'CRlr'
    bottom = find(0x42526C72);      // 'BRlr'
    right = find(0x52526C72);       // 'RRlr'
    HIRect bounds = CGRectMake(0, 0, 0, 0);
    HIViewGetBounds(HIViewGetSuperview(scroll), &bounds);
    content = bounds.size;
  }
  HIViewRef scroll, status, horizontal, vertical, origin, bottom, right;
  CGSize content;
};

// Checks the window right after it opens: its title, its visibility, its size against the screen,
// the layout of its views, their binding to one sheet view and the palettes' binding.
TEST_F(MKRX_SheetWindowTest, TheWindowOpensTitledAtItsStandardSizeWithItsToolbarAndViews) {
  // Counted before opening, so exactly one new tracking region can be attributed to this window.
  long const regions = StandIn_MouseTrackingRegionLiveCount();
  MKRX_SheetWindow* window = OpenWindow({"Title", 2});
  WindowRef ref = window->GetSysWindow();
  EXPECT_EQ("Title" + kDot + "Signature 1" + kDot + "Sheet 2" + kDot + "Front", Title(ref));
  EXPECT_TRUE(IsWindowVisible(ref));
  EXPECT_TRUE(window->IsToolbarVisible());
  EXPECT_EQ(window, MKRX_SheetWindow::GetObject(ref));
  // GetObject gives back null for a null window rather than failing.
  EXPECT_EQ(nullptr, MKRX_SheetWindow::GetObject(nullptr));
  // Zoomed out to the screen available.
  Rect available;
  // Only top and bottom are compared: the window fills the available height, and its width is left
  // unchecked.
  GetAvailableWindowPositioningBounds(GetMainDevice(), &available);
  Rect structure;
  GetWindowBounds(ref, kWindowStructureRgn, &structure);
  EXPECT_EQ(available.top, structure.top);
  EXPECT_EQ(available.bottom, structure.bottom);
  // The views fill the content: rulers 20, status bar 16, placards 15.
  Views const views(ref);
  // Worked layout for a content area of 800 x 600: the scroll view is at (20, 20) and is 780 x 564
  // (600 - 16 - 20). The status bar is at y 584 and is 785 wide, which leaves 15 at the right for
  // the placard.
  EXPECT_TRUE(CGRectEqualToRect(
      CGRectMake(20, 20, views.content.width - 20, views.content.height - 16 - 20),
      Frame(views.scroll)));
  EXPECT_TRUE(CGRectEqualToRect(
      CGRectMake(0, views.content.height - 16, views.content.width - 15, 16), Frame(views.status)));
  // The rulers, corner and status bar are opaque and bound to the sheet view.
  HIViewFeatures features = 0;
  HIViewGetFeatures(views.status, &features);
  // Masks a single feature bit, so any other features set on the status view do not affect the
  // comparison.
  EXPECT_EQ(0x02000000u, features & 0x02000000u);
  MKRX_SheetView* const sheetView = window->GetSheetView();
  EXPECT_EQ(sheetView, MKRX_StatusView::FromView(views.status)->GetView());
  EXPECT_EQ(sheetView, MKRX_OriginView::FromView(views.origin)->GetView());
  // Only the top and left rulers are checked; the bottom and right rulers that the slides also
  // move are not.
  for (HIViewRef ruler : {views.horizontal, views.vertical})
    EXPECT_EQ(sheetView, MKRX_RulerView::FromView(ruler)->GetView());
  // The view follows the mouse over its frame.
  EXPECT_EQ(regions + 1, StandIn_MouseTrackingRegionLiveCount());
  // Activated: the palettes show this window's view and panel.
  EXPECT_EQ(window->GetSheetView(), MKRX_PaletteManager::GetNavigationWindow()->GetView());
  // The separation palette shows this window's panel, and that panel points at the same sheet
  // view, so all three stay on one view.
  EXPECT_EQ(window->GetSheetPanel(), MKRX_PaletteManager::GetSeparationWindow()->GetPanel());
  EXPECT_EQ(window->GetSheetView(), window->GetSheetPanel()->GetView());
}

// Each case may first change the view, then reads one command's status. A case with a null setter
// reads the state left by the case before it, so reordering the cases changes what they test.
TEST_F(MKRX_SheetWindowTest, TheStatusOfEveryViewCommandFollowsTheView) {
  MKRX_SheetWindow* window = OpenWindow({"Job", 0, true, false});
  MKRX_SheetView& view = *window->GetSheetView();
  struct Case {
    const char* state;
    std::function<void()> set;
    UInt32 command;
    bool enabled;
    CharParameter mark;
  };
  // 8:1 is the top zoom limit, so Zoom In is disabled and 8:1 carries the bullet; 1:512 is the
  // bottom limit, so Zoom Out is disabled. Opacity 0 and 100 disable Down and Up the same way.
  const Case cases[] = {
      {"zoom 0", [&] { view.SetZoomLevel(kIMPN_ZoomLevel8to1, false); }, kZoomIn, false, 0},
      {"zoom 0", nullptr, kZoomOut, true, 0},
      {"zoom 0", nullptr, kZoom81, true, kBullet},
      {"zoom 0", nullptr, kZoom11, true, 0},
      {"zoom 12", [&] { view.SetZoomLevel(kIMPN_ZoomLevel1to512, false); }, kZoomOut, false, 0},
      {"zoom 12", nullptr, kZoomIn, true, 0},
      {"zoom 12", nullptr, kZoom1512, true, kBullet},
      {"zoom 12", nullptr, kZoomToFit, true, 0},
      {"opacity 0", [&] { view.SetSheetOpacity(0); }, kOpacityDown, false, 0},
      {"opacity 0", nullptr, kOpacityUp, true, 0},
      {"opacity 100", [&] { view.SetSheetOpacity(100); }, kOpacityUp, false, 0},
      {"opacity 100", nullptr, kOpacityDown, true, 0},
      {"measure tool", [&] { view.SetToolMode(kIMPN_ToolMeasure); }, kMeasure, true, kBullet},
      {"measure tool", nullptr, kPan, true, 0},
      {"pages", [&] { view.SetBackupAlignment(kIMPN_AlignPages); }, kPages, true, kBullet},
      {"pages", nullptr, kPlates, true, 0},
      {"bleed on", [&] { view.ShowBleedEdges() = true; }, kBleed, true, kCheck},
      {"bleed on", nullptr, kSheetEdge, true, 0},
      {"type safety", [&] { view.ShowTypeSafetyEdges() = true; }, kTypeSafety, true, kCheck},
      {"no clip paths", nullptr, kClipPaths, false, 0},
      {"no guides", nullptr, kClearGuides, false, 0},
      {"a guide", [&] { view.AddHorizontalGuideLine(10); }, kClearGuides, true, 0},
      {"always", nullptr, kFlip, true, 0},
      {"always", nullptr, kRotateLeft, true, 0},
      {"always", nullptr, kCloseWindow, true, 0},
      {"always", nullptr, kAddFiles, true, 0},
      {"no plate versions", nullptr, kVersions, false, 0},
  };
  // Only cases with a setter change the view; every other case inherits the view as the previous
  // cases left it.
  for (Case const& c : cases) {
    if (c.set)
      c.set();
    MKRX_MenuItemState const item = MenuItem(c.command);
    // The state label and command id go into the failure message so a failing row can be
    // identified.
    EXPECT_EQ(c.enabled, item.enabled) << c.state << " " << c.command;
    EXPECT_EQ(c.mark, item.mark) << c.state << " " << c.command;
  }
  // A sheet without type-safety edges disables its command.
  OpenWindow({"Other", 2});
  EXPECT_FALSE(MenuItem(kTypeSafety).enabled);
}

// Before the command, each toggle's text names the action available in the current state; after
// the command it names the opposite action. The measurement palette starts hidden, so its text
// begins with Show.
TEST_F(MKRX_SheetWindowTest, ToggledItemsNameWhatTheyWillDo) {
  MKRX_SheetWindow* window = OpenWindow();
  WindowRef ref = window->GetSysWindow();
  struct Case {
    UInt32 command;
    const char* shown;
    const char* hidden;
  };
  const Case cases[] = {
      {kGuides, "Hide Guide Lines", "Show Guide Lines"},
      {kToolbar, "Hide Tool Palette", "Show Tool Palette"},
      {kWindowMes, "Show Measurement Palette", "Hide Measurement Palette"},
      {kRulers, "Hide Rulers", "Show Rulers"},
      {kStatusBar, "Hide Status Bar", "Show Status Bar"},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(c.shown, MenuItem(c.command).text) << c.command;
    EXPECT_EQ(noErr, SendCommand(ref, c.command));
    // Lets any ruler or status-bar slide finish, so each case starts with the window at rest.
    Tick(5);
    EXPECT_EQ(c.hidden, MenuItem(c.command).text) << c.command;
    EXPECT_TRUE(MenuItem(c.command).enabled);
  }
  // The imposition item says what it will do with all edge information.
  std::string const before = MenuItem(kEdgeInfo).text;
  // Only checks that the text changes and then changes back. The wording itself is not checked.
  SendCommand(ref, kEdgeInfo);
  EXPECT_NE(before, MenuItem(kEdgeInfo).text);
  SendCommand(ref, kEdgeInfo);
  EXPECT_EQ(before, MenuItem(kEdgeInfo).text);
}

// Sends each command in turn and checks the view, toolbar buttons and palettes right after it. The
// cases build on one another, so their order matters.
TEST_F(MKRX_SheetWindowTest, EachViewCommandChangesTheView) {
  MKRX_SheetWindow* window = OpenWindow({"Job", 0, true, true});
  WindowRef ref = window->GetSysWindow();
  MKRX_SheetView& view = *window->GetSheetView();
  MKRX_SheetToolbar& toolbar = *window->GetToolbar();
  // Reads one bevel button of a multi-button toolbar item. The cases expect 1 for pressed and 0
  // for released.
  auto button = [&](PPXA::ToolbarMultiBevelButtonItem* item, UInt32 index) {
    return GetControl32BitValue(item->GetBevelButtonView(index));
  };
  // Reads one segment of the tools control. Going by the cases, segment 1 follows pan, 2 measure,
  // 3 zoom and 4 the densitometer.
  auto segment = [&](UInt32 index) {
    return HISegmentedViewGetSegmentValue(toolbar.GetToolsItem()->GetSegmentedView(), index);
  };
  // The separations palette's information mode, as its first row shows it.
  auto infoMode = [&] {
    return window->GetSheetPanel()
        ->GetSeparationPanelView(true)
        ->GetPanels()
        .front()
        ->IsInfoModeEnabled();
  };
  struct Case {
    UInt32 command;
    std::function<bool()> done;
  };
  view.SetZoomLevel(kIMPN_ZoomLevel1to4, false);
  // The preferences may show the edges on opening; the toggles below start from none.
  view.HideEdgeInfo();
  // Refreshes the toolbar so its buttons match the hidden edges before the cases compare against
  // them.
  window->UpdateToolbarStatus();
  // Worked trace: 8:1, then Zoom Out one step to 4:1, then Zoom In back to 8:1. Rotate Right gives
  // 90 and Rotate Left returns to 0. Each opacity step is one unit: 100 to 99, then back to 100.
  const Case cases[] = {
      {kZoom81, [&] { return view.GetZoomLevel() == kIMPN_ZoomLevel8to1; }},
      {kZoomOut, [&] { return view.GetZoomLevel() == kIMPN_ZoomLevel4to1; }},
      {kZoomIn, [&] { return view.GetZoomLevel() == kIMPN_ZoomLevel8to1; }},
      {kZoom1512, [&] { return view.GetZoomLevel() == kIMPN_ZoomLevel1to512; }},
      {kMeasure,
       [&] {
         // The measure tool also shows the measurement palette, and it moves the segment selection
         // off pan.
         return view.GetToolMode() == kIMPN_ToolMeasure && segment(2) == 1 && segment(1) == 0 &&
                MKRX_PaletteManager::MeasurementPaletteVisible();
       }},
      {kZoomTool, [&] { return view.GetToolMode() == kIMPN_ToolZoom && segment(3) == 1; }},
      {kDensity,
       [&] {
         return view.GetToolMode() == kIMPN_ToolDensitometer && segment(4) == 1 && infoMode();
       }},
      {kPan,
       [&] {
         // Another tool leaves the measurement palette shown.
         return view.GetToolMode() == kIMPN_ToolPan && segment(1) == 1 && segment(4) == 0 &&
                MKRX_PaletteManager::MeasurementPaletteVisible();
       }},
      {kRotateRight, [&] { return view.GetRotation() == 90; }},
      {kRotateLeft, [&] { return view.GetRotation() == 0; }},
      {kPlates, [&] { return view.GetBackupAlignment() == kIMPN_AlignPlates; }},
      {kOpacityDown, [&] { return view.GetSheetOpacity() == 99; }},
      {kOpacityUp, [&] { return view.GetSheetOpacity() == 100; }},
      {kSheetEdge,
       [&] { return view.ShowPressSheetEdge() && button(toolbar.GetImpositionItem(), 2) == 1; }},
      {kBleed,
       [&] { return view.ShowBleedEdges() && button(toolbar.GetImpositionItem(), 3) == 1; }},
      {kPageEdges,
       [&] { return view.ShowPageEdges() && button(toolbar.GetImpositionItem(), 4) == 1; }},
      {kPageNumbers,
       [&] { return view.ShowPageNumbers() && button(toolbar.GetImpositionItem(), 5) == 1; }},
      {kTypeSafety,
       [&] {
         // The type-safety button must also be enabled, and that depends on the sheet this window
         // was opened with.
         return view.ShowTypeSafetyEdges() && button(toolbar.GetImpositionItem(), 6) == 1 &&
                IsControlEnabled(toolbar.GetImpositionItem()->GetBevelButtonView(6));
       }},
      {kClipPaths, [&] { return view.ShowSourceClipPaths(); }},
      {kEdgeInfo,
       [&] {
         // By now the sheet edge, bleed, page edges, page numbers and type safety are all shown.
         // The edge-info command then hides all of them and releases their buttons.
         return !view.AnyEdgeInfoVisible() && button(toolbar.GetImpositionItem(), 2) == 0 &&
                button(toolbar.GetImpositionItem(), 3) == 0;
       }},
      {kGuides,
       [&] { return !view.ShowGuideLines() && button(toolbar.GetMeasurementItem(), 2) == 0; }},
      {kToolbar, [&] { return !window->IsToolbarVisible(); }},
      {kToolbar, [&] { return window->IsToolbarVisible(); }},
      {kWindowNav, [&] { return !MKRX_PaletteManager::NavigationPaletteVisible(); }},
      {kWindowNav, [&] { return MKRX_PaletteManager::NavigationPaletteVisible(); }},
      {kWindowSep, [&] { return !MKRX_PaletteManager::SeparationPaletteVisible(); }},
      {kWindowMes, [&] { return !MKRX_PaletteManager::MeasurementPaletteVisible(); }},
  };
  // Each command must be handled, returning noErr, and its effect must be visible at once, with no
  // ticks in between.
  for (Case const& c : cases) {
    EXPECT_EQ(noErr, SendCommand(ref, c.command)) << c.command;
    EXPECT_TRUE(c.done()) << c.command;
  }
  // The densitometer puts the separations palette into its information mode; the others out.
  // (Told in the order of the cases: densitometer, then the other tools.)
  EXPECT_FALSE(infoMode());

  // A guide is added after the loop so that Clear Guides has something to remove.
  view.AddHorizontalGuideLine(12);
  SendCommand(ref, kClearGuides);
  EXPECT_FALSE(view.AnyGuideLinesPresent());
}

// Unknown commands return eventNotHandledErr both when processed and when their status is asked
// for, so they pass on to the application. A known command's status request returns noErr.
TEST_F(MKRX_SheetWindowTest, CommandsOfOthersGoOnToTheApplication) {
  WindowRef ref = OpenWindow()->GetSysWindow();
  constexpr UInt32 kUnknown = 0x78787878;  // 'xxxx'
  EXPECT_EQ(eventNotHandledErr, SendCommand(ref, kUnknown));
  EXPECT_EQ(eventNotHandledErr, SendUpdateStatus(ref, kUnknown));
  EXPECT_EQ(noErr, SendUpdateStatus(ref, kZoomIn));
}

// Flip switches only the surface part of the title between Front and Back. The job, signature and
// sheet parts stay the same.
TEST_F(MKRX_SheetWindowTest, FlippingTheSheetNamesTheOtherSurface) {
  WindowRef ref = OpenWindow({"Flip", 0})->GetSysWindow();
  EXPECT_EQ("Flip" + kDot + "Signature 1" + kDot + "Sheet 1" + kDot + "Front", Title(ref));
  SendCommand(ref, kFlip);
  EXPECT_EQ("Flip" + kDot + "Signature 1" + kDot + "Sheet 1" + kDot + "Back", Title(ref));
  SendCommand(ref, kFlip);
  EXPECT_EQ("Flip" + kDot + "Signature 1" + kDot + "Sheet 1" + kDot + "Front", Title(ref));
}

TEST_F(MKRX_SheetWindowTest, TheRulersSlideOutInFiveTicksAndBackInFive) {
  MKRX_SheetWindow* window = OpenWindow();
  WindowRef ref = window->GetSysWindow();
  Views const views(ref);
  CGRect const shown = Frame(views.scroll);
  // Counted before the command, so the slide's one timer can be seen being created and then
  // removed after the fifth tick.
  long const timers = StandIn_TimerLiveCount();
  SendCommand(ref, kRulers);
  // The rulers button is released as soon as the command is handled, before any tick.
  EXPECT_EQ(
      0, GetControl32BitValue(window->GetToolbar()->GetMeasurementItem()->GetBevelButtonView(1)));
  EXPECT_EQ(timers + 1, StandIn_TimerLiveCount());
  for (int tick = 1; tick <= 5; ++tick) {
    Tick();
    // Rulers move 4 points per tick, so tick 5 gives -20, the full ruler width. Tick 3, for
    // example, puts the scroll view at x 8 with its width 12 larger, and the rulers 12 points off.
    CGFloat const offset = -4 * tick;
    EXPECT_EQ(20 + offset, Frame(views.scroll).origin.x) << tick;
    EXPECT_EQ(shown.size.width - offset, Frame(views.scroll).size.width) << tick;
    EXPECT_EQ(offset, Frame(views.origin).origin.y) << tick;
    EXPECT_EQ(offset, Frame(views.horizontal).origin.y) << tick;
    EXPECT_EQ(offset, Frame(views.right).origin.y) << tick;
    EXPECT_EQ(offset, Frame(views.vertical).origin.x) << tick;
    EXPECT_EQ(offset, Frame(views.bottom).origin.x) << tick;
    // The rulers count as shown until the last tick ends the slide.
    EXPECT_EQ(tick < 5, window->RulersShown()) << tick;
  }
  // The timer is released once the slide ends.
  EXPECT_EQ(timers, StandIn_TimerLiveCount());
  // Sliding back in also takes five ticks and restores the starting frame exactly.
  SendCommand(ref, kRulers);
  Tick(5);
  EXPECT_TRUE(window->RulersShown());
  EXPECT_TRUE(CGRectEqualToRect(shown, Frame(views.scroll)));
  EXPECT_EQ(
      1, GetControl32BitValue(window->GetToolbar()->GetMeasurementItem()->GetBevelButtonView(1)));
}

TEST_F(MKRX_SheetWindowTest, TheStatusBarSlidesDownInFourTicks) {
  MKRX_SheetWindow* window = OpenWindow();
  WindowRef ref = window->GetSysWindow();
  Views const views(ref);
  CGRect const scroll = Frame(views.scroll);
  CGRect const ruler = Frame(views.vertical);
  SendCommand(ref, kStatusBar);
  for (int tick = 1; tick <= 4; ++tick) {
    Tick();
    // The status bar moves 4 points per tick over its 16-point height. For a content height of 600
    // it is at 588 after tick 1 and at 600 after tick 4, while the scroll view and vertical ruler
    // grow by the same amount.
    EXPECT_EQ(views.content.height - 16 + 4 * tick, Frame(views.status).origin.y) << tick;
    EXPECT_EQ(scroll.size.height + 4 * tick, Frame(views.scroll).size.height) << tick;
    EXPECT_EQ(ruler.size.height + 4 * tick, Frame(views.vertical).size.height) << tick;
    EXPECT_EQ(tick < 4, window->StatusBarShown()) << tick;
  }
  SendCommand(ref, kStatusBar);
  Tick(4);
  EXPECT_TRUE(window->StatusBarShown());
  EXPECT_TRUE(CGRectEqualToRect(scroll, Frame(views.scroll)));
}

// Rulers first, the status bar two ticks later: the rulers end while the bar still moves, and
// the bar goes on to its end on the same timer.
TEST_F(MKRX_SheetWindowTest, BothSlidesShareOneTimerToTheEndOfTheLonger) {
  // Timeline: the rulers start at tick 0 and end after tick 5. The status bar starts at tick 2, is
  // three of its four ticks along at tick 5, and ends at tick 6.
  MKRX_SheetWindow* window = OpenWindow();
  WindowRef ref = window->GetSysWindow();
  Views const views(ref);
  CGRect const scroll = Frame(views.scroll);
  long const timers = StandIn_TimerLiveCount();
  SendCommand(ref, kRulers);
  Tick(2);
  SendCommand(ref, kStatusBar);
  // The second slide joins the running timer rather than creating another.
  EXPECT_EQ(timers + 1, StandIn_TimerLiveCount());
  Tick(3);
  EXPECT_FALSE(window->RulersShown());
  EXPECT_TRUE(window->StatusBarShown());  // three of its four ticks
  EXPECT_EQ(timers + 1, StandIn_TimerLiveCount());
  Tick();
  EXPECT_FALSE(window->StatusBarShown());
  EXPECT_EQ(timers, StandIn_TimerLiveCount());
  // With both bars hidden, the scroll view starts at the origin and is 20 wider and 36 (20 + 16)
  // taller.
  EXPECT_TRUE(CGRectEqualToRect(
      CGRectMake(0, 0, scroll.size.width + 20, scroll.size.height + 20 + 16), Frame(views.scroll)));
  // The status bar is pushed just below the content area.
  EXPECT_EQ(views.content.height, Frame(views.status).origin.y);
}

// Both slides start together. The repeats at tick 2 are dropped rather than queued or reversed, so
// three more ticks leave both bars fully hidden.
TEST_F(MKRX_SheetWindowTest, ARepeatWhileASlideRunsIsIgnored) {
  MKRX_SheetWindow* window = OpenWindow();
  WindowRef ref = window->GetSysWindow();
  Views const views(ref);
  CGRect const scroll = Frame(views.scroll);
  SendCommand(ref, kRulers);
  SendCommand(ref, kStatusBar);
  Tick(2);
  SendCommand(ref, kRulers);
  SendCommand(ref, kStatusBar);
  Tick(3);
  EXPECT_FALSE(window->RulersShown());
  EXPECT_FALSE(window->StatusBarShown());
  // The rulers button stays released, because the ignored repeat did not flip it back.
  EXPECT_EQ(
      0, GetControl32BitValue(window->GetToolbar()->GetMeasurementItem()->GetBevelButtonView(1)));
  CGRect const hidden = CGRectMake(0, 0, scroll.size.width + 20, scroll.size.height + 20 + 16);
  EXPECT_TRUE(CGRectEqualToRect(hidden, Frame(views.scroll)));
  // No reversal is pending, so further ticks change nothing.
  Tick(3);  // nothing more moves
  EXPECT_TRUE(CGRectEqualToRect(hidden, Frame(views.scroll)));
  // And back, to exactly where they began.
  SendCommand(ref, kRulers);
  SendCommand(ref, kStatusBar);
  // Five ticks cover both the rulers' five and the status bar's four.
  Tick(5);
  EXPECT_TRUE(CGRectEqualToRect(scroll, Frame(views.scroll)));
}

TEST_F(MKRX_SheetWindowTest, ResettingTheSheetUnbindsThePalettesFirst) {
  MKRX_SheetWindow* window = OpenWindow({"First", 0});
  IMPN_Sheet* other = MakeSheet({"Second", 0});
  // Counted before the reset. An equal count afterwards shows the old bindings were removed before
  // the new ones were added, not added on top of them.
  std::size_t const bindings = window->GetSheetView()->Dispatchers().size();
  window->ResetSheet(other);
  EXPECT_EQ(other, window->GetSheet());
  // The separations palette shows the panels rebuilt for the new sheet.
  MKRX_SheetPanel* panel = window->GetSheetPanel();
  EXPECT_EQ(panel, MKRX_PaletteManager::GetSeparationWindow()->GetPanel());
  EXPECT_EQ(other->GetFrontSurface().GetSeparations().front(),
            panel->GetSeparationPanelView(true)->GetPanels().front()->GetSeparation());
  MKRX_NavigationWindow* navigation = MKRX_PaletteManager::GetNavigationWindow();
  EXPECT_EQ(window->GetSheetView(), navigation->GetView());
  // The palette shows the new sheet, bound once each way.
  EXPECT_EQ(other, navigation->GetNavigationView().GetSheet());
  // Exactly one dispatcher, so the reset did not leave the navigation view bound twice.
  EXPECT_EQ(1u, navigation->GetNavigationView().Dispatchers().size());
  EXPECT_EQ(bindings, window->GetSheetView()->Dispatchers().size());
  // The title stays.
  EXPECT_EQ("First" + kDot + "Signature 1" + kDot + "Sheet 1" + kDot + "Front",
            Title(window->GetSysWindow()));
}

TEST_F(MKRX_SheetWindowTest, ThePalettesFollowTheActiveWindow) {
  MKRX_SheetWindow* first = OpenWindow({"First", 0});
  MKRX_SheetWindow* second = OpenWindow({"Second", 0});
  EXPECT_EQ(second->GetSheetView(), MKRX_PaletteManager::GetNavigationWindow()->GetView());
  SelectWindow(first->GetSysWindow());
  EXPECT_EQ(first->GetSheetView(), MKRX_PaletteManager::GetNavigationWindow()->GetView());
  EXPECT_EQ(first->GetSheetPanel(), MKRX_PaletteManager::GetSeparationWindow()->GetPanel());
  // Closing the active one lets the palettes go of it; they keep showing until the last closes.
  SendCommand(first->GetSysWindow(), kCloseWindow);
  StandIn_RunUntilIdle();
  EXPECT_EQ(second->GetSheetView(), MKRX_PaletteManager::GetNavigationWindow()->GetView());
  // With one window still open, the palettes stay shown.
  EXPECT_FALSE(MKRX_PaletteManager::PalettesConcealed());
}

TEST_F(MKRX_SheetWindowTest, TheOpaquePartOfTheScrollViewIsTheSheetView) {
  MKRX_SheetWindow* window = OpenWindow();
  HIViewRef scroll = PPXA::FindWindowViewByID(window->GetSysWindow(), {0x5363726C, 0});
  RgnHandle region = NewRgn();
  // The scroll view's region for part code -3 must match the sheet view's frame in size. Only
  // width and height are compared, not position.
  ASSERT_EQ(noErr, GetControlRegion(scroll, -3, region));
  Rect bounds;
  GetRegionBounds(region, &bounds);
  CGRect const frame = window->GetSheetView()->GetFrame();
  EXPECT_EQ(frame.size.width, bounds.right - bounds.left);
  EXPECT_EQ(frame.size.height, bounds.bottom - bounds.top);
  DisposeRgn(region);
}

}  // namespace
