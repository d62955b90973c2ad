// The presenter on an X display of its own (run under tools/screen-run): XTest's mouse and keys
// reach the stand-in's handlers as a Mac user's would, menus open and choose from the menu bar
// strip, and the display shows what the screen model composes.
#include "../NavReplyPaths.h"

#include <gtest/gtest.h>

#include <CoreFoundation/CFString.h>
#include <HIToolbox/CarbonEvents.h>
#include <HIToolbox/MacWindows.h>
#include <HIToolbox/Menus.h>
#include <HIToolbox/StandInPresenter.h>
#include <HIToolbox/StandInScreen.h>
#include <QD/QuickDraw.h>
#include <StandInTest/Events.h>
#include <CoreGraphics/CGDirectDisplay.h>

#include <CoreGraphics/CGBitmapContext.h>
#include <HIToolbox/Controls.h>
#include <HIToolbox/Dialogs.h>
#include <HIToolbox/Drag.h>
#include <HIToolbox/HIView.h>
#include <HIToolbox/Navigation.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#define Cursor XCursor
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <StandInTest/Screen.h>
#include <StandInTest/XWindowNames.h>
#undef Cursor

namespace {

// How long a test waits for the display to report a state before it fails: far beyond what a
// loaded machine needs, so that only a state that never comes ends a wait.
constexpr EventTime kPatience = 60;

constexpr UInt32 kGo = 0x476f2020;   // 'Go  '
constexpr UInt32 kOff = 0x6f666620;  // 'off '

// What reached the handlers.
struct Seen {
  long mouseDowns = 0;
  HIPoint windowMouse{0, 0};
  HIPoint globalMouse{0, 0};
  UInt32 mouseModifiers = 0;
  std::vector<UInt32> keyCodes;
  std::vector<char> characters;
  std::vector<UInt32> commands;
};

OSStatus RecordEvent(EventHandlerCallRef, EventRef event, void* data) {
  Seen& seen = *static_cast<Seen*>(data);
  if (GetEventClass(event) == kEventClassMouse) {
    ++seen.mouseDowns;
    GetEventParameter(event, kEventParamWindowMouseLocation, typeHIPoint, nullptr,
                      sizeof seen.windowMouse, nullptr, &seen.windowMouse);
    GetEventParameter(event, kEventParamMouseLocation, typeHIPoint, nullptr,
                      sizeof seen.globalMouse, nullptr, &seen.globalMouse);
    GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr,
                      sizeof seen.mouseModifiers, nullptr, &seen.mouseModifiers);
    return noErr;
  }
  if (GetEventClass(event) == kEventClassKeyboard) {
    UInt32 code = 0;
    char character = 0;
    GetEventParameter(event, kEventParamKeyCode, typeUInt32, nullptr, sizeof code, nullptr, &code);
    GetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, nullptr, sizeof character,
                      nullptr, &character);
    seen.keyCodes.push_back(code);
    seen.characters.push_back(character);
    return noErr;
  }
  HICommand command{};
  GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                    &command);
  if (command.commandID != kGo && command.commandID != kOff)
    return eventNotHandledErr;
  seen.commands.push_back(command.commandID);
  return noErr;
}

class PresenterScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    StandIn_UseLiveClock(true);
    m_Presenter = StandIn_X11Presenter::Open();
    ASSERT_TRUE(m_Presenter) << "no X display: run the test under tools/screen-run";
    StandIn_SetInputSource(m_Presenter.get());
    m_Driver = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, m_Driver);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(m_Driver, &event, &error, &major, &minor));
  }
  void TearDown() override {
    for (EventHandlerRef handler : m_Handlers)
      RemoveEventHandler(handler);
    for (WindowRef window : m_Windows)
      DisposeWindow(window);
    SetRootMenu(nullptr);
    for (MenuRef menu : m_Menus)
      DisposeMenu(menu);
    if (m_Presenter)
      m_Presenter->Present();
    StandIn_SetInputSource(nullptr);
    m_Presenter.reset();
    if (m_Driver)
      XCloseDisplay(m_Driver);
  }

  // A shown document window with that content, which the display shows and gives the keyboard.
  WindowRef ShowWindowAt(Rect content, WindowClass windowClass = kDocumentWindowClass) {
    WindowRef window = nullptr;
    EXPECT_EQ(noErr,
              CreateNewWindow(windowClass, kWindowStandardDocumentAttributes, &content, &window));
    m_Windows.push_back(window);
    ShowWindow(window);
    return window;
  }

  void WaitUntilShownAndFocused(WindowRef window) {
    EXPECT_TRUE(PumpUntil([&] {
      const Window xid = m_Presenter->XWindowOf(window);
      XWindowAttributes attributes{};
      Window focus = 0;
      int revert = 0;
      XGetInputFocus(m_Driver, &focus, &revert);
      return xid != 0 && XGetWindowAttributes(m_Driver, xid, &attributes) &&
             attributes.map_state == IsViewable && focus == xid;
    })) << "the window never showed with the keyboard";
  }

  void Handle(EventTargetRef target, UInt32 eventClass, UInt32 kind) {
    const EventTypeSpec type{eventClass, kind};
    EventHandlerRef handler = nullptr;
    ASSERT_EQ(noErr, InstallEventHandler(target, NewEventHandlerUPP(&RecordEvent), 1, &type,
                                         &m_Seen, &handler));
    m_Handlers.push_back(handler);
  }

  // Delivers what the display sends until the condition holds; false after kPatience. It looks
  // again after each input, or each slice of time: what the display does to a window without
  // input (a move) shows only then.
  bool PumpUntil(const std::function<bool()>& done, EventTime slice = 0.05) {
    const EventTime end = GetCurrentEventTime() + kPatience;
    while (!done()) {
      if (GetCurrentEventTime() > end)
        return false;
      StandIn_Input input;
      if (m_Presenter->NextInput(GetCurrentEventTime() + slice, input))
        StandIn_DeliverInput(input);
    }
    return true;
  }

  void Key(KeySym symbol, bool down) {
    XTestFakeKeyEvent(m_Driver, XKeysymToKeycode(m_Driver, symbol), down ? True : False,
                      CurrentTime);
    XFlush(m_Driver);
  }
  void MoveTo(int x, int y) {
    XTestFakeMotionEvent(m_Driver, -1, x, y, CurrentTime);
    XFlush(m_Driver);
  }
  void Button(bool down) {
    XTestFakeButtonEvent(m_Driver, 1, down ? True : False, CurrentTime);
    XFlush(m_Driver);
  }

  std::unique_ptr<StandIn_X11Presenter> m_Presenter;
  Display* m_Driver = nullptr;
  Seen m_Seen;
  std::vector<WindowRef> m_Windows;
  std::vector<MenuRef> m_Menus;
  std::vector<EventHandlerRef> m_Handlers;
};

// What a draw handler brings while the presenter draws: a timer or a posted event.
struct Brought {
  bool armed = false;
  bool timer = false;
  EventLoopTimerRef installed = nullptr;
};

void Nothing(EventLoopTimerRef, void*) {}

OSStatus BringOnDraw(EventHandlerCallRef, EventRef, void* data) {
  Brought& brought = *static_cast<Brought*>(data);
  if (!brought.armed)
    return eventNotHandledErr;
  brought.armed = false;
  if (brought.timer) {
    InstallEventLoopTimer(GetMainEventLoop(), 0, 0, &Nothing, nullptr, &brought.installed);
  } else {
    EventRef event = nullptr;
    CreateEvent(nullptr, kGo, kGo, 0, 0, &event);
    PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
    ReleaseEvent(event);
  }
  return eventNotHandledErr;
}

// The presenter draws after its caller chose how long to wait: a timer or an event that the
// drawing brought ends the wait, long before the caller's deadline.
TEST_F(PresenterScreenTest, ATimerOrAnEventThatADrawHandlerBringsEndsTheWait) {
  WindowRef window = ShowWindowAt(Rect{120, 120, 220, 320});
  HIViewRef content = nullptr;
  HIViewFindByID(HIViewGetRoot(window), kHIViewWindowContentID, &content);
  ASSERT_NE(nullptr, content);
  Brought brought;
  const EventTypeSpec draw = {kEventClassControl, kEventControlDraw};
  EventHandlerRef handler = nullptr;
  InstallEventHandler(GetControlEventTarget(content), &BringOnDraw, 1, &draw, &brought, &handler);
  m_Handlers.push_back(handler);
  StandIn_Input input;
  while (m_Presenter->NextInput(GetCurrentEventTime(), input)) {
  }  // shown and drawn
  for (bool timer : {true, false}) {
    SCOPED_TRACE(timer ? "a timer" : "a posted event");
    brought = Brought{true, timer, nullptr};
    HIViewSetNeedsDisplay(content, true);
    const EventTime deadline = GetCurrentEventTime() + kPatience;
    while (m_Presenter->NextInput(deadline, input)) {
    }
    EXPECT_FALSE(brought.armed) << "not drawn";
    EXPECT_LT(GetCurrentEventTime(), deadline);
    if (brought.installed)
      RemoveEventLoopTimer(brought.installed);
    StandIn_RunUntilIdle();
  }
}

TEST_F(PresenterScreenTest, ACtrlClickReachesTheMouseDownHandlerWithCommandAtThePoint) {
  WindowRef window = ShowWindowAt(Rect{100, 100, 300, 400});
  Handle(GetWindowEventTarget(window), kEventClassMouse, kEventMouseDown);
  WaitUntilShownAndFocused(window);

  Key(XK_Control_L, true);
  MoveTo(150, 130);
  Button(true);
  Button(false);
  Key(XK_Control_L, false);
  ASSERT_TRUE(PumpUntil([&] { return m_Seen.mouseDowns > 0; }));

  EXPECT_TRUE(m_Seen.mouseModifiers & cmdKey);
  EXPECT_FALSE(m_Seen.mouseModifiers & controlKey);
  EXPECT_EQ(150, m_Seen.globalMouse.x);
  EXPECT_EQ(130, m_Seen.globalMouse.y);
  // The structure begins with the title bar above the content.
  EXPECT_EQ(50, m_Seen.windowMouse.x);
  EXPECT_EQ(130 - (100 - kStandInTitleBarHeight), m_Seen.windowMouse.y);
}

TEST_F(PresenterScreenTest, DraggingTheTitleBandMovesTheWindowAndItsXWindowFollows) {
  WindowRef window = ShowWindowAt(Rect{100, 100, 300, 400});
  WaitUntilShownAndFocused(window);

  // The stand-in's own window drag takes the moves from the display until the release.
  MoveTo(200, 100 - kStandInTitleBarHeight / 2);
  Button(true);
  for (int step = 1; step <= 5; ++step)
    MoveTo(200 + 20 * step, 100 - kStandInTitleBarHeight / 2 + 30 * step);
  Button(false);
  Rect structure{0, 0, 0, 0};
  ASSERT_TRUE(PumpUntil([&] {
    GetWindowBounds(window, kWindowStructureRgn, &structure);
    return structure.left == 200;
  }));
  EXPECT_EQ(100 - kStandInTitleBarHeight + 150, structure.top);

  m_Presenter->Present();
  XWindowAttributes attributes{};
  ASSERT_TRUE(XGetWindowAttributes(m_Driver, m_Presenter->XWindowOf(window), &attributes));
  EXPECT_EQ(structure.left, attributes.x);
  EXPECT_EQ(structure.top, attributes.y);
}

// Windows that come and go on the display (another program's here; dialogs opened and closed
// alike) leave nothing behind in the presenter, whose memory stays flat over a day of them. A
// round ends when the presenter sees another program move its window: the display's events come
// in order, so it has seen the round's windows by then. What rounds without windows add (the
// stand-in's own records of the moves) is taken off.
TEST_F(PresenterScreenTest, WindowsThatCameAndWentLeaveThePresentersMemoryFlat) {
  WindowRef window = ShowWindowAt(Rect{100, 100, 300, 400});
  WaitUntilShownAndFocused(window);
  const Window shown = m_Presenter->XWindowOf(window);
  int moves = 0;
  auto rounds = [&](int count, int windowsEach) {
    const std::size_t before = mallinfo2().uordblks;
    for (int round = 0; round < count; ++round) {
      for (int i = 0; i < windowsEach; ++i) {
        const Window passing =
            XCreateSimpleWindow(m_Driver, DefaultRootWindow(m_Driver), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(m_Driver, passing);
        XDestroyWindow(m_Driver, passing);
      }
      const int left = 100 + ++moves % 2 * 10;
      XMoveWindow(m_Driver, shown, left, 100 - kStandInTitleBarHeight);
      XFlush(m_Driver);
      EXPECT_TRUE(PumpUntil(
          [&] {
            Rect structure{0, 0, 0, 0};
            GetWindowBounds(window, kWindowStructureRgn, &structure);
            return structure.left == left;
          },
          0.001));
    }
    return static_cast<long>(mallinfo2().uordblks) - static_cast<long>(before);
  };
  // A few windows a round: the display's events for them then never pile up beyond what the
  // first rounds already made Xlib keep for its queue, however the presenter's reads fall.
  rounds(5, 10);  // what the libraries keep for reuse
  const long withoutWindows = rounds(300, 0);
  const long withWindows = rounds(300, 10);
  // 3000 windows kept, at a few dozen bytes each, would be 100 kB and more.
  EXPECT_LT(withWindows - withoutWindows, 32 * 1024)
      << withWindows << " bytes more with windows, " << withoutWindows << " without";
}

void SetTitle(WindowRef window, const std::string& title) {
  CFStringRef text = CFStringCreateWithCString(nullptr, title.c_str(), kCFStringEncodingUTF8);
  SetWindowTitleWithCFString(window, text);
  CFRelease(text);
}

// A title beyond Latin-1 reads the same to a window manager from WM_NAME as from _NET_WM_NAME,
// from the window's showing on, as it changes, and whole however long it is.
TEST_F(PresenterScreenTest, ATitleReadsTheSameFromWmNameAsFromNetWmNameWholeAsItChanges) {
  const std::string bullet = "\xE2\x80\xA2";
  const std::string front = "Job " + bullet + " Sheet 1 " + bullet +
                            " R\xC3\xBC"
                            "ckseite";
  std::string longer = "Job";
  while (longer.size() < 700)
    longer += " " + bullet + " Sheet";
  WindowRef window = ShowWindowAt(Rect{100, 100, 300, 400});
  SetTitle(window, front);
  WaitUntilShownAndFocused(window);  // its X window made now, with the title it has
  const Window xid = m_Presenter->XWindowOf(window);
  for (const std::string& title :
       {front, "Job " + bullet + " Sheet 1 " + bullet + " Back", longer}) {
    SCOPED_TRACE(title);
    SetTitle(window, title);
    EXPECT_TRUE(PumpUntil([&] {
      return StandInTest_XWindowNamesOf(m_Driver, xid).netWmName == title;
    })) << "_NET_WM_NAME still reads "
        << StandInTest_XWindowNamesOf(m_Driver, xid).netWmName;
    EXPECT_EQ(title, StandInTest_XWindowNamesOf(m_Driver, xid).wmName);
  }
}

TEST_F(PresenterScreenTest, MovesQueuedAroundAPressAndReleaseKeepTheirPlace) {
  WindowRef window = ShowWindowAt(Rect{100, 100, 300, 400});
  WaitUntilShownAndFocused(window);

  // All queued before the presenter reads any: only moves in a row may merge.
  MoveTo(150, 150);
  Button(true);
  MoveTo(160, 170);
  MoveTo(170, 190);
  Button(false);
  XSync(m_Driver, False);
  std::vector<StandIn_Input> inputs;
  const EventTime end = GetCurrentEventTime() + kPatience;
  while (GetCurrentEventTime() < end &&
         (inputs.empty() || inputs.back().kind != StandIn_InputKind::MouseUp)) {
    StandIn_Input input;
    if (m_Presenter->NextInput(GetCurrentEventTime() + 0.05, input) &&
        input.kind != StandIn_InputKind::KeyDown && input.kind != StandIn_InputKind::KeyUp)
      inputs.push_back(input);
  }

  ASSERT_EQ(4u, inputs.size());
  EXPECT_EQ(StandIn_InputKind::MouseMoved, inputs[0].kind);
  EXPECT_EQ(150, inputs[0].global.x);
  EXPECT_EQ(StandIn_InputKind::MouseDown, inputs[1].kind);
  EXPECT_EQ(StandIn_InputKind::MouseMoved, inputs[2].kind);
  EXPECT_EQ(170, inputs[2].global.x);
  EXPECT_EQ(190, inputs[2].global.y);
  EXPECT_EQ(StandIn_InputKind::MouseUp, inputs[3].kind);
}

// A click that reaches the display while the presenter copies a window's part that another
// window uncovered is taken at once, not when something else next comes: the flush that sends the
// copy reads the click off the connection, where the wait that follows no longer sees it.
TEST_F(PresenterScreenTest, AClickReadAlongWithTheCopyOfAnUncoveredPartIsTakenAtOnce) {
  WindowRef window = ShowWindowAt(Rect{100, 100, 300, 400});
  WaitUntilShownAndFocused(window);
  StandIn_Input input;
  // Everything read: the last wait ran out with nothing on the connection.
  while (m_Presenter->NextInput(GetCurrentEventTime() + 0.2, input)) {
  }
  // Another program's window over part of it, and gone: the display asks for that part.
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  const Window cover =
      XCreateWindow(m_Driver, DefaultRootWindow(m_Driver), 150, 150, 80, 60, 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
  XMapRaised(m_Driver, cover);
  XSync(m_Driver, False);
  XDestroyWindow(m_Driver, cover);
  XSync(m_Driver, False);
  // A new title: the presenter tells the display, and reads the request for the part as it
  // synchronises with it.
  SetWindowTitleWithCFString(window, CFSTR("Uncovered"));
  m_Presenter->Present();
  // The click, on the display's side of the connection.
  MoveTo(120, 200);
  Button(true);
  Button(false);
  XSync(m_Driver, False);

  const EventTime start = GetCurrentEventTime();
  bool pressed = false;
  while (!pressed && m_Presenter->NextInput(start + kPatience, input))
    pressed = input.kind == StandIn_InputKind::MouseDown;
  EXPECT_TRUE(pressed) << "the click was not taken before the deadline";
  EXPECT_LT(GetCurrentEventTime() - start, kPatience / 2);
}

TEST_F(PresenterScreenTest, SpaceGivesKeyCode49) {
  WindowRef window = ShowWindowAt(Rect{100, 100, 300, 400});
  Handle(GetWindowEventTarget(window), kEventClassKeyboard, kEventRawKeyDown);
  WaitUntilShownAndFocused(window);

  Key(XK_space, true);
  Key(XK_space, false);
  ASSERT_TRUE(PumpUntil([&] { return !m_Seen.keyCodes.empty(); }));
  EXPECT_EQ(49u, m_Seen.keyCodes.front());
  EXPECT_EQ(' ', m_Seen.characters.front());
}

TEST_F(PresenterScreenTest, AMenuPickSendsItsCommandAndADisabledKeyEquivalentDoesNothing) {
  MenuRef root = nullptr;
  MenuRef menu = nullptr;
  ASSERT_EQ(noErr, CreateNewMenu(0, 0, &root));
  ASSERT_EQ(noErr, CreateNewMenu(1, 0, &menu));
  m_Menus = {menu, root};
  SetMenuTitleWithCFString(menu, CFSTR("Tryout"));
  AppendMenuItemTextWithCFString(menu, CFSTR("Go"), 0, kGo, nullptr);
  SetItemCmd(menu, 1, 'G');
  AppendMenuItemTextWithCFString(menu, CFSTR("Off"), 0, kOff, nullptr);
  SetItemCmd(menu, 2, 'K');
  DisableMenuItem(menu, 2);
  AppendMenuItemTextWithCFString(root, CFSTR("Tryout"), 0, 0, nullptr);
  SetMenuItemHierarchicalMenu(root, 1, menu);
  SetRootMenu(root);
  Handle(GetApplicationEventTarget(), kEventClassCommand, kEventCommandProcess);
  WindowRef window = ShowWindowAt(Rect{200, 300, 400, 600});
  Handle(GetWindowEventTarget(window), kEventClassKeyboard, kEventRawKeyDown);
  WaitUntilShownAndFocused(window);

  // Pressed on the title, dragged down to the first item and released there.
  const HIRect title = StandIn_MenuBarTitleBounds(1);
  const HIRect item = StandIn_MenuItemBounds(menu, 1);
  const int menuTop = StandIn_MainScreen().menuBarHeight;
  MoveTo(int(CGRectGetMidX(title)), int(CGRectGetMidY(title)));
  Button(true);
  MoveTo(int(title.origin.x + CGRectGetMidX(item)), menuTop + int(CGRectGetMidY(item)));
  MoveTo(int(title.origin.x + CGRectGetMidX(item)) + 1, menuTop + int(CGRectGetMidY(item)));
  Button(false);
  ASSERT_TRUE(PumpUntil([&] { return !m_Seen.commands.empty(); }));
  EXPECT_EQ(std::vector<UInt32>{kGo}, m_Seen.commands);

  // Ctrl+K is Command-K: its item is disabled, so the key goes on to the window as a raw key.
  Key(XK_Control_L, true);
  Key(XK_k, true);
  Key(XK_k, false);
  Key(XK_Control_L, false);
  ASSERT_TRUE(PumpUntil([&] { return !m_Seen.keyCodes.empty(); }));
  EXPECT_EQ(0x28u, m_Seen.keyCodes.front());
  EXPECT_EQ(std::vector<UInt32>{kGo}, m_Seen.commands);

  // Ctrl+G is Command-G, the enabled item's.
  Key(XK_Control_L, true);
  Key(XK_g, true);
  Key(XK_g, false);
  Key(XK_Control_L, false);
  ASSERT_TRUE(PumpUntil([&] { return m_Seen.commands.size() == 2; }));
  EXPECT_EQ(kGo, m_Seen.commands.back());
}

// A drag from a press in the window's top half to a view that takes it.
struct DragRun {
  long started = 0;
  OSErr result = 1;
  long entered = 0;
  long received = 0;
};

OSStatus StartDrag(EventHandlerCallRef, EventRef event, void* data) {
  DragRun& run = *static_cast<DragRun*>(data);
  HIPoint global{0, 0};
  GetEventParameter(event, kEventParamMouseLocation, typeHIPoint, nullptr, sizeof global, nullptr,
                    &global);
  ++run.started;
  DragRef drag = nullptr;
  NewDrag(&drag);
  AddDragItemFlavor(drag, 1, 0x54455854, "job", 3, 0);  // 'TEXT'
  // A small opaque image under the mouse, as the program's drags have.
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGContextRef context =
      CGBitmapContextCreate(nullptr, 16, 16, 8, 64, space, kCGImageAlphaPremultipliedFirst);
  CGContextSetRGBFillColor(context, 1, 0, 0, 1);
  CGContextFillRect(context, CGRectMake(0, 0, 16, 16));
  CGImageRef image = CGBitmapContextCreateImage(context);
  const HIPoint offset{-8, -8};
  SetDragImageWithCGImage(drag, image, &offset, kDragStandardTranslucency);
  CGImageRelease(image);
  CGContextRelease(context);
  CGColorSpaceRelease(space);
  EventRecord record{mouseDown, 0, 0,
                     Point{static_cast<short>(global.y), static_cast<short>(global.x)}, 0};
  run.result = TrackDrag(drag, &record, nullptr);
  DisposeDrag(drag);
  return noErr;
}

OSStatus TakeDrag(EventHandlerCallRef, EventRef event, void* data) {
  DragRun& run = *static_cast<DragRun*>(data);
  if (GetEventKind(event) == kEventControlDragEnter) {
    ++run.entered;
    const Boolean accept = true;
    SetEventParameter(event, kEventParamControlWouldAcceptDrop, typeBoolean, sizeof accept,
                      &accept);
  } else if (GetEventKind(event) == kEventControlDragReceive) {
    ++run.received;
  }
  return noErr;
}

TEST_F(PresenterScreenTest, ADragFollowsTheMouseToAViewThatTakesIt) {
  WindowRef window = ShowWindowAt(Rect{100, 100, 400, 500});
  HIViewRef content = nullptr;
  HIViewFindByID(HIViewGetRoot(window), kHIViewWindowContentID, &content);
  HIViewRef target = StandIn_NewView("userpane", CGRectMake(200, 150, 150, 100));
  HIViewAddSubview(content, target);
  CFRelease(target);
  SetControlDragTrackingEnabled(target, true);
  DragRun run;
  const EventTypeSpec down{kEventClassMouse, kEventMouseDown};
  EventHandlerRef handler = nullptr;
  InstallEventHandler(GetWindowEventTarget(window), &StartDrag, 1, &down, &run, &handler);
  m_Handlers.push_back(handler);
  const EventTypeSpec drags[] = {{kEventClassControl, kEventControlDragEnter},
                                 {kEventClassControl, kEventControlDragReceive}};
  InstallEventHandler(GetControlEventTarget(target), &TakeDrag, 2, drags, &run, &handler);
  m_Handlers.push_back(handler);
  WaitUntilShownAndFocused(window);

  // From the content's top left to the middle of the view (content at 100, 100).
  MoveTo(130, 130);
  Button(true);
  for (int step = 1; step <= 8; ++step)
    MoveTo(130 + step * 25, 130 + step * 20);
  Button(false);
  ASSERT_TRUE(PumpUntil([&] { return run.result != 1; }));
  EXPECT_EQ(1, run.started);
  EXPECT_EQ(noErr, run.result);
  EXPECT_EQ(1, run.entered);
  EXPECT_EQ(1, run.received);
}

DialogRef NewAlert() {
  AlertStdCFStringAlertParamRec params;
  GetStandardAlertDefaultParams(&params, kStdCFStringAlertVersionOne);
  params.cancelText = reinterpret_cast<CFStringRef>(kAlertDefaultCancelText);
  DialogRef alert = nullptr;
  CreateStandardAlert(kAlertCautionAlert, CFSTR("Close the job?"), CFSTR("Nothing is lost."),
                      &params, &alert);
  return alert;
}

TEST_F(PresenterScreenTest, AnAlertShowsAsAWindowAndWaitsForTheUser) {
  WindowRef window = ShowWindowAt(Rect{100, 100, 300, 400});
  WaitUntilShownAndFocused(window);

  // Return chooses the default button, Escape the cancel button.
  struct Case {
    KeySym key;
    DialogItemIndex answer;
  };
  for (const Case& c :
       {Case{XK_Return, kAlertStdAlertOKButton}, Case{XK_Escape, kAlertStdAlertCancelButton}}) {
    Key(c.key, true);
    Key(c.key, false);
    DialogItemIndex hit = 0;
    ASSERT_EQ(noErr, RunStandardAlert(NewAlert(), nullptr, &hit));
    EXPECT_EQ(c.answer, hit);
  }

  // A click on its cancel button, left of the default one at its bottom right, once it shows.
  std::set<Window> before;
  {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(m_Driver, DefaultRootWindow(m_Driver), &root, &parent, &children, &count);
    before.insert(children, children + count);
    XFree(children);
  }
  std::atomic<bool> clicked{false};
  std::thread user([&] {
    for (int tries = 0; tries < 500 && !clicked; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      Window root = 0, parent = 0, *children = nullptr;
      unsigned int count = 0;
      XQueryTree(m_Driver, DefaultRootWindow(m_Driver), &root, &parent, &children, &count);
      for (unsigned int i = 0; i < count && !clicked; ++i) {
        XWindowAttributes a{};
        if (before.count(children[i]) || !XGetWindowAttributes(m_Driver, children[i], &a) ||
            a.map_state != IsViewable)
          continue;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        MoveTo(a.x + a.width - 20 - 90 - 12 - 45, a.y + a.height - 20 - 10);
        Button(true);
        Button(false);
        clicked = true;
      }
      XFree(children);
    }
  });
  DialogItemIndex hit = 0;
  const OSStatus status = RunStandardAlert(NewAlert(), nullptr, &hit);
  clicked = true;
  user.join();
  EXPECT_EQ(noErr, status);
  EXPECT_EQ(kAlertStdAlertCancelButton, hit);
}

// What a Navigation dialog's client heard.
struct NavClient {
  std::vector<NavUserAction> actions;
  std::vector<std::string> replied;
};

void NavEvents(NavEventCallbackMessage message, NavCBRecPtr record, void* data) {
  NavClient& client = *static_cast<NavClient*>(data);
  if (message == kNavCBUserAction) {
    client.actions.push_back(NavDialogGetUserAction(record->context));
    client.replied = NavReplyPaths(record->context);
  } else if (message == kNavCBTerminate) {
    NavDialogDispose(record->context);
  }
}

TEST_F(PresenterScreenTest, AFileDialogShowsTheFolderAndTheUserChoosesFromIt) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("navwindow_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "sub");
  std::ofstream(folder / "first.krx") << "1";
  std::ofstream(folder / "second.krx") << "2";
  std::ofstream(folder / ".hidden") << "3";
  const char* home = std::getenv("HOME");
  const std::string oldHome = home ? home : "";
  ::setenv("HOME", folder.c_str(), 1);
  WindowRef window = ShowWindowAt(Rect{100, 100, 300, 400});
  WaitUntilShownAndFocused(window);

  // Folders come first: down twice selects the first file, Return opens it.
  for (KeySym key : {XK_Down, XK_Down, XK_Return}) {
    Key(key, true);
    Key(key, false);
  }
  NavDialogCreationOptions options;
  NavGetDefaultDialogCreationOptions(&options);
  NavClient client;
  NavDialogRef dialog = nullptr;
  ASSERT_EQ(noErr, NavCreateGetFileDialog(&options, nullptr, &NavEvents, nullptr, nullptr, &client,
                                          &dialog));
  EXPECT_EQ(noErr, NavDialogRun(dialog));
  ::setenv("HOME", oldHome.c_str(), 1);

  EXPECT_EQ(std::vector<NavUserAction>{kNavUserActionOpen}, client.actions);
  ASSERT_EQ(1u, client.replied.size());
  EXPECT_EQ(std::filesystem::canonical(folder / "first.krx"),
            std::filesystem::canonical(client.replied.front()));
  std::filesystem::remove_all(folder);
}

// The root window's pixels as 0xRRGGBB.
class RootImage {
public:
  explicit RootImage(Display* display) : m_Display(display) {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    m_Image =
        XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  }
  ~RootImage() {
    if (m_Image)
      XDestroyImage(m_Image);
  }
  RootImage(const RootImage&) = delete;
  RootImage& operator=(const RootImage&) = delete;
  UInt32 Pixel(int x, int y) const {
    return static_cast<UInt32>(XGetPixel(m_Image, x, y)) & 0xFFFFFFu;
  }
  bool Valid() const { return m_Image != nullptr; }

private:
  Display* m_Display;
  XImage* m_Image = nullptr;
};

TEST_F(PresenterScreenTest, TheDisplayShowsWhatTheScreenModelComposesOverlaysIncluded) {
  MenuRef root = nullptr;
  MenuRef menu = nullptr;
  ASSERT_EQ(noErr, CreateNewMenu(0, 0, &root));
  ASSERT_EQ(noErr, CreateNewMenu(1, 0, &menu));
  m_Menus = {menu, root};
  SetMenuTitleWithCFString(menu, CFSTR("File"));
  AppendMenuItemTextWithCFString(root, CFSTR("File"), 0, 0, nullptr);
  SetMenuItemHierarchicalMenu(root, 1, menu);
  SetRootMenu(root);
  ShowWindowAt(Rect{100, 100, 300, 400});
  WindowRef front = ShowWindowAt(Rect{200, 250, 400, 600});
  // An overlay over both, transparent but for what it draws: here nothing, so the windows and
  // the desktop beneath show through it.
  WindowRef overlay = nullptr;
  Rect overlayBounds{150, 50, 350, 500};
  ASSERT_EQ(noErr,
            CreateNewWindow(kOverlayWindowClass, kWindowNoAttributes, &overlayBounds, &overlay));
  m_Windows.push_back(overlay);
  ShowWindow(overlay);
  // The display's desktop is the user's; this one's is painted as the model's.
  XSetWindowBackground(m_Driver, DefaultRootWindow(m_Driver), kStandInDesktopColour & 0xFFFFFFu);
  XClearWindow(m_Driver, DefaultRootWindow(m_Driver));
  WaitUntilShownAndFocused(front);
  ASSERT_TRUE(PumpUntil([&] {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(m_Driver, m_Presenter->XWindowOf(overlay), &attributes) &&
           attributes.map_state == IsViewable;
  }));
  m_Presenter->Present();
  ASSERT_EQ(noErr, StandIn_ScreenRender());
  XSync(m_Driver, False);
  const RootImage shot(m_Driver);
  ASSERT_TRUE(shot.Valid());

  // A grid of probes over the menu bar, the windows, the overlay and the desktop.
  int compared = 0;
  for (int y = 2; y < 460; y += 9)
    for (int x = 3; x < 700; x += 11) {
      const UInt32 model = StandIn_ScreenPixel(x, y) & 0xFFFFFFu;
      ASSERT_EQ(model, shot.Pixel(x, y)) << "at " << x << ", " << y;
      ++compared;
    }
  EXPECT_GT(compared, 2000);
}

// A window manager restacks its frames as it likes (a click raises one), each time over the
// unmanaged overlay: the overlay goes back right above its document's frame, and what it drew
// shows again.
TEST_F(PresenterScreenTest, AnOverlayPutUnderItsDocumentsFrameComesBackOverIt) {
  WindowRef document = ShowWindowAt(Rect{100, 100, 300, 400});
  // Shown in the manager's frame; the keyboard is the manager's to give, and no part of this.
  Window root = 0;
  Window frame = 0;
  Window xid = 0;
  int mapState = -1;
  const bool framed = PumpUntil([&] {
    xid = m_Presenter->XWindowOf(document);
    XWindowAttributes attributes{};
    Window* children = nullptr;
    unsigned int count = 0;
    if (xid == 0 || !XGetWindowAttributes(m_Driver, xid, &attributes))
      return false;
    mapState = attributes.map_state;
    if (!XQueryTree(m_Driver, xid, &root, &frame, &children, &count))
      return false;
    if (children)
      XFree(children);
    return attributes.map_state == IsViewable && frame != root;
  });
  if (!framed)
    GTEST_SKIP() << "no window manager frames the windows (run under tools/screen-run --wm): "
                 << "window " << xid << ", map state " << mapState << ", parent " << frame
                 << ", root " << root;
  WindowRef overlay = nullptr;
  Rect overlayBounds{120, 200, 280, 380};
  ASSERT_EQ(noErr, CreateNewWindow(kOverlayWindowClass, kWindowIgnoreClicksAttribute,
                                   &overlayBounds, &overlay));
  m_Windows.push_back(overlay);
  ShowWindow(overlay);
  const auto overlayShows = [&] {
    XSync(m_Driver, False);
    const RootImage shot(m_Driver);
    return shot.Valid() && shot.Pixel(290, 200) == 0xFF0000u;
  };
  // Drawn once it shows, as a tool draws on it.
  ASSERT_TRUE(PumpUntil([&] { return m_Presenter->XWindowOf(overlay) != 0; }));
  CGContextRef context = nullptr;
  ASSERT_EQ(noErr, QDBeginCGContext(GetWindowPort(overlay), &context));
  CGContextSetRGBFillColor(context, 1, 0, 0, 1);
  CGContextFillRect(context, CGRectMake(0, 0, 180, 160));
  CGContextFlush(context);
  QDEndCGContext(GetWindowPort(overlay), &context);
  ASSERT_TRUE(PumpUntil(overlayShows)) << "the overlay never showed";

  // Stacked under the frame as the manager stacks it when it raises the frame.
  XLowerWindow(m_Driver, m_Presenter->XWindowOf(overlay));
  XSync(m_Driver, False);
  // Pixels the overlay leaves stay on the display until the window now over them draws anew:
  // the order is what tells.
  const auto overlayOverFrame = [&] {
    Window* order = nullptr;
    unsigned int places = 0;
    Window parent = 0;
    if (!XQueryTree(m_Driver, root, &root, &parent, &order, &places))
      return false;
    const std::vector<Window> bottomUp(order, order + places);
    XFree(order);
    const auto overlayAt =
        std::find(bottomUp.begin(), bottomUp.end(), m_Presenter->XWindowOf(overlay));
    const auto frameAt = std::find(bottomUp.begin(), bottomUp.end(), frame);
    return overlayAt != bottomUp.end() && frameAt != bottomUp.end() && overlayAt == frameAt + 1;
  };
  EXPECT_TRUE(PumpUntil(overlayOverFrame)) << "the document's frame stays over the overlay";
  EXPECT_TRUE(PumpUntil(overlayShows));
}

// A window's content painted in bands whose colours change with each phase.
struct Bands {
  HIViewRef content = nullptr;
  int phase = 0;
  int draws = 0;
};

OSStatus PaintBands(EventHandlerCallRef, EventRef event, void* data) {
  Bands& bands = *static_cast<Bands*>(data);
  ++bands.draws;
  CGContextRef context = nullptr;
  GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr, sizeof context,
                    nullptr, &context);
  HIRect bounds;
  HIViewGetBounds(bands.content, &bounds);
  for (int band = 0; band * 12 < bounds.size.height; ++band) {
    const int shade = band * 37 + bands.phase * 101;
    CGContextSetRGBFillColor(context, (shade % 256) / 255.0, (shade * 3 % 256) / 255.0,
                             (shade * 7 % 256) / 255.0, 1);
    CGContextFillRect(context, CGRectMake(0, band * 12, bounds.size.width, 12));
  }
  return noErr;
}

class PresenterPictureTest : public PresenterScreenTest {
protected:
  void SetUp() override {
    PresenterScreenTest::SetUp();
    // The display's desktop is the user's; this one's is painted as the model's.
    XSetWindowBackground(m_Driver, DefaultRootWindow(m_Driver), kStandInDesktopColour & 0xFFFFFFu);
    XClearWindow(m_Driver, DefaultRootWindow(m_Driver));
  }

  static Rect PlaceOf(WindowRef window) {
    Rect place{0, 0, 0, 0};
    GetWindowBounds(window, kWindowStructureRgn, &place);
    return place;
  }

  WindowRef ShowBands(Rect content, Bands& bands) {
    WindowRef window = ShowWindowAt(content);
    HIViewFindByID(HIViewGetRoot(window), kHIViewWindowContentID, &bands.content);
    const EventTypeSpec draw = {kEventClassControl, kEventControlDraw};
    EventHandlerRef handler = nullptr;
    InstallEventHandler(GetControlEventTarget(bands.content), &PaintBands, 1, &draw, &bands,
                        &handler);
    m_Handlers.push_back(handler);
    WaitUntilShownAndFocused(window);
    return window;
  }

  // Redraws a part of the content in the next phase, and waits until the display took it.
  void RedrawPart(Bands& bands, HIRect part) {
    ++bands.phase;
    const int before = bands.draws;
    HIViewSetNeedsDisplayInRect(bands.content, &part, true);
    EXPECT_TRUE(PumpUntil([&] { return bands.draws > before; })) << "never redrawn";
  }

  // Every pixel of the place on the display is the screen model's.
  void ExpectDisplayShowsModel(const Rect& place) {
    ASSERT_EQ(noErr, StandIn_ScreenRender());
    XSync(m_Driver, False);
    const RootImage shot(m_Driver);
    ASSERT_TRUE(shot.Valid());
    long wrong = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = place.top; y < place.bottom; ++y)
      for (int x = place.left; x < place.right; ++x)
        if ((StandIn_ScreenPixel(x, y) & 0xFFFFFFu) != shot.Pixel(x, y) && wrong++ == 0) {
          firstX = x;
          firstY = y;
        }
    EXPECT_EQ(0, wrong) << "first at " << firstX << ", " << firstY;
  }
};

// The display shows a window's picture as the window holds it: all of it when the window shows, a
// part redrawn alone, a window of another size that opens where one closed, and a window sized
// smaller and larger.
TEST_F(PresenterPictureTest, TheDisplayShowsTheWindowsPictureWholeInPartAndAfterAnotherCloses) {
  Bands firstBands;
  WindowRef first = ShowBands(Rect{100, 100, 340, 420}, firstBands);
  const Rect firstPlace = PlaceOf(first);
  ExpectDisplayShowsModel(firstPlace);

  // Content (30, 40) to (150, 90): inside it the next phase shows, outside the first stays.
  const UInt32 insideBefore = RootImage(m_Driver).Pixel(160, 160);
  const UInt32 outsideBefore = RootImage(m_Driver).Pixel(300, 250);
  RedrawPart(firstBands, CGRectMake(30, 40, 120, 50));
  ExpectDisplayShowsModel(firstPlace);
  EXPECT_NE(insideBefore, RootImage(m_Driver).Pixel(160, 160));
  EXPECT_EQ(outsideBefore, RootImage(m_Driver).Pixel(300, 250));

  // Closed, and a larger window over part of its place.
  DisposeWindow(first);
  m_Windows.erase(std::find(m_Windows.begin(), m_Windows.end(), first));
  Bands secondBands;
  secondBands.phase = 5;
  WindowRef second = ShowBands(Rect{160, 180, 460, 700}, secondBands);
  const Rect secondPlace = PlaceOf(second);
  ExpectDisplayShowsModel(
      Rect{firstPlace.top, firstPlace.left, secondPlace.bottom, secondPlace.right});
  RedrawPart(secondBands, CGRectMake(200, 100, 90, 150));
  ExpectDisplayShowsModel(secondPlace);

  // Made smaller, then larger than it was.
  for (const short width : {300, 560}) {
    SizeWindow(second, width, 200, true);
    const Rect place = PlaceOf(second);
    ASSERT_TRUE(PumpUntil([&] {
      XWindowAttributes attributes{};
      return XGetWindowAttributes(m_Driver, m_Presenter->XWindowOf(second), &attributes) &&
             attributes.width == place.right - place.left;
    })) << "never sized to "
        << width;
    ExpectDisplayShowsModel(Rect{secondPlace.top, secondPlace.left, secondPlace.bottom,
                                 static_cast<short>(std::max(place.right, secondPlace.right))});
  }
}

}  // namespace
