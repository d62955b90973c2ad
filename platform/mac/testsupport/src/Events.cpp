// Test hooks of the stand-in's Carbon Event Manager and input routing (see StandInTest/Events.h).
#include <StandInTest/Events.h>
#include <StandInTest/Script.h>

#include "AppleEvents/iStandInAppleEvents.h"
#include "Events/iStandInTicks.h"
#include "HIToolbox/iStandInEventClock.h"
#include "HIToolbox/iStandInEventState.h"
#include "HIToolbox/iStandInRouting.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

namespace {

using standin_tb::TheEventState;
using QueueLock = std::lock_guard<std::mutex>;

// The log, watching the Event Manager while it is on. Written under the queue's lock, which
// every reader takes too.
class EventLog final : public standin_tb::EventWatcher {
public:
  // Records the event's class, kind and target. The direct object is copied only when its stored
  // bytes are exactly one pointer wide; otherwise the entry keeps nullptr.
  void Seen(bool posted, EventRef event, EventTargetRef target) override {
    StandIn_EventLogEntry entry{posted, event->m_Class, event->m_Kind, target, nullptr};
    auto direct = event->m_Params.find(kEventParamDirectObject);
    if (direct != event->m_Params.end() && direct->second.bytes.size() == sizeof(void*))
      std::memcpy(&entry.directObject, direct->second.bytes.data(), sizeof(void*));
    entries.push_back(entry);
  }

  std::vector<StandIn_EventLogEntry> entries;
};

EventLog& TheLog() {
  static EventLog* log = new EventLog;  // the Event Manager may still point at it in static exit
  return *log;
}

standin_tb::SharedQueue& Queue() {
  return TheEventState().queue;
}

}  // namespace

// Switching the log off keeps its entries; only StandIn_EventLogClear or StandIn_EventsReset drop
// them.
void StandIn_EventLogRecord(bool on) {
  Queue().watcher = on ? &TheLog() : nullptr;
}

long StandIn_EventLogCount() {
  QueueLock lock(Queue().mutex);
  return static_cast<long>(TheLog().entries.size());
}

StandIn_EventLogEntry StandIn_EventLogAt(long index) {
  QueueLock lock(Queue().mutex);
  // at() throws std::out_of_range for an index below 0 or at or above StandIn_EventLogCount().
  return TheLog().entries.at(static_cast<std::size_t>(index));
}

long StandIn_EventLogCountOf(UInt32 eventClass, UInt32 eventKind) {
  QueueLock lock(Queue().mutex);
  const auto& entries = TheLog().entries;
  // Counts the entries whose class and kind both match.
  return static_cast<long>(std::count_if(entries.begin(), entries.end(), [&](const auto& e) {
    return e.eventClass == eventClass && e.eventKind == eventKind;
  }));
}

void StandIn_EventLogClear() {
  QueueLock lock(Queue().mutex);
  TheLog().entries.clear();
}

long StandIn_RunUntilIdle() {
  return standin_tb::DeliverQueued(false);
}

long StandIn_QueuedEventCount() {
  QueueLock lock(Queue().mutex);
  return static_cast<long>(Queue().events.size());
}

bool StandIn_EventLoopRanDry() {
  return TheEventState().ranDry;
}

long StandIn_TimerLiveCount() {
  return static_cast<long>(TheEventState().timers.size());
}

long StandIn_EventHandlerLiveCount() {
  return static_cast<long>(TheEventState().handlers.size());
}

long StandIn_HandlerExceptionCount() {
  return TheEventState().exceptions;
}

bool StandIn_QuitRequested() {
  return TheEventState().quit;
}

// Empties the queue, the log, pending Apple events, the script, timers and the clock, and zeroes
// the loop's flags. Queued events are moved out and marked unqueued under the lock, and they are
// released only after the lock is left.
void StandIn_EventsReset() {
  standin_tb::EventState& s = TheEventState();
  std::deque<standin_tb::Queued> dropped;
  {
    QueueLock lock(s.queue.mutex);
    dropped.swap(s.queue.events);
    for (const standin_tb::Queued& q : dropped)
      q.event->m_Queued = false;
    TheLog().entries.clear();
    s.queue.watcher = nullptr;
  }
  for (const standin_tb::Queued& q : dropped)
    ReleaseEvent(q.event);
  // Pending Apple events and scripted input are dropped as well, so no earlier test's input
  // reaches the next one.
  standin_ae::DropPending();
  StandIn_ScriptInputClear();
  s.timers.clear();
  standin_tb::ClockReset();
  s.modifiers = 0;
  s.quit = false;
  s.ranDry = false;
  s.exceptions = 0;
  s.setAside.Clear();
}

long StandIn_BeepCount() {
  return standin_tb::TheRoutingState().beeps;
}

void StandIn_RoutingReset() {
  standin_tb::RoutingState& state = standin_tb::TheRoutingState();
  state.keysDown.reset();
  state.lastPress = -1;
  state.clickCount = 0;
  // The view under the mouse is released once and nulled, so a second reset does not release it
  // again.
  if (state.underMouse) {
    CFRelease(state.underMouse);
    state.underMouse = nullptr;
  }
}

void StandIn_ReleaseTickCount() {
  standin_events::g_tickCountFrozen.store(false);
}
