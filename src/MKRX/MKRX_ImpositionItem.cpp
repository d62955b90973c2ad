/*
 * Shows an imposition job as a registry-browser row. Its item column shows the job's title, and
 * its info column is drawn as a count of the job's signatures with singular and plural texts.
 * Opening the row opens windows for all its sheets, and its children are one row per signature.
 */
#include "IMPN/IMPN_Imposition.h"
#include "IMPN/IMPN_Signature.h"
#include "MKRX/MKRX_RegistryBrowser.h"
#include "MKRX/MKRX_RegistryItem.h"
#include "MKRX/MKRX_SheetWindowManager.h"
#include "PPXA/iPPXA_CFHolder.h"
#include "MKRX/iMKRX_CountText.h"

MKRX_ImpositionItem::MKRX_ImpositionItem(IMPN_Imposition* job)
    : MKRX_RegistryItem(job, 0x496D706E),  // 'Impn'
      m_Job(job) {}

OSStatus MKRX_ImpositionItem::GetSetData(DataBrowserPropertyID property,
                                         DataBrowserItemDataRef itemData, Boolean setValue) {
  // Set requests and every other column fall back to the generic registry row.
  if (setValue || property != kMKRX_ItemColumn)
    return MKRX_RegistryItem::GetSetData(property, itemData, setValue);
  PPXA::iPPXA_CFHolder<CFStringRef> const text(NewText(m_Job->GetTitle().c_str()));
  // A title that cannot be converted leaves the cell empty but still reports success.
  return text.Get() ? SetDataBrowserItemDataText(itemData, text.Get()) : noErr;
}

OSStatus MKRX_ImpositionItem::CustomDrawItem(DataBrowserPropertyID property,
                                             DataBrowserItemState itemState, CGRect const& rect,
                                             CGContextRef context) {
  if (property != kMKRX_InfoColumn)
    return eventNotHandledErr;
  PPXA::iPPXA_CFHolder<CFStringRef> const text(
      iMKRX_NewCountText(static_cast<long>(m_Job->GetSignatures().size()), CFSTR("CKRX_Signature"),
                         CFSTR("CKRX_Signatures")));
  return DrawInfoText(itemState, rect, context, text.Get());
}

void MKRX_ImpositionItem::OpenItem() {
  std::vector<IMPN_Sheet*> sheets;
  m_Job->GetAllSheets(sheets);
  // A job with no sheets opens nothing.
  if (!sheets.empty())
    MKRX_SheetWindowManager::CreateSheetWindows(sheets);
}

void MKRX_ImpositionItem::AddChildrenToBrowser() {
  for (IMPN_Signature* signature : m_Job->GetSignatures())
    GetBrowser()->InsertItem(new MKRX_SignatureItem(signature), this);
}
