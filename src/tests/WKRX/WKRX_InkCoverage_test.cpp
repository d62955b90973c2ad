// The ink coverage: the result rows' texts per unit and their order, the pairing of reference and
// candidate separations, and the dialog's count over plates written for it.
#include "support/WKRX_DialogTest.h"

#include "IMPN/IMPN_Preferences.h"
#include "WKRX/WKRX_InkCoverageDialog.h"

#include <gtest/gtest.h>

namespace {

constexpr float kResolution = 100.0f;  // 10 000 pixels a square inch

// Builds a count at 100 dpi, so the pixels divided by 10 000 give square inches: Pixels(120000) is
// 12 square inches.
WKRX_CoverageCount Pixels(std::uint64_t pixels) {
  WKRX_CoverageCount count;
  count.pixels = pixels;
  count.resolutionSquared = kResolution * kResolution;
  return count;
}

IMPN_Ink NamedInk(const std::string& name) {
  IMPN_Ink ink;
  ink.SetName(name);
  return ink;
}

}  // namespace

TEST(WKRXInkCoverageItem, AreaTextsPerUnit) {
  // 12 square inches of reference, 13.5 of candidate, on a sheet of 1200 square inches.
  WKRX_InkCoverageItem item(NamedInk("Cyan"), Pixels(120000), Pixels(135000), 12000000);
  // Total is the sheet in square inches: 12 000 000 pixels / 10 000 = 1200.
  EXPECT_EQ(item.Total(), 1200u);
  // The texts come in the order name, reference, candidate, then candidate minus reference. At 72
  // points an inch, 12 square inches are 12 × 5184 = 62208 square points. At 6 picas an inch they
  // are 12 × 36 = 432 square picas. At 645.16 square millimetres an inch they are 7741.9 square
  // millimetres. As a share of 1200, the candidate's 1.125 percent is shown as 1.1 and the
  // difference's 0.125 as 0.1.
  struct Case {
    int unit;
    const wchar_t* reference;
    const wchar_t* candidate;
    const wchar_t* difference;
  } const cases[] = {
      {kWKRX_SquarePoints, L"62208.0", L"69984.0", L"7776.0"},
      {kWKRX_SquarePicas, L"432.0", L"486.0", L"54.0"},
      {kWKRX_SquareInches, L"12.0", L"13.5", L"1.5"},
      {kWKRX_SquareMillimetres, L"7741.9", L"8709.7", L"967.7"},
      {kWKRX_SquareCentimetres, L"77.4", L"87.1", L"9.7"},
      {kWKRX_PercentOfSheet, L"1.0", L"1.1", L"0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    item.SetUnit(c.unit);
    EXPECT_EQ(item.Text(0), L"Cyan");
    EXPECT_EQ(item.Text(1), c.reference);
    EXPECT_EQ(item.Text(2), c.candidate);
    EXPECT_EQ(item.Text(3), c.difference);
  }
}

TEST(WKRXInkCoverageItem, MissingValuesShowADash) {
  // No candidate, an unreadable reference, and percent of a sheet under one square inch.
  WKRX_InkCoverageItem alone(NamedInk("Black"), Pixels(120000), WKRX_CoverageCount(), 12000000);
  WKRX_InkCoverageItem unreadable(NamedInk("Black"), WKRX_CoverageCount(), Pixels(5), 12000000);
  WKRX_InkCoverageItem tiny(NamedInk("Black"), Pixels(100), Pixels(100), 9999);
  // Walks every unit from 0 up to the percent unit. In every unit a missing candidate dashes the
  // candidate and the difference, and a missing reference dashes all three values.
  for (int unit = 0; unit <= kWKRX_PercentOfSheet; ++unit) {
    SCOPED_TRACE(unit);
    alone.SetUnit(unit);
    unreadable.SetUnit(unit);
    EXPECT_NE(alone.Text(1), L"-");
    EXPECT_EQ(alone.Text(2), L"-");
    EXPECT_EQ(alone.Text(3), L"-");
    unreadable.SetUnit(unit);
    EXPECT_EQ(unreadable.Text(1), L"-");
    EXPECT_EQ(unreadable.Text(2), L"-");
    EXPECT_EQ(unreadable.Text(3), L"-");
  }
  // A sheet of 9999 pixels is just under one square inch, so Total truncates to 0. The percentage
  // would be a share of that and shows a dash, while square inches still give 100 / 10 000 = 0.01,
  // shown as 0.0.
  EXPECT_EQ(tiny.Total(), 0u);
  tiny.SetUnit(kWKRX_PercentOfSheet);
  EXPECT_EQ(tiny.Text(1), L"-");
  tiny.SetUnit(kWKRX_SquareInches);
  EXPECT_EQ(tiny.Text(1), L"0.0");
}

TEST(WKRXInkCoverageItem, CountsAndAreasPast32Bits) {
  // 2400 dpi over 40 x 30 inches: 6.9 x 10^9 pixels of sheet and of ink.
  const std::uint64_t plate = 96000ull * 72000ull;
  // plate is 6 912 000 000 pixels, past 2^32 = 4 294 967 296. At 5 760 000 pixels a square inch
  // that is 1200 square inches, half of it 600, so the difference is −600.
  WKRX_CoverageCount full;
  full.pixels = plate;
  full.resolutionSquared = 2400.0f * 2400.0f;
  WKRX_CoverageCount half = full;
  half.pixels = plate / 2;
  WKRX_InkCoverageItem item(NamedInk("Black"), full, half, plate);
  EXPECT_EQ(item.Total(), 1200u);
  EXPECT_EQ(item.Text(1), L"1200.0");
  EXPECT_EQ(item.Text(3), L"-600.0");
  // The one above 2^32 sorts after the one below, whatever their low halves.
  WKRX_InkCoverageItem small(NamedInk("Black"), Pixels(plate & 0xFFFFFFFFull), half, plate);
  // Sorts by column 1, the reference, in direction 1. small's reference keeps only the low 32 bits
  // of the plate's count, 2 617 032 704 pixels, so item must compare greater on its full 64-bit
  // count.
  const LPARAM ascending = WTLU_SortableListView::SortParameter(1, 1);
  EXPECT_GT(item.Compare(small, ascending), 0);
  EXPECT_LT(small.Compare(item, ascending), 0);
}

TEST(WKRXInkCoverageItem, Order) {
  // By name, each ink must come before the next, so this list is the whole expected order. Cyan,
  // Magenta, Yellow and black come first, black in lower case still fourth, then Red, Green and
  // Blue, then Alpha and pantone 100.
  const LPARAM byName = WTLU_SortableListView::SortParameter(0, 1);
  const std::vector<std::string> names = {"Cyan",  "Magenta", "Yellow", "black",      "Red",
                                          "Green", "Blue",    "Alpha",  "pantone 100"};
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    WKRX_InkCoverageItem a(NamedInk(names[i]), Pixels(1), Pixels(1), 1);
    WKRX_InkCoverageItem b(NamedInk(names[i + 1]), Pixels(1), Pixels(1), 1);
    EXPECT_LT(a.Compare(b, byName), 0);
    EXPECT_GT(b.Compare(a, byName), 0);
  }
  // Differences less than a square inch apart are equal; a whole inch is not.
  WKRX_InkCoverageItem d1(NamedInk("A"), Pixels(0), Pixels(10000), 1);  // 1.0
  WKRX_InkCoverageItem d2(NamedInk("A"), Pixels(0), Pixels(19000), 1);  // 1.9
  WKRX_InkCoverageItem d3(NamedInk("A"), Pixels(0), Pixels(20000), 1);  // 2.0
  // The reference is 0, so each difference is the candidate alone.
  const LPARAM byDifference = WTLU_SortableListView::SortParameter(3, 1);
  EXPECT_EQ(d1.Compare(d2, byDifference), 0);
  EXPECT_LT(d1.Compare(d3, byDifference), 0);
}

// The rows without a candidate stay last whichever way the list is sorted.
TEST_F(WKRX_DialogTest, CoverageRowsWithoutCandidateSortLast) {
  // A report list view made by hand with the browser's control id and subclassed, so that the
  // browser's sorting and row handling run on it without a dialog.
  WKRX_InkCoverageBrowser list;
  HWND window = CreateWindowExW(
      0, WC_LISTVIEWW, L"", WS_CHILD | LVS_REPORT, 0, 0, 400, 200, m_Frame,
      reinterpret_cast<HMENU>(WKRX_InkCoverageBrowser::kControlId), nullptr, nullptr);
  ASSERT_TRUE(list.SubclassWindow(window));
  list.Init();
  // Every row has 5 reference pixels. None has no candidate, Low has 1 square inch and High has 9.
  list.InsertRow(
      std::make_unique<WKRX_InkCoverageItem>(NamedInk("None"), Pixels(5), WKRX_CoverageCount(), 1));
  list.InsertRow(
      std::make_unique<WKRX_InkCoverageItem>(NamedInk("Low"), Pixels(5), Pixels(10000), 1));
  list.InsertRow(
      std::make_unique<WKRX_InkCoverageItem>(NamedInk("High"), Pixels(5), Pixels(90000), 1));
  // By candidate and by difference, ascending puts Low first and descending puts High first, and
  // in both directions None is last.
  for (int column : {2, 3}) {
    list.SortByColumn(column, 1);
    EXPECT_EQ(list.Row(0)->Text(0), L"Low");
    EXPECT_EQ(list.Row(2)->Text(0), L"None");
    list.SortByColumn(column, -1);
    EXPECT_EQ(list.Row(0)->Text(0), L"High");
    EXPECT_EQ(list.Row(2)->Text(0), L"None");
  }
  // A new unit rewrites the rows without counting.
  list.SetUnits(kWKRX_SquareMillimetres);
  // Row 0 is High after the last sort, but every reference is 5 pixels: 0.0005 square inches ×
  // 645.16 ≈ 0.32 square millimetres, shown as 0.3.
  wchar_t text[32] = {};
  list.GetItemText(0, 1, text, 32);
  EXPECT_STREQ(text, L"0.3");
  list.DestroyWindow();
}

// Writes plates through ReadPlate and deletes the separations it reads at teardown. A test that
// hands them to a dialog's panels clears m_Owned, so the fixture does not delete them as well.
class WKRXCoveragePairing : public WKRX_DialogTest {
protected:
  void TearDown() override {
    for (IMPN_Separation* s : m_Owned)
      delete s;
    WKRX_DialogTest::TearDown();
  }
  IMPN_Separation* Plate(const WKRX_PlateFields& fields) {
    // Files are named p0.tif, p1.tif and so on by the number already owned, so each plate gets its
    // own file and a test's first plate is p0.tif.
    IMPN_Separation* s = ReadPlate(L"p" + std::to_wstring(m_Owned.size()) + L".tif", fields);
    m_Owned.push_back(s);
    return s;
  }
  std::vector<IMPN_Separation*> m_Owned;
};

TEST_F(WKRXCoveragePairing, OrderAndPairs) {
  // Plate fields from job title, print order, ink name and colour. Only backFields below sets a
  // surface, 1.
  auto fields = [](std::string title, std::uint16_t printOrder, std::string ink,
                   std::uint16_t color) {
    WKRX_PlateFields f;
    f.title = title;
    f.printOrder = printOrder;
    f.ink = ink;
    f.color = color;
    return f;
  };
  IMPN_Separation* spot = Plate(fields("Job", 1, "Orange", 0));
  IMPN_Separation* black = Plate(fields("Job", 1, "Black", 4));
  IMPN_Separation* late = Plate(fields("Job", 2, "Cyan", 1));
  IMPN_Separation* other = Plate(fields("Another", 9, "Cyan", 1));
  WKRX_PlateFields backFields = fields("Job", 1, "Black", 4);
  backFields.surface = 1;
  IMPN_Separation* back = Plate(backFields);
  // Job title in letter case only: sorts beside, pairs with nothing.
  IMPN_Separation* upper = Plate(fields("JOB", 1, "Black", 4));
  IMPN_Separation* twin1 = Plate(fields("Job", 1, "Black", 4));
  IMPN_Separation* twin2 = Plate(fields("Job", 1, "Black", 4));

  std::vector<IMPN_Separation*> references = {late, spot, back, black, other};
  // other leads by its title, Another before Job. black precedes spot although both are front
  // plates of print order 1. back, on surface 1, ends the list despite its print order of 1.
  std::sort(references.begin(), references.end(), WKRX_CoverageOrder);
  // The side decides before the print order.
  EXPECT_EQ(references, (std::vector<IMPN_Separation*>{other, black, spot, late, back}));
  // Neither orders before the other, so the job titles are compared without letter case and JOB
  // stands level with Job.
  EXPECT_FALSE(WKRX_CoverageOrder(upper, black));
  EXPECT_FALSE(WKRX_CoverageOrder(black, upper));

  // Two candidates equal in every key: the first pairs with the first reference, the second
  // with the next free one, of which there is none.
  const std::vector<WKRX_CoveragePair> pairs =
      WKRX_PairSeparations({late, black, spot}, {twin2, upper, twin1});
  // There is one pair for each reference, in the coverage order black, spot, late rather than the
  // order passed in. Candidates that find no reference, upper and twin1, add no pair.
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].reference, black);
  EXPECT_EQ(pairs[0].candidate, twin2);
  EXPECT_EQ(pairs[1].reference, spot);
  EXPECT_EQ(pairs[1].candidate, nullptr);
  EXPECT_EQ(pairs[2].reference, late);
  EXPECT_EQ(pairs[2].candidate, nullptr);
}

class WKRXInkCoverageDialog : public WKRXCoveragePairing {
protected:
  void SetUp() override {
    WKRXCoveragePairing::SetUp();
    IMPN_Preferences::sm_PreferredLinearUnits = 2;  // inches
  }
  void TearDown() override {
    if (m_Dialog.IsWindow())
      m_Dialog.DestroyWindow();
    WKRXCoveragePairing::TearDown();
  }
  // A plate whose left half is inked; 100 dpi, a sheet of 10 x 10 inches.
  WKRX_PlateFields Half(const std::string& ink, std::uint16_t color) {
    // 1000 × 700 pixels at 100 dpi is 10 × 7 inches. The inked half, 500 × 700 = 350 000 pixels,
    // is 35 square inches, and the press sheet of 1000 × 1000 pixels is 100 square inches.
    WKRX_PlateFields f;
    f.ink = ink;
    f.color = color;
    f.resolution = kResolution;
    f.width = 1000;
    f.length = 700;
    f.pressSheet = PreviewFixture::Edges{0, 0, 1000, 1000};
    f.bits = [](std::uint32_t x, std::uint32_t) { return x < 500; };
    return f;
  }
  // The text of the row of ink in column.
  std::wstring Text(const wchar_t* ink, int column) {
    // Finds the row by the ink name in column 0, since sorting may move rows. It returns "no row"
    // so that a missing ink fails the comparison.
    for (int row = 0; row < m_Dialog.Results().GetItemCount(); ++row) {
      if (m_Dialog.Results().Row(row)->Text(0) != ink)
        continue;
      wchar_t text[32] = {};
      m_Dialog.Results().GetItemText(row, column, text, 32);
      return text;
    }
    return L"no row";
  }
  WKRX_InkCoverageDialog m_Dialog;
};

TEST_F(WKRXInkCoverageDialog, CalculatesPairedAreas) {
  IMPN_Separation* reference = Plate(Half("Black", 4));
  WKRX_PlateFields heavier = Half("Black", 4);
  // Inked up to x 600: 600 × 700 = 420 000 pixels, or 42 square inches, so the difference is 7.
  heavier.bits = [](std::uint32_t x, std::uint32_t) { return x < 600; };
  // The panels' rows own their separations.
  m_Dialog.ReferencePanel().AddPendingRow(reference, true);
  m_Dialog.ReferencePanel().AddPendingRow(Plate(Half("Cyan", 1)), true);
  m_Dialog.CandidatePanel().AddPendingRow(Plate(heavier), true);
  // The panels now own the three separations, so the fixture's list is emptied and teardown
  // deletes none of them.
  m_Owned.clear();
  ASSERT_NE(m_Dialog.Create(m_Frame), nullptr);
  // The units box starts at the preferred linear unit set in SetUp.
  EXPECT_EQ(::SendMessageW(m_Dialog.GetDlgItem(WKRX_InkCoverageDialog::kUnits), CB_GETCURSEL, 0, 0),
            2);

  m_Dialog.Calculate();
  ASSERT_EQ(m_Dialog.Results().GetItemCount(), 2);
  EXPECT_TRUE(::IsWindowEnabled(m_Dialog.GetDlgItem(WKRX_InkCoverageDialog::kCalculate)));
  EXPECT_EQ(Text(L"Black", 1), L"35.0");
  EXPECT_EQ(Text(L"Black", 2), L"42.0");
  EXPECT_EQ(Text(L"Black", 3), L"7.0");
  EXPECT_EQ(Text(L"Cyan", 1), L"35.0");
  EXPECT_EQ(Text(L"Cyan", 2), L"-");
  EXPECT_EQ(Text(L"Cyan", 3), L"-");

  // 35 square inches of the 100-square-inch press sheet is 35.0 percent, and 35 × 645.16 = 22580.6
  // square millimetres.
  m_Dialog.SetUnits(kWKRX_PercentOfSheet);
  EXPECT_EQ(Text(L"Black", 1), L"35.0");
  m_Dialog.SetUnits(kWKRX_SquareMillimetres);
  EXPECT_EQ(Text(L"Black", 1), L"22580.6");
  // Calculate again: the rows are replaced, not added.
  m_Dialog.Calculate();
  EXPECT_EQ(m_Dialog.Results().GetItemCount(), 2);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(WKRXInkCoverageDialog, AnUnreadablePlateShowsADashAndIsNamedOnce) {
  IMPN_Separation* gone = Plate(Half("Black", 4));
  IMPN_Separation* kept = Plate(Half("Cyan", 1));
  m_Dialog.ReferencePanel().AddPendingRow(gone, true);
  m_Dialog.ReferencePanel().AddPendingRow(kept, true);
  m_Owned.clear();
  ASSERT_NE(m_Dialog.Create(m_Frame), nullptr);
  // The plate's file is closed and removed after the dialog opened, so only the calculation finds
  // it missing.
  gone->CloseFile();
  ASSERT_TRUE(DeleteFileW(m_Folder.File(L"p0.tif").c_str()));

  m_Dialog.Calculate();
  ASSERT_EQ(m_Dialog.Results().GetItemCount(), 2);
  EXPECT_EQ(Text(L"Black", 1), L"-");
  EXPECT_EQ(Text(L"Black", 3), L"-");
  EXPECT_EQ(Text(L"Cyan", 1), L"35.0");
  // One box names the file that could not be read and not the one that could.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].text.find(L"p0.tif"), std::wstring::npos);
  EXPECT_EQ(Boxes()[0].text.find(L"p1.tif"), std::wstring::npos);
  EXPECT_TRUE(::IsWindowEnabled(m_Dialog.GetDlgItem(WKRX_InkCoverageDialog::kCalculate)));
}

TEST_F(WKRXInkCoverageDialog, TabsShowOnePanelAtATime) {
  ASSERT_NE(m_Dialog.Create(m_Frame), nullptr);
  // IsWindowVisible is false for any child of a hidden window, so this check accepts a dialog that
  // is not shown. The later checks read each panel's own WS_VISIBLE bit.
  EXPECT_TRUE(m_Dialog.ReferencePanel().IsWindowVisible() || !m_Dialog.IsWindowVisible());
  EXPECT_EQ(m_Dialog.CandidatePanel().GetStyle() & WS_VISIBLE, 0u);
  m_Dialog.ShowTab(1);
  EXPECT_EQ(m_Dialog.ReferencePanel().GetStyle() & WS_VISIBLE, 0u);
  EXPECT_NE(m_Dialog.CandidatePanel().GetStyle() & WS_VISIBLE, 0u);
  // The panels stand 10 pixels below the tabs, at their left edge.
  RECT tabs = {};
  RECT panel = {};
  ::GetWindowRect(m_Dialog.GetDlgItem(WKRX_InkCoverageDialog::kTabs), &tabs);
  m_Dialog.CandidatePanel().GetWindowRect(&panel);
  EXPECT_EQ(panel.left, tabs.left);
  EXPECT_EQ(panel.top, tabs.bottom + 10);
}
