// The ink coverage's results: one row per reference separation with its inked area, its
// candidate's and their difference, in a unit the user picks. Counts and areas are 64-bit: a
// plate holds more pixels than 32 bits count.
#pragma once

#include "CKRX/CKRX_InkCoverage.h"
#include "IMPN/IMPN_Ink.h"
#include "WTLU/WTLU_SortableListView.h"

#include <cstdint>
#include <optional>
#include <string>

// Units of the results; the index is also the entry of the dialog's unit list.
enum WKRX_CoverageUnit : int {
  kWKRX_SquarePoints = 0,
  kWKRX_SquarePicas = 1,
  kWKRX_SquareInches = 2,
  kWKRX_SquareMillimetres = 3,
  kWKRX_SquareCentimetres = 4,
  kWKRX_PercentOfSheet = 5
};

// The inked pixels of one separation and its resolution; no pixels when it has no counterpart or
// could not be read.
using WKRX_CoverageCount = CKRX_CoverageCount;

class WKRX_InkCoverageItem : public WTLU_SortableListViewItem {
public:
  // pressSheetPixels: the reference's press-sheet area in pixels.
  WKRX_InkCoverageItem(const IMPN_Ink& ink, const WKRX_CoverageCount& reference,
                       const WKRX_CoverageCount& candidate, std::uint64_t pressSheetPixels);

  void SetUnit(int unit) { m_Unit = unit; }
  int Unit() const { return m_Unit; }
  // Column 0 the ink's name, 1 to 3 the areas in the unit, "-" where there is none.
  std::wstring Text(int column) const;
  int Compare(const WTLU_SortableListViewItem& other, LPARAM sortParameter) const override;

  const IMPN_Ink& Ink() const { return m_Ink; }
  // Whole square inches of the press sheet.
  std::uint64_t Total() const { return m_Total; }

private:
  std::optional<double> Difference() const;
  std::wstring AreaText(std::optional<double> squareInches) const;

  IMPN_Ink m_Ink;
  int m_Unit = kWKRX_SquareInches;
  std::uint64_t m_Total;
  WKRX_CoverageCount m_Reference;
  WKRX_CoverageCount m_Candidate;
};

// Process inks first (cyan, magenta, yellow, black, red, green, blue), then the others by name.
int WKRX_CompareInkNames(const std::string& a, const std::string& b);

class WKRX_InkCoverageBrowser : public WTLU_SortableListView {
public:
  static constexpr int kControlId = 10004;

  // Image list, the four columns, full-row selection; not sorted.
  void Init();
  // At the top; its texts in its unit; the list takes the item over.
  void InsertRow(std::unique_ptr<WKRX_InkCoverageItem> item);
  // Every row in the new unit, without counting again.
  void SetUnits(int unit);
  WKRX_InkCoverageItem* Row(int index) const;

protected:
  DWORD OnPrePaint(int idCtrl, LPNMCUSTOMDRAW customDraw) override;
  DWORD OnItemPrePaint(int idCtrl, LPNMCUSTOMDRAW customDraw) override;
  DWORD OnItemPostPaint(int idCtrl, LPNMCUSTOMDRAW customDraw) override;

private:
  void WriteTexts(int row, const WKRX_InkCoverageItem& item);
};
