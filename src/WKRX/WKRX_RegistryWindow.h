// The Job Browser: a resizable modeless dialog, one per process, in which the user chooses a
// folder, sees its valid preview files as a checked job tree and opens the checked sheets in the
// sheet window that last showed the browser. Closing only hides it. UI thread only.
#pragma once

#include "GLIB/GLIB_Message.h"
#include "IMPN/IMPN_SheetReference.h"
#include "WKRX/WKRX_CommandIds.h"
#include "WKRX/WKRX_JobBrowser.h"
#include "WKRX/WKRX_RegistryBrowser.h"
#include "WKRX/WKRX_SelfDeleting.h"

#include <windows.h>

#include <atlbase.h>
#include <atlapp.h>
#include <atlwin.h>
#include <atlframe.h>

#include <vector>

class WKRX_RegistryWindow : public WKRX_SelfDeleting<ATL::CDialogImpl<WKRX_RegistryWindow>>,
                            public WTL::CMessageFilter,
                            public WTL::CIdleHandler,
                            public WTL::CUpdateUI<WKRX_RegistryWindow>,
                            public WTL::CDialogResize<WKRX_RegistryWindow>,
                            public GLIB_MessageTarget {
public:
  enum {
    IDD = 2000
  };
  enum : int {
    kTree = 2001,
    kRescanButton = 2002,
    kOpenButton = 2003,
    kStatusText = 2004,
    kProgressBar = 2005
  };

  // WKRX_ShowJobBrowser.
  static void Show(HWND frame);
  // The browser, null before the first Show.
  static WKRX_RegistryWindow* Instance() { return sm_Instance; }
  // Destroys the browser; at the end of the program (and of a test). Its window goes at once,
  // also while the browser runs a modal loop of its own (folder chooser, message box, list of
  // rejected files): the object goes, as every window object does, once no message of its window
  // is under way any more, that loop's message among them.
  static void Shutdown();
  // Browsers that exist, for the tests: one at most.
  static int LiveCount() { return sm_Live; }

  BEGIN_UPDATE_UI_MAP(WKRX_RegistryWindow)
  UPDATE_ELEMENT(kOpenButton, UPDUI_CHILDWINDOW)
  UPDATE_ELEMENT(kRescanButton, UPDUI_CHILDWINDOW)
  END_UPDATE_UI_MAP()

  BEGIN_DLGRESIZE_MAP(WKRX_RegistryWindow)
  DLGRESIZE_CONTROL(kTree, DLSZ_SIZE_X | DLSZ_SIZE_Y)
  DLGRESIZE_CONTROL(kRescanButton, DLSZ_MOVE_X | DLSZ_MOVE_Y)
  DLGRESIZE_CONTROL(kOpenButton, DLSZ_MOVE_X | DLSZ_MOVE_Y)
  DLGRESIZE_CONTROL(kStatusText, DLSZ_MOVE_Y)
  DLGRESIZE_CONTROL(kProgressBar, DLSZ_MOVE_Y)
  END_DLGRESIZE_MAP()

  BEGIN_MSG_MAP(WKRX_RegistryWindow)
  MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
  MESSAGE_HANDLER(WM_CLOSE, OnClose)
  MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
  COMMAND_ID_HANDLER(kOpenButton, OnOpenCommand)
  COMMAND_ID_HANDLER(kRescanButton, OnRescanCommand)
  MESSAGE_HANDLER(WKRX_WM_SCANSTARTED, OnScanMessage)
  MESSAGE_HANDLER(WKRX_WM_SCANPROGRESS, OnScanMessage)
  MESSAGE_HANDLER(WKRX_WM_SCANFINISHED, OnScanMessage)
  CHAIN_MSG_MAP(WTL::CDialogResize<WKRX_RegistryWindow>)
  END_MSG_MAP()

  BOOL PreTranslateMessage(MSG* message) override;
  // Rescan is always on; Open when something is checked.
  BOOL OnIdle() override;

  void OnOpen();
  void OnDoubleClick(const WMCT_DoubleClickMessage&) { OnOpen(); }

  WKRX_RegistryBrowser& GetBrowser() { return m_Browser; }
  const WKRX_RescanData& GetScan() const { return m_Scan; }
  HWND GetOwnerFrame() const { return m_Frame; }

protected:
  WKRX_RegistryWindow() { ++sm_Live; }
  ~WKRX_RegistryWindow() override { --sm_Live; }

private:
  void OnRescan();
  // After a modal loop: whether the program shut the browser down meanwhile.
  bool ShutDown() const { return m_ShutDown; }

  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnOpenCommand(WORD, WORD, HWND, BOOL&);
  LRESULT OnRescanCommand(WORD, WORD, HWND, BOOL&);
  LRESULT OnScanMessage(UINT, WPARAM, LPARAM, BOOL&);

  void SetOwnerFrame(HWND frame);
  void ShowInvalidFileDialog();
  void ShowProgress(int position, const GLIB_WString& status);
  bool AnythingChecked() const;
  // The checked sheets, each a new sheet of the checked separations.
  std::vector<IMPN_SheetReference> CheckedSheets();
  // To the frame when it still stands, else each sheet to the application window.
  void HandOver(const std::vector<IMPN_SheetReference>& sheets);

  static inline WKRX_RegistryWindow* sm_Instance = nullptr;
  static inline int sm_Live = 0;

  WKRX_RegistryBrowser m_Browser;
  HWND m_Frame = nullptr;
  HWND m_Application = nullptr;
  WKRX_SheetList m_SheetsToOpen;
  WKRX_RescanData m_Scan;
  HWND m_Progress = nullptr;
  HWND m_Status = nullptr;
  HICON m_BigIcon = nullptr;
  HICON m_SmallIcon = nullptr;
  bool m_ShutDown = false;
};
