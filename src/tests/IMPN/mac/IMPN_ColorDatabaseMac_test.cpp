/*
 * Tests that IMPN_ColorDatabase converts colours through ColorSync when every ColorSync step
 * succeeds, and through its own formulas when any step fails. The fixture clears the ColorSync
 * counters and armed failures around each test, and at teardown checks that every profile and
 * colour world that was opened has been closed. The two cyan constants differ by one in green and
 * blue, so each expectation shows which road produced a colour. Recipe lookups are checked to
 * convert once per recipe and to keep whatever colour the first conversion gave.
 */
#include "IMPN/IMPN_ColorDatabase.h"

#include "ColorDatabaseFixture.h"

#include <ColorSync/ColorSync.h>
#include <StandInTest/ColorSync.h>

#include <gtest/gtest.h>

namespace {
class ColorSyncTest : public ColorDatabaseTest {
protected:
  void SetUp() override {
    ColorDatabaseTest::SetUp();
    StandIn_ColorSyncReset();
  }
  void TearDown() override {
    // Checked before the reset below, which would clear the count.
    EXPECT_EQ(StandIn_ColorSyncOpenObjects(), 0) << "every profile and world is closed";
    StandIn_ColorSyncReset();
    ColorDatabaseTest::TearDown();
  }
};

// What the formulas give for full cyan, the result whenever ColorSync is not used.
IMPN_RGBColor8 const kFormulaCyan(0, 175, 240);
// Full cyan as the stand-in's CMYK printer profile shows it in sRGB: one step off the formula's
// in green and blue, so the two roads stay apart.
IMPN_RGBColor8 const kColorSyncCyan(0, 174, 239);
}  // namespace

TEST_F(ColorSyncTest, RecipesConvertThroughColorSyncOnceEach) {
  LoadPantone(ColorDBBytes().Header(0));
  IMPN_RGBColor8 out;
  // The two lookups differ only in case. One matched colour in all shows the second is answered
  // from the map without converting again.
  ASSERT_TRUE(IMPN_ColorDatabase::GetPantoneRecipe(out, "Cyan"));
  EXPECT_EQ(out, kColorSyncCyan);
  ASSERT_TRUE(IMPN_ColorDatabase::GetPantoneRecipe(out, "cyan"));
  EXPECT_EQ(out, kColorSyncCyan);
  EXPECT_EQ(StandIn_ColorSyncMatchedColors(), 1);
  EXPECT_EQ(IMPN_ColorDatabase::sm_PantoneColorMap["Cyan"].kind, kIMPN_RecipeCMYK);
}

TEST_F(ColorSyncTest, SixteenBitChannelsAreDividedBy257) {
  impn_CMYKColor16 cmyk = {0, 32768, 65535, 0};
  IMPN_RGBColor8 out;
  // Zero is success; the failure test below expects the ColorSync error code itself.
  ASSERT_EQ(IMPN_ColorDatabase::ColorSyncCMYKToRGB(cmyk, out), 0);
  // The profile gives red 63610: 247 by 257, where a shift by 8 or rounding would give 248.
  EXPECT_EQ(out, IMPN_RGBColor8(247, 149, 39));

  impn_LabColor16 black = {0, 32768, 32768};
  // Preset to a non-black value, so the zeros below prove Lab black was really written.
  out = IMPN_RGBColor8(1, 2, 3);
  ASSERT_EQ(IMPN_ColorDatabase::ColorSyncLabToRGB(black, out), 0);
  EXPECT_EQ(out, IMPN_RGBColor8(0, 0, 0));
  impn_LabColor16 white = {65535, 32768, 32768};
  ASSERT_EQ(IMPN_ColorDatabase::ColorSyncLabToRGB(white, out), 0);
  // With nothing failing, IMPNLabToRGB takes the ColorSync road and gives the same white.
  EXPECT_EQ(IMPN_ColorDatabase::IMPNLabToRGB(white), out);
  // Four matches: the CMYK conversion, two direct Lab conversions and the one inside IMPNLabToRGB.
  EXPECT_EQ(StandIn_ColorSyncMatchedColors(), 4);
}

TEST_F(ColorSyncTest, AnyFailingStepFallsBackToTheFormulas) {
  impn_LabColor16 white = {65535, 32768, 32768};
  // Each of the three ColorSync steps fails in turn. StandIn_ColorSyncFailNext arms a single
  // failure, so it is armed again before every conversion.
  for (StandIn_ColorSyncCall step :
       {StandIn_CMGetDefaultProfileBySpace, StandIn_NCWNewColorWorld, StandIn_CWMatchColors}) {
    impn_CMYKColor8 cyan = {100, 0, 0, 0};
    impn_CMYKColor16 cyan16 = {65535, 0, 0, 0};
    IMPN_RGBColor8 untouched(1, 2, 3);

    StandIn_ColorSyncFailNext(step, cmProfileNotFound);
    // The error comes back unchanged, and the output is not written.
    EXPECT_EQ(IMPN_ColorDatabase::ColorSyncCMYKToRGB(cyan16, untouched), cmProfileNotFound);
    EXPECT_EQ(untouched, IMPN_RGBColor8(1, 2, 3));

    StandIn_ColorSyncFailNext(step, cmProfileNotFound);
    // Both 8-bit and 16-bit full cyan reach the formula colour.
    EXPECT_EQ(IMPN_ColorDatabase::IMPNCMYKToRGB(cyan), kFormulaCyan) << step;
    StandIn_ColorSyncFailNext(step, cmProfileNotFound);
    EXPECT_EQ(IMPN_ColorDatabase::IMPNCMYKToRGB(cyan16), kFormulaCyan) << step;
    StandIn_ColorSyncFailNext(step, cmProfileNotFound);
    EXPECT_EQ(IMPN_ColorDatabase::IMPNLabToRGB(white), IMPN_ColorDatabase::LabToRGB(white));
    // Objects opened before the failing step are still closed.
    EXPECT_EQ(StandIn_ColorSyncOpenObjects(), 0) << step;
  }
  EXPECT_EQ(StandIn_ColorSyncMatchedColors(), 0);
}

TEST_F(ColorSyncTest, AFailedLookupCachesTheFormulaColour) {
  LoadPantone(ColorDBBytes().Header(0));
  IMPN_RGBColor8 out;
  // Only this first match fails. The second lookup still gives the formula colour, so the fallback
  // result was stored rather than ColorSync being tried again.
  StandIn_ColorSyncFailNext(StandIn_CWMatchColors, cmMethodError);
  ASSERT_TRUE(IMPN_ColorDatabase::GetPantoneRecipe(out, "Cyan"));
  EXPECT_EQ(out, kFormulaCyan);
  ASSERT_TRUE(IMPN_ColorDatabase::GetPantoneRecipe(out, "Cyan"));
  EXPECT_EQ(out, kFormulaCyan);
}
