/*
 * Builds the three preference pages and runs the dialog that holds them. Each page's OnInitDialog
 * first tells the sheet it is starting and then fills its controls from the static fields of
 * IMPN_Preferences. ApplyValues writes the controls back to those fields, so both must use the
 * same control ids and colour indices. Colour buttons go through WKRX_PreferenceColor, which turns
 * the button's automatic choice into the preference's factory default. The navigation and
 * measurement pages redraw a sample from the controls' present values, not from the store,
 * whenever a track bar moves or a colour or unit is picked, so the sample shows choices not yet
 * applied.
 */
#include "WKRX/WKRX_PreferencePages.h"

#include "CKRX/CKRX_FormatNumber.h"
#include "IMPN/IMPN_Preferences.h"
#include "USTR/USTR_LocalizedString.h"
#include "USTR/USTR_String.h"
#include "WKRX/WKRX_Utils.h"

#include <commctrl.h>

#include <cmath>

namespace {

constexpr UINT kTextPreferences = 10029;
constexpr UINT kTextDefaultColor = 10093;
constexpr UINT kTextColorPicker = 10091;
constexpr UINT kTextFirstUnitName = 10109;  // then every second string, to centimetres
constexpr UINT kPreviewPicture = 202;
// What the property sheet is told first by each page as it starts.
constexpr UINT kPageStarting = WM_APP + 11;

void StartPage(HWND page) {
  ::SendMessageW(::GetParent(page), kPageStarting, 0, 0);
}

void SetCheck(HWND page, int id, bool checked) {
  ::SendDlgItemMessageW(page, id, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool Checked(HWND page, int id) {
  return ::SendDlgItemMessageW(page, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The range is set first, without a redraw, because a track bar clamps its position to its range.
// A navigation frame alpha of 10 against 25..100 shows as 25; set in the other order, the position
// would be clamped against the old range instead.
void SetTrack(HWND page, int id, int low, int high, int position) {
  ::SendDlgItemMessageW(page, id, TBM_SETRANGE, FALSE, MAKELPARAM(low, high));
  ::SendDlgItemMessageW(page, id, TBM_SETPOS, TRUE, position);
}

int Track(HWND page, int id) {
  return static_cast<int>(::SendDlgItemMessageW(page, id, TBM_GETPOS, 0, 0));
}

// Track-bar moves up to and including the thumb's tracking redraw the sample.
bool IsTrackMove(WPARAM wParam) {
  // The low word of wParam is the scroll code: TB_LINEUP (0) to TB_THUMBTRACK (5) pass, and
  // TB_ENDTRACK (8) does not.
  return LOWORD(wParam) <= TB_THUMBTRACK;
}

COLORREF ToColorRef(const IMPN_RGBAColor8& color) {
  return WKRX_Utils::RGBA8ToColorRef(color);
}

// The alpha byte holds the track bar's percentage as it stands, not a 0..255 level. 60 percent is
// stored as alpha 60, and OnInitDialog reads it back as the track position.
IMPN_RGBAColor8 WithPercent(COLORREF color, int percent) {
  IMPN_RGBAColor8 result = WKRX_Utils::ColorRefToRGBA8(color);
  result.alpha = static_cast<std::uint8_t>(percent);
  return result;
}

// Turns the percentage of colour to show into the picture's constant alpha for AlphaBlend. 100
// gives 0, so only the colour shows, and 50 gives 127, about half of each.
BYTE Opacity(int percent) {
  return static_cast<BYTE>(std::trunc((100 - percent) * 2.55));
}

}  // namespace

void WKRX_PreferenceColor::Attach(HWND page, int id, COLORREF current, COLORREF factoryDefault) {
  m_Button.AttachToButton(::GetDlgItem(page, id));
  m_Button.SetColor(current);
  m_Button.SetDefaultColor(factoryDefault);
  const GLIB_WString defaultText = iUSTR_GetLocalizedWString(kTextDefaultColor);
  const GLIB_WString customText = iUSTR_GetLocalizedWString(kTextColorPicker);
  m_Button.SetDefaultText(defaultText.c_str());
  m_Button.SetCustomText(customText.c_str());
}

COLORREF WKRX_PreferenceColor::Value() const {
  const COLORREF color = m_Button.GetColor();
  // The automatic marker is replaced by the default colour set in Attach, so ApplyValues writes
  // the factory default's colour rather than the marker.
  return color == kColorButtonAutomatic ? m_Button.GetDefaultColor() : color;
}

WKRX_NavigationPreviewPane::WKRX_NavigationPreviewPane() {
  m_Picture = static_cast<HBITMAP>(
      ATL::AtlLoadImage(MAKEINTRESOURCEW(kPreviewPicture), IMAGE_BITMAP, 0, 0, 0));
  BITMAP info = {};
  // If the bitmap cannot be loaded, its size stays 0 by 0, and Draw paints only the button-face
  // background.
  if (m_Picture != nullptr && ::GetObjectW(m_Picture, sizeof(info), &info) != 0)
    m_PictureSize = {info.bmWidth, info.bmHeight};
}

WKRX_NavigationPreviewPane::~WKRX_NavigationPreviewPane() {
  if (m_Picture != nullptr)
    ::DeleteObject(m_Picture);
}

void WKRX_NavigationPreviewPane::SetColors(COLORREF outline, int outlinePercent, COLORREF fog,
                                           int fogPercent) {
  m_Outline = outline;
  m_OutlinePercent = outlinePercent;
  m_Fog = fog;
  m_FogPercent = fogPercent;
  // Before the pane is subclassed there is no window to repaint, and the colours are kept for the
  // first paint. FALSE skips erasing, since Draw fills the area itself.
  if (m_hWnd != nullptr)
    Invalidate(FALSE);
}

RECT WKRX_NavigationPreviewPane::SampleFrame() const {
  // Both insets come from the width. A 200 by 150 picture gives inset 40 and {40, 40, 160, 110},
  // which is moved to {30, 46, 150, 116}.
  const LONG inset = m_PictureSize.cx / 5;
  RECT frame = {inset, inset, m_PictureSize.cx - inset, m_PictureSize.cy - inset};
  ::OffsetRect(&frame, -10, 6);
  return frame;
}

void WKRX_NavigationPreviewPane::Draw(HDC target, const RECT& area) {
  const LONG width = area.right - area.left;
  const LONG height = area.bottom - area.top;
  if (width <= 0 || height <= 0)
    return;
  // Drawn off screen, then copied at once: the sample never flickers while a track bar moves.
  const HDC dc = ::CreateCompatibleDC(target);
  // The buffer is made compatible with target, not with the memory DC, which would give a one-bit
  // bitmap.
  const HBITMAP buffer = ::CreateCompatibleBitmap(target, width, height);
  const HDC source = ::CreateCompatibleDC(target);
  // If any of the three fails, the drawing is skipped, but each one that was made is still freed
  // below.
  if (dc != nullptr && buffer != nullptr && source != nullptr) {
    const HGDIOBJ oldBuffer = ::SelectObject(dc, buffer);
    // m_Picture is put back out of source at the end, since a bitmap can be selected into only one
    // DC at a time and the next Draw selects it again.
    const HGDIOBJ oldPicture = m_Picture ? ::SelectObject(source, m_Picture) : nullptr;
    ::FillRect(dc, &area, ::GetSysColorBrush(COLOR_BTNFACE));
    const RECT picture = {0, 0, m_PictureSize.cx, m_PictureSize.cy};
    // The high byte is masked off so that the flag bits of a COLORREF do not reach
    // CreateSolidBrush.
    const HBRUSH fog = ::CreateSolidBrush(m_Fog & 0xFFFFFF);
    ::FillRect(dc, &picture, fog);
    ::DeleteObject(fog);
    // With AlphaFormat 0 the picture's own alpha is ignored and only the constant alpha counts:
    // the lower the fog percent, the more the picture hides the fog fill.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, Opacity(m_FogPercent), 0};
    if (m_Picture != nullptr)
      ::AlphaBlend(dc, 0, 0, m_PictureSize.cx, m_PictureSize.cy, source, 0, 0, m_PictureSize.cx,
                   m_PictureSize.cy, blend);
    const RECT frame = SampleFrame();
    const HBRUSH outline = ::CreateSolidBrush(m_Outline & 0xFFFFFF);
    ::FillRect(dc, &frame, outline);
    ::DeleteObject(outline);
    const LONG frameWidth = frame.right - frame.left;
    const LONG frameHeight = frame.bottom - frame.top;
    blend.SourceConstantAlpha = Opacity(m_OutlinePercent);
    // The frame must be more than 2 pixels each way for the inner copy to have a size. That copy
    // restores the plain picture from one pixel in, so only a one-pixel border keeps the outline
    // colour and the inside shows without fog.
    if (m_Picture != nullptr && frameWidth > 2 && frameHeight > 2) {
      ::AlphaBlend(dc, frame.left, frame.top, frameWidth, frameHeight, source, frame.left,
                   frame.top, frameWidth, frameHeight, blend);
      ::BitBlt(dc, frame.left + 1, frame.top + 1, frameWidth - 2, frameHeight - 2, source,
               frame.left + 1, frame.top + 1, SRCCOPY);
    }
    ::BitBlt(target, area.left, area.top, width, height, dc, 0, 0, SRCCOPY);
    // Objects are put back before the DCs and the buffer are deleted, because GDI does not delete
    // a bitmap that is still selected into a DC.
    if (oldPicture != nullptr)
      ::SelectObject(source, oldPicture);
    ::SelectObject(dc, oldBuffer);
  }
  if (source != nullptr)
    ::DeleteDC(source);
  if (buffer != nullptr)
    ::DeleteObject(buffer);
  if (dc != nullptr)
    ::DeleteDC(dc);
}

void WKRX_NavigationPreviewPane::DrawItem(LPDRAWITEMSTRUCT item) {
  // Reached through the chained COwnerDraw alternate map 1, which handles the reflected draw-item
  // message.
  Draw(item->hDC, item->rcItem);
}

LRESULT WKRX_SheetViewPage::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  StartPage(m_hWnd);
  m_Imposition.SubclassWindow(GetDlgItem(3011));
  m_DefaultColors.SubclassWindow(GetDlgItem(3001));
  using P = IMPN_Preferences;
  // Index and control id go together. ApplyValues reads m_Colors by the same indices, so a new
  // colour needs both lists changed in step.
  auto bind = [this](std::size_t index, int id, const IMPN_RGBColor8& value,
                     const IMPN_RGBColor8& factory) {
    m_Colors[index].Attach(m_hWnd, id, WKRX_Utils::RGB8ToColorRef(value),
                           WKRX_Utils::RGB8ToColorRef(factory));
  };
  bind(0, 3002, P::sm_PressSheetEdgeColor, P::kPressSheetEdgeColorDefault);
  bind(1, 3003, P::sm_BleedEdgeColor, P::kBleedEdgeColorDefault);
  bind(2, 3004, P::sm_PageEdgeColor, P::kPageEdgeColorDefault);
  bind(3, 3005, P::sm_TypeSafetyEdgeColor, P::kTypeSafetyEdgeColorDefault);
  bind(4, 3012, P::sm_DefaultSpotColor, P::kDefaultSpotColorDefault);
  bind(5, 3013, P::sm_GuideLineColor, P::kGuideLineColorDefault);
  SetCheck(m_hWnd, 3006, P::sm_ShowImpositionOnOpen);
  return TRUE;
}

void WKRX_SheetViewPage::ApplyValues() {
  using P = IMPN_Preferences;
  P::sm_PressSheetEdgeColor = WKRX_Utils::ColorRefToRGB8(m_Colors[0].Value());
  P::sm_BleedEdgeColor = WKRX_Utils::ColorRefToRGB8(m_Colors[1].Value());
  P::sm_PageEdgeColor = WKRX_Utils::ColorRefToRGB8(m_Colors[2].Value());
  P::sm_TypeSafetyEdgeColor = WKRX_Utils::ColorRefToRGB8(m_Colors[3].Value());
  P::sm_DefaultSpotColor = WKRX_Utils::ColorRefToRGB8(m_Colors[4].Value());
  P::sm_GuideLineColor = WKRX_Utils::ColorRefToRGB8(m_Colors[5].Value());
  P::sm_ShowImpositionOnOpen = Checked(m_hWnd, 3006);
}

LRESULT WKRX_NavigationPage::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  StartPage(m_hWnd);
  m_Colors.SubclassWindow(GetDlgItem(4001));
  m_NewWindows.SubclassWindow(GetDlgItem(4011));
  using P = IMPN_Preferences;
  m_Outline.Attach(m_hWnd, 4002, ToColorRef(P::sm_NavigationFrame),
                   ToColorRef(P::kNavigationFrameDefault));
  m_Fog.Attach(m_hWnd, 4004, ToColorRef(P::sm_NavigationScreen),
               ToColorRef(P::kNavigationScreenDefault));
  // The alpha bytes hold percentages (see WithPercent). The outline runs 25..100 and the fog
  // 0..75, and a stored value outside its range is shown clamped.
  SetTrack(m_hWnd, 4003, 25, 100, P::sm_NavigationFrame.alpha);
  SetTrack(m_hWnd, 4005, 0, 75, P::sm_NavigationScreen.alpha);
  SetCheck(m_hWnd, 4012, P::sm_ZoomToFitWindowOnOpen);
  SetCheck(m_hWnd, 4013, P::sm_RotateUprightOnOpen);
  // The preview is subclassed and drawn last, because UpdatePreview reads the colour buttons and
  // track bars set above.
  m_Preview.SubclassWindow(GetDlgItem(4006));
  UpdatePreview();
  return TRUE;
}

LRESULT WKRX_NavigationPage::OnTrack(UINT, WPARAM wParam, LPARAM, BOOL&) {
  // WM_HSCROLL from either track bar redraws, and which one moved does not matter, since
  // UpdatePreview reads both.
  if (IsTrackMove(wParam))
    UpdatePreview();
  return 0;
}

LRESULT WKRX_NavigationPage::OnColorChange(int, LPNMHDR, BOOL&) {
  UpdatePreview();
  return 0;
}

void WKRX_NavigationPage::UpdatePreview() {
  m_Preview.SetColors(m_Outline.Value(), Track(m_hWnd, 4003), m_Fog.Value(), Track(m_hWnd, 4005));
}

void WKRX_NavigationPage::ApplyValues() {
  using P = IMPN_Preferences;
  P::sm_NavigationFrame = WithPercent(m_Outline.Value(), Track(m_hWnd, 4003));
  P::sm_NavigationScreen = WithPercent(m_Fog.Value(), Track(m_hWnd, 4005));
  P::sm_ZoomToFitWindowOnOpen = Checked(m_hWnd, 4012);
  P::sm_RotateUprightOnOpen = Checked(m_hWnd, 4013);
}

GLIB_WString WKRX_MeasurementPage::SampleText(int units, int linearPrecision,
                                              int angularPrecision) {
  CKRX_FormatNumber format;
  // units is the list index taken as an IMPN_Units value, so the list's order must match the
  // enum's.
  return USTR_UStringToWString(format.FormatDistanceAngleVector(
      1234.56789878, 123.45678987, static_cast<IMPN_Units>(units),
      static_cast<unsigned long>(linearPrecision), static_cast<unsigned long>(angularPrecision)));
}

LRESULT WKRX_MeasurementPage::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  StartPage(m_hWnd);
  using P = IMPN_Preferences;
  for (UINT i = 0; i < 5; ++i) {
    // The names are every second string: i = 0..4 loads 10109, 10111, 10113, 10115 and 10117, and
    // the list index becomes the unit value.
    const GLIB_WString name = iUSTR_GetLocalizedWString(kTextFirstUnitName + 2 * i);
    ::SendDlgItemMessageW(m_hWnd, 5001, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  ::SendDlgItemMessageW(m_hWnd, 5001, CB_SETCURSEL, static_cast<WPARAM>(P::sm_PreferredLinearUnits),
                        0);
  // Both precisions run from 0 to 6.
  SetTrack(m_hWnd, 5002, 0, 6, P::sm_LinearUnitPrecision);
  SetTrack(m_hWnd, 5003, 0, 6, P::sm_AngularUnitPrecision);
  UpdateSample();
  return TRUE;
}

LRESULT WKRX_MeasurementPage::OnTrack(UINT, WPARAM wParam, LPARAM, BOOL&) {
  if (IsTrackMove(wParam))
    UpdateSample();
  return 0;
}

LRESULT WKRX_MeasurementPage::OnUnitsChange(WORD, WORD, HWND, BOOL&) {
  UpdateSample();
  return 0;
}

void WKRX_MeasurementPage::UpdateSample() {
  const int units = static_cast<int>(::SendDlgItemMessageW(m_hWnd, 5001, CB_GETCURSEL, 0, 0));
  // Anything thrown while the sample is made is caught here, so no exception leaves the message
  // handler.
  try {
    const GLIB_WString sample = SampleText(units, Track(m_hWnd, 5002), Track(m_hWnd, 5003));
    ::SetDlgItemTextW(m_hWnd, 5004, sample.c_str());
  } catch (...) {
    // A sample that cannot be made leaves the box as it was; the user hears of it.
    MessageBeep(static_cast<UINT>(-1));
    ::SetFocus(GetDlgItem(5004));
  }
}

void WKRX_MeasurementPage::ApplyValues() {
  using P = IMPN_Preferences;
  // A list with nothing chosen keeps the unit in force.
  const int units = static_cast<int>(::SendDlgItemMessageW(m_hWnd, 5001, CB_GETCURSEL, 0, 0));
  // 0..4 are the five names added in OnInitDialog, and CB_ERR (-1) fails the test.
  if (units >= 0 && units <= 4)
    P::sm_PreferredLinearUnits = units;
  P::sm_LinearUnitPrecision = Track(m_hWnd, 5002);
  P::sm_AngularUnitPrecision = Track(m_hWnd, 5003);
}

bool WKRX_ShowPreferencesDialog(HWND owner) {
  // The pages are locals that must live until DoModal returns, and the order of AddPage is the
  // order of the tabs.
  WKRX_PreferencesDialog dialog(kTextPreferences, 0, owner);
  WKRX_SheetViewPage sheet;
  WKRX_NavigationPage navigation;
  WKRX_MeasurementPage measurement;
  dialog.AddPage(sheet);
  dialog.AddPage(navigation);
  dialog.AddPage(measurement);
  return dialog.DoModal(owner) > 0;
}
