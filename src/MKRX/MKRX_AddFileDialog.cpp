/*
 * The dialog loads its window from the nib, attaches each view by its ID and routes button clicks
 * and list messages to its handlers. Add starts a file chooser; a kFilesChosenCommand carrying a
 * heap-allocated list of file specs is handled by reading each file into a separation and
 * inserting it into the list of the tab shown. Every selection or order change recomputes the
 * Remove button, the path text and OK. A static set of open dialogs lets a closing sheet window
 * unbind every dialog that points to it, and OK builds one sheet from both lists' files.
 */
#include "MKRX/MKRX_AddFileDialog.h"

#include "CKRX/CKRX_ReadSeparation.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Sheet.h"
#include "MKRX/MKRX_NavServices.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_SheetWindow.h"
#include "MKRX/MKRX_SheetWindowManager.h"
#include "MKRX/MKRX_Signatures.h"
#include "MKRX/iMKRX_Alert.h"
#include "MKRX/iMKRX_TabPanes.h"
#include "MKRX/iMKRX_WindowOwner.h"
#include "MKRX/iMKRX_OneLineText.h"
#include "UCTL/UCTL_Messages.h"
#include "UMAC/UMAC_PlatformDetector.h"
#include "USTR/USTR_String.h"

#include <HIToolbox/Appearance.h>
#include <PPx/PPxSignature.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr PropertyTag kAddFileDialogTag = 0x41507244;  // 'APrD'
constexpr UInt32 kTabCommand = 0x54616256;             // 'TabV'

constexpr ControlID kOKButtonID = {0x6F6B2020, 0};      // 'ok  '
constexpr ControlID kCancelButtonID = {0x6E6F7421, 0};  // 'not!'
constexpr ControlID kPathTextID = {0x50617468, 0};      // 'Path'
constexpr ControlID kTabViewID = {0x54616256, 0};       // 'TabV'
constexpr ControlID kBrowserFrontID = {0x46427277, 1};  // 'FBrw'
constexpr ControlID kBrowserBackID = {0x46427277, 2};
constexpr ControlID kButtonFrontAdd = {0x41646420, 1};     // 'Add '
constexpr ControlID kButtonFrontRemove = {0x52656D76, 1};  // 'Remv'
constexpr ControlID kButtonBackAdd = {0x41646420, 2};
constexpr ControlID kButtonBackRemove = {0x52656D76, 2};

constexpr SInt32 kFrontTab = 1;
constexpr SInt32 kBackTab = 2;

using ClickCallback = GLIB_Callback<MKRX_AddFileDialog, UCTL_ControlClickedMessage>;

// The rows of the list, top-level ones in the list's order.
std::vector<MKRX_PreviewFileItem*> RowsOf(MKRX_PreviewFileBrowser const& browser,
                                          DataBrowserItemState state) {
  std::vector<PPXA::DataBrowserItem*> items;
  browser.GetItems(&items, state, nullptr, false);
  std::vector<MKRX_PreviewFileItem*> rows;
  // Items that are not MKRX_PreviewFileItem are dropped, so the result can be shorter than the
  // list's item count.
  for (PPXA::DataBrowserItem* item : items)
    if (auto* row = dynamic_cast<MKRX_PreviewFileItem*>(item))
      rows.push_back(row);
  return rows;
}

GFIL_FileSpecVector FilesOf(MKRX_PreviewFileBrowser const& browser) {
  GFIL_FileSpecVector files;
  // Any state means every row, selected or not, in the list's order, so the sheet's files follow
  // the order the user arranged.
  for (MKRX_PreviewFileItem const* row : RowsOf(browser, kDataBrowserItemAnyState))
    files.push_back(row->GetFileSpec());
  return files;
}

}  // namespace

// Holds every dialog that is constructed and not yet destroyed; SheetWindowClosing walks it.
std::set<MKRX_AddFileDialog*> MKRX_AddFileDialog::sm_Open;

MKRX_AddFileDialog::MKRX_AddFileDialog() {
  PPx::ThrowIfOSStatus(Initialize(CFSTR("MKRX_Localized"), CFSTR("Add Files Dialog")),
                       "Add Files Dialog");
  InstallHandlersOnWindow();
  InitWindow();
  // The dialog is inserted only after every step that can throw, so a constructor that throws
  // leaves no pointer behind in sm_Open.
  sm_Open.insert(this);
  MKRX_PaletteManager::ConcealPalettes();
}

// The lists go (and their rows with them) before the sheet their rows may point into.
MKRX_AddFileDialog::~MKRX_AddFileDialog() {
  sm_Open.erase(this);
}

void MKRX_AddFileDialog::InstallHandlersOnWindow() {
  EventTargetRef const target = SysEventTarget();
  PPx::CommandProcessDoer::Install(target);
  PPx::CommandUpdateStatusDoer::Install(target);
  // The property maps the WindowRef back to this object for GetObject; failing to set it makes the
  // constructor throw.
  PPx::ThrowIfOSStatus(
      iMKRX_SetWindowOwner(GetSysWindow(), PPx::Signature::Get(), kAddFileDialogTag, this),
      "SetWindowProperty failed");
}

void MKRX_AddFileDialog::InitWindow() {
  // Only on systems reporting a version below 0x1040 are the resize limits set here, to a 550 by
  // 310 minimum.
  if (UMAC_PlatformDetector::SystemVersion() < 0x1040) {
    HISize const minimum = {550, 310};
    HISize const maximum = {32767, 32767};
    SetWindowResizeLimits(GetSysWindow(), &minimum, &maximum);
  }
  m_OKButton.Attach(FindViewByID(kOKButtonID));
  // OK starts disabled because both lists start empty; UpdateButtonStates enables it once either
  // list has a row.
  m_OKButton.SetControlEnabled(false);
  m_CancelButton.Attach(FindViewByID(kCancelButtonID));
  m_PathText.Attach(FindViewByID(kPathTextID));
  iMKRX_ShowOnOneLineCutInTheMiddle(m_PathText.GetView());
  m_TabView.Attach(FindViewByID(kTabViewID));
  // Values 1 and 2 are the only ones CurrentBrowser and CurrentRemoveButton map to a panel; any
  // other gives null.
  m_TabView.SetMinValue(kFrontTab);
  m_TabView.SetMaxValue(kBackTab);
  m_TabView.SetValue(kFrontTab);
  // The panes are matched to the value just set, so the front pane is the one shown at first.
  AdjustPanels();
  SetupFrontPanel();
  SetupBackPanel();
  HIViewRef growBox = nullptr;
  if (HIViewFindByID(HIViewGetRoot(GetSysWindow()), kHIViewWindowGrowBoxID, &growBox) == noErr)
    HIGrowBoxViewSetTransparent(growBox, true);
  InstallCallbacks();
}

void MKRX_AddFileDialog::SetupFrontPanel() {
  m_FrontBrowser.Attach(FindViewByID(kBrowserFrontID));
  m_FrontAddButton.Attach(FindViewByID(kButtonFrontAdd));
  m_FrontRemoveButton.Attach(FindViewByID(kButtonFrontRemove));
  // Remove stays disabled until UpdateButtonStates finds a selected row in its list.
  m_FrontRemoveButton.SetControlEnabled(false);
}

void MKRX_AddFileDialog::SetupBackPanel() {
  m_BackBrowser.Attach(FindViewByID(kBrowserBackID));
  m_BackAddButton.Attach(FindViewByID(kButtonBackAdd));
  m_BackRemoveButton.Attach(FindViewByID(kButtonBackRemove));
  m_BackRemoveButton.SetControlEnabled(false);
}

void MKRX_AddFileDialog::InstallCallbacks() {
  m_OKButton.Register(new ClickCallback(this, &MKRX_AddFileDialog::OnOKButtonClicked));
  m_CancelButton.Register(new ClickCallback(this, &MKRX_AddFileDialog::OnCancelButtonClicked));
  for (MCTL_PushButton* add : {&m_FrontAddButton, &m_BackAddButton})
    add->Register(new ClickCallback(this, &MKRX_AddFileDialog::OnAddButtonClicked));
  for (MCTL_PushButton* remove : {&m_FrontRemoveButton, &m_BackRemoveButton})
    remove->Register(new ClickCallback(this, &MKRX_AddFileDialog::OnRemoveButtonClicked));
  // Both lists report to the same two handlers, which recompute the buttons for whichever tab is
  // shown, not for the list that sent the message.
  for (MKRX_PreviewFileBrowser* list : {&m_FrontBrowser, &m_BackBrowser}) {
    list->Register(new GLIB_Callback<MKRX_AddFileDialog, UCTL_RowItemSelectionChangedMessage>(
        this, &MKRX_AddFileDialog::OnFileSelectionChanged));
    list->Register(new GLIB_Callback<MKRX_AddFileDialog, UCTL_RowItemOrderChangedMessage>(
        this, &MKRX_AddFileDialog::OnFileOrderChanged));
  }
}

void MKRX_AddFileDialog::SetSheet(IMPN_Sheet* sheet, MKRX_SheetWindow* window) {
  // The rows point into the sheet: it is held until the dialog goes, whatever the window does.
  m_Sheet = IMPN_SheetReference(sheet);
  m_SheetWindow = window;
  if (sheet == nullptr)
    return;
  for (IMPN_Separation* separation : sheet->GetBackSurface().GetSeparations())
    m_BackBrowser.InsertSeparation(separation, false);
  for (IMPN_Separation* separation : sheet->GetFrontSurface().GetSeparations())
    m_FrontBrowser.InsertSeparation(separation, false);
}

void MKRX_AddFileDialog::SheetWindowClosing(MKRX_SheetWindow const* window) {
  // Only the pointer is cleared: the dialog stays open, and its OK then opens a new sheet window
  // instead.
  for (MKRX_AddFileDialog* dialog : sm_Open)
    if (dialog->m_SheetWindow == window)
      dialog->m_SheetWindow = nullptr;
}

MKRX_AddFileDialog* MKRX_AddFileDialog::GetObject(WindowRef window) {
  return iMKRX_WindowOwner<MKRX_AddFileDialog>(window, PPx::Signature::Get(), kAddFileDialogTag);
}

OSStatus MKRX_AddFileDialog::DoCommandProcess(PPx::SysCarbonEvent& event, HICommand& command,
                                              UInt32, UInt32) {
  switch (command.commandID) {
    case MKRX_NavServices::kFilesChosenCommand: {
      GFIL_FileSpecVector* list = nullptr;
      // The user data is copied into list; when it is missing or null the command is passed on
      // untouched.
      if (GetEventParameter(event.GetEventRef(), kEventParamUserData, typeVoidPtr, nullptr,
                            sizeof list, nullptr, &list) != noErr ||
          list == nullptr)
        return eventNotHandledErr;  // not taken: the sender keeps its list
      std::unique_ptr<GFIL_FileSpecVector> const files(list);  // freed on every road
      ProcessPreviewFileList(files.get());
      return noErr;
    }
    case kTabCommand:
      // Only a tab change made through the control itself switches the panes, but the command is
      // reported as handled from any source.
      if (command.attributes == kHICommandFromControl) {
        AdjustPanels();
        UpdateButtonStates();  // Remove and the path follow the tab shown
      }
      return noErr;
    default:
      return eventNotHandledErr;
  }
}

OSStatus MKRX_AddFileDialog::DoCommandUpdateStatus(PPx::SysCarbonEvent&, HICommand& command,
                                                   UInt32) {
  // While this dialog is in front only the About command is enabled; every other command, the
  // application's own included, is disabled.
  PPx::EventUtils::SetMenuCommandStatus(command, command.commandID == kMKRX_AboutCommand);
  return noErr;
}

void MKRX_AddFileDialog::AdjustPanels() {
  iMKRX_ShowCurrentTabPane(m_TabView);
}

MKRX_PreviewFileBrowser* MKRX_AddFileDialog::CurrentBrowser() {
  switch (m_TabView.GetValue()) {
    case kFrontTab:
      return &m_FrontBrowser;
    case kBackTab:
      return &m_BackBrowser;
    default:
      return nullptr;
  }
}

MCTL_PushButton* MKRX_AddFileDialog::CurrentRemoveButton() {
  switch (m_TabView.GetValue()) {
    case kFrontTab:
      return &m_FrontRemoveButton;
    case kBackTab:
      return &m_BackRemoveButton;
    default:
      return nullptr;
  }
}

void MKRX_AddFileDialog::ProcessPreviewFileList(GFIL_FileSpecVector* files) {
  if (files == nullptr)
    return;
  MKRX_PreviewFileBrowser* const list = CurrentBrowser();
  // Both early returns leave the vector as it came; only a batch that was processed is cleared.
  if (list == nullptr || files->empty())
    return;
  long rejected = 0;
  for (GFIL_FileSpec const& spec : *files) {
    // Whatever fails for one file leaves it out and counted; the batch goes on.
    try {
      std::unique_ptr<IMPN_Separation> separation = CKRX_ReadSeparation(spec, false);
      // release hands the separation to InsertSeparation in its owning form; a failed read or a
      // refused insert counts as one rejection. Five files of which one fails to read and one is
      // refused end in a single warning for 2.
      if (!separation || !list->InsertSeparation(separation.release(), true))
        ++rejected;
    } catch (...) {
      ++rejected;
    }
  }
  files->clear();
  if (rejected > 0)
    iMKRX_ShowRejectedFilesWarning(rejected);
}

void MKRX_AddFileDialog::OnRemoveButtonClicked(UCTL_ControlClickedMessage const&) {
  MKRX_PreviewFileBrowser* const list = CurrentBrowser();
  if (list == nullptr)
    return;
  std::vector<MKRX_PreviewFileItem*> const selected = RowsOf(*list, kDataBrowserItemIsSelected);
  // RemoveItems takes the base item type, so the selected rows are copied into a vector of
  // DataBrowserItem pointers.
  std::vector<PPXA::DataBrowserItem*> const rows(selected.begin(), selected.end());
  if (!rows.empty())
    list->RemoveItems(nullptr, rows, kDataBrowserItemNoProperty);
}

void MKRX_AddFileDialog::UpdateButtonStates() {
  std::string path;
  MKRX_PreviewFileBrowser* const list = CurrentBrowser();
  MCTL_PushButton* const remove = CurrentRemoveButton();
  if (list != nullptr && remove != nullptr) {
    std::vector<MKRX_PreviewFileItem*> const selected = RowsOf(*list, kDataBrowserItemIsSelected);
    remove->SetControlEnabled(!selected.empty());
    // A single selected row with the classic path "Disk:Jobs:page.pdf" gives "Disk:Jobs:".
    if (selected.size() == 1) {
      // The file's folder: its classic path up to and with the last ':'.
      std::string const& file = selected.front()->GetClassicPath();
      std::size_t const colon = file.rfind(':');
      // A path with no ':' leaves the text empty, as does a selection of none or of several rows.
      if (colon != std::string::npos)
        path = file.substr(0, colon + 1);
    }
  }
  m_PathText.SetControlText(USTR_NStringToUString(path));
  // OK follows both lists together, not just the shown tab: one row in either list is enough.
  m_OKButton.SetControlEnabled(
      m_FrontBrowser.GetItemCount(kDataBrowserItemAnyState, nullptr, false) +
          m_BackBrowser.GetItemCount(kDataBrowserItemAnyState, nullptr, false) >
      0);
}

void MKRX_AddFileDialog::OnFileSelectionChanged(UCTL_RowItemSelectionChangedMessage const&) {
  UpdateButtonStates();
}

void MKRX_AddFileDialog::OnFileOrderChanged(UCTL_RowItemOrderChangedMessage const&) {
  UpdateButtonStates();
}

void MKRX_AddFileDialog::OnAddButtonClicked(UCTL_ControlClickedMessage const&) {
  MKRX_NavServices::ChooseFiles(SysEventTarget(), GetSysWindow());
}

void MKRX_AddFileDialog::OnCancelButtonClicked(UCTL_ControlClickedMessage const&) {
  Close();
}

void MKRX_AddFileDialog::OnOKButtonClicked(UCTL_ControlClickedMessage const&) {
  // The close is posted: a second OK before it is handled makes no second sheet.
  if (m_Accepted)
    return;
  GFIL_FileSpecVector front = FilesOf(m_FrontBrowser);
  GFIL_FileSpecVector back = FilesOf(m_BackBrowser);
  // Held until the window holds it, so that a failure on the way frees it.
  IMPN_SheetReference const sheet(new IMPN_Sheet(front, back));
  if (m_SheetWindow != nullptr)
    m_SheetWindow->ResetSheet(sheet.Get());
  else
    MKRX_SheetWindowManager::CreateSheetWindow(sheet.Get());
  // If the hand-off throws, the flag stays false and OK can be tried again.
  m_Accepted = true;
  Close();
}
