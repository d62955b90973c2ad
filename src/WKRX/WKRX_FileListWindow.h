// The "Invalid Files" dialog: after a folder scan, the summary sentence, the folder and the
// rejected files with the reason for each, in a list sorted by file name. Modal; lives on the
// stack of the report that shows it. UI thread only.
#pragma once

#include "GFIL/GFIL_FileSpec.h"
#include "GLIB/GLIB_String.h"

#include <windows.h>

#include <atlbase.h>
#include <atlwin.h>

#include <string>
#include <vector>

class WKRX_FileListWindow : public ATL::CDialogImpl<WKRX_FileListWindow> {
public:
  enum {
    IDD = 8000
  };
  enum : int {
    kMessageText = 8001,
    kFolderText = 8002,
    kFileList = 6001
  };

  BEGIN_MSG_MAP(WKRX_FileListWindow)
  MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
  MESSAGE_HANDLER(WM_CLOSE, OnClose)
  COMMAND_ID_HANDLER(IDOK, OnCloseButton)
  END_MSG_MAP()

  // files and reasons in the same order; the folder shown is the first file's.
  void SetData(const GFIL_FileSpecVector& files, const std::vector<std::string>& reasons,
               const GLIB_WString& message);

  const GLIB_WString& GetFolder() const { return m_Folder; }
  const std::vector<GLIB_WString>& GetNames() const { return m_Names; }
  const std::vector<GLIB_WString>& GetExplanations() const { return m_Explanations; }

private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnCloseButton(WORD, WORD, HWND, BOOL&);

  GLIB_WString m_Message;
  GLIB_WString m_Folder;
  std::vector<GLIB_WString> m_Names;
  std::vector<GLIB_WString> m_Explanations;
};
