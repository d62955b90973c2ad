/*
 * A registry browser item for one sheet. In the item column it shows a localized word followed by
 * the sheet's web number. In the info column it draws a work-style icon, an orientation icon and
 * two rows of ink swatches, one for each surface's selected separations. Opening it opens a sheet
 * window, and expanding it adds a surface item for each surface that has separations. Icons are
 * looked up on the first draw only, while the swatches are rebuilt on every draw of the info
 * column.
 */
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Sheet.h"
#include "IMPN/IMPN_Surface.h"
#include "MKRX/MKRX_RegistryBrowser.h"
#include "MKRX/MKRX_RegistryItem.h"
#include "MKRX/MKRX_SheetWindowManager.h"
#include "MKRX/MKRX_Utils.h"
#include "MKRX/iMKRX_Alert.h"
#include "PPXA/iPPXA_CFHolder.h"

#include <CoreGraphics/CGContext.h>

namespace {

// Each icon advances x by 19 and the swatches start 7 further on, so swatches begin at 19 + 19 + 7
// = 45.
constexpr CGFloat kIconStep = 19;
constexpr CGFloat kSwatchGap = 7;

// Only work styles 0 to 4 have an icon type; any other value gives 0, which InitSheetInfo treats
// as no icon.
OSType WorkStyleIconType(std::uint16_t workStyle) {
  static const OSType kTypes[] = {0x536E676C, 0x53687457, 0x50657266, 0x5754726E,
                                  0x57546D62};  // 'Sngl' 'ShtW' 'Perf' 'WTrn' 'WTmb'
  return workStyle < 5 ? kTypes[workStyle] : 0;
}

// Only orientations 0 to 3 have an icon type; any other value gives 0, so no icon is looked up.
OSType OrientationIconType(std::uint16_t orientation) {
  static const OSType kTypes[] = {0x50675570, 0x5067446E, 0x50674C66,
                                  0x50675274};  // 'PgUp' 'PgDn' 'PgLf' 'PgRt'
  return orientation < 4 ? kTypes[orientation] : 0;
}

}  // namespace

MKRX_SheetItem::MKRX_SheetItem(IMPN_Sheet* sheet)
    : MKRX_RegistryItem(sheet, 0x53686574),  // 'Shet'
      m_Sheet(sheet) {}

OSStatus MKRX_SheetItem::GetSetData(DataBrowserPropertyID property, DataBrowserItemDataRef itemData,
                                    Boolean setValue) {
  // Only reads of the item column are answered here; sets and every other column go to the base
  // item.
  if (setValue || property != kMKRX_ItemColumn)
    return MKRX_RegistryItem::GetSetData(property, itemData, setValue);
  iMKRX_LocalizedText const word(CFSTR("CKRX_Web"));
  PPXA::iPPXA_CFHolder<CFStringRef> const text(CFStringCreateWithFormat(
      nullptr, nullptr, CFSTR("%@ %d"), word.Get(), static_cast<int>(m_Sheet->GetWeb())));
  // When formatting fails the cell is left as it was and noErr is still returned.
  return text.Get() ? SetDataBrowserItemDataText(itemData, text.Get()) : noErr;
}

void MKRX_SheetItem::InitSheetInfo() {
  // The flag is set even when a type is 0 or a lookup finds nothing, so the lookup never repeats.
  if (!m_IconsLookedUp) {
    OSType const workStyle = WorkStyleIconType(m_Sheet->GetWorkStyle());
    OSType const orientation = OrientationIconType(m_Sheet->GetOrientation());
    if (workStyle)
      m_WorkStyleIcon.Reset(LookUpIcon(workStyle));
    if (orientation)
      m_OrientationIcon.Reset(LookUpIcon(orientation));
    m_IconsLookedUp = true;
  }
  // A surface with no separations keeps its vector as it was. Otherwise the vector gets one swatch
  // per separation that is switched on, in separation order.
  auto const fill = [this](IMPN_Surface& surface, std::vector<InkSwatch>& swatches) {
    if (!surface.HasSeparations())
      return;
    swatches.clear();
    for (IMPN_Separation* separation : surface.GetSeparations()) {
      // Each separation's ink is initialised only on the first call; the flag is set after both
      // surfaces are filled.
      if (!m_InksInitialised)
        separation->InitInk();
      if (separation->GetSelectedState() != kIMPN_ButtonOn)
        continue;
      IMPN_RGBColor8 colour;
      separation->GetFileInk().GetColor(colour);
      swatches.push_back(
          {MKRX_Utils::RGB8ToRGBColor(colour), separation->GetFileInk().IsUnknown()});
    }
  };
  fill(m_Sheet->GetFrontSurface(), m_FrontSwatches);
  fill(m_Sheet->GetBackSurface(), m_BackSwatches);
  m_InksInitialised = true;
}

OSStatus MKRX_SheetItem::CustomDrawItem(DataBrowserPropertyID property,
                                        DataBrowserItemState itemState, CGRect const& rect,
                                        CGContextRef context) {
  // Other columns return eventNotHandledErr so the browser draws them.
  if (property != kMKRX_InfoColumn)
    return eventNotHandledErr;
  InitSheetInfo();
  if (itemState & kDataBrowserItemIsSelected)
    DrawHilite(rect, context);
  CGContextSaveGState(context);
  // y grows upwards from the cell's bottom edge.
  CGContextTranslateCTM(context, rect.origin.x, rect.origin.y + rect.size.height);
  CGContextScaleCTM(context, 1, -1);
  // The clip keeps swatches that run past the cell's width from drawing outside it.
  CGContextClipToRect(context, CGRectMake(0, 0, rect.size.width, rect.size.height));
  CGFloat x = 0;
  PlotIcon(context, m_WorkStyleIcon.Get(), x, 0, itemState);
  x += kIconStep;
  PlotIcon(context, m_OrientationIcon.Get(), x, 0, itemState);
  x += kIconStep + kSwatchGap;
  CGContextTranslateCTM(context, x, 0);
  // Front swatches sit at y 8 and back swatches at y 0, so with 7-high squares the front row lies
  // just above the back row.
  DrawSwatches(context, m_FrontSwatches, 8);
  DrawSwatches(context, m_BackSwatches, 0);
  CGContextRestoreGState(context);
  return noErr;
}

void MKRX_SheetItem::DrawSwatches(CGContextRef context, std::vector<InkSwatch> const& swatches,
                                  CGFloat y) {
  CGContextSaveGState(context);
  CGContextSetShouldAntialias(context, false);
  CGFloat x = 0;
  for (InkSwatch const& swatch : swatches) {
    // Colour components run from 0 to 65535, so each is scaled into 0 to 1.
    CGFloat const r = swatch.color.red / 65535.0;
    CGFloat const g = swatch.color.green / 65535.0;
    CGFloat const b = swatch.color.blue / 65535.0;
    // Squares are 7 wide and step 8, so the third swatch starts at x 16 with a one-point gap
    // between squares.
    CGRect const square = CGRectMake(x, y, 7, 7);
    if (swatch.unknown) {
      CGContextSetRGBStrokeColor(context, r, g, b, 1);
      // An unknown ink is outlined. The half-point inset keeps the one-point stroke inside its
      // square.
      CGContextStrokeRect(context, CGRectInset(square, 0.5, 0.5));
    } else {
      CGContextSetRGBFillColor(context, r, g, b, 1);
      CGContextFillRect(context, square);
    }
    x += 8;
  }
  CGContextRestoreGState(context);
}

void MKRX_SheetItem::OpenItem() {
  std::vector<IMPN_Sheet*> sheets;
  m_Sheet->GetAllSheets(sheets);
  // An empty list opens nothing.
  if (sheets.empty())
    return;
  MKRX_SheetWindowManager::CreateSheetWindow(sheets.front());
}

void MKRX_SheetItem::AddChildrenToBrowser() {
  // The back surface's item is inserted before the front's. Each is added only when its surface
  // has separations.
  if (m_Sheet->GetBackSurface().HasSeparations())
    GetBrowser()->InsertItem(new MKRX_SurfaceItem(&m_Sheet->GetBackSurface(), false), this);
  if (m_Sheet->GetFrontSurface().HasSeparations())
    GetBrowser()->InsertItem(new MKRX_SurfaceItem(&m_Sheet->GetFrontSurface(), true), this);
}
