// Windows of the Mac stand-in (see HIToolbox/MacWindows.h).
#include "iStandInLiveCounts.h"
#include "iStandInRedraw.h"
#include "iStandInToolbox.h"

#include <CoreGraphics/CGDirectDisplay.h>
#include <HIToolbox/StandInInput.h>

#include <algorithm>
#include <cmath>
#include <map>

// Models Carbon windows as WindowImpl objects held in one process-wide list ordered front to back,
// together with a pointer to the active non-floating window. Each window keeps its content
// rectangle in global coordinates, and its structure, title band, toolbar band and view frames are
// all derived from that rectangle. Calls that change order or visibility re-sort the list into
// layers with Arrange, then let UpdateActivation pick the active window and send activation
// events. Calls that change bounds lay the views out again and send kEventWindowBoundsChanged.
// LiveCounts tallies live windows, disposals and transitions per window.
standin_tb::LiveCounts& standin_tb::TheLiveCounts() {
  // Allocated on the heap and never freed, so it stays usable during static destruction.
  static auto* counts = new LiveCounts;
  return *counts;
}

namespace {

class WindowImpl;

struct WindowState {
  std::vector<WindowImpl*> zOrder;  // front to back
  WindowImpl* active = nullptr;     // the active non-floating window (not retained)
  // Incremented once per window at construction; this is the source of m_Serial.
  unsigned long created = 0;
};

WindowState& TheWindowState() {
  static WindowState* state = new WindowState;
  return *state;
}

// For these classes TitleBar() is 0, so the structure starts at the content's top.
bool HasTitleBar(WindowClass windowClass) {
  return windowClass != kPlainWindowClass && windowClass != kSheetWindowClass &&
         windowClass != kAlertWindowClass && windowClass != kOverlayWindowClass &&
         windowClass != kAltPlainWindowClass && windowClass != kSheetAlertWindowClass;
}

// Declared ahead of WindowImpl because its constructors and Finalize call them.
void RemoveFromZOrder(WindowImpl* window);
void Arrange();
void MarkTitleBandDirty(WindowImpl* window);

class WindowImpl final : public StandIn_Window {
public:
  // Builds a root view with the content view as its first subview, and a grow box only for
  // resizable windows. The new window is put at the front of the list, and Arrange then moves it
  // back into its layer.
  WindowImpl(WindowClass cls, WindowAttributes attrs, const Rect& contentBounds)
      : StandIn_Window(standin_tb::HIObjectTypeID()),
        m_WindowClass(cls),
        m_Attributes(attrs),
        m_Content(contentBounds),
        m_Root(new StandIn_ViewImpl("root")) {
    ++standin_tb::TheLiveCounts().windows;
    m_Root.Get()->m_Window = this;
    auto contentView = new StandIn_ViewImpl("m_Content");
    // ContentView() and LayOutViews() both rely on the content view being the root's first
    // subview.
    contentView->m_Id = kHIViewWindowContentID;
    HIViewAddSubview(m_Root.Get(), contentView);
    CFRelease(contentView);
    if (attrs & kWindowResizableAttribute) {
      auto growBox = new StandIn_ViewImpl("growbox");
      growBox->m_Id = kHIViewWindowGrowBoxID;
      HIViewAddSubview(m_Root.Get(), growBox);
      CFRelease(growBox);
    }
    // Frames are set before the window enters the z-order, so the window is complete before any
    // later call can see it.
    LayOutViews();
    TheWindowState().zOrder.insert(TheWindowState().zOrder.begin(), this);
    Arrange();
  }
  // A window whose root view is the caller's (an HIView-based custom window): no content view.
  WindowImpl(WindowClass cls, WindowAttributes attrs, const Rect& contentBounds,
             StandIn_ViewImpl* rootView)
      : StandIn_Window(standin_tb::HIObjectTypeID()),
        m_WindowClass(cls),
        m_Attributes(attrs),
        m_Content(contentBounds) {
    ++standin_tb::TheLiveCounts().windows;
    // The window holds its own reference to the caller's root view.
    CFRetain(rootView);
    m_Root.Reset(rootView);
    // This flag makes LayOutViews size only the root, ContentView return null, and SetToolbarBand
    // do nothing.
    m_CustomRoot = true;
    rootView->m_Window = this;
    LayOutViews();
    TheWindowState().zOrder.insert(TheWindowState().zOrder.begin(), this);
    Arrange();
  }
  // windows counts objects that are still alive; DisposeWindow counts disposals separately in
  // windowsDisposed.
  ~WindowImpl() override { --standin_tb::TheLiveCounts().windows; }

  OSStatus StandardHandler(EventRef event) override {
    if (GetEventClass(event) != kEventClassWindow)
      return eventNotHandledErr;
    switch (GetEventKind(event)) {
      case kEventWindowClose:
        // Closing disposes the window; the close handler does not merely hide it.
        DisposeWindow(this);
        return noErr;
      case kEventWindowZoom:
        // The zoom box toggles between states: from the standard state it zooms in, from any other
        // state it zooms out.
        return ZoomWindowIdeal(this, InStandardState() ? inZoomIn : inZoomOut, nullptr);
      default:
        return eventNotHandledErr;
    }
  }
  // Window events that go unhandled continue to the application target.
  EventTargetRef ParentTarget() const override { return GetApplicationEventTarget(); }

  short TitleBar() const { return HasTitleBar(m_WindowClass) ? kStandInTitleBarHeight : 0; }
  // Zoomed out, the content fills the main screen below the menu bar and the window's bands.
  Rect StandardContent() const;
  // The window shows its standard state only while it keeps those bounds: once the grow box or
  // anything else changed them, the zoom box zooms out again.
  bool InStandardState() const {
    const Rect standard = StandardContent();
    return m_Content.top == standard.top && m_Content.left == standard.left &&
           m_Content.bottom == standard.bottom && m_Content.right == standard.right;
  }
  // The title band and the shown toolbar's band above the content.
  short Top() const { return static_cast<short>(TitleBar() + m_ToolbarBand); }
  // The structure is the content extended upward by Top(). Example: content top 100 with Top() 30
  // gives structure top 70. When collapsed, the structure keeps only the title bar height below
  // that top.
  Rect Structure() const {
    Rect r = m_Content;
    r.top = static_cast<short>(r.top - Top());
    if (m_Collapsed)
      r.bottom = static_cast<short>(r.top + TitleBar());
    return r;
  }
  void LayOutViews() {
    const CGFloat width = m_Content.right - m_Content.left;
    const CGFloat height = m_Content.bottom - m_Content.top;
    // The root view spans the bands and the content in window-local coordinates, starting at the
    // structure's top.
    m_Root.Get()->m_Frame = CGRectMake(0, 0, width, height + Top());
    if (m_CustomRoot)
      return;
    StandIn_ViewImpl* content = m_Root.Get()->m_Subviews.front();
    const CGSize before = content->m_Frame.size;
    content->m_Frame = CGRectMake(0, Top(), width, height);
    // Subview layout runs only when the content's size changes, so moving a window leaves its
    // subviews alone.
    if (!CGSizeEqualToSize(before, content->m_Frame.size))
      standin_tb::ApplySubviewLayout(content);
    // The grow box sits in the content's bottom right corner.
    constexpr CGFloat kGrowBox = 15;
    for (StandIn_ViewImpl* view : m_Root.Get()->m_Subviews) {
      // An HIViewID matches only when both its signature and its id are equal.
      if (view->m_Id.signature == kHIViewWindowGrowBoxID.signature &&
          view->m_Id.id == kHIViewWindowGrowBoxID.id)
        view->m_Frame = CGRectMake(width - kGrowBox, Top() + height - kGrowBox, kGrowBox, kGrowBox);
      else if (view->m_Kind == standin_tb::kToolbarViewKind)
        view->m_Frame = CGRectMake(0, TitleBar(), width, m_ToolbarBand);
    }
  }
  void ReleaseViews() {
    if (m_Root.Get()) {
      // The back pointer is cleared before the reference is dropped, so a root view that others
      // still hold no longer points at this window.
      m_Root.Get()->m_Window = nullptr;
      m_Root.Reset(nullptr);
    }
  }

  WindowClass m_WindowClass;
  WindowAttributes m_Attributes;
  Rect m_Content;
  bool m_Visible = false;
  bool m_Collapsed = false;
  // Set by DisposeWindow. The object can outlive disposal while references remain, and most
  // queries skip disposed windows.
  bool m_Disposed = false;
  bool m_CustomRoot = false;
  // The height of the toolbar band, changed only through SetToolbarBand.
  short m_ToolbarBand = 0;
  // Windows start opaque; CreateNewWindow clears this flag for overlays.
  UInt64 m_Features = kWindowIsOpaque;
  std::u16string m_Title;
  Rect m_UserState{0, 0, 0, 0};  // the content bounds before zooming out
  // The resize limits are stored and returned by SetWindowResizeLimits and GetWindowResizeLimits;
  // nothing in this file applies them.
  HISize m_Minimum{64, 64};
  HISize m_Maximum{32000, 32000};
  // Window properties are keyed by (creator, tag), and each value is a copy of the caller's bytes.
  std::map<std::pair<PropertyCreator, PropertyTag>, std::vector<UInt8>> m_Properties;
  // Points to the window this one is shown as a sheet on, and is null otherwise; Arrange and the
  // activation logic follow it.
  WindowImpl* m_SheetParent = nullptr;
  CFHeld<StandIn_ViewImpl*> m_Root;
  // The order of creation, which the Window menu lists windows in.
  const unsigned long m_Serial = ++TheWindowState().created;

protected:
  void Finalize() override {
    // On finalization, the window leaves the z-order and drops its root view.
    RemoveFromZOrder(this);
    ReleaseViews();
  }
};

// Layers, back to front: documents (with their sheets and drawers), floating windows, utility
// windows, modal windows and alerts, overlays and help tags.
int LayerOf(WindowClass windowClass) {
  // A higher layer lies further toward the front. Documents, sheets, drawers and plain windows
  // fall to layer 1.
  switch (windowClass) {
    case kFloatingWindowClass:
    case kToolbarWindowClass:
      return 2;
    case kUtilityWindowClass:
      return 3;
    case kAlertWindowClass:
    case kMovableAlertWindowClass:
    case kModalWindowClass:
    case kMovableModalWindowClass:
      return 4;
    case kOverlayWindowClass:
    case kHelpWindowClass:
      return 5;
    default:
      return 1;
  }
}

// Floating windows never become the active window nor take the keyboard.
bool IsFloating(const WindowImpl* window) {
  const int layer = LayerOf(window->m_WindowClass);
  // Layer 4, the modal windows and alerts, is not floating, so a modal window can become the
  // active window.
  return layer == 2 || layer == 3 || layer == 5;
}

// Keeps the z-order in layers (the order within a layer unchanged) with each shown sheet right in
// front of its parent.
void Arrange() {
  auto& z = TheWindowState().zOrder;
  // The sort is stable and descending, so the highest layer comes first and windows within a layer
  // keep their relative order.
  std::stable_sort(z.begin(), z.end(), [](const WindowImpl* a, const WindowImpl* b) {
    return LayerOf(a->m_WindowClass) > LayerOf(b->m_WindowClass);
  });
  // Sheets are gathered first because moving them changes the list being walked.
  std::vector<WindowImpl*> sheets;
  for (WindowImpl* window : z)
    if (window->m_SheetParent)
      sheets.push_back(window);
  for (WindowImpl* sheet : sheets) {
    RemoveFromZOrder(sheet);
    // The sheet is inserted just before its parent, which puts it directly in front. If the parent
    // is no longer in the list, find returns end and the sheet goes to the back.
    z.insert(std::find(z.begin(), z.end(), sheet->m_SheetParent), sheet);
  }
}

WindowImpl* Impl(WindowRef window) {
  // Assumes the WindowRef came from this file's WindowImpl constructors; the cast is not checked.
  return static_cast<WindowImpl*>(window);
}

// The title band, and the toolbar's band under it, which follow the window's activity.
void MarkTitleBandDirty(WindowImpl* window) {
  // Windows with no bands have nothing to redraw here.
  if (window == nullptr || window->Top() == 0)
    return;
  // The band runs from the structure's top over the full content width, in window-local
  // coordinates.
  const CGRect band =
      CGRectMake(0, 0, window->m_Content.right - window->m_Content.left, window->Top());
  standin_tb::MarkWindowDirty(window, &band);
}

void RemoveFromZOrder(WindowImpl* window) {
  auto& z = TheWindowState().zOrder;
  // Removes every occurrence of the window; a window not in the list is left as is.
  z.erase(std::remove(z.begin(), z.end(), window), z.end());
}

OSStatus SendWindowEvent(WindowImpl* window, UInt32 kind) {
  standin_tb::EventHolder event(kEventClassWindow, kind);
  WindowRef ref = window;
  event.Set(kEventParamDirectObject, typeWindowRef, ref);
  // The only parameter is the window; the status the handlers return is passed back.
  return event.SendTo(GetWindowEventTarget(window));
}

// The window that should be active: the frontmost visible window that is not floating (for a
// sheet, its parent).
// The front window that can take the user's input: shown and not floating. A collapsed window
// is out of the user's way while another one is not; with every window collapsed, the front one
// still takes the commands.
WindowImpl* ActivationCandidate() {
  // A visible sheet stands in for its parent, so a document window with a sheet showing is still
  // chosen through that sheet.
  WindowImpl* collapsed = nullptr;
  for (WindowImpl* window : TheWindowState().zOrder) {
    WindowImpl* owner = window->m_SheetParent ? window->m_SheetParent : window;
    if (!window->m_Visible || window->m_Disposed || IsFloating(window))
      continue;
    if (!owner->m_Collapsed)
      return owner;
    if (collapsed == nullptr)
      collapsed = owner;
  }
  return collapsed;
}

// Sends kEventWindowDeactivated to the window that stops being active and kEventWindowActivated
// to the one that becomes active. A handler may show, hide or select windows: the round repeats
// until the active window is the candidate.
void UpdateActivation() {
  // The number of rounds is capped at 8, so handlers that keep changing windows cannot make this
  // loop forever.
  for (int round = 0; round < 8; ++round) {
    WindowImpl* next = ActivationCandidate();
    WindowImpl* previous = TheWindowState().active;
    if (next == previous)
      return;
    // The new active window is recorded before any event goes out, so handlers already see the new
    // state.
    TheWindowState().active = next;
    // Active and inactive windows' title bands look different.
    MarkTitleBandDirty(previous);
    MarkTitleBandDirty(next);
    if (previous) {
      // Each window is retained around its event, so a handler that disposes it does not free it
      // mid-call.
      CFRetain(previous);
      SendWindowEvent(previous, kEventWindowDeactivated);
      CFRelease(previous);
    }
    // Activation is sent only if the deactivation handler left the choice unchanged; otherwise the
    // next round decides again.
    if (next && TheWindowState().active == next) {
      CFRetain(next);
      SendWindowEvent(next, kEventWindowActivated);
      CFRelease(next);
    }
  }
}

// kEventWindowBoundsChanged with the change's attributes and the previous and current structure.
void SendBoundsChanged(WindowImpl* window, UInt32 attributes, const Rect& previous) {
  const Rect current = window->Structure();
  // Example: a window moved 10 to the right with its size unchanged gets only
  // kWindowBoundsChangeOriginChanged added.
  if (previous.left != current.left || previous.top != current.top)
    attributes |= kWindowBoundsChangeOriginChanged;
  if (previous.right - previous.left != current.right - current.left ||
      previous.bottom - previous.top != current.bottom - current.top)
    attributes |= kWindowBoundsChangeSizeChanged;
  standin_tb::EventHolder event(kEventClassWindow, kEventWindowBoundsChanged);
  WindowRef ref = window;
  event.Set(kEventParamDirectObject, typeWindowRef, ref);
  event.Set(kEventParamAttributes, typeUInt32, attributes);
  // The original and previous bounds are both set to the structure from before the change.
  event.Set(kEventParamOriginalBounds, typeQDRectangle, previous);
  event.Set(kEventParamPreviousBounds, typeQDRectangle, previous);
  event.Set(kEventParamCurrentBounds, typeQDRectangle, current);
  CFRetain(window);
  event.SendTo(GetWindowEventTarget(window));
  CFRelease(window);
}

// Shifts the content by the same amount the structure needs, so the size is kept. Example:
// structure at (10, 40) moved to (100, 60) gives dx 90 and dy 20.
void MoveStructureTo(WindowImpl* window, short left, short top) {
  const Rect structure = window->Structure();
  const short dx = static_cast<short>(left - structure.left);
  const short dy = static_cast<short>(top - structure.top);
  window->m_Content = Rect{static_cast<short>(window->m_Content.top + dy),
                           static_cast<short>(window->m_Content.left + dx),
                           static_cast<short>(window->m_Content.bottom + dy),
                           static_cast<short>(window->m_Content.right + dx)};
}

// The main screen less the menu bar.
Rect Available() {
  const StandIn_Screen screen = StandIn_MainScreen();
  // The Rect fields are top, left, bottom, right, so the area starts below the menu bar and spans
  // the full screen width.
  return Rect{screen.menuBarHeight, 0, screen.height, screen.width};
}

// A structure of the given size moved into the area as little as it takes: right and bottom
// edges in first, then left and top, so a window too large keeps its top left.
Rect PlaceInArea(const Rect& structure, int width, int height, const Rect& area) {
  // Example: in an area 0 to 1024 wide, a structure 200 wide at left 1000 moves to 824. One 1200
  // wide gives min(1000, -176), and the max with the area's left then pins it to 0.
  int left = std::min<int>(structure.left, area.right - width);
  int top = std::min<int>(structure.top, area.bottom - height);
  left = std::max<int>(left, area.left);
  top = std::max<int>(top, area.top);
  return Rect{static_cast<short>(top), static_cast<short>(left), static_cast<short>(top + height),
              static_cast<short>(left + width)};
}

Rect WindowImpl::StandardContent() const {
  // The top is pushed down by the bands, so the structure, not the content, fills the available
  // area.
  Rect area = Available();
  area.top = static_cast<short>(area.top + Top());
  return area;
}

}  // namespace

namespace standin_tb {

// Walks from the front until it reaches the window. Only windows in front of it count: a visible
// sheet of this window, or any visible window in the modal layer.
bool WindowBlockedByModal(WindowRef window) {
  WindowImpl* impl = Impl(window);
  for (WindowImpl* other : TheWindowState().zOrder) {
    if (other == impl)
      return false;  // nothing modal in front of it
    if (other->m_Visible && (other->m_SheetParent == impl || LayerOf(other->m_WindowClass) == 4))
      return true;
  }
  return false;
}

// Any visible modal-layer window counts, whatever its position in the list.
bool AppModalWindowShown() {
  for (const WindowImpl* window : TheWindowState().zOrder)
    if (window->m_Visible && LayerOf(window->m_WindowClass) == 4)
      return true;
  return false;
}

bool BlockedBySheetOnly(WindowRef window) {
  return WindowBlockedByModal(window) && !AppModalWindowShown();
}

// Lists shown windows that are not disposed and carry the Window-menu attribute, in order of
// creation rather than z-order.
std::vector<WindowRef> WindowMenuWindows() {
  std::vector<WindowImpl*> listed;
  for (WindowImpl* window : TheWindowState().zOrder)
    if (window->m_Visible && !window->m_Disposed &&
        (window->m_Attributes & kWindowInWindowMenuAttribute))
      listed.push_back(window);
  // Serials only grow, so earlier windows always sort first.
  std::sort(listed.begin(), listed.end(),
            [](const WindowImpl* a, const WindowImpl* b) { return a->m_Serial < b->m_Serial; });
  return std::vector<WindowRef>(listed.begin(), listed.end());
}

HIViewRef ContentView(WindowRef window) {
  // Windows with a caller-supplied root view have no content view.
  if (window == nullptr || Impl(window)->m_CustomRoot)
    return nullptr;
  StandIn_ViewImpl* root = Impl(window)->m_Root.Get();
  return root && !root->m_Subviews.empty() ? root->m_Subviews.front() : nullptr;
}

bool WindowIsOpaque(WindowRef window) {
  // A null window counts as opaque.
  return window == nullptr || (Impl(window)->m_Features & kWindowIsOpaque) != 0;
}

}  // namespace standin_tb

namespace standin_tb {

WindowFrameLook FrameLookOf(WindowRef window) {
  WindowFrameLook look;
  // A null window gets the default look.
  if (window == nullptr)
    return look;
  const WindowImpl* impl = Impl(window);
  look.titleBar = impl->TitleBar();
  look.title = impl->m_Title;
  // IsWindowActive also treats visible floating windows as active, so they draw as active.
  look.active = IsWindowActive(window);
  look.closeBox = (impl->m_Attributes & kWindowCloseBoxAttribute) != 0;
  look.collapseBox = (impl->m_Attributes & kWindowCollapseBoxAttribute) != 0;
  look.zoomBox = (impl->m_Attributes & kWindowFullZoomAttribute) != 0;
  return look;
}

void SetToolbarBand(WindowRef window, short height) {
  WindowImpl* impl = Impl(window);
  // Does nothing for a window with a caller-supplied root view, or when the height is unchanged.
  if (impl == nullptr || impl->m_CustomRoot || impl->m_ToolbarBand == height)
    return;
  // The structure's top stays; the content keeps its size below the band.
  const Rect previous = impl->Structure();
  // Example: a band going from 0 to 30 moves the content down 30. The structure's top stays put,
  // because Top() grows by the same 30.
  const short dy = static_cast<short>(height - impl->m_ToolbarBand);
  impl->m_ToolbarBand = height;
  impl->m_Content.top = static_cast<short>(impl->m_Content.top + dy);
  impl->m_Content.bottom = static_cast<short>(impl->m_Content.bottom + dy);
  impl->LayOutViews();
  MarkWindowDirty(window, nullptr);
  SendBoundsChanged(impl, 0, previous);
}

std::vector<ShownWindow> ShownWindowsBackToFront() {
  std::vector<ShownWindow> shown;
  const auto& z = TheWindowState().zOrder;
  // Reverse iteration yields windows back to front, the order for drawing, each paired with its
  // structure.
  for (auto it = z.rbegin(); it != z.rend(); ++it)
    if ((*it)->m_Visible && !(*it)->m_Disposed)
      shown.push_back(ShownWindow{*it, (*it)->Structure()});
  return shown;
}

}  // namespace standin_tb

HIViewRef HIViewGetRoot(WindowRef inWindow) {
  // Returns whichever root the window has, whether built here or supplied by the caller.
  return inWindow ? Impl(inWindow)->m_Root.Get() : nullptr;
}

OSStatus CreateNewWindow(WindowClass inWindowClass, WindowAttributes inAttributes,
                         const Rect* inContentBounds, WindowRef* outWindow) {
  // The output is cleared after the argument checks but before EnterCall, so an EnterCall failure
  // still leaves it null.
  if (outWindow == nullptr || inContentBounds == nullptr)
    return paramErr;
  *outWindow = nullptr;
  if (OSStatus err = standin_tb::EnterCall("CreateNewWindow"))
    return err;
  *outWindow = new WindowImpl(inWindowClass, inAttributes, *inContentBounds);
  // An overlay shows what lies beneath wherever nothing is drawn on it.
  if (inWindowClass == kOverlayWindowClass)
    Impl(*outWindow)->m_Features &= ~UInt64(kWindowIsOpaque);
  return noErr;
}

OSStatus CreateCustomWindow(const WindowDefSpec* def, WindowClass windowClass,
                            WindowAttributes attributes, const Rect* contentBounds,
                            WindowRef* outWindow) {
  if (outWindow == nullptr || contentBounds == nullptr || def == nullptr)
    return paramErr;
  *outWindow = nullptr;
  if (OSStatus err = standin_tb::EnterCall("CreateCustomWindow"))
    return err;
  if (def->defType != kWindowDefHIView || def->u.rootView == nullptr)
    return paramErr;  // the stand-in makes HIView-based custom windows only
  StandIn_ViewImpl* root = standin_tb::View(def->u.rootView);
  // The root view must not already sit in a view hierarchy or belong to another window.
  if (root->m_Superview || root->m_Window)
    return paramErr;
  *outWindow = new WindowImpl(windowClass, attributes, *contentBounds, root);
  return noErr;
}

OSStatus HIWindowChangeFeatures(WindowRef inWindow, UInt64 inSetThese, UInt64 inClearThese) {
  if (OSStatus err = standin_tb::EnterCall("HIWindowChangeFeatures"))
    return err;
  if (inWindow == nullptr)
    return errInvalidWindowRef;
  UInt64& features = Impl(inWindow)->m_Features;
  // Bits are set first and cleared second, so a bit named in both lists ends up cleared.
  features = (features | inSetThese) & ~inClearThese;
  standin_tb::MarkWindowDirty(inWindow, nullptr);  // the background may have changed
  return noErr;
}

OSStatus HIWindowGetFeatures(WindowRef inWindow, UInt64* outFeatures) {
  if (OSStatus err = standin_tb::EnterCall("HIWindowGetFeatures"))
    return err;
  if (inWindow == nullptr || outFeatures == nullptr)
    return errInvalidWindowRef;
  *outFeatures = Impl(inWindow)->m_Features;
  return noErr;
}

void DisposeWindow(WindowRef window) {
  if (window == nullptr || Impl(window)->m_Disposed)
    return;
  WindowImpl* impl = Impl(window);
  // A reference is held for the whole teardown so handlers cannot free the window partway through.
  CFRetain(impl);
  // The flag is set before any event, so re-entrant calls to DisposeWindow return at once.
  impl->m_Disposed = true;
  ++standin_tb::TheLiveCounts().windowsDisposed;
  SendWindowEvent(impl, kEventWindowClosed);
  // A sheet shown on the window goes with it; the window forgets the parent it was a sheet of.
  for (WindowImpl* other : std::vector<WindowImpl*>(TheWindowState().zOrder))
    if (other->m_SheetParent == impl)
      HideSheetWindow(other);
  impl->m_SheetParent = nullptr;
  if (TheWindowState().active == impl)
    TheWindowState().active = nullptr;
  RemoveFromZOrder(impl);
  // Queued events, mouse-over and tracking state, and handlers aimed at the window are dropped, so
  // nothing reaches it after disposal.
  standin_tb::DropQueuedEventsFor(GetWindowEventTarget(impl));
  standin_tb::ForgetMouseOverIn(impl);
  standin_tb::ReleaseMouseTrackingIn(impl);
  standin_tb::TheLiveCounts().transitions.erase(window);
  impl->ReleaseViews();
  standin_tb::RemoveAllHandlers(impl->StandInCore().target);
  // The active window is recomputed once the window has left the z-order.
  UpdateActivation();
  CFRelease(impl);  // the creator's reference
  // This releases the reference taken at the top of this call.
  CFRelease(impl);
}

OSStatus RetainWindow(WindowRef window) {
  if (window == nullptr)
    return errInvalidWindowRef;
  CFRetain(Impl(window));
  return noErr;
}

Boolean IsValidWindowPtr(WindowRef window) {
  // A disposed window that is still referenced reports as not valid.
  return window != nullptr && !Impl(window)->m_Disposed;
}

OSStatus ReleaseWindow(WindowRef window) {
  if (window == nullptr)
    return errInvalidWindowRef;
  CFRelease(Impl(window));
  return noErr;
}

OSStatus GetWindowClass(WindowRef inWindow, WindowClass* outClass) {
  if (OSStatus err = standin_tb::EnterCall("GetWindowClass"))
    return err;
  if (inWindow == nullptr || outClass == nullptr)
    return errInvalidWindowRef;
  *outClass = Impl(inWindow)->m_WindowClass;
  return noErr;
}

OSStatus GetWindowAttributes(WindowRef window, WindowAttributes* outAttributes) {
  if (OSStatus err = standin_tb::EnterCall("GetWindowAttributes"))
    return err;
  if (window == nullptr || outAttributes == nullptr)
    return errInvalidWindowRef;
  *outAttributes = Impl(window)->m_Attributes;
  return noErr;
}

OSStatus ChangeWindowAttributes(WindowRef window, WindowAttributes setTheseAttributes,
                                WindowAttributes clearTheseAttributes) {
  if (OSStatus err = standin_tb::EnterCall("ChangeWindowAttributes"))
    return err;
  if (window == nullptr)
    return errInvalidWindowRef;
  WindowAttributes& attributes = Impl(window)->m_Attributes;
  // Bits are set first and cleared second, as in HIWindowChangeFeatures.
  attributes = (attributes | setTheseAttributes) & ~clearTheseAttributes;
  // The title band is redrawn because the close, collapse and zoom boxes appear there.
  MarkTitleBandDirty(Impl(window));  // its boxes
  return noErr;
}

OSStatus SetWindowTitleWithCFString(WindowRef inWindow, CFStringRef inString) {
  if (OSStatus err = standin_tb::EnterCall("SetWindowTitleWithCFString"))
    return err;
  if (inWindow == nullptr)
    return errInvalidWindowRef;
  Impl(inWindow)->m_Title = standin_tb::Units(inString);
  MarkTitleBandDirty(Impl(inWindow));
  return noErr;
}

OSStatus CopyWindowTitleAsCFString(WindowRef inWindow, CFStringRef* outString) {
  if (OSStatus err = standin_tb::EnterCall("CopyWindowTitleAsCFString"))
    return err;
  if (inWindow == nullptr || outString == nullptr)
    return errInvalidWindowRef;
  *outString = new StandIn_CFString(Impl(inWindow)->m_Title);
  return noErr;
}

void ShowWindow(WindowRef window) {
  if (window == nullptr || Impl(window)->m_Visible)
    return;
  // The flag is set before the event, so handlers see the window as shown; activation is
  // recomputed afterwards.
  Impl(window)->m_Visible = true;
  SendWindowEvent(Impl(window), kEventWindowShown);
  UpdateActivation();
}

void HideWindow(WindowRef window) {
  if (window == nullptr || !Impl(window)->m_Visible)
    return;
  Impl(window)->m_Visible = false;
  SendWindowEvent(Impl(window), kEventWindowHidden);
  UpdateActivation();
}

Boolean IsWindowVisible(WindowRef window) {
  return window && Impl(window)->m_Visible;
}

void BringToFront(WindowRef window) {
  if (window == nullptr || Impl(window)->m_Disposed)
    return;
  RemoveFromZOrder(Impl(window));
  // The window goes to the very front, then Arrange moves it back into its layer. A document
  // window therefore stays behind floating windows.
  TheWindowState().zOrder.insert(TheWindowState().zOrder.begin(), Impl(window));
  Arrange();
  UpdateActivation();
}

void SelectWindow(WindowRef window) {
  // Selecting a sheet selects its parent, the sheet staying in front of it.
  WindowImpl* impl = window ? Impl(window) : nullptr;
  // Selecting a sheet brings its parent forward instead, and Arrange puts the sheet back just in
  // front of it.
  BringToFront(impl && impl->m_SheetParent ? impl->m_SheetParent : impl);
}

void SendBehind(WindowRef window, WindowRef behindWindow) {
  if (window == nullptr || window == behindWindow || Impl(window)->m_Disposed)
    return;
  RemoveFromZOrder(Impl(window));
  auto& z = TheWindowState().zOrder;
  // With no behindWindow, or one not found in the list, the window goes to the back; otherwise it
  // goes right behind that window. Arrange then restores the layers.
  auto place = behindWindow ? std::find(z.begin(), z.end(), Impl(behindWindow)) : z.end();
  if (place != z.end())
    ++place;
  z.insert(place, Impl(window));
  Arrange();
  UpdateActivation();
}

WindowRef FrontWindow() {
  // Floating windows count here, unlike in FrontNonFloatingWindow.
  for (WindowImpl* window : TheWindowState().zOrder)
    if (window->m_Visible)
      return window;
  return nullptr;
}

WindowRef FrontNonFloatingWindow() {
  for (WindowImpl* window : TheWindowState().zOrder)
    if (window->m_Visible && !IsFloating(window))
      return window;
  return nullptr;
}

WindowRef ActiveNonFloatingWindow() {
  return TheWindowState().active;
}

WindowRef GetUserFocusWindow() {
  WindowImpl* active = TheWindowState().active;
  // A visible sheet on the active window takes the user's focus ahead of the window itself.
  for (WindowImpl* window : TheWindowState().zOrder)
    if (active && window->m_SheetParent == active && window->m_Visible)
      return window;
  return active;
}

Boolean IsWindowActive(WindowRef window) {
  // Visible floating windows also count as active, even though they never become the active
  // window.
  return window && (Impl(window) == TheWindowState().active ||
                    (IsFloating(Impl(window)) && Impl(window)->m_Visible));
}

WindowRef GetFrontWindowOfClass(WindowClass inWindowClass, Boolean mustBeVisible) {
  // kAllWindowClasses matches windows of any class.
  for (WindowImpl* window : TheWindowState().zOrder)
    if ((inWindowClass == kAllWindowClasses || window->m_WindowClass == inWindowClass) &&
        (!mustBeVisible || window->m_Visible))
      return window;
  return nullptr;
}

WindowRef GetNextWindow(WindowRef window) {
  auto& z = TheWindowState().zOrder;
  auto found = std::find(z.begin(), z.end(), Impl(window));
  // Returns null when the window is not in the list or is the last one.
  return found == z.end() || found + 1 == z.end() ? nullptr : *(found + 1);
}

OSStatus CollapseWindow(WindowRef window, Boolean collapse) {
  if (OSStatus err = standin_tb::EnterCall("CollapseWindow"))
    return err;
  if (window == nullptr)
    return errInvalidWindowRef;
  WindowImpl* impl = Impl(window);
  // When the window is already in the requested state, no event is sent and the order stays as it
  // was.
  if (impl->m_Collapsed == (collapse != 0))
    return noErr;
  impl->m_Collapsed = collapse;
  CFRetain(impl);
  SendWindowEvent(impl, collapse ? kEventWindowCollapsed : kEventWindowExpanded);
  // Collapsed, the window steps back behind the others and the front one that is not collapsed
  // becomes active; expanded, it comes to the front active again.
  if (!impl->m_Disposed) {
    if (collapse)
      SendBehind(impl, nullptr);
    else
      SelectWindow(impl);
  }
  CFRelease(impl);
  return noErr;
}

Boolean IsWindowCollapsed(WindowRef window) {
  return window && Impl(window)->m_Collapsed;
}

OSStatus GetWindowBounds(WindowRef window, WindowRegionCode regionCode, Rect* globalBounds) {
  if (OSStatus err = standin_tb::EnterCall("GetWindowBounds"))
    return err;
  if (window == nullptr || globalBounds == nullptr)
    return errInvalidWindowRef;
  WindowImpl* impl = Impl(window);
  const Rect structure = impl->Structure();
  switch (regionCode) {
    case kWindowStructureRgn:
      *globalBounds = structure;
      return noErr;
    case kWindowContentRgn:
    case kWindowGlobalPortRgn:
      *globalBounds = impl->m_Content;
      // A collapsed window reports an empty content region, with its top kept.
      if (impl->m_Collapsed)
        globalBounds->bottom = globalBounds->top;
      return noErr;
    case kWindowTitleBarRgn:
      *globalBounds = Rect{structure.top, structure.left,
                           static_cast<short>(structure.top + impl->TitleBar()), structure.right};
      return noErr;
    default:
      return paramErr;
  }
}

OSStatus SetWindowBounds(WindowRef window, WindowRegionCode regionCode, const Rect* globalBounds) {
  if (OSStatus err = standin_tb::EnterCall("SetWindowBounds"))
    return err;
  if (window == nullptr || globalBounds == nullptr)
    return errInvalidWindowRef;
  WindowImpl* impl = Impl(window);
  const Rect previous = impl->Structure();
  if (regionCode == kWindowContentRgn) {
    // Content bounds are taken exactly as given; this file does not check them against the resize
    // limits.
    impl->m_Content = *globalBounds;
  } else if (regionCode == kWindowStructureRgn) {
    impl->m_Content = *globalBounds;
    // The structure's top sits above the content: with Top() 30, a structure top of 50 gives a
    // content top of 80, and the bottom is unchanged.
    impl->m_Content.top = static_cast<short>(impl->m_Content.top + impl->Top());
  } else {
    return paramErr;
  }
  impl->LayOutViews();
  SendBoundsChanged(impl, 0, previous);
  return noErr;
}

OSStatus TransitionWindowWithOptions(WindowRef inWindow, WindowTransitionEffect,
                                     WindowTransitionAction inAction, const HIRect* inBounds,
                                     Boolean, TransitionWindowOptions*) {
  if (inWindow == nullptr)
    return errInvalidWindowRef;
  // Every call is counted once the window is known, even when the action then fails.
  ++standin_tb::TheLiveCounts().transitions[inWindow];
  switch (inAction) {
    case kWindowShowTransitionAction:
      ShowWindow(inWindow);
      break;
    case kWindowHideTransitionAction:
      HideWindow(inWindow);
      break;
    case kWindowMoveTransitionAction:
    case kWindowResizeTransitionAction: {
      if (inBounds == nullptr)
        return paramErr;
      // Where the animation would end.
      const Rect bounds{static_cast<short>(std::lround(inBounds->origin.y)),
                        static_cast<short>(std::lround(inBounds->origin.x)),
                        static_cast<short>(std::lround(CGRectGetMaxY(*inBounds))),
                        static_cast<short>(std::lround(CGRectGetMaxX(*inBounds)))};
      // The window jumps straight to the end bounds with no animation.
      return SetWindowBounds(inWindow, kWindowStructureRgn, &bounds);
    }
    default:
      return paramErr;
  }
  return noErr;
}

OSStatus TransitionWindow(WindowRef inWindow, WindowTransitionEffect inEffect,
                          WindowTransitionAction inAction, const Rect* inRect) {
  if (inRect == nullptr)
    return TransitionWindowWithOptions(inWindow, inEffect, inAction, nullptr, false, nullptr);
  // Converts the QuickDraw rectangle to an origin and a size.
  const HIRect bounds = CGRectMake(inRect->left, inRect->top, inRect->right - inRect->left,
                                   inRect->bottom - inRect->top);
  return TransitionWindowWithOptions(inWindow, inEffect, inAction, &bounds, false, nullptr);
}

void SizeWindow(WindowRef theWindow, short w, short h, Boolean) {
  if (standin_tb::EnterCall("SizeWindow") != noErr || theWindow == nullptr)
    return;
  Rect content{0, 0, 0, 0};
  GetWindowBounds(theWindow, kWindowContentRgn, &content);
  // Keeps the content's top-left and sets only its width and height.
  content.right = static_cast<short>(content.left + w);
  content.bottom = static_cast<short>(content.top + h);
  SetWindowBounds(theWindow, kWindowContentRgn, &content);
}

void DragWindow(WindowRef window, Point startPt, const Rect*) {
  if (window == nullptr)
    return;
  const Rect start = Impl(window)->Structure();
  // Moves the structure by the mouse's offset from the start point. Example: a structure at left
  // 100 with the drag starting at h 150 moves to left 120 when the mouse reaches h 170.
  auto follow = [&](Point mouse) {
    MoveWindowStructure(window, static_cast<short>(start.left + mouse.h - startPt.h),
                        static_cast<short>(start.top + mouse.v - startPt.v));
  };
  StandIn_Input input;
  bool moved = false;
  // Consumes tracking input until a mouse-up arrives or the input runs out; other input kinds are
  // skipped.
  while (standin_tb::NextTrackingInput(input)) {
    if (input.kind != StandIn_InputKind::MouseMoved && input.kind != StandIn_InputKind::MouseUp)
      continue;
    // Point stores v first and h second.
    const Point mouse{static_cast<short>(input.global.y), static_cast<short>(input.global.x)};
    StandIn_SetMouse(mouse);
    follow(mouse);
    moved = true;
    if (input.kind == StandIn_InputKind::MouseUp)
      break;
  }
  // If no movement was seen, the window follows the current global mouse once.
  if (!moved)
    follow(StandIn_GlobalMouse());
}

WindowPartCode FindWindow(Point thePoint, WindowRef* window) {
  if (window)
    *window = nullptr;
  const StandIn_Screen screen = StandIn_MainScreen();
  // The menu bar band is tested before any window.
  if (thePoint.v >= 0 && thePoint.v < screen.menuBarHeight && thePoint.h >= 0 &&
      thePoint.h < screen.width)
    return inMenuBar;
  for (WindowImpl* impl : TheWindowState().zOrder) {
    const Rect structure = impl->Structure();
    // Walks front to back and skips hidden windows and windows that ignore clicks; the first
    // structure that contains the point wins.
    if (!impl->m_Visible || (impl->m_Attributes & kWindowIgnoreClicksAttribute) ||
        thePoint.h < structure.left || thePoint.h >= structure.right ||
        thePoint.v < structure.top || thePoint.v >= structure.bottom)
      continue;
    if (window)
      *window = impl;
    if (thePoint.v < structure.top + impl->TitleBar()) {
      // The title bar's buttons, 12 wide from 8 points in: close, collapse, zoom.
      const int x = thePoint.h - structure.left;
      const WindowAttributes attributes = impl->m_Attributes;
      if (x >= 8 && x < 20 && (attributes & kWindowCloseBoxAttribute))
        return inGoAway;
      if (x >= 28 && x < 40 && (attributes & kWindowCollapseBoxAttribute))
        return inCollapseBox;
      // The zoom part reports the direction a click would zoom, as StandardHandler does.
      if (x >= 48 && x < 60 && (attributes & kWindowFullZoomAttribute))
        return impl->InStandardState() ? inZoomIn : inZoomOut;
      return inDrag;
    }
    const Rect& content = impl->m_Content;
    // The grow area is the content's bottom-right 15 by 15 corner, matching the grow box frame set
    // in LayOutViews.
    if ((impl->m_Attributes & kWindowResizableAttribute) && thePoint.h >= content.right - 15 &&
        thePoint.v >= content.bottom - 15)
      return inGrow;
    return inContent;
  }
  return inDesk;
}

OSStatus ZoomWindowIdeal(WindowRef inWindow, WindowPartCode inPartCode, Point*) {
  if (OSStatus err = standin_tb::EnterCall("ZoomWindowIdeal"))
    return err;
  if (inWindow == nullptr)
    return errInvalidWindowRef;
  WindowImpl* impl = Impl(inWindow);
  if (inPartCode != inZoomIn && inPartCode != inZoomOut)
    return paramErr;
  const bool out = inPartCode == inZoomOut;
  // Nothing to do, or no user state to go back to (the window opened at the standard state).
  const Rect& user = impl->m_UserState;
  // Nothing changes when the window is already in the requested state, or when zooming in without
  // a saved user state, which is an empty rectangle until the first zoom out.
  if (out == impl->InStandardState() ||
      (!out && (user.bottom <= user.top || user.right <= user.left)))
    return noErr;
  const Rect previous = impl->Structure();
  if (out) {
    // The current content is saved so a later zoom in can go back to it.
    impl->m_UserState = impl->m_Content;
    impl->m_Content = impl->StandardContent();
  } else {
    // Back to the user state, moved onto the screen and cut to it where it would reach past it.
    const Rect area = Available();
    Rect structure = user;
    structure.top = static_cast<short>(structure.top - impl->Top());
    // Example: with Top() 30, a saved content 900 high gives a structure 930 high. In an available
    // area 740 high it is cut to 740 and placed at the area's top.
    const int width = std::min(structure.right - structure.left, area.right - area.left);
    const int height = std::min(structure.bottom - structure.top, area.bottom - area.top);
    structure = PlaceInArea(structure, width, height, area);
    // Converts the placed structure back to content, so the content is shorter than the structure
    // by Top().
    structure.top = static_cast<short>(structure.top + impl->Top());
    impl->m_Content = structure;
  }
  impl->LayOutViews();
  CFRetain(impl);
  SendBoundsChanged(impl, kWindowBoundsChangeZoom, previous);
  SendWindowEvent(impl, kEventWindowZoomed);
  CFRelease(impl);
  return noErr;
}

OSStatus ConstrainWindowToScreen(WindowRef inWindowRef, WindowRegionCode, UInt32 inOptions,
                                 const Rect* inScreenRect, Rect* outStructure) {
  if (OSStatus err = standin_tb::EnterCall("ConstrainWindowToScreen"))
    return err;
  if (inWindowRef == nullptr)
    return errInvalidWindowRef;
  WindowImpl* impl = Impl(inWindowRef);
  // Without a screen rectangle, the main screen minus the menu bar is used.
  const Rect area = inScreenRect ? *inScreenRect : Available();
  Rect structure = impl->Structure();
  const int areaWidth = area.right - area.left;
  const int areaHeight = area.bottom - area.top;
  int width = structure.right - structure.left;
  int height = structure.bottom - structure.top;
  const bool fits = width <= areaWidth && height <= areaHeight;
  // A structure that does not fit is shrunk to the area when resizing is allowed. Otherwise it
  // stays where it is unless moving regardless of fit was asked for.
  if (!fits && (inOptions & kWindowConstrainMayResize)) {
    width = std::min(width, areaWidth);
    height = std::min(height, areaHeight);
  } else if (!fits && !(inOptions & kWindowConstrainMoveRegardlessOfFit)) {
    if (outStructure)
      *outStructure = structure;
    return noErr;
  }
  structure = PlaceInArea(structure, width, height, area);
  if (outStructure)
    *outStructure = structure;
  // In calc-only mode the result is reported and the window is not changed.
  if (inOptions & kWindowConstrainCalcOnly)
    return noErr;
  return SetWindowBounds(inWindowRef, kWindowStructureRgn, &structure);
}

OSStatus MoveWindowStructure(WindowRef window, short hGlobal, short vGlobal) {
  if (OSStatus err = standin_tb::EnterCall("MoveWindowStructure"))
    return err;
  if (window == nullptr)
    return errInvalidWindowRef;
  const Rect previous = Impl(window)->Structure();
  MoveStructureTo(Impl(window), hGlobal, vGlobal);
  // A bounds event is sent only when the structure's top-left actually moved.
  if (previous.left != hGlobal || previous.top != vGlobal)
    SendBoundsChanged(Impl(window), 0, previous);
  return noErr;
}

OSStatus SetWindowResizeLimits(WindowRef inWindow, const HISize* inMinLimits,
                               const HISize* inMaxLimits) {
  if (OSStatus err = standin_tb::EnterCall("SetWindowResizeLimits"))
    return err;
  if (inWindow == nullptr)
    return errInvalidWindowRef;
  if (inMinLimits)
    Impl(inWindow)->m_Minimum = *inMinLimits;
  if (inMaxLimits)
    Impl(inWindow)->m_Maximum = *inMaxLimits;
  return noErr;
}

OSStatus GetWindowResizeLimits(WindowRef inWindow, HISize* outMinLimits, HISize* outMaxLimits) {
  if (OSStatus err = standin_tb::EnterCall("GetWindowResizeLimits"))
    return err;
  if (inWindow == nullptr)
    return errInvalidWindowRef;
  if (outMinLimits)
    *outMinLimits = Impl(inWindow)->m_Minimum;
  if (outMaxLimits)
    *outMaxLimits = Impl(inWindow)->m_Maximum;
  return noErr;
}

OSStatus RepositionWindow(WindowRef window, WindowRef parentWindow, WindowPositionMethod method) {
  if (OSStatus err = standin_tb::EnterCall("RepositionWindow"))
    return err;
  if (window == nullptr)
    return errInvalidWindowRef;
  WindowImpl* impl = Impl(window);
  const bool onParent = method == kWindowCenterOnParentWindow ||
                        method == kWindowCascadeOnParentWindow ||
                        method == kWindowAlertPositionOnParentWindow;
  // The on-parent methods need a parent window; the parent-screen methods use the main screen.
  if (onParent && parentWindow == nullptr)
    return paramErr;
  const Rect area = onParent ? Impl(parentWindow)->Structure() : Available();
  const Rect structure = impl->Structure();
  const int width = structure.right - structure.left;
  const int height = structure.bottom - structure.top;
  const int areaWidth = area.right - area.left;
  const int areaHeight = area.bottom - area.top;
  // Centered by default. Example: a 400 by 300 window in an area from (0, 22) to (1024, 768) gets
  // left 312 and top 245.
  int left = area.left + (areaWidth - width) / 2;
  int top = area.top + (areaHeight - height) / 2;
  switch (method) {
    case kWindowCenterOnMainScreen:
    case kWindowCenterOnParentWindow:
    case kWindowCenterOnParentWindowScreen:
      break;
    case kWindowAlertPositionOnMainScreen:
    case kWindowAlertPositionOnParentWindow:
    case kWindowAlertPositionOnParentWindowScreen:
      // Alert position puts the window a third of the way down: with the numbers above, top is 22
      // + 446 / 3 = 170.
      top = area.top + (areaHeight - height) / 3;
      break;
    case kWindowCascadeOnMainScreen:
    case kWindowCascadeOnParentWindowScreen:
    case kWindowCascadeStartAtParentWindowScreen:
    case kWindowCascadeOnParentWindow: {
      // Cascading puts the window 20 right of and 20 below the parent's structure, or of the
      // available area, replacing the centered position.
      const Rect base = parentWindow ? Impl(parentWindow)->Structure() : Available();
      left = base.left + 20;
      top = base.top + 20;
      break;
    }
    default:
      return paramErr;
  }
  // Moves the window without sending a bounds-changed event.
  MoveStructureTo(impl, static_cast<short>(left), static_cast<short>(top));
  return noErr;
}

OSStatus GetAvailableWindowPositioningBounds(void*, Rect* outAvailableRect) {
  if (OSStatus err = standin_tb::EnterCall("GetAvailableWindowPositioningBounds"))
    return err;
  if (outAvailableRect == nullptr)
    return paramErr;
  *outAvailableRect = Available();
  return noErr;
}

OSStatus SetWindowProperty(WindowRef window, PropertyCreator propertyCreator,
                           PropertyTag propertyTag, ByteCount propertySize,
                           const void* propertyBuffer) {
  if (window == nullptr)
    return errInvalidWindowRef;
  if (OSStatus err = standin_tb::EnterCall("SetWindowProperty"))
    return err;
  auto bytes = static_cast<const UInt8*>(propertyBuffer);
  // Any earlier value for the same key is replaced by a copy of the new bytes.
  Impl(window)->m_Properties[{propertyCreator, propertyTag}].assign(bytes, bytes + propertySize);
  return noErr;
}

OSStatus GetWindowProperty(WindowRef window, PropertyCreator propertyCreator,
                           PropertyTag propertyTag, ByteCount bufferSize, ByteCount* actualSize,
                           void* propertyBuffer) {
  if (OSStatus err = standin_tb::EnterCall("GetWindowProperty"))
    return err;
  if (window == nullptr)
    return errInvalidWindowRef;
  auto& properties = Impl(window)->m_Properties;
  auto found = properties.find({propertyCreator, propertyTag});
  if (found == properties.end())
    return errWindowPropertyNotFound;
  if (actualSize)
    *actualSize = found->second.size();
  if (propertyBuffer)
    std::memcpy(propertyBuffer, found->second.data(), std::min(bufferSize, found->second.size()));
  return noErr;
}

OSStatus GetWindowPropertySize(WindowRef window, PropertyCreator creator, PropertyTag tag,
                               ByteCount* size) {
  if (OSStatus err = standin_tb::EnterCall("GetWindowPropertySize"))
    return err;
  // A zero-size query with no buffer reports only the size, or errWindowPropertyNotFound.
  return GetWindowProperty(window, creator, tag, 0, size, nullptr);
}

OSStatus RemoveWindowProperty(WindowRef window, PropertyCreator propertyCreator,
                              PropertyTag propertyTag) {
  if (OSStatus err = standin_tb::EnterCall("RemoveWindowProperty"))
    return err;
  if (window == nullptr)
    return errInvalidWindowRef;
  // erase returns the number of entries removed, 0 or 1.
  return Impl(window)->m_Properties.erase({propertyCreator, propertyTag})
             ? noErr
             : errWindowPropertyNotFound;
}

OSStatus ShowSheetWindow(WindowRef inSheet, WindowRef inParentWindow) {
  if (inSheet == nullptr || inParentWindow == nullptr)
    return errInvalidWindowRef;
  if (OSStatus err = standin_tb::EnterCall("ShowSheetWindow"))
    return err;
  WindowImpl* sheet = Impl(inSheet);
  if (sheet->m_WindowClass != kSheetWindowClass && sheet->m_WindowClass != kSheetAlertWindowClass)
    return paramErr;
  // The parent is set before Arrange so the sheet lands directly in front of it.
  sheet->m_SheetParent = Impl(inParentWindow);
  Arrange();
  const Rect parent = Impl(inParentWindow)->m_Content;
  const Rect structure = sheet->Structure();
  const int width = structure.right - structure.left;
  // Centers the sheet's structure horizontally on the parent's content and aligns its top with the
  // content's top. Example: parent content 100 to 700 wide with a sheet 400 wide gives left 200.
  MoveStructureTo(sheet, static_cast<short>(parent.left + (parent.right - parent.left - width) / 2),
                  parent.top);
  ShowWindow(sheet);
  return noErr;
}

OSStatus HideSheetWindow(WindowRef inSheet) {
  if (inSheet == nullptr)
    return errInvalidWindowRef;
  if (OSStatus err = standin_tb::EnterCall("HideSheetWindow"))
    return err;
  WindowImpl* sheet = Impl(inSheet);
  if (sheet->m_SheetParent == nullptr)
    return paramErr;
  // The parent link is cleared before hiding, so activation no longer passes from the sheet to the
  // parent.
  sheet->m_SheetParent = nullptr;
  HideWindow(sheet);
  return noErr;
}

OSStatus GetSheetWindowParent(WindowRef inSheet, WindowRef* outParentWindow) {
  if (OSStatus err = standin_tb::EnterCall("GetSheetWindowParent"))
    return err;
  if (inSheet == nullptr || outParentWindow == nullptr)
    return errInvalidWindowRef;
  *outParentWindow = Impl(inSheet)->m_SheetParent;
  return noErr;
}

void StandIn_SetMainScreen(Rect bounds, short menuBarHeight) {
  // Only the rectangle's width and height are used; its origin is ignored.
  StandIn_SetMainScreen(StandIn_Screen{static_cast<SInt16>(bounds.right - bounds.left),
                                       static_cast<SInt16>(bounds.bottom - bounds.top),
                                       menuBarHeight});
}
