/*
 * Draws the rulers beside the sheet view in the preferred linear units. Picture derives the
 * visible value range and the pixels per unit from the view's screen resolution, zoom level and
 * scroll position. A rect wider than tall is the top ruler, and any other rect is the left one.
 * Draw paints the box and sets a world transform: a plain shift for the top ruler, a quarter turn
 * for the left. It then hands the picture to DrawRuler, whose graduation and cursor drawing work
 * in ruler coordinates. NeedsRepaint compares a freshly made picture with the last one drawn.
 */
#include "WKRX/WKRX_RulerView.h"

#include "CKRX/CKRX_Context.h"
#include "GLIB/GLIB_Math.h"
#include "IMPN/IMPN_Preferences.h"
#include "WKRX/WKRX_SheetView.h"

#include <cmath>
#include <string>

namespace {

constexpr COLORREF kInkColour = 0x111111;
constexpr COLORREF kCursorColour = 0xFF4C00;
// This is the ruler band's height in pixels. Ticks rise from this baseline and the cursor line
// spans it.
constexpr long kRulerThickness = 20;
// More labels than any screen shows: a scale gone wrong must not loop for ever.
constexpr long kMaxLabels = 10000;

HFONT MakeFont(HDC dc, int points) {
  LOGFONTW font = {};
  // A negative height asks for character height, converted from points at the device's vertical
  // dpi: 9 points at 96 dpi gives -12.
  font.lfHeight = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = 0;
  wcscpy_s(font.lfFaceName, L"Arial");
  return CreateFontIndirectW(&font);
}

}  // namespace

// The box gets a raised edge: shadow lines along the bottom and right, highlight lines along the
// top and left.
void WKRX_FillRulerBox(HDC dc, const RECT& rect) {
  FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
  const int saved = SaveDC(dc);
  SelectObject(dc, GetStockObject(DC_PEN));
  SetDCPenColor(dc, GetSysColor(COLOR_BTNSHADOW));
  MoveToEx(dc, rect.left, rect.bottom - 1, nullptr);
  LineTo(dc, rect.right - 1, rect.bottom - 1);
  LineTo(dc, rect.right - 1, rect.top - 1);
  SetDCPenColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
  MoveToEx(dc, rect.right - 2, rect.top, nullptr);
  LineTo(dc, rect.left, rect.top);
  LineTo(dc, rect.left, rect.bottom - 1);
  RestoreDC(dc, saved);
}

// The label returned is at or before first. With first 23.5 and step 10, 23 / 10 = 2 gives 20.
// With first -13, truncation gives -10 and one step back gives -20.
float WKRX_FirstRulerLabel(float first, float step) {
  if (step < 1.0f)
    return std::floor(first);
  const long whole = static_cast<long>(step);
  float label = static_cast<float>(static_cast<long>(first) / whole) * step;
  if (first < 0.0f)
    label -= step;
  return label;
}

bool WKRX_RulerView::Picture(const RECT& rect, CKRX_RulerPicture& picture, double& origin) const {
  if (m_View == nullptr || m_View->Sheet() == nullptr)
    return false;
  const long unitIndex = IMPN_Preferences::sm_PreferredLinearUnits;
  // A stored unit index outside the table gives no picture rather than an out-of-range lookup.
  if (unitIndex < 0 || unitIndex >= kIMPN_UnitCount)
    return false;
  const IMPN_Units units = static_cast<IMPN_Units>(unitIndex);
  const double perInch = kIMPN_UnitConversions[units];
  const IMPN_PointT<float> resolutions = m_View->ScreenResolutions();
  const double f = kIMPN_ZoomFactor[m_View->ZoomLevel()];
  // Pixels per unit equal screen dpi times the zoom factor divided by the units per inch from the
  // table.
  const double sx = resolutions.x * f / perInch;
  const double sy = resolutions.y * f / perInch;

  const POINT scroll = m_View->ScrollPosition();
  const long width = rect.right - rect.left;
  const long height = rect.bottom - rect.top;
  const IMPN_PointT<double> start =
      m_View->ViewPointToUnitLengths(IMPN_PointT<long>(scroll.x, scroll.y), units);
  const IMPN_PointT<double> end =
      m_View->ViewPointToUnitLengths(IMPN_PointT<long>(scroll.x + width, scroll.y + height), units);
  // The left ruler runs backwards: its scale is negative.
  if (width > height) {
    picture = PictureOf(static_cast<float>(start.x), static_cast<float>(end.x),
                        static_cast<float>(m_Cursor.x), static_cast<float>(sx), units);
    // origin is the pixel offset of the first visible value, which Draw's transform subtracts.
    origin = start.x * sx;
  } else {
    picture = PictureOf(static_cast<float>(start.y), static_cast<float>(end.y),
                        static_cast<float>(m_Cursor.y), static_cast<float>(-sy), units);
    origin = start.y * sy;
  }
  return true;
}

bool WKRX_RulerView::NeedsRepaint(const RECT& rect) const {
  CKRX_RulerPicture picture;
  double origin = 0.0;
  // A picture that cannot be made always asks for a repaint, so Draw can clear the ruler.
  return !Picture(rect, picture, origin) || PictureChanged(picture);
}

void WKRX_RulerView::Draw(HDC dc, const RECT& rect) {
  WKRX_FillRulerBox(dc, rect);
  CKRX_RulerPicture picture;
  double origin = 0.0;
  if (!Picture(rect, picture, origin)) {
    // The stored picture is dropped, so the next successful picture counts as changed.
    ForgetPicture();
    return;
  }
  const float cursor =
      static_cast<float>(rect.right - rect.left > rect.bottom - rect.top ? m_Cursor.x : m_Cursor.y);
  const int saved = SaveDC(dc);
  // SetWorldTransform has no effect unless the DC is in advanced graphics mode.
  SetGraphicsMode(dc, GM_ADVANCED);
  CKRX_Context context(dc);
  if (rect.right - rect.left > rect.bottom - rect.top) {
    // Value v drawn at x = v * scale lands at left + v * scale - origin.
    const XFORM transform = {
        1, 0, 0, 1, static_cast<FLOAT>(rect.left - origin), static_cast<FLOAT>(rect.top)};
    SetWorldTransform(dc, &transform);
  } else {
    // Turned a quarter: value v lands at top + (v - first) x sy, ticks point left.
    const XFORM transform = {
        0, -1, 1, 0, static_cast<FLOAT>(rect.left), static_cast<FLOAT>(rect.top - origin)};
    SetWorldTransform(dc, &transform);
  }
  DrawRuler(context, picture.start, picture.end, cursor, picture.pixelsPerUnit, picture.units);
  ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
  RestoreDC(dc, saved);
}

void WKRX_RulerView::DrawGraduations(IMPN_Units units, CKRX_Context& context, float first,
                                     float last, float step, float scale, float* tickLengths,
                                     long tickCount) {
  // The test !(step > 0) also rejects a NaN step, which the loop could never advance past.
  if (!(step > 0.0f) || !std::isfinite(step) || !std::isfinite(first) || !std::isfinite(last))
    return;
  // A range of 0 to 1000000 with step 1 would need 1000000 labels, so nothing is drawn.
  if ((last - first) / step > kMaxLabels)
    return;
  const HDC dc = context.GetHDC();
  HFONT large = MakeFont(dc, 9);
  HFONT small = MakeFont(dc, 7);
  const int saved = SaveDC(dc);
  SelectObject(dc, GetStockObject(DC_PEN));
  SetDCPenColor(dc, kInkColour);
  SetTextColor(dc, kInkColour);
  SetBkMode(dc, TRANSPARENT);
  for (float v = WKRX_FirstRulerLabel(first, step); v <= last; v += step) {
    char text[64] = {};
    float value = v;
    float labelStep = step;
    bool isSmall = false;
    // Only copies of the value and step are passed, so the loop's v and step stay as they are.
    FormatUnitText(units, value, labelStep, text, sizeof(text), isSmall);
    wchar_t wide[64] = {};
    // The narrow label is converted from the ANSI code page into the wide buffer of the same size.
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 64);
    const long x = MATH_Round(v * scale);
    if (HFONT font = isSmall ? small : large)
      SelectObject(dc, font);
    // The label box starts 2 pixels right of the tick and, with DT_NOCLIP, text may run past it.
    RECT box = {x + 2, 2, x + 100, 11};
    DrawTextW(dc, wide, -1, &box, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
    for (long i = 0; i < tickCount; ++i) {
      // The step is split into tickCount even ticks: with step 10 and tickCount 4, ticks fall at
      // v, v+2.5, v+5 and v+7.5. tickLengths needs tickCount entries.
      const float position = v + static_cast<float>(i) * step / static_cast<float>(tickCount);
      const long tx = MATH_Round(position * scale);
      MoveToEx(dc, tx, kRulerThickness, nullptr);
      LineTo(dc, tx, kRulerThickness - static_cast<long>(tickLengths[i]));
    }
  }
  // The DC is restored before the fonts are deleted, so neither font is still selected into it
  // when it goes.
  RestoreDC(dc, saved);
  if (large != nullptr)
    DeleteObject(large);
  if (small != nullptr)
    DeleteObject(small);
}

void WKRX_RulerView::DrawCursorPosition(CKRX_Context& context, float position, float scale) {
  const HDC dc = context.GetHDC();
  const int saved = SaveDC(dc);
  SelectObject(dc, GetStockObject(DC_PEN));
  SetDCPenColor(dc, kCursorColour);
  // The cursor is drawn as one line across the full band at its scaled position.
  const long x = MATH_Round(position * scale);
  MoveToEx(dc, x, 0, nullptr);
  LineTo(dc, x, kRulerThickness);
  RestoreDC(dc, saved);
}
