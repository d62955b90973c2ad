// A list of preview files with Add, Remove and Clear beside it and the selected file's folder
// below: one set of files of the ink coverage. A child dialog; its rows own their separations.
#pragma once

#include "GLIB/GLIB_Message.h"
#include "UCTL/UCTL_Messages.h"
#include "WCTL/WCTL_EditText.h"
#include "WCTL/WCTL_PushButton.h"
#include "WKRX/WKRX_PreviewFileBrowser.h"

#include <windows.h>

#include <atlbase.h>
#include <atlframe_dlgresize.h>
#include <atlwin.h>

#include <vector>

class WKRX_PreviewFilePanel : public ATL::CDialogImpl<WKRX_PreviewFilePanel>,
                              public WTL::CDialogResize<WKRX_PreviewFilePanel>,
                              public GLIB_MessageTarget {
public:
  enum {
    IDD = 11000
  };
  static constexpr int kAddButton = 11002;
  static constexpr int kRemoveButton = 11003;
  static constexpr int kClearButton = 11004;
  static constexpr int kPathField = 6004;

  BEGIN_MSG_MAP(WKRX_PreviewFilePanel)
  MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
  NOTIFY_CODE_HANDLER(LVN_ITEMCHANGED, OnItemChanged)
  CHAIN_MSG_MAP(WTL::CDialogResize<WKRX_PreviewFilePanel>)
  REFLECT_NOTIFICATIONS()
  END_MSG_MAP()

  BEGIN_DLGRESIZE_MAP(WKRX_PreviewFilePanel)
  DLGRESIZE_CONTROL(WKRX_PreviewFileBrowser::kControlId, WTL::DLSZ_SIZE_X)
  DLGRESIZE_CONTROL(kAddButton, WTL::DLSZ_MOVE_X)
  DLGRESIZE_CONTROL(kRemoveButton, WTL::DLSZ_MOVE_X)
  DLGRESIZE_CONTROL(kClearButton, WTL::DLSZ_MOVE_X)
  DLGRESIZE_CONTROL(kPathField, WTL::DLSZ_SIZE_X)
  END_DLGRESIZE_MAP()

  WKRX_PreviewFilePanel() = default;
  ~WKRX_PreviewFilePanel() override;
  WKRX_PreviewFilePanel(const WKRX_PreviewFilePanel&) = delete;
  WKRX_PreviewFilePanel& operator=(const WKRX_PreviewFilePanel&) = delete;

  // A row before the window exists; listed at set-up.
  void AddPendingRow(IMPN_Separation* separation, bool owned);
  // The listed separations in the list's row order.
  std::vector<IMPN_Separation*> Separations() const;

  void AddFiles();
  void RemoveSelected();
  void Clear();
  // Button states and the path of the one selected file.
  void Refresh();

  WKRX_PreviewFileBrowser& List() { return m_List; }

private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnItemChanged(int, LPNMHDR, BOOL& bHandled);
  void OnButtonClicked(const UCTL_ControlClickedMessage& message);

  WKRX_PreviewFileBrowser m_List;
  WCTL_PushButton m_Add;
  WCTL_PushButton m_Remove;
  WCTL_PushButton m_Clear;
  WCTL_EditText m_Path;
  std::vector<WKRX_PendingRow> m_Pending;
};
