// The dialog that builds one sheet from preview files the user picks: a front and a back list
// under two tabs, each file read and checked as it is added, the rejected ones reported once per
// batch. OK opens a new sheet window for the sheet or, when the dialog was opened from a sheet
// window, gives that window the new sheet. The dialog owns itself and goes when OK or Cancel
// closes it. Main thread only.
#pragma once

#include "GFIL/GFIL_FileSpec.h"
#include "GLIB/GLIB_Message.h"
#include "IMPN/IMPN_SheetReference.h"
#include "MCTL/MCTL_Controls.h"
#include "MKRX/MKRX_PreviewFileBrowser.h"
#include "PPXA/PPXA_NibView.h"
#include "PPXA/PPXA_Window.h"

#include <PPx/PPxCommandDoers.h>

#include <set>

class IMPN_Sheet;
class MKRX_SheetWindow;
class UCTL_ControlClickedMessage;
class UCTL_RowItemOrderChangedMessage;
class UCTL_RowItemSelectionChangedMessage;

class MKRX_AddFileDialog : public PPXA::Window,
                           public PPx::CommandProcessDoer,
                           public PPx::CommandUpdateStatusDoer,
                           public GLIB_MessageTarget {
public:
  // Loads the window, unbound and with empty lists, and hides the palettes; the caller titles,
  // shows and selects it. Throws PPx::OSError when the nib lacks one of its views.
  MKRX_AddFileDialog();
  ~MKRX_AddFileDialog() override;

  const char* ClassName() const override { return "MKRX_AddFileDialog"; }

  // Binds the dialog to the window and lists the sheet's separations (rows that do not own
  // them). The dialog holds the sheet while it lists it.
  void SetSheet(IMPN_Sheet* sheet, MKRX_SheetWindow* window);
  // A sheet window that closes unbinds the dialogs bound to it: their OK then opens a window.
  static void SheetWindowClosing(MKRX_SheetWindow const* window);

  // Reads each file into the list of the current tab and reports the rejected ones; empties the
  // list of files.
  void ProcessPreviewFileList(GFIL_FileSpecVector* files);

  void OnOKButtonClicked(UCTL_ControlClickedMessage const& message);
  void OnCancelButtonClicked(UCTL_ControlClickedMessage const& message);
  void OnAddButtonClicked(UCTL_ControlClickedMessage const& message);
  void OnRemoveButtonClicked(UCTL_ControlClickedMessage const& message);

  MKRX_SheetWindow* GetSheetWindow() const { return m_SheetWindow; }
  IMPN_Sheet* GetSheet() const { return m_Sheet.Get(); }
  MKRX_PreviewFileBrowser& GetFrontBrowser() { return m_FrontBrowser; }
  MKRX_PreviewFileBrowser& GetBackBrowser() { return m_BackBrowser; }
  MCTL_PushButton& GetOKButton() { return m_OKButton; }
  MCTL_PushButton& GetFrontRemoveButton() { return m_FrontRemoveButton; }
  MCTL_PushButton& GetBackRemoveButton() { return m_BackRemoveButton; }
  MCTL_StaticText& GetPathText() { return m_PathText; }
  PPx::View& GetTabView() { return m_TabView; }

  // The dialog of a WindowRef; null for others.
  static MKRX_AddFileDialog* GetObject(WindowRef window);

protected:
  OSStatus DoCommandProcess(PPx::SysCarbonEvent& event, HICommand& command, UInt32 keyModifiers,
                            UInt32 menuContext) override;
  OSStatus DoCommandUpdateStatus(PPx::SysCarbonEvent& event, HICommand& command,
                                 UInt32 menuContext) override;

private:
  void InstallHandlersOnWindow();
  void InitWindow();
  void SetupFrontPanel();
  void SetupBackPanel();
  void InstallCallbacks();
  void AdjustPanels();
  void UpdateButtonStates();
  void OnFileSelectionChanged(UCTL_RowItemSelectionChangedMessage const& message);
  void OnFileOrderChanged(UCTL_RowItemOrderChangedMessage const& message);
  // The list and Remove button of the current tab; null for neither tab.
  MKRX_PreviewFileBrowser* CurrentBrowser();
  MCTL_PushButton* CurrentRemoveButton();

  static std::set<MKRX_AddFileDialog*> sm_Open;

  IMPN_SheetReference m_Sheet;
  MKRX_SheetWindow* m_SheetWindow = nullptr;
  MCTL_PushButton m_OKButton;
  MCTL_PushButton m_CancelButton;
  MCTL_StaticText m_PathText;
  PPXA::NibView<PPx::View, PPx::TabView> m_TabView;
  MKRX_PreviewFileBrowser m_FrontBrowser;
  MKRX_PreviewFileBrowser m_BackBrowser;
  MCTL_PushButton m_FrontAddButton;
  MCTL_PushButton m_FrontRemoveButton;
  MCTL_PushButton m_BackAddButton;
  MCTL_PushButton m_BackRemoveButton;
  bool m_Accepted = false;
};
