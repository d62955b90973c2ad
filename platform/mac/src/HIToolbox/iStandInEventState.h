// The Carbon Event Manager's state: the queue, the timers, the handlers installed, and what the
// loop and the handlers' boundary note. The test library reads and resets it; the program reaches
// it only through the Event Manager's calls.
#pragma once
#include "iStandInToolbox.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

struct OpaqueEventQueueRef {};
struct OpaqueEventLoopRef {};

namespace standin_tb {

struct Queued {
  EventRef event;
  EventTargetRef target;
  EventPriority priority;
};

// A timer's record; its EventLoopTimerRef is a serial number, never reused, that is looked up.
struct TimerRecord {
  EventLoopTimerUPP proc;
  void* userData;
  EventTime fireTime;  // < 0: not scheduled
  EventTimerInterval interval;
  // Its procedure runs (it may run a modal loop): the timer does not fire again until it returns.
  bool firing = false;
};

// Told of every event sent or posted while it is installed (a test's event log); called with the
// queue's lock held, from any thread that posts.
class EventWatcher {
public:
  virtual void Seen(bool posted, EventRef event, EventTargetRef target) = 0;

protected:
  ~EventWatcher() = default;
};

// The queue: the one part of the Event Manager that other threads reach (by PostEventToQueue),
// so the one part under a lock.
struct SharedQueue {
  std::mutex mutex;
  std::deque<Queued> events;
  std::atomic<EventWatcher*> watcher{nullptr};
};

// What arrives for the program while a tracking loop holds the input (a window manager's requests,
// documents a second start hands over), kept in order for the next loop that does not track. A
// window a request names is held meanwhile; one disposed of by then takes no request.
class SetAsideInputs {
public:
  SetAsideInputs() = default;
  SetAsideInputs(const SetAsideInputs&) = delete;
  SetAsideInputs& operator=(const SetAsideInputs&) = delete;
  ~SetAsideInputs() { Clear(); }

  void Keep(const StandIn_Input& input);
  // The oldest input kept whose window (if it names one) is still there; false when none is.
  bool Take(StandIn_Input& input);
  void Clear();

private:
  std::deque<StandIn_Input> m_Inputs;
};

struct EventState {
  OpaqueEventTargetRef application;
  OpaqueEventQueueRef mainQueue;
  OpaqueEventLoopRef mainLoop;
  SharedQueue queue;
  std::map<EventLoopTimerRef, std::unique_ptr<TimerRecord>> timers;  // in installation order
  std::map<EventHandlerRef, std::shared_ptr<StandIn_EventHandler>> handlers;  // installed
  std::uintptr_t lastSerial = 0;
  UInt32 modifiers = 0;
  std::atomic<bool> quit{false};
  bool ranDry = false;  // the last application loop ended because its input ran out
  const std::thread::id toolboxThread = std::this_thread::get_id();  // the main thread
  long exceptions = 0;  // caught at a handler's or a timer's boundary
  SetAsideInputs setAside;
};

EventState& TheEventState();

// Delivers queued events, also those posted meanwhile, until the queue is empty or the loop is
// told to quit (when asked to stop there). At most 10000 in a row, against events that post
// themselves for ever. Returns how many it delivered.
long DeliverQueued(bool stopAtQuit);

}  // namespace standin_tb
