/*
 * Builds and updates the measurement palette. The window owns three row panels, each with an
 * owner-drawn caption control and value control, and turns the lengths it is handed into text for
 * them. SetDistance and SetCurrentPosition store the raw reading, format it with the preferred
 * precisions and pass the text through ShowText. ShowText keeps a copy in m_Texts, so OnCreate can
 * fill panels that are made after values have already arrived. ShowInUnits converts the stored
 * readings with the unit table and runs them through the same setters. Activation and closing are
 * reported to the dock host and then left to the docking base.
 */
#include "WKRX/WKRX_MeasurementWindow.h"

#include "CKRX/CKRX_FormatNumber.h"
#include "IMPN/IMPN_Preferences.h"
#include "USTR/USTR_LocalizedString.h"
#include "USTR/USTR_String.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr DWORD kTextStyle = WS_CHILD | WS_VISIBLE | SS_OWNERDRAW;
constexpr UINT kCaptionTexts[] = {10095, 10094, 10092};
// The row tops are 24 pixels apart, which equals kRowHeight, so the three panels touch with no gap
// between them.
constexpr long kRowTops[] = {4, 28, 52};

void FillFace(HWND window, HDC dc) {
  RECT rect;
  GetClientRect(window, &rect);
  FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
}

// The preferred precisions are signed. A negative one is shown with 0 places instead of becoming a
// huge unsigned count.
unsigned long Precision(std::int32_t value) {
  return static_cast<unsigned long>(std::max<std::int32_t>(value, 0));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Panel

LRESULT WKRX_MeasurementPanel::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
  const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  // The caption spans 102 pixels and the value runs from 110 to 255. Both are 16 pixels high
  // inside the 24-pixel panel.
  m_Caption.Create(m_hWnd, RECT{2, 3, 104, 19}, kTextStyle, WS_EX_NOPARENTNOTIFY, kCaptionId);
  m_Value.Create(m_hWnd, RECT{110, 3, 255, 19}, kTextStyle, WS_EX_NOPARENTNOTIFY, kValueId);
  // Creating a control can fail. Only a control that has a window is sent the font.
  for (WKRX_StaticTextCtrl* control : {&m_Caption, &m_Value})
    if (control->m_hWnd != nullptr)
      control->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  return 0;
}

LRESULT WKRX_MeasurementPanel::OnEraseBackground(UINT, WPARAM wParam, LPARAM, BOOL&) {
  // Returns 1 after painting the button face, so the background counts as erased and is not erased
  // again.
  FillFace(m_hWnd, reinterpret_cast<HDC>(wParam));
  return 1;
}

// The text is stored in the control even before it has a window. A repaint is only asked for once
// the window exists.
void WKRX_MeasurementPanel::SetText(WKRX_StaticTextCtrl& control, const GLIB_WString& text) {
  control.SetText(text);
  if (control.m_hWnd != nullptr)
    control.Invalidate(TRUE);
}

void WKRX_MeasurementPanel::SetCaption(const GLIB_WString& text) {
  SetText(m_Caption, text);
}

void WKRX_MeasurementPanel::SetValue(const GLIB_WString& text) {
  SetText(m_Value, text);
}

// ---------------------------------------------------------------------------------------------
// Palette

double WKRX_MeasurementWindow::Angle(double dx, double dy) {
  static const double kPi = std::acos(-1.0);
  const double distance = std::sqrt(dx * dx + dy * dy);
  // acos gives 0 to 180 degrees and the sign then comes from dy. For example, dx -1 and dy -1 give
  // acos(-0.7071) = 135, which becomes -135. A dx of 0 is taken as 90 before the sign step, so a
  // straight drag with negative dy gives -90.
  double angle = dx == 0.0 ? 90.0 : std::acos(dx / distance) * 180.0 / kPi;
  if (dy < 0.0)
    angle = -angle;
  return angle;
}

void WKRX_MeasurementWindow::SetDistance(double dx, double dy, IMPN_Units units) {
  // The unformatted reading is kept so that ShowInUnits can convert it later.
  m_Distance = Reading{true, dx, dy, units};
  const double distance = std::sqrt(dx * dx + dy * dy);
  CKRX_FormatNumber format;
  const unsigned long linear = Precision(IMPN_Preferences::sm_LinearUnitPrecision);
  ShowText(kDistanceAngle, USTR_UStringToWString(format.FormatDistanceAngleVector(
                               distance, Angle(dx, dy), units, linear,
                               Precision(IMPN_Preferences::sm_AngularUnitPrecision))));
  // The delta row shows dx and dy themselves, with the linear precision only.
  ShowText(kDelta, USTR_UStringToWString(format.FormatCoordinate(dx, dy, units, linear)));
  if (m_hWnd != nullptr)
    Invalidate(TRUE);
}

void WKRX_MeasurementWindow::SetCurrentPosition(double x, double y, IMPN_Units units) {
  m_Position = Reading{true, x, y, units};
  CKRX_FormatNumber format;
  ShowText(kCurrent, USTR_UStringToWString(format.FormatCoordinate(
                         x, y, units, Precision(IMPN_Preferences::sm_LinearUnitPrecision))));
}

// Readings never shown, or in a unit outside the table, are refused, so ShowInUnits leaves those
// rows as they were. The factor is the target's table entry over the source's. With entries 2 and
// 1, a length of 3.5 becomes 7.
bool WKRX_MeasurementWindow::Convert(Reading& reading, IMPN_Units units) {
  if (!reading.m_Shown || !IMPN_IsKnownUnit(reading.m_Units) || !IMPN_IsKnownUnit(units))
    return false;
  const double factor = kIMPN_UnitConversions[units] / kIMPN_UnitConversions[reading.m_Units];
  reading.m_X *= factor;
  reading.m_Y *= factor;
  reading.m_Units = units;
  return true;
}

void WKRX_MeasurementWindow::ShowInUnits(IMPN_Units units) {
  // The work is done on copies, so a refused conversion leaves the stored readings untouched. The
  // setters then store the converted copy as the new reading.
  Reading distance = m_Distance;
  if (Convert(distance, units))
    SetDistance(distance.m_X, distance.m_Y, units);
  Reading position = m_Position;
  if (Convert(position, units))
    SetCurrentPosition(position.m_X, position.m_Y, units);
}

void WKRX_MeasurementWindow::ShowText(Row row, const GLIB_WString& text) {
  m_Texts[row] = text;
  m_Panels[row].SetValue(text);
}

void WKRX_MeasurementWindow::GetMinMaxInfo(MINMAXINFO* info) {
  // The minimum size is one row's width, and the caption thickness plus 80 pixels in height.
  info->ptMinTrackSize =
      POINT{kRowWidth, static_cast<LONG>(dockwins::COutlookLikeCaption::Thickness() + 80)};
}

LRESULT WKRX_MeasurementWindow::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
  // A panel that cannot be created is skipped. Its text stays in m_Texts.
  for (int row = 0; row < kRowCount; ++row) {
    WKRX_MeasurementPanel& panel = m_Panels[row];
    RECT rect = {0, kRowTops[row], kRowWidth, kRowTops[row] + kRowHeight};
    if (panel.Create(m_hWnd, rect, nullptr, WS_CHILD | WS_VISIBLE,
                     WS_EX_STATICEDGE | WS_EX_NOPARENTNOTIFY) == nullptr)
      continue;
    panel.SetCaption(iUSTR_GetLocalizedWString(kCaptionTexts[row]));
    panel.SetValue(m_Texts[row]);
  }
  return 0;
}

LRESULT WKRX_MeasurementWindow::OnEraseBackground(UINT, WPARAM wParam, LPARAM, BOOL&) {
  FillFace(m_hWnd, reinterpret_cast<HDC>(wParam));
  return 1;
}

LRESULT WKRX_MeasurementWindow::OnActivate(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  // Tells the dock host which palette became active or inactive and passes on lParam. Setting
  // handled to FALSE lets the docking base also process WM_ACTIVATE.
  const UINT message =
      LOWORD(wParam) == WA_INACTIVE ? WKRX_WM_PALETTEDEACTIVATED : WKRX_WM_PALETTEACTIVATED;
  ::SendMessageW(m_hDockHost, message, kWKRX_MeasurementPaletteCommand, lParam);
  handled = FALSE;
  return 0;
}

// Reports the palette as hidden along with its window, then leaves the actual closing to the
// docking base.
LRESULT WKRX_MeasurementWindow::OnClose(UINT, WPARAM, LPARAM, BOOL& handled) {
  ::SendMessageW(m_hDockHost, WKRX_WM_PALETTEHIDDEN, kWKRX_MeasurementPaletteCommand,
                 reinterpret_cast<LPARAM>(m_hWnd));
  handled = FALSE;
  return 0;
}
