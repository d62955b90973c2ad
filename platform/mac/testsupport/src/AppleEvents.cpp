// Test hooks of the stand-in's Apple Event Manager (see StandInTest/AppleEvents.h).
#include <StandInTest/AppleEvents.h>
#include <StandInTest/Calls.h>

#include "AppleEvents/iStandInAppleEvents.h"

long StandIn_AESentCount() {
  return static_cast<long>(standin_ae::SentEvents().size());
}

// at() throws std::out_of_range for an index outside 0 to count minus 1; a negative index becomes
// a huge size_t through the cast and throws too.
StandIn_SentAppleEvent StandIn_AESentAt(long index) {
  return standin_ae::SentEvents().at(static_cast<std::size_t>(index));
}

// Besides emptying the sent list, this turns call recording back on.
void StandIn_AEClearSent() {
  standin_ae::ClearSent();
  StandIn_RecordCalls(true);
}

long StandIn_AELiveDescriptorCount() {
  return standin_ae::LiveDescriptorCount();
}

long StandIn_AEHandlerCount() {
  return standin_ae::HandlerCount();
}
