// Colour matching and the colour picker: statuses, placement, the prompt and what is closed.
#include "UMAC/UMAC_ColorPicker.h"

#include "support/UMAC_LiveCounts.h"

#include "MacModalInput.h"

#include <StandInTest/ColorSync.h>
#include <StandInTest/Files.h>

#include <string>
#include <StandInTest/Dialogs.h>

namespace {

// Fixture that records the number of open ColorSync objects before each test. TearDown requires
// the same number again, so every profile or colour world opened must be closed.
class UMAC_ColorPickerTest : public UMAC_LiveCountsTest {
protected:
  void SetUp() override {
    StandIn_ColorSyncReset();
    m_Open = StandIn_ColorSyncOpenObjects();
    UMAC_LiveCountsTest::SetUp();
  }
  void TearDown() override {
    UMAC_LiveCountsTest::TearDown();
    EXPECT_EQ(m_Open, StandIn_ColorSyncOpenObjects());
    StandIn_ColorSyncReset();
  }

private:
  int m_Open = 0;
};

TEST_F(UMAC_ColorPickerTest, MatchingReportsTheFirstFailureAndClosesEverything) {
  CMColor cyan{};
  cyan.cmyk = CMCMYKColor{65535, 0, 0, 0};
  // Full cyan in CMYK, matched to RGB, should come out low in red and high in blue.
  ASSERT_EQ(noErr, UMAC_ColorPicker::MatchColor(cyan, cmCMYKData, cmRGBData));
  EXPECT_LT(cyan.rgb.red, 20000);
  EXPECT_GT(cyan.rgb.blue, 40000);
  struct Case {
    StandIn_ColorSyncCall call;
    CMError status;
  };
  // Each case fails one step of the matching, and MatchColor must return that step's status.
  for (const Case& c : {Case{StandIn_CMGetDefaultProfileBySpace, cmProfileNotFound},
                        Case{StandIn_NCWNewColorWorld, cmProfileError},
                        Case{StandIn_CWMatchColors, cmMethodError}}) {
    StandIn_ColorSyncFailNext(c.call, c.status);
    CMColor colour{};
    EXPECT_EQ(c.status, UMAC_ColorPicker::MatchColor(colour, cmCMYKData, cmRGBData));
  }
  CMColor colour{};
  EXPECT_EQ(cmProfileNotFound, UMAC_ColorPicker::MatchColor(colour, cmRGBData, 0x58595A20));
}

TEST_F(UMAC_ColorPickerTest, ThePickerIsCentredAtTheOriginAndAnswersWhatTheUserTyped) {
  CMColor colour{};
  colour.rgb = CMRGBColor{1, 2, 3};
  MacModalInput user;
  // The queued user input picks pure red, typed as 255, 0 and 0.
  user.PickRgb("255", "0", "0");
  PickerMenuItemInfo menu{};
  bool chosen = false;
  ASSERT_EQ(noErr, UMAC_ColorPicker::PickColor(colour, cmRGBData, cmRGBData, chosen, menu,
                                               "Ink colour", 0, 1, Point{0, 0}));
  EXPECT_TRUE(chosen);
  EXPECT_EQ(65535, colour.rgb.red);
  StandIn_PickerRequest asked = StandIn_LastPicker();
  EXPECT_EQ(kCenterOnMainScreen, asked.placeWhere);
  EXPECT_EQ(1u | kColorPickerAppIsColorSyncAware, asked.flags);
  EXPECT_EQ("Ink colour", asked.prompt);
  EXPECT_NE(nullptr, asked.sourceProfile);
  EXPECT_NE(nullptr, asked.destinationProfile);
  EXPECT_EQ(cmRGBData, asked.sourceSpace);
  EXPECT_EQ(cmRGBData, asked.destinationSpace);
  // No event or colour callbacks are passed to the picker.
  EXPECT_FALSE(asked.hadEventProc || asked.hadColorProc);

  // Escape cancels the picker, so chosen is false and the colour keeps its earlier value.
  user.Escape();
  const std::string longPrompt(300, 'p');
  ASSERT_EQ(noErr, UMAC_ColorPicker::PickColor(colour, cmCMYKData, cmRGBData, chosen, menu,
                                               longPrompt.c_str(), 0, 0, Point{40, 60}));
  EXPECT_FALSE(chosen);
  EXPECT_EQ(65535, colour.rgb.red);  // kept
  asked = StandIn_LastPicker();
  EXPECT_EQ(kAtSpecifiedOrigin, asked.placeWhere);
  EXPECT_EQ(60, asked.dialogOrigin.h);
  EXPECT_EQ(cmCMYKData, asked.sourceSpace);
  EXPECT_EQ(cmRGBData, asked.destinationSpace);
  EXPECT_EQ(std::string(255, 'p'), asked.prompt);  // cut to the Str255

  // A failing NPickColor returns its own error and leaves chosen false.
  StandIn_FilesFailNext("NPickColor", -128);
  EXPECT_EQ(-128, UMAC_ColorPicker::PickColor(colour, cmRGBData, cmRGBData, chosen, menu, "", 0, 0,
                                              Point{0, 0}));
  EXPECT_FALSE(chosen);
  // When the profile lookup fails, the picker is never run, so its run count stays the same.
  StandIn_ColorSyncFailNext(StandIn_CMGetDefaultProfileBySpace, cmProfileNotFound);
  const long runs = StandIn_LastPicker().count;
  EXPECT_EQ(cmProfileNotFound, UMAC_ColorPicker::PickColor(colour, cmRGBData, cmRGBData, chosen,
                                                           menu, "", 0, 0, Point{0, 0}));
  EXPECT_EQ(runs, StandIn_LastPicker().count);
  StandIn_FilesReset();
}

}  // namespace
