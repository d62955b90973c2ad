// The job browser: the operator picks a folder, its preview files are sorted into the job tree
// in the background, and Open makes sheet windows for the ticked plates. Made by the application
// at its first job-browser command and kept for the run; closing it only hides it.
//
// The scan runs on a Multiprocessing task that touches only the scan record; a 0.005 s timer on
// the main thread shows its progress and, once the task stored the finished state, takes its
// registry into the list and reports the files it rejected. A window destroyed mid-scan stops
// the task and waits for it, blocked on the task's end.
#pragma once

#include "GLIB/GLIB_Message.h"
#include "MCTL/MCTL_Controls.h"
#include "MKRX/MKRX_RegistryBrowser.h"
#include "MKRX/MKRX_RescanData.h"
#include "MKRX/MKRX_StoppableTask.h"
#include "PPXA/PPXA_Window.h"

#include <PPx/PPxCommandDoers.h>
#include <PPx/PPxTimer.h>
#include <PPx/PPxWindowDoers.h>

#include <string>
#include <vector>

class UCTL_ControlClickedMessage;

class MKRX_RegistryWindow : public PPXA::Window,
                            public PPx::Timer,
                            public GLIB_MessageTarget,
                            public PPx::CommandProcessDoer,
                            public PPx::CommandUpdateStatusDoer,
                            public PPx::WindowActivatedDoer,
                            public PPx::WindowDeactivatedDoer {
public:
  // Throws PPx::OSError when the nib window or one of its views is missing.
  MKRX_RegistryWindow();
  ~MKRX_RegistryWindow() override;

  const char* ClassName() const override { return "MKRX_RegistryWindow"; }
  // The job browser of a window, or null.
  static MKRX_RegistryWindow* GetObject(WindowRef window);

  // Starts a scan of the folder; refused (false) while one runs. When the task cannot start the
  // browser stays idle and says so.
  bool StartScan(FSRef const& folder);

  MKRX_RegistryBrowser& GetBrowser() { return m_Browser; }
  MKRX_RescanData const& GetRescanData() const { return m_RescanData; }
  MCTL_PushButton& GetOpenButton() { return m_OpenButton; }
  MCTL_PushButton& GetRescanButton() { return m_RescanButton; }
  MCTL_ProgressBar& GetProgressBar() { return m_ProgressBar; }
  MCTL_StaticText& GetProgressText() { return m_ProgressText; }

  void OnOpenButtonClicked(UCTL_ControlClickedMessage const& message);
  void OnRescanButtonClicked(UCTL_ControlClickedMessage const& message);

  static OSStatus RescanTask(void* record);
  void DoTimer() override;

protected:
  OSStatus DoCommandProcess(PPx::SysCarbonEvent& event, HICommand& command, UInt32 keyModifiers,
                            UInt32 menuContext) override;
  OSStatus DoCommandUpdateStatus(PPx::SysCarbonEvent& event, HICommand& command,
                                 UInt32 menuContext) override;
  OSStatus DoWindowActivated(PPx::SysCarbonEvent& event, WindowRef window) override;
  OSStatus DoWindowDeactivated(PPx::SysCarbonEvent& event, WindowRef window) override;
  OSStatus DoWindowClose(PPx::SysCarbonEvent& event, WindowRef window) override;

private:
  void InitWindow();
  void InstallHandlersOnWindow();
  void InstallCallbacks();

  void ShowProgress(bool indeterminate, long percent, USTR_String const& text);
  USTR_String ProgressText() const;
  // Takes the finished scan's results, goes back to idle, shows the jobs, then reports.
  void FinishScan();
  void ShowInvalidFileDialog(GFIL_FileSpecVector const& files,
                             std::vector<std::string> const& reasons);
  bool AnyJobTicked();

  MKRX_RegistryBrowser m_Browser;
  MCTL_PushButton m_OpenButton;
  MCTL_PushButton m_RescanButton;
  MCTL_ProgressBar m_ProgressBar;
  MCTL_StaticText m_ProgressText;
  // What the idle tick last set the controls to; none after a scan showed its progress.
  enum class IdleLook {
    kNone,
    kOpenDisabled,
    kOpenEnabled
  };
  IdleLook m_IdleShown = IdleLook::kNone;
  MKRX_RescanData m_RescanData;
  // Declared after the record it works on: destroyed first, it stops the scan and waits for it.
  MKRX_StoppableTask m_Task{m_RescanData.stop};
};
