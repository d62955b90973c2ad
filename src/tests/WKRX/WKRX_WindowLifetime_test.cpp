// A window object goes only once no message of its own or of its children is under way. The
// roads a user takes to close a palette's row while that row's dialog is open: the program's own
// sheet window, which deletes itself with its window, its palette and its rows; the test's colour
// dialog and file dialog; the memory of every object deleted meanwhile watched for later writes.
//
// The palette's parts first: the docking library brings windowsx.h, whose macros would rename
// members of theirs.
#include "support/WKRX_DialogTest.h"

#include "WKRX/WKRX_SeparationPanel.h"
#include "WKRX/WKRX_SeparationPanelView.h"
#include "WKRX/WKRX_SeparationWindow.h"
#include "WKRX/WKRX_VersionPanel.h"

#include "WKRX/WKRX_SheetCommands.h"
#include "WKRX/WKRX_SheetWindow.h"

#include "support/WKRX_FreedMemory.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

std::string Described(const std::vector<WKRX_FreedMemoryWatch::Write>& writes) {
  std::ostringstream text;
  for (const WKRX_FreedMemoryWatch::Write& write : writes)
    text << " bytes " << write.m_First << "..." << write.m_Last << " of a freed block of "
         << write.m_BlockSize << ";";
  return text.str();
}

class WKRXWindowLifetime : public WKRX_DialogTest {
protected:
  void TearDown() override {
    if (IsWindow(m_Window))
      DestroyWindow(m_Window);
    WKRX_PumpMessages();
    WKRX_DialogTest::TearDown();
  }

  // A sheet window as the application opens one: it deletes itself once its window has gone.
  WKRX_SheetWindow* OpenFrame(const IMPN_SheetReference& sheet) {
    auto made = std::make_unique<WKRX_SheetWindow>(0xA001);
    RECT rect{10, 10, 700, 500};
    if (made->CreateEx(m_Frame, rect) == nullptr)
      return nullptr;
    WKRX_SheetWindow* frame = made.release();
    frame->DeleteWithWindow();
    m_Window = frame->m_hWnd;
    frame->ShowSheet(sheet);
    frame->ShowWindow(SW_SHOWNA);
    return frame;
  }

  HWND m_Window = nullptr;
};

// While the colour dialog of a row is open, its frame stays enabled: files dropped on the view or
// added with Add Preview Files replace the sheet and with it the palette's rows, and the frame can
// be closed. The row and its swatch go once the click is over, and nothing writes into them.
TEST_F(WKRXWindowLifetime, ARowGoneWhileItsColourDialogIsOpenIsNotWrittenInto) {
  enum Road {
    kDrop,
    kAdd,
    kClose
  };
  const struct {
    const char* name;
    Road road;
  } roads[] = {{"files dropped on the view", kDrop},
               {"Add Preview Files", kAdd},
               {"the frame closed", kClose}};
  for (const auto& r : roads) {
    SCOPED_TRACE(r.name);
    IMPN_SheetReference sheet = FourPlates();
    WKRX_SheetWindow* frame = OpenFrame(sheet);
    ASSERT_NE(frame, nullptr);
    const HWND frameWindow = m_Window;
    WKRX_SeparationPanel* panel = frame->SeparationPalette().PanelView(true)->Panels().at(0);
    const HWND row = panel->m_hWnd;
    IMPN_SheetReference dropped = r.road == kDrop ? FourPlates() : IMPN_SheetReference();
    std::unique_ptr<WKRX_DialogScript> pressOk;
    WKRX_FakeColorDialog::Answer() = RGB(200, 20, 20);
    WKRX_FakeColorDialog::WhileOpen() = [&] {
      switch (r.road) {
        case kDrop:
          SendMessageW(frameWindow, WKRX_WM_FILESDROPPED, 0,
                       reinterpret_cast<LPARAM>(dropped.Get()));
          break;
        case kAdd:
          pressOk = std::make_unique<WKRX_DialogScript>(
              [](HWND dialog) { PropSheet_PressButton(dialog, PSBTN_OK); });
          SendMessageW(frameWindow, WM_COMMAND, WKRX_Cmd::kAddFiles, 0);
          break;
        case kClose:
          SendMessageW(frameWindow, WM_CLOSE, 0, 0);
          break;
      }
      EXPECT_FALSE(IsWindow(row)) << "the row went while the dialog was open";
    };
    sheet.Reset();
    {
      WKRX_FreedMemoryWatch watch;
      SendMessageW(panel->Swatch(), BM_CLICK, 0, 0);
      WKRX_PumpMessages();
      EXPECT_EQ(WKRX_FakeColorDialog::Calls().size(), 1u);
      EXPECT_GT(WKRX_FreedMemoryWatch::Kept(), 0u);
      const auto writes = watch.Writes();
      EXPECT_TRUE(writes.empty()) << Described(writes);
    }
    EXPECT_EQ(IsWindow(frameWindow) != FALSE, r.road != kClose);
    if (IsWindow(frameWindow))
      DestroyWindow(frameWindow);
    WKRX_PumpMessages();
    WKRX_FakeColorDialog::Calls().clear();
  }
}

// Window > Close All Jobs chosen in another sheet window while Versioning Info, opened from the
// palette's version row, is up: the application closes every frame, this one with its palette
// and the row whose button opened the dialog.
TEST_F(WKRXWindowLifetime, CloseAllJobsDuringVersioningInfoWritesIntoNoRow) {
  WKRX_TestPlate cyan = WKRX_Plate("Cyan", 1);
  cyan.m_Versions = std::vector<std::string>{""};
  WKRX_TestPlate spotA = WKRX_Plate("Spot A", 0);
  spotA.m_Versions = std::vector<std::string>{"A"};
  IMPN_SheetReference sheet = MakeSheet({cyan, spotA});
  WKRX_SheetWindow* frame = OpenFrame(sheet);
  ASSERT_NE(frame, nullptr);
  const HWND frameWindow = m_Window;
  WKRX_VersionPanel* versions = frame->SeparationPalette().VersionPanel();
  ASSERT_NE(versions, nullptr);
  sheet.Reset();
  bool dialogOpen = false;
  HWND dialogOwner = nullptr;
  WKRX_DialogScript closeAll([&](HWND dialog) {
    dialogOpen = true;
    dialogOwner = GetWindow(dialog, GW_OWNER);
    // What the application does for Close All Jobs.
    PostMessageW(frameWindow, WM_CLOSE, 0, 0);
  });
  {
    WKRX_FreedMemoryWatch watch;
    SendMessageW(versions->InfoButton(), BM_CLICK, 0, 0);
    WKRX_PumpMessages();
    EXPECT_TRUE(dialogOpen);
    EXPECT_FALSE(IsWindow(frameWindow));
    EXPECT_GT(WKRX_FreedMemoryWatch::Kept(), 0u);
    const auto writes = watch.Writes();
    EXPECT_TRUE(writes.empty()) << Described(writes);
  }
  EXPECT_EQ(dialogOwner, frameWindow);
}

}  // namespace
