// The Mac program on an X display of its own (run under tools/screen-run, with or without a
// window manager) on the sample job, whose two sheet windows open on the same place: the front
// one collapsed (its collapse box clicked through XTest; under a manager, iconified at the
// manager's request, as its minimise button does) is no longer the one the user works on. The
// other sheet window becomes active with its title above the collapsed one's, the palettes show
// its sheet, and Ctrl+R turns its sheet, not the collapsed one's.
// The screenshots go to the build's screenshots folder.
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_SeparationWindow.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_SheetWindow.h"

#include "MKRX_ScreenTest.h"

#include <algorithm>
#include <cstdlib>

#include <X11/keysym.h>

namespace {

enum class Stage {
  kOpening,
  kCollapsed,
  kRotated,
  kDone
};

struct Probe : MKRX_StagedProbe<Stage> {
  WindowRef front = nullptr;
  WindowRef back = nullptr;
  long frontRotation = -1, backRotation = -1;
  bool backActive = false;
  bool frontActive = true;
  bool palettesShowBack = false;
  bool backAboveFront = false;
  MKRX_ScreenMatch collapsed;
  MKRX_TileMatch backTiles;
  bool frontRotated = false, backRotated = false;
};

bool UnderAManager() {
  const char* pid = std::getenv("SCREEN_RUN_WM_PID");
  return pid != nullptr && *pid != '\0';
}

long RotationOf(WindowRef window) {
  MKRX_SheetView* view = MKRX_SheetViewOf(window);
  return view ? view->GetRotation() : -1;
}

// As a user collapses the window: its collapse box, or the manager's minimise.
void Collapse(Probe& probe, WindowRef window) {
  if (UnderAManager()) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = probe.presenter->XWindowOf(window);
    event.xclient.message_type = XInternAtom(probe.driver, "WM_CHANGE_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 3;  // IconicState
    XSendEvent(probe.driver, DefaultRootWindow(probe.driver), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(probe.driver);
    return;
  }
  Rect structure{0, 0, 0, 0};
  GetWindowBounds(window, kWindowStructureRgn, &structure);
  // The title band's second box, 12 wide from 28 points in.
  MKRX_Click(probe.driver, structure.left + 34, structure.top + 11);
}

void LookAtCollapsed(Probe& probe) {
  probe.backActive = IsWindowActive(probe.back);
  probe.frontActive = IsWindowActive(probe.front);
  MKRX_SeparationWindow* palette = MKRX_PaletteManager::GetSeparationWindow();
  probe.palettesShowBack =
      palette && palette->GetPanel() == MKRX_SheetWindow::GetObject(probe.back)->GetSheetPanel();
  const std::vector<WindowRef> shown = MKRX_ShownWindows();
  const auto backAt = std::find(shown.begin(), shown.end(), probe.back);
  probe.backAboveFront =
      backAt != shown.end() && std::find(backAt, shown.end(), probe.front) != shown.end();
  probe.collapsed = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver,
                                                UnderAManager() ? "mac-collapsed-target-wm"
                                                                : "mac-collapsed-target");
  if (probe.collapsed.shot)
    probe.backTiles =
        MKRX_CompareViewWithTiles(probe.back, *MKRX_SheetViewOf(probe.back), *probe.collapsed.shot);
}

void Step(Probe& probe, EventLoopTimerRef timer) {
  const std::vector<WindowRef> sheets = MKRX_ShownSheetWindows();
  switch (probe.stage) {
    case Stage::kOpening:
      if (!MKRX_SampleJobShown(probe))
        return;
      probe.front = sheets[0];
      probe.back = sheets[1];
      Collapse(probe, probe.front);
      probe.Enter(Stage::kCollapsed);
      return;
    case Stage::kCollapsed: {
      if (!probe.watch.Settled(MKRX_ShownWindows()) || !IsWindowCollapsed(probe.front))
        return;
      MKRX_SheetView* backView = MKRX_SheetViewOf(probe.back);
      if (backView == nullptr || !MKRX_TilesDrained(*backView))
        return;
      LookAtCollapsed(probe);
      probe.frontRotation = RotationOf(probe.front);
      probe.backRotation = RotationOf(probe.back);
      MKRX_PressWithCommand(probe.driver, XK_r);
      probe.Enter(Stage::kRotated);
      return;
    }
    case Stage::kRotated:
      probe.frontRotated = RotationOf(probe.front) != probe.frontRotation;
      probe.backRotated = RotationOf(probe.back) != probe.backRotation;
      if (!(probe.frontRotated || probe.backRotated) || !probe.watch.Settled(MKRX_ShownWindows()))
        return;
      break;
    case Stage::kDone:
      return;
  }
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, ACollapsedSheetWindowHandsTheInputAndThePalettesToTheOther) {
  Probe probe;
  ASSERT_TRUE(RunStages<&Step>(probe));
  EXPECT_FALSE(probe.frontActive);
  EXPECT_TRUE(probe.backActive);
  EXPECT_TRUE(probe.palettesShowBack);
  // The active window's title and view show, not the collapsed one's title over its view.
  EXPECT_TRUE(probe.backAboveFront);
  EXPECT_GT(probe.collapsed.compared, 10000);
  EXPECT_EQ(0, probe.collapsed.mismatches) << "first at " << probe.collapsed.firstMismatch;
  EXPECT_GT(probe.backTiles.compared, 100);
  EXPECT_EQ(0, probe.backTiles.mismatches) << "first at " << probe.backTiles.firstMismatch;
  EXPECT_TRUE(probe.backRotated);
  EXPECT_FALSE(probe.frontRotated);
}

}  // namespace
