// What the Appearance Manager draws and the stand-in's own controls draw the same way.
#pragma once
#include <HIToolbox/Appearance.h>

#include <atomic>
#include <string>

namespace standin_appearance {

// A small bevel button's frame and face for a draw state (see DrawThemeButton), in a context
// whose y runs down.
void DrawSmallBevel(CGContextRef context, const CGRect& bounds, ThemeDrawState state);
// A placard's face and edge (see DrawThemePlacard).
void DrawPlacard(CGContextRef context, const CGRect& bounds, bool active);

// What the Appearance Manager drew last, each with how many it drew since the process began:
// the test library reads them.
struct TextDrawn {
  std::string text;  // UTF-8
  Rect box{0, 0, 0, 0};
  RGBColor color{0, 0, 0};
  long count = 0;
};
struct ButtonDrawn {
  Rect bounds{0, 0, 0, 0};
  ThemeButtonKind kind = 0;
  ThemeButtonDrawInfo info{0, 0, 0};
  long count = 0;
};
struct RingDrawn {
  Rect rect{0, 0, 0, 0};
  bool hasFocus = false;
  long count = 0;
};
struct PlacardDrawn {
  Rect rect{0, 0, 0, 0};
  ThemeDrawState state = 0;
  long count = 0;
};
extern TextDrawn g_lastText;
extern ButtonDrawn g_lastButton;
extern RingDrawn g_lastRing;
extern PlacardDrawn g_lastPlacard;

// Resource cursors alive.
extern std::atomic<long> g_liveResourceCursors;

}  // namespace standin_appearance
