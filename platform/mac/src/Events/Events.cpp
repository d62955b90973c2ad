/*
 * TickCount reports sixtieths of a second since its first unfrozen call. Once StandIn_SetTickCount
 * sets the shared freeze flag, it reports the value last stored there instead, until that flag is
 * cleared.
 */
#include <HIToolbox/Events.h>

#include "iStandInTicks.h"

#include <atomic>
#include <chrono>

std::atomic<bool> standin_events::g_tickCountFrozen{false};

namespace {
std::atomic<UInt32> g_frozenTicks{0};

const std::chrono::steady_clock::time_point& ClockStart() {
  static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  return start;
}
}  // namespace

UInt32 TickCount(void) {
  if (standin_events::g_tickCountFrozen.load())
    return g_frozenTicks.load();
  const auto elapsed = std::chrono::steady_clock::now() - ClockStart();
  // Milliseconds become ticks with truncation: 50 ms gives 50*60/1000 = 3 ticks.
  const long long ticks =
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() * 60 / 1000;
  return static_cast<UInt32>(static_cast<unsigned long long>(ticks));
}

void StandIn_SetTickCount(UInt32 ticks) {
  g_frozenTicks.store(ticks);
  standin_events::g_tickCountFrozen.store(true);
}
