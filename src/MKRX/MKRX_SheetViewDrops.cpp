// What drops on the sheet view: guide lines (from a ruler or moved within the view), the unit
// origin (from the rulers' corner) and preview files, with a tracking line on an overlay while a
// guide or the origin is over the view.
#include "MKRX/MKRX_SheetView.h"

#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "GLIB/GLIB_Exception.h"
#include "GLIB/GLIB_Math.h"
#include "IMPN/IMPN_Preferences.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_SheetReference.h"
#include "IMPN/IMPN_Surface.h"
#include "MKRX/MKRX_DrawContext.h"
#include "MKRX/MKRX_SheetWindow.h"
#include "MKRX/iMKRX_FileReferences.h"
#include "MKRX/iMKRX_OverlayWindow.h"
#include "PPXA/PPXA_ViewUtils.h"
#include "TIFX/TIFX_Exception.h"
#include "TIFX/TIFX_KRXFile.h"

#include <HIToolbox/Drag.h>

#include <algorithm>

namespace {

bool HasFlavor(DragRef drag, DragItemRef item, FlavorType flavor) {
  FlavorFlags flags = 0;
  return GetFlavorFlags(drag, item, flavor, &flags) == noErr;
}

GFIL_FileSpecVector FileSpecsOf(IMPN_Surface const& surface) {
  GFIL_FileSpecVector specs;
  for (IMPN_Separation* separation : surface.GetSeparations())
    specs.push_back(separation->GetFileSpec());
  return specs;
}

bool IsValidPreviewFile(GFIL_FileSpec const& spec) {
  TIFX_KRXFile file(spec);
  bool valid = false;
  try {
    file.Open();
    valid = file.IsValid();
  } catch (TIFX_FileIOException const&) {
    valid = false;
  }
  file.Close();
  return valid;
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
      double const z = kIMPN_ZoomFactor[m_ZoomLevel];
      double const x = m_DropPosition.x / z;
      double const y = m_DropPosition.y / z;
      double const w = static_cast<double>(m_Sheet->GetImageWidth(kIMPN_ZoomLevel1to1));
      double const l = static_cast<double>(m_Sheet->GetImageLength(kIMPN_ZoomLevel1to1));
      bool const acrossScreen = m_GuideByte != 0;
      double position = 0;
      bool horizontal = true;
      switch (m_Rotation) {
        case 90:
          position = acrossScreen ? y : l - x;
          horizontal = !acrossScreen;
          break;
        case 180:
          position = acrossScreen ? l - y : w - x;
          horizontal = acrossScreen;
          break;
        case 270:
          position = acrossScreen ? w - y : x;
          horizontal = !acrossScreen;
          break;
        default:
          position = acrossScreen ? y : x;
          horizontal = acrossScreen;
          break;
      }
      IMPN_GuideLines& guides = ViewedGuideLines();
      (horizontal ? guides.horizontal : guides.vertical).insert(MATH_Round(position));
    }
  } else if (m_OriginDrag) {
    if (placed && m_Sheet != nullptr) {
      // A point of the turned image the view shows, where the rulers and read-outs count from.
      double const z = kIMPN_ZoomFactor[m_ZoomLevel];
      m_UnitOriginX = MATH_Round(m_DropPosition.x / z);
      m_UnitOriginY = MATH_Round(m_DropPosition.y / z);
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
  GFIL_FileSpecVector valid;
  for (GFIL_FileSpec const& spec : specs)
    if (IsValidPreviewFile(spec))
      valid.push_back(spec);
  if (valid.empty() || m_Sheet == nullptr)
    return;

  GFIL_FileSpecVector front = FileSpecsOf(m_Sheet->GetFrontSurface());
  GFIL_FileSpecVector back = FileSpecsOf(m_Sheet->GetBackSurface());
  GFIL_FileSpecVector& viewed = m_PageFlipped ? back : front;
  for (GFIL_FileSpec const& spec : valid)
    if (std::find_if(viewed.begin(), viewed.end(), GFIL_HasFileSpecMacOS(spec)) == viewed.end())
      viewed.push_back(spec);

  IMPN_SheetReference const sheet(new IMPN_Sheet(front, back));
  WindowRef window = GetSysView() ? HIViewGetWindow(GetSysView()) : nullptr;
  if (MKRX_SheetWindow* owner = window ? MKRX_SheetWindow::GetObject(window) : nullptr)
    owner->ResetSheet(sheet.Get());
  else
    SetSheet(sheet.Get());
}
