// A Multiprocessing task that its owner can stop and wait for. The task checks the owner's stop
// flag between its steps; its end is waited for on the task's notification queue, blocked
// rather than spinning. Quitting stops and waits for every task still started (StopAll), so
// that no computation outlives the program's windows.
//
// Main thread only; the task itself touches nothing of this object.
#pragma once

#include <CoreServices/Multiprocessing.h>

#include <atomic>

class MKRX_StoppableTask {
public:
  explicit MKRX_StoppableTask(std::atomic<bool>& stop) : m_Stop(stop) {}
  // Stops and waits for the task, so that the record it works on may go next.
  ~MKRX_StoppableTask();
  MKRX_StoppableTask(MKRX_StoppableTask const&) = delete;
  MKRX_StoppableTask& operator=(MKRX_StoppableTask const&) = delete;

  // Starts entry(parameter) unless a task was started and not yet waited for (paramErr); the
  // status of making the notification queue or the task. The stop flag is the owner's to reset.
  OSStatus Start(TaskProc entry, void* parameter);
  // A task was started and its end not yet waited for.
  bool IsStarted() const { return m_Queue != nullptr; }
  // Waits until the started task has ended; returns at once when none was started.
  void Wait();
  // Sets the stop flag of a started task, then waits for it.
  void StopAndWait();

  // At quit: every started task is stopped and waited for.
  static void StopAll();

private:
  std::atomic<bool>& m_Stop;
  MPQueueID m_Queue = nullptr;
};
