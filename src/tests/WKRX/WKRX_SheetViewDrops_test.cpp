/*
 * Tests how the sheet view takes files dropped on it. Each test shows a sheet with Show() or
 * leaves the frame empty, then drops paths by broadcasting a drag-dropped message through the
 * view's drop target. It then checks the recorded WKRX_WM_FILESDROPPED messages and the sheet the
 * view holds afterwards. In these tests a drop with at least one usable file gives the view a
 * different sheet, while a drop of only unusable paths keeps the same sheet pointer.
 */
#include "support/WKRX_ShellTest.h"
#include "support/WKRX_ViewFixture.h"

#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Surface.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Each char becomes one wide code unit of the same value, so only plain ASCII paths keep their
// meaning.
std::wstring Wide(const std::string& path) {
  return std::wstring(path.begin(), path.end());
}

class WKRXSheetViewDrops : public WKRX_ViewTest {
protected:
  void Drop(const std::vector<std::string>& paths) {
    std::vector<std::wstring> wide;
    for (const std::string& path : paths)
      wide.push_back(Wide(path));
    DropWide(wide);
  }
  // A failed ASSERT here returns from this helper only; the calling test goes on and its own
  // checks then fail.
  void DropWide(const std::vector<std::wstring>& paths) {
    std::vector<GLIB_WString> wide(paths.begin(), paths.end());
    ASSERT_NE(View().DropTarget(), nullptr);
    View().DropTarget()->Dispatcher().BroadcastMessage(WKRX_DragDroppedMessage(wide));
  }
  // The pre-increment gives each call a fresh serial starting at 1, so files written within one
  // test never share a name; front is handed to the writer unchanged.
  std::string NewFile(bool front = true) {
    return WKRX_ViewSheets::WriteFile(WKRX_ViewSheets::Layout(), front, ++m_Files);
  }
  // index must be below the surface's separation count; no bounds check is made here.
  std::string FileOf(IMPN_Surface& surface, std::size_t index) {
    const GLIB_WString path =
        GFIL_PlatformPathFromSpec(surface.GetSeparations()[index]->GetFileSpec());
    return std::string(path.begin(), path.end());
  }
  int m_Files = 0;
};

// The junk file exists but holds no preview data, and missing.krx is never written, so neither
// path is usable.
TEST_F(WKRXSheetViewDrops, OnlyInvalidFilesLeaveTheSheetAsItIs) {
  IMPN_Sheet* sheet = Show();
  const std::string junk = PreviewFixture::TempFilePath("junk.krx");
  std::ofstream(junk) << "not a preview file";
  Drop({junk, PreviewFixture::TempFilePath("missing.krx")});
  EXPECT_TRUE(WKRX_RecordingFrame::Of(WKRX_WM_FILESDROPPED).empty());
  EXPECT_EQ(View().Sheet(), sheet);
}

// Paths that name no possible file are left out one by one; the valid files of the same drop,
// long ones too, are added.
TEST_F(WKRXSheetViewDrops, PathsThatNameNoFileCostOnlyThemselves) {
  IMPN_Sheet* sheet = Show();
  const std::wstring good = Wide(NewFile());
  // Keeps everything up to and including the last backslash; with no backslash, npos + 1 wraps to
  // 0 and folder is empty.
  const std::wstring folder = good.substr(0, good.find_last_of(L'\\') + 1);
  WKRX_LongFolder deep(folder);
  const std::wstring longFile = deep.Take(Wide(NewFile()));
  ASSERT_GT(longFile.size(), static_cast<std::size_t>(MAX_PATH));
  // Three of these paths are usable: good, the \\?\-prefixed file and longFile. Added to the one
  // plate Show() gives, they make the four separations expected below.
  DropWide({L"", folder + L"a*.krx", folder + L"a\x01.krx", folder + std::wstring(300, L'n'), good,
            L"\\\\?\\" + Wide(NewFile()), longFile});
  // One message for the whole drop, not one per path.
  ASSERT_EQ(WKRX_RecordingFrame::Of(WKRX_WM_FILESDROPPED).size(), 1u);
  ASSERT_NE(View().Sheet(), sheet);
  EXPECT_EQ(View().Sheet()->GetFrontSurface().GetSeparations().size(), 4u);
}

// An empty frame's view: the valid files of the drop make the sheet that the frame then shows.
TEST_F(WKRXSheetViewDrops, WithoutASheetTheDroppedFilesMakeOne) {
  ASSERT_EQ(View().Sheet(), nullptr);
  const std::string first = NewFile();
  const std::string junk = PreviewFixture::TempFilePath("junk_empty.krx");
  std::ofstream(junk) << "not a preview file";
  // first appears twice and junk is unusable, so only two files survive, with first keeping
  // position 0.
  Drop({first, junk, NewFile(), first});
  ASSERT_EQ(WKRX_RecordingFrame::Of(WKRX_WM_FILESDROPPED).size(), 1u);
  ASSERT_NE(View().Sheet(), nullptr);
  EXPECT_EQ(View().Sheet()->GetFrontSurface().GetSeparations().size(), 2u);
  EXPECT_EQ(FileOf(View().Sheet()->GetFrontSurface(), 0), first);
  EXPECT_FALSE(View().Sheet()->GetBackSurface().HasSeparations());
}

TEST_F(WKRXSheetViewDrops, FilesAlreadyInTheSheetAreNotAddedTwice) {
  IMPN_Sheet* sheet = Show();
  const std::string shown = FileOf(sheet->GetFrontSurface(), 0);
  // shown is already a separation, so only the new file adds one: 1 + 1 = 2. The sheet pointer
  // still changes because something was added.
  Drop({shown, NewFile(), shown});
  ASSERT_EQ(WKRX_RecordingFrame::Of(WKRX_WM_FILESDROPPED).size(), 1u);
  ASSERT_NE(View().Sheet(), sheet);
  EXPECT_EQ(View().Sheet()->GetFrontSurface().GetSeparations().size(), 2u);
  EXPECT_FALSE(View().Sheet()->GetBackSurface().HasSeparations());
}

TEST_F(WKRXSheetViewDrops, FilesGoToTheSideBeingViewed) {
  WKRX_ViewSheets::Layout layout;
  layout.backPlates = 1;
  Show(layout);
  // Flipping makes the back the side being viewed, so its single plate grows to two and the front
  // stays at one.
  View().TogglePageFlipped();
  Drop({NewFile(false)});
  ASSERT_EQ(WKRX_RecordingFrame::Of(WKRX_WM_FILESDROPPED).size(), 1u);
  EXPECT_EQ(View().Sheet()->GetFrontSurface().GetSeparations().size(), 1u);
  EXPECT_EQ(View().Sheet()->GetBackSurface().GetSeparations().size(), 2u);
}

// What the user set stays with the files the new sheet shares with the old one.
TEST_F(WKRXSheetViewDrops, TheUsersSettingsAreCarriedOver) {
  WKRX_ViewSheets::Layout layout;
  layout.frontPlates = 2;
  IMPN_Sheet* sheet = Show(layout);
  IMPN_Surface& front = sheet->GetFrontSurface();
  front.SetOpacity(40);
  IMPN_Separation* first = front.GetSeparations()[0];
  IMPN_Separation* second = front.GetSeparations()[1];
  first->SetVisible(false);
  IMPN_Ink ink = second->GetInk();
  ink.SetColor("Custom", IMPN_RGBColor8(10, 20, 30), 60);
  second->SetInk(ink);
  std::vector<IMPN_Separation*> order = {second, first};
  View().SetLayDownOrder(true, order);
  // After the reorder, index 0 holds second and index 1 holds first, so these names follow the
  // separations, not their earlier indices.
  const std::string firstFile = FileOf(front, 1);
  const std::string secondFile = FileOf(front, 0);

  // The new file lands at index 2. Opacity 40, the reordered files, the custom ink on second and
  // the hidden first must all survive the sheet being rebuilt.
  Drop({NewFile()});
  IMPN_Surface& now = View().Sheet()->GetFrontSurface();
  ASSERT_EQ(now.GetSeparations().size(), 3u);
  EXPECT_EQ(now.GetOpacity(), 40u);
  EXPECT_EQ(FileOf(now, 0), secondFile);
  EXPECT_EQ(FileOf(now, 1), firstFile);
  EXPECT_EQ(now.GetSeparations()[0]->GetInk().GetName(), "Custom");
  EXPECT_EQ(now.GetSeparations()[0]->GetInk().GetOpacity(), 60);
  EXPECT_TRUE(now.GetSeparations()[0]->IsVisible());
  EXPECT_FALSE(now.GetSeparations()[1]->IsVisible());
  EXPECT_TRUE(now.GetSeparations()[2]->IsVisible());
}

}  // namespace
