// The ink coverage's portable half: the order of the separations, their pairing, and the areas
// and unit factors the results are shown with.
#include "CKRX/CKRX_InkCoverage.h"
#include "IMPN/IMPN_Separation.h"
#include "PreviewFileWriter.h"
#include "SpecFromPath.h"
#include "TIFX/TIFX_KRXFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Plate {
  std::string title = "Job";
  std::uint16_t surface = 0;
  std::uint16_t printOrder = 1;
  std::string ink = "Black";
  std::uint16_t color = 4;
};

class CKRX_InkCoverageTest : public ::testing::Test {
protected:
  IMPN_Separation* Make(Plate const& plate) {
    PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(512, 512, 8);
    file.job.title = plate.title;
    file.job.surface = plate.surface;
    file.job.printOrder = plate.printOrder;
    file.job.inkName = plate.ink;
    file.job.color = plate.color;
    std::string const path =
        PreviewFixture::TempFilePath("pair" + std::to_string(m_Owned.size()) + ".tif");
    PreviewFixture::Write(path, file);
    TIFX_KRXFile krx(PreviewFixture::SpecFromPath(path));
    krx.Open();
    m_Owned.push_back(std::make_unique<IMPN_Separation>(krx));
    m_Owned.back()->Init();
    return m_Owned.back().get();
  }

  std::vector<std::unique_ptr<IMPN_Separation>> m_Owned;
};

TEST_F(CKRX_InkCoverageTest, SortsByJobSheetSidePrintOrderColourAndName) {
  IMPN_Separation* spot = Make({"Job", 0, 1, "Orange", 0});
  IMPN_Separation* black = Make({"Job", 0, 1, "Black", 4});
  IMPN_Separation* late = Make({"Job", 0, 2, "Cyan", 1});
  IMPN_Separation* other = Make({"another", 0, 9, "Cyan", 1});
  IMPN_Separation* back = Make({"Job", 1, 1, "Black", 4});
  IMPN_Separation* upper = Make({"JOB", 0, 1, "black", 4});
  std::vector<IMPN_Separation*> order = {late, spot, back, black, other};
  std::stable_sort(order.begin(), order.end(), CKRX_SeparationComparator());
  // The job ignores letter case; the side decides before the print order; no colour code last.
  EXPECT_EQ(order, (std::vector<IMPN_Separation*>{other, black, spot, late, back}));
  // Title and ink in another letter case only: equal in the order.
  EXPECT_FALSE(CKRX_SeparationComparator()(upper, black));
  EXPECT_FALSE(CKRX_SeparationComparator()(black, upper));
}

TEST_F(CKRX_InkCoverageTest, PairsEachCandidateWithTheFirstFreeExactReference) {
  IMPN_Separation* first = Make({"Job", 0, 1, "Black", 4});
  IMPN_Separation* second = Make({"Job", 0, 1, "Black", 4});
  IMPN_Separation* cyan = Make({"Job", 0, 1, "Cyan", 1});
  IMPN_Separation* candidate = Make({"Job", 0, 1, "Black", 4});
  IMPN_Separation* lowerCase = Make({"Job", 0, 1, "cyan", 1});       // letter case differs
  IMPN_Separation* otherOrder = Make({"Job", 0, 2, "Cyan", 1});      // print order differs
  IMPN_Separation* unused = Make({"Elsewhere", 0, 1, "Yellow", 3});  // no reference

  std::vector<CKRX_InkPair> const pairs =
      CKRX_PairSeparations({cyan, first, second}, {unused, otherOrder, lowerCase, candidate});
  ASSERT_EQ(3u, pairs.size());
  // Cyan (colour 1) goes before Black (colour 4).
  EXPECT_EQ(cyan, pairs[0].m_Reference);
  EXPECT_EQ(nullptr, pairs[0].m_Candidate);
  EXPECT_EQ("Cyan", pairs[0].m_InkName);
  // Two equal references, one candidate: the first in sort order takes it.
  EXPECT_EQ(first, pairs[1].m_Reference);
  EXPECT_EQ(candidate, pairs[1].m_Candidate);
  EXPECT_EQ(second, pairs[2].m_Reference);
  EXPECT_EQ(nullptr, pairs[2].m_Candidate);

  EXPECT_TRUE(CKRX_PairSeparations({}, {candidate}).empty());
}

TEST(CKRX_InkCoverageAreas, AreasAndFactorsWithoutDividingByZero) {
  CKRX_CoverageCount count;
  count.pixels = 6912000000u;  // 2400 dpi over 40 x 30 in, past 2^32
  count.resolutionSquared = 2400.0f * 2400.0f;
  ASSERT_TRUE(count.SquareInches());
  EXPECT_DOUBLE_EQ(1200.0, *count.SquareInches());
  count.resolutionSquared = 0;
  EXPECT_FALSE(count.SquareInches());
  count.pixels.reset();
  count.resolutionSquared = 1;
  EXPECT_FALSE(count.SquareInches());

  EXPECT_EQ(1200u, CKRX_WholeSquareInches(6912000000u, 2400.0f * 2400.0f));
  EXPECT_EQ(0u, CKRX_WholeSquareInches(5000, 0.0f));
  EXPECT_EQ(0u, CKRX_WholeSquareInches(9999, 100.0f * 100.0f));  // under one square inch

  struct Case {
    long unit;
    std::uint64_t total;
    std::optional<double> factor;
  } const cases[] = {
      {kCKRX_SquarePoints, 0, 5184.0},
      {kCKRX_SquarePicas, 0, 36.0},
      {kCKRX_SquareInches, 0, 1.0},
      {kCKRX_SquareMillimetres, 0, 645.16},
      {kCKRX_SquareCentimetres, 0, 6.4516},
      {kCKRX_PercentOfSheet, 400, 0.25},
      {kCKRX_PercentOfSheet, 0, std::nullopt},
      {6, 0, 1.0},
      {-1, 0, 1.0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.unit);
    EXPECT_EQ(c.factor, CKRX_CoverageUnitFactor(c.unit, c.total));
  }
}

}  // namespace
