// Test hooks of the stand-in's Appearance Manager: what it drew last, and the resource cursors
// alive.
#pragma once
#include <HIToolbox/Appearance.h>

#include <string>

// Test hook: the last text DrawThemeTextBox drew (UTF-8), its box, and the colour it drew in.
struct StandIn_ThemeTextRecord {
  std::string text;
  Rect box;
  RGBColor color;
  long count;  // texts drawn since the process began
};
StandIn_ThemeTextRecord StandIn_LastThemeText();
// Test hook: the last button drawn and the last focus ring (count 0: none yet).
struct StandIn_ThemeButtonRecord {
  Rect bounds;
  ThemeButtonKind kind;
  ThemeButtonDrawInfo info;
  long count;
};
StandIn_ThemeButtonRecord StandIn_LastThemeButton();
struct StandIn_FocusRingRecord {
  Rect rect;
  bool hasFocus;
  long count;
};
StandIn_FocusRingRecord StandIn_LastFocusRing();
// Test hook: the last placard drawn (count 0: none yet).
struct StandIn_PlacardRecord {
  Rect rect;
  ThemeDrawState state;
  long count;
};
StandIn_PlacardRecord StandIn_LastThemePlacard();
// Resource cursors alive (a leak check; a black-and-white one stays, as on the Mac).
long StandIn_ResourceCursorCount();
