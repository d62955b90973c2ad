// The job browser's texts: string-table texts as wide text, and "%i" fields filled in without
// handing a translated text to printf as its format.
#pragma once

#include "GLIB/GLIB_String.h"

#include <initializer_list>

namespace WKRX_RegistryText {

GLIB_WString Localized(unsigned int id);

// Each "%i" of text in turn takes the next number; "%i" fields beyond the numbers stay as they
// are, and nothing else of text is read as a format.
GLIB_WString FillNumbers(const GLIB_WString& text, std::initializer_list<long long> numbers);

}  // namespace WKRX_RegistryText
