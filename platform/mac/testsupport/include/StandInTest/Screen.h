// Test hooks of the stand-in's screen model (HIToolbox/StandInScreen.h): the screen composed as a
// presenter shows it, and its pixels.
#pragma once
#include <HIToolbox/StandInScreen.h>

// Renders what is dirty of each visible window (StandIn_WindowRender) and composes the screen.
OSStatus StandIn_ScreenRender();
// A pixel of the screen as the last StandIn_ScreenRender composed it; 0 outside the screen or
// before the first.
UInt32 StandIn_ScreenPixel(int x, int y);
