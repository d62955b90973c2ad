// The About window on the program's own picture: where it stands, the layout of its texts, the
// notices' scrolling and the ways it closes.
#include "WKRX/WKRX_AboutWindow.h"

#include "support/WKRX_FailingCreation.h"
#include "support/WKRX_ProgramResources.h"
#include "support/WKRX_ShellTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Fixture for each About window test: the program's module must be found and GDI+ must be started
// before a window is opened, and GDI+ is shut down only after pending messages have been handled.
class WKRXAboutWindow : public testing::Test {
protected:
  void SetUp() override {
    // Every test opens a window whose picture comes from the program's resources, so the test
    // stops here when the module is missing; the message names the file that was looked for.
    ASSERT_NE(m_Resources.Module(), nullptr) << "HalvorenKRX.exe not found";
    Gdiplus::GdiplusStartupInput input;
    // The token is kept so that TearDown can pass it to GdiplusShutdown; a failed start ends the
    // test before any window is made.
    ASSERT_EQ(Gdiplus::GdiplusStartup(&m_Token, &input, nullptr), Gdiplus::Ok);
  }
  void TearDown() override {
    // Windows closed by a test's last message are only hidden at that point; pumping lets them
    // finish going while GDI+ is still running.
    WKRX_PumpMessages();
    Gdiplus::GdiplusShutdown(m_Token);
  }

  // A new window; it deletes itself once closed.
  WKRX_AboutWindow* Open() {
    // The test never deletes this object; each test closes the window with a key, a click or a
    // deactivation so that it deletes itself.
    auto* about = new WKRX_AboutWindow();
    EXPECT_TRUE(about->HasWindow());
    return about;
  }

  WKRX_ProgramResources m_Resources;
  ULONG_PTR m_Token = 0;
};

TEST_F(WKRXAboutWindow, ShowsItsPictureWithTheTextsLaidOutFromTheTitle) {
  WKRX_AboutWindow* about = Open();
  const HWND window = *about;
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  EXPECT_EQ(std::wstring(className), L"WKRX_AboutWindow");
  wchar_t title[64] = {};
  GetWindowTextW(window, title, 64);
  EXPECT_EQ(std::wstring(title), L"com.nolt.WKRX.AboutWindow");
  EXPECT_NE(GetWindowLongPtrW(window, GWL_STYLE) & WS_POPUP, 0);
  EXPECT_NE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
  EXPECT_TRUE(IsWindowVisible(window));

  // Placed like the splash.
  RECT work = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT rect = {};
  GetWindowRect(window, &rect);
  // Centred across the work area's width: for a 1920-wide work area and a 600-wide window, left is
  // (1920 - 600) / 2 = 660.
  EXPECT_EQ(rect.left, ((work.right - work.left) - (rect.right - rect.left)) / 2);
  // A quarter of the spare height down: for a 1040-high work area and a 400-high window, top is
  // (1040 - 400) / 4 = 160.
  EXPECT_EQ(rect.top, ((work.bottom - work.top) - (rect.bottom - rect.top)) / 4);

  // Laid out by its first paint.
  const Gdiplus::RectF& name = about->TitleRect();
  EXPECT_FLOAT_EQ(name.X, 80.0f);
  EXPECT_FLOAT_EQ(name.Y, 80.0f);
  EXPECT_GT(name.Width, 0.0f);
  EXPECT_LE(name.Width, 200.0f);
  const Gdiplus::RectF& version = about->VersionRect();
  EXPECT_FLOAT_EQ(version.X, 80.0f);
  EXPECT_FLOAT_EQ(version.Y, name.GetBottom() + 4.0f);
  const RECT box = about->NoticesBox();
  EXPECT_EQ(box.left, 80);
  // The box's top is the version's bottom plus 8, truncated to a LONG: a bottom of 120.6 gives
  // 128.
  EXPECT_EQ(box.top, static_cast<LONG>(version.GetBottom() + 8.0f));
  EXPECT_EQ(box.right - box.left, 390);
  EXPECT_EQ(box.bottom - box.top, 130);
  // A full pass of the notices takes more ticks than the box is tall, so the text can rise
  // completely out of the box.
  EXPECT_GT(about->ScrollPeriod(), 130);
  // A key press closes the window, so it deletes itself before TearDown.
  SendMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
}

TEST_F(WKRXAboutWindow, TheNoticesRiseOnePixelATickAndStartAgainAfterAPass) {
  WKRX_AboutWindow* about = Open();
  EXPECT_EQ(about->ScrollOffset(), 0);
  SendMessageW(*about, WM_TIMER, WKRX_AboutWindow::kScrollTimer, 0);
  EXPECT_EQ(about->ScrollOffset(), 1);
  const int period = about->ScrollPeriod();
  // Together with the first tick this makes `period` ticks in all; the offset wraps back to 0 at
  // the last one (with a period of 500, the 500th tick gives 0).
  for (int tick = 1; tick < period; ++tick)
    SendMessageW(*about, WM_TIMER, WKRX_AboutWindow::kScrollTimer, 0);
  EXPECT_EQ(about->ScrollOffset(), 0);
  const GLIB_WString notices = WKRX_AboutWindow::NoticesText();
  // The text opens with an empty line pair, so the notices enter the box from below.
  EXPECT_EQ(notices.find(L"\r\n\r\n"), 0u);
  EXPECT_NE(notices.find(L"Protected by patents pending.\r\n\r\n"), GLIB_WString::npos);
  SendMessageW(*about, WM_LBUTTONDOWN, 0, 0);
}

// The box's pixels as the window shows them.
std::vector<COLORREF> BoxPixels(HWND window, const RECT& box) {
  // The box's pixels read row by row from the window's DC; pixel (x, y) of the box is stored at
  // index y * width + x, the same indexing the comparison below uses.
  std::vector<COLORREF> pixels;
  const HDC dc = GetDC(window);
  for (LONG y = box.top; y < box.bottom; ++y)
    for (LONG x = box.left; x < box.right; ++x)
      pixels.push_back(GetPixel(dc, x, y));
  ReleaseDC(window, dc);
  return pixels;
}

// A tick wraps none of the notices again and repaints nothing outside the box, yet the box shows
// what the whole text drawn there shows.
TEST_F(WKRXAboutWindow, ATickRedrawsTheBoxWithoutWrappingTheNoticesAgain) {
  WKRX_AboutWindow* about = Open();
  const HWND window = *about;
  UpdateWindow(window);
  const RECT box = about->NoticesBox();
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  // Offset 0 puts the top of the text at the box's bottom, so this snapshot shows the box with no
  // text in it.
  const std::vector<COLORREF> empty = BoxPixels(window, box);
  const int period = about->ScrollPeriod();
  // One offset early in the pass, one just past a full box height, and one late in the pass.
  for (const int offset : {40, height + 17, period - 60}) {
    while (about->ScrollOffset() != offset) {
      SendMessageW(window, WM_TIMER, WKRX_AboutWindow::kScrollTimer, 0);
      RECT changed = {};
      if (GetUpdateRect(window, &changed, FALSE)) {
        RECT inside = {};
        IntersectRect(&inside, &changed, &box);
        // The changed area lies inside the box only if its intersection with the box is the
        // changed area itself.
        EXPECT_TRUE(EqualRect(&inside, &changed));
      }
      // Painting now leaves nothing pending, so the next tick's update rectangle holds only that
      // tick's own change.
      UpdateWindow(window);
    }
    // The whole text drawn over the empty box, off screen.
    const HDC screen = GetDC(window);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    LOGFONTW face = {};
    // An 8-point font at the screen's resolution; a negative height selects by character height,
    // for example -MulDiv(8, 96, 72) = -11 at 96 dpi.
    face.lfHeight = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
    face.lfWeight = FW_NORMAL;
    lstrcpynW(face.lfFaceName, L"Arial", LF_FACESIZE);
    const HFONT font = CreateFontIndirectW(&face);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    // The text is drawn over a copy of the empty box, so matching pixels mean the same background
    // as well as the same glyphs.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        SetPixel(dc, x, y, empty[static_cast<size_t>(y) * width + x]);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0x1D, 0x21, 0xAD));
    const GLIB_WString notices = WKRX_AboutWindow::NoticesText();
    // The text's top lies `offset` pixels above the box's bottom, and the rectangle is one period
    // tall: with a height of 130 and an offset of 40 it starts at row 90, so the first 40 rows of
    // the text fill the box's bottom.
    RECT lines = {0, height - offset, width, height - offset + period};
    DrawTextW(dc, notices.c_str(), static_cast<int>(notices.size()), &lines, DT_WORDBREAK);
    const std::vector<COLORREF> shown = BoxPixels(window, box);
    int different = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        different += GetPixel(dc, x, y) != shown[static_cast<size_t>(y) * width + x] ? 1 : 0;
    EXPECT_EQ(different, 0) << "at offset " << offset;
    // Proves that text is actually visible at this offset, so an empty box cannot pass the pixel
    // comparison.
    EXPECT_NE(shown, empty) << "at offset " << offset;
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(window, screen);
  }
  // Over every tick above, the notices were wrapped only once.
  EXPECT_EQ(about->NoticesLayouts(), 1);
  SendMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
}

TEST_F(WKRXAboutWindow, AKeyAClickOrAnotherWindowsActivationClosesIt) {
  const UINT closers[] = {WM_KEYDOWN, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_ACTIVATE};
  for (const UINT closer : closers) {
    WKRX_AboutWindow* about = Open();
    const HWND window = *about;
    // WM_ACTIVATE closes the window only with WA_INACTIVE; the other messages are sent with a zero
    // wParam.
    SendMessageW(window, closer, closer == WM_ACTIVATE ? WA_INACTIVE : 0, 0);
    // The window is hidden at once but is destroyed only after the pump.
    EXPECT_FALSE(IsWindowVisible(window)) << closer;
    WKRX_PumpMessages();
    EXPECT_FALSE(IsWindow(window)) << closer;
  }
}

TEST_F(WKRXAboutWindow, TwoOpenedAreTwoWindowsAndTheFirstGoesWhenTheSecondIsActivated) {
  WKRX_AboutWindow* first = Open();
  WKRX_AboutWindow* second = Open();
  const HWND firstWindow = *first;
  const HWND secondWindow = *second;
  EXPECT_NE(firstWindow, secondWindow);
  // The deactivation names the second window as the one being activated.
  SendMessageW(firstWindow, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(secondWindow));
  WKRX_PumpMessages();
  EXPECT_FALSE(IsWindow(firstWindow));
  EXPECT_TRUE(IsWindow(secondWindow));
  SendMessageW(secondWindow, WM_KEYDOWN, VK_ESCAPE, 0);
  WKRX_PumpMessages();
  EXPECT_FALSE(IsWindow(secondWindow));
}

// A window whose making fails (its building runs out of memory) is no window: the object stays
// with its caller, who deletes it once; one made goes by itself once closed.
TEST_F(WKRXAboutWindow, OneThatFailsToBeMadeStaysWithItsCaller) {
  const int before = WKRX_AboutWindow::LiveCount();
  WKRX_AboutWindow* failed = nullptr;
  {
    // Creation of this class fails while `failure` is in scope, so the constructor below returns
    // an object without a window.
    const WKRX_FailingCreation failure(L"WKRX_AboutWindow");
    failed = new WKRX_AboutWindow();
    EXPECT_EQ(WKRX_FailingCreation::Failed(), 1);
  }
  // One more live object than before means that the failed creation did not delete the object.
  EXPECT_EQ(WKRX_AboutWindow::LiveCount(), before + 1) << "not deleted while it was being made";
  // It is deleted only when it is still alive, so a failure above cannot cause a second delete.
  if (WKRX_AboutWindow::LiveCount() == before + 1) {
    EXPECT_FALSE(failed->HasWindow());
    delete failed;
  }
  EXPECT_EQ(WKRX_AboutWindow::LiveCount(), before);

  // A window that was made properly brings the count back to `before` by itself once it has been
  // closed and the messages have been pumped.
  WKRX_AboutWindow* made = Open();
  EXPECT_EQ(WKRX_AboutWindow::LiveCount(), before + 1);
  SendMessageW(*made, WM_KEYDOWN, VK_SPACE, 0);
  WKRX_PumpMessages();
  EXPECT_EQ(WKRX_AboutWindow::LiveCount(), before);
}

}  // namespace
