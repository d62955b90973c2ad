// The custom colour editor over the test's own colour database: what it lists, what OK applies
// and writes, and what Cancel, an unchanged OK and a file that cannot be written leave.
// The colour types use names that windows.h makes macros of: the fixture reads them first.
#include "support/WKRX_DialogTest.h"

#include "WKRX/WKRX_EditColorDialog.h"

#include <gtest/gtest.h>

namespace {

// Loads a colour database file into a new map, so a test can hold what reached the disk against
// the in-memory custom map.
IMPN_ColorMap ReadFile(const std::string& path) {
  IMPN_ColorMap map;
  IMPN_ColorDBFile(path).LoadColors(map);
  return map;
}

// The member name is wrapped in parentheses so that windows.h's function-like RGB macro, which
// expands only before "(", is left alone here.
IMPN_RGBColor8 Rgb(const ColorRecipe& recipe) {
  return (recipe.RGB)();
}

// Each test starts from three RGB recipes and one CMYK recipe, saved to the custom colour file so
// that the file and the map agree before the dialog opens.
class WKRXEditColors : public WKRX_DialogTest {
protected:
  void SetUp() override {
    WKRX_DialogTest::SetUp();
    IMPN_RGBColor8 red(200, 0, 0);
    IMPN_RGBColor8 green(0, 200, 0);
    IMPN_RGBColor8 blue(0, 0, 200);
    // The names mix letter case. Sorted without regard to case they run apple, Berry, Rouge; a
    // case-sensitive order would put Berry and Rouge before apple.
    IMPN_ColorDatabase::InsertCustomColor(red, "Rouge");
    IMPN_ColorDatabase::InsertCustomColor(green, "apple");
    IMPN_ColorDatabase::InsertCustomColor(blue, "Berry");
    // Put straight into the map as a CMYK recipe. The dialog lists only the three RGB recipes, and
    // the tests check that this one survives every save.
    IMPN_ColorDatabase::sm_CustomColorMap["Mint CMYK"] =
        ColorRecipe::FromCMYK(impn_CMYKColor8{50, 0, 30, 0});
    ASSERT_EQ(IMPN_ColorDatabase::SaveCustomColors(), kIMPN_ColorFileSaved);
  }
  // A test may leave the dialog open, as the failed save does, so it is destroyed here before the
  // base fixture tears down.
  void TearDown() override {
    if (m_Dialog.IsWindow())
      m_Dialog.DestroyWindow();
    WKRX_DialogTest::TearDown();
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int row = 0; row < m_Dialog.List().GetItemCount(); ++row)
      names.push_back(m_Dialog.List().Row(row)->Name());
    return names;
  }
  // Adds to the selection without clearing it, then has the dialog recompute its buttons so that
  // Enabled reads the state for these rows.
  void Select(const std::vector<int>& rows) {
    for (int row : rows)
      m_Dialog.List().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    m_Dialog.RefreshButtons();
  }
  bool Enabled(int id) { return ::IsWindowEnabled(m_Dialog.GetDlgItem(id)) != FALSE; }
  // Goes through the dialog's command handling, as a click on OK would, rather than calling a
  // method.
  void PressOk() { m_Dialog.SendMessageW(WM_COMMAND, MAKEWPARAM(IDOK, 0), 0); }

  WKRX_EditColorDialog m_Dialog;
};

}  // namespace

TEST_F(WKRXEditColors, ListsTheRGBRecipesByNameIgnoringCase) {
  ASSERT_NE(m_Dialog.Create(m_Frame), nullptr);
  EXPECT_EQ(Names(), (std::vector<std::string>{"apple", "Berry", "Rouge"}));
  EXPECT_EQ(m_Dialog.List().Row(2)->Color(), RGB(200, 0, 0));
  // With nothing selected and nothing changed, only Cancel is enabled; OK waits for an edit or a
  // delete.
  EXPECT_FALSE(Enabled(WKRX_EditColorDialog::kEditButton));
  EXPECT_FALSE(Enabled(WKRX_EditColorDialog::kDeleteButton));
  EXPECT_FALSE(Enabled(IDOK));
  EXPECT_TRUE(Enabled(IDCANCEL));
  // With two rows selected, Delete works on both, while Edit takes one row only.
  Select({0, 1});
  EXPECT_FALSE(Enabled(WKRX_EditColorDialog::kEditButton));
  EXPECT_TRUE(Enabled(WKRX_EditColorDialog::kDeleteButton));
}

TEST_F(WKRXEditColors, OkAppliesOnlyItsOwnEditsAndWritesThem) {
  ASSERT_NE(m_Dialog.Create(m_Frame), nullptr);
  // Row 1 is Berry, blue. The fake colour picker will answer RGB(10, 20, 30).
  Select({1});
  WKRX_FakeColorDialog::Answer() = RGB(10, 20, 30);
  m_Dialog.Edit();
  ASSERT_EQ(WKRX_FakeColorDialog::Calls().size(), 1u);
  // The picker opens on the row's current colour, fully expanded.
  EXPECT_EQ(WKRX_FakeColorDialog::Calls()[0].rgbResult, RGB(0, 0, 200));
  EXPECT_EQ(WKRX_FakeColorDialog::Calls()[0].Flags, static_cast<DWORD>(CC_RGBINIT | CC_FULLOPEN));
  EXPECT_TRUE(Enabled(IDOK));
  // Select only adds, so Berry is deselected first; otherwise the delete would take both rows.
  m_Dialog.List().SetItemState(1, 0, LVIS_SELECTED);
  Select({0});
  m_Dialog.DeleteSelected();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Berry", "Rouge"}));
  // Nothing reaches the colours before OK; a palette stores one meanwhile.
  EXPECT_EQ(IMPN_ColorDatabase::sm_CustomColorMap.count("apple"), 1u);
  // Added to the database while the dialog is open. OK must keep it, so the dialog writes its own
  // edits into the current map instead of replacing the map with the colours it started from.
  IMPN_RGBColor8 gold(220, 180, 0);
  IMPN_ColorDatabase::InsertCustomColor(gold, "Gold");

  PressOk();
  EXPECT_FALSE(m_Dialog.IsWindow());
  // The same expectations hold for the map in memory and for the file read back: Berry recoloured,
  // apple gone, and Rouge, Gold and the CMYK recipe kept.
  for (const IMPN_ColorMap& map :
       {IMPN_ColorDatabase::sm_CustomColorMap, ReadFile(m_CustomColors)}) {
    EXPECT_EQ(map.size(), 4u);
    EXPECT_EQ(map.count("apple"), 0u);
    ASSERT_EQ(map.count("Berry"), 1u);
    EXPECT_EQ(Rgb(map.at("Berry")), IMPN_RGBColor8(10, 20, 30));
    EXPECT_EQ(Rgb(map.at("Rouge")), IMPN_RGBColor8(200, 0, 0));
    ASSERT_EQ(map.count("Gold"), 1u);
    ASSERT_EQ(map.count("Mint CMYK"), 1u);
    EXPECT_EQ(map.at("Mint CMYK").kind, kIMPN_RecipeCMYK);
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(WKRXEditColors, DeletingEveryRowEmptiesTheRGBRecipes) {
  ASSERT_NE(m_Dialog.Create(m_Frame), nullptr);
  Select({0, 1, 2});
  m_Dialog.DeleteSelected();
  PressOk();
  const IMPN_ColorMap stored = ReadFile(m_CustomColors);
  EXPECT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored.count("Mint CMYK"), 1u);
}

TEST_F(WKRXEditColors, CancelAndAnUnchangedOkWriteNothing) {
  // The file's bytes before the dialog opens, compared after Cancel to show that nothing was
  // written.
  const std::vector<std::uint8_t> before = PreviewFixture::ReadAll(m_CustomColors);
  ASSERT_NE(m_Dialog.Create(m_Frame), nullptr);
  Select({0});
  WKRX_FakeColorDialog::Answer() = RGB(1, 1, 1);
  m_Dialog.Edit();
  m_Dialog.SendMessageW(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
  EXPECT_FALSE(m_Dialog.IsWindow());
  EXPECT_EQ(Rgb(IMPN_ColorDatabase::sm_CustomColorMap.at("apple")), IMPN_RGBColor8(0, 200, 0));
  EXPECT_EQ(PreviewFixture::ReadAll(m_CustomColors), before);

  // An unchanged OK closes without writing: the file is removed and stays away.
  ASSERT_TRUE(DeleteFileW(m_Folder.File(L"Custom.colordb").c_str()));
  // A fresh dialog with no edits, since Cancel closed the first one.
  WKRX_EditColorDialog unchanged;
  ASSERT_NE(unchanged.Create(m_Frame), nullptr);
  unchanged.SendMessageW(WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(unchanged.IsWindow());
  EXPECT_EQ(GetFileAttributesW(m_Folder.File(L"Custom.colordb").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(WKRXEditColors, OnAFirstStartTheSaveMakesTheFile) {
  // No custom colour file exists when the dialog opens, so the save must create it with the three
  // recipes left after Rouge is deleted.
  ASSERT_TRUE(DeleteFileW(m_Folder.File(L"Custom.colordb").c_str()));
  ASSERT_NE(m_Dialog.Create(m_Frame), nullptr);
  Select({2});
  m_Dialog.DeleteSelected();
  PressOk();
  EXPECT_FALSE(m_Dialog.IsWindow());
  const IMPN_ColorMap stored = ReadFile(m_CustomColors);
  EXPECT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored.count("Rouge"), 0u);
}

TEST_F(WKRXEditColors, AFileThatCannotBeWrittenWarnsAndKeepsTheDialogOpen) {
  // The folder named here does not exist, so the write fails.
  IMPN_ColorDatabase::sm_CustomColorFilePath =
      std::filesystem::path(m_Folder.File(L"missing\\Custom.colordb")).u8string();
  ASSERT_NE(m_Dialog.Create(m_Frame), nullptr);
  Select({0});
  m_Dialog.DeleteSelected();
  PressOk();
  EXPECT_TRUE(m_Dialog.IsWindow());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].flags & MB_ICONWARNING, 0u);
  EXPECT_NE(Boxes()[0].text.find(L"could not be saved"), std::wstring::npos);
}
