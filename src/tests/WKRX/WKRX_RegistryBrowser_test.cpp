// The job browser's tree: the folder scan, the rows and their check pictures, sorting, and what
// the cells show and draw.
#include "support/WKRX_JobBrowserTest.h"

#include "IMPN/IMPN_Imposition.h"
#include "IMPN/IMPN_Ink.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Sheet.h"
#include "IMPN/IMPN_Signature.h"
#include "IMPN/IMPN_Surface.h"
#include "WKRX/WKRX_RegistryBrowser.h"
#include "WKRX/WKRX_RegistryCells.h"
#include "WKRX/WKRX_Utils.h"
#include "win/DibCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Turns away one file by name with an exception of no preview-file kind.
class ThrowingBrowser : public WKRX_RegistryBrowser {
public:
  // Name of the one file whose AddFile throws. When it is empty, every file goes through the base
  // class.
  std::wstring m_ThrowFor;

protected:
  // Throws a plain runtime_error for the named file, so the scan's handling of an exception that
  // is not a file error can be tested. Every other file takes the normal path.
  bool AddFile(const GFIL_FileSpec& file) override {
    if (file.Name() == m_ThrowFor)
      throw std::runtime_error("out of paper");
    return WKRX_RegistryBrowser::AddFile(file);
  }
};

// Fixture that subclasses a real tree view as the browser under test. m_Parent is the tree's
// parent and records the scan messages sent to it.
class RegistryBrowserTest : public WKRX_JobBrowserTest {
protected:
  void SetUp() override {
    WKRX_JobBrowserTest::SetUp();
    const HWND placeholder = CreateWindowExW(
        WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
        WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 0,
        0, 700, 400, m_Parent, reinterpret_cast<HMENU>(2001), GetModuleHandleW(nullptr), nullptr);
    // SetupColumns runs only after the subclass succeeds, because the columns belong to the
    // attached window.
    ASSERT_TRUE(m_Browser.SubclassWindow(placeholder));
    m_Browser.SetupColumns();
  }
  void TearDown() override {
    if (m_Browser.IsWindow())
      m_Browser.DestroyWindow();
    WKRX_JobBrowserTest::TearDown();
  }

  // Clears the previous scan's counts and lists before each rescan of the test folder, so that the
  // counts are those of this scan alone.
  void Scan() {
    m_Scan.Reset();
    m_Scan.m_Folder = Folder();
    m_Browser.Rescan(m_Scan);
  }
  HWND Tree() const { return m_Browser.GetTreeCtrl(); }
  // dynamic_cast yields null for a row that is not a registry item.
  WKRX_RegistryItem* Row(HTREEITEM item) const {
    return dynamic_cast<WKRX_RegistryItem*>(m_Browser.GetRow(item));
  }
  // Levels of all items in tree order, which shows the tree's shape in one vector.
  std::vector<int> Levels() const {
    std::vector<int> levels;
    for (HTREEITEM item : WKRX_TreeItems(Tree()))
      levels.push_back(Row(item)->GetLevel());
    return levels;
  }
  GLIB_WString ItemText(HTREEITEM item) const {
    return static_cast<WKRX_ItemCell*>(Row(item)->Cell(kWKRX_ItemColumn))->GetText();
  }
  // Sends the same checkbox-click message that a user's click produces for that item.
  void Click(HTREEITEM item) {
    m_Browser.OnCheckboxClick(WMCT_CheckboxClickMessage(m_Browser.MakeItem(item)));
  }
  // The items of one level, in tree order.
  std::vector<HTREEITEM> AtLevel(int level) const {
    std::vector<HTREEITEM> items;
    for (HTREEITEM item : WKRX_TreeItems(Tree()))
      if (Row(item)->GetLevel() == level)
        items.push_back(item);
    return items;
  }

  WKRX_SheetRecorder m_Parent;
  ThrowingBrowser m_Browser;
  WKRX_RescanData m_Scan;
};

TEST_F(RegistryBrowserTest, ListsThePreviewFilesOfTheFolderOnlyAndLeavesTheCurrentDirectory) {
  for (const wchar_t* name : {L"a.tif", L"B.PRV", L"c.Krx", L"d.txt", L".e.tif"})
    m_Folder.Write(name, "x");
  SetFileAttributesW(m_Folder.File(L".e.tif").c_str(), FILE_ATTRIBUTE_HIDDEN);
  // A folder named like a preview file, holding one inside it: neither the folder nor its content
  // may be listed.
  CreateDirectoryW(m_Folder.File(L"f.tif").c_str(), nullptr);
  m_Folder.Write(L"f.tif\\g.tif", "x");
  wchar_t before[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, before);

  GFIL_FileSpecVector files;
  WKRX_RegistryBrowser::ListFolderFiles(Folder(), files);

  std::vector<std::wstring> names;
  for (const GFIL_FileSpec& file : files)
    names.push_back(file.Name());
  std::sort(names.begin(), names.end());
  // The extensions match whatever their case (PRV, Krx). The hidden file, the text file, the
  // directory and the file inside it are all left out.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"B.PRV", L"a.tif", L"c.Krx"}));
  wchar_t after[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, after);
  // The listing must leave the process's current directory as it found it.
  EXPECT_STREQ(after, before);
  files.clear();
  // A folder that does not exist gives an empty list, not an error.
  WKRX_RegistryBrowser::ListFolderFiles(Folder() + L"\\missing", files);
  EXPECT_TRUE(files.empty());
}

TEST_F(RegistryBrowserTest, ScanTellsItsParentAndRejectsEachBadFileWithItsReason) {
  // Six files are expected to split three ways. cyan, black and back.krx are accepted; broken.tif
  // fails as a file, grey.prv lacks tags, and foreign.tif throws.
  WriteSeparation(L"cyan.tif", "Cyan");
  WriteSeparation(L"black.tif", "Black");
  WriteSeparation(L"back.krx", "Black", 1);
  m_Folder.Write(L"broken.tif", "not a tiff at all");
  WriteWithoutTags(L"grey.prv");
  WriteSeparation(L"foreign.tif", "Magenta");
  m_Browser.m_ThrowFor = L"foreign.tif";

  Scan();

  // Counts how often the parent received a given message.
  const auto count = [&](UINT message) {
    return std::count(m_Parent.m_Messages.begin(), m_Parent.m_Messages.end(), message);
  };
  EXPECT_EQ(count(WKRX_WM_SCANSTARTED), 1);
  // Three progress messages for six files found, one for each accepted file.
  EXPECT_EQ(count(WKRX_WM_SCANPROGRESS), 3);
  EXPECT_EQ(count(WKRX_WM_SCANFINISHED), 1);
  EXPECT_EQ(m_Scan.m_Found, 6);
  EXPECT_EQ(m_Scan.m_Accepted, 3);
  EXPECT_EQ(m_Scan.m_Rejected, 3);
  ASSERT_EQ(m_Scan.m_RejectedFiles.size(), 3u);
  ASSERT_EQ(m_Scan.m_Reasons.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const std::wstring name = m_Scan.m_RejectedFiles[i].Name();
    // The order of the rejected files is not fixed, so each reason is checked against its file's
    // name. The thrown exception's text is the reason for foreign.tif.
    if (name == L"grey.prv")
      EXPECT_EQ(m_Scan.m_Reasons[i], WKRX_RegistryBrowser::kMissingTagsReason);
    else if (name == L"foreign.tif")
      EXPECT_EQ(m_Scan.m_Reasons[i], "out of paper");
    else
      EXPECT_FALSE(m_Scan.m_Reasons[i].empty()) << "the file error's text";
  }
  EXPECT_FALSE(Levels().empty()) << "the valid files still make the tree";
}

// A folder whose files' paths pass MAX_PATH is scanned like any other.
TEST_F(RegistryBrowserTest, AFolderPastMaxPathIsScannedLikeAnyOther) {
  // The files are written in the usual folder and then moved into a folder deep enough that their
  // full paths are longer than MAX_PATH.
  WKRX_LongFolder deep(m_Folder.Path());
  const std::wstring cyan = deep.Take(WriteSeparation(L"cyan.tif", "Cyan"));
  deep.Take(WriteSeparation(L"black.tif", "Black"));
  deep.Take(m_Folder.Write(L"broken.tif", "not a tiff at all"));
  ASSERT_GT(cyan.size(), static_cast<std::size_t>(MAX_PATH));
  m_Scan.Reset();
  // The scan folder is the parent directory of the moved cyan file.
  m_Scan.m_Folder = cyan.substr(0, cyan.find_last_of(L'\\'));
  m_Browser.Rescan(m_Scan);
  EXPECT_EQ(m_Scan.m_Found, 3);
  EXPECT_EQ(m_Scan.m_Accepted, 2);
  ASSERT_EQ(m_Scan.m_RejectedFiles.size(), 1u);
  EXPECT_EQ(m_Scan.m_RejectedFiles[0].Name(), L"broken.tif");
  EXPECT_FALSE(Levels().empty());
}

TEST_F(RegistryBrowserTest, EmptyFolderGivesAnEmptyTreeAndZeroCounts) {
  Scan();
  // An empty folder adds no rows at all, not even the job.
  EXPECT_EQ(TreeView_GetRoot(Tree()), nullptr);
  EXPECT_EQ(m_Scan.m_Found, 0);
  EXPECT_EQ(m_Scan.m_Rejected, 0);
}

TEST_F(RegistryBrowserTest, RowsFollowTheJobTreeWithTheBackSurfaceOnlyWhereItHasSeparations) {
  WriteSeparation(L"c.tif", "Cyan", 0);
  WriteSeparation(L"k.tif", "Black", 0);
  WriteSeparation(L"kb.tif", "Black", 1);
  WriteSeparation(L"s2.tif", "Black", 2);  // sheet 2: front only

  Scan();

  // job, signature, web 1 (front with two, back with one), web 2 (front only)
  EXPECT_EQ(Levels(), (std::vector<int>{0, 1, 2, 3, 4, 4, 3, 4, 2, 3, 4}));
  const std::vector<HTREEITEM> sheets = AtLevel(2);
  EXPECT_EQ(ItemText(sheets[0]), L"Web 1");
  EXPECT_EQ(ItemText(sheets[1]), L"Web 2");
  EXPECT_EQ(ItemText(AtLevel(1)[0]), L"Signature 1");
  EXPECT_EQ(ItemText(AtLevel(0)[0]), L"Job");
  const std::vector<HTREEITEM> surfaces = AtLevel(3);
  EXPECT_EQ(ItemText(surfaces[0]), L"Front Surface");
  EXPECT_EQ(ItemText(surfaces[1]), L"Back Surface");
  // Each level's Details cell counts its children: one signature, two webs, two separations on the
  // front.
  auto* info = static_cast<WKRX_InfoCell*>(Row(AtLevel(0)[0])->Cell(kWKRX_DetailsColumn));
  EXPECT_EQ(info->GetImpositionText(), L"1 Signature");
  info = static_cast<WKRX_InfoCell*>(Row(AtLevel(1)[0])->Cell(kWKRX_DetailsColumn));
  EXPECT_EQ(info->GetSignatureText(), L"2 Webs");
  info = static_cast<WKRX_InfoCell*>(Row(surfaces[0])->Cell(kWKRX_DetailsColumn));
  EXPECT_EQ(info->GetSurfaceText(), L"2 Separations");
  auto* resolution =
      static_cast<WKRX_ResolutionCell*>(Row(surfaces[1])->Cell(kWKRX_ResolutionColumn));
  // The back surface shows no resolution value.
  EXPECT_EQ(resolution->GetText(), kWKRX_NoValue);
}

TEST_F(RegistryBrowserTest, MostRecentPlatesAreCheckedAndClicksFollowTheJobModel) {
  // Two Cyan plates on the same front with different print times. Only the one printed later is
  // expected to start checked.
  WriteSeparation(L"c1.tif", "Cyan", 0, "2024:01:01 10:00:00");
  WriteSeparation(L"c2.tif", "Cyan", 0, "2024:01:02 10:00:00");
  WriteSeparation(L"k.tif", "Black", 0, "2024:01:01 10:00:00");
  WriteSeparation(L"kb.tif", "Black", 1, "2024:01:01 10:00:00");
  WriteSeparation(L"s2.tif", "Black", 2, "2024:01:01 10:00:00");

  Scan();

  const HWND tree = Tree();
  const auto picture = [&](HTREEITEM item) { return WKRX_CheckPicture(tree, item); };
  const HTREEITEM job = AtLevel(0)[0];
  const HTREEITEM signature = AtLevel(1)[0];
  const HTREEITEM web1 = AtLevel(2)[0];
  const HTREEITEM web2 = AtLevel(2)[1];
  // Check pictures as this test reads them: 1 off, 2 on, 3 mixed. Web 2 has only checked plates,
  // so it is on. Web 1 holds the unchecked older Cyan, so it and every row above it are mixed.
  EXPECT_EQ(picture(job), 3u);
  EXPECT_EQ(picture(signature), 3u);
  EXPECT_EQ(picture(web1), 3u);
  EXPECT_EQ(picture(web2), 2u);
  std::vector<UINT> cyan;
  for (HTREEITEM item : AtLevel(4))
    if (ItemText(item).rfind(L"c", 0) == 0)
      cyan.push_back(picture(item));
  std::sort(cyan.begin(), cyan.end());
  // Sorting the two Cyan pictures makes the check independent of their row order.
  EXPECT_EQ(cyan, (std::vector<UINT>{1, 2})) << "only the newer Cyan";

  // A mixed signature turns on with everything below it.
  Click(signature);
  for (HTREEITEM item : WKRX_TreeItems(tree))
    EXPECT_EQ(picture(item), 2u);

  // A checked separation turns off; every row above follows the model.
  const HTREEITEM separation = AtLevel(4).back();
  // The last level-4 row is sheet 2's Black plate, which was on after the signature click.
  Click(separation);
  EXPECT_EQ(picture(separation), 1u);
  // Every ancestor's picture must match its node's selected state as the model gives it.
  for (HTREEITEM up = TreeView_GetParent(tree, separation); up; up = TreeView_GetParent(tree, up))
    EXPECT_EQ(picture(up), static_cast<UINT>(WKRX_Utils::CheckStateToStateImage(
                               Row(up)->GetNode()->GetSelectedState())));
  // The job is mixed again, because the plates are no longer all on.
  EXPECT_EQ(picture(job), 3u);
}

TEST_F(RegistryBrowserTest, ColumnsSortTheirRowsResolutionByDotsPerInch) {
  // Names, print times and resolutions are in three different orders, so each sort shows which key
  // it used. The fractional 2400.7 also tests how the value is shown.
  WriteSeparation(L"a.tif", "Alpha", 0, "2024:01:03 10:00:00", 1200);
  WriteSeparation(L"b.tif", "Beta", 0, "2024:01:01 10:00:00", 2400.7f);
  WriteSeparation(L"c.tif", "Gamma", 0, "2024:01:02 10:00:00", 600);
  Scan();
  const auto resolutions = [&] {
    std::vector<GLIB_WString> texts;
    for (HTREEITEM item : AtLevel(4))
      texts.push_back(
          static_cast<WKRX_ResolutionCell*>(Row(item)->Cell(kWKRX_ResolutionColumn))->GetText());
    return texts;
  };
  const auto names = [&] {
    std::vector<GLIB_WString> texts;
    for (HTREEITEM item : AtLevel(4))
      texts.push_back(ItemText(item));
    return texts;
  };
  // Before any sort, the rows are in name order.
  EXPECT_EQ(names(), (std::vector<GLIB_WString>{L"a.tif", L"b.tif", L"c.tif"}));

  m_Browser.SortByColumn(3, 1, true);
  // Column 3 sorts by the numeric resolution. 2400.7 shows as "2400 dpi" and still sorts last
  // ascending and first descending.
  EXPECT_EQ(resolutions(), (std::vector<GLIB_WString>{L"600 dpi", L"1200 dpi", L"2400 dpi"}));
  m_Browser.SortByColumn(3, -1, true);
  EXPECT_EQ(resolutions(), (std::vector<GLIB_WString>{L"2400 dpi", L"1200 dpi", L"600 dpi"}));
  m_Browser.SortByColumn(0, -1, true);
  EXPECT_EQ(names(), (std::vector<GLIB_WString>{L"c.tif", L"b.tif", L"a.tif"}));
  // The sort keys that SortKeyOf maps to columns 1 and 2.
  EXPECT_EQ(WKRX_RegistryItem::SortKeyOf(1), IMPN_Node::kCountOrPrintOrder);
  EXPECT_EQ(WKRX_RegistryItem::SortKeyOf(2), IMPN_Node::kPrintTime);
}

TEST(RegistryCellsTest, ResolutionIsCutToWholeDotsAndOutOfRangeShowsNoValue) {
  // The fraction is cut, not rounded: 2400.7 gives 2400 and 0.9 gives 0. NaN, infinity and values
  // of ±3e9 show no value.
  EXPECT_EQ(WKRX_ResolutionCell::ResolutionText(2400.7f), L"2400 dpi");
  EXPECT_EQ(WKRX_ResolutionCell::ResolutionText(0.9f), L"0 dpi");
  EXPECT_EQ(WKRX_ResolutionCell::ResolutionText(std::nanf("")), kWKRX_NoValue);
  EXPECT_EQ(WKRX_ResolutionCell::ResolutionText(3e9f), kWKRX_NoValue);
  EXPECT_EQ(WKRX_ResolutionCell::ResolutionText(-3e9f), kWKRX_NoValue);
  EXPECT_EQ(WKRX_ResolutionCell::ResolutionText(std::numeric_limits<float>::infinity()),
            kWKRX_NoValue);
}

TEST_F(RegistryBrowserTest, PrintTimeThatDoesNotParseStaysUnset) {
  WriteSeparation(L"good.tif", "Cyan", 0, "2024:05:06 07:08:09");
  // A print time that does not parse must leave the time unset instead of failing the file.
  WriteSeparation(L"bad.tif", "Black", 0, "garbage");
  Scan();
  for (HTREEITEM item : AtLevel(4)) {
    const SYSTEMTIME time =
        static_cast<WKRX_PrintTimeCell*>(Row(item)->Cell(kWKRX_PrintTimeColumn))->GetDateTime();
    if (ItemText(item) == L"good.tif") {
      EXPECT_EQ(time.wYear, 2024);
      EXPECT_EQ(time.wSecond, 9);
    } else {
      // An unset time has year 0.
      EXPECT_EQ(time.wYear, 0) << "unset shows ----";
    }
  }
}

// Pixels of the Details cell of a sheet and of a separation.
class InfoCellDrawingTest : public RegistryBrowserTest {
protected:
  // The default colour for unknown inks is replaced by a strong red, so that their frames show
  // against the window background. TearDown puts the saved colour back for later tests.
  void SetUp() override {
    RegistryBrowserTest::SetUp();
    // Unknown inks in a colour of their own, so that their frames show.
    m_DefaultColor = IMPN_Ink::sm_DefaultColor;
    IMPN_Ink::sm_DefaultColor = IMPN_RGBColor8(200, 0, 0);
  }
  void TearDown() override {
    IMPN_Ink::sm_DefaultColor = m_DefaultColor;
    RegistryBrowserTest::TearDown();
  }
  IMPN_RGBColor8 m_DefaultColor;
  // Canvas fill colour. A pixel that still holds it was not painted by the cell.
  static constexpr COLORREF kPaper = RGB(1, 2, 3);
  WKRX_InfoCell* Info(HTREEITEM item) {
    return static_cast<WKRX_InfoCell*>(Row(item)->Cell(kWKRX_DetailsColumn));
  }
};

TEST_F(InfoCellDrawingTest, SheetShowsIconsAndOneSwatchPerCheckedInkInItsBand) {
  WriteSeparation(L"c.tif", "Cyan", 0);
  WriteSeparation(L"k.tif", "Black", 0);
  WriteSeparation(L"u.tif", "Mystery", 1);
  Scan();
  WKRX_InfoCell* sheet = Info(AtLevel(2)[0]);
  // Both icons exist for this sheet, so only the swatches are in question below.
  ASSERT_NE(sheet->GetWorkStyleIcon(), nullptr);
  ASSERT_NE(sheet->GetOrientationIcon(), nullptr);
  sheet->SetState(0);

  DibCanvas canvas(200, 18, kPaper);
  // An 18-pixel-high cell. The swatch checks below sample 3 pixels into each 8-pixel step from x =
  // 38, with the front band at y 0 and the back band at y 8.
  sheet->Draw(canvas.dc(), RECT{0, 0, 200, 18});

  const COLORREF window = GetSysColor(COLOR_WINDOW);
  // Front: two filled swatches, back: one framed one (an unknown ink), nothing after them.
  EXPECT_NE(canvas.at(38 + 3, 3), window);
  EXPECT_NE(canvas.at(46 + 3, 3), window);
  EXPECT_EQ(canvas.at(54 + 3, 3), window);
  // Back: the unknown ink's frame line at 38 is coloured, while its inside and the next slot stay
  // window-coloured.
  EXPECT_NE(canvas.at(38, 8), window) << "the frame";
  EXPECT_EQ(canvas.at(38 + 3, 8 + 3), window) << "inside the frame";
  EXPECT_EQ(canvas.at(46 + 3, 8 + 3), window);
  EXPECT_EQ(canvas.at(150, 10), window);

  // Taller than a row: nothing at all.
  DibCanvas tall(200, 19, kPaper);
  sheet->Draw(tall.dc(), RECT{0, 0, 200, 19});
  // At 19 pixels high the cell draws nothing, not even its background.
  EXPECT_EQ(tall.at(100, 10), kPaper);
}

TEST_F(InfoCellDrawingTest, WorkStyleWithoutPictureLeavesItsSlotBlankAndDrawsTheRest) {
  PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(512, 512, 8);
  // A work style with no icon, with Cyan as its only ink in both the job fields and the image's
  // ink names.
  file.job.workStyle = 5;
  file.job.inkName = "Cyan";
  file.job.color = 1;
  file.job.cmyk = std::array<std::uint16_t, 4>{65535, 0, 0, 0};
  file.image.inkNames = "Cyan";
  PreviewFixture::Write(std::filesystem::path(m_Folder.File(L"w5.tif")).u8string(), file);
  Scan();
  WKRX_InfoCell* sheet = Info(AtLevel(2)[0]);
  EXPECT_EQ(sheet->GetWorkStyleIcon(), nullptr);
  EXPECT_NE(sheet->GetOrientationIcon(), nullptr);

  DibCanvas canvas(100, 18, kPaper);
  sheet->Draw(canvas.dc(), RECT{0, 0, 100, 18});
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  // The first 16 by 16 pixels, where the work-style icon would go, hold only the background. The
  // Cyan swatch after them is still drawn.
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 16; ++y)
      ASSERT_EQ(canvas.at(x, y), window) << x << "," << y;
  EXPECT_NE(canvas.at(38 + 3, 3), window) << "the Cyan swatch";
}

TEST_F(InfoCellDrawingTest, SeparationShowsItsInkSwatchAndStateColours) {
  WriteSeparation(L"c.tif", "Cyan", 0);
  Scan();
  WKRX_InfoCell* separation = Info(AtLevel(4)[0]);
  EXPECT_EQ(separation->GetInkName(), L"Cyan");
  // State 3 gives a highlighted row. The swatch keeps the ink's colour against the highlight
  // background.
  separation->SetState(3);
  DibCanvas canvas(200, 18, kPaper);
  separation->Draw(canvas.dc(), RECT{0, 0, 200, 18});
  // The same colour in the swatch's corner and middle shows that it is filled, not framed.
  EXPECT_EQ(canvas.at(7, 7), canvas.at(1, 1)) << "a filled swatch";
  EXPECT_NE(canvas.at(7, 7), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(canvas.at(17, 16), GetSysColor(COLOR_HIGHLIGHT));

  // State-to-colour table: 1 has the window background with grey text, 4 and 5 have the
  // button-face background, and 3 has highlight text.
  EXPECT_EQ(WKRX_InfoCell::BackgroundOf(1), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(WKRX_InfoCell::BackgroundOf(5), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(WKRX_InfoCell::TextColourOf(1), GetSysColor(COLOR_GRAYTEXT));
  EXPECT_EQ(WKRX_InfoCell::TextColourOf(5), GetSysColor(COLOR_GRAYTEXT));
  EXPECT_EQ(WKRX_InfoCell::BackgroundOf(4), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(WKRX_InfoCell::TextColourOf(3), GetSysColor(COLOR_HIGHLIGHTTEXT));
}

}  // namespace
