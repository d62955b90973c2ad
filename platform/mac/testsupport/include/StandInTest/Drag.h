// Test hooks of the stand-in's Drag Manager: the drags alive (a leak check) and what the last
// TrackDrag was given.
#pragma once
#include <HIToolbox/Drag.h>

long StandIn_DragLiveCount();
StandIn_TrackedDrag StandIn_LastTrackedDrag();
