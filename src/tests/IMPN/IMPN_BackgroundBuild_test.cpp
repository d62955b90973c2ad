/*
 * Checks that a background build runs its task on another thread and that Wait blocks other
 * threads until the task ends. Wait called from inside the build or its workers must return
 * instead of waiting on itself. A condition-variable gate pauses the task at a known point, so the
 * busy state and a blocked waiter can be seen. A task that throws is dropped, and the next Start
 * still runs.
 */
#include "IMPN/IMPN_BackgroundBuild.h"

#include "IMPN/IMPN_Workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// Holds a build until the test lets it go.
class Gate {
public:
  // Marks the build as arrived and then blocks until Open. m_Held is set and notified under the
  // same lock that WaitUntilHeld waits on, so the test cannot miss it.
  void Hold() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Held = true;
    m_Changed.notify_all();
    m_Changed.wait(lock, [this] { return m_Open; });
  }
  void WaitUntilHeld() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [this] { return m_Held; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Open = true;
    m_Changed.notify_all();
  }

private:
  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  bool m_Held = false;
  bool m_Open = false;
};

}  // namespace

TEST(IMPN_BackgroundBuild, RunsOffTheCallersThreadAndWaitReturnsOnceItEnded) {
  IMPN_BackgroundBuild build;
  Gate gate;
  std::thread::id builder;
  build.Start([&] {
    builder = std::this_thread::get_id();
    gate.Hold();
  });
  gate.WaitUntilHeld();
  EXPECT_TRUE(build.IsBusy());
  // Another thread of the user interface's kind waits for the build; it cannot pass before.
  std::atomic<bool> passed(false);
  std::thread waiter([&] {
    build.Wait();
    passed = true;
  });
  // Yielding gives the waiter a chance to run; passed must still be false, because the task is
  // held at the gate.
  std::this_thread::yield();
  EXPECT_FALSE(passed);
  gate.Open();
  waiter.join();
  EXPECT_TRUE(passed);
  build.Wait();
  EXPECT_FALSE(build.IsBusy());
  EXPECT_NE(builder, std::this_thread::get_id());
}

TEST(IMPN_BackgroundBuild, TheBuildAndItsWorkersPassTheirOwnWaitAndAFailureIsDropped) {
  IMPN_BackgroundBuild build;
  std::atomic<int> passed(0);
  build.Start([&] {
    build.Wait();
    ++passed;
    // The expected total of 9 is the build's own pass plus one for each of the 8 worker calls; a
    // Wait in them that blocked would hang the test instead.
    IMPN_Workers::Run(8, 4, [&](std::size_t, unsigned) {
      build.Wait();
      ++passed;
    });
    throw std::runtime_error("dropped");
  });
  build.Wait();
  EXPECT_EQ(passed, 9);
  // The thread goes on after a failure.
  build.Start([&] { ++passed; });
  build.Wait();
  EXPECT_EQ(passed, 10);
}
