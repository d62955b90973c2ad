// The colour types use names that windows.h makes macros of: the fixture reads them first.
#include "support/WKRX_PaletteTest.h"

#include "WKRX/WKRX_SeparationPanel.h"
#include "WKRX/WKRX_SeparationPanelView.h"
#include "WKRX/WKRX_SeparationWindow.h"
#include "WKRX/WKRX_SurfacePanel.h"
#include "WKRX/WKRX_VersionPanel.h"

#include "WTLA/win/DockingFrame.h"
#include "win/DibCanvas.h"

#include <gtest/gtest.h>

namespace {

// The sheet window's stand-in: a docking frame with a client view that records what the palette
// tells it.
class PaletteHost : public dockwins::CDockingFrameImpl<PaletteHost> {
public:
  using CBase = dockwins::CDockingFrameImpl<PaletteHost>;

  // WM_CREATE goes to OnCreate, and every message from WM_APP to 0xBFFF goes to OnPrivate, before
  // the docking frame's own map sees it. The palette's notifications are recorded here and never
  // passed on to the base class.
  BEGIN_MSG_MAP(PaletteHost)
  MESSAGE_HANDLER(WM_CREATE, OnCreate)
  MESSAGE_RANGE_HANDLER(WM_APP, 0xBFFF, OnPrivate)
  CHAIN_MSG_MAP(CBase)
  END_MSG_MAP()

  std::vector<WKRX_RecordedMessage> m_Received;

private:
  // Gives the frame a 1-by-1 static child as its client view, so the frame's layout has a client
  // window to size. Setting handled to FALSE lets WM_CREATE go on through the map to the chained
  // docking frame, which does its own creation work.
  LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL& handled) {
    m_hWndClient = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, m_hWnd,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
    handled = FALSE;
    return 0;
  }
  // Each private message is appended in arrival order with its wParam and lParam, and the sender
  // gets 0. The tests read m_Received by index or from the back.
  LRESULT OnPrivate(UINT message, WPARAM wParam, LPARAM lParam, BOOL&) {
    m_Received.push_back({message, wParam, lParam, false, {}});
    return 0;
  }
};

// Replaces the work-area lookup with a fixed 1024 by 600 rectangle, whatever window is passed. The
// row arithmetic in the tests then works from a height of 600 on any monitor.
RECT SmallWorkArea(HWND) {
  return RECT{0, 0, 1024, 600};
}

// MapWindowPoints from the screen (nullptr) to the parent treats the RECT as two POINTs, top-left
// and bottom-right. The result is the rectangle in the parent's client coordinates, whose top the
// layout checks compare with sums of header, row and gap heights.
RECT InParent(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Outer height in pixels, frame included. For a panel view this is the list height that Rows
// divides by the row height.
long HeightOf(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  return rect.bottom - rect.top;
}

// Each test gets an 800 by 600 host frame and a palette that is not yet created; Open creates the
// palette inside the host.
class WKRXSeparationWindow : public WKRX_PaletteTest {
protected:
  void SetUp() override {
    WKRX_PaletteTest::SetUp();
    // Saved so a test may swap in SmallWorkArea. TearDown puts it back, so the replacement never
    // carries over into later tests.
    m_PreviousWorkArea = WKRX_SeparationWindow::sm_WorkArea;
    RECT rect{0, 0, 800, 600};
    ASSERT_NE(m_Host.Create(nullptr, rect, L"Palette host"), nullptr);
    // SW_SHOWNA shows the host without activating it. UpdateLayout then places the client view
    // before any palette is opened or docked.
    m_Host.ShowWindow(SW_SHOWNA);
    m_Host.UpdateLayout();
  }
  void TearDown() override {
    // The palette was created with the host as its parent, so it is destroyed first. A test may
    // already have destroyed it, hence the IsWindow check.
    if (m_Palette.IsWindow())
      m_Palette.DestroyWindow();
    m_Host.DestroyWindow();
    WKRX_SeparationWindow::sm_WorkArea = m_PreviousWorkArea;
    WKRX_PaletteTest::TearDown();
  }

  // The palette made by its frame, showing sheet (none when empty).
  void Open(const IMPN_SheetReference& sheet) {
    // The host becomes the frame the palette reports to, and the messages in m_Received come from
    // it.
    m_Palette.SetOwnerFrame(m_Host);
    RECT rect{300, 100, 600, 500};
    // Though this rectangle is 300 wide, the floating tests find the palette 270 wide once a sheet
    // is set.
    ASSERT_NE(m_Palette.Create(m_Host, rect, L"Separations"), nullptr);
    m_Palette.SetSheet(sheet);
    // Clearing after SetSheet leaves in m_Received only what the test itself causes.
    m_Host.m_Received.clear();
  }
  // Names run prefix plus index: Plates(3, true, "Front ") gives "Front 0" to "Front 2", all on
  // the side selected by front.
  static std::vector<WKRX_TestPlate> Plates(int count, bool front, const char* prefix) {
    std::vector<WKRX_TestPlate> plates;
    for (int i = 0; i < count; ++i)
      plates.push_back(WKRX_Plate(prefix + std::to_string(i), 0, front));
    return plates;
  }
  std::vector<UINT> HostMessages() const {
    std::vector<UINT> messages;
    for (const WKRX_RecordedMessage& m : m_Host.m_Received)
      messages.push_back(m.m_Message);
    return messages;
  }
  // Whole rows visible in a list: the view's height divided by the palette's row height,
  // truncated. With rows of 24, a 200-pixel view counts 8.
  long Rows(bool front) const {
    return HeightOf(*m_Palette.PanelView(front)) / m_Palette.RowHeight();
  }

  PaletteHost m_Host;
  WKRX_SeparationWindow m_Palette;
  // The work-area function in force before the test, restored in TearDown.
  RECT (*m_PreviousWorkArea)(HWND) = nullptr;
};

TEST_F(WKRXSeparationWindow, ThirtyAndThirtyInASmallWorkAreaShrinkAlike) {
  // Sixty rows of 24, 1440 pixels in all, must shrink to fit under a 600-high work area.
  WKRX_SeparationWindow::sm_WorkArea = SmallWorkArea;
  std::vector<WKRX_TestPlate> plates = Plates(30, true, "Front ");
  const std::vector<WKRX_TestPlate> back = Plates(30, false, "Back ");
  plates.insert(plates.end(), back.begin(), back.end());
  Open(MakeSheet(plates));
  ASSERT_NE(m_Palette.PanelView(true), nullptr);
  ASSERT_NE(m_Palette.PanelView(false), nullptr);
  // Two surface headers of 28 each, plus the 4-pixel gap between the front and back pairs.
  EXPECT_EQ(m_Palette.FixedHeight(), 28 + 28 + 4);
  // Both lists share eight tenths of the work-area height, less the fixed parts, the caption and 8
  // more. With a 20-pixel caption: room = 480 - 60 - 20 - 8 = 392, excess = 1440 - 392 = 1048, cut
  // = (1048 + 47) / 48 = 22. That leaves 8 rows each, 384 pixels in all.
  const long room =
      600 * 8 / 10 - m_Palette.FixedHeight() - dockwins::COutlookLikeCaption::Thickness() - 8;
  const long excess = 2 * 30 * 24 - room;
  const long cut = (excess + 47) / 48;  // half the excess each, in whole rows, rounded up
  EXPECT_EQ(Rows(true), 30 - cut);
  EXPECT_EQ(Rows(false), 30 - cut);
  // The limits the frame may size the palette to: three rows each at least, all rows at most.
  EXPECT_EQ(m_Palette.MaximumTrackSize().y - m_Palette.MinimumTrackSize().y, 24 * 54);
  EXPECT_EQ(m_Palette.MinimumTrackSize().x, 52);
  EXPECT_EQ(m_Palette.MaximumTrackSize().x, 32767);
}

// The same 60 rows on one side only, so the single list takes the whole cut rather than half of
// it.
TEST_F(WKRXSeparationWindow, ALoneSurfaceGivesUpTheWholeExcess) {
  WKRX_SeparationWindow::sm_WorkArea = SmallWorkArea;
  Open(MakeSheet(Plates(60, true, "Plate ")));
  EXPECT_EQ(m_Palette.PanelView(false), nullptr);
  EXPECT_EQ(m_Palette.SurfacePanel(false), nullptr);
  // No back pair: no gap in the fixed height.
  EXPECT_EQ(m_Palette.FixedHeight(), 28);
  // With a 20-pixel caption: room = 480 - 28 - 20 - 8 = 424, cut = (1440 - 424 + 23) / 24 = 43.
  // That leaves 17 rows, 408 pixels, which the last check confirms fit the room.
  const long room =
      600 * 8 / 10 - m_Palette.FixedHeight() - dockwins::COutlookLikeCaption::Thickness() - 8;
  const long cut = (60 * 24 - room + 23) / 24;
  EXPECT_EQ(Rows(true), 60 - cut);
  EXPECT_LE(Rows(true) * 24, room);
}

TEST_F(WKRXSeparationWindow, ASizeChangeLeavesEachListAtLeastMinNThreeRows) {
  // The front side has only 2 plates and the back 10, so only the back list can be cut.
  std::vector<WKRX_TestPlate> plates = Plates(2, true, "Front ");
  const std::vector<WKRX_TestPlate> back = Plates(10, false, "Back ");
  plates.insert(plates.end(), back.begin(), back.end());
  Open(MakeSheet(plates));
  // A client area with room for 5 rows below the fixed parts.
  RECT window;
  RECT client;
  m_Palette.GetWindowRect(&window);
  m_Palette.GetClientRect(&client);
  // GetClientRect always reports a top of 0, so client.bottom is the client height. The difference
  // is what the caption and borders add to it.
  const long frame = (window.bottom - window.top) - client.bottom;
  m_Palette.SetWindowPos(nullptr, 0, 0, 270, frame + m_Palette.FixedHeight() + 5 * 24 + 10,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The front list keeps its 2 rows, fewer than three, and the back list gets the remaining 3 of
  // the 5. The extra 10 pixels make no further row.
  EXPECT_EQ(Rows(true), 2);
  EXPECT_EQ(Rows(false), 3);
  // Room for all again.
  m_Palette.SetWindowPos(nullptr, 0, 0, 270, frame + m_Palette.FixedHeight() + 12 * 24,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Twelve rows fit 2 + 10, so both lists show every plate again.
  EXPECT_EQ(Rows(true), 2);
  EXPECT_EQ(Rows(false), 10);
}

TEST_F(WKRXSeparationWindow, TheFloatingPaletteKeepsItsWidthWhenDraggedTooNarrow) {
  // It opens floating at a width of 270, not the 300 of the rectangle Open creates it with.
  Open(MakeSheet({WKRX_Plate("Cyan", 1), WKRX_Plate("Black", 4)}));
  EXPECT_FALSE(m_Palette.IsDocking());
  EXPECT_EQ(m_Palette.FloatingSize().cx, 270);
  RECT window;
  m_Palette.GetWindowRect(&window);
  EXPECT_EQ(window.right - window.left, 270);
  const long height = window.bottom - window.top;
  // 51 is below the minimum track width of 52 seen in the first test. The width is not clamped to
  // 52 but stays at 270.
  m_Palette.SetWindowPos(nullptr, 0, 0, 51, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_Palette.GetWindowRect(&window);
  EXPECT_EQ(window.right - window.left, 270);
  // A width the palette accepts also becomes its new floating width.
  m_Palette.SetWindowPos(nullptr, 0, 0, 140, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_Palette.GetWindowRect(&window);
  EXPECT_EQ(window.right - window.left, 140);
  EXPECT_EQ(m_Palette.FloatingSize().cx, 140);
  // The surface panel laid itself out for the new client width.
  RECT client;
  m_Palette.SurfacePanel(true)->GetClientRect(&client);
  RECT paletteClient;
  m_Palette.GetClientRect(&paletteClient);
  EXPECT_LE(client.right, paletteClient.right);
  EXPECT_EQ(m_Palette.SurfacePanel(true)->Label().GetText(), L"Front");
}

TEST_F(WKRXSeparationWindow, WithoutVersionsThePairsStartAtTheTopAndSwapWithTheSide) {
  // Two plates on different sides and no versions, so only the two surface pairs are laid out.
  Open(MakeSheet({WKRX_Plate("Cyan", 1), WKRX_Plate("Black", 4, false)}));
  EXPECT_EQ(m_Palette.VersionPanel(), nullptr);
  WKRX_SurfacePanel* front = m_Palette.SurfacePanel(true);
  WKRX_SurfacePanel* back = m_Palette.SurfacePanel(false);
  ASSERT_NE(front, nullptr);
  ASSERT_NE(back, nullptr);
  // The front header sits at the 4-pixel top margin, with its list under its 28-pixel header. The
  // back header follows one 24-pixel row and the 4-pixel gap: 4 + 28 + 24 + 4 = 60.
  EXPECT_EQ(InParent(*front).top, 4);
  EXPECT_EQ(InParent(*m_Palette.PanelView(true)).top, 4 + 28);
  EXPECT_EQ(InParent(*back).top, 4 + 28 + 24 + 4);
  // wParam 0 puts the back pair first. FrontFirst reports the order, and the two headers trade
  // places.
  m_Palette.SendMessage(WKRX_WM_SIDECHANGED, 0);
  EXPECT_FALSE(m_Palette.FrontFirst());
  EXPECT_EQ(InParent(*back).top, 4);
  EXPECT_EQ(InParent(*front).top, 4 + 28 + 24 + 4);
  // wParam 1 puts the front pair first again.
  m_Palette.SendMessage(WKRX_WM_SIDECHANGED, 1);
  EXPECT_EQ(InParent(*front).top, 4);
}

TEST_F(WKRXSeparationWindow, VersionsOpenOnTheFirstAndFollowTheVisibility) {
  WKRX_TestPlate cyan = WKRX_Plate("Cyan", 1);
  // Each plate carries one version name, and the sheet gathers three names from them.
  cyan.m_Versions = std::vector<std::string>{""};
  WKRX_TestPlate spotA = WKRX_Plate("Spot A", 0);
  spotA.m_Versions = std::vector<std::string>{"A"};
  WKRX_TestPlate spotB = WKRX_Plate("Spot B", 0);
  spotB.m_Versions = std::vector<std::string>{"B"};
  IMPN_SheetReference sheet = MakeSheet({cyan, spotA, spotB});
  ASSERT_EQ(sheet->GetVersionNames().size(), 3u);
  Open(sheet);
  WKRX_VersionPanel* versions = m_Palette.VersionPanel();
  ASSERT_NE(versions, nullptr);
  // The version panel takes the top place and pushes the front header down to 36.
  EXPECT_EQ(InParent(*versions).top, 4);
  EXPECT_EQ(InParent(*m_Palette.SurfacePanel(true)).top, 36);
  // The palette opens on list entry 1. Of the three plates, Spot B starts hidden while the other
  // two show.
  EXPECT_EQ(versions->List().SendMessage(CB_GETCURSEL), 1);
  const auto& panels = m_Palette.PanelView(true)->Panels();
  ASSERT_EQ(panels.size(), 3u);
  for (WKRX_SeparationPanel* panel : panels) {
    const std::string& ink = panel->Separation()->GetInkName();
    EXPECT_EQ(panel->Separation()->IsVisible(), ink != "Spot B") << ink;
    // With versions, the panels show their files' names.
    EXPECT_EQ(panel->TextBox().TextIndex(), 1u) << ink;
  }
  WKRX_SeparationPanel* a = nullptr;
  WKRX_SeparationPanel* b = nullptr;
  for (WKRX_SeparationPanel* panel : panels) {
    if (panel->Separation()->GetInkName() == "Spot A")
      a = panel;
    if (panel->Separation()->GetInkName() == "Spot B")
      b = panel;
  }
  // Version A's own plate hidden by hand: only the common plates show, which is "Common".
  SendMessageW(a->CheckBox(), BM_CLICK, 0, 0);
  // Clicking a check box toggles that plate. The palette then picks the list entry that matches
  // the plates now shown.
  EXPECT_EQ(versions->List().SendMessage(CB_GETCURSEL), 0);
  // Both versions' plates shown: no version shows exactly that.
  SendMessageW(a->CheckBox(), BM_CLICK, 0, 0);
  SendMessageW(b->CheckBox(), BM_CLICK, 0, 0);
  // -1 is CB_ERR: no entry is selected when no version matches.
  EXPECT_EQ(versions->List().SendMessage(CB_GETCURSEL), -1);
  // Choosing B shows the common plates and B's.
  versions->List().SendMessage(CB_SETCURSEL, 2);
  versions->SendMessage(WM_COMMAND, MAKEWPARAM(WKRX_Ids::kControlVersionList, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(versions->List().m_hWnd));
  EXPECT_FALSE(a->Separation()->IsVisible());
  EXPECT_TRUE(b->Separation()->IsVisible());
  // The host hears of the choice last.
  EXPECT_EQ(m_Host.m_Received.back().m_Message, WKRX_WM_VERSIONSELECTED);
}

TEST_F(WKRXSeparationWindow, MoreThan1024VersionNamesListTheFirst1024) {
  WKRX_TestPlate plate = WKRX_Plate("Black", 4);
  std::vector<std::string> names;
  // 1025 names on one plate, from which the sheet reports 1026.
  for (int i = 0; i < 1025; ++i)
    names.push_back("v" + std::to_string(i));
  plate.m_Versions = names;
  IMPN_SheetReference sheet = MakeSheet({plate});
  ASSERT_EQ(sheet->GetVersionNames().size(), 1026u);
  Open(sheet);
  ASSERT_NE(m_Palette.VersionPanel(), nullptr);
  // The combo box holds only the first 1024 names.
  EXPECT_EQ(m_Palette.VersionPanel()->List().SendMessage(CB_GETCOUNT), 1024);
  // Choosing again after the cap still selects entry 1.
  m_Palette.UpdateVersionChoice();
  EXPECT_EQ(m_Palette.VersionPanel()->List().SendMessage(CB_GETCURSEL), 1);
}

TEST_F(WKRXSeparationWindow, DensitiesOfTheShownSurfaceAddUpInItsHeader) {
  WKRX_TestPlate quarter = WKRX_Plate("Black", 4);
  // Coverage within a 512-wide rectangle: x < 128 covers 25 % and x < 256 covers 50 %. The Gold
  // plate, hidden below, adds nothing, so the header reads 75.0 %.
  quarter.m_Bits = [](std::uint32_t x, std::uint32_t) { return x < 128; };
  WKRX_TestPlate half = WKRX_Plate("Cyan", 1);
  half.m_Bits = [](std::uint32_t x, std::uint32_t) { return x < 256; };
  WKRX_TestPlate hidden = WKRX_Plate("Gold", 0);
  hidden.m_Bits = [](std::uint32_t, std::uint32_t) { return true; };
  Open(MakeSheet({quarter, half, hidden}));
  for (WKRX_SeparationPanel* panel : m_Palette.PanelView(true)->Panels())
    if (panel->Separation()->GetInkName() == "Gold")
      panel->HideSeparation();
  // Info mode is switched on before the refresh asks for densities.
  m_Palette.SetInfoModeEnabled(true);
  m_Palette.RefreshInkDensities(IMPN_RectT<long>(0, 0, 512, 512));
  wchar_t text[32] = {};
  GetWindowTextW(m_Palette.SurfacePanel(true)->DensityReadOut(), text, 32);
  // The leading spaces are part of the expected read-out text.
  EXPECT_STREQ(text, L"  75.0 %");
}

TEST_F(WKRXSeparationWindow, WithoutASheetThePaletteOnlyKeepsItsCaption) {
  // An empty reference, so the palette has no sheet.
  Open(IMPN_SheetReference());
  m_Palette.SetInfoModeEnabled(true);
  m_Palette.RefreshInkDensities(IMPN_RectT<long>(0, 0, 10, 10));
  // Each of these calls runs without a sheet, and none of them builds a surface panel.
  m_Palette.UpdateVersionChoice();
  EXPECT_EQ(m_Palette.SurfacePanel(true), nullptr);
  MINMAXINFO info{};
  m_Palette.GetMinMaxInfo(&info);
  // Only the caption remains, so the minimum track size is at least its thickness in both
  // directions.
  EXPECT_GE(info.ptMinTrackSize.x, dockwins::COutlookLikeCaption::Thickness());
  EXPECT_GE(info.ptMinTrackSize.y, dockwins::COutlookLikeCaption::Thickness());
  // A sheet given later builds the panels at once.
  m_Palette.SetSheet(MakeSheet({WKRX_Plate("Black", 4)}));
  EXPECT_NE(m_Palette.SurfacePanel(true), nullptr);
  RECT window;
  m_Palette.GetWindowRect(&window);
  // The new layout takes the 270 floating width and the floating height the palette stores.
  EXPECT_EQ(window.right - window.left, 270);
  EXPECT_EQ(window.bottom - window.top, m_Palette.FloatingSize().cy);
}

TEST_F(WKRXSeparationWindow, ThePaletteHoldsItsSheetUntilTheNextOne) {
  IMPN_SheetReference first = MakeSheet({WKRX_Plate("Black", 4)});
  IMPN_Sheet* raw = first.Get();
  Open(first);
  const int held = raw->GetReferenceCount();
  // The sheet's reference count is four, one for each holder named in the message.
  EXPECT_EQ(held, 4) << "the test, the palette, its surface panel and its separation panel";
  // Dropping the test's reference leaves the sheet alive, held by the palette and its panels with
  // a count of 3.
  first.Reset();
  EXPECT_EQ(m_Palette.Sheet(), raw);
  EXPECT_EQ(raw->GetReferenceCount(), 3);
  // Setting a new sheet rebuilds the view from it: two plates, two panels.
  m_Palette.SetSheet(MakeSheet({WKRX_Plate("Cyan", 1), WKRX_Plate("Gold", 0)}));
  ASSERT_NE(m_Palette.PanelView(true), nullptr);
  EXPECT_EQ(m_Palette.PanelView(true)->Panels().size(), 2u);
}

TEST_F(WKRXSeparationWindow, TheFrameHearsOfClosingAndActivation) {
  Open(MakeSheet({WKRX_Plate("Black", 4)}));
  // WA_INACTIVE, with the host named in lParam as the window taking activation.
  m_Palette.SendMessage(WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(m_Host.m_hWnd));
  m_Palette.SendMessage(WM_ACTIVATE, WA_CLICKACTIVE, 0);
  ASSERT_GE(m_Host.m_Received.size(), 2u);
  EXPECT_EQ(m_Host.m_Received[0].m_Message, WKRX_WM_PALETTEDEACTIVATED);
  EXPECT_EQ(m_Host.m_Received[0].m_wParam, 10149u);
  // The deactivation is forwarded with the same lParam, still naming the window that takes
  // activation.
  EXPECT_EQ(m_Host.m_Received[0].m_lParam, reinterpret_cast<LPARAM>(m_Host.m_hWnd));
  EXPECT_EQ(m_Host.m_Received[1].m_Message, WKRX_WM_PALETTEACTIVATED);
  m_Host.m_Received.clear();
  // WM_CLOSE hides the palette and tells the host; the window itself stays.
  m_Palette.SendMessage(WM_CLOSE);
  ASSERT_FALSE(m_Host.m_Received.empty());
  EXPECT_EQ(m_Host.m_Received[0].m_Message, WKRX_WM_PALETTEHIDDEN);
  EXPECT_EQ(m_Host.m_Received[0].m_lParam, reinterpret_cast<LPARAM>(m_Palette.m_hWnd));
  EXPECT_TRUE(m_Palette.IsWindow());
  EXPECT_FALSE(m_Palette.IsWindowVisible());
  // Even hidden, the palette answers TRUE when asked to draw itself inactive.
  EXPECT_EQ(m_Palette.SendMessage(WM_NCACTIVATE, FALSE), TRUE);
}

TEST_F(WKRXSeparationWindow, DockedItFollowsItsBarAndFloatedItTakesTheFloatingWidth) {
  Open(MakeSheet({WKRX_Plate("Cyan", 1), WKRX_Plate("Black", 4)}));
  // Docked on the host's left edge, where a drag there would put it.
  RECT drag{2, 100, 122, 300};
  // The drag rectangle is written in the host's client coordinates and converted to screen
  // coordinates, the form a dock record carries.
  MapWindowPoints(m_Host, nullptr, reinterpret_cast<POINT*>(&drag), 2);
  dockwins::DFDOCKRECT record{{m_Palette.m_hWnd, m_Host.m_hWnd, dockwins::DC_ACCEPT}, drag, 0};
  // The host must accept the dock (non-zero) before the palette is told of it and switches to
  // docked mode.
  ASSERT_NE(m_Host.SendMessage(dockwins::WMDF_DOCK, 0, reinterpret_cast<LPARAM>(&record)), 0);
  ASSERT_TRUE(m_Palette.NotifyHost(&record));
  ASSERT_TRUE(m_Palette.IsDocking());
  RECT client;
  m_Palette.GetClientRect(&client);
  // Erasing lays the panels out for the bar's width and fills with the face colour.
  DibCanvas canvas(800, 800, RGB(255, 255, 255));
  // Returning 1 reports the background as erased.
  EXPECT_EQ(m_Palette.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc())), 1);
  EXPECT_EQ(canvas.at(1, 1), GetSysColor(COLOR_BTNFACE));
  RECT header;
  m_Palette.SurfacePanel(true)->GetWindowRect(&header);
  EXPECT_EQ(header.right - header.left, client.right + 2);  // the client width plus its edges

  // Floated again: the floating rectangle's width, and no bar.
  const RECT floating = m_Palette.m_rcUndock;
  // Floating back to the rectangle kept while docked drops the bar's width in favour of the
  // floating one.
  ASSERT_TRUE(m_Palette.Float(floating, SWP_SHOWWINDOW | SWP_NOACTIVATE, nullptr));
  EXPECT_FALSE(m_Palette.IsDocking());
  m_Palette.GetClientRect(&client);
  m_Palette.SurfacePanel(true)->GetClientRect(&header);
  EXPECT_EQ(header.right, client.right);
}

TEST_F(WKRXSeparationWindow, TheWheelScrollsTheListUnderThePointer) {
  WKRX_SeparationWindow::sm_WorkArea = SmallWorkArea;
  Open(MakeSheet(Plates(40, true, "Plate ")));
  WKRX_SeparationPanelView* view = m_Palette.PanelView(true);
  RECT rect;
  view->GetWindowRect(&rect);
  // WM_MOUSEWHEEL's lParam holds screen coordinates, so the window rectangle's corner plus 5 puts
  // the pointer inside the front list. -240 is two notches of 120, scrolling down.
  m_Palette.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -240),
                        MAKELPARAM(rect.left + 5, rect.top + 5));
  // Two notches scroll 48 pixels, two rows of 24.
  EXPECT_EQ(view->ScrollPosition(), 48);
}

}  // namespace
