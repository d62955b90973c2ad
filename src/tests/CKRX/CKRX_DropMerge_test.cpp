/*
 * Tests how dropped files join a sheet, in three parts. The first merges dropped files into the
 * viewed side's list under the two duplicate rules. The second builds a new sheet from a drop,
 * skipping entries that are no preview files. The third turns a drop point on the zoomed, turned
 * view into a 1:1 origin or guide. The merge cases use paths only, compared by their printed text,
 * while the sheet cases write real preview files to the temp folder.
 */
#include "TestSheets.h"

#include "CKRX/CKRX_DropMerge.h"
#include "CKRX/CKRX_DropPlacement.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_SheetReference.h"
#include "IMPN/IMPN_Surface.h"
#include "SpecFromPath.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Only builds a spec in the temp folder and writes no file; the merge cases compare paths only.
GFIL_FileSpec Spec(std::string const& name) {
  return PreviewFixture::SpecFromPath(PreviewFixture::TempFilePath("drop_" + name + ".tif"));
}

GFIL_FileSpecVector Specs(Names const& names) {
  GFIL_FileSpecVector specs;
  for (std::string const& name : names)
    specs.push_back(Spec(name));
  return specs;
}

std::string PathOf(GFIL_FileSpec const& spec) {
  std::ostringstream path;
  path << spec;
  return path.str();
}

// Passed to the merge as its equality test: two specs match when they print the same path.
bool SamePath(GFIL_FileSpec const& a, GFIL_FileSpec const& b) {
  return PathOf(a) == PathOf(b);
}

GFIL_FileSpecVector SpecsOf(IMPN_Surface const& surface) {
  GFIL_FileSpecVector specs;
  for (IMPN_Separation const* separation : surface.GetSeparations())
    specs.push_back(separation->GetFileSpec());
  return specs;
}

Names Paths(GFIL_FileSpecVector const& specs) {
  Names paths;
  for (GFIL_FileSpec const& spec : specs)
    paths.push_back(PathOf(spec));
  return paths;
}

// The sheet shows f on the front and b on the back; each program keeps out the duplicates of its
// own rule.
TEST(CKRXDropMerge, DroppedFilesJoinTheViewedSideOnceUnderEachRule) {
  constexpr auto kViewed = CKRX_DropDuplicates::kViewedSurface;
  constexpr auto kWhole = CKRX_DropDuplicates::kWholeSheet;
  struct Case {
    char const* what;
    CKRX_DropDuplicates rule;
    bool backViewed;
    Names dropped;
    Names front;
    Names back;
  } const cases[] = {
      {"new file, front", kViewed, false, {"n"}, {"f", "n"}, {"b"}},
      {"new file, front", kWhole, false, {"n"}, {"f", "n"}, {"b"}},
      {"new file, back", kViewed, true, {"n"}, {"f"}, {"b", "n"}},
      {"new file, back", kWhole, true, {"n"}, {"f"}, {"b", "n"}},
      {"in the viewed side", kViewed, false, {"f"}, {"f"}, {"b"}},
      {"in the viewed side", kWhole, true, {"b"}, {"f"}, {"b"}},
      {"in the other side", kViewed, false, {"b"}, {"f", "b"}, {"b"}},
      {"in the other side", kViewed, true, {"f"}, {"f"}, {"b", "f"}},
      {"in the other side", kWhole, false, {"b"}, {"f"}, {"b"}},
      {"in the other side", kWhole, true, {"f"}, {"f"}, {"b"}},
      {"dropped twice", kViewed, false, {"n", "m", "n"}, {"f", "n", "m"}, {"b"}},
      {"dropped twice", kWhole, true, {"n", "n", "m"}, {"f"}, {"b", "n", "m"}},
  };
  // Under kViewed only the viewed side's files count as duplicates, so dropping b with the front
  // viewed adds b to the front. Under kWhole a file already on either side is skipped. A file
  // dropped twice is added once, at its first place: n, m, n gives f, n, m.
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << (c.rule == kWhole ? ", whole sheet" : ", viewed")
                                    << (c.backViewed ? ", back viewed" : ""));
    // Every case starts from f on the front and b on the back; backViewed picks which list takes
    // the drop.
    CKRX_SheetFiles const merged =
        CKRX_MergeDroppedFiles(CKRX_SheetFiles{Specs({"f"}), Specs({"b"})}, c.backViewed,
                               Specs(c.dropped), c.rule, SamePath);
    EXPECT_EQ(Paths(Specs(c.front)), Paths(merged.front));
    EXPECT_EQ(Paths(Specs(c.back)), Paths(merged.back));
  }
}

class CKRXSheetFromDrop : public ::testing::Test {
protected:
  // Writes a real 1200 x 700, 8-bit preview file, unlike the name-only specs of the merge cases.
  static GFIL_FileSpec NewPreviewFile(std::string const& name) {
    PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(1200, 700, 8);
    file.job.title = "Job";
    std::string const path = PreviewFixture::TempFilePath("dropped_" + name + ".tif");
    PreviewFixture::Write(path, file);
    return PreviewFixture::SpecFromPath(path);
  }
  // Plain text under a .tif name, so the extension alone does not make it a preview file.
  static GFIL_FileSpec TextFile() {
    std::string const path = PreviewFixture::TempFilePath("dropped_notes.tif");
    std::ofstream(path) << "not a preview file";
    return PreviewFixture::SpecFromPath(path);
  }
  // Nothing in this fixture writes this path.
  static GFIL_FileSpec Missing() {
    return PreviewFixture::SpecFromPath(PreviewFixture::TempFilePath("dropped_missing.tif"));
  }
};

TEST_F(CKRXSheetFromDrop, FilesThatAreNoPreviewFilesAreSkippedEachOnItsOwn) {
  IMPN_SheetReference const shown(TestSheets::Make(TestSheets::Layout()));
  ASSERT_TRUE(shown);
  GFIL_FileSpec const added = NewPreviewFile("added");
  // The parent folder of a preview file, another entry that is no preview file.
  GFIL_FileSpec const folder = added.Parent();
  for (CKRX_DropDuplicates rule :
       {CKRX_DropDuplicates::kViewedSurface, CKRX_DropDuplicates::kWholeSheet}) {
    // None valid: no sheet, the shown one stays.
    EXPECT_FALSE(
        CKRX_SheetFromDrop(shown.Get(), false, {TextFile(), Missing(), folder}, rule, SamePath));
    IMPN_SheetReference const sheet = CKRX_SheetFromDrop(
        shown.Get(), false, {TextFile(), added, Missing(), folder}, rule, SamePath);
    ASSERT_TRUE(sheet);
    // The one valid file is appended after the shown front files, and the back stays without
    // separations.
    GFIL_FileSpecVector expected = SpecsOf(shown->GetFrontSurface());
    expected.push_back(added);
    EXPECT_EQ(Paths(expected), Paths(SpecsOf(sheet->GetFrontSurface())));
    EXPECT_FALSE(sheet->GetBackSurface().HasSeparations());
  }
}

TEST_F(CKRXSheetFromDrop, TheShownFilesAloneStillMakeANewSheetAndNoSheetMakesOneOfTheDrop) {
  IMPN_SheetReference const shown(TestSheets::Make(TestSheets::Layout()));
  ASSERT_TRUE(shown);
  GFIL_FileSpecVector const files = SpecsOf(shown->GetFrontSurface());
  IMPN_SheetReference const again =
      CKRX_SheetFromDrop(shown.Get(), false, files, CKRX_DropDuplicates::kViewedSurface, SamePath);
  ASSERT_TRUE(again);
  // Dropping exactly the shown files still gives a separate sheet object that holds the same
  // files.
  EXPECT_NE(shown.Get(), again.Get());
  EXPECT_EQ(Paths(files), Paths(SpecsOf(again->GetFrontSurface())));

  GFIL_FileSpec const first = NewPreviewFile("first");
  // With no shown sheet the drop alone makes the sheet. The text file is skipped and the second
  // first is a duplicate under the whole-sheet rule, leaving one front file.
  IMPN_SheetReference const made = CKRX_SheetFromDrop(nullptr, false, {first, TextFile(), first},
                                                      CKRX_DropDuplicates::kWholeSheet, SamePath);
  ASSERT_TRUE(made);
  EXPECT_EQ(Paths({first}), Paths(SpecsOf(made->GetFrontSurface())));
  EXPECT_FALSE(made->GetBackSurface().HasSeparations());
}

// A point dropped on the view: image pixels of the zoom level in the turned image.
TEST(CKRXDropPlacement, TheOriginIsTheDropPointAt1To1RoundedToEven) {
  struct Case {
    IMPN_PointT<long> at;
    double zoom;
    IMPN_PointT<long> origin;
  } const cases[] = {
      {{101, 51}, 0.5, {202, 102}},
      {{101, 51}, 1, {101, 51}},
      {{10, 14}, 4, {2, 4}},  // 2.5 and 3.5: ties to the even neighbour
      {{3, 1}, 0.25, {12, 4}},
  };
  // The origin is the drop point divided by the zoom: (101, 51) at 1:2 gives (202, 102), and (3,
  // 1) at 1:4 gives (12, 4).
  for (Case const& c : cases) {
    SCOPED_TRACE(c.zoom);
    EXPECT_EQ(c.origin, CKRX_UnitOriginAt(c.at, c.zoom));
  }
}

// An image of 1000 x 600 at 1:1 shown at 1:2; the drop at (211, 157) on the screen, 1:1 (422, 314).
TEST(CKRXDropPlacement, AGuideLandsWhereItWasDroppedAtEachTurn) {
  struct Case {
    long degrees;
    bool horizontalOnScreen;
    bool horizontal;
    long position;
  } const cases[] = {
      {0, true, true, 314},    {0, false, false, 422},  {90, true, false, 314},
      {90, false, true, 178},  {180, true, true, 286},  {180, false, false, 578},
      {270, true, false, 686}, {270, false, true, 422},
  };
  // Each expected position is the 1:1 drop coordinate, 314 or 422, or its distance from the far
  // edge. At 180 degrees the across drop gives 600 - 314 = 286, and at 270 the same drop becomes a
  // vertical guide at 1000 - 314 = 686.
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << (c.horizontalOnScreen ? " across" : " down"));
    CKRX_PlacedGuide const guide =
        CKRX_GuideAt(c.horizontalOnScreen, IMPN_PointT<long>(211, 157), 0.5,
                     CKRX_QuarterTurn::FromDegrees(c.degrees), 1000, 600);
    EXPECT_EQ(c.horizontal, guide.horizontal);
    EXPECT_EQ(c.position, guide.position);
  }
  // Halves round to the even neighbour, at the guide's 1:1 place.
  EXPECT_EQ(2,
            CKRX_GuideAt(true, IMPN_PointT<long>(0, 5), 2, CKRX_QuarterTurn(), 100, 100).position);
  // 7 / 2 = 3.5 rounds up to 4, while 5 / 2 = 2.5 in the check above rounds down to 2.
  EXPECT_EQ(4,
            CKRX_GuideAt(false, IMPN_PointT<long>(7, 0), 2, CKRX_QuarterTurn(), 100, 100).position);
}

}  // namespace
