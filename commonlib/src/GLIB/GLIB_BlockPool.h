// Blocks of kSmallest bytes up to kLargest for buffers that are made and dropped in numbers, on
// several threads at once (display tiles and the coverage kept beside them). They are carved
// from chunks of pages that the system maps in one call each, so that the buffers of a fresh
// picture cost no page faults where the heap would fault every page and take its lock each
// time. A released block is kept for the next request of its size class; chunks none of
// whose blocks is in use go back to the system at ReleaseIdleChunks. Line-tagged like operator
// new: the allocation-failure hook is asked first, and a refusal throws GLIB_BadAllocException.
// Thread-safe.
#pragma once

#include <cstddef>

namespace GLIB_BlockPool {

// Smaller requests belong on the heap, larger ones in pages of their own.
constexpr std::size_t kSmallest = 4096;
constexpr std::size_t kLargest = 64 * 1024 - 1;
// What one chunk holds.
constexpr std::size_t kChunkBytes = 4 * 1024 * 1024;

// size from kSmallest to kLargest; the block holds at least size bytes, uninitialised.
void* Allocate(std::size_t size, int line, const char* file);
// A block from Allocate with the size it was asked for; null does nothing.
void Release(void* block, std::size_t size) noexcept;
// Gives the chunks with no block in use back to the system.
void ReleaseIdleChunks() noexcept;
// Chunks held from the system, and blocks in use: for tests.
std::size_t ChunkCount() noexcept;
std::size_t BlocksInUse() noexcept;

}  // namespace GLIB_BlockPool
