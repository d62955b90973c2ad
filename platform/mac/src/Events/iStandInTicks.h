// The tick counter's freeze (HIToolbox/Events.h: StandIn_SetTickCount), which the test library
// lets go again.
#pragma once
#include <MacTypes.h>

#include <atomic>

namespace standin_events {

extern std::atomic<bool> g_tickCountFrozen;

}  // namespace standin_events
