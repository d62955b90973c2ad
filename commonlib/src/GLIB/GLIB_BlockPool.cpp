#include "GLIB/GLIB_BlockPool.h"

#include "GLIB/GLIB_PageMemory.h"
#include "GLIB/GLIB_SlimMutex.h"
#include "GLIB/iGLIB_AllocationFailure.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <new>
#include <shared_mutex>

#if defined(__SANITIZE_ADDRESS__)
#define GLIB_BLOCKS_GUARDED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLIB_BLOCKS_GUARDED 1
#endif
#endif

#ifdef GLIB_BLOCKS_GUARDED
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace {

using GLIB_BlockPool::kChunkBytes;
using GLIB_BlockPool::kLargest;
using GLIB_BlockPool::kSmallest;

std::size_t const kClassCount = (kLargest + kSmallest) / kSmallest;
#ifdef GLIB_BLOCKS_GUARDED
// Under the address sanitiser every block is followed by a poisoned gap, so that a write past
// a buffer's end is caught as it would be on the heap.
std::size_t const kGap = kSmallest;
#else
std::size_t const kGap = 0;
#endif

std::size_t ClassOf(std::size_t size) {
  return (size + kSmallest - 1) / kSmallest - 1;
}

// The threads that build tiles take and give blocks all at once: each thread works in a shard
// of its own (free lists, and a slab of a chunk it carves), so that they seldom wait for each
// other. Chunks are shared: each class carves one at a time, and a block released on another
// thread than its maker's joins that thread's shard. Locks are taken shard first, then a
// class's carving, then the chunks'.
class Pool {
public:
  void* Allocate(std::size_t size, int line, const char* file) {
    if (size < kSmallest || size > kLargest || iGLIB_AllocationMustFail(size, file, line))
      iGLIB_AllocationFailed(size, file, line);
    std::size_t const sizeClass = ClassOf(size);
    Shard& shard = MyShard();
    std::lock_guard<GLIB_SlimMutex> lock(shard.lock);
    Class& c = shard.classes[sizeClass];
    std::uint8_t* block = nullptr;
    Chunk* chunk = nullptr;
    if (c.free) {
      block = c.free;
      ASAN_UNPOISON_MEMORY_REGION(block, BlockBytes(sizeClass));
      c.free = NextOf(block);
      std::shared_lock<GLIB_SlimSharedMutex> chunks(m_ChunksLock);
      chunk = &ChunkOf(block);
    } else {
      if (c.slab == c.slabEnd)
        TakeSlab(sizeClass, c, size, line, file);
      block = c.slab;
      c.slab += Stride(sizeClass);
      chunk = c.slabChunk;
      ASAN_UNPOISON_MEMORY_REGION(block, BlockBytes(sizeClass));
    }
    ++chunk->live;
    ++m_InUse;
    return block;
  }

  void Release(void* released, std::size_t size) noexcept {
    if (released == nullptr)
      return;
    auto* block = static_cast<std::uint8_t*>(released);
    std::size_t const sizeClass = ClassOf(size);
    Shard& shard = MyShard();
    std::lock_guard<GLIB_SlimMutex> lock(shard.lock);
    {
      std::shared_lock<GLIB_SlimSharedMutex> chunks(m_ChunksLock);
      --ChunkOf(block).live;
    }
    --m_InUse;
    Class& c = shard.classes[sizeClass];
    SetNext(block, c.free);
    c.free = block;
    // The link stays readable; the rest is nobody's until handed out again.
    ASAN_POISON_MEMORY_REGION(block + sizeof(std::uint8_t*),
                              BlockBytes(sizeClass) - sizeof(std::uint8_t*));
  }

  void ReleaseIdleChunks() noexcept {
    // Every shard and carving held: no block is between a free list and its chunk's count.
    std::unique_lock<GLIB_SlimMutex> shards[kShards];
    for (std::size_t i = 0; i < kShards; ++i)
      shards[i] = std::unique_lock<GLIB_SlimMutex>(m_Shards[i].lock);
    std::unique_lock<GLIB_SlimMutex> carvings[kClassCount];
    for (std::size_t i = 0; i < kClassCount; ++i)
      carvings[i] = std::unique_lock<GLIB_SlimMutex>(m_Carvings[i].lock);
    std::unique_lock<GLIB_SlimSharedMutex> chunks(m_ChunksLock);
    // Idle chunks' blocks leave the free lists and the slabs first.
    for (Shard& shard : m_Shards)
      for (Class& c : shard.classes) {
        std::uint8_t** link = &c.free;
        while (*link) {
          std::uint8_t* const block = *link;
          if (ChunkOf(block).live == 0)
            *link = NextOf(block);
          else
            link = &NextLink(block);
        }
        if (c.slabChunk && c.slabChunk->live == 0) {
          c.slab = c.slabEnd = nullptr;
          c.slabChunk = nullptr;
        }
      }
    for (Carving& carving : m_Carvings)
      if (carving.chunk && carving.chunk->live == 0)
        carving.chunk = nullptr;
    for (auto it = m_Chunks.begin(); it != m_Chunks.end();) {
      if (it->second.live != 0) {
        ++it;
        continue;
      }
      ASAN_UNPOISON_MEMORY_REGION(it->second.bytes, kChunkBytes);
      GLIB_ReleasePages(it->second.bytes, kChunkBytes);
      it = m_Chunks.erase(it);
    }
  }

  std::size_t ChunkCount() {
    std::shared_lock<GLIB_SlimSharedMutex> chunks(m_ChunksLock);
    return m_Chunks.size();
  }

  std::size_t BlocksInUse() { return m_InUse.load(); }

  // Never destroyed: blocks may still be released while statics go at exit.
  static Pool& Instance() {
    static Pool* pool = new Pool;
    return *pool;
  }

private:
  static constexpr std::size_t kShards = 8;
  // What a shard takes of a chunk at a time: its own to hand out without waiting for the
  // others, and little enough that a shard's unused rest costs nothing to speak of.
  static constexpr std::size_t kSlabBytes = 128 * 1024;

  struct Chunk {
    std::uint8_t* bytes;
    std::size_t carved;             // from the start, in strides of one class
    std::atomic<std::size_t> live;  // blocks handed out
  };
  // A shard's blocks of one class: released ones, each holding the next, and the rest of the
  // slab it carves.
  struct Class {
    std::uint8_t* free = nullptr;
    std::uint8_t* slab = nullptr;
    std::uint8_t* slabEnd = nullptr;
    Chunk* slabChunk = nullptr;
  };
  struct Shard {
    GLIB_SlimMutex lock;
    Class classes[kClassCount];
  };
  // The chunk the shards' slabs of one class come from, shared.
  struct Carving {
    GLIB_SlimMutex lock;
    Chunk* chunk = nullptr;
  };

  static std::size_t BlockBytes(std::size_t sizeClass) { return (sizeClass + 1) * kSmallest; }
  static std::size_t Stride(std::size_t sizeClass) { return BlockBytes(sizeClass) + kGap; }

  static std::uint8_t*& NextLink(std::uint8_t* block) {
    return *reinterpret_cast<std::uint8_t**>(block);
  }
  static std::uint8_t* NextOf(std::uint8_t* block) { return NextLink(block); }
  static void SetNext(std::uint8_t* block, std::uint8_t* next) { NextLink(block) = next; }

  // The calling thread's shard: threads take them in turn as they first come.
  Shard& MyShard() {
    thread_local std::size_t const index = m_NextShard.fetch_add(1) % kShards;
    return m_Shards[index];
  }

  // With the chunks' lock held, shared or not.
  Chunk& ChunkOf(std::uint8_t* block) {
    auto it = m_Chunks.upper_bound(reinterpret_cast<std::uintptr_t>(block));
    return (--it)->second;
  }

  void TakeSlab(std::size_t sizeClass, Class& c, std::size_t size, int line, const char* file) {
    Carving& carving = m_Carvings[sizeClass];
    std::lock_guard<GLIB_SlimMutex> lock(carving.lock);
    std::size_t const stride = Stride(sizeClass);
    if (!carving.chunk || carving.chunk->carved + stride > kChunkBytes)
      carving.chunk = NewChunk(size, line, file);
    Chunk& chunk = *carving.chunk;
    std::size_t const blocks =
        std::max<std::size_t>(1, std::min(kSlabBytes, kChunkBytes - chunk.carved) / stride);
    c.slab = chunk.bytes + chunk.carved;
    c.slabEnd = c.slab + blocks * stride;
    c.slabChunk = &chunk;
    chunk.carved += blocks * stride;
  }

  Chunk* NewChunk(std::size_t size, int line, const char* file) {
    auto* bytes = static_cast<std::uint8_t*>(GLIB_AllocatePages(kChunkBytes, line, file));
    GLIB_MapPagesNow(bytes, kChunkBytes);
    try {
      std::unique_lock<GLIB_SlimSharedMutex> chunks(m_ChunksLock);
      Chunk& chunk = m_Chunks[reinterpret_cast<std::uintptr_t>(bytes)];
      chunk.bytes = bytes;
      chunk.carved = 0;
      chunk.live = 0;
      // Nothing of it is handed out yet.
      ASAN_POISON_MEMORY_REGION(bytes, kChunkBytes);
      return &chunk;
    } catch (std::bad_alloc const&) {
      GLIB_ReleasePages(bytes, kChunkBytes);
      iGLIB_AllocationFailed(size, file, line);
    }
  }

  Shard m_Shards[kShards];
  Carving m_Carvings[kClassCount];
  std::atomic<std::size_t> m_NextShard{0};
  GLIB_SlimSharedMutex m_ChunksLock;
  std::map<std::uintptr_t, Chunk> m_Chunks;  // by where each starts
  std::atomic<std::size_t> m_InUse{0};
};

}  // namespace

void* GLIB_BlockPool::Allocate(std::size_t size, int line, const char* file) {
  return Pool::Instance().Allocate(size, line, file);
}

void GLIB_BlockPool::Release(void* block, std::size_t size) noexcept {
  Pool::Instance().Release(block, size);
}

void GLIB_BlockPool::ReleaseIdleChunks() noexcept {
  Pool::Instance().ReleaseIdleChunks();
}

std::size_t GLIB_BlockPool::ChunkCount() noexcept {
  return Pool::Instance().ChunkCount();
}

std::size_t GLIB_BlockPool::BlocksInUse() noexcept {
  return Pool::Instance().BlocksInUse();
}
