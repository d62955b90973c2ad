// Test hooks of the stand-in's Icon Services.
#pragma once
#include <HIServices/Icons.h>

// References held by callers of all icons (a leak check).
long StandIn_IconLiveReferenceCount();
// How often ReleaseIconRef succeeded since the last reset.
long StandIn_IconReleaseCount();
// Forgets every registration and resets the release count; icons still referenced stay valid.
void StandIn_ResetIcons();
// The last icon plotted, where (after fitting and alignment) and with which transform.
struct StandIn_IconPlot {
  IconRef icon;
  CGRect drawn;
  IconTransformType transform;
  long count;  // plots since the process began
};
StandIn_IconPlot StandIn_LastIconPlot();
