// The colour editor: the user's own recipes (the custom colour database), each to recolour with
// the system colour picker or to delete. OK applies this dialog's changes to the custom colours,
// writes them to their file and lets the separations palette resolve its inks again; Cancel and
// the close box drop the changes. A save that fails is reported and keeps the dialog open with
// its changes. The dialog owns itself and is destroyed when its window closes. Main thread only.
#pragma once

#include "GLIB/GLIB_Message.h"
#include "MCTL/MCTL_Controls.h"
#include "MKRX/MKRX_ColorDBBrowser.h"
#include "PPXA/PPXA_Window.h"

#include <PPx/PPxCommandDoers.h>

class UCTL_ControlClickedMessage;
class UCTL_ControlValueChangedMessage;
class UCTL_RowItemOrderChangedMessage;
class UCTL_RowItemSelectionChangedMessage;

class MKRX_EditColorDialog : public PPXA::Window,
                             public PPx::CommandProcessDoer,
                             public PPx::CommandUpdateStatusDoer,
                             public GLIB_MessageTarget {
public:
  static constexpr ControlID kColorDataBrowserID = {0x43427277, 0};  // 'CBrw'
  static constexpr ControlID kOKButtonID = {0x6F6B2020, 0};          // 'ok  '
  static constexpr ControlID kCancelButtonID = {0x6E6F7421, 0};      // 'not!'
  static constexpr ControlID kEditButtonID = {0x45436C72, 0};        // 'EClr'
  static constexpr ControlID kDeleteButtonID = {0x44436C72, 0};      // 'DClr'

  // Loads the window, lists the custom colours and hides the palettes; the caller shows and
  // selects it. Throws PPx::OSError when the nib window or one of its controls is missing.
  MKRX_EditColorDialog();

  const char* ClassName() const override { return "MKRX_EditColorDialog"; }

  // The dialog of a WindowRef; null for other windows.
  static MKRX_EditColorDialog* GetObject(WindowRef window);

  MKRX_ColorDBBrowser& GetBrowser() { return m_ColorDataBrowser; }

protected:
  OSStatus DoCommandProcess(PPx::SysCarbonEvent& event, HICommand& command, UInt32 keyModifiers,
                            UInt32 menuContext) override;
  OSStatus DoCommandUpdateStatus(PPx::SysCarbonEvent& event, HICommand& command,
                                 UInt32 menuContext) override;

private:
  void InstallHandlersOnWindow();
  void InitWindow();
  void InstallCallbacks();
  void UpdateButtonStates();

  void OnOKButtonClicked(UCTL_ControlClickedMessage const& message);
  void OnCancelButtonClicked(UCTL_ControlClickedMessage const& message);
  void OnEditButtonClicked(UCTL_ControlClickedMessage const& message);
  void OnDeleteButtonClicked(UCTL_ControlClickedMessage const& message);
  void OnColorSelectionChanged(UCTL_RowItemSelectionChangedMessage const& message);
  void OnColorOrderChanged(UCTL_RowItemOrderChangedMessage const& message);
  void OnColorChanged(UCTL_ControlValueChangedMessage const& message);

  MKRX_ColorDBBrowser m_ColorDataBrowser;
  MCTL_PushButton m_OKButton;
  MCTL_PushButton m_CancelButton;
  MCTL_PushButton m_EditButton;
  MCTL_PushButton m_DeleteButton;
};
