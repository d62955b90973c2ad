#pragma once
// The sheet view's mouse tools as state machines fed with points: a press, moves with the
// modifier keys, a release. Each answers what to draw and what the drag made; the views keep
// the capture or tracking loop, the cursors, the drawing of the feedback and the messages.
//
// All points and rectangles are view pixels: pixels of the turned image at the current zoom
// level, (0, 0) at its top left corner. The displayed extent is the turned image's width and
// height at that level.
#include "IMPN/IMPN_Geometry.h"
#include "CKRX/CKRX_SheetViewTypes.h"
#include "IMPN/IMPN_ZoomLevel.h"

// ---------------------------------------------------------------------------------------------
// The point densitometer's block

// How a coordinate snaps to the block's grid. Toward zero keeps a negative coordinate's remainder
// (-3 snaps to 0 on a grid of 8); down takes the grid line at or below it (-3 snaps to -8).
enum class CKRX_BlockRounding {
  kRoundTowardZero,
  kRoundDown
};

// The screen pixels that show one sheet pixel when zoomed in (8, 4 or 2), 1 otherwise.
long CKRX_PointBlockSide(IMPN_ZoomLevel level);

// The block of view pixels under the pointer whose densities the point densitometer reads.
IMPN_RectT<long> CKRX_PointBlock(IMPN_PointT<long> at, IMPN_ZoomLevel level,
                                 CKRX_BlockRounding rounding);

// ---------------------------------------------------------------------------------------------
// The measure tool

struct CKRX_MeasureRules {
  // Whether a press beside the displayed image measures at all.
  enum class Press {
    kInsideImageOnly,
    kAnywhere
  };
  // The point the distances run to: the line's end, held on the image, or the pointer itself.
  enum class DistanceTo {
    kClampedPoint,
    kPointer
  };
  Press press = Press::kAnywhere;
  DistanceTo distanceTo = DistanceTo::kPointer;
};

class CKRX_MeasureTracking {
public:
  CKRX_MeasureTracking(IMPN_PointT<long> press, IMPN_PointT<long> displayedExtent,
                       CKRX_MeasureRules rules);

  // Shift held locks the axis that dominates at the next move, until Shift is released.
  void SetAxisLock(bool shift);

  struct Step {
    bool measures = false;      // false: nothing to draw, no distances
    IMPN_PointT<long> lineEnd;  // on the image, on the locked axis
    IMPN_PointT<long> measuredTo;
  };
  Step MoveTo(IMPN_PointT<long> pointer);

  IMPN_PointT<long> Press() const { return m_Press; }

private:
  enum class Axis {
    kNone,
    kHorizontal,
    kVertical
  };

  IMPN_PointT<long> m_Press;
  IMPN_PointT<long> m_Extent;
  CKRX_MeasureRules m_Rules;
  bool m_Measures;
  bool m_Shift = false;
  Axis m_Axis = Axis::kNone;
};

// ---------------------------------------------------------------------------------------------
// The densitometer band

// When a release leaves no frame besides a band without area.
enum class CKRX_BandClick {
  kNoArea,          // only the band without area: a release where pressed after moves keeps it
  kReleasedAtPress  // also a release where it was pressed, whatever moved between
};

class CKRX_BandTracking {
public:
  // The tool the press chose: a new frame (densitometer, with or without one before), one of the
  // frame's edges, or inside it; frame is the existing frame.
  CKRX_BandTracking(IMPN_ToolMode mode, IMPN_PointT<long> press, IMPN_RectT<long> frame,
                    IMPN_PointT<long> displayedExtent, CKRX_BandClick click);

  // The band to draw: the pointer is held on the image; Shift squares a new frame.
  IMPN_RectT<long> MoveTo(IMPN_PointT<long> pointer, bool square);
  // The band drawn last (empty before the first move).
  IMPN_RectT<long> Band() const { return m_Band; }
  // The new frame; empty when the release made none (then the point under it is read).
  IMPN_RectT<long> Release(IMPN_PointT<long> pointer) const;

private:
  IMPN_ToolMode m_Mode;
  IMPN_PointT<long> m_Press;
  IMPN_RectT<long> m_Frame;
  IMPN_PointT<long> m_Extent;
  CKRX_BandClick m_Click;
  IMPN_RectT<long> m_Band;
  bool m_Moved = false;
};

// ---------------------------------------------------------------------------------------------
// Guides and the unit origin dragged onto the view

// The line (or, for the origin, the cross-hair) that follows the pointer while a guide or the
// origin is dragged. It draws only where the pointer moved to; a release outside the view, or
// before any move, places nothing.
class CKRX_MarkerDrag {
public:
  enum class Kind {
    kHorizontalLine,
    kVerticalLine,
    kCross
  };
  explicit CKRX_MarkerDrag(Kind kind = Kind::kCross) : m_Kind(kind) {}

  Kind GetKind() const { return m_Kind; }
  // False when the marker stays where it is: nothing to draw again.
  bool MoveTo(IMPN_PointT<long> at);
  bool Placed() const { return m_Placed; }
  IMPN_PointT<long> Marker() const { return m_Marker; }
  bool DrawsHorizontal() const { return m_Kind != Kind::kVerticalLine; }
  bool DrawsVertical() const { return m_Kind != Kind::kHorizontalLine; }

private:
  Kind m_Kind;
  bool m_Placed = false;
  IMPN_PointT<long> m_Marker;
};
