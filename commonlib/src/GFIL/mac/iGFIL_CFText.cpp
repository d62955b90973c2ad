/*
 * Converts text between GLIB_WString and CFString, copying one UTF-16 unit per character, and adds
 * the Mac error code to message text. A null CFString becomes an empty string.
 */
#include "GFIL/mac/iGFIL_CFText.h"

#include <string>
#include <vector>

GLIB_WString iGFIL_WStringFromCFString(CFStringRef text) {
  if (text == nullptr)
    return GLIB_WString();
  CFIndex length = CFStringGetLength(text);
  std::vector<UniChar> units(static_cast<std::size_t>(length));
  // An empty string skips the copy, so nothing is read from a zero-length range.
  if (length > 0)
    CFStringGetCharacters(text, CFRangeMake(0, length), units.data());
  return GLIB_WString(units.begin(), units.end());
}

CFStringRef iGFIL_CreateCFString(const GLIB_WString& text) {
  std::vector<UniChar> units(text.begin(), text.end());
  return CFStringCreateWithCharacters(kCFAllocatorDefault, units.data(),
                                      static_cast<CFIndex>(units.size()));
}

GLIB_String iGFIL_WithErrorCode(const GLIB_String& message, OSErr err) {
  // For example, "Open failed" with code -43 becomes "Open failed; MacOS error code: -43".
  return message + "; MacOS error code: " + GLIB_String(std::to_string(err));
}
