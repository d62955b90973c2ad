// The Mac program on an X display of its own (run under tools/screen-run), with and without a
// window manager, showing the sample job's first sheet. Another X client's window is then in
// front with the keyboard, and the program's executable is started a second time with the second
// sheet's files: that start hands them to the running copy and ends at once, and the running copy
// opens the second sheet in front, over the other client's window, with the keyboard. A second
// start while the user holds the View menu open (clicked open, so that it stays) ends once its
// files are queued, and the second sheet opens when the menu closes. The screenshots go to the
// build's screenshots folder.
#include "MKRX_ScreenTest.h"

#include <HIToolbox/MacWindows.h>
#include <HIToolbox/StandInScreen.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cerrno>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

enum class SecondStartStage {
  kOpening,
  kOtherClientInFront,
  kStartedAgain,
  kDone
};

struct SecondStartProbe : MKRX_StagedProbe<SecondStartStage> {
  std::vector<std::string> secondSheet;
  unsigned long otherClient = 0;  // the other client's window, in front before the second start
  pid_t secondStart = -1;
  int secondStatus = -1;  // its exit status once it ended
  WindowRef opened = nullptr;
  bool openedTitled = false;
  bool openedActive = false;
  bool openedAboveOtherClient = false;
  bool keyboardWithProgram = false;
  std::size_t sheetsShown = 0;
};

constexpr UInt32 kZoomToFit = 0x5A466974;  // 'ZFit', in the View menu

// The sample job's first sheet's files, and the front plates of its second.
void SplitSampleSheets(const std::vector<std::string>& files, std::vector<std::string>* first,
                       std::vector<std::string>* second) {
  for (const std::string& file : files) {
    if (file.find("Sheet1_Front") != std::string::npos)
      first->push_back(file);
    else if (file.find("Sheet2_Front") != std::string::npos)
      second->push_back(file);
  }
}

// The program's executable started again on the files, as a user starts it; -1 when it failed.
pid_t StartAgain(const std::vector<std::string>& files) {
  std::vector<std::string> arguments{MKRX_PROGRAM_EXECUTABLE};
  arguments.insert(arguments.end(), files.begin(), files.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t started = -1;
  if (posix_spawn(&started, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    return -1;
  return started;
}

// Whether a start ended, its status then kept (128 for a signal).
bool Ended(pid_t start, int* status) {
  if (*status >= 0)
    return true;
  int raw = 0;
  if (waitpid(start, &raw, WNOHANG) != start)
    return false;
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;
  return true;
}

// A start the test did not see end is not left behind.
void EndStart(pid_t start, int status) {
  if (start > 0 && status < 0) {
    kill(start, SIGKILL);
    waitpid(start, nullptr, 0);
  }
}

std::string TitleOf(WindowRef window) {
  CFStringRef title = nullptr;
  if (CopyWindowTitleAsCFString(window, &title) != noErr || title == nullptr)
    return std::string();
  char buffer[256] = {};
  CFStringGetCString(title, buffer, sizeof buffer, kCFStringEncodingUTF8);
  CFRelease(title);
  return buffer;
}

// A plain window of another X client over the program, with the keyboard.
unsigned long ShowOtherClientWindow(Display* driver) {
  const int screen = DefaultScreen(driver);
  const Window window =
      XCreateSimpleWindow(driver, RootWindow(driver, screen), 100, 100, 600, 400, 0,
                          BlackPixel(driver, screen), WhitePixel(driver, screen));
  XStoreName(driver, window, "Another program");
  XMapRaised(driver, window);
  XSync(driver, False);
  return window;
}

bool OtherClientHasTheKeyboard(Display* driver, unsigned long window) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(driver, &focus, &revert);
  return focus == window;
}

void SecondStartStep(SecondStartProbe& probe, EventLoopTimerRef timer) {
  const std::vector<WindowRef> sheets = MKRX_ShownSheetWindows();
  switch (probe.stage) {
    case SecondStartStage::kOpening:
      if (!probe.watch.Settled(sheets) || sheets.size() != 1 ||
          !MKRX_XWindowViewable(probe.driver, probe.presenter->XWindowOf(sheets[0])))
        return;
      probe.otherClient = ShowOtherClientWindow(probe.driver);
      probe.Enter(SecondStartStage::kOtherClientInFront);
      return;
    case SecondStartStage::kOtherClientInFront: {
      // The other client stands in front with the keyboard (given it where no manager does).
      if (!MKRX_XWindowViewable(probe.driver, probe.otherClient))
        return;
      if (!OtherClientHasTheKeyboard(probe.driver, probe.otherClient)) {
        XSetInputFocus(probe.driver, probe.otherClient, RevertToParent, CurrentTime);
        XSync(probe.driver, False);
        return;
      }
      probe.secondStart = StartAgain(probe.secondSheet);
      if (probe.secondStart < 0)
        break;
      probe.Enter(SecondStartStage::kStartedAgain);
      return;
    }
    case SecondStartStage::kStartedAgain: {
      if (!Ended(probe.secondStart, &probe.secondStatus))
        return;
      if (sheets.size() != 2 || !probe.watch.Settled(MKRX_ShownWindows()))
        return;
      probe.opened = sheets.front();
      const std::vector<unsigned long> order = MKRX_XStackingOrder(probe.driver);
      const long openedAt =
          MKRX_XStackingPlace(probe.driver, order, probe.presenter->XWindowOf(probe.opened));
      const long otherAt = MKRX_XStackingPlace(probe.driver, order, probe.otherClient);
      probe.openedAboveOtherClient = openedAt > otherAt && otherAt >= 0;
      probe.keyboardWithProgram =
          !OtherClientHasTheKeyboard(probe.driver, probe.otherClient) &&
          MKRX_XTopLevelOf(probe.driver, [&] {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(probe.driver, &focus, &revert);
            return static_cast<unsigned long>(focus);
          }()) == MKRX_XTopLevelOf(probe.driver, probe.presenter->XWindowOf(probe.opened));
      // A manager may take a few turns to stack and focus as asked.
      if (!probe.openedAboveOtherClient || !probe.keyboardWithProgram)
        return;
      probe.openedTitled = TitleOf(probe.opened).find("Sheet 2") != std::string::npos;
      probe.openedActive = IsWindowActive(probe.opened);
      probe.sheetsShown = sheets.size();
      break;
    }
    case SecondStartStage::kDone:
      return;
  }
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, ASecondStartHandsItsFilesToTheRunningCopyWhichComesForward) {
  std::vector<std::string> firstSheet;
  SecondStartProbe probe;
  SplitSampleSheets(Files(), &firstSheet, &probe.secondSheet);
  ASSERT_FALSE(firstSheet.empty());
  ASSERT_FALSE(probe.secondSheet.empty());
  AttachProbe(probe);

  EXPECT_EQ(0, RunProgram(&MKRX_StagedProbeTimer<SecondStartProbe, &SecondStartStep>, &probe,
                          firstSheet));
  EndStart(probe.secondStart, probe.secondStatus);

  EXPECT_EQ(SecondStartStage::kDone, probe.stage);
  EXPECT_EQ(0, probe.secondStatus);  // the second start ended, and said it went well
  EXPECT_EQ(2u, probe.sheetsShown);
  EXPECT_TRUE(probe.openedTitled);
  EXPECT_TRUE(probe.openedActive);
  EXPECT_TRUE(probe.openedAboveOtherClient);
  EXPECT_TRUE(probe.keyboardWithProgram);
}

enum class MenuOpenStage {
  kOpening,
  kMenuOpening,
  kStartedAgain,
  kMenuClosing,
  kDone
};

struct MenuOpenProbe : MKRX_StagedProbe<MenuOpenStage> {
  std::vector<std::string> secondSheet;
  MenuRef view = nullptr;
  pid_t secondStart = -1;
  int secondStatus = -1;  // its exit status once it ended
  bool menuOpenWhenStartEnded = false;
  MKRX_ScreenMatch menuOpen;
  MKRX_ScreenMatch opened;
  bool openedTitled = false;
  bool openedActive = false;
};

// The one open menu is the View menu, shown on the display.
bool ViewMenuShown(const MenuOpenProbe& probe) {
  CGPoint item{};
  MenuItemIndex index = 0;
  MKRX_MenuOf(kZoomToFit, &index);
  return StandIn_ShownMenus().size() == 1 && MKRX_OpenMenuItemPoint(probe.view, index, &item);
}

void MenuOpenStep(MenuOpenProbe& probe, EventLoopTimerRef timer) {
  const std::vector<WindowRef> sheets = MKRX_ShownSheetWindows();
  switch (probe.stage) {
    case MenuOpenStage::kOpening: {
      // The click lands on the menu bar only once the display shows it.
      if (!probe.watch.Settled(sheets) || sheets.size() != 1 ||
          !MKRX_XWindowViewable(probe.driver, probe.presenter->XWindowOf(sheets[0])) ||
          !MKRX_XWindowViewable(probe.driver, probe.presenter->MenuBarXWindow()))
        return;
      MenuItemIndex index = 0;
      probe.view = MKRX_MenuOf(kZoomToFit, &index);
      if (probe.view == nullptr)
        break;
      const CGPoint title = MKRX_MenuTitlePoint(probe.view);
      MKRX_Click(probe.driver, static_cast<int>(title.x), static_cast<int>(title.y));
      probe.Enter(MenuOpenStage::kMenuOpening);
      return;
    }
    case MenuOpenStage::kMenuOpening:
      // Clicked, the menu stays open; the second start comes meanwhile.
      if (!ViewMenuShown(probe) || !probe.watch.Settled(MKRX_ShownWindows()))
        return;
      probe.secondStart = StartAgain(probe.secondSheet);
      if (probe.secondStart < 0)
        break;
      probe.Enter(MenuOpenStage::kStartedAgain);
      return;
    case MenuOpenStage::kStartedAgain:
      // The start ends once the running copy queued its files, the menu still open.
      if (!Ended(probe.secondStart, &probe.secondStatus))
        return;
      probe.menuOpenWhenStartEnded = ViewMenuShown(probe);
      probe.menuOpen = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver,
                                                   "mac-second-start-while-a-menu-is-open");
      MKRX_PressKey(probe.driver, XK_Escape, true);
      MKRX_PressKey(probe.driver, XK_Escape, false);
      XFlush(probe.driver);
      probe.Enter(MenuOpenStage::kMenuClosing);
      return;
    case MenuOpenStage::kMenuClosing:
      // The menu closed, the second sheet opens in front.
      if (!StandIn_ShownMenus().empty() || sheets.size() != 2 ||
          !probe.watch.Settled(MKRX_ShownWindows()) ||
          !MKRX_XWindowViewable(probe.driver, probe.presenter->XWindowOf(sheets.front())))
        return;
      probe.openedTitled = TitleOf(sheets.front()).find("Sheet 2") != std::string::npos;
      probe.openedActive = IsWindowActive(sheets.front());
      probe.opened = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver,
                                                 "mac-second-start-opened-after-the-menu");
      break;
    case MenuOpenStage::kDone:
      return;
  }
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, ASecondStartWhileAMenuIsOpenOpensItsFilesOnceTheMenuCloses) {
  std::vector<std::string> firstSheet;
  MenuOpenProbe probe;
  SplitSampleSheets(Files(), &firstSheet, &probe.secondSheet);
  ASSERT_FALSE(firstSheet.empty());
  ASSERT_FALSE(probe.secondSheet.empty());
  AttachProbe(probe);

  EXPECT_EQ(0,
            RunProgram(&MKRX_StagedProbeTimer<MenuOpenProbe, &MenuOpenStep>, &probe, firstSheet));
  EndStart(probe.secondStart, probe.secondStatus);

  EXPECT_EQ(MenuOpenStage::kDone, probe.stage);
  EXPECT_EQ(0, probe.secondStatus);  // the second start ended, and said it went well
  EXPECT_TRUE(probe.menuOpenWhenStartEnded);
  EXPECT_TRUE(probe.openedTitled);
  EXPECT_TRUE(probe.openedActive);
  EXPECT_GT(probe.menuOpen.compared, 0);
  EXPECT_EQ(0, probe.menuOpen.mismatches) << probe.menuOpen.firstMismatch;
  EXPECT_GT(probe.opened.compared, 0);
  EXPECT_EQ(0, probe.opened.mismatches) << probe.opened.firstMismatch;
}

}  // namespace
