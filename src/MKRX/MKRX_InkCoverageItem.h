// One row of the ink coverage dialog's results: the ink of a reference separation, the inked area
// of that separation and of its paired candidate, and their difference, in the unit the dialog's
// popup picks. The row keeps pixel counts and resolutions, so a change of unit only re-formats.
// Counts are 64-bit (a plate of 2400 dpi over 40 x 30 inches holds 6.9 x 10^9 pixels). Main
// thread only.
#pragma once

#include "CKRX/CKRX_InkCoverage.h"
#include "IMPN/IMPN_Ink.h"
#include "PPXA/PPXA_DataBrowser.h"

#include <CoreFoundation/CFString.h>

#include <cstdint>
#include <optional>

// The result list's columns.
enum : DataBrowserPropertyID {
  kMKRX_CoverageSwatchColumn = 0x43537774,      // 'CSwt'
  kMKRX_CoverageInkColumn = 0x434E616D,         // 'CNam'
  kMKRX_CoverageReferenceColumn = 0x52656643,   // 'RefC'
  kMKRX_CoverageCandidateColumn = 0x43616E64,   // 'Cand'
  kMKRX_CoverageDifferenceColumn = 0x44696666,  // 'Diff'
};

// One separation's side of a row: its inked pixels and resolution. Absent: a reference without a
// candidate. Unreadable: its dimensions or a tile could not be read, so it has no count.
struct MKRX_InkCoverageSide {
  bool present = false;
  bool readable = true;
  std::uint64_t pixels = 0;
  float resolutionSquared = 1.0f;  // pixels per inch, squared

  // The count the areas are made of: none when absent or unreadable.
  CKRX_CoverageCount Count() const;
};

// What the computation hands over for one row.
struct MKRX_InkCoverageResult {
  IMPN_Ink ink;  // the reference separation's file ink
  MKRX_InkCoverageSide reference;
  MKRX_InkCoverageSide candidate;
  std::uint64_t pressSheetPixels = 0;  // of the reference separation
};

class MKRX_InkCoverageItem : public PPXA::DataBrowserItem {
public:
  explicit MKRX_InkCoverageItem(MKRX_InkCoverageResult const& result);

  // The caller redraws the list.
  void SetDisplayUnits(long units) { m_DisplayUnits = units; }
  long GetDisplayUnits() const { return m_DisplayUnits; }

  // The area in the display unit with one decimal; "-" when there is none to show (no count, no
  // resolution, or percent of a press sheet under one square inch). The caller releases it.
  CFStringRef FormatUnitString(std::optional<double> squareInches) const;
  // The text of a column as the list shows it; null for the swatch and unknown columns.
  CFStringRef CopyCellText(DataBrowserPropertyID property) const;

  OSStatus GetSetData(DataBrowserPropertyID property, DataBrowserItemDataRef itemData,
                      Boolean setValue) override;
  // True when this row goes ahead of other in the list's ascending order: larger names, counts
  // and differences first; rows without a value behind those with one.
  bool CompareToItem(PPXA::DataBrowserItem const* other,
                     DataBrowserPropertyID property) const override;
  OSStatus CustomDrawItem(DataBrowserPropertyID property, DataBrowserItemState itemState,
                          CGRect const& rect, CGContextRef context) override;
  using PPXA::DataBrowserItem::CustomDrawItem;

  IMPN_Ink const& GetInk() const { return m_Ink; }
  // Whole square inches of the reference's press sheet.
  std::uint64_t GetTotalArea() const { return m_TotalArea; }
  bool HasCandidate() const { return m_Candidate.present; }
  bool IsIncomplete() const { return !m_Reference.readable || !m_Candidate.readable; }

private:
  std::optional<double> ReferenceArea() const { return m_Reference.Count().SquareInches(); }
  std::optional<double> CandidateArea() const { return m_Candidate.Count().SquareInches(); }
  // Candidate minus reference, in square inches; none unless both areas are known.
  std::optional<double> Difference() const;
  CFStringRef CopyAreaText(MKRX_InkCoverageSide const& side) const;

  IMPN_Ink m_Ink;
  long m_DisplayUnits = kCKRX_SquareInches;
  std::uint64_t m_TotalArea;
  MKRX_InkCoverageSide m_Reference;
  MKRX_InkCoverageSide m_Candidate;
};
