/*
 * Draws the version matrix and tells the label views when it changes. SetSheet caches the version
 * and separation counts, and each List call sizes and orients the scrollable image from those
 * counts times kCellSize. Every relist and every successful scroll sends a kMatrixViewChanged
 * command event carrying the image origin to the header and shoulder targets. Drawing fills the
 * visible area grey, then draws one row per separation of the front surface and, unless the work
 * style repeats the front, of the back. In version order, the whole drawing is rotated and
 * mirrored so rows become columns.
 */
#include "MKRX/MKRX_VersionMatrixView.h"

#include "CKRX/CKRX_VersionLabelView.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Sheet.h"
#include "MKRX/MKRX_DrawContext.h"
#include "PPXA/iPPXA_Boundary.h"

#include <cmath>

namespace {

// Dots and bars keep this far from the cell's edges.
constexpr CGFloat kInset = 6;

// The back carries the front's plates.
constexpr std::uint16_t kWorkAndTurn = 3;
constexpr std::uint16_t kWorkAndTumble = 4;

double const kPi = std::acos(-1.0);

// When this holds, the back's separations are not drawn, so a work-and-turn or work-and-tumble
// sheet does not list the same plates twice.
bool BackRepeatsFront(IMPN_Sheet const& sheet) {
  return sheet.GetWorkStyle() == kWorkAndTurn || sheet.GetWorkStyle() == kWorkAndTumble;
}

}  // namespace

void MKRX_VersionMatrixView::SetEventTargets(EventTargetRef header, EventTargetRef shoulder) {
  m_HeaderTarget = header;
  m_ShoulderTarget = shoulder;
}

void MKRX_VersionMatrixView::SetSheet(IMPN_Sheet* sheet, bool byVersion) {
  m_Sheet = sheet;
  // A null sheet gives zero counts and an empty image. The version count includes the common
  // entry.
  m_VersionCount = sheet ? static_cast<long>(sheet->GetVersionNames().size()) : 0;
  m_SeparationCount = sheet ? static_cast<long>(CKRX_VersionRows(*sheet).size()) : 0;
  if (byVersion)
    ListByVersion();
  else
    ListBySeparation();
}

void MKRX_VersionMatrixView::ListBySeparation() {
  m_ByVersion = false;
  // Example: 4 version entries and 6 separations give an image 84 wide and 126 tall.
  SetImageSize(static_cast<float>(m_VersionCount * kCellSize),
               static_cast<float>(m_SeparationCount * kCellSize), false);
  SendVersionMatrixViewChangedEvent();
  SetNeedsDisplay();
}

void MKRX_VersionMatrixView::ListByVersion() {
  m_ByVersion = true;
  // The transpose: the same sheet gives an image 126 wide and 84 tall.
  SetImageSize(static_cast<float>(m_SeparationCount * kCellSize),
               static_cast<float>(m_VersionCount * kCellSize), false);
  SendVersionMatrixViewChangedEvent();
  SetNeedsDisplay();
}

OSStatus MKRX_VersionMatrixView::DoScrollableScrollTo(PPx::SysCarbonEvent& event,
                                                      const CGPoint& origin) {
  // Only a successful scroll notifies the label views, so they move exactly when the image does.
  OSStatus const status = PPXA::ScrollableView::DoScrollableScrollTo(event, origin);
  if (status == noErr)
    SendVersionMatrixViewChangedEvent();
  return status;
}

void MKRX_VersionMatrixView::SendVersionMatrixViewChangedEvent() {
  EventRef event = nullptr;
  // If the event cannot be created, nothing is sent.
  if (CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, GetCurrentEventTime(),
                  kEventAttributeNone, &event) != noErr)
    return;
  HICommand command = {};
  command.commandID = kMatrixViewChanged;
  HIPoint const origin = ImageOrigin();
  // The event goes out only when both parameters are set, and it is released on every path after
  // it was created.
  if (SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command) ==
          noErr &&
      SetEventParameter(event, kEventParamOrigin, typeHIPoint, sizeof origin, &origin) == noErr) {
    // A target left null, as before SetEventTargets, is skipped.
    for (EventTargetRef target : {m_HeaderTarget, m_ShoulderTarget})
      if (target != nullptr)
        SendEventToEventTarget(event, target);
  }
  ReleaseEvent(event);
}

OSStatus MKRX_VersionMatrixView::DoControlDraw(RgnHandle, CGContextRef cg) {
  // Exceptions are logged and turned into a status rather than escaping into the toolbox.
  try {
    MKRX_DrawContext context(cg);
    CGPoint const origin = ImageOrigin();
    CGSize const size = ViewSize();
    context.SetRGBFillColor(kCellColor, kOpaque);
    CGContextFillRect(cg, CGRectMake(origin.x, origin.y, size.width, size.height));
    if (m_Sheet != nullptr)
      DrawMatrix(context);
    return noErr;
  } catch (...) {
    return PPXA::LogCaughtException("MKRX_VersionMatrixView::DoControlDraw");
  }
}

void MKRX_VersionMatrixView::DrawMatrix(MKRX_DrawContext& context) {
  CGContextRef const cg = context.Get();
  // With kCellSize 21 and an inset of 6, the dot is 9 × 9 at (6, 6). A row 84 long gives a bar 72
  // wide and 9 high.
  CGRect const cell = CGRectMake(0, 0, kCellSize, kCellSize);
  CGRect const dot = CGRectInset(cell, kInset, kInset);
  CGSize const image = ImageSize();
  // In version order the drawing is transposed, so a row runs along the image's height.
  CGFloat const along = m_ByVersion ? image.height : image.width;
  CGRect const bar = CGRectMake(kInset, kInset, along - 2 * kInset, dot.size.height);

  CGContextSaveGState(cg);
  if (m_ByVersion) {
    // Everything below is drawn transposed: rows become columns.
    CGContextRotateCTM(cg, static_cast<CGFloat>(-kPi / 2));
    context.MirrorAboutYAxis();
    CGContextTranslateCTM(cg, 0, -1);
  }
  DrawMatrixForSurface(context, m_Sheet->GetFrontSurface().GetSeparations(), cell, bar, dot);
  // The back's rows continue below the front's, because the row translation from the front
  // persists within this saved state.
  if (!BackRepeatsFront(*m_Sheet))
    DrawMatrixForSurface(context, m_Sheet->GetBackSurface().GetSeparations(), cell, bar, dot);
  CGContextRestoreGState(cg);
}

void MKRX_VersionMatrixView::DrawMatrixForSurface(MKRX_DrawContext& context,
                                                  std::vector<IMPN_Separation*> const& separations,
                                                  CGRect cell, CGRect const& bar, CGRect dot) {
  CGContextRef const cg = context.Get();
  // Half the dot's height, 4.5 here. It serves both as the dot's radius and as the bar's corner
  // radius.
  CGFloat const radius = bar.size.height / 2;
  std::vector<USTR_String> const& versions = m_Sheet->GetVersionNames();
  for (IMPN_Separation const* separation : separations) {
    IMPN_RGBColor8 ink;
    separation->GetInk().GetColor(ink);
    // A common separation gets a full row of grid cells and then one bar across it, instead of
    // dots.
    if (separation->IsCommonToAllVersions()) {
      for (long column = 0; column < m_VersionCount; ++column) {
        DrawGridCell(context, cell);
        cell.origin.x += kCellSize;
      }
      // Each row starts again at x 0.
      cell.origin.x = 0;
      CGContextSetShouldAntialias(cg, true);
      context.SetFillColor(ink);
      context.FillRoundRect(bar, static_cast<float>(radius));
    } else {
      for (USTR_String const& version : versions) {
        DrawGridCell(context, cell);
        // The loop walks the version names themselves, and the dot is drawn at the centre of the
        // dot rectangle only for the versions this separation has.
        if (separation->HasVersion(version)) {
          CGContextSetShouldAntialias(cg, true);
          context.SetFillColor(ink);
          CGContextBeginPath(cg);
          CGContextAddArc(cg, CGRectGetMidX(dot), CGRectGetMidY(dot), radius, 0,
                          static_cast<CGFloat>(2 * kPi), 0);
          CGContextFillPath(cg);
        }
        cell.origin.x += kCellSize;
        dot.origin.x += kCellSize;
      }
      cell.origin.x = 0;
      dot.origin.x = kInset;
    }
    // Moves down one row for the next separation.
    CGContextTranslateCTM(cg, 0, kCellSize);
  }
}

void MKRX_VersionMatrixView::DrawGridCell(MKRX_DrawContext& context, CGRect const& cell) const {
  CGContextRef const cg = context.Get();
  // The grid is drawn without antialiasing; the dots and bars turn it back on.
  CGContextSetShouldAntialias(cg, false);
  context.SetRGBFillColor(kCellColor, kOpaque);
  CGContextFillRect(cg, cell);
  // Transposed, the line lands on the shared edge of the neighbouring cells.
  CGFloat const right = CGRectGetMaxX(cell) - (m_ByVersion ? 0 : 1);
  context.SetRGBStrokeColor(kLineColor, kOpaque);
  CGContextBeginPath(cg);
  CGContextMoveToPoint(cg, cell.origin.x, cell.origin.y);
  // Only the top and right edges are stroked; neighbouring cells supply the remaining edges.
  CGContextAddLineToPoint(cg, right, cell.origin.y);
  CGContextAddLineToPoint(cg, right, CGRectGetMaxY(cell));
  CGContextStrokePath(cg);
}
