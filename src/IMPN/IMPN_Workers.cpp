#include "IMPN/IMPN_Workers.h"

#include "GLIB/GLIB_New.h"

#if defined(__linux__)
#include <sched.h>
#elif defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <algorithm>
#include <new>
#include <system_error>

namespace {
// More threads than this would only wait for the files.
std::size_t const kWorkersMaxThreads = 63;
thread_local bool t_WorkerThread = false;
}  // namespace

unsigned IMPN_Workers::CoreCount() {
#if defined(__linux__)
  // The cores this process may run on, which a launcher may have narrowed.
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof(cores), &cores) == 0)
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
#elif defined(_WIN32)
  // The same on Windows, within the process's processor group.
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    unsigned count = 0;
    for (; process != 0; process &= process - 1)
      ++count;
    return count;
  }
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

IMPN_Workers& IMPN_Workers::Shared() {
  // Made at the first use and ended with the process, after every tiled image.
  static IMPN_Workers shared;
  return shared;
}

void IMPN_Workers::Run(std::size_t count, unsigned workers, Job const& job) {
  Shared().Perform(count, workers, job);
}

IMPN_Workers::IMPN_Workers() = default;

IMPN_Workers::~IMPN_Workers() {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Stopping = true;
  }
  m_Wake.notify_all();
  for (std::unique_ptr<std::thread> const& thread : m_Threads)
    thread->join();
}

std::size_t IMPN_Workers::ThreadCount() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Threads.size();
}

void IMPN_Workers::RunHere(std::size_t count, Job const& job) {
  for (std::size_t item = 0; item < count; ++item)
    job(item, 0);
}

std::size_t IMPN_Workers::StartThreads(std::size_t wanted) {
  wanted = std::min(wanted, kWorkersMaxThreads);
  std::lock_guard<std::mutex> lock(m_Mutex);
  while (m_Threads.size() < wanted) {
    unsigned const worker = static_cast<unsigned>(m_Threads.size() + 1);
    try {
      m_Threads.reserve(wanted);
      // A thread that started is always joined: one destroyed while it runs ends the process.
      m_Threads.push_back(std::unique_ptr<std::thread>(
          new (__LINE__, __FILE__) std::thread(&IMPN_Workers::ThreadMain, this, worker)));
    } catch (std::system_error const&) {
      break;  // the system has no thread to spare: the others take its share
    } catch (std::bad_alloc const&) {
      break;
    }
  }
  return m_Threads.size();
}

void IMPN_Workers::Perform(std::size_t count, unsigned workers, Job const& job) {
  if (count == 0)
    return;
  std::size_t const wanted = std::min<std::size_t>(std::max(1u, workers), count);
  bool idle = false;
  if (wanted == 1 || !m_Running.compare_exchange_strong(idle, true)) {
    RunHere(count, job);
    return;
  }
  struct RunningFlag {
    std::atomic<bool>& flag;
    ~RunningFlag() { flag = false; }
  } const running{m_Running};
  std::size_t const helpers = std::min(StartThreads(wanted - 1), wanted - 1);
  if (helpers == 0) {
    RunHere(count, job);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Job = &job;
    m_Count = count;
    m_Next = 0;
    m_Failed = false;
    m_Failure = nullptr;
    m_Helpers = static_cast<unsigned>(helpers);
    m_Busy = m_Helpers;
    ++m_Run;
  }
  m_Wake.notify_all();
  Work(0);
  std::exception_ptr failure;
  {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Done.wait(lock, [this] { return m_Busy == 0; });
    m_Job = nullptr;
    failure = m_Failure;
    m_Failure = nullptr;
  }
  if (failure)
    std::rethrow_exception(failure);
}

bool IMPN_Workers::IsWorkerThread() {
  return t_WorkerThread;
}

void IMPN_Workers::ThreadMain(unsigned worker) {
  t_WorkerThread = true;
  std::unique_lock<std::mutex> lock(m_Mutex);
  // Started for the next run, or for the one under way when it finds one: it joins that.
  unsigned long seen = m_Run - 1;
  for (;;) {
    m_Wake.wait(lock, [this, seen] { return m_Stopping || m_Run != seen; });
    if (m_Stopping)
      return;
    seen = m_Run;
    if (worker > m_Helpers || m_Job == nullptr)
      continue;
    lock.unlock();
    Work(worker);
    lock.lock();
    if (--m_Busy == 0)
      m_Done.notify_all();
  }
}

void IMPN_Workers::Work(unsigned worker) {
  try {
    for (std::size_t item; !m_Failed && (item = m_Next++) < m_Count;)
      (*m_Job)(item, worker);
  } catch (...) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Failure)
      m_Failure = std::current_exception();
    m_Failed = true;
  }
}
