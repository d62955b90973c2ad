// Fonts, ATS and the Appearance Manager of the stand-in: the family table, theme fonts, theme
// text truncation and the fixed theme colours.
#include "StandInToolboxTest.h"

#include <string>
#include <vector>
#include <StandInTest/Files.h>
#include <StandInTest/Drawing.h>
#include <StandInTest/Views.h>
#include <StandInTest/Appearance.h>

namespace {

// After each test, the family table is reset to its built-in entries and every ATS iterator must
// have been released.
class AppearanceTest : public StandInToolboxTest {
protected:
  void TearDown() override {
    StandIn_ResetFontFamilies();
    EXPECT_EQ(0, StandIn_ATSLiveIteratorCount());
    StandInToolboxTest::TearDown();
  }
  // TruncateThemeText edits its string in place, hence the mutable copy. The caller releases it.
  static CFMutableStringRef Mutable(const char* text) {
    CFStringRef made = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
    CFMutableStringRef copy = CFStringCreateMutableCopy(nullptr, 0, made);
    CFRelease(made);
    return copy;
  }
  static std::u16string Units(CFStringRef text) { return text->Units(); }
};

TEST_F(AppearanceTest, TheFamilyTableIteratesInOrderAndTestsMayExtendIt) {
  // The added family appears after the two built-in families.
  ASSERT_TRUE(StandIn_AddFontFamily("Test Sans", STANDIN_BUNDLED_FONT));
  ATSFontFamilyIterator iterator = nullptr;
  ASSERT_EQ(noErr,
            ATSFontFamilyIteratorCreate(kATSFontContextGlobal, nullptr, nullptr, 0, &iterator));
  std::vector<std::string> names;
  ATSFontFamilyRef family = 0;
  while (ATSFontFamilyIteratorNext(iterator, &family) == noErr) {
    CFStringRef name = nullptr;
    ASSERT_EQ(noErr, ATSFontFamilyGetName(family, 0, &name));
    char buffer[64];
    CFStringGetCString(name, buffer, sizeof buffer, kCFStringEncodingUTF8);
    names.push_back(buffer);
    CFRelease(name);
  }
  EXPECT_EQ((std::vector<std::string>{"Lucida Grande", "DejaVu Sans", "Test Sans"}), names);
  // Once finished, the iterator keeps answering kATSIterationCompleted.
  EXPECT_EQ(kATSIterationCompleted, ATSFontFamilyIteratorNext(iterator, &family));
  ATSFontFamilyIteratorRelease(&iterator);
  // Releasing the iterator also clears the caller's variable.
  EXPECT_EQ(nullptr, iterator);

  CFStringRef name = CFStringCreateWithCString(nullptr, "Test Sans", kCFStringEncodingUTF8);
  const ATSFontRef font = ATSFontFindFromName(name, 0);
  // The font found for a family is numbered by the family's place in the table, so the third
  // family gives 3.
  EXPECT_EQ(3u, font);
  ATSFontMetrics metrics;
  ASSERT_EQ(noErr, ATSFontGetHorizontalMetrics(font, 0, &metrics));
  EXPECT_GT(metrics.ascent, 0.7f);
  EXPECT_LT(metrics.descent, -0.1f);
  // The injected status replaces the next call's result.
  StandIn_FilesFailNext("ATSFontGetHorizontalMetrics", -50);
  EXPECT_EQ(-50, ATSFontGetHorizontalMetrics(font, 0, &metrics));
  StandIn_ResetFontFamilies();
  // After the reset the added family is gone, and the lookup gives 0.
  EXPECT_EQ(0u, ATSFontFindFromName(name, 0));
  CFRelease(name);
}

TEST_F(AppearanceTest, ThemeFontsAreTheSystemFamilyAtFixedSizes) {
  struct Case {
    ThemeFontID id;
    SInt16 size;
  };
  for (const Case& c :
       {Case{kThemeSystemFont, 13}, Case{kThemeSmallSystemFont, 11}, Case{kThemeViewsFont, 12}}) {
    Str255 name = {};
    SInt16 size = 0;
    // Seeded with a non-zero style so that a style left unwritten fails the check.
    Style style = 9;
    ASSERT_EQ(noErr, GetThemeFont(c.id, smSystemScript, name, &size, &style));
    EXPECT_EQ("Lucida Grande", std::string(reinterpret_cast<char*>(name + 1), name[0]));
    EXPECT_EQ(c.size, size);
    EXPECT_EQ(0, style);
  }
  // Id 2 is not one of the theme fonts supported here, and it fails even with null outputs.
  EXPECT_EQ(paramErr, GetThemeFont(2, smSystemScript, nullptr, nullptr, nullptr));
}

TEST_F(AppearanceTest, TruncationCutsAtTheEndOrInTheMiddleUntilTheTextFits) {
  CFMutableStringRef end = Mutable("Separation number one hundred");
  CFMutableStringRef middle = Mutable("Separation number one hundred");
  CFMutableStringRef fits = Mutable("Cyan");
  Boolean truncated = false;
  ASSERT_EQ(noErr,
            TruncateThemeText(end, kThemeSystemFont, kThemeStateActive, 80, truncEnd, &truncated));
  EXPECT_TRUE(truncated);
  // End truncation replaces the tail with U+2026 and keeps the start.
  EXPECT_EQ(u'\u2026', Units(end).back());
  EXPECT_EQ(u"Sep", Units(end).substr(0, 3));
  TruncateThemeText(middle, kThemeSystemFont, kThemeStateActive, 80, truncMiddle, &truncated);
  // Middle truncation keeps the last letter of "hundred" and puts the ellipsis inside.
  EXPECT_EQ(u'd', Units(middle).back());
  EXPECT_NE(std::u16string::npos, Units(middle).find(u'\u2026'));
  Point size = {0, 0};
  GetThemeTextDimensions(middle, kThemeSystemFont, kThemeStateActive, false, &size, nullptr);
  EXPECT_LE(size.h, 80);
  TruncateThemeText(fits, kThemeSystemFont, kThemeStateActive, 80, truncEnd, &truncated);
  EXPECT_FALSE(truncated);
  EXPECT_EQ(u"Cyan", Units(fits));
  // At width 2 the result is empty, not an ellipsis.
  TruncateThemeText(fits, kThemeSystemFont, kThemeStateActive, 2, truncEnd, &truncated);
  EXPECT_EQ(u"", Units(fits));  // not even the ellipsis fits
  CFRelease(end);
  CFRelease(middle);
  CFRelease(fits);
}

TEST_F(AppearanceTest, ThemeColoursAreFixedAndTheThemeCarriesTheHighlight) {
  struct Case {
    bool brush;
    SInt16 id;
    UInt16 red;
  };
  // Each case is a brush or text-colour id and the red component it must give.
  const Case cases[] = {{true, -3, 0xB5B5}, {true, -4, 0xD4D4},  {true, -5, 0x7D7D},
                        {false, 2, 0x7F7F}, {false, 22, 0x7F7F}, {false, -2, 0xFFFF},
                        {false, 1, 0}};
  for (const Case& c : cases) {
    // Seeded with ones so that a colour left unwritten fails the check.
    RGBColor colour{1, 1, 1};
    ASSERT_EQ(noErr, c.brush ? GetThemeBrushAsColor(c.id, 32, true, &colour)
                             : GetThemeTextColor(c.id, 32, true, &colour))
        << c.id;
    EXPECT_EQ(c.red, colour.red) << c.id;
  }
  RGBColor colour;
  EXPECT_EQ(appearanceBadBrushIndexErr, GetThemeBrushAsColor(7, 32, true, &colour));
  EXPECT_EQ(themeBadTextColorErr, GetThemeTextColor(99, 32, true, &colour));

  Collection theme = NewCollection();
  ASSERT_EQ(noErr, GetTheme(theme));
  // The size is passed in and returned: 6 bytes, the three UInt16 components of an RGBColor.
  SInt32 size = 6;
  ASSERT_EQ(noErr, GetTaggedCollectionItem(theme, kThemeHighlightColorTag, 1, &size, &colour));
  EXPECT_EQ(6, size);
  EXPECT_EQ(0xB5B5, colour.red);
  // The theme holds only index 1 of the highlight tag.
  EXPECT_EQ(collectionItemNotFoundErr,
            GetTaggedCollectionItem(theme, kThemeHighlightColorTag, 2, &size, &colour));
  DisposeCollection(theme);
}

// Paints the whole window afresh (white), over whatever the port drew into it.
void Repaint(WindowRef window) {
  HIViewSetNeedsDisplay(HIViewGetRoot(window), true);
  StandIn_WindowRender(window);
}

TEST_F(AppearanceTest, BevelButtonsAndFocusRingsPaintTheCurrentPort) {
  // Window bounds are top 100, left 50, bottom 200, right 250, giving content 200 wide and 100
  // high.
  WindowRef window = NewWindow(Rect{100, 50, 200, 250});
  SetPort(GetWindowPort(window));
  Repaint(window);
  // Bounds are in port coordinates, and every pixel read adds 22 to the row to reach the same spot
  // in window pixels.
  const Rect bounds{10, 10, 30, 40};
  struct Case {
    ThemeDrawState state;
    ThemeButtonAdornment adornment;
    UInt32 face;
    bool ring;
  };
  for (const Case& c : {Case{kThemeStateActive, 0, 0xFFE0E0E0, false},
                        Case{kThemeStateActive | kThemeStatePressed, 0, 0xFFA0A0A0, false},
                        Case{kThemeStateInactive, kThemeAdornmentFocus, 0xFFF0F0F0, true}}) {
    Repaint(window);
    const ThemeButtonDrawInfo info{c.state, 0, c.adornment};
    ASSERT_EQ(noErr, DrawThemeButton(&bounds, kThemeSmallBevelButton, &info, nullptr, nullptr,
                                     nullptr, 0));
    EXPECT_EQ(0xFF808080u, StandIn_WindowPixel(window, 10, 22 + 10));  // the frame
    EXPECT_EQ(c.face, StandIn_WindowPixel(window, 20, 22 + 20));
    // Column 8 lies two pixels left of the button. It turns ring blue only with the focus
    // adornment and stays white otherwise.
    EXPECT_EQ(c.ring ? 0xFF7DA7D9u : 0xFFFFFFFFu, StandIn_WindowPixel(window, 8, 22 + 20));
    EXPECT_EQ(c.state, StandIn_LastThemeButton().info.state);
  }
  Repaint(window);
  EXPECT_EQ(noErr, DrawThemeFocusRect(&bounds, false));
  // Drawing the focus rectangle with false leaves the pixel just outside the bounds white.
  EXPECT_EQ(0xFFFFFFFFu, StandIn_WindowPixel(window, 9, 22 + 20));
  EXPECT_EQ(noErr, DrawThemeFocusRect(&bounds, true));
  EXPECT_EQ(0xFF7DA7D9u, StandIn_WindowPixel(window, 9, 22 + 20));
  // Row 31 is one below the bottom edge at 30, so the ring also surrounds the bounds there.
  EXPECT_EQ(0xFF7DA7D9u, StandIn_WindowPixel(window, 20, 22 + 31));
  EXPECT_EQ(0xFFFFFFFFu, StandIn_WindowPixel(window, 20, 22 + 20));  // the inside is left alone
  EXPECT_TRUE(StandIn_LastFocusRing().hasFocus);
  SetPort(nullptr);
  // With no current port there is nothing to draw into.
  EXPECT_EQ(paramErr, DrawThemeFocusRect(&bounds, true));
  DisposeWindow(window);
}

TEST_F(AppearanceTest, PlacardsFillTheirRectangleWithAnEdge) {
  WindowRef window = NewWindow(Rect{100, 50, 200, 250});
  SetPort(GetWindowPort(window));
  const Rect bounds{0, 0, 20, 40};
  for (ThemeDrawState state : {kThemeStateActive, kThemeStateInactive}) {
    Repaint(window);
    ASSERT_EQ(noErr, DrawThemePlacard(&bounds, state));
    const UInt32 face = StandIn_WindowPixel(window, 20, 22 + 10);
    const UInt32 edge = StandIn_WindowPixel(window, 0, 22 + 10);
    EXPECT_NE(0xFFFFFFFFu, face);
    // Compares the lowest byte of each pixel value.
    EXPECT_LT(edge & 0xFF, face & 0xFF);                               // the edge is darker
    // Column 45 is past the placard's right edge at 40.
    EXPECT_EQ(0xFFFFFFFFu, StandIn_WindowPixel(window, 45, 22 + 10));  // outside
    EXPECT_EQ(state, StandIn_LastThemePlacard().state);
  }
  SetPort(nullptr);
  EXPECT_EQ(paramErr, DrawThemePlacard(&bounds, kThemeStateActive));
  DisposeWindow(window);
}

}  // namespace

namespace {

// Wrapped text: measured as drawn, and drawn into a box of a CoreGraphics context in the style's
// colour, nothing beside the box.
TEST_F(AppearanceTest, WrappedTextIsMeasuredAndDrawnLineByLine) {
  CFStringRef text = CFStringCreateWithCString(
      nullptr, "one two three four five six seven eight nine ten\r\rend", kCFStringEncodingUTF8);
  Point oneLine = {0, 0};
  ASSERT_EQ(noErr, GetThemeTextDimensions(text, kThemeSmallSystemFont, kThemeStateActive, false,
                                          &oneLine, nullptr));
  // Point is {v, h}, so 80 is the width the text must wrap to.
  Point wrapped = {0, 80};
  ASSERT_EQ(noErr, GetThemeTextDimensions(text, kThemeSmallSystemFont, kThemeStateActive, true,
                                          &wrapped, nullptr));
  EXPECT_LE(wrapped.h, 80);
  // At least five lines of the unwrapped height.
  EXPECT_GE(wrapped.v, 5 * oneLine.v);  // several lines, an empty one and "end"
  Point emphasised = {0, 0};
  // Only the emphasised font's success is checked.
  EXPECT_EQ(noErr, GetThemeTextDimensions(text, kThemeEmphasizedSystemFont, kThemeStateActive,
                                          false, &emphasised, nullptr));

  const int width = 100, height = wrapped.v + 20;
  // The pixels start all zero, so alpha 0 marks a pixel that drawing never touched.
  std::vector<UInt8> pixels(4 * width * height, 0);
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGContextRef context = CGBitmapContextCreate(pixels.data(), width, height, 8, 4 * width, space,
                                               kCGImageAlphaPremultipliedLast);
  CGColorSpaceRelease(space);
  ATSUStyle style = nullptr;
  ASSERT_EQ(noErr, ATSUCreateStyle(&style));
  // 11 points in 16.16 fixed point.
  const Fixed size = 11 << 16;
  const RGBColor red = {0xFFFF, 0, 0};
  ATSUAttributeTag tags[] = {kATSUSizeTag, kATSUColorTag};
  ByteCount sizes[] = {sizeof size, sizeof red};
  ATSUAttributeValuePtr values[] = {const_cast<Fixed*>(&size), const_cast<RGBColor*>(&red)};
  ASSERT_EQ(noErr, ATSUSetAttributes(style, 2, tags, sizes, values));
  // The box is 80 wide and as tall as the wrapped text, inside the 100-wide bitmap.
  Rect box = {0, 0, wrapped.v, 80};
  TXNTextBoxOptionsData noContext = {0, 0, 0, 0, nullptr};
  // Without kTXNUseCGContextRefMask and a context, drawing fails.
  EXPECT_EQ(paramErr, TXNDrawCFStringTextBox(text, &box, style, &noContext));
  TXNTextBoxOptionsData options = {kTXNUseCGContextRefMask, 0, 0, 0, context};
  EXPECT_EQ(noErr, TXNDrawCFStringTextBox(text, &box, style, &options));
  long inside = 0, outside = 0, notRed = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const UInt8* p = &pixels[4 * (y * width + x)];
      if (p[3] == 0)
        continue;
      (x < 80 ? inside : outside) += 1;
      // A pixel drawn in red, even partly covered, keeps red as its largest channel, so green or
      // blue above red counts as not red.
      notRed += p[1] > p[0] || p[2] > p[0];
    }
  EXPECT_GT(inside, 50);
  EXPECT_EQ(0, outside);
  EXPECT_EQ(0, notRed);
  ATSUDisposeStyle(style);
  CGContextRelease(context);
  CFRelease(text);
}

}  // namespace
