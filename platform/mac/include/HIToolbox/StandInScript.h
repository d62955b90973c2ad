// Scripted input of the Mac stand-in: what a user would do, played by tests without a screen.
// Nothing blocks.
//
// A click on a view at a point in the view's coordinates, with modifier keys, sends the view first
// kEventControlClick (the direct object, 'kmod' and 'mloc' in global coordinates); when a handler
// answers it (anything but eventNotHandledErr) the view took the click and the part is 0.
// Otherwise it sends to the view in order kEventControlHitTest (answering the part), and for a part
// other than 0 kEventControlTrack and kEventControlHit, each with the direct object, 'cprt',
// 'kmod', 'mloc' and 'ccnt'; while it runs GetCurrentEventKeyModifiers reports the modifiers. The
// standard tracking of the plain kinds highlights the part and follows the mouse inputs of the
// input source until the release (none: released in place); released outside the view, the part
// becomes 0 and there is no hit. A pop-up opens its menu over itself; a slider's thumb follows the
// mouse (a press in the track brings it there) and Escape puts the old value back; a scroll view's
// bars scroll by their arrows and page areas, repeating while held, and by the thumb. The standard
// handling of the hit (when every handler answers eventNotHandledErr) sends the control's command.
//
// A key goes to a view (its target and on up), else to the front window's keyboard focus, else
// to the front window or the application, as kEventRawKeyDown with 'kchr', 'kuni' and 'kmod';
// unhandled, it goes to the same target as text input (kEventTextInputUnicodeForKeyEvent with
// 'tstx' and the raw event in 'tske'); unhandled again by a text view, the character replaces its
// selection.
//
// Drags follow the mouse inputs of the input source (see HIToolbox/Drag.h), and so does
// WaitMouseMoved. Modal windows (alerts, dialogs, file dialogs, the colour picker) and every kind
// of tracking take the input of the source as a user's: tests answer them with raw input.
#pragma once
#include <HIToolbox/HIView.h>

// A click straight at the view (past window hit testing; StandIn_DeliverInput takes the whole
// road): the control road of routed input, released where it was pressed unless the input source
// holds mouse inputs. Answers the part hit.
ControlPartCode StandIn_ClickView(HIViewRef view, HIPoint where, UInt32 modifiers);
// A key down at the view, else at the user-focus window's keyboard focus, the window or the
// application; with the Command key and no view, a menu's key equivalent first.
OSStatus StandIn_PressKey(HIViewRef view, UniChar character, UInt32 modifiers);
// The Mac virtual key code of a character on a US keyboard (space 49, return 36); 0xFFFF for a
// character without a key.
UInt32 StandIn_KeyCodeOf(UniChar character);
// Forgets the raw input scripted so far.
void StandIn_ScriptClear();
