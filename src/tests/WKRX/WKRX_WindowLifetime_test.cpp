// A window object goes only once no message of its own, of its children or of the windows it owns
// is under way. The roads a user takes to close a palette's row while that row's dialog is open,
// a frame closed while one of its palettes is dragged, and a palette closed or rebuilt while the
// scroll bar of its rows is dragged: the program's own sheet window, which deletes itself with its
// window, its palettes and its rows; the test's colour dialog and file dialog; the memory of every
// object deleted meanwhile watched for later writes.
//
// The palette's parts first: the docking library brings windowsx.h, whose macros would rename
// members of theirs.
#include "support/WKRX_DialogTest.h"

#include "WKRX/WKRX_SeparationPanel.h"
#include "WKRX/WKRX_SeparationPanelView.h"
#include "WKRX/WKRX_SeparationWindow.h"
#include "WKRX/WKRX_VersionPanel.h"

#include "WKRX/WKRX_MeasurementWindow.h"
#include "WKRX/WKRX_NavigationWindow.h"
#include "WKRX/WKRX_SelfDeleting.h"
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

// A caption drag runs a loop inside the palette's own message. A close of its frame that reaches
// the loop (one posted from outside, or queued by Close All Jobs) takes the frame and its
// palettes, the dragged one among them; the drag ends and returns into a palette that is still
// there.
TEST_F(WKRXWindowLifetime, AFrameClosedDuringAPaletteDragWritesIntoNoPalette) {
  enum Palette {
    kSeparations,
    kNavigation,
    kMeasurement
  };
  const struct {
    const char* name;
    Palette palette;
  } palettes[] = {
      {"Separations", kSeparations}, {"Navigation", kNavigation}, {"Measurement", kMeasurement}};
  for (const auto& p : palettes) {
    SCOPED_TRACE(p.name);
    IMPN_SheetReference sheet = FourPlates();
    WKRX_SheetWindow* frame = OpenFrame(sheet);
    ASSERT_NE(frame, nullptr);
    const HWND frameWindow = m_Window;
    HWND palette = nullptr;
    switch (p.palette) {
      case kSeparations:
        palette = frame->SeparationPalette().m_hWnd;
        break;
      case kNavigation:
        palette = frame->NavigationPalette().m_hWnd;
        break;
      case kMeasurement:
        SendMessageW(frameWindow, WM_COMMAND, WKRX_Cmd::kMeasurementPalette, 0);
        palette = frame->MeasurementPalette().m_hWnd;
        break;
    }
    ASSERT_TRUE(IsWindow(palette));
    ASSERT_EQ(GetWindow(palette, GW_OWNER), frameWindow);
    ShowWindow(palette, SW_SHOWNA);
    sheet.Reset();
    RECT place{};
    GetWindowRect(palette, &place);
    const POINT press{place.left + 10, place.top + 5};
    POINT moved{press.x + 3 * GetSystemMetrics(SM_CXDRAG) + 20, press.y + 25};
    ScreenToClient(palette, &moved);
    {
      WKRX_FreedMemoryWatch watch;
      // The drag detection takes the move; the drag's loop the close.
      PostMessageW(palette, WM_MOUSEMOVE, 0, MAKELPARAM(moved.x, moved.y));
      PostMessageW(frameWindow, WM_CLOSE, 0, 0);
      PostMessageW(palette, WM_LBUTTONUP, 0, MAKELPARAM(moved.x, moved.y));
      BYTE keys[256];
      GetKeyboardState(keys);
      keys[VK_LBUTTON] = 0x80;
      SetKeyboardState(keys);
      SendMessageW(palette, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(press.x, press.y));
      keys[VK_LBUTTON] = 0;
      SetKeyboardState(keys);
      WKRX_PumpMessages();
      EXPECT_FALSE(IsWindow(frameWindow));
      EXPECT_FALSE(IsWindow(palette));
      EXPECT_GT(WKRX_FreedMemoryWatch::Kept(), 0u);
      const auto writes = watch.Writes();
      EXPECT_TRUE(writes.empty()) << Described(writes);
    }
  }
}

// A palette so short that four rows do not fit: the panel view wears its scroll bar.
RECT LifetimeShortWorkArea(HWND) {
  return RECT{0, 0, 1024, 150};
}

class LifetimeShortPalette {
public:
  LifetimeShortPalette() : m_Previous(WKRX_SeparationWindow::sm_WorkArea) {
    WKRX_SeparationWindow::sm_WorkArea = LifetimeShortWorkArea;
  }
  ~LifetimeShortPalette() { WKRX_SeparationWindow::sm_WorkArea = m_Previous; }
  LifetimeShortPalette(const LifetimeShortPalette&) = delete;
  LifetimeShortPalette& operator=(const LifetimeShortPalette&) = delete;

private:
  RECT (*m_Previous)(HWND);
};

// A drag of a panel view's scroll bar runs a loop inside the view's own message. What reaches the
// loop may take the view: the close of its frame (one posted from outside, or queued by Close All
// Jobs) takes the frame, the palette and the view; a drop or Add Preview Files rebuilds the
// palette and with it the views. The drag ends and returns into a view that is still there.
TEST_F(WKRXWindowLifetime, APanelViewGoneDuringItsScrollBarDragIsNotWrittenInto) {
  enum Road {
    kClose,
    kDrop,
    kAdd
  };
  const struct {
    const char* name;
    Road road;
  } roads[] = {{"the frame closed", kClose},
               {"files dropped on the view", kDrop},
               {"Add Preview Files", kAdd}};
  const LifetimeShortPalette shortPalette;
  for (const auto& r : roads) {
    SCOPED_TRACE(r.name);
    IMPN_SheetReference sheet = FourPlates();
    WKRX_SheetWindow* frame = OpenFrame(sheet);
    ASSERT_NE(frame, nullptr);
    const HWND frameWindow = m_Window;
    WKRX_SeparationWindow& palette = frame->SeparationPalette();
    ASSERT_TRUE(palette.IsWindow());
    palette.ShowWindow(SW_SHOWNA);
    ASSERT_NE(palette.PanelView(true), nullptr);
    const HWND view = palette.PanelView(true)->m_hWnd;
    ASSERT_NE(GetWindowLongPtrW(view, GWL_STYLE) & WS_VSCROLL, 0) << "the rows fit";
    SCROLLBARINFO bar{};
    bar.cbSize = sizeof(bar);
    ASSERT_TRUE(GetScrollBarInfo(view, OBJID_VSCROLL, &bar));
    const POINT thumb{(bar.rcScrollBar.left + bar.rcScrollBar.right) / 2,
                      bar.rcScrollBar.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2};
    POINT released = thumb;
    ScreenToClient(view, &released);
    IMPN_SheetReference dropped = r.road == kDrop ? FourPlates() : IMPN_SheetReference();
    std::unique_ptr<WKRX_DialogScript> pressOk;
    sheet.Reset();
    {
      WKRX_FreedMemoryWatch watch;
      switch (r.road) {
        case kClose:
          PostMessageW(frameWindow, WM_CLOSE, 0, 0);
          break;
        case kDrop:
          PostMessageW(frameWindow, WKRX_WM_FILESDROPPED, 0,
                       reinterpret_cast<LPARAM>(dropped.Get()));
          break;
        case kAdd:
          pressOk = std::make_unique<WKRX_DialogScript>(
              [](HWND dialog) { PropSheet_PressButton(dialog, PSBTN_OK); });
          PostMessageW(frameWindow, WM_COMMAND, WKRX_Cmd::kAddFiles, 0);
          break;
      }
      PostMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM(released.x, released.y));
      BYTE keys[256];
      GetKeyboardState(keys);
      keys[VK_LBUTTON] = 0x80;
      SetKeyboardState(keys);
      SendMessageW(view, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(thumb.x, thumb.y));
      keys[VK_LBUTTON] = 0;
      SetKeyboardState(keys);
      WKRX_PumpMessages();
      EXPECT_FALSE(IsWindow(view));
      EXPECT_EQ(IsWindow(frameWindow) != FALSE, r.road != kClose);
      EXPECT_GT(WKRX_FreedMemoryWatch::Kept(), 0u);
      const auto writes = watch.Writes();
      EXPECT_TRUE(writes.empty()) << Described(writes);
    }
    if (IsWindow(frameWindow)) {
      ASSERT_NE(frame->SeparationPalette().PanelView(true), nullptr);
      EXPECT_TRUE(frame->SeparationPalette().PanelView(true)->IsWindow()) << "rebuilt";
      DestroyWindow(frameWindow);
    }
    pressOk.reset();
    WKRX_PumpMessages();
  }
}

// A control that goes before its parent inside its own message, takes its parent with it and goes
// on.
class GoingControl : public ATL::CWindowImpl<GoingControl> {
public:
  BEGIN_MSG_MAP(GoingControl)
  MESSAGE_HANDLER(WM_USER, OnUser)
  END_MSG_MAP()

  LRESULT OnUser(UINT, WPARAM, LPARAM, BOOL&) {
    const HWND parent = GetParent();
    DestroyWindow();
    ::DestroyWindow(parent);
    m_Gone = true;
    return 0;
  }

private:
  bool m_Gone = false;
};

class ParentOfGoingControl
    : public ATL::CWindowImpl<ParentOfGoingControl, ATL::CWindow, ATL::CFrameWinTraits> {
public:
  BEGIN_MSG_MAP(ParentOfGoingControl)
  MESSAGE_HANDLER(WM_CREATE, OnCreate)
  END_MSG_MAP()

  LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    RECT rect{0, 0, 20, 20};
    return m_Control.Create(m_hWnd, rect) != nullptr ? 0 : -1;
  }

  GoingControl m_Control;
};

// Whichever way a window that deletes itself goes, nothing writes into its object afterwards: a
// control of its gone before it inside the control's own message, or DestroyWindow called on the
// object from outside any of its messages.
TEST_F(WKRXWindowLifetime, AWindowThatDeletesItselfIsNotWrittenIntoOnceGone) {
  enum Road {
    kControlGoneFirst,
    kDestroyWindowCalled
  };
  const struct {
    const char* name;
    Road road;
  } roads[] = {{"a control gone before its parent", kControlGoneFirst},
               {"DestroyWindow called on the object", kDestroyWindowCalled}};
  for (const auto& r : roads) {
    SCOPED_TRACE(r.name);
    auto made = std::make_unique<WKRX_SelfDeleting<ParentOfGoingControl>>();
    ASSERT_NE(made->Create(m_Frame, nullptr, L"", WS_OVERLAPPEDWINDOW), nullptr);
    WKRX_SelfDeleting<ParentOfGoingControl>* parent = made.release();
    parent->DeleteWithWindow();
    const HWND parentWindow = parent->m_hWnd;
    const HWND control = parent->m_Control.m_hWnd;
    {
      WKRX_FreedMemoryWatch watch;
      if (r.road == kControlGoneFirst)
        SendMessageW(control, WM_USER, 0, 0);
      else
        EXPECT_TRUE(parent->DestroyWindow());
      EXPECT_FALSE(IsWindow(parentWindow));
      EXPECT_FALSE(IsWindow(control));
      EXPECT_GT(WKRX_FreedMemoryWatch::Kept(), 0u);
      const auto writes = watch.Writes();
      EXPECT_TRUE(writes.empty()) << Described(writes);
    }
  }
}

}  // namespace
