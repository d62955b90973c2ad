// The Mac program on an X display of its own (run under tools/screen-run), with and without a
// window manager, showing the sample job's first sheet. Another X client's window is then in
// front with the keyboard, and the program's executable is started a second time with the second
// sheet's files: that start hands them to the running copy and ends at once, and the running copy
// opens the second sheet in front, over the other client's window, with the keyboard.
#include "MKRX_ScreenTest.h"

#include <HIToolbox/MacWindows.h>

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
      std::vector<std::string> arguments{MKRX_PROGRAM_EXECUTABLE};
      arguments.insert(arguments.end(), probe.secondSheet.begin(), probe.secondSheet.end());
      std::vector<char*> argv;
      for (std::string& argument : arguments)
        argv.push_back(argument.data());
      argv.push_back(nullptr);
      if (posix_spawn(&probe.secondStart, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        break;
      probe.Enter(SecondStartStage::kStartedAgain);
      return;
    }
    case SecondStartStage::kStartedAgain: {
      if (probe.secondStatus < 0) {
        int status = 0;
        if (waitpid(probe.secondStart, &status, WNOHANG) != probe.secondStart)
          return;
        probe.secondStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      }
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
  for (const std::string& file : Files())
    (file.find("Sheet1_Front") != std::string::npos ? firstSheet : probe.secondSheet)
        .push_back(file);
  probe.secondSheet.erase(std::remove_if(probe.secondSheet.begin(), probe.secondSheet.end(),
                                         [](const std::string& file) {
                                           return file.find("Sheet2_Front") == std::string::npos;
                                         }),
                          probe.secondSheet.end());
  ASSERT_FALSE(firstSheet.empty());
  ASSERT_FALSE(probe.secondSheet.empty());
  AttachProbe(probe);

  EXPECT_EQ(0, RunProgram(&MKRX_StagedProbeTimer<SecondStartProbe, &SecondStartStep>, &probe,
                          firstSheet));
  if (probe.secondStart > 0 && probe.secondStatus < 0) {
    kill(probe.secondStart, SIGKILL);
    waitpid(probe.secondStart, nullptr, 0);
  }

  EXPECT_EQ(SecondStartStage::kDone, probe.stage);
  EXPECT_EQ(0, probe.secondStatus);  // the second start ended, and said it went well
  EXPECT_EQ(2u, probe.sheetsShown);
  EXPECT_TRUE(probe.openedTitled);
  EXPECT_TRUE(probe.openedActive);
  EXPECT_TRUE(probe.openedAboveOtherClient);
  EXPECT_TRUE(probe.keyboardWithProgram);
}

}  // namespace
