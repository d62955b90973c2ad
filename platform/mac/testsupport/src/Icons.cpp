// Test hooks of the stand-in (see StandInTest/Icons.h).
#include <StandInTest/Icons.h>

#include "iStandInSeam.h"

long StandIn_IconLiveReferenceCount() {
  return standin_seam::IconLiveReferenceCount();
}

long StandIn_IconReleaseCount() {
  return standin_seam::IconReleaseCount();
}

void StandIn_ResetIcons() {
  standin_seam::ResetIcons();
}
