/*
 * Shows a list of preview-file separations in a child dialog, with Add, Remove and Clear buttons
 * and a path field. Rows given before the window exists wait in m_Pending and are handed to the
 * list in OnInitDialog. From then on the list control is what Separations reports. Every change,
 * whether from set-up, a list item change or a button, ends in Refresh, which sets the buttons'
 * enabled state and the path text from the list.
 */
#include "WKRX/WKRX_PreviewFilePanel.h"

#include "USTR/USTR_String.h"
#include "WKRX/WKRX_ListBrowsers.h"

WKRX_PreviewFilePanel::~WKRX_PreviewFilePanel() {
  WKRX_DropPendingRows(m_Pending);
}

void WKRX_PreviewFilePanel::AddPendingRow(IMPN_Separation* separation, bool owned) {
  m_Pending.push_back({separation, owned});
}

std::vector<IMPN_Separation*> WKRX_PreviewFilePanel::Separations() const {
  // Before the dialog is created, the pending rows are the answer, in the order they were added.
  if (m_List.IsWindow())
    return m_List.Separations();
  std::vector<IMPN_Separation*> separations;
  for (const WKRX_PendingRow& row : m_Pending)
    separations.push_back(row.separation);
  return separations;
}

LRESULT WKRX_PreviewFilePanel::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  DlgResize_Init(false, false, WS_CLIPCHILDREN);
  m_List.SubclassWindow(GetDlgItem(WKRX_PreviewFileBrowser::kControlId));
  m_List.Init(m_Pending);
  m_Add.SubclassWindow(GetDlgItem(kAddButton));
  m_Remove.SubclassWindow(GetDlgItem(kRemoveButton));
  m_Clear.SubclassWindow(GetDlgItem(kClearButton));
  m_Path.SubclassWindow(GetDlgItem(kPathField));
  // Refresh reads the list and writes the buttons and path field, so it must come after every
  // SubclassWindow call above.
  Refresh();
  for (WCTL_PushButton* button : {&m_Add, &m_Remove, &m_Clear})
    button->Register(new GLIB_Callback<WKRX_PreviewFilePanel, UCTL_ControlClickedMessage>(
        this, &WKRX_PreviewFilePanel::OnButtonClicked));
  return TRUE;
}

LRESULT WKRX_PreviewFilePanel::OnItemChanged(int, LPNMHDR, BOOL& bHandled) {
  Refresh();
  // FALSE lets the notification go on through the rest of the message map after the refresh.
  bHandled = FALSE;
  return 0;
}

void WKRX_PreviewFilePanel::OnButtonClicked(const UCTL_ControlClickedMessage& message) {
  switch (message.ControlID()) {
    case kAddButton:
      AddFiles();
      break;
    case kRemoveButton:
      RemoveSelected();
      break;
    case kClearButton:
      Clear();
      break;
    default:
      break;
  }
}

void WKRX_PreviewFilePanel::AddFiles() {
  // The ink coverage reads the tiles: each separation is made ready for that.
  WKRX_AddedFiles added = WKRX_AddPreviewFiles(m_hWnd, true);
  for (std::unique_ptr<IMPN_Separation>& separation : added.separations)
    m_List.InsertSeparation(separation.release(), true);
  Refresh();
  for (HWND window :
       {m_List.m_hWnd, m_Add.m_hWnd, m_Remove.m_hWnd, m_Clear.m_hWnd, m_Path.m_hWnd, m_hWnd})
    ::InvalidateRect(window, nullptr, TRUE);
}

void WKRX_PreviewFilePanel::RemoveSelected() {
  // A count of 0 means nothing was selected, so the controls keep their state.
  if (m_List.DeleteSelectedItems() > 0)
    Refresh();
}

void WKRX_PreviewFilePanel::Clear() {
  m_List.DeleteAllItems();
  Refresh();
}

void WKRX_PreviewFilePanel::Refresh() {
  m_Add.SetControlEnabled(true);
  m_Remove.SetControlEnabled(m_List.GetSelectedCount() > 0);
  m_Clear.SetControlEnabled(m_List.GetItemCount() > 0);
  const IMPN_Separation* selected = m_List.SingleSelection();
  m_Path.SetControlText(
      USTR_String(selected ? WKRX_FolderPathOf(selected->GetFileSpec()) : GLIB_WString()));
}
