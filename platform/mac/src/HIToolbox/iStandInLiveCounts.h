// What the toolbox keeps of its objects that the test library reads (leak checks): windows,
// menus, nibs, HIObjects and mouse tracking regions alive, windows disposed, the transitions each
// window ran, and the HIObject classes registered. The toolbox runs on the main thread: nothing
// here is locked.
#pragma once
#include <HIToolbox/CarbonEvents.h>
#include <HIToolbox/IBCarbonRuntime.h>
#include <HIToolbox/MacWindows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace standin_tb {

struct LiveCounts {
  long windows = 0;
  long windowsDisposed = 0;
  std::map<WindowRef, long> transitions;  // forgotten when the window is disposed
  long menus = 0;
  long nibs = 0;
};
LiveCounts& TheLiveCounts();

// The HIObject classes registered (the stand-in's own view kinds included) and the objects alive
// by class id.
struct ObjectState {
  std::map<std::string, std::unique_ptr<StandIn_HIObjectClass>> classes;
  std::map<std::string, long> live;
};
ObjectState& TheObjectState();

// The mouse tracking regions alive.
std::vector<MouseTrackingRef>& TrackingRegions();

// The names of a nib's windows (UTF-8), in the order of the file.
std::vector<std::string> NibWindowNames(IBNibRef nib);

}  // namespace standin_tb
