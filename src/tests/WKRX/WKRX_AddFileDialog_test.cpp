// The add-files dialog run modally over a recording frame: a script inside its loop adds files
// through the fake file dialog and presses OK; the frame receives the new sheet.
#include "support/WKRX_DialogTest.h"

#include "IMPN/IMPN_Sheet.h"
#include "WKRX/WKRX_AddFileDialog.h"
#include "WKRX/WKRX_CommandIds.h"
#include "WKRX/WKRX_SheetHandOver.h"
#include "WKRX/WKRX_ViewMessages.h"

#include <gtest/gtest.h>

namespace {

// Fixture whose recording frame keeps the sheet the dialog sends: a reference adopted from an
// open-window hand-over, or the sheet of a files-dropped message.
class WKRXAddFiles : public WKRX_DialogTest {
protected:
  void SetUp() override {
    WKRX_DialogTest::SetUp();
    m_Frame.m_OnMessage = [this](const WKRX_RecordedMessage& m) {
      if (m.m_Message == WKRX_WM_OPENSHEETWINDOW)
        m_Received = WKRX_SheetHandOver::Adopt(m.m_lParam);
      if (m.m_Message == WKRX_WM_FILESDROPPED) {
        // Only the bare pointer is passed with this message, so a new reference is made here.
        m_Received = IMPN_SheetReference(reinterpret_cast<IMPN_Sheet*>(m.m_lParam));
        if (m_Bound) {
          // The dialog still holds the sheet its rows point into.
          m_Bound->AddReference();
          // Adding a reference and then removing it leaves the count unchanged and returns it,
          // which shows how many holders the bound sheet has while the message is handled.
          m_BoundReferences = m_Bound->RemoveReference();
        }
      }
    };
  }
  void TearDown() override {
    // The received sheet is released before the base fixture's teardown runs.
    m_Received.Reset();
    WKRX_DialogTest::TearDown();
  }
  // Writes a plate file for the given ink and surface (0 for front and 1 for back in these tests)
  // and returns its path.
  std::wstring Plate(const std::wstring& name, const std::string& ink, std::uint16_t surface) {
    WKRX_PlateFields fields;
    fields.ink = ink;
    fields.surface = surface;
    return WritePlate(name, fields);
  }
  static std::size_t Count(const IMPN_SheetReference& sheet, bool front) {
    // The number of separations on the sheet's front or back surface.
    return (front ? sheet->GetFrontSurface() : sheet->GetBackSurface()).GetSeparations().size();
  }

  IMPN_SheetReference m_Received;
  // Not owned; it is set only in the test that binds a sheet, and -1 in m_BoundReferences means
  // that nothing was measured.
  IMPN_Sheet* m_Bound = nullptr;
  int m_BoundReferences = -1;
};

}  // namespace

TEST_F(WKRXAddFiles, OpenBuildsASheetOfFrontAndBackFiles) {
  Plate(L"front1.tif", "Black", 0);
  Plate(L"front2.tif", "Cyan", 0);
  Plate(L"back.tif", "Black", 1);
  WKRX_AddFileDialog dialog(10101, 0, m_Frame);
  std::wstring tabs[2];
  WKRX_DialogScript script([&](HWND sheet) {
    HWND tabControl = PropSheet_GetTabControl(sheet);
    for (int i = 0; i < 2; ++i) {
      wchar_t text[64] = {};
      TCITEMW item = {};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = 64;
      TabCtrl_GetItem(tabControl, i, &item);
      tabs[i] = text;
    }
    WKRX_FakeFileDialog::Names() = {L"front1.tif", L"front2.tif"};
    dialog.FrontPage().AddFiles();
    // The back tab is selected before the back files are added.
    PropSheet_SetCurSel(sheet, nullptr, 1);
    WKRX_FakeFileDialog::Names() = {L"back.tif"};
    dialog.BackPage().AddFiles();
    PropSheet_PressButton(sheet, PSBTN_OK);
  });
  dialog.DoModal(m_Frame);
  EXPECT_EQ(tabs[0], L"Front Surface");
  EXPECT_EQ(tabs[1], L"Back Surface");
  ASSERT_TRUE(m_Received);
  EXPECT_EQ(Count(m_Received, true), 2u);
  EXPECT_EQ(Count(m_Received, false), 1u);
  // With no sheet bound, the new sheet arrives as an open-window hand-over only.
  EXPECT_EQ(m_Frame.Messages(), std::vector<UINT>{WKRX_WM_OPENSHEETWINDOW});
  // The folder of the first chosen file is remembered.
  EXPECT_EQ(WKRX_Preferences::sm_PreviousFolderPath, FolderPath());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(WKRXAddFiles, AddKeepsTheBoundSheetUntilItEnds) {
  GFIL_FileSpecVector front = {GFIL_FileSpecWin32(Plate(L"f1.tif", "Black", 0).c_str()),
                               GFIL_FileSpecWin32(Plate(L"f2.tif", "Cyan", 0).c_str())};
  GFIL_FileSpecVector back = {GFIL_FileSpecWin32(Plate(L"b1.tif", "Black", 1).c_str())};
  Plate(L"extra.tif", "Magenta", 0);
  {
    IMPN_SheetReference bound(new IMPN_Sheet(front, back));
    m_Bound = bound.Get();
    WKRX_AddFileDialog dialog(10087, 0, m_Frame);
    dialog.SetSheet(bound.Get());
    // From here on, the dialog's reference is the only one.
    bound.Reset();  // the frame let the sheet go: only the dialog holds it
    // The back page is never shown: its rows come from the bound sheet all the same.
    WKRX_DialogScript script([&](HWND sheet) {
      WKRX_FakeFileDialog::Names() = {L"extra.tif"};
      dialog.FrontPage().AddFiles();
      // Two rows come from the bound sheet's front and one from extra.tif.
      EXPECT_EQ(dialog.FrontPage().List().GetItemCount(), 3);
      PropSheet_PressButton(sheet, PSBTN_OK);
    });
    dialog.DoModal(m_Frame);
    // The sheet was still held while the frame handled the message.
    EXPECT_GE(m_BoundReferences, 1);
  }
  ASSERT_TRUE(m_Received);
  // With a bound sheet, the result is reported as dropped files instead of a new window.
  EXPECT_EQ(m_Frame.Messages(), std::vector<UINT>{WKRX_WM_FILESDROPPED});
  EXPECT_EQ(Count(m_Received, true), 3u);
  EXPECT_EQ(Count(m_Received, false), 1u);
}

TEST_F(WKRXAddFiles, FilesGoneBeforeOkAreReportedAndNoEmptySheetIsSent) {
  Plate(L"a.tif", "Black", 0);
  Plate(L"b.tif", "Cyan", 0);
  // First one file survives and then none; message boxes and frame messages pile up over both
  // passes.
  for (int keep : {1, 0}) {
    SCOPED_TRACE(keep);
    WKRX_AddFileDialog dialog(10101, 0, m_Frame);
    WKRX_DialogScript script([&](HWND sheet) {
      WKRX_FakeFileDialog::Names() = {L"a.tif", L"b.tif"};
      dialog.FrontPage().AddFiles();
      for (IMPN_Separation* s : dialog.FrontPage().List().Separations())
        s->CloseFile();
      // b.tif, and with nothing kept a.tif too, is gone before OK.
      std::filesystem::rename(m_Folder.File(L"b.tif"), m_Folder.File(L"b.moved"));
      if (keep == 0)
        std::filesystem::rename(m_Folder.File(L"a.tif"), m_Folder.File(L"a.moved"));
      PropSheet_PressButton(sheet, PSBTN_OK);
    });
    dialog.DoModal(m_Frame);
    if (keep == 1) {
      ASSERT_TRUE(m_Received);
      EXPECT_EQ(Count(m_Received, true), 1u);
      ASSERT_EQ(Boxes().size(), 1u);
      EXPECT_NE(Boxes()[0].text.find(L"One file was not added"), std::wstring::npos);
      m_Received.Reset();
      // b.tif is put back so that the second pass can move it away again.
      std::filesystem::rename(m_Folder.File(L"b.moved"), m_Folder.File(L"b.tif"));
    } else {
      EXPECT_FALSE(m_Received);
      // This pass adds its box to the one the first pass left.
      ASSERT_EQ(Boxes().size(), 2u);
      EXPECT_NE(Boxes()[1].text.find(L"2 files were not added"), std::wstring::npos);
    }
  }
  // Only the first pass sent a sheet; the pass that lost every file sent nothing.
  EXPECT_EQ(m_Frame.Messages(), std::vector<UINT>{WKRX_WM_OPENSHEETWINDOW});
}

TEST_F(WKRXAddFiles, OkWithNoFilesSendsNothing) {
  WKRX_AddFileDialog dialog(10101, 0, m_Frame);
  WKRX_DialogScript script([&](HWND sheet) {
    // With no rows, the Remove button is disabled.
    EXPECT_FALSE(::IsWindowEnabled(
        ::GetDlgItem(PropSheet_GetCurrentPageHwnd(sheet), WKRX_AddFilePage::kRemoveButton)));
    PropSheet_PressButton(sheet, PSBTN_OK);
  });
  dialog.DoModal(m_Frame);
  EXPECT_TRUE(m_Frame.Messages().empty());
  EXPECT_TRUE(Boxes().empty());
}
