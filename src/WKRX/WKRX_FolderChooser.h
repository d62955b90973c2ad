// The folder chooser of the job browser: the shell's folder dialog with an edit box, starting at
// a given folder. The system call is replaceable so that tests can answer in the user's place.
#pragma once

#include "GLIB/GLIB_String.h"

#include <windows.h>
#include <shlobj.h>

class WKRX_FolderChooser {
public:
  using BrowseFn = PIDLIST_ABSOLUTE(WINAPI*)(LPBROWSEINFOW);
  static inline BrowseFn sm_BrowseForFolder = ::SHBrowseForFolderW;

  // File-system folders only, an edit box, the resizable dialog, no New Folder button.
  static constexpr UINT kFlags =
      BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;

  // The chosen folder's path; false when the chooser was cancelled or the choice has no
  // file-system path.
  static bool Choose(HWND owner, const GLIB_WString& prompt, const GLIB_WString& startFolder,
                     GLIB_WString& folder);

  // The dialog's callback: selects the start folder (lParam) once the dialog is up, and keeps
  // the dialog open when the name typed into its edit box is no folder.
  static int CALLBACK OnEvent(HWND dialog, UINT event, LPARAM parameter, LPARAM data);
};
