// Test hooks of the stand-in's Appearance Manager (see StandInTest/Appearance.h).
#include <StandInTest/Appearance.h>

#include "Appearance/iStandInAppearance.h"

using namespace standin_appearance;

StandIn_ThemeTextRecord StandIn_LastThemeText() {
  return StandIn_ThemeTextRecord{g_lastText.text, g_lastText.box, g_lastText.color,
                                 g_lastText.count};
}

StandIn_ThemeButtonRecord StandIn_LastThemeButton() {
  return StandIn_ThemeButtonRecord{g_lastButton.bounds, g_lastButton.kind, g_lastButton.info,
                                   g_lastButton.count};
}

StandIn_FocusRingRecord StandIn_LastFocusRing() {
  return StandIn_FocusRingRecord{g_lastRing.rect, g_lastRing.hasFocus, g_lastRing.count};
}

StandIn_PlacardRecord StandIn_LastThemePlacard() {
  return StandIn_PlacardRecord{g_lastPlacard.rect, g_lastPlacard.state, g_lastPlacard.count};
}

// Reads the live count with a single atomic load and takes no lock.
long StandIn_ResourceCursorCount() {
  return g_liveResourceCursors.load();
}
