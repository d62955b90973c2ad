// Where a guide or the unit origin dropped on a sheet view lands. Points are image pixels of the
// view's zoom level in the turned image it shows; what is placed is in 1:1 pixels.
#pragma once

#include "CKRX/CKRX_QuarterTurn.h"
#include "IMPN/IMPN_Geometry.h"

// The unit origin is a point of the turned image: the turn is not undone.
IMPN_PointT<long> CKRX_UnitOriginAt(IMPN_PointT<long> const& viewPoint, double zoomFactor);

struct CKRX_PlacedGuide {
  bool horizontal = true;  // upright: a horizontal guide holds a y, a vertical one an x
  long position = 0;
};

// The guide a line across the screen (horizontal on the screen or not) dropped at viewPoint
// makes in the upright image of width x length 1:1 pixels.
CKRX_PlacedGuide CKRX_GuideAt(bool horizontalOnScreen, IMPN_PointT<long> const& viewPoint,
                              double zoomFactor, CKRX_QuarterTurn turn, double width,
                              double length);
