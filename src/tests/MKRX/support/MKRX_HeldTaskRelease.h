// Lets tasks held before their entry point (StandIn_MPHoldTasks) go once a stop flag is set, from
// a thread of its own: a test can then see a stop reach a task that has not started yet, while
// the main thread waits for that task. Whatever happened, the hold is gone after destruction.
#pragma once

#include <CoreServices/Multiprocessing.h>
#include <StandInTest/CoreServices.h>

#include <atomic>
#include <thread>

class MKRX_HeldTaskRelease {
public:
  explicit MKRX_HeldTaskRelease(std::atomic<bool> const& stop)
      : m_Thread([this, &stop] {
          while (!stop.load() && !m_GiveUp.load())
            std::this_thread::yield();
          StandIn_MPHoldTasks(false);
        }) {}
  ~MKRX_HeldTaskRelease() {
    m_GiveUp = true;
    m_Thread.join();
  }
  MKRX_HeldTaskRelease(MKRX_HeldTaskRelease const&) = delete;
  MKRX_HeldTaskRelease& operator=(MKRX_HeldTaskRelease const&) = delete;

private:
  std::atomic<bool> m_GiveUp{false};
  std::thread m_Thread;  // last: it starts once the flag above exists
};
