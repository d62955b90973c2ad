// Raw input through the stand-in's routing: hit testing, clicks and their counts, keys and the
// keyboard map, mouse tracking from the input source, menus' command rounds, and the scripted
// answers of modal controls and alerts.
#include "StandInRoutingTest.h"

#include <PPx/PPxCommandDoers.h>
#include <PPx/PPxInputDoers.h>
#include <PPx/PPxView.h>

#include <cstring>
#include <string>
#include <vector>
#include <StandInTest/Events.h>
#include <StandInTest/Toolbox.h>
#include <StandInTest/Script.h>

namespace {

constexpr UInt32 kGo = 0x476f2020;     // 'Go  '
constexpr UInt32 kOpen = 0x6f70656e;   // 'open'
constexpr UInt32 kClose = 0x636c6f73;  // 'clos'

// Records the commands that reach a target and their update-status rounds, as "where:kind:code".
class CommandLog : public PPx::CommandConverter {
public:
  // Installs itself on the target at once, so it logs from the moment it is built. The log vector
  // is borrowed and must outlive it. The first test calls Remove before disposing the window whose
  // target it sits on.
  CommandLog(EventTargetRef target, std::string name, std::vector<std::string>* log)
      : m_Name(std::move(name)),
        m_Log(log) {
    Install(target);
  }
  std::vector<UInt32> handled;  // commands it answers
  std::vector<UInt32> enabled;  // commands it enables in the round (others it disables)

protected:
  // Logs the command and reports it handled only if its ID is in handled. Any other ID returns
  // eventNotHandledErr, so the event goes on up the chain; that is how the menu test sees a window
  // entry followed by an app entry for the same command.
  OSStatus DoCommandProcess(PPx::SysCarbonEvent&, HICommand& command, UInt32, UInt32) override {
    return Record("process", command);
  }
  // Sets enabled or disabled only for the commands in handled. It leaves the status of every other
  // item untouched, so an outer target on the chain can still decide it. The round is logged
  // either way.
  OSStatus DoCommandUpdateStatus(PPx::SysCarbonEvent&, HICommand& command, UInt32) override {
    if (Handles(command.commandID))
      PPx::EventUtils::SetMenuCommandStatus(command, Enables(command.commandID));
    return Record("status", command);
  }

private:
  bool Handles(UInt32 id) const {
    return std::find(handled.begin(), handled.end(), id) != handled.end();
  }
  bool Enables(UInt32 id) const {
    return std::find(enabled.begin(), enabled.end(), id) != enabled.end();
  }
  // Unpacks the command ID high byte first into four characters plus a terminator. For example,
  // kGo gives "Go  " and the entry "window:process:Go  ". The returned status doubles as the
  // handler's answer.
  OSStatus Record(const char* kind, const HICommand& command) {
    const char code[] = {
        static_cast<char>(command.commandID >> 24), static_cast<char>(command.commandID >> 16),
        static_cast<char>(command.commandID >> 8), static_cast<char>(command.commandID), 0};
    m_Log->push_back(m_Name + ":" + kind + ":" + code);
    return Handles(command.commandID) ? noErr : eventNotHandledErr;
  }
  std::string m_Name;
  std::vector<std::string>* m_Log;
};

class InputRoutingTest : public StandInRoutingTest {};

TEST_F(InputRoutingTest, ClicksReachOnlyTheViewsAUserCouldClick) {
  struct Case {
    const char* what;
    bool hidden;
    bool disabled;
    bool sheet;
    bool overlay;
    WindowAttributes overlayAttributes;
    long commands;
    long beeps;
  };
  // Each row builds one window with a button and at most one obstacle, clicks the button and
  // counts the commands logged and the beeps heard. The button spans content x 10 to 90 and y 10
  // to 30, so in a window placed at 100, 100 the click at 115, 115 lands on it.
  const Case cases[] = {
      {"a plain button", false, false, false, false, 0, 1, 0},
      {"a hidden button", true, false, false, false, 0, 0, 0},
      {"a disabled button", false, true, false, false, 0, 0, 0},
      {"a sheet over its window", false, false, true, false, 0, 0, 1},
      {"an overlay that lets clicks through", false, false, false, true,
       kWindowIgnoreClicksAttribute, 1, 0},
      {"an overlay that takes clicks", false, false, false, true, kWindowNoAttributes, 0, 0},
  };
  for (const Case& c : cases) {
    WindowRef window = Make(kDocumentWindowClass, Rect{100, 100, 300, 400});
    HIViewRef button = AddView(window, "push", CGRectMake(10, 10, 80, 20));
    SetControlCommandID(button, kGo);
    std::vector<std::string> log;
    CommandLog commands(GetWindowEventTarget(window), "window", &log);
    if (c.hidden)
      HIViewSetVisible(button, false);
    if (c.disabled)
      DisableControl(button);
    // A sheet blocks its parent window: the click is refused with one beep and no command.
    if (c.sheet)
      ShowSheetWindow(Make(kSheetWindowClass, Rect{0, 0, 50, 100}, false), window);
    if (c.overlay)
      Make(kOverlayWindowClass, Rect{100, 100, 300, 400}, true, c.overlayAttributes);
    const long beeps = StandIn_BeepCount();
    // Advancing the clock keeps each press more than the double-click time after the last one, so
    // every case starts a fresh click count.
    StandIn_AdvanceClock(1);
    Click(115, 115);
    EXPECT_EQ(c.commands, static_cast<long>(log.size())) << c.what;
    EXPECT_EQ(c.beeps, StandIn_BeepCount() - beeps) << c.what;
    // The handler is removed while its window still exists. Then every window Make recorded in
    // this round is disposed and the list is cleared, so the next case starts with no windows.
    commands.Remove();
    for (WindowRef made : m_Windows)
      DisposeWindow(made);
    m_Windows.clear();
  }
}

TEST_F(InputRoutingTest, AClickOnAnInactiveWindowOnlyActivatesIt) {
  WindowRef back = Make(kDocumentWindowClass, Rect{100, 100, 300, 400});
  HIViewRef button = AddView(back, "push", CGRectMake(10, 10, 80, 20));
  SetControlCommandID(button, kGo);
  // This second window, made last, becomes the active one, so back starts out inactive.
  Make(kDocumentWindowClass, Rect{100, 500, 300, 800});
  std::vector<std::string> log;
  CommandLog commands(GetWindowEventTarget(back), "window", &log);
  // The first press only brings back to the front; the button never sees it.
  Click(115, 115);
  EXPECT_EQ(back, ActiveNonFloatingWindow());
  EXPECT_TRUE(log.empty());
  // A second later, so the press is not a double click, the same point now reaches the button on
  // the active window and sends its command.
  StandIn_AdvanceClock(1);
  Click(115, 115);
  EXPECT_EQ((std::vector<std::string>{"window:process:Go  "}), log);
}

TEST_F(InputRoutingTest, PressesCloseInTimeAndPlaceCountAsOneMoreClick) {
  // 30 ticks, half a second at sixty ticks a second, is how close in time presses must fall to
  // count together.
  EXPECT_EQ(30u, GetDblTime());
  WindowRef window = Make(kDocumentWindowClass, Rect{100, 100, 300, 400});
  std::vector<UInt32> counts;
  // Records the click count that each mouse-down carries. The lambda has no captures, so it
  // converts to the plain function pointer that InstallEventHandler takes.
  auto record = [](EventHandlerCallRef, EventRef event, void* data) -> OSStatus {
    UInt32 count = 0;
    GetEventParameter(event, kEventParamClickCount, typeUInt32, nullptr, sizeof count, nullptr,
                      &count);
    static_cast<std::vector<UInt32>*>(data)->push_back(count);
    return noErr;
  };
  const EventTypeSpec type = {kEventClassMouse, kEventMouseDown};
  EventHandlerRef handler = nullptr;
  InstallEventHandler(GetWindowEventTarget(window), record, 1, &type, &counts, &handler);
  struct Step {
    double after;  // seconds since the last press
    CGFloat x;
  };
  // Traced: the first press, a second after anything, counts 1; 0.2 s later at the same x it
  // counts 2; 0.4 s later and 2 px off it counts 3; after 0.6 s, past half a second, it falls back
  // to 1; 0.1 s later but 18 px away it is 1 again; 0.1 s after that at the same spot it counts 2.
  const Step steps[] = {{1, 150}, {0.2, 150}, {0.4, 152}, {0.6, 152}, {0.1, 170}, {0.1, 170}};
  for (const Step& step : steps) {
    StandIn_AdvanceClock(step.after);
    Click(step.x, 150);
  }
  EXPECT_EQ((std::vector<UInt32>{1, 2, 3, 1, 1, 2}), counts);
  RemoveEventHandler(handler);
}

// A custom pane that records the raw keys and wheel events that reach it.
class KeyPane : public PPx::RawKeyDownDoer,
                public PPx::RawKeyUpDoer,
                public PPx::RawKeyModifiersChangedDoer,
                public PPx::MouseWheelMovedDoer,
                public PPx::MouseEnteredDoer,
                public PPx::MouseExitedDoer {
public:
  // Installs all six doers on the same control target, so whichever of these events the view
  // receives lands in one ordered log.
  explicit KeyPane(HIViewRef view) {
    EventTargetRef target = GetControlEventTarget(view);
    RawKeyDownDoer::Install(target);
    RawKeyUpDoer::Install(target);
    RawKeyModifiersChangedDoer::Install(target);
    MouseWheelMovedDoer::Install(target);
    MouseEnteredDoer::Install(target);
    MouseExitedDoer::Install(target);
  }
  std::vector<std::string> log;

protected:
  // Logs the character, key code and modifiers. A space with Shift logs "down   49 512", with the
  // space character sitting between the two separators; Command-W logs "down w 13 256".
  OSStatus DoRawKeyDown(PPx::SysCarbonEvent&, char key, UInt32 code, UInt32 modifiers,
                        UInt32) override {
    log.push_back("down " + std::string(1, key) + " " + std::to_string(code) + " " +
                  std::to_string(modifiers));
    return noErr;
  }
  OSStatus DoRawKeyUp(PPx::SysCarbonEvent&, char key, UInt32 code, UInt32, UInt32) override {
    log.push_back("up " + std::string(1, key) + " " + std::to_string(code));
    return noErr;
  }
  OSStatus DoRawKeyModifiersChanged(PPx::SysCarbonEvent&, UInt32 modifiers) override {
    log.push_back("modifiers " + std::to_string(modifiers));
    return noErr;
  }
  // The point is logged by its x only, truncated to an integer.
  OSStatus DoMouseWheelMoved(PPx::SysCarbonEvent&, const CGPoint& where, EventMouseWheelAxis axis,
                             SInt32 delta, UInt32) override {
    log.push_back("wheel " + std::to_string(axis) + " " + std::to_string(delta) + " at " +
                  std::to_string(static_cast<int>(where.x)));
    return noErr;
  }
  OSStatus DoMouseEntered(PPx::SysCarbonEvent&, const CGPoint&) override {
    log.push_back("entered");
    return noErr;
  }
  OSStatus DoMouseExited(PPx::SysCarbonEvent&, const CGPoint&) override {
    log.push_back("exited");
    return noErr;
  }
};

TEST_F(InputRoutingTest, KeysGoToTheFocusWithTheirMacKeyCodesAndFillTheKeyMap) {
  struct Case {
    UniChar character;
    UInt32 code;
  };
  // Characters map to the Mac key that types them, so shifted pairs share a code: 'a' and 'A' are
  // both 0, and '=' and '+' are both 24. A character that no key types gets 0xFFFF.
  const Case codes[] = {{' ', 49}, {'a', 0},  {'A', 0},  {'z', 6},   {'\r', 36},    {'\t', 48},
                        {'=', 24}, {'+', 24}, {'.', 47}, {0x1b, 53}, {0xe9, 0xFFFF}};
  for (const Case& c : codes)
    EXPECT_EQ(c.code, StandIn_KeyCodeOf(c.character)) << c.character;

  WindowRef window = Make(kDocumentWindowClass, Rect{100, 100, 300, 400});
  HIViewRef pane = AddView(window, "textview", CGRectMake(0, 0, 100, 100));
  KeyPane keys(pane);
  // The pane needs the keyboard focus for the keys delivered below to reach it.
  SetKeyboardFocus(window, pane, kControlFocusNextPart);

  // While space is held the key map has only its bit set, as the 16-byte comparison below checks.
  // The Shift modifier shows in GetCurrentKeyModifiers, not in the map.
  EXPECT_EQ(noErr, StandIn_DeliverInput(Key(StandIn_InputKind::KeyDown, ' ', shiftKey)));
  KeyMap map;
  GetKeys(map);
  UInt8 bytes[16];
  // The KeyMap is copied out as bytes so it can be compared byte for byte with the expected table.
  std::memcpy(bytes, map, sizeof bytes);
  UInt8 spaceAlone[16] = {};
  spaceAlone[6] = 0x02;  // key code 49: byte 6, bit 1
  EXPECT_EQ(0, std::memcmp(spaceAlone, bytes, sizeof bytes));
  EXPECT_EQ(shiftKey, GetCurrentKeyModifiers());
  StandIn_Input modifiers;
  modifiers.kind = StandIn_InputKind::ModifiersChanged;
  modifiers.modifiers = cmdKey | optionKey;
  // A modifiers-only input replaces the current modifiers rather than adding to them. Shift is
  // gone and cmdKey | optionKey, 2304, remains, as the pane's log also shows.
  StandIn_DeliverInput(modifiers);
  EXPECT_EQ(cmdKey | optionKey, GetCurrentKeyModifiers());
  // Releasing the key clears its bit, so the map returns to all zero.
  StandIn_DeliverInput(Key(StandIn_InputKind::KeyUp, ' '));
  GetKeys(map);
  std::memcpy(bytes, map, sizeof bytes);
  const UInt8 none[16] = {};
  EXPECT_EQ(0, std::memcmp(none, bytes, sizeof bytes));

  // The wheel event and the first move are at 150, 150, inside the pane, which covers 100 to 200
  // on screen; the second move, at 350, 250, is outside it. So the first move logs "entered" and
  // the second logs "exited". The wheel's x arrives as delivered, 150, not shifted into the pane's
  // own coordinates.
  StandIn_Input wheel = Mouse(StandIn_InputKind::Wheel, 150, 150);
  wheel.wheelDelta = -3;
  StandIn_DeliverInput(wheel);
  StandIn_DeliverInput(Mouse(StandIn_InputKind::MouseMoved, 150, 150));
  StandIn_DeliverInput(Mouse(StandIn_InputKind::MouseMoved, 350, 250));
  EXPECT_EQ((std::vector<std::string>{"down   49 512", "modifiers 2304", "up   49",
                                      "wheel 1 -3 at 150", "entered", "exited"}),
            keys.log);
}

TEST_F(InputRoutingTest, TypedTextReplacesATextViewsSelection) {
  WindowRef window = Make(kDocumentWindowClass, Rect{100, 100, 300, 400});
  HIViewRef text = AddView(window, "textview", CGRectMake(0, 0, 100, 100));
  SetKeyboardFocus(window, text, kControlFocusNextPart);
  StandIn_Input input;
  input.kind = StandIn_InputKind::Text;
  input.text = u"d\u00e9j\u00e0";
  // The four UTF-16 units are inserted at the caret, and the '!' typed after them makes five, so
  // the caret ends at 5 with nothing selected.
  EXPECT_EQ(noErr, StandIn_DeliverInput(input));
  EXPECT_EQ(noErr, StandIn_DeliverInput(Key(StandIn_InputKind::KeyDown, '!')));
  TXNObject object = HITextViewGetTXNObject(text);
  TXNOffset start = 0;
  TXNOffset end = 0;
  TXNGetSelection(object, &start, &end);
  EXPECT_EQ(5u, start);
  EXPECT_EQ(5u, end);
}

// The text a text view holds.
std::u16string HeldText(HIViewRef view) {
  // Copies the text out as UTF-16 units, one per UniChar, and releases the string it was handed.
  CFStringRef text = StandIn_TXNCopyText(HITextViewGetTXNObject(view));
  std::u16string units(static_cast<std::size_t>(CFStringGetLength(text)), u'\0');
  CFStringGetCharacters(text, CFRangeMake(0, CFStringGetLength(text)),
                        reinterpret_cast<UniChar*>(units.data()));
  CFRelease(text);
  return units;
}

StandIn_Input TypedText(const std::u16string& text) {
  StandIn_Input input;
  input.kind = StandIn_InputKind::Text;
  input.text = text;
  return input;
}

// A key as the presenter reports it: the Mac key code and the character it types.
StandIn_Input KeyOfCode(UInt16 code, UniChar character, UInt32 modifiers = 0) {
  StandIn_Input input;
  input.kind = StandIn_InputKind::KeyDown;
  input.keyCode = code;
  input.character = character;
  input.modifiers = modifiers;
  return input;
}

// A command sent to the view, as an Edit menu's item sends it along the user focus.
OSStatus SendEditCommand(HIViewRef view, UInt32 commandID) {
  EventRef event = nullptr;
  // The command is marked as a user event and sent straight to the view's own target; the status
  // of that send is returned to the caller.
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, kEventAttributeUserEvent,
              &event);
  HICommand command{};
  command.commandID = commandID;
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command);
  const OSStatus status = SendEventToEventTarget(event, GetControlEventTarget(view));
  ReleaseEvent(event);
  return status;
}

class TextViewRoadsTest : public InputRoutingTest {
protected:
  // A text view of the window holding the text, set by the program as the About box sets its
  // legal text: the text first, then the privileges.
  static HIViewRef LegalTextView(WindowRef window, const std::u16string& text, UInt32 privileges) {
    HIViewRef view = AddView(window, "textview", CGRectMake(0, 0, 200, 100));
    TXNObject object = HITextViewGetTXNObject(view);
    TXNSetData(object, kTXNUnicodeTextData, text.data(),
               static_cast<ByteCount>(text.size() * sizeof(UniChar)), kTXNStartOffset,
               kTXNEndOffset);
    // The privileges are set after the text, so even a read-only view starts with its text in
    // place.
    const TXNControlTag tag = kTXNIOPrivilegesTag;
    TXNControlData data;
    data.uValue = privileges;
    EXPECT_EQ(noErr, TXNSetTXNObjectControls(object, false, 1, &tag, &data));
    return view;
  }
};

TEST_F(TextViewRoadsTest, AReadOnlyTextViewTakesTheFocusAndACaretButNoEdit) {
  const std::u16string legal = u"Legal text";
  struct Road {
    const char* what;
    std::vector<StandIn_Input> inputs;
    std::vector<UInt32> commands;
  };
  // Each road is one way a user might try to change the text. Every road must leave both the text
  // and the caret exactly as the click set them.
  const Road roads[] = {
      {"typed letters", {KeyOfCode(7, 'X', shiftKey), KeyOfCode(16, 'Y', shiftKey)}, {}},
      {"the text of a key the Mac keyboard lacks", {TypedText(u"\u00e9")}, {}},
      {"Backspace", {KeyOfCode(0x33, 0x08)}, {}},
      {"forward Delete", {KeyOfCode(0x75, 0x7F)}, {}},
      {"Option-Backspace", {KeyOfCode(0x33, 0x08, optionKey)}, {}},
      {"Return, Enter and Tab",
       {KeyOfCode(36, '\r'), KeyOfCode(0x4C, 0x03), KeyOfCode(48, '\t')},
       {}},
      {"Command-V, Command-X and Command-C, which no menu item takes",
       {KeyOfCode(9, 'v', cmdKey), KeyOfCode(7, 'x', cmdKey), KeyOfCode(8, 'c', cmdKey)},
       {}},
      {"the Paste, Cut and Clear commands",
       {},
       {0x70617374 /* 'past' */, 0x63757420 /* 'cut ' */, 0x636c6561 /* 'clea' */}},
  };
  for (const Road& road : roads) {
    WindowRef window = Make(kDocumentWindowClass, Rect{100, 100, 300, 400});
    HIViewRef view = LegalTextView(window, legal, kTXNReadOnly);
    TXNObject object = HITextViewGetTXNObject(view);
    // A click inside the text: the view takes the focus and the caret goes there.
    StandIn_AdvanceClock(1);
    // Content-local 30, 10 lies inside the 200-by-100 view, which is why the caret must land
    // strictly between 0 and the text's length.
    Click(130, 110);
    HIViewRef focus = nullptr;
    GetKeyboardFocus(window, &focus);
    EXPECT_EQ(view, focus) << road.what;
    TXNOffset caret = 0;
    TXNOffset end = 0;
    TXNGetSelection(object, &caret, &end);
    EXPECT_EQ(caret, end) << road.what;
    EXPECT_GT(caret, 0u) << road.what;
    EXPECT_LT(caret, legal.size()) << road.what;

    for (const StandIn_Input& input : road.inputs)
      StandIn_DeliverInput(input);
    for (UInt32 command : road.commands)
      SendEditCommand(view, command);
    EXPECT_EQ(legal, HeldText(view)) << road.what;
    TXNOffset start = 0;
    TXNGetSelection(object, &start, &end);
    EXPECT_EQ(caret, start) << road.what;
    EXPECT_EQ(caret, end) << road.what;
    // Disposing the window and clearing m_Windows here means each road starts on a fresh window,
    // with none still listed from the road before.
    DisposeWindow(window);
    m_Windows.clear();
  }
}

TEST_F(TextViewRoadsTest, TheProgramSetsAReadOnlyTextViewsTextAndAReadWriteOneTakesTyping) {
  WindowRef window = Make(kDocumentWindowClass, Rect{100, 100, 300, 400});
  HIViewRef readOnly = LegalTextView(window, u"Legal text", kTXNReadOnly);
  const std::u16string other = u"Other text";
  // Data set by the program gets through on a read-only view, even though typing does not.
  TXNSetData(HITextViewGetTXNObject(readOnly), kTXNUnicodeTextData, other.data(),
             static_cast<ByteCount>(other.size() * sizeof(UniChar)), kTXNStartOffset,
             kTXNEndOffset);
  EXPECT_EQ(other, HeldText(readOnly));

  HIViewRef readWrite = LegalTextView(window, u"Legal text", kTXNReadWrite);
  SetKeyboardFocus(window, readWrite, kControlFocusNextPart);
  // Offset 4 lies between "Lega" and "l", so the two typed letters are inserted there.
  TXNSetSelection(HITextViewGetTXNObject(readWrite), 4, 4);
  StandIn_DeliverInput(KeyOfCode(7, 'X', shiftKey));
  StandIn_DeliverInput(KeyOfCode(16, 'Y', shiftKey));
  EXPECT_EQ(u"LegaXYl text", HeldText(readWrite));
}

TEST_F(InputRoutingTest, TrackingLoopsTakeTheirInputFromTheSource) {
  WindowRef window = Make(kDocumentWindowClass, Rect{100, 100, 300, 400});
  Point where{0, 0};
  MouseTrackingResult result = 0;
  struct Step {
    StandIn_Input input;
    MouseTrackingResult result;
    short h, v;  // in the window's port
  };
  // Positions come back in the window's port: a move to 150, 120 in a window placed at 100, 100
  // reads 50, 20. The Escape key cancels tracking and keeps the last point. The release at 160,
  // 130 reads 60, 30.
  const Step steps[] = {
      {Mouse(StandIn_InputKind::MouseMoved, 150, 120), kMouseTrackingMouseDragged, 50, 20},
      {Key(StandIn_InputKind::KeyDown, 0x1b), kMouseTrackingUserCancelled, 50, 20},
      {Mouse(StandIn_InputKind::MouseUp, 160, 130), kMouseTrackingMouseUp, 60, 30},
  };
  for (const Step& step : steps) {
    // Each step is queued to the input source before the call, so TrackMouseLocation returns with
    // that input rather than waiting.
    StandIn_ScriptInput(step.input);
    EXPECT_EQ(noErr, TrackMouseLocation(GetWindowPort(window), &where, &result));
    EXPECT_EQ(step.result, result);
    EXPECT_EQ((std::vector<short>{step.h, step.v}), (std::vector<short>{where.h, where.v}));
  }
  // With nothing more the button is up where the mouse is.
  EXPECT_EQ(noErr, TrackMouseLocation(nullptr, &where, &result));
  EXPECT_EQ(kMouseTrackingMouseUp, result);
  EXPECT_EQ(160, where.h);

  StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseMoved, 161, 131));
  StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseMoved, 170, 131));
  // Point is vertical first, so this start point is 160, 130, where the button went up. The queued
  // moves take the mouse to 170, 131, away from it, so WaitMouseMoved reports movement.
  EXPECT_TRUE(WaitMouseMoved(Point{130, 160}));
  StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseUp, 160, 130));
  // A release at the start point gives false, because the mouse did not move before the button
  // came up.
  EXPECT_FALSE(WaitMouseMoved(Point{130, 160}));

  // Dragging by the title bar follows the mouse until the release.
  StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseMoved, 220, 100));
  StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseUp, 250, 120));
  EXPECT_EQ(noErr, Click(200, 90));
  Rect structure;
  GetWindowBounds(window, kWindowStructureRgn, &structure);
  EXPECT_EQ((std::vector<short>{108, 150}), (std::vector<short>{structure.top, structure.left}));
}

TEST_F(InputRoutingTest, AButtonReleasedOutsideSendsNoCommand) {
  WindowRef window = Make(kDocumentWindowClass, Rect{100, 100, 300, 400});
  HIViewRef button = AddView(window, "push", CGRectMake(10, 10, 80, 20));
  SetControlCommandID(button, kGo);
  std::vector<std::string> log;
  CommandLog commands(GetWindowEventTarget(window), "window", &log);
  // The scripted move and release are what Click's tracking loop reads. The mouse leaves the
  // button for 300, 300 and is released there, so no command is sent and the button's highlight is
  // cleared.
  StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseMoved, 300, 300));
  StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseUp, 300, 300));
  Click(115, 115);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(kControlNoPart, GetControlHilite(button));
  StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseMoved, 300, 300));
  // This time the mouse leaves but comes back. The release at 120, 118 is inside the button's 110
  // to 190 by 110 to 130, so the command is sent once.
  StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseUp, 120, 118));
  StandIn_AdvanceClock(1);
  Click(115, 115);
  EXPECT_EQ(1u, log.size());
}

class MenuRoundTest : public InputRoutingTest {
protected:
  // Builds a bar with one File menu. Open is item 1, a separator with command 0 is item 2 and
  // Close is item 3, with Command-O and Command-W as key equivalents. The bar's only item carries
  // File as its submenu.
  void SetUp() override {
    InputRoutingTest::SetUp();
    CreateNewMenu(0, 0, &m_Bar);
    CreateNewMenu(1, 0, &m_File);
    AppendMenuItemTextWithCFString(m_File, CFSTR("Open"), 0, kOpen, nullptr);
    AppendMenuItemTextWithCFString(m_File, CFSTR(""), kMenuItemAttrSeparator, 0, nullptr);
    AppendMenuItemTextWithCFString(m_File, CFSTR("Close"), 0, kClose, nullptr);
    // SetItemCmd counts items from 1, so Close, after the separator, is item 3.
    SetItemCmd(m_File, 1, 'O');
    SetItemCmd(m_File, 3, 'W');
    AppendMenuItemTextWithCFString(m_Bar, CFSTR("File"), 0, 0, nullptr);
    SetMenuItemHierarchicalMenu(m_Bar, 1, m_File);
    SetRootMenu(m_Bar);
  }
  // The root menu is cleared before the menus are disposed, so the bar is no longer installed when
  // it goes.
  void TearDown() override {
    SetRootMenu(nullptr);
    DisposeMenu(m_File);
    DisposeMenu(m_Bar);
    InputRoutingTest::TearDown();
  }
  MenuRef m_Bar = nullptr;
  MenuRef m_File = nullptr;
};

TEST_F(MenuRoundTest, KeyEquivalentsAskTheFocusChainAndDisabledItemsDoNothing) {
  WindowRef window = Make(kDocumentWindowClass, Rect{100, 100, 300, 400});
  HIViewRef pane = AddView(window, "textview", CGRectMake(0, 0, 100, 100));
  SetKeyboardFocus(window, pane, kControlFocusNextPart);
  KeyPane keys(pane);
  std::vector<std::string> log;
  CommandLog windowCommands(GetWindowEventTarget(window), "window", &log);
  CommandLog appCommands(GetApplicationEventTarget(), "app", &log);
  // The window handles and enables Open. The application handles Close but never enables it, so
  // Close stays disabled while the window is asked first.
  windowCommands.handled = {kOpen};
  windowCommands.enabled = {kOpen};
  appCommands.handled = {kClose};  // and leaves it disabled

  // Command-O finds Open enabled in the status round, so the command is processed and the key is
  // used up before the pane sees it.
  EXPECT_EQ(noErr, StandIn_DeliverInput(Key(StandIn_InputKind::KeyDown, 'o', cmdKey)));
  EXPECT_EQ((std::vector<std::string>{"window:status:open", "window:process:open"}), log);
  EXPECT_TRUE(keys.log.empty());

  log.clear();
  // The window does not handle Close, so the status round goes on to the application, which leaves
  // Close disabled. No command is processed, and the key goes on to the focus as a raw key.
  StandIn_DeliverInput(Key(StandIn_InputKind::KeyDown, 'w', cmdKey));
  EXPECT_EQ((std::vector<std::string>{"window:status:clos", "app:status:clos"}), log);
  EXPECT_FALSE(IsMenuItemEnabled(m_File, 3));
  EXPECT_EQ((std::vector<std::string>{"down w 13 256"}), keys.log);  // on to the focus

  log.clear();
  // Choosing a disabled item runs the status round and then fails. The separator has no command,
  // so choosing it fails without any round being logged.
  EXPECT_EQ(eventNotHandledErr, StandIn_ChooseMenuItem(m_File, 3));
  EXPECT_EQ(eventNotHandledErr, StandIn_ChooseMenuItem(m_File, 2));  // the separator
  EXPECT_EQ(noErr, StandIn_ChooseMenuItem(m_File, 1));
  EXPECT_EQ((std::vector<std::string>{"window:status:clos", "app:status:clos", "window:status:open",
                                      "window:process:open"}),
            log);

  // Opening the menu asks about every item with a command, the separator left out.
  log.clear();
  EXPECT_EQ(eventNotHandledErr, StandIn_OpenMenu(m_File));
  EXPECT_EQ(
      (std::vector<std::string>{"window:status:open", "window:status:clos", "app:status:clos"}),
      log);

  // Without a window the application is the whole chain.
  HideWindow(window);
  log.clear();
  // Once the application enables Close, choosing it runs both rounds on the application alone.
  appCommands.enabled = {kClose};
  EXPECT_EQ(noErr, StandIn_ChooseMenuItem(m_File, 3));
  EXPECT_EQ((std::vector<std::string>{"app:status:clos", "app:process:clos"}), log);
}

TEST_F(InputRoutingTest, EveryFrameMoveTellsTheViewAndControlDataTakesOnlyKnownTags) {
  HIViewRef view = StandIn_NewView("userpane", CGRectMake(0, 0, 10, 10));
  std::vector<UInt32> attributes;
  auto record = [](EventHandlerCallRef, EventRef event, void* data) -> OSStatus {
    UInt32 value = 0;
    GetEventParameter(event, kEventParamAttributes, typeUInt32, nullptr, sizeof value, nullptr,
                      &value);
    static_cast<std::vector<UInt32>*>(data)->push_back(value);
    return noErr;
  };
  const EventTypeSpec type = {kEventClassControl, kEventControlBoundsChanged};
  EventHandlerRef handler = nullptr;
  InstallEventHandler(GetControlEventTarget(view), record, 1, &type, &attributes, &handler);
  // Only real changes are reported. Placing the view at 5, 5 moves it, and doing it again changes
  // nothing. Moving by 1 takes it to 6, 5. The frame 6, 5, 20, 20 keeps that origin and only grows
  // the size from 10 to 20. So the log reads moved, moved, resized.
  HIViewPlaceInSuperviewAt(view, 5, 5);
  HIViewPlaceInSuperviewAt(view, 5, 5);  // no change, no event
  HIViewMoveBy(view, 1, 0);
  const HIRect frame = CGRectMake(6, 5, 20, 20);
  HIViewSetFrame(view, &frame);
  const UInt32 moved = kControlBoundsChangePositionChanged;
  const UInt32 resized = kControlBoundsChangeSizeChanged;
  EXPECT_EQ((std::vector<UInt32>{moved, moved, resized}), attributes);
  RemoveEventHandler(handler);

  struct Case {
    const char* kind;
    ResType tag;
    OSStatus status;
  };
  // Each kind accepts only the data tags it knows. The push button and the slider refuse theirs
  // with errDataNotSupported, while the progress indicator and the user pane accept the tags
  // given; the user pane even accepts the tag the push button refused.
  const Case cases[] = {
      {"push", 0x74657374, errDataNotSupported},
      {"slider", kControlStaticTextCFStringTag, errDataNotSupported},
      {"progress", 0x696e6465, noErr},
      {"userpane", 0x74657374, noErr},
  };
  for (const Case& c : cases) {
    HIViewRef control = StandIn_NewView(c.kind, CGRectMake(0, 0, 10, 10));
    const Boolean value = true;
    EXPECT_EQ(c.status, SetControlData(control, 0, c.tag, sizeof value, &value)) << c.kind;
    // Views from StandIn_NewView are released by the test, as this one is here and the tracked
    // view is at the end.
    CFRelease(control);
  }
  CFRelease(view);
}

TEST_F(InputRoutingTest, AViewIsActiveWhileItsWindowIs) {
  WindowRef first = Make(kDocumentWindowClass, Rect{100, 100, 300, 400});
  PPx::BaseView view;
  view.Initialize(CGRectMake(0, 0, 10, 10), 0);
  HIViewRef content = nullptr;
  // The view goes into the window's content view, found by its standard ID.
  HIViewFindByID(HIViewGetRoot(first), kHIViewWindowContentID, &content);
  HIViewAddSubview(content, view.GetSysView());
  EXPECT_TRUE(view.IsActive());
  // A second window made afterwards takes activation from the first, and the view goes inactive
  // along with its window.
  Make(kDocumentWindowClass, Rect{100, 500, 300, 800});
  EXPECT_FALSE(view.IsActive());
  HIViewRemoveFromSuperview(view.GetSysView());
  EXPECT_TRUE(view.IsActive());  // in no window
}

}  // namespace

namespace {

// Adds one to the shared counter for each close request and reports the request handled.
OSStatus CountClose(EventHandlerCallRef, EventRef, void* data) {
  ++*static_cast<int*>(data);
  return noErr;
}

// Builds a window-manager request that carries only the kind and the target window.
StandIn_Input WindowRequest(StandIn_InputKind kind, WindowRef window) {
  StandIn_Input input;
  input.kind = kind;
  input.window = window;
  return input;
}

}  // namespace

// A window manager's requests go the roads of the window's own frame: activation as a click,
// close as the close box, collapse and expand as the collapse box, each only where these act.
TEST_F(InputRoutingTest, AWindowManagersRequestsActAsTheFramesBoxes) {
  using Kind = StandIn_InputKind;
  WindowRef back = Make(kDocumentWindowClass, Rect{100, 100, 300, 400});
  // plain is made with kWindowNoAttributes, so it has neither a close box nor a collapse box, and
  // requests aimed at those boxes fail on it.
  WindowRef plain = Make(kDocumentWindowClass, Rect{100, 500, 300, 800}, true, kWindowNoAttributes);
  WindowRef front = Make(kDocumentWindowClass, Rect{400, 100, 600, 400});
  int closes = 0;
  const EventTypeSpec closeSpec{kEventClassWindow, kEventWindowClose};
  // One counter is shared by all three windows, so closes counts close requests that reach any of
  // them.
  for (WindowRef window : {back, plain, front})
    InstallEventHandler(GetWindowEventTarget(window), &CountClose, 1, &closeSpec, &closes, nullptr);
  ASSERT_EQ(front, ActiveNonFloatingWindow());

  // Activating the back window works like a click on its frame: back becomes the active window.
  EXPECT_EQ(noErr, StandIn_DeliverInput(WindowRequest(Kind::WindowActivate, back)));
  EXPECT_EQ(back, ActiveNonFloatingWindow());
  EXPECT_EQ(noErr, StandIn_DeliverInput(WindowRequest(Kind::WindowClose, front)));
  EXPECT_EQ(1, closes);
  EXPECT_EQ(eventNotHandledErr, StandIn_DeliverInput(WindowRequest(Kind::WindowClose, plain)));
  EXPECT_EQ(1, closes) << "a window without a close box does not close";
  EXPECT_EQ(noErr, StandIn_DeliverInput(WindowRequest(Kind::WindowCollapse, front)));
  EXPECT_TRUE(IsWindowCollapsed(front));
  EXPECT_EQ(noErr, StandIn_DeliverInput(WindowRequest(Kind::WindowExpand, front)));
  EXPECT_FALSE(IsWindowCollapsed(front));
  EXPECT_EQ(eventNotHandledErr, StandIn_DeliverInput(WindowRequest(Kind::WindowCollapse, plain)));
  EXPECT_FALSE(IsWindowCollapsed(plain));

  // A modal dialog holds the others back: they stay where they are.
  WindowRef modal = Make(kMovableModalWindowClass, Rect{200, 200, 300, 300});
  ASSERT_EQ(modal, ActiveNonFloatingWindow());
  // With a movable modal in front, requests to the other windows are refused. Activation does not
  // bring front forward, and the close never reaches back.
  EXPECT_EQ(eventNotHandledErr, StandIn_DeliverInput(WindowRequest(Kind::WindowActivate, front)));
  EXPECT_EQ(eventNotHandledErr, StandIn_DeliverInput(WindowRequest(Kind::WindowClose, back)));
  EXPECT_EQ(modal, ActiveNonFloatingWindow());
  EXPECT_EQ(1, closes);
}
