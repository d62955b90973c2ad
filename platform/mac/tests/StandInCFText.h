// A CF string's text as UTF-8, for tests to compare.
#pragma once

#include <CoreFoundation/CFString.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::string Utf8(CFStringRef text) {
  std::vector<char> buffer(4 * CFStringGetLength(text) + 1);
  EXPECT_TRUE(CFStringGetCString(text, buffer.data(), static_cast<CFIndex>(buffer.size()),
                                 kCFStringEncodingUTF8));
  return buffer.data();
}
