// What the user answers with raw input: alerts wait for the user's keys, Escape and Command-period
// press a dialog's Cancel button, a file sheet holds back its own window alone, drags follow the
// mouse to where they are released; everything shown goes again.
#include "StandInRoutingTest.h"

#include "MacModalInput.h"

#include <HIToolbox/Drag.h>
#include <HIToolbox/Events.h>
#include <HIToolbox/MacTextEditor.h>
#include <HIToolbox/Navigation.h>
#include <StandInTest/Events.h>
#include <StandInTest/Toolbox.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Adds scripting of a raw key press with an explicit key code, which the inherited Key helper
// derives from the character instead.
class UserAnswersTest : public StandInRoutingTest {
protected:
  static void ScriptKey(UInt16 keyCode, UniChar character = 0, UInt32 modifiers = 0) {
    StandIn_Input input;
    input.kind = StandIn_InputKind::KeyDown;
    input.keyCode = keyCode;
    input.character = character;
    input.modifiers = modifiers;
    StandIn_ScriptInput(input);
  }
};

// Builds a note alert with the default buttons; the kAlertDefaultCancelText sentinel, cast to
// CFStringRef as Carbon expects, adds a Cancel button with the standard title.
DialogRef NewAlert(bool withCancel) {
  AlertStdCFStringAlertParamRec params;
  GetStandardAlertDefaultParams(&params, kStdCFStringAlertVersionOne);
  if (withCancel)
    params.cancelText = reinterpret_cast<CFStringRef>(kAlertDefaultCancelText);
  DialogRef alert = nullptr;
  CreateStandardAlert(kAlertNoteAlert, CFSTR("Message"), CFSTR("Explanation"), &params, &alert);
  return alert;
}

TEST_F(UserAnswersTest, AlertsWaitForTheUsersKeys) {
  struct Case {
    const char* what;
    bool withCancel;
    UInt16 key;
    UInt32 modifiers;
    DialogItemIndex expected;
  };
  // Key codes as the case texts name them: 36 Return, 53 Escape, 47 the period key, held with
  // Command in the third case.
  const Case cases[] = {
      {"Return chooses the default button", true, 36, 0, kAlertStdAlertOKButton},
      {"Escape chooses cancel", true, 53, 0, kAlertStdAlertCancelButton},
      {"Command-period chooses cancel", true, 47, cmdKey, kAlertStdAlertCancelButton},
      {"Escape without a cancel button does nothing; Return then does", false, 53, 0,
       kAlertStdAlertOKButton},
  };
  for (const Case& c : cases) {
    const long windows = StandIn_WindowLiveCount();
    // Only the period key gets a character; without a Cancel button a Return is queued after
    // Escape, since Escape alone would leave the alert waiting.
    ScriptKey(c.key, c.key == 47 ? '.' : 0, c.modifiers);
    if (!c.withCancel)
      ScriptKey(36);
    DialogItemIndex hit = 0;
    // RunStandardAlert disposes of the alert it runs, so the live window count returns to where
    // the case started.
    EXPECT_EQ(noErr, RunStandardAlert(NewAlert(c.withCancel), nullptr, &hit)) << c.what;
    EXPECT_EQ(c.expected, hit) << c.what;
    EXPECT_EQ(windows, StandIn_WindowLiveCount()) << c.what;
    StandIn_ScriptInputClear();
  }
}

// Nothing is scripted, so the alert sees no input at all and reports Cancel as its answer.
TEST_F(UserAnswersTest, AnAlertWhoseInputRunsOutIsLeftUnanswered) {
  DialogItemIndex hit = 0;
  EXPECT_EQ(noErr, RunStandardAlert(NewAlert(true), nullptr, &hit));
  EXPECT_EQ(kAlertStdAlertCancelButton, hit);
}

TEST_F(UserAnswersTest, AWakeForTheApplicationLoopDoesNotEndAnAlert) {
  // Another thread posted meanwhile: that wake is the application loop's.
  StandIn_CurrentInputSource().Wake();
  // The alert ignores the wake and still waits for this Return, which picks OK.
  ScriptKey(36);
  DialogItemIndex hit = 0;
  EXPECT_EQ(noErr, RunStandardAlert(NewAlert(true), nullptr, &hit));
  EXPECT_EQ(kAlertStdAlertOKButton, hit);
}

// Escape and Command-period cancel a dialog as on the Mac: a cancel key that nothing else takes
// presses the window's Cancel button.
OSStatus RecordCommand(EventHandlerCallRef, EventRef event, void* data) {
  // Zero-initialised so a missing parameter records command ID 0; returning noErr marks the
  // command handled.
  HICommandExtended command{};
  GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                    &command);
  static_cast<std::vector<UInt32>*>(data)->push_back(command.commandID);
  return noErr;
}

TEST_F(UserAnswersTest, EscapeAndCommandPeriodPressTheEnabledCancelButtonOnly) {
  // Content at top 100, left 100; the buttons sit side by side and a text view holds the focus, so
  // keys go to it first.
  WindowRef window = Make(kMovableModalWindowClass, Rect{100, 100, 300, 400});
  HIViewRef ok = AddView(window, "push", CGRectMake(200, 150, 80, 20));
  SetControlCommandID(ok, kHICommandOK);
  HIViewRef cancel = AddView(window, "push", CGRectMake(100, 150, 80, 20));
  SetControlCommandID(cancel, kHICommandCancel);
  HIViewRef field = AddView(window, "textview", CGRectMake(10, 10, 200, 20));
  SetKeyboardFocus(window, field, kControlFocusNextPart);
  std::vector<UInt32> commands;
  const EventTypeSpec type{kEventClassCommand, kEventCommandProcess};
  // The handler sees every command the window processes, so a list equal to the expected one also
  // shows that no other command fired.
  InstallEventHandler(GetWindowEventTarget(window), &RecordCommand, 1, &type, &commands, nullptr);

  struct Case {
    const char* what;
    UniChar character;
    UInt32 keyCode;
    UInt32 modifiers;
    bool enabled;
    std::vector<UInt32> expected;
  };
  // A plain period reaches the focused text view as typing, and Escape with Cancel disabled
  // presses nothing, so both expect an empty list.
  const Case cases[] = {
      {"Escape", 27, kVK_Escape, 0, true, {kHICommandCancel}},
      {"Command-period", '.', 47, cmdKey, true, {kHICommandCancel}},
      {"a period alone is text", '.', 47, 0, true, {}},
      {"a disabled Cancel button is not pressed", 27, kVK_Escape, 0, false, {}},
  };
  for (const Case& c : cases) {
    commands.clear();
    if (c.enabled)
      EnableControl(cancel);
    else
      DisableControl(cancel);
    StandIn_Input key;
    key.kind = StandIn_InputKind::KeyDown;
    key.character = c.character;
    key.keyCode = c.keyCode;
    key.modifiers = c.modifiers;
    StandIn_DeliverInput(key);
    EXPECT_EQ(c.expected, commands) << c.what;
  }
}

// Counts the commands that reach a window.
OSStatus CountWindowCommand(EventHandlerCallRef, EventRef, void* data) {
  ++*static_cast<int*>(data);
  return noErr;
}

// Records each user action; on terminate the callback disposes of the dialog, which nothing else
// in the test does.
void RecordNavActions(NavEventCallbackMessage message, NavCBRecPtr record, void* data) {
  if (message == kNavCBUserAction)
    static_cast<std::vector<NavUserAction>*>(data)->push_back(
        NavDialogGetUserAction(record->context));
  else if (message == kNavCBTerminate)
    NavDialogDispose(record->context);
}

TEST_F(UserAnswersTest, AFileSheetHoldsBackItsOwnWindowAloneWhileItWaits) {
  // The dialog opens on an empty home folder of the test's own.
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("sheethome_" + std::to_string(::getpid()));
  // HOME is pointed at a new folder named by the process ID and put back at the end, so the sheet
  // lists nothing and runs stay apart.
  std::filesystem::create_directories(home);
  const char* oldHome = std::getenv("HOME");
  const std::string keptHome = oldHome ? oldHome : "";
  ::setenv("HOME", home.c_str(), 1);

  // Content at top 100, left 600: the button at (10, 10) spans global x 610 to 690 and y 110 to
  // 130, so (615, 115) lands on it.
  WindowRef other = Make(kDocumentWindowClass, Rect{100, 600, 300, 900});
  SetControlCommandID(AddView(other, "push", CGRectMake(10, 10, 80, 20)), 0x476f2020);
  WindowRef parent = Make(kDocumentWindowClass, Rect{100, 40, 500, 560});
  int otherCommands = 0;
  const EventTypeSpec process{kEventClassCommand, kEventCommandProcess};
  EventHandlerRef handler = nullptr;
  InstallEventHandler(GetWindowEventTarget(other), &CountWindowCommand, 1, &process, &otherCommands,
                      &handler);
  bool sheetOnParent = false;
  bool otherActive = false;
  MacModalInput user;
  // The other window comes forward and its button works; Escape then goes to it, not the sheet.
  // A click on the parent brings it forward with its sheet, whose Escape cancels it.
  user.Then([&] {
        // Runs once the sheet is up, checking that it hangs on the parent before the first click.
        WindowRef shownParent = nullptr;
        sheetOnParent =
            GetSheetWindowParent(FrontWindow(), &shownParent) == noErr && shownParent == parent;
        // Two clicks at the same point: the first brings the other window forward and the second
        // presses its button, so one command is counted.
        return MacModalInput::ClickAt(CGPointMake(615, 115), 0, 1);
      })
      .Click([] { return CGPointMake(615, 115); })
      .Then([&] {
        // The Escape that follows goes to the other window, which has no Cancel button; the
        // expected beep count of zero shows it is dropped without a beep.
        otherActive = ActiveNonFloatingWindow() == other;
        return MacModalInput::KeyStroke(kVK_Escape, 27, 0);
      })
      .Click([] { return CGPointMake(300, 450); })
      .Escape();
  const long beeps = StandIn_BeepCount();
  NavDialogCreationOptions options;
  NavGetDefaultDialogCreationOptions(&options);
  // Window-modal with a parent window makes the dialog a sheet on that window.
  options.modality = kWindowModalityWindowModal;
  options.parentWindow = parent;
  std::vector<NavUserAction> actions;
  NavDialogRef dialog = nullptr;
  EXPECT_EQ(noErr, NavCreateGetFileDialog(&options, nullptr, &RecordNavActions, nullptr, nullptr,
                                          &actions, &dialog));
  // For a sheet NavDialogRun returns at once; the click at (300, 450) inside the parent's content,
  // then Escape, answer it during the loop.
  EXPECT_EQ(noErr, NavDialogRun(dialog));
  RunApplicationEventLoop();  // the sheet takes its input from the loop, as the other windows do
  EXPECT_TRUE(sheetOnParent);
  EXPECT_TRUE(otherActive);
  EXPECT_EQ(1, otherCommands);
  EXPECT_EQ(0, StandIn_BeepCount() - beeps);
  EXPECT_EQ(std::vector<NavUserAction>{kNavUserActionCancel}, actions);
  EXPECT_EQ(parent, ActiveNonFloatingWindow());
  RemoveEventHandler(handler);
  ::setenv("HOME", keptHome.c_str(), 1);
  std::filesystem::remove_all(home);
}

// What a sheet's client heard, and when: its callbacks' messages.
struct SheetClient {
  std::vector<NavEventCallbackMessage> heard;
  WindowRef parentAtEnd = nullptr;
};

// Records every message in order and disposes of the dialog on terminate, the last message it
// gets.
void HearSheet(NavEventCallbackMessage message, NavCBRecPtr record, void* data) {
  auto& client = *static_cast<SheetClient*>(data);
  client.heard.push_back(message);
  if (message == kNavCBTerminate) {
    client.parentAtEnd = record->window;
    NavDialogDispose(record->context);
  }
}

void OpenSheet(WindowRef parent, SheetClient& client) {
  NavDialogCreationOptions options;
  NavGetDefaultDialogCreationOptions(&options);
  options.modality = kWindowModalityWindowModal;
  options.parentWindow = parent;
  NavDialogRef dialog = nullptr;
  ASSERT_EQ(noErr, NavCreateGetFileDialog(&options, nullptr, &HearSheet, nullptr, nullptr, &client,
                                          &dialog));
  ASSERT_EQ(noErr, NavDialogRun(dialog));
}

// A sheet still waiting has heard only the start; an answered one has heard start, user action and
// terminate.
const std::vector<NavEventCallbackMessage> kSheetStarted = {kNavCBStart};
const std::vector<NavEventCallbackMessage> kSheetEnded = {kNavCBStart, kNavCBUserAction,
                                                          kNavCBTerminate};

// Two windows side by side, each with a file sheet; the parts of the windows below their sheets.
class TwoSheetsTest : public UserAnswersTest {
protected:
  void SetUp() override {
    UserAnswersTest::SetUp();
    // Rect order is top, left, bottom, right: two 500-wide windows side by side, the second 20
    // points to the right of the first.
    const Rect places[] = {{100, 20, 560, 520}, {100, 540, 560, 1040}};
    for (int which : {0, 1}) {
      ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes,
                                       &places[which], &m_Parents[which]));
      ShowWindow(m_Parents[which]);
      OpenSheet(m_Parents[which], m_Clients[which]);
    }
  }
  void TearDown() override {
    DisposeParents();
    UserAnswersTest::TearDown();
  }
  // std::exchange clears each pointer as it is disposed, so a test that disposed early does not
  // dispose again in TearDown.
  void DisposeParents() {
    for (WindowRef& parent : m_Parents)
      if (parent != nullptr)
        DisposeWindow(std::exchange(parent, nullptr));
  }
  // The horizontal centre of each window, (20 + 520) / 2 = 270 and (540 + 1040) / 2 = 790, at y
  // 530, inside the content near its bottom edge of 560 and away from the sheet at its top.
  static CGPoint BelowSheet(int which) { return CGPointMake(which == 0 ? 270 : 790, 530); }
  // The user answers one sheet, then the other: each client hears its answer at once.
  void AnswerInOrder(int first) {
    const int second = 1 - first;
    std::vector<NavEventCallbackMessage> firstHeard;
    std::vector<NavEventCallbackMessage> secondHeard;
    MacModalInput user;
    user.Click([first] { return BelowSheet(first); })
        .Escape()
        .Then([&] {
          // Snapshots taken between the two answers show the first client finished while the
          // second has only started.
          firstHeard = m_Clients[first].heard;
          secondHeard = m_Clients[second].heard;
          return MacModalInput::ClickAt(BelowSheet(second), 0, 1);
        })
        .Escape();
    RunApplicationEventLoop();
    EXPECT_EQ(kSheetEnded, firstHeard);
    EXPECT_EQ(kSheetStarted, secondHeard);
    EXPECT_EQ(kSheetEnded, m_Clients[second].heard);
    for (int which : {0, 1})
      EXPECT_EQ(m_Parents[which], m_Clients[which].parentAtEnd);
  }

  WindowRef m_Parents[2] = {};
  SheetClient m_Clients[2];
};

TEST_F(TwoSheetsTest, TheFirstSheetsAnswerReachesItsClientWhileTheLastWaits) {
  AnswerInOrder(0);
}

TEST_F(TwoSheetsTest, TheLastSheetsAnswerReachesItsClientWhileTheFirstWaits) {
  AnswerInOrder(1);
}

// The quit ends the loop with the sheets still up; their windows' going then answers them, the
// parents held until their clients heard the end.
TEST_F(TwoSheetsTest, AQuitEndsTheLoopWhileSheetsWaitAndTheirParentsGoingAnswersThem) {
  MacModalInput user;
  // The quit is asked before the scripted click, so the loop ends before that click, with both
  // sheets having heard only the start.
  user.Then([] {
        QuitApplicationEventLoop();
        return MacModalInput::ClickAt(BelowSheet(0), 0, 1);
      })
      .Escape();
  RunApplicationEventLoop();
  EXPECT_FALSE(StandIn_EventLoopRanDry());
  EXPECT_EQ(kSheetStarted, m_Clients[0].heard);
  EXPECT_EQ(kSheetStarted, m_Clients[1].heard);
  // Copied first because DisposeParents sets m_Parents to null.
  const std::vector<WindowRef> parents(std::begin(m_Parents), std::end(m_Parents));
  DisposeParents();
  StandIn_RunUntilIdle();
  for (int which : {0, 1}) {
    EXPECT_EQ(kSheetEnded, m_Clients[which].heard);
    EXPECT_EQ(parents[which], m_Clients[which].parentAtEnd);
  }
}

struct DropLog {
  long entered = 0;
  long within = 0;
  long left = 0;
  long received = 0;
};

// The handler is installed for four kinds only, so default counts the drag receive; answering
// enter with acceptance lets within and receive follow.
OSStatus TakeDrops(EventHandlerCallRef, EventRef event, void* data) {
  DropLog& log = *static_cast<DropLog*>(data);
  switch (GetEventKind(event)) {
    case kEventControlDragEnter: {
      ++log.entered;
      const Boolean accept = true;
      SetEventParameter(event, kEventParamControlWouldAcceptDrop, typeBoolean, sizeof accept,
                        &accept);
      break;
    }
    case kEventControlDragWithin:
      ++log.within;
      break;
    case kEventControlDragLeave:
      ++log.left;
      break;
    default:
      ++log.received;
      break;
  }
  return noErr;
}

TEST_F(UserAnswersTest, ADragFollowsTheMouseToTheViewUnderTheRelease) {
  WindowRef window = Make(kDocumentWindowClass, Rect{100, 100, 400, 500});
  // In content coordinates the view spans x 200 to 300 and y 100 to 200; with content at left 100
  // and top 100 that is global x 300 to 400, y 200 to 300.
  HIViewRef target = AddView(window, "userpane", CGRectMake(200, 100, 100, 100));
  SetControlDragTrackingEnabled(target, true);
  DropLog log;
  const EventTypeSpec types[] = {{kEventClassControl, kEventControlDragEnter},
                                 {kEventClassControl, kEventControlDragWithin},
                                 {kEventClassControl, kEventControlDragLeave},
                                 {kEventClassControl, kEventControlDragReceive}};
  EventHandlerRef handler = nullptr;
  ASSERT_EQ(noErr, InstallEventHandler(GetControlEventTarget(target), &TakeDrops, 4, types, &log,
                                       &handler));

  struct Case {
    const char* what;
    bool releaseOverTarget;
    bool escape;
    OSErr result;
    long within;  // at the entry, the move and a release over the view
    long received;
  };
  // A release at x 355 is inside the view; at x 150 it is content x 50, outside it. Only a release
  // over the view counts a third within and a receive, and any other ending returns
  // userCanceledErr.
  const Case cases[] = {
      {"released over the view", true, false, noErr, 3, 1},
      {"released beside it", false, false, userCanceledErr, 2, 0},
      {"cancelled by Escape over it", true, true, userCanceledErr, 2, 0},
  };
  for (const Case& c : cases) {
    log = DropLog();
    // Over the desk, into the view (content at 100, 100), a move within it, then out or not.
    StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseMoved, 50, 50));
    StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseMoved, 350, 250));
    StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseMoved, 352, 252));
    // Escape is queued before the release, so the drag ends cancelled even though the mouse then
    // goes up over the view.
    if (c.escape)
      ScriptKey(53);
    const CGFloat x = c.releaseOverTarget ? 355 : 150;
    StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseUp, x, 255));
    DragRef drag = nullptr;
    NewDrag(&drag);
    // The drag starts from a mouse-down at (150, 150), outside the view, so entering it needs the
    // scripted moves.
    EventRecord event{mouseDown, 0, 0, Point{150, 150}, 0};
    EXPECT_EQ(c.result, TrackDrag(drag, &event, nullptr)) << c.what;
    DisposeDrag(drag);
    EXPECT_EQ(1, log.entered) << c.what;
    EXPECT_EQ(c.within, log.within) << c.what;
    EXPECT_EQ(1, log.left) << c.what;
    EXPECT_EQ(c.received, log.received) << c.what;
    EXPECT_EQ(nullptr, StandIn_CopyFollowedDragImage(nullptr)) << c.what;
    StandIn_ScriptInputClear();
  }
  RemoveEventHandler(handler);
}

}  // namespace
