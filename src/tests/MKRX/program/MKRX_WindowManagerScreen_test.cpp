// The Mac program on an X display with a window manager (run under tools/screen-run --wm) on the
// sample job, its two sheet windows set apart: a click (XTest) on the back one's title bar makes
// it the active sheet window, on top on the display with the palettes above it, and the
// separations palette shows and changes its plates: a click on Cyan's visibility box hides Cyan
// in that window's view. The manager then moves the palette (asked as a pager asks it): the
// stand-in's palette follows, and a click on the box where it now shows brings Cyan back. The
// screenshots go to the build's screenshots folder.
#include "IMPN/IMPN_Separation.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_SeparationPanel.h"
#include "MKRX/MKRX_SeparationPanelView.h"
#include "MKRX/MKRX_SeparationWindow.h"
#include "MKRX/MKRX_SheetPanel.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_SheetWindow.h"

#include "MKRX_ScreenTest.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <signal.h>
#include <vector>

namespace {

enum class Stage {
  kOpening,
  kLaidOut,
  kActivated,
  kCyanHidden,
  kPaletteMoved,
  kCyanShown,
  kDone
};

// Where the display has an X window: its place on the screen and its size.
Rect XPlaceOf(Display* display, Window window) {
  XWindowAttributes attributes{};
  int x = 0;
  int y = 0;
  Window child = 0;
  if (window == 0 || !XGetWindowAttributes(display, window, &attributes) ||
      !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
    return Rect{0, 0, 0, 0};
  return Rect{static_cast<short>(y), static_cast<short>(x),
              static_cast<short>(y + attributes.height), static_cast<short>(x + attributes.width)};
}

bool SameRect(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

Rect StructureOf(WindowRef window) {
  Rect structure{0, 0, 0, 0};
  GetWindowBounds(window, kWindowStructureRgn, &structure);
  return structure;
}

// The stand-in's window stands where the display shows it.
bool PlacedAsShown(const MKRX_Probe& probe, WindowRef window) {
  return SameRect(StructureOf(window), XPlaceOf(probe.driver, probe.presenter->XWindowOf(window)));
}

// How the display stacks the windows' frames.
struct Stacking {
  bool activeAboveOther = false;
  bool palettesAboveActive = false;
  int palettes = 0;
};

// How the display stacks the frames of the active sheet window, the other one (if still open) and
// the palettes.
Stacking LookAtStacking(const MKRX_Probe& probe, WindowRef active, WindowRef other) {
  Stacking stacking;
  const std::vector<unsigned long> order = MKRX_XStackingOrder(probe.driver);
  auto place = [&](WindowRef window) {
    return MKRX_XStackingPlace(probe.driver, order, probe.presenter->XWindowOf(window));
  };
  const long activePlace = place(active);
  stacking.activeAboveOther = other && activePlace > place(other) && place(other) >= 0;
  stacking.palettesAboveActive = activePlace >= 0;
  for (WindowRef window : MKRX_ShownWindows()) {
    WindowClass windowClass = 0;
    GetWindowClass(window, &windowClass);
    if (windowClass != kFloatingWindowClass)
      continue;
    ++stacking.palettes;
    stacking.palettesAboveActive = stacking.palettesAboveActive && place(window) > activePlace;
  }
  return stacking;
}

// What the probes of this file share: the sample job's two sheet windows, set apart on the
// display the manager frames.
template <typename Stage>
struct TwoSheetsProbe : MKRX_StagedProbe<Stage> {
  WindowRef front = nullptr;
  WindowRef back = nullptr;
  bool laidOut = false;

  // Takes the two sheet windows as they open, front to back.
  void Take(const std::vector<WindowRef>& sheets) {
    front = sheets[0];
    back = sheets[1];
  }
  void SetApart() { laidOut = MKRX_SetSheetsApart(front, back); }
  // Both stand where the display shows them.
  bool ShownApart() const { return PlacedAsShown(*this, front) && PlacedAsShown(*this, back); }
  // Called once a firing: the sample job shows while opening, then the windows stopped redrawing.
  bool Settled(const std::vector<WindowRef>& sheets) {
    return this->stage == Stage::kOpening
               ? MKRX_SampleJobShown(*this)
               : !sheets.empty() && this->watch.Settled(MKRX_ShownWindows());
  }
};

// Who activated the back window: the click on its title bar.
struct Probe : TwoSheetsProbe<Stage> {
  WindowRef palette = nullptr;
  MKRX_SheetView* backView = nullptr;
  bool managed = false;  // the windows stand in frames of a manager
  bool backActive = false;
  Stacking stacking;
  bool paletteShowsBack = false;
  MKRX_SeparationPanel* cyan = nullptr;
  bool cyanHiddenInBack = false;
  bool cyanShownInFront = false;
  MKRX_TileMatch hiddenTiles;
  Rect paletteBefore{0, 0, 0, 0};
  Rect paletteAfter{0, 0, 0, 0};
  bool paletteFollowsDisplay = false;
  bool cyanShownAgain = false;
  MKRX_ScreenMatch screen;
  MKRX_TileMatch shownTiles;
};

// Cyan's visibility box, clicked where the stand-in has it.
void ClickCyansBox(const Probe& probe) {
  MKRX_ClickViewMiddle(probe.driver, probe.cyan->CheckBox().GetView());
}

bool CyanVisibleIn(WindowRef window) {
  auto* sheetWindow = dynamic_cast<MKRX_SheetWindow*>(PPXA::Window::GetWindowObject(window));
  MKRX_SheetPanel* panel = sheetWindow ? sheetWindow->GetSheetPanel() : nullptr;
  MKRX_SeparationPanelView* column = panel ? panel->GetSeparationPanelView(true) : nullptr;
  if (column == nullptr)
    return false;
  for (MKRX_SeparationPanel* row : column->GetPanels())
    if (row->GetSeparation()->GetInkName() == "Cyan")
      return row->GetSeparation()->IsVisible();
  return false;
}

// How far the manager moves the palette.
constexpr int kMoveX = -420;
constexpr int kMoveY = 60;

// Asks the window manager to move a window's frame, as a pager does (_NET_MOVERESIZE_WINDOW,
// static gravity: the window itself to that place).
void AskManagerToMove(const MKRX_Probe& probe, WindowRef window, int left, int top) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = probe.presenter->XWindowOf(window);
  event.xclient.message_type = XInternAtom(probe.driver, "_NET_MOVERESIZE_WINDOW", False);
  event.xclient.format = 32;
  constexpr long kStaticGravity = 10;
  constexpr long kMoveOnly = (1L << 8) | (1L << 9);  // x and y
  constexpr long kFromPager = 2L << 12;
  event.xclient.data.l[0] = kStaticGravity | kMoveOnly | kFromPager;
  event.xclient.data.l[1] = left;
  event.xclient.data.l[2] = top;
  XSendEvent(probe.driver, DefaultRootWindow(probe.driver), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(probe.driver);
}

// Fires in the program's own loop; each stage waits for the state it expects: opened, laid out
// where the manager shows the windows, the back one activated, Cyan hidden in it, the palette
// moved by the manager, Cyan shown again. At the end it presses Ctrl+Q.
void Step(Probe& probe, EventLoopTimerRef timer) {
  const std::vector<WindowRef> sheets = MKRX_ShownSheetWindows();
  const bool settled = MKRX_SampleJobShown(probe) &&
                       (probe.backView == nullptr || MKRX_TilesDrained(*probe.backView));
  switch (probe.stage) {
    case Stage::kOpening:
      if (!settled)
        return;
      probe.Take(sheets);
      probe.SetApart();
      probe.backView = MKRX_SheetViewOf(probe.back);
      probe.Enter(Stage::kLaidOut);
      return;
    case Stage::kLaidOut:
      if (!(settled && probe.ShownApart()))
        return;
      probe.managed = MKRX_XTopLevelOf(probe.driver, probe.presenter->XWindowOf(probe.back)) !=
                      probe.presenter->XWindowOf(probe.back);
      MKRX_ClickTitleBar(probe.driver, probe.back);
      probe.Enter(Stage::kActivated);
      return;
    case Stage::kActivated:
      if (!(settled && sheets[0] == probe.back && IsWindowActive(probe.back)))
        return;
      probe.presenter->Present();
      probe.backActive = true;
      probe.stacking = LookAtStacking(probe, probe.back, probe.front);
      {
        MKRX_SeparationWindow* palette = MKRX_PaletteManager::GetSeparationWindow();
        auto* sheetWindow =
            dynamic_cast<MKRX_SheetWindow*>(PPXA::Window::GetWindowObject(probe.back));
        probe.paletteShowsBack =
            palette && sheetWindow && palette->GetPanel() == sheetWindow->GetSheetPanel();
        probe.palette = palette ? palette->GetSysWindow() : nullptr;
      }
      probe.cyan = MKRX_FrontSurfaceRowOf("Cyan");
      if (probe.cyan == nullptr || probe.palette == nullptr)
        break;
      ClickCyansBox(probe);
      probe.Enter(Stage::kCyanHidden);
      return;
    case Stage::kCyanHidden: {
      if (!(settled && !CyanVisibleIn(probe.back)))
        return;
      probe.cyanHiddenInBack = true;
      probe.cyanShownInFront = CyanVisibleIn(probe.front);
      const MKRX_ScreenMatch look =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-wm-cyan-hidden");
      if (look.shot)
        probe.hiddenTiles = MKRX_CompareViewWithTiles(probe.back, *probe.backView, *look.shot);
      // The palette moved by the manager, as a pager or a user's move asks it to.
      probe.paletteBefore = StructureOf(probe.palette);
      AskManagerToMove(probe, probe.palette, probe.paletteBefore.left + kMoveX,
                       probe.paletteBefore.top + kMoveY);
      probe.Enter(Stage::kPaletteMoved);
      return;
    }
    case Stage::kPaletteMoved: {
      const Rect now = StructureOf(probe.palette);
      if (!(settled && now.left == probe.paletteBefore.left + kMoveX &&
            now.top == probe.paletteBefore.top + kMoveY && PlacedAsShown(probe, probe.palette)))
        return;
      probe.paletteAfter = now;
      probe.paletteFollowsDisplay = true;
      ClickCyansBox(probe);
      probe.Enter(Stage::kCyanShown);
      return;
    }
    case Stage::kCyanShown:
      if (!(settled && CyanVisibleIn(probe.back)))
        return;
      probe.cyanShownAgain = true;
      probe.screen =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-wm-palette-moved");
      if (probe.screen.shot)
        probe.shownTiles =
            MKRX_CompareViewWithTiles(probe.back, *probe.backView, *probe.screen.shot);
      break;
    case Stage::kDone:
      return;
  }
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, UnderAWindowManagerTheClickedSheetTakesThePalettesClicks) {
  Probe probe;
  ASSERT_TRUE(RunStages<&Step>(probe));
  ASSERT_TRUE(probe.front && probe.back) << "the two sheet windows did not open";
  EXPECT_TRUE(probe.laidOut);
  EXPECT_TRUE(probe.managed) << "no window manager framed the windows";
  // The click on the back window's title bar made it the active one, on top on the display with
  // the palettes above it, and the palettes show its plates.
  EXPECT_TRUE(probe.backActive);
  EXPECT_TRUE(probe.stacking.activeAboveOther);
  EXPECT_EQ(2, probe.stacking.palettes);
  EXPECT_TRUE(probe.stacking.palettesAboveActive);
  EXPECT_TRUE(probe.paletteShowsBack);
  // Cyan's box hid Cyan in that window alone, and its view shows it so.
  EXPECT_TRUE(probe.cyanHiddenInBack);
  EXPECT_TRUE(probe.cyanShownInFront);
  EXPECT_GT(probe.hiddenTiles.compared, 300);
  EXPECT_EQ(0, probe.hiddenTiles.mismatches) << "first at " << probe.hiddenTiles.firstMismatch;
  // The manager moved the palette; the stand-in's palette stands where the display shows it, and
  // the click on the box where it now is reached it.
  EXPECT_TRUE(probe.paletteFollowsDisplay);
  EXPECT_TRUE(probe.cyanShownAgain);
  EXPECT_GT(probe.shownTiles.compared, 300);
  EXPECT_EQ(0, probe.shownTiles.mismatches) << "first at " << probe.shownTiles.firstMismatch;
}

// A message to the window manager about a window, as a pager or a taskbar sends it.
void AskManager(const MKRX_Probe& probe, WindowRef window, const char* message, long first,
                long second = 0) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = probe.presenter->XWindowOf(window);
  event.xclient.message_type = XInternAtom(probe.driver, message, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = first;
  event.xclient.data.l[1] = second;
  XSendEvent(probe.driver, DefaultRootWindow(probe.driver), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(probe.driver);
}

constexpr long kFromPager = 2;
constexpr long kIconic = 3;  // WM_CHANGE_STATE's IconicState

enum class PagerStage {
  kOpening,
  kFirstKey,
  kLaidOut,
  kActivated,
  kRotated,
  kIconified,
  kShownAgain,
  kClosed,
  kDone
};

// Who activated the back window: the manager, asked as a pager asks it.
struct PagerProbe : TwoSheetsProbe<PagerStage> {
  bool firstKeyRotatedFront = false;
  bool firstKeyRotatedBack = true;
  bool backActive = false;
  long frontRotation = 0;
  long backRotation = 0;
  bool backRotated = false;
  bool frontRotated = true;
  bool collapsed = false;
  bool expandedActive = false;
  bool frontClosed = false;
  bool backActiveAfterClose = false;
  Stacking stacking;
  MKRX_ScreenMatch screen;
};

long RotationOf(WindowRef window) {
  MKRX_SheetView* view = MKRX_SheetViewOf(window);
  return view ? view->GetRotation() : -1;
}

// Fires in the program's own loop; each stage waits for the state it expects: opened, the
// front window rotated by a Ctrl+R pressed before any click, laid out, the back window activated
// by the manager, rotated by Ctrl+R, iconified and shown again by the
// manager, the front window closed at the manager's request. At the end it presses Ctrl+Q.
void PagerProbeStep(PagerProbe& probe, EventLoopTimerRef timer) {
  const std::vector<WindowRef> sheets = MKRX_ShownSheetWindows();
  const bool settled = probe.Settled(sheets);
  switch (probe.stage) {
    case PagerStage::kOpening: {
      if (!settled)
        return;
      // The keyboard goes to the sheet on top from the start, before any click: the display
      // gives it the focus (not the manager, which keeps it until the program asks).
      Window focus = 0;
      int revertTo = 0;
      XGetInputFocus(probe.driver, &focus, &revertTo);
      if (focus != probe.presenter->XWindowOf(sheets[0]))
        return;
      probe.Take(sheets);
      probe.frontRotation = RotationOf(probe.front);
      probe.backRotation = RotationOf(probe.back);
      MKRX_PressWithCommand(probe.driver, XK_r);
      probe.Enter(PagerStage::kFirstKey);
      return;
    }
    case PagerStage::kFirstKey: {
      if (!(settled && RotationOf(probe.front) != probe.frontRotation))
        return;
      probe.firstKeyRotatedFront = true;
      probe.firstKeyRotatedBack = RotationOf(probe.back) != probe.backRotation;
      probe.SetApart();
      probe.Enter(PagerStage::kLaidOut);
      return;
    }
    case PagerStage::kLaidOut:
      if (!(settled && probe.ShownApart()))
        return;
      AskManager(probe, probe.back, "_NET_ACTIVE_WINDOW", kFromPager, CurrentTime);
      probe.Enter(PagerStage::kActivated);
      return;
    case PagerStage::kActivated:
      if (!(settled && sheets[0] == probe.back && IsWindowActive(probe.back)))
        return;
      probe.backActive = true;
      probe.frontRotation = RotationOf(probe.front);
      probe.backRotation = RotationOf(probe.back);
      MKRX_PressWithCommand(probe.driver, XK_r);
      probe.Enter(PagerStage::kRotated);
      return;
    case PagerStage::kRotated:
      if (!(settled && RotationOf(probe.back) != probe.backRotation))
        return;
      probe.backRotated = true;
      probe.frontRotated = RotationOf(probe.front) != probe.frontRotation;
      AskManager(probe, probe.back, "WM_CHANGE_STATE", kIconic);
      probe.Enter(PagerStage::kIconified);
      return;
    case PagerStage::kIconified:
      if (!IsWindowCollapsed(probe.back))
        return;
      probe.collapsed = true;
      AskManager(probe, probe.back, "_NET_ACTIVE_WINDOW", kFromPager, CurrentTime);
      probe.Enter(PagerStage::kShownAgain);
      return;
    case PagerStage::kShownAgain:
      if (!(settled && !IsWindowCollapsed(probe.back) && IsWindowActive(probe.back) &&
            PlacedAsShown(probe, probe.back)))
        return;
      probe.expandedActive = true;
      AskManager(probe, probe.front, "_NET_CLOSE_WINDOW", CurrentTime, kFromPager);
      probe.Enter(PagerStage::kClosed);
      return;
    case PagerStage::kClosed: {
      if (!(settled && sheets == std::vector<WindowRef>{probe.back} && IsWindowActive(probe.back)))
        return;
      probe.frontClosed = true;
      probe.backActiveAfterClose = true;
      probe.presenter->Present();
      probe.stacking = LookAtStacking(probe, probe.back, nullptr);
      probe.screen =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-wm-front-closed");
      break;
    }
    case PagerStage::kDone:
      return;
  }
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, UnderAWindowManagerItsActivationIconifyAndCloseActOnTheSheet) {
  PagerProbe probe;
  ASSERT_TRUE(RunStages<&PagerProbeStep>(probe));
  // Ctrl+R pressed before any click rotated the sheet on top and not the one under it.
  EXPECT_TRUE(probe.firstKeyRotatedFront);
  EXPECT_FALSE(probe.firstKeyRotatedBack);
  // The manager activated the back window: Ctrl+R rotated it and not the other.
  EXPECT_TRUE(probe.backActive);
  EXPECT_TRUE(probe.backRotated);
  EXPECT_FALSE(probe.frontRotated);
  // Iconified, it collapsed; shown again, it expanded, active, where the display has it.
  EXPECT_TRUE(probe.collapsed);
  EXPECT_TRUE(probe.expandedActive);
  // The close request closed the other window; the palettes stand above the one left.
  EXPECT_TRUE(probe.frontClosed);
  EXPECT_TRUE(probe.backActiveAfterClose);
  EXPECT_EQ(2, probe.stacking.palettes);
  EXPECT_TRUE(probe.stacking.palettesAboveActive);
}

enum class GoneStage {
  kOpening,
  kLaidOut,
  kOffScreen,
  kManagerGone,
  kActivated,
  kDone
};

// The front window moved off the screen by the manager; the back one activated once the manager
// is gone.
struct GoneProbe : TwoSheetsProbe<GoneStage> {
  long frontRotation = 0;
  bool followedOffScreen = false;
  bool rotatedOffScreen = false;
  bool managerEnded = false;
  bool unframed = false;
  bool backActive = false;
  Stacking stacking;
};

constexpr short kOffLeft = 1500;  // right of a screen 1280 wide
constexpr short kOffTop = 900;

// Fires in the program's own loop; each stage waits for the state it expects: opened, laid out,
// the front window off the screen where the manager put it and rotated there by Ctrl+R, the
// manager ended and the windows back on the root, the back window activated by a click. At the
// end it presses Ctrl+Q.
void GoneProbeStep(GoneProbe& probe, EventLoopTimerRef timer) {
  const std::vector<WindowRef> sheets = MKRX_ShownSheetWindows();
  const bool settled = probe.Settled(sheets);
  switch (probe.stage) {
    case GoneStage::kOpening:
      if (!settled)
        return;
      probe.Take(sheets);
      probe.SetApart();
      probe.Enter(GoneStage::kLaidOut);
      return;
    case GoneStage::kLaidOut:
      if (!(settled && probe.ShownApart()))
        return;
      probe.frontRotation = RotationOf(probe.front);
      AskManagerToMove(probe, probe.front, kOffLeft, kOffTop);
      probe.Enter(GoneStage::kOffScreen);
      return;
    case GoneStage::kOffScreen: {
      const Rect now = StructureOf(probe.front);
      // Where the manager put it: off the screen, or (a manager that keeps a corner on the
      // screen, as openbox does) mostly off it; the stand-in's window stands there too.
      if (!(now.left >= 1000 && now.top >= 600 && PlacedAsShown(probe, probe.front)))
        return;
      probe.followedOffScreen = true;
      if (RotationOf(probe.front) == probe.frontRotation) {
        if (probe.watch.Settled(MKRX_ShownWindows()) && !probe.rotatedOffScreen) {
          MKRX_PressWithCommand(probe.driver, XK_r);
          probe.rotatedOffScreen = true;  // asked; the next firings wait for the rotation
        }
        return;
      }
      // The manager ends; its frames go and the windows stand on the root again.
      const char* pid = std::getenv("SCREEN_RUN_WM_PID");
      probe.managerEnded = pid && ::kill(static_cast<pid_t>(std::atol(pid)), SIGTERM) == 0;
      if (!probe.managerEnded)
        break;
      probe.Enter(GoneStage::kManagerGone);
      return;
    }
    case GoneStage::kManagerGone: {
      const unsigned long back = probe.presenter->XWindowOf(probe.back);
      const unsigned long front = probe.presenter->XWindowOf(probe.front);
      if (!(settled && MKRX_XTopLevelOf(probe.driver, back) == back &&
            MKRX_XTopLevelOf(probe.driver, front) == front))
        return;
      probe.unframed = true;
      MKRX_ClickTitleBar(probe.driver, probe.back);
      probe.Enter(GoneStage::kActivated);
      return;
    }
    case GoneStage::kActivated: {
      if (!(settled && sheets[0] == probe.back && IsWindowActive(probe.back)))
        return;
      probe.backActive = true;
      probe.presenter->Present();
      probe.stacking = LookAtStacking(probe, probe.back, nullptr);
      break;
    }
    case GoneStage::kDone:
      return;
  }
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, AWindowOffTheScreenAndAManagerThatEndsLeaveTheProgramWorking) {
  GoneProbe probe;
  ASSERT_TRUE(RunStages<&GoneProbeStep>(probe));
  // The manager put the front window (mostly) off the screen: the stand-in's window is there
  // too, and still takes the commands.
  EXPECT_TRUE(probe.followedOffScreen);
  EXPECT_TRUE(probe.rotatedOffScreen);
  // With the manager gone, the windows stand on the root and the program stacks them itself.
  EXPECT_TRUE(probe.managerEnded);
  EXPECT_TRUE(probe.unframed);
  EXPECT_TRUE(probe.backActive);
  EXPECT_EQ(2, probe.stacking.palettes);
  EXPECT_TRUE(probe.stacking.palettesAboveActive);
}

}  // namespace
