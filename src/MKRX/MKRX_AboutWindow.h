// The About window: a borderless picture window with the scrolling credits. A click, a key or
// losing activation hides it; the application makes it once and keeps it, so closing it only
// hides it too. Main thread only.
#pragma once

#include <PPx/PPxEventTarget.h>
#include <PPx/PPxInputDoers.h>
#include <PPx/PPxWindowDoers.h>
#include <PPx/SysWindow.h>

class MKRX_AboutView;

class MKRX_AboutWindow : public PPx::EventTarget,
                         public PPx::WindowCloseDoer,
                         public PPx::WindowDeactivatedDoer,
                         public PPx::ControlHitDoer,
                         public PPx::RawKeyDownDoer {
public:
  // Made hidden; throws PPx::OSError when the window cannot be made.
  MKRX_AboutWindow();
  ~MKRX_AboutWindow() override;
  MKRX_AboutWindow(MKRX_AboutWindow const&) = delete;
  MKRX_AboutWindow& operator=(MKRX_AboutWindow const&) = delete;

  // Shows the window and starts the credits; while shown, the running credits go on.
  void Show();
  // Hides the window and stops the credits; the next showing starts them from the beginning.
  void Hide();
  void Select() const { m_Window.Select(); }
  bool IsVisible() const { return m_Window.IsVisible(); }
  // Posts a close event to the window.
  void Close();

  WindowRef GetSysWindow() const { return m_Window.Get(); }
  MKRX_AboutView* GetAboutView() const { return m_View; }

  const char* ClassName() const override { return "MKRX_AboutWindow"; }
  EventTargetRef SysEventTarget() const override { return GetWindowEventTarget(m_Window.Get()); }

protected:
  OSStatus DoWindowClose(PPx::SysCarbonEvent& event, WindowRef window) override;
  OSStatus DoWindowDeactivated(PPx::SysCarbonEvent& event, WindowRef window) override;
  OSStatus DoControlHit(PPx::SysCarbonEvent& event, ControlRef control, ControlPartCode part,
                        UInt32 modifiers) override;
  OSStatus DoRawKeyDown(PPx::SysCarbonEvent& event, char key, UInt32 keyCode, UInt32 modifiers,
                        UInt32 keyboardType) override;

private:
  void Initialize();
  void InstallHandlersOnWindow();

  PPx::SysWindow m_Window;
  MKRX_AboutView* m_View = nullptr;
};
