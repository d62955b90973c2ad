// Raw input that tests play: the script, an input source of raw input and pauses handed out in
// order on the event clock, and clicks and keys sent straight at a view without a screen.
//
// The script is the source the loops take input from while none is set (StandIn_SetInputSource
// in HIToolbox/StandInInput.h). A pause is the user doing nothing for a while: a NextInput whose
// deadline comes first moves the clock to its deadline and answers false, and the rest of the
// pause is still to come; a later deadline (or none) moves the clock past the whole pause and goes
// on with what follows. Under the virtual clock nothing takes real time. Once the script is empty
// it is exhausted: NextInput answers false at once, without moving the clock, and the application
// loop returns (see RunApplicationEventLoop).
#pragma once
#include <HIToolbox/HIView.h>
#include <HIToolbox/StandInInput.h>

// The script itself.
StandIn_InputSource& StandIn_InputScript();
// Appends raw input to the script.
void StandIn_ScriptInput(const StandIn_Input& input);
// Appends a pause of that many seconds (less than 0 counts as 0).
void StandIn_ScriptPause(EventTimerInterval seconds);
// Empties the script (StandIn_EventsReset does it too).
void StandIn_ScriptInputClear();

// A click straight at the view (past window hit testing; StandIn_DeliverInput takes the whole
// road), at a point in the view's coordinates with modifier keys: the control road of routed
// input, released where it was pressed unless the script holds mouse inputs. Answers the part hit
// (0 when a kEventControlClick handler took the click).
ControlPartCode StandIn_ClickView(HIViewRef view, HIPoint where, UInt32 modifiers);
// A key down at the view, else at the user-focus window's keyboard focus, the window or the
// application; with the Command key and no view, a menu's key equivalent first. Routed as a key
// down of StandIn_DeliverInput: raw key, then text input, then into a text view.
OSStatus StandIn_PressKey(HIViewRef view, UniChar character, UInt32 modifiers);
// The Mac virtual key code of a character on a US keyboard (space 49, return 36); 0xFFFF for a
// character without a key.
UInt32 StandIn_KeyCodeOf(UniChar character);
