// An editor's changes to the user's recipes: what applying them touches and what a failed save
// leaves.
#include "CKRX/CKRX_ColorRecipeEdits.h"

#include "IMPN/IMPN_ColorDatabase.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class CKRX_ColorRecipeEditsTest : public ::testing::Test {
protected:
  // Each test gets its own temp folder, emptied first so that a file left by an earlier run can't
  // be loaded. The database maps are static and shared, so they are reset here with one known
  // Pantone entry, and saves go to user.colordb inside the folder.
  void SetUp() override {
    m_Folder = std::filesystem::temp_directory_path() /
               (std::string("CKRX_ColorRecipeEdits_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_Folder);
    std::filesystem::create_directories(m_Folder);
    IMPN_ColorDatabase::sm_PantoneColorMap.clear();
    IMPN_ColorDatabase::sm_PantoneColorMap["PANTONE 185 C"] =
        ColorRecipe::FromRGB(IMPN_RGBColor8(230, 0, 40));
    IMPN_ColorDatabase::sm_CustomColorMap.clear();
    IMPN_ColorDatabase::sm_CustomColorFilePath = (m_Folder / "user.colordb").string();
  }
  void TearDown() override {
    IMPN_ColorDatabase::sm_PantoneColorMap.clear();
    IMPN_ColorDatabase::sm_CustomColorMap.clear();
    IMPN_ColorDatabase::sm_CustomColorFilePath.clear();
    // The error_code overload of remove_all reports a failure instead of throwing, so cleanup
    // can't fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(m_Folder, ignored);
  }
  static IMPN_ColorMap& Custom() { return IMPN_ColorDatabase::sm_CustomColorMap; }

  std::filesystem::path m_Folder;
};

TEST_F(CKRX_ColorRecipeEditsTest, OnlyTheEditedNamesChangeAndADeletionNeedsTheKindItSaw) {
  Custom()["Kept"] = ColorRecipe::FromCMYK({10, 20, 30, 40});
  Custom()["Gone"] = ColorRecipe::FromRGB(IMPN_RGBColor8(1, 1, 1));
  Custom()["Recoloured meanwhile"] = ColorRecipe::FromRGB(IMPN_RGBColor8(2, 2, 2));
  Custom()["Edited then gone"] = ColorRecipe::FromRGB(IMPN_RGBColor8(3, 3, 3));
  // Expected outcome: Kept becomes RGB 9,9,9. Edited then gone and Gone are removed, and the later
  // deletion wins over the earlier recolour. Recoloured meanwhile stays because its deletion named
  // CMYK. Never there and the Pantone name change nothing. That leaves 2 entries.
  CKRX_ColorRecipeEdits edits;
  EXPECT_TRUE(edits.IsEmpty());
  edits.Recolor("kept", IMPN_RGBColor8(9, 9, 9));  // names match without regard to case
  edits.Recolor("Edited then gone", IMPN_RGBColor8(4, 4, 4));
  edits.Delete("Edited then gone", kIMPN_RecipeRGB);
  edits.Delete("GONE", kIMPN_RecipeRGB);
  edits.Delete("Recoloured meanwhile", kIMPN_RecipeCMYK);  // shown as CMYK, now RGB
  edits.Delete("Never there", kIMPN_RecipeRGB);
  edits.Recolor("PANTONE 185 C", IMPN_RGBColor8(5, 5, 5));  // not a user recipe
  EXPECT_FALSE(edits.IsEmpty());

  ASSERT_EQ(kIMPN_ColorFileSaved, edits.SaveToCustomColors());
  IMPN_ColorMap stored;
  IMPN_ColorDBFile(IMPN_ColorDatabase::sm_CustomColorFilePath).LoadColors(stored);
  // The same checks run on the in-memory map and on the file reloaded from disk, so the two must
  // agree.
  for (IMPN_ColorMap const& map : {Custom(), stored}) {
    ASSERT_EQ(2u, map.size());
    EXPECT_EQ(kIMPN_RecipeRGB, map.at("Kept").kind);
    EXPECT_EQ(IMPN_RGBColor8(9, 9, 9), map.at("Kept").RGB());
    EXPECT_EQ(IMPN_RGBColor8(2, 2, 2), map.at("Recoloured meanwhile").RGB());
  }
}

TEST_F(CKRX_ColorRecipeEditsTest, AFailedSaveLeavesTheRecipesAsTheyWere) {
  Custom()["Kept"] = ColorRecipe::FromRGB(IMPN_RGBColor8(1, 2, 3));
  Custom()["Doomed"] = ColorRecipe::FromRGB(IMPN_RGBColor8(4, 5, 6));
  // The folder named missing is never created, so the save cannot write its file.
  IMPN_ColorDatabase::sm_CustomColorFilePath = (m_Folder / "missing" / "user.colordb").string();
  CKRX_ColorRecipeEdits edits;
  edits.Recolor("Kept", IMPN_RGBColor8(7, 8, 9));
  edits.Delete("Doomed", kIMPN_RecipeRGB);
  EXPECT_EQ(kIMPN_ColorFileNotWritten, edits.SaveToCustomColors());
  // After the failed save, neither the recolour nor the deletion has reached the in-memory map.
  ASSERT_EQ(2u, Custom().size());
  EXPECT_EQ(IMPN_RGBColor8(1, 2, 3), Custom().at("Kept").RGB());
  // Without a file to write to, nothing is written either.
  IMPN_ColorDatabase::sm_CustomColorFilePath.clear();
  EXPECT_EQ(kIMPN_ColorFileNotWritten, edits.SaveToCustomColors());
  EXPECT_EQ(2u, Custom().size());
}

}  // namespace
