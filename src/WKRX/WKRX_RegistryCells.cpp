/*
 * Supplies the four cell types of the job browser's columns, each with a Create for the control's
 * factory table and a Clone that copies it. A row calls only the setter of its own kind, so an
 * InfoCell holds just one of its texts, its sheet, or its ink fields, and Draw picks whichever is
 * set. The Details cell's work-style and orientation icons load once per process and are shared by
 * all cells. Print times and resolutions are checked before they are shown, and a value that
 * cannot be shown leaves the cell unset or at "----".
 */
#include "WKRX/WKRX_RegistryCells.h"

#include "GLIB/GLIB_String.h"
#include "IMPN/IMPN_Imposition.h"
#include "IMPN/IMPN_Ink.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Sheet.h"
#include "IMPN/IMPN_Signature.h"
#include "IMPN/IMPN_Surface.h"
#include "IMPN/IMPN_Tools.h"
#include "WKRX/WKRX_RegistryText.h"
#include "WKRX/WKRX_Utils.h"

#include <atlbase.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Resource ids of the localized texts, read through WKRX_RegistryText::Localized.
constexpr UINT kTextSeparation = 10079;
constexpr UINT kTextSeparations = 10080;
constexpr UINT kTextSignature = 10081;
constexpr UINT kTextSignatures = 10082;
constexpr UINT kTextWeb = 10083;
constexpr UINT kTextWebs = 10084;
constexpr UINT kTextBackSurface = 10088;
constexpr UINT kTextFrontSurface = 10096;
constexpr UINT kTextDpi = 10120;

// Resource ids of the row icons, set by number on the Item cells.
constexpr UINT kSheetIcon = 321;
constexpr UINT kImpositionIcon = 322;
constexpr UINT kSeparationIcon = 323;
constexpr UINT kSignatureIcon = 324;
constexpr UINT kSurfaceIcon = 325;

// Layout in pixels for an 18-pixel row: a 16-pixel icon at 0, a second icon at 19 leaving a
// 3-pixel gap, and swatches from 38. Swatches are 7 wide on an 8 step, leaving a 1-pixel gap. The
// back band starts 8 below the front, so both bands fit within 15 pixels.
constexpr int kIconSize = 16;
constexpr int kSecondIconX = 19;
constexpr int kSwatchesX = 38;
constexpr int kSwatchSize = 7;
constexpr int kSwatchStep = 8;
constexpr int kInkSwatchSize = 15;

// Icons loaded with LR_SHARED stay owned by the system and must not be destroyed; the table's
// LR_DEFAULTCOLOR icons are kept for the process.
HICON LoadSmallIcon(UINT id, UINT flags) {
  return static_cast<HICON>(
      ATL::AtlLoadImage(MAKEINTRESOURCEW(id), IMAGE_ICON, kIconSize, kIconSize, flags));
}

// Loaded with the first Details cell and kept for the process.
struct SheetIcons {
  HICON workStyles[WKRX_InfoCell::kWorkStyles] = {};
  HICON orientations[WKRX_InfoCell::kOrientations] = {};

  static const SheetIcons& Get() {
    // A function-local static is built once, on the first call, even when several threads call at
    // once; the icons are never freed.
    static const SheetIcons sm_Icons = [] {
      SheetIcons icons;
      for (int i = 0; i < WKRX_InfoCell::kWorkStyles; ++i)
        icons.workStyles[i] =
            LoadSmallIcon(WKRX_InfoCell::kFirstWorkStyleIcon + i, LR_DEFAULTCOLOR);
      for (int i = 0; i < WKRX_InfoCell::kOrientations; ++i)
        icons.orientations[i] =
            LoadSmallIcon(WKRX_InfoCell::kFirstOrientationIcon + i, LR_DEFAULTCOLOR);
      return icons;
    }();
    return sm_Icons;
  }
};

// "n " + the singular text for 1, else the plural one.
GLIB_WString Count(std::size_t count, UINT one, UINT many) {
  // Example: 1 gives "1 " and the singular text; 0 and 3 take the plural.
  return std::to_wstring(count) + L" " + WKRX_RegistryText::Localized(count == 1 ? one : many);
}

GLIB_WString Numbered(UINT text, long long number) {
  // The number replaces the %i appended to the localized text, so 2 gives that text followed by "
  // 2".
  return WKRX_RegistryText::FillNumbers(WKRX_RegistryText::Localized(text) + L" %i", {number});
}

COLORREF InkColour(const IMPN_Ink& ink) {
  IMPN_RGBColor8 colour;
  ink.GetColor(colour);
  return WKRX_Utils::RGB8ToColorRef(colour);
}

// An unknown ink's swatch is framed in its colour, any other filled.
void DrawSwatch(HDC dc, const RECT& swatch, COLORREF colour, bool unknown) {
  // A brush is made and deleted on each call, so nothing is held between draws.
  HBRUSH brush = ::CreateSolidBrush(colour);
  if (unknown)
    ::FrameRect(dc, &swatch, brush);
  else
    ::FillRect(dc, &swatch, brush);
  ::DeleteObject(brush);
}

void DrawText(HDC dc, const GLIB_WString& text, RECT area, COLORREF colour) {
  ::SetTextColor(dc, colour);
  ::SetBkMode(dc, TRANSPARENT);
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_WORD_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
}

struct Swatch {
  COLORREF colour;
  bool unknown;
};

// Only separations whose state is On get a swatch, in the surface's order, coloured from
// GetFileInk.
std::vector<Swatch> CheckedSwatches(const IMPN_Surface& surface) {
  std::vector<Swatch> swatches;
  for (IMPN_Separation* separation : surface.GetSeparations()) {
    if (separation->GetSelectedState() != kIMPN_ButtonOn)
      continue;
    const IMPN_Ink& ink = separation->GetFileInk();
    swatches.push_back({InkColour(ink), ink.IsUnknown()});
  }
  return swatches;
}

// One band of 7 x 7 swatches from (left, top), each cut to the cell; the first swatch wholly
// outside the cell ends the band.
void DrawBand(HDC dc, const RECT& cell, int left, int top, const std::vector<Swatch>& swatches) {
  // Example: for a cell from 0 to 120 with left 38, swatches go at 38, 46, ..., 118. The one at
  // 118 is cut to 2 pixels wide, and the next, at 126, ends the band.
  for (const Swatch& swatch : swatches) {
    const RECT whole = {left, top, left + kSwatchSize, top + kSwatchSize};
    RECT cut;
    // IntersectRect returns FALSE for an empty overlap, and that is what ends the band.
    if (!::IntersectRect(&cut, &whole, &cell))
      return;
    DrawSwatch(dc, cut, swatch.colour, swatch.unknown);
    left += kSwatchStep;
  }
}

}  // namespace

// Item.

std::unique_ptr<WMCT_CellBase> WKRX_ItemCell::Clone() const {
  return std::make_unique<WKRX_ItemCell>(*this);
}

std::unique_ptr<WMCT_CellBase> WKRX_ItemCell::Create() {
  return std::make_unique<WKRX_ItemCell>();
}

void WKRX_ItemCell::SetImposition(IMPN_Imposition* imposition) {
  SetText(GLIB_NToWString(imposition->GetTitle()));
  SetIcon(kImpositionIcon);
}

void WKRX_ItemCell::SetSignature(IMPN_Signature* signature) {
  SetText(Numbered(kTextSignature, signature->GetNumber()));
  SetIcon(kSignatureIcon);
}

void WKRX_ItemCell::SetSheet(IMPN_Sheet* sheet) {
  SetText(Numbered(kTextWeb, sheet->GetWeb()));
  SetIcon(kSheetIcon);
}

void WKRX_ItemCell::SetSurface(IMPN_Surface* surface) {
  SetText(WKRX_RegistryText::Localized(surface->IsFront() ? kTextFrontSurface : kTextBackSurface));
  SetIcon(kSurfaceIcon);
}

void WKRX_ItemCell::SetSeparation(IMPN_Separation* separation) {
  SetText(separation->GetFileSpec().Name());
  SetIcon(kSeparationIcon);
}

// Details.

WKRX_InfoCell::WKRX_InfoCell() {
  // Building the table here loads the icons before any SetSheet or Draw; later calls just return
  // it.
  SheetIcons::Get();
}

WKRX_InfoCell::WKRX_InfoCell(const WKRX_InfoCell& other) = default;

WKRX_InfoCell::~WKRX_InfoCell() = default;

std::unique_ptr<WMCT_CellBase> WKRX_InfoCell::Clone() const {
  return std::make_unique<WKRX_InfoCell>(*this);
}

std::unique_ptr<WMCT_CellBase> WKRX_InfoCell::Create() {
  return std::make_unique<WKRX_InfoCell>();
}

void WKRX_InfoCell::SetImposition(IMPN_Imposition* imposition) {
  m_ImpositionText = Count(imposition->GetSignatures().size(), kTextSignature, kTextSignatures);
}

void WKRX_InfoCell::SetSignature(IMPN_Signature* signature) {
  m_SignatureText = Count(signature->GetSheets().size(), kTextWeb, kTextWebs);
}

void WKRX_InfoCell::SetSheet(IMPN_Sheet* sheet) {
  // Only the first sheet is kept; a later call changes nothing.
  if (m_Sheet != nullptr)
    return;
  m_Sheet = sheet;
  // Values without a picture of their own leave their slot blank.
  const SheetIcons& icons = SheetIcons::Get();
  const unsigned workStyle = sheet->GetWorkStyle();
  const unsigned orientation = sheet->GetOrientation();
  // Example: work style 7 is past the 5 entries and gets null, which DrawSheet skips.
  m_WorkStyleIcon = workStyle < kWorkStyles ? icons.workStyles[workStyle] : nullptr;
  m_OrientationIcon = orientation < kOrientations ? icons.orientations[orientation] : nullptr;
  // The inks of both surfaces are set up once here, and the flag records that for DrawSheet.
  for (IMPN_Surface* surface : {&sheet->GetFrontSurface(), &sheet->GetBackSurface()})
    for (IMPN_Separation* separation : surface->GetSeparations())
      separation->InitInk();
  m_InksInitialised = true;
}

void WKRX_InfoCell::SetSurface(IMPN_Surface* surface) {
  m_SurfaceText = Count(surface->GetSeparations().size(), kTextSeparation, kTextSeparations);
}

void WKRX_InfoCell::SetSeparation(IMPN_Separation* separation) {
  const IMPN_Ink& ink = separation->GetInk();
  m_InkColour = InkColour(ink);
  m_UnknownInk = ink.IsUnknown();
  m_InkKindIcon =
      LoadSmallIcon(separation->IsTransparent() ? kTransparentInkIcon : kOpaqueInkIcon, LR_SHARED);
  m_InkName = GLIB_NToWString(ink.GetName());
}

// With BackgroundOf: state 5 gives grey text on the button-face colour, and state 3 gives
// highlight text on highlight. States not listed take the window colours.
COLORREF WKRX_InfoCell::TextColourOf(std::uint32_t state) {
  switch (state) {
    case 1:
    case 5:
      return ::GetSysColor(COLOR_GRAYTEXT);
    case 3:
      return ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    default:
      return ::GetSysColor(COLOR_WINDOWTEXT);
  }
}

COLORREF WKRX_InfoCell::BackgroundOf(std::uint32_t state) {
  switch (state) {
    case 3:
      return ::GetSysColor(COLOR_HIGHLIGHT);
    case 4:
    case 5:
      return ::GetSysColor(COLOR_BTNFACE);
    default:
      return ::GetSysColor(COLOR_WINDOW);
  }
}

void WKRX_InfoCell::Draw(HDC dc, const RECT& rect) {
  if (!IsDrawable() || rect.bottom - rect.top > kMaximumHeight)
    return;
  // SaveDC and RestoreDC undo the text colour and background mode that DrawText sets on the
  // caller's DC.
  const int saved = ::SaveDC(dc);
  const COLORREF text = TextColourOf(GetState());
  // The whole cell is filled first, so each branch below draws on a fresh background.
  HBRUSH background = ::CreateSolidBrush(BackgroundOf(GetState()));
  ::FillRect(dc, &rect, background);
  ::DeleteObject(background);
  // The first set field wins, in the order the rows nest. A separation needs both its icon and a
  // name, so a nameless ink draws background only.
  if (!m_ImpositionText.empty())
    DrawText(dc, m_ImpositionText, rect, text);
  else if (!m_SignatureText.empty())
    DrawText(dc, m_SignatureText, rect, text);
  else if (m_Sheet != nullptr)
    DrawSheet(dc, rect, text);
  else if (!m_SurfaceText.empty())
    DrawText(dc, m_SurfaceText, rect, text);
  else if (m_InkKindIcon != nullptr && !m_InkName.empty())
    DrawSeparation(dc, rect, text);
  ::RestoreDC(dc, saved);
}

void WKRX_InfoCell::DrawSheet(HDC dc, const RECT& rect, COLORREF) {
  if (m_WorkStyleIcon != nullptr)
    ::DrawIconEx(dc, rect.left, rect.top, m_WorkStyleIcon, kIconSize, kIconSize, 0, nullptr,
                 DI_NORMAL);
  if (m_OrientationIcon != nullptr)
    ::DrawIconEx(dc, rect.left + kSecondIconX, rect.top, m_OrientationIcon, kIconSize, kIconSize, 0,
                 nullptr, DI_NORMAL);
  if (!m_InksInitialised) {
    for (IMPN_Surface* surface : {&m_Sheet->GetFrontSurface(), &m_Sheet->GetBackSurface()})
      for (IMPN_Separation* separation : surface->GetSeparations())
        separation->InitInk();
    m_InksInitialised = true;
  }
  // The checked swatches are read from the sheet on every draw, so a check-box change shows once
  // the tree repaints.
  DrawBand(dc, rect, rect.left + kSwatchesX, rect.top, CheckedSwatches(m_Sheet->GetFrontSurface()));
  DrawBand(dc, rect, rect.left + kSwatchesX, rect.top + kSwatchStep,
           CheckedSwatches(m_Sheet->GetBackSurface()));
}

void WKRX_InfoCell::DrawSeparation(HDC dc, const RECT& rect, COLORREF text) {
  // A 15-pixel square swatch goes at the left, the ink-kind icon at 19, and the name from 38 to
  // the right edge, centred within 15 pixels.
  const RECT swatch = {rect.left, rect.top, rect.left + kInkSwatchSize, rect.top + kInkSwatchSize};
  DrawSwatch(dc, swatch, m_InkColour, m_UnknownInk);
  ::DrawIconEx(dc, rect.left + kSecondIconX, rect.top, m_InkKindIcon, kIconSize, kIconSize, 0,
               nullptr, DI_NORMAL);
  const RECT name = {rect.left + kSwatchesX, rect.top, rect.right, rect.top + kInkSwatchSize};
  DrawText(dc, m_InkName, name, text);
}

// Print time.

std::unique_ptr<WMCT_CellBase> WKRX_PrintTimeCell::Clone() const {
  return std::make_unique<WKRX_PrintTimeCell>(*this);
}

std::unique_ptr<WMCT_CellBase> WKRX_PrintTimeCell::Create() {
  return std::make_unique<WKRX_PrintTimeCell>();
}

void WKRX_PrintTimeCell::SetSheet(IMPN_Sheet* sheet) {
  // Seconds since 1601 in 100-nanosecond units; 0 stands for no valid time.
  constexpr std::uint64_t kTicksPerSecond = 10000000;
  const std::uint64_t seconds = sheet->GetPrintTimeSeconds();
  // 0 leaves the cell unset. The bound, max divided by 10,000,000 (about 1.8 × 10^12 seconds),
  // keeps the product below 2^64.
  if (seconds == 0 || seconds > std::numeric_limits<std::uint64_t>::max() / kTicksPerSecond)
    return;
  // Example: 1 second gives 10,000,000 ticks, so the low part is 10,000,000 and the high part 0.
  const std::uint64_t ticks = seconds * kTicksPerSecond;
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  SetDateTime(time);
}

void WKRX_PrintTimeCell::SetSeparation(IMPN_Separation* separation) {
  // The print time goes from the job's date-time form to a struct and then to a SYSTEMTIME before
  // it is tested.
  const SYSTEMTIME time =
      WKRX_Utils::DateTimeToSystemTime(IMPN_Tools::DateTimeToStruct(separation->GetPrintTime()));
  // The system's own conversion is the test of a time it can show.
  FILETIME checked;
  if (::SystemTimeToFileTime(&time, &checked))
    SetDateTime(time);
}

// Resolution.

std::unique_ptr<WMCT_CellBase> WKRX_ResolutionCell::Clone() const {
  return std::make_unique<WKRX_ResolutionCell>(*this);
}

std::unique_ptr<WMCT_CellBase> WKRX_ResolutionCell::Create() {
  return std::make_unique<WKRX_ResolutionCell>();
}

GLIB_WString WKRX_ResolutionCell::ResolutionText(float dotsPerInch) {
  // Comparisons with NaN are false, so a NaN fails the range test too.
  const bool inRange = dotsPerInch > static_cast<float>(std::numeric_limits<int>::min()) &&
                       dotsPerInch < static_cast<float>(std::numeric_limits<int>::max());
  if (!inRange)
    return kWKRX_NoValue;
  // The cast drops the fraction toward zero: 2400.7 gives 2400 and -3.5 gives -3. A value of 3e9
  // fails the range test and gives "----".
  return WKRX_RegistryText::FillNumbers(WKRX_RegistryText::Localized(kTextDpi),
                                        {static_cast<int>(dotsPerInch)});
}

void WKRX_ResolutionCell::SetSeparation(IMPN_Separation* separation) {
  SetText(ResolutionText(separation->GetResolution()));
}

// Rows above a separation show "----" in this column.
void WKRX_ResolutionCell::SetSurface(IMPN_Surface*) {
  SetText(kWKRX_NoValue);
}

void WKRX_ResolutionCell::SetSheet(IMPN_Sheet*) {
  SetText(kWKRX_NoValue);
}

void WKRX_ResolutionCell::SetSignature(IMPN_Signature*) {
  SetText(kWKRX_NoValue);
}

void WKRX_ResolutionCell::SetImposition(IMPN_Imposition*) {
  SetText(kWKRX_NoValue);
}
