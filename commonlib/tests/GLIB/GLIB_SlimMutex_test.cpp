/*
 * Checks that GLIB_SlimMutex admits one holder at a time, both under contention and through
 * try_lock. Checks that GLIB_SlimSharedMutex lets readers share while keeping a writer out. Both
 * are driven through the standard lock wrappers.
 */
#include "GLIB/GLIB_SlimMutex.h"

#include <gtest/gtest.h>

#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

TEST(GLIB_SlimMutex, OneHolderAtATime) {
  GLIB_SlimMutex lock;
  long count = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        std::lock_guard<GLIB_SlimMutex> held(lock);
        ++count;
      }
    });
  for (std::thread& thread : threads)
    thread.join();
  // Four threads of 20000 increments each; a lost update would leave fewer than 80000.
  EXPECT_EQ(count, 80000);

  std::unique_lock<GLIB_SlimMutex> held(lock);
  // try_lock runs on another thread because the lock is held here.
  std::thread([&] { EXPECT_FALSE(lock.try_lock()); }).join();
  held.unlock();
  std::thread([&] {
    ASSERT_TRUE(lock.try_lock());
    lock.unlock();
  }).join();
}

TEST(GLIB_SlimSharedMutex, ReadersTogetherAndAWriterAlone) {
  GLIB_SlimSharedMutex lock;
  {
    std::shared_lock<GLIB_SlimSharedMutex> reading(lock);
    std::thread([&] {
      EXPECT_TRUE(lock.try_lock_shared());
      lock.unlock_shared();
      // The outer shared_lock still holds, so a writer is refused.
      EXPECT_FALSE(lock.try_lock());
    }).join();
  }
  std::unique_lock<GLIB_SlimSharedMutex> writing(lock);
  std::thread([&] { EXPECT_FALSE(lock.try_lock_shared()); }).join();
}
