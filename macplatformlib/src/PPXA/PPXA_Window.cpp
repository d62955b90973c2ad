/*
 * Base for windows made from a nib. Initialize creates the window, stores the object's pointer in
 * a property and installs the handlers, and m_SysWindow adopts the window only after all of these
 * succeed. Close posts a close event once. DoWindowClose hides the window and posts the object's
 * deletion, after which the destructor disposes of the window.
 */
#include "PPXA/PPXA_Window.h"

#include "PPXA/iPPXA_Nib.h"

#include <HIToolbox/IBCarbonRuntime.h>
#include <PPx/PPxSignature.h>

namespace PPXA {

Window::~Window() {
  // The reference is taken out and the wrapper emptied before the window is disposed of here.
  WindowRef window = m_SysWindow.Get();
  m_SysWindow.Adopt(nullptr);
  if (window)
    DisposeWindow(window);
}

OSStatus Window::Initialize(CFStringRef nibName, CFStringRef windowName) {
  iPPXA_Nib nib(nibName);
  if (nib.Status() != noErr)
    return nib.Status();
  WindowRef window = nullptr;
  if (OSStatus status = CreateWindowFromNib(nib.Get(), windowName, &window))
    return status;
  Window* self = this;
  OSStatus status =
      SetWindowProperty(window, PPx::Signature::Get(), kWindowObjectTag, sizeof self, &self);
  if (status == noErr) {
    try {
      Install(GetWindowEventTarget(window));
    } catch (PPx::OSError const& e) {
      status = e.GetStatus();
    }
  }
  // On any failure the window is disposed of at once and m_SysWindow stays empty, so GetSysWindow
  // returns null.
  if (status != noErr) {
    DisposeWindow(window);
    return status;
  }
  m_SysWindow.Adopt(window);
  return noErr;
}

Window* Window::GetWindowObject(WindowRef window) {
  if (window == nullptr)
    return nullptr;
  Window* object = nullptr;
  ByteCount size = 0;
  if (GetWindowProperty(window, PPx::Signature::Get(), kWindowObjectTag, sizeof object, &size,
                        &object) != noErr ||
      size != sizeof object)
    return nullptr;
  return object;
}

HIViewRef Window::FindViewByID(ControlID const& id) const {
  return FindWindowViewByID(m_SysWindow.Get(), id);
}

void Window::Close() {
  // m_ClosePosted is set only when the post succeeds, so a failed post can be tried again.
  if (m_ClosePosted || m_SysWindow.Get() == nullptr)
    return;
  m_ClosePosted = PostWindowClose(m_SysWindow.Get()) == noErr;
}

EventTargetRef Window::SysEventTarget() const {
  return GetWindowEventTarget(m_SysWindow.Get());
}

OSStatus Window::DoWindowClose(PPx::SysCarbonEvent&, WindowRef) {
  // The window leaves the screen at its close, as when it was disposed of at once.
  Hide();
  PostDeletion();
  return noErr;
}

OSStatus PostWindowClose(WindowRef window) {
  try {
    PPx::SysCarbonEvent close;
    close.MakeEvent(kEventClassWindow, kEventWindowClose);
    close.SetParameter(kEventParamDirectObject, typeWindowRef, window);
    // Any PPx::OSError raised while the event is built or posted becomes the returned status.
    return close.Post(GetWindowEventTarget(window));
  } catch (PPx::OSError const& e) {
    return e.GetStatus();
  }
}

HIViewRef FindWindowViewByID(WindowRef window, ControlID const& id) {
  HIViewRef view = nullptr;
  OSStatus status = HIViewFindByID(HIViewGetRoot(window), id, &view);
  // A missing view throws rather than yielding null, so callers get a usable view or an exception.
  if (status != noErr)
    throw PPx::OSError(status, "Failed to find HIView using it's HIViewID");
  return view;
}

}  // namespace PPXA
