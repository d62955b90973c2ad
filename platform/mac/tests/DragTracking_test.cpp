// Drags tracked from the raw input of the script, the mouse-moved wait and simulated clicks.
#include "StandInToolboxTest.h"

#include <HIToolbox/StandInInput.h>

#include <string>
#include <vector>
#include <StandInTest/Calls.h>
#include <StandInTest/Drag.h>
#include <StandInTest/Drawing.h>
#include <StandInTest/Events.h>
#include <StandInTest/Script.h>

namespace {

// Flavour types that tell the items apart in the tracked record and in the flavour-flag lookups
// below.
constexpr FlavorType kColr = 0x636f6c72;  // 'colr'
constexpr FlavorType kText = 0x54455854;  // 'TEXT'

// Each test must dispose every drag and region it makes. TearDown compares the live counts taken
// in SetUp, so a leak fails the test that caused it.
class DragTrackingTest : public StandInToolboxTest {
protected:
  void SetUp() override {
    StandInToolboxTest::SetUp();
    // The baselines are read after the base SetUp, so anything that SetUp creates is not counted
    // as a leak.
    m_Drags = StandIn_DragLiveCount();
    m_Regions = StandIn_RegionLiveCount();
  }
  void TearDown() override {
    // Scripted input still unread would otherwise feed the next test's TrackDrag or
    // WaitMouseMoved. It is cleared before the leak checks.
    StandIn_ScriptInputClear();
    EXPECT_EQ(m_Drags, StandIn_DragLiveCount());
    EXPECT_EQ(m_Regions, StandIn_RegionLiveCount());
    StandInToolboxTest::TearDown();
  }

  // Only kind and global are filled in. Callers that need more, such as the Escape key below, set
  // the other fields themselves.
  static StandIn_Input Mouse(StandIn_InputKind kind, CGPoint global) {
    StandIn_Input input;
    input.kind = kind;
    input.global = global;
    return input;
  }
  // Raw input for the next drag: the mouse moves through the global points, then is released at
  // the last (drop) or Escape is pressed there.
  static void ScriptPath(const std::vector<CGPoint>& path, bool drop) {
    // The path must not be empty, since its last point is read for the release or the key. Each
    // point becomes one move, in order.
    for (const CGPoint& point : path)
      StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseMoved, point));
    if (drop) {
      StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseUp, path.back()));
      return;
    }
    // With no release, an Escape key-down at the last point ends the drag instead. The cases below
    // expect userCanceledErr from it.
    StandIn_Input escape = Mouse(StandIn_InputKind::KeyDown, path.back());
    escape.keyCode = kVK_Escape;
    escape.character = 0x1B;
    StandIn_ScriptInput(escape);
  }

private:
  // Live counts of drags and regions taken at SetUp, compared again at TearDown.
  long m_Drags = 0;
  long m_Regions = 0;
};

// The global centre of a view in a window whose content's top left is (50, 100) on the screen.
CGPoint CentreOf(HIViewRef view) {
  // The centre is half the frame's size, so this takes the view's own coordinates to start at
  // zero. For a 20-by-20 view that gives (10, 10).
  HIRect frame{};
  HIViewGetFrame(view, &frame);
  HIPoint centre = CGPointMake(frame.size.width / 2, frame.size.height / 2);
  // A null destination converts into the window's root coordinates. Adding the structure's top
  // left then makes the point global. With the top left at (50, 100), a 20-by-20 view at the
  // content's origin centres at (60, 110).
  HIViewConvertPoint(&centre, view, nullptr);
  Rect structure{};
  GetWindowBounds(HIViewGetWindow(view), kWindowStructureRgn, &structure);
  return CGPointMake(structure.left + centre.x, structure.top + centre.y);
}

// Records the drag events a view gets and answers them as told.
struct DropLog {
  // Event names in the order the view received them.
  std::vector<std::string> events;
  // Sent back only on the enter event, as the view's answer to whether it would take the drop.
  Boolean accept = true;
  // Returned from the receive event. Any status other than noErr makes the drop fail.
  OSStatus receiveStatus = noErr;
  // The DragRef carried by the latest event, so a test can check it is the one being tracked.
  DragRef drag = nullptr;
};

OSStatus LogDrag(EventHandlerCallRef, EventRef event, void* data) {
  auto* log = static_cast<DropLog*>(data);
  // The handler is installed for these four kinds only. The index takes them to follow enter in
  // exactly this order.
  static const char* const kNames[] = {"enter", "within", "leave", "receive"};
  log->events.push_back(kNames[GetEventKind(event) - kEventControlDragEnter]);
  GetEventParameter(event, kEventParamDragRef, typeDragRef, nullptr, sizeof log->drag, nullptr,
                    &log->drag);
  // Only the enter event carries the answer. The cases below show that a view answering false at
  // enter gets nothing more from that drag, not even a leave.
  if (GetEventKind(event) == kEventControlDragEnter)
    SetEventParameter(event, kEventParamControlWouldAcceptDrop, typeBoolean, sizeof log->accept,
                      &log->accept);
  // The receive status decides the drop. A view answering dragNotAcceptedErr turns a release over
  // it into userCanceledErr.
  return GetEventKind(event) == kEventControlDragReceive ? log->receiveStatus : noErr;
}

// A view in the pane that logs its drag events.
struct LoggedView {
  // The pane keeps the view after the CFRelease, so view stays valid while the pane lives. When
  // tracks is false the view never hears a drag.
  LoggedView(HIViewRef pane, bool tracks) {
    view = StandIn_NewView("userpane", CGRectMake(0, 0, 10, 10));
    HIViewAddSubview(pane, view);
    CFRelease(view);
    SetControlDragTrackingEnabled(view, tracks);
    const EventTypeSpec kinds[] = {{kEventClassControl, kEventControlDragEnter},
                                   {kEventClassControl, kEventControlDragWithin},
                                   {kEventClassControl, kEventControlDragLeave},
                                   {kEventClassControl, kEventControlDragReceive}};
    // The handler's data is this object's own log member, so a LoggedView must stay where it was
    // built until it is destroyed.
    InstallControlEventHandler(view, LogDrag, 4, kinds, &log, &handler);
  }
  // Only the handler is removed here; the view belongs to its pane.
  ~LoggedView() { RemoveEventHandler(handler); }
  // Joins the names with single spaces, giving an empty string when nothing was logged, as the
  // expected strings below assume.
  std::string Events() const {
    std::string all;
    for (const std::string& event : log.events)
      all += (all.empty() ? "" : " ") + event;
    return all;
  }
  HIViewRef view = nullptr;
  EventHandlerRef handler = nullptr;
  DropLog log;
};

// Builds an opaque red bitmap with 8 bits per component and alpha last. A row stride of 0 lets
// Core Graphics choose the stride. The caller owns the returned image; the context and colour
// space are released here.
CGImageRef NewRedImage(std::size_t width, std::size_t height) {
  CGColorSpaceRef rgb = CGColorSpaceCreateDeviceRGB();
  CGContextRef context =
      CGBitmapContextCreate(nullptr, width, height, 8, 0, rgb, kCGImageAlphaPremultipliedLast);
  CGContextSetRGBFillColor(context, 1, 0, 0, 1);
  CGContextFillRect(context, CGRectMake(0, 0, CGFloat(width), CGFloat(height)));
  CGImageRef image = CGBitmapContextCreateImage(context);
  CGContextRelease(context);
  CGColorSpaceRelease(rgb);
  return image;
}

TEST_F(DragTrackingTest, TrackDragRecordsItsItemsRegionImageAndEventAndLeavesTheRegion) {
  DragRef drag = nullptr;
  ASSERT_EQ(noErr, NewDrag(&drag));
  const UInt8 colour[6] = {1, 2, 3, 4, 5, 6};
  // Item 7 gets two flavours and item 3 one. The record lists all three in the order they were
  // added, across items.
  ASSERT_EQ(noErr, AddDragItemFlavor(drag, 7, kText, "t", 1, flavorSenderOnly));
  ASSERT_EQ(noErr, AddDragItemFlavor(drag, 7, kColr, colour, 6, 0));
  ASSERT_EQ(noErr, AddDragItemFlavor(drag, 3, kText, "u", 1, 0));
  const Rect bounds{10, 20, 30, 40};
  ASSERT_EQ(noErr, SetDragItemBounds(drag, 7, &bounds));
  // Bounds can only be set on an item that has flavours. Item 99 was never added.
  EXPECT_EQ(badDragItemErr, SetDragItemBounds(drag, 99, &bounds));
  UInt16 count = 0;
  ASSERT_EQ(noErr, CountDragItemFlavors(drag, 7, &count));
  EXPECT_EQ(2, count);
  FlavorType type = 0;
  // Flavour indexes count from 1, so index 2 is the second flavour added to item 7, and index 3 is
  // past its count of 2.
  ASSERT_EQ(noErr, GetFlavorType(drag, 7, 2, &type));
  EXPECT_EQ(kColr, type);  // in the order added
  EXPECT_EQ(badDragFlavorErr, GetFlavorType(drag, 7, 3, &type));

  CGImageRef image = NewRedImage(3, 2);
  const HIPoint offset{-5, -4};
  ASSERT_EQ(noErr, SetDragImageWithCGImage(drag, image, &offset, kDragOpaqueTranslucency));
  CGImageRelease(image);  // the drag keeps its own reference

  RgnHandle region = NewRgn();
  SetRectRgn(region, 0, 0, 8, 4);
  // The record holds what, message, when, where and modifiers. Point is {v, h}, so where.h is 5.
  EventRecord event{mouseDown, 0, 0, Point{4, 5}, 0};
  // With nothing scripted, tracking ends at once as cancelled, yet the drag is still recorded.
  EXPECT_EQ(userCanceledErr, TrackDrag(drag, &event, region));  // no input: cancelled

  const StandIn_TrackedDrag tracked = StandIn_LastTrackedDrag();
  ASSERT_EQ(3u, tracked.flavors.size());
  EXPECT_EQ(7u, tracked.flavors[0].item);
  EXPECT_EQ(kText, tracked.flavors[0].type);
  EXPECT_EQ(flavorSenderOnly, tracked.flavors[0].flags);
  EXPECT_EQ(std::vector<UInt8>(colour, colour + 6), tracked.flavors[1].data);
  EXPECT_EQ(3u, tracked.flavors[2].item);
  // One bound per item, in item order. Rect is {top, left, bottom, right}, so item 7's left is 20.
  // Item 3 never had bounds set, so its right reads 0.
  ASSERT_EQ(2u, tracked.itemBounds.size());
  EXPECT_EQ(20, tracked.itemBounds[0].left);
  EXPECT_EQ(0, tracked.itemBounds[1].right);
  ASSERT_EQ(1u, tracked.region.size());
  EXPECT_EQ(8, tracked.region[0].right);
  EXPECT_EQ(5, tracked.event.where.h);
  ASSERT_TRUE(tracked.hasImage);
  EXPECT_EQ(3u, tracked.imageWidth);
  EXPECT_EQ(2u, tracked.imageHeight);
  // (2, 1) is the last pixel of the 3-by-2 image. (3, 0) is one column past its width and reads 0.
  EXPECT_EQ(0xFFFF0000u, tracked.ImagePixel(2, 1));
  EXPECT_EQ(0u, tracked.ImagePixel(3, 0));
  EXPECT_EQ(-5.0, tracked.imageOffset.x);
  EXPECT_EQ(kDragOpaqueTranslucency, tracked.imageFlags);
  EXPECT_EQ(userCanceledErr, tracked.result);

  EXPECT_FALSE(EmptyRgn(region));  // the caller's, untouched
  DisposeRgn(region);
  EXPECT_EQ(noErr, DisposeDrag(drag));
  // A disposed drag is refused with badDragRefErr rather than tracked.
  EXPECT_EQ(badDragRefErr, TrackDrag(drag, &event, nullptr));
}

// A view in a shown window's content, side by side with the others: a column of 20 points each.
HIViewRef Beside(WindowRef window, int column, const char* kind = "userpane") {
  // Each view sits in column * 20 of the content, 20 points wide and tall; column 2 covers x from
  // 40 to 60. The content keeps the view after the CFRelease.
  HIViewRef content = nullptr;
  HIViewFindByID(HIViewGetRoot(window), kHIViewWindowContentID, &content);
  HIViewRef view = StandIn_NewView(kind, CGRectMake(20 * column, 0, 20, 20));
  HIViewAddSubview(content, view);
  CFRelease(view);
  return view;
}

TEST_F(DragTrackingTest, TheMouseTakesTheDragToTheViewsThatTrackDragsAsTheyAnswer) {
  WindowRef window = NewWindow();
  ShowWindow(window);
  LoggedView accepting(Beside(window, 0), true);
  LoggedView refusing(Beside(window, 1), true);
  // Answers false at enter, so it should log nothing but that enter.
  refusing.log.accept = false;
  // Drag tracking is off for this view, so it must stay silent in every case.
  LoggedView deaf(Beside(window, 2), false);
  LoggedView failing(Beside(window, 3), true);
  // Accepts at enter but fails the receive, so a release over it cancels the drag.
  failing.log.receiveStatus = dragNotAcceptedErr;
  const HIRect fill = CGRectMake(0, 0, 20, 20);
  // The views were made 10 by 10. Filling their 20-by-20 columns puts each centre at (10, 10)
  // inside them.
  for (LoggedView* v : {&accepting, &refusing, &deaf, &failing})
    HIViewSetFrame(v->view, &fill);                                   // each fills its pane
  // Over its top-left 5-by-5 corner the mouse reaches this non-tracking button. The first case
  // shows the drag's events then going to the accepting view around it.
  HIViewRef inner = StandIn_NewView("push", CGRectMake(0, 0, 5, 5));  // tracks nothing itself
  HIViewAddSubview(accepting.view, inner);
  CFRelease(inner);
  const CGPoint a = CentreOf(accepting.view);  // beside the inner view, not on it
  const CGPoint r = CentreOf(refusing.view);
  const CGPoint d = CentreOf(deaf.view);
  const CGPoint f = CentreOf(failing.view);
  // A point outside the window, for a release that lands over no view.
  const CGPoint desk = CGPointMake(5, 900);
  const CGPoint onInner = CentreOf(inner);

  DragRef drag = nullptr;
  ASSERT_EQ(noErr, NewDrag(&drag));
  struct Case {
    std::vector<CGPoint> path;
    bool drop;
    OSErr result;
    const char* accepting;
    const char* refusing;
    const char* failing;
  };
  // Each move onto a tracking view gives enter then within. A release gives within, leave, then
  // receive. In the first case the move to onInner gives enter within, and the release gives
  // within leave receive. An Escape ends the drag with a leave and no receive.
  const Case cases[] = {
      {{r, d, onInner}, true, noErr, "enter within within leave receive", "enter", ""},
      {{a, r}, true, userCanceledErr, "enter within leave", "enter", ""},
      {{a, a}, false, userCanceledErr, "enter within within leave", "", ""},
      {{f}, true, userCanceledErr, "", "", "enter within within leave receive"},
      {{a, desk}, true, userCanceledErr, "enter within leave", "", ""},  // released outside
  };
  for (const Case& c : cases) {
    // The same drag is tracked once per case, so only the logs need clearing.
    for (LoggedView* v : {&accepting, &refusing, &deaf, &failing})
      v->log.events.clear();
    ScriptPath(c.path, c.drop);
    // Neither a starting event nor a region is needed; the scripted input alone drives the drag.
    EXPECT_EQ(c.result, TrackDrag(drag, nullptr, nullptr));
    EXPECT_EQ(c.accepting, accepting.Events());
    EXPECT_EQ(c.refusing, refusing.Events());
    EXPECT_EQ("", deaf.Events());
    EXPECT_EQ(c.failing, failing.Events());
  }
  // A release that comes with the first move over the view drops where it was released.
  accepting.log.events.clear();
  StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseUp, a));
  EXPECT_EQ(noErr, TrackDrag(drag, nullptr, nullptr));
  EXPECT_EQ("enter within leave receive", accepting.Events());
  // The receive carried the very DragRef passed to TrackDrag.
  EXPECT_EQ(drag, accepting.log.drag);
  DisposeDrag(drag);
  DisposeWindow(window);
}

// Records the part and modifiers of each hit. It answers eventNotHandledErr so the hit is not
// consumed here.
OSStatus CountHit(EventHandlerCallRef, EventRef event, void* data) {
  auto* hits = static_cast<std::vector<std::pair<ControlPartCode, UInt32>>*>(data);
  ControlPartCode part = 0;
  UInt32 modifiers = 0;
  GetEventParameter(event, kEventParamControlPart, typeControlPartCode, nullptr, sizeof part,
                    nullptr, &part);
  GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr,
                    &modifiers);
  hits->emplace_back(part, modifiers);
  return eventNotHandledErr;
}

TEST_F(DragTrackingTest, SimulatedClicksHitThePartAndWaitMouseMovedFollowsTheMouse) {
  // The event log must be on for the command count read below.
  StandIn_EventLogRecord(true);
  HIViewRef button = StandIn_NewView("push", CGRectMake(0, 0, 50, 20));
  // With a command ID set, the click also produces one command-process event, counted below.
  SetControlCommandID(button, 0x646f6974);  // 'doit'
  std::vector<std::pair<ControlPartCode, UInt32>> hits;
  const EventTypeSpec hit = {kEventClassControl, kEventControlHit};
  EventHandlerRef handler = nullptr;
  InstallControlEventHandler(button, CountHit, 1, &hit, &hits, &handler);
  ControlPartCode part = 0;
  // The simulated click reaches the hit handler with the given part and shift modifier, and leaves
  // the button unhighlighted afterwards.
  EXPECT_EQ(noErr, HIViewSimulateClick(button, kControlButtonPart, shiftKey, &part));
  EXPECT_EQ(kControlButtonPart, part);
  ASSERT_EQ(1u, hits.size());
  EXPECT_EQ(kControlButtonPart, hits[0].first);
  EXPECT_EQ(UInt32(shiftKey), hits[0].second);
  EXPECT_EQ(kControlNoPart, GetControlHilite(button));
  EXPECT_EQ(1, StandIn_EventLogCountOf(kEventClassCommand, kEventCommandProcess));
  EXPECT_EQ(paramErr, HIViewSimulateClick(nullptr, kControlButtonPart, 0, &part));
  RemoveEventHandler(handler);
  CFRelease(button);

  // Moves within two points are no move; a release ends the wait.
  StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseMoved, CGPointMake(2, 1)));
  // The first wait reads (2, 1), which is not a move, then (3, 0), which is, and returns true. The
  // second wait reads (1, 1) and then the release, so it returns false.
  StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseMoved, CGPointMake(3, 0)));
  StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseMoved, CGPointMake(1, 1)));
  StandIn_ScriptInput(Mouse(StandIn_InputKind::MouseUp, CGPointMake(1, 1)));
  EXPECT_TRUE(WaitMouseMoved(Point{0, 0}));
  EXPECT_FALSE(WaitMouseMoved(Point{0, 0}));
  EXPECT_FALSE(WaitMouseMoved(Point{0, 0}));  // nothing scripted: released in place
}

TEST_F(DragTrackingTest, EventRecordsOfClicksAreMouseDowns) {
  struct Case {
    UInt32 eventClass;
    UInt32 kind;
    EventKind what;
  };
  // Only click kinds convert to a mouseDown and make the conversion return true. A draw event
  // leaves what as nullEvent, yet its where and modifiers are still filled in.
  const Case cases[] = {{kEventClassControl, kEventControlTrack, mouseDown},
                        {kEventClassMouse, kEventMouseDown, mouseDown},
                        {kEventClassControl, kEventControlDraw, nullEvent}};
  for (const Case& c : cases) {
    EventRef event = nullptr;
    ASSERT_EQ(noErr, CreateEvent(nullptr, c.eventClass, c.kind, 2.0, 0, &event));
    const Point where{7, 9};
    const UInt32 modifiers = optionKey;
    // Point is {v, h}, so the record's where.h must be 9.
    SetEventParameter(event, kEventParamMouseLocation, typeQDPoint, sizeof where, &where);
    SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
    EventRecord record{};
    EXPECT_EQ(c.what == mouseDown, bool(ConvertEventRefToEventRecord(event, &record)));
    EXPECT_EQ(c.what, record.what);
    EXPECT_EQ(9, record.where.h);
    EXPECT_EQ(optionKey, record.modifiers);
    // The event's 2.0 seconds come back as ticks: 2.0 times 60 gives 120.
    EXPECT_EQ(120u, record.when);
    ReleaseEvent(event);
  }
}

}  // namespace

OSStatus NoteDragMouse(EventHandlerCallRef, EventRef event, void* data) {
  DragRef drag = nullptr;
  // Called on drag enter. It appends the drag's origin and then its current mouse, so each enter
  // adds two points; the pinned point is not kept.
  GetEventParameter(event, kEventParamDragRef, typeDragRef, nullptr, sizeof drag, nullptr, &drag);
  auto* points = static_cast<std::vector<Point>*>(data);
  Point origin{}, mouse{}, pinned{};
  EXPECT_EQ(noErr, GetDragOrigin(drag, &origin));
  EXPECT_EQ(noErr, GetDragMouse(drag, &mouse, &pinned));
  points->insert(points->end(), {origin, mouse});
  return noErr;
}

TEST_F(DragTrackingTest, TheDragMouseIsWhereTheMouseIsAndFlavoursKeepTheirFlags) {
  WindowRef window = NewWindow();
  ShowWindow(window);
  HIViewRef content = nullptr;
  ASSERT_EQ(noErr, HIViewFindByID(HIViewGetRoot(window), kHIViewWindowContentID, &content));
  // The target spans x 30 to 70 and y 20 to 30 in the content. The scripted point (100, 125) lands
  // at (50, 25), inside it.
  HIViewRef target = StandIn_NewView("userpane", CGRectMake(30, 20, 40, 10));
  HIViewAddSubview(content, target);
  CFRelease(target);
  SetControlDragTrackingEnabled(target, true);
  std::vector<Point> points;
  const EventTypeSpec enter = {kEventClassControl, kEventControlDragEnter};
  EventHandlerRef handler = nullptr;
  InstallControlEventHandler(target, NoteDragMouse, 1, &enter, &points, &handler);

  DragRef drag = nullptr;
  ASSERT_EQ(noErr, NewDrag(&drag));
  // Both flags are set on one flavour to show they are kept together.
  ASSERT_EQ(noErr, AddDragItemFlavor(drag, 1, kText, "t", 1, flavorSenderOnly | flavorNotSaved));
  FlavorFlags flags = 0;
  EXPECT_EQ(noErr, GetFlavorFlags(drag, 1, kText, &flags));
  EXPECT_EQ(flavorSenderOnly | flavorNotSaved, flags);
  // An unknown type on a known item and an unknown item give different errors.
  EXPECT_EQ(badDragFlavorErr, GetFlavorFlags(drag, 1, kColr, &flags));
  EXPECT_EQ(badDragItemErr, GetFlavorFlags(drag, 2, kText, &flags));

  // Without records (a program's own run) the drag is tracked all the same, and not recorded.
  StandIn_RecordCalls(false);
  // The record's count still rises by one when calls are not recorded, but its flavour list stays
  // empty.
  const long before = StandIn_LastTrackedDrag().count;
  ScriptPath({CGPointMake(100, 125)}, true);
  const EventRecord event{mouseDown, 0, 0, Point{150, 80}, 0};
  EXPECT_EQ(userCanceledErr, TrackDrag(drag, &event, nullptr));  // the view refuses the drop
  StandIn_RecordCalls(true);
  EXPECT_EQ(before + 1, StandIn_LastTrackedDrag().count);
  EXPECT_TRUE(StandIn_LastTrackedDrag().flavors.empty());

  ASSERT_EQ(2u, points.size());
  // The origin is the starting event's where, Point{150, 80}: v 150, h 80.
  EXPECT_EQ(150, points[0].v);
  EXPECT_EQ(80, points[0].h);
  // The mouse at (50, 25) in the content, whose top left is (50, 100) on the screen.
  EXPECT_EQ(100 + 25, points[1].v);
  EXPECT_EQ(50 + 50, points[1].h);

  RemoveEventHandler(handler);
  DisposeDrag(drag);
  DisposeWindow(window);
}

namespace {

struct WindowDragLog {
  std::vector<int> messages;  // tracking messages; 100 for a receive
  // The status LogReceive returns, set per case.
  OSErr receive = noErr;
};

OSErr LogTracking(DragTrackingMessage message, WindowRef, void* refCon, DragRef) {
  // Appends the message number as given. Whatever comes, it answers noErr.
  static_cast<WindowDragLog*>(refCon)->messages.push_back(message);
  return noErr;
}

OSErr LogReceive(WindowRef, void* refCon, DragRef) {
  auto* log = static_cast<WindowDragLog*>(refCon);
  log->messages.push_back(100);
  return log->receive;
}

}  // namespace

TEST_F(DragTrackingTest, WindowHandlersHearTheDragWhileTheMouseIsOverTheirWindow) {
  // Rect is {top, left, bottom, right}. The first window spans x 50 to 250 and the second x 350 to
  // 550, both at y 100 to 300. So a and b fall on the first window, c on the second, and desk on
  // neither.
  WindowRef first = NewWindow(Rect{100, 50, 300, 250});
  WindowRef second = NewWindow(Rect{100, 350, 300, 550});
  ShowWindow(first);
  ShowWindow(second);
  const CGPoint a = CGPointMake(100, 150);
  const CGPoint b = CGPointMake(120, 160);
  const CGPoint c = CGPointMake(400, 150);
  const CGPoint desk = CGPointMake(700, 900);
  WindowDragLog log;
  // A null window is refused. The handlers are installed on the first window only, so the second
  // window's moves add no messages.
  EXPECT_EQ(paramErr, InstallTrackingHandler(LogTracking, nullptr, &log));
  ASSERT_EQ(noErr, InstallTrackingHandler(LogTracking, first, &log));
  ASSERT_EQ(noErr, InstallReceiveHandler(LogReceive, first, &log));
  DragRef drag = nullptr;
  ASSERT_EQ(noErr, NewDrag(&drag));
  struct Case {
    std::vector<CGPoint> path;
    bool drop;
    OSErr receive;
    OSErr result;
    std::vector<int> messages;
  };
  // Coming over the first window gives 1, 2 and a 3. Each later move and a release over it add a
  // 3. A drop there puts the receive (100) before the final 4 and 5. Leaving the window, pressing
  // Escape or failing the receive all end the drag cancelled.
  const Case cases[] = {
      {{a, b}, true, noErr, noErr, {1, 2, 3, 3, 3, 100, 4, 5}},
      {{a, c}, true, noErr, userCanceledErr, {1, 2, 3, 4, 5}},
      {{c, a}, false, noErr, userCanceledErr, {1, 2, 3, 4, 5}},
      {{b}, true, dragNotAcceptedErr, userCanceledErr, {1, 2, 3, 3, 100, 4, 5}},
      {{a, desk}, true, noErr, userCanceledErr, {1, 2, 3, 4, 5}},
  };
  for (const Case& k : cases) {
    log.messages.clear();
    log.receive = k.receive;
    ScriptPath(k.path, k.drop);
    EXPECT_EQ(k.result, TrackDrag(drag, nullptr, nullptr));
    EXPECT_EQ(k.messages, log.messages);
  }
  // Removed, they hear nothing more.
  EXPECT_EQ(noErr, RemoveTrackingHandler(LogTracking, first));
  EXPECT_EQ(noErr, RemoveReceiveHandler(LogReceive, first));
  // The receive handler is already gone, so removing it a second time is refused.
  EXPECT_EQ(paramErr, RemoveReceiveHandler(LogReceive, first));
  log.messages.clear();
  ScriptPath({a}, true);
  // Only the silence of the log matters here, not the result.
  TrackDrag(drag, nullptr, nullptr);
  EXPECT_TRUE(log.messages.empty());
  DisposeDrag(drag);
  DisposeWindow(first);
  DisposeWindow(second);
}
