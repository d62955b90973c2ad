// Multiprocessing Services of the Mac stand-in (see CoreServices/Multiprocessing.h).
#include <CoreServices/Files.h>
#include <CoreServices/MacMemory.h>
#include <CoreServices/Multiprocessing.h>

#include "../System/iStandInCalls.h"
#include "../iStandInSeam.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <exception>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The status a task's termination message carries when its entry point throws instead of
// returning.
constexpr OSStatus kTaskAbortedStatus = -29297;  // kMPTaskAbortedErr

// One message queue: its messages under its own lock.
struct Queue {
  // Notify pushes under this lock but wakes waiters after releasing it, so they do not wake only
  // to block on the mutex.
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<std::array<void*, 3>> messages;

  void Notify(void* first, void* second, void* third) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      messages.push_back({first, second, third});
    }
    arrived.notify_all();
  }
};

// mutex guards every field here; each Queue's messages have their own lock.
struct Tasks {
  std::mutex mutex;
  std::condition_variable ended;
  std::condition_variable released;
  bool held = false;  // tasks wait before their entry point
  // Counts tasks from their creation until their entry point has returned, held tasks included.
  long running = 0;
  // Ids step by 16 from 16 (0x10, 0x20, …), so no task or queue id is ever null.
  std::uintptr_t lastID = 0;
  std::list<std::thread> threads;   // started, not yet joined
  // A thread cannot join itself, so an ending task moves here, and a later MPCreateTask or
  // MPWaitForTasks joins it.
  std::list<std::thread> finished;  // ended, waiting to be joined
  // Queues by id; shared, so that a task ending as its queue is deleted posts into a live one.
  std::map<std::uintptr_t, std::shared_ptr<Queue>> queues;
  std::uintptr_t lastQueueID = 0;

  // Returns a copy of the shared_ptr, so the queue stays alive for the caller even if
  // MPDeleteQueue erases it meanwhile. Returns null for an unknown id.
  std::shared_ptr<Queue> FindQueue(MPQueueID id) {
    std::lock_guard<std::mutex> lock(mutex);
    auto const found = queues.find(reinterpret_cast<std::uintptr_t>(id));
    return found == queues.end() ? nullptr : found->second;
  }

  // Joins what has ended, outside the lock.
  void JoinFinished() {
    std::list<std::thread> done;
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Joining happens outside the lock because an ending thread can still take it, in FindQueue.
      // Joining under it could deadlock.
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
  // A function-local static, so ~Tasks runs at exit.
  static Tasks tasks;
  return tasks;
}

// Set by RunTask. It stays null on threads that MPCreateTask did not start.
thread_local MPTaskID t_CurrentTask = nullptr;

// What a task's end posts, and where.
struct Termination {
  MPQueueID queue;
  void* parameter1;
  void* parameter2;
};

void RunTask(MPTaskID id, TaskProc entryPoint, void* parameter, Termination termination) {
  t_CurrentTask = id;
  {
    Tasks& tasks = TheTasks();
    std::unique_lock<std::mutex> lock(tasks.mutex);
    // MPCreateTask still holds the lock while it adds this thread, so getting past here also means
    // the thread is already listed.
    tasks.released.wait(lock, [&] { return !tasks.held; });
  }
  OSStatus result = kTaskAbortedStatus;
  try {
    // The result is passed as the third termination parameter, sign-extended into a pointer: noErr
    // becomes null, and an abort becomes -29297.
    result = entryPoint(parameter);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Multiprocessing stand-in: exception left a task: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Multiprocessing stand-in: exception left a task\n");
  }
  Tasks& tasks = TheTasks();
  {
    std::lock_guard<std::mutex> lock(tasks.mutex);
    for (auto it = tasks.threads.begin(); it != tasks.threads.end(); ++it)
      if (it->get_id() == std::this_thread::get_id()) {
        // Moved before running drops, so MPWaitForTasks's join also waits for the termination post
        // below.
        tasks.finished.splice(tasks.finished.end(), tasks.threads, it);
        break;
      }
    --tasks.running;
    tasks.ended.notify_all();
  }
  // Last: whoever waits on the queue finds the task no longer counted as running.
  if (termination.queue)
    if (std::shared_ptr<Queue> const queue = tasks.FindQueue(termination.queue))
      queue->Notify(termination.parameter1, termination.parameter2,
                    reinterpret_cast<void*>(static_cast<std::intptr_t>(result)));
}

}  // namespace

OSStatus MPCreateTask(TaskProc entryPoint, void* parameter, ByteCount, MPQueueID notifyQueue,
                      void* terminationParameter1, void* terminationParameter2, MPTaskOptions,
                      MPTaskID* task) {
  // *task stays null on every failure. The stack size and options are not used.
  if (task)
    *task = nullptr;
  if (entryPoint == nullptr)
    return paramErr;
  if (OSStatus const injected = standin_calls::Enter("MPCreateTask"))
    return injected;
  Tasks& tasks = TheTasks();
  // Joins tasks that have ended before adding one, so ended threads do not pile up.
  tasks.JoinFinished();
  MPTaskID id = nullptr;
  std::lock_guard<std::mutex> lock(tasks.mutex);
  tasks.lastID += 16;
  id = reinterpret_cast<MPTaskID>(tasks.lastID);
  try {
    // Started under the lock, so that the task finds itself in the list when it ends.
    tasks.threads.emplace_back(
        RunTask, id, entryPoint, parameter,
        Termination{notifyQueue, terminationParameter1, terminationParameter2});
  } catch (const std::exception&) {
    // Thread creation failure surfaces as std::system_error. In that case running is left
    // unchanged and no id is returned.
    return memFullErr;
  }
  ++tasks.running;
  if (task)
    *task = id;
  return noErr;
}

OSStatus MPCreateQueue(MPQueueID* queue) {
  if (queue == nullptr)
    return paramErr;
  *queue = nullptr;
  if (OSStatus const injected = standin_calls::Enter("MPCreateQueue"))
    return injected;
  Tasks& tasks = TheTasks();
  std::lock_guard<std::mutex> lock(tasks.mutex);
  try {
    // The id is bumped before the insert, so an allocation failure only skips an id.
    tasks.lastQueueID += 16;
    tasks.queues[tasks.lastQueueID] = std::make_shared<Queue>();
  } catch (const std::exception&) {
    return memFullErr;
  }
  *queue = reinterpret_cast<MPQueueID>(tasks.lastQueueID);
  return noErr;
}

OSStatus MPDeleteQueue(MPQueueID queue) {
  Tasks& tasks = TheTasks();
  std::lock_guard<std::mutex> lock(tasks.mutex);
  return tasks.queues.erase(reinterpret_cast<std::uintptr_t>(queue)) == 1 ? noErr : kMPInvalidIDErr;
}

OSStatus MPNotifyQueue(MPQueueID queue, void* parameter1, void* parameter2, void* parameter3) {
  std::shared_ptr<Queue> const found = TheTasks().FindQueue(queue);
  if (!found)
    return kMPInvalidIDErr;
  found->Notify(parameter1, parameter2, parameter3);
  return noErr;
}

// Timeouts work as follows. kDurationForever waits without limit. A positive timeout counts
// milliseconds. A negative one counts microseconds, so -500 means 500 µs. Zero only checks.
// Messages come out oldest first, and null out-parameters are skipped.
OSStatus MPWaitOnQueue(MPQueueID queue, void** parameter1, void** parameter2, void** parameter3,
                       Duration timeout) {
  std::shared_ptr<Queue> const found = TheTasks().FindQueue(queue);
  if (!found)
    return kMPInvalidIDErr;
  std::unique_lock<std::mutex> lock(found->mutex);
  auto const any = [&] { return !found->messages.empty(); };
  if (timeout == kDurationForever)
    found->arrived.wait(lock, any);
  else if (timeout > 0)
    found->arrived.wait_for(lock, std::chrono::milliseconds(timeout), any);
  else if (timeout < 0)
    found->arrived.wait_for(lock, std::chrono::microseconds(-static_cast<std::int64_t>(timeout)),
                            any);
  // The queue is checked again after a timed wait, so a timeout of 0 on an empty queue gives
  // kMPTimeoutErr.
  if (!any())
    return kMPTimeoutErr;
  std::array<void*, 3> const message = found->messages.front();
  found->messages.pop_front();
  if (parameter1)
    *parameter1 = message[0];
  if (parameter2)
    *parameter2 = message[1];
  if (parameter3)
    *parameter3 = message[2];
  return noErr;
}

MPTaskID MPCurrentTaskID() {
  return t_CurrentTask;
}

void MPYield() {
  standin_calls::Enter("MPYield");  // counted, so that a test can tell a wait that spins
  std::this_thread::yield();
}

long standin_seam::MPRunningTaskCount() {
  Tasks& tasks = TheTasks();
  std::lock_guard<std::mutex> lock(tasks.mutex);
  return tasks.running;
}

// While held, every task created, or not yet past its start, waits before its entry point. Passing
// false releases them all at once.
void standin_seam::MPHoldTasks(bool hold) {
  Tasks& tasks = TheTasks();
  std::lock_guard<std::mutex> lock(tasks.mutex);
  tasks.held = hold;
  if (!hold)
    tasks.released.notify_all();
}

void standin_seam::MPWaitForTasks() {
  Tasks& tasks = TheTasks();
  {
    std::unique_lock<std::mutex> lock(tasks.mutex);
    // Wakes when the last entry point has returned. The join that follows then waits out any
    // termination posts still under way.
    tasks.ended.wait(lock, [&] { return tasks.running == 0; });
  }
  tasks.JoinFinished();
}
