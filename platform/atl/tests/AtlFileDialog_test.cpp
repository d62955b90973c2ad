/*
 * Tests that a WTL explorer-style open-file hook, run through RunOpenFileDialog, binds to the
 * dialog window through the OPENFILENAMEW custom data, unbinds when the dialog ends and reports
 * the dialog's result. RecordingHook notes what it sees at WM_INITDIALOG and then ends the dialog
 * at CDN_INITDONE by Cancel, by OK with a typed name or by throwing. The fixture fills an
 * OPENFILENAMEW with a result buffer and the temp folder before each test. The tests cover a
 * cancel, a confirmed name, an exception that becomes one fatal log and a rethrow, and a replaced
 * GetOpenFileName entry that sees the hook without the hook ever running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <atlbase.h>
#include <atldlgs.h>
#include <dlgs.h>

#include "AtlTestSupport.h"
#include "GLIB/GLIB_Exception.h"

namespace {

// An explorer hook that records what it sees and then leaves the dialog, by Cancel or by OK with
// a typed file name.
class RecordingHook : public WTL::CFileDialogHookT<> {
public:
  // Chooses how OnInitDone ends the dialog; Cancel is the default.
  enum class Leave {
    Cancel,
    OkWithName,
    Throw
  };
  Leave m_Leave = Leave::Cancel;
  std::wstring m_Name;
  // Set only if the window handle was already attached when WM_INITDIALOG reached the message map.
  bool m_BoundAtInit = false;
  HWND m_FileDialog = nullptr;
  LPARAM m_CustData = 0;
  // Counts CDN_INITDONE notifications; each test expects exactly one when the dialog really runs.
  int m_InitDone = 0;
  // Counts OnFinalMessage calls: one per run when the hook was bound, zero when the hook never
  // ran.
  int m_FinalMessages = 0;

  BEGIN_MSG_MAP(RecordingHook)
  MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
  NOTIFY_CODE_HANDLER(CDN_INITDONE, OnInitDone)
  END_MSG_MAP()

  LRESULT OnInitDialog(UINT, WPARAM, LPARAM lParam, BOOL&) {
    m_BoundAtInit = m_hWnd != nullptr;
    m_FileDialog = GetFileDialogWindow();
    // For an explorer hook, lParam is the OPENFILENAMEW pointer, so lCustData is what
    // RunOpenFileDialog stored; the tests expect it to be the hook's address.
    m_CustData = reinterpret_cast<const OPENFILENAMEW*>(lParam)->lCustData;
    return TRUE;
  }
  LRESULT OnInitDone(int, LPNMHDR, BOOL&) {
    ++m_InitDone;
    switch (m_Leave) {
      case Leave::Throw:
        // Thrown out of the hook procedure; the tests expect it to reach the caller as
        // GLIB_FatalException after exactly one fatal log line.
        throw GLIB_Exception(7, static_cast<const char*>(nullptr), nullptr, 0);
      case Leave::OkWithName:
        // cmb13 is the name box of the explorer dialog (edt1 on older systems).
        ::SendMessageW(m_FileDialog, CDM_SETCONTROLTEXT, cmb13,
                       reinterpret_cast<LPARAM>(m_Name.c_str()));
        ::SendMessageW(m_FileDialog, CDM_SETCONTROLTEXT, edt1,
                       reinterpret_cast<LPARAM>(m_Name.c_str()));
        ::PostMessageW(m_FileDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        break;
      case Leave::Cancel:
        ::PostMessageW(m_FileDialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        break;
    }
    return 0;
  }
  void OnFinalMessage(HWND) override { ++m_FinalMessages; }
};

class FileDialogHookTest : public GuardCapturingTest {
protected:
  void SetUp() override {
    GuardCapturingTest::SetUp();
    wchar_t folder[MAX_PATH] = {};
    // The temp folder becomes the initial directory; m_Folder must outlive the dialog call because
    // lpstrInitialDir points into it.
    GetTempPathW(MAX_PATH, folder);
    m_Folder = folder;
    m_Ofn.lStructSize = sizeof(m_Ofn);
    m_Ofn.lpstrFile = m_Buffer;
    m_Ofn.nMaxFile = MAX_PATH;
    m_Ofn.lpstrInitialDir = m_Folder.c_str();
    m_Ofn.Flags = OFN_ENABLESIZING;
  }

  std::wstring m_Folder;
  // Starts empty, so the dialog opens without a file name; it receives the confirmed path.
  wchar_t m_Buffer[MAX_PATH] = {};
  OPENFILENAMEW m_Ofn = {};
};

TEST_F(FileDialogHookTest, HookBindsThroughCustDataAndCancels) {
  RecordingHook hook;
  EXPECT_FALSE(hook.RunOpenFileDialog(m_Ofn));
  // A zero extended error marks a cancel, as distinct from a failure, since both return FALSE.
  EXPECT_EQ(WTL::CFileDialogSystemHooks::sm_CommDlgExtendedError(), 0u);
  EXPECT_EQ(m_Ofn.Flags & (OFN_EXPLORER | OFN_ENABLEHOOK),
            static_cast<DWORD>(OFN_EXPLORER | OFN_ENABLEHOOK));
  EXPECT_TRUE(hook.m_BoundAtInit);
  EXPECT_EQ(hook.m_CustData, reinterpret_cast<LPARAM>(&hook));
  EXPECT_NE(hook.m_FileDialog, nullptr);
  EXPECT_EQ(hook.m_InitDone, 1);
  EXPECT_EQ(hook.m_FinalMessages, 1);
  // After the dialog has closed, the hook is detached again.
  EXPECT_EQ(hook.m_hWnd, nullptr);
  EXPECT_TRUE(sm_Logged.empty());
}

TEST_F(FileDialogHookTest, ConfirmedNameComesBackInTheBuffer) {
  RecordingHook hook;
  hook.m_Leave = RecordingHook::Leave::OkWithName;
  hook.m_Name = ProcessUniqueName(L"chosen") + L".txt";
  ASSERT_TRUE(hook.RunOpenFileDialog(m_Ofn));
  const std::wstring chosen(m_Buffer);
  // Only the tail is compared, because the buffer holds the full path in front of the name.
  EXPECT_EQ(chosen.substr(chosen.size() - hook.m_Name.size()), hook.m_Name);
}

TEST_F(FileDialogHookTest, FatalExceptionCancelsTheDialogAndIsRethrown) {
  RecordingHook hook;
  hook.m_Leave = RecordingHook::Leave::Throw;
  EXPECT_THROW(hook.RunOpenFileDialog(m_Ofn), GLIB_FatalException);
  EXPECT_EQ(hook.m_InitDone, 1);
  ASSERT_EQ(sm_Logged.size(), 1u);
  EXPECT_EQ(sm_Logged[0].m_Severity, GLIB_SEVERITY_FATAL);
  EXPECT_EQ(sm_Logged[0].m_Text.rfind(L"Class RecordingHook caught unhandled GLIB_Exception: ", 0),
            0u);
  // The pending fatal must already have been taken and rethrown, so none is left.
  EXPECT_EQ(GLIB_TakePendingFatal(), nullptr);
  EXPECT_EQ(hook.m_FinalMessages, 1);
}

TEST_F(FileDialogHookTest, ReplacedDialogCallSeesTheHookInPlace) {
  using Hooks = WTL::CFileDialogSystemHooks;
  // These are statics because a lambda that captures nothing converts to the plain function
  // pointer the hook slot needs.
  static LPARAM sm_SeenCustData = 0;
  static LPOFNHOOKPROC sm_SeenHook = nullptr;
  Hooks::sm_GetOpenFileName = [](LPOPENFILENAMEW ofn) -> BOOL {
    sm_SeenCustData = ofn->lCustData;
    sm_SeenHook = ofn->lpfnHook;
    return TRUE;
  };
  RecordingHook hook;
  const BOOL result = hook.RunOpenFileDialog(m_Ofn);
  // Restored before any check, so a failing expectation cannot leave the stub in place for later
  // tests.
  Hooks::sm_GetOpenFileName = WTL::CCommonDialogLibrary::GetOpenFileNameW;
  EXPECT_TRUE(result);
  EXPECT_EQ(sm_SeenCustData, reinterpret_cast<LPARAM>(&hook));
  EXPECT_EQ(sm_SeenHook, &RecordingHook::HookProc);
  // The hook never ran: nothing bound.
  EXPECT_EQ(hook.m_hWnd, nullptr);
  EXPECT_EQ(hook.m_FinalMessages, 0);
}

}  // namespace
