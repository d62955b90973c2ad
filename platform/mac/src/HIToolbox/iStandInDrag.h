// What the Drag Manager keeps that the test library reads: the drags alive and what the last
// TrackDrag was given. Drags may be made and tracked on any thread: read under the mutex.
#pragma once
#include <HIToolbox/Drag.h>

#include <mutex>
#include <set>

namespace standin_tb {

struct DragState {
  std::mutex mutex;
  std::set<DragRef> drags;
  StandIn_TrackedDrag last{};
  DragRef followed = nullptr;  // the drag that follows the mouse, while it does
};
DragState& TheDragState();

}  // namespace standin_tb
