// Assembles one sheet by hand from preview files: a property sheet with a page per surface, each
// listing that surface's separation files. OK makes a new sheet of the listed files and hands it
// to the sheet window: in a new window (Open), or in place of the bound sheet (Add).
#pragma once

#include "IMPN/IMPN_SheetReference.h"
#include "WKRX/WKRX_PreviewFileBrowser.h"

#include <windows.h>

#include <atlbase.h>
#include <atldlgs_propsheet.h>
#include <atlwin.h>

#include <string>
#include <vector>

// Page to its sheet: a page exists (the sheet centres itself, once); a page was applied (the
// sheet runs its OK step, once).
enum : UINT {
  WKRX_WM_PAGEINITIALIZED = WM_APP + 11,
  WKRX_WM_PAGEAPPLIED = WM_APP + 50
};

class WKRX_AddFilePage : public WTL::CPropertyPageImpl<WKRX_AddFilePage> {
public:
  enum {
    IDD = 6000
  };
  static constexpr int kAddButton = 6002;
  static constexpr int kRemoveButton = 6003;
  static constexpr int kPathField = 6004;

  BEGIN_MSG_MAP(WKRX_AddFilePage)
  MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
  MESSAGE_HANDLER(WM_SETCURSOR, OnSetCursor)
  MESSAGE_HANDLER(WM_NOTIFY, OnNotify)
  COMMAND_HANDLER(kAddButton, 0, OnAdd)
  COMMAND_HANDLER(kRemoveButton, 0, OnRemove)
  REFLECT_NOTIFICATIONS()
  END_MSG_MAP()

  explicit WKRX_AddFilePage(const wchar_t* title);
  ~WKRX_AddFilePage() override;
  WKRX_AddFilePage(const WKRX_AddFilePage&) = delete;
  WKRX_AddFilePage& operator=(const WKRX_AddFilePage&) = delete;

  void AddPendingRow(IMPN_Separation* separation, bool owned);
  // The files of the listed separations in row order (the pending ones before the page exists).
  GFIL_FileSpecVector FileSpecs() const;
  void AddFiles();
  void RemoveSelected();
  void Refresh();

  WKRX_PreviewFileBrowser& List() { return m_List; }
  bool IsCreated() const { return m_Created; }

private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnSetCursor(UINT, WPARAM, LPARAM, BOOL& bHandled);
  LRESULT OnNotify(UINT, WPARAM, LPARAM lParam, BOOL& bHandled);
  LRESULT OnAdd(WORD, WORD, HWND, BOOL&);
  LRESULT OnRemove(WORD, WORD, HWND, BOOL&);

  WKRX_PreviewFileBrowser m_List;
  std::vector<WKRX_PendingRow> m_Pending;
  bool m_Created = false;
};

class WKRX_AddFileDialog : public WTL::CPropertySheetImpl<WKRX_AddFileDialog> {
public:
  BEGIN_MSG_MAP(WKRX_AddFileDialog)
  MESSAGE_HANDLER(WKRX_WM_PAGEINITIALIZED, OnPageInitialized)
  MESSAGE_HANDLER(WKRX_WM_PAGEAPPLIED, OnPageApplied)
  CHAIN_MSG_MAP(WTL::CPropertySheetImpl<WKRX_AddFileDialog>)
  END_MSG_MAP()

  // titleId: 10101 "Open Separation Files" or 10087 "Add Separation Files"; frame: the sheet
  // window that receives the new sheet.
  WKRX_AddFileDialog(UINT titleId, UINT startPage, HWND frame);
  virtual ~WKRX_AddFileDialog() = default;

  // Lists the sheet's separations on the pages (rows that do not own them); the dialog keeps
  // the sheet until it goes, since those rows point into it.
  void SetSheet(IMPN_Sheet* sheet);
  // The OK step, once: a new sheet of the listed files to the frame. Files that no longer open
  // are reported; a sheet without any file is not sent.
  void Accept();

  WKRX_AddFilePage& FrontPage() { return m_Front; }
  WKRX_AddFilePage& BackPage() { return m_Back; }

private:
  LRESULT OnPageInitialized(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnPageApplied(UINT, WPARAM, LPARAM, BOOL&);

  std::wstring m_Title;
  std::wstring m_FrontTitle;
  std::wstring m_BackTitle;
  WKRX_AddFilePage m_Front;
  WKRX_AddFilePage m_Back;
  HWND m_Frame;
  IMPN_SheetReference m_Sheet;
  bool m_Centred = false;
  bool m_Accepted = false;
};

// The frame's Open (no sheet) and Add (its sheet) commands.
INT_PTR WKRX_OpenPreviewFiles(HWND frame);
INT_PTR WKRX_AddPreviewFilesToSheet(HWND frame, IMPN_Sheet* sheet);
