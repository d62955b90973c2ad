// What the routing of raw input remembers between inputs (HIToolbox/InputRouting.cpp), and the
// alert sounds made. The test library reads and resets it between tests.
#pragma once
#include <HIToolbox/CarbonEvents.h>

#include <bitset>

namespace standin_tb {

struct RoutingState {
  std::bitset<128> keysDown;
  EventTime lastPress = -1;
  Point lastPressPoint{0, 0};
  UInt32 clickCount = 0;
  HIViewRef underMouse = nullptr;  // the view the mouse is over (retained)
  long beeps = 0;                  // SysBeep's, since the process began
};

RoutingState& TheRoutingState();

}  // namespace standin_tb
