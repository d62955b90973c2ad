// The Mac program on an X display of its own (run under tools/screen-run) on the sample job,
// opened zoomed to fit: a drag (XTest) of the front sheet window's grow box makes the window
// smaller by as much, and Zoom to Fit (Ctrl+0) then fits the sheet into the smaller view; a click
// on its zoom box changes its size again, and so does Window > Cascade for both sheet windows.
// Each time the rulers, the scroll view and the status bar follow the new content, the display
// shows what the screen model composes and the view its composited tiles. Ctrl+Q ends the program.
#include "IMPN/IMPN_Sheet.h"
#include "MKRX/MKRX_SheetView.h"

#include "MKRX_ScreenTest.h"

#include <HIToolbox/StandInScreen.h>

#define Cursor XCursor
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef Cursor

namespace {

enum class Stage {
  kOpening,
  kGrown,
  kFitted,
  kZoomed,
  kWindowMenuOpen,
  kCascaded,
  kDone
};

constexpr int kShrinkX = 500;
constexpr int kShrinkY = 300;
constexpr UInt32 kCascadeCommand = 0x43736364;  // 'Cscd'

// What the window showed at one stage.
struct Look {
  Rect content{0, 0, 0, 0};
  bool viewsFollow = false;  // the status bar along the content's foot, the scroll view above it
  bool atFit = false;        // the whole sheet shows in the view, and would not a level closer
  MKRX_ScreenMatch screen;
  MKRX_TileMatch tiles;
};

struct Probe : MKRX_StagedProbe<Stage, MKRX_SheetViewProbe> {
  Look opened;
  Look grown;
  Look fitted;
  Look zoomed;
  std::vector<WindowRef> sheets;    // both sheet windows, before Cascade
  std::vector<Rect> beforeCascade;  // their contents then
  std::vector<Look> cascaded;       // and after it, the front window's screenshot compared
};

HIViewRef ViewOf(WindowRef window, OSType signature) {
  HIViewRef view = nullptr;
  HIViewFindByID(HIViewGetRoot(window), ControlID{signature, 0}, &view);
  return view;
}

Rect ContentOf(WindowRef window) {
  Rect content{0, 0, 0, 0};
  GetWindowBounds(window, kWindowContentRgn, &content);
  return content;
}

// The whole sheet shows in the view at its zoom level, and the next level closer would not.
bool SheetFitsTheView(MKRX_SheetView& view) {
  IMPN_Sheet* sheet = view.GetSheet();
  const CGSize frame = view.ViewSize();
  const IMPN_ZoomLevel level = view.GetZoomLevel();
  const IMPN_ZoomLevel closer = static_cast<IMPN_ZoomLevel>(level - 1);
  return sheet && level > 0 && sheet->GetImageWidth(level) <= frame.width &&
         sheet->GetImageLength(level) <= frame.height &&
         (sheet->GetImageWidth(closer) > frame.width ||
          sheet->GetImageLength(closer) > frame.height);
}

// The window's rulers, scroll view and status bar against its content.
bool ViewsFollowContent(WindowRef window) {
  const Rect content = ContentOf(window);
  HIRect status = CGRectMake(0, 0, 0, 0);
  HIRect scroll = CGRectMake(0, 0, 0, 0);
  HIRect ruler = CGRectMake(0, 0, 0, 0);
  HIViewGetFrame(ViewOf(window, 0x53747356), &status);  // 'StsV'
  HIViewGetFrame(ViewOf(window, 0x5363726C), &scroll);  // 'Scrl'
  HIViewGetFrame(ViewOf(window, 0x56526C72), &ruler);   // 'VRlr'
  return CGRectGetMaxY(status) == content.bottom - content.top &&
         CGRectGetMaxY(scroll) == status.origin.y &&
         CGRectGetMaxX(scroll) == content.right - content.left &&
         CGRectGetMaxY(ruler) <= status.origin.y && CGRectGetMaxY(ruler) >= status.origin.y - 15;
}

Look LookAtWindow(Probe& probe, const std::string& screenshot, WindowRef window = nullptr,
                  MKRX_SheetView* view = nullptr) {
  if (window == nullptr) {
    window = probe.window;
    view = probe.view;
  }
  Look look;
  look.content = ContentOf(window);
  look.viewsFollow = ViewsFollowContent(window);
  look.atFit = SheetFitsTheView(*view);
  look.screen = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, screenshot);
  if (look.screen.shot)
    look.tiles = MKRX_CompareViewWithTiles(window, *view, *look.screen.shot);
  return look;
}

bool SameRect(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Ctrl+0: Command-0, Zoom to Fit, on the presenter's keyboard.
void PressZoomToFit(Display* driver) {
  MKRX_PressWithCommand(driver, XK_0);
}

void MovePointer(Display* driver, CGPoint where) {
  XTestFakeMotionEvent(driver, -1, static_cast<int>(where.x), static_cast<int>(where.y),
                       CurrentTime);
  XFlush(driver);
}

void PressButton(Display* driver, bool down) {
  XTestFakeButtonEvent(driver, 1, down ? True : False, CurrentTime);
  XFlush(driver);
}

// The menu of the menu bar holding Cascade, and where its title and its item show.
struct CascadeItem {
  MenuRef menu = nullptr;
  MenuItemIndex item = 0;
  CGPoint title{0, 0};
};

CascadeItem FindCascadeItem() {
  CascadeItem found;
  GetIndMenuItemWithCommandID(nullptr, kCascadeCommand, 1, &found.menu, &found.item);
  MenuRef root = AcquireRootMenu();
  for (MenuItemIndex title = 1; title <= CountMenuItems(root); ++title) {
    MenuRef bar = nullptr;
    GetMenuItemHierarchicalMenu(root, title, &bar);
    if (bar && bar == found.menu) {
      const HIRect box = StandIn_MenuBarTitleBounds(title);
      found.title = CGPointMake(CGRectGetMidX(box), CGRectGetMidY(box));
    }
  }
  CFRelease(root);
  return found;
}

bool ContentsMoved(const Probe& probe) {
  for (std::size_t i = 0; i < probe.sheets.size(); ++i)
    if (SameRect(ContentOf(probe.sheets[i]), probe.beforeCascade[i]))
      return false;
  return true;
}

void Step(Probe& probe, EventLoopTimerRef timer) {
  const std::vector<WindowRef> sheets = MKRX_ShownSheetWindows();
  const bool settled = probe.FrontViewDrawn();
  switch (probe.stage) {
    case Stage::kOpening: {
      if (!settled)
        return;
      probe.opened = LookAtWindow(probe, "mac-window-opened");
      // The grow box: the content's bottom right corner.
      const Rect& content = probe.opened.content;
      MKRX_Drag(probe.driver, content.right - 5, content.bottom - 5, content.right - 5 - kShrinkX,
                content.bottom - 5 - kShrinkY);
      probe.Enter(Stage::kGrown);
      return;
    }
    case Stage::kGrown:
      if (!settled || SameRect(ContentOf(probe.window), probe.opened.content))
        return;
      probe.grown = LookAtWindow(probe, "mac-window-grown");
      PressZoomToFit(probe.driver);
      probe.Enter(Stage::kFitted);
      return;
    case Stage::kFitted: {
      if (!settled || !SheetFitsTheView(*probe.view))
        return;
      probe.fitted = LookAtWindow(probe, "mac-window-fitted");
      // The zoom box: the third of the title band's boxes.
      Rect structure{0, 0, 0, 0};
      GetWindowBounds(probe.window, kWindowStructureRgn, &structure);
      MKRX_Click(probe.driver, structure.left + 54, structure.top + 10);
      probe.Enter(Stage::kZoomed);
      return;
    }
    case Stage::kZoomed: {
      if (!settled || SameRect(ContentOf(probe.window), probe.grown.content))
        return;
      probe.zoomed = LookAtWindow(probe, "mac-window-zoomed");
      probe.sheets = sheets;
      for (WindowRef window : sheets)
        probe.beforeCascade.push_back(ContentOf(window));
      // Window > Cascade: pressed on the menu's title, released on the item.
      MovePointer(probe.driver, FindCascadeItem().title);
      PressButton(probe.driver, true);
      probe.Enter(Stage::kWindowMenuOpen);
      return;
    }
    case Stage::kWindowMenuOpen: {
      const CascadeItem cascade = FindCascadeItem();
      const std::vector<StandIn_ShownMenu> shown = StandIn_ShownMenus();
      if (shown.size() != 1 || shown[0].menu != cascade.menu)
        return;
      const HIRect row = StandIn_MenuItemBounds(cascade.menu, cascade.item);
      MovePointer(probe.driver, CGPointMake(shown[0].place.origin.x + CGRectGetMidX(row),
                                            shown[0].place.origin.y + CGRectGetMidY(row)));
      PressButton(probe.driver, false);
      probe.Enter(Stage::kCascaded);
      return;
    }
    case Stage::kCascaded:
      if (!settled || !ContentsMoved(probe))
        return;
      for (std::size_t i = 0; i < probe.sheets.size(); ++i)
        probe.cascaded.push_back(LookAtWindow(probe, "mac-window-cascaded-" + std::to_string(i),
                                              probe.sheets[i], MKRX_SheetViewOf(probe.sheets[i])));
      break;
    case Stage::kDone:
      return;
  }
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, TheGrowBoxResizesASheetWindowAndTheZoomBoxZoomsIt) {
  MKRX_ZoomToFitOnOpen();
  Probe probe;
  const bool done = RunStages<&Step>(probe);

  ASSERT_NE(nullptr, probe.view) << "no sheet window opened";
  ASSERT_TRUE(done);
  const Rect& opened = probe.opened.content;
  const Rect& grown = probe.grown.content;
  EXPECT_TRUE(probe.opened.viewsFollow);
  EXPECT_TRUE(probe.opened.atFit);
  EXPECT_EQ(opened.top, grown.top);
  EXPECT_EQ(opened.left, grown.left);
  EXPECT_EQ(opened.right - kShrinkX, grown.right);
  EXPECT_EQ(opened.bottom - kShrinkY, grown.bottom);
  EXPECT_TRUE(probe.grown.viewsFollow);
  EXPECT_FALSE(probe.grown.atFit) << "the fit of the larger window fits the smaller one too";
  MKRX_ExpectShownAsComposed(probe.grown.screen, probe.grown.tiles, "grown");
  EXPECT_TRUE(probe.fitted.atFit);
  EXPECT_TRUE(probe.fitted.viewsFollow);
  MKRX_ExpectShownAsComposed(probe.fitted.screen, probe.fitted.tiles, "fitted");
  EXPECT_TRUE(probe.zoomed.viewsFollow);
  MKRX_ExpectShownAsComposed(probe.zoomed.screen, probe.zoomed.tiles, "zoomed");
  ASSERT_EQ(2u, probe.cascaded.size());
  for (const Look& look : probe.cascaded) {
    EXPECT_TRUE(look.viewsFollow);
    EXPECT_EQ(0, look.screen.mismatches);
  }
}

}  // namespace
