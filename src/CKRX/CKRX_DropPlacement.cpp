/*
 * Maps a drop point in zoomed view pixels to 1:1 pixels. The unit origin is divided and rounded as
 * is, while a guide is unturned through CKRX_QuarterTurn.
 */
#include "CKRX/CKRX_DropPlacement.h"

#include "GLIB/GLIB_Math.h"

IMPN_PointT<long> CKRX_UnitOriginAt(IMPN_PointT<long> const& viewPoint, double zoomFactor) {
  return IMPN_PointT<long>(MATH_Round(viewPoint.x / zoomFactor),
                           MATH_Round(viewPoint.y / zoomFactor));
}

CKRX_PlacedGuide CKRX_GuideAt(bool horizontalOnScreen, IMPN_PointT<long> const& viewPoint,
                              double zoomFactor, CKRX_QuarterTurn turn, double width,
                              double length) {
  // Only one coordinate places a line: y for a line horizontal on the screen, x otherwise.
  double const onScreen = (horizontalOnScreen ? viewPoint.y : viewPoint.x) / zoomFactor;
  CKRX_QuarterTurn::Guide const guide =
      turn.GuideFromScreenLine(horizontalOnScreen, onScreen, width, length);
  return CKRX_PlacedGuide{guide.horizontal, MATH_Round(guide.position)};
}
