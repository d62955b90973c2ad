// Memory Manager of the Mac stand-in (see CoreServices/MacMemory.h).
#include <CoreServices/MacMemory.h>

#include "../System/iStandInCalls.h"
#include "iStandInFiles.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

using standin_files::kOK;

namespace {

// Each pointer block is preceded by its logical size and its room.
struct BlockHeader {
  // Logical size as GetPtrSize reports it; SetPtrSize may change it but never above room.
  Size size;
  // Bytes actually allocated after the header, fixed at creation, which bounds growth through
  // SetPtrSize: after NewPtr(10), SetPtrSize(p, 4) and then back to 10 succeed, but 11 fails with
  // memFullErr.
  Size room;
};
// The user pointer sits 16 bytes past the malloc result, and DisposePtr and HeaderOf subtract the
// same amount, so only pointers from Allocate may reach them.
constexpr std::size_t kHeaderSize = 16;
static_assert(sizeof(BlockHeader) <= kHeaderSize, "block header too large");

// Each thread keeps its own last error, which MemError reads.
thread_local OSErr t_memError = noErr;
// Counts pointer blocks made by Allocate minus those freed by DisposePtr; a handle's master slot
// is not counted.
std::atomic<long> g_liveBlocks{0};
// Free memory and the largest free block as FreeMem and MaxBlock report them; a larger request
// fails. Negative: no limit.
std::atomic<long> g_freeMemory{-1};
// Only this limit is checked by Allocate; g_freeMemory is only reported by FreeMem.
std::atomic<long> g_maxBlock{-1};
// 1 GiB, reported by FreeMem and MaxBlock while no limit is set.
constexpr long kPlentiful = 0x40000000;

// One name in the shared failure injection stands for every creation of the kind.
bool AllocationFails() {
  return standin_calls::Enter(standin_calls::kMemoryAllocations) != noErr;
}

BlockHeader* HeaderOf(Ptr p) {
  return reinterpret_cast<BlockHeader*>(p - kHeaderSize);
}

Ptr Allocate(Size byteCount, bool clear) {
  long const maxBlock = g_maxBlock.load();
  // A negative size, an injected failure or a request above the set largest block fails before
  // anything is allocated.
  if (byteCount < 0 || AllocationFails() || (maxBlock >= 0 && byteCount > maxBlock)) {
    t_memError = memFullErr;
    return nullptr;
  }
  auto* base = static_cast<char*>(clear ? std::calloc(1, kHeaderSize + byteCount)
                                        : std::malloc(kHeaderSize + byteCount));
  if (base == nullptr) {
    t_memError = memFullErr;
    return nullptr;
  }
  *reinterpret_cast<BlockHeader*>(base) = BlockHeader{byteCount, byteCount};
  ++g_liveBlocks;
  t_memError = noErr;
  return base + kHeaderSize;
}

Handle AllocateHandle(Size byteCount, bool clear) {
  if (AllocationFails()) {
    t_memError = memFullErr;
    return nullptr;
  }
  // The master pointer is a plain malloc'd slot holding the data pointer; Allocate enters the
  // failure injection again, so one handle creation calls it twice.
  auto* master = static_cast<Handle>(std::malloc(sizeof(Ptr)));
  if (master == nullptr) {
    t_memError = memFullErr;
    return nullptr;
  }
  *master = Allocate(byteCount, clear);
  if (*master == nullptr) {
    std::free(master);
    // Allocate has already set memFullErr.
    return nullptr;
  }
  return master;
}

}  // namespace

Ptr NewPtr(Size byteCount) {
  return Allocate(byteCount, false);
}

Ptr NewPtrClear(Size byteCount) {
  return Allocate(byteCount, true);
}

void DisposePtr(Ptr p) {
  t_memError = noErr;
  if (p == nullptr)
    return;
  std::free(p - kHeaderSize);
  --g_liveBlocks;
}

Size GetPtrSize(Ptr p) {
  t_memError = p ? kOK : nilHandleErr;
  return p ? HeaderOf(p)->size : 0;
}

void SetPtrSize(Ptr p, Size newSize) {
  if (p == nullptr || newSize < 0) {
    // A non-null pointer with a negative size reports memFullErr, a null pointer nilHandleErr.
    t_memError = p ? memFullErr : nilHandleErr;
    return;
  }
  BlockHeader* header = HeaderOf(p);
  if (newSize > header->room) {
    t_memError = memFullErr;  // the block would have to move
    return;
  }
  header->size = newSize;
  t_memError = noErr;
}

Handle NewHandle(Size byteCount) {
  return AllocateHandle(byteCount, false);
}

Handle NewHandleClear(Size byteCount) {
  return AllocateHandle(byteCount, true);
}

void DisposeHandle(Handle h) {
  t_memError = noErr;
  if (h == nullptr)
    return;
  // A handle whose block is null still has its master slot freed, since DisposePtr returns early
  // on null.
  DisposePtr(*h);
  std::free(h);
}

Size GetHandleSize(Handle h) {
  if (h == nullptr || *h == nullptr) {
    t_memError = nilHandleErr;
    return 0;
  }
  return GetPtrSize(*h);
}

OSErr HandToHand(Handle* theHndl) {
  if (theHndl == nullptr || *theHndl == nullptr || **theHndl == nullptr)
    return t_memError = nilHandleErr;
  Size size = GetHandleSize(*theHndl);
  Handle copy = AllocateHandle(size, false);
  if (copy == nullptr)
    return t_memError = memFullErr;
  // The caller's variable is redirected to the copy; the original handle is left as it was.
  std::memcpy(*copy, **theHndl, static_cast<std::size_t>(size));
  *theHndl = copy;
  return t_memError = noErr;
}

void BlockMove(const void* srcPtr, void* destPtr, Size byteCount) {
  // memmove copies overlapping ranges correctly; zero or negative counts do nothing.
  if (byteCount > 0)
    std::memmove(destPtr, srcPtr, static_cast<std::size_t>(byteCount));
}

void BlockMoveData(const void* srcPtr, void* destPtr, Size byteCount) {
  BlockMove(srcPtr, destPtr, byteCount);
}

void SetHandleSize(Handle h, Size newSize) {
  if (h == nullptr || *h == nullptr || newSize < 0) {
    // Only a null h reports nilHandleErr; a null block or a negative size reports memFullErr.
    t_memError = h ? memFullErr : nilHandleErr;
    return;
  }
  Size const oldSize = GetPtrSize(*h);
  // A handle's block may move: a larger one is allocated first, so a failure keeps the old.
  Ptr grown = Allocate(newSize, false);
  if (grown == nullptr)
    return;
  // Copies the smaller size: growing 8 to 20 keeps 8 bytes and leaves 12 uninitialised, shrinking
  // 8 to 3 keeps 3.
  std::memcpy(grown, *h, static_cast<std::size_t>(std::min(oldSize, newSize)));
  DisposePtr(*h);
  *h = grown;
  t_memError = noErr;
}

// No lock state is kept; only a null handle is reported.
void HLock(Handle h) {
  t_memError = h ? kOK : nilHandleErr;
}

void HUnlock(Handle h) {
  t_memError = h ? kOK : nilHandleErr;
}

long FreeMem(void) {
  long const free = g_freeMemory.load();
  // A negative stored value means no limit.
  return free < 0 ? kPlentiful : free;
}

Size MaxBlock(void) {
  long const maxBlock = g_maxBlock.load();
  return maxBlock < 0 ? kPlentiful : maxBlock;
}

// Negative values lift the limits; maxBlock also bounds every later allocation.
void standin_files::SetFreeMemory(long freeMemory, long maxBlock) {
  g_freeMemory.store(freeMemory);
  g_maxBlock.store(maxBlock);
}

OSErr MemError(void) {
  return t_memError;
}

long standin_files::LiveMemoryBlockCount() {
  return g_liveBlocks.load();
}
