// The roads of a click on a view and of a key to a target (see HIToolbox/StandInInput.h), and the
// calls that click or follow the mouse outside the routing: HIViewSimulateClick, WaitMouseMoved.
#include "iStandInToolbox.h"

#include <HIToolbox/Events.h>
#include <HIToolbox/StandInInput.h>

#include <cmath>

namespace {

// The part code is sent in for every kind except hit test, and whatever part the handler leaves in
// the event is read back into *part. This lets hit test, track and hit hand the part along.
OSStatus SendClickEvent(HIViewRef view, UInt32 kind, HIPoint where, UInt32 modifiers,
                        UInt32 clickCount, ControlPartCode* part) {
  standin_tb::EventHolder event(kEventClassControl, kind);
  ControlRef control = view;
  event.Set(kEventParamDirectObject, typeControlRef, control);
  event.Set(kEventParamMouseLocation, typeHIPoint, where);
  event.Set(kEventParamKeyModifiers, typeUInt32, modifiers);
  event.Set(kEventParamClickCount, typeUInt32, clickCount);
  if (kind != kEventControlHitTest)
    event.Set(kEventParamControlPart, typeControlPartCode, *part);
  const OSStatus status = event.SendTo(GetControlEventTarget(view));
  standin_tb::Get(event.Get(), kEventParamControlPart, typeControlPartCode, part);
  return status;
}

// The mouse-down on the view: kEventControlClick with the global mouse location.
OSStatus SendControlClick(StandIn_ViewImpl* view, HIPoint where, UInt32 modifiers,
                          UInt32 clickCount) {
  standin_tb::EventHolder click(kEventClassControl, kEventControlClick);
  ControlRef control = view;
  click.Set(kEventParamDirectObject, typeControlRef, control);
  // The point is given in view coordinates, but kEventControlClick carries it in global
  // coordinates.
  click.Set(kEventParamMouseLocation, typeHIPoint, standin_tb::ViewToGlobal(view, where));
  click.Set(kEventParamKeyModifiers, typeUInt32, modifiers);
  click.Set(kEventParamClickCount, typeUInt32, clickCount);
  return click.SendTo(GetControlEventTarget(view));
}

}  // namespace

namespace standin_tb {

// Installs the given modifiers for the object's lifetime. The destructor restores the saved ones,
// so every return path of the caller puts them back.
ModifiersDuring::ModifiersDuring(UInt32 modifiers) : m_Old(GetCurrentEventKeyModifiers()) {
  StandIn_SetKeyModifiers(modifiers);
}

ModifiersDuring::~ModifiersDuring() {
  StandIn_SetKeyModifiers(m_Old);
}

// If kEventControlClick is handled, routing stops with no part. Otherwise hit test finds the part,
// and only an enabled control with a part is tracked. It is hit only if tracking still ends on a
// part, and that final part is returned.
ControlPartCode RouteClickToView(StandIn_ViewImpl* view, HIPoint where, UInt32 modifiers,
                                 UInt32 clickCount) {
  // Retained so that a handler releasing the view cannot free it mid-route.
  CFRetain(view);
  ModifiersDuring held(modifiers);
  ControlPartCode part = kControlNoPart;
  if (SendControlClick(view, where, modifiers, clickCount) != eventNotHandledErr) {
    CFRelease(view);  // the view took the click itself
    return kControlNoPart;
  }
  SendClickEvent(view, kEventControlHitTest, where, modifiers, clickCount, &part);
  if (part != kControlNoPart && IsControlEnabled(view)) {
    SendClickEvent(view, kEventControlTrack, where, modifiers, clickCount, &part);
    if (part != kControlNoPart)
      SendClickEvent(view, kEventControlHit, where, modifiers, clickCount, &part);
  }
  CFRelease(view);
  return part;
}

void SetKeyParameters(EventHolder& event, const StandIn_Input& input) {
  // Characters at 0x80 and above are sent as '?' in the Mac char code, for example 0xE9 becomes
  // '?'. The Unicode parameter still carries the real character.
  const char mac = input.character < 0x80 ? static_cast<char>(input.character) : '?';
  event.Set(kEventParamKeyMacCharCodes, typeChar, mac);
  event.Set(kEventParamKeyUnicodes, typeUnicodeText, input.character);
  event.Set(kEventParamKeyCode, typeUInt32, input.keyCode);
  event.Set(kEventParamKeyModifiers, typeUInt32, input.modifiers);
  event.Set(kEventParamKeyboardType, typeUInt32, UInt32{0});
}

// Sends the text as a text-input event, with the raw key attached when one is given. If that event
// is unhandled and focus is a text view, the code below applies the text itself.
OSStatus InsertText(HIViewRef focus, EventTargetRef target, const std::u16string& text,
                    EventRef rawKey) {
  if (focus)
    CFRetain(focus);  // a handler may let it go
  EventHolder input(kEventClassTextInput, kEventTextInputUnicodeForKeyEvent);
  SetEventParameter(input.Get(), kEventParamTextInputSendText, typeUnicodeText,
                    static_cast<UInt32>(text.size() * sizeof(UniChar)), text.data());
  if (rawKey)
    input.Set(kEventParamTextInputSendKeyboardEvent, typeEventRef, rawKey);
  OSStatus status = input.SendTo(target);
  TXNObject textObject = HITextViewGetTXNObject(focus);
  if (status == eventNotHandledErr && textObject != nullptr) {
    // Unhandled, the text replaces a text view's selection; a read-only view takes the key and
    // keeps its text and selection.
    if (TakesUserEdits(*textObject)) {
      TXNOffset start = 0;
      TXNOffset end = 0;
      TXNGetSelection(textObject, &start, &end);
      TXNSetData(textObject, kTXNUnicodeTextData, text.data(),
                 static_cast<ByteCount>(text.size() * sizeof(UniChar)), start, end);
      // The caret lands after the inserted text. For example, replacing selection 4 to 7 with 2
      // characters leaves the caret at 6.
      const TXNOffset after = start + static_cast<TXNOffset>(text.size());
      TXNSetSelection(textObject, after, after);
    }
    // Both editable and read-only text views report noErr, so the key counts as consumed.
    status = noErr;
  }
  if (focus)
    CFRelease(focus);
  return status;
}

// A raw key-down is sent first. If it is unhandled and is a cancel key, the focus window's cancel
// button is pressed when it has one. A key still unhandled becomes one character of text input
// with the raw key attached.
OSStatus RouteKeyDown(HIViewRef focus, EventTargetRef target, const StandIn_Input& input) {
  if (focus)
    CFRetain(focus);  // a handler may let it go
  EventHolder key(kEventClassKeyboard, kEventRawKeyDown);
  SetKeyParameters(key, input);
  OSStatus status = key.SendTo(target);
  const char mac = input.character < 0x80 ? static_cast<char>(input.character) : '?';
  if (status == eventNotHandledErr && IsCancelKey(input.keyCode, mac, input.modifiers) &&
      PressCancelButton(GetUserFocusWindow()))
    status = noErr;
  if (status == eventNotHandledErr)  // unhandled keys come back as text input
    status = InsertText(focus, target, std::u16string(1, input.character), key.Get());
  if (focus)
    CFRelease(focus);
  return status;
}

}  // namespace standin_tb

// Consumes tracking input until the mouse goes up (false) or moves more than 2 pixels on either
// axis (true); other input kinds are skipped. For example, starting at (10,10), a move to (12,13)
// counts. Running out of input returns false.
Boolean WaitMouseMoved(Point initialGlobalMouse) {
  StandIn_Input input;
  while (standin_tb::NextTrackingInput(input)) {
    if (input.kind == StandIn_InputKind::MouseUp)
      return false;
    if (input.kind != StandIn_InputKind::MouseMoved)
      continue;
    if (std::abs(input.global.x - initialGlobalMouse.h) > 2 ||
        std::abs(input.global.y - initialGlobalMouse.v) > 2) {
      // Point is built with v before h, so y comes first.
      StandIn_SetMouse(
          Point{static_cast<short>(input.global.y), static_cast<short>(input.global.x)});
      return true;
    }
  }
  return false;
}

// Flashes the part's highlight on and off, then sends only kEventControlHit at (0,0) with a click
// count of 1 under the given modifiers. *outPartClicked receives inPartToClick.
OSStatus HIViewSimulateClick(HIViewRef inView, HIViewPartCode inPartToClick, UInt32 inModifiers,
                             ControlPartCode* outPartClicked) {
  if (OSStatus err = standin_tb::EnterCall("HIViewSimulateClick"))
    return err;
  if (inView == nullptr)
    return paramErr;
  CFRetain(inView);
  standin_tb::ModifiersDuring held(inModifiers);
  HiliteControl(inView, inPartToClick);
  HiliteControl(inView, kControlNoPart);
  ControlPartCode part = inPartToClick;
  SendClickEvent(inView, kEventControlHit, CGPointMake(0, 0), inModifiers, 1, &part);
  CFRelease(inView);
  if (outPartClicked)
    *outPartClicked = inPartToClick;
  return noErr;
}
