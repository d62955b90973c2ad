// The Mac program's preferences read from a property list of any bytes: after the read every
// preference lies within the range the code that uses it takes; a save and a second read from the
// file it wrote give the same preferences again.
#include "MKRX_FuzzProgram.h"

#include "FuzzInput.h"
#include "IMPN/IMPN_Preferences.h"
#include "MKRX/MKRX_Preferences.h"

#include <CoreFoundation/CFPreferences.h>
#include <StandInTest/Environment.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using P = IMPN_Preferences;
using M = MKRX_Preferences;

// The byte a flag holds: 0 or 1, else the read stored a value no bool can hold.
std::uint8_t PrefsFuzzFlagByte(bool const& flag) {
  // Copies the bool's stored byte instead of converting it, so a value other than 0 or 1 left by
  // the read is seen as it is.
  std::uint8_t byte = 0;
  std::memcpy(&byte, &flag, 1);
  return byte;
}

// True only when each of the four fields lies within the 32-bit signed range; a left of
// 2147483648, for example, fails.
bool PrefsFuzzFits32(IMPN_RectT<long> const& r) {
  auto fits = [](long v) {
    return v >= std::numeric_limits<std::int32_t>::min() &&
           v <= std::numeric_limits<std::int32_t>::max();
  };
  return fits(r.top) && fits(r.left) && fits(r.width) && fits(r.height);
}

// Every preference as text, one per line; also checks each one's range.
std::string PrefsFuzzSnapshot() {
  std::string text;
  // Appends one "name=value" line, so two snapshots can be compared as plain text.
  auto add = [&](char const* name, long long value) {
    text += name;
    text += '=' + std::to_string(value) + '\n';
  };
  auto color = [&](char const* name, IMPN_RGBColor8 const& c) {
    // Packs the colour as 0xRRGGBB; (255, 0, 128) gives 16711808.
    add(name, (c.red << 16) | (c.green << 8) | c.blue);
  };
  auto alpha = [&](char const* name, IMPN_RGBAColor8 const& c) {
    // Red is widened before its 24-bit shift so that a red above 127 cannot overflow an int; (255,
    // 255, 255, 255) gives 4294967295.
    add(name, (static_cast<long long>(c.red) << 24) | (c.green << 16) | (c.blue << 8) | c.alpha);
  };
  auto flag = [&](char const* name, bool const& f) {
    std::uint8_t const byte = PrefsFuzzFlagByte(f);
    // Any byte above 1 stops the run, naming the preference.
    if (byte > 1) {
      std::fprintf(stderr, "preference %s holds the byte %u\n", name, byte);
      std::abort();
    }
    add(name, byte);
  };
  auto number = [&](char const* name, std::int32_t value, std::int32_t largest) {
    // The range is 0 to the largest value its user takes, both ends included.
    if (value < 0 || value > largest) {
      std::fprintf(stderr, "preference %s is %d, outside 0..%d\n", name, value, largest);
      std::abort();
    }
    add(name, value);
  };
  auto rect = [&](char const* name, IMPN_RectT<long> const& r) {
    // A rectangle that does not fit 32 bits stops the run before anything is printed for it.
    if (!PrefsFuzzFits32(r)) {
      std::fprintf(stderr, "preference %s does not fit its stored form\n", name);
      std::abort();
    }
    // All four fields go under the same name, in a fixed order: top, left, width, height.
    add(name, r.top);
    add(name, r.left);
    add(name, r.width);
    add(name, r.height);
  };
  // The order is fixed, so the two snapshots line up entry by entry.
  color("PageEdgeColor", P::sm_PageEdgeColor);
  color("BleedEdgeColor", P::sm_BleedEdgeColor);
  color("PressSheetEdgeColor", P::sm_PressSheetEdgeColor);
  color("TypeSafetyEdgeColor", P::sm_TypeSafetyEdgeColor);
  flag("ShowImpositionOnOpen", P::sm_ShowImpositionOnOpen);
  color("DefaultSpotColor", P::sm_DefaultSpotColor);
  color("DefaultSurfaceColor", P::sm_DefaultSurfaceColor);
  color("PlateEdgeColor", P::sm_PlateEdgeColor);
  alpha("NavigationFrame", P::sm_NavigationFrame);
  alpha("NavigationScreen", P::sm_NavigationScreen);
  flag("ZoomToFitWindowOnOpen", P::sm_ZoomToFitWindowOnOpen);
  flag("RotateUprightOnOpen", P::sm_RotateUprightOnOpen);
  number("PreferredLinearUnits", P::sm_PreferredLinearUnits, M::kLargestUnit);
  number("LinearUnitPrecision", P::sm_LinearUnitPrecision, M::kLargestPrecision);
  number("AngularUnitPrecision", P::sm_AngularUnitPrecision, M::kLargestPrecision);
  color("GuideLineColor", P::sm_GuideLineColor);
  alpha("ToolTrackingColor", P::sm_ToolTrackingColor);
  rect("NavigationWindowBounds", M::sm_NavigationWindowBounds);
  flag("NavigationWindowVisible", M::sm_NavigationWindowVisible);
  rect("SeparationWindowBounds", M::sm_SeparationWindowBounds);
  flag("SeparationWindowVisible", M::sm_SeparationWindowVisible);
  rect("MeasurementWindowBounds", M::sm_MeasurementWindowBounds);
  flag("ShowImageTileBoundaries", M::sm_ShowImageTileBoundaries);
  flag("ShowSplashScreen", M::sm_ShowSplashScreen);
  flag("UnifiedTitleAndToolbar", M::sm_UnifiedTitleAndToolbar);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  MKRX_FuzzProgram::Surroundings& surroundings = MKRX_FuzzProgram::The();
  // The fuzzer's bytes become the whole preferences file.
  FuzzInput::Write(surroundings.PreferencesFile(), data, size);
  // Drops what the preferences layer holds in memory, so the load reads the file just written
  // rather than an earlier run's values.
  StandIn_CFPreferencesForget();
  M::LoadPreferences();
  std::string const first = PrefsFuzzSnapshot();

  // Saves what the first read produced, then forgets again so that the second load reads only the
  // file this save wrote.
  M::SavePreferences();
  StandIn_CFPreferencesForget();
  M::LoadPreferences();
  std::string const second = PrefsFuzzSnapshot();
  // Any difference stops the run and prints both snapshots, separated by "---".
  if (first != second) {
    std::fprintf(stderr, "the saved preferences read back differently:\n%s---\n%s", first.c_str(),
                 second.c_str());
    std::abort();
  }
  return 0;
}
