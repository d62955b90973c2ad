// The preferences dialog on the program's own nib: what it shows, what OK and Cancel keep, its
// samples and its panes.
#include "support/MKRX_Fixture.h"

#include "CKRX/CKRX_FormatNumber.h"
#include "IMPN/IMPN_Ink.h"
#include "IMPN/IMPN_Preferences.h"
#include "MKRX/MKRX_Preferences.h"
#include "MKRX/MKRX_PreferencesDialog.h"
#include "PPXA/PPXA_ColorSwatch.h"
#include "TestPng.h"
#include "USTR/USTR_String.h"

#include <CoreFoundation/CFPreferences.h>
#include <StandInTest/Script.h>
#include <StandInTest/Environment.h>

#include <string>
#include <vector>
#include <StandInTest/Events.h>

namespace {

// Creator under which the dialog keeps a window property; the first test reads that property back
// and expects a pointer to the open dialog.
constexpr OSType kPreferencesCreator = 0x4E6C7432;     // 'Nlt2'
// Command sent by the tab control; the last test shows the dialog switches panes on it only when
// the command's attributes mark it as coming from a control.
constexpr UInt32 kPreferencesTabCommand = 0x54616256;  // 'TabV'

// Finds a view of the window by its four-character signature with id 0; a failed lookup records a
// test failure naming the signature.
HIViewRef View(WindowRef window, const char* signature) {
  OSType code = 0;
  // Packs the first four characters big-end first, so "TabV" gives the same code as the constant
  // above; a signature must have four characters, which is why the OK button's "ok  " is padded
  // with spaces.
  for (int i = 0; i < 4; ++i)
    code = (code << 8) | static_cast<unsigned char>(signature[i]);
  HIViewRef view = nullptr;
  EXPECT_EQ(noErr, HIViewFindByID(HIViewGetRoot(window), ControlID{code, 0}, &view)) << signature;
  return view;
}

// Returns the swatch object behind a view, or null when the view is not of the swatch class that
// SetUp registers; the class id string is made and released around the cast.
PPXA::ColorSwatch* Swatch(WindowRef window, const char* signature) {
  CFStringRef const id =
      CFStringCreateWithCString(nullptr, PPXA::kColorSwatchViewClassID, kCFStringEncodingUTF8);
  auto* swatch = static_cast<PPXA::ColorSwatch*>(
      HIObjectDynamicCast(reinterpret_cast<HIObjectRef>(View(window, signature)), id));
  CFRelease(id);
  return swatch;
}

SInt32 Value(WindowRef window, const char* signature) {
  // One reading serves tab index, checkbox state, menu item and slider position alike.
  return GetControl32BitValue(View(window, signature));
}

std::string Text(WindowRef window, const char* signature) {
  CFStringRef text = nullptr;
  // The static text's string comes back retained, so it is released once converted.
  GetControlData(View(window, signature), 0, kControlStaticTextCFStringTag, sizeof text, &text,
                 nullptr);
  std::string const result = MKRX_Text(text);
  if (text)
    CFRelease(text);
  return result;
}

// Builds a process-command event and sends it straight to the window's target; the attributes let
// a test say whether the command came from a control, and the handler's status is returned.
OSStatus SendCommand(WindowRef window, UInt32 command, UInt32 attributes) {
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event);
  HICommandExtended hiCommand = {};
  hiCommand.attributes = attributes;
  hiCommand.commandID = command;
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof hiCommand, &hiCommand);
  OSStatus const status = SendEventToEventTarget(event, GetWindowEventTarget(window));
  ReleaseEvent(event);
  return status;
}

// How many of the store's 25 keys the preferences file holds now.
long StoredKeyCount() {
  // The same 25 keys the store writes, so a count of 25 means every key was saved and 0 means none
  // was.
  static const char* const kKeys[] = {
      "PageEdgeColor",           "BleedEdgeColor",          "PressSheetEdgeColor",
      "TypeSafetyEdgeColor",     "ShowImpositionOnOpen",    "DefaultSpotColor",
      "DefaultSurfaceColor",     "PlateEdgeColor",          "NavigationFrame",
      "NavigationScreen",        "ZoomToFitWindowOnOpen",   "RotateUprightOnOpen",
      "PreferredLinearUnits",    "LinearUnitPrecision",     "AngularUnitPrecision",
      "GuideLineColor",          "ToolTrackingColor",       "NavigationWindowBounds",
      "NavigationWindowVisible", "SeparationWindowBounds",  "SeparationWindowVisible",
      "MeasurementWindowBounds", "ShowImageTileBoundaries", "ShowSplashScreen",
      "UnifiedTitleAndToolbar"};
  // Drops cached values so the count reflects the preferences file, not memory.
  StandIn_CFPreferencesForget();
  long count = 0;
  for (const char* key : kKeys) {
    // Only the MKRX_ names are looked up; older keys are not counted.
    CFStringRef const name = CFStringCreateWithCString(
        nullptr, (std::string("MKRX_") + key).c_str(), kCFStringEncodingUTF8);
    CFPropertyListRef const value =
        CFPreferencesCopyAppValue(name, kCFPreferencesCurrentApplication);
    if (value) {
      ++count;
      CFRelease(value);
    }
    CFRelease(name);
  }
  return count;
}

// SetUp adds the image the navigation pane loads, registers the swatch class before the nib makes
// swatch views, and loads preferences so the dialog starts from stored or default values.
class MKRX_PreferencesDialogTest : public MKRX_Fixture {
protected:
  void SetUp() override {
    MKRX_Fixture::SetUp();
    m_Bundle->AddResource("NavigationPreviewImage.png", testpng::Solid(160, 120, 0xFF606060));
    PPXA::ColorSwatch::Register();
    MKRX_Preferences::LoadPreferences();
  }
  void TearDown() override {
    // A test that leaves the dialog open is closed here, and running until idle lets the close
    // finish before the fixture is torn down.
    if (MKRX_PreferencesDialog* open = MKRX_PreferencesDialog::OpenDialog()) {
      open->Close();
      StandIn_RunUntilIdle();
    }
    MKRX_Fixture::TearDown();
  }

  WindowRef Open() {
    // Not deleted here: closing destroys the dialog, which the OK test checks through OpenDialog.
    auto* dialog = new MKRX_PreferencesDialog();
    dialog->Show();
    dialog->Select();
    return dialog->GetSysWindow();
  }

  // Clicks a push button of the dialog and lets the close arrive.
  void Click(WindowRef window, const char* signature) {
    StandIn_ClickView(View(window, signature), CGPointMake(5, 5), 0);
    StandIn_RunUntilIdle();
  }
};

std::string SampleText(IMPN_Units units, unsigned long linear, unsigned long angular) {
  // Formats the same fixed distance and angle the sample shows, so expectations follow the
  // formatter instead of fixed strings.
  return MKRX_Utf8(CKRX_FormatNumber().FormatDistanceAngleVector(1234.56789878, 123.45678987, units,
                                                                 linear, angular));
}

TEST_F(MKRX_PreferencesDialogTest, DefaultsShowOnTheFirstTab) {
  WindowRef const window = Open();
  MKRX_PreferencesDialog* stored = nullptr;
  EXPECT_EQ(noErr, GetWindowProperty(window, kPreferencesCreator, 0x50726644, sizeof stored,
                                     nullptr, &stored));
  EXPECT_EQ(MKRX_PreferencesDialog::OpenDialog(), stored);

  // Tab values count from 1; the first tab shows the sheet pane and hides the other two.
  EXPECT_EQ(1, Value(window, "TabV"));
  EXPECT_TRUE(HIViewIsVisible(View(window, "ShtP")));
  EXPECT_FALSE(HIViewIsVisible(View(window, "NavP")));
  EXPECT_FALSE(HIViewIsVisible(View(window, "MesP")));

  struct Case {
    const char* swatch;
    unsigned short red, green, blue;
  } const cases[] = {{"PSSw", 0, 0xFFFF, 0},           {"BESw", 0xFFFF, 0, 0},
                     {"PESw", 0, 0, 0xFFFF},           {"TSSw", 0xFFFF, 0xFFFF, 0},
                     {"UISw", 0x9999, 0x9999, 0x9999}, {"GdSw", 0, 0xFFFF, 0xFFFF},
                     {"FrSw", 0xFFFF, 0xFFFF, 0},      {"FgSw", 0xFFFF, 0xFFFF, 0xFFFF}};
  // Each swatch holds its 8-bit default widened to 16 bits per component, 255 becoming 0xFFFF and
  // 153 becoming 0x9999.
  for (Case const& c : cases) {
    RGBColor const colour = Swatch(window, c.swatch)->GetSwatchColor();
    EXPECT_EQ(c.red, colour.red) << c.swatch;
    EXPECT_EQ(c.green, colour.green) << c.swatch;
    EXPECT_EQ(c.blue, colour.blue) << c.swatch;
  }
  // The sliders show opacity as the default alphas, frame 100 and screen 60.
  EXPECT_EQ(100, Value(window, "FrOp"));
  EXPECT_EQ(60, Value(window, "FgOp"));
  EXPECT_EQ(0, Value(window, "ShwC"));
  EXPECT_EQ(1, Value(window, "LnrU"));  // the control counts items from 1: points
  EXPECT_EQ(2, Value(window, "LnrP"));
  EXPECT_EQ(1, Value(window, "AngP"));
  EXPECT_EQ(SampleText(kIMPN_Points, 2, 1), Text(window, "SmpT"));
}

TEST_F(MKRX_PreferencesDialogTest, OKWritesEveryKeyAndAppliesTheSpotColour) {
  ASSERT_EQ(0, StoredKeyCount());
  WindowRef const window = Open();
  // The swatch's 16-bit components keep only their high bytes after OK: 0x1010, 0x2020, 0x3030
  // become 0x10, 0x20, 0x30.
  Swatch(window, "UISw")->SetSwatchColor(RGBColor{0x1010, 0x2020, 0x3030});
  Swatch(window, "FgSw")->SetSwatchColor(RGBColor{0xFFFF, 0, 0});
  // This opacity joins the FgSw colour as the navigation screen's alpha, giving 255, 0, 0, 30.
  SetControl32BitValue(View(window, "FgOp"), 30);
  SetControl32BitValue(View(window, "ShwC"), 1);
  SetControl32BitValue(View(window, "RtUp"), 2);  // mixed does not count as on
  SetControl32BitValue(View(window, "LnrU"), 4);  // millimetres
  SetControl32BitValue(View(window, "LnrP"), 5);
  Click(window, "ok  ");

  EXPECT_EQ(nullptr, MKRX_PreferencesDialog::OpenDialog());  // closing destroyed it
  EXPECT_EQ(25, StoredKeyCount());
  EXPECT_EQ(IMPN_RGBColor8(0x10, 0x20, 0x30), IMPN_Preferences::sm_DefaultSpotColor);
  // OK also copies the spot colour into the ink default, not only into the preferences.
  EXPECT_EQ(IMPN_RGBColor8(0x10, 0x20, 0x30), IMPN_Ink::sm_DefaultColor);
  EXPECT_EQ(IMPN_RGBAColor8(255, 0, 0, 30), IMPN_Preferences::sm_NavigationScreen);
  EXPECT_TRUE(IMPN_Preferences::sm_ShowImpositionOnOpen);
  EXPECT_FALSE(IMPN_Preferences::sm_RotateUprightOnOpen);
  EXPECT_EQ(kIMPN_Millimeters, IMPN_Preferences::sm_PreferredLinearUnits);
  EXPECT_EQ(5, IMPN_Preferences::sm_LinearUnitPrecision);

  // What was written is what a new start reads.
  IMPN_Preferences::SetToDefaultValues();
  MKRX_Preferences::LoadPreferences();
  EXPECT_EQ(IMPN_RGBColor8(0x10, 0x20, 0x30), IMPN_Preferences::sm_DefaultSpotColor);
  EXPECT_EQ(5, IMPN_Preferences::sm_LinearUnitPrecision);
}

TEST_F(MKRX_PreferencesDialogTest, CancelAndTheCloseCommandsKeepEverything) {
  // Each of these commands drops the edits below: the dialog is gone, no key is written and the
  // edited values stay at their defaults.
  for (UInt32 command : {0x6E6F7421u, 0x636C6F73u, 0x436C7357u}) {  // 'not!' 'clos' 'ClsW'
    WindowRef const window = Open();
    Swatch(window, "PSSw")->SetSwatchColor(RGBColor{0x1010, 0x2020, 0x3030});
    SetControl32BitValue(View(window, "FgOp"), 10);
    SetControl32BitValue(View(window, "AngP"), 4);
    EXPECT_EQ(noErr, SendCommand(window, command, 0));
    // Lets the close complete so OpenDialog can report null.
    StandIn_RunUntilIdle();
    EXPECT_EQ(nullptr, MKRX_PreferencesDialog::OpenDialog()) << command;
    EXPECT_EQ(0, StoredKeyCount()) << command;
    EXPECT_EQ(IMPN_Preferences::kPressSheetEdgeColorDefault,
              IMPN_Preferences::sm_PressSheetEdgeColor);
    EXPECT_EQ(IMPN_Preferences::kNavigationScreenDefault, IMPN_Preferences::sm_NavigationScreen);
    EXPECT_EQ(1, IMPN_Preferences::sm_AngularUnitPrecision);
  }
}

TEST_F(MKRX_PreferencesDialogTest, OpacitiesOutsideTheSlidersAreShownAndStoredClamped) {
  // Alphas beyond what the sliders show are clamped: 10 shows as 25 and 90 as 75, and OK writes
  // those shown values back.
  IMPN_Preferences::sm_NavigationFrame.alpha = 10;
  IMPN_Preferences::sm_NavigationScreen.alpha = 90;
  WindowRef const window = Open();
  EXPECT_EQ(25, Value(window, "FrOp"));
  EXPECT_EQ(75, Value(window, "FgOp"));
  Click(window, "ok  ");
  EXPECT_EQ(25, IMPN_Preferences::sm_NavigationFrame.alpha);
  EXPECT_EQ(75, IMPN_Preferences::sm_NavigationScreen.alpha);
}

TEST_F(MKRX_PreferencesDialogTest, TheSampleFollowsTheUnitAndThePrecisions) {
  WindowRef const window = Open();
  // A unit or precision change rebuilds the sample at once, before any OK.
  SetControl32BitValue(View(window, "LnrU"), 2);  // picas
  std::string const picas = Text(window, "SmpT");
  EXPECT_EQ(SampleText(kIMPN_Picas, 2, 1), picas);
  EXPECT_EQ(std::string::npos, picas.find(" p"));  // picas carry no unit abbreviation
  SetControl32BitValue(View(window, "LnrP"), 0);
  SetControl32BitValue(View(window, "AngP"), 3);
  EXPECT_EQ(SampleText(kIMPN_Picas, 0, 3), Text(window, "SmpT"));
  // Nothing is stored before OK.
  EXPECT_EQ(kIMPN_Points, IMPN_Preferences::sm_PreferredLinearUnits);
  EXPECT_EQ(0, StoredKeyCount());
}

TEST_F(MKRX_PreferencesDialogTest, ATabShowsItsPaneOnlyWhenTheControlSaysSo) {
  WindowRef const window = Open();
  // The third tab is the measurement pane; setting the value alone must not switch panes.
  SetControl32BitValue(View(window, "TabV"), 3);
  EXPECT_EQ(noErr,
            SendCommand(window, kPreferencesTabCommand, 0));  // not from the control: nothing
  EXPECT_TRUE(HIViewIsVisible(View(window, "ShtP")));
  EXPECT_EQ(noErr, SendCommand(window, kPreferencesTabCommand, kHICommandFromControl));
  EXPECT_TRUE(HIViewIsVisible(View(window, "MesP")));
  EXPECT_FALSE(HIViewIsVisible(View(window, "ShtP")));
  // The second tab brings the navigation pane and hides the measurement pane shown before it.
  SetControl32BitValue(View(window, "TabV"), 2);
  EXPECT_EQ(noErr, SendCommand(window, kPreferencesTabCommand, kHICommandFromControl));
  EXPECT_TRUE(HIViewIsVisible(View(window, "NavP")));
  EXPECT_FALSE(HIViewIsVisible(View(window, "MesP")));
}

}  // namespace
