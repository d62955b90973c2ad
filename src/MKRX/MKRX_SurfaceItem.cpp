/*
 * Represents a surface as a row in the registry browser. The item column shows the front or back
 * long name, the info column a count of the surface's separations, and opening the row inserts one
 * child row per separation.
 */
#include "IMPN/IMPN_Surface.h"
#include "MKRX/MKRX_RegistryBrowser.h"
#include "MKRX/MKRX_RegistryItem.h"
#include "MKRX/iMKRX_Alert.h"
#include "PPXA/iPPXA_CFHolder.h"
#include "MKRX/iMKRX_CountText.h"

MKRX_SurfaceItem::MKRX_SurfaceItem(IMPN_Surface* surface, bool front)
    : MKRX_RegistryItem(surface, 0x53757266),  // 'Surf'
      m_Surface(surface),
      m_Front(front) {}

OSStatus MKRX_SurfaceItem::GetSetData(DataBrowserPropertyID property,
                                      DataBrowserItemDataRef itemData, Boolean setValue) {
  // Setting values, and every column other than the item column, go to the base item.
  if (setValue || property != kMKRX_ItemColumn)
    return MKRX_RegistryItem::GetSetData(property, itemData, setValue);
  iMKRX_LocalizedText const text(m_Front ? CFSTR("CKRX_SurfaceLongNameFront")
                                         : CFSTR("CKRX_SurfaceLongNameBack"));
  // A long name that cannot be found leaves the cell empty but still reports success.
  return text.Get() ? SetDataBrowserItemDataText(itemData, text.Get()) : noErr;
}

OSStatus MKRX_SurfaceItem::CustomDrawItem(DataBrowserPropertyID property,
                                          DataBrowserItemState itemState, CGRect const& rect,
                                          CGContextRef context) {
  if (property != kMKRX_InfoColumn)
    return eventNotHandledErr;
  PPXA::iPPXA_CFHolder<CFStringRef> const text(
      iMKRX_NewCountText(static_cast<long>(m_Surface->GetSeparations().size()),
                         CFSTR("CKRX_Separation"), CFSTR("CKRX_Separations")));
  return DrawInfoText(itemState, rect, context, text.Get());
}

void MKRX_SurfaceItem::AddChildrenToBrowser() {
  // The browser receives a new item for each separation, in the surface's own order.
  for (IMPN_Separation* separation : m_Surface->GetSeparations())
    GetBrowser()->InsertItem(new MKRX_SeparationItem(separation), this);
}
