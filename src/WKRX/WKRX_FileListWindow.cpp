/*
 * Fills the invalid-files dialog. SetData copies the message, the folder, the names and the
 * explanations into members before the dialog is created. OnInitDialog puts them into the static
 * texts and a two-column list. Closing the window ends with IDCANCEL, and the close button with
 * IDOK.
 */
#include "WKRX/WKRX_FileListWindow.h"

#include "GFIL/GFIL_Utils.h"
#include "WKRX/WKRX_RegistryText.h"

#include <commctrl.h>

namespace {

constexpr UINT kTextExplanation = 10068;
constexpr UINT kTextFilename = 10069;
constexpr int kNameWidth = 190;
constexpr int kExplanationWidth = 280;

void AddColumn(HWND list, int index, UINT title, int width) {
  // The text lives until the column is inserted, and the insertion copies it.
  GLIB_WString text = WKRX_RegistryText::Localized(title);
  LVCOLUMNW column = {};
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
  column.fmt = LVCFMT_LEFT;
  column.cx = width;
  column.pszText = text.data();
  column.iSubItem = index;
  ::SendMessageW(list, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
}

}  // namespace

void WKRX_FileListWindow::SetData(const GFIL_FileSpecVector& files,
                                  const std::vector<std::string>& reasons,
                                  const GLIB_WString& message) {
  m_Message = message;
  m_Folder = files.empty() ? GLIB_WString() : GFIL_PlatformPathFromSpec(files.front().Parent());
  m_Names.clear();
  m_Explanations.clear();
  for (std::size_t i = 0; i < files.size(); ++i) {
    m_Names.push_back(files[i].Name());
    // A file without a reason gets an empty explanation; reasons past the last file are ignored.
    m_Explanations.push_back(i < reasons.size() ? GLIB_NToWString(reasons[i]) : GLIB_WString());
  }
}

LRESULT WKRX_FileListWindow::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  ::SetDlgItemTextW(m_hWnd, kMessageText, m_Message.c_str());
  ::SetDlgItemTextW(m_hWnd, kFolderText, m_Folder.c_str());
  const HWND list = GetDlgItem(kFileList);
  AddColumn(list, 0, kTextFilename, kNameWidth);
  AddColumn(list, 1, kTextExplanation, kExplanationWidth);
  ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  for (std::size_t i = 0; i < m_Names.size(); ++i) {
    // The list sorts itself by name; the explanation goes to wherever the name landed.
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.pszText = m_Names[i].data();
    // iItem 0 asks for the top; the returned index is where the row actually went.
    const auto index = ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // A row that could not be inserted gets no explanation.
    if (index < 0)
      continue;
    LVITEMW explanation = {};
    explanation.mask = LVIF_TEXT;
    explanation.iItem = static_cast<int>(index);
    explanation.iSubItem = 1;
    explanation.pszText = m_Explanations[i].data();
    ::SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&explanation));
  }
  return TRUE;
}

LRESULT WKRX_FileListWindow::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
  EndDialog(IDCANCEL);
  return 0;
}

LRESULT WKRX_FileListWindow::OnCloseButton(WORD, WORD, HWND, BOOL&) {
  EndDialog(IDOK);
  return 0;
}
