// Multiprocessing Services of the Mac stand-in: preemptive tasks on their own threads.
//
// A task runs its entry point once with its parameter and ends when the entry point returns. The
// program has no call that joins a task; the stand-in joins ended tasks' threads itself, and at
// exit waits for the tasks still running. A program waits for a task's end on the task's
// notification queue: when the entry point has returned, the queue receives the two termination
// parameters and the task's result. What a task may call is the thread contract in
// HIToolbox/CarbonEvents.h: file calls, the calls of this header, and PostEventToQueue with the
// calls that make its event; everything else it shares with the main thread is its own atomic
// state. A C++ exception that leaves the entry point is caught at the task's boundary and written
// to the error stream.
#pragma once
#include <MacTypes.h>

struct OpaqueMPTaskID;
typedef OpaqueMPTaskID* MPTaskID;
struct OpaqueMPQueueID;
typedef OpaqueMPQueueID* MPQueueID;
typedef UInt32 MPTaskOptions;
typedef OSStatus (*TaskProc)(void* parameter);
typedef SInt32 Duration;

constexpr Duration kDurationImmediate = 0;
constexpr Duration kDurationForever = 0x7FFFFFFF;
constexpr OSStatus kMPTimeoutErr = -29275;
constexpr OSStatus kMPInvalidIDErr = -29299;

// Message queues: first in, first out, three pointers a message. Failure injection by the name
// "MPCreateQueue". Deleting a queue while a thread waits on it is not supported; a task whose
// notification queue is gone when it ends notifies nothing.
OSStatus MPCreateQueue(MPQueueID* queue);
OSStatus MPDeleteQueue(MPQueueID queue);
OSStatus MPNotifyQueue(MPQueueID queue, void* parameter1, void* parameter2, void* parameter3);
// Takes the oldest message, blocking up to timeout: kDurationImmediate does not block,
// kDurationForever waits as long as it takes, other values (milliseconds when positive,
// microseconds when negative) wait on the real clock; kMPTimeoutErr when none came. A null
// parameter pointer drops that part of the message.
OSStatus MPWaitOnQueue(MPQueueID queue, void** parameter1, void** parameter2, void** parameter3,
                       Duration timeout);

// Starts a task (failure injection by the name "MPCreateTask", StandInTest/Calls.h:
// the injected status is answered and nothing starts); the stack size (0: the default) and the
// options are taken as given and not used. When the task ends, the notification queue (null:
// none) receives the termination parameters and the entry point's result. Answers the task's id
// (never reused) in *task.
OSStatus MPCreateTask(TaskProc entryPoint, void* parameter, ByteCount stackSize,
                      MPQueueID notifyQueue, void* terminationParameter1,
                      void* terminationParameter2, MPTaskOptions options, MPTaskID* task);
// The calling task's id; null on a thread that no MPCreateTask started (the main thread).
MPTaskID MPCurrentTaskID();
// Lets other threads run (counted by the name "MPYield").
void MPYield();
