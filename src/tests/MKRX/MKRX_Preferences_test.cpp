// The preferences store: defaults (with the palettes placed from their nib windows), every kind of
// stored value in its written and its raw form, the older keys, and what a save leaves.
#include "MKRX/MKRX_Preferences.h"

#include "IMPN/IMPN_Preferences.h"

#include "TempFolder.h"
#include "TestBundle.h"
#include "support/MKRX_PaletteNibs.h"
#include "MKRX/iMKRX_SheetWindowBand.h"

#include <CoreFoundation/CoreFoundation.h>
#include <CoreGraphics/CGDirectDisplay.h>
#include <CoreServices/Folders.h>
#include <HIToolbox/IBCarbonRuntime.h>
#include <PPx/PPxExceptions.h>
#include <StandInTest/CoreFoundation.h>
#include <StandInTest/Environment.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <StandInTest/Toolbox.h>

namespace {

using P = IMPN_Preferences;
using M = MKRX_Preferences;

// A CF value made for a test, released with the holder.
class Value {
public:
  explicit Value(CFTypeRef object) : m_Object(object) {}
  // The moved-from holder is left null, so only one holder releases the object.
  Value(Value&& other) noexcept : m_Object(std::exchange(other.m_Object, nullptr)) {}
  Value(Value const&) = delete;
  Value& operator=(Value const&) = delete;
  ~Value() {
    // Null objects, such as the copy of a missing key in Stored, are skipped.
    if (m_Object)
      CFRelease(m_Object);
  }
  CFTypeRef Get() const { return m_Object; }

private:
  CFTypeRef m_Object;
};

// Number makes 64-bit values and Number32 32-bit ones, so loads are tested with both widths.
Value Number(std::int64_t value) {
  return Value(CFNumberCreate(nullptr, kCFNumberSInt64Type, &value));
}
Value Number32(std::int32_t value) {
  return Value(CFNumberCreate(nullptr, kCFNumberSInt32Type, &value));
}
Value Real(double value) {
  return Value(CFNumberCreate(nullptr, kCFNumberDoubleType, &value));
}
Value Data(std::vector<std::uint8_t> const& bytes) {
  return Value(CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size())));
}
// The bytes of 32-bit numbers as this machine keeps them.
Value HostData(std::vector<std::int32_t> const& numbers) {
  // Four bytes per number, copied in host order; on a little-endian machine 4 becomes 04 00 00 00.
  std::vector<std::uint8_t> bytes(numbers.size() * sizeof(std::int32_t));
  std::memcpy(bytes.data(), numbers.data(), bytes.size());
  return Data(bytes);
}
Value Text(const char* text) {
  return Value(CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8));
}
Value Dictionary(std::vector<std::pair<const char*, std::int64_t>> const& entries) {
  // Numbers go in as 64-bit; the dictionary retains each key and value, so the temporary holders
  // release only their own references.
  CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(
      nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  for (auto const& [name, number] : entries)
    CFDictionarySetValue(dictionary, Text(name).Get(), Number(number).Get());
  return Value(dictionary);
}

CFStringRef Key(std::string const& name) {
  return CFSTR(name.c_str());
}

void Put(std::string const& key, Value const& value) {
  // Goes through the current application set in SetUp; Stored gives back a copy its holder
  // releases, null for a missing key.
  CFPreferencesSetAppValue(Key(key), value.Get(), kCFPreferencesCurrentApplication);
}

Value Stored(std::string const& key) {
  return Value(CFPreferencesCopyAppValue(Key(key), kCFPreferencesCurrentApplication));
}

// The 25 keys in the order of loading and saving.
const char* const kKeys[] = {
    "PageEdgeColor",           "BleedEdgeColor",          "PressSheetEdgeColor",
    "TypeSafetyEdgeColor",     "ShowImpositionOnOpen",    "DefaultSpotColor",
    "DefaultSurfaceColor",     "PlateEdgeColor",          "NavigationFrame",
    "NavigationScreen",        "ZoomToFitWindowOnOpen",   "RotateUprightOnOpen",
    "PreferredLinearUnits",    "LinearUnitPrecision",     "AngularUnitPrecision",
    "GuideLineColor",          "ToolTrackingColor",       "NavigationWindowBounds",
    "NavigationWindowVisible", "SeparationWindowBounds",  "SeparationWindowVisible",
    "MeasurementWindowBounds", "ShowImageTileBoundaries", "ShowSplashScreen",
    "UnifiedTitleAndToolbar"};

class MKRX_PreferencesTest : public ::testing::Test {
protected:
  // Gives the defaults palette nibs to size the palettes from, a 1280 x 800 screen with a 22-point
  // menu bar, a temporary preferences folder and a test application, then forgets any cached value
  // from earlier tests.
  void SetUp() override {
    m_Bundle = std::make_unique<TestBundle>("");
    AddPaletteNibs(*m_Bundle);
    // The real main screen is kept so TearDown can put it back.
    m_Screen = StandIn_MainScreen();
    StandIn_Screen screen;
    screen.width = 1280;
    screen.height = 800;
    screen.menuBarHeight = 22;
    StandIn_SetMainScreen(screen);
    StandIn_SetFolder(kPreferencesFolderType, m_Preferences.Path().c_str());
    StandIn_CFPreferencesSetCurrentApplication("com.nolt.krx.tests");
    StandIn_CFPreferencesForget();
  }

  void TearDown() override {
    // Undoes SetUp in reverse order.
    StandIn_CFPreferencesForget();
    StandIn_CFPreferencesSetCurrentApplication(nullptr);
    StandIn_SetFolder(kPreferencesFolderType, nullptr);
    StandIn_SetMainScreen(m_Screen);
  }

private:
  std::unique_ptr<TestBundle> m_Bundle;
  TempFolder m_Preferences{"prefs"};
  StandIn_Screen m_Screen;
};

// The palettes' column starts under the menu bar (22) and the band of a sheet window's title bar
// and toolbar; each palette's content under its own title bar (22).
long PaletteTop() {
  return 22 + iMKRX_SheetWindowBand::Height() + 22;
}

IMPN_RectT<long> DefaultNavigation() {
  // Arguments are top, left, width, height: a 200 x 150 palette whose right edge meets the
  // screen's 1280, so its left is 1080.
  return IMPN_RectT<long>(PaletteTop(), 1080, 200, 150);
}

void ExpectSharedDefaults() {
  // The defaults, checked again wherever a stored value must be refused.
  EXPECT_EQ(IMPN_RGBColor8(0, 0, 255), P::sm_PageEdgeColor);
  EXPECT_EQ(IMPN_RGBColor8(255, 0, 0), P::sm_BleedEdgeColor);
  EXPECT_EQ(IMPN_RGBColor8(0, 255, 0), P::sm_PressSheetEdgeColor);
  EXPECT_EQ(IMPN_RGBColor8(255, 255, 0), P::sm_TypeSafetyEdgeColor);
  EXPECT_FALSE(P::sm_ShowImpositionOnOpen);
  EXPECT_EQ(IMPN_RGBColor8(153, 153, 153), P::sm_DefaultSpotColor);
  EXPECT_EQ(IMPN_RGBColor8(255, 255, 255), P::sm_DefaultSurfaceColor);
  EXPECT_EQ(IMPN_RGBColor8(153, 153, 153), P::sm_PlateEdgeColor);
  EXPECT_EQ(IMPN_RGBAColor8(255, 255, 0, 100), P::sm_NavigationFrame);
  EXPECT_EQ(IMPN_RGBAColor8(255, 255, 255, 60), P::sm_NavigationScreen);
  EXPECT_FALSE(P::sm_ZoomToFitWindowOnOpen);
  EXPECT_FALSE(P::sm_RotateUprightOnOpen);
  EXPECT_EQ(0, P::sm_PreferredLinearUnits);
  EXPECT_EQ(2, P::sm_LinearUnitPrecision);
  EXPECT_EQ(1, P::sm_AngularUnitPrecision);
  EXPECT_EQ(IMPN_RGBColor8(0, 255, 255), P::sm_GuideLineColor);
  EXPECT_EQ(IMPN_RGBAColor8(255, 115, 67, 40), P::sm_ToolTrackingColor);
}

TEST_F(MKRX_PreferencesTest, AFreshUserGetsEveryDefaultAndThePalettesAtTheTopRight) {
  // Something else first, so that the load visibly puts every value back.
  P::sm_PageEdgeColor = IMPN_RGBColor8(1, 2, 3);
  P::sm_LinearUnitPrecision = 5;
  M::sm_ShowSplashScreen = false;
  M::sm_ShowImageTileBoundaries = true;
  M::LoadPreferences();

  ExpectSharedDefaults();
  // 1280 x 800 under a menu bar of 22; every palette has a title bar of 22 above its content.
  // Below a sheet window's title bar and toolbar: navigation 200 x 150; separations 220 x 300
  // right under it; measurement 240 x 100 to its left.
  EXPECT_GT(iMKRX_SheetWindowBand::Height(), 40) << "a title bar and a toolbar";
  EXPECT_EQ(DefaultNavigation(), M::sm_NavigationWindowBounds);
  // Separations top is the navigation top plus its height 150, a gap of 1 and its own title bar
  // 22; its left 1060 plus width 220 meets 1280.
  EXPECT_EQ(IMPN_RectT<long>(PaletteTop() + 150 + 1 + 22, 1060, 220, 300),
            M::sm_SeparationWindowBounds);
  // The measurement palette's right edge meets the navigation palette's left 1080, so its left is
  // 1080 - 240 = 840.
  EXPECT_EQ(IMPN_RectT<long>(PaletteTop(), 1080 - 240, 240, 100), M::sm_MeasurementWindowBounds);
  EXPECT_TRUE(M::sm_NavigationWindowVisible);
  EXPECT_TRUE(M::sm_SeparationWindowVisible);
  EXPECT_FALSE(M::sm_ShowImageTileBoundaries);
  EXPECT_TRUE(M::sm_ShowSplashScreen);
  EXPECT_TRUE(M::sm_UnifiedTitleAndToolbar);
}

TEST_F(MKRX_PreferencesTest, PalettesWhoseWindowsCannotBeMadeSitAtTheCornerWithNoSize) {
  TestBundle empty("");  // no nib at all
  M::SetToDefaultValues();
  // With no size there is no palette title bar in the top: menu bar plus band only, and
  // separations sits at top + 0 height + 1 gap.
  const long top = 22 + iMKRX_SheetWindowBand::Height();
  EXPECT_EQ(IMPN_RectT<long>(top, 1280, 0, 0), M::sm_NavigationWindowBounds);
  EXPECT_EQ(IMPN_RectT<long>(top + 1, 1280, 0, 0), M::sm_SeparationWindowBounds);
  EXPECT_EQ(IMPN_RectT<long>(top, 1280, 0, 0), M::sm_MeasurementWindowBounds);
}

// One stored situation: the keys present, and what the load must make of them.
struct StoredCase {
  const char* what;
  std::function<void()> store;
  std::function<void()> check;
};

std::vector<StoredCase> StoredCases() {
  return {
      {"colour dictionary",
       [] {
         // A colour dictionary needs the three named components.
         Put("MKRX_PageEdgeColor", Dictionary({{"Red", 10}, {"Green", 20}, {"Blue", 30}}));
       },
       [] { EXPECT_EQ(IMPN_RGBColor8(10, 20, 30), P::sm_PageEdgeColor); }},
      {"colour data",
       [] {
         // Of four bytes the first three are red, green and blue; the next cases show a single
         // byte replaces only red (default 0, 255, 255 becomes 1, 255, 255) and empty data leaves
         // the default.
         Put("MKRX_GuideLineColor", Data({1, 2, 3, 4}));
       },
       [] { EXPECT_EQ(IMPN_RGBColor8(1, 2, 3), P::sm_GuideLineColor); }},
      {"short colour data keeps the other bytes", [] { Put("MKRX_GuideLineColor", Data({1})); },
       [] { EXPECT_EQ(IMPN_RGBColor8(1, 255, 255), P::sm_GuideLineColor); }},
      {"empty data is nothing", [] { Put("MKRX_GuideLineColor", Data({})); },
       [] { EXPECT_EQ(IMPN_RGBColor8(0, 255, 255), P::sm_GuideLineColor); }},
      {"colour with alpha dictionary",
       [] {
         // A colour with alpha reads a fourth entry, Alpha.
         Put("MKRX_NavigationFrame",
             Dictionary({{"Red", 1}, {"Green", 2}, {"Blue", 3}, {"Alpha", 50}}));
       },
       [] { EXPECT_EQ(IMPN_RGBAColor8(1, 2, 3, 50), P::sm_NavigationFrame); }},
      {"colour with alpha data",
       [] {
         // Of five bytes the first four are red, green, blue and alpha.
         Put("MKRX_ToolTrackingColor", Data({9, 8, 7, 6, 5}));
       },
       [] { EXPECT_EQ(IMPN_RGBAColor8(9, 8, 7, 6), P::sm_ToolTrackingColor); }},
      {"colour without alpha is no colour with alpha",
       [] {
         // Without Alpha the dictionary is refused, so the screen keeps its default 255, 255, 255,
         // 60.
         Put("MKRX_NavigationScreen", Dictionary({{"Red", 1}, {"Green", 2}, {"Blue", 3}}));
       },
       [] { EXPECT_EQ(IMPN_RGBAColor8(255, 255, 255, 60), P::sm_NavigationScreen); }},
      {"numbers",
       [] {
         // A 32-bit number, a 64-bit number and four host-order bytes all load as numbers.
         Put("MKRX_PreferredLinearUnits", Number32(3));
         Put("MKRX_LinearUnitPrecision", Number(5));
         Put("MKRX_AngularUnitPrecision", HostData({4}));
       },
       [] {
         EXPECT_EQ(3, P::sm_PreferredLinearUnits);
         EXPECT_EQ(5, P::sm_LinearUnitPrecision);
         EXPECT_EQ(4, P::sm_AngularUnitPrecision);
       }},
      {"flags",
       [] {
         // A flag loads from a CF boolean or from one byte, 1 as true and 0 as false.
         Put("MKRX_ShowImpositionOnOpen", Value(kCFBooleanTrue));
         Put("MKRX_ZoomToFitWindowOnOpen", Data({1}));
         Put("MKRX_ShowSplashScreen", Data({0}));
         Put("MKRX_UnifiedTitleAndToolbar", Value(kCFBooleanFalse));
       },
       [] {
         EXPECT_TRUE(P::sm_ShowImpositionOnOpen);
         EXPECT_TRUE(P::sm_ZoomToFitWindowOnOpen);
         EXPECT_FALSE(M::sm_ShowSplashScreen);
         EXPECT_FALSE(M::sm_UnifiedTitleAndToolbar);
       }},
      {"rectangles",
       [] {
         // Rectangle entries are Top, Left, Width and Height; a negative left is kept.
         Put("MKRX_NavigationWindowBounds",
             Dictionary({{"Top", 10}, {"Left", -20}, {"Width", 30}, {"Height", 40}}));
         Put("MKRX_SeparationWindowBounds", HostData({1, 2, 3, 4}));
         // Only two numbers: top and left become 5 and 6, width and height keep the measurement
         // default 240 x 100.
         Put("MKRX_MeasurementWindowBounds", HostData({5, 6}));
       },
       [] {
         EXPECT_EQ(IMPN_RectT<long>(10, -20, 30, 40), M::sm_NavigationWindowBounds);
         EXPECT_EQ(IMPN_RectT<long>(1, 2, 3, 4), M::sm_SeparationWindowBounds);
         EXPECT_EQ(IMPN_RectT<long>(5, 6, 240, 100), M::sm_MeasurementWindowBounds);
       }},
      {"older keys",
       [] {
         // With no MKRX_ key the CKRX_ key is read, in the same encodings.
         Put("CKRX_PageEdgeColor", Dictionary({{"Red", 7}, {"Green", 8}, {"Blue", 9}}));
         Put("CKRX_NavigationScreen", Data({1, 2, 3, 4}));
         Put("CKRX_SeparationWindowVisible", Value(kCFBooleanFalse));
         Put("CKRX_ShowImageTileBoundaries", Data({1}));
       },
       [] {
         EXPECT_EQ(IMPN_RGBColor8(7, 8, 9), P::sm_PageEdgeColor);
         EXPECT_EQ(IMPN_RGBAColor8(1, 2, 3, 4), P::sm_NavigationScreen);
         EXPECT_FALSE(M::sm_SeparationWindowVisible);
         EXPECT_TRUE(M::sm_ShowImageTileBoundaries);
       }},
      {"older numbers are byte-reversed",
       [] {
         // Older numbers are read byte-reversed: bytes 0 0 0 3 give 3, and 0x02000000 or
         // 0x04000000 in a number or host data give 2 and 4.
         Put("CKRX_LinearUnitPrecision", Data({0, 0, 0, 3}));
         Put("CKRX_PreferredLinearUnits", Number32(0x02000000));
         Put("CKRX_AngularUnitPrecision", HostData({0x04000000}));
       },
       [] {
         EXPECT_EQ(3, P::sm_LinearUnitPrecision);
         EXPECT_EQ(2, P::sm_PreferredLinearUnits);
         EXPECT_EQ(4, P::sm_AngularUnitPrecision);
       }},
      {"the new key wins over the older one",
       [] {
         Put("MKRX_PageEdgeColor", Dictionary({{"Red", 1}, {"Green", 1}, {"Blue", 1}}));
         Put("CKRX_PageEdgeColor", Dictionary({{"Red", 2}, {"Green", 2}, {"Blue", 2}}));
         Put("MKRX_LinearUnitPrecision", Number(4));
         // Reversed this would be 5, but the present MKRX_ value 4 is used instead.
         Put("CKRX_LinearUnitPrecision", Number32(0x05000000));
       },
       [] {
         EXPECT_EQ(IMPN_RGBColor8(1, 1, 1), P::sm_PageEdgeColor);
         EXPECT_EQ(4, P::sm_LinearUnitPrecision);
       }},
      {"an incomplete dictionary is ignored",
       [] {
         // Two-key colours are refused: page edge keeps its blue default, bleed edge falls back to
         // its older key 6, 6, 6; bounds missing Height keep the default.
         Put("MKRX_PageEdgeColor", Dictionary({{"Red", 1}, {"Green", 1}}));
         Put("MKRX_BleedEdgeColor", Dictionary({{"Red", 1}, {"Green", 1}}));
         Put("CKRX_BleedEdgeColor", Dictionary({{"Red", 6}, {"Green", 6}, {"Blue", 6}}));
         Put("MKRX_NavigationWindowBounds", Dictionary({{"Top", 1}, {"Left", 1}, {"Width", 1}}));
       },
       [] {
         EXPECT_EQ(IMPN_RGBColor8(0, 0, 255), P::sm_PageEdgeColor);
         EXPECT_EQ(IMPN_RGBColor8(6, 6, 6), P::sm_BleedEdgeColor);
         EXPECT_EQ(DefaultNavigation(), M::sm_NavigationWindowBounds);
       }},
      {"a component keeps its low 8 bits",
       [] {
         // 300 = 256 + 44 gives 44, -1 gives 255 and 256 gives 0.
         Put("MKRX_BleedEdgeColor", Dictionary({{"Red", 300}, {"Green", -1}, {"Blue", 256}}));
       },
       [] { EXPECT_EQ(IMPN_RGBColor8(44, 255, 0), P::sm_BleedEdgeColor); }},
      {"keys without an older form",
       [] {
         // These keys have no older form, so their CKRX_ entries change nothing and every value
         // below is a default.
         Put("CKRX_TypeSafetyEdgeColor", Dictionary({{"Red", 1}, {"Green", 1}, {"Blue", 1}}));
         Put("CKRX_RotateUprightOnOpen", Value(kCFBooleanTrue));
         Put("CKRX_NavigationWindowBounds", HostData({1, 2, 3, 4}));
         Put("CKRX_SeparationWindowBounds", HostData({1, 2, 3, 4}));
         Put("CKRX_MeasurementWindowBounds", HostData({1, 2, 3, 4}));
         Put("CKRX_ShowSplashScreen", Value(kCFBooleanFalse));
         Put("CKRX_UnifiedTitleAndToolbar", Value(kCFBooleanFalse));
       },
       [] {
         EXPECT_EQ(IMPN_RGBColor8(255, 255, 0), P::sm_TypeSafetyEdgeColor);
         EXPECT_FALSE(P::sm_RotateUprightOnOpen);
         EXPECT_EQ(DefaultNavigation(), M::sm_NavigationWindowBounds);
         EXPECT_EQ(1060, M::sm_SeparationWindowBounds.left);
         EXPECT_EQ(1080 - 240, M::sm_MeasurementWindowBounds.left);
         EXPECT_TRUE(M::sm_ShowSplashScreen);
         EXPECT_TRUE(M::sm_UnifiedTitleAndToolbar);
       }},
      {"values of other types",
       [] {
         // A string colour, a number for a flag, a real for an integer, a short dictionary and a
         // real colour component are all refused.
         Put("MKRX_PageEdgeColor", Text("blue"));
         Put("MKRX_ShowSplashScreen", Number(0));
         Put("MKRX_LinearUnitPrecision", Real(3.0));
         Put("MKRX_BleedEdgeColor", Dictionary({{"Red", 1}, {"Green", 1}}));
         CFMutableDictionaryRef colour = CFDictionaryCreateMutable(
             nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
         CFDictionarySetValue(colour, CFSTR("Red"), Number(1).Get());
         CFDictionarySetValue(colour, CFSTR("Green"), Number(1).Get());
         CFDictionarySetValue(colour, CFSTR("Blue"), Real(1.0).Get());
         Put("MKRX_GuideLineColor", Value(colour));
       },
       [] { ExpectSharedDefaults(); }},
  };
}

TEST_F(MKRX_PreferencesTest, EachKindIsReadFromItsDictionaryItsDataOrItsOlderKey) {
  // The store is forgotten before each case so no key leaks in from the one before; the load puts
  // every unstated value back to its default.
  for (StoredCase const& c : StoredCases()) {
    SCOPED_TRACE(c.what);
    StandIn_CFPreferencesForget();
    c.store();
    M::LoadPreferences();
    c.check();
  }
}

// Values that would reach their users unchecked keep their defaults (or the older key's value).
TEST_F(MKRX_PreferencesTest, ValuesItsUsersCannotTakeKeepTheirDefaults) {
  // All ones in 32 bits; reading only its low half would give -1, which must not slip through.
  const std::int64_t kAllOnes32 = 0xFFFFFFFFll;
  // Unit 7 and -1 are outside the units, linear precision 99 and 7 outside its range while angular
  // 6 is inside, and an older angular 9 is refused too; each keeps its default.
  const std::vector<StoredCase> cases = {
      {"unit 7", [] { Put("MKRX_PreferredLinearUnits", Number(7)); },
       [] { EXPECT_EQ(0, P::sm_PreferredLinearUnits); }},
      {"negative unit", [] { Put("MKRX_PreferredLinearUnits", HostData({-1})); },
       [] { EXPECT_EQ(0, P::sm_PreferredLinearUnits); }},
      {"precision 99", [] { Put("MKRX_LinearUnitPrecision", Number(99)); },
       [] { EXPECT_EQ(2, P::sm_LinearUnitPrecision); }},
      {"precision 7 and 6",
       [] {
         Put("MKRX_LinearUnitPrecision", Number(7));
         Put("MKRX_AngularUnitPrecision", Number(6));
       },
       [] {
         EXPECT_EQ(2, P::sm_LinearUnitPrecision);
         EXPECT_EQ(6, P::sm_AngularUnitPrecision);
       }},
      {"an older precision out of range", [] { Put("CKRX_AngularUnitPrecision", Number(9)); },
       [] { EXPECT_EQ(1, P::sm_AngularUnitPrecision); }},
      {"an unusable new number gives way to the older key",
       [] {
         // The refused new unit lets the older key through: bytes 0 0 0 4, reversed, give unit 4.
         Put("MKRX_PreferredLinearUnits", Number(7));
         Put("CKRX_PreferredLinearUnits", Data({0, 0, 0, 4}));
       },
       [] { EXPECT_EQ(4, P::sm_PreferredLinearUnits); }},
      {"flag byte 2", [] { Put("MKRX_RotateUprightOnOpen", Data({2})); },
       [] {
         // Byte 2 loads as true and the bool's storage holds exactly 1, not the raw byte.
         bool const flag = P::sm_RotateUprightOnOpen;
         unsigned char byte = 0;
         std::memcpy(&byte, &flag, 1);
         EXPECT_EQ(1, byte);
       }},
      {"2^32 - 1 in 64 bits is no -1",
       [=] {
         // The value is refused as a unit, a rectangle top and a colour component, so each keeps
         // its default instead of becoming -1 or, as a component, 255.
         Put("MKRX_PreferredLinearUnits", Number(kAllOnes32));
         Put("MKRX_NavigationWindowBounds",
             Dictionary({{"Top", kAllOnes32}, {"Left", 1}, {"Width", 1}, {"Height", 1}}));
         Put("MKRX_PageEdgeColor", Dictionary({{"Red", kAllOnes32}, {"Green", 0}, {"Blue", 0}}));
       },
       [] {
         EXPECT_EQ(0, P::sm_PreferredLinearUnits);
         EXPECT_EQ(DefaultNavigation(), M::sm_NavigationWindowBounds);
         EXPECT_EQ(IMPN_RGBColor8(0, 0, 255), P::sm_PageEdgeColor);
       }},
      {"64-bit numbers that fit 32 bits",
       [] {
         // The 32-bit extremes given as 64-bit numbers are kept exactly.
         Put("MKRX_NavigationWindowBounds",
             Dictionary(
                 {{"Top", -2147483648ll}, {"Left", 2147483647ll}, {"Width", 1}, {"Height", 1}}));
       },
       [] {
         EXPECT_EQ(IMPN_RectT<long>(-2147483648l, 2147483647l, 1, 1), M::sm_NavigationWindowBounds);
       }},
  };
  for (StoredCase const& c : cases) {
    SCOPED_TRACE(c.what);
    StandIn_CFPreferencesForget();
    c.store();
    M::LoadPreferences();
    c.check();
  }
}

TEST_F(MKRX_PreferencesTest, ASaveWritesAll25KeysAndReadsBackTheSame) {
  // The older colour and a byte-2 flag go in first; the save must write them under MKRX_ names,
  // the flag as a CF boolean.
  Put("CKRX_PageEdgeColor", Dictionary({{"Red", 7}, {"Green", 8}, {"Blue", 9}}));
  Put("MKRX_RotateUprightOnOpen", Data({2}));
  M::LoadPreferences();
  P::sm_ToolTrackingColor = IMPN_RGBAColor8(1, 2, 3, 4);
  P::sm_AngularUnitPrecision = 5;
  M::sm_SeparationWindowBounds = IMPN_RectT<long>(-5, 6, 7, 8);
  M::sm_NavigationWindowVisible = false;
  M::SavePreferences();

  // Every key is written, untouched ones included.
  for (const char* name : kKeys) {
    EXPECT_NE(nullptr, Stored(std::string("MKRX_") + name).Get()) << name;
  }
  // The older key is only read.
  EXPECT_NE(nullptr, Stored("CKRX_PageEdgeColor").Get());
  EXPECT_EQ(kCFBooleanTrue, Stored("MKRX_RotateUprightOnOpen").Get());

  // From the file, as the next run reads it.
  StandIn_CFPreferencesForget();
  // With the cache forgotten and the values reset, the load can only find them in the file.
  P::SetToDefaultValues();
  M::LoadPreferences();
  EXPECT_EQ(IMPN_RGBColor8(7, 8, 9), P::sm_PageEdgeColor);
  EXPECT_TRUE(P::sm_RotateUprightOnOpen);
  EXPECT_EQ(IMPN_RGBAColor8(1, 2, 3, 4), P::sm_ToolTrackingColor);
  EXPECT_EQ(5, P::sm_AngularUnitPrecision);
  EXPECT_EQ(IMPN_RectT<long>(-5, 6, 7, 8), M::sm_SeparationWindowBounds);
  EXPECT_FALSE(M::sm_NavigationWindowVisible);
  // Never changed, so the saved default comes back.
  EXPECT_EQ(DefaultNavigation(), M::sm_NavigationWindowBounds);
}

TEST_F(MKRX_PreferencesTest, EachKindIsWrittenInItsOwnEncoding) {
  // Colours and rectangles are saved as dictionaries of named numbers, a 32-bit number as a
  // number, a flag as a CF boolean.
  M::SaveData(CFSTR("MKRX_A"), IMPN_RGBColor8(1, 2, 255));
  M::SaveData(CFSTR("MKRX_B"), IMPN_RGBAColor8(4, 5, 6, 100));
  M::SaveData(CFSTR("MKRX_C"), IMPN_RectT<long>(-1, 2, 3, 4));
  M::SaveData(CFSTR("MKRX_D"), std::int32_t(-7));
  M::SaveData(CFSTR("MKRX_E"), true);

  // (The preferences keep numbers as plain integers, so the type a number was made with does not
  // come back.)
  struct Expected {
    const char* key;
    std::vector<std::pair<const char*, std::int32_t>> entries;
  };
  const Expected dictionaries[] = {
      {"MKRX_A", {{"Red", 1}, {"Green", 2}, {"Blue", 255}}},
      {"MKRX_B", {{"Red", 4}, {"Green", 5}, {"Blue", 6}, {"Alpha", 100}}},
      {"MKRX_C", {{"Top", -1}, {"Left", 2}, {"Width", 3}, {"Height", 4}}}};
  for (Expected const& e : dictionaries) {
    SCOPED_TRACE(e.key);
    Value stored = Stored(e.key);
    ASSERT_NE(nullptr, stored.Get());
    ASSERT_EQ(CFDictionaryGetTypeID(), CFGetTypeID(stored.Get()));
    auto dictionary = static_cast<CFDictionaryRef>(stored.Get());
    // The exact entry count also rules out any extra entries.
    EXPECT_EQ(static_cast<CFIndex>(e.entries.size()), CFDictionaryGetCount(dictionary));
    for (auto const& [name, expected] : e.entries) {
      auto number = static_cast<CFNumberRef>(CFDictionaryGetValue(dictionary, Key(name)));
      ASSERT_NE(nullptr, number) << name;
      std::int32_t value = 0;
      EXPECT_TRUE(CFNumberGetValue(number, kCFNumberSInt32Type, &value)) << name;
      EXPECT_EQ(expected, value) << name;
    }
  }
  Value number = Stored("MKRX_D");
  ASSERT_EQ(CFNumberGetTypeID(), CFGetTypeID(number.Get()));
  std::int32_t value = 0;
  EXPECT_TRUE(
      CFNumberGetValue(static_cast<CFNumberRef>(number.Get()), kCFNumberSInt32Type, &value));
  EXPECT_EQ(-7, value);
  EXPECT_EQ(kCFBooleanTrue, Stored("MKRX_E").Get());
}

TEST_F(MKRX_PreferencesTest, LoadDataLeavesItsTargetWhenNothingUsableIsStored) {
  // A missing key and a string value make every LoadData kind return false and leave its target as
  // it was.
  Put("MKRX_Text", Text("x"));
  bool flag = true;
  IMPN_RGBColor8 colour(1, 2, 3);
  IMPN_RGBAColor8 colourWithAlpha(1, 2, 3, 4);
  std::int32_t number = 9;
  IMPN_RectT<long> rectangle(1, 2, 3, 4);
  for (const char* key : {"MKRX_Missing", "MKRX_Text"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(M::LoadData(Key(key), flag));
    EXPECT_FALSE(M::LoadData(Key(key), colour));
    EXPECT_FALSE(M::LoadData(Key(key), colourWithAlpha));
    EXPECT_FALSE(M::LoadData(Key(key), number, true));
    EXPECT_FALSE(M::LoadData(Key(key), rectangle, false));
  }
  EXPECT_TRUE(flag);
  EXPECT_EQ(IMPN_RGBColor8(1, 2, 3), colour);
  EXPECT_EQ(IMPN_RGBAColor8(1, 2, 3, 4), colourWithAlpha);
  EXPECT_EQ(9, number);
  EXPECT_EQ(IMPN_RectT<long>(1, 2, 3, 4), rectangle);

  // Asked for, a rectangle comes back byte-reversed too.
  Put("MKRX_Rect", HostData({0x01000000, 0x02000000, 0x03000000, 0x04000000}));
  // With true, each 0x0N000000 is reversed to N, giving 1, 2, 3, 4.
  EXPECT_TRUE(M::LoadData(CFSTR("MKRX_Rect"), rectangle, true));
  EXPECT_EQ(IMPN_RectT<long>(1, 2, 3, 4), rectangle);
}

TEST_F(MKRX_PreferencesTest, ASaveStopsAtANumberThatCannotBeMade) {
  M::SetToDefaultValues();
  // Fails the save's next number creation; the save throws with that message and neither the first
  // nor the last key is written.
  StandIn_CFFailNext("CFNumberCreate");
  try {
    M::SavePreferences();
    ADD_FAILURE() << "no exception";
  } catch (PPx::RuntimeError const& e) {
    EXPECT_STREQ("CFNumberCreate failed", e.what());
  }
  EXPECT_EQ(nullptr, Stored("MKRX_PageEdgeColor").Get());
  EXPECT_EQ(nullptr, Stored("MKRX_UnifiedTitleAndToolbar").Get());
  // The next save goes through.
  M::SavePreferences();
  EXPECT_NE(nullptr, Stored("MKRX_UnifiedTitleAndToolbar").Get());
}

TEST_F(MKRX_PreferencesTest, LoadingAndSavingLeaveNoObjectBehind) {
  Put("MKRX_PageEdgeColor", Dictionary({{"Red", 1}, {"Green", 1}, {"Blue", 1}}));
  Put("CKRX_LinearUnitPrecision", Data({0, 0, 0, 3}));
  M::LoadPreferences();  // makes the keys' constant strings once
  M::SavePreferences();
  // Counts taken after a first round; windows and nibs are counted too, as the defaults size the
  // palettes from nib windows, and a second round must leave every count unchanged.
  const long objects = StandIn_CFLiveObjectCount();
  const long windows = StandIn_WindowLiveCount();
  const long nibs = StandIn_NibLiveCount();
  M::LoadPreferences();
  M::SavePreferences();
  EXPECT_EQ(objects, StandIn_CFLiveObjectCount());
  EXPECT_EQ(windows, StandIn_WindowLiveCount());
  EXPECT_EQ(nibs, StandIn_NibLiveCount());
}

}  // namespace
