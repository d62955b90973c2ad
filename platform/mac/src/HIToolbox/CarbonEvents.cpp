// Carbon Event Manager of the Mac stand-in (see HIToolbox/CarbonEvents.h).
#include "iStandInToolbox.h"

#include <HIToolbox/StandInInput.h>

#include "../AppleEvents/iStandInAppleEvents.h"
#include "../Files/iStandInFiles.h"
#include "../Help/iStandInHelp.h"
#include "iStandInEventClock.h"
#include "iStandInEventState.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <thread>

// One dispatch: the steps of the chain, each a handler or a target's standard handling.
struct OpaqueEventHandlerCallRef {
  struct Step {
    std::shared_ptr<StandIn_EventHandler> handler;  // null: the standard handling of object
    StandIn_HIObject* object;                       // null with a null handler: the application
  };
  std::vector<Step> steps;
  std::size_t next = 0;
};

// The first call creates the shared state and every later call returns that same object, so all
// functions of this file share one queue, one handler table and one timer table.
standin_tb::EventState& standin_tb::TheEventState() {
  static EventState* state = new EventState;  // never destroyed: objects may go in static exit
  return *state;
}

namespace {

using standin_tb::DeliverQueued;
using standin_tb::EventState;
using standin_tb::Queued;
using standin_tb::SharedQueue;
using standin_tb::TheEventState;
using standin_tb::TimerRecord;

using QueueLock = std::lock_guard<std::mutex>;

// References to handlers and timers: serial numbers in the shape of the reference type, so that
// a reference outliving what it named never names something else.
template <class Ref>
Ref NewSerialRef() {
  // One counter serves both handlers and timers and only ever grows, so no two live or past
  // references share a value while it does not wrap, and a handler reference never equals a timer
  // reference.
  EventState& s = TheEventState();
  s.lastSerial += 16;
  return reinterpret_cast<Ref>(s.lastSerial);
}

// Null for a reference that was removed or never issued; callers use that to tell a stale
// reference from a live timer.
TimerRecord* FindTimer(EventLoopTimerRef ref) {
  auto found = TheEventState().timers.find(ref);
  return found == TheEventState().timers.end() ? nullptr : found->second.get();
}

// Called with the queue's lock held.
void Log(bool posted, EventRef event, EventTargetRef target) {
  // The watcher may be unset; it is read under the queue's lock, which every caller holds.
  if (standin_tb::EventWatcher* watcher = TheEventState().queue.watcher)
    watcher->Seen(posted, event, target);
}

// The standard step of a chain: an object answers through its own StandardHandler, and a null
// object stands for the application, which answers the quit and help commands, the help item's
// status and Apple events; anything else returns eventNotHandledErr so the chain goes on.
OSStatus StandardHandling(StandIn_HIObject* object, EventRef event) {
  if (object != nullptr)
    return object->StandardHandler(event);
  if (event->m_Class == kEventClassCommand && event->m_Kind == kEventCommandProcess) {
    HICommand command;
    // As on the Mac, the quit command asks the program itself, by the quit Apple event, whose
    // handler may still decline.
    if (standin_tb::Get(event, kEventParamDirectObject, typeHICommand, &command) &&
        command.commandID == kHICommandQuit) {
      return standin_ae::SendToSelf(kCoreEventClass, kAEQuitApplication);
    }
    // The Help menu's item, which the system answers for a program with a help book.
    if (standin_tb::Get(event, kEventParamDirectObject, typeHICommand, &command) &&
        command.commandID == standin_help::kShowHelpBookCommand)
      return standin_help::OpenHelpBook();
  }
  // The Help item's status, which no handler of the program answered (a window with no command
  // handling of its own in front, or none): the system's, enabled while there is a book to open.
  if (event->m_Class == kEventClassCommand && event->m_Kind == kEventCommandUpdateStatus) {
    // Zeroed because the attributes and menu source are tested below even when the parameter came
    // in shorter.
    HICommandExtended command{};
    if (standin_tb::Get(event, kEventParamDirectObject, typeHICommand, &command) &&
        command.commandID == standin_help::kShowHelpBookCommand &&
        (command.attributes & kHICommandFromMenu) && command.source.menu.menuRef != nullptr)
      return standin_help::UpdateHelpItem(command.source.menu.menuRef,
                                          command.source.menu.menuItemIndex);
  }
  // The Apple event goes to AEProcessAppleEvent as an event record, and the event counts as
  // handled whatever that call returns.
  if (event->m_Class == kEventClassAppleEvent && event->m_Kind == kEventAppleEvent) {
    EventRecord record;
    ConvertEventRefToEventRecord(event, &record);
    AEProcessAppleEvent(&record);
    return noErr;
  }
  return eventNotHandledErr;
}

// An exception thrown by a handler stops here: it is logged, counted in the state's exceptions,
// and turned into eventInternalErr, which ends the dispatch like any result other than
// eventNotHandledErr.
OSStatus CallHandler(StandIn_EventHandler& handler, EventHandlerCallRef call, EventRef event) {
  try {
    return handler.proc(call, event, handler.userData);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Carbon event stand-in: exception left a handler: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Carbon event stand-in: exception left a handler\n");
  }
  ++TheEventState().exceptions;
  return eventInternalErr;
}

// Runs the call's steps from its next index; because that index lives in the call and is advanced
// before each step runs, a handler that calls CallNextEventHandler continues from the following
// step, and each step runs at most once per dispatch.
OSStatus RunSteps(EventHandlerCallRef call, EventRef event) {
  while (call->next < call->steps.size()) {
    const OpaqueEventHandlerCallRef::Step step = call->steps[call->next++];
    OSStatus result = eventNotHandledErr;
    if (step.handler) {
      // Both tests are made when the step is reached, so a handler removed by an earlier step is
      // skipped, and types added or removed during the dispatch already count.
      if (step.handler->removed || !step.handler->Wants(event->m_Class, event->m_Kind))
        continue;
      result = CallHandler(*step.handler, call, event);
    } else {
      result = StandardHandling(step.object, event);
    }
    // Any other result, an error included, ends the dispatch and is returned as it is.
    if (result != eventNotHandledErr)
      return result;
  }
  return eventNotHandledErr;
}

// Keeps the objects of a chain alive while their events are dispatched.
class ChainHold {
public:
  // Objects are released in the reverse of their holding order, outermost target first.
  ~ChainHold() {
    for (auto it = m_Held.rbegin(); it != m_Held.rend(); ++it)
      CFRelease(*it);
  }
  // CFRetain returns its argument, so the held pointer is the object itself.
  void Hold(StandIn_HIObject* object) { m_Held.push_back(CFRetain(object)); }

private:
  std::vector<CFTypeRef> m_Held;
};

}  // namespace

StandIn_Event::StandIn_Event(UInt32 eventClass, UInt32 eventKind, EventTime when,
                             EventAttributes attributes)
    : StandIn_CFObject(standin_tb::EventTypeID()),
      m_Class(eventClass),
      m_Kind(eventKind),
      m_When(when),
      m_Attributes(attributes) {}

// A linear scan of the installed types; a handler installed with no types wants no event, and a
// duplicated type changes nothing.
bool StandIn_EventHandler::Wants(UInt32 eventClass, UInt32 eventKind) const {
  return std::any_of(types.begin(), types.end(), [&](const EventTypeSpec& spec) {
    return spec.eventClass == eventClass && spec.eventKind == eventKind;
  });
}

namespace standin_tb {

// Registered once, on first use, and shared by every event.
CFTypeID EventTypeID() {
  static const CFTypeID id = StandIn_CFRegisterType();
  return id;
}

OSStatus EnterCall(const char* function) {
  return standin_files::EnterCall(function);
}

// The holder owns the one reference the new event starts with, stamped with the current time and
// no attributes; the destructor gives it up.
EventHolder::EventHolder(UInt32 eventClass, UInt32 eventKind)
    : m_Event(new StandIn_Event(eventClass, eventKind, GetCurrentEventTime(), 0)) {}

EventHolder::~EventHolder() {
  ReleaseEvent(m_Event);
}

// Every queued event for the target leaves the queue and has its queued mark cleared, so it may be
// posted again; the queue's references are given up only after the lock is released.
void DropQueuedEventsFor(EventTargetRef target) {
  std::vector<EventRef> dropped;
  {
    SharedQueue& queue = TheEventState().queue;
    QueueLock lock(queue.mutex);
    for (auto it = queue.events.begin(); it != queue.events.end();) {
      if (it->target == target) {
        it->event->m_Queued = false;
        dropped.push_back(it->event);
        it = queue.events.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (EventRef event : dropped)
    ReleaseEvent(event);  // without the lock: releasing may free what posts again
}

// Each handler is marked removed so that a dispatch under way skips it, and its reference leaves
// the table, after which FindHandler returns null and RemoveEventHandler returns paramErr for it.
void RemoveAllHandlers(OpaqueEventTargetRef& target) {
  for (auto& handler : target.handlers) {
    handler->removed = true;
    TheEventState().handlers.erase(handler->ref);
  }
  target.handlers.clear();
}

}  // namespace standin_tb

// The allocator is not used; the output is cleared first, so any failure leaves it null.
OSStatus CreateEvent(CFAllocatorRef, UInt32 inClassID, UInt32 inKind, EventTime inWhen,
                     EventAttributes inAttributes, EventRef* outEvent) {
  if (outEvent == nullptr)
    return paramErr;
  *outEvent = nullptr;
  if (OSStatus err = standin_tb::EnterCall("CreateEvent"))
    return err;
  *outEvent = new StandIn_Event(inClassID, inKind, inWhen, inAttributes);
  return noErr;
}

// The copy is a new object with its own reference, carrying the class, kind, time, attributes and
// every parameter of the original.
EventRef CopyEvent(EventRef inOther) {
  if (inOther == nullptr)
    return nullptr;
  auto copy =
      new StandIn_Event(inOther->m_Class, inOther->m_Kind, inOther->m_When, inOther->m_Attributes);
  copy->m_Params = inOther->m_Params;
  return copy;
}

EventRef RetainEvent(EventRef inEvent) {
  CFRetain(inEvent);
  return inEvent;
}

void ReleaseEvent(EventRef inEvent) {
  CFRelease(inEvent);
}

UInt32 GetEventClass(EventRef inEvent) {
  return inEvent->m_Class;
}

UInt32 GetEventKind(EventRef inEvent) {
  return inEvent->m_Kind;
}

EventTime GetEventTime(EventRef inEvent) {
  return inEvent->m_When;
}

// Only a mouse-down and a control's click, track and hit become mouseDown, and an Apple event
// becomes a high-level event; every other event still fills the record, as nullEvent, and the
// function returns false.
Boolean ConvertEventRefToEventRecord(EventRef inEvent, EventRecord* outEvent) {
  if (inEvent == nullptr || outEvent == nullptr)
    return false;
  const bool mouse = inEvent->m_Class == kEventClassMouse && inEvent->m_Kind == kEventMouseDown;
  const bool control =
      inEvent->m_Class == kEventClassControl &&
      (inEvent->m_Kind == kEventControlClick || inEvent->m_Kind == kEventControlTrack ||
       inEvent->m_Kind == kEventControlHit);
  EventRecord record{};
  record.what = mouse || control ? mouseDown : nullEvent;
  // Seconds become ticks, sixty to the second: an event at 2.5 seconds gives 150.
  record.when = static_cast<UInt32>(inEvent->m_When * 60);
  if (inEvent->m_Class == kEventClassAppleEvent && inEvent->m_Kind == kEventAppleEvent) {
    // A high-level event: the message is the Apple event's class, the point its ID.
    AEEventID id = 0;
    record.what = kHighLevelEvent;
    // A missing class or ID parameter leaves the message or the ID at zero.
    standin_tb::Get(inEvent, kEventParamAEEventClass, typeType, &record.message);
    standin_tb::Get(inEvent, kEventParamAEEventID, typeType, &id);
    static_assert(sizeof id == sizeof record.where, "the ID travels in the point");
    // The ID is copied bytewise because the point's two shorts hold its four bytes.
    std::memcpy(&record.where, &id, sizeof id);
    record.modifiers = static_cast<EventModifiers>(GetCurrentEventKeyModifiers());
    *outEvent = record;
    return true;
  }
  // A control's track and hit events give its mouse in its own coordinates: the record's is
  // global.
  const bool local = control && inEvent->m_Kind != kEventControlClick;
  HIPoint point{0, 0};
  ControlRef view = nullptr;
  if (local && standin_tb::Get(inEvent, kEventParamMouseLocation, typeHIPoint, &point) &&
      standin_tb::Get(inEvent, kEventParamDirectObject, typeControlRef, &view) && view) {
    const HIPoint global = standin_tb::ViewToGlobal(standin_tb::View(view), point);
    // A Point holds the vertical coordinate first, so y goes before x.
    record.where = Point{static_cast<short>(global.y), static_cast<short>(global.x)};
  } else {
    // Without a mouse location the point stays at zero, from the zeroed record.
    standin_tb::Get(inEvent, kEventParamMouseLocation, typeQDPoint, &record.where);
  }
  UInt32 modifiers = GetCurrentEventKeyModifiers();
  // The current modifiers serve as the default, replaced by the event's own when it carries them.
  standin_tb::Get(inEvent, kEventParamKeyModifiers, typeUInt32, &modifiers);
  record.modifiers = static_cast<EventModifiers>(modifiers);
  *outEvent = record;
  // True only for an event that became a mouse-down.
  return record.what != nullEvent;
}

// A parameter of the same name is replaced, not added; the bytes are copied, and a zero size with
// a null pointer stores an empty value.
OSStatus SetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inType,
                           UInt32 inSize, const void* inPtr) {
  if (OSStatus err = standin_tb::EnterCall("SetEventParameter"))
    return err;
  if (inEvent == nullptr || (inPtr == nullptr && inSize > 0))
    return paramErr;
  auto bytes = static_cast<const UInt8*>(inPtr);
  inEvent->m_Params[inName] =
      StandIn_Event::Param{inType, std::vector<UInt8>(bytes, bytes + inSize)};
  return noErr;
}

// The stored type, or typeWildCard, returns the bytes unchanged; the only coercions are between
// QuickDraw and HI points, and any other type asked for fails with errAECoercionFail.
OSStatus GetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inDesiredType,
                           EventParamType* outActualType, UInt32 inBufferSize,
                           UInt32* outActualSize, void* outData) {
  if (OSStatus err = standin_tb::EnterCall("GetEventParameter"))
    return err;
  if (inEvent == nullptr)
    return paramErr;
  auto found = inEvent->m_Params.find(inName);
  if (found == inEvent->m_Params.end())
    return eventParameterNotFoundErr;
  const StandIn_Event::Param& param = found->second;
  std::vector<UInt8> value;
  EventParamType type = param.type;
  if (inDesiredType == typeWildCard || inDesiredType == param.type) {
    value = param.bytes;
  } else if (inDesiredType == typeHIPoint && param.type == typeQDPoint &&
             param.bytes.size() == sizeof(Point)) {
    Point qd;
    std::memcpy(&qd, param.bytes.data(), sizeof qd);
    // The horizontal coordinate becomes x: Point{v 10, h 20} gives (20, 10).
    CGPoint hi = CGPointMake(qd.h, qd.v);
    value.assign(reinterpret_cast<UInt8*>(&hi), reinterpret_cast<UInt8*>(&hi) + sizeof hi);
    type = typeHIPoint;
  } else if (inDesiredType == typeQDPoint && param.type == typeHIPoint &&
             param.bytes.size() == sizeof(CGPoint)) {
    CGPoint hi;
    std::memcpy(&hi, param.bytes.data(), sizeof hi);
    // The cast truncates toward zero: (20.7, 10.2) gives v 10, h 20.
    Point qd{static_cast<short>(hi.y), static_cast<short>(hi.x)};
    value.assign(reinterpret_cast<UInt8*>(&qd), reinterpret_cast<UInt8*>(&qd) + sizeof qd);
    type = typeQDPoint;
  } else {
    return errAECoercionFail;
  }
  if (outActualType)
    *outActualType = type;
  if (outActualSize)
    *outActualSize = static_cast<UInt32>(value.size());
  if (outData && !value.empty())
    std::memcpy(outData, value.data(), std::min<std::size_t>(inBufferSize, value.size()));
  return noErr;
}

OSStatus RemoveEventParameter(EventRef inEvent, EventParamName inName) {
  if (OSStatus err = standin_tb::EnterCall("RemoveEventParameter"))
    return err;
  if (inEvent == nullptr)
    return paramErr;
  return inEvent->m_Params.erase(inName) ? noErr : eventParameterNotFoundErr;
}

// One application target lives in the shared state for the life of the program.
EventTargetRef GetApplicationEventTarget() {
  return &TheEventState().application;
}

// Every object's target lies in its core, which is how windows, controls and menus get theirs
// below.
EventTargetRef HIObjectGetEventTarget(HIObjectRef inObject) {
  return inObject ? &inObject->StandInCore().target : nullptr;
}

EventTargetRef GetWindowEventTarget(WindowRef inWindow) {
  return HIObjectGetEventTarget(inWindow);
}

EventTargetRef GetControlEventTarget(ControlRef inControl) {
  return HIObjectGetEventTarget(inControl);
}

EventTargetRef GetMenuEventTarget(MenuRef inMenu) {
  return HIObjectGetEventTarget(inMenu);
}

OSStatus InstallEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, UInt32 inNumTypes,
                             const EventTypeSpec* inList, void* inUserData,
                             EventHandlerRef* outRef) {
  if (outRef)
    *outRef = nullptr;
  // A count of zero may come with a null list, giving a handler with no types.
  if (inTarget == nullptr || inHandler == nullptr || (inNumTypes > 0 && inList == nullptr))
    return paramErr;
  if (OSStatus err = standin_tb::EnterCall("InstallEventHandler"))
    return err;
  auto handler = std::make_shared<StandIn_EventHandler>();
  handler->proc = inHandler;
  handler->types.assign(inList, inList + inNumTypes);
  handler->userData = inUserData;
  handler->target = inTarget;
  handler->ref = NewSerialRef<EventHandlerRef>();
  // Inserted at the front, so the newest handler of a target runs first in its chain.
  inTarget->handlers.insert(inTarget->handlers.begin(), handler);
  // The table maps the serial reference to the handler, and that is the only way a reference is
  // resolved back to it.
  TheEventState().handlers.emplace(handler->ref, handler);
  if (outRef)
    *outRef = handler->ref;
  return noErr;
}

namespace {

// The installed handler of a reference; null for one removed (also with its target's object),
// where the Mac would crash.
StandIn_EventHandler* FindHandler(EventHandlerRef ref) {
  auto found = TheEventState().handlers.find(ref);
  return found == TheEventState().handlers.end() ? nullptr : found->second.get();
}

}  // namespace

OSStatus RemoveEventHandler(EventHandlerRef inHandlerRef) {
  if (OSStatus err = standin_tb::EnterCall("RemoveEventHandler"))
    return err;
  auto found = TheEventState().handlers.find(inHandlerRef);
  if (found == TheEventState().handlers.end())
    return paramErr;
  // This copy keeps the handler alive while it leaves the table and its target's list; a dispatch
  // under way holds its own share of the handler.
  const std::shared_ptr<StandIn_EventHandler> handler = found->second;
  TheEventState().handlers.erase(found);
  handler->removed = true;  // a dispatch under way skips it
  auto& handlers = handler->target->handlers;
  handlers.erase(std::remove(handlers.begin(), handlers.end(), handler), handlers.end());
  return noErr;
}

OSStatus AddEventTypesToHandler(EventHandlerRef inHandlerRef, UInt32 inNumTypes,
                                const EventTypeSpec* inList) {
  if (OSStatus err = standin_tb::EnterCall("AddEventTypesToHandler"))
    return err;
  StandIn_EventHandler* handler = FindHandler(inHandlerRef);
  if (handler == nullptr)
    return paramErr;
  // Appended as given; duplicates are kept.
  handler->types.insert(handler->types.end(), inList, inList + inNumTypes);
  return noErr;
}

OSStatus RemoveEventTypesFromHandler(EventHandlerRef inHandlerRef, UInt32 inNumTypes,
                                     const EventTypeSpec* inList) {
  if (OSStatus err = standin_tb::EnterCall("RemoveEventTypesFromHandler"))
    return err;
  StandIn_EventHandler* handler = FindHandler(inHandlerRef);
  if (handler == nullptr)
    return paramErr;
  auto& types = handler->types;
  for (UInt32 i = 0; i < inNumTypes; ++i) {
    // Each listed type removes every matching entry, duplicates included; a type not present is
    // ignored.
    types.erase(std::remove_if(types.begin(), types.end(),
                               [&](const EventTypeSpec& spec) {
                                 return spec.eventClass == inList[i].eventClass &&
                                        spec.eventKind == inList[i].eventKind;
                               }),
                types.end());
  }
  return noErr;
}

OSStatus CallNextEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent) {
  if (OSStatus err = standin_tb::EnterCall("CallNextEventHandler"))
    return err;
  if (inCallRef == nullptr || inEvent == nullptr)
    return paramErr;
  // Continues the same call record from its next step instead of starting the chain again.
  return RunSteps(inCallRef, inEvent);
}

OSStatus SendEventToEventTarget(EventRef inEvent, EventTargetRef inTarget) {
  if (OSStatus err = standin_tb::EnterCall("SendEventToEventTarget"))
    return err;
  if (inEvent == nullptr || inTarget == nullptr)
    return paramErr;
  if (TheEventState().queue.watcher) {
    QueueLock lock(TheEventState().queue.mutex);
    Log(false, inEvent, inTarget);
  }
  // The event and every owner along the chain stay alive until the dispatch ends, even if a
  // handler releases them.
  ChainHold hold;
  RetainEvent(inEvent);
  OpaqueEventHandlerCallRef call;
  // The whole chain is built before any handler runs, so a handler installed during the dispatch
  // does not take part in it; a target with no owner ends the chain, and its standard step is the
  // application's handling.
  for (EventTargetRef target = inTarget; target != nullptr;) {
    StandIn_HIObject* owner = target->owner;
    if (owner)
      hold.Hold(owner);
    for (const auto& handler : target->handlers)
      call.steps.push_back({handler, owner});
    call.steps.push_back({nullptr, owner});
    // Each target's handlers come before its standard step, and the parent's steps follow after
    // both.
    target = owner ? owner->ParentTarget() : nullptr;
  }
  const OSStatus result = RunSteps(&call, inEvent);
  ReleaseEvent(inEvent);
  return result;
}

EventQueueRef GetMainEventQueue() {
  // Both queue functions return the same main queue.
  return &TheEventState().mainQueue;
}

EventQueueRef GetCurrentEventQueue() {
  return &TheEventState().mainQueue;
}

OSStatus PostEventToQueue(EventQueueRef inQueue, EventRef inEvent, EventPriority inPriority) {
  // The queue is only checked for null: every post goes into the one shared queue.
  if (inQueue == nullptr || inEvent == nullptr)
    return paramErr;
  if (OSStatus err = standin_tb::EnterCall("PostEventToQueue"))
    return err;
  EventTargetRef target = GetApplicationEventTarget();
  // The event's post-target parameter, when present, replaces the application as the target.
  standin_tb::Get(inEvent, kEventParamPostTarget, typeEventTargetRef, &target);
  {
    SharedQueue& queue = TheEventState().queue;
    QueueLock lock(queue.mutex);
    // An event already waiting in the queue cannot be posted a second time.
    if (inEvent->m_Queued)
      return eventAlreadyPostedErr;
    Log(true, inEvent, target);
    // The queue holds its own reference until the event is taken, removed or dropped.
    RetainEvent(inEvent);
    inEvent->m_Queued = true;
    // The event goes in before the first of lower priority, so higher priorities come first and
    // equal ones keep posting order: posted at standard into high, standard, standard, low, it
    // lands just before low.
    auto place = std::find_if(queue.events.begin(), queue.events.end(),
                              [&](const Queued& q) { return q.priority < inPriority; });
    queue.events.insert(place, Queued{inEvent, target, inPriority});
  }
  // The main thread posts only while it runs, never while its loop waits.
  if (std::this_thread::get_id() != TheEventState().toolboxThread)
    StandIn_CurrentInputSource().Wake();
  return noErr;
}

OSStatus RemoveEventFromQueue(EventQueueRef, EventRef inEvent) {
  if (OSStatus err = standin_tb::EnterCall("RemoveEventFromQueue"))
    return err;
  {
    SharedQueue& queue = TheEventState().queue;
    QueueLock lock(queue.mutex);
    auto found = std::find_if(queue.events.begin(), queue.events.end(),
                              [&](const Queued& q) { return q.event == inEvent; });
    if (found == queue.events.end())
      return eventNotInQueueErr;
    queue.events.erase(found);
    inEvent->m_Queued = false;
  }
  // The queue's reference is given up after the lock is released.
  ReleaseEvent(inEvent);
  return noErr;
}

EventTime GetCurrentEventTime() {
  return standin_tb::ClockNow();
}

UInt32 GetCurrentEventKeyModifiers() {
  return TheEventState().modifiers;
}

namespace {

// Takes the first queued event; false when the queue is empty.
bool TakeQueued(Queued* next) {
  // The queue's reference passes to the caller with the event, which is why the caller releases it
  // after delivery.
  SharedQueue& queue = TheEventState().queue;
  QueueLock lock(queue.mutex);
  if (queue.events.empty())
    return false;
  *next = queue.events.front();
  queue.events.pop_front();
  next->event->m_Queued = false;
  return true;
}

bool QueueEmpty() {
  SharedQueue& queue = TheEventState().queue;
  QueueLock lock(queue.mutex);
  return queue.events.empty();
}

}  // namespace

long standin_tb::DeliverQueued(bool stopAtQuit) {
  long delivered = 0;
  Queued next{};
  // At most 10000 events per call, so events that keep posting events cannot hold the loop here;
  // with stopAtQuit the delivery ends as soon as quit is set.
  while (delivered < 10000 && !(stopAtQuit && TheEventState().quit) && TakeQueued(&next)) {
    SendEventToEventTarget(next.event, next.target);
    ReleaseEvent(next.event);
    ++delivered;
  }
  return delivered;
}

namespace {

// The next firing of a timer fired at its due time when the clock reads now: one interval on,
// or, for a timer that fell behind, the first of its times after now (it fires once, not once
// per missed interval).
void Reschedule(TimerRecord& timer, EventTime now) {
  // A timer with no positive interval fires once: a fire time of -1 leaves it installed but
  // unscheduled.
  if (timer.interval <= 0) {
    timer.fireTime = -1.0;
    return;
  }
  EventTime next = timer.fireTime + timer.interval;
  // A timer at 10 every 2 seconds, fired at 15.5: next is 12, the step adds floor((15.5 - 12) / 2
  // + 1) * 2 = 4, giving 16.
  if (next <= now)
    next += std::floor((now - next) / timer.interval + 1) * timer.interval;
  while (next <= now)  // rounding
    next += timer.interval;
  timer.fireTime = next;
}

// Whether a timer is to fire by a time: scheduled by then and not firing now.
bool Due(const TimerRecord& timer, EventTime by) {
  // A negative fire time means not scheduled.
  return !timer.firing && timer.fireTime >= 0 && timer.fireTime <= by;
}

// The timer due first at or before time (earlier installation first among equals), else null.
EventLoopTimerRef FirstDueBy(EventTime time) {
  EventLoopTimerRef first = nullptr;
  EventTime firstTime = 0;
  // The map is ordered by reference, and references grow with each installation; the strict
  // comparison keeps the earlier timer among equal times.
  for (const auto& [ref, timer] : TheEventState().timers) {
    if (!Due(*timer, time))
      continue;
    if (first == nullptr || timer->fireTime < firstTime) {
      first = ref;
      firstTime = timer->fireTime;
    }
  }
  return first;
}

// Fires one timer (rescheduled first, so that it may remove or set itself again) and delivers
// what its firing queued. While its procedure runs the timer is not due: a modal loop that the
// procedure runs fires the other timers, never this one again inside itself.
void Fire(EventLoopTimerRef ref, EventTime now) {
  TimerRecord& timer = *FindTimer(ref);
  // Procedure and data are read first, because the procedure may remove the timer and destroy its
  // record.
  const EventLoopTimerUPP proc = timer.proc;
  void* const userData = timer.userData;
  // Rescheduling before the call lets a procedure that sets its own next fire time, or removes
  // itself, have the last word.
  Reschedule(timer, now);
  timer.firing = true;
  try {
    proc(ref, userData);  // may remove the timer: it is looked up again afterwards
  } catch (...) {
    std::fprintf(stderr, "Carbon event stand-in: exception left a timer\n");
    ++TheEventState().exceptions;
  }
  if (TimerRecord* left = FindTimer(ref))
    left->firing = false;
}

// The loop's round of timers: each timer due now fires once, however far behind it is.
void FireDueTimers() {
  // One clock reading serves the whole round, so a timer rescheduled by its own firing is not due
  // again in it.
  const EventTime now = standin_tb::ClockNow();
  // Most turns of the loop find one timer due, or none: no list is made for those.
  EventLoopTimerRef first = nullptr;
  std::size_t dueCount = 0;
  // Counts the due timers while remembering the first, so the common case builds no list.
  for (const auto& [ref, timer] : TheEventState().timers)
    if (Due(*timer, now) && dueCount++ == 0)
      first = ref;
  if (dueCount == 0)
    return;
  if (dueCount == 1) {
    // Once quit is set, no further timer fires and no further events are delivered by this round.
    if (!TheEventState().quit) {
      Fire(first, now);
      DeliverQueued(true);
    }
    return;
  }
  std::vector<EventLoopTimerRef> due;
  for (const auto& [ref, timer] : TheEventState().timers)
    if (Due(*timer, now))
      due.push_back(ref);
  // Stable, so timers due at the same time keep the map's order of installation.
  std::stable_sort(due.begin(), due.end(), [](EventLoopTimerRef a, EventLoopTimerRef b) {
    return FindTimer(a)->fireTime < FindTimer(b)->fireTime;
  });
  for (EventLoopTimerRef ref : due) {
    if (TheEventState().quit)
      return;
    const TimerRecord* timer = FindTimer(ref);
    if (timer == nullptr || !Due(*timer, now))
      continue;  // removed or set again by an earlier firing
    Fire(ref, now);
    DeliverQueued(true);
  }
}

}  // namespace

// Each turn delivers queued events, then fires due timers, and takes input only while the queue is
// empty; set-aside inputs come before new ones, and a source that runs out ends the loop with
// ranDry set.
void RunApplicationEventLoop() {
  EventState& s = TheEventState();
  // Reset, so the loop can be run again after an earlier quit.
  s.quit = false;
  s.ranDry = false;
  // The launch documents are posted before the first turn, so they are delivered first.
  standin_ae::PostLaunchDocuments();
  StandIn_InputSource& source = StandIn_CurrentInputSource();
  while (!s.quit) {
    DeliverQueued(true);
    if (s.quit)
      break;
    FireDueTimers();
    if (s.quit)
      break;
    if (!QueueEmpty())
      continue;
    StandIn_Input input;
    if (s.setAside.Take(input)) {
      StandIn_DeliverInput(input);
      continue;
    }
    if (source.Exhausted()) {
      s.ranDry = true;
      break;
    }
    // The wait ends no later than the next timer, or at once when something is queued; a false
    // return just starts another turn.
    if (source.NextInput(StandIn_NextLoopWake(kEventDurationForever), input))
      StandIn_DeliverInput(input);
  }
}

namespace {

// What a tracking loop takes: the user's hand on the mouse and the keyboard.
bool TrackingTakes(StandIn_InputKind kind) {
  switch (kind) {
    case StandIn_InputKind::MouseDown:
    case StandIn_InputKind::MouseUp:
    case StandIn_InputKind::MouseMoved:
    case StandIn_InputKind::Wheel:
    case StandIn_InputKind::KeyDown:
    case StandIn_InputKind::KeyUp:
    case StandIn_InputKind::ModifiersChanged:
    case StandIn_InputKind::Text:
      return true;
    case StandIn_InputKind::WindowActivate:
    case StandIn_InputKind::WindowClose:
    case StandIn_InputKind::WindowCollapse:
    case StandIn_InputKind::WindowExpand:
    case StandIn_InputKind::OpenDocuments:
      return false;
  }
  return false;
}

// Serves modal and tracking loops, doing the application loop's work between inputs; it ends with
// kInput, with kEnd when the source runs out, or with kDeadline once the clock reaches a finite
// deadline.
standin_tb::ModalWait NextInputOfLoop(EventTime deadline, StandIn_Input& input, bool tracking) {
  using standin_tb::ModalWait;
  StandIn_InputSource& source = StandIn_CurrentInputSource();
  EventState& s = TheEventState();
  for (;;) {
    // What the application loop would do meanwhile: once it is told to quit, both stop.
    DeliverQueued(true);
    FireDueTimers();
    if (!QueueEmpty() && !s.quit)
      continue;  // the timers posted more
    // Only a modal loop takes inputs set aside; a tracking loop leaves them for a later loop.
    if (!tracking && s.setAside.Take(input))
      return ModalWait::kInput;
    if (source.NextInput(StandIn_NextLoopWake(deadline), input)) {
      // Inputs a tracking loop does not take, such as window activation or opening documents, are
      // kept for later rather than lost.
      if (!tracking || TrackingTakes(input.kind))
        return ModalWait::kInput;
      s.setAside.Keep(input);
      continue;
    }
    if (source.Exhausted())
      return ModalWait::kEnd;
    if (deadline != kEventDurationForever && standin_tb::ClockNow() >= deadline)
      return ModalWait::kDeadline;
  }
}

}  // namespace

standin_tb::ModalWait standin_tb::NextModalInputBy(EventTime deadline, StandIn_Input& input) {
  // A modal loop takes every kind of input, set-aside ones included.
  return NextInputOfLoop(deadline, input, false);
}

bool standin_tb::NextModalInput(StandIn_Input& input) {
  // False both when the input ran out and on any other end of the wait.
  return NextModalInputBy(kEventDurationForever, input) == ModalWait::kInput;
}

standin_tb::ModalWait standin_tb::NextTrackingInputBy(EventTime deadline, StandIn_Input& input) {
  // A tracking loop takes only mouse, keyboard, wheel and text input.
  return NextInputOfLoop(deadline, input, true);
}

bool standin_tb::NextTrackingInput(StandIn_Input& input) {
  return NextTrackingInputBy(kEventDurationForever, input) == ModalWait::kInput;
}

void standin_tb::SetAsideInputs::Keep(const StandIn_Input& input) {
  // The window is retained so its pointer stays comparable until the input is taken.
  if (input.window)
    RetainWindow(input.window);
  m_Inputs.push_back(input);
}

bool standin_tb::SetAsideInputs::Take(StandIn_Input& input) {
  while (!m_Inputs.empty()) {
    StandIn_Input next = std::move(m_Inputs.front());
    m_Inputs.pop_front();
    // An input whose window is no longer valid is skipped; the retain taken by Keep is released
    // either way.
    const bool there = next.window == nullptr || IsValidWindowPtr(next.window);
    if (next.window)
      ReleaseWindow(next.window);
    if (!there)
      continue;
    input = std::move(next);
    return true;
  }
  return false;
}

void standin_tb::SetAsideInputs::Clear() {
  StandIn_Input dropped;
  // Draining through Take releases the retain of every input still kept.
  while (Take(dropped)) {
  }
}

void QuitApplicationEventLoop() {
  // Setting the flag alone would not end a loop blocked waiting for input, so the source is woken
  // too.
  TheEventState().quit = true;
  StandIn_CurrentInputSource().Wake();
}

EventLoopRef GetMainEventLoop() {
  return &TheEventState().mainLoop;
}

EventLoopRef GetCurrentEventLoop() {
  return &TheEventState().mainLoop;
}

OSStatus InstallEventLoopTimer(EventLoopRef inEventLoop, EventTimerInterval inFireDelay,
                               EventTimerInterval inInterval, EventLoopTimerUPP inTimerProc,
                               void* inTimerData, EventLoopTimerRef* outTimer) {
  if (outTimer)
    *outTimer = nullptr;
  // A timer needs a loop and a procedure; a null output pointer is allowed.
  if (inEventLoop == nullptr || inTimerProc == nullptr)
    return paramErr;
  if (OSStatus err = standin_tb::EnterCall("InstallEventLoopTimer"))
    return err;
  auto timer = std::make_unique<TimerRecord>(TimerRecord{
      inTimerProc, inTimerData, standin_tb::ClockNow() + std::max(0.0, inFireDelay), inInterval});
  const EventLoopTimerRef ref = NewSerialRef<EventLoopTimerRef>();
  TheEventState().timers.emplace(ref, std::move(timer));
  if (outTimer)
    *outTimer = ref;
  return noErr;
}

OSStatus RemoveEventLoopTimer(EventLoopTimerRef inTimer) {
  if (OSStatus err = standin_tb::EnterCall("RemoveEventLoopTimer"))
    return err;
  // The record goes at once; Fire looks the timer up again after its procedure, so removal from
  // inside it is allowed.
  return TheEventState().timers.erase(inTimer) ? OSStatus(noErr) : OSStatus(paramErr);
}

OSStatus SetEventLoopTimerNextFireTime(EventLoopTimerRef inTimer, EventTimerInterval inNextFire) {
  if (OSStatus err = standin_tb::EnterCall("SetEventLoopTimerNextFireTime"))
    return err;
  TimerRecord* timer = FindTimer(inTimer);
  if (timer == nullptr)
    return paramErr;
  // A negative delay unschedules the timer, which stays installed; any other delay counts from the
  // current clock.
  timer->fireTime = inNextFire < 0 ? -1.0 : standin_tb::ClockNow() + inNextFire;
  return noErr;
}

// The earliest fire time among scheduled timers that are not firing, or kEventDurationForever when
// there is none.
EventTime StandIn_NextTimerFireTime() {
  EventTime next = kEventDurationForever;
  for (const auto& entry : TheEventState().timers) {
    const EventTime time = entry.second->fireTime;
    if (!entry.second->firing && time >= 0 && (next == kEventDurationForever || time < next))
      next = time;
  }
  return next;
}

EventTime StandIn_NextLoopWake(EventTime deadline) {
  // Once the application loop is told to quit, its timers and queue are left to it.
  if (TheEventState().quit)
    return deadline;
  // Queued events mean the loop should not wait at all.
  if (!QueueEmpty())
    return standin_tb::ClockNow();
  const EventTime timer = StandIn_NextTimerFireTime();
  // The earlier of the deadline and the next timer: with a deadline of 10 and a timer at 12, 10;
  // with no deadline, 12.
  return deadline == kEventDurationForever || (timer != kEventDurationForever && timer < deadline)
             ? timer
             : deadline;
}

void StandIn_UseLiveClock(bool live) {
  standin_tb::ClockSetLive(live);
}

void StandIn_AdvanceClock(EventTimerInterval seconds) {
  // A negative span counts as zero.
  const EventTime end = standin_tb::ClockNow() + std::max(0.0, seconds);
  // An idle loop over that span: each timer fires at each of its times.
  while (EventLoopTimerRef due = FirstDueBy(end)) {
    // The clock moves to each due time in turn: a timer due at 1 every second, advanced by 3 from
    // 0, fires at 1, 2 and 3.
    const EventTime time = FindTimer(due)->fireTime;
    standin_tb::ClockMoveTo(time);
    // The later of the two readings is used, should the clock already read past the due time.
    Fire(due, std::max(time, standin_tb::ClockNow()));
    // Delivered regardless of quit, so that events posted by a firing reach their targets even
    // after a quit.
    DeliverQueued(false);
  }
  standin_tb::ClockMoveTo(end);
}

void StandIn_SetKeyModifiers(UInt32 modifiers) {
  // Read back by GetCurrentEventKeyModifiers and used as the default modifiers of converted event
  // records.
  TheEventState().modifiers = modifiers;
}
