// The Mac program on an X display of its own (run under tools/screen-run) on the sample job:
// File > Open Preview Files… (the add-files dialog) and a click on its Add button, which shows the
// file dialog as a sheet on it; a click on a sheet window's title bar (XTest) brings that window
// in front of both. Choosing the dialog in the Window menu then brings it forward with its file
// dialog, on the display as in the stand-in: both X windows stand above the sheet window's, and
// the display shows what the screen model composes. Ctrl+Q ends the program.
#include "MKRX/MKRX_AddFileDialog.h"
#include "MKRX/MKRX_SheetWindow.h"

#include "MKRX_ScreenTest.h"

#include <HIToolbox/Menus.h>
#include <HIToolbox/StandInScreen.h>

#include <StandInTest/Navigation.h>

#include <string>
#include <vector>

namespace {

constexpr UInt32 kOpenCommand = 0x6F70656E;                 // 'open'
constexpr UInt32 kCascadeItemCommand = 0x43736364;          // 'Cscd', an item of the Window menu
constexpr ControlID kFrontPageAddButton = {0x41646420, 1};  // 'Add ' 1

enum class ChooserStage {
  kOpening,
  kDialogShown,
  kChooserShown,
  kSheetInFront,
  kWindowMenuOpen,
  kBroughtForward,
  kDone
};

struct ChooserProbe : MKRX_StagedProbe<ChooserStage> {
  WindowRef dialog = nullptr;
  WindowRef chooser = nullptr;
  WindowRef sheetInFront = nullptr;
  bool listed = false;
  bool dialogInFront = false;
  bool chooserOnDialog = false;
  // Places in the X stacking order (bottom to top) of the windows' frames.
  long sheetPlace = -1;
  long dialogPlace = -1;
  long chooserPlace = -1;
  MKRX_ScreenMatch behind;
  MKRX_ScreenMatch forward;
};

WindowRef ShownAddFilesDialog() {
  for (WindowRef window : MKRX_ShownWindows())
    if (MKRX_AddFileDialog::GetObject(window) != nullptr)
      return window;
  return nullptr;
}

std::string WindowMenuItemText(MenuRef menu, MenuItemIndex item) {
  CFStringRef text = nullptr;
  if (CopyMenuItemTextAsCFString(menu, item, &text) != noErr || text == nullptr)
    return std::string();
  char buffer[256] = {};
  CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
  CFRelease(text);
  return buffer;
}

// A point of a sheet window's title bar that nothing covers, where the user's click brings it
// forward.
bool SheetTitlePointUncovered(CGPoint* point, WindowRef* sheet) {
  for (WindowRef window : MKRX_ShownSheetWindows()) {
    if (MKRX_SheetWindow::GetObject(window) == nullptr)
      continue;  // the dialog is a document window too
    Rect structure{0, 0, 0, 0};
    GetWindowBounds(window, kWindowStructureRgn, &structure);
    for (short x = static_cast<short>(structure.left + 80); x < structure.right - 10; x += 20) {
      const Point where{static_cast<short>(structure.top + 10), x};
      WindowRef hit = nullptr;
      if (FindWindow(where, &hit) == inDrag && hit == window) {
        *point = CGPointMake(x, where.v);
        *sheet = window;
        return true;
      }
    }
  }
  return false;
}

void ChooserProbeStep(ChooserProbe& probe, EventLoopTimerRef timer) {
  const bool settled = probe.stage == ChooserStage::kOpening
                           ? MKRX_SampleJobShown(probe)
                           : probe.watch.Settled(MKRX_ShownWindows());
  MenuItemIndex cascadeItem = 0;
  MenuRef windowMenu = MKRX_MenuOf(kCascadeItemCommand, &cascadeItem);
  switch (probe.stage) {
    case ChooserStage::kOpening:
      if (!settled)
        return;
      MKRX_PostCommand(kOpenCommand);
      probe.Enter(ChooserStage::kDialogShown);
      return;
    case ChooserStage::kDialogShown: {
      WindowRef dialog = ShownAddFilesDialog();
      if (dialog == nullptr || FrontNonFloatingWindow() != dialog || !settled)
        return;
      probe.dialog = dialog;
      HIViewRef add = nullptr;
      HIViewFindByID(HIViewGetRoot(dialog), kFrontPageAddButton, &add);
      if (add == nullptr)
        break;
      MKRX_ClickViewMiddle(probe.driver, add);
      probe.Enter(ChooserStage::kChooserShown);
      return;
    }
    case ChooserStage::kChooserShown: {
      const StandIn_NavWindow chooser = StandIn_FrontNavWindow();
      if (chooser.window == nullptr || !settled)
        return;
      probe.chooser = chooser.window;
      CGPoint title{0, 0};
      if (!SheetTitlePointUncovered(&title, &probe.sheetInFront))
        break;
      MKRX_Click(probe.driver, static_cast<int>(title.x), static_cast<int>(title.y));
      probe.Enter(ChooserStage::kSheetInFront);
      return;
    }
    case ChooserStage::kSheetInFront: {
      if (!settled || FrontNonFloatingWindow() != probe.sheetInFront)
        return;
      probe.behind = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver,
                                                 "mac-add-files-chooser-behind-a-sheet");
      const CGPoint menuTitle = MKRX_MenuTitlePoint(windowMenu);
      MKRX_Click(probe.driver, static_cast<int>(menuTitle.x), static_cast<int>(menuTitle.y));
      probe.Enter(ChooserStage::kWindowMenuOpen);
      return;
    }
    case ChooserStage::kWindowMenuOpen: {
      CGPoint ignored{0, 0};
      if (!MKRX_OpenMenuItemPoint(windowMenu, 1, &ignored) || !settled)
        return;
      MenuItemIndex dialogItem = 0;
      for (MenuItemIndex item = 1; item <= CountMenuItems(windowMenu); ++item)
        if (WindowMenuItemText(windowMenu, item) == "Open Preview Files")
          dialogItem = item;
      CGPoint item{0, 0};
      probe.listed = dialogItem != 0;
      if (dialogItem == 0 || !MKRX_OpenMenuItemPoint(windowMenu, dialogItem, &item))
        break;
      MKRX_Click(probe.driver, static_cast<int>(item.x), static_cast<int>(item.y));
      probe.Enter(ChooserStage::kBroughtForward);
      return;
    }
    case ChooserStage::kBroughtForward: {
      if (!settled || !StandIn_ShownMenus().empty() || ActiveNonFloatingWindow() != probe.dialog)
        return;
      probe.dialogInFront = true;
      WindowRef parent = nullptr;
      probe.chooserOnDialog = GetSheetWindowParent(probe.chooser, &parent) == noErr &&
                              parent == probe.dialog && IsWindowVisible(probe.chooser);
      probe.forward = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver,
                                                  "mac-add-files-chooser-brought-forward");
      const std::vector<unsigned long> order = MKRX_XStackingOrder(probe.driver);
      auto place = [&](WindowRef window) {
        return MKRX_XStackingPlace(probe.driver, order, probe.presenter->XWindowOf(window));
      };
      probe.sheetPlace = place(probe.sheetInFront);
      probe.dialogPlace = place(probe.dialog);
      probe.chooserPlace = place(probe.chooser);
      break;
    }
    case ChooserStage::kDone:
      return;
  }
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, TheWindowMenuBringsADialogForwardWithItsFileDialog) {
  ChooserProbe probe;
  ASSERT_TRUE(RunStages<&ChooserProbeStep>(probe));
  ASSERT_NE(nullptr, probe.dialog) << "Open Preview Files did not open";
  ASSERT_NE(nullptr, probe.chooser) << "Add… showed no file dialog";
  ASSERT_NE(nullptr, probe.sheetInFront) << "no sheet window's title bar to click";
  EXPECT_TRUE(probe.listed);
  EXPECT_TRUE(probe.dialogInFront);
  EXPECT_TRUE(probe.chooserOnDialog);
  EXPECT_GE(probe.sheetPlace, 0);
  EXPECT_GT(probe.dialogPlace, probe.sheetPlace);
  EXPECT_GT(probe.chooserPlace, probe.sheetPlace);
  for (const MKRX_ScreenMatch* match : {&probe.behind, &probe.forward}) {
    EXPECT_GT(match->compared, 0);
    EXPECT_EQ(0, match->mismatches) << match->firstMismatch;
  }
}

}  // namespace
