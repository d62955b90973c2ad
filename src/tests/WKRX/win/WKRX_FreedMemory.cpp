// The tests' operator new and delete: a header before each block tells its size; while a
// WKRX_FreedMemoryWatch lives, deleted blocks are kept, filled with a pattern, in one list.
#include "support/WKRX_FreedMemory.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Writes counts every byte that differs from this fill as a write made after the block was freed.
constexpr unsigned char kFreedByte = 0xDB;
// Past this much kept memory, blocks go back to the heap at once: a long watch stays bounded.
constexpr std::size_t kMaxKeptBytes = std::size_t{256} << 20;

// 32 bytes: the block after it keeps the heap's 16-byte alignment.
struct alignas(16) BlockHeader {
  // The size the caller asked for, without the header. Release fills and counts exactly this many
  // bytes, and Writes scans exactly this many.
  std::size_t m_Size;
  // Links kept blocks into a list, newest first. It stays null while the block is live.
  BlockHeader* m_NextKept;
};

// Guards the four values below. Every Release takes this lock, even when no watch is running.
SRWLOCK g_Lock = SRWLOCK_INIT;
bool g_Watching = false;
BlockHeader* g_Kept = nullptr;
std::size_t g_KeptBytes = 0;
// TakeKept resets g_KeptBytes but not this count. So Kept still reports every block kept since the
// watch began, even after Writes has emptied the list.
std::size_t g_KeptCount = 0;

// Release reverses this step with `header - 1`.
unsigned char* Body(BlockHeader* header) {
  return reinterpret_cast<unsigned char*>(header + 1);
}

void* Allocate(std::size_t size) noexcept {
  // Rejects any size for which header plus size would wrap past the largest size_t. The null
  // result becomes a new-handler call or bad_alloc in AllocateOrThrow.
  if (size > static_cast<std::size_t>(-1) - sizeof(BlockHeader))
    return nullptr;
  // Uses malloc and free, not new and delete, so the replaced operators never call themselves.
  auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
  if (header == nullptr)
    return nullptr;
  header->m_Size = size;
  header->m_NextKept = nullptr;
  return Body(header);
}

void* AllocateOrThrow(std::size_t size) {
  // Retries after each new-handler call and throws only when no handler is set. This is the loop a
  // throwing operator new must keep.
  for (;;) {
    if (void* block = Allocate(size))
      return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr)
      throw std::bad_alloc();
    handler();
  }
}

void Release(void* block) noexcept {
  if (block == nullptr)
    return;
  BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
  AcquireSRWLockExclusive(&g_Lock);
  // A block is kept only while a watch runs and only if it fits under kMaxKeptBytes.
  const bool keep = g_Watching && g_KeptBytes + header->m_Size <= kMaxKeptBytes;
  if (keep) {
    std::memset(block, kFreedByte, header->m_Size);
    header->m_NextKept = g_Kept;
    g_Kept = header;
    g_KeptBytes += header->m_Size;
    ++g_KeptCount;
  }
  ReleaseSRWLockExclusive(&g_Lock);
  // Frees outside the lock, so other threads do not wait on free.
  if (!keep)
    std::free(header);
}

// Takes the kept blocks out of the list; the caller checks and frees them.
BlockHeader* TakeKept() {
  AcquireSRWLockExclusive(&g_Lock);
  BlockHeader* kept = g_Kept;
  g_Kept = nullptr;
  g_KeptBytes = 0;
  ReleaseSRWLockExclusive(&g_Lock);
  return kept;
}

}  // namespace

// Resets the count but not the list: the previous watch's destructor has already emptied it.
WKRX_FreedMemoryWatch::WKRX_FreedMemoryWatch() {
  AcquireSRWLockExclusive(&g_Lock);
  g_Watching = true;
  g_KeptCount = 0;
  ReleaseSRWLockExclusive(&g_Lock);
}

WKRX_FreedMemoryWatch::~WKRX_FreedMemoryWatch() {
  AcquireSRWLockExclusive(&g_Lock);
  // Watching stops before the list is taken, so blocks deleted while the list is being freed go
  // straight back to the heap.
  g_Watching = false;
  ReleaseSRWLockExclusive(&g_Lock);
  for (BlockHeader* header = TakeKept(); header != nullptr;) {
    BlockHeader* next = header->m_NextKept;
    std::free(header);
    header = next;
  }
}

// Every kept block is freed, so a second call sees only blocks deleted since the first. For
// example, a 16-byte block whose bytes 3 and 7 were changed gives {16, 3, 7}. A block left
// untouched keeps `first` at its size and is left out.
std::vector<WKRX_FreedMemoryWatch::Write> WKRX_FreedMemoryWatch::Writes() {
  std::vector<Write> writes;
  for (BlockHeader* header = TakeKept(); header != nullptr;) {
    BlockHeader* next = header->m_NextKept;
    const unsigned char* body = Body(header);
    std::size_t first = header->m_Size;
    std::size_t last = 0;
    for (std::size_t i = 0; i < header->m_Size; ++i) {
      if (body[i] != kFreedByte) {
        first = first < i ? first : i;
        last = i;
      }
    }
    if (first < header->m_Size)
      writes.push_back({header->m_Size, first, last});
    std::free(header);
    header = next;
  }
  return writes;
}

std::size_t WKRX_FreedMemoryWatch::Kept() {
  // A shared lock is enough because this only reads.
  AcquireSRWLockShared(&g_Lock);
  const std::size_t kept = g_KeptCount;
  ReleaseSRWLockShared(&g_Lock);
  return kept;
}

void* operator new(std::size_t size) {
  return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
  return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void operator delete(void* block) noexcept {
  Release(block);
}
void operator delete[](void* block) noexcept {
  Release(block);
}
// The size argument is ignored: the header already holds the size.
void operator delete(void* block, std::size_t) noexcept {
  Release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  Release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  Release(block);
}
