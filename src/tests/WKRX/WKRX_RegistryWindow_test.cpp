// The Job Browser dialog: the folder chooser, progress while it scans, the report of rejected
// files and their list, and where the checked sheets go.
#include "support/WKRX_JobBrowserTest.h"

#include "WKRX/WKRX_FileListWindow.h"
#include "WKRX/WKRX_JobBrowser.h"
#include "WKRX/WKRX_MessageDialog.h"
#include "GFIL/GFIL_Utils.h"
#include "IMPN/IMPN_Imposition.h"
#include "IMPN/IMPN_Surface.h"
#include "WKRX/WKRX_Preferences.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

// Runs a script on the next "Invalid Files" dialog of this thread from inside its loop.
class NextDialog {
public:
  using Script = std::function<void(HWND dialog)>;
  // Only one instance can be active at a time, because the script, the dialog and the ran flag are
  // static and shared with the hook and timer callbacks. The CBT hook sees every window created on
  // this thread.
  explicit NextDialog(Script script) {
    sm_Script = std::move(script);
    sm_Ran = false;
    m_Hook = SetWindowsHookExW(WH_CBT, OnCbt, nullptr, GetCurrentThreadId());
  }
  // Unhooks and drops the script, so a later dialog of that title is left alone.
  ~NextDialog() {
    UnhookWindowsHookEx(m_Hook);
    sm_Script = nullptr;
  }
  NextDialog(const NextDialog&) = delete;
  NextDialog& operator=(const NextDialog&) = delete;
  static bool Ran() { return sm_Ran; }

private:
  // Reacts only while no dialog is waiting, and only to a window of the standard dialog class
  // captioned "Invalid Files". The script is not run here: at this point the window is still being
  // created. Instead, a thread timer defers it to the dialog's own message loop.
  static LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && sm_Dialog == nullptr) {
      const auto* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
      const bool list = create->lpcs->lpszName != nullptr &&
                        std::wstring(create->lpcs->lpszName) == L"Invalid Files";
      if (create->lpcs->lpszClass == MAKEINTATOM(32770) && list) {
        sm_Dialog = reinterpret_cast<HWND>(wParam);
        SetTimer(nullptr, 0, 10, OnTimer);
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  // Kills the one-shot timer and clears the dialog slot before running the script, so that a
  // script that itself creates windows can be caught again. A dialog already destroyed is skipped
  // and leaves Ran false.
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    const HWND dialog = sm_Dialog;
    sm_Dialog = nullptr;
    if (dialog != nullptr && IsWindow(dialog) && sm_Script) {
      sm_Ran = true;
      sm_Script(dialog);
    }
  }

  HHOOK m_Hook;
  static inline Script sm_Script;
  static inline HWND sm_Dialog = nullptr;
  static inline bool sm_Ran = false;
};

// Reads one cell of a list view through a 256-character buffer. Longer text is cut.
std::wstring ListText(HWND list, int item, int column) {
  wchar_t text[256] = {};
  LVITEMW request = {};
  request.iSubItem = column;
  request.pszText = text;
  request.cchTextMax = 256;
  SendMessageW(list, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&request));
  return text;
}

std::wstring WindowText(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

// Records what a control was told to show and how often it painted.
class ControlSpy {
public:
  // Subclasses with id 1 and this object as reference data. The spy must outlive any message to
  // the control and is removed in its destructor.
  explicit ControlSpy(HWND control) : m_Control(control) {
    SetWindowSubclass(control, &Procedure, 1, reinterpret_cast<DWORD_PTR>(this));
  }
  ~ControlSpy() { RemoveWindowSubclass(m_Control, &Procedure, 1); }
  ControlSpy(const ControlSpy&) = delete;
  ControlSpy& operator=(const ControlSpy&) = delete;

  std::vector<int> m_Positions;
  int m_Paints = 0;
  // Paints seen while each position was set, counted when the next one comes.
  std::vector<int> m_PaintsAtPosition;

private:
  // Each PBM_SETPOS records the new position with the paint count at that moment. Paint messages
  // only raise the count. Every message then goes on to the control's own procedure.
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<ControlSpy*>(data);
    if (message == PBM_SETPOS) {
      self->m_Positions.push_back(static_cast<int>(wParam));
      self->m_PaintsAtPosition.push_back(self->m_Paints);
    }
    if (message == WM_PAINT)
      ++self->m_Paints;
    return DefSubclassProc(window, message, wParam, lParam);
  }

  HWND m_Control;
};

class RegistryWindowTest : public WKRX_JobBrowserTest {
protected:
  // The single live browser. Its methods are reached through Instance after Show has made it.
  WKRX_RegistryWindow& Browser() { return *WKRX_RegistryWindow::Instance(); }
  HWND Item(int id) { return Browser().GetDlgItem(id); }
  HWND Tree() { return Browser().GetBrowser().GetTreeCtrl(); }
  // OnIdle runs before the Open button is read, so the test sees the state after an idle pass, as
  // the running program would.
  bool OpenEnabled() {
    Browser().OnIdle();
    return IsWindowEnabled(Item(WKRX_RegistryWindow::kOpenButton)) != FALSE;
  }
  // Sends a button click to the browser as the dialog would receive it.
  void Press(int id) { Browser().SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // Opens the browser on the test's folder.
  void ShowOnFolder(HWND frame) {
    AnswerChooser(Folder());
    WKRX_RegistryWindow::Show(frame);
    ASSERT_NE(WKRX_RegistryWindow::Instance(), nullptr);
  }
  // A job with two Cyan plates of different times on the front and one Black on the back. The
  // newer Cyan, the Black and the back Black start checked.
  void WriteJob() {
    WriteSeparation(L"c1.tif", "Cyan", 0, "2024:01:01 10:00:00");
    WriteSeparation(L"c2.tif", "Cyan", 0, "2024:01:02 10:00:00");
    WriteSeparation(L"k.tif", "Black", 0, "2024:01:01 10:00:00");
    WriteSeparation(L"kb.tif", "Black", 1, "2024:01:01 10:00:00");
  }

  // Declared before m_Frame, because m_Frame is built from the application's window and members
  // are initialised in declaration order.
  WKRX_SheetRecorder m_Application;
  WKRX_SheetRecorder m_Frame{static_cast<HWND>(m_Application)};
};

TEST_F(RegistryWindowTest, OpensOnTheChooserAndCancellingLeavesAnEmptyTree) {
  WKRX_Preferences::sm_PreviousFolderPath = L"C:\\before";
  // No answer is prepared, so the folder chooser is cancelled.
  WKRX_RegistryWindow::Show(m_Frame);

  ASSERT_NE(WKRX_RegistryWindow::Instance(), nullptr);
  EXPECT_TRUE(Browser().IsWindowVisible());
  EXPECT_EQ(sm_Chooser.calls, 1);
  // The chooser's flags are checked as a plain number.
  EXPECT_EQ(sm_Chooser.flags, 0x251u);
  EXPECT_EQ(sm_Chooser.prompt,
            L"Select a folder containing the preview files you would like to view");
  EXPECT_EQ(TreeView_GetRoot(Tree()), nullptr);
  EXPECT_FALSE(OpenEnabled());
  EXPECT_TRUE(IsWindowEnabled(Item(WKRX_RegistryWindow::kRescanButton)));
  // A cancelled chooser leaves the remembered folder unchanged and raises no box.
  EXPECT_EQ(WKRX_Preferences::sm_PreviousFolderPath, L"C:\\before");
  EXPECT_TRUE(Boxes().empty());

  // Close only hides; the same browser comes back.
  Browser().SendMessage(WM_CLOSE);
  EXPECT_FALSE(Browser().IsWindowVisible());
  WKRX_RegistryWindow* first = WKRX_RegistryWindow::Instance();
  WKRX_RegistryWindow::Show(m_Frame);
  EXPECT_EQ(WKRX_RegistryWindow::Instance(), first);
  EXPECT_TRUE(Browser().IsWindowVisible());
  // Showing the browser again reuses the hidden window without asking for a folder.
  EXPECT_EQ(sm_Chooser.calls, 1);
}

TEST_F(RegistryWindowTest, ProgressPaintsWhileTheScanHoldsTheThread) {
  // The first Show only creates the browser. The scan comes from Rescan below.
  WKRX_RegistryWindow::Show(m_Frame);  // cancelled
  for (const wchar_t* name : {L"a.tif", L"b.tif", L"c.tif"})
    WriteSeparation(name, "Black");
  m_Folder.Write(L"x.tif", "broken");
  m_Folder.Write(L"y.tif", "broken");
  AnswerChooser(Folder());
  // The box about rejected files is answered No, so no list follows.
  AnswerBoxes({IDNO});
  ControlSpy progress(Item(WKRX_RegistryWindow::kProgressBar));

  Press(WKRX_RegistryWindow::kRescanButton);

  // Reset, started, one per accepted file, finished.
  ASSERT_EQ(progress.m_Positions.size(), 6u);
  EXPECT_EQ(progress.m_Positions[0], 0);
  EXPECT_EQ(progress.m_Positions[1], 0);
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(progress.m_Positions[i] % 20, 0);
    EXPECT_GT(progress.m_Positions[i], progress.m_Positions[i - 1]);
  }
  EXPECT_EQ(progress.m_Positions[5], 100);
  // Each scan message painted before the next came.
  for (std::size_t i = 2; i < progress.m_PaintsAtPosition.size(); ++i)
    EXPECT_GT(progress.m_PaintsAtPosition[i], progress.m_PaintsAtPosition[i - 1]) << i;
  // The status counts every file found, including the two rejected ones.
  EXPECT_EQ(WindowText(Item(WKRX_RegistryWindow::kStatusText)), L"Processed 5 of 5 Files");
  EXPECT_FALSE(IsWindowVisible(Item(WKRX_RegistryWindow::kProgressBar)));
  EXPECT_EQ(WKRX_Preferences::sm_PreviousFolderPath, Folder());

  // Two rejected: one box, answered No, and nothing more.
  ASSERT_EQ(Boxes().size(), 1u);
  // The box belongs to the browser window, has Yes and No buttons with No as the default, and uses
  // the plural wording for two files.
  EXPECT_EQ(Boxes()[0].owner, Browser().m_hWnd);
  EXPECT_EQ(Boxes()[0].flags & (MB_YESNO | MB_DEFBUTTON2), UINT(MB_YESNO | MB_DEFBUTTON2));
  EXPECT_EQ(Boxes()[0].text,
            L"2 files in this folder were ignored since they are not valid preview files.\r\n"
            L"These files are missing job information or they do not appear to be TIFF "
            L"files.\r\n\r\nWould you like to see detailed information?");
  EXPECT_NE(Boxes()[0].caption.find(L"Invalid Preview Files Encountered"), std::wstring::npos);
  EXPECT_TRUE(OpenEnabled());
  // After a scan the job row is selected.
  EXPECT_EQ(TreeView_GetSelection(Tree()), TreeView_GetRoot(Tree()));
}

TEST_F(RegistryWindowTest, OneRejectedFileHasItsOwnSentence) {
  WriteSeparation(L"a.tif", "Black");
  m_Folder.Write(L"x.tif", "broken");
  AnswerBoxes({IDNO});
  ShowOnFolder(m_Frame);
  ASSERT_EQ(Boxes().size(), 1u);
  // Starts-with check: with exactly one rejected file, the box uses the singular sentence.
  EXPECT_EQ(Boxes()[0].text.rfind(
                L"One file in this folder was ignored since it is not a valid preview file.\r\n"
                L"This file is missing job information or it does not appear to be a KRX file.",
                0),
            0u);
}

// Three rejected files of two kinds, written in unsorted name order.
TEST_F(RegistryWindowTest, YesListsTheRejectedFilesSortedWithTheirReasons) {
  WriteWithoutTags(L"a_grey.tif");
  m_Folder.Write(L"c_broken.tif", "broken");
  m_Folder.Write(L"b_broken.krx", "broken");
  AnswerBoxes({IDYES});
  std::vector<std::wstring> names;
  std::vector<std::wstring> reasons;
  std::wstring message;
  std::wstring folder;
  // The script reads the list, message and folder while the dialog runs, then presses OK so the
  // modal loop returns.
  NextDialog list([&](HWND dialog) {
    const HWND view = GetDlgItem(dialog, WKRX_FileListWindow::kFileList);
    for (int i = 0; i < ListView_GetItemCount(view); ++i) {
      names.push_back(ListText(view, i, 0));
      reasons.push_back(ListText(view, i, 1));
    }
    message = WindowText(GetDlgItem(dialog, WKRX_FileListWindow::kMessageText));
    folder = WindowText(GetDlgItem(dialog, WKRX_FileListWindow::kFolderText));
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });

  ShowOnFolder(m_Frame);

  ASSERT_TRUE(NextDialog::Ran());
  // The names come sorted. The missing-tags reason is the fixed text, and the broken file's reason
  // is a different, non-empty message.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"a_grey.tif", L"b_broken.krx", L"c_broken.tif"}));
  ASSERT_EQ(reasons.size(), 3u);
  EXPECT_EQ(reasons[0], L"Required TIFF tag is either missing or invalid");
  EXPECT_FALSE(reasons[1].empty());
  EXPECT_NE(reasons[1], reasons[0]);
  EXPECT_EQ(message,
            L"3 files in this folder were ignored since they are not valid preview files.");
  EXPECT_EQ(folder, Folder());
}

TEST_F(RegistryWindowTest, FileListEndsByCloseAndByTheCaptionBox) {
  const GFIL_FileSpecVector files = {GFIL_SpecFromPlatformPath(m_Folder.File(L"z.tif"))};
  // The OK command must end the dialog with IDOK, and a close with IDCANCEL.
  for (const auto& [command, expected] :
       {std::pair<UINT, INT_PTR>{WM_COMMAND, IDOK}, std::pair<UINT, INT_PTR>{WM_CLOSE, IDCANCEL}}) {
    WKRX_FileListWindow window;
    window.SetData(files, {"why"}, L"message");
    EXPECT_EQ(window.GetFolder(), Folder());
    // The loop variable is copied into the lambda, because a structured binding cannot be captured
    // directly before C++20.
    NextDialog ender([command = command](HWND dialog) {
      SendMessageW(dialog, command, command == WM_COMMAND ? MAKEWPARAM(IDOK, BN_CLICKED) : 0, 0);
    });
    EXPECT_EQ(window.DoModal(nullptr), expected);
  }
  WKRX_FileListWindow empty;
  // With no files there is no folder to show.
  empty.SetData({}, {}, L"none");
  EXPECT_TRUE(empty.GetFolder().empty());
}

TEST_F(RegistryWindowTest, OpenAndDoubleClickSendTheCheckedSheetsToTheFrame) {
  WriteJob();
  ShowOnFolder(m_Frame);
  EXPECT_TRUE(Boxes().empty());
  ASSERT_TRUE(OpenEnabled());

  Press(WKRX_RegistryWindow::kOpenButton);

  // The live frame receives exactly one message carrying all the checked sheets, here the one
  // sheet of the job.
  EXPECT_EQ(m_Frame.m_Messages, std::vector<UINT>{WKRX_WM_OPENSHEETS});
  ASSERT_EQ(m_Frame.m_Sheets.size(), 1u);
  IMPN_Sheet& sheet = *m_Frame.m_Sheets[0];
  // The browser holds no reference of its own once the sheet has been handed over.
  EXPECT_EQ(sheet.GetReferenceCount(), 1) << "the frame's reference only";
  EXPECT_EQ(sheet.GetFrontSurface().GetSeparations().size(), 2u) << "the newer Cyan and Black";
  EXPECT_EQ(sheet.GetBackSurface().GetSeparations().size(), 1u);
  // Open hides the browser.
  EXPECT_FALSE(Browser().IsWindowVisible());

  // A double-click on the job row opens its sheet again, still in the frame, so the application
  // receives nothing.
  Browser().GetBrowser().BroadcastMessage(WMCT_DoubleClickMessage(
      WMCT_TreeItemVector{Browser().GetBrowser().MakeItem(TreeView_GetRoot(Tree()))}));
  EXPECT_EQ(m_Frame.m_Sheets.size(), 2u);
  EXPECT_TRUE(m_Application.m_Messages.empty());
}

TEST_F(RegistryWindowTest, NothingCheckedOpensNothing) {
  WriteJob();
  ShowOnFolder(m_Frame);
  auto& tree = Browser().GetBrowser();
  const HTREEITEM job = TreeView_GetRoot(Tree());
  // The job starts mixed. One click turns everything on, the second turns everything off.
  tree.OnCheckboxClick(WMCT_CheckboxClickMessage(tree.MakeItem(job)));  // mixed -> on
  tree.OnCheckboxClick(WMCT_CheckboxClickMessage(tree.MakeItem(job)));  // on -> off
  EXPECT_FALSE(OpenEnabled());
  // With nothing checked, Open sends nothing and leaves the browser shown.
  Press(WKRX_RegistryWindow::kOpenButton);
  EXPECT_TRUE(m_Frame.m_Messages.empty());
  EXPECT_TRUE(Browser().IsWindowVisible());
}

TEST_F(RegistryWindowTest, SecondFolderReplacesTheTree) {
  WriteJob();
  ShowOnFolder(m_Frame);
  WKRX_TestFolder other;
  PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(512, 512, 8);
  file.job.title = "Other";
  PreviewFixture::Write(std::filesystem::path(other.File(L"o.tif")).u8string(), file);
  std::wstring otherFolder = other.Path();
  // The folder's path ends in a separator, which is removed before it is given to the chooser.
  otherFolder.pop_back();
  AnswerChooser(otherFolder);

  Press(WKRX_RegistryWindow::kRescanButton);

  const std::vector<HTREEITEM> items = WKRX_TreeItems(Tree());
  ASSERT_FALSE(items.empty());
  // One job row is left, and it belongs to the other folder's job. The five rows are job,
  // signature, web, surface and separation.
  EXPECT_EQ(TreeView_GetNextSibling(Tree(), items[0]), nullptr);
  auto* row = dynamic_cast<WKRX_RegistryItem*>(Browser().GetBrowser().GetRow(items[0]));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(static_cast<IMPN_Imposition*>(row->GetNode())->GetTitle(), "Other");
  EXPECT_EQ(items.size(), 5u);
}

TEST_F(RegistryWindowTest, ReopenedFromAnotherFrameOpensThere) {
  WriteJob();
  ShowOnFolder(m_Frame);
  Browser().SendMessage(WM_CLOSE);
  WKRX_SheetRecorder second(static_cast<HWND>(m_Application));

  WKRX_RegistryWindow::Show(second);
  // Showing the browser from another frame keeps the earlier tree and does not ask for a folder.
  EXPECT_EQ(sm_Chooser.calls, 1) << "the previous tree stays";
  Press(WKRX_RegistryWindow::kOpenButton);

  // The sheets go to the frame that showed the browser last.
  EXPECT_TRUE(m_Frame.m_Messages.empty());
  EXPECT_EQ(second.m_Sheets.size(), 1u);
}

TEST_F(RegistryWindowTest, ClosedFrameHandsEachSheetToTheApplication) {
  WriteJob();
  WriteSeparation(L"s2.tif", "Black", 2);  // a second sheet
  ShowOnFolder(m_Frame);
  // The frame is destroyed before Open, so the sheets must find another receiver.
  DestroyWindow(m_Frame);

  Press(WKRX_RegistryWindow::kOpenButton);
  // Messages are pumped before the check, so that anything Open queued reaches the application
  // first.
  WKRX_PumpMessages();

  // Each of the two sheets reaches the application in a message of its own, with only one
  // reference held.
  EXPECT_EQ(m_Application.m_Messages,
            (std::vector<UINT>{WKRX_WM_OPENSHEETWINDOW, WKRX_WM_OPENSHEETWINDOW}));
  ASSERT_EQ(m_Application.m_Sheets.size(), 2u);
  EXPECT_EQ(m_Application.m_Sheets[0]->GetReferenceCount(), 1);
}

// File > Exit or closing the last sheet window while one of the browser's own loops runs: the
// browser's window goes at once, its object once, when that loop has returned; the next Job
// Browser command makes a new one.
TEST_F(RegistryWindowTest, QuitInsideTheBrowsersOwnLoopsEndsItAfterTheLoop) {
  enum class Loop {
    kChooserAtOpening,
    kChooserOfRescan,
    kRejectedFilesBox,
    kRejectedFilesList
  };
  // Each case quits while one of the browser's modal loops runs. One folder holds a valid file and
  // a broken one, so the scan reaches both the box and the list.
  const std::pair<Loop, const char*> loops[] = {
      {Loop::kChooserAtOpening, "the chooser as the browser opens"},
      {Loop::kChooserOfRescan, "the chooser of Rescan"},
      {Loop::kRejectedFilesBox, "the box of rejected files"},
      {Loop::kRejectedFilesList, "the list of rejected files"}};
  WriteSeparation(L"a.tif", "Black");
  m_Folder.Write(L"x.tif", "broken");
  for (const auto& [loop, name] : loops) {
    SCOPED_TRACE(name);
    // Each round starts with no browser, which the Shutdown at the end of the previous round
    // provides.
    ASSERT_EQ(WKRX_RegistryWindow::LiveCount(), 0);
    HWND browser = nullptr;
    int liveInside = -1;
    bool shownInside = true;
    // Notes the browser's window, closes the job browser from inside the loop, and records the
    // live count and visibility at that moment.
    const auto quit = [&] {
      browser = WKRX_RegistryWindow::Instance() ? WKRX_RegistryWindow::Instance()->m_hWnd : nullptr;
      WKRX_CloseJobBrowser();
      liveInside = WKRX_RegistryWindow::LiveCount();
      shownInside = IsWindowVisible(browser) != FALSE;
    };
    // For the Rescan, box and list cases, a browser must already exist. It is opened once with the
    // chooser cancelled.
    if (loop != Loop::kChooserAtOpening) {
      WKRX_RegistryWindow::Show(m_Frame);  // cancelled
      ASSERT_NE(WKRX_RegistryWindow::Instance(), nullptr);
    }
    AnswerChooser(Folder());
    WKRX_MessageBoxHandler previousBox;
    std::unique_ptr<NextDialog> list;
    switch (loop) {
      case Loop::kChooserAtOpening:
      case Loop::kChooserOfRescan:
        // The fixture runs this while the chooser is open.
        sm_WhileChoosing = quit;
        break;
      case Loop::kRejectedFilesBox:
        // The replacement box quits and then answers Yes, so that the box's caller continues after
        // the quit.
        previousBox = WKRX_MessageDialog::ReplaceMessageBox([&](const WKRX_MessageBoxCall&) {
          quit();
          return IDYES;
        });
        break;
      case Loop::kRejectedFilesList:
        // Yes leads to the list, where the NextDialog script quits and then presses OK.
        previousBox =
            WKRX_MessageDialog::ReplaceMessageBox([](const WKRX_MessageBoxCall&) { return IDYES; });
        list = std::make_unique<NextDialog>([&](HWND dialog) {
          quit();
          SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        break;
    }

    if (loop == Loop::kChooserAtOpening)
      WKRX_RegistryWindow::Show(m_Frame);
    else
      Press(WKRX_RegistryWindow::kRescanButton);
    // The earlier box handler is put back and the dialog hook dropped before the pump, so they
    // cannot act on the next round.
    if (previousBox)
      WKRX_MessageDialog::ReplaceMessageBox(std::move(previousBox));
    list.reset();
    WKRX_PumpMessages();

    ASSERT_NE(browser, nullptr);
    // While the loop ran, the browser was hidden but still alive. Once the loop returned, its
    // window and object are both gone, and no instance is left.
    EXPECT_EQ(liveInside, 1) << "the browser lives while its loop runs";
    EXPECT_FALSE(shownInside);
    EXPECT_EQ(WKRX_RegistryWindow::LiveCount(), 0) << "and goes once it has returned";
    EXPECT_FALSE(IsWindow(browser));
    EXPECT_EQ(WKRX_RegistryWindow::Instance(), nullptr);

    // The next Show makes a new browser, which asks for a folder again. Shutdown then removes it
    // and clears the count for the next round.
    AnswerChooser(L"");
    const int calls = sm_Chooser.calls;
    WKRX_RegistryWindow::Show(m_Frame);
    ASSERT_NE(WKRX_RegistryWindow::Instance(), nullptr);
    EXPECT_EQ(sm_Chooser.calls, calls + 1);
    EXPECT_EQ(WKRX_RegistryWindow::LiveCount(), 1);
    WKRX_RegistryWindow::Shutdown();
    EXPECT_EQ(WKRX_RegistryWindow::LiveCount(), 0);
  }
}

}  // namespace
