// What the job browser's tests share: the program's own resources (dialogs, icons), a folder of
// preview files written by the tests, the folder chooser answered in the user's place, and a
// frame and an application window that record the sheets handed to them.
#pragma once

#include "support/WKRX_ShellTest.h"

#include "IMPN/IMPN_SheetReference.h"
#include "WKRX/WKRX_CommandIds.h"
#include "WKRX/WKRX_FolderChooser.h"
#include "WKRX/WKRX_RegistryRows.h"
#include "WKRX/WKRX_RegistryWindow.h"
#include "WKRX/WKRX_SheetHandOver.h"

#include <atlbase.h>
#include <commctrl.h>
#include <shlobj.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// A window that notes every private message it gets and keeps the sheets of 0x8003 (sent) and
// 0x8002 (posted) in the order they came.
class WKRX_SheetRecorder {
public:
  explicit WKRX_SheetRecorder(HWND owner = nullptr) {
    static const ATOM sm_Class = [] {
      WNDCLASSW windowClass = {};
      windowClass.lpfnWndProc = &Procedure;
      windowClass.hInstance = GetModuleHandleW(nullptr);
      windowClass.lpszClassName = L"WKRX_SheetRecorder";
      return RegisterClassW(&windowClass);
    }();
    m_Window = CreateWindowExW(0, MAKEINTATOM(sm_Class), L"Recorder", WS_OVERLAPPED, 0, 0, 100, 100,
                               owner, nullptr, GetModuleHandleW(nullptr), this);
  }
  ~WKRX_SheetRecorder() {
    if (IsWindow(m_Window))
      DestroyWindow(m_Window);
  }
  WKRX_SheetRecorder(const WKRX_SheetRecorder&) = delete;
  WKRX_SheetRecorder& operator=(const WKRX_SheetRecorder&) = delete;

  operator HWND() const { return m_Window; }

  std::vector<UINT> m_Messages;
  std::vector<IMPN_SheetReference> m_Sheets;

private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE)
      SetWindowLongPtrW(
          window, GWLP_USERDATA,
          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<WKRX_SheetRecorder*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr && message == WKRX_WM_OPENSHEETS) {
      self->m_Messages.push_back(message);
      auto* list = reinterpret_cast<WKRX_SheetList*>(lParam);
      for (IMPN_Sheet* sheet : *list)
        self->m_Sheets.push_back(WKRX_SheetHandOver::Adopt(reinterpret_cast<LPARAM>(sheet)));
      list->clear();
      return 0;
    }
    if (self != nullptr && message == WKRX_WM_OPENSHEETWINDOW) {
      self->m_Messages.push_back(message);
      self->m_Sheets.push_back(WKRX_SheetHandOver::Adopt(lParam));
      return 0;
    }
    if (self != nullptr && message >= WM_APP && message <= 0xBFFF)
      self->m_Messages.push_back(message);
    return DefWindowProcW(window, message, wParam, lParam);
  }

  HWND m_Window = nullptr;
};

// What the folder chooser was last asked, and how often.
struct WKRX_ChooserCall {
  HWND owner = nullptr;
  std::wstring prompt;
  UINT flags = 0;
  int calls = 0;
};

class WKRX_JobBrowserTest : public WKRX_ShellTest {
protected:
  void SetUp() override {
    WKRX_ShellTest::SetUp();
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES |
                                                   ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring program(path);
    program.erase(program.find_last_of(L"\\/") + 1);
    program += L"HalvorenKRX.exe";
    m_Program = LoadLibraryExW(program.c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(m_Program, nullptr) << "HalvorenKRX.exe not found";
    ATL::_AtlBaseModule.AddResourceInstance(m_Program);
    sm_Answer.clear();
    sm_Chooser = {};
    sm_WhileChoosing = nullptr;
    m_PreviousChooser = WKRX_FolderChooser::sm_BrowseForFolder;
    WKRX_FolderChooser::sm_BrowseForFolder = &FakeChooser;
  }

  void TearDown() override {
    WKRX_RegistryWindow::Shutdown();
    sm_WhileChoosing = nullptr;
    WKRX_FolderChooser::sm_BrowseForFolder = m_PreviousChooser;
    if (m_Program != nullptr) {
      ATL::_AtlBaseModule.RemoveResourceInstance(m_Program);
      FreeLibrary(m_Program);
    }
    WKRX_ShellTest::TearDown();
  }

  // The chooser's next answer: a folder, or cancel when empty.
  static void AnswerChooser(const std::wstring& folder) { sm_Answer = folder; }

  // A valid separation file; the folder is made as needed.
  std::wstring WriteSeparation(const std::wstring& name, const std::string& ink,
                               std::uint16_t surface = 0, const std::string& printTime = "",
                               float dpi = 2400, const std::string& title = "Job") const {
    PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(512, 512, 8);
    file.job.title = title;
    file.job.surface = surface;
    file.job.inkName = ink;
    file.job.color = ink == "Cyan" ? 1 : ink == "Black" ? 4 : 0;
    // Process inks bring their colour; any other ink is unknown.
    if (ink == "Cyan")
      file.job.cmyk = std::array<std::uint16_t, 4>{65535, 0, 0, 0};
    else if (ink == "Black")
      file.job.cmyk = std::array<std::uint16_t, 4>{0, 0, 0, 65535};
    if (file.job.cmyk)
      file.image.inkNames = ink;
    if (!printTime.empty())
      file.job.printTime = printTime;
    file.image.xResolution = file.image.yResolution = dpi;
    const std::wstring path = m_Folder.File(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    PreviewFixture::Write(std::filesystem::path(path).u8string(), file);
    return path;
  }
  // A TIFF the reader opens but turns away: its image is not WhiteIsZero.
  std::wstring WriteWithoutTags(const std::wstring& name) const {
    PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(512, 512, 8);
    file.image.photometric = 1;
    const std::wstring path = m_Folder.File(name);
    PreviewFixture::Write(std::filesystem::path(path).u8string(), file);
    return path;
  }
  // The folder without its closing backslash, as the chooser gives it.
  std::wstring Folder() const {
    std::wstring folder = m_Folder.Path();
    folder.pop_back();
    return folder;
  }

  static inline WKRX_ChooserCall sm_Chooser;
  // Runs inside the chooser, as a user would act while it is open.
  static inline std::function<void()> sm_WhileChoosing;

  WKRX_TestFolder m_Folder;
  HMODULE m_Program = nullptr;

private:
  static PIDLIST_ABSOLUTE WINAPI FakeChooser(LPBROWSEINFOW info) {
    sm_Chooser.owner = info->hwndOwner;
    sm_Chooser.prompt = info->lpszTitle ? info->lpszTitle : L"";
    sm_Chooser.flags = info->ulFlags;
    ++sm_Chooser.calls;
    if (sm_WhileChoosing) {
      const std::function<void()> act = std::move(sm_WhileChoosing);
      sm_WhileChoosing = nullptr;
      act();
    }
    if (sm_Answer.empty())
      return nullptr;
    return ILCreateFromPathW(sm_Answer.c_str());
  }

  static inline std::wstring sm_Answer;
  WKRX_FolderChooser::BrowseFn m_PreviousChooser = nullptr;
};

// The items of a tree view from start and its following siblings on, depth first.
inline void WKRX_CollectTreeItems(HWND tree, HTREEITEM start, std::vector<HTREEITEM>& items) {
  for (HTREEITEM item = start; item != nullptr; item = TreeView_GetNextSibling(tree, item)) {
    items.push_back(item);
    WKRX_CollectTreeItems(tree, TreeView_GetChild(tree, item), items);
  }
}
inline std::vector<HTREEITEM> WKRX_TreeItems(HWND tree) {
  std::vector<HTREEITEM> items;
  WKRX_CollectTreeItems(tree, TreeView_GetRoot(tree), items);
  return items;
}

// The check picture of an item: 1 off, 2 on, 3 mixed.
inline UINT WKRX_CheckPicture(HWND tree, HTREEITEM item) {
  const auto state =
      SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK);
  return static_cast<UINT>((state & TVIS_STATEIMAGEMASK) >> 12);
}
