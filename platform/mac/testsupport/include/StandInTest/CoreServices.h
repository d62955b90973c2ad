// Test hooks of the stand-in's smaller Core Services managers: Gestalt's answers and counts, the
// objects alive of Collections, Multiprocessing, the Time Manager and the collators, and tasks
// held and joined.
#pragma once
#include <CoreServices/Collections.h>
#include <CoreServices/Gestalt.h>
#include <CoreServices/Multiprocessing.h>
#include <CoreServices/Timer.h>
#include <CoreServices/UnicodeUtilities.h>

// The selector answers value from now on.
void StandIn_SetGestaltValue(OSType selector, SInt32 value);
// The selector fails with err from now on.
void StandIn_SetGestaltError(OSType selector, OSErr err);
// Back to the defaults above, and the counts to 0.
void StandIn_ResetGestalt();
// How often Gestalt was asked for the selector since the last reset.
int StandIn_GestaltCallCount(OSType selector);

// Collections alive (a leak check).
long StandIn_CollectionLiveCount();
// Multiprocessing tasks started and not yet ended; waits until none runs and joins them (so that a
// test ends with no task still touching its state).
long StandIn_MPRunningTaskCount();
void StandIn_MPWaitForTasks();
// While held, started tasks wait before their entry point, so that a test can act before a task
// does; releasing lets them all go. Release before waiting for tasks.
void StandIn_MPHoldTasks(bool hold);
// Time Manager tasks installed at the moment.
long StandIn_TimeManagerTaskCount();
// Collators alive.
long StandIn_CollatorLiveCount();
