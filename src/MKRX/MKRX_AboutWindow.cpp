/*
 * Builds a borderless window whose root view is an MKRX_AboutView drawing the bundled About
 * picture, sized to that picture and placed where alerts go on the main screen. The constructor
 * makes the window first and only then installs the close, deactivation, control-hit and raw-key
 * handlers on its event target. Each of those handlers hides the window, and Show and Hide start
 * and stop the view's scrolling. The destructor removes the handlers before it disposes of the
 * window.
 */
#include "MKRX/MKRX_AboutWindow.h"

#include "MKRX/MKRX_AboutView.h"
#include "PPXA/PPXA_Window.h"
#include "PPXA/iPPXA_CFHolder.h"
#include "UMAC/UMAC_CGImage.h"

#include <PPx/PPxExceptions.h>

namespace {

constexpr WindowAttributes kAboutWindowAttributes =
    kWindowStandardHandlerAttribute | kWindowCompositingAttribute;

}  // namespace

MKRX_AboutWindow::MKRX_AboutWindow() {
  Initialize();
  InstallHandlersOnWindow();
}

MKRX_AboutWindow::~MKRX_AboutWindow() {
  // The handlers are removed while the window, and with it its event target, still exists.
  PPx::WindowCloseDoer::Remove();
  PPx::WindowDeactivatedDoer::Remove();
  PPx::ControlHitDoer::Remove();
  PPx::RawKeyDownDoer::Remove();
  if (WindowRef const window = m_Window.Get())
    DisposeWindow(window);
}

void MKRX_AboutWindow::Initialize() {
  UMAC_CGImage picture;
  picture.LoadPNGFromBundle(CFSTR("AboutScreen.png"));
  HIViewRef const view = MKRX_AboutView::Create(picture.Get());
  if (view == nullptr)
    throw PPx::OSError(paramErr, "MKRX_AboutView::Create failed");
  // Rect order is top, left, bottom, right, so a 400 by 300 picture gives {0, 0, 300, 400}; a
  // picture that failed to load gives a window of no size.
  Rect const bounds{0, 0, static_cast<short>(picture.IsNull() ? 0 : picture.GetHeight()),
                    static_cast<short>(picture.IsNull() ? 0 : picture.GetWidth())};
  WindowDefSpec definition{};
  definition.defType = kWindowDefHIView;
  definition.u.rootView = view;
  WindowRef window = nullptr;
  OSStatus const status =
      CreateCustomWindow(&definition, kPlainWindowClass, kAboutWindowAttributes, &bounds, &window);
  CFRelease(view);  // the window holds it, or it goes
  PPx::ThrowIfOSStatus(status, "CreateCustomWindow failed");
  // The picture's transparency shows through.
  UInt64 features = 0;
  if (HIWindowGetFeatures(window, &features) == noErr && (features & kWindowIsOpaque) != 0)
    HIWindowChangeFeatures(window, 0, kWindowIsOpaque);
  RepositionWindow(window, nullptr, kWindowAlertPositionOnMainScreen);
  // The window is adopted only after CreateCustomWindow succeeded, and m_View is then found from
  // the view the window still retains.
  m_Window.Adopt(window);
  PPXA::iPPXA_CFHolder<CFStringRef> const classID(
      CFStringCreateWithCString(nullptr, MKRX_AboutView::kClassID, kCFStringEncodingUTF8));
  m_View = static_cast<MKRX_AboutView*>(
      HIObjectDynamicCast(reinterpret_cast<HIObjectRef>(view), classID.Get()));
}

void MKRX_AboutWindow::InstallHandlersOnWindow() {
  EventTargetRef const target = SysEventTarget();
  PPx::WindowCloseDoer::Install(target);
  PPx::WindowDeactivatedDoer::Install(target);
  PPx::ControlHitDoer::Install(target);
  PPx::RawKeyDownDoer::Install(target);
}

void MKRX_AboutWindow::Show() {
  m_Window.Show();
  // A second Show on a window already showing finds the timer installed and leaves the credits
  // running where they are.
  if (!m_View->IsTimerInstalled())
    m_View->StartScrolling();
}

void MKRX_AboutWindow::Hide() {
  m_Window.Hide();
  m_View->StopScrolling();
}

void MKRX_AboutWindow::Close() {
  PPXA::PostWindowClose(m_Window.Get());
}

OSStatus MKRX_AboutWindow::DoWindowClose(PPx::SysCarbonEvent&, WindowRef) {
  // The application keeps the object and deletes it at exit: closing only hides.
  Hide();
  // Returning noErr consumes the close, so the standard handler never disposes of the window and
  // it can be shown again.
  return noErr;
}

OSStatus MKRX_AboutWindow::DoWindowDeactivated(PPx::SysCarbonEvent&, WindowRef) {
  Hide();
  // Returning eventNotHandledErr lets the event still reach the standard handling after the window
  // is hidden; the control-hit and key handlers below do the same.
  return eventNotHandledErr;
}

OSStatus MKRX_AboutWindow::DoControlHit(PPx::SysCarbonEvent&, ControlRef, ControlPartCode, UInt32) {
  Hide();
  return eventNotHandledErr;
}

OSStatus MKRX_AboutWindow::DoRawKeyDown(PPx::SysCarbonEvent&, char, UInt32, UInt32, UInt32) {
  Hide();
  return eventNotHandledErr;
}
