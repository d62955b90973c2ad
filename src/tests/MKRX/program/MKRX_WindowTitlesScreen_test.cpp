// The Mac program on an X display of its own (run under tools/screen-run) on the sample job:
// Command-F (Ctrl+F) flips the front sheet window to the back of its sheet, and the window
// manager then reads the window's new title from WM_NAME and _NET_WM_NAME, as the window shows it.
#include "MKRX_ScreenTest.h"

#include <CoreFoundation/CFString.h>
#include <StandInTest/XWindowNames.h>

#include <X11/keysym.h>

#include <string>

namespace {

enum class Stage {
  kOpening,
  kFlipped,
  kDone
};

struct Probe : MKRX_StagedProbe<Stage> {
  WindowRef sheet = nullptr;
  std::string before;  // the window's title before the flip
  std::string after;   // and after it
  StandInTest_XWindowNames names;
  MKRX_ScreenMatch shown;
};

std::string TitleOf(WindowRef window) {
  CFStringRef title = nullptr;
  if (CopyWindowTitleAsCFString(window, &title) != noErr || title == nullptr)
    return std::string();
  char buffer[1024] = "";
  CFStringGetCString(title, buffer, sizeof buffer, kCFStringEncodingUTF8);
  CFRelease(title);
  return buffer;
}

void Step(Probe& probe, EventLoopTimerRef timer) {
  switch (probe.stage) {
    case Stage::kOpening:
      if (!MKRX_SampleJobShown(probe))
        return;
      probe.sheet = MKRX_ShownSheetWindows().front();
      probe.before = TitleOf(probe.sheet);
      MKRX_PressWithCommand(probe.driver, XK_f);
      probe.Enter(Stage::kFlipped);
      return;
    case Stage::kFlipped: {
      // The window shows its new title; the window manager has it once the presenter sent it.
      std::string const title = TitleOf(probe.sheet);
      if (title == probe.before || !probe.watch.Settled(MKRX_ShownWindows()))
        return;
      StandInTest_XWindowNames const names =
          StandInTest_XWindowNamesOf(probe.driver, probe.presenter->XWindowOf(probe.sheet));
      if (names.netWmName != title)
        return;
      probe.after = title;
      probe.names = names;
      probe.shown =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-sheet-flipped-title");
      probe.Finish(timer);
      return;
    }
    case Stage::kDone:
      return;
  }
}

TEST_F(MKRX_ProgramScreenTest, AFlippedSheetsNewTitleReachesTheWindowManager) {
  Probe probe;
  ASSERT_TRUE(RunStages<&Step>(probe));
  EXPECT_NE(std::string::npos, probe.before.find("Front")) << probe.before;
  EXPECT_NE(std::string::npos, probe.after.find("Back")) << probe.after;
  EXPECT_EQ(probe.after, probe.names.netWmName);
  EXPECT_EQ(probe.after, probe.names.wmName);
  EXPECT_EQ(0, probe.shown.mismatches) << probe.shown.firstMismatch;
}

}  // namespace
