// The geometry of the sheet view's overlays, in view pixels of the current zoom level with y
// growing downwards: edge frames, guide lines, clip paths and the page edges with their
// folded corner and number bar. Each view only draws it, in its own way.
#pragma once

#include "IMPN/IMPN_Geometry.h"
#include "IMPN/IMPN_SurfaceRecords.h"

#include <vector>

// How a 1:1 rectangle scaled by the zoom factor is made whole.
enum class CKRX_RectRounding {
  kExact,             // not at all
  kTopLeftAndSize,    // top, left, width and height each to the nearest, ties to even
  kBottomLeftAndSize  // bottom, left, width and height each to the nearest, ties to even
};

// How the sizes of a page's folded corner and number bar are made whole.
enum class CKRX_PageMarkSize {
  kTruncated,    // truncated, and so are the bar's half sizes
  kNearestEven,  // to the nearest, ties to even; the bar's halves are kept
  kExact         // not at all
};

IMPN_RectT<double> CKRX_ScaleRect(IMPN_RectT<long> const& rect, double zoomFactor,
                                  CKRX_RectRounding rounding);
std::vector<IMPN_RectT<double>> CKRX_ScaleRects(std::vector<IMPN_RectT<long>> const& rects,
                                                double zoomFactor, CKRX_RectRounding rounding);

// A clip path's points scaled, each coordinate to the nearest, ties to even.
std::vector<IMPN_PointT<double>> CKRX_ScalePath(IMPN_SCPath const& path, double zoomFactor);

struct CKRX_Segment {
  IMPN_PointT<double> from;
  IMPN_PointT<double> to;
};

// Each guide as a line across the whole image of width x length at the zoom level: horizontal
// guides first. A guide's place is scaled and taken to the nearest, ties to even.
std::vector<CKRX_Segment> CKRX_GuideSegments(IMPN_GuideLines const& guides, double zoomFactor,
                                             double width, double length);

// A page drawn in its own frame: u runs along its head, v from the head to its foot, so that an
// upright page has its head at the top. The orientation turns the frame on the view.
class CKRX_PageEdgeShape {
public:
  // page: the scaled page rectangle; orientation 0 head up, 1 down, 2 at the left, 3 at the right.
  CKRX_PageEdgeShape(IMPN_RectT<double> const& page, int orientation, CKRX_PageMarkSize size);

  // The frame: view = Origin() + u * AxisU() + v * AxisV().
  IMPN_PointT<double> Origin() const { return m_Origin; }
  IMPN_PointT<double> AxisU() const { return m_AxisU; }
  IMPN_PointT<double> AxisV() const { return m_AxisV; }
  IMPN_PointT<double> ToView(IMPN_PointT<double> const& local) const;

  double Across() const { return m_Across; }  // along the head
  double Down() const { return m_Down; }      // from head to foot
  double Smaller() const { return m_Smaller; }
  double Corner() const { return m_Corner; }

  // The outline with the folded corner at the head's far end, in the frame, as one polyline.
  std::vector<IMPN_PointT<double>> Outline() const;
  // The number bar below the head, in the frame.
  IMPN_RectT<double> NumberBar() const;
  // The point size of the page number.
  long NumberPointSize() const;

private:
  IMPN_PointT<double> m_Origin;
  IMPN_PointT<double> m_AxisU{1, 0};
  IMPN_PointT<double> m_AxisV{0, 1};
  double m_Across = 0;
  double m_Down = 0;
  double m_Smaller = 0;
  double m_Corner = 0;
  double m_Bar = 0;
  CKRX_PageMarkSize m_Size;
};
