// Views and controls of the Mac stand-in (see HIToolbox/HIView.h and HIToolbox/Controls.h).
#include "iStandInControlDrawing.h"
#include "iStandInRedraw.h"
#include "iStandInToolbox.h"

#include <HIToolbox/Appearance.h>

#include <algorithm>
#include <set>

// Implements views and controls as StandIn_ViewImpl objects kept in a tree through m_Superview and
// m_Subviews, where each superview holds one reference to every subview it lists. Most public
// calls run standin_tb::EnterCall first, then change a field, mark the view dirty for redraw and
// send a Carbon event to the view's own target. StandardHandler answers the control events a view
// receives: hit testing, tracking, data tags and drawing. Control data travels as
// kEventControlSetData and kEventControlGetData events, so a program's handlers can answer before
// HandleSetData and HandleGetData store tagged bytes. Frames are relative to the superview, and
// points convert between views by summing frame origins up to the root.
const HIViewID kHIViewWindowContentID = {0x77696e64, 1};  // 'wind', 1
const HIViewID kHIViewWindowGrowBoxID = {0x67726f77, 0};  // 'grow', 0

namespace {

// Built once on first use. These kinds are the ones StandIn_NewView accepts, the ones
// ClassIDOfKind prefixes and the ones TakesDataTag treats as system controls.
const std::set<std::string>& NibKinds() {
  static const std::set<std::string> kinds{
      "push", "check",    "popup",   "slider", "progress",  "statictext", "icon",    "bevel",
      "tab",  "userpane", "placard", "image",  "segmented", "scrollview", "browser", "textview"};
  return kinds;
}

std::string ClassIDOfKind(const std::string& kind) {
  // A listed kind gains the prefix, so "push" becomes "com.apple.hiview.push". Any other string,
  // such as a full class ID from NewHIViewObject, is used unchanged.
  return NibKinds().count(kind) ? "com.apple.hiview." + kind : kind;
}

// Sums the origins of the view and of each ancestor below the root; the root's own origin is left
// out. With B at (5,5) inside A at (10,20) inside the root, B's offset is (15,25). A null view
// gives (0,0).
CGPoint RootOffset(StandIn_ViewImpl* view) {
  CGPoint offset{0, 0};
  for (; view && view->m_Superview; view = view->m_Superview) {
    offset.x += view->m_Frame.origin.x;
    offset.y += view->m_Frame.origin.y;
  }
  return offset;
}

OSStatus SendValueChanged(StandIn_ViewImpl* view) {
  // The view is the direct object and the handlers' status is returned, though SetClampedValue
  // does not look at it.
  standin_tb::EventHolder changed(kEventClassControl, kEventControlValueFieldChanged);
  ControlRef control = view;
  changed.Set(kEventParamDirectObject, typeControlRef, control);
  return changed.SendTo(&view->StandInCore().target);
}

// Sets the value within the bounds; reports a real change.
void SetClampedValue(StandIn_ViewImpl* view, SInt32 value) {
  // The value is clamped against m_Maximum first, then m_Minimum: with range 0..2, 5 becomes 2 and
  // -3 becomes 0. Nothing is marked or sent when the clamped value equals the current one.
  value = std::max(view->m_Minimum, std::min(view->m_Maximum, value));
  if (value == view->m_Value)
    return;
  view->m_Value = value;
  standin_tb::MarkDirty(view);
  SendValueChanged(view);
}

// A pop-up button's menu opens over it, pressed, and follows the mouse; the item chosen becomes the
// value. False when nothing was chosen.
bool TrackPopUpButton(StandIn_ViewImpl* view, EventRef track) {
  MenuRef menu = view->m_Menu.Get();
  // Without a menu nothing is tracked, and the caller treats the click as no hit.
  if (menu == nullptr)
    return false;
  HIPoint press{0, 0};
  // If the event has no mouse location, the press stays at (0,0), the view's top-left corner.
  standin_tb::Get(track, kEventParamMouseLocation, typeHIPoint, &press);
  const HIPoint topLeft = standin_tb::ViewToGlobal(view, CGPointMake(0, 0));
  const CGRect button =
      CGRectMake(topLeft.x, topLeft.y, view->m_Frame.size.width, view->m_Frame.size.height);
  // The hilite and value-change handlers may release the view, so an extra reference keeps it
  // alive until tracking ends.
  CFRetain(view);
  HiliteControl(view, kControlMenuPart);
  // The current value picks the item shown as current, with negative values taken as 0. A returned
  // 0 means no item was chosen.
  const MenuItemIndex chosen =
      standin_tb::TrackPopUpMenu(menu, button, standin_tb::ViewToGlobal(view, press),
                                 static_cast<MenuItemIndex>(std::max<SInt32>(0, view->m_Value)));
  HiliteControl(view, kControlNoPart);
  // The item index goes through the control's range, so an index above m_Maximum is stored as
  // m_Maximum.
  if (chosen != 0)
    SetClampedValue(view, chosen);
  CFRelease(view);
  return chosen != 0;
}

// Whether the view takes data of the tag. The system's controls know their own tags only; user
// panes and custom views keep whatever their program gives them.
bool TakesDataTag(const StandIn_ViewImpl& view, ResType tag) {
  // Maps each system kind to the tags it accepts on set. System kinds missing from this map, such
  // as "push", accept no tag at all.
  static const std::map<std::string, std::set<ResType>> known{
      {"progress", {0x696e6465}},  // 'inde'
      {"icon", {0x636f6e74}},      // 'cont'
      {"bevel", {0x636f6e74}},     // 'cont'
      {"statictext",
       {kControlStaticTextCFStringTag, kControlStaticTextIsMultilineTag,
        kControlStaticTextTruncTag}},
  };
  // A user pane, or any kind outside NibKinds (including views made from a class ID), takes every
  // tag.
  if (view.m_Kind == "userpane" || !NibKinds().count(view.m_Kind))
    return true;
  auto found = known.find(view.m_Kind);
  return found != known.end() && found->second.count(tag) != 0;
}

// Reads tag, buffer and size from the event, then checks the tag and the size. It stores the value
// and marks the view dirty only when the stored value really changes.
OSStatus HandleSetData(StandIn_ViewImpl* view, EventRef event) {
  ResType tag = 0;
  Ptr buffer = nullptr;
  Size size = 0;
  standin_tb::Get(event, kEventParamControlDataTag, typeEnumeration, &tag);
  standin_tb::Get(event, kEventParamControlDataBuffer, typePtr, &buffer);
  standin_tb::Get(event, kEventParamControlDataBufferSize, typeLongInteger, &size);
  if (!TakesDataTag(*view, tag))
    return errDataNotSupported;
  // Checked after the tag, so an unknown tag reports errDataNotSupported even when the buffer is
  // null.
  if (buffer == nullptr || size < 0)
    return paramErr;
  if (tag == kControlStaticTextCFStringTag && view->m_Kind == "statictext") {
    // The buffer holds the CFStringRef itself, not its characters, so its size must be exactly one
    // pointer.
    if (size != static_cast<Size>(sizeof(CFStringRef)))
      return errDataSizeMismatch;
    CFStringRef text = nullptr;
    std::memcpy(&text, buffer, sizeof text);
    // The text it shows already: nothing to redraw (a timer may set it at every firing).
    const bool same =
        (text == nullptr) == (view->m_Text.Get() == nullptr) &&
        (text == nullptr || standin_tb::Units(text) == standin_tb::Units(view->m_Text.Get()));
    // Retained before Reset so the view owns a reference of its own, apart from the caller's.
    if (text)
      CFRetain(text);
    view->m_Text.Reset(text);
    if (!same)
      standin_tb::MarkDirty(view);
    return noErr;
  }
  // The other static-text tags carry a TruncCode for the truncation tag and a Boolean for the
  // rest. A wrong size fails before anything is stored.
  if (view->m_Kind == "statictext" &&
      size != static_cast<Size>(tag == kControlStaticTextTruncTag ? sizeof(TruncCode)
                                                                  : sizeof(Boolean)))
    return errDataSizeMismatch;
  // operator[] creates an empty entry for a tag not seen before, and the comparison below then
  // decides. Setting identical bytes again leaves the view unmarked.
  std::vector<UInt8>& data = view->m_Data[tag];
  if (data.size() == static_cast<std::size_t>(size) && std::equal(data.begin(), data.end(), buffer))
    return noErr;
  data.assign(buffer, buffer + size);
  standin_tb::MarkDirty(view);
  return noErr;
}

// A null buffer asks only for the size; with a buffer, the size must match exactly. Either way,
// the value's real size is written back into the event's buffer-size parameter, where
// SendDataEvent reads it.
OSStatus HandleGetData(StandIn_ViewImpl* view, EventRef event) {
  ResType tag = 0;
  Ptr buffer = nullptr;
  Size size = 0;
  standin_tb::Get(event, kEventParamControlDataTag, typeEnumeration, &tag);
  standin_tb::Get(event, kEventParamControlDataBuffer, typePtr, &buffer);
  standin_tb::Get(event, kEventParamControlDataBufferSize, typeLongInteger, &size);
  std::vector<UInt8> bytes;
  // Static text hands out its CFStringRef, pointer-sized, instead of bytes from m_Data.
  if (tag == kControlStaticTextCFStringTag && view->m_Kind == "statictext") {
    CFStringRef text = view->m_Text.Get();
    bytes.resize(sizeof text);
    if (buffer != nullptr) {
      if (size != static_cast<Size>(sizeof text))
        return errDataSizeMismatch;
      if (text)
        CFRetain(text);  // the caller releases its copy
      std::memcpy(buffer, &text, sizeof text);
    }
  } else if (tag == kControlPopupButtonMenuRefTag && view->m_Kind == "popup") {
    // The pop-up's menu is copied out without a CFRetain, unlike the static text's string.
    MenuRef menu = view->m_Menu.Get();
    bytes.resize(sizeof menu);
    if (buffer != nullptr) {
      if (size != static_cast<Size>(sizeof menu))
        return errDataSizeMismatch;
      std::memcpy(buffer, &menu, sizeof menu);
    }
  } else {
    // Any other tag answers only if an earlier set stored bytes under it.
    auto found = view->m_Data.find(tag);
    if (found == view->m_Data.end())
      return errDataNotSupported;
    bytes = found->second;
    if (buffer != nullptr) {
      if (size != static_cast<Size>(bytes.size()))
        return errDataSizeMismatch;
      std::copy(bytes.begin(), bytes.end(), buffer);
    }
  }
  // This is the pointer size for the string and menu tags, and the byte count for stored data.
  Size actual = static_cast<Size>(bytes.size());
  SetEventParameter(event, kEventParamControlDataBufferSize, typeLongInteger, sizeof actual,
                    &actual);
  return noErr;
}

// Packs a set or get request into a control event and sends it to the control's target, so program
// handlers can answer before StandardHandler. An unhandled event becomes errDataNotSupported.
// sizeBack, when given, receives the buffer-size parameter after sending.
OSStatus SendDataEvent(UInt32 kind, ControlRef control, ControlPartCode part, ResType tag,
                       Size size, const void* data, Size* sizeBack) {
  if (control == nullptr)
    return errUnknownControl;
  standin_tb::EventHolder event(kEventClassControl, kind);
  event.Set(kEventParamDirectObject, typeControlRef, control);
  event.Set(kEventParamControlPart, typeControlPartCode, part);
  event.Set(kEventParamControlDataTag, typeEnumeration, tag);
  // The event carries a mutable Ptr. HandleSetData only reads through it, while get requests write
  // into the caller's buffer.
  Ptr buffer = static_cast<Ptr>(const_cast<void*>(data));
  event.Set(kEventParamControlDataBuffer, typePtr, buffer);
  event.Set(kEventParamControlDataBufferSize, typeLongInteger, size);
  OSStatus status = event.SendTo(&control->StandInCore().target);
  if (status == eventNotHandledErr)
    status = errDataNotSupported;
  if (sizeBack)
    standin_tb::Get(event.Get(), kEventParamControlDataBufferSize, typeLongInteger, sizeBack);
  return status;
}

// Sends the view an event that carries only the view.
void SendPlainControlEvent(StandIn_ViewImpl* view, UInt32 kind) {
  standin_tb::EventHolder event(kEventClassControl, kind);
  ControlRef control = view;
  event.Set(kEventParamDirectObject, typeControlRef, control);
  // The handlers' status is dropped; these announcements need no answer.
  event.SendTo(&view->StandInCore().target);
}

// The enabling and activation calls: one state flag of the view, set or cleared; a real change
// is announced with the kind of event the value asks for.
OSStatus SetViewState(char const* call, ControlRef control, bool StandIn_ViewImpl::*state,
                      bool value, UInt32 changedKind) {
  // A nonzero status from standin_tb::EnterCall ends the call before any other check, and that
  // status is returned.
  if (OSStatus err = standin_tb::EnterCall(call))
    return err;
  if (control == nullptr)
    return paramErr;
  StandIn_ViewImpl* view = standin_tb::View(control);
  // Setting a flag to the value it already has sends no event, so enabling an enabled control does
  // nothing.
  if (view->*state == value)
    return noErr;
  view->*state = value;
  standin_tb::MarkDirty(view);
  CFRetain(view);  // a handler may let it go
  SendPlainControlEvent(view, changedKind);
  CFRelease(view);
  return noErr;
}

}  // namespace

// Sets up defaults by kind. Checkboxes get a maximum of 2, sliders and progress bars 100, pop-ups
// an empty menu, text views a text object pointing back at the view, and browsers a browser model.
// Other kinds keep the member defaults.
StandIn_ViewImpl::StandIn_ViewImpl(const std::string& viewKind)
    : StandIn_HIView(standin_tb::HIObjectTypeID()),
      m_Kind(viewKind) {
  StandInCore().classID = ClassIDOfKind(viewKind);
  // Counted under the class ID, not the kind, so a view made from "push" and one made from its
  // full class ID share one count.
  standin_tb::CountInstance(StandInCore().classID, +1);
  if (m_Kind == "check" || m_Kind == "slider" || m_Kind == "progress")
    m_Maximum = m_Kind == "check" ? 2 : 100;
  if (m_Kind == "popup") {
    MenuRef popupMenu = nullptr;
    // If CreateNewMenu leaves popupMenu null, m_Menu holds null and TrackPopUpButton tracks
    // nothing.
    CreateNewMenu(0, 0, &popupMenu);
    m_Menu.Reset(popupMenu);
  }
  if (m_Kind == "textview") {
    m_TextObject = std::make_unique<OpaqueTXNObject>();
    m_TextObject->view = this;
  }
  if (m_Kind == "browser")
    m_Browser = standin_tb::NewBrowserModel();
}

// Disposes the browser items, then drops the one reference held on each subview.
void StandIn_ViewImpl::Finalize() {
  if (m_Browser)
    standin_tb::DisposeBrowserItems(this);
  std::vector<StandIn_ViewImpl*> children;
  // Swapping the list out first means releasing a child never walks or changes m_Subviews
  // mid-loop. Each child's superview pointer is cleared so it stops naming this view.
  children.swap(m_Subviews);
  for (StandIn_ViewImpl* child : children) {
    child->m_Superview = nullptr;
    CFRelease(child);
  }
}

// Events not handled here go next to the superview. For a root view they go to its window's
// target, and a detached root has none.
EventTargetRef StandIn_ViewImpl::ParentTarget() const {
  if (m_Superview)
    return &m_Superview->StandInCore().target;
  return m_Window ? GetWindowEventTarget(m_Window) : nullptr;
}

// Order matters. Scrollable events, wheel scrolling on views with scroll bars, and browser keys
// are taken before the control-class check. Control events aimed at another view pass on
// untouched.
OSStatus StandIn_ViewImpl::StandardHandler(EventRef event) {
  if (GetEventClass(event) == kEventClassScrollable)
    return standin_tb::StandardScrollableEvent(this, event);
  if (GetEventClass(event) == kEventClassMouse && GetEventKind(event) == kEventMouseWheelMoved &&
      standin_tb::HasScrollBars(*this))
    return standin_tb::ScrollByWheel(this, event);
  if (m_Browser && GetEventClass(event) == kEventClassKeyboard &&
      GetEventKind(event) == kEventRawKeyDown)
    return standin_tb::BrowserKey(this, event);
  if (GetEventClass(event) != kEventClassControl)
    return eventNotHandledErr;
  ControlRef control = nullptr;
  standin_tb::Get(event, kEventParamDirectObject, typeControlRef, &control);
  if (control != this)
    return eventNotHandledErr;  // an event of a subview passing by
  switch (GetEventKind(event)) {
    case kEventControlHitTest: {
      // The location is in view coordinates and is tested against the bounds from (0,0) to the
      // frame size.
      HIPoint where{0, 0};
      GetEventParameter(event, kEventParamMouseLocation, typeHIPoint, nullptr, sizeof where,
                        nullptr, &where);
      const bool inside =
          CGRectContainsPoint(CGRectMake(0, 0, m_Frame.size.width, m_Frame.size.height), where);
      ControlPartCode part = kControlNoPart;
      // Tabs are asked even for a point outside, so TabAt decides alone. Every other kind reports
      // kControlNoPart outside the bounds.
      if (m_Kind == "tab")
        part = standin_tb::TabAt(*this, where);
      else if (inside && m_Kind == "scrollview")
        part = standin_tb::ScrollBarPartAt(*this, where);
      else if (inside && m_Browser && standin_tb::OnScrollBars(*this, where))
        part = standin_tb::ScrollBarPartAt(*this, where);
      else if (inside)
        part = standin_tb::ClickPart(*this);
      SetEventParameter(event, kEventParamControlPart, typeControlPartCode, sizeof part, &part);
      return noErr;
    }
    case kEventControlTrack: {
      // The part written back into the event is the part the program sees as hit. kControlNoPart
      // means the click produced no hit.
      ControlPartCode part = kControlNoPart;
      standin_tb::Get(event, kEventParamControlPart, typeControlPartCode, &part);
      HIPoint where{0, 0};
      standin_tb::Get(event, kEventParamMouseLocation, typeHIPoint, &where);
      // The browser's scroll bars are checked before its own click tracking, matching the hit test
      // above.
      if (m_Browser && standin_tb::OnScrollBars(*this, where)) {
        standin_tb::TrackScrollBar(this, where);
        part = kControlNoPart;  // the browser's own bars: no hit for the program
      } else if (m_Browser) {
        standin_tb::TrackBrowserClick(this, event);
      } else if (m_Kind == "popup") {
        if (!TrackPopUpButton(this, event))
          part = kControlNoPart;  // nothing chosen: no hit
      } else if (m_Kind == "slider") {
        part = standin_tb::TrackSlider(this, where);
      } else if (m_Kind == "scrollview") {
        part = standin_tb::TrackScrollBar(this, where);
      } else if (m_TextObject) {
        standin_tb::ClickIntoText(this, where);
        part = kControlNoPart;  // the text's own: no hit for the program
      } else if (!standin_tb::TrackUntilRelease(this, part)) {
        part = kControlNoPart;  // released outside: no hit
      } else if (m_Kind == "check") {
        // Any value other than the checked value, including 2, becomes 1; the checked value
        // becomes 0.
        SetClampedValue(this, m_Value == kControlCheckBoxCheckedValue ? 0 : 1);
      } else if (m_Kind == "tab") {
        SetClampedValue(this, part);  // the tab released over becomes the current one
      }
      // A tracker may leave the control highlighted. Clearing it here sends
      // kEventControlHiliteChanged only if a part was still lit.
      if (m_Hilite != kControlNoPart)
        HiliteControl(this, kControlNoPart);  // the mouse is up: tracking ends unhighlighted
      SetEventParameter(event, kEventParamControlPart, typeControlPartCode, sizeof part, &part);
      return noErr;
    }
    case kEventControlHit:
      // A nonzero command goes out as kEventCommandProcess before the hit moves on.
      if (m_Command != 0)
        standin_tb::SendControlCommand(this, m_Command);
      // The hit goes on to the superviews and the window, whose handlers learn of clicks on
      // their controls.
      return eventNotHandledErr;
    case kEventControlGetPartRegion:
      return standin_tb::StandardPartRegion(this, event);
    case kEventControlSetFocusPart:
      return standin_tb::StandardFocusPart(this, event);
    case kEventControlSetData:
      return HandleSetData(this, event);
    case kEventControlGetData:
      return HandleGetData(this, event);
    case kEventControlDraw:
      return standin_tb::DrawStandardView(this, event);
    default:
      return eventNotHandledErr;
  }
}

namespace standin_tb {

OSStatus SendControlCommand(StandIn_ViewImpl* view, UInt32 commandID) {
  // The command is flagged as coming from the control and names the view as its source, so command
  // handlers can tell which control sent it.
  HICommandExtended command{};
  command.attributes = kHICommandFromControl;
  command.commandID = commandID;
  command.source.control = view;
  EventHolder process(kEventClassCommand, kEventCommandProcess);
  process.Set(kEventParamDirectObject, typeHICommand, command);
  return process.SendTo(&view->StandInCore().target);
}

StandIn_ViewImpl* View(HIViewRef view) {
  // An unchecked cast: every HIViewRef and ControlRef used here is taken to be a StandIn_ViewImpl.
  // Null maps to null.
  return static_cast<StandIn_ViewImpl*>(view);
}

// The part reported when a click lands inside a view without special hit testing. Kinds not
// listed, such as static text or user panes, report kControlNoPart.
ControlPartCode ClickPart(const StandIn_ViewImpl& view) {
  const std::string& kind = view.m_Kind;
  if (kind == "push" || kind == "bevel")
    return kControlButtonPart;
  if (kind == "check")
    return kControlCheckBoxPart;
  if (kind == "popup")
    return kControlMenuPart;
  if (kind == "slider")
    return kControlIndicatorPart;
  if (kind == "icon")
    return kControlIconPart;
  if (kind == "browser")
    return kControlContentMetaPart;  // rows, cells and headers: the browser's own tracking
  if (kind == "textview")
    return kControlEditTextPart;
  return kControlNoPart;
}

StandIn_ViewImpl* RootOf(StandIn_ViewImpl* view) {
  // A null view gives null, and a detached view is its own root.
  while (view && view->m_Superview)
    view = view->m_Superview;
  return view;
}

StandIn_HIObject* NewHIViewObject(const std::string& classID) {
  // The string is a class ID and becomes the kind, so the constructor's per-kind setup runs only
  // when it equals one of the short kind names.
  return new StandIn_ViewImpl(classID);
}

}  // namespace standin_tb

HIViewRef StandIn_NewView(const char* kind, HIRect frame) {
  // Only the short names in NibKinds are accepted; null or anything else gives null. The new view
  // is detached, and its frame counts from whatever superview it joins later.
  if (kind == nullptr || !NibKinds().count(kind))
    return nullptr;
  auto view = new StandIn_ViewImpl(kind);
  view->m_Frame = frame;
  return view;
}

WindowRef HIViewGetWindow(HIViewRef inView) {
  // Only the root view records its window, so every view answers through its root, and a detached
  // tree gives null.
  StandIn_ViewImpl* root = standin_tb::RootOf(standin_tb::View(inView));
  return root ? root->m_Window : nullptr;
}

OSStatus HIViewFindByID(HIViewRef inStartView, HIViewID inID, HIViewRef* outView) {
  if (OSStatus err = standin_tb::EnterCall("HIViewFindByID"))
    return err;
  // outView is cleared before the argument checks, so a failed search never leaves an old value
  // behind.
  if (outView)
    *outView = nullptr;
  if (inStartView == nullptr || outView == nullptr)
    return paramErr;
  // Depth-first from the start view, which can itself match. Children are pushed in reverse so the
  // first subview pops first. For root R with children A (holding B) and C, the order is R, A, B,
  // C.
  std::vector<StandIn_ViewImpl*> pending{standin_tb::View(inStartView)};
  while (!pending.empty()) {
    StandIn_ViewImpl* view = pending.back();
    pending.pop_back();
    // Both signature and id must match. When IDs repeat, the first view in that order wins.
    if (view->m_Id.signature == inID.signature && view->m_Id.id == inID.id) {
      *outView = view;
      return noErr;
    }
    pending.insert(pending.end(), view->m_Subviews.rbegin(), view->m_Subviews.rend());
  }
  return errUnknownControl;
}

OSStatus HIViewAddSubview(HIViewRef inParent, HIViewRef inNewChild) {
  if (OSStatus err = standin_tb::EnterCall("HIViewAddSubview"))
    return err;
  if (inParent == nullptr || inNewChild == nullptr)
    return paramErr;
  StandIn_ViewImpl* parent = standin_tb::View(inParent);
  StandIn_ViewImpl* child = standin_tb::View(inNewChild);
  // Walks up from the parent, because embedding a view in itself or a descendant would make a
  // cycle.
  for (StandIn_ViewImpl* up = parent; up; up = up->m_Superview)
    if (up == child)
      return errCantEmbedIntoSelf;
  // The new reference is taken before the old superview lets go, so a child held only by its old
  // superview survives the move. Re-adding to the same parent moves it to the end of the list.
  CFRetain(child);
  if (child->m_Superview)
    HIViewRemoveFromSuperview(child);
  child->m_Superview = parent;
  parent->m_Subviews.push_back(child);
  // Marks the child's area in its new place.
  standin_tb::MarkDirty(child);
  return noErr;
}

OSStatus HIViewRemoveFromSuperview(HIViewRef inView) {
  if (OSStatus err = standin_tb::EnterCall("HIViewRemoveFromSuperview"))
    return err;
  if (inView == nullptr)
    return paramErr;
  StandIn_ViewImpl* view = standin_tb::View(inView);
  StandIn_ViewImpl* parent = view->m_Superview;
  if (parent == nullptr)
    return noErr;
  standin_tb::MarkDirty(view);  // what it showed
  auto& siblings = parent->m_Subviews;
  siblings.erase(std::find(siblings.begin(), siblings.end(), view));
  // Runs before m_Superview is cleared, while the view is still linked into its tree.
  standin_tb::ForgetFocusWithin(view);
  view->m_Superview = nullptr;
  CFRelease(view);  // may free it
  return noErr;
}

HIViewRef HIViewGetSuperview(HIViewRef inView) {
  return inView ? standin_tb::View(inView)->m_Superview : nullptr;
}

HIViewRef HIViewGetFirstSubview(HIViewRef inView) {
  if (inView == nullptr || standin_tb::View(inView)->m_Subviews.empty())
    return nullptr;
  return standin_tb::View(inView)->m_Subviews.front();
}

HIViewRef HIViewGetNextView(HIViewRef inView) {
  StandIn_ViewImpl* view = standin_tb::View(inView);
  if (view == nullptr || view->m_Superview == nullptr)
    return nullptr;
  auto& siblings = view->m_Superview->m_Subviews;
  // The next sibling is the one after this view in the superview's list. The last sibling and a
  // detached view give null.
  auto next = std::find(siblings.begin(), siblings.end(), view) + 1;
  return next == siblings.end() ? nullptr : *next;
}

HIViewRef HIViewGetLastSubview(HIViewRef inView) {
  if (inView == nullptr || standin_tb::View(inView)->m_Subviews.empty())
    return nullptr;
  return standin_tb::View(inView)->m_Subviews.back();
}

HIViewRef HIViewGetPreviousView(HIViewRef inView) {
  StandIn_ViewImpl* view = standin_tb::View(inView);
  if (view == nullptr || view->m_Superview == nullptr)
    return nullptr;
  auto& siblings = view->m_Superview->m_Subviews;
  auto found = std::find(siblings.begin(), siblings.end(), view);
  // The first sibling has no previous one and gives null.
  return found == siblings.begin() || found == siblings.end() ? nullptr : *(found - 1);
}

// The frame is relative to the superview, unlike HIViewGetBounds, whose origin is always (0,0).
OSStatus HIViewGetFrame(HIViewRef inView, HIRect* outRect) {
  if (OSStatus err = standin_tb::EnterCall("HIViewGetFrame"))
    return err;
  if (inView == nullptr || outRect == nullptr)
    return paramErr;
  *outRect = standin_tb::View(inView)->m_Frame;
  return noErr;
}

namespace {

// Moves or resizes the view and tells it (kEventControlBoundsChanged) when the frame changed.
void ChangeFrame(StandIn_ViewImpl* view, const CGRect& frame) {
  const CGRect previous = view->m_Frame;
  const UInt32 moved = kControlBoundsChangePositionChanged;
  const UInt32 resized = kControlBoundsChangeSizeChanged;
  // Position and size are flagged separately. Moving (10,10,100,20) to (15,10,100,20) sets only
  // the position flag, and an equal frame gives 0, so the call returns with no redraw or event.
  const UInt32 attributes = (CGPointEqualToPoint(previous.origin, frame.origin) ? 0 : moved) |
                            (CGSizeEqualToSize(previous.size, frame.size) ? 0 : resized);
  if (attributes == 0)
    return;
  standin_tb::MarkDirty(view);  // where it was, then where it is
  view->m_Frame = frame;
  standin_tb::MarkDirty(view);
  // Bounds handlers and the layout steps may release the view, so it is held until all of them
  // finish.
  CFRetain(view);
  standin_tb::EventHolder changed(kEventClassControl, kEventControlBoundsChanged);
  ControlRef control = view;
  changed.Set(kEventParamDirectObject, typeControlRef, control);
  changed.Set(kEventParamAttributes, typeUInt32, attributes);
  changed.Set(kEventParamPreviousBounds, typeHIRect, previous);
  changed.Set(kEventParamCurrentBounds, typeHIRect, frame);
  changed.SendTo(&view->StandInCore().target);
  // Only a size change refits scroll content and lays out subviews. A pure move leaves the
  // children alone, because their frames are relative to this view.
  if (attributes & kControlBoundsChangeSizeChanged) {
    standin_tb::FitScrollContent(view, previous.size);
    standin_tb::ApplySubviewLayout(view);
  }
  CFRelease(view);
}

}  // namespace

OSStatus HIViewSetFrame(HIViewRef inView, const HIRect* inRect) {
  if (OSStatus err = standin_tb::EnterCall("HIViewSetFrame"))
    return err;
  if (inView == nullptr || inRect == nullptr)
    return paramErr;
  ChangeFrame(standin_tb::View(inView), *inRect);
  return noErr;
}

OSStatus HIViewGetBounds(HIViewRef inView, HIRect* outRect) {
  if (OSStatus err = standin_tb::EnterCall("HIViewGetBounds"))
    return err;
  if (inView == nullptr || outRect == nullptr)
    return paramErr;
  const CGRect& frame = standin_tb::View(inView)->m_Frame;
  *outRect = CGRectMake(0, 0, frame.size.width, frame.size.height);
  return noErr;
}

OSStatus HIViewPlaceInSuperviewAt(HIViewRef inView, CGFloat inX, CGFloat inY) {
  if (OSStatus err = standin_tb::EnterCall("HIViewPlaceInSuperviewAt"))
    return err;
  if (inView == nullptr)
    return paramErr;
  StandIn_ViewImpl* view = standin_tb::View(inView);
  // Keeps the size, so only the position flag can be set.
  ChangeFrame(view, CGRectMake(inX, inY, view->m_Frame.size.width, view->m_Frame.size.height));
  return noErr;
}

OSStatus HIViewMoveBy(HIViewRef inView, CGFloat inDX, CGFloat inDY) {
  if (OSStatus err = standin_tb::EnterCall("HIViewMoveBy"))
    return err;
  if (inView == nullptr)
    return paramErr;
  StandIn_ViewImpl* view = standin_tb::View(inView);
  const CGRect frame = view->m_Frame;
  // The deltas are added to the current origin: moving (10,10) by (-4,6) gives (6,16).
  ChangeFrame(view, CGRectMake(frame.origin.x + inDX, frame.origin.y + inDY, frame.size.width,
                               frame.size.height));
  return noErr;
}

OSStatus HIViewConvertPoint(HIPoint* ioPoint, HIViewRef inSourceView, HIViewRef inDestView) {
  if (OSStatus err = standin_tb::EnterCall("HIViewConvertPoint"))
    return err;
  if (ioPoint == nullptr)
    return paramErr;
  StandIn_ViewImpl* source = standin_tb::View(inSourceView);
  StandIn_ViewImpl* dest = standin_tb::View(inDestView);
  // Views in different trees share no coordinate space and fail. A null source or destination
  // counts as the root, since RootOffset of null is (0,0).
  if (source && dest && standin_tb::RootOf(source) != standin_tb::RootOf(dest))
    return errInvalidWindowRef;
  const CGPoint from = RootOffset(source);
  const CGPoint to = RootOffset(dest);
  // Adds the source's offset and subtracts the destination's. (1,1) in a view at offset (15,25),
  // converted to a view at (10,20), becomes (6,6).
  ioPoint->x += from.x - to.x;
  ioPoint->y += from.y - to.y;
  return noErr;
}

OSStatus HIViewSetNeedsDisplay(HIViewRef inView, Boolean inNeedsDisplay) {
  if (OSStatus err = standin_tb::EnterCall("HIViewSetNeedsDisplay"))
    return err;
  if (inView == nullptr)
    return paramErr;
  StandIn_ViewImpl* view = standin_tb::View(inView);
  // false only clears the flag and leaves marked areas marked; m_DisplayRequests counts requests
  // for display only.
  view->m_NeedsDisplay = inNeedsDisplay;
  if (inNeedsDisplay) {
    ++view->m_DisplayRequests;
    standin_tb::MarkDirty(view);
  }
  return noErr;
}

OSStatus HIViewSetNeedsDisplayInRect(HIViewRef inView, const HIRect* inRect,
                                     Boolean inNeedsDisplay) {
  if (OSStatus err = standin_tb::EnterCall("HIViewSetNeedsDisplayInRect"))
    return err;
  if (inView == nullptr || inRect == nullptr)
    return paramErr;
  if (inNeedsDisplay) {
    StandIn_ViewImpl* view = standin_tb::View(inView);
    view->m_NeedsDisplay = true;
    ++view->m_DisplayRequests;
    // Only the given rect is marked. A false request leaves the flag untouched, unlike
    // HIViewSetNeedsDisplay.
    standin_tb::MarkDirty(view, *inRect);
  }
  return noErr;
}

Boolean HIViewGetNeedsDisplay(HIViewRef inView) {
  return inView && standin_tb::View(inView)->m_NeedsDisplay;
}

OSStatus HIViewSetVisible(HIViewRef inView, Boolean inVisible) {
  if (OSStatus err = standin_tb::EnterCall("HIViewSetVisible"))
    return err;
  if (inView == nullptr)
    return paramErr;
  StandIn_ViewImpl* view = standin_tb::View(inView);
  // Compared as booleans, so any nonzero inVisible equals true.
  if (view->m_Visible == (inVisible != 0))
    return noErr;
  // Hidden, it shows nothing to mark: mark what it showed before hiding it.
  if (!inVisible)
    standin_tb::MarkDirty(view);
  view->m_Visible = inVisible;
  // When showing, this mark covers the area the view now draws.
  standin_tb::MarkDirty(view);
  return noErr;
}

Boolean HIViewIsVisible(HIViewRef inView) {
  // A view is visible only when it and every ancestor are visible; a null view gives false.
  for (StandIn_ViewImpl* view = standin_tb::View(inView); view; view = view->m_Superview)
    if (!view->m_Visible)
      return false;
  return inView != nullptr;
}

Boolean HIViewIsLatentlyVisible(HIViewRef inView) {
  // Checks only the view's own flag, so a view inside a hidden superview can still answer true.
  return inView && standin_tb::View(inView)->m_Visible;
}

OSStatus HIViewChangeFeatures(HIViewRef inView, HIViewFeatures inFeaturesToSet,
                              HIViewFeatures inFeaturesToClear) {
  if (OSStatus err = standin_tb::EnterCall("HIViewChangeFeatures"))
    return err;
  if (inView == nullptr)
    return paramErr;
  HIViewFeatures& features = standin_tb::View(inView)->m_Features;
  // Clearing applies after setting, so a bit named in both ends up cleared.
  features = (features | inFeaturesToSet) & ~inFeaturesToClear;
  return noErr;
}

OSStatus HIViewGetFeatures(HIViewRef inView, HIViewFeatures* outFeatures) {
  if (OSStatus err = standin_tb::EnterCall("HIViewGetFeatures"))
    return err;
  if (inView == nullptr || outFeatures == nullptr)
    return paramErr;
  *outFeatures = standin_tb::View(inView)->m_Features;
  return noErr;
}

SInt32 GetControl32BitValue(ControlRef theControl) {
  return theControl ? standin_tb::View(theControl)->m_Value : 0;
}

void SetControl32BitValue(ControlRef theControl, SInt32 newValue) {
  // Goes through SetClampedValue, so out-of-range values are clamped and only a real change is
  // announced.
  if (theControl)
    SetClampedValue(standin_tb::View(theControl), newValue);
}

SInt32 GetControl32BitMinimum(ControlRef theControl) {
  return theControl ? standin_tb::View(theControl)->m_Minimum : 0;
}

void SetControl32BitMinimum(ControlRef theControl, SInt32 newMinimum) {
  if (theControl == nullptr)
    return;
  StandIn_ViewImpl* view = standin_tb::View(theControl);
  if (view->m_Minimum == newMinimum)
    return;
  view->m_Minimum = newMinimum;
  // A minimum above the maximum drags the maximum along, keeping minimum <= maximum, and the value
  // is then clamped again. With range 0..10 and value 3, a new minimum of 20 gives range 20..20
  // and value 20.
  view->m_Maximum = std::max(view->m_Maximum, newMinimum);
  standin_tb::MarkDirty(view);  // a value shown in proportion moves
  SetClampedValue(view, view->m_Value);
}

SInt32 GetControl32BitMaximum(ControlRef theControl) {
  return theControl ? standin_tb::View(theControl)->m_Maximum : 0;
}

void SetControl32BitMaximum(ControlRef theControl, SInt32 newMaximum) {
  if (theControl == nullptr)
    return;
  StandIn_ViewImpl* view = standin_tb::View(theControl);
  if (view->m_Maximum == newMaximum)
    return;
  view->m_Maximum = newMaximum;
  // Mirrors the minimum case. Range 5..10 with value 7 and a new maximum of 2 becomes 2..2 with
  // value 2.
  view->m_Minimum = std::min(view->m_Minimum, newMaximum);
  standin_tb::MarkDirty(view);
  SetClampedValue(view, view->m_Value);
}

OSStatus SetControlID(ControlRef inControl, const ControlID* inID) {
  if (OSStatus err = standin_tb::EnterCall("SetControlID"))
    return err;
  if (inControl == nullptr || inID == nullptr)
    return paramErr;
  standin_tb::View(inControl)->m_Id = *inID;
  return noErr;
}

OSStatus GetControlID(ControlRef inControl, ControlID* outID) {
  if (OSStatus err = standin_tb::EnterCall("GetControlID"))
    return err;
  if (inControl == nullptr || outID == nullptr)
    return paramErr;
  *outID = standin_tb::View(inControl)->m_Id;
  return noErr;
}

OSStatus GetControlByID(WindowRef inWindow, const ControlID* inID, ControlRef* outControl) {
  if (OSStatus err = standin_tb::EnterCall("GetControlByID"))
    return err;
  if (inWindow == nullptr || inID == nullptr)
    return paramErr;
  // Searches the window's whole view tree, starting from its root.
  return HIViewFindByID(HIViewGetRoot(inWindow), *inID, outControl);
}

OSStatus SetControlCommandID(ControlRef inControl, UInt32 inCommandID) {
  if (OSStatus err = standin_tb::EnterCall("SetControlCommandID"))
    return err;
  if (inControl == nullptr)
    return paramErr;
  // StandardHandler sends a nonzero command as kEventCommandProcess when the control is hit; 0
  // sends none.
  standin_tb::View(inControl)->m_Command = inCommandID;
  return noErr;
}

OSStatus GetControlCommandID(ControlRef inControl, UInt32* outCommandID) {
  if (OSStatus err = standin_tb::EnterCall("GetControlCommandID"))
    return err;
  if (inControl == nullptr || outCommandID == nullptr)
    return paramErr;
  *outCommandID = standin_tb::View(inControl)->m_Command;
  return noErr;
}

void SetControlReference(ControlRef theControl, SRefCon data) {
  if (theControl)
    standin_tb::View(theControl)->m_Reference = data;
}

SRefCon GetControlReference(ControlRef theControl) {
  return theControl ? standin_tb::View(theControl)->m_Reference : 0;
}

void SetControlAction(ControlRef theControl, ControlActionUPP actionProc) {
  if (theControl)
    standin_tb::View(theControl)->m_Action = actionProc;
}

ControlActionUPP GetControlAction(ControlRef theControl) {
  return theControl ? standin_tb::View(theControl)->m_Action : nullptr;
}

OSStatus SetControlTitleWithCFString(ControlRef inControl, CFStringRef inString) {
  if (OSStatus err = standin_tb::EnterCall("SetControlTitleWithCFString"))
    return err;
  if (inControl == nullptr)
    return paramErr;
  StandIn_ViewImpl* view = standin_tb::View(inControl);
  // Titles are compared as UTF-16 units, so setting the same text again skips the redraw.
  std::u16string title = standin_tb::Units(inString);
  if (title == view->m_Title)
    return noErr;
  view->m_Title = std::move(title);
  standin_tb::MarkDirty(view);
  return noErr;
}

OSStatus CopyControlTitleAsCFString(ControlRef inControl, CFStringRef* outString) {
  if (OSStatus err = standin_tb::EnterCall("CopyControlTitleAsCFString"))
    return err;
  if (inControl == nullptr || outString == nullptr)
    return paramErr;
  *outString = new StandIn_CFString(standin_tb::View(inControl)->m_Title);
  return noErr;
}

OSStatus EnableControl(ControlRef inControl) {
  // Enabling and disabling share m_Enabled and one event kind. Activation uses m_Active, with
  // separate activate and deactivate events.
  return SetViewState("EnableControl", inControl, &StandIn_ViewImpl::m_Enabled, true,
                      kEventControlEnabledStateChanged);
}

OSStatus DisableControl(ControlRef inControl) {
  return SetViewState("DisableControl", inControl, &StandIn_ViewImpl::m_Enabled, false,
                      kEventControlEnabledStateChanged);
}

Boolean IsControlEnabled(ControlRef inControl) {
  return inControl && standin_tb::View(inControl)->m_Enabled;
}

OSStatus ActivateControl(ControlRef inControl) {
  return SetViewState("ActivateControl", inControl, &StandIn_ViewImpl::m_Active, true,
                      kEventControlActivate);
}

OSStatus DeactivateControl(ControlRef inControl) {
  return SetViewState("DeactivateControl", inControl, &StandIn_ViewImpl::m_Active, false,
                      kEventControlDeactivate);
}

Boolean IsControlActive(ControlRef inControl) {
  return inControl && standin_tb::View(inControl)->m_Active;
}

void HiliteControl(ControlRef theControl, ControlPartCode hiliteState) {
  if (theControl == nullptr)
    return;
  StandIn_ViewImpl* view = standin_tb::View(theControl);
  const ControlPartCode previous = view->m_Hilite;
  // An unchanged highlight sends nothing, so trackers can clear it without checking first.
  if (previous == hiliteState)
    return;
  view->m_Hilite = hiliteState;
  standin_tb::MarkDirty(view);
  CFRetain(view);
  {
    standin_tb::EventHolder changed(kEventClassControl, kEventControlHiliteChanged);
    changed.Set(kEventParamDirectObject, typeControlRef, theControl);
    changed.Set(kEventParamControlPreviousPart, typeControlPartCode, previous);
    changed.Set(kEventParamControlCurrentPart, typeControlPartCode, hiliteState);
    changed.SendTo(&view->StandInCore().target);
  }
  CFRelease(view);
}

ControlPartCode GetControlHilite(ControlRef inControl) {
  return inControl ? standin_tb::View(inControl)->m_Hilite : 0;
}

OSStatus GetBestControlRect(ControlRef inControl, Rect* outRect, SInt16* outBaseLineOffset) {
  if (OSStatus err = standin_tb::EnterCall("GetBestControlRect"))
    return err;
  if (inControl == nullptr || outRect == nullptr)
    return paramErr;
  StandIn_ViewImpl* view = standin_tb::View(inControl);
  long width = static_cast<long>(view->m_Frame.size.width);
  long height = static_cast<long>(view->m_Frame.size.height);
  HIRect optimal{{0, 0}, {0, 0}};
  float baseline = 0;
  // A handler's answer to the optimal-bounds request wins. The rect keeps the frame's top-left and
  // takes the reported size and baseline.
  if (standin_tb::AskOptimalBounds(view, &optimal, &baseline)) {
    const short left = static_cast<short>(view->m_Frame.origin.x);
    const short top = static_cast<short>(view->m_Frame.origin.y);
    *outRect = Rect{top, left, static_cast<short>(top + optimal.size.height),
                    static_cast<short>(left + optimal.size.width)};
    if (outBaseLineOffset)
      *outBaseLineOffset = static_cast<SInt16>(baseline);
    return noErr;
  }
  const std::u16string text =
      view->m_Kind == "statictext" ? standin_tb::Units(view->m_Text.Get()) : view->m_Title;
  // For a push button titled "OK", the width becomes max(frame width, 7*2+28 = 42) and the height
  // 20. Kinds marked -1 keep their frame size unless BestSize answers.
  long margins = view->m_Kind == "push" || view->m_Kind == "bevel" ? 28
                 : view->m_Kind == "check"                         ? 22
                 : view->m_Kind == "statictext"                    ? 0
                                                                   : -1;
  CGSize best{0, 0};
  if (view->BestSize(&best)) {
    width = static_cast<long>(best.width);
    height = static_cast<long>(best.height);
  } else if (margins >= 0) {
    width = std::max(width, 7 * static_cast<long>(text.size()) + margins);
    height = 20;
  }
  const short left = static_cast<short>(view->m_Frame.origin.x);
  const short top = static_cast<short>(view->m_Frame.origin.y);
  *outRect = Rect{top, left, static_cast<short>(top + height), static_cast<short>(left + width)};
  if (outBaseLineOffset)
    *outBaseLineOffset = 12;
  return noErr;
}

OSStatus SetControlData(ControlRef inControl, ControlPartCode inPart, ResType inTagName,
                        Size inSize, const void* inData) {
  if (OSStatus err = standin_tb::EnterCall("SetControlData"))
    return err;
  // Goes through the event path, so a program's kEventControlSetData handler sees the request
  // before the built-in storage does.
  return SendDataEvent(kEventControlSetData, inControl, inPart, inTagName, inSize, inData, nullptr);
}

OSStatus GetControlData(ControlRef inControl, ControlPartCode inPart, ResType inTagName,
                        Size inBufferSize, void* inBuffer, Size* outActualSize) {
  if (OSStatus err = standin_tb::EnterCall("GetControlData"))
    return err;
  // A null control returns before sizeBack is written, so outActualSize then echoes inBufferSize.
  Size size = inBufferSize;
  OSStatus status = SendDataEvent(kEventControlGetData, inControl, inPart, inTagName, inBufferSize,
                                  inBuffer, &size);
  if (outActualSize)
    *outActualSize = size;
  return status;
}

OSStatus GetControlDataSize(ControlRef inControl, ControlPartCode inPart, ResType inTagName,
                            Size* outMaxSize) {
  if (OSStatus err = standin_tb::EnterCall("GetControlDataSize"))
    return err;
  // A zero size with a null buffer asks only for the size, which HandleGetData reports without
  // copying anything.
  return GetControlData(inControl, inPart, inTagName, 0, nullptr, outMaxSize);
}

MenuRef GetControlPopupMenuHandle(ControlRef control) {
  // Returns the view's menu without adding a reference. Only pop-ups get a menu from the
  // constructor.
  return control ? standin_tb::View(control)->m_Menu.Get() : nullptr;
}

TXNObject HITextViewGetTXNObject(HIViewRef inTextView) {
  // The TXNObject stays owned by the view through m_TextObject; views other than text views give
  // null.
  return inTextView ? standin_tb::View(inTextView)->m_TextObject.get() : nullptr;
}
