// What the Event Manager asks of the stand-in's Apple Event Manager.
#pragma once
#include <AE/AEDataModel.h>
#include <AE/AppleEvents.h>

#include <string>
#include <vector>

namespace standin_ae {

// Sends the program itself an Apple event of that class and ID without parameters (queued).
OSErr SendToSelf(AEEventClass eventClass, AEEventID eventID);
// Queues the open-documents event of the launch arguments, once.
void PostLaunchDocuments();
// Queues the open-documents event of the files, as a running copy is sent those a later start
// was given; without files, the reopen event. Paths that name nothing are left out, and said.
void PostHandedDocuments(const std::vector<std::string>& paths);
// Forgets the Apple events sent to the program that the loop has not handed over yet.
void DropPending();

}  // namespace standin_ae

namespace standin_ae {

// The class and ID of an Apple event; false for a descriptor that is none.
bool ClassAndID(const AppleEvent* event, AEEventClass* eventClass, AEEventID* eventID);
// An Apple event to the program itself: queued for the application loop, or, when waitReply,
// handled at once with the reply filled in.
OSErr SendToProgram(const AppleEvent* event, AppleEvent* reply, bool waitReply);

}  // namespace standin_ae

namespace standin_ae {

// What the test library (platform/mac/testsupport) reaches: the events sent elsewhere while it
// counts calls, the descriptors holding data and the handlers installed (see
// StandInTest/AppleEvents.h).
const std::vector<StandIn_SentAppleEvent>& SentEvents();
void ClearSent();
long LiveDescriptorCount();
long HandlerCount();

}  // namespace standin_ae
