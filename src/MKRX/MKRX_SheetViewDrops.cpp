// What drops on the sheet view: guide lines (from a ruler or moved within the view), the unit
// origin (from the rulers' corner) and preview files, with a tracking line on an overlay while a
// guide or the origin is over the view.
#include "MKRX/MKRX_SheetView.h"

#include "CKRX/CKRX_DropMerge.h"
#include "CKRX/CKRX_DropPlacement.h"
#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "GLIB/GLIB_Exception.h"
#include "IMPN/IMPN_Preferences.h"
#include "IMPN/IMPN_SheetReference.h"
#include "MKRX/MKRX_DrawContext.h"
#include "MKRX/MKRX_SheetWindow.h"
#include "MKRX/iMKRX_FileReferences.h"
#include "MKRX/iMKRX_OverlayWindow.h"
#include "PPXA/PPXA_ViewUtils.h"

#include <HIToolbox/Drag.h>

namespace {

bool HasFlavor(DragRef drag, DragItemRef item, FlavorType flavor) {
  FlavorFlags flags = 0;
  return GetFlavorFlags(drag, item, flavor, &flags) == noErr;
}

}  // namespace

OSStatus MKRX_SheetView::DoControlDragEnter(PPx::SysCarbonEvent& event, ControlRef, DragRef drag) {
  UInt16 count = 0;
  CountDragItems(drag, &count);
  Boolean acceptable = true;
  for (UInt16 index = 1; index <= count; ++index) {
    DragItemRef item = 0;
    GetDragItemReferenceNumber(drag, index, &item);
    m_GuideDrag = HasFlavor(drag, item, kGuideFlavor);
    m_OriginDrag = HasFlavor(drag, item, kOriginFlavor);
    m_FileDrag = HasFlavor(drag, item, kFileFlavor);
    if (!m_GuideDrag && !m_OriginDrag && !m_FileDrag) {
      acceptable = false;
      break;
    }
    if (m_GuideDrag) {
      Size size = 1;
      GetFlavorData(drag, item, kGuideFlavor, &m_GuideByte, &size, 0);
    }
  }
  event.SetParameter(kEventParamControlWouldAcceptDrop, typeBoolean, acceptable);
  if (acceptable)
    m_DragOverlay =
        std::make_unique<iMKRX_OverlayWindow>(HIViewGetWindow(GetSysView()), GetSysView());
  m_CursorPosition = IMPN_PointT<long>(kNoPosition, kNoPosition);
  m_DropPosition = m_CursorPosition;
  return noErr;
}

OSStatus MKRX_SheetView::DoControlDragWithin(PPx::SysCarbonEvent&, ControlRef, DragRef drag) {
  Point mouse;
  Point pinned;
  GetDragMouse(drag, &mouse, &pinned);
  CGPoint viewPoint = CGPointMake(mouse.h, mouse.v);
  PPXA::ViewUtils::GlobalToHIViewPoint(GetSysView(), viewPoint, &viewPoint);
  CGPoint const image = ViewToImagePoint(viewPoint);
  m_CursorPosition = IMPN_PointT<long>(static_cast<long>(image.x), static_cast<long>(image.y));
  m_DropPosition = m_CursorPosition;

  m_ShowHorizontalLine = (m_GuideDrag && m_GuideByte != 0) || m_OriginDrag;
  m_ShowVerticalLine = (m_GuideDrag && m_GuideByte == 0) || m_OriginDrag;
  CGContextRef cg = m_DragOverlay ? m_DragOverlay->GetCGContext() : nullptr;
  if (cg != nullptr && (m_ShowHorizontalLine || m_ShowVerticalLine)) {
    m_DragOverlay->Erase();
    MKRX_DrawContext context(cg);
    context.SetStrokeColor(IMPN_Preferences::sm_ToolTrackingColor);
    CGContextSetShouldAntialias(cg, false);
    HIRect bounds;
    HIViewGetBounds(GetSysView(), &bounds);
    CGContextBeginPath(cg);
    if (m_ShowHorizontalLine) {
      CGContextMoveToPoint(cg, 0, viewPoint.y);
      CGContextAddLineToPoint(cg, bounds.size.width, viewPoint.y);
    }
    if (m_ShowVerticalLine) {
      CGContextMoveToPoint(cg, viewPoint.x, 0);
      CGContextAddLineToPoint(cg, viewPoint.x, bounds.size.height);
    }
    CGContextStrokePath(cg);
    CGContextFlush(cg);
  }
  UpdateCursorInfo(viewPoint);
  return noErr;
}

OSStatus MKRX_SheetView::DoControlDragLeave(PPx::SysCarbonEvent&, ControlRef, DragRef) {
  m_ShowHorizontalLine = false;
  m_ShowVerticalLine = false;
  m_DragOverlay.reset();
  m_CursorPosition = IMPN_PointT<long>(kNoPosition, kNoPosition);
  RefreshView();
  return noErr;
}

OSStatus MKRX_SheetView::DoControlDragReceive(PPx::SysCarbonEvent&, ControlRef, DragRef drag) {
  // The drag leaves the view before it drops, so the drop lands where the drag was last within
  // it; a drop that never was within would land far outside the sheet, and is ignored.
  bool const placed = m_DropPosition.x != kNoPosition && m_DropPosition.y != kNoPosition;
  if (m_GuideDrag) {
    if (placed && m_Sheet != nullptr) {
      CKRX_PlacedGuide const guide =
          CKRX_GuideAt(m_GuideByte != 0, m_DropPosition, kIMPN_ZoomFactor[m_ZoomLevel], ViewTurn(),
                       static_cast<double>(m_Sheet->GetImageWidth(kIMPN_ZoomLevel1to1)),
                       static_cast<double>(m_Sheet->GetImageLength(kIMPN_ZoomLevel1to1)));
      IMPN_GuideLines& guides = ViewedGuideLines();
      (guide.horizontal ? guides.horizontal : guides.vertical).insert(guide.position);
    }
  } else if (m_OriginDrag) {
    if (placed && m_Sheet != nullptr) {
      IMPN_PointT<long> const origin =
          CKRX_UnitOriginAt(m_DropPosition, kIMPN_ZoomFactor[m_ZoomLevel]);
      m_UnitOriginX = origin.x;
      m_UnitOriginY = origin.y;
    }
  } else if (m_FileDrag) {
    // Items that name no file are left out like invalid files; the others are still added.
    try {
      GFIL_FileSpecVector specs = iMKRX_FileSpecsFromDrag(drag);
      AddFilesFromDrag(specs);
    } catch (GLIB_Exception const&) {
      // The drop adds nothing; it is done with.
    }
  }
  RefreshView();
  return noErr;
}

void MKRX_SheetView::AddFilesFromDrag(GFIL_FileSpecVector& specs) {
  if (m_Sheet == nullptr)
    return;
  IMPN_SheetReference const sheet = CKRX_SheetFromDrop(
      m_Sheet.Get(), m_PageFlipped, specs, CKRX_DropDuplicates::kViewedSurface,
      [](GFIL_FileSpec const& a, GFIL_FileSpec const& b) { return GFIL_HasFileSpecMacOS(a)(b); });
  if (!sheet)
    return;
  WindowRef window = GetSysView() ? HIViewGetWindow(GetSysView()) : nullptr;
  if (MKRX_SheetWindow* owner = window ? MKRX_SheetWindow::GetObject(window) : nullptr)
    owner->ResetSheet(sheet.Get());
  else
    SetSheet(sheet.Get());
}
