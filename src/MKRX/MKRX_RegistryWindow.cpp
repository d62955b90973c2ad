/*
 * Runs the job browser window. It asks for a folder, starts a scan task on a shared record,
 * follows the scan by polling and finally moves the result into the list. A Rescan click asks for
 * a folder; the chosen-folder command then arrives as an event, and StartScan turns it into a
 * fresh record and a task. The 5 ms timer reads the record's state: kStarting and kChecking drive
 * the progress bar and text, kFinished makes FinishScan join the task, move the results out, reset
 * the record and report problems, and kIdle keeps the buttons in step with the ticks. Only a
 * record in kIdle can start a new scan.
 */
#include "MKRX/MKRX_RegistryWindow.h"

#include "IMPN/IMPN_Registry.h"
#include "MKRX/MKRX_FileListWindow.h"
#include "MKRX/MKRX_NavServices.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_RegistryItem.h"
#include "MKRX/iMKRX_Alert.h"
#include "MKRX/iMKRX_WindowOwner.h"
#include "PPXA/PPXA_MessageDialog.h"
#include "PPXA/iPPXA_CFHolder.h"
#include "UCTL/UCTL_Messages.h"
#include "UMAC/UMAC_PlatformDetector.h"
#include "USTR/USTR_LocalizedString.h"

#include <HIToolbox/MacWindows.h>
#include <PPx/PPxSignature.h>

#include <string>

namespace {

// The property tag under which the window stores its owner pointer; GetObject reads it back.
constexpr PropertyTag kRegistryWindowTag = 0x52656757;  // 'RegW'
constexpr ControlID kDataBrowser = {0x52656742, 0};     // 'RegB'
constexpr ControlID kButtonOpen = {0x4F496D70, 0};      // 'OImp'
constexpr ControlID kButtonRescan = {0x52446972, 0};    // 'RDir'
constexpr ControlID kProgressBar = {0x50426172, 0};     // 'PBar'
constexpr ControlID kProgressText = {0x50547874, 0};    // 'PTxt'
// Seconds between timer ticks, 5 ms, used both as the first delay and as the repeat.
constexpr EventTimerInterval kPollInterval = 0.005;

constexpr UInt32 kCloseWindow = 0x436C7357;  // 'ClsW'
// The only commands this window reports as enabled; every other command it is asked about is
// disabled.
constexpr MenuCommand kEnabledCommands[] = {
    0x636C6F73,  // 'clos'
    kCloseWindow,
    0x61626F75,  // 'abou'
    0x6D696E69,  // 'mini'
    0x71756974,  // 'quit'
};

using StringHolder = PPXA::iPPXA_CFHolder<CFStringRef>;

}  // namespace

MKRX_RegistryWindow::MKRX_RegistryWindow() {
  // If the window cannot be built from its resource, this throws before any control is attached.
  PPx::ThrowIfOSStatus(Initialize(CFSTR("MKRX_Localized"), CFSTR("Job Browser Window")),
                       "Job Browser Window");
  InitWindow();
  InstallHandlersOnWindow();
}

MKRX_RegistryWindow* MKRX_RegistryWindow::GetObject(WindowRef window) {
  // Reads back the pointer that InstallHandlersOnWindow stored on the window.
  return iMKRX_WindowOwner<MKRX_RegistryWindow>(window, PPx::Signature::Get(), kRegistryWindowTag);
}

MKRX_RegistryWindow::~MKRX_RegistryWindow() {
  // The task works on this window's record: it is told to stop and waited for.
  m_Task.StopAndWait();
}

void MKRX_RegistryWindow::InitWindow() {
  // Only below this system version are the resize limits set in code, with a minimum of 550 by
  // 300.
  if (UMAC_PlatformDetector::SystemVersion() < 0x1040) {
    HISize const minimum = {550, 300};
    HISize const maximum = {32767, 32767};
    SetWindowResizeLimits(GetSysWindow(), &minimum, &maximum);
  }
  m_OpenButton.Attach(FindViewByID(kButtonOpen));
  m_RescanButton.Attach(FindViewByID(kButtonRescan));
  m_ProgressBar.Attach(FindViewByID(kProgressBar));
  m_ProgressText.Attach(FindViewByID(kProgressText));
  m_Browser.Attach(FindViewByID(kDataBrowser));
  // The item column both sorts the list and holds the disclosure triangles that open rows.
  m_Browser.SetSortProperty(kMKRX_ItemColumn);
  m_Browser.SetListViewDisclosureColumn(kMKRX_ItemColumn, true);
  ChangeWindowAttributes(GetSysWindow(), 0, 0);  // the grow box: transparent by the nib
  InstallCallbacks();
  // The polling timer starts last, after every control it touches has been attached.
  PPx::Timer::Install(kPollInterval, kPollInterval);
}

void MKRX_RegistryWindow::InstallHandlersOnWindow() {
  EventTargetRef target = SysEventTarget();
  PPx::CommandProcessDoer::Install(target);
  PPx::CommandUpdateStatusDoer::Install(target);
  PPx::WindowActivatedDoer::Install(target);
  PPx::WindowDeactivatedDoer::Install(target);
  // Stores this object on the window so that GetObject can find it from the WindowRef.
  iMKRX_SetWindowOwner(GetSysWindow(), PPx::Signature::Get(), kRegistryWindowTag, this);
}

void MKRX_RegistryWindow::InstallCallbacks() {
  m_OpenButton.Register(new GLIB_Callback<MKRX_RegistryWindow, UCTL_ControlClickedMessage>(
      this, &MKRX_RegistryWindow::OnOpenButtonClicked));
  m_RescanButton.Register(new GLIB_Callback<MKRX_RegistryWindow, UCTL_ControlClickedMessage>(
      this, &MKRX_RegistryWindow::OnRescanButtonClicked));
}

OSStatus MKRX_RegistryWindow::DoCommandProcess(PPx::SysCarbonEvent& event, HICommand& command,
                                               UInt32, UInt32) {
  if (command.commandID == kCloseWindow) {
    // Close only hides the window; the object, its list and any running scan stay alive.
    Hide();
    return noErr;
  }
  if (command.commandID == MKRX_NavServices::kFolderChosenCommand) {
    FSRef folder;
    // The chosen FSRef travels as a raw event parameter. If it is missing, no scan starts, yet the
    // command still counts as handled.
    if (GetEventParameter(event.GetEventRef(), 0x75737264 /* 'usrd' */, 0x766F6964 /* 'void' */,
                          nullptr, sizeof folder, nullptr, &folder) == noErr)
      StartScan(folder);
    return noErr;
  }
  return eventNotHandledErr;
}

OSStatus MKRX_RegistryWindow::DoCommandUpdateStatus(PPx::SysCarbonEvent&, HICommand& command,
                                                    UInt32) {
  bool enabled = false;
  // A command is enabled when it equals any of the listed commands.
  for (MenuCommand const known : kEnabledCommands)
    enabled = enabled || known == command.commandID;
  PPx::EventUtils::SetMenuCommandStatus(command, enabled);
  return noErr;
}

OSStatus MKRX_RegistryWindow::DoWindowActivated(PPx::SysCarbonEvent&, WindowRef) {
  MKRX_PaletteManager::ConcealPalettes();
  // Returning not handled lets the standard activation handling run after the palettes are hidden.
  return eventNotHandledErr;
}

OSStatus MKRX_RegistryWindow::DoWindowDeactivated(PPx::SysCarbonEvent&, WindowRef) {
  return eventNotHandledErr;
}

OSStatus MKRX_RegistryWindow::DoWindowClose(PPx::SysCarbonEvent&, WindowRef) {
  Hide();
  return noErr;
}

void MKRX_RegistryWindow::OnOpenButtonClicked(UCTL_ControlClickedMessage const&) {
  std::vector<PPXA::DataBrowserItem*> jobs;
  m_Browser.GetItems(&jobs, kDataBrowserItemAnyState, nullptr, false);
  // Only the top-level rows are asked; each job opens sheets for whatever is ticked below it.
  for (PPXA::DataBrowserItem* row : jobs)
    if (auto* job = dynamic_cast<MKRX_RegistryItem*>(row))
      job->OpenItem();
}

void MKRX_RegistryWindow::OnRescanButtonClicked(UCTL_ControlClickedMessage const&) {
  MKRX_NavServices::ChooseFolder(SysEventTarget(), GetSysWindow());
}

bool MKRX_RegistryWindow::StartScan(FSRef const& folder) {
  // Only an idle browser takes a folder: a running task owns the record.
  if (m_RescanData.state.load(std::memory_order_acquire) != MKRX_RescanData::kIdle)
    return false;
  // The old rows and registry go first, while no task is running.
  m_Browser.ClearRows();
  m_RescanData.Reset();
  m_RescanData.folder = folder;
  m_RescanData.registry = std::make_unique<IMPN_Registry>();
  // kStarting is stored last, with release, so the task and the timer see the folder and registry
  // already set.
  m_RescanData.state.store(MKRX_RescanData::kStarting, std::memory_order_release);
  if (m_Task.Start(RescanTask, &m_RescanData) == noErr)
    return true;
  // If the task cannot start, the record goes back to idle so a later Rescan can try again.
  m_RescanData.Reset();
  iMKRX_ShowWarningByKeys(CFSTR("MKRX_ScanNotStartedMsg"), CFSTR("MKRX_ScanNotStartedExp"));
  return false;
}

OSStatus MKRX_RegistryWindow::RescanTask(void* record) {
  // The task entry point. Every outcome is reported through the record, so the returned status is
  // always noErr.
  MKRX_RegistryBrowser::Rescan(static_cast<MKRX_RescanData*>(record));
  return noErr;
}

USTR_String MKRX_RegistryWindow::ProgressText() const {
  USTR_StringVector parameters;
  // Checked count and total as text: with 7 of 20 files checked, the localized pattern gets the
  // parameters 7 and 20.
  parameters.push_back(USTR_NStringToUString(
      std::to_string(m_RescanData.valid.load() + m_RescanData.invalid.load())));
  parameters.push_back(USTR_NStringToUString(std::to_string(m_RescanData.total.load())));
  return USTR_InstantiateParameters(iUSTR_GetLocalizedString(CFSTR("CKRX_ScanMessageProgress")),
                                    parameters);
}

void MKRX_RegistryWindow::ShowProgress(bool indeterminate, long percent, USTR_String const& text) {
  // Forgetting the idle look makes the next idle tick restore the idle controls.
  m_IdleShown = IdleLook::kNone;
  m_OpenButton.SetControlEnabled(false);
  m_RescanButton.SetControlEnabled(false);
  m_ProgressBar.SetControlVisible(true);
  m_ProgressText.SetControlVisible(true);
  m_ProgressBar.SetControlIndeterminate(indeterminate);
  if (!indeterminate)
    m_ProgressBar.SetControlValue(percent);
  m_ProgressText.SetControlText(text);
}

void MKRX_RegistryWindow::DoTimer() {
  switch (m_RescanData.state.load(std::memory_order_acquire)) {
    case MKRX_RescanData::kIdle: {
      // The tick comes every 5 ms, mostly to an idle window: the controls are set only when the
      // idle look they show changes.
      IdleLook const look = AnyJobTicked() ? IdleLook::kOpenEnabled : IdleLook::kOpenDisabled;
      if (look == m_IdleShown)
        break;
      m_ProgressBar.SetControlVisible(false);
      m_ProgressText.SetControlVisible(false);
      m_RescanButton.SetControlEnabled(true);
      // Open is enabled only while some job is ticked or partly ticked.
      m_OpenButton.SetControlEnabled(look == IdleLook::kOpenEnabled);
      m_IdleShown = look;
      break;
    }
    case MKRX_RescanData::kStarting:
      ShowProgress(true, 0, iUSTR_GetLocalizedString(CFSTR("CKRX_ScanMessageStart")));
      break;
    case MKRX_RescanData::kChecking: {
      long const total = m_RescanData.total;
      long const done = m_RescanData.valid + m_RescanData.invalid;
      // Percent of files checked: 3 of 12 gives 25, and an empty folder shows 0 instead of
      // dividing by zero.
      ShowProgress(false, total > 0 ? done * 100 / total : 0, ProgressText());
      break;
    }
    case MKRX_RescanData::kFinished:
      FinishScan();
      break;
    default:
      break;
  }
}

void MKRX_RegistryWindow::FinishScan() {
  // The idle controls are applied again on the first idle tick after the scan.
  m_IdleShown = IdleLook::kNone;
  m_Task.Wait();  // the finished state was the task's last touch: it is ending
  m_ProgressBar.SetControlIndeterminate(false);
  m_ProgressBar.SetControlValue(100);
  m_ProgressText.SetControlText(ProgressText());
  // Everything is moved out before the state goes back to idle, so that a tick during the alert
  // below finds nothing to report.
  std::unique_ptr<IMPN_Registry> registry = std::move(m_RescanData.registry);
  GFIL_FileSpecVector files;
  files.swap(m_RescanData.invalidFiles);
  std::vector<std::string> reasons;
  reasons.swap(m_RescanData.reasons);
  OSStatus const listStatus = m_RescanData.listStatus;
  m_RescanData.Reset();
  // The rows are rebuilt before any alert appears, so the valid jobs are already listed behind it.
  m_Browser.TakeRegistry(std::move(registry));
  // A listing failure, a stop included, is reported on its own; the invalid-file dialog comes only
  // after a successful listing.
  if (listStatus != noErr)
    iMKRX_ShowWarningByKeys(CFSTR("MKRX_FolderUnreadableMsg"), CFSTR("MKRX_FolderUnreadableExp"));
  else if (!files.empty())
    ShowInvalidFileDialog(files, reasons);
}

void MKRX_RegistryWindow::ShowInvalidFileDialog(GFIL_FileSpecVector const& files,
                                                std::vector<std::string> const& reasons) {
  StringHolder message;
  StringHolder explanation;
  // A single file gets the singular texts; more files get a format filled with their count, for
  // example 3.
  if (files.size() == 1) {
    message.Reset(iUSTR_GetLocalizedCFString(CFSTR("CKRX_PreviewFileIgnored")));
    explanation.Reset(iUSTR_GetLocalizedCFString(CFSTR("CKRX_PreviewFileIgnoredExp")));
  } else {
    iMKRX_LocalizedText const format(CFSTR("CKRX_PreviewFilesIgnored"));
    message.Reset(
        CFStringCreateWithFormat(nullptr, nullptr, format.Get(), static_cast<int>(files.size())));
    explanation.Reset(iUSTR_GetLocalizedCFString(CFSTR("CKRX_PreviewFilesIgnoredExp")));
  }
  iMKRX_LocalizedText const details(CFSTR("CKRX_Details___"));
  // Only an answer of the other button opens the file list.
  if (PPXA::MessageDialog::ShowWarning(message.Get(), explanation.Get(), nullptr, nullptr,
                                       details.Get()) != kAlertStdAlertOtherButton)
    return;
  auto* list = new MKRX_FileListWindow();  // owns itself
  // The list gets each file with its reason, in matching order, together with the dialog's
  // message.
  list->SetFileDetails(files, reasons, message.Get());
  list->Show();
  list->Select();
}

bool MKRX_RegistryWindow::AnyJobTicked() {
  std::vector<PPXA::DataBrowserItem*> jobs;
  m_Browser.GetItems(&jobs, kDataBrowserItemAnyState, nullptr, false);
  for (PPXA::DataBrowserItem* row : jobs)
    if (auto* job = dynamic_cast<MKRX_RegistryItem*>(row))
      if (job->GetSelectedState() != kIMPN_ButtonOff)
        return true;
  return false;
}
