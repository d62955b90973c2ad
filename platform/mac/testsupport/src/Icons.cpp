// Test hooks of the stand-in (see StandInTest/Icons.h).
#include <StandInTest/Icons.h>

#include "Icons/iStandInIcons.h"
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

// Copies the last plotted icon, its drawn rectangle, its transform and the plot count.
StandIn_IconPlot StandIn_LastIconPlot() {
  const standin_icons::IconPlotted& last = standin_icons::g_lastPlot;
  return StandIn_IconPlot{last.icon, last.drawn, last.transform, last.count};
}
