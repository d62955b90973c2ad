/*
 * Shows caution alerts whose texts come from localised string keys. Each text is kept in a holder
 * that releases it once the dialog call returns.
 */
#include "MKRX/iMKRX_Alert.h"

#include "PPXA/PPXA_MessageDialog.h"
#include "USTR/USTR_LocalizedString.h"

iMKRX_LocalizedText::iMKRX_LocalizedText(CFStringRef key)
    : m_Text(iUSTR_GetLocalizedCFString(key)) {}

void iMKRX_ShowWarning(CFStringRef messageKey, CFStringRef explanation) {
  iMKRX_LocalizedText const message(messageKey);
  PPXA::MessageDialog::ShowWarning(message.Get(), explanation, nullptr, nullptr, nullptr);
}

void iMKRX_ShowWarningByKeys(CFStringRef messageKey, CFStringRef explanationKey) {
  // The temporary text lives to the end of the full expression, so the explanation stays valid
  // through the dialog call.
  iMKRX_ShowWarning(messageKey, iMKRX_LocalizedText(explanationKey).Get());
}

void iMKRX_ShowRejectedFilesWarning(long rejected) {
  using StringHolder = PPXA::iPPXA_CFHolder<CFStringRef>;
  StringHolder message;
  StringHolder explanation;
  // Only a count of exactly one gets the singular texts. Zero and every larger count take the
  // plural format, filled in with the count.
  if (rejected == 1) {
    message.Reset(iUSTR_GetLocalizedCFString(CFSTR("CKRX_PreviewFileNotAdded")));
    explanation.Reset(iUSTR_GetLocalizedCFString(CFSTR("CKRX_PreviewFileIgnoredExp")));
  } else {
    iMKRX_LocalizedText const format(CFSTR("CKRX_PreviewFilesNotAdded"));
    message.Reset(
        CFStringCreateWithFormat(nullptr, nullptr, format.Get(), static_cast<int>(rejected)));
    explanation.Reset(iUSTR_GetLocalizedCFString(CFSTR("CKRX_PreviewFilesIgnoredExp")));
  }
  PPXA::MessageDialog::ShowWarning(message.Get(), explanation.Get(), nullptr, nullptr, nullptr);
}
