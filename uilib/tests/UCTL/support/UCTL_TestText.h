// Readable expectations in the control tests: ASCII test texts as 16-bit strings.
#pragma once

#include "USTR/USTR_String.h"

#include <string>

inline USTR_String U(char const* text) {
  return USTR_NStringToUString(std::string(text));
}
