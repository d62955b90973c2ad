/*
 * Lets an object have itself deleted later from the main event loop. PostDeletion marks the object
 * once and either queues a custom event or, while any Busy is alive, leaves a waiting flag that
 * the last Busy turns into Queue(). Queue installs an application handler and posts an event that
 * both carry the object's pointer. HandleDeletion matches that pointer, drops the handler and
 * event, and deletes the object unless a Busy began meanwhile.
 */
#include "PPXA/PPXA_SelfDeleting.h"

namespace PPXA {

namespace {

constexpr UInt32 kEventClassSelfDeleting = 0x50505841;  // 'PPXA'
constexpr UInt32 kEventDeletionDue = 0x64656C65;        // 'dele'

}  // namespace

SelfDeleting::Busy::Busy(SelfDeleting& object) : m_Object(object) {
  ++m_Object.m_BusyCount;
}

SelfDeleting::Busy::~Busy() {
  // The flag is cleared before queueing, so a later return of the count to zero does not queue a
  // second deletion.
  if (--m_Object.m_BusyCount == 0 && m_Object.m_DeletionWaits) {
    m_Object.m_DeletionWaits = false;
    m_Object.Queue();
  }
}

SelfDeleting::~SelfDeleting() {
  // Taking the event off the queue first means it is never delivered to a handler whose object is
  // gone; Unqueue then removes the handler and releases the event.
  if (m_Queued != nullptr)
    RemoveEventFromQueue(GetMainEventQueue(), m_Queued);
  Unqueue();
}

void SelfDeleting::PostDeletion() {
  if (m_DeletionPosted)
    return;
  m_DeletionPosted = true;
  if (m_BusyCount > 0)
    m_DeletionWaits = true;
  else
    Queue();
}

void SelfDeleting::Queue() {
  static const EventTypeSpec kDeletion = {kEventClassSelfDeleting, kEventDeletionDue};
  EventRef event = nullptr;
  // If either call fails, Unqueue removes any handler already installed and nothing is posted.
  if (InstallApplicationEventHandler(HandleDeletion, 1, &kDeletion, this, &m_Handler) != noErr ||
      CreateEvent(nullptr, kEventClassSelfDeleting, kEventDeletionDue, 0, kEventAttributeNone,
                  &event) != noErr) {
    Unqueue();
    return;
  }
  // Recorded before the post, so a failure below, or the destructor, can release the event.
  m_Queued = event;
  SelfDeleting* self = this;
  EventTargetRef const target = GetApplicationEventTarget();
  // Each object with a queued deletion has its own application handler, so the direct object tells
  // each handler whether the event is its own.
  if (SetEventParameter(event, kEventParamDirectObject, typeVoidPtr, sizeof self, &self) != noErr ||
      SetEventParameter(event, kEventParamPostTarget, typeEventTargetRef, sizeof target, &target) !=
          noErr ||
      PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard) != noErr)
    Unqueue();
}

void SelfDeleting::Unqueue() {
  if (m_Handler != nullptr)
    RemoveEventHandler(m_Handler);
  m_Handler = nullptr;
  if (m_Queued != nullptr)
    ReleaseEvent(m_Queued);
  m_Queued = nullptr;
}

OSStatus SelfDeleting::HandleDeletion(EventHandlerCallRef, EventRef event, void* data) {
  auto* const self = static_cast<SelfDeleting*>(data);
  SelfDeleting* object = nullptr;
  if (GetEventParameter(event, kEventParamDirectObject, typeVoidPtr, nullptr, sizeof object,
                        nullptr, &object) != noErr ||
      object != self)
    return eventNotHandledErr;  // another object's deletion
  // Unqueue empties m_Queued, so the destructor that follows does not try to remove the event from
  // the queue.
  self->Unqueue();
  if (self->m_BusyCount > 0)
    self->m_DeletionWaits = true;
  else
    delete self;
  return noErr;
}

}  // namespace PPXA
