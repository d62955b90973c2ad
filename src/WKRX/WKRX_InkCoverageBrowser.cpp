/*
 * Builds the ink coverage list's rows and keeps them in the list view. Each WKRX_InkCoverageItem
 * holds the reference and candidate counts of one ink and turns them into square inches, then into
 * the chosen unit for display, so a unit change only rewrites texts. InsertRow and SetUnits both
 * go through WriteTexts, which asks the item for its four column texts. Compare orders rows for
 * the sortable list, and the custom-draw handlers paint each row's ink colour over its icon.
 */
#include "WKRX/WKRX_InkCoverageBrowser.h"

#include "GLIB/GLIB_String.h"
#include "GLIB/GLIB_StringUtils.h"
#include "WKRX/WKRX_ListBrowsers.h"
#include "WKRX/WKRX_Utils.h"

#include <cmath>
#include <cwchar>

namespace {
// Localized string ids of the four column titles.
constexpr UINT kTextColor = 10064;
constexpr UINT kTextReference = 10076;
constexpr UINT kTextCandidate = 10063;
constexpr UINT kTextDifference = 10067;

// Gives -1, 0 or 1 by the sign; zero and NaN give 0.
int Sign(double value) {
  return value > 0 ? 1 : value < 0 ? -1 : 0;
}

template <class T>
int ThreeWay(T a, T b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

// Rows without a value stay last in either direction: the list reverses a descending compare.
int CompareOptional(const std::optional<std::uint64_t>& a, const std::optional<std::uint64_t>& b,
                    int direction) {
  if (a && b)
    return ThreeWay(*a, *b);
  if (!a && !b)
    return 0;
  // Example: a counted and b not, ascending, gives -1; descending gives +1, which the list
  // reverses back to -1, so a stays above b.
  return (a ? -1 : 1) * direction;
}

// Gives 1 to 7 for the process inks in the order listed, ignoring case, and 0 for any other name;
// "black" gives 4.
int ProcessRank(const std::string& name) {
  static const char* const kProcessInks[] = {"Cyan", "Magenta", "Yellow", "Black",
                                             "Red",  "Green",   "Blue"};
  for (int i = 0; i < 7; ++i)
    if (GLIB_stricmp(name.c_str(), kProcessInks[i]) == 0)
      return i + 1;
  return 0;
}
}  // namespace

// Two process inks compare by rank: "Black" against "Cyan" gives 4 - 1 = 3, so cyan comes first. A
// process ink precedes any other ink, and two other inks compare by name ignoring case.
int WKRX_CompareInkNames(const std::string& a, const std::string& b) {
  const int rankA = ProcessRank(a);
  const int rankB = ProcessRank(b);
  if (rankA != 0)
    return rankB != 0 ? rankA - rankB : -1;
  if (rankB != 0)
    return 1;
  return GLIB_stricmp(a.c_str(), b.c_str());
}

// The press sheet's whole square inches use the reference's squared resolution; the candidate's
// resolution plays no part in m_Total.
WKRX_InkCoverageItem::WKRX_InkCoverageItem(const IMPN_Ink& ink, const WKRX_CoverageCount& reference,
                                           const WKRX_CoverageCount& candidate,
                                           std::uint64_t pressSheetPixels)
    : m_Ink(ink),
      m_Total(CKRX_WholeSquareInches(pressSheetPixels, reference.resolutionSquared)),
      m_Reference(reference),
      m_Candidate(candidate) {}

// Candidate minus reference in square inches, so positive when the candidate inks more; none when
// either side was not counted.
std::optional<double> WKRX_InkCoverageItem::Difference() const {
  const std::optional<double> reference = m_Reference.SquareInches();
  const std::optional<double> candidate = m_Candidate.SquareInches();
  if (!reference || !candidate)
    return std::nullopt;
  return *candidate - *reference;
}

std::wstring WKRX_InkCoverageItem::AreaText(std::optional<double> squareInches) const {
  if (!squareInches)
    return L"-";
  // A press sheet under one square inch has no percent to show.
  const std::optional<double> factor = CKRX_CoverageUnitFactor(m_Unit, m_Total);
  if (!factor)
    return L"-";
  wchar_t text[16] = {};
  std::swprintf(text, 16, L"%.1f", *squareInches * *factor);
  return text;
}

std::wstring WKRX_InkCoverageItem::Text(int column) const {
  switch (column) {
    case 0:
      // The ink's name is narrow text, widened for the list.
      return GLIB_NToWString(m_Ink.GetName().c_str());
    case 1:
      return AreaText(m_Reference.SquareInches());
    case 2:
      // The candidate's area shows only when the reference was counted too; the difference then
      // also shows "-".
      return AreaText(m_Reference.pixels ? m_Candidate.SquareInches() : std::nullopt);
    case 3:
      return AreaText(Difference());
    default:
      return std::wstring();
  }
}

int WKRX_InkCoverageItem::Compare(const WTLU_SortableListViewItem& other,
                                  LPARAM sortParameter) const {
  const auto& that = static_cast<const WKRX_InkCoverageItem&>(other);
  // The list marks a descending sort with 0xFFFF in the high word; direction only decides where
  // rows without a value go.
  const int direction = HIWORD(sortParameter) == 0xFFFF ? -1 : 1;
  switch (WTLU_SortableListView::SortColumnOf(sortParameter)) {
    case 0:
      return WKRX_CompareInkNames(m_Ink.GetName(), that.m_Ink.GetName());
    case 1:
      // Columns 1 and 2 sort by raw pixel counts, not by the area shown, so the chosen unit never
      // changes the order.
      return CompareOptional(m_Reference.pixels, that.m_Reference.pixels, direction);
    case 2:
      return CompareOptional(m_Candidate.pixels, that.m_Candidate.pixels, direction);
    case 3: {
      // Example: differences 5.7 and 5.2 truncate 0.5 to 0 and tie; 7.0 and 5.2 truncate 1.8 to 1.
      const std::optional<double> mine = Difference();
      const std::optional<double> theirs = that.Difference();
      if (mine && theirs)
        // Differences less than a square inch apart are equal.
        return Sign(std::trunc(*mine - *theirs));
      if (!mine && !theirs)
        return 0;
      // A row with a difference comes before one without in either direction, as in
      // CompareOptional.
      return (mine ? -1 : 1) * direction;
    }
    default:
      return 0;
  }
}

void WKRX_InkCoverageBrowser::Init() {
  // Each column is 100 pixels wide: the name left-aligned, the three areas right-aligned.
  WKRX_InitListBrowser(m_hWnd, {{kTextColor, 100, LVCFMT_LEFT},
                                {kTextReference, 100, LVCFMT_RIGHT},
                                {kTextCandidate, 100, LVCFMT_RIGHT},
                                {kTextDifference, 100, LVCFMT_RIGHT}});
}

void WKRX_InkCoverageBrowser::InsertRow(std::unique_ptr<WKRX_InkCoverageItem> item) {
  LVITEMW entry = {};
  entry.mask = LVIF_IMAGE | LVIF_PARAM;
  // The row keeps a pointer to the item; release below hands ownership over only after a
  // successful insert, so on failure the unique_ptr frees the item on return.
  entry.lParam = reinterpret_cast<LPARAM>(item.get());
  const int index = static_cast<int>(
      ::SendMessageW(m_hWnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&entry)));
  if (index < 0)
    return;
  WKRX_InkCoverageItem& row = *item.release();
  WriteTexts(index, row);
}

void WKRX_InkCoverageBrowser::SetUnits(int unit) {
  // Starting from -1 with LVNI_ALL visits each row in index order.
  for (int row = GetNextItem(-1, LVNI_ALL); row != -1; row = GetNextItem(row, LVNI_ALL)) {
    if (WKRX_InkCoverageItem* item = Row(row)) {
      item->SetUnit(unit);
      WriteTexts(row, *item);
    }
  }
}

WKRX_InkCoverageItem* WKRX_InkCoverageBrowser::Row(int index) const {
  // Reads the row's object as a WKRX_InkCoverageItem, the type InsertRow stores.
  return static_cast<WKRX_InkCoverageItem*>(GetItemObject(index));
}

void WKRX_InkCoverageBrowser::WriteTexts(int row, const WKRX_InkCoverageItem& item) {
  for (int column = 0; column < 4; ++column) {
    std::wstring text = item.Text(column);
    SetItemText(row, column, text.c_str());
  }
}

DWORD WKRX_InkCoverageBrowser::OnPrePaint(int idCtrl, LPNMCUSTOMDRAW customDraw) {
  // Only this list's own notifications are drawn here; others go to the base class.
  if (idCtrl != kControlId)
    return WTLU_SortableListView::OnPrePaint(idCtrl, customDraw);
  // Asks for a notification per item so each row can be handled.
  return CDRF_NOTIFYITEMDRAW;
}

DWORD WKRX_InkCoverageBrowser::OnItemPrePaint(int idCtrl, LPNMCUSTOMDRAW customDraw) {
  if (idCtrl != kControlId)
    return WTLU_SortableListView::OnItemPrePaint(idCtrl, customDraw);
  // Lets the row draw normally and asks to be called after, to paint over its icon.
  return CDRF_NOTIFYPOSTPAINT;
}

DWORD WKRX_InkCoverageBrowser::OnItemPostPaint(int idCtrl, LPNMCUSTOMDRAW customDraw) {
  if (idCtrl != kControlId)
    return WTLU_SortableListView::OnItemPostPaint(idCtrl, customDraw);
  const int row = static_cast<int>(customDraw->dwItemSpec);
  const WKRX_InkCoverageItem* item = Row(row);
  // An unknown ink keeps its plain icon.
  if (item && !item->Ink().IsUnknown()) {
    IMPN_RGBColor8 color;
    item->Ink().GetColor(color);
    const COLORREF swatch = WKRX_Utils::RGB8ToColorRef(color);
    RECT icon = {};
    icon.left = LVIR_ICON;
    if (SendMessageW(LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&icon))) {
      // The icon is cleared first: a white swatch is an outline on white.
      const int saved = ::SaveDC(customDraw->hdc);
      ::SetBkColor(customDraw->hdc, RGB(255, 255, 255));
      ::ExtTextOutW(customDraw->hdc, 0, 0, ETO_OPAQUE, &icon, nullptr, 0, nullptr);
      ::RestoreDC(customDraw->hdc, saved);
    }
    // A white swatch is drawn as a frame, since a white fill would not show against the cleared
    // icon.
    WKRX_PaintRowSwatch(m_hWnd, customDraw->hdc, row, swatch, swatch == RGB(255, 255, 255));
  }
  return CDRF_SKIPDEFAULT;
}
