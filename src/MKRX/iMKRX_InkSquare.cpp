/*
 * Draws a separation's ink swatch: a flat 16-unit square in the ink's colour or, for an unknown
 * ink, an icon fetched once and cached for the run. The cell variant flips a list cell's
 * coordinates so that the square routine can work in a space whose y grows upward.
 */
#include "MKRX/iMKRX_InkSquare.h"

#include "MKRX/MKRX_DrawContext.h"
#include "MKRX/MKRX_Signatures.h"
#include "UMAC/UMAC_IconRef.h"

#include <CoreServices/Folders.h>

namespace {

constexpr OSType kUnknownInkType = 0x3F496E6B;  // '?Ink'
constexpr CGFloat kSquare = 16;

}  // namespace

IconRef iMKRX_UnknownInkIcon() {
  // Released at program exit.
  static UMAC_IconRef icon;
  static bool lookedUp = false;
  if (!lookedUp) {
    IconRef found = nullptr;
    if (GetIconRef(kOnSystemDisk, kMKRX_Creator, kUnknownInkType, &found) == noErr)
      icon.Reset(found);
    // This is set even when the lookup failed, so a missing icon is looked up only once and null
    // is returned from then on.
    lookedUp = true;
  }
  return icon.Get();
}

void iMKRX_PlotIcon(CGContextRef context, IconRef icon, CGFloat x, CGFloat y,
                    UInt32 iconTransform) {
  if (icon == nullptr)
    return;
  // White is passed as the label colour, and the icon fills the same 16 by 16 square as a colour
  // swatch.
  RGBColor const white = {65535, 65535, 65535};
  CGRect const square = CGRectMake(x, y, kSquare, kSquare);
  PlotIconRefInContext(context, &square, kAlignNone, static_cast<IconTransformType>(iconTransform),
                       &white, 0, icon);
}

void iMKRX_DrawInkSquare(CGContextRef context, IMPN_Ink const& ink, CGFloat y,
                         UInt32 iconTransform) {
  if (ink.IsUnknown()) {
    iMKRX_PlotIcon(context, iMKRX_UnknownInkIcon(), 0, y, iconTransform);
    return;
  }
  IMPN_RGBColor8 colour;
  ink.GetColor(colour);
  CGContextSaveGState(context);
  // Turning antialiasing off keeps the square's edges sharp, and the saved state restores the
  // setting for the caller.
  CGContextSetShouldAntialias(context, false);
  MKRX_DrawContext(context).SetFillColor(colour);
  CGContextFillRect(context, CGRectMake(0, y, kSquare, kSquare));
  CGContextRestoreGState(context);
}

void iMKRX_DrawInkSquareInCell(CGContextRef context, IMPN_Ink const& ink, CGRect const& cell,
                               UInt32 iconTransform) {
  CGContextSaveGState(context);
  // y runs downward from the cell's top.
  CGContextTranslateCTM(context, cell.origin.x, cell.origin.y + cell.size.height);
  CGContextScaleCTM(context, 1, -1);
  // For a cell 20 high the square starts at (20 - 16) / 2 = 2, leaving 2 above and 2 below.
  iMKRX_DrawInkSquare(context, ink, (cell.size.height - kSquare) / 2, iconTransform);
  CGContextRestoreGState(context);
}
