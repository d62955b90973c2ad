/*
 * Implements a two-dimensional affine map in XFORM coefficient order, built from a quarter turn or
 * by chaining two maps, and applies it to points, rectangles and pixels. Points round to the
 * nearest integer, rectangles are reordered so left and top lie below right and bottom, and pixels
 * map by their centre. Angle and Mirrors read the turn back from the linear part.
 */
#include "WKRX/WKRX_ViewTransform.h"

#include <algorithm>
#include <cmath>

WKRX_ViewTransform WKRX_ViewTransform::Turned(CKRX_QuarterTurn turn, double width, double length) {
  const CKRX_QuarterTurn::Coefficients k = turn.DrawingCoefficients(width, length);
  return WKRX_ViewTransform{k.m11, k.m12, k.m21, k.m22, k.dx, k.dy};
}

// The result is the row-vector product a·b, so a point goes through a first and then through b.
// For example, a shifting by dx=10 and b scaling by m11=2 give r.dx = 10·2 = 20, which sends x 0
// to 20; swapping the arguments would give 10.
WKRX_ViewTransform WKRX_ViewTransform::Combine(const WKRX_ViewTransform& a,
                                               const WKRX_ViewTransform& b) {
  WKRX_ViewTransform r;
  r.m11 = a.m11 * b.m11 + a.m12 * b.m21;
  r.m12 = a.m11 * b.m12 + a.m12 * b.m22;
  r.m21 = a.m21 * b.m11 + a.m22 * b.m21;
  r.m22 = a.m21 * b.m12 + a.m22 * b.m22;
  r.dx = a.dx * b.m11 + a.dy * b.m21 + b.dx;
  r.dy = a.dx * b.m12 + a.dy * b.m22 + b.dy;
  return r;
}

POINT WKRX_ViewTransform::Map(double x, double y) const {
  const double mx = m11 * x + m21 * y + dx;
  const double my = m12 * x + m22 * y + dy;
  // std::lround sends halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
  return POINT{static_cast<LONG>(std::lround(mx)), static_cast<LONG>(std::lround(my))};
}

RECT WKRX_ViewTransform::MapRect(const IMPN_RectT<long>& rect) const {
  const POINT a = Map(static_cast<double>(rect.left), static_cast<double>(rect.top));
  const POINT b =
      Map(static_cast<double>(rect.left) + rect.width, static_cast<double>(rect.top) + rect.height);
  // A turn or mirror can swap the corners. Under m11=-1, dx=10, a rect at left 2 with width 3 maps
  // to x 8 and x 5, so it is stored as left 5, right 8.
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

POINT WKRX_ViewTransform::MapPixel(long x, long y) const {
  // The pixel's centre lands inside exactly one view pixel.
  const double cx = x + 0.5;
  const double cy = y + 0.5;
  // floor picks the view pixel that holds the mapped centre. With m11=-1, dx=10, pixel 0's centre
  // 0.5 maps to 9.5, which is pixel 9.
  return POINT{static_cast<LONG>(std::floor(m11 * cx + m21 * cy + dx)),
               static_cast<LONG>(std::floor(m12 * cx + m22 * cy + dy))};
}

int WKRX_ViewTransform::Angle() const {
  // The image of the x axis, with y pointing down on screen.
  const double degrees = std::atan2(-m12, m11) * 180.0 / 3.14159265358979323846;
  int angle = static_cast<int>(std::lround(degrees));
  // Folds the signed result into 0..359: -90 becomes 270 and -180 becomes 180.
  return (angle % 360 + 360) % 360;
}
