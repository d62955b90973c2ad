// With a user at a display, what the script answers otherwise waits for the user's input: alerts
// and Navigation dialogs show as windows, drags follow the mouse. Scripted answers still come
// first, and everything shown goes again.
#include "NavReplyPaths.h"
#include "StandInRoutingTest.h"

#include "MacModalInput.h"

#include <HIToolbox/Drag.h>
#include <HIToolbox/Events.h>
#include <HIToolbox/MacTextEditor.h>
#include <HIToolbox/Navigation.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>
#include <StandInTest/Toolbox.h>

namespace {

// Turns on the user-at-display mode around each test, so unscripted questions wait for input
// instead of being answered at once.
class UserAtDisplayTest : public StandInRoutingTest {
protected:
  void SetUp() override {
    // The base fixture is set up first and torn down last, so the mode is switched on only inside
    // its routing and switched off before that routing is removed.
    StandInRoutingTest::SetUp();
    StandIn_SetUserAtDisplay(true);
  }
  void TearDown() override {
    StandIn_SetUserAtDisplay(false);
    StandInRoutingTest::TearDown();
  }

  // Queues one key-down that the next modal loop reads in order; character stays 0 unless a key
  // also types one, as Command-period types '.'.
  static void ScriptKey(UInt16 keyCode, UniChar character = 0, UInt32 modifiers = 0) {
    StandIn_Input input;
    input.kind = StandIn_InputKind::KeyDown;
    input.keyCode = keyCode;
    input.character = character;
    input.modifiers = modifiers;
    StandIn_ScriptInput(input);
  }
};

// Builds a note alert that has only an OK button unless withCancel adds the default Cancel text;
// RunStandardAlert then runs the returned alert.
DialogRef NewAlert(bool withCancel) {
  AlertStdCFStringAlertParamRec params;
  GetStandardAlertDefaultParams(&params, kStdCFStringAlertVersionOne);
  if (withCancel)
    params.cancelText = reinterpret_cast<CFStringRef>(kAlertDefaultCancelText);
  DialogRef alert = nullptr;
  CreateStandardAlert(kAlertNoteAlert, CFSTR("Message"), CFSTR("Explanation"), &params, &alert);
  return alert;
}

TEST_F(UserAtDisplayTest, AlertsWaitForTheUsersKeys) {
  struct Case {
    const char* what;
    bool withCancel;
    UInt16 key;
    UInt32 modifiers;
    DialogItemIndex expected;
  };
  const Case cases[] = {
      {"Return chooses the default button", true, 36, 0, kAlertStdAlertOKButton},
      {"Escape chooses cancel", true, 53, 0, kAlertStdAlertCancelButton},
      {"Command-period chooses cancel", true, 47, cmdKey, kAlertStdAlertCancelButton},
      {"Escape without a cancel button does nothing; Return then does", false, 53, 0,
       kAlertStdAlertOKButton},
  };
  // Each case records the live window count first, so it can check that the alert's window is gone
  // once RunStandardAlert returns.
  for (const Case& c : cases) {
    const long windows = StandIn_WindowLiveCount();
    // Only key 47 carries '.', so that Command-period is seen as a character with the Command
    // modifier and not as a bare key code.
    ScriptKey(c.key, c.key == 47 ? '.' : 0, c.modifiers);
    // With no Cancel button, Escape leaves the alert open, so a Return is queued after it; the
    // case then expects the OK item.
    if (!c.withCancel)
      ScriptKey(36);
    DialogItemIndex hit = 0;
    EXPECT_EQ(noErr, RunStandardAlert(NewAlert(c.withCancel), nullptr, &hit)) << c.what;
    EXPECT_EQ(c.expected, hit) << c.what;
    EXPECT_EQ(windows, StandIn_WindowLiveCount()) << c.what;
    // Clears any input the alert did not read, so it cannot reach the next case.
    StandIn_ScriptInputClear();
  }
}

// No input is scripted here, so the alert runs out of input; the test expects noErr with the
// Cancel item as the answer.
TEST_F(UserAtDisplayTest, AnAlertWhoseInputRunsOutIsLeftUnanswered) {
  DialogItemIndex hit = 0;
  EXPECT_EQ(noErr, RunStandardAlert(NewAlert(true), nullptr, &hit));
  EXPECT_EQ(kAlertStdAlertCancelButton, hit);
}

TEST_F(UserAtDisplayTest, AWakeForTheApplicationLoopDoesNotEndAnAlert) {
  // Another thread posted meanwhile: that wake is the application loop's.
  StandIn_CurrentInputSource().Wake();
  // The Return is queued after the wake, so the alert has to pass over the wake and still read the
  // key to answer OK.
  ScriptKey(36);
  DialogItemIndex hit = 0;
  EXPECT_EQ(noErr, RunStandardAlert(NewAlert(true), nullptr, &hit));
  EXPECT_EQ(kAlertStdAlertOKButton, hit);
}

// Escape and Command-period cancel a dialog as on the Mac: a cancel key that nothing else takes
// presses the window's Cancel button.
OSStatus RecordCommand(EventHandlerCallRef, EventRef event, void* data) {
  // Appends the command ID of each processed command to the vector given as handler data and
  // returns noErr, which records the presses in the order they reach the window.
  HICommandExtended command{};
  GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                    &command);
  static_cast<std::vector<UInt32>*>(data)->push_back(command.commandID);
  return noErr;
}

TEST_F(UserAtDisplayTest, EscapeAndCommandPeriodPressTheEnabledCancelButtonOnly) {
  WindowRef window = Make(kMovableModalWindowClass, Rect{100, 100, 300, 400});
  HIViewRef ok = AddView(window, "push", CGRectMake(200, 150, 80, 20));
  SetControlCommandID(ok, kHICommandOK);
  HIViewRef cancel = AddView(window, "push", CGRectMake(100, 150, 80, 20));
  SetControlCommandID(cancel, kHICommandCancel);
  HIViewRef field = AddView(window, "textview", CGRectMake(10, 10, 200, 20));
  // Focus sits in a text field, so a key reaches the field first; only a cancel key the field does
  // not take goes on to press Cancel.
  SetKeyboardFocus(window, field, kControlFocusNextPart);
  std::vector<UInt32> commands;
  const EventTypeSpec type{kEventClassCommand, kEventCommandProcess};
  InstallEventHandler(GetWindowEventTarget(window), &RecordCommand, 1, &type, &commands, nullptr);

  struct Case {
    const char* what;
    UniChar character;
    UInt32 keyCode;
    UInt32 modifiers;
    bool enabled;
    std::vector<UInt32> expected;
  };
  const Case cases[] = {
      {"Escape", 27, kVK_Escape, 0, true, {kHICommandCancel}},
      {"Command-period", '.', 47, cmdKey, true, {kHICommandCancel}},
      {"a period alone is text", '.', 47, 0, true, {}},
      {"a disabled Cancel button is not pressed", 27, kVK_Escape, 0, false, {}},
  };
  // The Cancel button's enabled state carries from case to case, so each case sets it and clears
  // the recorded commands before delivering its key.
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

struct NavClient {
  std::vector<NavUserAction> actions;
  std::vector<std::string> replied;
};

// On a user action it records the action and the reply's paths, canonicalized so they match the
// canonical paths the tests expect; on termination it disposes of the dialog.
void NavEvents(NavEventCallbackMessage message, NavCBRecPtr record, void* data) {
  NavClient& client = *static_cast<NavClient*>(data);
  if (message == kNavCBUserAction) {
    client.actions.push_back(NavDialogGetUserAction(record->context));
    for (const std::string& path : NavReplyPaths(record->context))
      client.replied.push_back(std::filesystem::canonical(path).string());
  } else if (message == kNavCBTerminate) {
    NavDialogDispose(record->context);
  }
}

class NavWindowTest : public UserAtDisplayTest {
protected:
  void SetUp() override {
    UserAtDisplayTest::SetUp();
    // The folder name carries the process ID so that test processes running at the same time get
    // separate folders.
    m_Folder =
        std::filesystem::temp_directory_path() / ("userdisplay_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_Folder / "inner");
    std::ofstream(m_Folder / "inner" / "deep.krx") << "1";
    std::ofstream(m_Folder / "plate.krx") << "2";
    // The dot file is expected never to be listed, while "inner" and "plate.krx" are.
    std::ofstream(m_Folder / ".dot") << "3";
    // HOME is pointed at the test folder, which is where the tests expect a dialog's list to
    // start; an unset HOME is saved as an empty string.
    const char* home = std::getenv("HOME");
    m_OldHome = home ? home : "";
    ::setenv("HOME", m_Folder.c_str(), 1);
  }
  void TearDown() override {
    ::setenv("HOME", m_OldHome.c_str(), 1);
    std::filesystem::remove_all(m_Folder);
    UserAtDisplayTest::TearDown();
  }

  // Client is a local whose address is the callback data, so the callbacks fill it during
  // NavDialogRun before it is returned by value.
  NavClient Run(bool folderDialog, NavDialogOptionFlags flags = 0) {
    NavDialogCreationOptions options;
    NavGetDefaultDialogCreationOptions(&options);
    options.optionFlags |= flags;
    NavClient client;
    NavDialogRef dialog = nullptr;
    if (folderDialog)
      EXPECT_EQ(noErr,
                NavCreateChooseFolderDialog(&options, &NavEvents, nullptr, &client, &dialog));
    else
      EXPECT_EQ(noErr, NavCreateGetFileDialog(&options, nullptr, &NavEvents, nullptr, nullptr,
                                              &client, &dialog));
    EXPECT_EQ(noErr, NavDialogRun(dialog));
    return client;
  }
  std::string Canonical(const std::filesystem::path& path) const {
    return std::filesystem::canonical(path).string();
  }

  std::filesystem::path m_Folder;
  std::string m_OldHome;
};

// The list reads "inner" then "plate.krx" with nothing selected, so the first Down selects row 0.
TEST_F(NavWindowTest, TheUserChoosesAFileFromTheHomeFolderOrGoesIntoAFolder) {
  // Folders first, then files; hidden items are left out.
  ScriptKey(125);  // down: "inner"
  ScriptKey(125);  // down: "plate.krx"
  ScriptKey(36);
  NavClient client = Run(false);
  EXPECT_EQ(std::vector<NavUserAction>{kNavUserActionOpen}, client.actions);
  EXPECT_EQ(std::vector<std::string>{Canonical(m_Folder / "plate.krx")}, client.replied);

  // Return on a folder goes into it; there the first item is chosen.
  ScriptKey(125);
  ScriptKey(36);
  ScriptKey(125);
  ScriptKey(36);
  client = Run(false);
  EXPECT_EQ(std::vector<std::string>{Canonical(m_Folder / "inner" / "deep.krx")}, client.replied);
}

TEST_F(NavWindowTest, AFolderDialogChoosesTheSelectedFolderEscapeCancels) {
  // In a folder dialog Return chooses the selected folder instead of entering it.
  ScriptKey(125);
  ScriptKey(36);
  NavClient client = Run(true);
  EXPECT_EQ(std::vector<NavUserAction>{kNavUserActionChoose}, client.actions);
  EXPECT_EQ(std::vector<std::string>{Canonical(m_Folder / "inner")}, client.replied);

  ScriptKey(53);
  client = Run(true);
  EXPECT_EQ(std::vector<NavUserAction>{kNavUserActionCancel}, client.actions);
  EXPECT_TRUE(client.replied.empty());

  // A scripted answer comes first.
  StandIn_NavScriptCancel();
  ScriptKey(36);
  client = Run(true);
  EXPECT_EQ(std::vector<NavUserAction>{kNavUserActionCancel}, client.actions);
  StandIn_ScriptInputClear();
}

// The list of the file dialog in front (in a scroll view of 448 x 236, its bar at the right), and
// the point of one of its rows (18 points high), or of its scroll view.
HIViewRef ListOfFrontDialog(CGFloat width) {
  // Looks through the front window's views for the first one of the given width that is 236 high:
  // 434 finds the list itself and 448 its scroll view; returns nullptr if neither is found.
  const std::vector<HIViewRef> lists =
      MacModalInput::FindKind(FrontWindow(), [width](HIViewRef view) {
        HIRect frame{};
        HIViewGetFrame(view, &frame);
        return frame.size.width == width && frame.size.height == 236;
      });
  return lists.empty() ? nullptr : lists[0];
}

CGPoint RowPoint(long row) {
  HIViewRef list = ListOfFrontDialog(434);
  // Rows are 18 high, so row * 18 + 9 is a row's middle; row 2 gives y 45 in the list, 40 points
  // in from its left edge. Without a list the point is (-1, -1).
  return list ? MacModalInput::GlobalPoint(list, CGPointMake(40, row * 18 + 9))
              : CGPointMake(-1, -1);
}

CGPoint ScrollViewPoint(HIPoint where) {
  HIViewRef scrollView = ListOfFrontDialog(448);
  return scrollView ? MacModalInput::GlobalPoint(scrollView, where) : CGPointMake(-1, -1);
}

// Inside "inner" the rows sort as deep.krx, more.krx, most.krx.
TEST_F(NavWindowTest, ShiftAndCommandClicksChooseSeveralFilesWhereTheDialogAllowsIt) {
  std::ofstream(m_Folder / "inner" / "more.krx") << "4";
  std::ofstream(m_Folder / "inner" / "most.krx") << "5";
  struct Case {
    const char* what;
    NavDialogOptionFlags flags;
    std::vector<const char*> expected;
  };
  const Case cases[] = {
      {"several allowed", kNavAllowMultipleFiles, {"deep.krx", "most.krx"}},
      {"one allowed: the clicks select one row each", 0, {"more.krx"}},
  };
  for (const Case& c : cases) {
    MacModalInput user;
    // A double click opens "inner"; a range of all three, Command-click takes the middle out.
    user.Click([] { return RowPoint(0); }, 0, 2)
        .Click([] { return RowPoint(2); })
        .Click([] { return RowPoint(0); }, shiftKey)
        .Click([] { return RowPoint(1); }, cmdKey)
        .Return();
    NavClient client = Run(false, c.flags);
    std::vector<std::string> expected;
    for (const char* name : c.expected)
      expected.push_back(Canonical(m_Folder / "inner" / name));
    EXPECT_EQ(expected, client.replied) << c.what;
  }
}

// A folder of 40 files besides "inner" and "plate.krx": more rows than the 13 the list shows.
TEST_F(NavWindowTest, TheListScrollsByTheWheelItsScrollBarAndTheArrowKeys) {
  // Names come out zero-padded by the two digit characters, 7 giving "file07"; with the folder
  // first the rows are inner, file00 to file39, then plate.krx, 42 in all.
  for (int i = 0; i < 40; ++i) {
    const std::string name = std::string("file") + char('0' + i / 10) + char('0' + i % 10);
    std::ofstream(m_Folder / (name + ".krx")) << i;
  }
  // Each wheel input aims at row 5, computed when it plays, so it lands over the list.
  auto wheel = [](SInt32 delta) {
    return [delta] {
      StandIn_Input input;
      input.kind = StandIn_InputKind::Wheel;
      input.global = RowPoint(5);
      input.wheelDelta = delta;
      return std::vector<StandIn_Input>{input};
    };
  };
  struct Case {
    const char* what;
    std::function<void(MacModalInput&)> scroll;
    long rowClicked;
    const char* expected;
  };
  // One wheel step moves three rows, so the top row becomes row index 3, file02; the bar's arrow
  // adds one row more, giving file03.
  const Case cases[] = {
      {"a step of the wheel: three rows", [&](MacModalInput& user) { user.Then(wheel(-1)); }, 0,
       "file02.krx"},
      {"the wheel up at the top stays", [&](MacModalInput& user) { user.Then(wheel(2)); }, 1,
       "file00.krx"},
      {"the bar's down arrow: a row",
       [&](MacModalInput& user) {
         // The point (440, 214) lies right of the list's 434 width, in the bar, and near the
         // bottom of its 236 height, where the down arrow is.
         user.Then(wheel(-1)).Click([] { return ScrollViewPoint({440, 214}); });
       },
       0, "file03.krx"},
      {"the wheel past the end stops at the last row",
       [&](MacModalInput& user) { user.Then(wheel(-30)); }, 12, "plate.krx"},
      {"the Down key past the last row shown scrolls it into view",
       [](MacModalInput& user) {
         // Twenty Downs select row index 19, file18, since the first Down selects "inner";
         // scrolling shows it as the last visible row, row 12.
         for (int i = 0; i < 20; ++i)
           user.Key(125);
       },
       12, "file18.krx"},
  };
  for (const Case& c : cases) {
    MacModalInput user;
    c.scroll(user);
    // Each case gets a fresh script so that no input is carried from one case to the next.
    user.Click([row = c.rowClicked] { return RowPoint(row); }).Return();
    NavClient client = Run(false);
    EXPECT_EQ(std::vector<std::string>{Canonical(m_Folder / c.expected)}, client.replied) << c.what;
  }
}

TEST_F(NavWindowTest, ADoubleClickOpensAFolderInAFolderDialogToo) {
  std::filesystem::create_directories(m_Folder / "inner" / "sub");
  MacModalInput user;
  // A click count of 2 makes this a double click, which enters a folder even in a folder dialog.
  user.Click([] { return RowPoint(0); }, 0, 2)  // into "inner"
      .Click([] { return RowPoint(0); })        // "sub"
      .ClickButton("Choose");
  NavClient client = Run(true);
  EXPECT_EQ(std::vector<std::string>{Canonical(m_Folder / "inner" / "sub")}, client.replied);
}

TEST_F(NavWindowTest, UpAndCommandUpGoToTheEnclosingFolder) {
  // Runs once with the Up button and once with Command-Up (key 126); the flag is streamed with a
  // failure to show which run it was.
  for (bool button : {true, false}) {
    MacModalInput user;
    user.Click([] { return RowPoint(0); }, 0, 2);  // into "inner"
    if (button)
      user.ClickButton("Up");
    else
      user.Key(126, 0, cmdKey);
    // Back in the home folder row 0 is "inner", so row 1 is plate.krx.
    user.Click([] { return RowPoint(1); }).Return();  // "plate.krx" of the home folder
    NavClient client = Run(false);
    EXPECT_EQ(std::vector<std::string>{Canonical(m_Folder / "plate.krx")}, client.replied)
        << button;
  }
}

// Counts the commands that reach a window.
OSStatus CountWindowCommand(EventHandlerCallRef, EventRef, void* data) {
  // Adds one to the int given as handler data for each command and returns noErr.
  ++*static_cast<int*>(data);
  return noErr;
}

TEST_F(NavWindowTest, AFileSheetHoldsBackItsOwnWindowAloneWhileItWaits) {
  WindowRef other = Make(kDocumentWindowClass, Rect{100, 600, 300, 900});
  // The button sits 10 points into a window whose content starts at (600, 100), so (615, 115)
  // lands on it.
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
        WindowRef shownParent = nullptr;
        sheetOnParent =
            GetSheetWindowParent(FrontWindow(), &shownParent) == noErr && shownParent == parent;
        // This click brings the other window forward; the test expects a single command, so only
        // the second click counts as pressing the button.
        return MacModalInput::ClickAt(CGPointMake(615, 115), 0, 1);
      })
      .Click([] { return CGPointMake(615, 115); })
      .Then([&] {
        otherActive = ActiveNonFloatingWindow() == other;
        return MacModalInput::KeyStroke(kVK_Escape, 27, 0);
      })
      .Click([] { return CGPointMake(300, 450); })
      .Escape();
  const long beeps = StandIn_BeepCount();
  NavDialogCreationOptions options;
  NavGetDefaultDialogCreationOptions(&options);
  options.modality = kWindowModalityWindowModal;
  options.parentWindow = parent;
  NavClient client;
  NavDialogRef dialog = nullptr;
  ASSERT_EQ(noErr, NavCreateGetFileDialog(&options, nullptr, &NavEvents, nullptr, nullptr, &client,
                                          &dialog));
  ASSERT_EQ(noErr, NavDialogRun(dialog));
  // The checks wait until idle so that all of the scripted steps have played out against the
  // window-modal sheet first.
  StandIn_RunUntilIdle();
  EXPECT_TRUE(sheetOnParent);
  EXPECT_TRUE(otherActive);
  EXPECT_EQ(1, otherCommands);
  // Neither the Escape sent to the other window nor the click on the parent may sound a beep.
  EXPECT_EQ(0, StandIn_BeepCount() - beeps);
  EXPECT_EQ(std::vector<NavUserAction>{kNavUserActionCancel}, client.actions);
  EXPECT_EQ(parent, ActiveNonFloatingWindow());
  RemoveEventHandler(handler);
}

struct DropLog {
  long entered = 0;
  long within = 0;
  long left = 0;
  long received = 0;
};

// Accepting on enter is what lets the view go on to get within and receive events; the default
// branch counts the only other kind installed, a receive.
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

TEST_F(UserAtDisplayTest, ADragFollowsTheMouseToTheViewUnderTheRelease) {
  WindowRef window = Make(kDocumentWindowClass, Rect{100, 100, 400, 500});
  // With content at (100, 100) the view covers global x 300 to 400 and y 200 to 300.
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
    long within;  // a release over the view moves within it once more
    long received;
  };
  const Case cases[] = {
      {"released over the view", true, false, noErr, 2, 1},
      {"released beside it", false, false, userCanceledErr, 1, 0},
      {"cancelled by Escape over it", true, true, userCanceledErr, 1, 0},
  };
  for (const Case& c : cases) {
    // Counts restart for each case, and each case queues its whole drag before TrackDrag reads it.
    log = DropLog();
    // Over the desk, into the view (content at 100, 100), a move within it, then out or not.
    StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseMoved, 50, 50));
    // The move to (350, 250) enters the view and the one to (352, 252) is a move within it; a
    // release at x 355 lies inside, at 150 outside.
    StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseMoved, 350, 250));
    StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseMoved, 352, 252));
    if (c.escape)
      ScriptKey(53);
    const CGFloat x = c.releaseOverTarget ? 355 : 150;
    StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseUp, x, 255));
    DragRef drag = nullptr;
    NewDrag(&drag);
    EventRecord event{mouseDown, 0, 0, Point{150, 150}, 0};
    EXPECT_EQ(c.result, TrackDrag(drag, &event, nullptr)) << c.what;
    DisposeDrag(drag);
    // Each case expects exactly one leave, whether the mouse leaves the view or the drag ends over
    // it.
    EXPECT_EQ(1, log.entered) << c.what;
    EXPECT_EQ(c.within, log.within) << c.what;
    EXPECT_EQ(1, log.left) << c.what;
    EXPECT_EQ(c.received, log.received) << c.what;
    // After TrackDrag no drag image should still be following the mouse.
    EXPECT_EQ(nullptr, StandIn_CopyFollowedDragImage(nullptr)) << c.what;
    StandIn_ScriptInputClear();
  }
  RemoveEventHandler(handler);
}

}  // namespace
