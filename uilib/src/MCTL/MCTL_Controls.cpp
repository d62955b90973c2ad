/*
 * The Mac adapters of the portable controls: Attach binds the framework control to an existing
 * ControlRef and installs the adapter's Carbon event doers. Every setter and getter goes through
 * the framework's value, title or menu calls, and does nothing or answers a neutral value (off, 0,
 * -1 is never given, empty) while no view is attached. Value-changed and hit events for the
 * adapter's own view become portable messages broadcast to its listeners, and those for other
 * controls are left unhandled. Strings cross the boundary through TempString, which owns a CF
 * string for one call, and Adopt, which converts and releases one that a call returned.
 */
#include "MCTL/MCTL_Controls.h"

#include "UCTL/UCTL_Messages.h"
#include "USTR/USTR_String.h"

namespace {

// A CF string made for one call.
class TempString {
public:
  // The conversion may give null; the destructor releases only a string that was made.
  explicit TempString(USTR_String const& text) : m_Text(USTR_UStringToCFString(text)) {}
  ~TempString() {
    if (m_Text)
      CFRelease(m_Text);
  }
  // Copying is deleted so that two objects never release the same CF string.
  TempString(TempString const&) = delete;
  TempString& operator=(TempString const&) = delete;
  // The reference lives only as long as this object; callers build it as a temporary inside the
  // call's own expression, as in SetTitle(TempString(text).Get()), so it outlives the call.
  CFStringRef Get() const { return m_Text; }

private:
  CFStringRef m_Text;
};

// Takes over a CF string a call made and turns it into a portable string.
USTR_String Adopt(CFStringRef text) {
  // Null, as when a copy call gave nothing, becomes an empty string and nothing is released.
  if (text == nullptr)
    return USTR_String();
  USTR_String result = USTR_CFStringToUString(text);
  // The string is taken as owned by the caller; without this release each title or item read would
  // leave one CF object alive, which the tests' live-object count would catch.
  CFRelease(text);
  return result;
}

}  // namespace

// Check box

void MCTL_CheckBox::Attach(ControlRef control) {
  AttachView(*this, control);
  InstallEventHandlers();
}

void MCTL_CheckBox::InstallEventHandlers() {
  Install(SysEventTarget());
}

void MCTL_CheckBox::SetControlValue(UCTL_ButtonValue value) {
  if (GetView() == nullptr)
    return;
  // Writing the value the box already holds raises no value-changed event, so the handler is
  // called directly with an empty event to broadcast it once; a new value is broadcast by the
  // control's own event when SetValue writes it. Example: setting Off on an off box reports 0
  // here, and setting Mixed reports 2 through the event.
  if (value == ControlValue()) {
    PPx::SysCarbonEvent empty;
    empty.MakeEvent(kEventClassControl, kEventControlValueFieldChanged);
    DoControlValueFieldChanged(empty, GetView());
  }
  SetValue(value);
}

UCTL_ButtonValue MCTL_CheckBox::ControlValue() const {
  if (GetView() == nullptr)
    return kUCTL_ButtonOff;
  // Any value other than checked or mixed counts as off.
  switch (GetValue()) {
    case kControlCheckBoxCheckedValue:
      return kUCTL_ButtonOn;
    case kControlCheckBoxMixedValue:
      return kUCTL_ButtonMixed;
    default:
      return kUCTL_ButtonOff;
  }
}

void MCTL_CheckBox::SetControlText(USTR_String const& text) {
  if (GetView())
    SetTitle(TempString(text).Get());
}

USTR_String MCTL_CheckBox::ControlText() const {
  return GetView() ? Adopt(GetTitle()) : USTR_String();
}

OSStatus MCTL_CheckBox::DoControlValueFieldChanged(PPx::SysCarbonEvent&, ControlRef control) {
  // Events of any other control are declined without a message.
  if (control != GetView())
    return eventNotHandledErr;
  // The message carries the control's signature and its portable value; eventNotHandledErr is
  // still returned so the event goes on to the default handling.
  BroadcastMessage(UCTL_ControlValueChangedMessage(SignatureOf(control), ControlValue()));
  return eventNotHandledErr;
}

// Push and icon buttons

void MCTL_PushButton::Attach(ControlRef control) {
  AttachView(*this, control);
  InstallEventHandlers();
}

void MCTL_PushButton::InstallEventHandlers() {
  Install(SysEventTarget());
}

OSStatus MCTL_PushButton::DoControlHit(PPx::SysCarbonEvent&, ControlRef control, ControlPartCode,
                                       UInt32 modifiers) {
  return BroadcastClick(*this, GetView(), control, modifiers);
}

void MCTL_IconButton::Attach(ControlRef control) {
  AttachView(*this, control);
  InstallEventHandlers();
}

void MCTL_IconButton::InstallEventHandlers() {
  Install(SysEventTarget());
}

OSStatus MCTL_IconButton::DoControlHit(PPx::SysCarbonEvent&, ControlRef control, ControlPartCode,
                                       UInt32 modifiers) {
  return BroadcastClick(*this, GetView(), control, modifiers);
}

// Static text

void MCTL_StaticText::Attach(ControlRef control) {
  AttachView(*this, control);
  InstallEventHandlers();
}

void MCTL_StaticText::InstallEventHandlers() {
  // Both doers are named because the class inherits two Install members; the hit-test doer is what
  // makes a label clickable at all.
  PPx::ControlHitTestDoer::Install(SysEventTarget());
  PPx::ControlHitDoer::Install(SysEventTarget());
}

void MCTL_StaticText::SetControlText(USTR_String const& text) {
  if (GetView())
    SetText(TempString(text).Get());
}

USTR_String MCTL_StaticText::ControlText() const {
  return GetView() ? Adopt(GetText()) : USTR_String();
}

OSStatus MCTL_StaticText::DoControlHitTest(PPx::SysCarbonEvent&, ControlRef control, HIPoint where,
                                           ControlPartCode& part) {
  if (control != GetView())
    return eventNotHandledErr;
  HIRect bounds;
  HIViewGetBounds(control, &bounds);
  // Bounds are the view's own coordinates, so for the 80 x 20 label (0, 0) and (79, 19) hit, while
  // (80, 5) and (5, -1) fall outside, since the rectangle excludes its far edges.
  part = CGRectContainsPoint(bounds, where) ? kControlButtonPart : kControlNoPart;
  return noErr;
}

OSStatus MCTL_StaticText::DoControlHit(PPx::SysCarbonEvent&, ControlRef control, ControlPartCode,
                                       UInt32 modifiers) {
  return BroadcastClick(*this, GetView(), control, modifiers);
}

// Pop-up button

void MCTL_PopupButton::Attach(ControlRef control) {
  AttachView(*this, control);
  InstallEventHandlers();
}

void MCTL_PopupButton::InstallEventHandlers() {
  Install(SysEventTarget());
}

void MCTL_PopupButton::SetControlValue(long index) {
  if (GetView())
    SetValue(static_cast<SInt32>(index + 1));
}

void MCTL_PopupButton::SetControlValueSilently(long index) {
  // The flag is set only around the write, so its value-changed event is dropped but the user's
  // next choice is broadcast.
  m_Rebuilding = true;
  SetControlValue(index);
  m_Rebuilding = false;
}

long MCTL_PopupButton::ControlValue() const {
  // Control value 0 (nothing selected) answers -1.
  return GetView() ? GetValue() - 1 : 0;
}

USTR_String MCTL_PopupButton::ControlValueAsText() const {
  if (GetView() == nullptr)
    return USTR_String();
  const SInt32 value = GetValue();
  MenuRef menu = GetMenuRef();
  // With nothing selected, or a value beyond the items, there is no item text: the answer is
  // empty, as right after SetMenuItems.
  if (value <= 0 || value > CountMenuItems(menu))
    return USTR_String();
  CFStringRef text = nullptr;
  // A failed copy leaves text null, which Adopt turns into an empty string.
  CopyMenuItemTextAsCFString(menu, static_cast<MenuItemIndex>(value), &text);
  return Adopt(text);
}

void MCTL_PopupButton::SetControlTitle(USTR_String const& title) {
  if (GetView())
    SetTitle(TempString(title).Get());
}

USTR_String MCTL_PopupButton::ControlTitle() const {
  return GetView() ? Adopt(GetTitle()) : USTR_String();
}

void MCTL_PopupButton::SetMenuItems(USTR_StringVector const& items) {
  if (GetView() == nullptr)
    return;
  MenuRef menu = GetMenuRef();
  // Deleting the items and resetting range and value can each raise a value-changed event; the
  // flag keeps all of them from being broadcast.
  m_Rebuilding = true;
  // Items are 1-based; with an empty menu the count is 0.
  DeleteMenuItems(menu, 1, CountMenuItems(menu));
  for (USTR_String const& item : items)
    AppendMenuItemTextWithCFString(menu, TempString(item).Get(), 0, 0, nullptr);
  // Example: two items give range 0 to 2 and value 0, so ControlValue answers -1.
  SetMinValue(0);
  SetMaxValue(static_cast<SInt32>(items.size()));
  SetValue(0);
  m_Rebuilding = false;
}

void MCTL_PopupButton::SetMenuItemEnabled(long index, bool enabled) {
  if (GetView() == nullptr)
    return;
  const MenuItemIndex item = static_cast<MenuItemIndex>(index + 1);
  if (enabled)
    EnableMenuItem(GetMenuRef(), item);
  else
    DisableMenuItem(GetMenuRef(), item);
}

USTR_StringVector MCTL_PopupButton::MenuItems() {
  USTR_StringVector texts;
  if (GetView() == nullptr)
    return texts;
  MenuRef menu = GetMenuRef();
  // Items are numbered 1 through count inclusive.
  const UInt16 count = CountMenuItems(menu);
  for (UInt16 item = 1; item <= count; ++item) {
    CFStringRef text = nullptr;
    CopyMenuItemTextAsCFString(menu, item, &text);
    texts.push_back(Adopt(text));
  }
  return texts;
}

OSStatus MCTL_PopupButton::DoControlValueFieldChanged(PPx::SysCarbonEvent&, ControlRef control) {
  if (control != GetView() || m_Rebuilding)
    return eventNotHandledErr;
  // The 0-based index is narrowed to 32 bits for the message.
  BroadcastMessage(UCTL_ControlValueChangedMessage(SignatureOf(control),
                                                   static_cast<std::int32_t>(ControlValue())));
  return eventNotHandledErr;
}

// Slider

void MCTL_Slider::Attach(ControlRef control) {
  AttachView(*this, control);
  InstallEventHandlers();
}

void MCTL_Slider::InstallEventHandlers() {
  // The action procedure runs while the thumb is tracked, so value messages arrive during a drag,
  // not only at its end.
  SetControlAction(GetView(), LiveTrackingActionProcedure);
  Install(SysEventTarget());
}

void MCTL_Slider::LiveTrackingActionProcedure(ControlRef control, ControlPartCode) {
  SetControl32BitValue(control, GetControl32BitValue(control));
}

void MCTL_Slider::SetControlValue(long value) {
  if (GetView() == nullptr)
    return;
  // Same rule as the check box, but the early return skips the redundant write.
  if (value == ControlValue()) {
    PPx::SysCarbonEvent empty;
    empty.MakeEvent(kEventClassControl, kEventControlValueFieldChanged);
    DoControlValueFieldChanged(empty, GetView());
    return;
  }
  SetValue(static_cast<SInt32>(value));
}

long MCTL_Slider::ControlValue() const {
  return GetView() ? GetValue() : 0;
}

void MCTL_Slider::SetControlRange(long minimum, long maximum) {
  // Minimum is set before maximum; each part is skipped when no view is attached.
  SetControlMinValue(minimum);
  SetControlMaxValue(maximum);
}

void MCTL_Slider::SetControlMinValue(long minimum) {
  if (GetView())
    SetMinValue(static_cast<SInt32>(minimum));
}

long MCTL_Slider::ControlMinValue() const {
  return GetView() ? GetMinValue() : 0;
}

void MCTL_Slider::SetControlMaxValue(long maximum) {
  if (GetView())
    SetMaxValue(static_cast<SInt32>(maximum));
}

long MCTL_Slider::ControlMaxValue() const {
  return GetView() ? GetMaxValue() : 0;
}

OSStatus MCTL_Slider::DoControlValueFieldChanged(PPx::SysCarbonEvent&, ControlRef control) {
  if (control != GetView())
    return eventNotHandledErr;
  BroadcastMessage(UCTL_ControlValueChangedMessage(SignatureOf(control),
                                                   static_cast<std::int32_t>(ControlValue())));
  return eventNotHandledErr;
}

// Progress bar

void MCTL_ProgressBar::Attach(ControlRef control) {
  // No handlers are installed, so a progress bar never broadcasts.
  AttachView(*this, control);
}

void MCTL_ProgressBar::SetControlValue(long value) {
  if (GetView())
    SetValue(static_cast<SInt32>(value));
}

long MCTL_ProgressBar::ControlValue() const {
  return GetView() ? GetValue() : 0;
}

void MCTL_ProgressBar::SetControlRange(long minimum, long maximum) {
  SetControlMinValue(minimum);
  SetControlMaxValue(maximum);
}

void MCTL_ProgressBar::SetControlMinValue(long minimum) {
  if (GetView())
    SetMinValue(static_cast<SInt32>(minimum));
}

long MCTL_ProgressBar::ControlMinValue() const {
  return GetView() ? GetMinValue() : 0;
}

void MCTL_ProgressBar::SetControlMaxValue(long maximum) {
  if (GetView())
    SetMaxValue(static_cast<SInt32>(maximum));
}

long MCTL_ProgressBar::ControlMaxValue() const {
  return GetView() ? GetMaxValue() : 0;
}

void MCTL_ProgressBar::SetControlIndeterminate(bool indeterminate) {
  if (GetView())
    SetIndeterminate(indeterminate);
}
