// The one way the Mac program's objects that own themselves (dialogs, sheets, the splash) go.
// An object never deletes itself: PostDeletion() queues one deletion event on the main queue,
// and the deletion runs when the application's event loop delivers it, with no call of the
// object's own on the stack. While a loop runs on the object's behalf (an alert or modal loop
// of its own, a tracking loop on its window, a sheet of its own), it holds a Busy; a deletion
// that arrives meanwhile waits, and is queued again when the last Busy ends. A deletion still
// queued when the object goes otherwise is taken off the queue. Main thread only.
#pragma once

#include <HIToolbox/CarbonEvents.h>

namespace PPXA {

class SelfDeleting {
public:
  // Holds the deletion of one object back while a loop on its behalf runs.
  class Busy {
  public:
    explicit Busy(SelfDeleting& object);
    ~Busy();
    Busy(Busy const&) = delete;
    Busy& operator=(Busy const&) = delete;

  private:
    SelfDeleting& m_Object;
  };

  SelfDeleting() = default;
  virtual ~SelfDeleting();
  SelfDeleting(SelfDeleting const&) = delete;
  SelfDeleting& operator=(SelfDeleting const&) = delete;

  // Queues the object's deletion once; later calls change nothing.
  void PostDeletion();
  bool IsDeletionPosted() const { return m_DeletionPosted; }

private:
  static OSStatus HandleDeletion(EventHandlerCallRef call, EventRef event, void* data);
  void Queue();
  void Unqueue();

  // While the deletion is queued: the event, and a handler of this object's own on the
  // application's target, so that an idle program holds none.
  EventRef m_Queued = nullptr;
  EventHandlerRef m_Handler = nullptr;
  int m_BusyCount = 0;
  bool m_DeletionPosted = false;
  bool m_DeletionWaits = false;
};

}  // namespace PPXA
