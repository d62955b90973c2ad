// The sheet window with the program's own resources (menu, shortcuts, tool bar, icons): its bars,
// the commands' states, the shortcuts, the status panes, the Window menu, the palettes'
// comings and goings and the commands that reach the view, the palettes and the application.
// The frame parts before the docking library, whose windowsx.h macros would rename members of
// theirs; the palette's parts before it too.
#include <atlframe.h>

#include "WKRX/WKRX_SeparationWindow.h"

#include "WKRX/WKRX_SheetWindow.h"

#include "GFIL/GFIL_Utils.h"
#include "IMPN/IMPN_Preferences.h"
#include "IMPN/IMPN_Registry.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Surface.h"
#include "WKRX/WKRX_FocusHandOver.h"
#include "WKRX/WKRX_SheetHandOver.h"
#include "WKRX/WKRX_Startup.h"
#include "support/WKRX_ProgramResources.h"
#include "support/WKRX_ShellTest.h"
#include "win/DibCanvas.h"
#include "win/ResourceLibrary.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Stands in for the application window: keeps the private messages it gets.
class Owner {
public:
  Owner() {
    static const std::wstring sm_Class =
        L"WKRX_FrameOwner" + std::to_wstring(GetCurrentProcessId());
    static const ATOM sm_Atom = [] {
      WNDCLASSW windowClass = {};
      windowClass.lpfnWndProc = Procedure;
      windowClass.hInstance = GetModuleHandleW(nullptr);
      windowClass.lpszClassName = sm_Class.c_str();
      return RegisterClassW(&windowClass);
    }();
    m_Window = CreateWindowExW(0, MAKEINTATOM(sm_Atom), L"owner", WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    sm_Received.clear();
  }
  ~Owner() { DestroyWindow(m_Window); }
  Owner(const Owner&) = delete;
  Owner& operator=(const Owner&) = delete;
  operator HWND() const { return m_Window; }

  static int Count(UINT message) {
    int count = 0;
    for (const MSG& m : sm_Received)
      count += m.message == message ? 1 : 0;
    return count;
  }
  static inline std::vector<MSG> sm_Received;

private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_APP) {
      MSG m = {window, message, wParam, lParam, 0, {0, 0}};
      sm_Received.push_back(m);
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  HWND m_Window = nullptr;
};

class WKRXSheetFrame : public WKRX_ShellTest {
protected:
  void SetUp() override {
    WKRX_ShellTest::SetUp();
    ASSERT_NE(m_Resources.Module(), nullptr) << "HalvorenKRX.exe not found";
    m_System.keyState = [this](int key) -> SHORT { return key == VK_CAPITAL && m_Caps ? 1 : 0; };
    m_Scope.reset();
    m_Scope = std::make_unique<WKRX_SystemScope>(m_System);
    m_Units = IMPN_Preferences::sm_PreferredLinearUnits;
    m_Frame = MakeFrame(0xA001);
  }
  void TearDown() override {
    for (auto& frame : m_Frames)
      if (frame->IsWindow())
        frame->DestroyWindow();
    m_Frames.clear();
    IMPN_Preferences::sm_PreferredLinearUnits = m_Units;
    WKRX_ShellTest::TearDown();
  }

  WKRX_SheetWindow* MakeFrame(UINT serial) {
    m_Frames.push_back(std::make_unique<WKRX_SheetWindow>(serial));
    RECT rect = {10, 10, 700, 520};
    EXPECT_NE(m_Frames.back()->CreateEx(m_Owner, rect), nullptr);
    return m_Frames.back().get();
  }

  IMPN_SheetReference MakeSheet(const std::string& title = "Leaflet",
                                const std::vector<std::string>& inks = {"Black"}) {
    GFIL_FileSpecVector files;
    ++m_SheetCount;
    for (const std::string& ink : inks) {
      const std::wstring name = L"front" + std::to_wstring(m_SheetCount) + L"_" +
                                std::wstring(ink.begin(), ink.end()) + L".krx";
      files.push_back(GFIL_SpecFromPlatformPath(m_Folder.WritePreview(name, title, 0, ink)));
    }
    IMPN_Registry registry;
    registry.RegisterFiles(files, false);
    std::vector<IMPN_Sheet*> sheets;
    registry.GetAllSheets(sheets);
    EXPECT_EQ(sheets.size(), 1u);
    return IMPN_SheetReference(sheets.empty() ? nullptr : sheets[0]);
  }

  // A sheet whose Black is common to all versions and whose Cyan belongs to version "A".
  IMPN_SheetReference MakeVersionedSheet() {
    GFIL_FileSpecVector files;
    const std::pair<const char*, std::vector<std::string>> plates[] = {{"Black", {""}},
                                                                       {"Cyan", {"A"}}};
    for (const auto& [ink, versions] : plates) {
      PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(512, 512, 8);
      file.job.title = "Versioned";
      file.job.inkName = ink;
      file.job.versions = versions;
      const std::string name = ink;
      const std::wstring path =
          m_Folder.File(L"versioned_" + std::wstring(name.begin(), name.end()) + L".krx");
      PreviewFixture::Write(std::filesystem::path(path).u8string(), file);
      files.push_back(GFIL_SpecFromPlatformPath(path));
    }
    IMPN_Registry registry;
    registry.RegisterFiles(files, false);
    std::vector<IMPN_Sheet*> sheets;
    registry.GetAllSheets(sheets);
    EXPECT_EQ(sheets.size(), 1u);
    return IMPN_SheetReference(sheets.empty() ? nullptr : sheets[0]);
  }

  bool Enabled(WKRX_SheetWindow* frame, UINT command) const {
    return (frame->UIGetState(static_cast<int>(command)) & CUpdateUIBase::UPDUI_DISABLED) == 0;
  }
  bool Checked(WKRX_SheetWindow* frame, UINT command) const {
    return (frame->UIGetState(static_cast<int>(command)) & CUpdateUIBase::UPDUI_CHECKED) != 0;
  }

  std::wstring Pane(WKRX_SheetWindow* frame, int index) const {
    wchar_t text[64] = {};
    SendMessageW(frame->StatusBar(), SB_GETTEXTW, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text));
    return text;
  }

  void Command(WKRX_SheetWindow* frame, UINT command) {
    SendMessageW(*frame, WM_COMMAND, command, 0);
  }

  // A key pressed with modifiers, as the message loop offers it to the frame's filter.
  BOOL Shortcut(WKRX_SheetWindow* frame, WPARAM key, bool control, bool shift) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = control ? 0x80 : 0;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_MENU] = 0;
    SetKeyboardState(keys);
    MSG message = {GetActiveWindow(), WM_KEYDOWN, key, 1, 0, {0, 0}};
    const BOOL consumed = frame->PreTranslateMessage(&message);
    keys[VK_CONTROL] = 0;
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    return consumed;
  }

  WKRX_ProgramResources m_Resources;
  Owner m_Owner;
  WKRX_TestFolder m_Folder;
  int m_SheetCount = 0;
  bool m_Caps = false;
  std::int32_t m_Units = 0;
  std::vector<std::unique_ptr<WKRX_SheetWindow>> m_Frames;
  WKRX_SheetWindow* m_Frame = nullptr;
};

TEST_F(WKRXSheetFrame, AnEmptyFrameEnablesOnlyWhatNeedsNoSheet) {
  // Menu bar gone into the command bar: the menu is the frame's own native menu.
  ASSERT_NE(m_Frame->GetMenu(), nullptr);
  ASSERT_NE(m_Frame->ReBar(), nullptr);
  ASSERT_NE(m_Frame->StatusBar(), nullptr);
  EXPECT_EQ(SendMessageW(m_Frame->ReBar(), RB_IDTOINDEX, 0xEB01, 0), 0);
  EXPECT_EQ(SendMessageW(m_Frame->ReBar(), RB_IDTOINDEX, 0xEB00, 0), -1);
  for (const UINT command : {10130u, 10123u, 10126u, 10131u, 10133u, 10136u, 10151u, 10150u, 10209u,
                             10210u, 10212u, 10213u, 10218u, 10219u})
    EXPECT_TRUE(Enabled(m_Frame, command)) << command;
  for (const UINT command :
       {10124u, 10211u, 10148u, 10142u, 10139u, 10164u, 10159u, 10170u, 10172u, 10168u, 10191u,
        10187u, 10175u, 10177u, 10204u, 10202u, 10145u, 10149u, 10144u, 10216u, 10215u, 10138u})
    EXPECT_FALSE(Enabled(m_Frame, command)) << command;
  for (const UINT command : {10148u, 10142u, 10151u, 10150u})
    EXPECT_TRUE(Checked(m_Frame, command)) << command;
  // The menu items take the states as their popup opens.
  const HMENU file = GetSubMenu(m_Frame->GetMenu(), 0);
  SendMessageW(*m_Frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
  EXPECT_NE(GetMenuState(file, 10124, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(GetMenuState(file, 10131, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(GetMenuState(file, 10126, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST_F(WKRXSheetFrame, ASheetEnablesEverythingButTheEditCommandsAndWhatTheSheetLacks) {
  m_Frame->ShowSheet(MakeSheet());
  for (const UINT command :
       {10124u, 10211u, 10148u, 10142u, 10168u, 10191u, 10187u, 10174u, 10183u, 10185u,
        10196u, 10175u, 10177u, 10179u, 10181u, 10180u, 10204u, 10202u, 10206u, 10208u,
        10145u, 10149u, 10144u, 10216u, 10217u, 10214u, 10215u, 10131u, 10136u})
    EXPECT_TRUE(Enabled(m_Frame, command)) << command;
  for (const UINT command : {10138u, 10134u, 10132u, 10135u, 10192u, 10194u, 10198u})
    EXPECT_FALSE(Enabled(m_Frame, command)) << command;
  const int level = static_cast<int>(m_Frame->Viewer().View().ZoomLevel());
  EXPECT_TRUE(Checked(m_Frame, WKRX_Cmd::kZoomLevels[level]));
  EXPECT_TRUE(Checked(m_Frame, WKRX_Cmd::kPanTool));
  // The view's backup mode: press sheets.
  EXPECT_TRUE(Checked(m_Frame, WKRX_Cmd::kBackupPressSheets));
  EXPECT_FALSE(Checked(m_Frame, WKRX_Cmd::kBackupPlates));
  // Palettes: navigation and separations show with the frame, measurement waits.
  m_Frame->ShowWindow(SW_SHOWNA);
  EXPECT_TRUE(m_Frame->NavigationPalette().IsWindowVisible());
  EXPECT_TRUE(m_Frame->SeparationPalette().IsWindowVisible());
  EXPECT_FALSE(m_Frame->MeasurementPalette().IsWindowVisible());
  EXPECT_TRUE(Checked(m_Frame, 10145));
  EXPECT_TRUE(Checked(m_Frame, 10149));
  EXPECT_FALSE(Checked(m_Frame, 10144));
  wchar_t title[128] = {};
  m_Frame->GetWindowTextW(title, 128);
  EXPECT_EQ(std::wstring(title).rfind(L"Halvoren KRX - Leaflet", 0), 0u) << title;
}

TEST_F(WKRXSheetFrame, ShortcutsOfDisabledCommandsDoNothing) {
  m_Frame->ShowWindow(SW_SHOW);
  ::SetActiveWindow(*m_Frame);
  ASSERT_EQ(GetActiveWindow(), m_Frame->m_hWnd);
  // Close Job is disabled in an empty frame, Exit is not.
  Shortcut(m_Frame, 'W', true, false);
  WKRX_PumpMessages();
  EXPECT_EQ(Owner::Count(WKRX_WM_CLOSESHEETWINDOW), 0);
  EXPECT_TRUE(Shortcut(m_Frame, 'Q', true, false));
  WKRX_PumpMessages();
  EXPECT_EQ(Owner::Count(WKRX_WM_QUIT), 1);

  m_Frame->ShowSheet(MakeSheet());
  ::SetActiveWindow(*m_Frame);
  EXPECT_TRUE(Shortcut(m_Frame, 'W', true, false));
  // Ctrl+Shift+W closes all, as the menu says.
  EXPECT_TRUE(Shortcut(m_Frame, 'W', true, true));
  WKRX_PumpMessages();
  EXPECT_EQ(Owner::Count(WKRX_WM_CLOSESHEETWINDOW), 1);
  EXPECT_EQ(Owner::Count(WKRX_WM_CLOSEALLSHEETWINDOWS), 1);
}

TEST_F(WKRXSheetFrame, ShortcutsWorkWhileAPaletteIsActive) {
  m_Frame->ShowSheet(MakeSheet());
  m_Frame->ShowWindow(SW_SHOW);
  ::SetActiveWindow(m_Frame->NavigationPalette());
  ASSERT_EQ(GetActiveWindow(), m_Frame->NavigationPalette().m_hWnd);
  const long rotation = m_Frame->Viewer().View().Rotation();
  EXPECT_TRUE(Shortcut(m_Frame, 'L', true, false));
  WKRX_PumpMessages();
  EXPECT_EQ(m_Frame->Viewer().View().Rotation(), (rotation + 270) % 360);
}

TEST_F(WKRXSheetFrame, ZoomInAndOutFollowTheLevelWhereverItMoves) {
  m_Frame->ShowSheet(MakeSheet());
  WKRX_SheetView& view = m_Frame->Viewer().View();
  Command(m_Frame, 10164);
  EXPECT_EQ(view.ZoomLevel(), 0);
  EXPECT_FALSE(Enabled(m_Frame, WKRX_Cmd::kZoomIn));
  EXPECT_TRUE(Enabled(m_Frame, WKRX_Cmd::kZoomOut));
  EXPECT_TRUE(Checked(m_Frame, 10164));
  Command(m_Frame, WKRX_Cmd::kZoomOut);
  EXPECT_EQ(view.ZoomLevel(), 1);
  EXPECT_TRUE(Checked(m_Frame, 10163));
  EXPECT_FALSE(Checked(m_Frame, 10164));
  EXPECT_TRUE(Enabled(m_Frame, WKRX_Cmd::kZoomIn));
  Command(m_Frame, 10159);
  EXPECT_EQ(view.ZoomLevel(), 12);
  EXPECT_FALSE(Enabled(m_Frame, WKRX_Cmd::kZoomOut));
  EXPECT_TRUE(Enabled(m_Frame, WKRX_Cmd::kZoomIn));
  // A tool zoom reaches the frame as the view's notice.
  view.SetZoomLevel(static_cast<IMPN_ZoomLevel>(0), false);
  IMPN_RectT<double> frame = view.GetNormalizedViewFrame();
  SendMessageW(*m_Frame, WKRX_WM_ZOOMLEVELCHANGED, 12 | (0 << 16),
               reinterpret_cast<LPARAM>(&frame));
  EXPECT_FALSE(Enabled(m_Frame, WKRX_Cmd::kZoomIn));
  EXPECT_TRUE(Checked(m_Frame, 10164));
  EXPECT_FALSE(Checked(m_Frame, 10159));
  m_Frame->OnIdle();
  EXPECT_EQ(Pane(m_Frame, 3), L"8:1");
}

TEST_F(WKRXSheetFrame,
       AViewNoticeRepaintsTheRulersOnlyWhenTheyChangeAndANavigationZoomMovesTheCheck) {
  m_Frame->ShowSheet(MakeSheet());
  m_Frame->ShowWindow(SW_SHOWNA);
  WKRX_SheetView& view = m_Frame->Viewer().View();
  Command(m_Frame, 10161);
  m_Frame->UpdateWindow();
  m_Frame->Viewer().UpdateWindow();
  view.UpdateWindow();
  IMPN_RectT<double> shown = view.GetNormalizedViewFrame();
  // Nothing the rulers show changed: the notice every paint of the view sends repaints nothing.
  SendMessageW(*m_Frame, WKRX_WM_VIEWFRAMECHANGED, 0, reinterpret_cast<LPARAM>(&shown));
  EXPECT_FALSE(GetUpdateRect(m_Frame->Viewer(), nullptr, FALSE));
  // Other units: the rulers repaint; the view, which paints itself, is not asked again.
  IMPN_Preferences::sm_PreferredLinearUnits =
      IMPN_Preferences::sm_PreferredLinearUnits == kIMPN_Inches ? kIMPN_Points : kIMPN_Inches;
  SendMessageW(*m_Frame, WKRX_WM_VIEWFRAMECHANGED, 0, reinterpret_cast<LPARAM>(&shown));
  EXPECT_TRUE(GetUpdateRect(m_Frame->Viewer(), nullptr, FALSE));
  EXPECT_FALSE(GetUpdateRect(view, nullptr, FALSE));

  // A small rectangle from the navigation palette zooms in: the check follows the view.
  ASSERT_TRUE(Checked(m_Frame, 10161));
  IMPN_RectT<double> small(0.1, 0.1, 0.05, 0.05);
  SendMessageW(*m_Frame, WKRX_WM_ZOOMVIEWTORECT, 0, reinterpret_cast<LPARAM>(&small));
  const int level = static_cast<int>(view.ZoomLevel());
  ASSERT_LT(level, 6);
  EXPECT_TRUE(Checked(m_Frame, WKRX_Cmd::kZoomLevels[level]));
  EXPECT_FALSE(Checked(m_Frame, 10161));
}

TEST_F(WKRXSheetFrame, WindowMenuTextsStopBeforeTheFirstBullet) {
  EXPECT_EQ(WKRX_SheetWindow::WindowMenuText(L"Leaflet \u2022 Signature 1"), L"Leaflet");
  EXPECT_EQ(WKRX_SheetWindow::WindowMenuText(L"\u2022 Signature 1"), L"");
  EXPECT_EQ(WKRX_SheetWindow::WindowMenuText(L"Plain"), L"Plain");
}

TEST_F(WKRXSheetFrame, WindowMenusListEveryFrameAndCheckTheirOwn) {
  WKRX_SheetWindow* second = MakeFrame(0xA002);
  WKRX_SheetWindow* empty = MakeFrame(0xA003);
  m_Frame->ShowSheet(MakeSheet("First"));
  second->ShowSheet(MakeSheet("Second"));
  const std::vector<WKRX_SheetWindow*> frames = {m_Frame, second};
  for (WKRX_SheetWindow* frame : {m_Frame, second, empty})
    frame->BuildWindowMenu(frames);
  const HMENU list = GetSubMenu(second->GetMenu(), 6);
  ASSERT_EQ(GetMenuItemCount(list), 13);
  wchar_t text[64] = {};
  GetMenuStringW(list, 0xA001, text, 64, MF_BYCOMMAND);
  EXPECT_EQ(std::wstring(text), L"First");
  EXPECT_EQ(GetMenuState(list, 0xA001, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_NE(GetMenuState(list, 0xA002, MF_BYCOMMAND) & MF_CHECKED, 0u);
  // An empty frame keeps its menu.
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(empty->GetMenu(), 6)), 11);
  Command(second, 0xA001);
  WKRX_PumpMessages();
  ASSERT_EQ(Owner::Count(WKRX_WM_BRINGWINDOWTOTOP), 1);
}

TEST_F(WKRXSheetFrame, StatusPanesShowUnitsCapsAndOrientation) {
  m_Frame->ShowSheet(MakeSheet());
  const wchar_t* units[] = {L"pt", L"p", L"in", L"mm", L"cm"};
  for (int unit = 0; unit < 5; ++unit) {
    IMPN_Preferences::sm_PreferredLinearUnits = unit;
    m_Frame->OnIdle();
    EXPECT_EQ(Pane(m_Frame, 4), units[unit]);
  }
  IMPN_Preferences::sm_PreferredLinearUnits = 7;
  m_Frame->OnIdle();
  EXPECT_EQ(Pane(m_Frame, 4), L"");
  EXPECT_EQ(Pane(m_Frame, 5), L"");
  m_Caps = true;
  m_Frame->OnIdle();
  EXPECT_EQ(Pane(m_Frame, 5), L"CAPS");
  EXPECT_NE(SendMessageW(m_Frame->StatusBar(), SB_GETICON, 1, 0), 0);
  EXPECT_NE(SendMessageW(m_Frame->StatusBar(), SB_GETICON, 2, 0), 0);

  struct Case {
    long orientation, rotation;
    int icon;
  };
  const Case cases[] = {{0, 0, 0}, {0, 90, 3}, {0, 180, 1}, {0, 270, 2}, {1, 0, 1},  {1, 90, 2},
                        {2, 0, 2}, {2, 90, 0}, {3, 0, 3},   {3, 270, 0}, {5, 90, 3}, {1, 270, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(WKRX_SheetWindow::OrientationIcon(c.orientation, c.rotation), c.icon)
        << c.orientation << " " << c.rotation;
}

TEST_F(WKRXSheetFrame, FloatingPalettesVanishWhenAnotherWindowTakesTheActivation) {
  WKRX_SheetWindow* second = MakeFrame(0xA002);
  m_Frame->ShowSheet(MakeSheet("First"));
  second->ShowSheet(MakeSheet("Second"));
  m_Frame->ShowWindow(SW_SHOWNA);
  second->ShowWindow(SW_SHOWNA);
  SendMessageW(*m_Frame, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(second->m_hWnd));
  // Once the activation has ended.
  EXPECT_FALSE(m_Frame->PalettesHidden());
  WKRX_PumpMessages();
  EXPECT_TRUE(m_Frame->PalettesHidden());
  EXPECT_FALSE(m_Frame->NavigationPalette().IsWindowVisible());
  EXPECT_FALSE(m_Frame->SeparationPalette().IsWindowVisible());
  SendMessageW(*m_Frame, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(second->m_hWnd));
  EXPECT_FALSE(m_Frame->PalettesHidden());
  EXPECT_TRUE(m_Frame->NavigationPalette().IsWindowVisible());
  EXPECT_TRUE(m_Frame->SeparationPalette().IsWindowVisible());
  EXPECT_FALSE(m_Frame->MeasurementPalette().IsWindowVisible());
  // Its own palette taking the activation hides nothing.
  SendMessageW(*m_Frame, WM_ACTIVATE, WA_INACTIVE,
               reinterpret_cast<LPARAM>(m_Frame->NavigationPalette().m_hWnd));
  EXPECT_FALSE(m_Frame->PalettesHidden());
  // Nor does a palette's colour dialog.
  SendMessageW(*m_Frame, WKRX_WM_PALETTEDIALOGBEGIN, 0, 0);
  SendMessageW(*m_Frame, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_FALSE(m_Frame->PalettesHidden());
  SendMessageW(*m_Frame, WKRX_WM_PALETTEDIALOGEND, 0, 0);
  // A palette that loses the activation to another frame hides its frame's palettes.
  SendMessageW(*m_Frame, WKRX_WM_PALETTEDEACTIVATED, 10145,
               reinterpret_cast<LPARAM>(second->m_hWnd));
  WKRX_PumpMessages();
  EXPECT_TRUE(m_Frame->PalettesHidden());
}

// Whether upper stands above lower in the z-order.
bool StandsAbove(HWND upper, HWND lower) {
  for (HWND above = GetWindow(lower, GW_HWNDPREV); above != nullptr;
       above = GetWindow(above, GW_HWNDPREV))
    if (above == upper)
      return true;
  return false;
}

// The frame that takes the commands is the one on top, with its floating palettes above it, even
// where the window system activated it without raising it (as a window manager may).
TEST_F(WKRXSheetFrame, AnActivatedFrameStandsOnTopWithItsPalettesAboveIt) {
  WKRX_SheetWindow* second = MakeFrame(0xA002);
  m_Frame->ShowSheet(MakeSheet("First"));
  second->ShowSheet(MakeSheet("Second"));
  m_Frame->ShowWindow(SW_SHOWNA);
  second->ShowWindow(SW_SHOWNA);
  ::SetActiveWindow(*second);
  WKRX_PumpMessages();
  ::SetWindowPos(*m_Frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_TRUE(StandsAbove(*second, *m_Frame));
  ::SetActiveWindow(*m_Frame);
  WKRX_PumpMessages();
  EXPECT_TRUE(StandsAbove(*m_Frame, *second));
  EXPECT_FALSE(m_Frame->PalettesHidden());
  EXPECT_TRUE(StandsAbove(m_Frame->NavigationPalette(), *m_Frame));
  EXPECT_TRUE(StandsAbove(m_Frame->SeparationPalette(), *m_Frame));
  EXPECT_TRUE(second->PalettesHidden());
}

// The pointer moved to at through the system's input, and the move taken from the queue: the
// point of the message taken last, which GetMessagePos gives.
void MovePointerAsInput(POINT at) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof input);
  WKRX_PumpMessages();
}

// A window manager hands the focus on as the window that held it goes: here a palette of the frame
// that has just come up over the other, hidden for that moment. Wine asks the window the manager
// chose as for a click on its menu bar; that frame refuses, unless the click (where the message
// came from, not where the pointer rests now) was on its menu bar. Once the time a hand-over is
// expected has passed, the frame takes it: the user chose it.
TEST_F(WKRXSheetFrame, AFrameJustUpOverItsPalettesKeepsTheFocusAManagerHandsOn) {
  WKRX_SheetWindow* second = MakeFrame(0xA002);
  m_Frame->ShowSheet(MakeSheet("First"));
  second->ShowSheet(MakeSheet("Second"));
  m_Frame->ShowWindow(SW_SHOWNA);
  second->ShowWindow(SW_SHOWNA);
  // The second frame stands to the right, its right part uncovered.
  ::SetWindowPos(*second, nullptr, 300, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::SetActiveWindow(*second);
  WKRX_PumpMessages();
  ::SetWindowPos(*m_Frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ::SetActiveWindow(*m_Frame);
  WKRX_PumpMessages();
  ASSERT_TRUE(StandsAbove(*m_Frame, *second));
  // The activation goes to a palette and back, as when one that held it hides.
  ::SetActiveWindow(m_Frame->SeparationPalette());
  ::SetActiveWindow(*m_Frame);
  WKRX_PumpMessages();

  RECT frame = {};
  second->GetWindowRect(&frame);
  MENUBARINFO bar = {};
  bar.cbSize = sizeof bar;
  ASSERT_TRUE(::GetMenuBarInfo(*second, OBJID_MENU, 0, &bar));
  const LONG x = frame.right - 20;
  const POINT view = {x, (frame.top + frame.bottom) / 2};
  const POINT menu = {x, (bar.rcBar.top + bar.rcBar.bottom) / 2};
  struct Case {
    const char* what;
    POINT click, pointer;
    DWORD later;
    bool refused;
  };
  const Case cases[] = {
      {"clicked on the view, the pointer since on the menu bar", view, menu, 0, true},
      {"clicked on the menu bar, the pointer since on the view", menu, view, 0, false},
      {"clicked on the view once a hand-over is no longer expected", view, view,
       WKRX_FocusHandOver::kExpectedFor, false},
  };
  for (const Case& c : cases) {
    m_Tick += c.later;
    MovePointerAsInput(c.click);
    const DWORD at = ::GetMessagePos();
    const POINT clicked = {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    ASSERT_EQ(::GetAncestor(::WindowFromPoint(clicked), GA_ROOT), second->m_hWnd) << c.what;
    ASSERT_TRUE(::SetCursorPos(c.pointer.x, c.pointer.y));
    const LRESULT answer =
        ::SendMessageW(*second, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(second->m_hWnd),
                       MAKELPARAM(HTMENU, WM_LBUTTONDOWN));
    EXPECT_EQ(c.refused, answer == MA_NOACTIVATE) << c.what;
  }
}

TEST_F(WKRXSheetFrame, DockedPalettesStayWhenTheFrameIsDeactivated) {
  m_Frame->ShowSheet(MakeSheet());
  m_Frame->ShowWindow(SW_SHOWNA);
  Command(m_Frame, WKRX_Cmd::kDockRight);
  ASSERT_TRUE(m_Frame->NavigationPalette().IsDocking());
  ASSERT_TRUE(m_Frame->SeparationPalette().IsDocking());
  EXPECT_FALSE(m_Frame->MeasurementPalette().IsDocking());
  SendMessageW(*m_Frame, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_TRUE(m_Frame->NavigationPalette().IsWindowVisible());
  EXPECT_TRUE(m_Frame->SeparationPalette().IsWindowVisible());
  SendMessageW(*m_Frame, WM_ACTIVATE, WA_ACTIVE, 0);
  // Floating them again puts them in a column at the left edge.
  Command(m_Frame, WKRX_Cmd::kFloatLeft);
  EXPECT_FALSE(m_Frame->NavigationPalette().IsDocking());
  RECT client = {};
  m_Frame->GetClientRect(&client);
  POINT topLeft = {client.left, client.top};
  m_Frame->ClientToScreen(&topLeft);
  RECT navigation = {};
  m_Frame->NavigationPalette().GetWindowRect(&navigation);
  RECT separations = {};
  m_Frame->SeparationPalette().GetWindowRect(&separations);
  EXPECT_EQ(navigation.left, topLeft.x);
  EXPECT_EQ(separations.left, topLeft.x);
  EXPECT_EQ(separations.top, navigation.bottom);
}

TEST_F(WKRXSheetFrame, AShiftedWheelNotchScrolls64PixelsSideways) {
  m_Frame->ShowSheet(MakeSheet());
  m_Frame->ShowWindow(SW_SHOWNA);
  WKRX_SheetView& view = m_Frame->Viewer().View();
  Command(m_Frame, 10164);
  view.ScrollViewTo(300, 300, false);
  const POINT before = view.ScrollPosition();
  SendMessageW(*m_Frame, WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, 120), 0);
  EXPECT_EQ(view.ScrollPosition().x, before.x - 64);
  EXPECT_EQ(view.ScrollPosition().y, before.y);
  SendMessageW(*m_Frame, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)), 0);
  EXPECT_EQ(view.ScrollPosition().y, before.y + 128);
}

// A disabled button shows its own picture greyed, not a grey square: the tool bar has a greyed
// copy of every picture, transparent where the picture has its background.
TEST_F(WKRXSheetFrame, DisabledToolBarButtonsShowTheirPicturesGreyed) {
  const HWND toolBar = m_Frame->ToolBar();
  ASSERT_NE(toolBar, nullptr);
  const auto pictures = reinterpret_cast<HIMAGELIST>(SendMessageW(toolBar, TB_GETIMAGELIST, 0, 0));
  const auto greyed =
      reinterpret_cast<HIMAGELIST>(SendMessageW(toolBar, TB_GETDISABLEDIMAGELIST, 0, 0));
  ASSERT_NE(pictures, nullptr);
  ASSERT_NE(greyed, nullptr);
  const int count = ImageList_GetImageCount(pictures);
  EXPECT_EQ(count, 20);
  ASSERT_EQ(ImageList_GetImageCount(greyed), count);
  int size[2] = {0, 0};
  ImageList_GetIconSize(greyed, &size[0], &size[1]);
  ASSERT_EQ(size[0], 16);
  ASSERT_EQ(size[1], 16);
  const COLORREF ground = RGB(10, 10, 10);
  for (int image = 0; image < count; ++image) {
    DibCanvas plain(16, 16, ground);
    DibCanvas grey(16, 16, ground);
    ImageList_Draw(pictures, image, plain.dc(), 0, 0, ILD_TRANSPARENT);
    ImageList_Draw(greyed, image, grey.dc(), 0, 0, ILD_TRANSPARENT);
    int drawn = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const COLORREF p = plain.at(x, y);
        const COLORREF g = grey.at(x, y);
        // The tool bar's own list may show a picture's background as the button face.
        const bool background =
            p == ground || p == kWKRX_ToolBarBackground || p == GetSysColor(COLOR_BTNFACE);
        ASSERT_EQ(background, g == ground)
            << image << " at " << x << "," << y << ": " << std::hex << p << ", " << g;
        if (g == ground)
          continue;
        ++drawn;
        EXPECT_TRUE(GetRValue(g) == GetGValue(g) && GetGValue(g) == GetBValue(g))
            << image << " at " << x << "," << y;
      }
    }
    EXPECT_GT(drawn, 0) << image;
    EXPECT_LT(drawn, 16 * 16) << image;
  }
}

// A wheel that reaches the frame scrolls as the view's own would: the picture moves, and the
// rulers and the navigation palette's frame follow.
TEST_F(WKRXSheetFrame, AWheelAtTheFrameMovesThePictureTheRulersAndTheNavigationFrame) {
  m_Frame->ShowSheet(MakeSheet());
  m_Frame->ShowWindow(SW_SHOWNA);
  WKRX_SheetView& view = m_Frame->Viewer().View();
  Command(m_Frame, 10164);
  view.ScrollViewTo(300, 300, false);
  view.RefreshView();
  for (HWND window : {HWND(*m_Frame), HWND(m_Frame->Viewer()), HWND(view)})
    UpdateWindow(window);
  const RECT before = m_Frame->NavigationPalette().ViewFrame();
  ASSERT_FALSE(GetUpdateRect(view, nullptr, FALSE));
  ASSERT_FALSE(GetUpdateRect(m_Frame->Viewer(), nullptr, FALSE));
  SendMessageW(*m_Frame, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(view.ScrollPosition().y, 364);
  EXPECT_TRUE(GetUpdateRect(view, nullptr, FALSE));
  EXPECT_TRUE(GetUpdateRect(m_Frame->Viewer(), nullptr, FALSE));
  EXPECT_GT(m_Frame->NavigationPalette().ViewFrame().top, before.top);
  EXPECT_EQ(m_Frame->NavigationPalette().ViewFrame().left, before.left);
}

// An empty frame's view takes a drop like any other: the frame shows the sheet of the files.
TEST_F(WKRXSheetFrame, FilesDroppedOnAnEmptyFramesViewOpenTheirSheet) {
  WKRX_DropTarget* target = m_Frame->Viewer().View().DropTarget();
  ASSERT_NE(target, nullptr);
  const std::wstring path = m_Folder.WritePreview(L"dropped_Black.krx", "Dropped", 0, "Black");
  target->Dispatcher().BroadcastMessage(WKRX_DragDroppedMessage({GLIB_WString(path)}));
  ASSERT_NE(m_Frame->Sheet(), nullptr);
  EXPECT_EQ(m_Frame->Sheet()->GetFrontSurface().GetSeparations().size(), 1u);
  EXPECT_TRUE(m_Frame->NavigationPalette().IsWindow());
  EXPECT_TRUE(m_Frame->SeparationPalette().IsWindow());
  EXPECT_TRUE(Enabled(m_Frame, WKRX_Cmd::kZoomIn));
  wchar_t title[128] = {};
  m_Frame->GetWindowTextW(title, 128);
  EXPECT_EQ(std::wstring(title).rfind(L"Halvoren KRX - Dropped", 0), 0u) << title;
}

TEST_F(WKRXSheetFrame, EachFrameTogglesItsOwnToolBar) {
  WKRX_SheetWindow* second = MakeFrame(0xA002);
  auto shown = [](WKRX_SheetWindow* frame) {
    const LRESULT index = SendMessageW(frame->ReBar(), RB_IDTOINDEX, 0xEB01, 0);
    REBARBANDINFOW band = {};
    band.cbSize = sizeof(band);
    band.fMask = RBBIM_STYLE;
    SendMessageW(frame->ReBar(), RB_GETBANDINFOW, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&band));
    return (band.fStyle & RBBS_HIDDEN) == 0;
  };
  Command(m_Frame, WKRX_Cmd::kToolbar);
  EXPECT_FALSE(shown(m_Frame));
  EXPECT_FALSE(Checked(m_Frame, WKRX_Cmd::kToolbar));
  Command(second, WKRX_Cmd::kToolbar);
  EXPECT_FALSE(shown(second));
  Command(m_Frame, WKRX_Cmd::kToolbar);
  EXPECT_TRUE(shown(m_Frame));
  EXPECT_TRUE(Checked(m_Frame, WKRX_Cmd::kToolbar));
  Command(m_Frame, WKRX_Cmd::kStatusBar);
  EXPECT_FALSE(IsWindowVisible(m_Frame->StatusBar()));
  EXPECT_FALSE(Checked(m_Frame, WKRX_Cmd::kStatusBar));
}

TEST_F(WKRXSheetFrame, DroppedFilesIntoAnEmptyFrameShowTheSheetWithItsPalettes) {
  IMPN_SheetReference sheet = MakeSheet("Dropped");
  SendMessageW(*m_Frame, WKRX_WM_FILESDROPPED, 0, reinterpret_cast<LPARAM>(sheet.Get()));
  EXPECT_EQ(m_Frame->Sheet(), sheet.Get());
  EXPECT_TRUE(m_Frame->NavigationPalette().IsWindow());
  EXPECT_TRUE(m_Frame->SeparationPalette().IsWindow());
}

TEST_F(WKRXSheetFrame, DroppedFilesRetitleTheFrameAndItsWindowMenuItem) {
  IMPN_SheetReference first = MakeSheet("Before");
  m_Frame->ShowSheet(first);
  IMPN_SheetReference replacement = MakeSheet("After");
  first = IMPN_SheetReference();
  SendMessageW(*m_Frame, WKRX_WM_FILESDROPPED, 0, reinterpret_cast<LPARAM>(replacement.Get()));
  EXPECT_EQ(m_Frame->Sheet(), replacement.Get());
  EXPECT_EQ(m_Frame->SeparationPalette().Sheet(), replacement.Get());
  wchar_t title[128] = {};
  m_Frame->GetWindowTextW(title, 128);
  EXPECT_EQ(std::wstring(title).rfind(L"Halvoren KRX - After", 0), 0u) << title;
  wchar_t item[64] = {};
  GetMenuStringW(GetSubMenu(m_Frame->GetMenu(), 6), 0xA001, item, 64, MF_BYCOMMAND);
  EXPECT_EQ(std::wstring(item), L"After");
}

TEST_F(WKRXSheetFrame, TheMeasureToolShowsAndChecksTheMeasurementPalette) {
  m_Frame->ShowSheet(MakeSheet());
  m_Frame->ShowWindow(SW_SHOWNA);
  Command(m_Frame, WKRX_Cmd::kMeasureTool);
  EXPECT_EQ(m_Frame->Viewer().View().SelectedTool(), kIMPN_ToolMeasure);
  EXPECT_TRUE(m_Frame->MeasurementPalette().IsWindowVisible());
  EXPECT_TRUE(Checked(m_Frame, WKRX_Cmd::kMeasurementPalette));
  EXPECT_TRUE(Checked(m_Frame, WKRX_Cmd::kMeasureTool));
  EXPECT_FALSE(Checked(m_Frame, WKRX_Cmd::kPanTool));
  // The view's own request does the same.
  Command(m_Frame, WKRX_Cmd::kMeasurementPalette);
  EXPECT_FALSE(m_Frame->MeasurementPalette().IsWindowVisible());
  EXPECT_FALSE(Checked(m_Frame, WKRX_Cmd::kMeasurementPalette));
  SendMessageW(*m_Frame, WKRX_WM_SHOWPALETTE, kWKRX_MeasurementPaletteCommand, 0);
  EXPECT_TRUE(Checked(m_Frame, WKRX_Cmd::kMeasurementPalette));
  // A palette's close box unchecks it.
  SendMessageW(*m_Frame, WKRX_WM_PALETTEHIDDEN, kWKRX_MeasurementPaletteCommand, 0);
  EXPECT_FALSE(Checked(m_Frame, WKRX_Cmd::kMeasurementPalette));
}

TEST_F(WKRXSheetFrame, SheetCommandsReachTheViewAndThePalettes) {
  m_Frame->ShowSheet(MakeSheet());
  WKRX_SheetView& view = m_Frame->Viewer().View();
  const bool pageEdges = view.PageEdgesShown();
  Command(m_Frame, WKRX_Cmd::kPageEdges);
  EXPECT_NE(view.PageEdgesShown(), pageEdges);
  EXPECT_EQ(m_Frame->NavigationPalette().PageEdgesShown(), view.PageEdgesShown());
  EXPECT_EQ(Checked(m_Frame, WKRX_Cmd::kPageEdges), view.PageEdgesShown());
  const bool bleed = view.BleedEdgesSwitch();
  Command(m_Frame, WKRX_Cmd::kBleedEdges);
  EXPECT_NE(view.BleedEdgesSwitch(), bleed);
  Command(m_Frame, WKRX_Cmd::kImposition);
  const bool anyShown = view.AnyEdgeInfoVisible();
  Command(m_Frame, WKRX_Cmd::kImposition);
  EXPECT_NE(view.AnyEdgeInfoVisible(), anyShown);
  Command(m_Frame, WKRX_Cmd::kBackupPages);
  EXPECT_EQ(view.BackupAlignment(), kIMPN_AlignPages);
  EXPECT_TRUE(Checked(m_Frame, WKRX_Cmd::kBackupPages));
  EXPECT_FALSE(Checked(m_Frame, WKRX_Cmd::kBackupPlates));
  Command(m_Frame, WKRX_Cmd::kFlipSheet);
  EXPECT_FALSE(view.FrontShown());
  EXPECT_FALSE(m_Frame->NavigationPalette().FrontShown());
  Command(m_Frame, WKRX_Cmd::kRotateRight);
  EXPECT_EQ(view.Rotation(), 90);
  Command(m_Frame, WKRX_Cmd::kRulers);
  EXPECT_FALSE(m_Frame->Viewer().RulersShown());
  EXPECT_FALSE(Checked(m_Frame, WKRX_Cmd::kRulers));
  const bool guides = view.GuidesShown();
  Command(m_Frame, WKRX_Cmd::kGuides);
  EXPECT_NE(view.GuidesShown(), guides);
  Command(m_Frame, WKRX_Cmd::kDensitometerTool);
  EXPECT_EQ(view.SelectedTool(), kIMPN_ToolDensitometer);
  // Clear Guides follows the guides on every idle pass.
  m_Frame->OnIdle();
  EXPECT_EQ(Enabled(m_Frame, WKRX_Cmd::kClearGuides), view.AnyGuideLinesPresent());
}

// Modal dialogs that come up on this thread while a command runs: the first one's title is kept
// and it is closed (or its OK pressed); any later one (a dialog's own message box, say) is closed
// too, so that no dialog the test did not foresee can leave the command waiting for ever. The
// timer stays until the command returns.
std::wstring g_DialogTitle;
bool g_PressOk = false;
bool g_FirstDialogSeen = false;
BOOL CALLBACK FindTheDialog(HWND window, LPARAM found) {
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  // The modal one: visible, enabled, owned, and with its caption set by now.
  if (std::wstring(className) != L"#32770" || !IsWindowVisible(window) ||
      !IsWindowEnabled(window) || GetWindow(window, GW_OWNER) == nullptr ||
      (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) != 0)
    return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}
// Every top-level dialog of the thread, whatever its state.
BOOL CALLBACK CloseEveryDialog(HWND window, LPARAM) {
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (std::wstring(className) == L"#32770" && (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) == 0)
    PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}
int g_TicksWithoutADialog = 0;
void CALLBACK AnswerTheDialogs(HWND, UINT, UINT_PTR, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindTheDialog, reinterpret_cast<LPARAM>(&dialog));
  if (dialog == nullptr) {
    // On a desktop shared with other programs a dialog may stay hidden or disabled: after two
    // seconds every dialog of the thread is closed, so that the command returns.
    if (++g_TicksWithoutADialog >= 100)
      EnumThreadWindows(GetCurrentThreadId(), CloseEveryDialog, 0);
    return;
  }
  const bool first = !g_FirstDialogSeen;
  g_FirstDialogSeen = true;
  if (first) {
    wchar_t title[128] = {};
    GetWindowTextW(dialog, title, 128);
    g_DialogTitle = title;
  }
  if (first && g_PressOk)
    PostMessageW(dialog, PSM_PRESSBUTTON, PSBTN_OK, 0);
  else
    PostMessageW(dialog, WM_CLOSE, 0, 0);
}

// Sends a command or message to the frame while the dialogs it opens are answered.
void SendAnsweringDialogs(HWND frame, UINT message, WPARAM wParam, bool pressOk) {
  g_DialogTitle.clear();
  g_PressOk = pressOk;
  g_FirstDialogSeen = false;
  g_TicksWithoutADialog = 0;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, AnswerTheDialogs);
  SendMessageW(frame, message, wParam, 0);
  KillTimer(nullptr, timer);
}

// OK in the preferences has the application refresh every frame's default inks and views (the
// application's side is tested with it); Cancel changes nothing, so nothing is refreshed.
TEST_F(WKRXSheetFrame, PreferencesOkHasEveryFrameRefreshedAndCancelDoesNot) {
  m_Frame->ShowSheet(MakeSheet());
  m_Frame->ShowWindow(SW_SHOW);
  ::SetActiveWindow(*m_Frame);
  for (const bool ok : {false, true}) {
    Owner::sm_Received.clear();
    SendAnsweringDialogs(*m_Frame, WM_COMMAND, WKRX_Cmd::kPreferences, ok);
    WKRX_PumpMessages();
    EXPECT_EQ(Owner::Count(WKRX_WM_DEFAULTINKSCHANGED), ok ? 1 : 0) << ok;
  }
}

// Add Preview Files' OK gives the frame a new sheet of the listed files: the plates keep what
// the user set on them (visibility, ink, order, the surface's opacity), as after a drop.
TEST_F(WKRXSheetFrame, AddPreviewFilesKeepsThePlatesStates) {
  m_Frame->ShowSheet(MakeSheet("Leaflet", {"Black", "Cyan"}));
  m_Frame->ShowWindow(SW_SHOW);
  ::SetActiveWindow(*m_Frame);
  IMPN_SheetReference before(m_Frame->Sheet());
  IMPN_Surface& shown = before->GetFrontSurface();
  ASSERT_EQ(shown.GetSeparations().size(), 2u);
  shown.SetOpacity(30);
  std::vector<IMPN_Separation*> order = {shown.GetSeparations()[1], shown.GetSeparations()[0]};
  m_Frame->Viewer().View().SetLayDownOrder(true, order);
  IMPN_Separation* hidden = shown.GetSeparations()[0];
  IMPN_Separation* inked = shown.GetSeparations()[1];
  hidden->SetVisible(false);
  IMPN_Ink ink = inked->GetInk();
  ink.SetColor("Custom", IMPN_RGBColor8(10, 20, 30), 55);
  inked->SetInk(ink);
  const std::string hiddenInk = hidden->GetInkName();
  const std::string inkedInk = inked->GetInkName();

  SendAnsweringDialogs(*m_Frame, WM_COMMAND, WKRX_Cmd::kAddFiles, true);
  ASSERT_EQ(g_DialogTitle, L"Add Separation Files");
  ASSERT_NE(m_Frame->Sheet(), before.Get());
  ASSERT_NE(m_Frame->Sheet(), nullptr);
  EXPECT_EQ(m_Frame->SeparationPalette().Sheet(), m_Frame->Sheet());
  IMPN_Surface& now = m_Frame->Sheet()->GetFrontSurface();
  ASSERT_EQ(now.GetSeparations().size(), 2u);
  EXPECT_EQ(now.GetOpacity(), 30u);
  EXPECT_EQ(now.GetSeparations()[0]->GetInkName(), hiddenInk);
  EXPECT_FALSE(now.GetSeparations()[0]->IsVisible());
  EXPECT_EQ(now.GetSeparations()[1]->GetInkName(), inkedInk);
  EXPECT_TRUE(now.GetSeparations()[1]->IsVisible());
  EXPECT_EQ(now.GetSeparations()[1]->GetInk().GetName(), "Custom");
  EXPECT_EQ(now.GetSeparations()[1]->GetInk().GetOpacity(), 55);
}

TEST_F(WKRXSheetFrame, TheDialogCommandsOpenTheirDialogsOverTheFrame) {
  m_Frame->ShowSheet(MakeVersionedSheet());
  m_Frame->ShowWindow(SW_SHOW);
  ::SetActiveWindow(*m_Frame);
  // A command, or a private message from the version panel.
  const struct {
    UINT message;
    UINT command;
    const wchar_t* title;
  } cases[] = {{WM_COMMAND, 10130, L"Open Separation Files"},
               {WM_COMMAND, 10123, L"Add Separation Files"},
               {WM_COMMAND, 10133, L"Edit Custom Colors"},
               {WM_COMMAND, 10209, L"Ink Coverage"},
               {WM_COMMAND, 10198, L"Versioned: 1 Versions; 2 Separations"},
               {WKRX_WM_SHOWVERSIONINFO, 0, L"Versioned: 1 Versions; 2 Separations"}};
  for (const auto& each : cases) {
    if (each.message == WM_COMMAND) {
      EXPECT_TRUE(Enabled(m_Frame, each.command)) << each.command;
    }
    SendAnsweringDialogs(*m_Frame, each.message, each.command, false);
    EXPECT_EQ(g_DialogTitle, each.title) << each.message << " " << each.command;
  }
  // Cancelled: no sheet came back, and the frame keeps its own.
  EXPECT_NE(m_Frame->Sheet(), nullptr);
}

TEST_F(WKRXSheetFrame, ApplicationCommandsArePosted) {
  m_Frame->ShowSheet(MakeSheet());
  for (const UINT command : {10124u, 10131u, 10210u, 10212u, 10213u, 10211u})
    Command(m_Frame, command);
  WKRX_PumpMessages();
  EXPECT_EQ(Owner::Count(WKRX_WM_CLOSESHEETWINDOW), 1);
  EXPECT_EQ(Owner::Count(WKRX_WM_QUIT), 1);
  EXPECT_EQ(Owner::Count(WKRX_WM_ARRANGEWINDOWS), 3);
  EXPECT_EQ(Owner::Count(WKRX_WM_CLOSEALLSHEETWINDOWS), 1);
  // A separations palette's default-ink change goes on to the application.
  SendMessageW(*m_Frame, WKRX_WM_DEFAULTINKSCHANGED, 0, 5);
  WKRX_PumpMessages();
  EXPECT_EQ(Owner::Count(WKRX_WM_DEFAULTINKSCHANGED), 1);
}

TEST_F(WKRXSheetFrame, OpenSheetsFillAnEmptyFrameAndPassTheRestOn) {
  IMPN_SheetReference first = MakeSheet("One");
  IMPN_SheetReference second = MakeSheet("Two");
  WKRX_SheetList list = {reinterpret_cast<IMPN_Sheet*>(WKRX_SheetHandOver::Give(first)),
                         reinterpret_cast<IMPN_Sheet*>(WKRX_SheetHandOver::Give(second))};
  SendMessageW(*m_Frame, WKRX_WM_OPENSHEETS, 0, reinterpret_cast<LPARAM>(&list));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(m_Frame->Sheet(), first.Get());
  WKRX_PumpMessages();
  ASSERT_EQ(Owner::Count(WKRX_WM_OPENSHEETWINDOW), 1);
  // The application adopts what it was given.
  for (const MSG& m : Owner::sm_Received)
    if (m.message == WKRX_WM_OPENSHEETWINDOW)
      WKRX_SheetHandOver::Adopt(m.lParam);
}

// The build puts the compiled help beside the program, and the viewer is asked to show it by
// its path; a viewer that shows nothing says so.
TEST_F(WKRXSheetFrame, HelpOpensTheCompiledFileBesideTheProgram) {
  const std::wstring path = WKRX_BesideTests(L"HalvorenKRXHelp_en.chm");
  ASSERT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << "no help file built";
  std::wstring opened;
  Owner helpWindow;
  WKRX_HtmlHelp::Replace([&](HWND, const wchar_t* name, UINT command, DWORD_PTR) -> HWND {
    m_HelpCommands.push_back(command);
    opened = name;
    return helpWindow;
  });
  Command(m_Frame, WKRX_Cmd::kHelp);
  EXPECT_EQ(opened, path);
  EXPECT_EQ(m_HelpCommands, std::vector<UINT>{WKRX_HtmlHelp::kDisplayTableOfContents});
  EXPECT_TRUE(Boxes().empty());

  WKRX_HtmlHelp::Replace([&](HWND, const wchar_t*, UINT, DWORD_PTR) -> HWND { return nullptr; });
  Command(m_Frame, WKRX_Cmd::kHelp);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, L"Halvoren KRX - Help Unavailable");
}

// The help file's name follows the language of the resources: no German help is built, so the
// box names the file it looked for.
TEST_F(WKRXSheetFrame, HelpInAnotherLanguageLooksForThatLanguagesFile) {
  const HMODULE library = LoadResourceLibraryBesideTests(L"WKRX_TestLanguage.dll");
  ASSERT_NE(library, nullptr);
  WKRX_Startup::Module().SetResourceInstance(library);
  Command(m_Frame, WKRX_Cmd::kHelp);
  WKRX_Startup::Module().SetResourceInstance(nullptr);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].text.find(L"\"HalvorenKRXHelp_de.chm\""), GLIB_WString::npos)
      << Boxes()[0].text.AsString();
  EXPECT_EQ(Boxes()[0].caption, L"Halvoren KRX (de) - Help Unavailable");
  EXPECT_TRUE(m_HelpCommands.empty());
}

// The frame's base gives the sheet window the commands' prompts and tool tips from the program's
// strings ("prompt\ntip").
TEST_F(WKRXSheetFrame, MenuPromptsAndToolTipsComeFromTheCommandsStrings) {
  const HWND toolBar = FindWindowExW(m_Frame->ReBar(), nullptr, TOOLBARCLASSNAMEW, nullptr);
  ASSERT_NE(toolBar, nullptr);
  const HWND tips = reinterpret_cast<HWND>(SendMessageW(toolBar, TB_GETTOOLTIPS, 0, 0));
  ASSERT_NE(tips, nullptr);
  const std::pair<UINT, std::wstring> expected[] = {{WKRX_Cmd::kOpenFiles, L"Open Preview Files"},
                                                    {WKRX_Cmd::kRotateLeft, L"Rotate Left"}};
  for (const auto& [command, tip] : expected) {
    wchar_t text[256] = {};
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    tool.hwnd = toolBar;
    tool.uId = command;
    tool.lpszText = text;
    SendMessageW(tips, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(std::wstring(text), tip) << command;
  }

  const HWND status = m_Frame->StatusBar();
  const HMENU file = GetSubMenu(m_Frame->GetMenu(), 0);
  m_Frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(WKRX_Cmd::kOpenFiles, MF_HILITE),
                       reinterpret_cast<LPARAM>(file));
  wchar_t text[256] = {};
  SendMessageW(status, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, L"Open one or more preview files in a new window");
  m_Frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_FALSE(SendMessageW(status, SB_ISSIMPLE, 0, 0));
}

}  // namespace
