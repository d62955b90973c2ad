/*
 * Maps each lock member onto the system's slim reader/writer calls, exclusive ones for lock,
 * try_lock and unlock and shared ones for the shared members, with the pointer-wide m_Lock serving
 * as the system lock itself.
 */
#include "GLIB/GLIB_SlimMutex.h"

#include <windows.h>

static_assert(sizeof(SRWLOCK) == sizeof(void*), "the lock is kept in one pointer");

namespace {
// Hands over the address of the field's own storage, not its value, so every call works on the
// same lock word.
PSRWLOCK SystemLock(void*& lock) {
  return reinterpret_cast<PSRWLOCK>(&lock);
}
}  // namespace

void GLIB_SlimMutex::lock() noexcept {
  AcquireSRWLockExclusive(SystemLock(m_Lock));
}

bool GLIB_SlimMutex::try_lock() noexcept {
  return TryAcquireSRWLockExclusive(SystemLock(m_Lock)) != 0;
}

void GLIB_SlimMutex::unlock() noexcept {
  ReleaseSRWLockExclusive(SystemLock(m_Lock));
}

void GLIB_SlimSharedMutex::lock_shared() noexcept {
  AcquireSRWLockShared(SystemLock(m_Lock));
}

bool GLIB_SlimSharedMutex::try_lock_shared() noexcept {
  return TryAcquireSRWLockShared(SystemLock(m_Lock)) != 0;
}

void GLIB_SlimSharedMutex::unlock_shared() noexcept {
  ReleaseSRWLockShared(SystemLock(m_Lock));
}
