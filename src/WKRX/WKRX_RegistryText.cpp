/*
 * Turns string-table texts into wide strings and fills "%i" fields with numbers by a plain
 * character scan.
 */
#include "WKRX/WKRX_RegistryText.h"

#include "USTR/USTR_LocalizedString.h"
#include "USTR/USTR_String.h"

#include <string>

namespace WKRX_RegistryText {

GLIB_WString Localized(unsigned int id) {
  return USTR_UStringToWString(iUSTR_GetLocalizedString(id));
}

GLIB_WString FillNumbers(const GLIB_WString& text, std::initializer_list<long long> numbers) {
  GLIB_WString result;
  auto next = numbers.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // With "%i of %i" and {3, 12}, the result is "3 of 12". With "%%i", the first '%' is copied as
    // is and the second field is filled, giving "%3".
    if (text[i] == L'%' && i + 1 < text.size() && text[i + 1] == L'i' && next != numbers.end()) {
      result += std::to_wstring(*next++);
      ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

}  // namespace WKRX_RegistryText
