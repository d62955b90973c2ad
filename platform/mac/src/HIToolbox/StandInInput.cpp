// The input sources of the stand-in: the current one and the one used while none is set (see
// HIToolbox/StandInInput.h).
#include <HIToolbox/StandInInput.h>

#include "iStandInEventClock.h"

#include <atomic>

namespace {

// Has nothing to give, ever.
class NoInput : public StandIn_InputSource {
public:
  bool NextInput(EventTime, StandIn_Input&) override { return false; }
  void Wake() override {}
  bool Exhausted() const override { return true; }
};

NoInput& TheNoInput() {
  static NoInput* none = new NoInput;  // never destroyed: tasks may wake it at exit
  return *none;
}

// Read by any thread that wakes the loop.
std::atomic<StandIn_InputSource*> g_Source{nullptr};
std::atomic<StandIn_InputSource*> g_Default{nullptr};

}  // namespace

void StandIn_SetInputSource(StandIn_InputSource* source) {
  g_Source.store(source);
}

StandIn_InputSource& StandIn_CurrentInputSource() {
  if (StandIn_InputSource* source = g_Source.load())
    return *source;
  StandIn_InputSource* fallback = g_Default.load();
  return fallback ? *fallback : TheNoInput();
}

void standin_tb::SetDefaultInputSource(StandIn_InputSource* source) {
  g_Default.store(source);
}
