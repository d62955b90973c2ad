/*
 * Runs the one Job Browser dialog of the process, kept in sm_Instance and created, revealed or
 * destroyed through Show and Shutdown. Creation registers the dialog with the thread's message
 * loop, sets up the tree and at once runs a rescan. That rescan starts with a folder choice, and
 * the scan's messages then drive the progress bar and status text. Rejected files lead to a
 * warning that can open a list of them. Open gathers sheets from the top rows and hands them to
 * the owner frame, or to the application window once the frame is gone. After each modal step the
 * code checks m_ShutDown, because Shutdown can destroy the window while such a loop runs.
 */
#include "WKRX/WKRX_RegistryWindow.h"

#include "IMPN/IMPN_Imposition.h"
#include "WKRX/WKRX_FileListWindow.h"
#include "WKRX/WKRX_FolderChooser.h"
#include "WKRX/WKRX_MessageDialog.h"
#include "WKRX/WKRX_Preferences.h"
#include "WKRX/WKRX_RegistryRows.h"
#include "WKRX/WKRX_RegistryText.h"
#include "WKRX/WKRX_SheetHandOver.h"
#include "WKRX/WKRX_Startup.h"

#include <commctrl.h>

namespace {

// Resource ids of the program icon and of the string-table texts used below.
constexpr UINT kProgramIcon = 128;
constexpr UINT kTextOneFileIgnored = 10017;
constexpr UINT kTextOneFileDetail = 10018;
constexpr UINT kTextFilesIgnored = 10020;
constexpr UINT kTextFilesDetail = 10021;
constexpr UINT kTextSeeDetails = 10022;
constexpr UINT kTextInvalidFiles = 10100;
constexpr UINT kTextProcessed = 10103;
constexpr UINT kTextScanning = 10104;
constexpr UINT kTextChooseFolder = 10105;

HICON LoadProgramIcon(int width, int height) {
  // width and height are system metric indices such as SM_CXICON, so each icon loads at the size
  // the system uses for it.
  return static_cast<HICON>(ATL::AtlLoadImage(MAKEINTRESOURCEW(kProgramIcon), IMAGE_ICON,
                                              ::GetSystemMetrics(width), ::GetSystemMetrics(height),
                                              LR_DEFAULTCOLOR));
}

WTL::CMessageLoop* ThreadLoop() {
  // This is null when the module has no loop for this thread. OnInitDialog and OnDestroy then skip
  // the filter and idle registration.
  return WKRX_Startup::Module().GetMessageLoop();
}

}  // namespace

void WKRX_ShowJobBrowser(HWND frame) {
  WKRX_RegistryWindow::Show(frame);
}

void WKRX_CloseJobBrowser() {
  WKRX_RegistryWindow::Shutdown();
}

void WKRX_RegistryWindow::Show(HWND frame) {
  if (sm_Instance == nullptr) {
    auto* window = new WKRX_RegistryWindow;
    window->SetOwnerFrame(frame);
    // The instance is published before Create so that a Shutdown reached from the folder choice
    // inside OnInitDialog finds this window and sets its flag.
    sm_Instance = window;
    // The first folder choice runs inside the creation, and a shutdown there ends it: until the
    // creation has succeeded the object is this function's to delete.
    if (window->Create(nullptr) == nullptr || !window->IsWindow()) {
      // A Shutdown during creation has already cleared the instance, so it is cleared here only if
      // it still points at this window.
      if (sm_Instance == window)
        sm_Instance = nullptr;
      delete window;
      return;
    }
    window->DeleteWithWindow();
    return;
  }
  // A later call makes the frame that asked the owner for Open. SW_RESTORE brings back a hidden or
  // minimised browser.
  sm_Instance->SetOwnerFrame(frame);
  sm_Instance->ShowWindow(SW_RESTORE);
  ::BringWindowToTop(sm_Instance->m_hWnd);
}

void WKRX_RegistryWindow::Shutdown() {
  WKRX_RegistryWindow* window = sm_Instance;
  // The instance is cleared before destruction, so a repeated Shutdown returns at once and the
  // next Show builds a new browser.
  sm_Instance = nullptr;
  if (window == nullptr)
    return;
  // ShutDown() reads this flag after each folder chooser, message box or list returns.
  window->m_ShutDown = true;
  // The final message deletes the object: while one of the browser's own loops runs, once the
  // message that runs it has returned, and the code after the loop finds m_ShutDown set.
  if (window->IsWindow())
    window->DestroyWindow();
}

void WKRX_RegistryWindow::SetOwnerFrame(HWND frame) {
  m_Frame = frame;
  // Kept apart from the frame, which may close before the browser opens anything.
  HWND application = ::GetWindow(frame, GW_OWNER);
  // The owner window is taken first, and the parent only when there is no owner.
  m_Application = application != nullptr ? application : ::GetParent(frame);
}

LRESULT WKRX_RegistryWindow::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  // WTL adds a size gripper, keeps the initial size as the minimum, and forces WS_CLIPCHILDREN on
  // the dialog.
  DlgResize_Init(true, true, WS_CLIPCHILDREN);
  CenterWindow();
  m_BigIcon = LoadProgramIcon(SM_CXICON, SM_CYICON);
  m_SmallIcon = LoadProgramIcon(SM_CXSMICON, SM_CYSMICON);
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_BigIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_SmallIcon));
  // The message filter gives keyboard handling to this modeless dialog, and the idle handler keeps
  // the button states current. Both are removed in OnDestroy.
  if (WTL::CMessageLoop* loop = ThreadLoop()) {
    loop->AddMessageFilter(this);
    loop->AddIdleHandler(this);
  }
  UIAddChildWindowContainer(m_hWnd);

  m_Browser.SubclassWindow(GetDlgItem(kTree));
  m_Browser.SetupColumns();
  m_Browser.Register(new GLIB_Callback<WKRX_RegistryWindow, WMCT_DoubleClickMessage>(
      this, &WKRX_RegistryWindow::OnDoubleClick));

  m_Progress = GetDlgItem(kProgressBar);
  m_Status = GetDlgItem(kStatusText);
  // The dialog is shown before the first rescan, so the folder chooser and progress appear over a
  // visible browser.
  ShowWindow(SW_SHOW);
  OnIdle();
  OnRescan();
  // If a shutdown happened during the rescan, FALSE is returned so that no focus is given to the
  // destroyed dialog's controls.
  return ShutDown() ? FALSE : TRUE;
}

LRESULT WKRX_RegistryWindow::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
  // The tree and the last scan stay intact for the next Show.
  ShowWindow(SW_HIDE);
  return 0;
}

LRESULT WKRX_RegistryWindow::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
  // Whatever ends the window, the object goes with it: the next Job Browser command makes anew.
  if (sm_Instance == this)
    sm_Instance = nullptr;
  if (WTL::CMessageLoop* loop = ThreadLoop()) {
    loop->RemoveMessageFilter(this);
    loop->RemoveIdleHandler(this);
  }
  for (HICON icon : {m_BigIcon, m_SmallIcon})
    if (icon != nullptr)
      ::DestroyIcon(icon);
  m_BigIcon = m_SmallIcon = nullptr;
  // handled is set to FALSE so that the message goes on to further processing after this cleanup.
  handled = FALSE;
  return 0;
}

LRESULT WKRX_RegistryWindow::OnOpenCommand(WORD, WORD, HWND, BOOL&) {
  OnOpen();
  return 0;
}

LRESULT WKRX_RegistryWindow::OnRescanCommand(WORD, WORD, HWND, BOOL&) {
  OnRescan();
  return 0;
}

BOOL WKRX_RegistryWindow::PreTranslateMessage(MSG* message) {
  return ::IsDialogMessageW(m_hWnd, message);
}

BOOL WKRX_RegistryWindow::OnIdle() {
  UIEnable(kRescanButton, TRUE);
  UIEnable(kOpenButton, AnythingChecked());
  UIUpdateChildWindows();
  // FALSE asks for no further idle calls until new messages arrive.
  return FALSE;
}

bool WKRX_RegistryWindow::AnythingChecked() const {
  const HWND tree = m_Browser.GetTreeCtrl();
  if (tree == nullptr)
    return false;
  // Only top-level rows are examined. Any state other than kIMPN_ButtonOff counts, so a partly
  // checked job enables Open.
  for (HTREEITEM item = TreeView_GetRoot(tree); item != nullptr;
       item = TreeView_GetNextSibling(tree, item)) {
    const auto* row = dynamic_cast<const WKRX_RegistryItem*>(m_Browser.GetRow(item));
    if (row != nullptr && row->GetNode()->GetSelectedState() != kIMPN_ButtonOff)
      return true;
  }
  return false;
}

void WKRX_RegistryWindow::OnRescan() {
  GLIB_WString folder;
  // The chooser starts at the last folder used and is owned by the foreground window.
  const bool chosen = WKRX_FolderChooser::Choose(::GetForegroundWindow(),
                                                 WKRX_RegistryText::Localized(kTextChooseFolder),
                                                 WKRX_Preferences::sm_PreviousFolderPath, folder);
  // A cancel or a shutdown leaves the old tree and scan results untouched.
  if (!chosen || ShutDown())
    return;
  // Counters and file lists start from zero before the new scan.
  m_Scan.Reset();
  m_Scan.m_Folder = folder;
  WKRX_Preferences::sm_PreviousFolderPath = folder;

  ::SendMessageW(m_Progress, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  ::SendMessageW(m_Progress, PBM_SETPOS, 0, 0);
  ::ShowWindow(m_Progress, SW_SHOW);
  ::ShowWindow(m_Status, SW_SHOW);

  // The scan runs on this thread, and its progress arrives through OnScanMessage while this call
  // is under way.
  m_Browser.Rescan(m_Scan);
  if (m_Scan.m_Rejected > 0) {
    ShowInvalidFileDialog();
    if (ShutDown())
      return;
  }
  const HWND tree = m_Browser.GetTreeCtrl();
  if (HTREEITEM first = TreeView_GetRoot(tree))
    TreeView_SelectItem(tree, first);

  ::ShowWindow(m_Progress, SW_HIDE);
  ::ShowWindow(m_Status, SW_HIDE);
}

LRESULT WKRX_RegistryWindow::OnScanMessage(UINT message, WPARAM, LPARAM, BOOL&) {
  // The sum is computed in long long, so neither the addition nor the later multiplication by 100
  // overflows int.
  const long long processed = static_cast<long long>(m_Scan.m_Accepted) + m_Scan.m_Rejected;
  const GLIB_WString counted = WKRX_RegistryText::FillNumbers(
      WKRX_RegistryText::Localized(kTextProcessed), {processed, m_Scan.m_Found});
  switch (message) {
    case WKRX_WM_SCANSTARTED:
      ShowProgress(0, WKRX_RegistryText::Localized(kTextScanning));
      break;
    case WKRX_WM_SCANPROGRESS:
      // With 30 files processed of 120 found, the bar shows 30 * 100 / 120 = 25. With nothing
      // found it shows 0, and any message other than these two shows 100.
      ShowProgress(m_Scan.m_Found > 0 ? static_cast<int>(processed * 100 / m_Scan.m_Found) : 0,
                   counted);
      break;
    default:
      ShowProgress(100, counted);
      break;
  }
  return 0;
}

void WKRX_RegistryWindow::ShowProgress(int position, const GLIB_WString& status) {
  ::SendMessageW(m_Progress, PBM_SETPOS, position, 0);
  ::SetWindowTextW(m_Status, status.c_str());
  // The scan holds the thread: paint now, or nothing shows until it ends.
  ::UpdateWindow(m_Progress);
  ::UpdateWindow(m_Status);
}

void WKRX_RegistryWindow::ShowInvalidFileDialog() {
  // One rejected file gets its singular text, and a larger count is filled into the plural text.
  const bool one = m_Scan.m_Rejected == 1;
  const GLIB_WString message =
      one ? WKRX_RegistryText::Localized(kTextOneFileIgnored)
          : WKRX_RegistryText::FillNumbers(WKRX_RegistryText::Localized(kTextFilesIgnored),
                                           {m_Scan.m_Rejected});
  const GLIB_WString detail =
      WKRX_RegistryText::Localized(one ? kTextOneFileDetail : kTextFilesDetail) + L"\r\n\r\n" +
      WKRX_RegistryText::Localized(kTextSeeDetails);
  const int answer =
      WKRX_MessageDialog::ShowWarning(WKRX_RegistryText::Localized(kTextInvalidFiles), message,
                                      detail, m_hWnd, MB_YESNO | MB_DEFBUTTON2);
  if (answer != IDYES || ShutDown())
    return;
  WKRX_FileListWindow list;
  list.SetData(m_Scan.m_RejectedFiles, m_Scan.m_Reasons, message);
  list.DoModal(::GetActiveWindow());
}

std::vector<IMPN_SheetReference> WKRX_RegistryWindow::CheckedSheets() {
  std::vector<IMPN_SheetReference> sheets;
  const HWND tree = m_Browser.GetTreeCtrl();
  // Each top-level registry row's node appends what GetAllSheets gives it, and each sheet is
  // wrapped as a reference.
  for (HTREEITEM item = TreeView_GetRoot(tree); item != nullptr;
       item = TreeView_GetNextSibling(tree, item)) {
    auto* row = dynamic_cast<WKRX_RegistryItem*>(m_Browser.GetRow(item));
    if (row == nullptr)
      continue;
    std::vector<IMPN_Sheet*> made;
    row->GetNode()->GetAllSheets(made);
    for (IMPN_Sheet* sheet : made)
      sheets.emplace_back(sheet);
  }
  return sheets;
}

void WKRX_RegistryWindow::OnOpen() {
  const std::vector<IMPN_SheetReference> sheets = CheckedSheets();
  // With nothing to open, the browser stays visible.
  if (sheets.empty())
    return;
  HandOver(sheets);
  ShowWindow(SW_HIDE);
}

void WKRX_RegistryWindow::HandOver(const std::vector<IMPN_SheetReference>& sheets) {
  // SendMessage is synchronous and passes the list by address. The frame removes the entries it
  // takes before the call returns.
  if (m_Frame != nullptr && ::IsWindow(m_Frame)) {
    m_SheetsToOpen.clear();
    for (const IMPN_SheetReference& sheet : sheets)
      m_SheetsToOpen.push_back(reinterpret_cast<IMPN_Sheet*>(WKRX_SheetHandOver::Give(sheet)));
    ::SendMessageW(m_Frame, WKRX_WM_OPENSHEETS, 0, reinterpret_cast<LPARAM>(&m_SheetsToOpen));
    // Entries the frame left in the list were not taken: their references come back.
    for (IMPN_Sheet* left : m_SheetsToOpen)
      WKRX_SheetHandOver::Adopt(reinterpret_cast<LPARAM>(left));
    m_SheetsToOpen.clear();
    return;
  }
  for (const IMPN_SheetReference& sheet : sheets) {
    const LPARAM given = WKRX_SheetHandOver::Give(sheet);
    // Posting is asynchronous. When there is no application window or the post fails, Adopt takes
    // the handle back.
    if (m_Application == nullptr ||
        !::PostMessageW(m_Application, WKRX_WM_OPENSHEETWINDOW, 0, given))
      WKRX_SheetHandOver::Adopt(given);
  }
}
