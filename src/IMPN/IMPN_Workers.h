#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Runs a number of independent jobs on several threads, the calling thread among them, and
// returns when all are done. Each job is told which worker runs it, so that a worker can keep
// scratch memory of its own.
//
// The threads beside the caller are started when a run first needs them and then wait for the
// next run, so that a run costs no thread starts. One run at a time: a run asked for while
// another is under way (from a job, or from another thread) runs on its calling thread alone.
class IMPN_Workers {
public:
  using Job = std::function<void(std::size_t item, unsigned worker)>;

  // The cores the process may run on where the system tells (Linux, Windows), else the
  // machine's; at least 1.
  static unsigned CoreCount();

  // The process's workers.
  static IMPN_Workers& Shared();
  // Items 0 to count - 1 on the process's workers; see Perform.
  static void Run(std::size_t count, unsigned workers, Job const& job);

  IMPN_Workers();
  // Stops the threads once they finish what they run; waits for them.
  ~IMPN_Workers();
  IMPN_Workers(IMPN_Workers const&) = delete;
  IMPN_Workers& operator=(IMPN_Workers const&) = delete;

  // Items 0 to count - 1, each run once, on at most workers threads (worker 0 is the calling
  // thread). Threads that cannot be started leave their share to the others, down to the
  // calling thread alone. The first exception a job throws stops the items not yet started
  // and is thrown again here once every worker has finished.
  void Perform(std::size_t count, unsigned workers, Job const& job);
  // Threads started so far.
  std::size_t ThreadCount() const;
  // True on the threads of any workers, which run jobs only for the thread that asked.
  static bool IsWorkerThread();

private:
  // Starts threads until there are wanted of them or one cannot start; answers how many there
  // are.
  std::size_t StartThreads(std::size_t wanted);
  void ThreadMain(unsigned worker);
  // Takes items of the run under way until there are none left or a job failed.
  void Work(unsigned worker);
  static void RunHere(std::size_t count, Job const& job);

  // One run at a time; set while one is under way. Not a mutex: the thread that holds it may
  // ask again, from a job.
  std::atomic<bool> m_Running{false};
  // Guards what follows; the run's items are handed out by m_Next alone.
  mutable std::mutex m_Mutex;
  std::condition_variable m_Wake;
  std::condition_variable m_Done;
  std::vector<std::unique_ptr<std::thread>> m_Threads;
  bool m_Stopping = false;
  unsigned long m_Run = 0;  // counts the runs, so that a thread joins each once
  unsigned m_Helpers = 0;   // threads 1 to m_Helpers take part in the run under way
  unsigned m_Busy = 0;      // those of them still working on it
  Job const* m_Job = nullptr;
  std::size_t m_Count = 0;
  std::atomic<std::size_t> m_Next{0};
  std::atomic<bool> m_Failed{false};
  std::exception_ptr m_Failure;
};
