/*
 * Keeps the application's text encoding in one atomic, starting at Mac Roman; the seam setter
 * swaps it and returns the previous value.
 */
#include <Carbon/TextCommon.h>

#include <atomic>
#include "../iStandInSeam.h"

namespace {
std::atomic<TextEncoding> g_applicationEncoding{kTextEncodingMacRoman};
}

TextEncoding GetApplicationTextEncoding() {
  return g_applicationEncoding.load();
}

TextEncoding standin_seam::SetApplicationTextEncoding(TextEncoding encoding) {
  return g_applicationEncoding.exchange(encoding);
}
