// The Navigation dialogs as windows the user answers with raw input: what each kind chooses, as a
// modal window or a sheet; cancels; rows the dialog does not choose; selection, double clicks, Up,
// the wheel and packages; the callbacks' guard.
#include "NavReplyPaths.h"
#include "StandInToolboxTest.h"

#include "MacModalInput.h"

#include <HIToolbox/Navigation.h>
#include <StandInTest/Navigation.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>
#include <StandInTest/Events.h>

namespace {

// What a client's callbacks saw; the event callback disposes of the dialog at its end, as an
// application's does.
struct NavClient {
  // Every message the event callback received, in order.
  std::vector<NavEventCallbackMessage> messages;
  // One action is recorded at each kNavCBUserAction.
  std::vector<NavUserAction> actions;
  std::vector<std::string> replied;  // paths of the reply, taken at the user action
  std::string startAt;               // set as the start location when not empty
  // When set, the filter throws before it looks at an item.
  bool throwInFilter = false;
  // When set, the event callback throws after it has handled each message.
  bool throwInEvents = false;
};

// Returns an empty string when FSRefMakePath fails.
std::string PathOf(const FSRef& ref) {
  char path[4096];
  return FSRefMakePath(&ref, reinterpret_cast<UInt8*>(path), sizeof path) == noErr ? path : "";
}

// On kNavCBStart it moves the dialog to startAt; on a user action it records the action and the
// reply's paths, which are empty after a cancel; on kNavCBTerminate it disposes of the dialog,
// which lets TearDown find the live dialog count back at its starting value. Because the throw
// comes last, each message is recorded even when throwInEvents is set.
void ClientEvents(NavEventCallbackMessage message, NavCBRecPtr record, void* data) {
  auto& client = *static_cast<NavClient*>(data);
  client.messages.push_back(message);
  NavDialogRef const dialog = record->context;
  if (message == kNavCBStart && !client.startAt.empty()) {
    FSRef folder;
    // Being a gtest ASSERT inside a void function, a failure here returns from the callback
    // without setting the location.
    ASSERT_EQ(noErr, FSPathMakeRef(reinterpret_cast<const UInt8*>(client.startAt.c_str()), &folder,
                                   nullptr));
    AEDesc location;
    ASSERT_EQ(noErr, AECreateDesc(typeFSRef, &folder, sizeof folder, &location));
    EXPECT_EQ(noErr, NavCustomControl(dialog, kNavCtlSetLocation, &location));
    AEDisposeDesc(&location);
  } else if (message == kNavCBUserAction) {
    client.actions.push_back(NavDialogGetUserAction(dialog));
    client.replied = NavReplyPaths(dialog);
  } else if (message == kNavCBTerminate) {
    NavDialogDispose(dialog);
  }
  if (client.throwInEvents)
    throw std::runtime_error("event callback");
}

// Shows everything but names ending in ".hidden".
Boolean ClientFilter(AEDesc* item, void*, void* data, NavFilterModes) {
  if (static_cast<NavClient*>(data)->throwInFilter)
    throw std::runtime_error("filter");
  FSRef ref;
  AEDescList list;
  // The item is wrapped in a list so that AEGetNthPtr can coerce it to typeFSRef.
  AECreateList(nullptr, 0, false, &list);
  AEPutDesc(&list, 0, item);
  AEGetNthPtr(&list, 1, typeFSRef, nullptr, nullptr, &ref, sizeof ref, nullptr);
  AEDisposeDesc(&list);
  const std::string path = PathOf(ref);
  // ".hidden" has 7 characters; paths shorter than that are shown, and a path like ".../c.hidden"
  // returns false.
  return path.size() < 7 || path.compare(path.size() - 7, 7, ".hidden") != 0;
}

// A folder of its own, which is also the home folder where a dialog opens when told nothing:
// "Jobs" (holding "deep.prv"), "a.prv", "b.tif", "c.hidden" and ".dot", which no dialog shows.
class NavigationTest : public StandInToolboxTest {
protected:
  void SetUp() override {
    StandInToolboxTest::SetUp();
    StandIn_NavReset();
    m_Dialogs = StandIn_NavLiveDialogCount();
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("nav_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Jobs");
    m_Root = std::filesystem::canonical(root);
    for (const char* name : {"a.prv", "b.tif", "c.hidden", ".dot", "Jobs/deep.prv"})
      std::ofstream(m_Root / name) << "x";
    const char* home = std::getenv("HOME");
    // An unset HOME is saved as an empty string and restored as an empty value.
    m_OldHome = home ? home : "";
    ::setenv("HOME", m_Root.c_str(), 1);
  }
  // Restores HOME first, then checks that every dialog was disposed of, and then removes the tree.
  void TearDown() override {
    ::setenv("HOME", m_OldHome.c_str(), 1);
    EXPECT_EQ(m_Dialogs, StandIn_NavLiveDialogCount());
    std::filesystem::remove_all(m_Root);
    StandInToolboxTest::TearDown();
  }

  std::string At(const std::string& name) const { return (m_Root / name).string(); }

  // Creates and runs a dialog of that kind for the client; a sheet takes its input from the
  // application's loop, which runs until the input runs out.
  OSStatus Run(StandIn_NavKind kind, WindowRef parent, NavClient& client,
               NavDialogOptionFlags extraFlags = 0) {
    // Starts from the default options, adds the extra flags and a title, and makes the dialog a
    // window-modal sheet when a parent is given.
    NavDialogCreationOptions options;
    EXPECT_EQ(noErr, NavGetDefaultDialogCreationOptions(&options));
    options.optionFlags |= extraFlags;
    options.windowTitle = CFSTR("Title");
    if (parent != nullptr) {
      options.modality = kWindowModalityWindowModal;
      options.parentWindow = parent;
    }
    NavDialogRef dialog = nullptr;
    OSStatus err = noErr;
    switch (kind) {
      case StandIn_NavKind::ChooseFile:
        err = NavCreateChooseFileDialog(&options, nullptr, ClientEvents, nullptr, ClientFilter,
                                        &client, &dialog);
        break;
      case StandIn_NavKind::GetFile:
        err = NavCreateGetFileDialog(&options, nullptr, ClientEvents, nullptr, ClientFilter,
                                     &client, &dialog);
        break;
      case StandIn_NavKind::ChooseFolder:
        err = NavCreateChooseFolderDialog(&options, ClientEvents, ClientFilter, &client, &dialog);
        break;
    }
    if (err != noErr)
      return err;
    // A modal dialog plays its whole run inside NavDialogRun; for a sheet, the call returns with
    // the sheet still open, which is why the checks and the loop come after it.
    err = NavDialogRun(dialog);
    if (parent != nullptr) {
      // The sheet is open and waits for the loop.
      EXPECT_EQ(kNavUserActionNone, NavDialogGetUserAction(dialog));
      EXPECT_EQ(std::vector<NavEventCallbackMessage>{kNavCBStart}, client.messages);
      RunApplicationEventLoop();
    }
    return err;
  }
  // Runs a modal dialog that is expected to succeed and returns what the client saw.
  NavClient RunFor(StandIn_NavKind kind, NavDialogOptionFlags flags = 0) {
    NavClient client;
    EXPECT_EQ(noErr, Run(kind, nullptr, client, flags));
    return client;
  }

  std::filesystem::path m_Root;
  std::string m_OldHome;
  long m_Dialogs = 0;
};

// The message sequence of a dialog that runs to its end.
const std::vector<NavEventCallbackMessage> kWholeRun = {kNavCBStart, kNavCBUserAction,
                                                        kNavCBTerminate};

TEST_F(NavigationTest, EachDialogAsModalOrSheetOpensWhereToldShowsTheFilteredRowsAndChooses) {
  struct Case {
    StandIn_NavKind kind;
    bool sheet;
    std::vector<std::string> rows;  // clicked, the first alone, the others with Command
    NavDialogOptionFlags flags;
    NavUserAction action;
  };
  const std::vector<Case> cases = {
      {StandIn_NavKind::ChooseFile, false, {"a.prv"}, 0, kNavUserActionOpen},
      {StandIn_NavKind::GetFile,
       false,
       {"a.prv", "b.tif"},
       kNavAllowMultipleFiles,
       kNavUserActionOpen},
      {StandIn_NavKind::GetFile, true, {"b.tif"}, 0, kNavUserActionOpen},
      {StandIn_NavKind::ChooseFolder, false, {"Jobs"}, 0, kNavUserActionChoose},
      {StandIn_NavKind::ChooseFolder, true, {"Jobs"}, 0, kNavUserActionChoose},
  };
  WindowRef parent = NewWindow();
  for (const Case& c : cases) {
    // Each case prints a distinct number: its kind times ten, plus one for a sheet.
    SCOPED_TRACE(static_cast<int>(c.kind) * 10 + c.sheet);
    NavClient client;
    // The dialog opens in Jobs, and the input then goes up to the root, where the rows are.
    client.startAt = At("Jobs");  // then Up to the rows
    StandIn_NavWindow opened;
    StandIn_NavWindow chosenIn;
    MacModalInput user;
    // The first snapshot is taken before the move, so opened.folder shows where the dialog opened.
    user.LookAtFileDialog(&opened).GoToFolder(m_Root.string());
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      user.ClickRow(c.rows[i], i == 0 ? 0u : UInt32(cmdKey));
    // The snapshot is taken after the clicks and before Return.
    user.LookAtFileDialog(&chosenIn).Return();
    ASSERT_EQ(noErr, Run(c.kind, c.sheet ? parent : nullptr, client, c.flags));

    EXPECT_EQ(At("Jobs"), opened.folder);
    EXPECT_EQ(kWholeRun, client.messages);
    EXPECT_EQ(std::vector<NavUserAction>{c.action}, client.actions);
    std::vector<std::string> expected;
    for (const std::string& row : c.rows)
      expected.push_back(At(row));
    EXPECT_EQ(expected, client.replied);
    // Folders first, hidden items left out; what the filter hides is greyed and not chosen.
    ASSERT_EQ(4u, chosenIn.rows.size());
    const char* const names[] = {"Jobs", "a.prv", "b.tif", "c.hidden"};
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(names[i], chosenIn.rows[i].name);
      EXPECT_EQ(i == 0, chosenIn.rows[i].folder);
      EXPECT_EQ(i != 3, chosenIn.rows[i].shown);
      const bool file = i != 0;
      // In file dialogs, only rows 1 and 2 are choosable; in a folder dialog, only row 0, "Jobs",
      // is. For ChooseFolder at i 0, file is false and so is the kind test, so they match.
      EXPECT_EQ(i != 3 && file == (c.kind != StandIn_NavKind::ChooseFolder),
                chosenIn.rows[i].choosable)
          << names[i];
    }
    // Maps each path the filter saw to its answer; "Jobs/deep.prv" is present because the dialog
    // opened in Jobs.
    const std::map<std::string, bool> filtered = StandIn_NavFilterAnswers();
    EXPECT_FALSE(filtered.at(At("c.hidden")));
    EXPECT_TRUE(filtered.at(At("a.prv")));
    EXPECT_TRUE(filtered.at(At("Jobs/deep.prv")));
    const StandIn_NavDialogTexts texts = StandIn_NavLastDialogTexts();
    EXPECT_EQ(c.kind, texts.kind);
    EXPECT_EQ("Title", texts.windowTitle);
    EXPECT_EQ(c.sheet ? parent : nullptr, texts.parentWindow);
    EXPECT_EQ(At("Jobs"), texts.location);
  }
  DisposeWindow(parent);
}

TEST_F(NavigationTest, EscapeCommandPeriodCancelOrTheEndOfInputGiveNoReply) {
  struct Case {
    const char* what;
    std::function<void(MacModalInput&)> play;
  };
  const Case cases[] = {
      {"Escape", [](MacModalInput& user) { user.ClickRow("a.prv").Escape(); }},
      {"Command-period", [](MacModalInput& user) { user.ClickRow("a.prv").Key(47, '.', cmdKey); }},
      {"Cancel", [](MacModalInput& user) { user.ClickRow("a.prv").ClickButton("Cancel"); }},
      {"no more input", [](MacModalInput& user) { user.ClickRow("a.prv"); }},
  };
  for (const Case& c : cases) {
    for (bool sheet : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (sheet ? " on a sheet" : ""));
      WindowRef const parent = sheet ? NewWindow() : nullptr;
      MacModalInput user;
      c.play(user);
      NavClient client;
      ASSERT_EQ(noErr, Run(StandIn_NavKind::GetFile, parent, client));
      // Only a sheet outlives the end of the input; a modal dialog cancels when its input runs
      // out.
      const bool waits = sheet && std::string(c.what) == "no more input";
      if (waits) {
        // A sheet waits for its answer past the input; its parent's going cancels it.
        EXPECT_NE(nullptr, StandIn_FrontNavWindow().window);
        EXPECT_EQ(std::vector<NavEventCallbackMessage>{kNavCBStart}, client.messages);
      }
      // After the parent is disposed of, running until idle delivers the waiting sheet's cancel
      // and its remaining messages.
      if (parent != nullptr)
        DisposeWindow(parent);
      StandIn_RunUntilIdle();
      EXPECT_EQ(kWholeRun, client.messages);
      EXPECT_EQ(std::vector<NavUserAction>{kNavUserActionCancel}, client.actions);
      EXPECT_TRUE(client.replied.empty());
      EXPECT_EQ(nullptr, StandIn_FrontNavWindow().window);
    }
  }
}

TEST_F(NavigationTest, RowsTheDialogDoesNotChooseStayUnchosen) {
  struct Case {
    const char* what;
    StandIn_NavKind kind;
    std::function<void(MacModalInput&)> play;
    std::vector<std::string> replied;
  };
  const Case cases[] = {
      {"a row the filter hides: neither a double click nor Return chooses it",
       StandIn_NavKind::GetFile,
       [](MacModalInput& user) { user.ClickRow("c.hidden", 0, 2).Return().Escape(); },
       {}},
      {"no row selected: Return does nothing",
       StandIn_NavKind::ChooseFile,
       [](MacModalInput& user) { user.Return().Escape(); },
       {}},
      {"a file dialog opens the folder selected instead of choosing it",
       StandIn_NavKind::GetFile,
       [](MacModalInput& user) { user.ClickRow("Jobs").Return().ClickRow("deep.prv").Return(); },
       {"Jobs/deep.prv"}},
      {"a folder dialog chooses the folder shown, not the file selected",
       StandIn_NavKind::ChooseFolder,
       [](MacModalInput& user) { user.ClickRow("a.prv", 0, 2).Return(); },
       {""}},
      {"one file at a time: Command-click selects the row alone",
       StandIn_NavKind::GetFile,
       [](MacModalInput& user) { user.ClickRow("a.prv").ClickRow("b.tif", cmdKey).Return(); },
       {"b.tif"}},
  };
  for (const Case& c : cases) {
    MacModalInput user;
    c.play(user);
    const NavClient client = RunFor(c.kind);
    std::vector<std::string> expected;
    for (const std::string& name : c.replied)
      expected.push_back(name.empty() ? m_Root.string() : At(name));
    EXPECT_EQ(expected, client.replied) << c.what;
  }
}

TEST_F(NavigationTest, ReturnAndTheArrowKeysChooseAFileOrGoIntoAFolder) {
  MacModalInput user;
  // The first Down selects "Jobs", which is row 0 because folders come first; the second selects
  // "a.prv".
  user.Key(125).Key(125).Return();  // down twice: "a.prv"
  EXPECT_EQ(std::vector<std::string>{At("a.prv")}, RunFor(StandIn_NavKind::GetFile).replied);

  // Return on a folder goes into it; there the first item is chosen.
  user.Key(125).Return().Key(125).Return();
  EXPECT_EQ(std::vector<std::string>{At("Jobs/deep.prv")},
            RunFor(StandIn_NavKind::GetFile).replied);
}

// Jobs now holds deep.prv, more.prv and most.prv, in that name order.
TEST_F(NavigationTest, ShiftAndCommandClicksChooseSeveralFilesWhereTheDialogAllowsIt) {
  std::ofstream(m_Root / "Jobs" / "more.prv") << "4";
  std::ofstream(m_Root / "Jobs" / "most.prv") << "5";
  struct Case {
    const char* what;
    NavDialogOptionFlags flags;
    std::vector<const char*> expected;
  };
  // When several files are allowed, the Shift range from most.prv to deep.prv takes all three and
  // the Command-click removes more.prv; when only one is allowed, the last click wins.
  const Case cases[] = {
      {"several allowed", kNavAllowMultipleFiles, {"deep.prv", "most.prv"}},
      {"one allowed: the clicks select one row each", 0, {"more.prv"}},
  };
  for (const Case& c : cases) {
    MacModalInput user;
    // A double click opens "Jobs"; a range of all three, Command-click takes the middle out.
    user.ClickRow("Jobs", 0, 2)
        .ClickRow("most.prv")
        .ClickRow("deep.prv", shiftKey)
        .ClickRow("more.prv", cmdKey)
        .Return();
    const NavClient client = RunFor(StandIn_NavKind::GetFile, c.flags);
    std::vector<std::string> expected;
    for (const char* name : c.expected)
      expected.push_back(At(std::string("Jobs/") + name));
    EXPECT_EQ(expected, client.replied) << c.what;
  }
}

TEST_F(NavigationTest, ADoubleClickOpensAFolderInAFolderDialogToo) {
  std::filesystem::create_directories(m_Root / "Jobs" / "sub");
  MacModalInput user;
  // The single click selects "sub" inside Jobs, and Choose replies with that selected folder.
  user.ClickRow("Jobs", 0, 2).ClickRow("sub").ClickButton("Choose");
  EXPECT_EQ(std::vector<std::string>{At("Jobs/sub")},
            RunFor(StandIn_NavKind::ChooseFolder).replied);
}

TEST_F(NavigationTest, UpAndCommandUpGoToTheEnclosingFolder) {
  // Covers both the Up button and Command with key code 126.
  for (bool button : {true, false}) {
    MacModalInput user;
    StandIn_NavWindow inside;
    // The snapshot is taken after entering Jobs and before going up.
    user.ClickRow("Jobs", 0, 2).LookAtFileDialog(&inside);
    if (button)
      user.ClickButton("Up");
    else
      user.Key(126, 0, cmdKey);
    user.ClickRow("b.tif").Return();
    EXPECT_EQ(std::vector<std::string>{At("b.tif")}, RunFor(StandIn_NavKind::GetFile).replied)
        << button;
    EXPECT_EQ(At("Jobs"), inside.folder);
  }
}

TEST_F(NavigationTest, TheWheelBringsRowsOutOfSightIntoTheList) {
  // More files than the list shows, two folders down.
  const std::filesystem::path deep = m_Root / "Jobs" / "Many";
  std::filesystem::create_directories(deep);
  // The numbers 10 to 69 all have two digits, so name order matches numeric order.
  for (int i = 10; i < 70; ++i)
    std::ofstream(deep / ("f" + std::to_string(i))) << "x";
  MacModalInput user;
  StandIn_NavWindow bottom;
  // The last row, then back up to the first: each found by the wheel.
  user.GoToFolder(deep.string()).ClickRow("f69").LookAtFileDialog(&bottom);
  user.ClickRow("f10", shiftKey).Return();
  const NavClient client = RunFor(StandIn_NavKind::GetFile, kNavAllowMultipleFiles);
  ASSERT_EQ(60u, client.replied.size());
  EXPECT_EQ((deep / "f10").string(), client.replied.front());
  EXPECT_EQ((deep / "f69").string(), client.replied.back());
  ASSERT_EQ(60u, bottom.rows.size());
  EXPECT_TRUE(bottom.rows.back().selected);
}

// The list of the file dialog in front (in a scroll view of 448 x 236, its bar at the right), and
// the point of one of its rows (18 points high), or of its scroll view.
HIViewRef ListOfFrontDialog(CGFloat width) {
  // Returns the first view in the front window whose frame is that wide and 236 high: 434 picks
  // the list and 448 its scroll view. Returns nullptr when there is none.
  const std::vector<HIViewRef> lists =
      MacModalInput::FindKind(FrontWindow(), [width](HIViewRef view) {
        HIRect frame{};
        HIViewGetFrame(view, &frame);
        return frame.size.width == width && frame.size.height == 236;
      });
  return lists.empty() ? nullptr : lists[0];
}

// Aims at x 40 and the middle of the row: row 5 gives y 5 * 18 + 9 = 99. Returns (-1, -1) when no
// list is found.
CGPoint RowPoint(long row) {
  HIViewRef list = ListOfFrontDialog(434);
  return list ? MacModalInput::GlobalPoint(list, CGPointMake(40, row * 18 + 9))
              : CGPointMake(-1, -1);
}

CGPoint ScrollViewPoint(HIPoint where) {
  HIViewRef scrollView = ListOfFrontDialog(448);
  return scrollView ? MacModalInput::GlobalPoint(scrollView, where) : CGPointMake(-1, -1);
}

// A folder of 40 files: more rows than the 13 the list shows. After the scrolling, a click on a
// row at a place in the list chooses the file shown there.
TEST_F(NavigationTest, TheListScrollsByTheWheelItsScrollBarAndTheArrowKeys) {
  const std::filesystem::path many = m_Root / "Many";
  std::filesystem::create_directories(many);
  for (int i = 0; i < 40; ++i) {
    // Produces file00 through file39 with two-digit numbers.
    const std::string name = std::string("file") + char('0' + i / 10) + char('0' + i % 10);
    std::ofstream(many / name) << i;
  }
  // Returns a generator, so the wheel's point at row 5 is worked out when the input is played,
  // against the list that exists at that time.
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
  // The expected names follow from these moves: a delta of -1 moves the top row to file03; a delta
  // of 2 at the top stays put; -1 and then the arrow scroll view point at (440, 214) give file04
  // at the top; -30 clamps so that rows 27 to 39 are shown; twenty Downs select file19 and scroll
  // it into the last of the 13 visible places.
  const Case cases[] = {
      {"a step of the wheel: three rows", [&](MacModalInput& user) { user.Then(wheel(-1)); }, 0,
       "file03"},
      {"the wheel up at the top stays", [&](MacModalInput& user) { user.Then(wheel(2)); }, 1,
       "file01"},
      {"the bar's down arrow: a row",
       [&](MacModalInput& user) {
         user.Then(wheel(-1)).Click([] { return ScrollViewPoint({440, 214}); });
       },
       0, "file04"},
      {"the wheel past the end stops at the last row",
       [&](MacModalInput& user) { user.Then(wheel(-30)); }, 12, "file39"},
      {"the Down key past the last row shown scrolls it into view",
       [](MacModalInput& user) {
         for (int i = 0; i < 20; ++i)
           user.Key(125);
       },
       12, "file19"},
  };
  for (const Case& c : cases) {
    MacModalInput user;
    user.GoToFolder(many.string());
    c.scroll(user);
    // The click point is worked out at play time, after the scrolling.
    user.Click([row = c.rowClicked] { return RowPoint(row); }).Return();
    const NavClient client = RunFor(StandIn_NavKind::GetFile);
    EXPECT_EQ(std::vector<std::string>{(many / c.expected).string()}, client.replied) << c.what;
  }
}

TEST_F(NavigationTest, APackageIsAFileWhereTheDialogTakesPackages) {
  const std::filesystem::path contents = m_Root / "Tool.app" / "Contents";
  std::filesystem::create_directories(contents);
  std::ofstream(contents / "Info.plist")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
         "<key>CFBundlePackageType</key><string>APPL</string>"
         "<key>CFBundleSignature</key><string>Tool</string></dict></plist>\n";
  struct Case {
    NavDialogOptionFlags flags;
    std::vector<std::string> replied;  // after a double click on the package, then Up and Escape
  };
  // With kNavSupportPackages, the double click chooses Tool.app; without it, the double click
  // opens the package like a folder, and Escape then leaves no reply.
  const Case cases[] = {
      {kNavSupportPackages, {At("Tool.app")}}, {0, {}},  // a folder: the double click opens it
  };
  for (const Case& c : cases) {
    MacModalInput user;
    StandIn_NavWindow after;
    user.ClickRow("Tool.app", 0, 2).LookAtFileDialog(&after).Escape();
    EXPECT_EQ(c.replied, RunFor(StandIn_NavKind::ChooseFile, c.flags).replied) << c.flags;
    if (c.replied.empty()) {
      EXPECT_EQ(At("Tool.app"), after.folder);
    }
  }
}

// The filter throws for each of the root's four listed items, since ".dot" never reaches it, and
// each item stays shown. The event callback throws at each of its three messages, giving 3 + 4
// exceptions in all.
TEST_F(NavigationTest, ExceptionsStopAtTheCallbacksGuard) {
  MacModalInput user;
  user.ClickRow("a.prv").Return();
  NavClient client;
  client.startAt = m_Root.string();
  client.throwInFilter = true;
  client.throwInEvents = true;
  ASSERT_EQ(noErr, Run(StandIn_NavKind::GetFile, nullptr, client));
  // Each item stays shown, and the callback still saw each step.
  const std::map<std::string, bool> filtered = StandIn_NavFilterAnswers();
  EXPECT_EQ(4u, filtered.size());
  for (const auto& [path, shown] : filtered)
    EXPECT_TRUE(shown) << path;
  EXPECT_EQ(std::vector<std::string>{At("a.prv")}, client.replied);
  EXPECT_EQ(3u, client.messages.size());
  EXPECT_EQ(3 + 4, StandIn_NavCallbackExceptionCount());
}

TEST_F(NavigationTest, SheetsNeedAParentAndMayGoBeforeTheyAreAnswered) {
  NavDialogCreationOptions options;
  ASSERT_EQ(noErr, NavGetDefaultDialogCreationOptions(&options));
  options.modality = kWindowModalityWindowModal;
  NavDialogRef dialog = nullptr;
  // A window-modal dialog with no parent window gives paramErr and leaves the dialog null.
  EXPECT_EQ(paramErr, NavCreateChooseFolderDialog(&options, nullptr, nullptr, nullptr, &dialog));
  EXPECT_EQ(nullptr, dialog);

  WindowRef parent = NewWindow();
  options.parentWindow = parent;
  ASSERT_EQ(noErr, NavCreateChooseFolderDialog(&options, nullptr, nullptr, nullptr, &dialog));
  EXPECT_EQ(parent, NavDialogGetWindow(dialog));
  ASSERT_EQ(noErr, NavDialogRun(dialog));
  // Running the same dialog again while its sheet is open returns paramErr.
  EXPECT_EQ(paramErr, NavDialogRun(dialog));
  EXPECT_NE(nullptr, StandIn_FrontNavWindow().window);
  NavDialogDispose(dialog);  // its sheet goes with it, and nothing comes back
  EXPECT_EQ(nullptr, StandIn_FrontNavWindow().window);
  // After the dispose, the test expects StandIn_RunUntilIdle to report 0.
  EXPECT_EQ(0, StandIn_RunUntilIdle());
  DisposeWindow(parent);
}

}  // namespace
