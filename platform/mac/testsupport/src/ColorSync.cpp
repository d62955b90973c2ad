// Test hooks of the stand-in's ColorSync (see StandInTest/ColorSync.h).
#include <StandInTest/ColorSync.h>
#include <StandInTest/Calls.h>

#include "ColorSync/iStandInColorSync.h"

namespace {

// The calls' names in the shared failure injection, in the order of StandIn_ColorSyncCall.
const char* const kCallNames[] = {"CMGetDefaultProfileBySpace", "NCWNewColorWorld",
                                  "CWMatchColors"};

}  // namespace

void StandIn_ColorSyncFailNext(StandIn_ColorSyncCall call, CMError status) {
  StandIn_SetFailures(kCallNames[call], status, 1);
}

int StandIn_ColorSyncOpenObjects() {
  return standin_colorsync::OpenObjects();
}

int StandIn_ColorSyncMatchedColors() {
  return standin_colorsync::MatchedColors();
}

void StandIn_ColorSyncReset() {
  for (const char* name : kCallNames)
    StandIn_SetFailures(name, noErr, 0);
  standin_colorsync::ResetMatchedColors();
}
