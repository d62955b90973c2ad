// The mouse tools' state machines: the point densitometer's block, the measure line, the
// densitometer band and the guides and origin dragged onto the view.
#include "CKRX/CKRX_ToolTracking.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Each coordinate is clamped to 0..extent inclusive, and a negative extent counts as 0: with
// extent (100, 50), the point (120, -5) becomes (100, 0).
IMPN_PointT<long> HeldOnImage(IMPN_PointT<long> p, IMPN_PointT<long> extent) {
  return IMPN_PointT<long>(std::clamp(p.x, 0L, std::max(extent.x, 0L)),
                           std::clamp(p.y, 0L, std::max(extent.y, 0L)));
}

// C++ division truncates, so value % step keeps value's sign. With step 8, -3 % 8 is -3 and
// towardZero is 0; rounding down then gives -8. A positive value snaps the same way in both modes:
// 13 gives 8.
long SnapToGrid(long value, long step, CKRX_BlockRounding rounding) {
  long const towardZero = value - value % step;
  if (rounding == CKRX_BlockRounding::kRoundDown && towardZero > value)
    return towardZero - step;
  return towardZero;
}

// Corners in either order give the same rectangle. (10, 20) and (4, 5) give top 5, left 4, width 6
// and height 15.
IMPN_RectT<long> Spanning(IMPN_PointT<long> a, IMPN_PointT<long> b) {
  return IMPN_RectT<long>(std::min(a.y, b.y), std::min(a.x, b.x), std::labs(b.x - a.x),
                          std::labs(b.y - a.y));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The point densitometer's block

long CKRX_PointBlockSide(IMPN_ZoomLevel level) {
  // The side is 8 shifted right by the level's value for levels from 8:1 up to, but not including,
  // 1:1. Every other level reads a single pixel.
  return level >= kIMPN_ZoomLevel8to1 && level < kIMPN_ZoomLevel1to1 ? 8L >> level : 1L;
}

IMPN_RectT<long> CKRX_PointBlock(IMPN_PointT<long> at, IMPN_ZoomLevel level,
                                 CKRX_BlockRounding rounding) {
  // Both coordinates snap with the same rounding, so the block is the grid cell that holds the
  // point. With side 4, the point (6, 9) gives left 4, top 8, 4 by 4.
  long const side = CKRX_PointBlockSide(level);
  return IMPN_RectT<long>(SnapToGrid(at.y, side, rounding), SnapToGrid(at.x, side, rounding), side,
                          side);
}

// ---------------------------------------------------------------------------------------------
// The measure tool

CKRX_MeasureTracking::CKRX_MeasureTracking(IMPN_PointT<long> press,
                                           IMPN_PointT<long> displayedExtent,
                                           CKRX_MeasureRules rules)
    : m_Press(press),
      m_Extent(displayedExtent),
      m_Rules(rules),
      m_Measures(rules.press == CKRX_MeasureRules::Press::kAnywhere ||
                 HeldOnImage(press, displayedExtent) == press) {}

// Pressing Shift again keeps an axis already chosen. Only a release clears it, so the next Shift
// can choose afresh.
void CKRX_MeasureTracking::SetAxisLock(bool shift) {
  m_Shift = shift;
  if (!shift)
    m_Axis = Axis::kNone;
}

CKRX_MeasureTracking::Step CKRX_MeasureTracking::MoveTo(IMPN_PointT<long> pointer) {
  Step step;
  // When the press was refused, every move returns the default Step with measures false.
  if (!m_Measures)
    return step;
  step.measures = true;
  step.lineEnd = HeldOnImage(pointer, m_Extent);
  step.measuredTo =
      m_Rules.distanceTo == CKRX_MeasureRules::DistanceTo::kPointer ? pointer : step.lineEnd;
  // The axis is chosen once per Shift hold. It is taken from measuredTo, which may be the
  // unclamped pointer.
  if (m_Shift && m_Axis == Axis::kNone) {
    // The axis that dominates the distance at this moment; a tie locks vertically.
    long const dx = step.measuredTo.x - m_Press.x;
    long const dy = step.measuredTo.y - m_Press.y;
    // With dx 5 and dy -5, the tie locks vertically. With dx -7 and dy 3, the lock is horizontal.
    m_Axis = std::labs(dx) > std::labs(dy) ? Axis::kHorizontal : Axis::kVertical;
  }
  // Both points are flattened onto the press's row or column, so the drawn line and the distance
  // agree.
  if (m_Axis == Axis::kHorizontal) {
    step.lineEnd.y = m_Press.y;
    step.measuredTo.y = m_Press.y;
  } else if (m_Axis == Axis::kVertical) {
    step.lineEnd.x = m_Press.x;
    step.measuredTo.x = m_Press.x;
  }
  return step;
}

// ---------------------------------------------------------------------------------------------
// The densitometer band

CKRX_BandTracking::CKRX_BandTracking(IMPN_ToolMode mode, IMPN_PointT<long> press,
                                     IMPN_RectT<long> frame, IMPN_PointT<long> displayedExtent,
                                     CKRX_BandClick click)
    : m_Mode(mode),
      m_Press(press),
      m_Frame(frame),
      m_Extent(displayedExtent),
      m_Click(click) {}

IMPN_RectT<long> CKRX_BandTracking::MoveTo(IMPN_PointT<long> pointer, bool square) {
  // An edge never comes closer than this to the opposite one.
  constexpr long kThinnest = 2;
  // The delta is measured from the clamped pointer to the press and applied to the frame given at
  // construction, not to the band of the previous move.
  IMPN_PointT<long> const at = HeldOnImage(pointer, m_Extent);
  long const dx = at.x - m_Press.x;
  long const dy = at.y - m_Press.y;
  IMPN_RectT<long> band = m_Frame;
  long const bottom = m_Frame.Bottom();
  long const right = m_Frame.Right();
  switch (m_Mode) {
    case kIMPN_ToolFrameTop:
      // Frame top 10, height 20 (bottom 30), dragged with dy 25: top becomes min(35, 28) = 28 and
      // height 2.
      band.top = std::min(m_Frame.top + dy, bottom - kThinnest);
      band.height = bottom - band.top;
      break;
    case kIMPN_ToolFrameBottom:
      band.height = std::max(bottom + dy, m_Frame.top + kThinnest) - m_Frame.top;
      break;
    case kIMPN_ToolFrameLeft:
      band.left = std::min(m_Frame.left + dx, right - kThinnest);
      band.width = right - band.left;
      break;
    case kIMPN_ToolFrameRight:
      band.width = std::max(right + dx, m_Frame.left + kThinnest) - m_Frame.left;
      break;
    case kIMPN_ToolFrameInside:
      // Dragging inside moves the whole frame without resizing it. The moved frame is not held on
      // the image.
      band.top += dy;
      band.left += dx;
      break;
    default: {
      IMPN_PointT<long> end = at;
      if (square) {
        // The smaller distance is used and each direction is kept: press (10, 10), pointer (4, 30)
        // gives side 6 and end (4, 16).
        long const side = std::min(std::labs(dx), std::labs(dy));
        end = IMPN_PointT<long>(m_Press.x + (dx < 0 ? -side : side),
                                m_Press.y + (dy < 0 ? -side : side));
      }
      band = Spanning(m_Press, end);
      break;
    }
  }
  m_Band = band;
  // Any move sets this, including one that returns to the press.
  m_Moved = true;
  return band;
}

IMPN_RectT<long> CKRX_BandTracking::Release(IMPN_PointT<long> pointer) const {
  bool const atPress = m_Click == CKRX_BandClick::kReleasedAtPress && pointer == m_Press;
  // An empty rectangle results when nothing moved, when a kReleasedAtPress tool is released
  // exactly at the press, or when the band has no area.
  if (!m_Moved || atPress || m_Band.width <= 0 || m_Band.height <= 0)
    return IMPN_RectT<long>();
  return m_Band;
}

// ---------------------------------------------------------------------------------------------
// Guides and the unit origin

bool CKRX_MarkerDrag::MoveTo(IMPN_PointT<long> at) {
  // The first move always returns true, even to the default point. After that, a repeat of the
  // same point returns false so nothing is redrawn.
  if (m_Placed && at == m_Marker)
    return false;
  m_Marker = at;
  m_Placed = true;
  return true;
}
