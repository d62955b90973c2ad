// A sheet on a dialog that shows the progress of a background task and offers Stop. It polls
// the shared record every 0.1 s on the main thread; Stop only raises the record's flag. When the
// task marks the record done, the timer calls the owner's completion, which hides the sheet;
// hiding removes the timer and posts the sheet's deletion, which waits for the end of the tick
// (the completion may run an alert). A new sheet is made for each run.
#pragma once

#include "GLIB/GLIB_Message.h"
#include "MCTL/MCTL_Controls.h"
#include "MKRX/MKRX_ProgressWindowData.h"
#include "PPXA/PPXA_Sheet.h"

#include <PPx/PPxTimer.h>

#include <functional>

class UCTL_ControlClickedMessage;

class MKRX_ProgressWindow : public PPXA::Sheet, public PPx::Timer, public GLIB_MessageTarget {
public:
  // Shows the sheet on parent and starts polling data (not owned). Throws PPx::OSError when the
  // nib lacks one of its controls.
  MKRX_ProgressWindow(WindowRef parent, MKRX_ProgressWindowData* data,
                      std::function<void()> completion = {});

  const char* ClassName() const override { return "MKRX_ProgressWindow"; }

  // What the sheet shows (for its owner's tests).
  long BarValue() const { return m_ProgressBar.ControlValue(); }
  bool IsBarIndeterminate() const { return m_ProgressBar.IsIndeterminate(); }
  USTR_String StatusText() const { return m_StatusText.ControlText(); }

protected:
  OSStatus DoWindowHidden(PPx::SysCarbonEvent& event, WindowRef window) override;
  void DoTimer() override;

private:
  void InitWindow();
  void InstallHandlersOnWindow();
  void InstallCallbacks();
  void OnStopButtonClicked(UCTL_ControlClickedMessage const& message);

  MKRX_ProgressWindowData* m_Data;
  MCTL_StaticText m_Message;
  MCTL_ProgressBar m_ProgressBar;
  MCTL_StaticText m_StatusText;
  MCTL_PushButton m_StopButton;
  std::function<void()> m_Completion;
};
