// The ink coverage dialog: compares the inked area of two sets of preview files, a reference set
// and a candidate set. The user fills the two lists, picks an area unit and presses Calculate
// Now; a Multiprocessing task pairs each reference separation with its candidate and counts both,
// under a progress sheet with Stop. Each 'ISvr' command makes a new dialog, which owns itself and
// is destroyed when its window closes.
//
// Threads: the main thread empties the results and starts the task; the task touches only the
// computation record and the separations, which the lists' rows own and the sheet keeps from
// changing; its rows reach the list when the sheet's timer sees the record done. A dialog
// destroyed mid-computation, and quitting, stop the task and wait for it.
#pragma once

#include "GFIL/GFIL_FileSpec.h"
#include "GLIB/GLIB_Message.h"
#include "MCTL/MCTL_Controls.h"
#include "MKRX/MKRX_InkCoverageData.h"
#include "MKRX/MKRX_PreviewFileBrowser.h"
#include "MKRX/MKRX_StoppableTask.h"
#include "PPXA/PPXA_DataBrowser.h"
#include "PPXA/PPXA_NibView.h"
#include "PPXA/PPXA_Window.h"

#include <PPx/PPxCommandDoers.h>

#include <string>
#include <vector>

class UCTL_ControlClickedMessage;
class UCTL_ControlValueChangedMessage;
class UCTL_RowItemOrderChangedMessage;
class UCTL_RowItemSelectionChangedMessage;

class MKRX_InkCoverageDialog : public PPXA::Window,
                               public PPx::CommandProcessDoer,
                               public PPx::CommandUpdateStatusDoer,
                               public GLIB_MessageTarget {
public:
  // Loads the window and hides the palettes; the caller shows and selects it. Throws
  // PPx::OSError when the nib lacks the window or one of its controls.
  MKRX_InkCoverageDialog();
  ~MKRX_InkCoverageDialog() override;

  const char* ClassName() const override { return "MKRX_InkCoverageDialog"; }

  // Adds the valid preview files to the current tab's list and empties the results; the others
  // are counted and reported in one warning. Empties files.
  void ProcessPreviewFileList(GFIL_FileSpecVector& files);

  // The computation's entry point; record is the dialog's MKRX_InkCoverageData.
  static OSStatus InkCoverageTask(void* record);

  void OnAddButtonClicked(UCTL_ControlClickedMessage const& message);
  void OnRemoveButtonClicked(UCTL_ControlClickedMessage const& message);
  void OnClearButtonClicked(UCTL_ControlClickedMessage const& message);
  void OnFileSelectionChanged(UCTL_RowItemSelectionChangedMessage const& message);
  void OnFileOrderChanged(UCTL_RowItemOrderChangedMessage const& message);
  void OnUnitsChanged(UCTL_ControlValueChangedMessage const& message);
  void OnCalculateNowButtonClicked(UCTL_ControlClickedMessage const& message);

  // For the dialog's tests.
  MKRX_PreviewFileBrowser& GetReferenceList() { return m_ReferenceList; }
  MKRX_PreviewFileBrowser& GetCandidateList() { return m_CandidateList; }
  PPXA::DataBrowser& GetResultList() { return m_ResultList; }
  MCTL_PopupButton& GetUnitsPopup() { return m_UnitsPopup; }
  MCTL_StaticText& GetPathText() { return m_PathText; }
  bool IsComputing() const { return m_TaskStarted; }
  MKRX_ProgressWindow* GetProgressSheet() const { return m_Computation.progressWindow; }
  MKRX_ProgressWindowData const& GetProgress() const { return m_Computation.progress; }

protected:
  OSStatus DoCommandProcess(PPx::SysCarbonEvent& event, HICommand& command, UInt32 keyModifiers,
                            UInt32 menuContext) override;
  OSStatus DoCommandUpdateStatus(PPx::SysCarbonEvent& event, HICommand& command,
                                 UInt32 menuContext) override;

private:
  // One tab's list and its buttons.
  struct Panel {
    MKRX_PreviewFileBrowser* list;
    MCTL_PushButton* add;
    MCTL_PushButton* remove;
    MCTL_PushButton* clear;
  };

  void InstallHandlersOnWindow();
  void InitWindow();
  void SetupPanel(Panel const& panel, SInt32 id);
  void SetupUnitsPopup();
  void InstallCallbacks();
  void AdjustPanels();
  // The tab's panel: 1 the reference list, 2 the candidate list; none for another value.
  bool CurrentPanel(Panel& panel);
  void UpdateButtonStates();
  // The separations of a list's preview-file rows.
  static std::vector<IMPN_Separation*> SeparationsOf(MKRX_PreviewFileBrowser const& list);
  // The sheet's timer saw the task end: the rows (none when stopped), the list redrawn, the
  // sheet gone, then a warning for rows that could not be counted.
  void FinishComputation();
  void HideProgressSheet();
  static void ShowIncompleteRowsWarning(std::vector<std::string> const& inks);

  PPXA::NibView<PPx::View, PPx::TabView> m_TabView;
  MKRX_PreviewFileBrowser m_ReferenceList;
  MKRX_PreviewFileBrowser m_CandidateList;
  MCTL_PushButton m_ReferenceAddButton;
  MCTL_PushButton m_ReferenceRemoveButton;
  MCTL_PushButton m_ReferenceClearButton;
  MCTL_PushButton m_CandidateAddButton;
  MCTL_PushButton m_CandidateRemoveButton;
  MCTL_PushButton m_CandidateClearButton;
  MCTL_StaticText m_PathText;
  PPXA::DataBrowser m_ResultList;
  MCTL_PopupButton m_UnitsPopup;
  MCTL_PushButton m_CalculateNowButton;
  MKRX_InkCoverageData m_Computation;
  MKRX_StoppableTask m_Task{m_Computation.progress.stop};
  bool m_TaskStarted = false;  // main thread: a task runs or its end was not taken yet
};
