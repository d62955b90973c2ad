/*
 * Tests a WTL frame window assembled from shared resources: a command bar, a rebar with the tool
 * bar as its band, a multi-pane status bar, and CUpdateUI propagating command states. AppFrame
 * builds these parts in OnCreate. FrameTest creates the frame, swaps the resource instance to the
 * language libraries kept by ResourceSearchTest, and runs a CMessageLoop with the frame as message
 * filter and idle handler until the queue drains. The tests check layout, tool bar parsing, band
 * visibility, pane widths and texts, states reaching menus when a popup opens and reaching bars
 * and child windows only when idle, shortcut gating, tool tips and menu prompts.
 */
#include <gtest/gtest.h>

#include <atlapp.h>
#include <atlctrlw.h>
#include <atlctrls.h>
#include <atlctrlx.h>
#include <atlframe.h>

#include <string>
#include <vector>

#include "AtlTestResources.h"
#include "AtlTestSupport.h"

namespace {

// The tool bar's band ID; the tests find the band by this ID and expect it at index 0.
constexpr UINT kToolBarBand = ATL_IDW_BAND_FIRST + 1;

// A frame built as the program builds its windows: common resources, a hidden command bar that
// keeps the native menu, a tool bar as the rebar's one band, a multi-pane status bar and the
// command-state updater, with its shortcuts translated by the thread's loop.
class AppFrame : public CFrameWindowImpl<AppFrame>,
                 public CUpdateUI<AppFrame>,
                 public CMessageFilter,
                 public CIdleHandler {
public:
  // IDR_ATL_FRAME selects the title, menu, icon and shortcut table that the tests read back.
  DECLARE_FRAME_WND_CLASS(L"AtlTestAppFrame", IDR_ATL_FRAME)

  BEGIN_UPDATE_UI_MAP(AppFrame)
  UPDATE_ELEMENT(ID_ATL_OPEN, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
  UPDATE_ELEMENT(ID_ATL_SAVE, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
  UPDATE_ELEMENT(ID_ATL_ZOOM, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
  UPDATE_ELEMENT(ID_ATL_RADIO, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
  UPDATE_ELEMENT(ID_ATL_NESTED, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(IDS_ATL_PANE_ZOOM, UPDUI_STATUSBAR)
  UPDATE_ELEMENT(IDS_ATL_PANE_UNITS, UPDUI_STATUSBAR)
  UPDATE_ELEMENT(ID_ATL_CHILD_BUTTON, UPDUI_CHILDWINDOW)
  END_UPDATE_UI_MAP()

  BEGIN_MSG_MAP(AppFrame)
  MESSAGE_HANDLER(WM_CREATE, OnCreate)
  COMMAND_RANGE_HANDLER(ID_ATL_OPEN, ID_ATL_LANGUAGE_ONLY, OnCommand)
  CHAIN_MSG_MAP(CUpdateUI<AppFrame>)
  CHAIN_MSG_MAP(CFrameWindowImpl<AppFrame>)
  END_MSG_MAP()

  CCommandBarCtrl m_CmdBar;
  CMultiPaneStatusBarCtrl m_Status;
  CToolBarCtrl m_ToolBar;
  CWindow m_View;
  // Every command in the handled range, kept in order of arrival.
  std::vector<UINT> m_Commands;

  // Returns nonzero only when a shortcut matched, so the loop drops the key message; without a
  // table, keys pass through untouched.
  BOOL PreTranslateMessage(MSG* msg) override {
    return m_hAccel != nullptr && ::TranslateAcceleratorW(m_hWnd, m_hAccel, msg);
  }
  // Pushes pending states to the tool bar, status panes and child controls; FALSE reports no
  // further idle work, so the loop goes back to waiting.
  BOOL OnIdle() override {
    UIUpdateToolBar();
    UIUpdateStatusBar();
    UIUpdateChildWindows();
    return FALSE;
  }

  // Order matters: the command bar takes the frame's menu, the rebar is created before the tool
  // bar becomes its band, m_hWndStatusBar is set so UpdateLayout places the status bar, the UIAdd
  // calls register elements before any idle update, and the client view comes last, followed by a
  // layout pass.
  LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    m_CmdBar.Create(m_hWnd, nullptr, nullptr, 0x5600184C);
    m_CmdBar.AttachMenu(GetMenu());
    m_CmdBar.LoadImages(IDR_ATL_FRAME);
    m_ToolBar = CreateSimpleToolBarCtrl(m_hWnd, IDR_ATL_FRAME, FALSE, 0x5600094C);
    CreateSimpleReBar(0x56002640);
    // After CreateSimpleReBar, m_hWndToolBar holds the rebar, so the tool bar goes into it as a
    // band.
    AddSimpleReBarBandCtrl(m_hWndToolBar, m_ToolBar, kToolBarBand);
    m_Status.Create(m_hWnd);
    m_hWndStatusBar = m_Status;
    const int panes[] = {ID_DEFAULT_PANE, IDS_ATL_PANE_ZOOM, IDS_ATL_PANE_UNITS};
    // ID_DEFAULT_PANE comes first; the tests expect it to take whatever width the fixed panes
    // leave.
    m_Status.SetPanes(panes, 3);
    // A width in pixels; the status bar adds its gap to it, so the edge difference is 36 plus the
    // gap.
    m_Status.SetPaneWidth(IDS_ATL_PANE_ZOOM, 36);
    UIAddToolBar(m_ToolBar);
    UIAddStatusBar(m_Status);
    UIAddChildWindowContainer(m_hWnd);
    // Only a placeholder size; UpdateLayout gives the view its real rectangle.
    RECT none = {0, 0, 10, 10};
    m_hWndClient = m_View.Create(L"STATIC", m_hWnd, none, nullptr, WS_CHILD | WS_VISIBLE);
    UpdateLayout();
    // FALSE lets WM_CREATE continue down the chained maps after this handler.
    bHandled = FALSE;
    return 0;
  }
  // Records the ID only; no command has any other effect here.
  LRESULT OnCommand(WORD, WORD id, HWND, BOOL&) {
    m_Commands.push_back(id);
    return 0;
  }
};

class FrameTest : public ResourceSearchTest {
protected:
  void SetUp() override {
    ResourceSearchTest::SetUp();
    // Registers the bar and rebar classes before any frame is created.
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&init);
  }
  void TearDown() override {
    if (m_Frame.m_hWnd != nullptr) {
      m_Frame.DestroyWindow();
    }
    // Drains the messages left by destruction before the base fixture restores resources.
    AtlPumpWaitingMessages();
    ResourceSearchTest::TearDown();
  }

  void Create() {
    RECT r = {0, 0, 400, 300};
    ASSERT_NE(m_Frame.CreateEx(nullptr, r), nullptr);
  }

  std::wstring Title() const {
    wchar_t text[512] = {};
    // The buffer is larger than 256 characters, so any truncation shown by the test comes from the
    // title, not from this read.
    GetWindowTextW(m_Frame, text, 512);
    return text;
  }

  static std::wstring MenuText(HMENU menu, int position) {
    wchar_t text[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), text, 64, MF_BYPOSITION);
    return text;
  }

  // Runs the thread's loop with the frame's filter and idle handler until the queue is empty.
  void RunUntilIdle() {
    // Added after the frame's idle handler; its quit message ends Run once the queue is empty.
    class QuitWhenIdle : public CIdleHandler {
      BOOL OnIdle() override {
        PostQuitMessage(0);
        return FALSE;
      }
    } quit;
    CMessageLoop loop;
    loop.AddMessageFilter(&m_Frame);
    loop.AddIdleHandler(&m_Frame);
    loop.AddIdleHandler(&quit);
    loop.Run();
  }

  void PressKey(UINT key) {
    // Both key messages go into the queue first, so the loop passes them through the frame's
    // filter.
    m_Frame.PostMessage(WM_KEYDOWN, key, 1);
    m_Frame.PostMessage(WM_KEYUP, key, 0xC0000001);
    RunUntilIdle();
  }

  AppFrame m_Frame;
};

TEST_F(FrameTest, CommonResourcesMakeTheFrame) {
  Create();
  const std::wstring title = Title();
  // The title resource is longer than this, so the frame is expected to keep only the first 256
  // characters.
  ASSERT_EQ(title.size(), 256u) << "the title keeps its first 256 characters";
  EXPECT_EQ(title.substr(0, 12), L"0123456789ab");
  EXPECT_NE(m_Frame.m_hAccel, nullptr);
  // The command bar keeps the frame's own menu and stays hidden, outside the rebar.
  const HMENU menu = m_Frame.GetMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(m_Frame.m_CmdBar.GetMenu(), menu);
  EXPECT_FALSE(m_Frame.m_CmdBar.IsWindowVisible());
  EXPECT_EQ(MenuText(menu, 0), L"&File");
  // m_hWndToolBar is the rebar window, not the tool bar.
  CReBarCtrl reBar(m_Frame.m_hWndToolBar);
  EXPECT_EQ(reBar.GetBandCount(), 1u);
  EXPECT_EQ(reBar.IdToIndex(kToolBarBand), 0);
  EXPECT_NE(GetClassLongPtrW(m_Frame, GCLP_HICON), 0) << "the class icon";
  // The client view starts below the rebar and ends above the status bar.
  RECT bar = {};
  RECT status = {};
  RECT view = {};
  reBar.GetWindowRect(&bar);
  m_Frame.m_Status.GetWindowRect(&status);
  m_Frame.m_View.GetWindowRect(&view);
  EXPECT_EQ(view.top, bar.bottom);
  EXPECT_EQ(view.bottom, status.top);
}

TEST_F(FrameTest, ToolBarFromItsResourceWithSeparators) {
  Create();
  CToolBarCtrl& toolBar = m_Frame.m_ToolBar;
  // Six buttons including two separators; images count only real buttons, so they run 0 to 3.
  ASSERT_EQ(toolBar.GetButtonCount(), 6);
  const struct {
    int m_Command;
    bool m_Separator;
    int m_Image;
  } expected[] = {{ID_ATL_OPEN, false, 0}, {0, true, 0}, {ID_ATL_SAVE, false, 1},
                  {ID_ATL_ZOOM, false, 2}, {0, true, 0}, {ID_ATL_RADIO, false, 3}};
  for (int i = 0; i < 6; ++i) {
    TBBUTTON button = {};
    ASSERT_TRUE(toolBar.GetButton(i, &button));
    EXPECT_EQ((button.fsStyle & BTNS_SEP) != 0, expected[i].m_Separator) << i;
    if (!expected[i].m_Separator) {
      EXPECT_EQ(button.idCommand, expected[i].m_Command) << i;
      EXPECT_EQ(button.iBitmap, expected[i].m_Image) << i;
    }
  }
  // Resources that cannot be read give no tool bar.
  for (UINT id : {UINT{IDR_ATL_TOOLBAR_VERSION2}, UINT{IDR_ATL_TOOLBAR_SHORT}, 999u}) {
    EXPECT_EQ(AppFrame::CreateSimpleToolBarCtrl(m_Frame, id), nullptr) << id;
  }
  // A leading separator when asked for.
  const HWND separated = AppFrame::CreateSimpleToolBarCtrl(m_Frame, IDR_ATL_FRAME, TRUE);
  ASSERT_NE(separated, nullptr);
  // One more than the six parsed buttons, because of the added leading separator.
  EXPECT_EQ(CToolBarCtrl(separated).GetButtonCount(), 7);
}

TEST_F(FrameTest, ABandIsFoundByIdShownAndHidden) {
  Create();
  CReBarCtrl reBar(m_Frame.m_hWndToolBar);
  const int index = reBar.IdToIndex(kToolBarBand);
  ASSERT_EQ(index, 0);
  // An ID that no band carries gives -1.
  EXPECT_EQ(reBar.IdToIndex(0xEB00), -1);
  REBARBANDINFOW band = {};
  band.cbSize = sizeof(band);
  band.fMask = RBBIM_STYLE | RBBIM_CHILD;
  // Hidden first, then shown again; the band's style and the tool bar's visibility are both
  // expected to follow.
  for (const BOOL show : {FALSE, TRUE}) {
    ASSERT_TRUE(reBar.ShowBand(index, show));
    ASSERT_TRUE(reBar.GetBandInfo(index, &band));
    EXPECT_EQ((band.fStyle & RBBS_HIDDEN) == 0, show != FALSE);
    EXPECT_EQ(band.hwndChild, m_Frame.m_ToolBar.m_hWnd);
    EXPECT_EQ((m_Frame.m_ToolBar.GetStyle() & WS_VISIBLE) != 0, show != FALSE);
    // The client view follows the rebar's height.
    m_Frame.UpdateLayout();
    RECT bar = {};
    RECT view = {};
    reBar.GetWindowRect(&bar);
    m_Frame.m_View.GetWindowRect(&view);
    EXPECT_EQ(view.top, bar.bottom);
  }
}

TEST_F(FrameTest, PanesByIdAroundTheDefaultPane) {
  Create();
  CMultiPaneStatusBarCtrl& status = m_Frame.m_Status;
  int borders[3] = {};
  ASSERT_TRUE(status.GetBorders(borders));
  // borders[2] is the gap between panes, which each measured width includes.
  const int gap = borders[2];
  auto edges = [&] {
    int parts[3] = {};
    EXPECT_EQ(status.GetParts(3, parts), 3);
    return std::vector<int>(parts, parts + 3);
  };
  auto check = [&] {
    RECT client = {};
    status.GetClientRect(&client);
    const std::vector<int> e = edges();
    EXPECT_EQ(e[1] - e[0], 36 + gap) << "a width given in pixels, plus the gap";
    EXPECT_GT(e[2] - e[1], gap) << "a width from the pane's string";
    EXPECT_EQ(e[2], client.right - GetSystemMetrics(SM_CXVSCROLL))
        << "the default pane takes the rest, up to the size grip";
  };
  check();
  // After a resize the fixed panes keep their widths and the default pane absorbs the change.
  m_Frame.SetWindowPos(nullptr, 0, 0, 600, 300, SWP_NOMOVE | SWP_NOZORDER);
  check();
  EXPECT_EQ(status.GetPaneIndexFromID(IDS_ATL_PANE_UNITS), 2);
  EXPECT_EQ(status.GetPaneIndexFromID(999), -1);
  // An unknown pane ID makes the setter fail instead of touching another pane.
  EXPECT_FALSE(status.SetPaneText(999, L"x"));
  wchar_t text[32] = {};
  ASSERT_TRUE(status.GetPaneText(IDS_ATL_PANE_UNITS, text, 32));
  EXPECT_STREQ(text, L"mm") << "each pane starts with its string";
  ASSERT_TRUE(status.SetPaneText(IDS_ATL_PANE_ZOOM, L"1:4"));
  ASSERT_TRUE(status.GetPaneText(IDS_ATL_PANE_ZOOM, text, 32));
  EXPECT_STREQ(text, L"1:4");
  const HICON icon = LoadIconW(nullptr, IDI_INFORMATION);
  ASSERT_TRUE(status.SetPaneIcon(IDS_ATL_PANE_UNITS, icon));
  EXPECT_EQ(status.GetPaneIcon(IDS_ATL_PANE_UNITS), icon);
}

TEST_F(FrameTest, ASimpleStatusBarTakesTheBottom) {
  Create();
  m_Frame.m_Status.DestroyWindow();
  ASSERT_TRUE(m_Frame.CreateSimpleStatusBar(L"Ready"));
  CStatusBarCtrl status(m_Frame.m_hWndStatusBar);
  EXPECT_EQ(status.GetDlgCtrlID(), static_cast<int>(ATL_IDW_STATUS_BAR));
  wchar_t text[16] = {};
  status.GetText(0, text, 16);
  EXPECT_STREQ(text, L"Ready");
  m_Frame.UpdateLayout();
  RECT bar = {};
  RECT view = {};
  status.GetWindowRect(&bar);
  m_Frame.m_View.GetWindowRect(&view);
  EXPECT_EQ(view.bottom, bar.top);
}

TEST_F(FrameTest, MenuAndShortcutsComeFromTheLanguageLibrary) {
  // From here on, every frame resource is loaded from the language library.
  _AtlBaseModule.SetResourceInstance(sm_Language);
  Create();
  EXPECT_EQ(Title(), L"Rahmen");
  EXPECT_EQ(MenuText(m_Frame.GetMenu(), 0), L"&Datei");
  // F8 is expected to give nothing and F9 the command that only the library's table holds.
  PressKey(VK_F8);
  // F10 would open the menu bar when no table takes it.
  PressKey(VK_F9);
  EXPECT_EQ(m_Frame.m_Commands, (std::vector<UINT>{ID_ATL_LANGUAGE_ONLY}))
      << "the library's table replaces the program's";
}

TEST_F(FrameTest, AStringsOnlyLibraryLeavesTheRestToTheProgram) {
  // This library holds only strings: the title and pane texts come from it, while the menu, tool
  // bar and shortcuts fall back to the program's.
  _AtlBaseModule.SetResourceInstance(sm_Strings);
  Create();
  EXPECT_EQ(Title(), L"Nur Texte");
  EXPECT_EQ(MenuText(m_Frame.GetMenu(), 0), L"&File");
  EXPECT_EQ(m_Frame.m_ToolBar.GetButtonCount(), 6);
  wchar_t text[32] = {};
  ASSERT_TRUE(m_Frame.m_Status.GetPaneText(IDS_ATL_PANE_UNITS, text, 32));
  EXPECT_STREQ(text, L"Millimeter");
  // F10 maps to ID_ATL_OPEN in the program's own table.
  PressKey(VK_F10);
  EXPECT_EQ(m_Frame.m_Commands, (std::vector<UINT>{ID_ATL_OPEN}));
}

TEST_F(FrameTest, MenusTakeTheStatesWhenTheyOpen) {
  Create();
  const HMENU file = GetSubMenu(m_Frame.GetMenu(), 0);
  // Item 3 of the File menu is a nested popup; its item is expected to follow its parent's update.
  const HMENU nested = GetSubMenu(file, 3);
  const HMENU view = GetSubMenu(m_Frame.GetMenu(), 1);
  m_Frame.UIEnable(ID_ATL_SAVE, FALSE);
  m_Frame.UISetText(ID_ATL_OPEN, L"&Open now\tF10");
  m_Frame.UIEnable(ID_ATL_NESTED, FALSE);
  m_Frame.UISetCheck(ID_ATL_ZOOM, 1);
  m_Frame.UISetRadio(ID_ATL_RADIO, TRUE);
  // States set through the updater reach a menu only when its popup opens.
  EXPECT_EQ(GetMenuState(file, ID_ATL_SAVE, MF_BYCOMMAND) & MF_GRAYED, 0u) << "not before";
  m_Frame.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
  // lParam is the popup's position in the menu bar.
  m_Frame.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view), 1);
  EXPECT_NE(GetMenuState(file, ID_ATL_SAVE, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(GetMenuState(file, ID_ATL_OPEN, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(MenuText(file, 0), L"&Open now\tF10");
  EXPECT_NE(GetMenuState(nested, ID_ATL_NESTED, MF_BYCOMMAND) & MF_GRAYED, 0u)
      << "a nested popup with its parent";
  EXPECT_NE(GetMenuState(view, ID_ATL_ZOOM, MF_BYCOMMAND) & MF_CHECKED, 0u);
  MENUITEMINFOW radio = {};
  radio.cbSize = sizeof(radio);
  radio.fMask = MIIM_FTYPE | MIIM_STATE;
  ASSERT_TRUE(GetMenuItemInfoW(view, ID_ATL_RADIO, FALSE, &radio));
  EXPECT_NE(radio.fType & MFT_RADIOCHECK, 0u);
  EXPECT_NE(radio.fState & MFS_CHECKED, 0u);
  // And back.
  m_Frame.UIEnable(ID_ATL_SAVE, TRUE);
  m_Frame.UISetRadio(ID_ATL_RADIO, FALSE);
  m_Frame.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
  m_Frame.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view), 1);
  EXPECT_EQ(GetMenuState(file, ID_ATL_SAVE, MF_BYCOMMAND) & MF_GRAYED, 0u);
  ASSERT_TRUE(GetMenuItemInfoW(view, ID_ATL_RADIO, FALSE, &radio));
  EXPECT_EQ(radio.fState & MFS_CHECKED, 0u);
  // Only the checked flag remains: the item was never disabled, and the radio state was cleared
  // above.
  EXPECT_EQ(m_Frame.UIGetState(ID_ATL_ZOOM), static_cast<DWORD>(CUpdateUIBase::UPDUI_CHECKED));
}

TEST_F(FrameTest, BarsAndPanesTakeTheStatesWhenIdle) {
  Create();
  CToolBarCtrl& toolBar = m_Frame.m_ToolBar;
  m_Frame.UIEnable(ID_ATL_SAVE, FALSE);
  m_Frame.UISetCheck(ID_ATL_ZOOM, 1);
  m_Frame.UISetText(IDS_ATL_PANE_ZOOM, L"8:1");
  const HICON icon = LoadIconW(nullptr, IDI_WARNING);
  m_Frame.UISetIcon(IDS_ATL_PANE_UNITS, icon);
  // Tool bar and panes change only when the loop goes idle.
  EXPECT_TRUE(toolBar.IsButtonEnabled(ID_ATL_SAVE)) << "not before the loop is idle";
  RunUntilIdle();
  EXPECT_FALSE(toolBar.IsButtonEnabled(ID_ATL_SAVE));
  EXPECT_TRUE(toolBar.IsButtonEnabled(ID_ATL_OPEN));
  EXPECT_TRUE(toolBar.IsButtonChecked(ID_ATL_ZOOM));
  wchar_t text[32] = {};
  ASSERT_TRUE(m_Frame.m_Status.GetPaneText(IDS_ATL_PANE_ZOOM, text, 32));
  EXPECT_STREQ(text, L"8:1");
  EXPECT_EQ(m_Frame.m_Status.GetPaneIcon(IDS_ATL_PANE_UNITS), icon);
  // Only what changed is shown again: a state set behind the updater's back stays.
  toolBar.EnableButton(ID_ATL_OPEN, FALSE);
  // Only this element changes, so the next idle pass touches nothing else.
  m_Frame.UISetCheck(ID_ATL_ZOOM, 0);
  RunUntilIdle();
  EXPECT_FALSE(toolBar.IsButtonEnabled(ID_ATL_OPEN));
  EXPECT_FALSE(toolBar.IsButtonChecked(ID_ATL_ZOOM));
  // TRUE forces every element to be rewritten, including the button disabled directly.
  m_Frame.UIUpdateToolBar(TRUE);
  EXPECT_TRUE(toolBar.IsButtonEnabled(ID_ATL_OPEN)) << "forced";
}

TEST_F(FrameTest, ChildWindowsTakeTheStatesWhenIdle) {
  Create();
  CButton box;
  RECT r = {0, 0, 80, 20};
  // Its control ID is ID_ATL_CHILD_BUTTON, the ID the updater looks for among the frame's
  // children.
  box.Create(L"BUTTON", m_Frame, r, L"Box", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0,
             ID_ATL_CHILD_BUTTON);
  ASSERT_NE(box.m_hWnd, nullptr);
  m_Frame.UIEnable(ID_ATL_CHILD_BUTTON, FALSE);
  m_Frame.UISetCheck(ID_ATL_CHILD_BUTTON, 1);
  m_Frame.UISetText(ID_ATL_CHILD_BUTTON, L"Checked");
  RunUntilIdle();
  EXPECT_FALSE(box.IsWindowEnabled());
  EXPECT_EQ(box.GetCheck(), BST_CHECKED);
  wchar_t text[16] = {};
  box.GetWindowText(text, 16);
  EXPECT_STREQ(text, L"Checked");
  m_Frame.UIEnable(ID_ATL_CHILD_BUTTON, TRUE);
  RunUntilIdle();
  EXPECT_TRUE(box.IsWindowEnabled());
}

TEST_F(FrameTest, ADisabledCommandsShortcutDoesNothing) {
  Create();
  // F9 gives ID_ATL_SAVE and F10 gives ID_ATL_OPEN.
  PressKey(VK_F9);
  EXPECT_EQ(m_Frame.m_Commands, (std::vector<UINT>{ID_ATL_SAVE}));
  m_Frame.UIEnable(ID_ATL_SAVE, FALSE);
  m_Frame.m_Commands.clear();
  // With Save disabled, F9 is expected to produce nothing while F10 still works.
  PressKey(VK_F9);
  PressKey(VK_F10);
  EXPECT_EQ(m_Frame.m_Commands, (std::vector<UINT>{ID_ATL_OPEN}));
  m_Frame.UIEnable(ID_ATL_SAVE, TRUE);
  m_Frame.m_Commands.clear();
  PressKey(VK_F9);
  EXPECT_EQ(m_Frame.m_Commands, (std::vector<UINT>{ID_ATL_SAVE}));
}

// The tool bar's own tool tip control asks the frame for each button's text (through the rebar
// that holds the bar): the part of the command's string after the line feed.
TEST_F(FrameTest, ToolTipsAreTheCommandsTextAfterTheLineFeed) {
  Create();
  const HWND tips = reinterpret_cast<HWND>(m_Frame.m_ToolBar.SendMessage(TB_GETTOOLTIPS));
  ASSERT_NE(tips, nullptr);
  const struct {
    UINT m_Command;
    const wchar_t* m_Tip;
  } cases[] = {{ID_ATL_OPEN, L"Open"}, {ID_ATL_SAVE, L""}, {ID_ATL_ZOOM, L""}};
  for (const auto& c : cases) {
    wchar_t text[256] = {};
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    tool.hwnd = m_Frame.m_ToolBar;
    tool.uId = c.m_Command;
    tool.lpszText = text;
    // Asking the tool tip control makes it request the text from the frame through the rebar.
    SendMessageW(tips, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, c.m_Tip) << c.m_Command;

    NMTTDISPINFOW info = {};
    info.hdr = {m_Frame.m_ToolBar.m_hWnd, c.m_Command, TTN_GETDISPINFOW};
    // The same request sent straight to the frame, without the tool tip control.
    m_Frame.SendMessage(WM_NOTIFY, c.m_Command, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(info.lpszText, c.m_Tip) << c.m_Command;
    // TTF_DI_SETITEM is expected only with a non-empty text, so only real tips are kept by the
    // control.
    EXPECT_EQ((info.uFlags & TTF_DI_SETITEM) != 0, *c.m_Tip != L'\0') << c.m_Command;
  }
  // A tool named by its window is not a command.
  NMTTDISPINFOW byWindow = {};
  byWindow.hdr = {m_Frame.m_ToolBar.m_hWnd, ID_ATL_OPEN, TTN_GETDISPINFOW};
  // TTF_IDISHWND marks idFrom as a window handle, so it cannot be taken as a command ID.
  byWindow.uFlags = TTF_IDISHWND;
  m_Frame.SendMessage(WM_NOTIFY, ID_ATL_OPEN, reinterpret_cast<LPARAM>(&byWindow));
  EXPECT_STREQ(byWindow.lpszText, L"");
}

// A highlighted menu item's prompt shows in the status bar's simple mode; when the menu closes
// the panes come back with their own texts.
TEST_F(FrameTest, TheStatusBarShowsTheHighlightedCommandsPromptUntilTheMenuCloses) {
  Create();
  CMultiPaneStatusBarCtrl& status = m_Frame.m_Status;
  ASSERT_TRUE(status.SetPaneText(ID_DEFAULT_PANE, L"Ready"));
  const HMENU file = GetSubMenu(m_Frame.GetMenu(), 0);
  auto shown = [&] {
    wchar_t text[256] = {};
    status.SendMessage(SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    return std::wstring(text);
  };
  const struct {
    WPARAM m_Item;
    const wchar_t* m_Prompt;
  } cases[] = {{MAKEWPARAM(ID_ATL_OPEN, MF_HILITE), L"Open a file"},
               {MAKEWPARAM(ID_ATL_SAVE, MF_HILITE), L"Save the file"},
               {MAKEWPARAM(ID_ATL_ZOOM, MF_HILITE), L""},
               {MAKEWPARAM(3, MF_HILITE | MF_POPUP), L""},
               {MAKEWPARAM(ID_ATL_OPEN, MF_HILITE), L"Open a file"}};
  for (const auto& c : cases) {
    m_Frame.SendMessage(WM_MENUSELECT, c.m_Item, reinterpret_cast<LPARAM>(file));
    EXPECT_TRUE(status.SendMessage(SB_ISSIMPLE)) << c.m_Prompt;
    EXPECT_EQ(shown(), c.m_Prompt);
  }
  // 0xFFFF flags with a null menu mean the menu has closed, which is expected to restore the
  // panes.
  m_Frame.SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_FALSE(status.SendMessage(SB_ISSIMPLE));
  EXPECT_EQ(shown(), L"Ready");
  wchar_t units[32] = {};
  ASSERT_TRUE(status.GetPaneText(IDS_ATL_PANE_UNITS, units, 32));
  EXPECT_STREQ(units, L"mm");
}

}  // namespace
