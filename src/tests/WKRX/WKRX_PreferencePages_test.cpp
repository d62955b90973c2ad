// The preference pages in the real property sheet, driven from inside its modal loop: what they
// show, what OK stores (in memory and as registry bytes), the track bars' limits, the
// measurement sample and the navigation preview's pixels.
#include "WKRX/WKRX_PreferencePages.h"

#include "IMPN/IMPN_Ink.h"
#include "IMPN/IMPN_Preferences.h"
#include "WKRX/WKRX_Utils.h"
#include "support/WKRX_ProgramResources.h"
#include "support/WKRX_ShellTest.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs once inside the sheet's modal loop, as soon as the sheet shows: a CBT hook notes the
// sheet as the thread's first top-level dialog made, and a thread timer, whose calls the modal
// loop dispatches, runs the script once that window is visible.
std::function<void(HWND sheet)> g_PagesScript;
// Set by the CBT hook and cleared in SetUp after the hook is installed, so each test sees only the
// sheet it opens.
HWND g_Sheet = nullptr;

void CALLBACK RunScript(HWND, UINT, UINT_PTR timer, DWORD) {
  // The timer fires every 20 ms until the sheet exists and is visible, and earlier ticks return
  // without doing anything.
  if (g_Sheet == nullptr || !IsWindowVisible(g_Sheet) || !g_PagesScript)
    return;
  // The timer is killed and the script is moved out and nulled before it runs. A tick dispatched
  // by a nested message loop inside the script then finds nothing to run, and the script runs
  // exactly once.
  KillTimer(nullptr, timer);
  auto script = std::move(g_PagesScript);
  g_PagesScript = nullptr;
  script(g_Sheet);
}

LRESULT CALLBACK WatchCreation(int code, WPARAM wParam, LPARAM lParam) {
  // Only the first top-level window of the dialog class is recorded, and later windows are ignored
  // once g_Sheet is set. The 16-character buffer holds "#32770" with its terminator, and longer
  // class names are cut short and cannot match.
  if (code == HCBT_CREATEWND && g_Sheet == nullptr) {
    const CREATESTRUCTW* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
    wchar_t className[16] = {};
    GetClassNameW(reinterpret_cast<HWND>(wParam), className, 16);
    if ((create->style & WS_CHILD) == 0 && std::wstring(className) == L"#32770")
      g_Sheet = reinterpret_cast<HWND>(wParam);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

HWND Page(HWND sheet, int index) {
  // The tab is selected first so that the page asked for is the current page, and the returned
  // window is that page's dialog.
  SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
  return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

class WKRXPreferencePages : public WKRX_ShellTest {
protected:
  void SetUp() override {
    WKRX_ShellTest::SetUp();
    ASSERT_NE(m_Resources.Module(), nullptr) << "HalvorenKRX.exe not found";
    // Preferences are reset before each test, so values from an earlier test cannot leak into what
    // a page shows.
    WKRX_Preferences::SetToDefaultValues();
    // The hook is local to this thread, which also runs the sheet's modal loop, so it sees the
    // sheet's creation.
    m_Hook = SetWindowsHookExW(WH_CBT, WatchCreation, nullptr, GetCurrentThreadId());
    g_Sheet = nullptr;
  }
  void TearDown() override {
    // Unhooking first means no later window is recorded. Restoring the defaults and applying the
    // default spot colour again puts back IMPN_Ink::sm_DefaultColor, which an OK press can change.
    UnhookWindowsHookEx(m_Hook);
    g_PagesScript = nullptr;
    WKRX_Preferences::SetToDefaultValues();
    WKRX_Preferences::ApplyDefaultSpotColor();
    WKRX_ShellTest::TearDown();
  }

  // The dialog with its three pages; script runs in it, then OK is pressed.
  INT_PTR Run(std::function<void(HWND sheet)> script) {
    // The pages are added in this order, so index 1 is the navigation page and index 2 is the
    // measurement page, as the Page calls in the tests assume.
    WKRX_PreferencesDialog dialog(10029, 0, nullptr);
    dialog.AddPage(m_SheetPage);
    dialog.AddPage(m_NavigationPage);
    dialog.AddPage(m_MeasurementPage);
    g_PagesScript = [script = std::move(script)](HWND sheet) {
      script(sheet);
      // OK is posted rather than sent, so the modal loop handles it only after the script has
      // returned.
      PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    };
    // With a null window, SetTimer ignores the id and returns a new one, which RunScript receives
    // and uses to kill this timer.
    SetTimer(nullptr, 0, 20, RunScript);
    // DoModal returns only after the posted OK has been handled, so the stored preferences can be
    // checked as soon as Run returns.
    return dialog.DoModal(nullptr);
  }

  std::vector<BYTE> Stored(const wchar_t* name) const {
    BYTE bytes[16] = {};
    DWORD size = sizeof(bytes);
    // Reads up to 16 bytes of a value of any type under m_KeyPath in HKEY_CURRENT_USER. A missing
    // value, or one too large for the buffer, gives an empty vector, and size is updated to the
    // number of bytes actually read.
    if (RegGetValueW(HKEY_CURRENT_USER, m_KeyPath.c_str(), name, RRF_RT_ANY, nullptr, bytes,
                     &size) != ERROR_SUCCESS)
      return {};
    return std::vector<BYTE>(bytes, bytes + size);
  }

  WKRX_ProgramResources m_Resources;
  HHOOK m_Hook = nullptr;
  WKRX_SheetViewPage m_SheetPage;
  WKRX_NavigationPage m_NavigationPage;
  WKRX_MeasurementPage m_MeasurementPage;
};

TEST_F(WKRXPreferencePages, DefaultColorStoresTheFactoryDefault) {
  IMPN_Preferences::sm_PageEdgeColor = WKRX_Utils::ColorRefToRGB8(RGB(10, 20, 30));
  IMPN_Preferences::sm_DefaultSpotColor = WKRX_Utils::ColorRefToRGB8(RGB(1, 2, 3));
  COLORREF shown = 0;
  ASSERT_GT(Run([&](HWND) {
              // Colour button 2 shows the page edge colour and button 4 the default spot colour.
              // Setting button 2 to automatic makes OK store the factory default in place of the
              // colour shown.
              shown = m_SheetPage.Color(2).Button().GetColor();
              m_SheetPage.Color(2).Button().SetColor(kColorButtonAutomatic);
              m_SheetPage.Color(4).Button().SetColor(RGB(200, 100, 50));
            }),
            0);
  EXPECT_EQ(shown, RGB(10, 20, 30));
  EXPECT_EQ(Stored(L"WKRX_PageEdgeColor"), (std::vector<BYTE>{0xFF, 0x00, 0x00}));
  EXPECT_EQ(WKRX_Utils::RGB8ToColorRef(IMPN_Preferences::sm_PageEdgeColor), RGB(0, 0, 255));
  // The default spot colour takes effect at once for inks without a colour of their own.
  EXPECT_EQ(WKRX_Utils::RGB8ToColorRef(IMPN_Ink::sm_DefaultColor), RGB(200, 100, 50));
}

TEST_F(WKRXPreferencePages, TheNavigationTrackBarsKeepTheirLimits) {
  int outlineLow = -1;
  int fogHigh = -1;
  ASSERT_GT(Run([&](HWND sheet) {
              const HWND page = Page(sheet, 1);
              // The outline bar's range starts at 25 and the fog bar's range ends at 75. Positions
              // 10 and 90 fall outside those ranges and are clamped by the track bar, which is why
              // the stored alphas are 25 and 75.
              outlineLow = static_cast<int>(SendDlgItemMessageW(page, 4003, TBM_GETRANGEMIN, 0, 0));
              fogHigh = static_cast<int>(SendDlgItemMessageW(page, 4005, TBM_GETRANGEMAX, 0, 0));
              SendDlgItemMessageW(page, 4003, TBM_SETPOS, TRUE, 10);
              SendDlgItemMessageW(page, 4005, TBM_SETPOS, TRUE, 90);
              SendDlgItemMessageW(page, 4012, BM_SETCHECK, BST_CHECKED, 0);
            }),
            0);
  EXPECT_EQ(outlineLow, 25);
  EXPECT_EQ(fogHigh, 75);
  EXPECT_EQ(IMPN_Preferences::sm_NavigationFrame.alpha, 25);
  EXPECT_EQ(IMPN_Preferences::sm_NavigationScreen.alpha, 75);
  EXPECT_TRUE(IMPN_Preferences::sm_ZoomToFitWindowOnOpen);
  const std::vector<BYTE> frame = Stored(L"WKRX_NavigationFrame");
  ASSERT_EQ(frame.size(), 4u);
  // The frame's alpha is the fourth of the four stored bytes.
  EXPECT_EQ(frame[3], 25);
}

TEST_F(WKRXPreferencePages, TheSampleShowsEachPrecisionAndTheChosenUnitIsStored) {
  for (int precision = 0; precision <= 6; ++precision) {
    const std::wstring sample = WKRX_MeasurementPage::SampleText(0, precision, precision);
    const std::size_t bar = sample.find(L"|");
    ASSERT_NE(bar, std::wstring::npos) << precision;
    const std::wstring distance = sample.substr(0, bar);
    const std::size_t point = distance.find(L'.');
    // Counts the digits after the decimal point up to the first non-digit. For a distance written
    // as "1,234.57 pt", the point is at index 5 and the first non-digit after it is at index 8,
    // giving 8 - 5 - 1 = 2.
    const std::size_t decimals =
        point == std::wstring::npos
            ? 0
            : distance.find_first_not_of(L"0123456789", point + 1) - point - 1;
    EXPECT_EQ(decimals, static_cast<std::size_t>(precision)) << sample.c_str();
    EXPECT_EQ(sample.rfind(precision == 0 ? L"1,235 pt" : L"1,234.", 0), 0u)
        << GLIB_WString(sample).AsString();
  }
  std::wstring shown;
  ASSERT_GT(Run([&](HWND sheet) {
              const HWND page = Page(sheet, 2);
              // CB_SETCURSEL does not send CBN_SELCHANGE, and TBM_SETPOS does not notify the page.
              // Both notices are therefore sent by hand so the page updates its sample before the
              // text is read.
              SendDlgItemMessageW(page, 5001, CB_SETCURSEL, 3, 0);
              SendMessageW(page, WM_COMMAND, MAKEWPARAM(5001, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(GetDlgItem(page, 5001)));
              SendDlgItemMessageW(page, 5002, TBM_SETPOS, TRUE, 4);
              SendMessageW(page, WM_HSCROLL, TB_THUMBTRACK,
                           reinterpret_cast<LPARAM>(GetDlgItem(page, 5002)));
              wchar_t text[128] = {};
              GetDlgItemTextW(page, 5004, text, 128);
              shown = text;
            }),
            0);
  EXPECT_EQ(shown, WKRX_MeasurementPage::SampleText(3, 4, 1));
  EXPECT_EQ(IMPN_Preferences::sm_PreferredLinearUnits, 3);
  EXPECT_EQ(IMPN_Preferences::sm_LinearUnitPrecision, 4);
  EXPECT_EQ(Stored(L"WKRX_PreferredLinearUnits"), (std::vector<BYTE>{3, 0, 0, 0}));
}

TEST_F(WKRXPreferencePages, AnEmptyUnitChoiceKeepsTheUnitInForce) {
  IMPN_Preferences::sm_PreferredLinearUnits = 2;
  ASSERT_GT(Run([&](HWND sheet) {
              // A selection of -1 leaves the combo box with no choice, and OK then keeps the unit
              // that was already in force.
              SendDlgItemMessageW(Page(sheet, 2), 5001, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            }),
            0);
  EXPECT_EQ(IMPN_Preferences::sm_PreferredLinearUnits, 2);
}

// The preview: the picture under the fog outside the frame, under the outline inside its border,
// and the picture itself within.
TEST_F(WKRXPreferencePages, ThePreviewBlendsThePictureUnderFogAndOutline) {
  WKRX_NavigationPreviewPane pane;
  const COLORREF outline = RGB(255, 0, 0);
  const COLORREF fog = RGB(0, 0, 255);
  pane.SetColors(outline, 40, fog, 60);
  const RECT frame = pane.SampleFrame();
  // The frame must be more than two pixels wide, so that its border and its centre are different
  // pixels.
  ASSERT_LT(frame.left + 2, frame.right);

  const HBITMAP picture =
      static_cast<HBITMAP>(ATL::AtlLoadImage(MAKEINTRESOURCEW(202), IMAGE_BITMAP, 0, 0, 0));
  ASSERT_NE(picture, nullptr);
  BITMAP info = {};
  GetObjectW(picture, sizeof(info), &info);
  BITMAPINFO header = {};
  header.bmiHeader.biSize = sizeof(header.bmiHeader);
  header.bmiHeader.biWidth = info.bmWidth;
  // A negative height makes a top-down DIB section with 32 bits per pixel, the same size as the
  // picture.
  header.bmiHeader.biHeight = -info.bmHeight;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const HDC screen = GetDC(nullptr);
  const HBITMAP target = CreateDIBSection(screen, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HDC dc = CreateCompatibleDC(screen);
  const HDC source = CreateCompatibleDC(screen);
  // The screen DC was needed only to make compatible objects, so it is released once they exist.
  ReleaseDC(nullptr, screen);
  const HGDIOBJ oldTarget = SelectObject(dc, target);
  const HGDIOBJ oldPicture = SelectObject(source, picture);
  const RECT area = {0, 0, info.bmWidth, info.bmHeight};
  pane.Draw(dc, area);
  // Flushes any batched GDI drawing into the DIB section before its pixels are read.
  GdiFlush();

  auto blended = [](COLORREF under, COLORREF over, int percent) {
    // The weight of the picture is (100 - percent) * 2.55, out of 255. For 60 percent that is
    // about 102, so fog supplies the remaining share. The 2-per-channel tolerance in alike absorbs
    // rounding differences against the pane's own blend.
    const int alpha = static_cast<int>(std::trunc((100 - percent) * 2.55));
    auto channel = [&](int u, int o) { return (o * alpha + u * (255 - alpha)) / 255; };
    return RGB(channel(GetRValue(under), GetRValue(over)),
               channel(GetGValue(under), GetGValue(over)),
               channel(GetBValue(under), GetBValue(over)));
  };
  auto alike = [](COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= 2 &&
           std::abs(GetGValue(a) - GetGValue(b)) <= 2 && std::abs(GetBValue(a) - GetBValue(b)) <= 2;
  };
  // (1, 1) is assumed to lie outside the frame, the border point is on the frame's left edge three
  // pixels down, and the centre must match the picture exactly.
  const POINT outside = {1, 1};
  const POINT border = {frame.left, frame.top + 3};
  const POINT inside = {(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
  const COLORREF pictureOutside = GetPixel(source, outside.x, outside.y);
  EXPECT_PRED2(alike, GetPixel(dc, outside.x, outside.y), blended(fog, pictureOutside, 60));
  const COLORREF pictureBorder = GetPixel(source, border.x, border.y);
  EXPECT_PRED2(alike, GetPixel(dc, border.x, border.y), blended(outline, pictureBorder, 40));
  EXPECT_EQ(GetPixel(dc, inside.x, inside.y), GetPixel(source, inside.x, inside.y));

  // The original objects are selected back before the DCs are deleted, and only then are the
  // bitmaps themselves deleted.
  SelectObject(source, oldPicture);
  SelectObject(dc, oldTarget);
  DeleteDC(source);
  DeleteDC(dc);
  DeleteObject(target);
  DeleteObject(picture);
}

}  // namespace
