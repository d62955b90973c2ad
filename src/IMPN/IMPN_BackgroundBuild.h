#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Builds tiles on a thread of its own while the user-interface thread goes on, so that a view
// can have its tiles made while its window is still being shown. One build at a time.
//
// The engine's objects still have one user at a time: every call of the user-interface thread
// that reads or changes what a build uses (tiled images, separations and their files, surfaces)
// first waits for the build under way (WaitForBuild). The build's own thread and the workers
// that build with it pass straight through.
class IMPN_BackgroundBuild {
public:
  using Build = std::function<void()>;

  // The process's one background build; its thread is started on the first Start.
  static IMPN_BackgroundBuild& Instance();
  // Instance().Wait().
  static void WaitForBuild();

  IMPN_BackgroundBuild();
  // Waits for the build under way and ends the thread.
  ~IMPN_BackgroundBuild();
  IMPN_BackgroundBuild(IMPN_BackgroundBuild const&) = delete;
  IMPN_BackgroundBuild& operator=(IMPN_BackgroundBuild const&) = delete;

  // Waits for the build under way, then runs build on the build thread; runs it here when the
  // thread cannot be started. What build throws is dropped: a view asks for the same tiles
  // again on its own thread and meets the failure there.
  void Start(Build build);
  // Returns once no build is under way; at once on the build's thread and on the workers.
  void Wait();
  // True on the build's own thread.
  static bool IsBuildThread();
  // A build is under way; for the user-interface thread, which alone starts builds.
  bool IsBusy() const { return m_Busy.load(std::memory_order_acquire); }

private:
  bool StartThread();
  void ThreadMain();

  std::atomic<bool> m_Busy{false};
  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  std::unique_ptr<std::thread> m_Thread;
  bool m_Stopping = false;
  Build m_Build;
};
