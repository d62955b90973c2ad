// Multiprocessing Services of the Mac stand-in (see CoreServices/Multiprocessing.h).
#include <CoreServices/Files.h>
#include <CoreServices/MacMemory.h>
#include <CoreServices/Multiprocessing.h>

#include "../System/iStandInCalls.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <list>
#include <mutex>
#include <thread>

namespace {

struct Tasks {
  std::mutex mutex;
  std::condition_variable ended;
  std::condition_variable released;
  bool held = false;  // tasks wait before their entry point
  long running = 0;
  std::uintptr_t lastID = 0;
  std::list<std::thread> threads;   // started, not yet joined
  std::list<std::thread> finished;  // ended, waiting to be joined

  // Joins what has ended, outside the lock.
  void JoinFinished() {
    std::list<std::thread> done;
    {
      std::lock_guard<std::mutex> lock(mutex);
      done.swap(finished);
    }
    for (std::thread& thread : done)
      thread.join();
  }

  // At exit every task still running is waited for, so that none outlives the process's
  // static state.
  ~Tasks() {
    std::list<std::thread> all;
    {
      std::lock_guard<std::mutex> lock(mutex);
      all.swap(threads);
      all.splice(all.end(), finished);
    }
    for (std::thread& thread : all)
      if (thread.joinable())
        thread.join();
  }
};

Tasks& TheTasks() {
  static Tasks tasks;
  return tasks;
}

thread_local MPTaskID t_CurrentTask = nullptr;

void RunTask(MPTaskID id, TaskProc entryPoint, void* parameter) {
  t_CurrentTask = id;
  {
    Tasks& tasks = TheTasks();
    std::unique_lock<std::mutex> lock(tasks.mutex);
    tasks.released.wait(lock, [&] { return !tasks.held; });
  }
  try {
    entryPoint(parameter);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Multiprocessing stand-in: exception left a task: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Multiprocessing stand-in: exception left a task\n");
  }
  Tasks& tasks = TheTasks();
  std::lock_guard<std::mutex> lock(tasks.mutex);
  for (auto it = tasks.threads.begin(); it != tasks.threads.end(); ++it)
    if (it->get_id() == std::this_thread::get_id()) {
      tasks.finished.splice(tasks.finished.end(), tasks.threads, it);
      break;
    }
  --tasks.running;
  tasks.ended.notify_all();
}

}  // namespace

OSStatus MPCreateTask(TaskProc entryPoint, void* parameter, ByteCount, MPQueueID, void*, void*,
                      MPTaskOptions, MPTaskID* task) {
  if (task)
    *task = nullptr;
  if (entryPoint == nullptr)
    return paramErr;
  if (OSStatus const injected = standin_calls::Enter("MPCreateTask"))
    return injected;
  Tasks& tasks = TheTasks();
  tasks.JoinFinished();
  MPTaskID id = nullptr;
  std::lock_guard<std::mutex> lock(tasks.mutex);
  tasks.lastID += 16;
  id = reinterpret_cast<MPTaskID>(tasks.lastID);
  try {
    // Started under the lock, so that the task finds itself in the list when it ends.
    tasks.threads.emplace_back(RunTask, id, entryPoint, parameter);
  } catch (const std::exception&) {
    return memFullErr;
  }
  ++tasks.running;
  if (task)
    *task = id;
  return noErr;
}

MPTaskID MPCurrentTaskID() {
  return t_CurrentTask;
}

void MPYield() {
  std::this_thread::yield();
}

long StandIn_MPRunningTaskCount() {
  Tasks& tasks = TheTasks();
  std::lock_guard<std::mutex> lock(tasks.mutex);
  return tasks.running;
}

void StandIn_MPHoldTasks(bool hold) {
  Tasks& tasks = TheTasks();
  std::lock_guard<std::mutex> lock(tasks.mutex);
  tasks.held = hold;
  if (!hold)
    tasks.released.notify_all();
}

void StandIn_MPWaitForTasks() {
  Tasks& tasks = TheTasks();
  {
    std::unique_lock<std::mutex> lock(tasks.mutex);
    tasks.ended.wait(lock, [&] { return tasks.running == 0; });
  }
  tasks.JoinFinished();
}
