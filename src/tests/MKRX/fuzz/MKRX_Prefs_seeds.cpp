// Writes the preferences target's starting corpus into the folder named by the first argument:
// the property lists the program writes (its defaults, every value changed, the older keys in
// their raw forms), and a few edge ones (empty, no dictionary, values of other kinds).
#include "MKRX_FuzzProgram.h"

#include "IMPN/IMPN_Preferences.h"
#include "MKRX/MKRX_Preferences.h"

#include <CoreFoundation/CoreFoundation.h>
#include <StandInTest/Environment.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using P = IMPN_Preferences;
using M = MKRX_Preferences;

void PrefsSeedsStoreData(char const* key, std::vector<std::uint8_t> const& bytes) {
  CFDataRef data = CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size()));
  CFStringRef name = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
  CFPreferencesSetAppValue(name, data, kCFPreferencesCurrentApplication);
  CFRelease(name);
  CFRelease(data);
}

void PrefsSeedsStore(char const* key, CFTypeRef value) {
  CFStringRef name = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
  CFPreferencesSetAppValue(name, value, kCFPreferencesCurrentApplication);
  CFRelease(name);
  CFRelease(value);
}

// What the program's preferences file holds now, as the seed name.
void PrefsSeedsKeep(MKRX_FuzzProgram::Surroundings const& surroundings,
                    std::filesystem::path const& folder, std::string const& name) {
  CFPreferencesAppSynchronize(kCFPreferencesCurrentApplication);
  std::filesystem::copy_file(surroundings.PreferencesFile(), folder / name,
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::remove(surroundings.PreferencesFile());
  StandIn_CFPreferencesForget();
}

void PrefsSeedsWrite(std::filesystem::path const& path, std::string const& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  std::filesystem::path const folder = argv[1];
  std::filesystem::create_directories(folder);
  MKRX_FuzzProgram::Surroundings& surroundings = MKRX_FuzzProgram::The();

  // A first start: the defaults, saved at quit.
  M::LoadPreferences();
  M::SavePreferences();
  PrefsSeedsKeep(surroundings, folder, "defaults.plist");

  // Every value away from its default, at the ends of its range.
  M::LoadPreferences();
  P::sm_PageEdgeColor = IMPN_RGBColor8(255, 0, 128);
  P::sm_NavigationFrame = IMPN_RGBAColor8(1, 2, 3, 0);
  P::sm_ToolTrackingColor = IMPN_RGBAColor8(255, 255, 255, 255);
  P::sm_PreferredLinearUnits = M::kLargestUnit;
  P::sm_LinearUnitPrecision = M::kLargestPrecision;
  P::sm_AngularUnitPrecision = 0;
  P::sm_ShowImpositionOnOpen = true;
  P::sm_RotateUprightOnOpen = true;
  M::sm_NavigationWindowBounds = IMPN_RectT<long>(-40, -2000, 0, 32767);
  M::sm_SeparationWindowVisible = false;
  M::sm_MeasurementWindowBounds = IMPN_RectT<long>(2147483647, -2147483647 - 1, 1, 1);
  M::sm_ShowSplashScreen = false;
  M::sm_UnifiedTitleAndToolbar = false;
  M::SavePreferences();
  PrefsSeedsKeep(surroundings, folder, "changed.plist");

  // An older program's file: the older keys in their raw forms (numbers of the other byte
  // order), and values out of range under the new keys.
  PrefsSeedsStoreData("CKRX_PageEdgeColor", {10, 20, 30});
  PrefsSeedsStoreData("CKRX_NavigationFrame", {10, 20, 30, 40});
  PrefsSeedsStoreData("CKRX_PreferredLinearUnits", {0, 0, 0, 3});
  PrefsSeedsStoreData("CKRX_LinearUnitPrecision", {0, 0, 0, 9});
  PrefsSeedsStoreData("CKRX_ShowImpositionOnOpen", {7});
  PrefsSeedsStoreData("MKRX_SeparationWindowBounds", {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0});
  std::int32_t const tooLarge = 99;
  PrefsSeedsStore("MKRX_AngularUnitPrecision",
                  CFNumberCreate(nullptr, kCFNumberSInt32Type, &tooLarge));
  double const real = 2.5;
  PrefsSeedsStore("MKRX_LinearUnitPrecision", CFNumberCreate(nullptr, kCFNumberDoubleType, &real));
  PrefsSeedsStore("MKRX_GuideLineColor",
                  CFStringCreateWithCString(nullptr, "red", kCFStringEncodingUTF8));
  PrefsSeedsKeep(surroundings, folder, "older-keys.plist");

  PrefsSeedsWrite(folder / "empty.plist", "");
  PrefsSeedsWrite(folder / "array.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                  "<array><integer>1</integer></array>\n</plist>\n");
  PrefsSeedsWrite(folder / "kinds.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                  "<key>MKRX_PreferredLinearUnits</key><integer>-1</integer>\n"
                  "<key>MKRX_LinearUnitPrecision</key><integer>4294967298</integer>\n"
                  "<key>MKRX_ShowSplashScreen</key><data>AA==</data>\n"
                  "<key>MKRX_PlateEdgeColor</key><dict><key>Red</key><real>1e300</real>"
                  "<key>Green</key><integer>-5</integer><key>Blue</key><string>x</string></dict>\n"
                  "<key>MKRX_NavigationWindowBounds</key><dict><key>Top</key><integer>1</integer>"
                  "<key>Left</key><integer>2</integer><key>Width</key><integer>3</integer></dict>\n"
                  "<key>Other &amp; text</key><date>2024-01-02T03:04:05Z</date>\n"
                  "<key>Nothing</key><true/>\n</dict>\n</plist>\n");
  return 0;
}
