/*
 * Builds each result row from a computation result, formats its column text from stored counts and
 * the row's display unit, orders rows for sorting, and draws the swatch column. Area text goes
 * through MKRX_InkCoverageSide::Count, then SquareInches and CKRX_CoverageUnitFactor; when any of
 * these gives none, the cell shows "-". GetSetData answers the list's read-only queries by copying
 * that text, and CompareToItem relies on GoesAhead so that rows with a value sort ahead of rows
 * without one.
 */
#include "MKRX/MKRX_InkCoverageItem.h"

#include "MKRX/iMKRX_InkSquare.h"
#include "PPXA/iPPXA_CFHolder.h"
#include "USTR/USTR_LocalizedString.h"

#include <Carbon/TextCommon.h>
#include <CoreGraphics/CGContext.h>
#include <HIServices/Icons.h>
#include <PPx/PPxView.h>

#include <cmath>
#include <cstring>

namespace {

// Ahead in the ascending order: the larger value, and any value before none.
template <class T>
bool GoesAhead(std::optional<T> const& mine, std::optional<T> const& theirs) {
  // With no value of its own, a row never goes ahead, not even of another empty row, so two empty
  // rows compare equal both ways; 5 against none gives true, none against 3 gives false.
  if (!mine)
    return false;
  return !theirs || *mine > *theirs;
}

}  // namespace

// Only a present, readable side hands on its pixels; the resolution is copied either way.
CKRX_CoverageCount MKRX_InkCoverageSide::Count() const {
  CKRX_CoverageCount count;
  if (present && readable)
    count.pixels = pixels;
  count.resolutionSquared = resolutionSquared;
  return count;
}

// The total area comes from the reference side's resolution alone, since the press-sheet pixels
// belong to the reference separation.
MKRX_InkCoverageItem::MKRX_InkCoverageItem(MKRX_InkCoverageResult const& result)
    : m_Ink(result.ink),
      m_TotalArea(
          CKRX_WholeSquareInches(result.pressSheetPixels, result.reference.resolutionSquared)),
      m_Reference(result.reference),
      m_Candidate(result.candidate) {}

// Positive when the candidate inks more: reference 10.0 and candidate 12.5 give 2.5. An absent or
// unreadable side gives none, shown as "-".
std::optional<double> MKRX_InkCoverageItem::Difference() const {
  std::optional<double> const reference = ReferenceArea();
  std::optional<double> const candidate = CandidateArea();
  if (!reference || !candidate)
    return std::nullopt;
  return *candidate - *reference;
}

// The factor depends on both the display unit and the press-sheet area, so one square-inch value
// can show differently under each unit; with a factor of 1, 12.34 shows as "12.3".
CFStringRef MKRX_InkCoverageItem::FormatUnitString(std::optional<double> squareInches) const {
  std::optional<double> const factor = CKRX_CoverageUnitFactor(m_DisplayUnits, m_TotalArea);
  if (!squareInches || !factor)
    return CFStringCreateWithCString(nullptr, "-", kCFStringEncodingUTF8);
  return CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%.1f"), *squareInches * *factor);
}

// An absent side is not caught here; it falls through to "-" because its Count has no pixels.
CFStringRef MKRX_InkCoverageItem::CopyAreaText(MKRX_InkCoverageSide const& side) const {
  if (side.present && !side.readable) {
    // The count would pass for a lighter plate: the row says it has none.
    return iUSTR_GetLocalizedCFString(CFSTR("MKRX_CoverageUnreadable"));
  }
  return FormatUnitString(side.Count().SquareInches());
}

CFStringRef MKRX_InkCoverageItem::CopyCellText(DataBrowserPropertyID property) const {
  switch (property) {
    case kMKRX_CoverageInkColumn:
      // The ink name is converted with the application's text encoding.
      return CFStringCreateWithCString(nullptr, m_Ink.GetName().c_str(),
                                       GetApplicationTextEncoding());
    case kMKRX_CoverageReferenceColumn:
      return CopyAreaText(m_Reference);
    case kMKRX_CoverageCandidateColumn:
      return CopyAreaText(m_Candidate);
    case kMKRX_CoverageDifferenceColumn:
      return FormatUnitString(Difference());
    default:
      return nullptr;
  }
}

OSStatus MKRX_InkCoverageItem::GetSetData(DataBrowserPropertyID property,
                                          DataBrowserItemDataRef itemData, Boolean setValue) {
  // Cells are never edited from the list, so every set request is refused.
  if (setValue)
    return errDataBrowserPropertyNotSupported;
  switch (property) {
    case kMKRX_CoverageSwatchColumn:
      return noErr;  // drawn by the row
    case kMKRX_CoverageInkColumn:
    case kMKRX_CoverageReferenceColumn:
    case kMKRX_CoverageCandidateColumn:
    case kMKRX_CoverageDifferenceColumn: {
      PPXA::iPPXA_CFHolder<CFStringRef> const text(CopyCellText(property));
      // A null copy leaves the cell unset but still reports noErr.
      return text.Get() ? SetDataBrowserItemDataText(itemData, text.Get()) : noErr;
    }
    case kDataBrowserItemIsActiveProperty:
      // A row not yet in a browser reports itself inactive.
      return SetDataBrowserItemDataBooleanValue(itemData, GetBrowser() != nullptr &&
                                                              GetBrowser()->IsActive());
    case kDataBrowserItemIsContainerProperty:
      return SetDataBrowserItemDataBooleanValue(itemData, false);
    default:
      return errDataBrowserPropertyNotSupported;
  }
}

bool MKRX_InkCoverageItem::CompareToItem(PPXA::DataBrowserItem const* other,
                                         DataBrowserPropertyID property) const {
  // Rows of another kind never go ahead.
  auto const* that = dynamic_cast<MKRX_InkCoverageItem const*>(other);
  if (that == nullptr)
    return false;
  switch (property) {
    case kMKRX_CoverageInkColumn:
    case kMKRX_CoverageSwatchColumn:
      // The swatch column sorts by ink name, like the name column.
      return std::strcmp(m_Ink.GetName().c_str(), that->m_Ink.GetName().c_str()) > 0;
    case kMKRX_CoverageReferenceColumn:
      // Raw pixel counts are compared, not areas, so resolution plays no part in this order.
      return GoesAhead(m_Reference.Count().pixels, that->m_Reference.Count().pixels);
    case kMKRX_CoverageCandidateColumn:
      return GoesAhead(m_Candidate.Count().pixels, that->m_Candidate.Count().pixels);
    case kMKRX_CoverageDifferenceColumn: {
      std::optional<double> const mine = Difference();
      std::optional<double> const theirs = that->Difference();
      // Mine 3.7 against theirs 3.2 truncates 0.5 to 0, so neither goes ahead; 5.0 against 3.2
      // truncates 1.8 to 1, so mine goes ahead.
      if (mine && theirs)
        // Differences less than a square inch apart count as equal.
        return std::trunc(*mine - *theirs) > 0;
      return GoesAhead(mine, theirs);
    }
    default:
      return false;
  }
}

OSStatus MKRX_InkCoverageItem::CustomDrawItem(DataBrowserPropertyID property,
                                              DataBrowserItemState itemState, CGRect const& rect,
                                              CGContextRef context) {
  // Other columns return eventNotHandledErr, so the list draws their text itself.
  if (property != kMKRX_CoverageSwatchColumn)
    return eventNotHandledErr;
  // The highlight is drawn first so that the ink square lies on top of it.
  if (itemState & kDataBrowserItemIsSelected)
    DrawHilite(rect, context);
  iMKRX_DrawInkSquareInCell(context, m_Ink, rect, GetIconTransform(itemState));
  return noErr;
}
