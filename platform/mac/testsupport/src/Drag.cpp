// Test hooks of the stand-in's Drag Manager (see StandInTest/Drag.h).
#include <StandInTest/Drag.h>

#include "HIToolbox/iStandInDrag.h"

using standin_tb::TheDragState;

long StandIn_DragLiveCount() {
  std::lock_guard<std::mutex> lock(TheDragState().mutex);
  return static_cast<long>(TheDragState().drags.size());
}

StandIn_TrackedDrag StandIn_LastTrackedDrag() {
  std::lock_guard<std::mutex> lock(TheDragState().mutex);
  return TheDragState().last;
}
