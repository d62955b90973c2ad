/*
 * Scales 1:1 rectangles, clip paths and guides to view pixels at a zoom factor, with a chosen
 * rounding. It also lays out a page's edge marks in a frame turned by the page's orientation.
 * CKRX_PageEdgeShape picks one of four frames from a table and fixes its origin, axes and sizes in
 * the constructor. Outline and NumberBar then return frame coordinates, which ToView maps onto the
 * view.
 */
#include "CKRX/CKRX_OverlayGeometry.h"

#include "GLIB/GLIB_Math.h"

#include <algorithm>

namespace {

double Nearest(double v) {
  return static_cast<double>(MATH_Round(v));
}

// kExact leaves the switch and returns v unchanged.
double MarkSize(double v, CKRX_PageMarkSize size) {
  switch (size) {
    case CKRX_PageMarkSize::kTruncated:
      return static_cast<double>(MATH_Truncate(v));
    case CKRX_PageMarkSize::kNearestEven:
      return Nearest(v);
    case CKRX_PageMarkSize::kExact:
      break;
  }
  return v;
}

// Where the frame of a page of each orientation starts, as fractions of the page's width and
// height, and where its axes point.
struct PageFrame {
  double originX;
  double originY;
  IMPN_PointT<double> axisU;
  IMPN_PointT<double> axisV;
  bool sideways;
};
// The rows follow the orientation numbers. Orientation 1 starts at the bottom-right corner, with u
// pointing left and v pointing up. Orientation 2 starts at the bottom-left corner, with u pointing
// up and v pointing right.
PageFrame const kPageFrames[] = {
    {0, 0, {1, 0}, {0, 1}, false},
    {1, 1, {-1, 0}, {0, -1}, false},
    {0, 1, {0, -1}, {1, 0}, true},
    {1, 0, {0, 1}, {-1, 0}, true},
};

}  // namespace

IMPN_RectT<double> CKRX_ScaleRect(IMPN_RectT<long> const& rect, double zoomFactor,
                                  CKRX_RectRounding rounding) {
  double const left = rect.left * zoomFactor;
  double const top = rect.top * zoomFactor;
  double const width = rect.width * zoomFactor;
  double const height = rect.height * zoomFactor;
  switch (rounding) {
    case CKRX_RectRounding::kTopLeftAndSize:
      // The rectangle is built in the order top, left, width, height.
      return IMPN_RectT<double>(Nearest(top), Nearest(left), Nearest(width), Nearest(height));
    case CKRX_RectRounding::kBottomLeftAndSize: {
      double const h = Nearest(height);
      // Here the bottom and the height are rounded, and the top follows from them. With top 0.4
      // and height 1.4, the bottom 1.8 becomes 2 and the height becomes 1, so the top is 1;
      // kTopLeftAndSize would instead give a top of 0.
      return IMPN_RectT<double>(Nearest(top + height) - h, Nearest(left), Nearest(width), h);
    }
    case CKRX_RectRounding::kExact:
      break;
  }
  return IMPN_RectT<double>(top, left, width, height);
}

std::vector<IMPN_RectT<double>> CKRX_ScaleRects(std::vector<IMPN_RectT<long>> const& rects,
                                                double zoomFactor, CKRX_RectRounding rounding) {
  std::vector<IMPN_RectT<double>> scaled;
  scaled.reserve(rects.size());
  for (IMPN_RectT<long> const& rect : rects)
    scaled.push_back(CKRX_ScaleRect(rect, zoomFactor, rounding));
  return scaled;
}

std::vector<IMPN_PointT<double>> CKRX_ScalePath(IMPN_SCPath const& path, double zoomFactor) {
  std::vector<IMPN_PointT<double>> points;
  points.reserve(path.points.size());
  for (IMPN_PointT<long> const& p : path.points)
    points.emplace_back(Nearest(p.x * zoomFactor), Nearest(p.y * zoomFactor));
  return points;
}

std::vector<CKRX_Segment> CKRX_GuideSegments(IMPN_GuideLines const& guides, double zoomFactor,
                                             double width, double length) {
  std::vector<CKRX_Segment> segments;
  for (long y : guides.horizontal) {
    double const at = Nearest(y * zoomFactor);
    // width and length are used as given, not scaled, so the caller supplies them at the zoom
    // level.
    segments.push_back({{0, at}, {width, at}});
  }
  for (long x : guides.vertical) {
    double const at = Nearest(x * zoomFactor);
    segments.push_back({{at, 0}, {at, length}});
  }
  return segments;
}

CKRX_PageEdgeShape::CKRX_PageEdgeShape(IMPN_RectT<double> const& page, int orientation,
                                       CKRX_PageMarkSize size)
    : m_Size(size) {
  // An unknown orientation stands upright.
  PageFrame const& frame = kPageFrames[orientation >= 0 && orientation <= 3 ? orientation : 0];
  m_Origin = IMPN_PointT<double>(page.left + frame.originX * page.width,
                                 page.top + frame.originY * page.height);
  m_AxisU = frame.axisU;
  m_AxisV = frame.axisV;
  // For sideways frames, across runs along the page's height. A page 100 wide and 200 high at
  // orientation 2 has an across of 200 and a down of 100.
  m_Across = frame.sideways ? page.height : page.width;
  m_Down = frame.sideways ? page.width : page.height;
  m_Smaller = std::min(page.width, page.height);
  // The corner is 16 percent of the smaller side and the bar unit 4 percent. With a smaller side
  // of 110, truncation gives a corner of 17 and a bar unit of 4.
  m_Corner = MarkSize(m_Smaller * 0.16, size);
  m_Bar = MarkSize(m_Smaller * 0.04, size);
}

IMPN_PointT<double> CKRX_PageEdgeShape::ToView(IMPN_PointT<double> const& local) const {
  // For a page at (0,0), 100 by 200, at orientation 1, the local point (10,5) maps to (90,195).
  return IMPN_PointT<double>(m_Origin.x + local.x * m_AxisU.x + local.y * m_AxisV.x,
                             m_Origin.y + local.x * m_AxisU.y + local.y * m_AxisV.y);
}

std::vector<IMPN_PointT<double>> CKRX_PageEdgeShape::Outline() const {
  double const a = m_Across;
  double const b = m_Down;
  double const k = m_Corner;
  // The polyline runs along the head to a−k, drops k, goes right to the edge, and runs back
  // diagonally to (a−k,0), which draws the fold triangle. It then continues round the page back to
  // (0,0).
  return {{0, 0}, {a - k, 0}, {a - k, k}, {a, k}, {a - k, 0}, {a, 0}, {a, b}, {0, b}, {0, 0}};
}

IMPN_RectT<double> CKRX_PageEdgeShape::NumberBar() const {
  double const u = m_Bar;
  // The bar lies from 1.5 to 2.5 bar units below the head and starts one unit in. Its width leaves
  // one unit plus the corner free on the right. When truncated, a unit of 5 gives a top of 7 and a
  // bottom of 12.
  double top = 1.5 * u;
  double bottom = 2.5 * u;
  if (m_Size == CKRX_PageMarkSize::kTruncated) {
    top = static_cast<double>(MATH_Truncate(top));
    bottom = static_cast<double>(MATH_Truncate(bottom));
  }
  return IMPN_RectT<double>(top, u, m_Across - 2 * u - m_Corner, bottom - top);
}

long CKRX_PageEdgeShape::NumberPointSize() const {
  // The point size is a quarter of the smaller side, truncated, so a side of 110 gives 27.
  return MATH_Truncate(m_Smaller / 4);
}
