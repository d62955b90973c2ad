/*
 * Exercises the measurement palette: the angle a drag makes, the layout and drawing of its three
 * caption-and-value rows, the readouts it formats and the messages it sends its host. A
 * measurement goes in through SetDistance or SetCurrentPosition with a unit. It is formatted with
 * the linear and angular precisions held in IMPN_Preferences at that moment and shows in the row's
 * value control. ShowInUnits formats the last values kept again. The fixture creates the palette
 * over a recording frame and resets the preferences before and after each test, because the
 * precisions are static and the tests change them.
 */
#include "WKRX/WKRX_MeasurementWindow.h"

#include "IMPN/IMPN_Preferences.h"
#include "support/WKRX_ViewFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr DWORD kPaletteStyle = 0x86CF0000;

// Angles follow atan2(dy, dx) in degrees, from −180 to 180, with a positive dy giving 90. The one
// exception is a drag of zero, which reads 90 rather than 0, while a drag of 1e-9 already reads 0.
TEST(WKRXMeasurementAngle, DragsAlongTheAxesAndBetweenThem) {
  struct Case {
    double dx, dy, angle;
  } const cases[] = {{5, 0, 0},  {-5, 0, 180},   {0, 5, 90}, {0, -5, -90},
                     {3, 3, 45}, {-3, -3, -135}, {0, 0, 90}, {1e-9, 0, 0}};
  for (const Case& c : cases)
    EXPECT_NEAR(WKRX_MeasurementWindow::Angle(c.dx, c.dy), c.angle, 1e-9) << c.dx << "," << c.dy;
}

class WKRXMeasurementWindow : public WKRX_ShellTest {
protected:
  void SetUp() override {
    WKRX_ShellTest::SetUp();
    IMPN_Preferences::SetToDefaultValues();
    RECT rect = {0, 0, 300, 150};
    ASSERT_NE(m_Palette.Create(m_Host, rect, L"Measurement", kPaletteStyle), nullptr);
  }
  void TearDown() override {
    if (m_Palette.IsWindow())
      m_Palette.DestroyWindow();
    IMPN_Preferences::SetToDefaultValues();
    WKRX_ShellTest::TearDown();
  }

  WKRX_RecordingFrame m_Host;
  WKRX_MeasurementWindow m_Palette;
};

TEST_F(WKRXMeasurementWindow, ThreeRowsOfOwnerDrawnCaptionsAndValues) {
  const wchar_t* const captions[] = {L"Distance | Angle :", L"Delta ( h, v ) :",
                                     L"Current ( h, v ) :"};
  // Each row is 24 pixels high and the first starts 4 pixels down, so row 2 starts at 52.
  for (int row = 0; row < WKRX_MeasurementWindow::kRowCount; ++row) {
    WKRX_MeasurementPanel& panel = m_Palette.Panel(static_cast<WKRX_MeasurementWindow::Row>(row));
    ASSERT_TRUE(panel.IsWindow());
    RECT rect;
    panel.GetWindowRect(&rect);
    MapWindowPoints(nullptr, m_Palette, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.top, 4 + 24 * row);
    EXPECT_EQ(rect.right - rect.left, 270);
    EXPECT_EQ(rect.bottom - rect.top, 24);
    EXPECT_NE(panel.GetWindowLongPtr(GWL_EXSTYLE) & WS_EX_STATICEDGE, 0);
    EXPECT_EQ(panel.Caption().GetText(), captions[row]);
    EXPECT_TRUE(panel.Value().GetText().empty());
    for (const WKRX_StaticTextCtrl* text : {&panel.Caption(), &panel.Value()}) {
      EXPECT_EQ(text->GetWindowLongPtr(GWL_STYLE) & 0xFFFF00FF, 0x5000000Du);
      EXPECT_EQ(reinterpret_cast<HFONT>(text->SendMessage(WM_GETFONT)),
                static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    }
    // Every row reuses the same two ids for its caption and its value.
    EXPECT_EQ(GetDlgCtrlID(panel.Caption()), 4401);
    EXPECT_EQ(GetDlgCtrlID(panel.Value()), 4402);
  }
  // The panel hands its children's drawing back to them: the caption paints its text.
  WKRX_MeasurementPanel& panel = m_Palette.Panel(WKRX_MeasurementWindow::kDistanceAngle);
  // The canvas is filled with RGB(1, 2, 3), so a pixel the drawing leaves alone keeps that colour.
  WKRX_DibCanvas canvas(120, 24, RGB(1, 2, 3));
  SelectObject(canvas.DC(), GetStockObject(DEFAULT_GUI_FONT));
  // A request to draw the whole caption in a 102 × 16 rectangle, sent to the panel as the parent
  // of its owner-drawn child.
  DRAWITEMSTRUCT item = {ODT_STATIC,      4401, 0, ODA_DRAWENTIRE, 0, panel.Caption(), canvas.DC(),
                         {0, 0, 102, 16}, 0};
  EXPECT_TRUE(panel.SendMessage(WM_DRAWITEM, 4401, reinterpret_cast<LPARAM>(&item)));
  // Pixels inside the rectangle that differ from the button face colour are counted as text. The
  // pixel at (110, 20) lies outside the rectangle and must keep the fill, so the drawing stays
  // within it.
  int ink = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 102; ++x)
      ink += canvas.Pixel(x, y) != GetSysColor(COLOR_BTNFACE);
  EXPECT_GT(ink, 20);
  EXPECT_EQ(canvas.Pixel(110, 20), RGB(1, 2, 3));
}

TEST_F(WKRXMeasurementWindow, ReadOutsInTheUnitAndPrecisionAsked) {
  // The distance of (3, −4) is sqrt(9 + 16) = 5 and its angle atan2(−4, 3) ≈ −53.13°, shown at two
  // and one decimals.
  IMPN_Preferences::sm_LinearUnitPrecision = 2;
  IMPN_Preferences::sm_AngularUnitPrecision = 1;
  m_Palette.SetDistance(3, -4, kIMPN_Millimeters);
  m_Palette.SetCurrentPosition(12.5, 0.25, kIMPN_Millimeters);
  const GLIB_WString distance = m_Palette.Text(WKRX_MeasurementWindow::kDistanceAngle);
  const GLIB_WString delta = m_Palette.Text(WKRX_MeasurementWindow::kDelta);
  const GLIB_WString current = m_Palette.Text(WKRX_MeasurementWindow::kCurrent);
  EXPECT_EQ(distance, L"5.00 mm  |  -53.1\u00B0") << std::string(distance.begin(), distance.end());
  EXPECT_EQ(delta, L"( 3.00, -4.00) mm");
  EXPECT_EQ(current, L"( 12.50, 0.25) mm");
  EXPECT_EQ(m_Palette.Panel(WKRX_MeasurementWindow::kDelta).Value().GetText(), delta);

  IMPN_Preferences::sm_LinearUnitPrecision = 0;
  IMPN_Preferences::sm_AngularUnitPrecision = 3;
  // A drag of zero reads +90.000°, so positive angles carry a plus sign. At precision 0 the
  // distance has no decimals.
  m_Palette.SetDistance(0, 0, kIMPN_Inches);
  EXPECT_EQ(m_Palette.Text(WKRX_MeasurementWindow::kDistanceAngle), L"0 in  |  +90.000\u00B0");
  m_Palette.SetDistance(-18, 0, kIMPN_Points);
  EXPECT_EQ(m_Palette.Text(WKRX_MeasurementWindow::kDelta), L"( -18, 0) pt");
  // Picas put a p after each value and leave the unit empty, hence the trailing space.
  m_Palette.SetDistance(-18, 0, kIMPN_Picas);
  EXPECT_EQ(m_Palette.Text(WKRX_MeasurementWindow::kDelta), L"( -18p, 0p) ");
  // The position keeps the last one until the next.
  EXPECT_EQ(m_Palette.Text(WKRX_MeasurementWindow::kCurrent), current);
}

// The last measurements shown again in other units: converted, in the precisions now asked;
// nothing measured yet stays empty.
TEST_F(WKRXMeasurementWindow, TheLastMeasurementsShowInANewUnit) {
  IMPN_Preferences::sm_LinearUnitPrecision = 2;
  IMPN_Preferences::sm_AngularUnitPrecision = 1;
  m_Palette.ShowInUnits(kIMPN_Inches);
  EXPECT_TRUE(m_Palette.Text(WKRX_MeasurementWindow::kCurrent).empty());
  EXPECT_TRUE(m_Palette.Text(WKRX_MeasurementWindow::kDelta).empty());

  // 72 and −36 points are 1 and −0.5 inches. The distance sqrt(72² + 36²) ≈ 80.5 points is 1.118
  // inches, shown as 1.12, and atan2(−36, 72) ≈ −26.57° is shown as −26.6.
  m_Palette.SetDistance(72, -36, kIMPN_Points);
  m_Palette.SetCurrentPosition(144, 36, kIMPN_Points);
  m_Palette.ShowInUnits(kIMPN_Inches);
  EXPECT_EQ(m_Palette.Text(WKRX_MeasurementWindow::kDelta), L"( 1.00, -0.50) in");
  EXPECT_EQ(m_Palette.Text(WKRX_MeasurementWindow::kCurrent), L"( 2.00, 0.50) in");
  EXPECT_EQ(m_Palette.Text(WKRX_MeasurementWindow::kDistanceAngle), L"1.12 in  |  -26.6\u00B0");
  // The precision is read again at each showing: the stored points come out in millimetres at one
  // decimal, 72 points being 25.4 mm.
  IMPN_Preferences::sm_LinearUnitPrecision = 1;
  m_Palette.ShowInUnits(kIMPN_Millimeters);
  EXPECT_EQ(m_Palette.Text(WKRX_MeasurementWindow::kDelta), L"( 25.4, -12.7) mm");
  EXPECT_EQ(m_Palette.Text(WKRX_MeasurementWindow::kCurrent), L"( 50.8, 12.7) mm");
  EXPECT_EQ(m_Palette.Panel(WKRX_MeasurementWindow::kCurrent).Value().GetText(),
            L"( 50.8, 12.7) mm");
}

TEST_F(WKRXMeasurementWindow, ActivationClosingAndTheMinimumSize) {
  // Deactivated in favour of the host, then activated, then closed: each step reaches the host as
  // a message the recording frame keeps.
  m_Palette.SendMessage(WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(HWND(m_Host)));
  m_Palette.SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  m_Palette.SendMessage(WM_CLOSE, 0, 0);
  const auto deactivated = WKRX_RecordingFrame::Of(WKRX_WM_PALETTEDEACTIVATED);
  const auto activated = WKRX_RecordingFrame::Of(WKRX_WM_PALETTEACTIVATED);
  const auto hidden = WKRX_RecordingFrame::Of(WKRX_WM_PALETTEHIDDEN);
  ASSERT_FALSE(deactivated.empty());
  ASSERT_FALSE(activated.empty());
  ASSERT_EQ(hidden.size(), 1u);
  // Both activation messages carry the same command id in wParam. The deactivation also passes on,
  // in lParam, the window being activated, as WM_ACTIVATE gave it.
  EXPECT_EQ(deactivated[0].wParam, 10144u);
  EXPECT_EQ(deactivated[0].lParam, reinterpret_cast<LPARAM>(HWND(m_Host)));
  EXPECT_EQ(activated[0].wParam, 10144u);
  EXPECT_EQ(hidden[0].lParam, reinterpret_cast<LPARAM>(m_Palette.m_hWnd));
  // Closing hides the palette rather than destroying it.
  EXPECT_FALSE(m_Palette.IsWindowVisible());
  MINMAXINFO info = {};
  m_Palette.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 270);
  EXPECT_EQ(info.ptMinTrackSize.y, dockwins::COutlookLikeCaption::Thickness() + 80);
}

}  // namespace
