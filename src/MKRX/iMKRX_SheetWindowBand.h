// The band a sheet window's title bar and toolbar take above its content. The palettes stand in
// a column along the screen's right edge below it, so that they leave the toolbar of a sheet
// window zoomed to the screen in sight.
#pragma once

#include <MacTypes.h>

class iMKRX_SheetWindowBand {
public:
  // Measured on a sheet window made from the nib with its toolbar shown, never shown itself; 0
  // when that window cannot be made.
  static SInt16 Height();

  iMKRX_SheetWindowBand() = delete;
};
