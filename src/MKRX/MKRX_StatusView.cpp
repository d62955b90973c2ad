/*
 * Draws a sheet view's status bar: the placard first, then two icons (the work style's and the
 * pages' orientation's), then the zoom ratio and the preferred unit's localized name on one shared
 * baseline. SetView moves the frame-changed listener from the old view to the new one. Each
 * drawing records the zoom and turn it showed, so a later frame change redraws only when one of
 * them differs. Icons come from the system icon registry under the program's creator code; a type
 * of 0 or an icon that cannot be found leaves that slot empty.
 */
#include "MKRX/MKRX_StatusView.h"

#include "CKRX/CKRX_QuarterTurn.h"
#include "IMPN/IMPN_Preferences.h"
#include "IMPN/IMPN_ZoomLevel.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_SheetViewMessages.h"
#include "MKRX/MKRX_Signatures.h"
#include "PPXA/iPPXA_CFHolder.h"
#include "UMAC/UMAC_CGThemeText.h"
#include "UMAC/UMAC_IconRef.h"
#include "USTR/USTR_LocalizedString.h"

#include <HIServices/Icons.h>

namespace {

// The plot flags for an icon in its ordinary state, passed to PlotIconRefInContext.
constexpr PlotIconRefFlags kNormalPlot = 0;

}  // namespace

// This view handles only drawing and hit testing, and both doers are installed on the view's own
// event target.
void MKRX_StatusView::InstallEventHandlers() {
  EventTargetRef target = SysEventTarget();
  PPx::ControlDrawDoer::Install(target);
  PPx::ControlHitTestDoer::Install(target);
}

// The old view is unregistered first, so none of its messages reach this bar afterwards. The new
// view is heard only when it is non-null, which keeps m_View non-null inside
// DoSheetViewFrameChanged. SetNeedsDisplay runs even for null, so the bar then redraws with the
// placard alone.
void MKRX_StatusView::SetView(MKRX_SheetView* view) {
  if (m_View != nullptr)
    m_View->Dispatcher().Unregister(this);
  m_View = view;
  SetNeedsDisplay();
  if (m_View != nullptr)
    m_View->Dispatcher().Register(
        new GLIB_Callback<MKRX_StatusView, MKRX_SheetViewFrameChangedMessage>(
            this, &MKRX_StatusView::DoSheetViewFrameChanged));
}

// m_View is not checked here because this callback is registered only while a view is set.
void MKRX_StatusView::DoSheetViewFrameChanged(MKRX_SheetViewFrameChangedMessage const&) {
  // A scroll changes nothing shown here.
  if (m_View->GetZoomLevel() != m_DrawnZoomLevel || m_View->GetRotation() != m_DrawnRotation)
    SetNeedsDisplay();
}

OSType MKRX_StatusView::WorkStyleIcon(long workStyle) {
  switch (workStyle) {
    case 0:
      return 0x536E676C;  // 'Sngl' single sided
    case 1:
      return 0x53687457;  // 'ShtW' sheetwise
    case 2:
      return 0x50657266;  // 'Perf' perfector
    case 3:
      return 0x5754726E;  // 'WTrn' work and turn
    case 4:
      return 0x57546D62;  // 'WTmb' work and tumble
    default:
      return 0;
  }
}

OSType MKRX_StatusView::OrientationIcon(long rotation, long pageOrientation) {
  // By the quarters the view turns the pages on from upright.
  static OSType const kIcons[] = {
      0x50675570,  // 'PgUp'
      0x50675274,  // 'PgRt'
      0x5067446E,  // 'PgDn'
      0x50674C66,  // 'PgLf'
  };
  // The difference of the two turns picks one of the four table entries. A view turned by exactly
  // the turn the pages need to stand upright leaves no turn and gives the first icon.
  CKRX_QuarterTurn const fromUpright =
      CKRX_QuarterTurn::FromDegrees(rotation) - CKRX_QuarterTurn::ToShowUpright(pageOrientation);
  return kIcons[fromUpright.Quarters()];
}

CFStringRef MKRX_StatusView::UnitNameKey(long units) {
  static CFStringRef const kKeys[kIMPN_UnitCount] = {
      CFSTR("CKRX_pt"), CFSTR("CKRX_p"), CFSTR("CKRX_in"), CFSTR("CKRX_mm"), CFSTR("CKRX_cm")};
  // Unit numbers outside 0 to kIMPN_UnitCount - 1 give null, and the caller then draws no unit
  // name.
  return units >= 0 && units < kIMPN_UnitCount ? kKeys[units] : nullptr;
}

void MKRX_StatusView::PlotIcon(CGContextRef context, OSType type, CGRect const& rect) const {
  // A type of 0, or a failed registry lookup, returns without drawing, so that icon slot stays
  // blank while the next slot still moves on.
  if (type == 0)
    return;
  IconRef icon = nullptr;
  if (GetIconRef(kOnSystemDisk, kMKRX_Creator, type, &icon) != noErr || icon == nullptr)
    return;
  // The icon is held by UMAC_IconRef for the plot that follows.
  UMAC_IconRef const held(icon);
  RGBColor const white = {0xFFFF, 0xFFFF, 0xFFFF};
  PlotIconRefInContext(context, &rect, kAlignNone, kTransformNone, &white, kNormalPlot, held.Get());
}

OSStatus MKRX_StatusView::DoControlDraw(PPx::SysCarbonEvent&, ControlRef, ControlPartCode,
                                        RgnHandle, CGContextRef cg) {
  // The placard is drawn even when there is no view or sheet, before the early return.
  DrawPlacard();
  if (m_View == nullptr || m_View->GetSheet() == nullptr)
    return noErr;
  IMPN_Sheet const& sheet = *m_View->GetSheet();
  // Recording what this drawing shows lets DoSheetViewFrameChanged skip the redraw after a scroll.
  m_DrawnZoomLevel = m_View->GetZoomLevel();
  m_DrawnRotation = m_View->GetRotation();
  HIRect const bounds = Bounds();
  // The saved state is restored at the end, so the flip below does not carry into later drawing.
  CGContextSaveGState(cg);
  // y grows upwards from the bottom edge.
  CGContextTranslateCTM(cg, 0, bounds.size.height);
  CGContextScaleCTM(cg, 1, -1);

  CGFloat const midY = CGRectGetMidY(bounds);
  // Each icon is centred on the mid line. In a bar 22 high, the 16-point icon starts at y = 11 - 8
  // = 3 and at x = 8. Each later slot is kIconStep further right.
  CGRect rect = CGRectMake(bounds.origin.x + kMargin, midY - kIconSize / 2, kIconSize, kIconSize);
  PlotIcon(cg, WorkStyleIcon(sheet.GetWorkStyle()), rect);
  rect.origin.x += kIconStep;
  PlotIcon(cg, OrientationIcon(m_View->GetRotation(), sheet.GetOrientation()), rect);
  rect.origin.x += kIconStep;

  UMAC_CGThemeText text;
  text.SetFont(kThemeSmallSystemFont);
  long ascent = 0;
  long descent = 0;
  text.GetTextMetrics(&ascent, &descent);
  // Centres the ascent-less-descent span on the mid line. With ascent 10, descent 3 and midY 11,
  // the baseline is 11 - 3.5 = 7.5.
  CGFloat const baseline = midY - static_cast<CGFloat>(ascent - descent) / 2;

  PPXA::iPPXA_CFHolder<CFStringRef> const zoom(CFStringCreateWithCString(
      nullptr, kIMPN_ZoomLevelName[m_View->GetZoomLevel()], kCFStringEncodingMacRoman));
  CGContextSetTextPosition(cg, rect.origin.x, baseline);
  if (zoom.Get() != nullptr)
    text.DrawText(cg, zoom.Get(), 0, 0);
  // The unit name starts kTextGap after where the zoom text left the pen. When no zoom text was
  // drawn, it starts after the zoom slot's own start.
  CGFloat const unitX = CGContextGetTextPosition(cg).x + kTextGap;
  if (CFStringRef key = UnitNameKey(IMPN_Preferences::sm_PreferredLinearUnits)) {
    PPXA::iPPXA_CFHolder<CFStringRef> const unit(iUSTR_GetLocalizedCFString(key));
    CGContextSetTextPosition(cg, unitX, baseline);
    text.DrawText(cg, unit.Get(), 0, 0);
  }
  CGContextRestoreGState(cg);
  return noErr;
}
