// Clicks on tabs, segmented views, bevel buttons and check boxes through the stand-in's routing:
// the part pressed shows pressed while the mouse is over it, the value changes and the command
// goes out only when the button is released over that part, Escape gives the click up, and
// disabled parts take no click.
#include "StandInRoutingTest.h"

#include <HIToolbox/ControlDefinitions.h>

#include <string>
#include <vector>
#include <StandInTest/Views.h>
#include <StandInTest/Script.h>

namespace {

constexpr UInt32 kTabsCommand = 0x54616256;   // 'TabV'
constexpr UInt32 kFirstSegment = 0x53656731;  // 'Seg1'

// What a click did to a control: the parts it showed pressed, in order, and the commands that
// reached its window.
struct ClickTrace {
  std::vector<ControlPartCode> hilites;
  std::vector<UInt32> commands;
  std::vector<UInt32> attributes;
};

OSStatus RecordHilite(EventHandlerCallRef, EventRef event, void* data) {
  ControlPartCode part = kControlNoPart;
  GetEventParameter(event, kEventParamControlCurrentPart, typeControlPartCode, nullptr, sizeof part,
                    nullptr, &part);
  static_cast<ClickTrace*>(data)->hilites.push_back(part);
  return eventNotHandledErr;
}

OSStatus RecordCommand(EventHandlerCallRef, EventRef event, void* data) {
  HICommandExtended command{};
  GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                    &command);
  static_cast<ClickTrace*>(data)->commands.push_back(command.commandID);
  static_cast<ClickTrace*>(data)->attributes.push_back(command.attributes);
  return noErr;
}

class ControlTrackingTest : public StandInRoutingTest {
protected:
  void SetUp() override {
    StandInRoutingTest::SetUp();
    m_Window = Make(kDocumentWindowClass, Rect{100, 100, 300, 400});
    static const EventTypeSpec process = {kEventClassCommand, kEventCommandProcess};
    InstallEventHandler(GetWindowEventTarget(m_Window), RecordCommand, 1, &process, &m_Trace,
                        nullptr);
  }

  // Follows the hilite of a control into the trace.
  void Watch(HIViewRef control) {
    static const EventTypeSpec changed = {kEventClassControl, kEventControlHiliteChanged};
    InstallControlEventHandler(control, RecordHilite, 1, &changed, &m_Trace, nullptr);
  }

  // A press at a point of the window's content, the moves and the release (or a key) scripted
  // after it; the trace starts afresh.
  void Press(CGFloat x, CGFloat y, const std::vector<StandIn_Input>& after) {
    m_Trace.hilites.clear();
    m_Trace.commands.clear();
    m_Trace.attributes.clear();
    for (const StandIn_Input& input : after)
      StandIn_ScriptInput(input);
    StandIn_AdvanceClock(1);  // never a double click
    Click(100 + x, 100 + y);
    StandIn_ScriptInputClear();
  }
  static StandIn_Input Up(CGFloat x, CGFloat y) {
    return Mouse(StandIn_InputKind::MouseUp, 100 + x, 100 + y);
  }
  static StandIn_Input Move(CGFloat x, CGFloat y) {
    return Mouse(StandIn_InputKind::MouseMoved, 100 + x, 100 + y);
  }

  WindowRef m_Window = nullptr;
  ClickTrace m_Trace;
};

using TrackedParts = std::vector<ControlPartCode>;
using SentCommands = std::vector<UInt32>;

TEST_F(ControlTrackingTest, ATabBecomesCurrentOnlyWhenReleasedOverIt) {
  HIViewRef tabs = AddView(m_Window, "tab", CGRectMake(10, 10, 200, 100));
  const CFStringRef titles[] = {CFSTR("One"), CFSTR("Two")};
  StandIn_SetViewItems(tabs, 2, titles);
  SetControl32BitMinimum(tabs, 1);
  SetControl32BitMaximum(tabs, 2);
  SetControl32BitValue(tabs, 1);
  SetControlCommandID(tabs, kTabsCommand);
  Watch(tabs);
  // The tabs are centred along the top: the first left of the middle, the second right of it.
  const CGFloat y = 10 + 8;
  const CGFloat first = 10 + 100 - 6;
  const CGFloat second = 10 + 100 + 6;
  struct Case {
    const char* what;
    CGFloat pressAt;
    std::vector<StandIn_Input> after;
    SInt32 value;
    TrackedParts hilites;
    SentCommands commands;
  };
  const Case cases[] = {
      {"released over the second",
       second,
       {Move(second + 2, y), Up(second + 2, y)},
       2,
       {2, 0},
       {kTabsCommand}},
      {"dragged off the first onto the second",
       first,
       {Move(second, y), Up(second, y)},
       2,
       {1, 0},
       {}},
      {"back over the first",
       first,
       {Move(first, 150), Move(first, y), Up(first, y)},
       1,
       {1, 0, 1, 0},
       {kTabsCommand}},
      {"given up with Escape", second, {Key(StandIn_InputKind::KeyDown, 0x1b)}, 1, {2, 0}, {}},
  };
  for (const Case& c : cases) {
    Press(c.pressAt, y, c.after);
    EXPECT_EQ(c.value, GetControl32BitValue(tabs)) << c.what;
    EXPECT_EQ(c.hilites, m_Trace.hilites) << c.what;
    EXPECT_EQ(c.commands, m_Trace.commands) << c.what;
    if (!c.commands.empty()) {
      EXPECT_EQ(std::vector<UInt32>{kHICommandFromControl}, m_Trace.attributes) << c.what;
    }
  }
  // Below the tabs, in the pane, a press chooses nothing.
  Press(second, y + 40, {Up(second, y + 40)});
  EXPECT_EQ(1, GetControl32BitValue(tabs));
  EXPECT_TRUE(m_Trace.hilites.empty());

  DisableControl(tabs);
  Press(second, y, {Up(second, y)});
  EXPECT_EQ(1, GetControl32BitValue(tabs));
  EXPECT_TRUE(m_Trace.hilites.empty());
}

TEST_F(ControlTrackingTest, SegmentsFollowTheirBehaviourAndSendTheirCommandOnRelease) {
  HIRect frame = CGRectMake(10, 10, 0, 0);
  HIViewRef segmented = nullptr;
  ASSERT_EQ(noErr, HISegmentedViewCreate(&frame, &segmented));
  HIViewRef content = nullptr;
  HIViewFindByID(HIViewGetRoot(m_Window), kHIViewWindowContentID, &content);
  HIViewAddSubview(content, segmented);
  CFRelease(segmented);
  HISegmentedViewSetSegmentCount(segmented, 3);
  for (UInt32 i = 1; i <= 3; ++i) {
    HISegmentedViewSetSegmentContentWidth(segmented, i, false, 20);  // cells 36 wide
    HISegmentedViewSetSegmentCommand(segmented, i, kFirstSegment + i - 1);
    HISegmentedViewSetSegmentBehavior(segmented, i, kHISegmentBehaviorRadio);
  }
  HISegmentedViewSetSegmentBehavior(segmented, 3, kHISegmentBehaviorToggles);
  frame.size = CGSizeMake(108, 24);
  HIViewSetFrame(segmented, &frame);
  Watch(segmented);
  auto values = [&] {
    std::vector<SInt32> all;
    for (UInt32 i = 1; i <= 3; ++i)
      all.push_back(HISegmentedViewGetSegmentValue(segmented, i));
    return all;
  };
  const CGFloat y = 20;
  auto mid = [](int segment) { return CGFloat(10 + 36 * (segment - 1) + 18); };

  Press(mid(2), y, {Up(mid(2), y)});
  EXPECT_EQ((std::vector<SInt32>{0, 1, 0}), values());
  EXPECT_EQ((TrackedParts{2, 0}), m_Trace.hilites);
  EXPECT_EQ(SentCommands{kFirstSegment + 1}, m_Trace.commands);
  // Radio: the first takes over from the second.
  Press(mid(1), y, {Up(mid(1), y)});
  EXPECT_EQ((std::vector<SInt32>{1, 0, 0}), values());
  // Released over another segment: nothing.
  Press(mid(2), y, {Move(mid(3), y), Up(mid(3), y)});
  EXPECT_EQ((std::vector<SInt32>{1, 0, 0}), values());
  EXPECT_TRUE(m_Trace.commands.empty());
  // Toggles: on, then off again.
  Press(mid(3), y, {Up(mid(3), y)});
  EXPECT_EQ((std::vector<SInt32>{1, 0, 1}), values());
  Press(mid(3), y, {Up(mid(3), y)});
  EXPECT_EQ((std::vector<SInt32>{1, 0, 0}), values());
  EXPECT_EQ(SentCommands{kFirstSegment + 2}, m_Trace.commands);
  // A disabled segment takes no click.
  HISegmentedViewSetSegmentEnabled(segmented, 2, false);
  Press(mid(2), y, {Up(mid(2), y)});
  EXPECT_EQ((std::vector<SInt32>{1, 0, 0}), values());
  EXPECT_TRUE(m_Trace.hilites.empty());
  EXPECT_TRUE(m_Trace.commands.empty());
}

TEST_F(ControlTrackingTest, ButtonsAndCheckBoxesChangeOnlyWhenReleasedInside) {
  const Rect bounds = {10, 10, 32, 32};
  ControlRef bevel = nullptr;
  ASSERT_EQ(noErr,
            CreateBevelButtonControl(m_Window, &bounds, nullptr, kControlBevelButtonNormalBevel,
                                     kControlBehaviorToggles, nullptr, 0, 0, 0, &bevel));
  HIViewRef check = AddView(m_Window, "check", CGRectMake(10, 50, 100, 18));
  struct Case {
    const char* what;
    HIViewRef control;
    CGFloat x, y;
  };
  const Case cases[] = {{"bevel button", bevel, 20, 20}, {"check box", check, 15, 59}};
  for (const Case& c : cases) {
    Watch(c.control);
    // Pressed while over it: off it the pressed look goes, back over it it comes again.
    Press(c.x, c.y, {Move(c.x, 150), Up(c.x, 150)});
    EXPECT_EQ(0, GetControl32BitValue(c.control)) << c.what;
    EXPECT_EQ(2u, m_Trace.hilites.size()) << c.what;
    Press(c.x, c.y, {Key(StandIn_InputKind::KeyDown, 0x1b)});
    EXPECT_EQ(0, GetControl32BitValue(c.control)) << c.what;
    Press(c.x, c.y, {Move(c.x, 150), Move(c.x + 1, c.y), Up(c.x + 1, c.y)});
    EXPECT_EQ(1, GetControl32BitValue(c.control)) << c.what;
    EXPECT_EQ(4u, m_Trace.hilites.size()) << c.what;
    DisableControl(c.control);
    Press(c.x, c.y, {Up(c.x, c.y)});
    EXPECT_EQ(1, GetControl32BitValue(c.control)) << c.what;
    EXPECT_TRUE(m_Trace.hilites.empty()) << c.what;
  }
}

OSStatus RecordWindowAction(EventHandlerCallRef, EventRef event, void* data) {
  static_cast<std::vector<UInt32>*>(data)->push_back(GetEventKind(event));
  return noErr;  // the window stays as it is
}

TEST_F(ControlTrackingTest, TheTitleBandsBoxesActOnlyWhenReleasedOverThem) {
  std::vector<UInt32> heard;
  static const EventTypeSpec kinds[] = {{kEventClassWindow, kEventWindowClose},
                                        {kEventClassWindow, kEventWindowZoom}};
  InstallEventHandler(GetWindowEventTarget(m_Window), RecordWindowAction, 2, kinds, &heard,
                      nullptr);
  Watch(HIViewGetRoot(m_Window));
  Rect structure{0, 0, 0, 0};
  GetWindowBounds(m_Window, kWindowStructureRgn, &structure);
  const CGFloat y = structure.top + kStandInTitleBarHeight / 2;
  const CGFloat close = structure.left + 14;
  const CGFloat zoom = structure.left + 54;
  const CGFloat off = structure.left + 150;
  struct Case {
    const char* what;
    CGFloat box;
    std::vector<StandIn_Input> after;
    std::vector<UInt32> heard;
    TrackedParts hilites;
  };
  const Case cases[] = {
      {"close, released over it",
       close,
       {Mouse(StandIn_InputKind::MouseUp, close, y)},
       {kEventWindowClose},
       {inGoAway, 0}},
      {"close, released off it",
       close,
       {Mouse(StandIn_InputKind::MouseMoved, off, y), Mouse(StandIn_InputKind::MouseUp, off, y)},
       {},
       {inGoAway, 0}},
      {"zoom, given up with Escape",
       zoom,
       {Key(StandIn_InputKind::KeyDown, 0x1b)},
       {},
       {inZoomOut, 0}},
      {"zoom, off and back over it",
       zoom,
       {Mouse(StandIn_InputKind::MouseMoved, off, y), Mouse(StandIn_InputKind::MouseMoved, zoom, y),
        Mouse(StandIn_InputKind::MouseUp, zoom, y)},
       {kEventWindowZoom},
       {inZoomOut, 0, inZoomOut, 0}},
  };
  for (const Case& c : cases) {
    heard.clear();
    m_Trace.hilites.clear();
    for (const StandIn_Input& input : c.after)
      StandIn_ScriptInput(input);
    StandIn_AdvanceClock(1);
    Click(c.box, y);
    StandIn_ScriptInputClear();
    EXPECT_EQ(c.heard, heard) << c.what;
    EXPECT_EQ(c.hilites, m_Trace.hilites) << c.what;
  }
}

void DisposeOfTheWindow(EventLoopTimerRef, void* window) {
  DisposeWindow(static_cast<WindowRef>(window));
}

// A timer firing inside the tracking of a window's close box or grow box disposes of the window:
// the tracking stops there and acts on nothing (the sanitised build sees any use of the window).
TEST_F(ControlTrackingTest, AWindowDisposedOfWhileItsBoxOrGrowBoxIsTrackedStopsTheTracking) {
  struct Case {
    const char* what;
    CGFloat x, y;  // from the structure's top left (negative: from its bottom right)
  };
  const Case cases[] = {{"the close box", 14, kStandInTitleBarHeight / 2},
                        {"the grow box", -6, -6}};
  for (const Case& c : cases) {
    const long windows = StandIn_WindowLiveCount();
    Rect content{400, 500, 600, 800};  // clear of the fixture's window
    WindowRef window = nullptr;
    ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes,
                                     &content, &window));
    ShowWindow(window);
    std::vector<UInt32> heard;
    static const EventTypeSpec kinds[] = {{kEventClassWindow, kEventWindowClose},
                                          {kEventClassWindow, kEventWindowResizeCompleted}};
    InstallEventHandler(GetWindowEventTarget(window), RecordWindowAction, 2, kinds, &heard,
                        nullptr);
    Rect structure{0, 0, 0, 0};
    GetWindowBounds(window, kWindowStructureRgn, &structure);
    const CGFloat x = c.x >= 0 ? structure.left + c.x : structure.right + c.x;
    const CGFloat y = c.y >= 0 ? structure.top + c.y : structure.bottom + c.y;
    StandIn_AdvanceClock(1);
    EventLoopTimerRef timer = nullptr;
    ASSERT_EQ(noErr, InstallEventLoopTimer(GetMainEventLoop(), 0.5, 0, DisposeOfTheWindow, window,
                                           &timer));
    // The mouse held a second between two moves: the timer fires meanwhile.
    StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseMoved, x + 1, y));
    StandIn_ScriptPause(1);
    StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseUp, x + 1, y));
    Click(x, y);
    StandIn_ScriptInputClear();
    RemoveEventLoopTimer(timer);
    EXPECT_TRUE(heard.empty()) << c.what;
    EXPECT_EQ(windows, StandIn_WindowLiveCount()) << c.what;
  }
}

}  // namespace
