// A lock for short holds that many threads take at once, such as the tile workers' locks on a
// file. On Windows it is the system's slim reader/writer lock, taken exclusively: a thread that
// finds it held waits on an address, where the threads library's mutex waits on a kernel event,
// a round trip to the kernel for every wait and every wake. Elsewhere it is the standard mutex,
// tried for a short while before the thread sleeps on it: the holds are shorter than a sleep and
// a wake. Either way std::lock_guard takes it; GLIB_SlimSharedMutex is taken by std::shared_lock
// too.
#pragma once

#ifdef _WIN32
class GLIB_SlimMutex {
public:
  GLIB_SlimMutex() = default;
  GLIB_SlimMutex(GLIB_SlimMutex const&) = delete;
  GLIB_SlimMutex& operator=(GLIB_SlimMutex const&) = delete;

  void lock() noexcept;
  bool try_lock() noexcept;
  void unlock() noexcept;

protected:
  // The system's lock, one pointer wide and all zeros when free (kept opaque here, so that
  // the system's header stays out of every file that holds a lock).
  void* m_Lock = nullptr;
};

class GLIB_SlimSharedMutex : public GLIB_SlimMutex {
public:
  void lock_shared() noexcept;
  bool try_lock_shared() noexcept;
  void unlock_shared() noexcept;
};
#else
#include <mutex>
#include <shared_mutex>
class GLIB_SlimMutex {
public:
  GLIB_SlimMutex() = default;
  GLIB_SlimMutex(GLIB_SlimMutex const&) = delete;
  GLIB_SlimMutex& operator=(GLIB_SlimMutex const&) = delete;

  void lock() noexcept {
    for (int tries = 0; tries < kTries; ++tries) {
      if (m_Lock.try_lock())
        return;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    m_Lock.lock();
  }
  bool try_lock() noexcept {
    return m_Lock.try_lock();
  }
  void unlock() noexcept {
    m_Lock.unlock();
  }

private:
  // A few microseconds of tries.
  static int const kTries = 200;
  std::mutex m_Lock;
};
using GLIB_SlimSharedMutex = std::shared_mutex;
#endif
