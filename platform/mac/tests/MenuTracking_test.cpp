// Menus tracked on the input source: the menu bar's menus and their submenus, and pop-up buttons,
// driven by raw input at screen points as a user's mouse and keys give it.
#include "StandInRoutingTest.h"

#include <HIToolbox/StandInScreen.h>

#include <CoreGraphics/CGDirectDisplay.h>

#include <string>
#include <vector>
#include <StandInTest/Events.h>
#include <StandInTest/Script.h>

namespace {

// Command IDs for the items and the pop-up button. RecordChosenCommand stores them, so a test
// tells which item was chosen by comparing m_Commands with these values.
constexpr UInt32 kOpenItem = 0x6f70656e;     // 'open'
constexpr UInt32 kCloseItem = 0x636c6f73;    // 'clos'
constexpr UInt32 kPlates = 0x4275504c;       // 'BuPL'
constexpr UInt32 kPressSheets = 0x42755053;  // 'BuPS'
constexpr UInt32 kUndoItem = 0x756e646f;     // 'undo'
constexpr UInt32 kPopUpHit = 0x706f7075;     // 'popu'

// The commands that reach the application, with the modifier keys they carry.
struct ChosenCommand {
  UInt32 id;
  UInt32 modifiers;
  // Both fields must match, so a command that arrives with the wrong modifiers fails the test.
  // Defining == lets EXPECT_EQ compare whole vectors of chosen commands in order.
  bool operator==(const ChosenCommand& other) const {
    return id == other.id && modifiers == other.modifiers;
  }
};

// Handler for kEventCommandProcess on the application target, with data pointing at the fixture's
// m_Commands. The results of GetEventParameter are ignored, so a missing parameter leaves its
// zero-initialized local, giving for example {commandID, 0} when no modifiers were attached. It
// returns noErr, so the event counts as handled.
OSStatus RecordChosenCommand(EventHandlerCallRef, EventRef event, void* data) {
  HICommand command{};
  GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                    &command);
  UInt32 modifiers = 0;
  GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr,
                    &modifiers);
  static_cast<std::vector<ChosenCommand>*>(data)->push_back(
      ChosenCommand{command.commandID, modifiers});
  return noErr;
}

// What the screen showed at one firing of a timer during tracking.
struct MenusSeen {
  // The highlighted menu bar title, 0 when none is highlighted, as the pop-up test expects. The
  // menus are ordered parent first: in the submenu test, menus[0] is File and menus[1] is the
  // submenu.
  MenuItemIndex title = 0;
  std::vector<StandIn_ShownMenu> menus;
};

// Tracking runs its own loop, and timers fire inside it. So each firing records the menus while
// tracking is still under way, not only after it ends.
void LookAtMenus(EventLoopTimerRef, void* data) {
  auto* seen = static_cast<std::vector<MenusSeen>*>(data);
  seen->push_back(MenusSeen{StandIn_MenuBarHighlight(), StandIn_ShownMenus()});
}

// File holds Open, a separator, a disabled Close and Alignment, whose submenu is m_Align. Edit
// holds Undo. In the menu bar, title 1 is File and title 2 is Edit.
class MenuTrackingTest : public StandInRoutingTest {
protected:
  void SetUp() override {
    StandInRoutingTest::SetUp();
    CreateNewMenu(0, 0, &m_Bar);
    CreateNewMenu(1, 0, &m_File);
    CreateNewMenu(2, 0, &m_Align);
    CreateNewMenu(3, 0, &m_Edit);
    SetMenuTitleWithCFString(m_File, CFSTR("File"));
    AppendMenuItemTextWithCFString(m_File, CFSTR("Open"), 0, kOpenItem, nullptr);
    AppendMenuItemTextWithCFString(m_File, CFSTR(""), kMenuItemAttrSeparator, 0, nullptr);
    AppendMenuItemTextWithCFString(m_File, CFSTR("Close"), kMenuItemAttrDisabled, kCloseItem,
                                   nullptr);
    AppendMenuItemTextWithCFString(m_File, CFSTR("Alignment"), 0, 0, nullptr);
    // The separator counts as an item, so the positions are Open 1, separator 2, Close 3 and
    // Alignment 4. The tests address items by these indices.
    SetMenuItemHierarchicalMenu(m_File, 4, m_Align);
    AppendMenuItemTextWithCFString(m_Align, CFSTR("Plates"), 0, kPlates, nullptr);
    AppendMenuItemTextWithCFString(m_Align, CFSTR("Press Sheets"), 0, kPressSheets, nullptr);
    SetMenuTitleWithCFString(m_Edit, CFSTR("Edit"));
    AppendMenuItemTextWithCFString(m_Edit, CFSTR("Undo"), 0, kUndoItem, nullptr);
    // Each pass appends an empty bar item and attaches a menu to it. CountMenuItems returns the
    // index just appended, so File becomes title 1 and Edit title 2.
    for (MenuRef menu : {m_File, m_Edit}) {
      AppendMenuItemTextWithCFString(m_Bar, CFSTR(""), 0, 0, nullptr);
      SetMenuItemHierarchicalMenu(m_Bar, CountMenuItems(m_Bar), menu);
    }
    SetRootMenu(m_Bar);
    const EventTypeSpec process{kEventClassCommand, kEventCommandProcess};
    InstallEventHandler(GetApplicationEventTarget(), &RecordChosenCommand, 1, &process, &m_Commands,
                        &m_Handler);
  }
  void TearDown() override {
    RemoveEventHandler(m_Handler);
    // The root menu is cleared before the menus are disposed, so the bar no longer refers to them
    // when they go.
    SetRootMenu(nullptr);
    for (MenuRef menu : {m_Align, m_File, m_Edit, m_Bar})
      DisposeMenu(menu);
    StandInRoutingTest::TearDown();
  }

  // The middle of a title's bounds, a point that falls on that title.
  static CGPoint TitlePoint(MenuItemIndex title) {
    const HIRect box = StandIn_MenuBarTitleBounds(title);
    return CGPointMake(CGRectGetMidX(box), CGRectGetMidY(box));
  }
  // The middle of an item of a menu whose top left lies at the point.
  static CGPoint ItemPoint(MenuRef menu, CGPoint topLeft, MenuItemIndex item) {
    // Item bounds are relative to the menu's top left, so the offset is added. For example, a top
    // left of (40, 22) and a row at y 4, 100 wide and 18 high, give (90, 35).
    const HIRect row = StandIn_MenuItemBounds(menu, item);
    return CGPointMake(topLeft.x + CGRectGetMidX(row), topLeft.y + CGRectGetMidY(row));
  }
  // An item of a menu of the menu bar, below its title.
  static CGPoint BarItemPoint(MenuItemIndex title, MenuRef menu, MenuItemIndex item) {
    // A bar menu opens with its top left at its title's left edge and at the bottom of the menu
    // bar. The first test checks this placement in place.origin.
    return ItemPoint(
        menu,
        CGPointMake(StandIn_MenuBarTitleBounds(title).origin.x, StandIn_MainScreen().menuBarHeight),
        item);
  }
  // Scripted input is only queued. It is consumed later by the loop that Press starts, so every
  // test scripts all its input first and presses last.
  static void Script(StandIn_InputKind kind, CGPoint where, UInt32 modifiers = 0) {
    StandIn_ScriptInput(Mouse(kind, where.x, where.y, modifiers));
  }
  static void ScriptEscape() {
    // A key-down with both the virtual key code and the ESC character 0x1B set.
    StandIn_Input escape;
    escape.kind = StandIn_InputKind::KeyDown;
    escape.keyCode = kVK_Escape;
    escape.character = 0x1B;
    StandIn_ScriptInput(escape);
  }
  // A timer that looks at the menus at every pause of the script.
  EventLoopTimerRef WatchMenus(std::vector<MenusSeen>* seen) {
    EventLoopTimerRef timer = nullptr;
    // The first firing comes after 0.05 s and the next ones every 0.1 s after that. So a scripted
    // 0.1 s pause holds exactly one firing: 0.05 s in the first pause, 0.15 s in the second. The
    // caller must remove the timer.
    InstallEventLoopTimer(GetMainEventLoop(), 0.05, 0.1, &LookAtMenus, seen, &timer);
    return timer;
  }
  static void Press(CGPoint where, UInt32 modifiers = 0) {
    // The mouse-down is delivered at once, and tracking runs inside this call until it ends or the
    // scripted input runs out.
    StandIn_DeliverInput(Mouse(StandIn_InputKind::MouseDown, where.x, where.y, modifiers));
  }

  MenuRef m_Bar = nullptr;
  MenuRef m_File = nullptr;
  MenuRef m_Align = nullptr;
  MenuRef m_Edit = nullptr;
  EventHandlerRef m_Handler = nullptr;
  std::vector<ChosenCommand> m_Commands;
};

TEST_F(MenuTrackingTest, APressOnATitleOpensItsMenuWhichFollowsTheMouseAndTheReleaseChooses) {
  std::vector<MenusSeen> seen;
  EventLoopTimerRef timer = WatchMenus(&seen);
  const CGPoint open = BarItemPoint(1, m_File, 1);
  // This pause comes before any move, so the first snapshot shows the menu open with no item
  // highlighted.
  StandIn_ScriptPause(0.1);
  Script(StandIn_InputKind::MouseMoved, open);
  StandIn_ScriptPause(0.1);
  // The release carries optionKey. The test expects the command to arrive with the release's
  // modifiers, not the press's.
  Script(StandIn_InputKind::MouseUp, open, optionKey);
  // Pressed last, because this call runs the whole tracking loop over the input scripted above.
  Press(TitlePoint(1));
  RemoveEventLoopTimer(timer);

  // The timers fired while the menu was open: first nothing under the mouse, then Open.
  ASSERT_EQ(2u, seen.size());
  EXPECT_EQ(1, seen[0].title);
  ASSERT_EQ(1u, seen[0].menus.size());
  EXPECT_EQ(m_File, seen[0].menus[0].menu);
  EXPECT_EQ(StandIn_MenuBarTitleBounds(1).origin.x, seen[0].menus[0].place.origin.x);
  EXPECT_EQ(StandIn_MainScreen().menuBarHeight, seen[0].menus[0].place.origin.y);
  EXPECT_EQ(0, seen[0].menus[0].highlighted);
  ASSERT_EQ(1u, seen[1].menus.size());
  EXPECT_EQ(1, seen[1].menus[0].highlighted);
  // Chosen once the menus closed, with the modifiers of the release.
  EXPECT_EQ((std::vector<ChosenCommand>{{kOpenItem, optionKey}}), m_Commands);
  EXPECT_TRUE(StandIn_ShownMenus().empty());
  EXPECT_EQ(0, StandIn_MenuBarHighlight());
}

TEST_F(MenuTrackingTest, EscapeAReleaseOutsideADisabledItemOrTheEndOfInputChooseNothing) {
  const CGPoint open = BarItemPoint(1, m_File, 1);
  // A point outside both the menu bar and the open File menu.
  const CGPoint away = CGPointMake(700, 500);
  struct Case {
    const char* what;
    std::vector<std::pair<StandIn_InputKind, CGPoint>> then;  // after the press on File
    bool escape;
  };
  // "the input ends" scripts the same move as the Escape case but leaves out the Escape. The
  // scripted input then runs out with Open highlighted and never released.
  const Case cases[] = {
      {"escape over an item", {{StandIn_InputKind::MouseMoved, open}}, true},
      {"released outside",
       {{StandIn_InputKind::MouseMoved, away}, {StandIn_InputKind::MouseUp, away}},
       false},
      {"released on a disabled item",
       {{StandIn_InputKind::MouseMoved, BarItemPoint(1, m_File, 3)},
        {StandIn_InputKind::MouseUp, BarItemPoint(1, m_File, 3)}},
       false},
      {"released on the separator",
       {{StandIn_InputKind::MouseMoved, BarItemPoint(1, m_File, 2)},
        {StandIn_InputKind::MouseUp, BarItemPoint(1, m_File, 2)}},
       false},
      {"a click outside the open menu",
       {{StandIn_InputKind::MouseUp, TitlePoint(1)},
        {StandIn_InputKind::MouseDown, away},
        {StandIn_InputKind::MouseUp, away}},
       false},
      {"the input ends", {{StandIn_InputKind::MouseMoved, open}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared on each pass so that a command chosen in one case cannot pass the check in the next.
    m_Commands.clear();
    for (const auto& [kind, where] : c.then)
      Script(kind, where);
    if (c.escape)
      ScriptEscape();
    Press(TitlePoint(1));
    EXPECT_TRUE(m_Commands.empty());
    EXPECT_TRUE(StandIn_ShownMenus().empty());
    // Drops any scripted input the case left unconsumed, so it cannot reach the next case's
    // tracking.
    StandIn_ScriptInputClear();
    StandIn_AdvanceClock(1);  // no double click with the next case
  }
}

TEST_F(MenuTrackingTest, AClickOnATitleLeavesItsMenuOpenForTheNextClick) {
  std::vector<MenusSeen> seen;
  EventLoopTimerRef timer = WatchMenus(&seen);
  // Clicked on File, moved over Edit (its menu replaces File's), then clicked on Undo.
  Script(StandIn_InputKind::MouseUp, TitlePoint(1));
  StandIn_ScriptPause(0.1);
  Script(StandIn_InputKind::MouseMoved, TitlePoint(2));
  StandIn_ScriptPause(0.1);
  const CGPoint undo = BarItemPoint(2, m_Edit, 1);
  Script(StandIn_InputKind::MouseMoved, undo);
  Script(StandIn_InputKind::MouseDown, undo);
  Script(StandIn_InputKind::MouseUp, undo);
  Press(TitlePoint(1));
  RemoveEventLoopTimer(timer);

  // One snapshot per pause: after the click on File (title 1), then after the move over Edit
  // (title 2).
  ASSERT_EQ(2u, seen.size());
  EXPECT_EQ(1, seen[0].title);
  EXPECT_EQ(2, seen[1].title);
  ASSERT_EQ(1u, seen[1].menus.size());
  EXPECT_EQ(m_Edit, seen[1].menus[0].menu);
  EXPECT_EQ((std::vector<ChosenCommand>{{kUndoItem, 0}}), m_Commands);

  // A second click on the open title closes it.
  m_Commands.clear();
  // Keeps the next click from joining the earlier one as a double click.
  StandIn_AdvanceClock(1);
  // This release completes the opening click. The down and up that follow are the second click, on
  // the title whose menu is already open.
  Script(StandIn_InputKind::MouseUp, TitlePoint(1));
  Script(StandIn_InputKind::MouseDown, TitlePoint(1));
  Script(StandIn_InputKind::MouseUp, TitlePoint(1));
  Script(StandIn_InputKind::MouseMoved, undo);  // left to the application loop
  Press(TitlePoint(1));
  EXPECT_TRUE(m_Commands.empty());
  // The move over Undo is still queued, which shows tracking ended at the second click and never
  // consumed it.
  EXPECT_FALSE(StandIn_CurrentInputSource().Exhausted());
}

TEST_F(MenuTrackingTest, AnItemWithASubmenuOpensItBesideItAndItsItemsAreChosenThere) {
  std::vector<MenusSeen> seen;
  EventLoopTimerRef timer = WatchMenus(&seen);
  const CGPoint alignment = BarItemPoint(1, m_File, 4);
  // The pause after this move lets the first snapshot catch Alignment highlighted with its submenu
  // shown.
  Script(StandIn_InputKind::MouseMoved, alignment);
  StandIn_ScriptPause(0.1);
  // Along the item into the submenu, then down to its second item.
  const HISize fileSize = StandIn_MenuSize(m_File);
  const HIRect row = StandIn_MenuItemBounds(m_File, 4);
  // The submenu overlaps File's right edge by one point. Its top is placed so that its first item
  // lines up with the Alignment row. For example, a bar height of 22, a row at y 60 and Align's
  // item 1 at y 4 give a top of 78.
  const CGPoint submenuTopLeft =
      CGPointMake(StandIn_MenuBarTitleBounds(1).origin.x + fileSize.width - 1,
                  StandIn_MainScreen().menuBarHeight + row.origin.y -
                      StandIn_MenuItemBounds(m_Align, 1).origin.y);
  const CGPoint pressSheets = ItemPoint(m_Align, submenuTopLeft, 2);
  // The path passes through item 1 before reaching item 2, as a mouse moving down the submenu
  // would.
  Script(StandIn_InputKind::MouseMoved, ItemPoint(m_Align, submenuTopLeft, 1));
  Script(StandIn_InputKind::MouseMoved, pressSheets);
  StandIn_ScriptPause(0.1);
  Script(StandIn_InputKind::MouseUp, pressSheets);
  Press(TitlePoint(1));
  RemoveEventLoopTimer(timer);

  ASSERT_EQ(2u, seen.size());
  ASSERT_EQ(2u, seen[0].menus.size());
  EXPECT_EQ(4, seen[0].menus[0].highlighted);
  EXPECT_EQ(m_Align, seen[0].menus[1].menu);
  EXPECT_EQ(submenuTopLeft.x, seen[0].menus[1].place.origin.x);
  EXPECT_EQ(submenuTopLeft.y, seen[0].menus[1].place.origin.y);
  // In the submenu its parent item stays highlighted.
  ASSERT_EQ(2u, seen[1].menus.size());
  EXPECT_EQ(4, seen[1].menus[0].highlighted);
  EXPECT_EQ(2, seen[1].menus[1].highlighted);
  EXPECT_EQ((std::vector<ChosenCommand>{{kPressSheets, 0}}), m_Commands);

  // A release on the item itself leaves the submenu open; moving off closes it again.
  m_Commands.clear();
  seen.clear();
  StandIn_AdvanceClock(1);
  // A new timer is needed, because the earlier one was removed at the end of the first part.
  timer = WatchMenus(&seen);
  Script(StandIn_InputKind::MouseMoved, alignment);
  // Releasing on Alignment itself chooses nothing and keeps the submenu, so the first snapshot
  // sees two menus.
  Script(StandIn_InputKind::MouseUp, alignment);
  StandIn_ScriptPause(0.1);
  // Moving onto Open closes the submenu, so the second snapshot sees only File.
  Script(StandIn_InputKind::MouseMoved, BarItemPoint(1, m_File, 1));
  StandIn_ScriptPause(0.1);
  ScriptEscape();
  Press(TitlePoint(1));
  RemoveEventLoopTimer(timer);
  ASSERT_EQ(2u, seen.size());
  EXPECT_EQ(2u, seen[0].menus.size());
  EXPECT_EQ(1u, seen[1].menus.size());
  EXPECT_TRUE(m_Commands.empty());
}

TEST_F(MenuTrackingTest, WhileAnAlertOrModalDialogShowsTheMenuBarOnlyBeepsButASheetLeavesIt) {
  // Command-O is File's Open, so the key path in chooseOpenBothWays can choose it too.
  SetItemCmd(m_File, 1, 'O');
  // The parent window that the sheet case attaches to.
  WindowRef document = Make(kDocumentWindowClass, Rect{100, 100, 300, 400});
  struct Case {
    const char* shown;
    WindowClass windowClass;
    bool blocks;
  };
  const Case cases[] = {
      {"an alert", kMovableAlertWindowClass, true},
      {"a modal dialog", kMovableModalWindowClass, true},
      {"a sheet on a document window", kSheetWindowClass, false},
  };
  const CGPoint open = BarItemPoint(1, m_File, 1);
  // Tries Open twice: through the menu with the mouse, then with Command-O. The scripted input is
  // cleared in between, because a blocked press leaves the scripted move and release unconsumed.
  auto chooseOpenBothWays = [&] {
    Script(StandIn_InputKind::MouseMoved, open);
    Script(StandIn_InputKind::MouseUp, open);
    Press(TitlePoint(1));
    StandIn_ScriptInputClear();
    StandIn_DeliverInput(Key(StandIn_InputKind::KeyDown, 'o', cmdKey));
  };
  for (const Case& c : cases) {
    m_Commands.clear();
    WindowRef modal = Make(c.windowClass, Rect{300, 300, 400, 500}, false);
    if (c.windowClass == kSheetWindowClass)
      ShowSheetWindow(modal, document);
    else
      ShowWindow(modal);
    const long beeps = StandIn_BeepCount();
    chooseOpenBothWays();
    // One beep in total is expected while blocked, so the blocked Command-O adds no beep of its
    // own.
    EXPECT_EQ(c.blocks ? beeps + 1 : beeps, StandIn_BeepCount()) << c.shown;
    EXPECT_EQ(c.blocks ? 0u : 2u, m_Commands.size()) << c.shown;

    // Answered, the menus open again and the keys choose.
    if (c.windowClass == kSheetWindowClass)
      HideSheetWindow(modal);
    else
      HideWindow(modal);
    StandIn_AdvanceClock(1);
    m_Commands.clear();
    chooseOpenBothWays();
    // The menu choice comes first with no modifiers, then the key equivalent with cmdKey.
    EXPECT_EQ((std::vector<ChosenCommand>{{kOpenItem, 0}, {kOpenItem, cmdKey}}), m_Commands)
        << c.shown;
  }
}

class PopUpTrackingTest : public MenuTrackingTest {
protected:
  void SetUp() override {
    MenuTrackingTest::SetUp();
    // Carbon Rect order is top, left, bottom, right, so the content starts at (100, 200). The
    // button at (20, 40), 160 by 20, spans x 120 to 280 and y 240 to 260 on screen.
    m_Window = Make(kDocumentWindowClass, Rect{200, 100, 500, 500});
    m_PopUp = AddView(m_Window, "popup", CGRectMake(20, 40, 160, 20));
    MenuRef menu = GetControlPopupMenuHandle(m_PopUp);
    for (CFStringRef text : {CFSTR("Points"), CFSTR("Inches"), CFSTR("Millimetres")})
      AppendMenuItemTextWithCFString(menu, text, 0, 0, nullptr);
    // The range is 1 to 3 with Inches (2) current. The menu opens with item 2 checked, and the
    // cases test whether this value changes.
    SetControl32BitMinimum(m_PopUp, 1);
    SetControl32BitMaximum(m_PopUp, 3);
    SetControl32BitValue(m_PopUp, 2);
    // Choosing an item sends this command, which RecordChosenCommand records.
    SetControlCommandID(m_PopUp, kPopUpHit);
  }
  // The button's middle, and where an item shows while the menu is open over it.
  CGPoint ButtonPoint() const { return CGPointMake(100 + 100, 200 + 50); }
  CGPoint OpenItemPoint(MenuItemIndex item) const {
    const MenuRef menu = GetControlPopupMenuHandle(m_PopUp);
    // The menu opens with the current item (2) centred on the button's middle, y 250. So the
    // menu's top is 250 minus that item's mid y, and its left is the button's left, 120.
    const HIRect current = StandIn_MenuItemBounds(menu, 2);
    return ItemPoint(menu, CGPointMake(120, 250 - CGRectGetMidY(current)), item);
  }

  WindowRef m_Window = nullptr;
  HIViewRef m_PopUp = nullptr;
};

TEST_F(PopUpTrackingTest, ThePressOpensTheMenuOverTheButtonAndTheReleaseOnAnItemSetsTheValue) {
  std::vector<MenusSeen> seen;
  EventLoopTimerRef timer = WatchMenus(&seen);
  // A pause before any move, so the first snapshot shows the menu as it opens, with Inches
  // highlighted.
  StandIn_ScriptPause(0.1);
  Script(StandIn_InputKind::MouseMoved, OpenItemPoint(3));
  StandIn_ScriptPause(0.1);
  Script(StandIn_InputKind::MouseUp, OpenItemPoint(3));
  Press(ButtonPoint());
  RemoveEventLoopTimer(timer);

  // Open with the current item checked over the button, then Millimetres under the mouse.
  ASSERT_EQ(2u, seen.size());
  ASSERT_EQ(1u, seen[0].menus.size());
  EXPECT_EQ(0, seen[0].title);
  EXPECT_EQ(GetControlPopupMenuHandle(m_PopUp), seen[0].menus[0].menu);
  EXPECT_EQ(2, seen[0].menus[0].checked);
  EXPECT_EQ(2, seen[0].menus[0].highlighted);
  EXPECT_EQ(120, seen[0].menus[0].place.origin.x);
  EXPECT_EQ(160, seen[0].menus[0].place.size.width);  // as wide as the button
  EXPECT_EQ(3, seen[1].menus[0].highlighted);
  EXPECT_EQ(3, GetControl32BitValue(m_PopUp));
  // The button is no longer highlighted once tracking ends.
  EXPECT_EQ(kControlNoPart, GetControlHilite(m_PopUp));
  EXPECT_EQ((std::vector<ChosenCommand>{{kPopUpHit, 0}}), m_Commands);
  EXPECT_TRUE(StandIn_ShownMenus().empty());
}

TEST_F(PopUpTrackingTest, AClickLeavesTheMenuOpenAndEscapeOrADisabledItemLeaveTheValue) {
  // Points becomes disabled, so a release on item 1 chooses nothing.
  DisableMenuItem(GetControlPopupMenuHandle(m_PopUp), 1);
  struct Case {
    const char* what;
    std::vector<std::pair<StandIn_InputKind, CGPoint>> then;  // after the press on the button
    bool escape;
    SInt32 value;
  };
  const Case cases[] = {
      {"escape", {{StandIn_InputKind::MouseMoved, OpenItemPoint(3)}}, true, 2},
      {"a disabled item",
       {{StandIn_InputKind::MouseMoved, OpenItemPoint(1)},
        {StandIn_InputKind::MouseUp, OpenItemPoint(1)}},
       false,
       2},
      {"released outside",
       {{StandIn_InputKind::MouseMoved, CGPointMake(700, 700)},
        {StandIn_InputKind::MouseUp, CGPointMake(700, 700)}},
       false,
       2},
      {"a click, then a click on an item",
       {{StandIn_InputKind::MouseUp, ButtonPoint()},
        {StandIn_InputKind::MouseMoved, OpenItemPoint(3)},
        {StandIn_InputKind::MouseDown, OpenItemPoint(3)},
        {StandIn_InputKind::MouseUp, OpenItemPoint(3)}},
       false,
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset on each pass, because the last case sets the value to 3.
    SetControl32BitValue(m_PopUp, 2);
    m_Commands.clear();
    for (const auto& [kind, where] : c.then)
      Script(kind, where);
    if (c.escape)
      ScriptEscape();
    Press(ButtonPoint());
    EXPECT_EQ(c.value, GetControl32BitValue(m_PopUp));
    // The command is sent exactly when the value changed from 2.
    EXPECT_EQ(c.value != 2, !m_Commands.empty());
    EXPECT_TRUE(StandIn_ShownMenus().empty());
    StandIn_ScriptInputClear();
    StandIn_AdvanceClock(1);
  }
}

}  // namespace
