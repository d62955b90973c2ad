// The list of preview files and its panel: the order of its rows, the swatch over their icons,
// the buttons' states, and Add through the open-file dialog with files that are no preview files
// and a dialog that fails.
#include "support/WKRX_DialogTest.h"

#include "win/DibCanvas.h"
#include "WKRX/WKRX_Utils.h"
#include "WKRX/WKRX_PreviewFilePanel.h"

#include <gtest/gtest.h>

namespace {

// The browser with its drawing hook in reach.
class ProbedBrowser : public WKRX_PreviewFileBrowser {
public:
  using WKRX_PreviewFileBrowser::OnItemPostPaint;
};

// Fixture owning one panel. TearDown destroys the panel's window only when Create made one, and
// does so before the base class tears down the dialog test environment.
class WKRXPreviewFiles : public WKRX_DialogTest {
protected:
  void TearDown() override {
    if (m_Panel.IsWindow())
      m_Panel.DestroyWindow();
    WKRX_DialogTest::TearDown();
  }
  // Returns the separation that ReadPlate makes for a plate of this file name whose fields set
  // only the ink name and colour code. The rows below differ only in those two values and in their
  // file names.
  IMPN_Separation* Plate(const std::wstring& name, const std::string& ink, std::uint16_t color) {
    WKRX_PlateFields fields;
    fields.ink = ink;
    fields.color = color;
    return ReadPlate(name, fields);
  }
  // Ink names in list order, so that a whole ordering can be checked in one expectation.
  std::vector<std::string> Inks(const std::vector<IMPN_Separation*>& separations) const {
    std::vector<std::string> inks;
    for (IMPN_Separation* s : separations)
      inks.push_back(s->GetInkName());
    return inks;
  }
  // Reads the enabled state from the button's own window, which is what the user sees.
  bool Enabled(int id) const { return ::IsWindowEnabled(m_Panel.GetDlgItem(id)) != FALSE; }
  // Text of the path field, read through a MAX_PATH buffer.
  std::wstring Path() const {
    wchar_t text[MAX_PATH] = {};
    ::GetWindowTextW(m_Panel.GetDlgItem(WKRX_PreviewFilePanel::kPathField), text, MAX_PATH);
    return text;
  }
  // Adds a row to the selection without clearing the rows already selected, so two calls leave two
  // rows selected.
  void Select(int row) { m_Panel.List().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED); }

  WKRX_PreviewFilePanel m_Panel;
};

}  // namespace

TEST_F(WKRXPreviewFiles, RowsSortByColorCodeThenInkName) {
  m_Panel.AddPendingRow(Plate(L"a.tif", "Orange", 0), true);
  m_Panel.AddPendingRow(Plate(L"b.tif", "Yellow", 3), true);
  m_Panel.AddPendingRow(Plate(L"c.tif", "gold", 0), true);
  m_Panel.AddPendingRow(Plate(L"d.tif", "Magenta", 2), true);
  ASSERT_NE(m_Panel.Create(m_Frame), nullptr);
  // At set-up by file name.
  EXPECT_EQ(Inks(m_Panel.Separations()),
            (std::vector<std::string>{"Orange", "Yellow", "gold", "Magenta"}));
  // Ascending by column 0 puts Magenta (code 2) before Yellow (code 3), then the two code-0 inks.
  // So in this order code 0 comes after the other codes, and gold before Orange shows that the ink
  // names compare without regard to case.
  m_Panel.List().SortByColumn(0, 1);
  EXPECT_EQ(Inks(m_Panel.Separations()),
            (std::vector<std::string>{"Magenta", "Yellow", "gold", "Orange"}));
  // A row inserted into a list sorted descending by file name keeps it descending.
  m_Panel.List().SortByColumn(1, -1);
  // In descending file-name order bb.tif falls between c.tif and b.tif, which gives d, c, bb, b,
  // a.
  m_Panel.List().InsertSeparation(Plate(L"bb.tif", "Cyan", 1), true);
  EXPECT_EQ(Inks(m_Panel.Separations()),
            (std::vector<std::string>{"Magenta", "gold", "Cyan", "Yellow", "Orange"}));
}

TEST_F(WKRXPreviewFiles, ButtonsFollowTheRowsAndTheSelection) {
  // An empty panel: Add works, while Remove and Clear have no rows to act on.
  ASSERT_NE(m_Panel.Create(m_Frame), nullptr);
  EXPECT_TRUE(Enabled(WKRX_PreviewFilePanel::kAddButton));
  EXPECT_FALSE(Enabled(WKRX_PreviewFilePanel::kRemoveButton));
  EXPECT_FALSE(Enabled(WKRX_PreviewFilePanel::kClearButton));
  m_Panel.List().InsertSeparation(Plate(L"a.tif", "Black", 4), true);
  m_Panel.List().InsertSeparation(Plate(L"b.tif", "Cyan", 1), true);
  // Rows go straight into the list, so Refresh runs before the buttons are read. With rows but no
  // selection, only Clear comes on.
  m_Panel.Refresh();
  EXPECT_FALSE(Enabled(WKRX_PreviewFilePanel::kRemoveButton));
  EXPECT_TRUE(Enabled(WKRX_PreviewFilePanel::kClearButton));
  EXPECT_EQ(Path(), L"");

  Select(0);  // LVN_ITEMCHANGED refreshes
  EXPECT_TRUE(Enabled(WKRX_PreviewFilePanel::kRemoveButton));
  // With one row selected, the path field shows the folder of that row's file.
  EXPECT_EQ(Path(), FolderPath());
  // Row 0 stays selected, so two rows are now selected and the path field goes blank.
  // RemoveSelected then empties the list, which shows that both rows were selected.
  Select(1);
  EXPECT_EQ(Path(), L"");
  m_Panel.RemoveSelected();
  EXPECT_EQ(m_Panel.List().GetItemCount(), 0);
  EXPECT_FALSE(Enabled(WKRX_PreviewFilePanel::kRemoveButton));
  EXPECT_FALSE(Enabled(WKRX_PreviewFilePanel::kClearButton));
}

TEST_F(WKRXPreviewFiles, AddListsValidFilesAndWarnsOnceOfTheOthers) {
  ASSERT_NE(m_Panel.Create(m_Frame), nullptr);
  WKRX_PlateFields cyan;
  cyan.ink = "Cyan";
  cyan.color = 1;
  // A plate with a known ink and colour code 1. two.tif below is written with default fields, and
  // junk.tif is not a preview file at all.
  WritePlate(L"one.tif", cyan);
  WritePlate(L"two.tif", WKRX_PlateFields());
  m_Folder.Write(L"junk.tif", "not a preview file");
  // The remembered folder is set beforehand so that the test can check where the dialog starts.
  WKRX_Preferences::sm_PreviousFolderPath = L"C:\\start";
  // The fake dialog returns these three names as one selection. The rejected file sits between the
  // two valid ones, so rejecting it must not stop the files after it.
  WKRX_FakeFileDialog::Names() = {L"one.tif", L"junk.tif", L"two.tif"};

  m_Panel.AddFiles();
  ASSERT_EQ(WKRX_FakeFileDialog::Calls().size(), 1u);
  const OPENFILENAMEW& call = WKRX_FakeFileDialog::Calls()[0];
  // The buffer length and the flag bits given to the dialog are checked as plain numbers, and
  // every bit of the mask must be set.
  EXPECT_EQ(call.nMaxFile, 0x4000u);
  EXPECT_EQ(call.Flags & 0x1A00u, 0x1A00u);
  EXPECT_EQ(WKRX_FakeFileDialog::InitialFolders()[0], L"C:\\start");
  // Two of the three names become rows.
  EXPECT_EQ(m_Panel.List().GetItemCount(), 2);
  // The panel only starts the dialog in the remembered folder.
  EXPECT_EQ(WKRX_Preferences::sm_PreviousFolderPath, L"C:\\start");
  // The rejected file produces one warning box for the whole batch, worded for a single file.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].text.find(L"One file was not added"), std::wstring::npos);
  // Ready for the coverage: its tiles can be read.
  std::uint64_t count = 0;
  // CountInkedPixels succeeds on the first added separation.
  EXPECT_TRUE(m_Panel.Separations()[0]->CountInkedPixels(count));

  // Two rejected: the count in the text.
  WKRX_FakeFileDialog::Names() = {L"junk.tif", L"junk.tif"};
  // Each junk.tif entry counts as its own rejection, so the box gives the numeral 2. The list
  // keeps its two earlier rows.
  m_Panel.AddFiles();
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_NE(Boxes()[1].text.find(L"2 files were not added"), std::wstring::npos);
  EXPECT_EQ(m_Panel.List().GetItemCount(), 2);
}

TEST_F(WKRXPreviewFiles, AFailedFileDialogWarnsAndAddsNothing) {
  ASSERT_NE(m_Panel.Create(m_Frame), nullptr);
  // The fake reports this error code from the dialog. The panel must warn about it instead of
  // treating it as a cancel.
  WKRX_FakeFileDialog::Error() = FNERR_BUFFERTOOSMALL;
  m_Panel.AddFiles();
  EXPECT_EQ(m_Panel.List().GetItemCount(), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].flags & MB_ICONWARNING, 0u);
  // A cancel says nothing.
  WKRX_FakeFileDialog::Error() = 0;
  WKRX_FakeFileDialog::Names().clear();
  m_Panel.AddFiles();
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(WKRXPreviewFiles, SwatchOverTheIconUnlessTheInkIsUnknown) {
  // A bare report-style list view that carries the browser's control id, so that the draw hook
  // accepts its items.
  HWND window = CreateWindowExW(
      0, WC_LISTVIEWW, L"", WS_CHILD | LVS_REPORT, 0, 0, 400, 200, m_Frame,
      reinterpret_cast<HMENU>(WKRX_PreviewFileBrowser::kControlId), nullptr, nullptr);
  ProbedBrowser list;
  // Subclassing attaches the probed browser to that window. Init then fills it from the pending
  // rows: one known ink and one ink name that matches nothing.
  ASSERT_TRUE(list.SubclassWindow(window));
  std::vector<WKRX_PendingRow> rows = {{Plate(L"k.tif", "Black", 4), true},
                                       {Plate(L"u.tif", "Nobody Knows", 0), true}};
  list.Init(rows);
  ASSERT_EQ(list.GetItemCount(), 2);

  for (int row = 0; row < 2; ++row) {
    const auto* item = static_cast<const WKRX_PreviewFileItem*>(list.GetItemObject(row));
    const bool unknown = item->Separation()->GetInk().IsUnknown();
    RECT icon = {};
    // LVM_GETITEMRECT reads which part of the item to measure from the rectangle's left member, so
    // LVIR_ICON goes there before the call.
    icon.left = LVIR_ICON;
    ASSERT_TRUE(list.SendMessageW(LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&icon)));
    // The canvas starts in an odd colour, so any pixel that still holds it was not drawn.
    DibCanvas canvas(400, 200, RGB(1, 2, 3));
    NMCUSTOMDRAW draw = {};
    draw.hdc = canvas.dc();
    draw.dwItemSpec = static_cast<DWORD_PTR>(row);
    // Only the device context and the row index are filled in the notification the hook receives.
    const DWORD answer = list.OnItemPostPaint(WKRX_PreviewFileBrowser::kControlId, &draw);
    const int x = (icon.left + icon.right) / 2;
    const int y = (icon.top + icon.bottom) / 2;
    // Unknown ink: the hook answers 0 and draws nothing. Known ink: it answers CDRF_SKIPDEFAULT
    // and paints the icon's centre in the ink's colour, leaving the top edge alone.
    if (unknown) {
      EXPECT_EQ(answer, 0u);
      EXPECT_EQ(canvas.at(x, y), RGB(1, 2, 3));
    } else {
      EXPECT_EQ(answer, static_cast<DWORD>(CDRF_SKIPDEFAULT));
      IMPN_RGBColor8 color;
      item->Separation()->GetInk().GetColor(color);
      EXPECT_EQ(canvas.at(x, y), WKRX_Utils::RGB8ToColorRef(color));
      // One pixel in at the top and bottom.
      EXPECT_EQ(canvas.at(x, icon.top), RGB(1, 2, 3));
    }
  }
  // Another list's notifications are not this one's.
  NMCUSTOMDRAW draw = {};
  // Id 42 is not kControlId, so the hook must decline with CDRF_DODEFAULT even with an empty
  // notification.
  EXPECT_EQ(list.OnItemPostPaint(42, &draw), static_cast<DWORD>(CDRF_DODEFAULT));
  list.DestroyWindow();
}
