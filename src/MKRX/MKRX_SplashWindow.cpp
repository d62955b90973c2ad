/*
 * Shows the splash picture at launch and hides it early on a click or a key press. After five
 * seconds it offers to reset the preferences if Command and Option are held. The constructor
 * starts the timer and records itself as current. DoTimer hides the window, runs the reset check,
 * then posts its own deletion, and the destructor disposes of the window and clears the current
 * pointer.
 */
#include "MKRX/MKRX_SplashWindow.h"

#include "MKRX/MKRX_Application.h"
#include "MKRX/MKRX_Preferences.h"
#include "MKRX/iMKRX_Alert.h"
#include "PPXA/PPXA_MessageDialog.h"
#include "PPXA/PPXA_SplashView.h"

#include <HIToolbox/CarbonEvents.h>
#include <HIToolbox/Events.h>

namespace {

constexpr EventTimerInterval kShowTime = 5.0;

}  // namespace

MKRX_SplashWindow* MKRX_SplashWindow::sm_Current = nullptr;

MKRX_SplashWindow::MKRX_SplashWindow()
    : m_Window(PPXA::CreateSplashWindow(CFSTR("SplashScreen.png"))) {
  // Without a picture there is nothing to show, but the reset is still offered.
  if (m_Window != nullptr)
    InstallHandlersOnWindow();
  PPx::Timer::Install(kShowTime, kShowTime);
  sm_Current = this;
}

MKRX_SplashWindow::~MKRX_SplashWindow() {
  DisposeSplash();
  if (sm_Current == this)
    sm_Current = nullptr;
}

void MKRX_SplashWindow::InstallHandlersOnWindow() {
  EventTargetRef const target = GetWindowEventTarget(m_Window);
  PPx::ControlHitDoer::Install(target);
  PPx::RawKeyDownDoer::Install(target);
}

void MKRX_SplashWindow::DisposeSplash() {
  // The handlers go before the window they sit on.
  PPx::ControlHitDoer::Remove();
  PPx::RawKeyDownDoer::Remove();
  if (m_Window != nullptr)
    DisposeWindow(m_Window);
  m_Window = nullptr;
}

OSStatus MKRX_SplashWindow::DoControlHit(PPx::SysCarbonEvent&, ControlRef, ControlPartCode,
                                         UInt32) {
  HideWindow(m_Window);
  // The handler only hides the window; returning eventNotHandledErr lets the event go on to other
  // handlers, and the object lives on until the timer fires.
  return eventNotHandledErr;
}

OSStatus MKRX_SplashWindow::DoRawKeyDown(PPx::SysCarbonEvent&, char, UInt32, UInt32, UInt32) {
  HideWindow(m_Window);
  return eventNotHandledErr;
}

void MKRX_SplashWindow::DoTimer() {
  // The timer repeats every five seconds, so it is removed first; the alert's loop could otherwise
  // let a second tick arrive.
  PPx::Timer::Remove();
  if (m_Window != nullptr)
    HideWindow(m_Window);
  {
    // The reset's alert runs a loop inside this tick.
    PPXA::SelfDeleting::Busy const busy(*this);
    CheckForFactoryReset();
  }
  PostDeletion();
}

void MKRX_SplashWindow::CheckForFactoryReset() {
  UInt32 const keys = GetCurrentKeyModifiers();
  // Both Command and Option must be held at this moment; either one alone returns without asking.
  if ((keys & cmdKey) == 0 || (keys & optionKey) == 0)
    return;
  iMKRX_LocalizedText const message(CFSTR("CKRX_AskResetPreferencesMsg"));
  iMKRX_LocalizedText const explanation(CFSTR("MKRX_AskResetPreferencesExp"));
  iMKRX_LocalizedText const reset(CFSTR("CKRX_Reset"));
  iMKRX_LocalizedText const cancel(CFSTR("CKRX_Cancel"));
  if (PPXA::MessageDialog::ShowWarning(message.Get(), explanation.Get(), reset.Get(), cancel.Get(),
                                       nullptr) != 1)
    return;
  MKRX_Preferences::SetToDefaultValues();
  MKRX_Preferences::SavePreferences();
  MKRX_Application::ApplyDefaultSpotColor();
}
