// Test hooks of the stand-in's toolbars: an item's custom view, its menu opened as the toolbar
// opens it, a mouse move over a window, and whether automatic control drag tracking is on.
#pragma once
#include <HIToolbox/HIToolbar.h>

// The custom view of an item (null when it has none).
HIViewRef StandIn_HIToolbarItemView(HIToolbarItemRef inItem);
// Opens the item's menu as the toolbar does when it shows text only or the item overflows: sends
// kEventMenuOpening ('menu' 4) to the menu with the menu as direct object, 'mfst' (true the first
// time for this item) and 'mctx' 0; the result of the send, or menuItemNotFoundErr without a
// menu.
OSStatus StandIn_HIToolbarItemOpenMenu(HIToolbarItemRef inItem);
// Moves the mouse over a window: sends kEventMouseMoved ('mous' 5) to the window with 'wmou'
// (the point in the window's coordinates, typeHIPoint) and 'mloc' (global, typeHIPoint).
OSStatus StandIn_MoveMouse(WindowRef inWindow, HIPoint inWindowPoint);
// As SetAutomaticControlDragTrackingEnabledForWindow last set it for the window.
bool StandIn_AutomaticControlDragTracking(WindowRef inWindow);
