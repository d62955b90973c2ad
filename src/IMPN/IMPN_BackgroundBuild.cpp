#include "IMPN/IMPN_BackgroundBuild.h"

#include "GLIB/GLIB_New.h"
#include "IMPN/IMPN_Workers.h"

#include <new>
#include <system_error>

namespace {
// Set on the build's thread, which waits for no build.
thread_local bool t_BuildThread = false;
}  // namespace

IMPN_BackgroundBuild& IMPN_BackgroundBuild::Instance() {
  // The workers first: made before it, they are ended after it, once the build under way that
  // uses them has ended.
  IMPN_Workers::Shared();
  static IMPN_BackgroundBuild shared;
  return shared;
}

bool IMPN_BackgroundBuild::IsBuildThread() {
  return t_BuildThread;
}

void IMPN_BackgroundBuild::WaitForBuild() {
  Instance().Wait();
}

IMPN_BackgroundBuild::IMPN_BackgroundBuild() = default;

IMPN_BackgroundBuild::~IMPN_BackgroundBuild() {
  {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [this] { return !m_Busy.load(); });
    m_Stopping = true;
  }
  m_Changed.notify_all();
  if (m_Thread)
    m_Thread->join();
}

bool IMPN_BackgroundBuild::StartThread() {
  if (m_Thread)
    return true;
  try {
    // A thread that started is always joined: one destroyed while it runs ends the process.
    m_Thread.reset(new (__LINE__, __FILE__) std::thread(&IMPN_BackgroundBuild::ThreadMain, this));
  } catch (std::system_error const&) {
    return false;
  } catch (std::bad_alloc const&) {
    return false;
  }
  return true;
}

void IMPN_BackgroundBuild::Start(Build build) {
  Wait();
  if (!StartThread()) {
    try {
      build();
    } catch (...) {
      // As on the build thread: the view meets the failure when it asks again.
    }
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Build = std::move(build);
    m_Busy.store(true, std::memory_order_release);
  }
  m_Changed.notify_all();
}

void IMPN_BackgroundBuild::Wait() {
  if (!m_Busy.load(std::memory_order_acquire) || IsBuildThread() || IMPN_Workers::IsWorkerThread())
    return;
  std::unique_lock<std::mutex> lock(m_Mutex);
  m_Changed.wait(lock, [this] { return !m_Busy.load(); });
}

void IMPN_BackgroundBuild::ThreadMain() {
  t_BuildThread = true;
  std::unique_lock<std::mutex> lock(m_Mutex);
  for (;;) {
    m_Changed.wait(lock, [this] { return m_Stopping || m_Build; });
    if (m_Stopping)
      return;
    Build build = std::move(m_Build);
    m_Build = nullptr;
    lock.unlock();
    try {
      build();
    } catch (...) {
      // Dropped: the view asks for the same tiles again on its own thread.
    }
    lock.lock();
    m_Busy.store(false, std::memory_order_release);
    m_Changed.notify_all();
  }
}
