// The ink coverage's result rows: their texts in every unit, their order in each column and their
// swatch.
#include "support/MKRX_Fixture.h"

#include "MKRX/MKRX_InkCoverageItem.h"
#include "PPXA/iPPXA_CFHolder.h"

#include <CoreGraphics/CGBitmapContext.h>
#include <CoreGraphics/CGColorSpace.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr float kSquare100 = 100.0f * 100.0f;  // 100 dpi: 10 000 pixels a square inch

// Builds a side marked present with an inked pixel count and a squared resolution. Its area in
// square inches is pixels over resolutionSquared, so at the default 100 dpi Side(120000) shows as
// 12.0 in the tests below.
MKRX_InkCoverageSide Side(std::uint64_t pixels, float resolutionSquared = kSquare100) {
  MKRX_InkCoverageSide side;
  side.present = true;
  side.pixels = pixels;
  side.resolutionSquared = resolutionSquared;
  return side;
}

// Starts from an empty present side and clears only its readable flag. The tests expect such a
// side's cell to read "unreadable" and the row to count as incomplete.
MKRX_InkCoverageSide Unreadable() {
  MKRX_InkCoverageSide side = Side(0);
  side.readable = false;
  return side;
}

// A row of the ink; without a candidate unless one is given; a sheet of 1200 square inches.
MKRX_InkCoverageResult Result(std::string const& ink, MKRX_InkCoverageSide reference,
                              MKRX_InkCoverageSide candidate = MKRX_InkCoverageSide(),
                              std::uint64_t pressSheetPixels = 12000000) {
  MKRX_InkCoverageResult result;
  result.ink.SetName(ink);
  result.reference = reference;
  result.candidate = candidate;
  // The press sheet is the denominator of the percent column: a 120000-pixel side over the default
  // 12000000 pixels is 1 %.
  result.pressSheetPixels = pressSheetPixels;
  return result;
}

// A cell without text becomes "(none)" so it can still be compared as a string, which the swatch
// column check relies on.
std::string Cell(MKRX_InkCoverageItem const& row, DataBrowserPropertyID column) {
  PPXA::iPPXA_CFHolder<CFStringRef> const text(row.CopyCellText(column));
  return text.Get() ? MKRX_Text(text.Get()) : std::string("(none)");
}

// Returns the three area columns in the order reference, candidate, difference, so one vector
// comparison checks a whole row in one unit.
std::vector<std::string> Areas(MKRX_InkCoverageItem const& row) {
  return {Cell(row, kMKRX_CoverageReferenceColumn), Cell(row, kMKRX_CoverageCandidateColumn),
          Cell(row, kMKRX_CoverageDifferenceColumn)};
}

using MKRX_InkCoverageItemTest = MKRX_Fixture;

TEST_F(MKRX_InkCoverageItemTest, AreasInEveryUnitWithOneDecimal) {
  // 12 square inches of reference, 13.5 of candidate.
  MKRX_InkCoverageItem row(Result("Cyan", Side(120000), Side(135000)));
  // A new row shows square inches until SetDisplayUnits is called.
  EXPECT_EQ(kCKRX_SquareInches, row.GetDisplayUnits());
  // The total area is the press sheet in square inches: 12000000 pixels over 10000 a square inch
  // gives 1200.
  EXPECT_EQ(1200u, row.GetTotalArea());
  EXPECT_EQ("Cyan", Cell(row, kMKRX_CoverageInkColumn));
  // Each unit rescales the square inches: 12 square inches are 12 x 72 x 72 = 62208 square points
  // and 12 x 36 = 432 square picas. Percent divides by the 1200 total, so 13.5 / 1200 = 1.125 %
  // shows as 1.1 and the difference of 1.5 as 0.1.
  struct Case {
    long units;
    std::vector<std::string> areas;
  } const cases[] = {
      {kCKRX_SquarePoints, {"62208.0", "69984.0", "7776.0"}},
      {kCKRX_SquarePicas, {"432.0", "486.0", "54.0"}},
      {kCKRX_SquareInches, {"12.0", "13.5", "1.5"}},
      {kCKRX_SquareMillimetres, {"7741.9", "8709.7", "967.7"}},  // x 645.16
      {kCKRX_SquareCentimetres, {"77.4", "87.1", "9.7"}},
      {kCKRX_PercentOfSheet, {"1.0", "1.1", "0.1"}},
      {17, {"12.0", "13.5", "1.5"}},  // unknown units: square inches
  };
  for (Case const& c : cases) {
    // The same row is reused for every unit, so only the display changes between cases; the trace
    // names the unit of a failing case.
    SCOPED_TRACE(c.units);
    row.SetDisplayUnits(c.units);
    EXPECT_EQ(c.areas, Areas(row));
  }
}

TEST_F(MKRX_InkCoverageItemTest, DashesWhereThereIsNoAreaAndAMarkWhereACountFailed) {
  // A missing candidate, a zero resolution or, in percent, a sheet under one square inch each
  // leave a dash. An unreadable side shows "unreadable" and dashes the difference. The difference
  // is candidate minus reference, so 50 - 100 = -50 on the whole sheet. The last count, 6912000000
  // pixels at 2400 x 2400 = 5760000 a square inch, is 1200 square inches and only fits in 64 bits.
  struct Case {
    const char* name;
    MKRX_InkCoverageResult result;
    long units;
    std::vector<std::string> areas;
  } const cases[] = {
      {"no candidate", Result("Black", Side(120000)), kCKRX_SquareInches, {"12.0", "-", "-"}},
      // The whole press sheet inked: 100 %.
      {"whole sheet",
       Result("Black", Side(12000000), Side(6000000)),
       kCKRX_PercentOfSheet,
       {"100.0", "50.0", "-50.0"}},
      // A press sheet under one square inch has no percent.
      {"tiny sheet",
       Result("Black", Side(50), Side(60), 9999),
       kCKRX_PercentOfSheet,
       {"-", "-", "-"}},
      {"no resolution",
       Result("Black", Side(120000, 0.0f), Side(120000)),
       kCKRX_SquareInches,
       {"-", "12.0", "-"}},
      {"no resolution, percent",
       Result("Black", Side(120000, 0.0f)),
       kCKRX_PercentOfSheet,
       {"-", "-", "-"}},
      {"candidate unreadable",
       Result("Black", Side(120000), Unreadable()),
       kCKRX_SquareInches,
       {"12.0", "unreadable", "-"}},
      {"reference unreadable",
       Result("Black", Unreadable(), Side(120000)),
       kCKRX_SquareInches,
       {"unreadable", "12.0", "-"}},
      // 2400 dpi over 40 x 30 inches, all inked: 6.9 x 10^9 pixels.
      {"past 32 bits",
       Result("Black", Side(6912000000u, 2400.0f * 2400.0f)),
       kCKRX_SquareInches,
       {"1200.0", "-", "-"}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    MKRX_InkCoverageItem row(c.result);
    row.SetDisplayUnits(c.units);
    EXPECT_EQ(c.areas, Areas(row));
    // The row is expected to be incomplete exactly when one side's readable flag is off; dashes
    // from a missing resolution or a small sheet play no part in it.
    EXPECT_EQ(!c.result.reference.readable || !c.result.candidate.readable, row.IsIncomplete());
  }
}

// Sorted as the Data Browser sorts: by the rows' own "goes ahead" answer.
std::vector<std::string> Sorted(std::vector<MKRX_InkCoverageItem*> rows,
                                DataBrowserPropertyID column) {
  // CompareToItem serves as the sort's less-than. The sort is stable, so rows it calls equal keep
  // the order they were given, which the difference column check depends on.
  std::stable_sort(rows.begin(), rows.end(),
                   [column](MKRX_InkCoverageItem const* a, MKRX_InkCoverageItem const* b) {
                     return a->CompareToItem(b, column);
                   });
  std::vector<std::string> names;
  // The names, read back in sorted order, are the result.
  for (MKRX_InkCoverageItem const* row : rows)
    names.push_back(row->GetInk().GetName());
  return names;
}

// Big and Small have reference counts 0x100000010 and 0x10, equal in their low 32 bits, so only a
// comparison of the full counts tells them apart. Ascending order puts larger values first: names
// run Small, Broken, Big, Alone. In the candidate and difference columns Alone, with no candidate,
// and Broken, with an unreadable one, follow the rows that have a value.
TEST_F(MKRX_InkCoverageItemTest, AscendingOrderPutsLargerValuesFirstAndRowsWithoutOneLast) {
  // Counts that agree in their low 32 bits and differ above them.
  MKRX_InkCoverageItem big(Result("Big", Side(0x100000010u), Side(0x200000000u)));
  MKRX_InkCoverageItem small(Result("Small", Side(0x10u), Side(0x100000000u)));
  MKRX_InkCoverageItem alone(Result("Alone", Side(0xFFFFFFFFu)));
  MKRX_InkCoverageItem broken(Result("Broken", Side(5), Unreadable()));
  std::vector<MKRX_InkCoverageItem*> const rows = {&alone, &broken, &small, &big};

  EXPECT_EQ((std::vector<std::string>{"Small", "Broken", "Big", "Alone"}),
            Sorted(rows, kMKRX_CoverageInkColumn));
  EXPECT_EQ((std::vector<std::string>{"Big", "Alone", "Small", "Broken"}),
            Sorted(rows, kMKRX_CoverageReferenceColumn));
  EXPECT_EQ((std::vector<std::string>{"Big", "Small", "Alone", "Broken"}),
            Sorted(rows, kMKRX_CoverageCandidateColumn));
  // Differences: Big 0x0FFFFFFF0 pixels, Small 0x0FFFFFFF0 as well: equal, kept in given order.
  EXPECT_EQ((std::vector<std::string>{"Small", "Big", "Alone", "Broken"}),
            Sorted(rows, kMKRX_CoverageDifferenceColumn));

  // Equal names go ahead of each other neither way; differences under a square inch are equal.
  MKRX_InkCoverageItem twin(Result("Big", Side(0x100000010u + 9999), Side(0x200000000u)));
  // The twin's reference is 9999 pixels larger, so its difference is 9999 pixels smaller, just
  // under the 10000 of a square inch. Neither row goes ahead of the other in that column, and
  // equal names behave the same in the ink column.
  EXPECT_FALSE(big.CompareToItem(&twin, kMKRX_CoverageInkColumn));
  EXPECT_FALSE(twin.CompareToItem(&big, kMKRX_CoverageInkColumn));
  EXPECT_FALSE(big.CompareToItem(&twin, kMKRX_CoverageDifferenceColumn));
  EXPECT_FALSE(twin.CompareToItem(&big, kMKRX_CoverageDifferenceColumn));
  // A null other row and a column the item does not know both answer false instead of an order.
  EXPECT_FALSE(big.CompareToItem(nullptr, kMKRX_CoverageReferenceColumn));
  EXPECT_FALSE(big.CompareToItem(&small, 0x58585858));  // no such column
}

TEST_F(MKRX_InkCoverageItemTest, ReadOnlyCellsAndTheirKinds) {
  MKRX_InkCoverageItem row(Result("Black", Side(1)));
  // Setting the ink cell is refused, getting the swatch cell with no data holder succeeds and an
  // unknown column is refused. The swatch has no text because it is drawn.
  EXPECT_EQ(errDataBrowserPropertyNotSupported,
            row.GetSetData(kMKRX_CoverageInkColumn, nullptr, true));
  EXPECT_EQ(noErr, row.GetSetData(kMKRX_CoverageSwatchColumn, nullptr, false));
  EXPECT_EQ(errDataBrowserPropertyNotSupported, row.GetSetData(0x58585858, nullptr, false));
  EXPECT_EQ("(none)", Cell(row, kMKRX_CoverageSwatchColumn));
}

// The swatch cell drawn into a white 40 x 20 bitmap as the list draws it (y down); 0xRRGGBB.
std::uint32_t SwatchPixel(MKRX_InkCoverageItem& row, int x, int y, OSStatus& status) {
  // A 40 x 20 RGBA buffer filled with 0xFF starts white and opaque, so any pixel the swatch leaves
  // alone reads 0xFFFFFF.
  std::vector<std::uint8_t> bytes(40 * 20 * 4, 0xFF);
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGContextRef context =
      CGBitmapContextCreate(bytes.data(), 40, 20, 8, 40 * 4, space, kCGImageAlphaPremultipliedLast);
  CGColorSpaceRelease(space);
  // Moving the origin to the top and flipping y gives the y-down space the list draws in, so y = 1
  // is near the buffer's top row.
  CGContextTranslateCTM(context, 0, 20);
  CGContextScaleCTM(context, 1, -1);
  // The status goes back through the out parameter because the function returns the pixel.
  status = row.CustomDrawItem(kMKRX_CoverageSwatchColumn, 0, CGRectMake(0, 0, 40, 20), context);
  CGContextRelease(context);
  // Rows are 40 pixels of 4 bytes, so pixel (x, y) starts at (y x 40 + x) x 4. With alpha last,
  // the first three bytes are red, green and blue, and an opaque pixel's premultiplied values
  // equal its colour.
  std::size_t const i = static_cast<std::size_t>((y * 40 + x) * 4);
  return static_cast<std::uint32_t>(bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2]);
}

TEST_F(MKRX_InkCoverageItemTest, TheSwatchIsASixteenPointSquareOfTheInkOrNoneForAnUnknownInk) {
  MKRX_InkCoverageResult result = Result("Orange", Side(1));
  result.ink.SetColor("Orange", IMPN_RGBColor8(255, 128, 0), 100);
  MKRX_InkCoverageItem row(result);
  OSStatus status = -1;
  // (8, 10) lies inside the square and should carry the ink's 255, 128, 0, read back as 0xFF8000;
  // x = 20 further down is past the square's 16-point width.
  EXPECT_EQ(0xFF8000u, SwatchPixel(row, 8, 10, status));
  EXPECT_EQ(noErr, status);
  EXPECT_EQ(0xFFFFFFu, SwatchPixel(row, 8, 1, status));  // 2 points above and below: (20 - 16) / 2
  EXPECT_EQ(0xFFFFFFu, SwatchPixel(row, 20, 10, status));  // right of the square

  // An ink flagged unknown is still drawn without error, but not in its own colour.
  result.ink.SetUnknown(true);
  MKRX_InkCoverageItem unknown(result);
  EXPECT_NE(0xFF8000u, SwatchPixel(unknown, 8, 10, status));
  EXPECT_EQ(noErr, status);

  // The ink column has no custom drawing: the call answers eventNotHandledErr, and no context is
  // needed to get that answer.
  CGContextRef const none = nullptr;
  EXPECT_EQ(eventNotHandledErr,
            row.CustomDrawItem(kMKRX_CoverageInkColumn, 0, CGRectMake(0, 0, 40, 20), none));
}

}  // namespace
