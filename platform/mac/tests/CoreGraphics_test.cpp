// CoreGraphics of the stand-in: bitmap formats, the graphics state, paths, clips, images, text,
// and the windows' render pass. Pixels are probed at points.
#include "StandInToolboxTest.h"

#include <cairo.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>
#include <vector>
#include <StandInTest/Files.h>
#include <StandInTest/Icons.h>
#include <StandInTest/Drawing.h>
#include <StandInTest/Views.h>

namespace {

// Fixture that records how many contexts are live before each test and expects the same count at
// teardown, so a test that creates a context and never releases it fails there.
class CoreGraphicsTest : public StandInToolboxTest {
protected:
  void SetUp() override {
    StandInToolboxTest::SetUp();
    // Taken after the base setup, so only contexts made by the test body itself are counted.
    m_Contexts = StandIn_CGContextLiveCount();
  }
  void TearDown() override {
    // Compared before the base teardown runs.
    EXPECT_EQ(m_Contexts, StandIn_CGContextLiveCount());
    StandInToolboxTest::TearDown();
  }

private:
  long m_Contexts = 0;
};

// A premultiplied RGBA bitmap context (bytes R, G, B, A) over its own vector.
class RGBABitmap {
public:
  // The vector holds width * height * 4 bytes, each set to fill, with rows of width * 4 bytes.
  // m_Pixels is declared before m_Context, so the memory exists before the context is made over
  // it. CGBitmapContextCreate retains the colour space, so releasing it right away leaves the
  // context valid.
  RGBABitmap(int width, int height, UInt8 fill = 0)
      : m_Width(width),
        m_Pixels(std::size_t(width) * std::size_t(height) * 4, fill) {
    CGColorSpaceRef rgb = CGColorSpaceCreateDeviceRGB();
    m_Context = CGBitmapContextCreate(m_Pixels.data(), std::size_t(width), std::size_t(height), 8,
                                      std::size_t(width) * 4, rgb, kCGImageAlphaPremultipliedLast);
    CGColorSpaceRelease(rgb);
  }
  // The destructor body runs before the members are destroyed, so the context is released while
  // the vector it draws into still exists.
  ~RGBABitmap() { CGContextRelease(m_Context); }
  // A copy would share m_Context and release it twice, and a copied vector would not be the memory
  // the context draws into.
  RGBABitmap(const RGBABitmap&) = delete;
  RGBABitmap& operator=(const RGBABitmap&) = delete;

  CGContextRef Get() const { return m_Context; }
  // The pixel at column x of memory row `row` (row 0 is the top: the largest y) as 0xRRGGBBAA.
  UInt32 At(int x, int row) const {
    // Rows are width * 4 bytes, so in a 4-wide bitmap, x 3 of row 1 starts at byte (1 * 4 + 3) * 4
    // = 28.
    const UInt8* p = &m_Pixels[(std::size_t(row) * std::size_t(m_Width) + std::size_t(x)) * 4];
    // The bytes are packed in memory order, red highest, so opaque red reads 0xFF0000FF.
    return UInt32(p[0]) << 24 | UInt32(p[1]) << 16 | UInt32(p[2]) << 8 | p[3];
  }
  // Truncating to the low byte keeps only the alpha byte.
  UInt8 Alpha(int x, int row) const { return static_cast<UInt8>(At(x, row)); }

private:
  int m_Width;
  std::vector<UInt8> m_Pixels;
  CGContextRef m_Context = nullptr;
};

// These use At's 0xRRGGBBAA form. Unfilled pixels of a zeroed bitmap read kClear, and fills made
// without setting a colour read kBlack.
constexpr UInt32 kRed = 0xFF0000FF;
constexpr UInt32 kBlack = 0x000000FF;
constexpr UInt32 kClear = 0;

TEST_F(CoreGraphicsTest, BitmapFormatsStoreTheirChannelsWhereTheFormatSays) {
  struct Case {
    const char* name;
    bool grey;
    CGBitmapInfo info;
    std::size_t bytesPerPixel;
    // Half-transparent red is premultiplied to about 128 in the red byte. Formats with no alpha
    // byte get that red blended over the zeroed memory, still 128, with the skipped byte left at
    // 0. The grey 38 is roughly 0.3 of 128.
    std::array<UInt8, 4> redPixel;  // a half-transparent red, as stored
  };
  const Case cases[] = {
      {"premultiplied last", false, kCGImageAlphaPremultipliedLast, 4, {128, 0, 0, 128}},
      {"premultiplied first", false, kCGImageAlphaPremultipliedFirst, 4, {128, 128, 0, 0}},
      {"first, little-endian words",
       false,
       kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little,
       4,
       {0, 0, 128, 128}},
      {"none, skip last", false, kCGImageAlphaNoneSkipLast, 4, {128, 0, 0, 0}},
      {"none, skip first", false, kCGImageAlphaNoneSkipFirst, 4, {0, 128, 0, 0}},
      {"grey", true, kCGImageAlphaNone, 1, {38, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Zeroed, so the untouched top row can be checked against 0.
    std::vector<UInt8> pixels(2 * 2 * c.bytesPerPixel, 0);
    CGColorSpaceRef space = c.grey ? CGColorSpaceCreateDeviceGray() : CGColorSpaceCreateDeviceRGB();
    CGContextRef context =
        CGBitmapContextCreate(pixels.data(), 2, 2, 8, 2 * c.bytesPerPixel, space, c.info);
    CGColorSpaceRelease(space);
    ASSERT_NE(nullptr, context);
    CGContextSetRGBFillColor(context, 1, 0, 0, 0.5);
    // In y-up space the unit square at the origin is the bottom left pixel, which is the second
    // memory row.
    CGContextFillRect(context, CGRectMake(0, 0, 1, 1));  // the bottom left pixel
    // One row is 2 * bytesPerPixel bytes, so row 1 starts there.
    const UInt8* stored = &pixels[2 * c.bytesPerPixel];  // row 1, column 0
    for (std::size_t i = 0; i < c.bytesPerPixel; ++i)
      EXPECT_NEAR(c.redPixel[i], stored[i], 1) << "byte " << i;
    EXPECT_EQ(0, pixels[0]);  // the top row is untouched
    CGContextRelease(context);
  }
}

TEST_F(CoreGraphicsTest, BitmapsThatCannotBeMadeAreNull) {
  std::vector<UInt8> pixels(64, 0);
  CGColorSpaceRef rgb = CGColorSpaceCreateDeviceRGB();
  CGColorSpaceRef grey = CGColorSpaceCreateDeviceGray();
  // Rows of 12 bytes cannot hold 4 pixels of 4 bytes.
  EXPECT_EQ(nullptr, CGBitmapContextCreate(pixels.data(), 4, 4, 8, 12, rgb,
                                           kCGImageAlphaPremultipliedLast));  // short rows
  // 16 bits per component with the RGB colour space is refused.
  EXPECT_EQ(nullptr, CGBitmapContextCreate(pixels.data(), 2, 2, 16, 16, rgb,
                                           kCGImageAlphaPremultipliedLast));
  // Non-premultiplied alpha is refused for a bitmap context.
  EXPECT_EQ(nullptr, CGBitmapContextCreate(pixels.data(), 2, 2, 8, 8, rgb, kCGImageAlphaLast));
  // A grey space with an alpha format is refused.
  EXPECT_EQ(nullptr,
            CGBitmapContextCreate(pixels.data(), 2, 2, 8, 2, grey, kCGImageAlphaPremultipliedLast));
  EXPECT_EQ(nullptr, CGBitmapContextCreate(pixels.data(), 2, 2, 8, 8, nullptr,
                                           kCGImageAlphaPremultipliedLast));
  // The next create is made to fail by injection, even though its arguments are valid.
  StandIn_FilesFailNext("CGBitmapContextCreate", -108);
  EXPECT_EQ(nullptr,
            CGBitmapContextCreate(pixels.data(), 2, 2, 8, 8, rgb, kCGImageAlphaPremultipliedLast));
  // With no memory given and 0 bytes per row, the context allocates its own and computes the row
  // as 3 pixels * 4 bytes = 12.
  CGContextRef own = CGBitmapContextCreate(nullptr, 3, 2, 8, 0, rgb, kCGImageAlphaNoneSkipLast);
  ASSERT_NE(nullptr, own);
  EXPECT_EQ(12u, CGBitmapContextGetBytesPerRow(own));
  EXPECT_NE(nullptr, CGBitmapContextGetData(own));
  CGContextRelease(own);
  // Releasing null must not crash or change the live count.
  CGContextRelease(nullptr);  // allowed
  CGColorSpaceRelease(rgb);
  CGColorSpaceRelease(grey);
}

TEST_F(CoreGraphicsTest, DrawingKeepsWhatTheMemoryHeld) {
  // Every byte starts at 0x80, so a context that cleared its memory on creation would fail the
  // first check.
  RGBABitmap bitmap(2, 1, 0x80);
  CGContextSetRGBFillColor(bitmap.Get(), 0, 0, 1, 1);
  CGContextFillRect(bitmap.Get(), CGRectMake(1, 0, 1, 1));
  EXPECT_EQ(0x80808080u, bitmap.At(0, 0));
  // Opaque blue fill, in At's RGBA order.
  EXPECT_EQ(0x0000FFFFu, bitmap.At(1, 0));
}

TEST_F(CoreGraphicsTest, SavedStatesComeBackAndUnbalancedRestoresAreIgnored) {
  RGBABitmap bitmap(4, 4);
  CGContextRef c = bitmap.Get();
  // Between this save and the restore, the fill colour, CTM, clip and alpha all change. The fill
  // after the restore must undo every one of them to give opaque black in both corners.
  CGContextSaveGState(c);
  CGContextSetRGBFillColor(c, 1, 0, 0, 1);
  CGContextTranslateCTM(c, 2, 2);
  CGContextClipToRect(c, CGRectMake(0, 0, 1, 1));
  CGContextSetAlpha(c, 0.5);
  CGContextRestoreGState(c);
  CGContextFillRect(c, CGRectMake(0, 0, 4, 4));  // black, opaque, everywhere
  EXPECT_EQ(kBlack, bitmap.At(0, 0));
  EXPECT_EQ(kBlack, bitmap.At(3, 3));
  const CGAffineTransform identity = CGContextGetCTM(c);
  // tx 0 shows the translation is gone and d 1 that no scale remains.
  EXPECT_EQ(0.0f, identity.tx);
  EXPECT_EQ(1.0f, identity.d);
  // A restore with no matching save is counted rather than popping past the base state.
  CGContextRestoreGState(c);
  EXPECT_EQ(1, StandIn_CGContextUnbalancedRestores(c));
  CGContextSetRGBFillColor(c, 1, 0, 0, 1);
  CGContextFillRect(c, CGRectMake(0, 0, 1, 1));  // the state still works
  // Bottom left pixel, memory row 3: red and untranslated, so the state is still usable after the
  // extra restore.
  EXPECT_EQ(kRed, bitmap.At(0, 3));
}

TEST_F(CoreGraphicsTest, AlphaMultipliesFillsAndStrokesUseTheirOwnColour) {
  RGBABitmap bitmap(8, 8);
  CGContextRef c = bitmap.Get();
  // Without antialiasing, edges land on whole pixels, so exact values can be compared.
  CGContextSetShouldAntialias(c, false);
  CGContextSetRGBFillColor(c, 1, 1, 1, 1);
  CGContextSetRGBStrokeColor(c, 1, 0, 0, 1);
  CGContextSetAlpha(c, 0.5);
  CGContextFillRect(c, CGRectMake(0, 0, 2, 2));
  // Alpha 0.5 scales the white fill to alpha 128 in the bottom left corner, memory row 7.
  EXPECT_NEAR(128, bitmap.Alpha(0, 7), 1);
  CGContextSetAlpha(c, 1);
  CGContextSetLineWidth(c, 2);
  // A width-2 stroke is centred on the edges. The left edge at x 3 covers x 2 to 4, and the band
  // inside the stroke is x 4 to 6.
  CGContextStrokeRect(c, CGRectMake(3, 3, 4, 4));
  // Full red shows the stroke used its own colour, not the white fill, and alpha was back at 1.
  EXPECT_EQ(kRed, bitmap.At(3, 1));    // on the left edge at y 6
  // x 5.5, y 5.5 lies in that inner band.
  EXPECT_EQ(kClear, bitmap.At(5, 2));  // inside
}

TEST_F(CoreGraphicsTest, EvenOddFillAndClipLeaveTheHoleAndWindingFillsIt) {
  auto nested = [](CGContextRef c) {
    CGContextBeginPath(c);
    // Both rectangles are added the same way. Inside the inner one the winding number is 2, so a
    // winding fill covers it and even-odd, counting two crossings, leaves it empty.
    CGContextAddRect(c, CGRectMake(0, 0, 10, 10));
    CGContextAddRect(c, CGRectMake(3, 3, 4, 4));
  };
  RGBABitmap eo(10, 10), winding(10, 10), clipped(10, 10);
  nested(eo.Get());
  CGContextEOFillPath(eo.Get());
  nested(winding.Get());
  CGContextFillPath(winding.Get());
  nested(clipped.Get());
  // The clip becomes the ring between the squares, so the full fill below paints only the ring.
  CGContextEOClip(clipped.Get());
  CGContextFillRect(clipped.Get(), CGRectMake(0, 0, 10, 10));
  // Memory row 5 is y 4 to 5, so (5, 5) samples x 5.5, y 4.5, inside the inner square.
  EXPECT_EQ(kClear, eo.At(5, 5));
  EXPECT_EQ(kBlack, eo.At(1, 1));
  EXPECT_EQ(kBlack, winding.At(5, 5));
  EXPECT_EQ(kClear, clipped.At(5, 5));
  EXPECT_EQ(kBlack, clipped.At(1, 1));
  EXPECT_TRUE(CGContextIsPathEmpty(eo.Get()));  // painting consumed the path
}

TEST_F(CoreGraphicsTest, RectangleCallsKeepThePathAndClearMakesTransparent) {
  RGBABitmap bitmap(4, 4);
  CGContextRef c = bitmap.Get();
  CGContextBeginPath(c);
  CGContextMoveToPoint(c, 0, 0);
  CGContextAddLineToPoint(c, 4, 0);
  // Rectangle fills draw without touching the path being built, so the move and line survive.
  CGContextFillRect(c, CGRectMake(0, 0, 4, 4));
  EXPECT_FALSE(CGContextIsPathEmpty(c));
  CGContextClipToRect(c, CGRectMake(0, 0, 2, 4));
  // Clearing makes pixels fully transparent rather than painting a colour, and it still obeys the
  // clip, which covers x 0 to 2.
  CGContextClearRect(c, CGRectMake(0, 0, 4, 4));
  EXPECT_EQ(kClear, bitmap.At(0, 0));
  EXPECT_EQ(kBlack, bitmap.At(3, 0));  // outside the clip
  // The current point is still the end of the line added before the rectangle calls.
  EXPECT_EQ(4.0f, CGContextGetPathCurrentPoint(c).x);
}

TEST_F(CoreGraphicsTest, DashesAlternateAlongAStroke) {
  RGBABitmap bitmap(8, 1);
  CGContextRef c = bitmap.Get();
  CGContextSetShouldAntialias(c, false);
  const CGFloat dash[] = {2, 2};
  // A phase of 0 with {2, 2} gives 2 units on, then 2 off, starting at the line's start.
  CGContextSetLineDash(c, 0, dash, 2);
  // y 0.5 is the centre of the only row, so the default width of 1 covers exactly that row.
  CGContextMoveToPoint(c, 0, 0.5f);
  CGContextAddLineToPoint(c, 8, 0.5f);
  CGContextStrokePath(c);
  const UInt32 expected[] = {kBlack, kBlack, kClear, kClear, kBlack, kBlack, kClear, kClear};
  for (int x = 0; x < 8; ++x)
    EXPECT_EQ(expected[x], bitmap.At(x, 0)) << x;
}

TEST_F(CoreGraphicsTest, AliasedHairlinesStillCoverOnePixel) {
  // A line of 0.9 on a pixel boundary misses every pixel centre; Quartz draws it one pixel wide.
  for (CGFloat scale : {1.0f, 4.0f}) {
    SCOPED_TRACE(scale);
    RGBABitmap bitmap(8, 8);
    CGContextRef c = bitmap.Get();
    // At scale 4 every user value is divided by 4, so the line is the same in device space. This
    // checks that the one-pixel minimum is judged in device pixels.
    CGContextScaleCTM(c, scale, scale);
    CGContextSetShouldAntialias(c, false);
    CGContextSetLineWidth(c, 0.9f / scale);
    // Device x 4 with width 0.9 spans 3.55 to 4.45, which holds neither pixel centre 3.5 nor 4.5.
    CGContextMoveToPoint(c, 4 / scale, 0);
    CGContextAddLineToPoint(c, 4 / scale, 8 / scale);
    CGContextStrokePath(c);
    int covered = 0;
    for (int x = 0; x < 8; ++x)
      covered += bitmap.At(x, 4) == kBlack;
    EXPECT_EQ(1, covered);
    // The width set is the context's again afterwards: a wider line is drawn as set.
    CGContextSetLineWidth(c, 3 / scale);
    CGContextMoveToPoint(c, 0, 1.5f / scale);
    // A width of 3 device pixels centred on y 1.5 covers y 0 to 3, which is memory rows 7, 6 and
    // 5.
    CGContextAddLineToPoint(c, 8 / scale, 1.5f / scale);
    CGContextStrokePath(c);
    EXPECT_EQ(kBlack, bitmap.At(0, 7));
    EXPECT_EQ(kBlack, bitmap.At(0, 5));
    // Row 4 is y 4 to 5, above the wide line.
    EXPECT_EQ(kClear, bitmap.At(0, 4));
  }
}

TEST_F(CoreGraphicsTest, TangentArcsRoundCorners) {
  RGBABitmap bitmap(40, 40);
  CGContextRef c = bitmap.Get();
  const float r = 10;
  CGContextBeginPath(c);
  // Each arc-to call goes from the current point toward the corner (x1, y1) and turns toward (x2,
  // y2). The arc meets both lines r from the corner, so the first call ends at (10, 40).
  CGContextMoveToPoint(c, 0, r);
  CGContextAddArcToPoint(c, 0, 40, r, 40, r);
  CGContextAddArcToPoint(c, 40, 40, 40, 40 - r, r);
  CGContextAddArcToPoint(c, 40, 0, 40 - r, 0, r);
  CGContextAddArcToPoint(c, 0, 0, 0, r, r);
  CGContextClosePath(c);
  CGContextFillPath(c);
  for (auto corner : {std::pair<int, int>{0, 0}, {39, 0}, {0, 39}, {39, 39}, {1, 1}})
    EXPECT_EQ(0, bitmap.Alpha(corner.first, corner.second)) << corner.first << "," << corner.second;
  EXPECT_EQ(255, bitmap.Alpha(20, 20));
  // Antialiasing is on, but these pixels are fully inside the straight edges, so they get full
  // alpha.
  EXPECT_EQ(255, bitmap.Alpha(0, 20));  // the straight edges reach the sides
  EXPECT_EQ(255, bitmap.Alpha(20, 0));
  EXPECT_EQ(255, bitmap.Alpha(5, 5));  // inside the arc: 5 from each side is within r of (10, 10)

  // Points in a line, or radius 0: a line to the corner.
  CGContextBeginPath(c);
  CGContextMoveToPoint(c, 0, 0);
  // Collinear points leave no corner to round, so only a line to (5, 0) is added.
  CGContextAddArcToPoint(c, 5, 0, 10, 0, 3);
  EXPECT_EQ(5.0f, CGContextGetPathCurrentPoint(c).x);
  // Radius 0 also gives a straight line, to the corner (5, 5).
  CGContextAddArcToPoint(c, 5, 5, 0, 5, 0);
  EXPECT_EQ(5.0f, CGContextGetPathCurrentPoint(c).y);
  // Without a current point nothing is added.
  CGContextBeginPath(c);
  // After BeginPath there is no current point to start the tangent lines from.
  CGContextAddArcToPoint(c, 5, 5, 0, 5, 2);
  EXPECT_TRUE(CGContextIsPathEmpty(c));
}

// A 2 x 2 image: top row red, blue; bottom row green, white.
CGImageRef NewTestImage() {
  // Static storage keeps these bytes alive after the function returns. The provider is given no
  // release callback for them.
  static const UInt8 pixels[] = {255, 0,   0, 255, 0,   0,   255, 255,
                                 0,   255, 0, 255, 255, 255, 255, 255};
  CGDataProviderRef provider =
      CGDataProviderCreateWithData(nullptr, pixels, sizeof pixels, nullptr);
  CGColorSpaceRef rgb = CGColorSpaceCreateDeviceRGB();
  // 2 x 2 pixels, 8 bits per component, 32 bits per pixel, 8 bytes per row. Every pixel is opaque,
  // so premultiplying changes nothing.
  CGImageRef image = CGImageCreate(2, 2, 8, 32, 8, rgb, kCGImageAlphaPremultipliedLast, provider,
                                   nullptr, false, kCGRenderingIntentDefault);
  // The image holds its own references, so the caller only has to release the image.
  CGColorSpaceRelease(rgb);
  CGDataProviderRelease(provider);
  return image;
}

TEST_F(CoreGraphicsTest, ImagesPutTheirFirstRowAtTheRectanglesMaximumY) {
  CGImageRef image = NewTestImage();
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(2u, CGImageGetWidth(image));
  // StandIn_CGImagePixel answers 0xAARRGGBB, unlike At's RGBA order, so this is opaque red at the
  // image's first row and column.
  EXPECT_EQ(0xFFFF0000u, StandIn_CGImagePixel(image, 0, 0));
  RGBABitmap bitmap(4, 4);
  // Each image pixel covers 2 x 2 device pixels.
  CGContextDrawImage(bitmap.Get(), CGRectMake(0, 0, 4, 4), image);  // scaled up twice
  EXPECT_EQ(kRed, bitmap.At(0, 0));  // y-up: the maximum y is the top row
  // Blue, the second pixel of the first row, at the top right.
  EXPECT_EQ(0x0000FFFFu, bitmap.At(3, 0));
  EXPECT_EQ(0x00FF00FFu, bitmap.At(0, 3));
  EXPECT_EQ(0xFFFFFFFFu, bitmap.At(3, 3));
  CGImageRelease(image);
  CGImageRelease(nullptr);
}

TEST_F(CoreGraphicsTest, ImagesOfEveryPixelLayoutReadTheColoursTheirBytesHold) {
  // Two pixels a row, two rows: each case's bytes give orange, then a second colour.
  static const UInt8 table[] = {10, 20, 30, 255, 128, 0, 0, 0, 255};  // indexes 0, 1, 2
  struct Case {
    const char* name;
    std::size_t bitsPerPixel;
    CGBitmapInfo info;
    bool indexed;
    std::vector<UInt8> row;  // repeated for the second row
    UInt32 second;           // ARGB of the second pixel
  };
  const Case cases[] = {
      {"24-bit, no alpha", 24, kCGImageAlphaNone, false, {255, 128, 0, 1, 2, 3}, 0xFF010203u},
      {"skip last",
       32,
       kCGImageAlphaNoneSkipLast,
       false,
       {255, 128, 0, 9, 4, 5, 6, 9},
       0xFF040506u},
      {"skip first, little-endian words",
       32,
       kCGImageAlphaNoneSkipFirst | kCGBitmapByteOrder32Little,
       false,
       {0, 128, 255, 9, 6, 5, 4, 9},
       0xFF040506u},
      {"premultiplied last, half clear",
       32,
       kCGImageAlphaPremultipliedLast,
       false,
       {255, 128, 0, 255, 64, 0, 0, 128},
       0x80400000u},
      // An index past the table's end takes its last entry.
      {"indexed", 8, kCGImageAlphaNone, true, {1, 7}, 0xFF0000FFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<UInt8> bytes = c.row;
    // Appending a second copy of the row makes both rows the same, so the checks can loop over y.
    bytes.insert(bytes.end(), c.row.begin(), c.row.end());
    // The vector outlives the image, which is released in this same iteration.
    CGDataProviderRef provider =
        CGDataProviderCreateWithData(nullptr, bytes.data(), bytes.size(), nullptr);
    CGColorSpaceRef rgb = CGColorSpaceCreateDeviceRGB();
    // 2 is the highest valid index. With the base released after the indexed space is made, each
    // branch ends with exactly one release of space.
    CGColorSpaceRef space = c.indexed ? CGColorSpaceCreateIndexed(rgb, 2, table) : rgb;
    if (c.indexed)
      CGColorSpaceRelease(rgb);
    CGImageRef image = CGImageCreate(2, 2, 8, c.bitsPerPixel, c.row.size(), space, c.info, provider,
                                     nullptr, false, kCGRenderingIntentDefault);
    CGColorSpaceRelease(space);
    CGDataProviderRelease(provider);
    ASSERT_NE(nullptr, image);
    for (std::size_t y = 0; y < 2; ++y) {
      EXPECT_EQ(0xFFFF8000u, StandIn_CGImagePixel(image, 0, y));
      EXPECT_EQ(c.second, StandIn_CGImagePixel(image, 1, y));
    }
    CGImageRelease(image);
  }
}

TEST_F(CoreGraphicsTest, ProvidersHandTheirBytesBackAndBadImagesAreNull) {
  // Static, so the captureless lambda, which converts to a plain function pointer, can reach the
  // counter.
  static int released = 0;
  static const UInt8 bytes[12] = {};
  CGDataProviderRef provider = CGDataProviderCreateWithData(
      nullptr, bytes, sizeof bytes, [](void*, const void*, std::size_t) { ++released; });
  CGColorSpaceRef rgb = CGColorSpaceCreateDeviceRGB();
  EXPECT_EQ(nullptr, CGImageCreate(2, 2, 8, 32, 8, rgb, kCGImageAlphaPremultipliedLast, provider,
                                   nullptr, false, kCGRenderingIntentDefault));  // too few bytes
  EXPECT_EQ(nullptr,
            CGImageCreateWithPNGDataProvider(provider, nullptr, true, kCGRenderingIntentDefault));
  StandIn_FilesFailNext("CGImageCreate", -108);
  EXPECT_EQ(nullptr, CGImageCreate(1, 1, 8, 32, 4, rgb, kCGImageAlphaPremultipliedLast, provider,
                                   nullptr, false, kCGRenderingIntentDefault));
  // One 4-byte pixel fits in the 12 bytes.
  CGImageRef one = CGImageCreate(1, 1, 8, 32, 4, rgb, kCGImageAlphaPremultipliedLast, provider,
                                 nullptr, false, kCGRenderingIntentDefault);
  EXPECT_NE(nullptr, one);
  CGImageRelease(one);
  CGColorSpaceRelease(rgb);
  // Reset so only the provider's final release is counted: the callback runs exactly once, when
  // the last reference goes.
  released = 0;
  CGDataProviderRelease(provider);
  EXPECT_EQ(1, released);
}

// Cairo stream callback: closure is the output vector. Each chunk is appended in order and success
// is always reported.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<UInt8>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

TEST_F(CoreGraphicsTest, PNGImagesKeepTheirRowOrderAndTransparency) {
  // New cairo image surfaces start fully transparent, so only the filled top row gets colour.
  cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
  cairo_t* cr = cairo_create(source);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 0, 0, 3, 1);  // the top row red, the bottom row transparent
  cairo_fill(cr);
  cairo_destroy(cr);
  std::vector<UInt8> png;
  cairo_surface_write_to_png_stream(source, AppendBytes, &png);
  cairo_surface_destroy(source);
  CGDataProviderRef provider =
      CGDataProviderCreateWithData(nullptr, png.data(), png.size(), nullptr);
  CGImageRef image =
      CGImageCreateWithPNGDataProvider(provider, nullptr, true, kCGRenderingIntentDefault);
  CGDataProviderRelease(provider);
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(3u, CGImageGetWidth(image));
  EXPECT_EQ(2u, CGImageGetHeight(image));
  // Cairo writes the top row first, so the red row must come back as image row 0.
  EXPECT_EQ(0xFFFF0000u, StandIn_CGImagePixel(image, 1, 0));
  // Transparent pixels read as 0 in every channel.
  EXPECT_EQ(0u, StandIn_CGImagePixel(image, 1, 1));
  CGImageRelease(image);
}

TEST_F(CoreGraphicsTest, TextAdvancesTheTextPositionAndInvisibleTextOnlyAdvances) {
  RGBABitmap shown(60, 30), invisible(60, 30);
  CGContextSelectFont(shown.Get(), "Lucida Grande", 20, kCGEncodingMacRoman);
  CGContextShowTextAtPoint(shown.Get(), 5, 5, "LL", 2);
  // The text position ends after the last glyph's advance, so the difference is the width of "LL".
  const CGFloat advance = CGContextGetTextPosition(shown.Get()).x - 5;
  EXPECT_GT(advance, 10);
  EXPECT_EQ(5.0f, CGContextGetTextPosition(shown.Get()).y);
  CGContextSelectFont(invisible.Get(), "Lucida Grande", 20, kCGEncodingMacRoman);
  CGContextSetTextDrawingMode(invisible.Get(), kCGTextInvisible);
  CGContextShowTextAtPoint(invisible.Get(), 5, 5, "LL", 2);
  // Invisible text must advance exactly as far as drawn text does.
  EXPECT_FLOAT_EQ(advance, CGContextGetTextPosition(invisible.Get()).x - 5);
  int inked = 0, inkedInvisible = 0;
  for (int row = 0; row < 30; ++row)
    for (int x = 0; x < 60; ++x)
      inked += shown.Alpha(x, row) != 0, inkedInvisible += invisible.Alpha(x, row) != 0;
  EXPECT_GT(inked, 20);
  EXPECT_EQ(0, inkedInvisible);
  // Upright in y-up space: an L's foot is on the baseline (y 5, memory row 24), its top above.
  auto rowInk = [&](int row) {
    int n = 0;
    for (int x = 0; x < 20; ++x)
      n += shown.Alpha(x, row) > 128;
    return n;
  };
  EXPECT_GT(rowInk(23), rowInk(14) + 3);
  // Rows 26 to 29 are y 0 to 4, all below the baseline at y 5.
  for (int row = 26; row < 30; ++row)
    EXPECT_EQ(0, rowInk(row)) << row;  // nothing below the baseline
}

TEST_F(CoreGraphicsTest, FontNamesAreExactAndTextWithoutAFontDoesNothing) {
  RGBABitmap bitmap(10, 10);
  CGContextRef c = bitmap.Get();
  // Names match exactly, so the lower-case name selects no font.
  CGContextSelectFont(c, "lucida grande", 12, kCGEncodingMacRoman);
  CGContextShowTextAtPoint(c, 1, 1, "x", 1);
  // ShowTextAtPoint still set the position to (1, 1), but with no font the text drew and advanced
  // nothing.
  EXPECT_EQ(1.0f, CGContextGetTextPosition(c).x);
  CGContextSelectFont(c, "DejaVu Sans", 12, kCGEncodingMacRoman);
  // ShowText starts from the current position, x 1, which is why 1 is subtracted below.
  CGContextShowText(c, "x", 1);
  const CGFloat at12 = CGContextGetTextPosition(c).x - 1;
  EXPECT_GT(at12, 0);
  CGContextSetFontSize(c, 24);
  CGContextSetTextPosition(c, 0, 0);
  CGContextShowText(c, "x", 1);
  // The advance scales with size, so 24 points gives twice the 12-point advance, within half a
  // unit.
  EXPECT_NEAR(2 * at12, CGContextGetTextPosition(c).x, 0.5);
  // Registering a family from a missing file fails.
  EXPECT_FALSE(StandIn_AddFontFamily("Nothing", "/nonexistent.ttf"));
  // The PostScript name of a family selects it as well.
  CGContextSelectFont(c, "DejaVuSans", 12, kCGEncodingMacRoman);
  CGContextSetTextPosition(c, 0, 0);
  CGContextShowText(c, "x", 1);
  EXPECT_NEAR(at12, CGContextGetTextPosition(c).x, 0.01);
}

// Fills the drawing view: its bounds red, then its top left 2 x 2 blue; far outside green.
OSStatus PaintView(EventHandlerCallRef, EventRef event, void*) {
  // Both parameters are read from the draw event without checking the results.
  CGContextRef c = nullptr;
  GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr, sizeof c, nullptr,
                    &c);
  ControlRef view = nullptr;
  GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof view, nullptr,
                    &view);
  HIRect bounds;
  HIViewGetBounds(view, &bounds);
  CGContextSetRGBFillColor(c, 0, 1, 0, 1);
  // Fills far beyond the view. The render pass clips the context to the view, so this green never
  // shows.
  CGContextFillRect(c, CGRectMake(-1000, -1000, 3000, 3000));  // clipped to the view
  CGContextSetRGBFillColor(c, 1, 0, 0, 1);
  CGContextFillRect(c, bounds);
  CGContextSetRGBFillColor(c, 0, 0, 1, 1);
  // The render pass flips the context, so the view's origin is its top left corner and this square
  // marks that corner.
  CGContextFillRect(c, CGRectMake(0, 0, 2, 2));
  // noErr marks the draw event as handled.
  return noErr;
}

HIViewRef NewPaintedView(CGRect frame) {
  HIViewRef view = StandIn_NewView("userpane", frame);
  const EventTypeSpec draw = {kEventClassControl, kEventControlDraw};
  // Only control-draw events reach PaintView, which gets no user data.
  InstallControlEventHandler(view, PaintView, 1, &draw, nullptr, nullptr);
  return view;
}

TEST_F(CoreGraphicsTest, TheRenderPassDrawsViewsFlippedAndClippedIntoTheBackingStore) {
  // The rectangle is top, left, bottom, right: 100 points high and 200 wide.
  WindowRef window = NewWindow(Rect{100, 50, 200, 250});  // 200 x 100 content
  HIViewRef content = nullptr;
  HIViewFindByID(HIViewGetRoot(window), kHIViewWindowContentID, &content);
  HIViewRef outer = NewPaintedView(CGRectMake(10, 20, 50, 30));
  HIViewRef inner = NewPaintedView(CGRectMake(40, 25, 30, 30));  // sticks out of outer
  HIViewAddSubview(content, outer);
  HIViewAddSubview(outer, inner);
  // The backing store is created by the first render, so its width is 0 before it.
  EXPECT_EQ(0.0f, StandIn_WindowBackingSize(window).width);
  ASSERT_EQ(noErr, StandIn_WindowRender(window));
  EXPECT_EQ(200.0f, StandIn_WindowBackingSize(window).width);
  // 100 points of content plus the 22-point title bar.
  EXPECT_EQ(122.0f, StandIn_WindowBackingSize(window).height);
  const int top = 22 + 20;  // title bar and the outer view's frame
  // Window pixels are 0xAARRGGBB. The outer view's origin is x 10 and y top, where its blue square
  // sits.
  EXPECT_EQ(0xFF0000FFu, StandIn_WindowPixel(window, 10, top));       // flipped: top left blue
  EXPECT_EQ(0xFFFF0000u, StandIn_WindowPixel(window, 30, top + 10));  // red
  EXPECT_EQ(0xFFFFFFFFu, StandIn_WindowPixel(window, 9, top));        // white background
  // The inner frame (40, 25) is relative to outer, so its corner is at window x 50, y top + 25.
  EXPECT_EQ(0xFF0000FFu, StandIn_WindowPixel(window, 50, top + 25));  // the inner view's corner
  EXPECT_EQ(0xFFFF0000u, StandIn_WindowPixel(window, 55, top + 28));
  // x 65 is past outer's right edge at 10 + 50 = 60, so inner's overhang is clipped away.
  EXPECT_EQ(0xFFFFFFFFu, StandIn_WindowPixel(window, 65, top + 28));  // clipped to outer
  // y 31 is past outer's height of 30.
  EXPECT_EQ(0xFFFFFFFFu, StandIn_WindowPixel(window, 55, top + 31));
  // x 200 is just past the 200-wide backing store, which reads as 0.
  EXPECT_EQ(0u, StandIn_WindowPixel(window, 200, 0));

  HIViewSetVisible(inner, false);
  StandIn_WindowRender(window);
  // With inner hidden, its corner shows outer's red fill.
  EXPECT_EQ(0xFFFF0000u, StandIn_WindowPixel(window, 50, top + 25));

  HIRect frame;
  CGImageRef image = nullptr;
  ASSERT_EQ(noErr, HIViewCreateOffscreenImage(outer, 0, &frame, &image));
  // The frame is reported in the parent's coordinates, while the image has the view's own 50 x 30
  // size.
  EXPECT_EQ(10.0f, frame.origin.x);
  EXPECT_EQ(50u, CGImageGetWidth(image));
  EXPECT_EQ(30u, CGImageGetHeight(image));
  // Image row 0 is the view's top, where the blue square is.
  EXPECT_EQ(0xFF0000FFu, StandIn_CGImagePixel(image, 0, 0));
  EXPECT_EQ(0xFFFF0000u, StandIn_CGImagePixel(image, 49, 29));
  CGImageRelease(image);
  CFRelease(outer);
  CFRelease(inner);
  DisposeWindow(window);
}

}  // namespace

namespace {

// A PNG icon file of 8 x 8: red, its bottom row transparent; registered for ('test', type).
IconRef RegisterTestIcon(const std::string& path, OSType type) {
  // Rows 0 to 6 are filled red, so only the bottom row, row 7, stays transparent.
  cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(source);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 0, 0, 8, 7);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(source, path.c_str());
  cairo_surface_destroy(source);
  FSRef ref;
  FSSpec spec{};
  // The path becomes an FSRef, then the zero-initialised FSSpec that the registration call takes.
  FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr);
  FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr);
  IconRef icon = nullptr;
  EXPECT_EQ(noErr, RegisterIconRefFromIconFile(0x74657374, type, &spec, &icon));
  return icon;
}

TEST_F(CoreGraphicsTest, IconsFitTheirRectangleByAlignmentAndTransform) {
  // Including the process id keeps concurrent test processes from sharing the file.
  const std::string path = "/tmp/standin_icon_" + std::to_string(::getpid()) + ".png";
  IconRef icon = RegisterTestIcon(path, 0x6f6e2020);
  struct Case {
    IconAlignmentType align;
    IconTransformType transform;
    float x, y;        // where the 8 x 8 icon lands in the 20 x 20 rectangle at (0, 0)
    UInt8 alpha, red;  // at the icon's top left pixel
  };
  // In a 20-unit room an 8-unit icon centres at (20 - 8) / 2 = 6. In y-up space top places it at y
  // 20 - 8 = 12, and bottom at 0. kAlignNone lands where centring does.
  const Case cases[] = {
      {kAlignAbsoluteCenter, kTransformNone, 6, 6, 255, 255},
      {kAlignNone, kTransformNone, 6, 6, 255, 255},
      {kAlignTop | kAlignLeft, kTransformNone, 0, 12, 255, 255},
      {kAlignBottom | kAlignRight, kTransformNone, 12, 0, 255, 255},
      {kAlignAbsoluteCenter, kTransformDisabled, 6, 6, 128, 128},
      {kAlignAbsoluteCenter, kTransformSelected, 6, 6, 255, 170},
      {kAlignAbsoluteCenter, kTransformSelected | kTransformDisabled, 6, 6, 128, 85}};
  for (const Case& c : cases) {
    // Folds alignment and transform into one number, so a failure names its case.
    SCOPED_TRACE(c.align * 100000 + c.transform);
    RGBABitmap bitmap(20, 20);
    const CGRect room = CGRectMake(0, 0, 20, 20);
    ASSERT_EQ(noErr,
              PlotIconRefInContext(bitmap.Get(), &room, c.align, c.transform, nullptr, 0, icon));
    const StandIn_IconPlot plot = StandIn_LastIconPlot();
    EXPECT_EQ(c.x, plot.drawn.origin.x);
    EXPECT_EQ(c.y, plot.drawn.origin.y);
    // y up: the icon's top row is memory row 20 - (y + 8); its transparent row at the bottom.
    const int top = 20 - int(c.y) - 8;
    const UInt32 pixel = bitmap.At(int(c.x), top);
    EXPECT_NEAR(c.alpha, pixel & 0xFF, 1);
    EXPECT_NEAR(c.red, pixel >> 24, 2);
    // Seven rows down is the icon's transparent bottom row.
    EXPECT_EQ(0, bitmap.Alpha(int(c.x), top + 7));
  }
  // A smaller rectangle shrinks the icon, keeping its proportions.
  RGBABitmap small(4, 6);
  const CGRect room = CGRectMake(0, 0, 4, 6);
  // Fitting the width of 4 shrinks the 8 x 8 icon to 4 x 4, which centres vertically at (6 - 4) /
  // 2 = 1.
  PlotIconRefInContext(small.Get(), &room, kAlignAbsoluteCenter, 0, nullptr, 0, icon);
  EXPECT_EQ(4.0f, StandIn_LastIconPlot().drawn.size.height);
  EXPECT_EQ(1.0f, StandIn_LastIconPlot().drawn.origin.y);
  ReleaseIconRef(icon);
  // Clears the icon registrations so later tests do not see this one.
  StandIn_ResetIcons();
  std::remove(path.c_str());
}

}  // namespace

namespace {

// Appends the four bytes most significant first, so 24 becomes 00 00 00 18.
void PutBigEndian(std::vector<UInt8>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<UInt8>(value >> shift));
}

// An icon family holding a non-PNG element and an 8 x 8 red PNG element.
TEST_F(CoreGraphicsTest, IconFamiliesPlotTheirPngElement) {
  cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(source);
  cairo_set_source_rgb(cr, 1, 0, 0);
  // Paints the whole 8 x 8 surface opaque red.
  cairo_paint(cr);
  cairo_destroy(cr);
  std::vector<UInt8> png;
  cairo_surface_write_to_png_stream(source, AppendBytes, &png);
  cairo_surface_destroy(source);
  std::vector<UInt8> family = {'i', 'c', 'n', 's'};
  // The total length counts the 8-byte header, the 24-byte 'is32' element and the 'ic07' element's
  // 8-byte header plus the PNG.
  PutBigEndian(family, static_cast<std::uint32_t>(8 + 24 + 8 + png.size()));
  family.insert(family.end(), {'i', 's', '3', '2'});
  // Element lengths include their own 8-byte header, so 16 filler bytes follow.
  PutBigEndian(family, 24);
  family.insert(family.end(), 16, 0x55);
  family.insert(family.end(), {'i', 'c', '0', '7'});
  PutBigEndian(family, static_cast<std::uint32_t>(8 + png.size()));
  family.insert(family.end(), png.begin(), png.end());
  const std::string path = "/tmp/standin_family_" + std::to_string(::getpid()) + ".icns";
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is opened below.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(family.data()), std::streamsize(family.size()));

  FSRef ref;
  ASSERT_EQ(noErr, FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr));
  IconRef icon = nullptr;
  ASSERT_EQ(noErr, RegisterIconRefFromFSRef(0x74657374, 0x66616d20, &ref, &icon));
  RGBABitmap bitmap(8, 8);
  const CGRect room = CGRectMake(0, 0, 8, 8);
  // The room equals the icon's 8 x 8 size, so it is plotted without scaling.
  ASSERT_EQ(noErr, PlotIconRefInContext(bitmap.Get(), &room, kAlignNone, 0, nullptr, 0, icon));
  EXPECT_EQ(255u, bitmap.At(3, 3) >> 24);  // red, not the grey square of a family without PNG
  // Green 0 at (3, 3), along with full red above, shows the PNG element was the one drawn.
  EXPECT_EQ(0u, (bitmap.At(3, 3) >> 8) & 0xFF);
  ReleaseIconRef(icon);
  StandIn_ResetIcons();
  std::remove(path.c_str());
}

}  // namespace
