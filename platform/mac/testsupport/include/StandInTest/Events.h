// Test hooks of the stand-in's Carbon Event Manager and of its routing of raw input: the event
// log, the queue run until idle, the objects alive, the exceptions caught at handlers, the quit
// request, the alert sounds, and the resets between tests.
#pragma once
#include <HIToolbox/CarbonEvents.h>
#include <HIToolbox/Events.h>

// One record of the event log.
struct StandIn_EventLogEntry {
  bool posted;  // else sent
  UInt32 eventClass;
  UInt32 eventKind;
  EventTargetRef target;
  const void* directObject;  // the pointer-sized direct object, else null
};
// While the log is on, it records every event sent or posted (StandIn_EventsReset turns it off
// and empties it).
void StandIn_EventLogRecord(bool on);
long StandIn_EventLogCount();
StandIn_EventLogEntry StandIn_EventLogAt(long index);
// How many logged events have this class and kind.
long StandIn_EventLogCountOf(UInt32 eventClass, UInt32 eventKind);
void StandIn_EventLogClear();

// Delivers queued events (also those posted meanwhile) until the queue is empty; returns how
// many were delivered. Stops after 10000 as a guard against events that post themselves.
long StandIn_RunUntilIdle();
long StandIn_QueuedEventCount();
// Whether the last RunApplicationEventLoop returned because its input source had run out,
// rather than by QuitApplicationEventLoop.
bool StandIn_EventLoopRanDry();
// Timers installed and not removed.
long StandIn_TimerLiveCount();
// Handlers installed and not removed.
long StandIn_EventHandlerLiveCount();
// Exceptions caught at a handler's or a timer's boundary since the last reset.
long StandIn_HandlerExceptionCount();
// Whether QuitApplicationEventLoop was called since the last reset.
bool StandIn_QuitRequested();
// Empties the queue (releasing its events, Apple events included), the log (turning it off),
// the input script and the exception count, removes every timer, clears the quit request and
// sets the clock back to 0, virtual. Handlers stay.
void StandIn_EventsReset();

// SysBeep's calls since the process began.
long StandIn_BeepCount();
// Forgets the keys down, the last click and the view under the mouse.
void StandIn_RoutingReset();
// Lets the tick counter follow the real clock again after StandIn_SetTickCount froze it.
void StandIn_ReleaseTickCount();
