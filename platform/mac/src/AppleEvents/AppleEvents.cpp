// Apple Event Manager of the Mac stand-in (see AE/AppleEvents.h).
#include <AE/AppleEvents.h>
#include <CoreServices/Files.h>
#include <HIToolbox/CarbonEvents.h>
#include <HIServices/Processes.h>

#include "../Files/iStandInFiles.h"
#include "iStandInAppleEvents.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A handler and the refcon it is called with, stored per class and ID pair.
struct Installed {
  AEEventHandlerUPP proc;
  SRefCon refcon;
};

// An Apple event the program sent itself, owned until it is handled or dropped.
class PendingEvent {
public:
  // Takes over the descriptor and disposes of it in the destructor, which is why copying is
  // deleted: two copies would dispose of it twice.
  PendingEvent(AEEventClass eventClass, AEEventID eventID, const AppleEvent& event)
      : m_Class(eventClass),
        m_ID(eventID),
        m_Event(event) {}
  ~PendingEvent() { AEDisposeDesc(&m_Event); }
  PendingEvent(const PendingEvent&) = delete;
  PendingEvent& operator=(const PendingEvent&) = delete;

  // Matches the exact class and ID only; wildcards are not considered here.
  bool Is(AEEventClass eventClass, AEEventID eventID) const {
    return m_Class == eventClass && m_ID == eventID;
  }
  const AppleEvent& Event() const { return m_Event; }

private:
  AEEventClass m_Class;
  AEEventID m_ID;
  AppleEvent m_Event;
};

// Handlers are keyed by class and ID, pending holds events the program sent itself until the loop
// hands them over, and launchPaths waits for PostLaunchDocuments.
struct AEState {
  std::map<std::pair<AEEventClass, AEEventID>, Installed> handlers;
  std::deque<std::unique_ptr<PendingEvent>> pending;
  std::vector<std::string> launchPaths;
};

AEState& TheAEState() {
  static AEState* state = new AEState;  // never destroyed: events may go in static exit
  return *state;
}

// Tries keys from most to least specific: the exact pair, then the class with any ID, then any
// class with the ID, then both wildcards. The first one installed wins.
const Installed* FindHandler(AEEventClass eventClass, AEEventID eventID) {
  const auto& handlers = TheAEState().handlers;
  for (const auto& key :
       {std::make_pair(eventClass, eventID), std::make_pair(eventClass, AEEventID(typeWildCard)),
        std::make_pair(AEEventClass(typeWildCard), eventID),
        std::make_pair(AEEventClass(typeWildCard), AEEventID(typeWildCard))}) {
    auto found = handlers.find(key);
    if (found != handlers.end())
      return &found->second;
  }
  return nullptr;
}

// An exception leaving a handler is reported on stderr and becomes errAEEventFailed instead of
// propagating to the caller.
OSErr CallHandler(const Installed& handler, const AppleEvent* event, AppleEvent* reply) {
  try {
    return handler.proc(event, reply, handler.refcon);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Apple event stand-in: exception left a handler: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Apple event stand-in: exception left a handler\n");
  }
  return errAEEventFailed;
}

// What the system does with an event the program does not handle.
OSErr StandardHandling(AEEventClass eventClass, AEEventID eventID) {
  // Only core-class events get default handling. Quit ends the application event loop, open and
  // reopen succeed without doing anything, and anything else stays not handled.
  if (eventClass != kCoreEventClass)
    return errAEEventNotHandled;
  switch (eventID) {
    case kAEQuitApplication:
      QuitApplicationEventLoop();
      return noErr;
    case kAEOpenApplication:
    case kAEReopenApplication:
      return noErr;
    default:
      return errAEEventNotHandled;
  }
}

OSErr Dispatch(const AppleEvent* event, AppleEvent* reply) {
  AEEventClass eventClass = 0;
  AEEventID eventID = 0;
  // The result is ignored, so a descriptor that is no event dispatches with class and ID 0.
  standin_ae::ClassAndID(event, &eventClass, &eventID);
  OSErr result = errAEEventNotHandled;
  if (const Installed* handler = FindHandler(eventClass, eventID)) {
    const Installed call = *handler;  // the handler may install or remove handlers
    result = CallHandler(call, event, reply);
  }
  // A handler that declines with errAEEventNotHandled falls through to the default handling, so a
  // declining quit handler still ends the loop.
  if (result == errAEEventNotHandled)
    result = StandardHandling(eventClass, eventID);
  return result;
}

// Tells the loop that an Apple event waits, by the Carbon event that carries its class and ID.
OSStatus PostCarbonEvent(AEEventClass eventClass, AEEventID eventID) {
  EventRef event = nullptr;
  OSStatus status = CreateEvent(nullptr, kEventClassAppleEvent, kEventAppleEvent,
                                GetCurrentEventTime(), kEventAttributeNone, &event);
  if (status != noErr)
    return status;
  // The pending event is found again by class and ID alone, so these two parameters are all that
  // identify it.
  SetEventParameter(event, kEventParamAEEventClass, typeType, sizeof eventClass, &eventClass);
  SetEventParameter(event, kEventParamAEEventID, typeType, sizeof eventID, &eventID);
  status = PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
  // Released whether posting succeeded or not, since this function created the event.
  ReleaseEvent(event);
  return status;
}

// Disposes of a descriptor it holds when it goes.
class HeldDesc {
public:
  HeldDesc() = default;
  ~HeldDesc() { AEDisposeDesc(&m_Desc); }
  HeldDesc(const HeldDesc&) = delete;
  HeldDesc& operator=(const HeldDesc&) = delete;
  AEDesc* Out() { return &m_Desc; }
  const AEDesc& Get() const { return m_Desc; }

private:
  // Starts as a null descriptor, so the destructor can run even when nothing was ever written into
  // it.
  AEDesc m_Desc = {typeNull, nullptr};
};

// Sent with kAENoReply; the reply descriptor is disposed on return, so nothing from it reaches the
// caller.
OSErr SendSelf(const AppleEvent& event) {
  HeldDesc reply;
  return AESend(&event, reply.Out(), kAENoReply, kAENormalPriority, kAEDefaultTimeout, nullptr,
                nullptr);
}

OSErr MakeSelfEvent(AEEventClass eventClass, AEEventID eventID, AppleEvent* event) {
  // The serial number {0, kCurrentProcess} targets this process; the target descriptor is disposed
  // after AECreateAppleEvent has used it.
  const ProcessSerialNumber self = {0, kCurrentProcess};
  HeldDesc target;
  if (OSErr err = AECreateDesc(typeProcessSerialNumber, &self, sizeof self, target.Out()))
    return err;
  return AECreateAppleEvent(eventClass, eventID, &target.Get(), kAutoGenerateReturnID,
                            kAnyTransactionID, event);
}

}  // namespace

OSErr AEInstallEventHandler(AEEventClass theAEEventClass, AEEventID theAEEventID,
                            AEEventHandlerUPP handler, SRefCon handlerRefcon, Boolean) {
  // A null handler gives paramErr before any pending call failure is taken. Installing a pair that
  // is already present replaces its handler and refcon.
  if (handler == nullptr)
    return paramErr;
  if (OSErr err = standin_files::EnterCall("AEInstallEventHandler"))
    return err;
  TheAEState().handlers[{theAEEventClass, theAEEventID}] = Installed{handler, handlerRefcon};
  return noErr;
}

OSErr AERemoveEventHandler(AEEventClass theAEEventClass, AEEventID theAEEventID,
                           AEEventHandlerUPP handler, Boolean) {
  if (OSErr err = standin_files::EnterCall("AERemoveEventHandler"))
    return err;
  auto& handlers = TheAEState().handlers;
  auto found = handlers.find({theAEEventClass, theAEEventID});
  // Removes only when the stored proc is the one given; wildcard entries match only as literal
  // keys.
  if (found == handlers.end() || found->second.proc != handler)
    return errAEHandlerNotFound;
  handlers.erase(found);
  return noErr;
}

OSErr AEGetEventHandler(AEEventClass theAEEventClass, AEEventID theAEEventID,
                        AEEventHandlerUPP* handler, SRefCon* handlerRefcon, Boolean) {
  const auto& handlers = TheAEState().handlers;
  // Exact-key lookup with no wildcard fallback; either out pointer may be null.
  auto found = handlers.find({theAEEventClass, theAEEventID});
  if (found == handlers.end())
    return errAEHandlerNotFound;
  if (handler)
    *handler = found->second.proc;
  if (handlerRefcon)
    *handlerRefcon = found->second.refcon;
  return noErr;
}

OSErr AEProcessAppleEvent(const EventRecord* theEventRecord) {
  if (theEventRecord == nullptr || theEventRecord->what != kHighLevelEvent)
    return paramErr;
  if (OSErr err = standin_files::EnterCall("AEProcessAppleEvent"))
    return err;
  // The record carries the class in message and the ID in the raw bytes of where.
  const AEEventClass eventClass = theEventRecord->message;
  AEEventID eventID = 0;
  std::memcpy(&eventID, &theEventRecord->where, sizeof eventID);
  auto& pending = TheAEState().pending;
  for (auto it = pending.begin(); it != pending.end(); ++it) {
    if ((*it)->Is(eventClass, eventID)) {
      // The event is taken out of the queue before dispatch, so a handler that queues more or
      // calls DropPending cannot pull it away; it is disposed when this returns.
      const std::unique_ptr<PendingEvent> event = std::move(*it);
      pending.erase(it);
      HeldDesc reply;
      // If the reply cannot be made, the taken event is dropped without being handled.
      if (OSErr err = AECreateAppleEvent(kCoreEventClass, kAEAnswer, nullptr, kAutoGenerateReturnID,
                                         kAnyTransactionID, reply.Out()))
        return err;
      return Dispatch(&event->Event(), reply.Out());
    }
  }
  // No pending event has this pair, for example after DropPending.
  return errAEEventNotHandled;
}

void StandIn_SetLaunchArguments(int argc, const char* const argv[]) {
  std::vector<std::string> paths;
  // Skips argv[0], empty arguments and those starting with '-'. For example, {prog, -x, a.txt}
  // keeps only a.txt. Replaces any earlier list.
  for (int i = 1; i < argc; ++i)
    if (argv[i] && argv[i][0] != '\0' && argv[i][0] != '-')
      paths.emplace_back(argv[i]);
  TheAEState().launchPaths = std::move(paths);
}

long standin_ae::HandlerCount() {
  return static_cast<long>(TheAEState().handlers.size());
}

namespace standin_ae {

OSErr SendToSelf(AEEventClass eventClass, AEEventID eventID) {
  HeldDesc event;
  if (OSErr err = MakeSelfEvent(eventClass, eventID, event.Out()))
    return err;
  return SendSelf(event.Get());
}

OSErr SendToProgram(const AppleEvent* event, AppleEvent* reply, bool waitReply) {
  AEEventClass eventClass = 0;
  AEEventID eventID = 0;
  if (!ClassAndID(event, &eventClass, &eventID))
    return errAEWrongDataType;
  if (waitReply) {
    // The caller owns the reply created here and gets it filled in by the handler at once.
    if (OSErr err = AECreateAppleEvent(kCoreEventClass, kAEAnswer, nullptr, kAutoGenerateReturnID,
                                       kAnyTransactionID, reply))
      return err;
    return Dispatch(event, reply);
  }
  // The original stays with the caller, so a duplicate is what waits in the queue.
  AppleEvent copy = {typeNull, nullptr};
  if (OSErr err = AEDuplicateDesc(event, &copy))
    return err;
  TheAEState().pending.push_back(std::make_unique<PendingEvent>(eventClass, eventID, copy));
  // If the loop cannot be told, the copy just pushed is popped again, so no event waits without
  // its Carbon event.
  if (OSStatus status = PostCarbonEvent(eventClass, eventID)) {
    TheAEState().pending.pop_back();
    return static_cast<OSErr>(status);
  }
  return noErr;
}

namespace {

// The open-documents event of the files that exist, queued; false when none does.
bool PostOpenDocuments(const std::vector<std::string>& paths) {
  HeldDesc list;
  // Paths that name no file are reported on stderr and skipped. AEPutPtr with index 0 appends to
  // the list.
  if (AECreateList(nullptr, 0, false, list.Out()) != noErr)
    return false;
  long count = 0;
  for (const std::string& path : paths) {
    FSRef ref;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) != noErr) {
      std::fprintf(stderr, "Apple event stand-in: no such document: %s\n", path.c_str());
      continue;
    }
    if (AEPutPtr(list.Out(), 0, typeFSRef, &ref, sizeof ref) == noErr)
      ++count;
  }
  HeldDesc event;
  // With no usable file, nothing is sent and false is returned.
  if (count == 0 || MakeSelfEvent(kCoreEventClass, kAEOpenDocuments, event.Out()) != noErr ||
      AEPutParamDesc(event.Out(), keyDirectObject, &list.Get()) != noErr)
    return false;
  return SendSelf(event.Get()) == noErr;
}

}  // namespace

void PostLaunchDocuments() {
  std::vector<std::string> paths;
  // Swapping empties the stored list first, so a second call finds nothing and the launch
  // documents are posted at most once.
  paths.swap(TheAEState().launchPaths);
  if (!paths.empty())
    PostOpenDocuments(paths);
}

void PostHandedDocuments(const std::vector<std::string>& paths) {
  // No files means the program was started again without documents, so it is sent the reopen event
  // instead.
  if (paths.empty())
    SendToSelf(kCoreEventClass, kAEReopenApplication);
  else
    PostOpenDocuments(paths);
}

void DropPending() {
  // Clearing destroys each PendingEvent, which disposes of its descriptor.
  TheAEState().pending.clear();
}

}  // namespace standin_ae
