// The plain About box (About with Option): the application icon, name, version, the notice line
// and the legal text in a read-only text view. The application makes it once and keeps it;
// closing only hides it, so it comes back as it was left. Main thread only.
#pragma once

#include "MCTL/MCTL_Controls.h"
#include "PPXA/PPXA_TextView.h"
#include "PPXA/PPXA_Window.h"

#include <HIServices/Icons.h>
#include <PPx/PPxCommandDoers.h>

class MKRX_AboutDialog : public PPXA::Window,
                         public PPx::CommandProcessDoer,
                         public PPx::CommandUpdateStatusDoer {
public:
  // Made hidden. Throws PPx::OSError when the nib lacks one of its controls.
  MKRX_AboutDialog();
  ~MKRX_AboutDialog() override;

  const char* ClassName() const override { return "MKRX_AboutDialog"; }

protected:
  // Hides the window; the object and its window stay.
  OSStatus DoWindowClose(PPx::SysCarbonEvent& event, WindowRef window) override;
  OSStatus DoCommandProcess(PPx::SysCarbonEvent& event, HICommand& command, UInt32 keyModifiers,
                            UInt32 menuContext) override;
  OSStatus DoCommandUpdateStatus(PPx::SysCarbonEvent& event, HICommand& command,
                                 UInt32 menuContext) override;

private:
  void InitWindow();
  void InstallHandlersOnWindow();
  void FormatLegalText();

  IconRef m_Icon = nullptr;  // the icon control shows it
  MCTL_StaticText m_Name;
  MCTL_StaticText m_Version;
  MCTL_StaticText m_Copyright;
  PPXA::TextView m_LegalText;
};
