// The Mac program on an X display of its own (run under tools/screen-run) on the sample job:
// Colour > Ink Coverage… chosen with the mouse (XTest) opens the dialog; a click on a sheet
// window's title bar brings that window in front of it. The Window menu then lists the dialog by
// its title among the sheet windows, and choosing it there brings the same dialog forward: no
// second one opens. The dialog's close box closes it, and Ctrl+Q ends the program.
#include "MKRX/MKRX_InkCoverageDialog.h"
#include "MKRX/MKRX_SheetWindow.h"

#include "MKRX_ScreenTest.h"

#include <HIToolbox/Menus.h>
#include <HIToolbox/StandInScreen.h>

#include <string>
#include <vector>

namespace {

constexpr UInt32 kInkCoverageCommand = 0x49537672;  // 'ISvr'
constexpr UInt32 kCascadeCommand = 0x43736364;      // 'Cscd'

enum class ListStage {
  kOpening,
  kColourMenuOpen,
  kDialogShown,
  kDialogBehind,
  kWindowMenuOpen,
  kBroughtForward,
  kClosing,
  kDone
};

struct ListProbe : MKRX_StagedProbe<ListStage> {
  WindowRef dialog = nullptr;
  WindowRef sheetInFront = nullptr;
  std::vector<std::string> listed;  // the Window menu's items as it showed them
  MenuItemIndex dialogItem = 0;
  long dialogsAtEnd = -1;
  bool dialogInFront = false;
  MKRX_ScreenMatch behind;
  MKRX_ScreenMatch menuShown;
  MKRX_ScreenMatch forward;
};

void ClickAt(Display* driver, CGPoint point) {
  MKRX_Click(driver, static_cast<int>(point.x), static_cast<int>(point.y));
}

std::string ItemText(MenuRef menu, MenuItemIndex item) {
  CFStringRef text = nullptr;
  if (CopyMenuItemTextAsCFString(menu, item, &text) != noErr || text == nullptr)
    return std::string();
  char buffer[256] = {};
  CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
  CFRelease(text);
  return buffer;
}

bool IsInkCoverage(WindowRef window) {
  return dynamic_cast<MKRX_InkCoverageDialog*>(PPXA::Window::GetWindowObject(window)) != nullptr;
}

long ShownInkCoverageDialogs() {
  long count = 0;
  for (WindowRef window : MKRX_ShownWindows())
    count += IsInkCoverage(window) ? 1 : 0;
  return count;
}

// A point of a sheet window's title bar that nothing covers: the user's click there brings it
// forward.
bool UncoveredTitlePoint(CGPoint* point, WindowRef* sheet) {
  for (WindowRef window : MKRX_ShownWindows()) {
    if (dynamic_cast<MKRX_SheetWindow*>(PPXA::Window::GetWindowObject(window)) == nullptr)
      continue;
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

void ListProbeStep(ListProbe& probe, EventLoopTimerRef timer) {
  // One look at the windows per firing: at first the sample job's two, then every window shown.
  const bool settled = probe.stage == ListStage::kOpening
                           ? MKRX_SampleJobShown(probe)
                           : probe.watch.Settled(MKRX_ShownWindows());
  MenuItemIndex inkItem = 0;
  MenuRef colourMenu = MKRX_MenuOf(kInkCoverageCommand, &inkItem);
  MenuItemIndex cascadeItem = 0;
  MenuRef windowMenu = MKRX_MenuOf(kCascadeCommand, &cascadeItem);
  switch (probe.stage) {
    case ListStage::kOpening:
      if (!settled)
        return;
      ClickAt(probe.driver, MKRX_MenuTitlePoint(colourMenu));
      probe.Enter(ListStage::kColourMenuOpen);
      return;
    case ListStage::kColourMenuOpen: {
      CGPoint item{0, 0};
      if (!MKRX_OpenMenuItemPoint(colourMenu, inkItem, &item))
        return;
      ClickAt(probe.driver, item);
      probe.Enter(ListStage::kDialogShown);
      return;
    }
    case ListStage::kDialogShown: {
      WindowRef front = FrontNonFloatingWindow();
      if (!settled || !IsInkCoverage(front) || !StandIn_ShownMenus().empty())
        return;
      probe.dialog = front;
      CGPoint title{0, 0};
      if (!UncoveredTitlePoint(&title, &probe.sheetInFront))
        break;
      ClickAt(probe.driver, title);
      probe.Enter(ListStage::kDialogBehind);
      return;
    }
    case ListStage::kDialogBehind:
      if (!settled || FrontNonFloatingWindow() != probe.sheetInFront)
        return;
      probe.behind = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver,
                                                 "mac-ink-coverage-behind-a-sheet");
      ClickAt(probe.driver, MKRX_MenuTitlePoint(windowMenu));
      probe.Enter(ListStage::kWindowMenuOpen);
      return;
    case ListStage::kWindowMenuOpen: {
      CGPoint ignored{0, 0};
      if (!MKRX_OpenMenuItemPoint(windowMenu, 1, &ignored) || !settled)
        return;
      for (MenuItemIndex item = 1; item <= CountMenuItems(windowMenu); ++item) {
        probe.listed.push_back(ItemText(windowMenu, item));
        if (probe.listed.back() == "Ink Coverage")
          probe.dialogItem = item;
      }
      probe.menuShown = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver,
                                                    "mac-window-menu-lists-ink-coverage");
      CGPoint item{0, 0};
      if (probe.dialogItem == 0 || !MKRX_OpenMenuItemPoint(windowMenu, probe.dialogItem, &item))
        break;
      ClickAt(probe.driver, item);
      probe.Enter(ListStage::kBroughtForward);
      return;
    }
    case ListStage::kBroughtForward: {
      if (!settled || !StandIn_ShownMenus().empty() || FrontNonFloatingWindow() != probe.dialog)
        return;
      probe.dialogInFront = true;
      probe.dialogsAtEnd = ShownInkCoverageDialogs();
      probe.forward = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver,
                                                  "mac-ink-coverage-brought-forward");
      // The close box: the first of the title band's boxes.
      Rect structure{0, 0, 0, 0};
      GetWindowBounds(probe.dialog, kWindowStructureRgn, &structure);
      MKRX_Click(probe.driver, structure.left + 14, structure.top + 10);
      probe.Enter(ListStage::kClosing);
      return;
    }
    case ListStage::kClosing:
      if (ShownInkCoverageDialogs() != 0 || !settled)
        return;
      break;
    case ListStage::kDone:
      return;
  }
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, TheWindowMenuListsInkCoverageAndBringsTheSameDialogForward) {
  ListProbe probe;
  ASSERT_TRUE(RunStages<&ListProbeStep>(probe));
  ASSERT_NE(nullptr, probe.dialog) << "Ink Coverage did not open";
  ASSERT_NE(nullptr, probe.sheetInFront) << "no sheet window's title bar to click";
  // The menu's own items, then the windows in the order they opened: the two sheets, the dialog.
  ASSERT_GE(probe.listed.size(), 4u);
  EXPECT_EQ("", probe.listed[probe.listed.size() - 4]);
  EXPECT_EQ("Ink Coverage", probe.listed.back());
  EXPECT_TRUE(probe.dialogInFront);
  EXPECT_EQ(1, probe.dialogsAtEnd);
  for (const MKRX_ScreenMatch* match : {&probe.behind, &probe.menuShown, &probe.forward}) {
    EXPECT_GT(match->compared, 0);
    EXPECT_EQ(0, match->mismatches) << match->firstMismatch;
  }
}

}  // namespace
