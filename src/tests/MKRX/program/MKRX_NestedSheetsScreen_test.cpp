// The Mac program on an X display of its own (run under tools/screen-run) with the sample job
// open: two file sheets up at once, answered out of order, and a quit with a sheet up. Ctrl+O
// and the Open Preview Files dialog's Add… button open its file sheet; Ctrl+B, the first time, the
// job browser with its folder sheet over it. A click on the dialog's title bar brings it forward,
// where a click on a plate and Return add it: the plate is in the dialog's list at once, while
// the folder sheet is still up. The dialog's Cancel closes it, and Escape on the browser cancels
// the folder sheet. Open and Add… again, then Ctrl+Q with that sheet up: the program ends.
// Before X11's headers, whose macros clash with its names.
#include "MKRX_ScreenTest.h"

#include "MKRX/MKRX_AddFileDialog.h"
#include "MKRX/MKRX_RegistryWindow.h"

#include <StandInTest/Navigation.h>

#include <filesystem>
#include <string>
#include <vector>

#define Cursor XCursor
#include <X11/keysym.h>
#undef Cursor

namespace {

namespace fs = std::filesystem;

constexpr UInt32 kOpen = 0x6F70656E;                    // 'open'
constexpr ControlID kFrontAddButton = {0x41646420, 1};  // 'Add '
constexpr ControlID kCancelButton = {0x6E6F7421, 0};    // 'not!'

enum class Stage {
  kOpening,
  kDialog,           // Ctrl+O pressed: its Add… clicked once it shows
  kFileSheet,        // its sheet up: Ctrl+B
  kFolderSheet,      // the browser's sheet up: a click on the dialog's title bar
  kChoosing,         // the dialog in front: its sheet walked to the plate, chosen with Return
  kAnswered,         // its sheet gone: a look at the list, then the dialog's Cancel
  kDialogClosed,     // a click on the browser's title bar
  kBrowserInFront,   // Escape cancels the folder sheet
  kFolderCancelled,  // Ctrl+O again
  kDialogAgain,      // Add… again
  kFileSheetAgain,   // Ctrl+Q with the sheet up
  kDone
};

struct Probe : MKRX_StagedProbe<Stage> {
  std::string folder;  // where the plate is, and its name
  std::string plate;
  MKRX_FileDialogWalk walk;
  bool clicked = false;
  long rowsWhileFolderSheetUp = -1;  // the dialog's list once its sheet went
  bool folderSheetUpThen = false;
};

MKRX_AddFileDialog* ShownDialog() {
  for (WindowRef window : MKRX_ShownWindows())
    if (MKRX_AddFileDialog* dialog = MKRX_AddFileDialog::GetObject(window))
      return dialog;
  return nullptr;
}

MKRX_RegistryWindow* ShownBrowser() {
  for (WindowRef window : MKRX_ShownWindows())
    if (MKRX_RegistryWindow* browser = MKRX_RegistryWindow::GetObject(window))
      return browser;
  return nullptr;
}

// The window the file dialog in front is a sheet of; null when none shows.
WindowRef FrontSheetParent() {
  WindowRef const sheet = StandIn_FrontNavWindow().window;
  WindowRef parent = nullptr;
  return sheet != nullptr && GetSheetWindowParent(sheet, &parent) == noErr ? parent : nullptr;
}

bool SheetOn(WindowRef window) {
  return window != nullptr && FrontSheetParent() == window;
}

void ClickButton(Probe& probe, MKRX_AddFileDialog& dialog, ControlID id) {
  HIViewRef view = nullptr;
  HIViewFindByID(HIViewGetRoot(dialog.GetSysWindow()), id, &view);
  MKRX_ClickViewMiddle(probe.driver, view);
}

// A click on a part of a window's title bar that no other window covers, as a user brings a
// window forward; false where none shows.
bool ClickedShownTitleBar(Display* driver, WindowRef window) {
  Rect structure{0, 0, 0, 0};
  GetWindowBounds(window, kWindowStructureRgn, &structure);
  const short y = static_cast<short>(structure.top + kStandInTitleBarHeight / 2);
  for (short x = static_cast<short>(structure.left + 80); x < structure.right - 10; x += 10) {
    WindowRef under = nullptr;
    if (FindWindow(Point{y, x}, &under) == inDrag && under == window) {
      MKRX_Click(driver, x, y);
      return true;
    }
  }
  return false;
}

long Rows(MKRX_AddFileDialog& dialog) {
  return static_cast<long>(
      dialog.GetFrontBrowser().GetItemCount(kDataBrowserItemAnyState, nullptr, false));
}

void PressAndRelease(Display* driver, KeySym key) {
  MKRX_PressKey(driver, key, true);
  MKRX_PressKey(driver, key, false);
  XFlush(driver);
}

void Step(Probe& probe, EventLoopTimerRef timer) {
  MKRX_AddFileDialog* const dialog = ShownDialog();
  MKRX_RegistryWindow* const browser = ShownBrowser();
  // Asked once a firing, and only where a stage looks at it.
  const auto settled = [&probe] { return probe.watch.Settled(MKRX_ShownWindows()); };
  switch (probe.stage) {
    case Stage::kOpening:
      if (!MKRX_SampleJobShown(probe))
        return;
      MKRX_PressWithCommand(probe.driver, XK_o);
      probe.Enter(Stage::kDialog);
      return;
    case Stage::kDialog:
    case Stage::kDialogAgain:
      if (dialog == nullptr || !settled())
        return;
      ClickButton(probe, *dialog, kFrontAddButton);
      probe.Enter(probe.stage == Stage::kDialog ? Stage::kFileSheet : Stage::kFileSheetAgain);
      return;
    case Stage::kFileSheet:
      if (dialog == nullptr || !SheetOn(dialog->GetSysWindow()) || !settled())
        return;
      MKRX_PressWithCommand(probe.driver, XK_b);
      probe.Enter(Stage::kFolderSheet);
      return;
    case Stage::kFolderSheet:
      if (dialog == nullptr || browser == nullptr || !SheetOn(browser->GetSysWindow()) ||
          !settled())
        return;
      if (ClickedShownTitleBar(probe.driver, dialog->GetSysWindow()))
        probe.Enter(Stage::kChoosing);
      return;
    case Stage::kChoosing:
      if (dialog == nullptr || !SheetOn(dialog->GetSysWindow()) ||
          !probe.walk.Arrived(*probe.presenter, probe.driver))
        return;
      if (!probe.clicked) {
        probe.clicked =
            probe.walk.ClickedRow(*probe.presenter, probe.driver, probe.plate, NoSymbol);
        return;
      }
      for (const StandIn_NavRow& row : StandIn_FrontNavWindow().rows)
        if (row.name == probe.plate && row.selected) {
          PressAndRelease(probe.driver, XK_Return);
          probe.Enter(Stage::kAnswered);
        }
      return;
    case Stage::kAnswered:
      // The sheet hid: the loop has turned since, and the dialog has its answer.
      if (dialog == nullptr || SheetOn(dialog->GetSysWindow()))
        return;
      probe.rowsWhileFolderSheetUp = Rows(*dialog);
      probe.folderSheetUpThen = browser != nullptr && SheetOn(browser->GetSysWindow());
      if (!settled())
        return;
      ClickButton(probe, *dialog, kCancelButton);
      probe.Enter(Stage::kDialogClosed);
      return;
    case Stage::kDialogClosed:
      if (dialog != nullptr || browser == nullptr || !settled())
        return;
      if (ClickedShownTitleBar(probe.driver, browser->GetSysWindow()))
        probe.Enter(Stage::kBrowserInFront);
      return;
    case Stage::kBrowserInFront:
      if (browser == nullptr || MKRX_ShownWindows().empty() ||
          GetFrontWindowOfClass(kDocumentWindowClass, true) != browser->GetSysWindow() ||
          !SheetOn(browser->GetSysWindow()) || !settled())
        return;
      PressAndRelease(probe.driver, XK_Escape);
      probe.Enter(Stage::kFolderCancelled);
      return;
    case Stage::kFolderCancelled:
      if (StandIn_FrontNavWindow().window != nullptr || !settled())
        return;
      // The browser in front takes Open for its own rows: the menu's Open, to the application.
      MKRX_PostCommand(kOpen);
      probe.Enter(Stage::kDialogAgain);
      return;
    case Stage::kFileSheetAgain:
      if (dialog == nullptr || !SheetOn(dialog->GetSysWindow()) || !settled())
        return;
      probe.Finish(timer);  // Ctrl+Q with the sheet up
      return;
    case Stage::kDone:
      return;
  }
}

TEST_F(MKRX_ProgramScreenTest, TwoFileSheetsAnswerOutOfOrderAndAQuitWithASheetUpEndsTheProgram) {
  Probe probe;
  for (const std::string& file : Files())
    if (fs::path(file).filename().string().find("Sheet1_Front_Black") != std::string::npos) {
      probe.folder = fs::path(file).parent_path().string();
      probe.plate = fs::path(file).filename().string();
    }
  ASSERT_FALSE(probe.plate.empty());
  probe.walk.SetFolder(probe.folder);
  ASSERT_TRUE(RunStages<&Step>(probe));
  // The plate reached the dialog at once, while the other sheet was still up.
  EXPECT_TRUE(probe.folderSheetUpThen);
  EXPECT_EQ(1, probe.rowsWhileFolderSheetUp);
}

}  // namespace
