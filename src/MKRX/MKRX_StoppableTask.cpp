#include "MKRX/MKRX_StoppableTask.h"

#include <CoreServices/Files.h>
#include <CoreServices/MacMemory.h>

#include <algorithm>
#include <vector>

namespace {

// The tasks started and not yet waited for, for StopAll.
std::vector<MKRX_StoppableTask*>& StartedTasks() {
  static std::vector<MKRX_StoppableTask*> tasks;
  return tasks;
}

}  // namespace

MKRX_StoppableTask::~MKRX_StoppableTask() {
  StopAndWait();
}

OSStatus MKRX_StoppableTask::Start(TaskProc entry, void* parameter) {
  if (IsStarted())
    return paramErr;
  MPQueueID queue = nullptr;
  OSStatus status = MPCreateQueue(&queue);
  if (status != noErr)
    return status;
  std::vector<MKRX_StoppableTask*>& started = StartedTasks();
  try {
    started.reserve(started.size() + 1);  // nothing can fail once the task runs
  } catch (...) {
    MPDeleteQueue(queue);
    return memFullErr;
  }
  MPTaskID task = nullptr;
  status = MPCreateTask(entry, parameter, 0, queue, nullptr, nullptr, 0, &task);
  if (status != noErr) {
    MPDeleteQueue(queue);
    return status;
  }
  m_Queue = queue;
  started.push_back(this);
  return noErr;
}

void MKRX_StoppableTask::Wait() {
  if (!IsStarted())
    return;
  // The queue's one message is the task's end.
  MPWaitOnQueue(m_Queue, nullptr, nullptr, nullptr, kDurationForever);
  MPDeleteQueue(m_Queue);
  m_Queue = nullptr;
  std::vector<MKRX_StoppableTask*>& started = StartedTasks();
  started.erase(std::remove(started.begin(), started.end(), this), started.end());
}

void MKRX_StoppableTask::StopAndWait() {
  if (!IsStarted())
    return;
  m_Stop = true;
  Wait();
}

void MKRX_StoppableTask::StopAll() {
  // Each wait takes its task off the list.
  while (!StartedTasks().empty())
    StartedTasks().back()->StopAndWait();
}
