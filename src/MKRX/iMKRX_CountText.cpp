/*
 * Builds a count followed by its localised singular or plural word, as a new string the caller
 * owns.
 */
#include "MKRX/iMKRX_CountText.h"

#include "MKRX/iMKRX_Alert.h"

CFStringRef iMKRX_NewCountText(long count, CFStringRef singularKey, CFStringRef pluralKey) {
  iMKRX_LocalizedText const word(count == 1 ? singularKey : pluralKey);
  return CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%d %@"), static_cast<int>(count),
                                  word.Get());
}
