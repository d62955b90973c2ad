// Test hooks of the stand-in's windows, menus, nibs, HIObjects and text views: the objects alive
// (leak checks), the disposals and transitions counted, a nib's window names, the text views'
// focus and font sizes, and a menu opened or an item chosen as the user would.
#pragma once
#include <HIToolbox/HIObject.h>
#include <HIToolbox/IBCarbonRuntime.h>
#include <HIToolbox/MacTextEditor.h>
#include <HIToolbox/MacWindows.h>
#include <HIToolbox/Menus.h>

// Windows alive (made and not yet freed) and disposals since the last reset.
long StandIn_WindowLiveCount();
long StandIn_WindowDisposeCount();
void StandIn_WindowsResetCounts();
// How many transitions the window ran.
long StandIn_WindowTransitionCount(WindowRef window);
// Mouse tracking regions alive.
long StandIn_MouseTrackingRegionLiveCount();

// Live instances of a class id (registered subclasses and the stand-in's own view kinds alike),
// and whether a class id is registered.
long StandIn_HIObjectLiveCount(CFStringRef classID);
bool StandIn_HIObjectClassRegistered(CFStringRef classID);

// Nib references alive; the names of a nib's windows (the caller releases the array).
long StandIn_NibLiveCount();
CFArrayRef StandIn_CopyNibWindowNames(IBNibRef inNibRef);

// Menus alive.
long StandIn_MenuLiveCount();
// The user chooses the item: the update-status round, then its command unless it is disabled
// (eventNotHandledErr); the result of the send.
OSStatus StandIn_ChooseMenuItem(MenuRef inMenu, MenuItemIndex inItem);
// The user opens the menu: the update-status round for its items, then kEventMenuOpening.
OSStatus StandIn_OpenMenu(MenuRef inMenu);

// Whether a text view has the focus, and the font size set for a range last covering an offset
// (0 when none).
bool StandIn_TXNIsFocused(TXNObject object);
UInt32 StandIn_TXNFontSizeAt(TXNObject object, TXNOffset offset);
