// The custom colour editor: the user's RGB recipes, each to recolour or delete. OK applies this
// dialog's own edits and deletions to the custom colours and writes them; every other recipe
// (CMYK and Lab ones, and any stored while the dialog was open) stays as it is.
#pragma once

#include "CKRX/CKRX_ColorRecipeEdits.h"
#include "WKRX/WKRX_ColorDBBrowser.h"

#include <windows.h>

#include <atlbase.h>
#include <atlwin.h>

class WKRX_EditColorDialog : public ATL::CDialogImpl<WKRX_EditColorDialog> {
public:
  enum {
    IDD = 7000
  };
  static constexpr int kEditButton = 7002;
  static constexpr int kDeleteButton = 7003;

  BEGIN_MSG_MAP(WKRX_EditColorDialog)
  MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
  MESSAGE_HANDLER(WM_SETCURSOR, OnSetCursor)
  COMMAND_HANDLER(kEditButton, 0, OnEdit)
  COMMAND_HANDLER(kDeleteButton, 0, OnDelete)
  COMMAND_HANDLER(IDOK, 0, OnOk)
  COMMAND_HANDLER(IDCANCEL, 0, OnCancel)
  REFLECT_NOTIFICATIONS()
  END_MSG_MAP()

  // The first selected row takes the colour the user chooses.
  void Edit();
  void DeleteSelected();
  // Writes the edits; false (after a warning) when the file could not be written.
  bool Save();
  void RefreshButtons();

  WKRX_ColorDBBrowser& List() { return m_List; }
  bool IsChanged() const { return m_Changed; }

private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnSetCursor(UINT, WPARAM, LPARAM, BOOL& bHandled);
  LRESULT OnEdit(WORD, WORD, HWND, BOOL&);
  LRESULT OnDelete(WORD, WORD, HWND, BOOL&);
  LRESULT OnOk(WORD, WORD, HWND, BOOL&);
  LRESULT OnCancel(WORD, WORD, HWND, BOOL&);
  void End(int result);

  WKRX_ColorDBBrowser m_List;
  bool m_Changed = false;
  // What OK applies, by the names the database keeps.
  CKRX_ColorRecipeEdits m_Edits;
};

// Runs the editor over the frame on the custom colours. 1 (OK) means the colours may have
// changed: the caller tells the application window (WKRX_WM_COLORDATABASECHANGED).
INT_PTR WKRX_EditCustomColors(HWND frame);
