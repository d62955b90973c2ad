// Test hooks of the stand-in (see StandInTest/CoreServices.h).
#include <StandInTest/CoreServices.h>

#include "iStandInSeam.h"

// Like every hook in this file, it forwards straight to the standin_seam function of the same name
// and adds no checks or state of its own, so what a hook does is decided there.
void StandIn_SetGestaltValue(OSType selector, SInt32 value) {
  standin_seam::SetGestaltValue(selector, value);
}

void StandIn_SetGestaltError(OSType selector, OSErr err) {
  standin_seam::SetGestaltError(selector, err);
}

void StandIn_ResetGestalt() {
  standin_seam::ResetGestalt();
}

int StandIn_GestaltCallCount(OSType selector) {
  return standin_seam::GestaltCallCount(selector);
}

long StandIn_CollectionLiveCount() {
  return standin_seam::CollectionLiveCount();
}

long StandIn_MPRunningTaskCount() {
  return standin_seam::MPRunningTaskCount();
}

void StandIn_MPWaitForTasks() {
  standin_seam::MPWaitForTasks();
}

void StandIn_MPHoldTasks(bool hold) {
  standin_seam::MPHoldTasks(hold);
}

long StandIn_TimeManagerTaskCount() {
  return standin_seam::TimeManagerTaskCount();
}

long StandIn_CollatorLiveCount() {
  return standin_seam::CollatorLiveCount();
}
