// The application loop of the stand-in: quitting, running dry, waiting for timers on the event
// clock, catching up, and waking from other threads.
#include "StandInToolboxTest.h"

#include <StandInTest/Calls.h>
#include <HIToolbox/StandInInput.h>
#include <PPx/PPxApplication.h>
#include <PPx/PPxTimer.h>
#include <StandInTest/CoreServices.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#include <StandInTest/Events.h>
#include <StandInTest/Script.h>

namespace {

// TearDown waits for every task so no task thread outlives the test. It then restores the default
// input source, because a test's source is a local that is about to be destroyed.
class EventLoopTest : public StandInToolboxTest {
protected:
  void TearDown() override {
    StandIn_MPWaitForTasks();
    StandIn_SetInputSource(nullptr);
    StandInToolboxTest::TearDown();
  }
};

constexpr UInt32 kStopCommand = 0x53746f70;  // 'Stop'
const EventTypeSpec kCommandProcess = {kEventClassCommand, kEventCommandProcess};

// Commands other than the stop command pass on unhandled. When data is given, it records whether
// the handler ran on the main thread, seen as there being no current task.
OSStatus StopOnCommand(EventHandlerCallRef, EventRef event, void* data) {
  HICommand command{};
  GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                    &command);
  if (command.commandID != kStopCommand)
    return eventNotHandledErr;
  if (data)
    static_cast<std::atomic<bool>*>(data)->store(MPCurrentTaskID() == nullptr);
  QuitApplicationEventLoop();
  return noErr;
}

// Builds a command-process event for the command ID and posts it to the main queue at standard
// priority. The status of the first failing step is returned.
OSStatus PostCommand(UInt32 commandID) {
  EventRef event = nullptr;
  OSStatus status = CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess,
                                GetCurrentEventTime(), kEventAttributeNone, &event);
  if (status != noErr)
    return status;
  HICommand command{};
  command.commandID = commandID;
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command);
  status = PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
  ReleaseEvent(event);
  return status;
}

// Records the clock at each firing; a firing may act as a slow one that takes time (the script's
// pause, read as a modal loop would) or end the loop.
struct FiringLog {
  std::vector<EventTime> times;
  EventTimerInterval slowFirst = 0;
  size_t quitAfter = 0;  // 0: never
};

// Notes the clock at each firing. A slow first firing reads scripted input up to slowFirst seconds
// ahead, so a scripted pause moves the clock during the firing itself.
void LogFiring(EventLoopTimerRef, void* data) {
  auto log = static_cast<FiringLog*>(data);
  log->times.push_back(GetCurrentEventTime());
  if (log->times.size() == 1 && log->slowFirst > 0) {
    StandIn_Input ignored;
    StandIn_CurrentInputSource().NextInput(GetCurrentEventTime() + log->slowFirst, ignored);
  }
  // Quits on the firing whose count matches quitAfter.
  if (log->quitAfter != 0 && log->times.size() == log->quitAfter)
    QuitApplicationEventLoop();
}

TEST_F(EventLoopTest, TheLoopRunsUntilQuitOrUntilTheScriptRunsDry) {
  struct Case {
    const char* name;
    bool postStop;
    EventTimerInterval pause;  // scripted before the loop runs; < 0: none
    bool quits;
    EventTime clockAfter;
  };
  // The reset at the start of each case puts the clock back to 0. The third case expects 0 even
  // though the second left it at 2.5, and its quit is handled before the pause runs.
  const Case cases[] = {
      {"an empty script returns at once", false, -1, false, 0},
      {"a pause passes, then the script is dry", false, 2.5, false, 2.5},
      {"a quit ends the loop before the pause", true, 2.5, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandIn_EventsReset();
    EventHandlerRef handler = nullptr;
    InstallApplicationEventHandler(StopOnCommand, 1, &kCommandProcess, nullptr, &handler);
    if (c.pause >= 0)
      StandIn_ScriptPause(c.pause);
    if (c.postStop)
      PostCommand(kStopCommand);
    RunApplicationEventLoop();
    EXPECT_EQ(c.quits, StandIn_QuitRequested());
    EXPECT_EQ(!c.quits, StandIn_EventLoopRanDry());
    EXPECT_DOUBLE_EQ(c.clockAfter, GetCurrentEventTime());
    RemoveEventHandler(handler);
  }
}

TEST_F(EventLoopTest, TheLoopWaitsForTheNextTimerAndARepeatingOneCatchesUpOnce) {
  struct Case {
    const char* name;
    EventTimerInterval delay;
    EventTimerInterval interval;
    EventTimerInterval slowFirst;
    size_t quitAfter;
    EventTimerInterval pause;
    std::vector<EventTime> firings;
    EventTime nextDue;
  };
  // A one-shot timer that has fired has no next time, so its next time reads as forever. A
  // repeating timer, paused to 3.5, fires at 1, 2 and 3 and is next due at 4.
  const Case cases[] = {
      {"a timer ends the wait", 5, 0, 0, 1, 10, {5}, kEventDurationForever},
      {"a repeating timer fires at its times", 1, 1, 0, 0, 3.5, {1, 2, 3}, 4},
      // The first firing takes 3.5 s: the times 2, 3 and 4 are missed and it fires once for them.
      {"a timer that fell behind fires once", 1, 1, 3.5, 0, 6.5, {1, 4.5, 5, 6}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandIn_EventsReset();
    FiringLog log;
    log.slowFirst = c.slowFirst;
    log.quitAfter = c.quitAfter;
    EventLoopTimerRef timer = nullptr;
    ASSERT_EQ(noErr, InstallEventLoopTimer(GetMainEventLoop(), c.delay, c.interval, LogFiring, &log,
                                           &timer));
    // The clock starts at 0 after the reset, so the first fire time is the delay itself.
    EXPECT_DOUBLE_EQ(c.delay, StandIn_NextTimerFireTime());
    StandIn_ScriptPause(c.pause);
    RunApplicationEventLoop();
    EXPECT_EQ(c.firings, log.times);
    EXPECT_DOUBLE_EQ(c.nextDue, StandIn_NextTimerFireTime());
    EXPECT_EQ(c.quitAfter != 0, StandIn_QuitRequested());
  }
}

// Moving the clock forward directly fires every due time, 1, 2 and 3. The loop, by contrast, fires
// a timer that fell behind only once for all the times it missed.
TEST_F(EventLoopTest, AdvancingTheClockStillFiresEachTimeOfATimer) {
  FiringLog log;
  InstallEventLoopTimer(GetMainEventLoop(), 1, 1, LogFiring, &log, nullptr);
  StandIn_AdvanceClock(3.5);
  EXPECT_EQ((std::vector<EventTime>{1, 2, 3}), log.times);
}

// A source that blocks until woken, as a display's does.
class BlockingSource : public StandIn_InputSource {
public:
  // Ignores the deadline and waits until woken. It clears the flag so each wake frees one wait,
  // and it returns no input.
  bool NextInput(EventTime, StandIn_Input&) override {
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The guard only keeps a broken wake from hanging the test run.
    m_Woken.wait_for(lock, std::chrono::seconds(60), [this] { return m_Wake; });
    m_Wake = false;
    ++m_Waits;
    return false;
  }
  // The flag is set under the lock before the notify, so a waiter that checks the flag cannot miss
  // the wake.
  void Wake() override {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Wake = true;
    }
    m_Woken.notify_all();
  }
  int Waits() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Waits;
  }

private:
  std::mutex m_Mutex;
  std::condition_variable m_Woken;
  bool m_Wake = false;
  int m_Waits = 0;
};

struct TaskRecord {
  // Whether PostingTask ran on a task thread rather than the main one.
  std::atomic<bool> ranAsTask{false};
  // Counts only the posts that succeeded.
  std::atomic<int> posted{0};
  // The number of commands to post. Only the last one is the stop command.
  int count = 1;
};

OSStatus PostingTask(void* data) {
  auto record = static_cast<TaskRecord*>(data);
  record->ranAsTask = MPCurrentTaskID() != nullptr;
  for (int i = 0; i < record->count; ++i) {
    if (PostCommand(i + 1 == record->count ? kStopCommand : kHICommandOK) == noErr)
      ++record->posted;
  }
  return noErr;
}

// The blocking source keeps the loop asleep until a post from the task wakes it. With 200 posts,
// every one must succeed before the stop ends the loop.
TEST_F(EventLoopTest, ATaskPostingFromItsThreadWakesTheLoop) {
  for (int count : {1, 200}) {
    SCOPED_TRACE(count);
    StandIn_EventsReset();
    BlockingSource source;
    StandIn_SetInputSource(&source);
    std::atomic<bool> handledOnMainThread{false};
    EventHandlerRef handler = nullptr;
    InstallApplicationEventHandler(StopOnCommand, 1, &kCommandProcess, &handledOnMainThread,
                                   &handler);
    TaskRecord record;
    record.count = count;
    MPTaskID task = nullptr;
    // The task posts from its own thread while the main thread sits in RunApplicationEventLoop
    // below.
    ASSERT_EQ(noErr, MPCreateTask(PostingTask, &record, 0, nullptr, nullptr, nullptr, 0, &task));
    EXPECT_NE(nullptr, task);
    RunApplicationEventLoop();
    StandIn_MPWaitForTasks();
    EXPECT_TRUE(StandIn_QuitRequested());
    EXPECT_TRUE(record.ranAsTask);
    EXPECT_TRUE(handledOnMainThread);
    EXPECT_EQ(count, record.posted);
    EXPECT_EQ(0, StandIn_MPRunningTaskCount());
    StandIn_SetInputSource(nullptr);
    RemoveEventHandler(handler);
  }
}

OSStatus CountingTask(void* data) {
  ++*static_cast<std::atomic<int>*>(data);
  return noErr;
}

TEST_F(EventLoopTest, HeldTasksWaitBeforeTheirEntryPointUntilReleased) {
  std::atomic<int> ran{0};
  // While held, a created task counts as running but has not yet entered its function.
  StandIn_MPHoldTasks(true);
  MPTaskID task = nullptr;
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(noErr, MPCreateTask(CountingTask, &ran, 0, nullptr, nullptr, nullptr, 0, &task));
  EXPECT_EQ(2, StandIn_MPRunningTaskCount());
  // Yielding gives the task threads a chance to run, so the count of 0 below shows they are really
  // held.
  std::this_thread::yield();
  EXPECT_EQ(0, ran.load());
  StandIn_MPHoldTasks(false);
  StandIn_MPWaitForTasks();
  EXPECT_EQ(2, ran.load());
  EXPECT_EQ(0, StandIn_MPRunningTaskCount());
}

OSStatus MPQueueTestTaskAnswering42(void* data) {
  ++*static_cast<std::atomic<int>*>(data);
  return 42;
}

TEST_F(EventLoopTest, ATasksEndReachesItsNotificationQueueAfterItsLastTouch) {
  std::atomic<int> ran{0};
  MPQueueID queue = nullptr;
  ASSERT_EQ(noErr, MPCreateQueue(&queue));
  int first = 0;
  int second = 0;
  // Holding the task keeps its end notice off the queue, so the immediate wait below times out.
  StandIn_MPHoldTasks(true);
  MPTaskID task = nullptr;
  ASSERT_EQ(noErr,
            MPCreateTask(MPQueueTestTaskAnswering42, &ran, 0, queue, &first, &second, 0, &task));
  void* parameters[3] = {};
  EXPECT_EQ(kMPTimeoutErr, MPWaitOnQueue(queue, &parameters[0], &parameters[1], &parameters[2],
                                         kDurationImmediate));
  StandIn_MPHoldTasks(false);
  // Blocks until the task has ended; by then it no longer counts as running.
  ASSERT_EQ(noErr,
            MPWaitOnQueue(queue, &parameters[0], &parameters[1], &parameters[2], kDurationForever));
  EXPECT_EQ(1, ran.load());
  EXPECT_EQ(0, StandIn_MPRunningTaskCount());
  EXPECT_EQ(&first, parameters[0]);
  EXPECT_EQ(&second, parameters[1]);
  // The third parameter of the end notice carries the task's result, 42.
  EXPECT_EQ(42, static_cast<int>(reinterpret_cast<std::intptr_t>(parameters[2])));
  // One message a task; a message of the program's own comes after it.
  EXPECT_EQ(noErr, MPNotifyQueue(queue, &first, nullptr, nullptr));
  EXPECT_EQ(noErr, MPWaitOnQueue(queue, &parameters[0], nullptr, nullptr, kDurationImmediate));
  EXPECT_EQ(&first, parameters[0]);
  EXPECT_EQ(kMPTimeoutErr, MPWaitOnQueue(queue, nullptr, nullptr, nullptr, kDurationImmediate));
  EXPECT_EQ(noErr, MPDeleteQueue(queue));
  EXPECT_EQ(kMPInvalidIDErr, MPDeleteQueue(queue));
  EXPECT_EQ(kMPInvalidIDErr, MPNotifyQueue(queue, nullptr, nullptr, nullptr));
  StandIn_MPWaitForTasks();
}

TEST_F(EventLoopTest, ATaskWhoseQueueIsGoneEndsWithoutNotifying) {
  std::atomic<int> ran{0};
  MPQueueID queue = nullptr;
  ASSERT_EQ(noErr, MPCreateQueue(&queue));
  StandIn_MPHoldTasks(true);
  MPTaskID task = nullptr;
  ASSERT_EQ(noErr, MPCreateTask(CountingTask, &ran, 0, queue, nullptr, nullptr, 0, &task));
  // The queue is deleted before the held task can run. The task must still run, and end without a
  // queue to notify.
  EXPECT_EQ(noErr, MPDeleteQueue(queue));
  StandIn_MPHoldTasks(false);
  StandIn_MPWaitForTasks();
  EXPECT_EQ(1, ran.load());
  StandIn_CallsReset();
  // The next MPCreateQueue fails with memFullErr and leaves the queue ID null.
  StandIn_FailNext("MPCreateQueue", memFullErr);
  EXPECT_EQ(memFullErr, MPCreateQueue(&queue));
  EXPECT_EQ(nullptr, queue);
  StandIn_RecordCalls(false);
}

TEST_F(EventLoopTest, AnInjectedFailureStartsNoTaskAndTheWaitJoinsTheOthers) {
  std::atomic<int> ran{0};
  StandIn_CallsReset();
  StandIn_FailNext("MPCreateTask", memFullErr);
  // Starts non-null so the test can see the failing call write nullptr into it.
  MPTaskID task = reinterpret_cast<MPTaskID>(1);
  EXPECT_EQ(memFullErr, MPCreateTask(CountingTask, &ran, 0, nullptr, nullptr, nullptr, 0, &task));
  EXPECT_EQ(nullptr, task);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(noErr, MPCreateTask(CountingTask, &ran, 0, nullptr, nullptr, nullptr, 0, &task));
  StandIn_MPWaitForTasks();
  EXPECT_EQ(3, ran.load());
  EXPECT_EQ(0, StandIn_MPRunningTaskCount());
  // The failed call is counted along with the three that started tasks.
  EXPECT_EQ(4, StandIn_CallCount("MPCreateTask"));
  StandIn_RecordCalls(false);
}

TEST_F(EventLoopTest, TheLiveClockFollowsRealTimeFromWhereItStood) {
  // The live clock carries on from 100 rather than starting over.
  StandIn_AdvanceClock(100);
  StandIn_UseLiveClock(true);
  const EventTime start = GetCurrentEventTime();
  EXPECT_GE(start, 100.0);
  // A pause under the live clock takes its time: a short one, to keep the test quick.
  StandIn_ScriptPause(0.01);
  RunApplicationEventLoop();
  EXPECT_GE(GetCurrentEventTime(), start + 0.01);
  StandIn_UseLiveClock(false);
  const EventTime stopped = GetCurrentEventTime();
  // Once the live clock is off, time stands still between reads.
  EXPECT_EQ(stopped, GetCurrentEventTime());
}

// The faults of stale references: each is answered, none reaches what came after.
TEST_F(EventLoopTest, StaleTimerReferencesAreAnsweredAndNeverReused) {
  FiringLog log;
  EventLoopTimerRef stale = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 1, 0, LogFiring, &log, &stale);
  // Timers made after the reset get new references, and the old reference is refused. The fresh
  // one alone fires at 2; the stale one, due at 1, never fires.
  StandIn_EventsReset();  // frees every timer
  EventLoopTimerRef fresh = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 2, 0, LogFiring, &log, &fresh);
  EXPECT_NE(stale, fresh);
  EXPECT_EQ(paramErr, SetEventLoopTimerNextFireTime(stale, 0.5));
  EXPECT_EQ(paramErr, RemoveEventLoopTimer(stale));
  EXPECT_EQ(1, StandIn_TimerLiveCount());
  StandIn_AdvanceClock(3);
  EXPECT_EQ(std::vector<EventTime>{2}, log.times);
}

// Counts its firings.
class CountingTimer : public PPx::Timer {
public:
  int fired = 0;

protected:
  void DoTimer() override { ++fired; }
};

TEST_F(EventLoopTest, APPxTimerOutlivingAResetIsSafe) {
  auto timer = std::make_unique<CountingTimer>();
  timer->Install(1, 1);
  EXPECT_TRUE(timer->IsTimerInstalled());
  StandIn_EventsReset();
  CountingTimer other;
  other.Install(1, 0);
  // Neither the Remove nor the destructor may affect the other timer, which still fires once at 1.
  timer->Remove();  // the stale reference names nothing: the other timer stays
  timer.reset();
  EXPECT_EQ(1, StandIn_TimerLiveCount());
  StandIn_AdvanceClock(1);
  EXPECT_EQ(1, other.fired);
}

OSStatus Ignore(EventHandlerCallRef, EventRef, void*) {
  return eventNotHandledErr;
}

// One handler is removed by hand and the other goes with its window. Both references must then be
// refused, while the two fresh handlers still count and can be removed.
TEST_F(EventLoopTest, StaleHandlerReferencesAreAnsweredAndRemoveNothingElse) {
  const long before = StandIn_EventHandlerLiveCount();
  WindowRef window = NewWindow();
  EventHandlerRef removed = nullptr;
  InstallWindowEventHandler(window, Ignore, 1, &kCommandProcess, nullptr, &removed);
  EventHandlerRef withItsWindow = nullptr;
  InstallWindowEventHandler(window, Ignore, 1, &kCommandProcess, nullptr, &withItsWindow);
  EXPECT_EQ(noErr, RemoveEventHandler(removed));
  DisposeWindow(window);
  // New handlers might take the freed places; the old references still name nothing.
  EventHandlerRef fresh[2] = {nullptr, nullptr};
  for (EventHandlerRef& handler : fresh)
    InstallApplicationEventHandler(Ignore, 1, &kCommandProcess, nullptr, &handler);
  for (EventHandlerRef stale : {removed, withItsWindow}) {
    EXPECT_EQ(paramErr, RemoveEventHandler(stale));
    EXPECT_EQ(paramErr, AddEventTypesToHandler(stale, 1, &kCommandProcess));
  }
  EXPECT_EQ(before + 2, StandIn_EventHandlerLiveCount());
  for (EventHandlerRef handler : fresh)
    EXPECT_EQ(noErr, RemoveEventHandler(handler));
}

TEST_F(EventLoopTest, TheEventLogKeepsRecordsOnlyWhileTurnedOn) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    StandIn_EventLogRecord(on);
    for (int i = 0; i < 50; ++i)
      PostCommand(kHICommandOK);
    StandIn_RunUntilIdle();
    // Each posted command is logged twice, once when posted and once when sent: 50 times 2 gives
    // 100.
    EXPECT_EQ(on ? 100 : 0, StandIn_EventLogCount());  // each posted, then sent
    StandIn_EventLogClear();
  }
  StandIn_EventsReset();
  PostCommand(kHICommandOK);
  EXPECT_EQ(0, StandIn_EventLogCount());  // a reset turns it off
}

// The quit command ends the loop as a quit request rather than by running dry.
TEST_F(EventLoopTest, TheApplicationRunsTheLoopUntilTheQuitCommand) {
  PPx::Application application;
  EXPECT_EQ(GetApplicationEventTarget(), application.SysEventTarget());
  PostCommand(kHICommandQuit);
  application.Run();
  EXPECT_TRUE(StandIn_QuitRequested());
  EXPECT_FALSE(StandIn_EventLoopRanDry());
}

}  // namespace
