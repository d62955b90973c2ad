/*
 * Shows one signature as a browser row. Its name column reads a localized word plus the signature
 * number, and its info column draws a count of its webs. Opening it brings up a window for every
 * sheet, and its children are one sheet item per sheet.
 */
#include "IMPN/IMPN_Sheet.h"
#include "IMPN/IMPN_Signature.h"
#include "MKRX/MKRX_RegistryBrowser.h"
#include "MKRX/MKRX_RegistryItem.h"
#include "MKRX/MKRX_SheetWindowManager.h"
#include "MKRX/iMKRX_Alert.h"
#include "PPXA/iPPXA_CFHolder.h"
#include "MKRX/iMKRX_CountText.h"

MKRX_SignatureItem::MKRX_SignatureItem(IMPN_Signature* signature)
    : MKRX_RegistryItem(signature, 0x5369676E),  // 'Sign'
      m_Signature(signature) {}

OSStatus MKRX_SignatureItem::GetSetData(DataBrowserPropertyID property,
                                        DataBrowserItemDataRef itemData, Boolean setValue) {
  // Setting a value, or reading any column but the name, falls to the base registry item; only
  // reading the name is handled here.
  if (setValue || property != kMKRX_ItemColumn)
    return MKRX_RegistryItem::GetSetData(property, itemData, setValue);
  iMKRX_LocalizedText const word(CFSTR("CKRX_Signature"));
  PPXA::iPPXA_CFHolder<CFStringRef> const text(CFStringCreateWithFormat(
      nullptr, nullptr, CFSTR("%@ %d"), word.Get(), m_Signature->GetNumber()));
  // If formatting fails, the cell is left untouched and noErr is still returned.
  return text.Get() ? SetDataBrowserItemDataText(itemData, text.Get()) : noErr;
}

OSStatus MKRX_SignatureItem::CustomDrawItem(DataBrowserPropertyID property,
                                            DataBrowserItemState itemState, CGRect const& rect,
                                            CGContextRef context) {
  if (property != kMKRX_InfoColumn)
    return eventNotHandledErr;
  PPXA::iPPXA_CFHolder<CFStringRef> const text(iMKRX_NewCountText(
      static_cast<long>(m_Signature->GetSheets().size()), CFSTR("CKRX_Web"), CFSTR("CKRX_Webs")));
  return DrawInfoText(itemState, rect, context, text.Get());
}

void MKRX_SignatureItem::OpenItem() {
  std::vector<IMPN_Sheet*> sheets;
  m_Signature->GetAllSheets(sheets);
  // An empty signature opens nothing, so the manager is never called with no sheets.
  if (!sheets.empty())
    MKRX_SheetWindowManager::CreateSheetWindows(sheets);
}

void MKRX_SignatureItem::AddChildrenToBrowser() {
  for (IMPN_Sheet* sheet : m_Signature->GetSheets())
    GetBrowser()->InsertItem(new MKRX_SheetItem(sheet), this);
}
