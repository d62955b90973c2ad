// Test hooks of the stand-in's Apple Event Manager: the events sent elsewhere than the program,
// descriptors alive, handlers installed.
#pragma once
#include <AE/AEDataModel.h>
#include <AE/AppleEvents.h>

// The events AESend was given for another process while calls were counted, oldest first.
long StandIn_AESentCount();
StandIn_SentAppleEvent StandIn_AESentAt(long index);
// Forgets the records and turns recording on.
void StandIn_AEClearSent();
// Descriptors holding data at the moment (a leak check).
long StandIn_AELiveDescriptorCount();
// Apple event handlers installed at the moment.
long StandIn_AEHandlerCount();
