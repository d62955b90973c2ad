// The start-up picture, shown for five seconds while the program finishes starting, and the
// factory reset offered when that time ends. A click or a key hides the picture early; the check
// for the reset still comes at five seconds. The object owns itself and posts its deletion after
// its one tick; without a picture it shows nothing but still offers the reset. Main thread only.
#pragma once

#include "PPXA/PPXA_SelfDeleting.h"

#include <HIToolbox/MacWindows.h>
#include <PPx/PPxEventTarget.h>
#include <PPx/PPxInputDoers.h>
#include <PPx/PPxTimer.h>

class MKRX_SplashWindow : public PPx::ControlHitDoer,
                          public PPx::RawKeyDownDoer,
                          public PPx::Timer,
                          public PPXA::SelfDeleting {
public:
  // Shows the picture and starts the five seconds. Make it with new: it goes by itself.
  MKRX_SplashWindow();
  ~MKRX_SplashWindow() override;

  // With Command and Option held, asks whether to reset the preferences; on Reset every value
  // goes back to its default, is saved, and inks without a colour take the default one again.
  static void CheckForFactoryReset();

  WindowRef GetSysWindow() const { return m_Window; }
  // The splash whose five seconds run, or null.
  static MKRX_SplashWindow* Current() { return sm_Current; }

protected:
  OSStatus DoControlHit(PPx::SysCarbonEvent& event, ControlRef control, ControlPartCode part,
                        UInt32 modifiers) override;
  OSStatus DoRawKeyDown(PPx::SysCarbonEvent& event, char key, UInt32 keyCode, UInt32 modifiers,
                        UInt32 keyboardType) override;
  void DoTimer() override;

private:
  void InstallHandlersOnWindow();
  void DisposeSplash();

  static MKRX_SplashWindow* sm_Current;

  WindowRef m_Window = nullptr;
};
