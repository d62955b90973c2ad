// Test hooks of the stand-in's views: their kinds, subviews, redraw requests, items, columns and
// focus, the pixels a window's render left in its backing store, the scroll views' state and a
// scroll sent as a program would.
#pragma once
#include <HIToolbox/Controls.h>
#include <HIToolbox/HIView.h>

// The kind of a view ("root", "content", a nib kind, or the class id of a subclass).
const char* StandIn_HIViewKind(HIViewRef inView);
long StandIn_HIViewSubviewCount(HIViewRef inView);
// How often HIViewSetNeedsDisplay(view, true) was called for the view (HIViewScrollRect included).
long StandIn_HIViewDisplayRequests(HIViewRef inView);
// The last HIViewScrollRect of the view and how many there were.
StandIn_ScrollRecord StandIn_HIViewLastScroll(HIViewRef inView);

// Tabs and segments: sets their titles, by 1-based index.
OSStatus StandIn_SetViewItems(ControlRef inControl, long count, const CFStringRef* titles);
// A browser shell's columns: property id by 0-based index.
long StandIn_BrowserColumnCount(ControlRef inControl);
UInt32 StandIn_BrowserColumnProperty(ControlRef inControl, long index);

// The part of the focused view that has the focus (kControlFocusNoPart when none).
ControlPartCode StandIn_KeyboardFocusPart(WindowRef inWindow);
// Full keyboard access (the 'fevr' of focus requests); off at start.
void StandIn_SetFullKeyboardAccess(bool everything);

// A pixel of the backing store as premultiplied 0xAARRGGBB, at (x, y) from the structure's top
// left; 0 outside it or before the first render.
UInt32 StandIn_WindowPixel(WindowRef window, int x, int y);
// The backing store's size (0 x 0 before the first render).
HISize StandIn_WindowBackingSize(WindowRef window);

// What a scroll view last learnt of its content (HIToolbox/HIView.h), and the scroll a program
// sends it (kEventScrollableScrollTo to its subviews until one answers).
StandIn_ScrollInfo StandIn_ScrollViewInfo(HIViewRef scrollView);
OSStatus StandIn_ScrollViewScrollTo(HIViewRef scrollView, HIPoint origin);
