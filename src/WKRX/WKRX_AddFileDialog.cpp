/*
 * Runs a two-page property sheet, one page per surface, whose lists of separations become the
 * files of a sheet. A page starts with pending rows, the separations of a bound sheet when one is
 * given, and its list takes them when the page's dialog is created. Add appends separations chosen
 * in a file dialog, owned by the list, and Remove deletes the selected rows. When the user
 * applies, each page messages the sheet, which builds a new sheet from both pages' file specs,
 * warns about files that did not open and sends it to the frame window. It is either dropped into
 * the bound sheet or handed over to open in a new window.
 */
#include "WKRX/WKRX_AddFileDialog.h"

#include "IMPN/IMPN_Sheet.h"
#include "USTR/USTR_LocalizedString.h"
#include "USTR/USTR_String.h"
#include "WKRX/WKRX_CommandIds.h"
#include "WKRX/WKRX_ListBrowsers.h"
#include "WKRX/WKRX_Preferences.h"
#include "WKRX/WKRX_SheetHandOver.h"
#include "WKRX/WKRX_ViewMessages.h"

namespace {
constexpr UINT kTextFrontSurface = 10096;
constexpr UINT kTextBackSurface = 10088;
constexpr UINT kTextOpenFiles = 10101;
constexpr UINT kTextAddFiles = 10087;

std::wstring Text(UINT id) {
  return USTR_UStringToWString(iUSTR_GetLocalizedString(id));
}

// The total of both surfaces' separations, compared with the number of files listed.
std::size_t SeparationCount(IMPN_Sheet& sheet) {
  return sheet.GetFrontSurface().GetSeparations().size() +
         sheet.GetBackSurface().GetSeparations().size();
}
}  // namespace

// The title pointer is kept by the page, so the dialog passes strings it owns.
WKRX_AddFilePage::WKRX_AddFilePage(const wchar_t* title) : CPropertyPageImpl(title) {}

WKRX_AddFilePage::~WKRX_AddFilePage() {
  // The pending rows go to WKRX_DropPendingRows whether or not the page was ever shown.
  WKRX_DropPendingRows(m_Pending);
}

void WKRX_AddFilePage::AddPendingRow(IMPN_Separation* separation, bool owned) {
  // owned is false for a bound sheet's separations, which the sheet keeps holding.
  m_Pending.push_back({separation, owned});
}

GFIL_FileSpecVector WKRX_AddFilePage::FileSpecs() const {
  // Once the list exists it is the source; a page never opened gives its pending rows, so applying
  // after visiting only one page still keeps the other surface's files.
  GFIL_FileSpecVector specs;
  if (m_Created && m_List.IsWindow()) {
    for (IMPN_Separation* separation : m_List.Separations())
      specs.push_back(separation->GetFileSpec());
  } else {
    for (const WKRX_PendingRow& row : m_Pending)
      specs.push_back(row.separation->GetFileSpec());
  }
  return specs;
}

LRESULT WKRX_AddFilePage::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  ::SendMessageW(GetParent(), WKRX_WM_PAGEINITIALIZED, 0, 0);
  m_List.SubclassWindow(GetDlgItem(WKRX_PreviewFileBrowser::kControlId));
  m_List.Init(m_Pending);
  Refresh();
  // Set last: until the list has been filled, FileSpecs keeps reading the pending rows.
  m_Created = true;
  return TRUE;
}

LRESULT WKRX_AddFilePage::OnSetCursor(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  Refresh();
  // FALSE lets the default cursor handling run after the refresh.
  bHandled = FALSE;
  return 0;
}

LRESULT WKRX_AddFilePage::OnNotify(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  // A selection change updates the buttons and the path field; the notification still goes on to
  // default handling.
  if (header->hwndFrom == m_List.m_hWnd && header->code == LVN_ITEMCHANGED) {
    Refresh();
    bHandled = FALSE;
    return 0;
  }
  if (header->hwndFrom != GetParent()) {
    bHandled = FALSE;
    return 0;
  }
  // Each page forwards its own apply; Accept acts on the first only.
  if (header->code == PSN_APPLY)
    ::SendMessageW(GetParent(), WKRX_WM_PAGEAPPLIED, 0, 0);
  return 0;
}

LRESULT WKRX_AddFilePage::OnAdd(WORD, WORD, HWND, BOOL&) {
  AddFiles();
  return 0;
}

LRESULT WKRX_AddFilePage::OnRemove(WORD, WORD, HWND, BOOL&) {
  RemoveSelected();
  return 0;
}

void WKRX_AddFilePage::AddFiles() {
  // A cancelled chooser changes nothing; the first folder chosen becomes the folder the next
  // chooser starts from.
  WKRX_AddedFiles added = WKRX_AddPreviewFiles(m_hWnd, false);
  if (!added.chosen)
    return;
  if (!added.firstFolder.empty())
    WKRX_Preferences::sm_PreviousFolderPath = added.firstFolder;
  for (std::unique_ptr<IMPN_Separation>& separation : added.separations)
    m_List.InsertSeparation(separation.release(), true);
  Refresh();
}

void WKRX_AddFilePage::RemoveSelected() {
  if (m_List.DeleteSelectedItems() > 0)
    Refresh();
}

void WKRX_AddFilePage::Refresh() {
  ::EnableWindow(GetDlgItem(kAddButton), TRUE);
  ::EnableWindow(GetDlgItem(kRemoveButton), m_List.GetSelectedCount() > 0);
  const IMPN_Separation* selected = m_List.SingleSelection();
  // The field shows the folder of a single selected row and is empty otherwise.
  const GLIB_WString path = selected ? WKRX_FolderPathOf(selected->GetFileSpec()) : GLIB_WString();
  // If the text cannot be set, the user hears a beep and the focus goes to the field.
  if (!::SetDlgItemTextW(m_hWnd, kPathField, path.c_str())) {
    ::MessageBeep(static_cast<UINT>(-1));
    ::SetFocus(GetDlgItem(kPathField));
  }
}

WKRX_AddFileDialog::WKRX_AddFileDialog(UINT titleId, UINT startPage, HWND frame)
    : CPropertySheetImpl(static_cast<LPCTSTR>(nullptr), startPage, frame),
      m_Title(Text(titleId)),
      m_FrontTitle(Text(kTextFrontSurface)),
      m_BackTitle(Text(kTextBackSurface)),
      m_Front(m_FrontTitle.c_str()),
      m_Back(m_BackTitle.c_str()),
      m_Frame(frame) {
  // The sheet reads its caption when it is created: the text must outlive the constructor.
  m_psh.pszCaption = m_Title.c_str();
  // No Apply button: the files are applied only as the sheet closes with OK.
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  AddPage(m_Front);
  AddPage(m_Back);
}

// Must come before DoModal, since each page hands its pending rows to its list when it is created;
// null leaves both pages empty.
void WKRX_AddFileDialog::SetSheet(IMPN_Sheet* sheet) {
  m_Sheet = IMPN_SheetReference(sheet);
  if (!sheet)
    return;
  for (IMPN_Separation* separation : sheet->GetFrontSurface().GetSeparations())
    m_Front.AddPendingRow(separation, false);
  for (IMPN_Separation* separation : sheet->GetBackSurface().GetSeparations())
    m_Back.AddPendingRow(separation, false);
}

LRESULT WKRX_AddFileDialog::OnPageInitialized(UINT, WPARAM, LPARAM, BOOL&) {
  // Each page sends this when it is created; only the first one centres the dialog.
  if (!m_Centred) {
    m_Centred = true;
    CenterWindow();
  }
  return 0;
}

LRESULT WKRX_AddFileDialog::OnPageApplied(UINT, WPARAM, LPARAM, BOOL&) {
  Accept();
  return 0;
}

void WKRX_AddFileDialog::Accept() {
  // Called once for each page that applies; only the first call builds a sheet.
  if (m_Accepted)
    return;
  m_Accepted = true;
  GFIL_FileSpecVector front = m_Front.FileSpecs();
  GFIL_FileSpecVector back = m_Back.FileSpecs();
  const std::size_t listed = front.size() + back.size();
  if (listed == 0)
    return;
  // Three files listed and two opened gives a warning about one file.
  IMPN_SheetReference sheet(new IMPN_Sheet(front, back));
  const std::size_t opened = SeparationCount(*sheet);
  // Files gone or damaged since they were listed: the sheet opens without them, and says so.
  if (opened < listed)
    WKRX_WarnRejectedFiles(m_hWnd ? m_hWnd : m_Frame, static_cast<int>(listed - opened));
  // Nothing is sent when no file opened or the frame has gone.
  if (opened == 0 || !::IsWindow(m_Frame))
    return;
  if (m_Sheet) {
    // The bound sheet stays held: the pages' rows point into it until the dialog goes.
    ::SendMessageW(m_Frame, WKRX_WM_FILESDROPPED, 0, reinterpret_cast<LPARAM>(sheet.Get()));
  } else {
    ::SendMessageW(m_Frame, WKRX_WM_OPENSHEETWINDOW, 0, WKRX_SheetHandOver::Give(sheet));
  }
}

// Opens a new sheet from the chosen files; returns DoModal's result.
INT_PTR WKRX_OpenPreviewFiles(HWND frame) {
  WKRX_AddFileDialog dialog(kTextOpenFiles, 0, frame);
  return dialog.DoModal(frame);
}

// Adds the chosen files to the given sheet, which the pages start out listing.
INT_PTR WKRX_AddPreviewFilesToSheet(HWND frame, IMPN_Sheet* sheet) {
  WKRX_AddFileDialog dialog(kTextAddFiles, 0, frame);
  dialog.SetSheet(sheet);
  return dialog.DoModal(frame);
}
