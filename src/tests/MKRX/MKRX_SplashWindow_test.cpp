// The splash window: five seconds of the picture, hidden early by a click or a key, and the
// factory reset offered at the end when Command and Option are held.
#include "support/MKRX_Fixture.h"

#include "IMPN/IMPN_Ink.h"
#include "IMPN/IMPN_Preferences.h"
#include "MKRX/MKRX_Preferences.h"
#include "MKRX/MKRX_SplashWindow.h"
#include "MacModalInput.h"
#include "TestPng.h"

#include <CoreFoundation/CFPreferences.h>
#include <HIToolbox/Dialogs.h>
#include <StandInTest/Script.h>
#include <StandInTest/Environment.h>
#include <StandInTest/Dialogs.h>

namespace {

// Forgets the cached preferences so that the read reflects what is stored. Any copy is released,
// and the result says only whether the key exists.
bool SplashStored() {
  StandIn_CFPreferencesForget();
  CFPropertyListRef const value =
      CFPreferencesCopyAppValue(CFSTR("MKRX_ShowSplashScreen"), kCFPreferencesCurrentApplication);
  if (value)
    CFRelease(value);
  return value != nullptr;
}

class MKRX_SplashWindowTest : public MKRX_Fixture {
protected:
  void SetUp() override {
    MKRX_Fixture::SetUp();
    // Each test gets a 120 x 80 picture to show and freshly loaded preferences.
    m_Bundle->AddResource("SplashScreen.png", testpng::Solid(120, 80, 0xFF2040A0));
    MKRX_Preferences::LoadPreferences();
  }
  void TearDown() override {
    // Clears the held modifiers so that Command-Option does not carry over into later tests.
    StandIn_SetKeyModifiers(0);
    MKRX_Fixture::TearDown();
  }
};

TEST_F(MKRX_SplashWindowTest, AClickHidesThePictureAndTheResetComesAtFiveSeconds) {
  auto* splash = new MKRX_SplashWindow();
  WindowRef const window = splash->GetSysWindow();
  ASSERT_NE(nullptr, window);
  EXPECT_TRUE(IsWindowVisible(window));
  StandIn_AdvanceClock(1.0);
  EXPECT_EQ(10, StandIn_ClickView(HIViewGetRoot(window), CGPointMake(10, 10), 0));  // the picture
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_EQ(splash, MKRX_SplashWindow::Current());

  // Non-default colors are set first, so that the reset's effect shows: afterwards the ink default
  // is 153, 153, 153.
  IMPN_Preferences::sm_DefaultSpotColor = IMPN_RGBColor8(1, 2, 3);
  IMPN_Ink::sm_DefaultColor = IMPN_RGBColor8(1, 2, 3);
  StandIn_SetKeyModifiers(cmdKey | optionKey);
  MacModalInput user;
  // Queues Return to answer the alert with its default button.
  user.Return();  // Reset
  // The clock goes from 1.0 + 3.9 = 4.9 seconds, with no alert yet; 0.1 more reaches 5.0, and the
  // alert appears.
  StandIn_AdvanceClock(3.9);
  EXPECT_EQ(0, StandIn_AlertCount());  // not before five seconds
  StandIn_AdvanceClock(0.1);
  EXPECT_EQ(1, StandIn_AlertCount());
  EXPECT_EQ(kAlertCautionAlert, StandIn_LastAlert().type);
  EXPECT_EQ(nullptr, MKRX_SplashWindow::Current());  // it deleted itself after its tick
  EXPECT_TRUE(SplashStored());                       // every key was written again
  EXPECT_EQ(IMPN_RGBColor8(153, 153, 153), IMPN_Ink::sm_DefaultColor);
}

TEST_F(MKRX_SplashWindowTest, AKeyHidesThePictureAndCommandAloneOffersNoReset) {
  auto* splash = new MKRX_SplashWindow();
  WindowRef const window = splash->GetSysWindow();
  ASSERT_NE(nullptr, window);
  StandIn_PressKey(nullptr, 'x', 0);
  EXPECT_FALSE(IsWindowVisible(window));
  // Command alone, then Option alone. A splash is created again if the previous one has already
  // deleted itself, and neither modifier offers the reset.
  for (UInt32 keys : {UInt32(cmdKey), UInt32(optionKey)}) {
    if (MKRX_SplashWindow::Current() == nullptr)
      new MKRX_SplashWindow();
    StandIn_SetKeyModifiers(keys);
    StandIn_AdvanceClock(5.0);
    EXPECT_EQ(0, StandIn_AlertCount()) << keys;
    EXPECT_EQ(nullptr, MKRX_SplashWindow::Current());
  }
  // With no reset, no preferences were written.
  EXPECT_FALSE(SplashStored());
}

TEST_F(MKRX_SplashWindowTest, WithoutAPictureTheResetIsStillOffered) {
  // Without the picture there is no window, but the five-second tick still runs and offers the
  // reset.
  MakeBundle(true);  // a bundle without the picture
  auto* splash = new MKRX_SplashWindow();
  EXPECT_EQ(nullptr, splash->GetSysWindow());
  StandIn_SetKeyModifiers(cmdKey | optionKey | shiftKey);
  MacModalInput user;
  user.Escape();  // Cancel
  StandIn_AdvanceClock(5.0);
  EXPECT_EQ(1, StandIn_AlertCount());
  EXPECT_EQ(nullptr, MKRX_SplashWindow::Current());
  EXPECT_FALSE(SplashStored());  // Cancel changes nothing
}

}  // namespace
