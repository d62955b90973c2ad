/*
 * Shows one separation as a leaf row of the job browser. GetSetData answers the text columns with
 * the file name, the print time and a localized resolution, and it hands setting and any other
 * property to the registry item. CustomDrawItem draws the info column itself as an ink square, an
 * ink-type icon and the ink's name.
 */
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Tools.h"
#include "MKRX/MKRX_RegistryBrowser.h"
#include "MKRX/MKRX_RegistryItem.h"
#include "MKRX/iMKRX_Alert.h"
#include "MKRX/iMKRX_InkSquare.h"
#include "PPXA/iPPXA_CFHolder.h"
#include "UMAC/UMAC_TextUtils.h"
#include "USTR/USTR_LocalizedString.h"
#include "USTR/USTR_String.h"

#include <CoreGraphics/CGContext.h>

#include <cstdlib>
#include <string>

namespace {

constexpr CGFloat kSquare = 16;

}  // namespace

MKRX_SeparationItem::MKRX_SeparationItem(IMPN_Separation* separation)
    : MKRX_RegistryItem(separation, 0x5365706E),  // 'Sepn'
      m_Separation(separation) {
  UnknownInkIcon();
}

IconRef MKRX_SeparationItem::UnknownInkIcon() {
  return iMKRX_UnknownInkIcon();
}

// Setting is left to the base. When a CF string cannot be made, the cell stays empty and noErr is
// returned.
OSStatus MKRX_SeparationItem::GetSetData(DataBrowserPropertyID property,
                                         DataBrowserItemDataRef itemData, Boolean setValue) {
  if (setValue)
    return MKRX_RegistryItem::GetSetData(property, itemData, setValue);
  switch (property) {
    case kMKRX_ItemColumn: {
      PPXA::iPPXA_CFHolder<CFStringRef> const text(
          UMAC_WStringToCFString(m_Separation->GetFileSpec().Name()));
      return text.Get() ? SetDataBrowserItemDataText(itemData, text.Get()) : noErr;
    }
    case kMKRX_PrintTimeColumn: {
      LongDateTime const seconds =
          static_cast<LongDateTime>(IMPN_Tools::DateTimeToSeconds(m_Separation->GetPrintTime()));
      return SetDataBrowserItemDataLongDateTime(itemData, &seconds);
    }
    case kMKRX_ResolutionColumn: {
      USTR_StringVector parameters;
      // The resolution is cut to a whole number before it fills the localized template, so 2400.7
      // shows as 2400.
      parameters.push_back(
          USTR_NStringToUString(std::to_string(static_cast<int>(m_Separation->GetResolution()))));
      USTR_String const text = USTR_InstantiateParameters(
          iUSTR_GetLocalizedString(CFSTR("CKRX_ResolutionDPI")), parameters);
      PPXA::iPPXA_CFHolder<CFStringRef> const cf(USTR_UStringToCFString(text));
      return cf.Get() ? SetDataBrowserItemDataText(itemData, cf.Get()) : noErr;
    }
    // Separations never hold children.
    case kDataBrowserItemIsContainerProperty:
      return SetDataBrowserItemDataBooleanValue(itemData, false);
    default:
      return MKRX_RegistryItem::GetSetData(property, itemData, setValue);
  }
}

OSStatus MKRX_SeparationItem::CustomDrawItem(DataBrowserPropertyID property,
                                             DataBrowserItemState itemState, CGRect const& rect,
                                             CGContextRef context) {
  if (property != kMKRX_InfoColumn)
    return eventNotHandledErr;
  // The ink-type icon is looked up once, at first draw, from the transparency at that time.
  if (!m_InkTypeLookedUp) {
    m_InkTypeIcon.Reset(LookUpIcon(m_Separation->IsTransparent() ? 0x49747071     // 'Itpq'
                                                                 : 0x496F7071));  // 'Iopq'
    m_InkTypeLookedUp = true;
  }
  IMPN_Ink const& ink = m_Separation->GetInk();
  if (itemState & kDataBrowserItemIsSelected)
    DrawHilite(rect, context);
  CGContextSaveGState(context);
  // The context is flipped to the row's top-left with y growing down, and the 16-point square is
  // centred. In a 20-point row this gives y = 2; the icon sits at x 20 and the name starts 40
  // points in.
  CGContextTranslateCTM(context, rect.origin.x, rect.origin.y + rect.size.height);
  CGContextScaleCTM(context, 1, -1);
  CGFloat const y = (rect.size.height - kSquare) / 2;
  iMKRX_DrawInkSquare(context, ink, y, GetIconTransform(itemState));
  PlotIcon(context, m_InkTypeIcon.Get(), 20, y, itemState);
  CGContextRestoreGState(context);
  PPXA::iPPXA_CFHolder<CFStringRef> const name(NewText(ink.GetName().c_str()));
  CGRect const textRect =
      CGRectMake(rect.origin.x + 40, rect.origin.y, rect.size.width - 40, rect.size.height);
  return DrawInfoText(itemState, textRect, context, name.Get());
}
