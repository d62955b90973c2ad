// The Mac program on an X display of its own (run under tools/screen-run), used through its menus
// and pop-up buttons with XTest's mouse and keys only:
// - View > Back-up Alignment opens its submenu beside the item; Plates, then Press Sheets, set the
//   front sheet view's alignment; a release on a disabled item or outside the menus chooses
//   nothing. About shows the about window; About with Option (Alt) shows the
//   About dialog instead and hides the window. A click in the dialog's read-only legal text gives
//   it the keys; typed letters, Backspace, forward Delete and Command-V leave the text as it was,
//   and Command-W hides the dialog.
// - The Ink Coverage dialog's units pop-up opens over the button and a unit picked there becomes
//   its value; Escape on the open pop-up leaves the value as it was.
// - The plate-version pop-up of a sheet whose plates come in versions: picking the second version
//   shows only its plates and the common ones.
// - Help > the program's help item, and Command-? (Ctrl+Shift+/), each open the help book's front
//   page in the desktop's viewer (a viewer of the test's own on the PATH notes what it was asked).
//   With Preferences in front, which allows no Help, Command-? does nothing; it opens the book
//   again once a click brought a sheet window forward, Preferences left open behind it.
// While a menu is open the program's timers go on firing, so each probe looks at the open menus
// (StandIn_ShownMenus) before it moves on, and compares the display with the screen model there.
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Sheet.h"
#include "IMPN/IMPN_Surface.h"
#include "MKRX/MKRX_AboutDialog.h"
#include "MKRX/MKRX_InkCoverageDialog.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_PreferencesDialog.h"
#include "MKRX/MKRX_SeparationWindow.h"
#include "MKRX/MKRX_SheetPanel.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_SheetWindow.h"
#include "MKRX/MKRX_VersionPanel.h"

#include "MKRX_ScreenTest.h"

#include <HIToolbox/MacTextEditor.h>
#include <HIToolbox/StandInScreen.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define Cursor XCursor
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef Cursor

namespace {

constexpr UInt32 kAbout = 0x61626F75;               // 'abou'
constexpr UInt32 kClipPaths = 0x53436C50;           // 'SClP'
constexpr UInt32 kPlates = 0x4275504C;              // 'BuPL'
constexpr UInt32 kInkCoverage = 0x49537672;         // 'ISvr'
constexpr UInt32 kPressSheets = 0x42755053;         // 'BuPS'
constexpr ControlID kUnitsPopUp = {0x556E6974, 0};  // 'Unit'

void MoveTo(Display* driver, CGPoint where) {
  XTestFakeMotionEvent(driver, -1, static_cast<int>(where.x), static_cast<int>(where.y),
                       CurrentTime);
  XFlush(driver);
}

void Button(Display* driver, bool down) {
  XTestFakeButtonEvent(driver, 1, down ? True : False, CurrentTime);
  XFlush(driver);
}

// The menu and item of a command, as the menu bar holds them.
struct MenuItem {
  MenuRef menu = nullptr;
  MenuItemIndex item = 0;
};

MenuItem ItemOf(UInt32 command) {
  MenuItem found;
  GetIndMenuItemWithCommandID(nullptr, command, 1, &found.menu, &found.item);
  return found;
}

// The item of `menu` whose submenu is `submenu` (for the menu bar's root: the title's index).
MenuItemIndex ItemHolding(MenuRef menu, MenuRef submenu) {
  for (MenuItemIndex item = 1; item <= CountMenuItems(menu); ++item) {
    MenuRef held = nullptr;
    GetMenuItemHierarchicalMenu(menu, item, &held);
    if (held == submenu)
      return item;
  }
  return 0;
}

// The menu of the menu bar that holds `menu`, directly or in a submenu.
MenuRef BarMenuHolding(MenuRef menu) {
  MenuRef root = AcquireRootMenu();
  MenuRef found = nullptr;
  for (MenuItemIndex title = 1; title <= CountMenuItems(root) && found == nullptr; ++title) {
    MenuRef bar = nullptr;
    GetMenuItemHierarchicalMenu(root, title, &bar);
    if (bar == menu || (bar && ItemHolding(bar, menu) != 0))
      found = bar;
  }
  CFRelease(root);
  return found;
}

CGPoint TitlePoint(MenuRef barMenu) {
  MenuRef root = AcquireRootMenu();
  const HIRect box = StandIn_MenuBarTitleBounds(ItemHolding(root, barMenu));
  CFRelease(root);
  return CGPointMake(CGRectGetMidX(box), CGRectGetMidY(box));
}

// The open menus, as the program shows them now.
bool MenusOpen(std::vector<MenuRef> const& menus) {
  std::vector<StandIn_ShownMenu> const shown = StandIn_ShownMenus();
  if (shown.size() != menus.size())
    return false;
  for (std::size_t i = 0; i < menus.size(); ++i)
    if (shown[i].menu != menus[i])
      return false;
  return true;
}

// The middle of an item of an open menu on the screen, and a point near its left end.
CGPoint OpenItemPoint(std::size_t level, MenuItemIndex item, CGFloat along = 0.5) {
  StandIn_ShownMenu const shown = StandIn_ShownMenus().at(level);
  HIRect const row = StandIn_MenuItemBounds(shown.menu, item);
  return CGPointMake(shown.place.origin.x + row.origin.x + row.size.width * along,
                     shown.place.origin.y + CGRectGetMidY(row));
}

// ---- the menu bar -------------------------------------------------------------------------

struct MenuProbe : MKRX_SheetViewProbe {
  int stage = 0;
  MKRX_ScreenMatch submenuShown;
  bool submenuBesideItem = false;
  IMPN_BackupAlignment afterPlates = kIMPN_AlignPressSheets;
  IMPN_BackupAlignment afterPressSheets = kIMPN_AlignPlates;
  std::size_t windowsShown = 0;
  bool nothingChosen = true;  // by a disabled item or a release outside
  std::vector<WindowRef> beforeAbout;
  WindowRef aboutWindow = nullptr;
  bool aboutDialogShown = false;
  bool aboutWindowHidden = false;
  WindowRef aboutDialog = nullptr;
  std::string legalShown;  // the About dialog's legal text as it showed
  std::string legalTyped;  // and after the keys
  bool legalFocused = false;

  void GoTo(int next) {
    stage = next;
    RestartStageClock();
  }
};

// A window the program shows now that it did not show before.
WindowRef NewWindowAmong(std::vector<WindowRef> const& before) {
  for (WindowRef window : MKRX_ShownWindows())
    if (std::find(before.begin(), before.end(), window) == before.end())
      return window;
  return nullptr;
}

WindowRef ShownAboutDialog() {
  for (WindowRef window : MKRX_ShownWindows())
    if (dynamic_cast<MKRX_AboutDialog*>(PPXA::Window::GetWindowObject(window)))
      return window;
  return nullptr;
}

bool AboutDialogShown() {
  return ShownAboutDialog() != nullptr;
}

HIViewRef LegalTextView(WindowRef aboutDialog) {
  HIViewRef legal = nullptr;
  HIViewFindByID(HIViewGetRoot(aboutDialog), ControlID{0x4C65676C, 0}, &legal);  // 'Legl'
  return legal;
}

std::string TextOfLegalView(HIViewRef legal) {
  CFStringRef text = StandIn_TXNCopyText(HITextViewGetTXNObject(legal));
  if (text == nullptr)
    return std::string();
  std::string utf8(static_cast<std::size_t>(CFStringGetMaximumSizeForEncoding(
                       CFStringGetLength(text), kCFStringEncodingUTF8)) +
                       1,
                   '\0');
  CFStringGetCString(text, utf8.data(), static_cast<CFIndex>(utf8.size()), kCFStringEncodingUTF8);
  CFRelease(text);
  utf8.resize(std::strlen(utf8.c_str()));
  return utf8;
}

void TapKey(Display* driver, KeySym symbol) {
  MKRX_PressKey(driver, symbol, true);
  MKRX_PressKey(driver, symbol, false);
}

void MenuTimer(EventLoopTimerRef timer, void* data) {
  MenuProbe& probe = *static_cast<MenuProbe*>(data);
  if (probe.GaveUp(timer))
    return;
  MenuItem const plates = ItemOf(kPlates);
  MenuItem const pressSheets = ItemOf(kPressSheets);
  MenuRef const view = BarMenuHolding(plates.menu);
  MenuItemIndex const alignment = ItemHolding(view, plates.menu);
  MenuItem const about = ItemOf(kAbout);
  MenuItem const clipPaths = ItemOf(kClipPaths);
  switch (probe.stage) {
    case 0:  // the job shows, the splash gone: pressed on View
      // The press lands where the display shows the program only once the loop has presented
      // it: before, the menu bar may not be on the display yet and the press goes to the desk.
      // The windows counted here are those the menus must leave as they are.
      if (!MKRX_SampleJobShown(probe) ||
          !MKRX_XWindowViewable(probe.driver, probe.presenter->MenuBarXWindow()) ||
          !probe.CatchFrontView(MKRX_ShownSheetWindows()))
        return;
      probe.windowsShown = MKRX_ShownWindows().size();
      MoveTo(probe.driver, TitlePoint(view));
      Button(probe.driver, true);
      probe.GoTo(1);
      return;
    case 1:  // View is open: down its items to Back-up Alignment
    case 4:
      if (!MenusOpen({view}))
        return;
      MoveTo(probe.driver, OpenItemPoint(0, alignment, 0.2));
      MoveTo(probe.driver, OpenItemPoint(0, alignment, 0.8));
      probe.GoTo(probe.stage + 1);
      return;
    case 2:    // the submenu shows beside it: along into it and released on Plates
    case 5: {  // again, and clicked on Press Sheets
      if (!MenusOpen({view, plates.menu}) || !probe.watch.Settled(MKRX_ShownWindows()))
        return;
      if (probe.stage == 2) {
        std::vector<StandIn_ShownMenu> const shown = StandIn_ShownMenus();
        HIRect const row = StandIn_MenuItemBounds(view, alignment);
        probe.submenuBesideItem =
            shown[1].place.origin.x == CGRectGetMaxX(shown[0].place) - 1 &&
            shown[1].place.origin.y + StandIn_MenuItemBounds(plates.menu, 1).origin.y ==
                shown[0].place.origin.y + row.origin.y;
        probe.submenuShown = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver,
                                                         "mac-menus-backup-alignment");
      }
      MoveTo(probe.driver, OpenItemPoint(1, 1, 0.3));
      MoveTo(probe.driver, OpenItemPoint(1, probe.stage == 2 ? plates.item : pressSheets.item));
      if (probe.stage == 5)
        Button(probe.driver, true);
      Button(probe.driver, false);
      probe.GoTo(probe.stage + 1);
      return;
    }
    case 3:  // Plates chosen once the menus closed; this time a click leaves View open
      if (!StandIn_ShownMenus().empty() || probe.view->GetBackupAlignment() != kIMPN_AlignPlates)
        return;
      probe.afterPlates = probe.view->GetBackupAlignment();
      MoveTo(probe.driver, TitlePoint(view));
      Button(probe.driver, true);
      Button(probe.driver, false);
      probe.GoTo(4);
      return;
    case 6:  // Press Sheets chosen; then View again
      if (!StandIn_ShownMenus().empty() ||
          probe.view->GetBackupAlignment() != kIMPN_AlignPressSheets)
        return;
      probe.afterPressSheets = probe.view->GetBackupAlignment();
      MoveTo(probe.driver, TitlePoint(view));
      Button(probe.driver, true);
      probe.GoTo(20);
      return;
    case 20:  // released on Source Clip Paths, disabled for a sheet without them
    case 22:  // released outside the menus, over the sheet
      if (!MenusOpen({view}))
        return;
      if (probe.stage == 20) {
        MoveTo(probe.driver, OpenItemPoint(0, clipPaths.item));
      } else {
        HIRect const bounds = StandIn_ShownMenus().front().place;
        MoveTo(probe.driver, CGPointMake(CGRectGetMaxX(bounds) + 150, CGRectGetMidY(bounds)));
      }
      Button(probe.driver, false);
      probe.GoTo(probe.stage + 1);
      return;
    case 21:  // nothing chosen: View again
    case 23:  // nothing chosen again; then About, plainly
      if (!StandIn_ShownMenus().empty())
        return;
      probe.nothingChosen = probe.nothingChosen && !probe.view->ShowSourceClipPaths() &&
                            probe.view->GetBackupAlignment() == kIMPN_AlignPressSheets &&
                            MKRX_ShownWindows().size() == probe.windowsShown;
      MoveTo(probe.driver, TitlePoint(probe.stage == 21 ? view : about.menu));
      Button(probe.driver, true);
      probe.GoTo(probe.stage == 21 ? 22 : 7);
      return;
    case 7:
    case 9:
      if (!MenusOpen({about.menu}))
        return;
      probe.beforeAbout = MKRX_ShownWindows();
      // The second time Option (Alt) goes down while the menu is open: what counts is the keys
      // held as the item is chosen (and a window manager may take Alt with a press for itself).
      if (probe.stage == 9)
        MKRX_PressKey(probe.driver, XK_Alt_L, true);
      MoveTo(probe.driver, OpenItemPoint(0, about.item));
      Button(probe.driver, false);
      if (probe.stage == 9) {
        MKRX_PressKey(probe.driver, XK_Alt_L, false);
        XFlush(probe.driver);
      }
      probe.GoTo(probe.stage + 1);
      return;
    case 8:  // the about window shows; then About with Option (Alt) held
      probe.aboutWindow = NewWindowAmong(probe.beforeAbout);
      if (probe.aboutWindow == nullptr || AboutDialogShown())
        return;
      MoveTo(probe.driver, TitlePoint(about.menu));
      Button(probe.driver, true);
      probe.GoTo(9);
      return;
    case 10: {
      probe.aboutDialog = ShownAboutDialog();
      if (probe.aboutDialog == nullptr || !probe.watch.Settled(MKRX_ShownWindows()))
        return;
      probe.aboutDialogShown = true;
      probe.aboutWindowHidden = !IsWindowVisible(probe.aboutWindow);
      // Into the legal text, then keys that would edit it; Command-W comes after them, so the
      // dialog hides only once they were taken.
      HIViewRef const legal = LegalTextView(probe.aboutDialog);
      probe.legalShown = TextOfLegalView(legal);
      const HIPoint inText = MKRX_ScreenPointOfView(legal, CGPointMake(60, 18));
      MKRX_Click(probe.driver, static_cast<int>(inText.x), static_cast<int>(inText.y));
      for (KeySym key : {XK_x, XK_y, XK_BackSpace, XK_Delete})
        TapKey(probe.driver, key);
      MKRX_PressWithCommand(probe.driver, XK_v);
      MKRX_PressWithCommand(probe.driver, XK_w);
      XFlush(probe.driver);
      probe.GoTo(11);
      return;
    }
    case 11: {
      if (IsWindowVisible(probe.aboutDialog))
        return;
      HIViewRef const legal = LegalTextView(probe.aboutDialog);
      probe.legalTyped = TextOfLegalView(legal);
      HIViewRef focus = nullptr;
      GetKeyboardFocus(probe.aboutDialog, &focus);
      probe.legalFocused = focus == legal;
      probe.GoTo(12);
      MKRX_StopProbing(timer, probe.driver);
      return;
    }
    default:
      return;
  }
}

TEST_F(MKRX_ProgramScreenTest, TheBackupAlignmentSubmenuAndOptionAboutWorkFromTheMenuBar) {
  MenuProbe probe;
  AttachProbe(probe);

  EXPECT_EQ(0, RunProgram(&MenuTimer, &probe));

  EXPECT_EQ(12, probe.stage);
  EXPECT_TRUE(probe.submenuBesideItem);
  EXPECT_GT(probe.submenuShown.compared, 10000);
  EXPECT_EQ(0, probe.submenuShown.mismatches) << "first at " << probe.submenuShown.firstMismatch;
  EXPECT_EQ(kIMPN_AlignPlates, probe.afterPlates);
  EXPECT_EQ(kIMPN_AlignPressSheets, probe.afterPressSheets);
  EXPECT_TRUE(probe.nothingChosen);
  EXPECT_TRUE(probe.aboutDialogShown);
  EXPECT_TRUE(probe.aboutWindowHidden);
  EXPECT_TRUE(probe.legalFocused);
  EXPECT_NE(std::string::npos, probe.legalShown.find("Copyright"));
  EXPECT_EQ(probe.legalShown, probe.legalTyped);
}

// ---- pop-up buttons -----------------------------------------------------------------------

// The middle of a view on the screen.
CGPoint ViewMiddle(HIViewRef view) {
  HIRect bounds{};
  HIViewGetBounds(view, &bounds);
  return MKRX_ScreenPointOfView(view, CGPointMake(CGRectGetMidX(bounds), CGRectGetMidY(bounds)));
}

// The open pop-up menu shows over its button: the current item checked, level with the button.
bool OpenOverButton(HIViewRef popUp) {
  std::vector<StandIn_ShownMenu> const shown = StandIn_ShownMenus();
  if (shown.size() != 1 || shown[0].menu != GetControlPopupMenuHandle(popUp))
    return false;
  SInt32 const value = GetControl32BitValue(popUp);
  HIRect const row = StandIn_MenuItemBounds(shown[0].menu, static_cast<MenuItemIndex>(value));
  CGPoint const middle = ViewMiddle(popUp);
  return shown[0].checked == value &&
         std::abs(shown[0].place.origin.y + CGRectGetMidY(row) - middle.y) <= 1;
}

struct UnitsProbe : MKRX_Probe {
  int stage = 0;
  HIViewRef popUp = nullptr;
  SInt32 first = 0;
  SInt32 picked = 0;
  long shownUnits = -1;  // what the dialog takes the units to be
  bool openOverButton = false;
  MKRX_ScreenMatch open;
  SInt32 afterEscape = 0;

  void GoTo(int next) {
    stage = next;
    RestartStageClock();
  }
};

MKRX_InkCoverageDialog* ShownInkCoverage() {
  for (WindowRef window : MKRX_ShownWindows())
    if (auto* dialog = dynamic_cast<MKRX_InkCoverageDialog*>(PPXA::Window::GetWindowObject(window)))
      return dialog;
  return nullptr;
}

void UnitsTimer(EventLoopTimerRef timer, void* data) {
  UnitsProbe& probe = *static_cast<UnitsProbe*>(data);
  if (probe.GaveUp(timer))
    return;
  MKRX_InkCoverageDialog* dialog = ShownInkCoverage();
  switch (probe.stage) {
    case 0:
      if (!MKRX_SampleJobShown(probe))
        return;
      MKRX_SendCommand(GetApplicationEventTarget(), kInkCoverage);
      probe.GoTo(1);
      return;
    case 1:  // the dialog shows: pressed on its units pop-up
      if (dialog == nullptr || !probe.watch.Settled(MKRX_ShownWindows()))
        return;
      HIViewFindByID(HIViewGetRoot(dialog->GetSysWindow()), kUnitsPopUp, &probe.popUp);
      if (probe.popUp == nullptr)
        return;
      probe.first = GetControl32BitValue(probe.popUp);
      MoveTo(probe.driver, ViewMiddle(probe.popUp));
      Button(probe.driver, true);
      probe.GoTo(2);
      return;
    case 2: {  // open over the button: down to the next unit and released there
      if (StandIn_ShownMenus().empty() || !probe.watch.Settled(MKRX_ShownWindows()))
        return;
      probe.openOverButton = OpenOverButton(probe.popUp);
      probe.open = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-popup-units");
      UInt16 const count = CountMenuItems(GetControlPopupMenuHandle(probe.popUp));
      probe.picked = probe.first % count + 1;
      MoveTo(probe.driver, OpenItemPoint(0, static_cast<MenuItemIndex>(probe.picked), 0.3));
      MoveTo(probe.driver, OpenItemPoint(0, static_cast<MenuItemIndex>(probe.picked)));
      Button(probe.driver, false);
      probe.GoTo(3);
      return;
    }
    case 3:  // the unit taken: a click opens the pop-up again
      if (!StandIn_ShownMenus().empty() || GetControl32BitValue(probe.popUp) != probe.picked)
        return;
      probe.shownUnits = dialog->GetUnitsPopup().ControlValue();
      MoveTo(probe.driver, ViewMiddle(probe.popUp));
      Button(probe.driver, true);
      Button(probe.driver, false);
      probe.GoTo(4);
      return;
    case 4:  // open: Escape over another item
      if (StandIn_ShownMenus().empty())
        return;
      MoveTo(probe.driver, OpenItemPoint(0, static_cast<MenuItemIndex>(probe.first)));
      MKRX_PressKey(probe.driver, XK_Escape, true);
      MKRX_PressKey(probe.driver, XK_Escape, false);
      XFlush(probe.driver);
      probe.GoTo(5);
      return;
    case 5:
      if (!StandIn_ShownMenus().empty())
        return;
      probe.afterEscape = GetControl32BitValue(probe.popUp);
      dialog->Close();
      probe.GoTo(6);
      return;
    case 6:
      if (dialog != nullptr)
        return;
      probe.GoTo(7);
      MKRX_StopProbing(timer, probe.driver);
      return;
    default:
      return;
  }
}

TEST_F(MKRX_ProgramScreenTest, AUnitsPopUpPicksAUnitAndEscapeLeavesIt) {
  UnitsProbe probe;
  AttachProbe(probe);

  EXPECT_EQ(0, RunProgram(&UnitsTimer, &probe));

  EXPECT_EQ(7, probe.stage);
  EXPECT_TRUE(probe.openOverButton);
  EXPECT_GT(probe.open.compared, 10000);
  EXPECT_EQ(0, probe.open.mismatches) << "first at " << probe.open.firstMismatch;
  EXPECT_NE(probe.first, probe.picked);
  EXPECT_EQ(probe.picked - 1, probe.shownUnits);
  EXPECT_EQ(probe.picked, probe.afterEscape);
}

struct VersionProbe : MKRX_Probe {
  std::string folder;
  int stage = 0;
  MKRX_SheetWindow* window = nullptr;
  HIViewRef popUp = nullptr;
  MKRX_ScreenMatch open;
  SInt32 before = 0;
  long plates = 0;
  long wrong = 0;

  void GoTo(int next) {
    stage = next;
    RestartStageClock();
  }
};

// The plate-version pop-up of the window's sheet panel, once the separations palette shows it.
HIViewRef VersionPopUpOf(MKRX_SheetWindow* window) {
  MKRX_SeparationWindow* palette = MKRX_PaletteManager::GetSeparationWindow();
  MKRX_SheetPanel* panel = window->GetSheetPanel();
  if (palette == nullptr || palette->GetPanel() != panel || panel->GetVersionPanel() == nullptr)
    return nullptr;
  HIViewRef popUp = panel->GetVersionPanel()->VersionPopup().GetView();
  return popUp && HIViewIsVisible(popUp) && IsWindowVisible(palette->GetSysWindow()) ? popUp
                                                                                     : nullptr;
}

void VersionTimer(EventLoopTimerRef timer, void* data) {
  VersionProbe& probe = *static_cast<VersionProbe*>(data);
  if (probe.GaveUp(timer))
    return;
  switch (probe.stage) {
    case 0:
      if (!MKRX_SampleJobShown(probe))
        return;
      probe.window = MKRX_OpenVersionedSheet(probe.folder);
      probe.GoTo(1);
      return;
    case 1:  // the palette shows the versioned sheet, its first version chosen: pressed on the
             // version pop-up
      probe.popUp = probe.window ? VersionPopUpOf(probe.window) : nullptr;
      if (probe.popUp == nullptr || !probe.watch.Settled(MKRX_ShownWindows()))
        return;
      probe.before = GetControl32BitValue(probe.popUp);
      MoveTo(probe.driver, ViewMiddle(probe.popUp));
      Button(probe.driver, true);
      probe.GoTo(2);
      return;
    case 2:  // open: down to the second version (after Common and the first) and released there
      if (StandIn_ShownMenus().empty() || !probe.watch.Settled(MKRX_ShownWindows()))
        return;
      probe.open =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-popup-plate-version");
      MoveTo(probe.driver, OpenItemPoint(0, 3, 0.3));
      MoveTo(probe.driver, OpenItemPoint(0, 3));
      Button(probe.driver, false);
      probe.GoTo(3);
      return;
    case 3: {  // the second version chosen: only its plates and the common ones show
      if (!StandIn_ShownMenus().empty() || GetControl32BitValue(probe.popUp) != 3)
        return;
      IMPN_Sheet* sheet = MKRX_SheetViewOf(probe.window->GetSysWindow())->GetSheet();
      USTR_String const version = sheet->GetVersionNames().at(2);
      for (IMPN_Surface* surface : {&sheet->GetFrontSurface(), &sheet->GetBackSurface()})
        for (IMPN_Separation* plate : surface->GetSeparations()) {
          ++probe.plates;
          if (plate->IsVisible() != (plate->IsCommonToAllVersions() || plate->HasVersion(version)))
            ++probe.wrong;
        }
      probe.GoTo(4);
      MKRX_StopProbing(timer, probe.driver);
      return;
    }
    default:
      return;
  }
}

TEST_F(MKRX_ProgramScreenTest, ThePlateVersionPopUpShowsTheSecondVersionsPlates) {
  std::string const scratch = std::filesystem::temp_directory_path() / "mkrx_popup_XXXXXX";
  std::vector<char> folder(scratch.begin(), scratch.end());
  folder.push_back('\0');
  ASSERT_NE(nullptr, ::mkdtemp(folder.data()));
  VersionProbe probe;
  AttachProbe(probe);
  probe.folder = folder.data();

  EXPECT_EQ(0, RunProgram(&VersionTimer, &probe));
  std::error_code ignored;
  std::filesystem::remove_all(probe.folder, ignored);

  EXPECT_EQ(4, probe.stage);
  EXPECT_EQ(2, probe.before);  // the first version
  EXPECT_GT(probe.open.compared, 10000);
  EXPECT_EQ(0, probe.open.mismatches) << "first at " << probe.open.firstMismatch;
  EXPECT_EQ(10, probe.plates);
  EXPECT_EQ(0, probe.wrong);
}

// ---- the Help menu ------------------------------------------------------------------------

constexpr UInt32 kShowHelpBook = 0x61686C70;  // 'ahlp', the Help menu's item

enum class HelpStage {
  kOpening,
  kMenuOpen,
  kChosenFromTheMenu,
  kChosenByItsKey,
  kDone
};

struct HelpProbe : MKRX_StagedProbe<HelpStage> {
  std::string asked;  // the file the test's viewer writes each page it is asked to open into
  std::vector<std::string> opened;
};

std::vector<std::string> PagesAsked(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> pages;
  for (std::string line; std::getline(in, line);)
    pages.push_back(line);
  return pages;
}

void HelpStep(HelpProbe& probe, EventLoopTimerRef timer) {
  MenuItem const help = ItemOf(kShowHelpBook);
  switch (probe.stage) {
    case HelpStage::kOpening:  // a click on the menu bar's Help
      if (!MKRX_SampleJobShown(probe) ||
          !MKRX_XWindowViewable(probe.driver, probe.presenter->MenuBarXWindow()) ||
          help.menu == nullptr)
        return;
      MoveTo(probe.driver, TitlePoint(help.menu));
      Button(probe.driver, true);
      Button(probe.driver, false);
      probe.Enter(HelpStage::kMenuOpen);
      return;
    case HelpStage::kMenuOpen:  // a click on its item
      if (!MenusOpen({help.menu}))
        return;
      MoveTo(probe.driver, OpenItemPoint(0, help.item));
      Button(probe.driver, true);
      Button(probe.driver, false);
      probe.Enter(HelpStage::kChosenFromTheMenu);
      return;
    case HelpStage::kChosenFromTheMenu:  // the viewer was started; then Command-?
      if (PagesAsked(probe.asked).size() < 1 || !StandIn_ShownMenus().empty())
        return;
      MKRX_PressKey(probe.driver, XK_Control_L, true);
      MKRX_PressKey(probe.driver, XK_Shift_L, true);
      MKRX_PressKey(probe.driver, XK_slash, true);
      MKRX_PressKey(probe.driver, XK_slash, false);
      MKRX_PressKey(probe.driver, XK_Shift_L, false);
      MKRX_PressKey(probe.driver, XK_Control_L, false);
      XFlush(probe.driver);
      probe.Enter(HelpStage::kChosenByItsKey);
      return;
    case HelpStage::kChosenByItsKey:
      if (PagesAsked(probe.asked).size() < 2)
        return;
      probe.opened = PagesAsked(probe.asked);
      probe.Finish(timer);
      return;
    case HelpStage::kDone:
      return;
  }
}

// A viewer of the test's own on the PATH while it lives, which notes each page it is asked to open
// in a file of the home.
class TestViewer {
public:
  explicit TestViewer(std::string const& home) : m_Asked(home + "/pages-asked") {
    namespace fs = std::filesystem;
    fs::path const viewer = fs::path(home) / "viewer" / "xdg-open";
    fs::create_directories(viewer.parent_path());
    std::ofstream(viewer) << "#!/bin/sh\necho \"$1\" >> " << m_Asked << "\n";
    fs::permissions(viewer, fs::perms::owner_all);
    m_Path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (viewer.parent_path().string() + ":" + m_Path).c_str(), 1);
  }
  ~TestViewer() { ::setenv("PATH", m_Path.c_str(), 1); }
  TestViewer(TestViewer const&) = delete;
  TestViewer& operator=(TestViewer const&) = delete;

  std::string const& Asked() const { return m_Asked; }
  // The help book's front page in the bundle of the tests.
  static std::string FrontPage() {
    namespace fs = std::filesystem;
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "Resources" /
            "en.lproj" / "HalvorenKRXHelp" / "index.html")
        .string();
  }

private:
  std::string m_Asked;
  std::string m_Path;
};

TEST_F(MKRX_ProgramScreenTest, TheHelpMenuAndCommandQuestionMarkOpenTheHelpBooksFrontPage) {
  HelpProbe probe;
  bool done = false;
  {
    TestViewer const viewer(Home());
    probe.asked = viewer.Asked();
    done = RunStages<&HelpStep>(probe);
  }
  ASSERT_TRUE(done);
  std::string const front = TestViewer::FrontPage();
  EXPECT_EQ((std::vector<std::string>{front, front}), probe.opened);
}

// ---- Help with Preferences open behind a sheet window -------------------------------------

constexpr UInt32 kPreferences = 0x70726566;  // 'pref'

enum class HelpBehindStage {
  kOpening,
  kPreferencesShown,
  kSheetInFront,
  kChosenByItsKey,
  kPreferencesInFront,
  kPreferencesClosed,
  kDone
};

struct HelpBehindProbe : MKRX_StagedProbe<HelpBehindStage> {
  std::string asked;
  WindowRef sheet = nullptr;
  std::vector<std::string> opened;
  bool enabled = false;  // the Help item, once its key worked
  MKRX_ScreenMatch shown;
};

// A point of the window's title bar that no other window covers, clear of its boxes; false where
// there is none.
bool UncoveredTitlePoint(WindowRef window, CGPoint* point) {
  Rect title{};
  GetWindowBounds(window, kWindowTitleBarRgn, &title);
  short const y = static_cast<short>((title.top + title.bottom) / 2);
  for (short x = static_cast<short>(title.left + 80); x < title.right - 10; x += 10) {
    WindowRef hit = nullptr;
    if (FindWindow(Point{y, x}, &hit) == inDrag && hit == window) {
      *point = CGPointMake(x, y);
      return true;
    }
  }
  return false;
}

void PressCommandQuestionMark(Display* driver) {
  MKRX_PressKey(driver, XK_Control_L, true);
  MKRX_PressKey(driver, XK_Shift_L, true);
  MKRX_PressKey(driver, XK_slash, true);
  MKRX_PressKey(driver, XK_slash, false);
  MKRX_PressKey(driver, XK_Shift_L, false);
  MKRX_PressKey(driver, XK_Control_L, false);
  XFlush(driver);
}

void HelpBehindStep(HelpBehindProbe& probe, EventLoopTimerRef timer) {
  MKRX_PreferencesDialog* const dialog = MKRX_PreferencesDialog::OpenDialog();
  std::vector<WindowRef> const shown = MKRX_ShownWindows();
  // Asked once a firing, after the sample job showed (which watches the sheet windows only).
  auto settled = [&] { return probe.watch.Settled(shown); };
  switch (probe.stage) {
    case HelpBehindStage::kOpening:
      if (!MKRX_SampleJobShown(probe) || ItemOf(kShowHelpBook).menu == nullptr)
        return;
      probe.sheet = MKRX_ShownSheetWindows().front();
      MKRX_PressWithCommand(probe.driver, XK_comma);
      probe.Enter(HelpBehindStage::kPreferencesShown);
      return;
    case HelpBehindStage::kPreferencesShown: {
      CGPoint title{};
      if (dialog == nullptr || shown.front() != dialog->GetSysWindow() || !settled() ||
          !UncoveredTitlePoint(probe.sheet, &title))
        return;
      // Command-? with the dialog in front, which allows no Help; then the sheet forward.
      PressCommandQuestionMark(probe.driver);
      MKRX_Click(probe.driver, static_cast<int>(title.x), static_cast<int>(title.y));
      probe.Enter(HelpBehindStage::kSheetInFront);
      return;
    }
    case HelpBehindStage::kSheetInFront:
      if (dialog == nullptr || !IsWindowActive(probe.sheet) || !settled())
        return;
      PressCommandQuestionMark(probe.driver);
      probe.Enter(HelpBehindStage::kChosenByItsKey);
      return;
    case HelpBehindStage::kChosenByItsKey: {
      if (PagesAsked(probe.asked).empty() || !settled())
        return;
      probe.opened = PagesAsked(probe.asked);
      MenuItem const help = ItemOf(kShowHelpBook);
      probe.enabled = IsMenuItemEnabled(help.menu, help.item);
      probe.shown = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver,
                                                "mac-help-behind-preferences");
      // Preferences forward again (the sheet window may cover all of it), and closed.
      MKRX_PressWithCommand(probe.driver, XK_comma);
      probe.Enter(HelpBehindStage::kPreferencesInFront);
      return;
    }
    case HelpBehindStage::kPreferencesInFront:
      if (dialog == nullptr || !IsWindowActive(dialog->GetSysWindow()) || !settled())
        return;
      MKRX_PressKey(probe.driver, XK_Escape, true);
      MKRX_PressKey(probe.driver, XK_Escape, false);
      XFlush(probe.driver);
      probe.Enter(HelpBehindStage::kPreferencesClosed);
      return;
    case HelpBehindStage::kPreferencesClosed:
      if (dialog != nullptr || !settled())
        return;
      probe.opened = PagesAsked(probe.asked);  // the dialog's Command-? opened nothing
      break;
    case HelpBehindStage::kDone:
      return;
  }
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, CommandQuestionMarkOpensTheHelpBookWithPreferencesBehindASheet) {
  HelpBehindProbe probe;
  bool done = false;
  {
    TestViewer const viewer(Home());
    probe.asked = viewer.Asked();
    done = RunStages<&HelpBehindStep>(probe);
  }
  ASSERT_TRUE(done);
  EXPECT_EQ(std::vector<std::string>{TestViewer::FrontPage()}, probe.opened);
  EXPECT_TRUE(probe.enabled);
  EXPECT_EQ(0, probe.shown.mismatches) << probe.shown.firstMismatch;
}

}  // namespace
