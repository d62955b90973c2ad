// Counts in words: a number and the localised word for one or for several of what it counts.
#pragma once

#include <CoreFoundation/CFString.h>

// "1 Sheet", "2 Sheets", "0 Sheets": the count and the text of the singular key for exactly one,
// of the plural key otherwise. The caller releases it.
CFStringRef iMKRX_NewCountText(long count, CFStringRef singularKey, CFStringRef pluralKey);
