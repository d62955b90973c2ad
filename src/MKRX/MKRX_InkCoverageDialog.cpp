/*
 * Compares ink coverage between two lists of separation files, reference and candidate, kept on
 * two tab panes that share one path line. Chosen files arrive as a command, are read into
 * separations and join whichever pane is showing; that pane's Remove and Clear buttons and the
 * path line follow its rows and selection. Calculate Now hands both lists' separations to the
 * shared computation record, puts up a progress sheet and starts the task. Once the task is done
 * the sheet calls FinishComputation, which waits for it, fills the result list and drops the
 * sheet. m_TaskStarted allows only one run at a time.
 */
#include "MKRX/MKRX_InkCoverageDialog.h"

#include "CKRX/CKRX_ReadSeparation.h"
#include "IMPN/IMPN_Preferences.h"
#include "IMPN/IMPN_Separation.h"
#include "MKRX/MKRX_InkCoverageItem.h"
#include "MKRX/MKRX_NavServices.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_ProgressWindow.h"
#include "MKRX/MKRX_Signatures.h"
#include "MKRX/iMKRX_Alert.h"
#include "MKRX/iMKRX_WindowOwner.h"
#include "MKRX/iMKRX_OneLineText.h"
#include "PPXA/iPPXA_CFHolder.h"
#include "UCTL/UCTL_Messages.h"
#include "UMAC/UMAC_PlatformDetector.h"
#include "USTR/USTR_LocalizedString.h"

#include <Carbon/TextCommon.h>
#include <HIToolbox/Controls.h>
#include <HIToolbox/MacWindows.h>
#include <PPx/PPxSignature.h>

#include <memory>
#include <utility>

namespace {

constexpr PropertyTag kInkCoverageDialogTag = 0x49437644;  // 'ICvD'
constexpr UInt32 kTabCommand = 0x54616256;                 // 'TabV'

constexpr ControlID kTabID = {0x54616256, 0};         // 'TabV'
constexpr OSType kFileBrowserSignature = 0x46427277;  // 'FBrw'
constexpr OSType kAddSignature = 0x41646420;          // 'Add '
constexpr OSType kRemoveSignature = 0x52656D76;       // 'Remv'
constexpr OSType kClearSignature = 0x436C6572;        // 'Cler'
constexpr ControlID kPathID = {0x50617468, 0};        // 'Path'
constexpr ControlID kResultListID = {0x43766742, 0};  // 'CvgB'
constexpr ControlID kUnitsID = {0x556E6974, 0};       // 'Unit'
constexpr ControlID kCalculateID = {0x43616C63, 0};   // 'Calc'
// The panel numbers serve both as the tab view's values and as the ID field of each pane's
// controls.
constexpr SInt32 kReferencePanel = 1;
constexpr SInt32 kCandidatePanel = 2;

using StringHolder = PPXA::iPPXA_CFHolder<CFStringRef>;

// The key of each length unit's abbreviation, by unit.
CFStringRef const kUnitKeys[] = {CFSTR("CKRX_pt"), CFSTR("CKRX_p"), CFSTR("CKRX_in"),
                                 CFSTR("CKRX_mm"), CFSTR("CKRX_cm")};

// The folder of the row's file: its classic path up to and with the last colon.
USTR_String FolderText(MKRX_PreviewFileItem const& row) {
  std::string path = row.GetClassicPath();
  std::string::size_type const colon = path.rfind(':');
  // For "Disk:Inks:cyan.tif" the text is "Disk:Inks:"; a path with no colon, or one that cannot be
  // converted, gives an empty folder.
  path.erase(colon == std::string::npos ? 0 : colon + 1);
  StringHolder const text(
      CFStringCreateWithCString(nullptr, path.c_str(), CFStringGetSystemEncoding()));
  return text.Get() ? USTR_CFStringToUString(text.Get()) : USTR_String();
}

}  // namespace

MKRX_InkCoverageDialog::MKRX_InkCoverageDialog() {
  PPx::ThrowIfOSStatus(Initialize(CFSTR("MKRX_Localized"), CFSTR("Ink Coverage Dialog")),
                       "Ink Coverage Dialog");
  InstallHandlersOnWindow();
  InitWindow();
  MKRX_PaletteManager::ConcealPalettes();
}

MKRX_InkCoverageDialog::~MKRX_InkCoverageDialog() {
  // The task reads this dialog's record and the lists' separations: it is stopped and waited for
  // before they go, and the sheet, which polls the record, goes first.
  m_Task.StopAndWait();
  HideProgressSheet();
}

void MKRX_InkCoverageDialog::InstallHandlersOnWindow() {
  EventTargetRef const target = SysEventTarget();
  PPx::CommandProcessDoer::Install(target);
  PPx::CommandUpdateStatusDoer::Install(target);
  // Registering under the signature and tag lets the window be found as this dialog from its
  // WindowRef.
  iMKRX_SetWindowOwner(GetSysWindow(), PPx::Signature::Get(), kInkCoverageDialogTag, this);
}

void MKRX_InkCoverageDialog::InitWindow() {
  if (UMAC_PlatformDetector::SystemVersion() < 0x1040) {
    HISize const minimum = {550, 400};
    HISize const maximum = {32767, 32767};
    SetWindowResizeLimits(GetSysWindow(), &minimum, &maximum);
  }
  m_TabView.Attach(FindViewByID(kTabID));
  // The tab's range is exactly the two panels, starting on the reference pane; AdjustPanels then
  // hides the other pane.
  m_TabView.SetMinValue(kReferencePanel);
  m_TabView.SetMaxValue(kCandidatePanel);
  m_TabView.SetValue(kReferencePanel);
  AdjustPanels();
  SetupPanel(
      {&m_ReferenceList, &m_ReferenceAddButton, &m_ReferenceRemoveButton, &m_ReferenceClearButton},
      kReferencePanel);
  SetupPanel(
      {&m_CandidateList, &m_CandidateAddButton, &m_CandidateRemoveButton, &m_CandidateClearButton},
      kCandidatePanel);

  HIViewRef const path = FindViewByID(kPathID);
  m_PathText.Attach(path);
  iMKRX_ShowOnOneLineCutInTheMiddle(path);

  m_ResultList.Attach(FindViewByID(kResultListID));
  SetupUnitsPopup();
  m_CalculateNowButton.Attach(FindViewByID(kCalculateID));
  HIViewRef growBox = nullptr;
  // The grow box is made transparent only when the window has one.
  if (HIViewFindByID(HIViewGetRoot(GetSysWindow()), kHIViewWindowGrowBoxID, &growBox) == noErr)
    HIGrowBoxViewSetTransparent(growBox, true);
  // Callbacks go in last, once every control they touch is attached.
  InstallCallbacks();
}

void MKRX_InkCoverageDialog::SetupPanel(Panel const& panel, SInt32 id) {
  panel.list->Attach(FindViewByID(ControlID{kFileBrowserSignature, id}));
  panel.add->Attach(FindViewByID(ControlID{kAddSignature, id}));
  panel.remove->Attach(FindViewByID(ControlID{kRemoveSignature, id}));
  panel.clear->Attach(FindViewByID(ControlID{kClearSignature, id}));
  // A new list is empty, so Remove and Clear start disabled until UpdateButtonStates turns them
  // on.
  panel.remove->SetControlEnabled(false);
  panel.clear->SetControlEnabled(false);
}

void MKRX_InkCoverageDialog::SetupUnitsPopup() {
  m_UnitsPopup.Attach(FindViewByID(kUnitsID));
  USTR_StringVector items;
  for (CFStringRef key : kUnitKeys) {
    USTR_String item = iUSTR_GetLocalizedString(key);
    item.push_back(0x00B2);  // superscript two: square units
    items.push_back(item);
  }
  // The popup ends up with six items: the five squared length units in key order, then the
  // percentage.
  items.push_back(USTR_NStringToUString(std::string("%")));
  m_UnitsPopup.SetMenuItems(items);
  m_UnitsPopup.SetControlValue(static_cast<long>(IMPN_Preferences::sm_PreferredLinearUnits));
}

void MKRX_InkCoverageDialog::InstallCallbacks() {
  using Clicked = GLIB_Callback<MKRX_InkCoverageDialog, UCTL_ControlClickedMessage>;
  using Selection = GLIB_Callback<MKRX_InkCoverageDialog, UCTL_RowItemSelectionChangedMessage>;
  using Order = GLIB_Callback<MKRX_InkCoverageDialog, UCTL_RowItemOrderChangedMessage>;
  using ValueChanged = GLIB_Callback<MKRX_InkCoverageDialog, UCTL_ControlValueChangedMessage>;
  // Both panes' buttons share one handler each; the handlers act on whichever pane is showing,
  // through CurrentPanel.
  for (MCTL_PushButton* add : {&m_ReferenceAddButton, &m_CandidateAddButton})
    add->Register(new Clicked(this, &MKRX_InkCoverageDialog::OnAddButtonClicked));
  for (MCTL_PushButton* remove : {&m_ReferenceRemoveButton, &m_CandidateRemoveButton})
    remove->Register(new Clicked(this, &MKRX_InkCoverageDialog::OnRemoveButtonClicked));
  for (MCTL_PushButton* clear : {&m_ReferenceClearButton, &m_CandidateClearButton})
    clear->Register(new Clicked(this, &MKRX_InkCoverageDialog::OnClearButtonClicked));
  for (MKRX_PreviewFileBrowser* list : {&m_ReferenceList, &m_CandidateList}) {
    list->Register(new Selection(this, &MKRX_InkCoverageDialog::OnFileSelectionChanged));
    list->Register(new Order(this, &MKRX_InkCoverageDialog::OnFileOrderChanged));
  }
  m_UnitsPopup.Register(new ValueChanged(this, &MKRX_InkCoverageDialog::OnUnitsChanged));
  m_CalculateNowButton.Register(
      new Clicked(this, &MKRX_InkCoverageDialog::OnCalculateNowButtonClicked));
}

void MKRX_InkCoverageDialog::AdjustPanels() {
  // With a minimum of 1, tab value 2 gives index 2 and shows the second-to-last subview; every
  // other pane is hidden.
  SInt32 const index = m_TabView.GetValue() - m_TabView.GetMinValue() + 1;
  // The panes count from the last subview: the first tab shows the last pane.
  SInt32 number = 1;
  for (HIViewRef pane = HIViewGetLastSubview(m_TabView.GetSysView()); pane != nullptr;
       pane = HIViewGetPreviousView(pane), ++number)
    HIViewSetVisible(pane, number == index);
}

// Any other tab value gives false and leaves panel as it was, so callers start from an empty Panel
// and give up.
bool MKRX_InkCoverageDialog::CurrentPanel(Panel& panel) {
  switch (m_TabView.GetValue()) {
    case kReferencePanel:
      panel = {&m_ReferenceList, &m_ReferenceAddButton, &m_ReferenceRemoveButton,
               &m_ReferenceClearButton};
      return true;
    case kCandidatePanel:
      panel = {&m_CandidateList, &m_CandidateAddButton, &m_CandidateRemoveButton,
               &m_CandidateClearButton};
      return true;
    default:
      return false;
  }
}

OSStatus MKRX_InkCoverageDialog::DoCommandProcess(PPx::SysCarbonEvent& event, HICommand& command,
                                                  UInt32, UInt32) {
  if (command.commandID == MKRX_NavServices::kFilesChosenCommand) {
    GFIL_FileSpecVector* chosen = nullptr;
    // chosen starts null, so the files are read only when a list pointer was actually stored.
    GetEventParameter(event.GetEventRef(), 0x75737264 /* 'usrd' */, 0x766F6964 /* 'void' */,
                      nullptr, sizeof chosen, nullptr, &chosen);
    // The chooser's list is this receiver's to delete, whatever happens to its files.
    std::unique_ptr<GFIL_FileSpecVector> const files(chosen);
    if (files)
      ProcessPreviewFileList(*files);
    return noErr;
  }
  // Only a tab click that comes from the control itself switches panes.
  if (command.commandID == kTabCommand && command.attributes == kHICommandFromControl) {
    AdjustPanels();
    return noErr;
  }
  return eventNotHandledErr;
}

OSStatus MKRX_InkCoverageDialog::DoCommandUpdateStatus(PPx::SysCarbonEvent&, HICommand& command,
                                                       UInt32) {
  // Every command is answered here: the about command is enabled and all others are disabled.
  PPx::EventUtils::SetMenuCommandStatus(command, command.commandID == kMKRX_AboutCommand);
  return noErr;
}

void MKRX_InkCoverageDialog::ProcessPreviewFileList(GFIL_FileSpecVector& files) {
  // Earlier results no longer describe the lists.
  m_ResultList.RemoveAllRows();
  Panel panel{};
  // With no pane showing or nothing chosen, the list is emptied and no file is read.
  if (!CurrentPanel(panel) || files.empty()) {
    files.clear();
    return;
  }
  long rejected = 0;
  for (GFIL_FileSpec const& spec : files) {
    try {
      std::unique_ptr<IMPN_Separation> separation = CKRX_ReadSeparation(spec, true);
      // The pane's list takes over the separation; a reader that returns null counts the file as
      // rejected.
      if (separation)
        panel.list->InsertSeparation(separation.release(), true);
      else
        ++rejected;
    } catch (...) {
      // Whatever else the reader throws, only this file is left out.
      ++rejected;
    }
  }
  // The list is emptied on every path before returning.
  files.clear();
  if (rejected > 0)
    iMKRX_ShowRejectedFilesWarning(rejected);
}

void MKRX_InkCoverageDialog::OnAddButtonClicked(UCTL_ControlClickedMessage const&) {
  // The chosen files come back later as the files-chosen command sent to this window's event
  // target.
  MKRX_NavServices::ChooseFiles(SysEventTarget(), GetSysWindow());
}

void MKRX_InkCoverageDialog::OnRemoveButtonClicked(UCTL_ControlClickedMessage const&) {
  Panel panel{};
  if (!CurrentPanel(panel))
    return;
  std::vector<PPXA::DataBrowserItem*> selected;
  panel.list->GetItems(&selected, kDataBrowserItemIsSelected, nullptr, false);
  // Only the selected rows of the showing pane go; with none selected nothing happens.
  if (!selected.empty())
    panel.list->RemoveItems(nullptr, selected, kDataBrowserItemNoProperty);
}

void MKRX_InkCoverageDialog::OnClearButtonClicked(UCTL_ControlClickedMessage const&) {
  Panel panel{};
  if (CurrentPanel(panel))
    panel.list->RemoveAllRows();
}

void MKRX_InkCoverageDialog::OnFileSelectionChanged(UCTL_RowItemSelectionChangedMessage const&) {
  UpdateButtonStates();
}

void MKRX_InkCoverageDialog::OnFileOrderChanged(UCTL_RowItemOrderChangedMessage const&) {
  UpdateButtonStates();
}

void MKRX_InkCoverageDialog::UpdateButtonStates() {
  Panel panel{};
  if (!CurrentPanel(panel))
    return;
  std::vector<PPXA::DataBrowserItem*> selected;
  panel.list->GetItems(&selected, kDataBrowserItemIsSelected, nullptr, false);
  panel.remove->SetControlEnabled(!selected.empty());
  USTR_String folder;
  // The path line names a folder only when exactly one file row is selected; otherwise it is
  // cleared.
  if (selected.size() == 1)
    if (auto const* row = dynamic_cast<MKRX_PreviewFileItem const*>(selected.front()))
      folder = FolderText(*row);
  m_PathText.SetControlText(folder);
  // Clear stays enabled while the list has any row, selected or not.
  panel.clear->SetControlEnabled(
      panel.list->GetItemCount(kDataBrowserItemAnyState, nullptr, false) > 0);
}

void MKRX_InkCoverageDialog::OnUnitsChanged(UCTL_ControlValueChangedMessage const& message) {
  std::vector<PPXA::DataBrowserItem*> rows;
  m_ResultList.GetItems(&rows, kDataBrowserItemAnyState, nullptr, false);
  // Each coverage row switches to the new units; rows of other types are skipped, and the refresh
  // redraws them all.
  for (PPXA::DataBrowserItem* row : rows)
    if (auto* coverage = dynamic_cast<MKRX_InkCoverageItem*>(row))
      coverage->SetDisplayUnits(message.Value());
  m_ResultList.Refresh();
}

std::vector<IMPN_Separation*>
MKRX_InkCoverageDialog::SeparationsOf(MKRX_PreviewFileBrowser const& list) {
  std::vector<PPXA::DataBrowserItem*> rows;
  list.GetItems(&rows, kDataBrowserItemAnyState, nullptr, false);
  std::vector<IMPN_Separation*> separations;
  // Rows that are not file rows or hold no separation are skipped, so the result can be shorter
  // than the list.
  for (PPXA::DataBrowserItem* row : rows)
    if (auto const* file = dynamic_cast<MKRX_PreviewFileItem const*>(row))
      if (file->GetSeparation() != nullptr)
        separations.push_back(file->GetSeparation());
  return separations;
}

void MKRX_InkCoverageDialog::OnCalculateNowButtonClicked(UCTL_ControlClickedMessage const&) {
  if (m_TaskStarted)
    return;  // the sheet covers the dialog while one runs
  // Old results go before the new run, and Prepare is reached only while no task runs, as the
  // record requires.
  m_ResultList.RemoveAllRows();
  m_Computation.Prepare(SeparationsOf(m_ReferenceList), SeparationsOf(m_CandidateList),
                        m_UnitsPopup.ControlValue(),
                        iUSTR_GetLocalizedString(CFSTR("CKRX_ScanMessageProgress")));
  try {
    // The sheet watches the record's progress and calls FinishComputation on the main thread once
    // it is done.
    m_Computation.progressWindow = new MKRX_ProgressWindow(GetSysWindow(), &m_Computation.progress,
                                                           [this] { FinishComputation(); });
  } catch (...) {
    iMKRX_ShowWarningByKeys(CFSTR("MKRX_CoverageNotStartedMsg"),
                            CFSTR("MKRX_CoverageNotStartedExp"));
    return;
  }
  // If the task cannot start, the sheet is taken down again and m_TaskStarted stays false, so
  // another run can be tried.
  if (m_Task.Start(InkCoverageTask, &m_Computation) != noErr) {
    HideProgressSheet();
    iMKRX_ShowWarningByKeys(CFSTR("MKRX_CoverageNotStartedMsg"),
                            CFSTR("MKRX_CoverageNotStartedExp"));
    return;
  }
  m_TaskStarted = true;
}

OSStatus MKRX_InkCoverageDialog::InkCoverageTask(void* record) {
  // Compute throws nothing and reports through the record, so the task always returns noErr.
  static_cast<MKRX_InkCoverageData*>(record)->Compute();
  return noErr;
}

void MKRX_InkCoverageDialog::FinishComputation() {
  m_Task.Wait();  // done was the task's last touch: it is ending
  m_TaskStarted = false;
  bool const stopped = m_Computation.progress.stop;
  std::vector<MKRX_InkCoverageResult> const results = m_Computation.TakeResults();
  std::vector<std::string> incomplete;
  try {
    // A stopped run shows no rows, even if some were taken.
    if (!stopped)
      for (MKRX_InkCoverageResult const& result : results) {
        auto row = std::make_unique<MKRX_InkCoverageItem>(result);
        row->SetDisplayUnits(m_Computation.units);
        if (row->IsIncomplete())
          incomplete.push_back(result.ink.GetName());
        // A row the list refuses stays with the unique_ptr and is deleted at the end of the
        // iteration; its ink is still named in the warning when it is incomplete.
        if (m_ResultList.InsertItem(row.get(), nullptr) == noErr)
          row.release();  // the list owns it
      }
    m_ResultList.Refresh();
  } catch (...) {
    // The sheet goes all the same, or it would cover the dialog for good.
  }
  HideProgressSheet();
  // The incomplete-ink warning comes only after the sheet is gone.
  if (!incomplete.empty())
    ShowIncompleteRowsWarning(incomplete);
}

// The pointer is cleared before Hide, so a second call, such as the destructor's after
// FinishComputation, does nothing.
void MKRX_InkCoverageDialog::HideProgressSheet() {
  // Hiding ends the sheet; its object goes from the event loop.
  if (MKRX_ProgressWindow* const sheet = std::exchange(m_Computation.progressWindow, nullptr))
    sheet->Hide();
}

void MKRX_InkCoverageDialog::ShowIncompleteRowsWarning(std::vector<std::string> const& inks) {
  std::string names;
  // Names are joined with commas: Cyan and Magenta give "Cyan, Magenta".
  for (std::string const& ink : inks)
    names += (names.empty() ? "" : ", ") + ink;
  StringHolder const list(
      CFStringCreateWithCString(nullptr, names.c_str(), GetApplicationTextEncoding()));
  iMKRX_LocalizedText const format(CFSTR("MKRX_CoverageIncompleteExp"));
  // If the names cannot be converted, the format gets an empty string instead of null.
  StringHolder const explanation(CFStringCreateWithFormat(nullptr, nullptr, format.Get(),
                                                          list.Get() ? list.Get() : CFSTR("")));
  iMKRX_ShowWarning(CFSTR("MKRX_CoverageIncompleteMsg"), explanation.Get());
}
