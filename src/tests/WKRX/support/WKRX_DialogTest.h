// What the dialogs' tests share: plates written by the preview-file writer with the job fields
// the dialogs sort and pair by, read back as separations, and an open-file dialog that answers
// as told (files of one folder, a cancel or a failure).
#pragma once

#include "support/WKRX_PaletteTest.h"

#include "GFIL/win/GFIL_FileSpecWin32.h"
#include "TIFX/TIFX_KRXFile.h"
#include "WKRX/WKRX_Preferences.h"

#include <atldlgs.h>
#include <cderr.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct WKRX_PlateFields {
  std::string title = "Job";
  std::uint16_t signature = 1;
  std::uint16_t surface = 0;  // sheet = surface / 2 + 1, even = front
  std::uint16_t printOrder = 1;
  std::string ink = "Black";
  std::uint16_t color = 4;
  float resolution = 2400;
  std::uint32_t width = 512;
  std::uint32_t length = 512;
  PreviewFixture::BitSource bits;
  std::optional<PreviewFixture::Edges> pressSheet;
};

// The open-file dialog: answers with the files of a folder, a cancel, or an error code.
struct WKRX_FakeFileDialog {
  static std::wstring& Folder() {
    static std::wstring sm_Folder;
    return sm_Folder;
  }
  static std::vector<std::wstring>& Names() {
    static std::vector<std::wstring> sm_Names;
    return sm_Names;
  }
  static DWORD& Error() {
    static DWORD sm_Error = 0;
    return sm_Error;
  }
  static std::vector<OPENFILENAMEW>& Calls() {
    static std::vector<OPENFILENAMEW> sm_Calls;
    return sm_Calls;
  }
  // The folder each run started in; the call's own texts go with the dialog.
  static std::vector<std::wstring>& InitialFolders() {
    static std::vector<std::wstring> sm_Folders;
    return sm_Folders;
  }
  static BOOL WINAPI Run(LPOPENFILENAMEW ofn) {
    Calls().push_back(*ofn);
    InitialFolders().push_back(ofn->lpstrInitialDir ? ofn->lpstrInitialDir : L"");
    if (Error() != 0 || Names().empty())
      return FALSE;
    std::wstring list = Folder();
    list.push_back(L'\0');
    for (const std::wstring& name : Names()) {
      list += name;
      list.push_back(L'\0');
    }
    list.push_back(L'\0');
    if (list.size() > ofn->nMaxFile)
      return FALSE;
    std::copy(list.begin(), list.end(), ofn->lpstrFile);
    return TRUE;
  }
  static DWORD WINAPI ExtendedError() { return Error(); }
  static void Reset() {
    Folder().clear();
    Names().clear();
    Error() = 0;
    Calls().clear();
    InitialFolders().clear();
  }
};

class WKRX_DialogTest : public WKRX_PaletteTest {
protected:
  void SetUp() override {
    WKRX_PaletteTest::SetUp();
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    m_PreviousOpen = WTL::CFileDialogSystemHooks::sm_GetOpenFileName;
    m_PreviousError = WTL::CFileDialogSystemHooks::sm_CommDlgExtendedError;
    WTL::CFileDialogSystemHooks::sm_GetOpenFileName = &WKRX_FakeFileDialog::Run;
    WTL::CFileDialogSystemHooks::sm_CommDlgExtendedError = &WKRX_FakeFileDialog::ExtendedError;
    WKRX_FakeFileDialog::Reset();
    WKRX_FakeFileDialog::Folder() = FolderPath();
  }
  void TearDown() override {
    WTL::CFileDialogSystemHooks::sm_GetOpenFileName = m_PreviousOpen;
    WTL::CFileDialogSystemHooks::sm_CommDlgExtendedError = m_PreviousError;
    WKRX_Preferences::sm_PreviousFolderPath.clear();
    WKRX_PaletteTest::TearDown();
  }

  // The test folder without its closing backslash.
  std::wstring FolderPath() const {
    std::wstring path = m_Folder.Path();
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/'))
      path.pop_back();
    return path;
  }

  std::wstring WritePlate(const std::wstring& name, const WKRX_PlateFields& fields) const {
    PreviewFixture::PreviewFile file =
        PreviewFixture::PreviewFile::Make(fields.width, fields.length, 8);
    file.job.title = fields.title;
    file.job.signature = fields.signature;
    file.job.surface = fields.surface;
    file.job.printOrder = fields.printOrder;
    file.job.inkName = fields.ink;
    file.job.color = fields.color;
    file.job.pressSheet = fields.pressSheet;
    file.image.xResolution = fields.resolution;
    file.image.yResolution = fields.resolution;
    file.image.bits = fields.bits;
    const std::wstring path = m_Folder.File(name);
    PreviewFixture::Write(std::filesystem::path(path).u8string(), file);
    return path;
  }

  // The plate as a separation ready for reading its tiles; the caller owns it.
  IMPN_Separation* ReadPlate(const std::wstring& name, const WKRX_PlateFields& fields) const {
    TIFX_KRXFile file(GFIL_FileSpecWin32(WritePlate(name, fields).c_str()));
    file.Open();
    auto* separation = new IMPN_Separation(file);
    separation->Init();
    return separation;
  }

  WTL::CFileDialogSystemHooks::GetFileNameFn m_PreviousOpen = nullptr;
  WTL::CFileDialogSystemHooks::ExtendedErrorFn m_PreviousError = nullptr;
};

// Runs a script inside the loop of the next dialog box (a property sheet too) this thread opens,
// once the loop runs.
class WKRX_DialogScript {
public:
  explicit WKRX_DialogScript(std::function<void(HWND dialog)> script) {
    sm_Script = std::move(script);
    m_Hook = SetWindowsHookExW(WH_CBT, OnCbt, nullptr, GetCurrentThreadId());
  }
  ~WKRX_DialogScript() {
    UnhookWindowsHookEx(m_Hook);
    sm_Script = nullptr;
  }
  WKRX_DialogScript(const WKRX_DialogScript&) = delete;
  WKRX_DialogScript& operator=(const WKRX_DialogScript&) = delete;

private:
  static LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
      const auto* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
      if (create->lpcs->lpszClass == MAKEINTATOM(32770) && (create->lpcs->style & WS_CHILD) == 0) {
        sm_Dialog = reinterpret_cast<HWND>(wParam);
        SetTimer(nullptr, 0, 10, OnTimer);
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (sm_Script && IsWindow(sm_Dialog)) {
      auto script = std::move(sm_Script);
      sm_Script = nullptr;
      script(sm_Dialog);
    }
  }
  HHOOK m_Hook;
  static inline std::function<void(HWND)> sm_Script;
  static inline HWND sm_Dialog = nullptr;
};
