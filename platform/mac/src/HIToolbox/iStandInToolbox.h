// Internals shared by the stand-in's Event Manager, HIObject, window, view, menu, nib and alert
// sources. The toolbox runs on the main thread only; nothing here is locked, but for the queue
// (see PostEventToQueue in HIToolbox/CarbonEvents.h).
#pragma once
#include <HIToolbox/Controls.h>
#include <HIToolbox/HIObject.h>
#include <HIToolbox/MacTextEditor.h>
#include <HIToolbox/MacWindows.h>
#include <HIToolbox/Menus.h>
#include <HIToolbox/StandInInput.h>
#include <QD/QuickDraw.h>

#include <CoreFoundation/CFString.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct _cairo_surface;  // cairo's surface
struct StandIn_BrowserModel;
struct StandIn_WindowPixels;
class StandIn_ViewImpl;

// A column of a browser view: its property, title, kind (a property type) and width.
struct StandIn_BrowserColumn {
  UInt32 property;
  std::u16string title;
  OSType type;
  UInt16 width;
};

class StandIn_Event : public StandIn_CFObject {
public:
  struct Param {
    EventParamType type;
    std::vector<UInt8> bytes;
  };
  StandIn_Event(UInt32 eventClass, UInt32 eventKind, EventTime when, EventAttributes attributes);

  UInt32 m_Class;
  UInt32 m_Kind;
  EventTime m_When;
  EventAttributes m_Attributes;
  std::map<EventParamName, Param> m_Params;
  bool m_Queued = false;
};

// An installed handler. Its EventHandlerRef is a serial number, never reused, that the Event
// Manager looks up: a stale reference is answered, never followed.
struct StandIn_EventHandler {
  EventHandlerUPP proc = nullptr;
  std::vector<EventTypeSpec> types;
  void* userData = nullptr;
  OpaqueEventTargetRef* target = nullptr;
  EventHandlerRef ref = nullptr;
  bool removed = false;

  bool Wants(UInt32 eventClass, UInt32 eventKind) const;
};

struct OpaqueEventTargetRef {
  StandIn_HIObject* owner = nullptr;                            // null for the application
  std::vector<std::shared_ptr<StandIn_EventHandler>> handlers;  // newest first
};

struct StandIn_HIObject::Core {
  OpaqueEventTargetRef target;
  std::string classID;
  StandIn_HIObjectClass* subclass = nullptr;
  void* instance = nullptr;
};

// A retained CF reference that releases itself.
template <class Ref>
class CFHeld {
public:
  CFHeld() = default;
  explicit CFHeld(Ref ref) : m_Ref(ref) {}  // adopts
  ~CFHeld() { Reset(nullptr); }
  CFHeld(const CFHeld&) = delete;
  CFHeld& operator=(const CFHeld&) = delete;
  void Reset(Ref ref) {  // adopts ref
    Ref old = m_Ref;
    m_Ref = ref;
    if (old)
      CFRelease(old);
  }
  Ref Get() const { return m_Ref; }

private:
  Ref m_Ref = nullptr;
};

struct OpaqueTXNObject {
  StandIn_ViewImpl* view = nullptr;  // the text view that holds it (not retained)
  bool focused = false;
  UInt32 selectionStart = 0;
  UInt32 selectionEnd = 0;
  bool selectionShown = false;
  std::map<UInt32, UInt32> controls;  // 'wwrs', 'just', 'iopv'
  TXNMargins margins{0, 0, 0, 0};
  bool marginsSet = false;
  struct SizeRun {
    UInt32 start;
    UInt32 end;
    UInt32 size;
  };
  std::vector<SizeRun> sizes;
  std::u16string text;
};

// Kinds with state and drawing of their own (bevel buttons, image and segmented views, in
// ControlDefinitions.cpp) derive from it.
class StandIn_ViewImpl : public StandIn_HIView {
public:
  explicit StandIn_ViewImpl(const std::string& kind);

  OSStatus StandardHandler(EventRef event) override;
  EventTargetRef ParentTarget() const override;
  // The size GetBestControlRect answers for a kind that measures its own content; false for the
  // kinds measured by their title.
  virtual bool BestSize(CGSize* size) const {
    (void)size;
    return false;
  }

  std::string m_Kind;
  CGRect m_Frame{{0, 0}, {0, 0}};
  StandIn_ViewImpl* m_Superview = nullptr;
  std::vector<StandIn_ViewImpl*> m_Subviews;  // one reference each
  StandIn_Window* m_Window = nullptr;         // the root view's window
  bool m_Visible = true;
  bool m_Enabled = true;
  bool m_Active = true;
  bool m_TracksDrags = false;
  StandIn_ViewImpl* m_Focus = nullptr;  // the root view's: its window's focus (not retained)
  ControlPartCode m_FocusPart = 0;
  StandIn_ScrollRecord m_LastScroll{0, 0, 0};
  StandIn_ScrollInfo m_ScrollInfo{{0, 0}, {0, 0}, {0, 0}, {0, 0}, 0};  // a scroll view's
  ControlPartCode m_Hilite = 0;
  bool m_HiliteVertical = true;  // a scroll view's: the bar its highlighted part lies on
  SInt32 m_Value = 0;
  SInt32 m_Minimum = 0;
  SInt32 m_Maximum = 0;
  ControlID m_Id{0, 0};
  UInt32 m_Command = 0;
  SRefCon m_Reference = 0;
  ControlActionUPP m_Action = nullptr;
  HIViewFeatures m_Features = 0;
  bool m_HasLayout = false;
  HILayoutInfo m_Layout{};
  bool m_LayoutSuspended = false;
  OptionBits m_ScrollOptions = 0;
  bool m_AutoHide = false;
  bool m_Transparent = false;
  std::u16string m_Title;
  std::string m_Content;
  CFHeld<CGImageRef> m_ContentImage;  // the picture m_Content names, once read
  bool m_ContentRead = false;
  std::vector<std::u16string> m_Items;
  std::vector<StandIn_BrowserColumn> m_Columns;
  std::shared_ptr<StandIn_BrowserModel> m_Browser;  // a browser's items (DataBrowser.cpp)
  std::map<ResType, std::vector<UInt8>> m_Data;
  CFHeld<CFStringRef> m_Text;  // static text
  std::u16string m_ShownText;  // static text: the lines its last drawing showed, "\n" between
  CFHeld<MenuRef> m_Menu;      // pop-up
  std::unique_ptr<OpaqueTXNObject> m_TextObject;
  long m_DisplayRequests = 0;
  bool m_NeedsDisplay = false;
  std::shared_ptr<_cairo_surface> m_BackingStore;  // the root view's: its window's pixels
  std::shared_ptr<StandIn_GrafPort> m_Port;        // the root view's: its window's port
  std::shared_ptr<StandIn_WindowPixels> m_Pixels;  // the root view's: dirty region and changes

protected:
  void Finalize() override;
};

namespace standin_tb {

StandIn_ViewImpl* View(HIViewRef view);
// Full keyboard access (the 'fevr' of focus requests): off, unless a test turns it on.
extern bool g_fullKeyboardAccess;
// Applies the layout of the view's subviews after its size changed (see HIViewSetLayoutInfo).
void ApplySubviewLayout(StandIn_ViewImpl* view);
// A scroll view's content follows its size, keeping the room it leaves for the scroll bars.
void FitScrollContent(StandIn_ViewImpl* scrollView, const CGSize& previous);
// Sends a command as a control does (kHICommandFromControl, the view its source) to the view, so
// that it goes on to its window and the application.
OSStatus SendControlCommand(StandIn_ViewImpl* view, UInt32 commandID);
// The part a click on the view's kind hits.
ControlPartCode ClickPart(const StandIn_ViewImpl& view);
// A press at a point of a text view, as a Mac user knows it: the view takes the keyboard focus
// and the insertion point goes to the place in its text nearest the press.
void ClickIntoText(StandIn_ViewImpl* textView, HIPoint where);
// Whether the user may change the text: not in a read-only object (kTXNIOPrivilegesTag), which
// still takes the focus and a selection, and whose text the program still sets through TXNSetData.
bool TakesUserEdits(const OpaqueTXNObject& text);
// The root view of the tree the view is in.
StandIn_ViewImpl* RootOf(StandIn_ViewImpl* view);
// The content view of a window.
HIViewRef ContentView(WindowRef window);
// The part of the view at a point of its own, as its hit test answers (kControlNoPart: none).
ControlPartCode PartAt(StandIn_ViewImpl* view, HIPoint where);
// The tracking of sliders and scroll bars (ControlTracking.cpp), from a press at a point of the
// view. A slider's thumb follows the mouse (a press in the track brings it there first), calling
// the control's action procedure at each change; Escape puts the old value back. A scroll view's
// arrows and page areas scroll while held, repeating on the event clock; its thumb follows the
// mouse. Each answers the part the release hits, kControlNoPart when cancelled.
ControlPartCode TrackSlider(StandIn_ViewImpl* slider, HIPoint where);
ControlPartCode TrackScrollBar(StandIn_ViewImpl* scrollView, HIPoint where);
// The part of a scroll view's bars under a point of the view, kControlNoPart elsewhere.
ControlPartCode ScrollBarPartAt(const StandIn_ViewImpl& scrollView, HIPoint where);
// Whether the stand-in draws and tracks scroll bars on the view: a scroll view's, or a browser's
// over its rows.
bool HasScrollBars(const StandIn_ViewImpl& view);
// Scrolls a scroll view's content, or a browser's rows, to an origin kept within the image, then
// asks where it stands.
void ScrollTo(StandIn_ViewImpl* scrollView, HIPoint origin);
// Whether a point of the view lies on a scroll view's bars, which take clicks over its content.
bool OnScrollBars(const StandIn_ViewImpl& view, HIPoint where);
// Scrolls a scroll view's content by the wheel's event (kEventMouseWheelMoved), lines at a step.
OSStatus ScrollByWheel(StandIn_ViewImpl* scrollView, EventRef event);
// Sends the event to a scroll view's subviews in order until one answers it (the scrollable
// content); eventNotHandledErr when none does.
OSStatus SendToScrollContent(StandIn_ViewImpl* scrollView, EventRef event);
// Asks a scroll view's content where it stands (kEventScrollableGetInfo) and records the answer.
void AskScrollInfo(StandIn_ViewImpl* scrollView);
// Control tracking: highlights the part and follows the mouse inputs of the current source
// (highlighted while the mouse is over that part, as PartAt finds it) until the button goes up;
// true when it goes up over the part (or the source has nothing more, the release in place);
// false when Escape gave the click up.
bool TrackUntilRelease(StandIn_ViewImpl* view, ControlPartCode part);
// Whether a key cancels as on the Mac: Escape, or Command-period.
bool IsCancelKey(UInt32 keyCode, char character, UInt32 modifiers);
// A cancel key nothing else took in a window presses its Cancel button: the visible, enabled
// control whose command is kHICommandCancel sends its command. False when the window has none.
bool PressCancelButton(WindowRef window);
// The next input for a modal loop: tracking of every kind (controls, menus, window moves and
// resizes, drags), alerts, dialogs and pickers. The program goes on while the loop waits, as under
// the application loop: posted events are delivered (those that other threads post wake the wait)
// and due timers fire, a timer whose own procedure runs the loop excepted. Once the application
// loop is told to quit, both are left to it. False once the current source has nothing more.
bool NextModalInput(StandIn_Input& input);
// The same with a deadline on the event clock, for tracking that repeats while the mouse is held.
enum class ModalWait {
  kInput,
  kDeadline,
  kEnd
};
ModalWait NextModalInputBy(EventTime deadline, StandIn_Input& input);
// The same for a loop that tracks the user's hand while a button is held or a menu is open
// (controls, menus, window moves, resizes and boxes, drags, the Data Browser, TrackMouseLocation
// and WaitMouseMoved): only the mouse, the wheel, keys and text come. What comes for the program
// meanwhile (a window manager's requests, documents a second start hands over) is set aside, as a
// Mac holds its events during tracking, and comes first to the next loop that does not track.
bool NextTrackingInput(StandIn_Input& input);
ModalWait NextTrackingInputBy(EventTime deadline, StandIn_Input& input);
// The deepest visible view under a global point in the content of the window there, as a click
// would find it; null over a frame, the desk, the menu bar or a window a modal window blocks.
HIViewRef ViewUnderPoint(CGPoint global);
// The global point of a point in the view's coordinates, and back.
HIPoint ViewToGlobal(StandIn_ViewImpl* view, HIPoint where);
HIPoint GlobalToView(StandIn_ViewImpl* view, HIPoint global);
// Whether a window is modal-blocked from the user: a sheet shows on it, or an alert or modal window
// shows in front of it.
bool WindowBlockedByModal(WindowRef window);
// Whether an alert or a modal dialog shows: the menu bar waits until it is answered (its menus
// do not open, its key equivalents do nothing). A sheet leaves the menu bar to the other windows.
bool AppModalWindowShown();
// Whether a sheet blocks the window while nothing application-modal shows: a click brings the
// window forward with its sheet, and the other windows and the menu bar go on working.
bool BlockedBySheetOnly(WindowRef window);
// The visible windows that the Window menu lists (kWindowInWindowMenuAttribute), in the order
// they were made.
std::vector<WindowRef> WindowMenuWindows();

// The one CF type id of every HIObject, event and nib reference kind.
CFTypeID HIObjectTypeID();
CFTypeID EventTypeID();

// Counts a call and answers an error injected for it (see StandInTest/Calls.h).
OSStatus EnterCall(const char* function);

// An owned event reference.
class EventHolder {
public:
  EventHolder(UInt32 eventClass, UInt32 eventKind);
  ~EventHolder();
  EventHolder(const EventHolder&) = delete;
  EventHolder& operator=(const EventHolder&) = delete;
  EventRef Get() const { return m_Event; }
  template <class T>
  void Set(EventParamName name, EventParamType type, const T& value) {
    SetEventParameter(m_Event, name, type, sizeof(T), &value);
  }
  OSStatus SendTo(EventTargetRef target) const { return SendEventToEventTarget(m_Event, target); }

private:
  EventRef m_Event;
};

// Reads a parameter of exactly the type's size; false when it is missing.
template <class T>
bool Get(EventRef event, EventParamName name, EventParamType type, T* value) {
  return GetEventParameter(event, name, type, nullptr, sizeof(T), nullptr, value) == noErr;
}

// The backing store of the window whose root view this is, made (white) when it has none.
_cairo_surface* EnsureBackingStore(StandIn_ViewImpl* root);
// Whether the window is opaque (its backing store starts white, else transparent).
bool WindowIsOpaque(WindowRef window);
// The window's content rectangle in its backing store.
CGRect ContentInStructure(WindowRef window);

// Drops the queued events posted to a target (the object is going).
void DropQueuedEventsFor(EventTargetRef target);
// Removes every handler of a target.
void RemoveAllHandlers(OpaqueEventTargetRef& target);

// The live-instance count per class id.
void CountInstance(const std::string& classID, int delta);

// The custom view's answer to kEventControlGetOptimalBounds; false when nothing answered.
bool AskOptimalBounds(StandIn_ViewImpl* view, HIRect* bounds, float* baseline);
// The standard handling of kEventControlGetPartRegion and kEventControlSetFocusPart.
OSStatus StandardPartRegion(StandIn_ViewImpl* view, EventRef event);
OSStatus StandardFocusPart(StandIn_ViewImpl* view, EventRef event);

// The standard handling of the scrollable events (a scroll view's info-changed).
OSStatus StandardScrollableEvent(StandIn_ViewImpl* view, EventRef event);

// Forgets the window's focus when it lies in the view's tree (the tree leaves its window).
void ForgetFocusWithin(StandIn_ViewImpl* view);

// A new view of a built-in kind or a subclass over "com.apple.hiview" (views are made in
// HIView.cpp).
StandIn_HIObject* NewHIViewObject(const std::string& classID);
// A new toolbar item of the base class (made in HIToolbar.cpp).
StandIn_HIObject* NewToolbarItemObject();

// The Data Browser's part of a browser view (DataBrowser.cpp): its model, made with the view;
// the removal of its items as the view goes; its standard drawing.
std::shared_ptr<StandIn_BrowserModel> NewBrowserModel();
void DisposeBrowserItems(StandIn_ViewImpl* view);
OSStatus DrawBrowser(StandIn_ViewImpl* view, EventRef event);
// A browser's standard tracking of a click (kEventControlTrack: it takes the keyboard focus and
// follows the input source until the release) and of a raw key down (the arrow keys).
OSStatus TrackBrowserClick(StandIn_ViewImpl* view, EventRef event);
OSStatus BrowserKey(StandIn_ViewImpl* view, EventRef event);
// A browser scrolls its own rows under its header: where they stand as a scroll view's content
// would tell it, the part of the view its scroll bars frame (under the header), and a scroll to
// an origin (kept within the rows).
StandIn_ScrollInfo BrowserScrollInfo(const StandIn_ViewImpl& view);
CGRect BrowserScrollArea(const StandIn_ViewImpl& view);
void ScrollBrowserTo(StandIn_ViewImpl* view, HIPoint origin);

std::string Utf8(CFStringRef text);
CFStringRef NewString(const std::string& utf8);
std::u16string Units(CFStringRef text);

// Sets the modifier keys the toolbox reports while a click or a key runs, and puts the old ones
// back after.
class ModifiersDuring {
public:
  explicit ModifiersDuring(UInt32 modifiers);
  ~ModifiersDuring();
  ModifiersDuring(const ModifiersDuring&) = delete;
  ModifiersDuring& operator=(const ModifiersDuring&) = delete;

private:
  UInt32 m_Old;
};

// The roads of routed input, shared by StandIn_DeliverInput and the tests' direct calls: a click
// on a view (the control click, hit test, tracking and hit; answers the part hit), a key down to a
// target (raw key, then text input, then a text view's own insertion), text to a target, a key
// equivalent of the menus (true when an enabled item took it), and the raw key's parameters.
ControlPartCode RouteClickToView(StandIn_ViewImpl* view, HIPoint where, UInt32 modifiers,
                                 UInt32 clickCount);
OSStatus RouteKeyDown(HIViewRef focus, EventTargetRef target, const StandIn_Input& input);
OSStatus InsertText(HIViewRef focus, EventTargetRef target, const std::u16string& text,
                    EventRef rawKey);
bool MatchKeyEquivalent(const StandIn_Input& input);
void SetKeyParameters(EventHolder& event, const StandIn_Input& input);
// Lets go of the view the mouse is over when it lies in the window (the window goes).
void ForgetMouseOverIn(WindowRef window);
// Tells the mouse-tracking regions the mouse entered or left where it is now.
void FollowMouseTracking(CGPoint global, UInt32 modifiers);
// Releases the window's mouse-tracking regions (the window goes).
void ReleaseMouseTrackingIn(WindowRef window);

// What a menu shows, for drawing it: its title and its items.
struct MenuItemLook {
  std::u16string text;
  bool enabled = true;
  bool separator = false;
  CharParameter mark = 0;
  CharParameter key = 0;  // the key equivalent's character, 0 for none
  UInt8 keyModifiers = 0;
  MenuRef submenu = nullptr;  // not retained
};
struct MenuLook {
  std::u16string title;
  std::vector<MenuItemLook> items;
};
MenuLook LookOf(MenuRef menu);
// The root menu (not retained), or null.
MenuRef RootMenuOf();
// The menu bar's titles: each root item's submenu's title, or the item's text when it has none.
std::vector<std::u16string> MenuBarTitles();
// Whether the menu bar shows these titles, told without copying them (a presenter asks at every
// turn of the loop).
bool MenuBarTitlesAre(const std::vector<std::u16string>& titles);
// A menu about to show: the update-status round of its items, then kEventMenuOpening.
OSStatus PrepareMenuToOpen(MenuRef menu);
// Makes the menu the Window menu: as it opens, it lists the windows that go in it after its own
// items, and choosing one brings that window forward (expanded when it was collapsed).
void MakeWindowListMenu(MenuRef menu);
// The user chose the item: its update-status round, then its command unless it is disabled
// (eventNotHandledErr); the command carries the modifier keys held now.
OSStatus ChooseMenuItem(MenuRef menu, MenuItemIndex item);
// Menu tracking (MenuTracking.cpp), on the input source until a release chooses an item, a click
// lands outside the menus, Escape is pressed or the input ends; the timers fire meanwhile. A
// press in the menu bar opens the title's menu, and the chosen item's command is sent once the
// menus have closed. A pop-up button's menu opens with its current item over the button (global
// coordinates); answers the item chosen in that menu, 0 for none.
void TrackMenuBar(CGPoint press);
MenuItemIndex TrackPopUpMenu(MenuRef menu, CGRect button, CGPoint press, MenuItemIndex current);

// What a window's frame shows, for drawing it.
struct WindowFrameLook {
  short titleBar = 0;  // the title band's height; 0 for a window without one
  std::u16string title;
  bool active = false;
  bool closeBox = false;
  bool collapseBox = false;
  bool zoomBox = false;
};
WindowFrameLook FrameLookOf(WindowRef window);
// The kind of the view a shown toolbar draws in, a subview of its window's root below the title
// band; and the height of that band (0: no toolbar shown), which the window's structure grows by.
constexpr char kToolbarViewKind[] = "toolbar";
void SetToolbarBand(WindowRef window, short height);
// The visible windows, back to front, with their structures.
struct ShownWindow {
  WindowRef window;
  Rect structure;
};
std::vector<ShownWindow> ShownWindowsBackToFront();

}  // namespace standin_tb
