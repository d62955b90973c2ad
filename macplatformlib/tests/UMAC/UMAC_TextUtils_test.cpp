/*
 * Checks the UMAC text conversions between GLIB_WString, CFString, HFSUniStr255 and narrow
 * GLIB_String. The helpers build CFStrings from raw UTF-16 units and read them back, so surrogate
 * pairs and lone halves can be placed unit by unit. A wide character holds one code point. The
 * UTF-16 side writes values above U+FFFF as pairs, and an unpaired surrogate passes through as a
 * single value. The fixture's live-count check makes each test release every CFString it creates.
 */
#include "support/UMAC_LiveCounts.h"
#include "UMAC/UMAC_Exception.h"
#include "UMAC/UMAC_TextUtils.h"

#include <Carbon/TextCommon.h>
#include <StandInTest/CoreFoundation.h>
#include <StandInTest/Drawing.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every test ends with as many CF objects alive as it began with.
class TextUtilsTest : public UMAC_LiveCountsTest {};

// Builds a wide string from code points, so values above 0xFFFF, lone surrogates and out-of-range
// values can be written where a literal could not hold them.
GLIB_WString Wide(std::initializer_list<std::uint32_t> codes) {
  GLIB_WString text;
  for (std::uint32_t const code : codes)
    text.push_back(static_cast<wchar_t>(code));
  return text;
}

// The string is made from exactly these units, so ill-formed UTF-16 such as a lone surrogate
// reaches the conversion unchanged; the caller releases it.
CFStringRef StringOfUnits(std::u16string const& units) {
  return CFStringCreateWithCharacters(kCFAllocatorDefault,
                                      reinterpret_cast<UniChar const*>(units.data()),
                                      static_cast<CFIndex>(units.size()));
}

// CFStringGetLength counts UTF-16 units, so a pair fills two slots here.
std::u16string UnitsOf(CFStringRef text) {
  std::vector<UniChar> units(static_cast<std::size_t>(CFStringGetLength(text)));
  CFStringGetCharacters(text, CFRangeMake(0, CFStringGetLength(text)), units.data());
  return std::u16string(units.begin(), units.end());
}

// Only the first length units are taken; anything after them in the array is ignored.
std::u16string UnitsOf(HFSUniStr255 const& name) {
  return std::u16string(name.unicode, name.unicode + name.length);
}

// A high surrogate joins only with a low one directly after it. Example: D83D D83D DE00 gives D83D
// on its own, then D83D+DE00 as 0x1F600.
TEST_F(TextUtilsTest, CFStringToWideJoinsPairsAndPassesUnpairedSurrogates) {
  struct Case {
    std::u16string units;
    GLIB_WString expected;
  };
  Case const cases[] = {
      {u"", GLIB_WString()},
      {u"Front", GLIB_WString(L"Front")},
      {u"\u00e9\u2022\uffff", GLIB_WString(L"\u00e9\u2022\uffff")},
      {u"\U0001F600", Wide({0x1F600})},
      {u"a\U0001F600b\U0010FFFF", Wide({'a', 0x1F600, 'b', 0x10FFFF})},
      {u"x\xD83D", Wide({'x', 0xD83D})},                 // high surrogate at the end
      {u"\xDE00y", Wide({0xDE00, 'y'})},                 // low surrogate alone
      {u"\xD83D\xD83D\xDE00", Wide({0xD83D, 0x1F600})},  // high before a pair
      {u"\xDE00\xD83D", Wide({0xDE00, 0xD83D})},         // the halves in the wrong order
  };
  for (Case const& c : cases) {
    CFStringRef const text = StringOfUnits(c.units);
    ASSERT_NE(nullptr, text);
    // Pre-filled, so the out-parameter form is shown to replace the content rather than append to
    // it.
    GLIB_WString result(L"old content");
    UMAC_CFStringToWString(result, text);
    EXPECT_EQ(c.expected, result);
    EXPECT_EQ(c.expected, UMAC_CFStringToWString(text));
    // The text stays the caller's.
    EXPECT_EQ(1, CFGetRetainCount(text));
    CFRelease(text);
  }
}

TEST_F(TextUtilsTest, WideToCFStringWritesPairsAndComesBackWhole) {
  struct Case {
    GLIB_WString wide;
    std::u16string units;
  };
  Case const cases[] = {
      {GLIB_WString(), u""},
      {GLIB_WString(L"Cyan \u00e9\u2022"), u"Cyan \u00e9\u2022"},
      {Wide({0x1F600}), u"\U0001F600"},
      {Wide({'K', 0x10000, 0x10FFFF}), u"K\U00010000\U0010FFFF"},
      {Wide({0xD83D, 'z'}), u"\xD83D"
                            u"z"},  // an unpaired surrogate passes
  };
  for (Case const& c : cases) {
    CFStringRef const text = UMAC_WStringToCFString(c.wide);
    ASSERT_NE(nullptr, text);  // empty, not null, for ""
    EXPECT_EQ(c.units, UnitsOf(text));
    EXPECT_EQ(c.wide, UMAC_CFStringToWString(text));
    CFRelease(text);
  }
}

// 0x110000 and 0xFFFFFFFF lie above U+10FFFF, so each becomes one U+FFFD and 'a' between them is
// kept.
TEST_F(TextUtilsTest, WideValuesThatAreNoCharacterBecomeTheReplacement) {
  CFStringRef const text = UMAC_WStringToCFString(Wide({0x110000, 'a', 0xFFFFFFFFu}));
  ASSERT_NE(nullptr, text);
  EXPECT_EQ(u"\uFFFDa\uFFFD", UnitsOf(text));
  CFRelease(text);
}

// Only the next creation is made to fail; the conversion is expected to return null rather than
// throw.
TEST_F(TextUtilsTest, AFailedCreationGivesNull) {
  StandIn_CFStringFailNextCreations(1);
  EXPECT_EQ(nullptr, UMAC_WStringToCFString(GLIB_WString(L"Black")));
}

// The lone low surrogate case shows that the name form also passes unpaired halves through both
// ways.
TEST_F(TextUtilsTest, HFSNamesRoundTripWithPairs) {
  GLIB_WString const cases[] = {
      GLIB_WString(),
      GLIB_WString(L"Sheet1_Black.KRX"),
      Wide({'F', 0x1F600, '.', 'k', 'r', 'x'}),
      Wide({0xDE00, 'q'}),
  };
  for (GLIB_WString const& wide : cases) {
    HFSUniStr255 const name = UMAC_WStringToHFSUniStr(wide);
    EXPECT_EQ(wide, UMAC_HFSUniStrToWString(name));
  }
  HFSUniStr255 const smiley = UMAC_WStringToHFSUniStr(Wide({0x1F600}));
  // The single code point is stored as two units, which is why names above U+FFFF cost two of the
  // 255.
  EXPECT_EQ(u"\U0001F600", UnitsOf(smiley));
}

// 253 units plus a pair is exactly 255 and fits, while 254 plus a pair is 256 and must throw
// rather than be cut.
TEST_F(TextUtilsTest, HFSNamesTakeAtMost255UnitsAndAreNeverCut) {
  // A pair counts as two units.
  GLIB_WString const fitting[] = {GLIB_WString(255, L'n'),
                                  GLIB_WString(253, L'n') + Wide({0x1F600})};
  for (GLIB_WString const& wide : fitting) {
    HFSUniStr255 const name = UMAC_WStringToHFSUniStr(wide);
    EXPECT_EQ(255, name.length);
    EXPECT_EQ(wide, UMAC_HFSUniStrToWString(name));
  }

  GLIB_WString const tooLong[] = {GLIB_WString(256, L'n'),
                                  GLIB_WString(254, L'n') + Wide({0x1F600})};
  for (GLIB_WString const& wide : tooLong) {
    try {
      UMAC_WStringToHFSUniStr(wide);
      ADD_FAILURE() << "a name of 256 units was taken";
    } catch (UMAC_Exception const& e) {
      EXPECT_EQ(1436015u, e.code());
      EXPECT_EQ(GLIB_WString(L"Macintosh Toolbox Error"), GLIB_WString(e.message()));
      // The toolbox error carries -37 as its only detail.
      EXPECT_EQ(GLIB_WString(L"-37"), e.getDetailParameter(0));
      EXPECT_EQ(1u, e.getDetailParameters().size());
    }
  }
}

TEST_F(TextUtilsTest, ARecordClaimingMoreThan255UnitsIsReadAs255) {
  // The record sits inside a larger buffer so that a read past it would find 'X's.
  struct Padded {
    HFSUniStr255 name;
    UniChar beyond[64];
  } padded;
  // The length claims 300 but the array holds 255 units, so reading 300 would pick up 'X's; the
  // result must stop at 255.
  padded.name.length = 300;
  std::fill(std::begin(padded.name.unicode), std::end(padded.name.unicode), UniChar('n'));
  std::fill(std::begin(padded.beyond), std::end(padded.beyond), UniChar('X'));
  EXPECT_EQ(GLIB_WString(255, L'n'), UMAC_HFSUniStrToWString(padded.name));
}

// Characters that have no byte in the application encoding become '?'. After switching to UTF-8,
// the pair comes out as one four-byte sequence and empty text gives an empty string. The previous
// encoding is restored before the strings are released.
TEST_F(TextUtilsTest, NarrowTextIsInTheApplicationEncoding) {
  CFStringRef const latin = StringOfUnits(u"Caf\u00e9 \u2022 \u0416");
  EXPECT_EQ(GLIB_String("Caf\x8E \xA5 ?"), UMAC_CFStringToString(latin));  // Mac Roman
  CFStringRef const smiley = StringOfUnits(u"a\U0001F600");
  CFStringRef const empty = StringOfUnits(u"");
  TextEncoding const previous = StandIn_SetApplicationTextEncoding(kCFStringEncodingUTF8);
  EXPECT_EQ(GLIB_String("Caf\xC3\xA9 \xE2\x80\xA2 \xD0\x96"), UMAC_CFStringToString(latin));
  EXPECT_EQ(GLIB_String("a\xF0\x9F\x98\x80"), UMAC_CFStringToString(smiley));
  EXPECT_EQ(GLIB_String(), UMAC_CFStringToString(empty));
  StandIn_SetApplicationTextEncoding(previous);
  CFRelease(empty);
  CFRelease(smiley);
  CFRelease(latin);
}

}  // namespace
