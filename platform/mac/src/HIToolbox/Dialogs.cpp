// Standard alerts of the Mac stand-in (see HIToolbox/Dialogs.h).
#include <HIToolbox/Dialogs.h>

#include "iStandInDialogs.h"
#include "iStandInToolbox.h"

#include <HIToolbox/Events.h>

struct OpaqueDialogRef {
  standin_tb::AlertContent record;
};

standin_tb::AlertCounts& standin_tb::TheAlertCounts() {
  // The counts are allocated once and never deleted, so they stay usable even from code that runs
  // during static destruction.
  static AlertCounts* counts = new AlertCounts;
  return *counts;
}

namespace {

// Compared only by pointer identity: a button text equal to this value selects the standard label,
// and its contents are never read.
const CFStringRef kStandardText = reinterpret_cast<CFStringRef>(kAlertDefaultOKText);

std::string ButtonText(CFStringRef text, const char* standard) {
  if (text == kStandardText)
    return standard;
  // A null text gives an empty string, which later means the button is left out (cancel and other)
  // or replaced by "OK" (default).
  return text ? standin_tb::Utf8(text) : std::string();
}

constexpr UInt32 kOtherCommand = 0x6f746872;  // 'othr'
constexpr short kAlertWidth = 420;
constexpr short kMargin = 20;
constexpr short kButtonWidth = 90;
constexpr short kButtonHeight = 20;

// The user's answer to an alert shown as a window: the button whose command came, Return for the
// default button, Escape for the cancel button.
struct ShownAnswer {
  long item = 0;
  bool hasCancel = false;
};

// Keyboard events are always reported as handled, even when they choose nothing; a cancel key is
// ignored unless the alert has a cancel button. Commands other than the three button commands
// return eventNotHandledErr so other handlers still see them.
OSStatus AnswerAlert(EventHandlerCallRef, EventRef event, void* data) {
  ShownAnswer& answer = *static_cast<ShownAnswer*>(data);
  if (GetEventClass(event) == kEventClassKeyboard) {
    UInt32 code = 0;
    GetEventParameter(event, kEventParamKeyCode, typeUInt32, nullptr, sizeof code, nullptr, &code);
    UInt32 modifiers = 0;
    GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers,
                      nullptr, &modifiers);
    char character = 0;
    GetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, nullptr, sizeof character,
                      nullptr, &character);
    // Either of these two key codes answers with the default button.
    if (code == 36 || code == 76)
      answer.item = kAlertStdAlertOKButton;
    else if (standin_tb::IsCancelKey(code, character, modifiers) && answer.hasCancel)
      answer.item = kAlertStdAlertCancelButton;
    return noErr;
  }
  HICommand command{};
  GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                    &command);
  switch (command.commandID) {
    case kHICommandOK:
      answer.item = kAlertStdAlertOKButton;
      return noErr;
    case kHICommandCancel:
      answer.item = kAlertStdAlertCancelButton;
      return noErr;
    case kOtherCommand:
      answer.item = kAlertStdAlertOtherButton;
      return noErr;
    default:
      return eventNotHandledErr;
  }
}

// A command of 0 makes a static text view whose text is set as control data; any other command
// makes a titled button that sends that command. If the view cannot be created, nothing is added
// and no error is reported.
void AddView(WindowRef window, const char* kind, HIRect frame, const std::string& text,
             UInt32 command) {
  HIViewRef content = nullptr;
  HIViewFindByID(HIViewGetRoot(window), kHIViewWindowContentID, &content);
  HIViewRef view = StandIn_NewView(kind, frame);
  if (view == nullptr)
    return;
  CFHeld<CFStringRef> title(
      CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8));
  if (command == 0) {
    CFStringRef string = title.Get();
    SetControlData(view, 0, kControlStaticTextCFStringTag, sizeof string, &string);
  } else {
    SetControlTitleWithCFString(view, title.Get());
    SetControlCommandID(view, command);
  }
  HIViewAddSubview(content, view);
  // Drops this function's reference once the view has been added to the window's content view.
  CFRelease(view);
}

// The alert as a movable alert window in front of every window: its message, its explanation and
// its buttons (the default at the right, cancel left of it, the other at the left); the user's
// input, from the current source, until a button is chosen. 0 when the source ran out first.
long RunShownAlert(const standin_tb::AlertContent& record) {
  // Example: with an explanation the height is 20+36+64+12+20+20 = 172; without one it is 108.
  const short messageHeight = 36;
  const short explanationHeight = record.explanation.empty() ? 0 : 64;
  const short height = static_cast<short>(kMargin + messageHeight + explanationHeight + 12 +
                                          kButtonHeight + kMargin);
  Rect bounds{0, 0, height, kAlertWidth};
  WindowRef window = nullptr;
  if (CreateNewWindow(kMovableAlertWindowClass, kWindowStandardHandlerAttribute, &bounds,
                      &window) != noErr)
    return 0;
  AddView(window, "statictext",
          CGRectMake(kMargin, kMargin, kAlertWidth - 2 * kMargin, messageHeight), record.message,
          0);
  if (explanationHeight > 0)
    AddView(
        window, "statictext",
        CGRectMake(kMargin, kMargin + messageHeight, kAlertWidth - 2 * kMargin, explanationHeight),
        record.explanation, 0);
  // For a height of 172 the buttons sit at top 132; the default button's left edge is 420-20-90 =
  // 310, cancel's is 310-90-12 = 208, and the other button's is 20.
  const CGFloat buttonTop = height - kMargin - kButtonHeight;
  const CGFloat right = kAlertWidth - kMargin - kButtonWidth;
  AddView(window, "push", CGRectMake(right, buttonTop, kButtonWidth, kButtonHeight),
          record.buttons[0], kHICommandOK);
  if (!record.buttons[1].empty())
    AddView(window, "push",
            CGRectMake(right - kButtonWidth - 12, buttonTop, kButtonWidth, kButtonHeight),
            record.buttons[1], kHICommandCancel);
  if (!record.buttons[2].empty())
    AddView(window, "push", CGRectMake(kMargin, buttonTop, kButtonWidth, kButtonHeight),
            record.buttons[2], kOtherCommand);
  ShownAnswer answer;
  // Lets the key handler ignore Escape and Command-period when there is no cancel button to answer
  // with.
  answer.hasCancel = !record.buttons[1].empty();
  const EventTypeSpec types[] = {{kEventClassCommand, kEventCommandProcess},
                                 {kEventClassKeyboard, kEventRawKeyDown}};
  EventHandlerRef handler = nullptr;
  // The handler writes into the local answer, so it must be removed before this function returns.
  InstallEventHandler(GetWindowEventTarget(window), &AnswerAlert, 2, types, &answer, &handler);
  RepositionWindow(window, nullptr, kWindowAlertPositionOnMainScreen);
  ShowWindow(window);
  StandIn_Input input;
  // Stops at the first answer, or returns 0 when the modal input source runs dry.
  while (answer.item == 0 && standin_tb::NextModalInput(input))
    StandIn_DeliverInput(input);
  RemoveEventHandler(handler);
  DisposeWindow(window);
  return answer.item;
}

}  // namespace

bool standin_tb::IsCancelKey(UInt32 keyCode, char character, UInt32 modifiers) {
  // Cancel keys are Escape, or a period typed with the Command key held.
  return keyCode == kVK_Escape || ((modifiers & cmdKey) != 0 && character == '.');
}

namespace {

// Depth-first search in subview order that returns the first match. A hidden or disabled view cuts
// off its whole subtree, so buttons inside it are never found.
HIViewRef CancelButtonUnder(HIViewRef view) {
  if (!HIViewIsVisible(view) || !IsControlEnabled(view))
    return nullptr;
  UInt32 command = 0;
  if (GetControlCommandID(view, &command) == noErr && command == kHICommandCancel)
    return view;
  for (HIViewRef child = HIViewGetFirstSubview(view); child; child = HIViewGetNextView(child)) {
    if (HIViewRef found = CancelButtonUnder(child))
      return found;
  }
  return nullptr;
}

}  // namespace

bool standin_tb::PressCancelButton(WindowRef window) {
  // Returns false for a null window or when no visible, enabled cancel button exists.
  HIViewRef button = window ? CancelButtonUnder(HIViewGetRoot(window)) : nullptr;
  if (button == nullptr)
    return false;
  CFRetain(button);  // the command may close the window
  HICommandExtended command{};
  command.attributes = kHICommandFromControl;
  command.commandID = kHICommandCancel;
  // The command is sent to the button's own target as if the control had issued it.
  command.source.control = button;
  EventRef event = nullptr;
  if (CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, GetCurrentEventTime(),
                  kEventAttributeNone, &event) == noErr) {
    SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command);
    SendEventToEventTarget(event, GetControlEventTarget(button));
    ReleaseEvent(event);
  }
  CFRelease(button);
  // Reports true once a button is found, even if the event could not be created and nothing was
  // sent.
  return true;
}

OSStatus GetStandardAlertDefaultParams(AlertStdCFStringAlertParamRec* param, UInt32 version) {
  // The call-entry check runs before any argument checks, and its error is returned unchanged.
  if (OSStatus err = standin_tb::EnterCall("GetStandardAlertDefaultParams"))
    return err;
  if (param == nullptr || version != kStdCFStringAlertVersionOne)
    return paramErr;
  *param = AlertStdCFStringAlertParamRec{
      version, false, false, kStandardText, nullptr, nullptr, kAlertStdAlertOKButton, 0, 0, 0};
  return noErr;
}

OSStatus CreateStandardAlert(AlertType alertType, CFStringRef error, CFStringRef explanation,
                             const AlertStdCFStringAlertParamRec* param, DialogRef* outAlert) {
  if (outAlert == nullptr)
    return paramErr;
  *outAlert = nullptr;
  if (OSStatus err = standin_tb::EnterCall("CreateStandardAlert"))
    return err;
  AlertStdCFStringAlertParamRec defaults;
  GetStandardAlertDefaultParams(&defaults, kStdCFStringAlertVersionOne);
  if (param == nullptr)
    param = &defaults;
  auto dialog = std::make_unique<OpaqueDialogRef>();
  standin_tb::AlertContent& record = dialog->record;
  record.type = alertType;
  record.message = standin_tb::Utf8(error);
  record.explanation = standin_tb::Utf8(explanation);
  // A null or empty default text falls back to "OK", so every alert has at least one button.
  record.buttons[0] = ButtonText(param->defaultText, "OK");
  if (record.buttons[0].empty())
    record.buttons[0] = "OK";
  record.buttons[1] = ButtonText(param->cancelText, "Cancel");
  record.buttons[2] = ButtonText(param->otherText, "Don't Save");
  record.movable = param->movable;
  record.helpButton = param->helpButton;
  record.position = param->position;
  // Keeps a copy of the most recent alert's content, counts each alert made, and counts each alert
  // still alive until DisposeDialog.
  standin_tb::TheAlertCounts().last = record;
  ++standin_tb::TheAlertCounts().made;
  ++standin_tb::TheAlertCounts().live;
  *outAlert = dialog.release();
  return noErr;
}

// The modal filter is ignored. On success the alert is disposed, so the caller must not use or
// dispose inAlert afterwards.
OSStatus RunStandardAlert(DialogRef inAlert, ModalFilterUPP, DialogItemIndex* outItemHit) {
  if (OSStatus err = standin_tb::EnterCall("RunStandardAlert"))
    return err;
  if (inAlert == nullptr)
    return paramErr;
  // Input that runs out before a button is chosen leaves the alert as Escape would: cancelled,
  // or answered by its only button.
  const long unanswered =
      inAlert->record.buttons[1].empty() ? kAlertStdAlertOKButton : kAlertStdAlertCancelButton;
  const long chosen = RunShownAlert(inAlert->record);
  // A 0 from the shown alert, because window creation failed or input ran out, becomes the
  // unanswered item.
  const long answer = chosen != 0 ? chosen : unanswered;
  if (outItemHit)
    *outItemHit = static_cast<DialogItemIndex>(answer);
  DisposeDialog(inAlert);
  return noErr;
}

void DisposeDialog(DialogRef theDialog) {
  if (theDialog) {
    delete theDialog;
    // The live count drops only for a non-null dialog; a null argument does nothing.
    --standin_tb::TheAlertCounts().live;
  }
}
