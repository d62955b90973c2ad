/*
 * Shows the shell's folder dialog through the replaceable sm_BrowseForFolder and turns the chosen
 * item list into a path. Choose passes the start folder's address as the dialog's lParam, and
 * OnEvent, called by the shell, reads it back once the dialog is up to preselect that folder.
 */
#include "WKRX/WKRX_FolderChooser.h"

#include <memory>
#include <vector>

namespace {

// Frees the item list the browse call returns with the shell's task allocator, whether or not a
// path comes out of it.
struct IdListFree {
  void operator()(ITEMIDLIST_ABSOLUTE* list) const { ::CoTaskMemFree(list); }
};

}  // namespace

int CALLBACK WKRX_FolderChooser::OnEvent(HWND dialog, UINT event, LPARAM, LPARAM data) {
  if (event == BFFM_INITIALIZED) {
    const auto* start = reinterpret_cast<const GLIB_WString*>(data);
    if (start != nullptr && !start->empty())
      ::SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(start->c_str()));
  }
  // Non-zero keeps the dialog open after an invalid name.
  return event == BFFM_VALIDATEFAILEDW ? 1 : 0;
}

bool WKRX_FolderChooser::Choose(HWND owner, const GLIB_WString& prompt,
                                const GLIB_WString& startFolder, GLIB_WString& folder) {
  BROWSEINFOW info = {};
  info.hwndOwner = owner;
  info.lpszTitle = prompt.c_str();
  info.ulFlags = kFlags;
  info.lpfn = &OnEvent;
  // The start folder is read only while the modal dialog runs, so a reference to the caller's
  // string is enough.
  info.lParam = reinterpret_cast<LPARAM>(&startFolder);
  const std::unique_ptr<ITEMIDLIST_ABSOLUTE, IdListFree> chosen(sm_BrowseForFolder(&info));
  if (!chosen)
    return false;
  // Longer than MAX_PATH is possible; the buffer follows what the shell can give.
  std::vector<wchar_t> path(32768);
  // A failed conversion and an empty path both count as no choice.
  if (!::SHGetPathFromIDListEx(chosen.get(), path.data(), static_cast<DWORD>(path.size()),
                               GPFIDL_DEFAULT) ||
      path[0] == 0)
    return false;
  folder = path.data();
  return true;
}
