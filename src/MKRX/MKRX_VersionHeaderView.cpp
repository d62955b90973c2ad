/*
 * Lays out and draws the column labels above the version matrix. Each label sits in a strip tilted
 * up by the label angle, and the strips start kPitch apart along the view's bottom edge.
 * UpdateLabelLength takes the room left for text from the view's frame. GetSizeInfo takes the
 * tallest useful height from the longest label. DrawLabels paints the strips and their text in a
 * rotated coordinate system that is shifted by the scroll offset.
 */
#include "MKRX/MKRX_VersionHeaderView.h"

#include "MKRX/MKRX_DrawContext.h"

#include <algorithm>
#include <cmath>

namespace {

// A label upright (90 degrees) keeps this much of the view's width free.
constexpr long kUprightMargin = 24;

// π comes from acos(-1), so 45 degrees gives about 0.785.
double Radians(float degrees) {
  return degrees * std::acos(-1.0) / 180;
}

}  // namespace

void MKRX_VersionHeaderView::UpdateLabelLength() {
  HIRect const frame = Frame();
  // sin 0 is zero, so the slanted formula below would divide by zero; a flat label gets no length
  // instead.
  if (m_LabelAngle == 0) {
    m_LabelLength = 0;
  } else if (m_LabelAngle == 90) {
    // The upright case takes the length from the width, less kUprightMargin: a view 124 wide gives
    // 100.
    m_LabelLength = static_cast<long>(frame.size.width) - kUprightMargin;
  } else {
    double const r = Radians(m_LabelAngle);
    // height / sin r is the strip's length from the bottom edge to the top edge. cos r × kPitch is
    // the part before the text starts, the same as textStart in DrawLabels. At 45 degrees and
    // height 100 this is about 141.4 − 0.707 × kPitch.
    m_LabelLength = static_cast<long>(frame.size.height / std::sin(r) - kPitch * std::cos(r));
  }
}

void MKRX_VersionHeaderView::GetSizeInfo(HISize& current, HISize& minimum, HISize& maximum) const {
  current = Frame().size;
  minimum = CGSizeMake(kMinimumWidth, kMinimumHeight);
  // The longest label's vertical rise at the angle, with a negative length taken as 0. For
  // example, 200 at 45 degrees gives 141.
  long const high =
      static_cast<long>(std::max(0L, m_MaximumLabelLength) * std::sin(Radians(m_LabelAngle)));
  // The width may grow to the largest extent, and the height never drops below kMinimumHeight.
  maximum = CGSizeMake(MKRX_VersionMatrixView::kLargestExtent,
                       std::max(kMinimumHeight, static_cast<CGFloat>(high)));
}

void MKRX_VersionHeaderView::DrawLabels(CKRX_Context& portable) {
  MKRX_DrawContext& context = MKRX_DrawContext::Of(portable);
  CGContextRef const cg = context.Get();
  double const r = Radians(m_LabelAngle);
  CGFloat const angle = static_cast<CGFloat>(r);
  CGFloat const height = Frame().size.height;
  // A strip is as thick as a column is wide along the view's bottom edge, and reaches the top.
  CGFloat const thickness = static_cast<CGFloat>(std::sin(r) * kPitch);
  // The slanted length from the bottom edge to the top edge.
  CGFloat const length = static_cast<CGFloat>(height / std::sin(r));
  long textHeight = 0;
  long descent = 0;
  TextMetrics(textHeight, descent);
  // Centres the text height across the strip's thickness, lifted by the descent.
  CGFloat const baseline = (thickness - static_cast<CGFloat>(textHeight)) / 2 + descent;
  CGFloat const textStart = static_cast<CGFloat>(std::cos(r) * kPitch);

  CGContextSaveGState(cg);
  // The origin moves to the bottom-left corner, shifted left by the scroll offset so the labels
  // follow the matrix. The rotation then turns the x axis along the strip.
  CGContextTranslateCTM(cg, static_cast<CGFloat>(-m_ScrollOffset), height);
  CGContextRotateCTM(cg, -angle);
  for (USTR_String const& label : m_Labels) {
    context.SetRGBFillColor(MKRX_VersionMatrixView::kCellColor, MKRX_VersionMatrixView::kOpaque);
    // The grey strip, then a line along its foot edge that divides it from its neighbour.
    CGContextFillRect(cg, CGRectMake(0, 0, length, thickness));
    context.SetRGBStrokeColor(MKRX_VersionMatrixView::kLineColor, MKRX_VersionMatrixView::kOpaque);
    CGContextBeginPath(cg);
    CGContextMoveToPoint(cg, 0, 0);
    CGContextAddLineToPoint(cg, length, 0);
    CGContextStrokePath(cg);

    // The inner save confines the translate and mirror to this label's text, so the step to the
    // next strip starts again from this strip's foot.
    CGContextSaveGState(cg);
    CGContextTranslateCTM(cg, 0, thickness);
    context.MirrorAboutXAxis();
    CGContextSetTextPosition(cg, textStart, baseline);
    DrawLabel(cg, label);
    CGContextRestoreGState(cg);

    // The next strip starts one column further along the bottom edge.
    CGContextRotateCTM(cg, angle);
    // Undoing the rotation first makes this kPitch step run along the bottom edge rather than
    // along the slanted strip; the rotation after it restores the slant.
    CGContextTranslateCTM(cg, kPitch, 0);
    CGContextRotateCTM(cg, -angle);
  }
  // Leaves the caller's context as it was.
  CGContextRestoreGState(cg);
}
