/*
 * Exercises the CoreFoundation string calls through three helpers. UnitsOf copies a string's
 * UTF-16 units out. Decode builds a string from C bytes and returns its units, or the marker
 * u"<null>" when creation fails. Encode turns UTF-16 back into bytes through CFStringGetBytes,
 * under a buffer limit and a loss byte. The tests cover decoding tables, MacRoman round trips,
 * partial and lossy encoding, size queries, reference counting against a live-object count,
 * injected creation failures, comparison flags and the application text encoding.
 */
#include <Carbon/TextCommon.h>
#include <CoreFoundation/CFString.h>
#include <StandInTest/CoreFoundation.h>
#include <StandInTest/Drawing.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads the length twice, once to size the vector and once for the range, so the copy covers the
// whole string. Each UniChar becomes one char16_t, so a character outside the BMP stays as its two
// surrogate units.
std::u16string UnitsOf(CFStringRef text) {
  std::vector<UniChar> units(static_cast<std::size_t>(CFStringGetLength(text)));
  CFStringGetCharacters(text, CFRangeMake(0, CFStringGetLength(text)), units.data());
  return std::u16string(units.begin(), units.end());
}

// A creation failure is mapped to the text u"<null>" so that table rows can expect a failure the
// same way as a result. A string that really decoded to those six characters would look the same.
std::u16string Decode(const char* bytes, CFStringEncoding encoding) {
  CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, bytes, encoding);
  if (text == nullptr) {
    return u"<null>";
  }
  const std::u16string units = UnitsOf(text);
  // The units now live in the returned std::u16string, so the CFString can go.
  CFRelease(text);
  return units;
}

// Converts the whole range, writing at most maxBufLen bytes, and returns only the bytes reported
// written. When converted is given, it receives the count of UTF-16 units converted. That count
// can be lower than units.size() when the buffer fills, or when a unit cannot be encoded and
// lossByte is 0.
std::string Encode(const std::u16string& units, CFStringEncoding encoding, UInt8 lossByte,
                   CFIndex maxBufLen, CFIndex* converted = nullptr) {
  CFStringRef text = CFStringCreateWithCharacters(kCFAllocatorDefault,
                                                  reinterpret_cast<const UniChar*>(units.data()),
                                                  static_cast<CFIndex>(units.size()));
  std::vector<UInt8> buffer(static_cast<std::size_t>(maxBufLen) + 1);
  CFIndex used = 0;
  const CFIndex count = CFStringGetBytes(text, CFRangeMake(0, CFStringGetLength(text)), encoding,
                                         lossByte, false, buffer.data(), maxBufLen, &used);
  if (converted != nullptr) {
    *converted = count;
  }
  CFRelease(text);
  // Uses used, the bytes written, rather than count, which counts UTF-16 units; for the emoji case
  // those are 4 and 2.
  return std::string(buffer.begin(), buffer.begin() + used);
}

TEST(CFStringDecoding, EncodingsTable) {
  struct Case {
    const char* bytes;
    CFStringEncoding encoding;
    std::u16string expected;
  };
  // Each row pairs NUL-terminated input bytes with the UTF-16 units expected, with u"<null>"
  // standing for a rejected input.
  const Case cases[] = {
      {"A\x80\xBD\xDB\xFF", kCFStringEncodingMacRoman, u"A\u00c4\u03a9\u20ac\u02c7"},
      {"\xA5\xC9\xD2", kCFStringEncodingMacRoman, u"\u2022\u2026\u201c"},
      {"\x80\x9F\xE9", kCFStringEncodingWindowsLatin1, u"\u20ac\u0178\u00e9"},
      {"\x80\xE9", kCFStringEncodingISOLatin1, u"\u0080\u00e9"},
      {"ab", kCFStringEncodingASCII, u"ab"},
      {"\xC3", kCFStringEncodingASCII, u"<null>"},
      {"\xC3\xA9\xF0\x9F\x98\x80", kCFStringEncodingUTF8, u"\u00e9\U0001F600"},
      {"\xC0\x80", kCFStringEncodingUTF8, u"<null>"},      // over-long
      {"\xED\xA0\x80", kCFStringEncodingUTF8, u"<null>"},  // encoded surrogate
      {"\xC3", kCFStringEncodingUTF8, u"<null>"},          // cut short
      {"x", 0x7777, u"<null>"},                            // unsupported
  };
  for (const Case& c : cases) {
    // Streaming the raw bytes names the failing row in the message.
    EXPECT_EQ(c.expected, Decode(c.bytes, c.encoding)) << c.bytes;
  }
}

// Every byte from 0x80 to 0xFF must decode to exactly one unit and encode back to that same single
// byte with no loss byte.
TEST(CFStringDecoding, MacRomanHighHalfRoundTripsWholly) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    // The second element is the terminator that CFStringCreateWithCString reads up to.
    const char bytes[2] = {static_cast<char>(byte), 0};
    const std::u16string units = Decode(bytes, kCFStringEncodingMacRoman);
    ASSERT_EQ(1u, units.size());
    EXPECT_EQ(std::string(1, static_cast<char>(byte)),
              Encode(units, kCFStringEncodingMacRoman, 0, 4))
        << byte;
  }
  // This unit encodes onto a byte whose decoding, per the first table row, is a different unit, so
  // encoding accepts more than the inverse of decoding.
  EXPECT_EQ("\xBD", Encode(u"\u2126", kCFStringEncodingMacRoman, 0, 4));  // ohm sign
}

TEST(CFStringEncoding, LossByteAndWholeCharacters) {
  CFIndex converted = 0;
  // With '?' as the loss byte, the unencodable middle unit becomes '?' and all three units count
  // as converted.
  EXPECT_EQ("a?b", Encode(u"a\u4e2db", kCFStringEncodingMacRoman, '?', 10, &converted));
  EXPECT_EQ(3, converted);
  // With loss byte 0, conversion stops at the first unit MacRoman cannot hold, so only "a" is
  // written and 1 unit is converted.
  EXPECT_EQ("a", Encode(u"a\u4e2db", kCFStringEncodingMacRoman, 0, 10, &converted));
  EXPECT_EQ(1, converted);
  // Each é takes two UTF-8 bytes. A 3-byte limit fits the first (2 bytes) but not the second (4 in
  // total), and no character is split, so 1 unit converts.
  EXPECT_EQ("\xC3\xA9", Encode(u"\u00e9\u00e9", kCFStringEncodingUTF8, 0, 3, &converted));
  EXPECT_EQ(1, converted);
  // The emoji is one character made of two surrogate units and four bytes; converted counts units,
  // hence 2.
  EXPECT_EQ("\xF0\x9F\x98\x80", Encode(u"\U0001F600", kCFStringEncodingUTF8, 0, 8, &converted));
  EXPECT_EQ(2, converted);
  // A lone high surrogate has no UTF-8 form, so the loss byte replaces it.
  EXPECT_EQ("?", Encode(std::u16string(1, u'\xD800'), kCFStringEncodingUTF8, '?', 8));
}

TEST(CFStringEncoding, CountingWithoutBufferAndMaximumSizes) {
  // The literal holds four characters, the last taking two bytes in UTF-8.
  CFStringRef text = CFSTR("caf\xC3\xA9");
  CFIndex used = 0;
  // A null buffer with length 0 only counts: all 4 units would convert, and used reports the 5
  // bytes they would need.
  EXPECT_EQ(4, CFStringGetBytes(text, CFRangeMake(0, 4), kCFStringEncodingUTF8, 0, false, nullptr,
                                0, &used));
  EXPECT_EQ(5, used);
  // Maximum sizes scale per UTF-16 unit, one byte for MacRoman and three for UTF-8, so 4 units
  // give 4 and 12. An unsupported encoding gives kCFNotFound.
  EXPECT_EQ(4, CFStringGetMaximumSizeForEncoding(4, kCFStringEncodingMacRoman));
  EXPECT_EQ(12, CFStringGetMaximumSizeForEncoding(4, kCFStringEncodingUTF8));
  EXPECT_EQ(kCFNotFound, CFStringGetMaximumSizeForEncoding(4, 0x7777));

  char cString[8];
  // Eight bytes hold the four MacRoman bytes plus the terminator.
  EXPECT_TRUE(CFStringGetCString(text, cString, sizeof cString, kCFStringEncodingMacRoman));
  EXPECT_STREQ("caf\x8E", cString);
  // A 4-byte buffer leaves no room for the terminator after four characters, so the call reports
  // failure.
  EXPECT_FALSE(CFStringGetCString(text, cString, 4, kCFStringEncodingMacRoman));
  EXPECT_EQ(nullptr, CFStringGetCStringPtr(text, kCFStringEncodingMacRoman));
}

TEST(CFStringObjects, RetainReleaseAndConstantStrings) {
  // Counts are taken relative to the current live total, so objects left by earlier tests do not
  // matter.
  const long alive = StandIn_CFLiveObjectCount();
  CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, "x", kCFStringEncodingASCII);
  EXPECT_EQ(alive + 1, StandIn_CFLiveObjectCount());
  EXPECT_EQ(CFStringGetTypeID(), CFGetTypeID(text));
  CFRetain(text);
  // Create gave one reference and CFRetain another; the two releases bring the live count back to
  // where it started.
  EXPECT_EQ(2, CFGetRetainCount(text));
  CFRelease(text);
  CFRelease(text);
  EXPECT_EQ(alive, StandIn_CFLiveObjectCount());

  // CFSTR gives one shared object per literal, so equal literals compare equal as pointers.
  EXPECT_EQ(CFSTR("same"), CFSTR("same"));
  CFRelease(CFSTR("same"));  // constant strings survive a release
  EXPECT_EQ(4, CFStringGetLength(CFSTR("same")));
}

TEST(CFStringObjects, InjectedCreationFailures) {
  // Arms two failures. Each creation call uses up one, whichever function it is, and the third
  // call succeeds.
  StandIn_CFStringFailNextCreations(2);
  EXPECT_EQ(nullptr, CFStringCreateWithCString(nullptr, "a", kCFStringEncodingASCII));
  const UniChar unit = 'a';
  EXPECT_EQ(nullptr, CFStringCreateWithCharacters(nullptr, &unit, 1));
  CFStringRef text = CFStringCreateWithCharacters(nullptr, &unit, 1);
  ASSERT_NE(nullptr, text);
  CFRelease(text);
}

TEST(CFStringObjects, CompareLiterallyOrIgnoringCase) {
  CFStringRef upper = CFSTR("FILE:///TMP/CAF\xC3\x89");
  CFStringRef lower = CFSTR("file:///tmp/caf\xC3\xA9");
  EXPECT_EQ(kCFCompareEqualTo, CFStringCompare(lower, lower, 0));
  // Literal comparison orders uppercase before lowercase, so upper is less than lower.
  EXPECT_EQ(kCFCompareLessThan, CFStringCompare(upper, lower, 0));
  EXPECT_EQ(kCFCompareGreaterThan, CFStringCompare(lower, upper, 0));
  // Case-insensitive plus nonliteral comparison makes the two strings equal, including the
  // accented last character.
  EXPECT_EQ(kCFCompareEqualTo,
            CFStringCompare(upper, lower, kCFCompareCaseInsensitive | kCFCompareNonliteral));
  // When one string is a case-insensitive prefix of the other, the shorter sorts first.
  EXPECT_EQ(kCFCompareLessThan,
            CFStringCompare(CFSTR("ab"), CFSTR("ABC"), kCFCompareCaseInsensitive));
  EXPECT_EQ(kCFCompareGreaterThan,
            CFStringCompare(CFSTR("b"), CFSTR("A"), kCFCompareCaseInsensitive));
}

TEST(ApplicationTextEncoding, MacRomanUnlessConfigured) {
  EXPECT_EQ(static_cast<TextEncoding>(kTextEncodingMacRoman), GetApplicationTextEncoding());
  // The setter returns the encoding it replaces.
  EXPECT_EQ(static_cast<TextEncoding>(kTextEncodingMacRoman),
            StandIn_SetApplicationTextEncoding(kCFStringEncodingUTF8));
  EXPECT_EQ(static_cast<TextEncoding>(kCFStringEncodingUTF8), GetApplicationTextEncoding());
  // Restores MacRoman so that later tests see the default again.
  StandIn_SetApplicationTextEncoding(kTextEncodingMacRoman);
}

}  // namespace
