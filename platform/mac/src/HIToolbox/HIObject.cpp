// HIObject of the Mac stand-in (see HIToolbox/HIObject.h).
#include "../CoreFoundation/iStandInCFText.h"
#include "iStandInLiveCounts.h"
#include "iStandInToolbox.h"

#include <algorithm>

// One registered subclass: its id, its base id (empty for a plain object), the handler that hears
// construct and the class's events, and the data passed to that handler on construct. The classes
// map owns it.
class StandIn_HIObjectClass {
public:
  std::string m_ClassID;
  std::string m_BaseClassID;
  EventHandlerUPP m_Handler;
  // Copied from the caller's list at registration.
  std::vector<EventTypeSpec> m_Events;
  void* m_ConstructData;
};

standin_tb::ObjectState& standin_tb::TheObjectState() {
  // Allocated once and never freed.
  static ObjectState* state = new ObjectState;
  return *state;
}

namespace {

const char kViewClassID[] = "com.apple.hiview";
const char kToolbarItemClassID[] = "com.apple.hitoolbaritem";

using standin_tb::TheObjectState;

// A plain HIObject (a subclass with no base class).
class PlainObject final : public StandIn_HIObject {
public:
  // No class id is set here; HIObjectCreate sets and counts it.
  PlainObject() : StandIn_HIObject(standin_tb::HIObjectTypeID()) {}
};

}  // namespace

namespace standin_tb {

CFTypeID HIObjectTypeID() {
  // Registered on the first call only; later calls return the same id.
  static const CFTypeID id = StandIn_CFRegisterType();
  return id;
}

void CountInstance(const std::string& classID, int delta) {
  // operator[] starts an unseen class at zero; creation adds 1 and the destructor takes 1 off.
  TheObjectState().live[classID] += delta;
}

std::u16string Units(CFStringRef text) {
  // A null string gives an empty result.
  return text ? text->Units() : std::u16string();
}

// The one conversion: surrogate pairs stay one character.
std::string Utf8(CFStringRef text) {
  return standin_cf::Utf8Of(text);
}

CFStringRef NewString(const std::string& utf8) {
  return standin_cf::NewStringFromUtf8(utf8);
}

}  // namespace standin_tb

StandIn_HIObject::StandIn_HIObject(CFTypeID typeID) : StandIn_CFObject(typeID), m_Core(new Core) {
  // The event target records its owner, which links handlers on it back to this object.
  m_Core->target.owner = this;
}

StandIn_HIObject::~StandIn_HIObject() {
  standin_tb::RemoveAllHandlers(m_Core->target);
  // Only counted objects, those with a class id, are counted down, keeping the live count
  // balanced.
  if (!m_Core->classID.empty())
    standin_tb::CountInstance(m_Core->classID, -1);
}

// By default every event goes unhandled; subclasses override this.
OSStatus StandIn_HIObject::StandardHandler(EventRef) {
  return eventNotHandledErr;
}

EventTargetRef StandIn_HIObject::ParentTarget() const {
  return nullptr;
}

void StandIn_HIObject::WillFree() const {
  auto self = const_cast<StandIn_HIObject*>(this);
  // Only objects whose construct succeeded get the destruct event, sent while the subclass handler
  // is still installed on the target.
  if (m_Core->subclass != nullptr) {
    standin_tb::EventHolder destruct(kEventClassHIObject, kEventHIObjectDestruct);
    HIObjectRef object = self;
    destruct.Set(kEventParamHIObjectInstance, typeHIObjectRef, object);
    destruct.SendTo(&m_Core->target);
  }
  self->Finalize();
  // Queued events and handlers go only after Finalize, so nothing reaches the object once it is
  // finalised.
  standin_tb::DropQueuedEventsFor(&m_Core->target);
  standin_tb::RemoveAllHandlers(m_Core->target);
}

OSStatus HIObjectRegisterSubclass(CFStringRef inClassID, CFStringRef inBaseClassID, OptionBits,
                                  EventHandlerUPP inConstructProc, UInt32 inNumEvents,
                                  const EventTypeSpec* inEventList, void* inConstructData,
                                  HIObjectClassRef* outClassRef) {
  // Cleared first, so every failure leaves it null.
  if (outClassRef)
    *outClassRef = nullptr;
  if (inClassID == nullptr || inConstructProc == nullptr)
    return paramErr;
  if (OSStatus err = standin_tb::EnterCall("HIObjectRegisterSubclass"))
    return err;
  const std::string id = standin_tb::Utf8(inClassID);
  const std::string base = inBaseClassID ? standin_tb::Utf8(inBaseClassID) : std::string();
  // Any other base id is refused with paramErr.
  if (!base.empty() && base != kViewClassID && base != kToolbarItemClassID)
    return paramErr;  // the stand-in subclasses plain objects, views and toolbar items only
  auto& classes = TheObjectState().classes;
  // An id can be registered once at a time; HIObjectUnregisterClass frees it again.
  if (classes.count(id))
    return hiObjectClassExistsErr;
  auto cls = std::make_unique<StandIn_HIObjectClass>(StandIn_HIObjectClass{
      id, base, inConstructProc, std::vector<EventTypeSpec>(inEventList, inEventList + inNumEvents),
      inConstructData});
  // The caller's reference points at the map's object and stays valid until the class is
  // unregistered.
  if (outClassRef)
    *outClassRef = cls.get();
  classes.emplace(id, std::move(cls));
  return noErr;
}

OSStatus HIObjectUnregisterClass(HIObjectClassRef inClassRef) {
  if (OSStatus err = standin_tb::EnterCall("HIObjectUnregisterClass"))
    return err;
  if (inClassRef == nullptr)
    return paramErr;
  auto& classes = TheObjectState().classes;
  auto found = classes.find(inClassRef->m_ClassID);
  // The entry under the id must be this very class object.
  if (found == classes.end() || found->second.get() != inClassRef)
    return paramErr;
  // A class with live instances stays; operator[] creates a zero count for a class never
  // instantiated.
  if (TheObjectState().live[inClassRef->m_ClassID] > 0)
    return hiObjectClassHasInstancesErr;
  classes.erase(found);
  return noErr;
}

OSStatus HIObjectCreate(CFStringRef inClassID, EventRef inConstructData, HIObjectRef* outObject) {
  if (outObject == nullptr || inClassID == nullptr)
    return paramErr;
  *outObject = nullptr;
  if (OSStatus err = standin_tb::EnterCall("HIObjectCreate"))
    return err;
  const std::string id = standin_tb::Utf8(inClassID);
  auto found = TheObjectState().classes.find(id);
  if (found == TheObjectState().classes.end()) {
    // An unregistered id creates an object only for the view class, as a view with no subclass;
    // any other gives hiObjectClassIsAbstractErr.
    if (id == kViewClassID) {
      *outObject = standin_tb::NewHIViewObject(id);
      return noErr;
    }
    return hiObjectClassIsAbstractErr;
  }
  StandIn_HIObjectClass* cls = found->second.get();
  StandIn_HIObject* object = cls->m_BaseClassID.empty() ? new PlainObject
                             : cls->m_BaseClassID == kToolbarItemClassID
                                 ? standin_tb::NewToolbarItemObject()
                                 : standin_tb::NewHIViewObject(id);
  StandIn_HIObject::Core& core = object->StandInCore();
  // A class id already set by the object's maker is kept and not counted twice.
  if (core.classID.empty()) {
    core.classID = id;
    standin_tb::CountInstance(id, +1);
  }

  // Construct: the class's handler answers its instance data.
  standin_tb::EventHolder construct(kEventClassHIObject, kEventHIObjectConstruct);
  HIObjectRef ref = object;
  construct.Set(kEventParamHIObjectInstance, typeHIObjectRef, ref);
  // The handler is called directly, with no call ref and the class's construct data, and must put
  // its instance pointer back into the event as typeVoidPtr; noErr without it becomes paramErr.
  OSStatus status = cls->m_Handler(nullptr, construct.Get(), cls->m_ConstructData);
  void* instance = nullptr;
  if (status == noErr &&
      !standin_tb::Get(construct.Get(), kEventParamHIObjectInstance, typeVoidPtr, &instance))
    status = paramErr;
  if (status != noErr) {
    CFRelease(object);  // not yet a subclass instance: no destruct event
    return status;
  }
  core.subclass = cls;
  core.instance = instance;
  // From here the class's events on the object reach its handler with the instance as user data.
  InstallEventHandler(&core.target, cls->m_Handler, static_cast<UInt32>(cls->m_Events.size()),
                      cls->m_Events.data(), instance, nullptr);

  standin_tb::EventHolder initialize(kEventClassHIObject, kEventHIObjectInitialize);
  // Initialize carries the caller's construct parameters.
  if (inConstructData)
    initialize.Get()->m_Params = inConstructData->m_Params;
  status = initialize.SendTo(&core.target);
  // Not handled counts as success; any other error frees the object, which now hears destruct
  // because subclass is set.
  if (status != noErr && status != eventNotHandledErr) {
    CFRelease(object);
    return status;
  }
  *outObject = object;
  return noErr;
}

void* HIObjectDynamicCast(HIObjectRef inObject, CFStringRef inClassID) {
  if (inObject == nullptr || inClassID == nullptr)
    return nullptr;
  const StandIn_HIObject::Core& core = inObject->StandInCore();
  // Matches only the exact subclass id, not its base, and yields the instance pointer answered on
  // construct.
  return core.subclass && core.subclass->m_ClassID == standin_tb::Utf8(inClassID) ? core.instance
                                                                                  : nullptr;
}

Boolean HIObjectIsOfClass(HIObjectRef inObject, CFStringRef inObjectClassID) {
  if (inObject == nullptr || inObjectClassID == nullptr)
    return false;
  const std::string id = standin_tb::Utf8(inObjectClassID);
  const StandIn_HIObject::Core& core = inObject->StandInCore();
  // True for the object's own class id, its subclass's base id, or the view class id on any view
  // object.
  return core.classID == id || (core.subclass && core.subclass->m_BaseClassID == id) ||
         (id == kViewClassID && dynamic_cast<StandIn_HIView*>(inObject) != nullptr);
}

CFStringRef HIObjectCopyClassID(HIObjectRef inObject) {
  // A new string for the caller to release; null for a null object.
  return inObject ? standin_tb::NewString(inObject->StandInCore().classID) : nullptr;
}
