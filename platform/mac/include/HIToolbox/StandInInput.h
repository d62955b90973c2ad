// Raw user input of the Mac stand-in: what an input source delivers (a display's input on a
// desktop, a script in tests), and the one entry that routes it as the Mac does.
//
// The application event loop and every modal loop (mouse tracking, control tracking, window
// dragging, drags, alerts, Navigation dialogs) take their input from the current source, so a test
// that scripts raw input drives the same roads as a user at a screen. While a modal loop waits,
// the program goes on as under the application loop: due timers fire and posted events arrive.
// A loop that tracks the user's hand (a menu open, a button, box or frame held, a drag) takes only
// the mouse, the wheel, keys and text: a window manager's requests and handed documents that come
// meanwhile wait, in order, until it ends, as a Mac holds its events during tracking.
#pragma once
#include <CoreGraphics/CGGeometry.h>
#include <HIToolbox/CarbonEvents.h>
#include <MacTypes.h>

#include <string>

enum class StandIn_InputKind {
  MouseDown,
  MouseUp,
  MouseMoved,
  Wheel,
  KeyDown,
  KeyUp,
  ModifiersChanged,
  Text,
  // What a window manager asks of a window (a desktop's input; see StandIn_DeliverInput).
  WindowActivate,
  WindowClose,
  WindowCollapse,
  WindowExpand,
  // Documents a second start of the program handed to this, the running copy.
  OpenDocuments,
};

struct StandIn_Input {
  StandIn_InputKind kind = StandIn_InputKind::MouseMoved;
  CGPoint global = {0, 0};  // mouse kinds and the wheel: where, in global coordinates
  UInt32 clickCount = 1;    // MouseDown and MouseUp
  UInt32 modifiers = 0;     // every kind: the modifier keys held (cmdKey, shiftKey, ...)
  UInt32 keyCode = 0;       // KeyDown and KeyUp: the Mac virtual key code (space is 49)
  UniChar character = 0;    // KeyDown and KeyUp
  bool wheelVertical = true;
  SInt32 wheelDelta = 0;
  std::u16string text;         // Text
  WindowRef window = nullptr;  // the window kinds: the window asked about, alive when delivered
  std::vector<std::string> documents;  // OpenDocuments: their POSIX paths
};

// Where input comes from.
class StandIn_InputSource {
public:
  virtual ~StandIn_InputSource() = default;
  // Takes the next input when one arrives before the deadline, a time on the event clock
  // (kEventDurationForever: no deadline). Answers false at the deadline, when woken, or when the
  // source has nothing more to give.
  virtual bool NextInput(EventTime deadline, StandIn_Input& input) = 0;
  // Ends a NextInput that waits; callable from any thread. A wake that comes while nothing waits
  // ends the next NextInput at once.
  virtual void Wake() = 0;
  // Whether the source has nothing more to give, ever (the script once it has run out; a display
  // once it went away). The application loop returns then rather than wait for nothing.
  virtual bool Exhausted() const { return false; }
};

// When a loop waiting for input until the deadline must wake to run the program instead: at once
// when events are queued, else at the next timer when it comes first. A source that runs the
// program's drawing while it waits (the presenter) asks again afterwards, since a draw handler may
// install a timer or post an event.
EventTime StandIn_NextLoopWake(EventTime deadline);

// The current source. While none is set, loops take their input from a source that has nothing to
// give, ever: the application loop returns at once. Null sets that back.
void StandIn_SetInputSource(StandIn_InputSource* source);
StandIn_InputSource& StandIn_CurrentInputSource();

// Routes one input as the Mac does. Answers noErr when something took it, else
// eventNotHandledErr. Every input sets the modifier keys GetCurrentEventKeyModifiers reports.
// - A press finds the window and its part (FindWindow) and sends kEventMouseDown ('mloc', 'kmod',
//   'ccnt', 'wpar', 'wind', 'wmou') to the window, else the application; a handler that takes it
//   ends the road. Otherwise a press in the menu bar tracks the menus (HIToolbox/Menus.h); a
//   window blocked by a sheet or a modal window beeps (SysBeep); a click
//   on a window that is neither active nor the user focus (nor a floating or utility window, which
//   take clicks at once) selects it and goes no further; the
//   frame's parts drag (DragWindow), close (kEventWindowClose), collapse, zoom (kEventWindowZoom)
//   or resize by the grow box (the minimum and maximum size events, then
//   kEventWindowResizeCompleted); in the content the deepest visible view under the point, when it
//   and its superviews are enabled, takes the click, tracking until the release comes from the
//   source: the view is sent kEventControlClick (the direct object, 'kmod' and 'mloc' in global
//   coordinates), and when a handler answers it (anything but eventNotHandledErr) the view took
//   the click. Otherwise it is sent in order kEventControlHitTest (answering the part), and for a
//   part other than 0 kEventControlTrack and kEventControlHit, each with the direct object,
//   'cprt', 'kmod', 'mloc' and 'ccnt'; while it runs GetCurrentEventKeyModifiers reports the
//   modifiers. The standard tracking of the plain kinds highlights the part and follows the mouse
//   until the release; released outside the view, the part becomes 0 and there is no hit. A
//   pop-up opens its menu over itself; a slider's thumb follows the mouse (a press in the track
//   brings it there) and Escape puts the old value back; a scroll view's bars scroll by their
//   arrows and page areas, repeating while held, and by the thumb. The standard handling of the
//   hit (when every handler answers eventNotHandledErr) sends the control's command. The click
//   count is the source's when above 1, else counted here: a press within GetDblTime ticks and 4
//   points of the last counts one more.
// - A release no tracking loop took goes to its window as kEventMouseUp.
// - A move sends kEventMouseExited to the view the mouse leaves, kEventMouseEntered to the one it
//   enters and kEventMouseMoved to the view under it (else its window or the application).
// - The wheel sends kEventMouseWheelMoved ('mwax', 'mwdl') to the view under the mouse.
// - A key down with the Command key first looks for an enabled menu item with that key equivalent
//   (HIToolbox/Menus.h), unless an alert or a modal dialog shows; otherwise keys go to the
//   user-focus window's keyboard focus, else that window, else the application: kEventRawKeyDown
//   ('kchr', 'kuni', 'kcod', 'kmod', 'kbdt'), then unhandled as text input, then into a text view;
//   kEventRawKeyUp; kEventRawKeyModifiersChanged. Keys down are kept for GetKeys
//   (HIToolbox/Events.h).
// - Text goes to the same target as text input, then into a text view.
// - The window kinds come as a window manager asks, and go the roads the window's own frame
//   takes, so that a window held back by a modal one stays where it is: activation selects the
//   window (SelectWindow) as a click on it does, close is a click on its close box
//   (kEventWindowClose, when it has one), collapse and expand go through CollapseWindow.
// - Documents handed over by a second start go to the program as the Mac sends them to a running
//   copy: as the open-documents Apple event (kAEOpenDocuments, the files as FSRefs), or with no
//   documents, as the reopen event (kAEReopenApplication).
OSStatus StandIn_DeliverInput(const StandIn_Input& input);
