#include "IMPN/IMPN_Workers.h"

#include "GLIB/GLIB_New.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(IMPN_Workers, RunsEveryItemOnceOnWorkersOfTheirOwn) {
  for (unsigned workers : {1u, 3u, 16u}) {
    std::vector<std::atomic<int>> runs(100);
    std::vector<std::atomic<int>> busy(workers);
    std::atomic<bool> shared(false);
    IMPN_Workers::Run(runs.size(), workers, [&](std::size_t item, unsigned worker) {
      ASSERT_LT(worker, workers);
      // A worker runs one job at a time, so scratch memory per worker is safe.
      if (busy[worker]++ != 0)
        shared = true;
      ++runs[item];
      std::this_thread::yield();
      --busy[worker];
    });
    for (auto const& count : runs)
      EXPECT_EQ(count, 1) << workers;
    EXPECT_FALSE(shared) << workers;
  }
}

TEST(IMPN_Workers, OneWorkerRunsOnTheCallingThreadInOrder) {
  std::vector<std::size_t> order;
  std::thread::id const caller = std::this_thread::get_id();
  IMPN_Workers::Run(5, 1, [&](std::size_t item, unsigned) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    order.push_back(item);
  });
  EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  IMPN_Workers::Run(0, 4, [](std::size_t, unsigned) { FAIL(); });
}

TEST(IMPN_Workers, AJobsExceptionReachesTheCallerAfterEveryThreadEnds) {
  std::atomic<int> running(0);
  std::atomic<int> started(0);
  std::atomic<bool> failing(false);
  auto const job = [&](std::size_t item, unsigned) {
    ++running;
    ++started;
    // Later items wait for the failure and then take their time, so that the other workers
    // cannot finish the whole run while the failing one is still unwinding.
    while (item > 3 && !failing)
      std::this_thread::yield();
    if (item > 3)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    --running;
    if (item == 3) {
      failing = true;
      throw std::runtime_error("tile 3");
    }
  };
  EXPECT_THROW(IMPN_Workers::Run(1000, 4, job), std::runtime_error);
  EXPECT_EQ(running, 0);
  // Items not yet started when it failed are left alone.
  EXPECT_LT(started, 1000);
}

namespace {
// Fails every line-tagged allocation of the workers, which is how they start a thread.
std::atomic<int> s_WorkerAllocations(0);
bool FailWorkerAllocations(std::size_t, char const* file, int) {
  if (file == nullptr || std::strstr(file, "IMPN_Workers.cpp") == nullptr)
    return false;
  ++s_WorkerAllocations;
  return true;
}
}  // namespace

TEST(IMPN_Workers, APoolThatCannotStartThreadsRunsEveryItemOnTheCallingThread) {
  IMPN_Workers pool;
  std::thread::id const caller = std::this_thread::get_id();
  std::vector<int> runs(1000, 0);
  std::atomic<bool> elsewhere(false);
  s_WorkerAllocations = 0;
  GLIB_SetAllocationFailureHook(FailWorkerAllocations);
  pool.Perform(runs.size(), 4, [&](std::size_t item, unsigned worker) {
    elsewhere = elsewhere || std::this_thread::get_id() != caller || worker != 0;
    ++runs[item];
  });
  GLIB_SetAllocationFailureHook(nullptr);
  EXPECT_GT(s_WorkerAllocations, 0);
  EXPECT_EQ(pool.ThreadCount(), 0u);
  EXPECT_FALSE(elsewhere);
  EXPECT_EQ(runs, std::vector<int>(runs.size(), 1));
  // Once threads can start again, the next run has them.
  std::atomic<int> done(0);
  pool.Perform(100, 4, [&](std::size_t, unsigned) { ++done; });
  EXPECT_EQ(done, 100);
  EXPECT_EQ(pool.ThreadCount(), 3u);
}

TEST(IMPN_Workers, RunsReuseTheThreadsTheyStarted) {
  IMPN_Workers pool;
  std::mutex mutex;
  std::set<std::thread::id> threads;
  for (int run = 0; run < 200; ++run) {
    std::vector<std::atomic<int>> runs(16);
    pool.Perform(runs.size(), 4, [&](std::size_t item, unsigned) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        threads.insert(std::this_thread::get_id());
      }
      ++runs[item];
    });
    for (auto const& count : runs)
      ASSERT_EQ(count, 1) << run;
  }
  EXPECT_EQ(pool.ThreadCount(), 3u);
  EXPECT_LE(threads.size(), 4u);
}

TEST(IMPN_Workers, ARunAskedForFromAJobOrAnotherThreadMeanwhileRunsOnItsCaller) {
  IMPN_Workers pool;
  std::atomic<int> inner(0);
  std::atomic<bool> innerElsewhere(false);
  std::atomic<bool> release(false);
  std::atomic<bool> outerStarted(false);
  std::thread::id outerCaller;
  // The outer run's item 0 waits until another thread's run has finished, so that one is
  // surely asked for while the outer one is under way.
  std::thread other([&] {
    while (!outerStarted)
      std::this_thread::yield();
    std::thread::id const me = std::this_thread::get_id();
    pool.Perform(50, 4, [&](std::size_t, unsigned worker) {
      innerElsewhere = innerElsewhere || std::this_thread::get_id() != me || worker != 0;
      ++inner;
    });
    release = true;
  });
  std::atomic<int> nested(0);
  pool.Perform(8, 4, [&](std::size_t item, unsigned) {
    if (item == 0) {
      outerStarted = true;
      while (!release)
        std::this_thread::yield();
    }
    std::thread::id const me = std::this_thread::get_id();
    pool.Perform(3, 4, [&](std::size_t, unsigned worker) {
      EXPECT_EQ(std::this_thread::get_id(), me);
      EXPECT_EQ(worker, 0u);
      ++nested;
    });
  });
  other.join();
  EXPECT_EQ(inner, 50);
  EXPECT_FALSE(innerElsewhere);
  EXPECT_EQ(nested, 8 * 3);
}

TEST(IMPN_Workers, APoolGoesAwayCleanlyWhetherItsThreadsRanOrNot) {
  for (int round = 0; round < 20; ++round) {
    IMPN_Workers idle;
    IMPN_Workers used;
    std::atomic<int> done(0);
    used.Perform(64, 8, [&](std::size_t, unsigned) { ++done; });
    ASSERT_EQ(done, 64);
  }
}

#if defined(__linux__)
#include <sched.h>

// A launcher that narrows the cores (taskset, a container's share) narrows the workers too:
// more threads than cores only take turns.
TEST(IMPN_Workers, CountsOnlyTheCoresTheProcessMayRunOn) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
  EXPECT_EQ(IMPN_Workers::CoreCount(), static_cast<unsigned>(CPU_COUNT(&all)));
  int first = 0;
  while (!CPU_ISSET(first, &all))
    ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
  unsigned const narrowed = IMPN_Workers::CoreCount();
  ASSERT_EQ(sched_setaffinity(0, sizeof(all), &all), 0);
  EXPECT_EQ(narrowed, 1u);
}
#endif

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// The same on Windows, where the process's affinity mask says which cores it may run on.
TEST(IMPN_Workers, CountsOnlyTheCoresTheProcessMayRunOn) {
  HANDLE const process = GetCurrentProcess();
  DWORD_PTR all = 0;
  DWORD_PTR system = 0;
  ASSERT_TRUE(GetProcessAffinityMask(process, &all, &system));
  unsigned bits = 0;
  for (DWORD_PTR mask = all; mask != 0; mask &= mask - 1)
    ++bits;
  EXPECT_EQ(IMPN_Workers::CoreCount(), bits);
  DWORD_PTR const first = all & (~all + 1);
  ASSERT_TRUE(SetProcessAffinityMask(process, first));
  unsigned const narrowed = IMPN_Workers::CoreCount();
  ASSERT_TRUE(SetProcessAffinityMask(process, all));
  EXPECT_EQ(narrowed, 1u);
}
#endif
