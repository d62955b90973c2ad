#include "MKRX/MKRX_OriginView.h"

#include "MKRX/MKRX_CursorManager.h"
#include "MKRX/MKRX_SheetView.h"
#include "PPXA/PPXA_DragTask.h"

#include <HIToolbox/CarbonEvents.h>
#include <HIToolbox/Events.h>

namespace {

// The part a press that did not move reports: a click, which the hit handler counts.
constexpr ControlPartCode kClickPart = 1;

}  // namespace

void MKRX_OriginView::InstallEventHandlers() {
  EventTargetRef target = SysEventTarget();
  PPx::ControlDrawDoer::Install(target);
  PPx::ControlHitDoer::Install(target);
  PPx::ControlHitTestDoer::Install(target);
  PPx::ControlTrackDoer::Install(target);
}

void MKRX_OriginView::SetView(MKRX_SheetView* view) {
  m_View = view;
  SetNeedsDisplay();
}

OSStatus MKRX_OriginView::DoControlTrack(PPx::SysCarbonEvent& event, ControlRef, CGPoint const&,
                                         UInt32, ControlActionUPP, ControlPartCode& part) {
  MKRX_CursorManager::SetSetOriginCursor();
  EventRecord record;
  ConvertEventRefToEventRecord(event.GetEventRef(), &record);
  if (WaitMouseMoved(record.where)) {
    Rect const none = {0, 0, 0, 0};
    PPXA::DragTask drag(event, none, 1, MKRX_SheetView::kOriginFlavor, nullptr, 0, 0);
    part = PPXA::kiPPXA_WholeViewPart;
  } else {
    part = kClickPart;
  }
  MKRX_CursorManager::SetArrowCursor();
  return noErr;
}

OSStatus MKRX_OriginView::DoControlHit(PPx::SysCarbonEvent&, ControlRef, ControlPartCode part,
                                       UInt32) {
  static UInt32 sClickCount = 0;
  static UInt32 sLastTickCount = 0;
  static UInt32 sDoubleClickTime = 0;
  // Only clicks count: the hit after a drag of the origin is no click, and must neither reset
  // the new origin nor make the next click a double one.
  if (part != kClickPart)
    return eventNotHandledErr;
  UInt32 const now = TickCount();
  sDoubleClickTime = GetDblTime();
  if (sDoubleClickTime < now - sLastTickCount)
    sClickCount = 1;
  else
    ++sClickCount;
  OSStatus result = eventNotHandledErr;
  if (sClickCount == 2 && m_View != nullptr) {
    m_View->ResetUnitOrigin();
    result = noErr;
  }
  sLastTickCount = TickCount();
  return result;
}

OSStatus MKRX_OriginView::DoControlDraw(PPx::SysCarbonEvent&, ControlRef, ControlPartCode,
                                        RgnHandle, CGContextRef cg) {
  DrawPlacard();
  if (m_View == nullptr)
    return noErr;
  HIRect const bounds = Bounds();
  CGFloat const w = bounds.size.width;
  CGFloat const h = bounds.size.height;
  CGContextSaveGState(cg);
  CGContextSetRGBStrokeColor(cg, 0, 0, 0, 1);
  CGContextSetLineWidth(cg, 1);
  CGContextSetShouldAntialias(cg, false);
  // The corner's right and bottom edges.
  CGContextBeginPath(cg);
  CGContextMoveToPoint(cg, w - 1, 0);
  CGContextAddLineToPoint(cg, w - 1, h);
  CGContextAddLineToPoint(cg, 0, h);
  CGContextStrokePath(cg);
  // A dotted cross a third of the way in.
  CGFloat const dots[2] = {1, 1};
  CGContextSetLineDash(cg, 0, dots, 2);
  CGContextBeginPath(cg);
  CGContextMoveToPoint(cg, w / 3, 0);
  CGContextAddLineToPoint(cg, w / 3, h);
  CGContextMoveToPoint(cg, 0, h / 3);
  CGContextAddLineToPoint(cg, w, h / 3);
  CGContextStrokePath(cg);
  CGContextRestoreGState(cg);
  return noErr;
}
