// A window's title as WM_NAME holds it: Latin-1 as STRING, the rest as compound text in a UTF-8
// segment, which a window manager shows as the title reads.
#include "iStandInX11Text.h"

#include <gtest/gtest.h>

namespace {

TEST(X11TitleText, LatinOneGoesAsStringAndTheRestAsACompoundUtf8Segment) {
  struct Case {
    const char* title;
    const char* bytes;
    bool compound;
  };
  const Case cases[] = {
      {"Job Browser", "Job Browser", false},
      {"", "", false},
      {"Épreuve 1", "\xC9preuve 1", false},  // Latin-1 as its own bytes
      {"Job \xE2\x80\xA2 Sheet 1", "\x1b%GJob \xE2\x80\xA2 Sheet 1\x1b%@", true},  // the bullet
      {"\xE5\x8D\xB0 \xF0\x9F\x96\xA8", "\x1b%G\xE5\x8D\xB0 \xF0\x9F\x96\xA8\x1b%@", true},
      // Broken sequences and control characters are left out; what is valid stays.
      {"A\xC3\x28"
       "B\xE2\x80",
       "A(B", false},
      {"a\x01\x1b"
       "b\xE2\x80\xA2",
       "\x1b%Gab\xE2\x80\xA2\x1b%@", true},
      {"\xC0\xAF\xED\xA0\x80x", "x", false},  // an overlong form and a surrogate
  };
  for (const Case& c : cases) {
    const standin_x11::TitleProperty property = standin_x11::TitlePropertyOf(c.title);
    EXPECT_EQ(c.bytes, property.bytes) << c.title;
    EXPECT_EQ(c.compound, property.compound) << c.title;
  }
}

}  // namespace
