/*
 * Sizes and draws the row labels beside the version matrix. UpdateLabelLength gives the room a
 * label has across the view, and GetSizeInfo bounds the view's width by the longest label.
 * DrawLabels paints one strip per label, top to bottom, shifted by the scroll offset. Strip
 * heights, colours and the height limit come from the matrix view's constants, so the rows line up
 * with the matrix.
 */
#include "MKRX/MKRX_VersionShoulderView.h"

#include "MKRX/MKRX_DrawContext.h"

#include <algorithm>

namespace {}  // namespace

void MKRX_VersionShoulderView::UpdateLabelLength() {
  // Example: a frame 100 wide leaves 100 - 2 * 12 = 76 for the label.
  m_LabelLength = static_cast<long>(Frame().size.width) - 2 * kTextMargin;
}

void MKRX_VersionShoulderView::GetSizeInfo(HISize& current, HISize& minimum,
                                           HISize& maximum) const {
  current = Frame().size;
  minimum = CGSizeMake(kMinimumWidth, kMinimumHeight);
  // A negative longest length counts as none, so the widest allowed frame is never narrower than
  // the two margins.
  long const widest = std::max(0L, m_MaximumLabelLength) + 2 * kTextMargin;
  maximum = CGSizeMake(std::max(kMinimumWidth, static_cast<CGFloat>(widest)),
                       MKRX_VersionMatrixView::kLargestExtent);
}

void MKRX_VersionShoulderView::DrawLabels(CKRX_Context& portable) {
  MKRX_DrawContext& context = MKRX_DrawContext::Of(portable);
  CGContextRef const cg = context.Get();
  CGFloat const width = Frame().size.width;
  long textHeight = 0;
  long descent = 0;
  TextMetrics(textHeight, descent);
  // Centres the text in its strip. With a pitch of 20, a text height of 12 and a descent of 3, the
  // baseline sits at 4 + 3 = 7 above the strip's bottom.
  CGFloat const baseline = static_cast<CGFloat>(kPitch - textHeight) / 2 + descent;

  CGContextSaveGState(cg);
  // Rows start at y 0 before scrolling, and shifting by the offset moves them up together with the
  // matrix.
  CGContextTranslateCTM(cg, 0, static_cast<CGFloat>(-m_ScrollOffset));
  // Fills and lines are drawn unantialiased for sharp edges. Text turns antialiasing on inside a
  // nested state, so each strip starts with it off again.
  CGContextSetShouldAntialias(cg, false);
  CGFloat y = 0;
  for (USTR_String const& label : m_Labels) {
    context.SetRGBFillColor(MKRX_VersionMatrixView::kCellColor, MKRX_VersionMatrixView::kOpaque);
    CGContextFillRect(cg, CGRectMake(0, y, width, kPitch));
    context.SetRGBStrokeColor(MKRX_VersionMatrixView::kLineColor, MKRX_VersionMatrixView::kOpaque);
    CGContextBeginPath(cg);
    CGContextMoveToPoint(cg, 0, y);
    CGContextAddLineToPoint(cg, width, y);
    CGContextStrokePath(cg);

    CGContextSaveGState(cg);
    CGContextTranslateCTM(cg, 0, y + kPitch);
    context.MirrorAboutXAxis();
    CGContextSetTextPosition(cg, kTextMargin, baseline);
    CGContextSetShouldAntialias(cg, true);
    DrawLabel(cg, label);
    CGContextRestoreGState(cg);
    y += kPitch;
  }
  CGContextRestoreGState(cg);
}
