// The colour types use names that windows.h makes macros of: the fixture reads them first.
#include "support/WKRX_PaletteTest.h"

#include "WKRX/WKRX_VersionPanel.h"
#include "win/DibCanvas.h"

#include <gtest/gtest.h>

namespace {

// Maps the window's screen rectangle into its parent's client coordinates; the RECT is passed as
// two POINTs.
RECT VersionPanelInParent(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The panel is created 270 by 28, given the recording frame, and shown without activation. It has
// no sheet, so each test sets its own versions.
class WKRXVersionPanel : public WKRX_PaletteTest {
protected:
  void SetUp() override {
    WKRX_PaletteTest::SetUp();
    m_Panel = new WKRX_VersionPanel;
    ASSERT_NE(m_Panel->Create(m_Frame, RECT{0, 0, 270, 28}), nullptr);
    m_Panel->SetFrame(m_Frame);
    m_Panel->ShowWindow(SW_SHOWNA);
  }
  void TearDown() override {
    m_Frame.DestroyWindow();
    WKRX_PaletteTest::TearDown();
  }
  // CB_GETCURSEL gives -1 when no entry is selected.
  int Selection() const { return static_cast<int>(m_Panel->List().SendMessage(CB_GETCURSEL)); }
  int Count() const { return static_cast<int>(m_Panel->List().SendMessage(CB_GETCOUNT)); }

  // These strings outlive every list entry, because the list stores their addresses as item data.
  std::vector<USTR_String> m_Names{USTR_String(L"Common"), USTR_String(L"A"), USTR_String(L"B")};
  WKRX_VersionPanel* m_Panel = nullptr;
};

TEST_F(WKRXVersionPanel, TheFirstVersionIsChosenAndToldToThePaletteAndTheFrame) {
  m_Panel->SetVersions(m_Names);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(m_Panel->List().SendMessage(CB_GETITEMDATA, 2), reinterpret_cast<LRESULT>(&m_Names[2]));
  m_Frame.m_Received.clear();
  // Entry 0 is passed over: with Common, A and B, the first version chosen is A at index 1.
  m_Panel->SelectFirstVersion();
  EXPECT_EQ(Selection(), 1);
  // The recorder is parent and frame at once: it hears the choice twice.
  const auto chosen = m_Frame.Of(WKRX_WM_VERSIONSELECTED);
  ASSERT_EQ(chosen.size(), 2u);
  // lParam points at the panel's own set, so a receiver sees whatever it holds when the message is
  // read.
  const auto* set = reinterpret_cast<const WKRX_VersionSet*>(chosen[0].m_lParam);
  EXPECT_EQ(set, &m_Panel->SelectedVersions());
  EXPECT_EQ(m_Panel->SelectedVersions().count(), 1u);
  // The set's bit numbers follow the list indices.
  EXPECT_TRUE(m_Panel->SelectedVersions().test(1));
  // Already on entry 1: nothing more.
  m_Frame.m_Received.clear();
  m_Panel->SelectFirstVersion();
  EXPECT_TRUE(m_Frame.m_Received.empty());
}

// SelectVersionSet selects the lowest bit set: {2} gives 2, {1, 2} gives 1 and an empty set gives
// -1, all without a message.
TEST_F(WKRXVersionPanel, ASetShowsItsLowestVersionOrNothingAndTellsNoOne) {
  m_Panel->SetVersions(m_Names);
  m_Frame.m_Received.clear();
  WKRX_VersionSet set;
  set.set(2);
  m_Panel->SelectVersionSet(set);
  EXPECT_EQ(Selection(), 2);
  set.set(1);
  m_Panel->SelectVersionSet(set);
  EXPECT_EQ(Selection(), 1);
  m_Panel->SelectVersionSet(WKRX_VersionSet());
  EXPECT_EQ(Selection(), -1);
  EXPECT_TRUE(m_Frame.m_Received.empty());
}

// The 1025th name is left out, and index 1023 must still fit in the set.
TEST_F(WKRXVersionPanel, TheListHoldsAtMost1024EntriesAndTheLastOneCanBeChosen) {
  std::vector<USTR_String> names;
  for (int i = 0; i < 1025; ++i)
    names.push_back(USTR_String(std::to_wstring(i).c_str()));
  m_Panel->SetVersions(names);
  ASSERT_EQ(Count(), 1024);
  m_Panel->List().SendMessage(CB_SETCURSEL, 1023);
  // CB_SETCURSEL raises no CBN_SELCHANGE, so the test sends the notice the list would send after a
  // user's choice.
  m_Panel->SendMessage(WM_COMMAND, MAKEWPARAM(WKRX_Ids::kControlVersionList, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(m_Panel->List().m_hWnd));
  EXPECT_TRUE(m_Panel->SelectedVersions().test(1023));
}

TEST_F(WKRXVersionPanel, ANarrowPanelHidesTheLabelAndWidensTheList) {
  // 118 is the narrowest width that keeps the label; 117 and 90 lose it.
  for (long width : {270L, 118L, 117L, 90L}) {
    m_Panel->SetPanelWidth(width);
    const bool label = width >= 118;
    EXPECT_EQ((m_Panel->Label().GetStyle() & WS_VISIBLE) != 0, label) << width;
    const RECT list = VersionPanelInParent(m_Panel->List());
    const RECT labelRect = VersionPanelInParent(m_Panel->Label());
    // With the label, the list starts 10 pixels past the label's width; without it, 4 from the
    // left.
    EXPECT_EQ(list.left, label ? labelRect.right - labelRect.left + 10 : 4) << width;
    EXPECT_EQ(list.right, width - 22) << width;
    const RECT info = VersionPanelInParent(m_Panel->InfoButton());
    // The button spans 21 pixels, from width - 20 to width + 1, and the list ends 2 pixels before
    // it.
    EXPECT_EQ(info.left, width - 20) << width;
    EXPECT_EQ(info.right, width + 1) << width;
  }
  EXPECT_EQ(m_Panel->Label().GetText(), L"Version");
}

// The request is posted: the frame opens the dialog once the click has returned.
TEST_F(WKRXVersionPanel, TheInformationButtonAsksTheFrameForTheVersionInformation) {
  m_Frame.m_Received.clear();
  SendMessageW(m_Panel->InfoButton(), BM_CLICK, 0, 0);
  // The request is still queued when BM_CLICK returns; pumping delivers it.
  EXPECT_TRUE(m_Frame.Messages().empty()) << "not inside the click";
  WKRX_PumpMessages();
  EXPECT_EQ(m_Frame.Messages(), std::vector<UINT>{WKRX_WM_SHOWVERSIONINFO});
}

// The canvas starts in an odd colour so that any pixel the item leaves unpainted shows. The right
// edge at (99, 0) holds the background picked by the item's state.
TEST_F(WKRXVersionPanel, ListItemsAreDrawnInTheMenuColours) {
  m_Panel->SetVersions(m_Names);
  struct Case {
    UINT state;
    int back;
  };
  for (const Case& c : {Case{0, COLOR_MENU}, Case{ODS_SELECTED, COLOR_MENUHILIGHT},
                        Case{ODS_HOTLIGHT, COLOR_HOTLIGHT}}) {
    DibCanvas canvas(100, 16, RGB(1, 2, 3));
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.hwndItem = m_Panel->List();
    item.itemID = 1;
    item.itemState = c.state;
    item.hDC = canvas.dc();
    item.rcItem = RECT{0, 0, 100, 16};
    item.itemData = reinterpret_cast<ULONG_PTR>(&m_Names[1]);
    m_Panel->List().DrawItem(&item);
    EXPECT_EQ(canvas.at(99, 0), GetSysColor(c.back)) << c.state;
  }
  // An index past the items draws nothing.
  DibCanvas canvas(100, 16, RGB(1, 2, 3));
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_COMBOBOX;
  item.hwndItem = m_Panel->List();
  // With three entries, index 3 is past the end, and the canvas must keep its starting colour.
  item.itemID = 3;
  item.hDC = canvas.dc();
  item.rcItem = RECT{0, 0, 100, 16};
  m_Panel->List().DrawItem(&item);
  EXPECT_EQ(canvas.at(50, 8), RGB(1, 2, 3));
}

}  // namespace
