/*
 * Exercises GLIB_BlockPool through its static Allocate, Release, ReleaseIdleChunks, ChunkCount and
 * BlocksInUse calls. Each block is filled with its own byte when taken and checked later, so any
 * overlap between live blocks shows up as a wrong byte. The tests check four things: a released
 * block is reused only for a request of its own size class; ReleaseIdleChunks gives back only
 * chunks with no block in use; the failure hook makes Allocate throw without changing the in-use
 * count; and concurrent threads get disjoint blocks. Tests that compare chunk counts call
 * ReleaseIdleChunks first, because earlier tests may leave idle chunks behind.
 */
#include "GLIB/GLIB_BlockPool.h"
#include "GLIB/GLIB_Exception.h"
#include "GLIB/GLIB_New.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// A block taken from the pool, with the size it was asked for, which Release needs back and
// BlockHolds scans.
struct HeldBlock {
  std::uint8_t* bytes;
  std::size_t size;
};

// Writes fill into every byte, so a later BlockHolds with the same fill shows that nothing else
// wrote there.
HeldBlock TakeBlock(std::size_t size, std::uint8_t fill) {
  auto* bytes = static_cast<std::uint8_t*>(GLIB_BlockPool::Allocate(size, __LINE__, __FILE__));
  std::memset(bytes, fill, size);
  return HeldBlock{bytes, size};
}

bool BlockHolds(HeldBlock const& held, std::uint8_t fill) {
  for (std::size_t i = 0; i < held.size; ++i)
    if (held.bytes[i] != fill)
      return false;
  return true;
}

TEST(BlockPool, BlocksOfEverySizeKeepTheirBytesAndAReleasedOneServesItsClassAgain) {
  std::size_t const sizes[] = {GLIB_BlockPool::kSmallest, GLIB_BlockPool::kSmallest + 1, 12288,
                               49152 - 7, GLIB_BlockPool::kLargest};
  std::vector<HeldBlock> held;
  std::uint8_t fill = 1;
  // Fifteen blocks, three per size, with fills 1 to 15, so no two live blocks share a fill.
  for (std::size_t size : sizes)
    for (int copy = 0; copy < 3; ++copy)
      held.push_back(TakeBlock(size, fill++));
  fill = 1;
  for (HeldBlock const& h : held)
    EXPECT_TRUE(BlockHolds(h, fill++)) << h.size;

  // A block of the same class comes back; one of another class does not take its place.
  HeldBlock const released = held[4];  // kSmallest + 1: the 8 KiB class
  GLIB_BlockPool::Release(released.bytes, released.size);
  HeldBlock const other = TakeBlock(GLIB_BlockPool::kSmallest, 0xEE);
  // A kSmallest request belongs to another class, so it must not be given the freed 8 KiB-class
  // block.
  EXPECT_NE(released.bytes, other.bytes);
  HeldBlock const again = TakeBlock(8192, 0xDD);
  // 8192 falls in the same class as kSmallest + 1, so the pool hands the freed block back.
  EXPECT_EQ(released.bytes, again.bytes);
  // The reused block replaces the old entry, so the cleanup loop releases each live block exactly
  // once.
  held[4] = again;
  held.push_back(other);
  for (HeldBlock const& h : held)
    GLIB_BlockPool::Release(h.bytes, h.size);
  GLIB_BlockPool::ReleaseIdleChunks();
}

TEST(BlockPool, IdleChunksGoBackAndChunksInUseStay) {
  GLIB_BlockPool::ReleaseIdleChunks();
  std::size_t const chunksBefore = GLIB_BlockPool::ChunkCount();
  std::size_t const inUseBefore = GLIB_BlockPool::BlocksInUse();
  // More than one chunk of one class.
  std::size_t const size = 40960;
  // Integer division then plus one makes count * size exceed 2 * kChunkBytes, so the blocks need
  // more than two chunks' worth of bytes.
  std::size_t const count = 2 * GLIB_BlockPool::kChunkBytes / size + 1;
  std::vector<HeldBlock> held;
  for (std::size_t i = 0; i < count; ++i)
    held.push_back(TakeBlock(size, static_cast<std::uint8_t>(i)));
  EXPECT_GE(GLIB_BlockPool::ChunkCount(), chunksBefore + 2);
  EXPECT_EQ(inUseBefore + count, GLIB_BlockPool::BlocksInUse());

  // Every block but the last made goes: the chunks it does not share with the last go too.
  for (std::size_t i = 0; i + 1 < count; ++i)
    GLIB_BlockPool::Release(held[i].bytes, held[i].size);
  GLIB_BlockPool::ReleaseIdleChunks();
  // Only the chunk that holds the last block still has a block in use.
  EXPECT_EQ(chunksBefore + 1, GLIB_BlockPool::ChunkCount());
  EXPECT_TRUE(BlockHolds(held.back(), static_cast<std::uint8_t>(count - 1)));
  // The kept chunk's free blocks are still handed out, the released chunks' never.
  HeldBlock const next = TakeBlock(size, 0x5A);
  // A new block from the kept chunk must not land on the last block's bytes.
  EXPECT_TRUE(BlockHolds(held.back(), static_cast<std::uint8_t>(count - 1)));
  GLIB_BlockPool::Release(next.bytes, next.size);
  GLIB_BlockPool::Release(held.back().bytes, held.back().size);
  GLIB_BlockPool::ReleaseIdleChunks();
  EXPECT_EQ(chunksBefore, GLIB_BlockPool::ChunkCount());
  EXPECT_EQ(inUseBefore, GLIB_BlockPool::BlocksInUse());
}

// Returning true asks the hook to refuse the allocation, whatever its size, file or line.
bool RefuseEveryBlock(std::size_t, const char*, int) {
  return true;
}

TEST(BlockPool, FailureHookRefusesLikeTheSystem) {
  std::size_t const inUse = GLIB_BlockPool::BlocksInUse();
  GLIB_SetAllocationFailureHook(RefuseEveryBlock);
  try {
    GLIB_BlockPool::Allocate(12288, 34, "pool.cpp");
    // The hook is cleared on both paths before any check, so a failing check cannot leave it
    // installed for later tests.
    GLIB_SetAllocationFailureHook(nullptr);
    FAIL() << "allocation did not fail";
  } catch (const GLIB_BadAllocException& e) {
    GLIB_SetAllocationFailureHook(nullptr);
    EXPECT_EQ(12288u, e.requestedSize());
    EXPECT_STREQ("pool.cpp", e.file());
    EXPECT_EQ(34, e.line());
  }
  EXPECT_EQ(inUse, GLIB_BlockPool::BlocksInUse());
}

TEST(BlockPool, ThreadsThatTakeAFewBlocksEachShareOneChunk) {
  GLIB_BlockPool::ReleaseIdleChunks();
  std::size_t const chunksBefore = GLIB_BlockPool::ChunkCount();
  std::vector<HeldBlock> held(6);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < held.size(); ++t)
    threads.emplace_back([t, &held] { held[t] = TakeBlock(8192, static_cast<std::uint8_t>(t)); });
  for (std::thread& thread : threads)
    thread.join();
  // Six 8 KiB blocks taken from different threads are expected to fit in one new chunk.
  EXPECT_EQ(chunksBefore + 1, GLIB_BlockPool::ChunkCount());
  for (std::size_t t = 0; t < held.size(); ++t) {
    EXPECT_TRUE(BlockHolds(held[t], static_cast<std::uint8_t>(t)));
    GLIB_BlockPool::Release(held[t].bytes, held[t].size);
  }
  GLIB_BlockPool::ReleaseIdleChunks();
  EXPECT_EQ(chunksBefore, GLIB_BlockPool::ChunkCount());
}

TEST(BlockPool, ThreadsTakeAndReleaseBlocksThatNeverOverlap) {
  int const threads = 6;
  std::vector<std::thread> workers;
  std::vector<int> faults(threads, 0);
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([t, &faults] {
      std::vector<HeldBlock> held;
      for (int round = 0; round < 400; ++round) {
        // Sizes alternate between two classes and are offset by the thread index, so threads ask
        // for slightly different sizes.
        std::size_t const size = (round % 2 ? 4096 : 12288) + std::size_t(t);
        auto const fill = static_cast<std::uint8_t>(t * 31 + round);
        held.push_back(TakeBlock(size, fill));
        // Every third round gives back an older block, so that blocks change hands.
        if (round % 3 == 2) {
          // held.size() - 3 is always the block made two rounds earlier, because the erase leaves
          // the last two in place; at round 5 held has rounds 1 to 5 and index 2 is round 3, hence
          // the fill round - 2.
          HeldBlock const old = held[held.size() - 3];
          if (!BlockHolds(old, static_cast<std::uint8_t>(t * 31 + round - 2)))
            ++faults[t];
          GLIB_BlockPool::Release(old.bytes, old.size);
          held.erase(held.end() - 3);
        }
      }
      for (HeldBlock const& h : held)
        GLIB_BlockPool::Release(h.bytes, h.size);
    });
  for (std::thread& worker : workers)
    worker.join();
  for (int t = 0; t < threads; ++t)
    EXPECT_EQ(0, faults[t]) << "thread " << t;
  GLIB_BlockPool::ReleaseIdleChunks();
}

}  // namespace
