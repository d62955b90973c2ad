// Where a palette goes at start-up: its content where the preferences keep it, then onto the
// screen by its title bar. A stored rectangle the palette cannot take (a size that is not
// positive or lies outside its resize limits, or a place that no display shows: a damaged or
// hand-edited preference, or a display that is gone) gives the palette its least size instead.
#pragma once

#include "IMPN/IMPN_Geometry.h"

#include <HIToolbox/MacWindows.h>

class iMKRX_PalettePlacement {
public:
  // saved: the content's top, left, width and height in global coordinates.
  static void Place(WindowRef palette, IMPN_RectT<long> const& saved);
  static bool IsUsableSize(WindowRef palette, long width, long height);
  // Some display shows part of the rectangle.
  static bool IsOnSomeDisplay(IMPN_RectT<long> const& rect);

  iMKRX_PalettePlacement() = delete;
};
