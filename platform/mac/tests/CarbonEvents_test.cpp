// Events, handlers, dispatch, the queue, timers and HIObject subclasses of the stand-in.
#include "StandInToolboxTest.h"

#include <stdexcept>
#include <string>
#include <vector>
#include <StandInTest/Events.h>
#include <StandInTest/Toolbox.h>

namespace {

class CarbonEventsTest : public StandInToolboxTest {};

// Records its name in a trace and answers a fixed result.
struct Recorder {
  // Owned by the test; it must outlive every dispatch that reaches this recorder.
  std::vector<std::string>* trace;
  std::string name;
  // eventNotHandledErr lets dispatch go on to the next handler; noErr ends it.
  OSStatus result;
};

// The data argument is the Recorder given at install time.
OSStatus RecordingHandler(EventHandlerCallRef, EventRef, void* data) {
  auto recorder = static_cast<Recorder*>(data);
  recorder->trace->push_back(recorder->name);
  return recorder->result;
}

// Shared single-entry type lists for the install calls.
const EventTypeSpec kCommandProcess = {kEventClassCommand, kEventCommandProcess};
const EventTypeSpec kWindowClose = {kEventClassWindow, kEventWindowClose};

TEST_F(CarbonEventsTest, PointParametersAreCoercedAndOtherTypesFail) {
  EventRef event = nullptr;
  ASSERT_EQ(noErr, CreateEvent(nullptr, kEventClassMouse, 1, 0, 0, &event));
  // Point lists v before h, so this is h 10, v 20.
  const Point qd = {20, 10};  // v, h
  SetEventParameter(event, kEventParamMouseLocation, typeQDPoint, sizeof qd, &qd);
  HIPoint hi{0, 0};
  EventParamType type = 0;
  // Asking for typeHIPoint coerces the stored QuickDraw point and reports the delivered type in
  // type; h and v land in x and y.
  EXPECT_EQ(noErr, GetEventParameter(event, kEventParamMouseLocation, typeHIPoint, &type, sizeof hi,
                                     nullptr, &hi));
  EXPECT_EQ(typeHIPoint, type);
  EXPECT_EQ(10.0f, hi.x);
  EXPECT_EQ(20.0f, hi.y);

  const HIPoint back = {7.5f, 3.0f};
  // Setting the same name again replaces the stored parameter, now stored as an HIPoint.
  SetEventParameter(event, kEventParamMouseLocation, typeHIPoint, sizeof back, &back);
  Point qdBack{0, 0};
  EXPECT_EQ(noErr, GetEventParameter(event, kEventParamMouseLocation, typeQDPoint, nullptr,
                                     sizeof qdBack, nullptr, &qdBack));
  // 7.5 comes back as 7: the fraction is dropped, not rounded up to 8.
  EXPECT_EQ(7, qdBack.h);
  EXPECT_EQ(3, qdBack.v);

  UInt32 size = 0;
  // typeWildCard with no buffer and zero size only asks for the stored size, which is that of the
  // type set last.
  EXPECT_EQ(noErr, GetEventParameter(event, kEventParamMouseLocation, typeWildCard, &type, 0, &size,
                                     nullptr));
  EXPECT_EQ(sizeof(HIPoint), size);
  UInt32 number = 0;
  // No coercion is offered from a point to an integer, so this fails differently from the missing
  // name below.
  EXPECT_EQ(errAECoercionFail, GetEventParameter(event, kEventParamMouseLocation, typeUInt32,
                                                 nullptr, sizeof number, nullptr, &number));
  EXPECT_EQ(eventParameterNotFoundErr, GetEventParameter(event, kEventParamKeyModifiers, typeUInt32,
                                                         nullptr, sizeof number, nullptr, &number));
  ReleaseEvent(event);
}

// Dispatch runs a target's handlers newest first, then climbs the containment: pane, window, then
// application.
TEST_F(CarbonEventsTest, SendingGoesNewestFirstThenUpFromControlToApplication) {
  // Turns on the event log that is checked after the two sends.
  StandIn_EventLogRecord(true);
  WindowRef window = NewWindow();
  HIViewRef pane = StandIn_NewView("userpane", CGRectMake(0, 0, 100, 100));
  HIViewRef button = StandIn_NewView("push", CGRectMake(5, 5, 50, 20));
  // The containment built here, root then pane then button, is the path that dispatch climbs.
  HIViewAddSubview(HIViewGetRoot(window), pane);
  HIViewAddSubview(pane, button);
  std::vector<std::string> trace;
  Recorder older{&trace, "button older", eventNotHandledErr};
  Recorder newer{&trace, "button newer", eventNotHandledErr};
  Recorder inPane{&trace, "pane", eventNotHandledErr};
  Recorder inWindow{&trace, "window", eventNotHandledErr};
  Recorder inApp{&trace, "application", noErr};
  EventHandlerRef handlers[5];
  // Two handlers sit on one button; the one installed later runs first.
  InstallControlEventHandler(button, RecordingHandler, 1, &kCommandProcess, &older, &handlers[0]);
  InstallControlEventHandler(button, RecordingHandler, 1, &kCommandProcess, &newer, &handlers[1]);
  InstallControlEventHandler(pane, RecordingHandler, 1, &kCommandProcess, &inPane, &handlers[2]);
  InstallWindowEventHandler(window, RecordingHandler, 1, &kCommandProcess, &inWindow, &handlers[3]);
  InstallApplicationEventHandler(RecordingHandler, 1, &kCommandProcess, &inApp, &handlers[4]);

  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event);
  // Every handler except the application's answers eventNotHandledErr, so all five run and the
  // send returns the application's noErr.
  EXPECT_EQ(noErr, SendEventToEventTarget(event, GetControlEventTarget(button)));
  EXPECT_EQ(
      (std::vector<std::string>{"button newer", "button older", "pane", "window", "application"}),
      trace);

  // A handler that answers ends the dispatch.
  trace.clear();
  // With the pane answering noErr, the window and application handlers are not called.
  inPane.result = noErr;
  EXPECT_EQ(noErr, SendEventToEventTarget(event, GetControlEventTarget(button)));
  EXPECT_EQ((std::vector<std::string>{"button newer", "button older", "pane"}), trace);

  // The log holds the sends with their targets.
  ASSERT_EQ(2, StandIn_EventLogCount());
  EXPECT_FALSE(StandIn_EventLogAt(1).posted);
  EXPECT_EQ(GetControlEventTarget(button), StandIn_EventLogAt(1).target);

  ReleaseEvent(event);
  // Handlers are removed before the views and the window they are attached to go away.
  for (EventHandlerRef handler : handlers)
    RemoveEventHandler(handler);
  CFRelease(button);
  CFRelease(pane);
  DisposeWindow(window);
}

struct CallsNext {
  std::vector<std::string>* trace;
};

// Records, around CallNextEventHandler, the status the rest of the chain answered. It answers
// noErr itself, so the send succeeds whatever the rest said.
OSStatus CallingNextHandler(EventHandlerCallRef call, EventRef event, void* data) {
  auto calls = static_cast<CallsNext*>(data);
  calls->trace->push_back("before");
  OSStatus next = CallNextEventHandler(call, event);
  calls->trace->push_back("after " + std::to_string(next));
  return noErr;
}

TEST_F(CarbonEventsTest, CallNextEventHandlerRunsTheRestOfTheChainOnce) {
  std::vector<std::string> trace;
  Recorder last{&trace, "last", eventNotHandledErr};
  CallsNext first{&trace};
  EventHandlerRef handlers[2];
  InstallApplicationEventHandler(RecordingHandler, 1, &kCommandProcess, &last, &handlers[0]);
  // Installed last, this handler runs first and hands the event on to the recorder.
  InstallApplicationEventHandler(CallingNextHandler, 1, &kCommandProcess, &first, &handlers[1]);
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event);
  EXPECT_EQ(noErr, SendEventToEventTarget(event, GetApplicationEventTarget()));
  // The recorder runs once, inside the call, and not again after the first handler returns. The
  // number is the recorder's eventNotHandledErr.
  EXPECT_EQ((std::vector<std::string>{"before", "last", "after -9874"}), trace);
  ReleaseEvent(event);
  RemoveEventHandler(handlers[0]);
  RemoveEventHandler(handlers[1]);
}

// Takes the window from the event's direct object and disposes of it while the window's own event
// is still being dispatched.
OSStatus DisposingHandler(EventHandlerCallRef, EventRef event, void*) {
  WindowRef window = nullptr;
  GetEventParameter(event, kEventParamDirectObject, typeWindowRef, nullptr, sizeof window, nullptr,
                    &window);
  DisposeWindow(window);
  DisposeWindow(window);  // a second dispose is ignored
  return eventNotHandledErr;
}

TEST_F(CarbonEventsTest, ATargetStaysAliveWhileItsHandlerDisposesOfIt) {
  // Zeroes the dispose count so that only this test's disposals are counted.
  StandIn_WindowsResetCounts();
  WindowRef window = NewWindow();
  InstallWindowEventHandler(window, DisposingHandler, 1, &kWindowClose, nullptr, nullptr);
  EventRef close = nullptr;
  CreateEvent(nullptr, kEventClassWindow, kEventWindowClose, 0, 0, &close);
  SetEventParameter(close, kEventParamDirectObject, typeWindowRef, sizeof window, &window);
  // The standard close handling runs after the handler, on the window kept alive; it disposes
  // of nothing more.
  EXPECT_EQ(noErr, SendEventToEventTarget(close, GetWindowEventTarget(window)));
  // The two calls in the handler and the standard close handling together dispose of the window
  // exactly once.
  EXPECT_EQ(1, StandIn_WindowDisposeCount());
  ReleaseEvent(close);
}

TEST_F(CarbonEventsTest, PostedEventsWaitForTheLoopAndGoWithTheirTarget) {
  // Logging starts before the posts so that they are recorded with posted set.
  StandIn_EventLogRecord(true);
  std::vector<std::string> trace;
  Recorder inWindow{&trace, "window", noErr};
  WindowRef kept = NewWindow();
  WindowRef disposed = NewWindow();
  InstallWindowEventHandler(kept, RecordingHandler, 1, &kWindowClose, &inWindow, nullptr);
  // Both windows get a close event naming them as direct object and as post target; only kept has
  // a handler.
  for (WindowRef window : {kept, disposed}) {
    EventRef close = nullptr;
    CreateEvent(nullptr, kEventClassWindow, kEventWindowClose, 0, 0, &close);
    SetEventParameter(close, kEventParamDirectObject, typeWindowRef, sizeof window, &window);
    EventTargetRef target = GetWindowEventTarget(window);
    SetEventParameter(close, kEventParamPostTarget, typeEventTargetRef, sizeof target, &target);
    // Posting queues the event without running any handler.
    EXPECT_EQ(noErr, PostEventToQueue(GetMainEventQueue(), close, kEventPriorityStandard));
    // An event still in the queue cannot be posted a second time.
    EXPECT_EQ(eventAlreadyPostedErr,
              PostEventToQueue(GetMainEventQueue(), close, kEventPriorityStandard));
    // The queue holds its own reference, so releasing here leaves the event queued; the count
    // below is 2.
    ReleaseEvent(close);
  }
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(2, StandIn_QueuedEventCount());
  ASSERT_EQ(2, StandIn_EventLogCount());
  // Entry 0 is the first post, the one for kept.
  EXPECT_TRUE(StandIn_EventLogAt(0).posted);
  EXPECT_EQ(kEventWindowClose, StandIn_EventLogAt(0).eventKind);
  EXPECT_EQ(static_cast<const void*>(kept), StandIn_EventLogAt(0).directObject);

  // Disposing of a window drops the queued event targeted at it, leaving one.
  DisposeWindow(disposed);
  EXPECT_EQ(1, StandIn_QueuedEventCount());
  // Running until idle dispatches the remaining event, which reaches kept's handler, and returns
  // how many events were dispatched.
  EXPECT_EQ(1, StandIn_RunUntilIdle());
  EXPECT_EQ(std::vector<std::string>{"window"}, trace);
  DisposeWindow(kept);
}

// A menu target hands unanswered events on to the application target.
TEST_F(CarbonEventsTest, MenusGoOnToTheApplicationAndPlainObjectsNowhere) {
  std::vector<std::string> trace;
  Recorder inMenu{&trace, "menu", eventNotHandledErr};
  Recorder inApp{&trace, "application", eventNotHandledErr};
  MenuRef menu = nullptr;
  CreateNewMenu(1, 0, &menu);
  EventHandlerRef handlers[2];
  InstallMenuEventHandler(menu, RecordingHandler, 1, &kCommandProcess, &inMenu, &handlers[0]);
  InstallApplicationEventHandler(RecordingHandler, 1, &kCommandProcess, &inApp, &handlers[1]);
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event);
  // Neither handler answers, so the send returns eventNotHandledErr after both have run.
  EXPECT_EQ(eventNotHandledErr, SendEventToEventTarget(event, GetMenuEventTarget(menu)));
  EXPECT_EQ((std::vector<std::string>{"menu", "application"}), trace);
  ReleaseEvent(event);
  RemoveEventHandler(handlers[0]);
  RemoveEventHandler(handlers[1]);
  // A handler reference that was already removed is rejected with paramErr.
  EXPECT_EQ(paramErr, RemoveEventHandler(handlers[0]));
  DisposeMenu(menu);
}

// Quits only on the Cancel command; any other command is left unanswered.
OSStatus QuitOnCommand(EventHandlerCallRef, EventRef event, void*) {
  HICommand command{};
  GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                    &command);
  if (command.commandID != kHICommandCancel)
    return eventNotHandledErr;
  QuitApplicationEventLoop();
  return noErr;
}

TEST_F(CarbonEventsTest, TheApplicationLoopRunsUntilQuit) {
  EventHandlerRef handler = nullptr;
  InstallApplicationEventHandler(QuitOnCommand, 1, &kCommandProcess, nullptr, &handler);
  // Posts Cancel, then OK, in that order and at the same priority.
  for (UInt32 commandID : {kHICommandCancel, kHICommandOK}) {
    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event);
    HICommand command{};
    command.commandID = commandID;
    SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command);
    PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
    ReleaseEvent(event);
  }
  // Runs until the quit: Cancel is dispatched, its handler quits the loop, and OK is never taken
  // from the queue.
  RunApplicationEventLoop();
  EXPECT_TRUE(StandIn_QuitRequested());
  // The loop ended because of the quit, not because it ran out of events.
  EXPECT_FALSE(StandIn_EventLoopRanDry());
  EXPECT_EQ(1, StandIn_QueuedEventCount());  // the event after the quit waits
  RemoveEventHandler(handler);
}

OSStatus ThrowingHandler(EventHandlerCallRef, EventRef, void*) {
  throw std::runtime_error("handler failed");
}

// The throw is caught where the handler is called, turned into eventInternalErr and counted, so it
// never reaches the test.
TEST_F(CarbonEventsTest, AnExceptionAtTheHandlerBoundaryIsAnsweredInternalError) {
  EventHandlerRef handler = nullptr;
  InstallApplicationEventHandler(ThrowingHandler, 1, &kCommandProcess, nullptr, &handler);
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event);
  EXPECT_EQ(eventInternalErr, SendEventToEventTarget(event, GetApplicationEventTarget()));
  EXPECT_EQ(1, StandIn_HandlerExceptionCount());
  ReleaseEvent(event);
  RemoveEventHandler(handler);
}

// Collects each firing with the timer's name and the clock reading at that moment.
struct TimerLog {
  std::vector<std::pair<std::string, EventTime>> fired;
  EventLoopTimerRef removeOnFire = nullptr;
};

void LogTimerA(EventLoopTimerRef, void* data) {
  static_cast<TimerLog*>(data)->fired.emplace_back("a", GetCurrentEventTime());
}

// Removes its own timer once the log holds three entries. The count includes firings of both
// timers.
void LogTimerB(EventLoopTimerRef timer, void* data) {
  auto log = static_cast<TimerLog*>(data);
  log->fired.emplace_back("b", GetCurrentEventTime());
  if (log->fired.size() >= 3)
    RemoveEventLoopTimer(timer);
}

TEST_F(CarbonEventsTest, TimersFireInTimeOrderOnTheVirtualClock) {
  TimerLog log;
  EventLoopTimerRef once = nullptr;
  EventLoopTimerRef repeating = nullptr;
  // Interval 0 makes a one-shot that fires at 0.25; the other timer fires first at 0.1 and then
  // every 0.1.
  InstallEventLoopTimer(GetMainEventLoop(), 0.25, 0, LogTimerA, &log, &once);
  InstallEventLoopTimer(GetMainEventLoop(), 0.1, 0.1, LogTimerB, &log, &repeating);
  // The clock is virtual: timers fire only as it is advanced, and at 0.05 none is due yet.
  StandIn_AdvanceClock(0.05);
  EXPECT_TRUE(log.fired.empty());
  // Advancing to 0.55 fires b at 0.1, b at 0.2, a at 0.25 and b at 0.3. At 0.3 the log reaches
  // four entries, so b removes itself and never fires at 0.4 or 0.5.
  StandIn_AdvanceClock(0.5);
  ASSERT_EQ(4u, log.fired.size());
  EXPECT_EQ("b", log.fired[0].first);
  EXPECT_DOUBLE_EQ(0.1, log.fired[0].second);
  EXPECT_EQ("b", log.fired[1].first);
  EXPECT_EQ("a", log.fired[2].first);
  EXPECT_DOUBLE_EQ(0.25, log.fired[2].second);
  EXPECT_EQ("b", log.fired[3].first);  // removed itself at its third firing
  EXPECT_DOUBLE_EQ(0.55, GetCurrentEventTime());
  EXPECT_EQ(1, StandIn_TimerLiveCount());  // the one-shot stays installed, unscheduled
  RemoveEventLoopTimer(once);
  EXPECT_EQ(0, StandIn_TimerLiveCount());
}

// A subclass whose instance data counts the events it saw.
struct Instance {
  // The HIObject the instance belongs to, read from the construct event.
  HIObjectRef object;
  // Filled from the initialize event's kInitParam.
  SInt32 initialValue = 0;
};
constexpr EventParamName kInitParam = 0x696e6974;  // 'init'
// Counts destruct events across all instances; the test resets it before creating.
long g_Destructed = 0;
// Makes the initialize step answer paramErr.
bool g_FailInitialize = false;

// Handles the subclass's three lifecycle events. Construct allocates the Instance and replaces the
// instance parameter with a pointer to it. That pointer comes back as data for initialize and
// destruct, and as the result of HIObjectDynamicCast.
OSStatus SubclassHandler(EventHandlerCallRef, EventRef event, void* data) {
  switch (GetEventKind(event)) {
    case kEventHIObjectConstruct: {
      auto instance = new Instance;
      // Reads the new object before the same parameter is overwritten below.
      GetEventParameter(event, kEventParamHIObjectInstance, typeHIObjectRef, nullptr,
                        sizeof instance->object, nullptr, &instance->object);
      SetEventParameter(event, kEventParamHIObjectInstance, typeVoidPtr, sizeof instance,
                        &instance);
      return noErr;
    }
    case kEventHIObjectInitialize:
      // Copies the caller's value from the event that was passed to HIObjectCreate.
      GetEventParameter(event, kInitParam, typeSInt32, nullptr, sizeof(SInt32), nullptr,
                        &static_cast<Instance*>(data)->initialValue);
      return g_FailInitialize ? OSStatus(paramErr) : OSStatus(noErr);
    case kEventHIObjectDestruct:
      delete static_cast<Instance*>(data);
      ++g_Destructed;
      return noErr;
  }
  return eventNotHandledErr;
}

TEST_F(CarbonEventsTest, SubclassesConstructInitialiseAndDestructTheirInstances) {
  const EventTypeSpec events[] = {{kEventClassHIObject, kEventHIObjectConstruct},
                                  {kEventClassHIObject, kEventHIObjectInitialize},
                                  {kEventClassHIObject, kEventHIObjectDestruct}};
  CFStringRef id = CFSTR("com.example.Counter");
  HIObjectClassRef cls = nullptr;
  // Registers with the view class as base, so instances also count as that class.
  ASSERT_EQ(noErr, HIObjectRegisterSubclass(id, CFSTR("com.apple.hiview"), 0, SubclassHandler, 3,
                                            events, nullptr, &cls));
  // A second registration of the same identifier fails, whatever base it names.
  EXPECT_EQ(hiObjectClassExistsErr,
            HIObjectRegisterSubclass(id, nullptr, 0, SubclassHandler, 3, events, nullptr, nullptr));
  EventRef init = nullptr;
  CreateEvent(nullptr, kEventClassHIObject, kEventHIObjectInitialize, 0, 0, &init);
  const SInt32 initial = 42;
  SetEventParameter(init, kInitParam, typeSInt32, sizeof initial, &initial);
  HIObjectRef object = nullptr;
  g_Destructed = 0;
  // Creation sends construct, then initialize, with the init event's parameters.
  ASSERT_EQ(noErr, HIObjectCreate(id, init, &object));
  EXPECT_EQ(1, StandIn_HIObjectLiveCount(id));
  auto instance = static_cast<Instance*>(HIObjectDynamicCast(object, id));
  ASSERT_NE(nullptr, instance);
  EXPECT_EQ(object, instance->object);
  EXPECT_EQ(42, instance->initialValue);
  EXPECT_TRUE(HIObjectIsOfClass(object, CFSTR("com.apple.hiview")));
  // A class cannot be unregistered while one of its instances is alive.
  EXPECT_EQ(hiObjectClassHasInstancesErr, HIObjectUnregisterClass(cls));
  // A balanced retain and release leave the object alive; only the last release sends destruct.
  CFRetain(object);
  CFRelease(object);
  EXPECT_EQ(0, g_Destructed);
  CFRelease(object);
  EXPECT_EQ(1, g_Destructed);
  EXPECT_EQ(0, StandIn_HIObjectLiveCount(id));

  // A failed initialisation destructs the instance and reports the status.
  g_FailInitialize = true;
  EXPECT_EQ(paramErr, HIObjectCreate(id, init, &object));
  g_FailInitialize = false;
  // On failure the out parameter is set to null, though it still held the earlier, released
  // object.
  EXPECT_EQ(nullptr, object);
  EXPECT_EQ(2, g_Destructed);
  EXPECT_EQ(0, StandIn_HIObjectLiveCount(id));
  ReleaseEvent(init);
  // With no instance left, unregistering succeeds.
  EXPECT_EQ(noErr, HIObjectUnregisterClass(cls));
}

}  // namespace
