/*
 * Tests how the sheet view draws single tiles onto a DIB canvas. The fixture binds a test view to
 * a default sheet and records every requested pause instead of sleeping. Draw wraps
 * DrawBitMapToContext between the matching front- or back-mode begin and end calls, optionally
 * erasing the tile's area first. TestTile builds bitmaps of each kind with storage of its own and
 * says what colour each pixel should show. Expected maps a level pixel through the back-up mirror
 * and the view's turn. Parameterised suites cross kinds, widths, turns, mirrors and opacities,
 * compare against an independent WKRX_TilePixels blend, and feed malformed tiles that must draw
 * nothing or draw within their palette.
 */
#include "CKRX/CKRX_Context.h"
#include "WKRX/WKRX_Preferences.h"
#include "WKRX/WKRX_TilePixels.h"
#include "support/WKRX_ShellTest.h"
#include "support/WKRX_ViewTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace {

// Any canvas pixel still holding this colour counts as untouched, both in the border checks and in
// the drawn-or-not test of broken tiles.
const COLORREF kTilesBackground = RGB(32, 64, 96);

// A tile with its own pixels and palette, laid out as the tiled image lays them out: indexed rows
// of width bytes and RGB rows of 3 x width bytes, unpadded.
struct TestTile {
  // bitmap.pixels and bitmap.palette point into this object's own vectors and palette, so a
  // TestTile must stay where it was built; the tests hold several through unique_ptr for that
  // reason.
  IMPN_BitMap bitmap;
  std::vector<std::uint8_t> pixels;
  std::vector<IMPN_RGBColor8> entries;
  IMPN_ColorTable palette;

  TestTile(long kind, IMPN_RectT<long> rect, long paletteCount = 8) {
    bitmap.rect = rect;
    bitmap.kind = kind;
    const long w = rect.width;
    const long h = rect.height;
    // The uint8 casts wrap modulo 256. Entry 3 is (70, 170, 21), and with 300 entries the later
    // ones wrap round repeatedly.
    for (long i = 0; i < paletteCount; ++i)
      entries.push_back(IMPN_RGBColor8(static_cast<std::uint8_t>(20 * i + 10),
                                       static_cast<std::uint8_t>(200 - 10 * i),
                                       static_cast<std::uint8_t>(i * 7 % 256)));
    palette.entries = entries.data();
    palette.count = paletteCount;
    bitmap.palette = &palette;
    switch (kind) {
      case kIMPN_BitMapIndexed:
        bitmap.rowBytes = static_cast<std::uint16_t>(w);
        pixels.resize(static_cast<std::size_t>(w * h));
        for (long y = 0; y < h; ++y)
          for (long x = 0; x < w; ++x)
            pixels[y * w + x] = static_cast<std::uint8_t>((x * 3 + y * 5) % 10);
        break;
      case kIMPN_BitMapUniformIndex:
        bitmap.rowBytes = 1;
        pixels = {3};
        break;
      case kIMPN_BitMapRGB:
        bitmap.rowBytes = static_cast<std::uint16_t>(w * 3);
        pixels.resize(static_cast<std::size_t>(w * h * 3));
        for (long y = 0; y < h; ++y)
          for (long x = 0; x < w; ++x) {
            std::uint8_t* p = &pixels[(y * w + x) * 3];
            // Bytes go blue, green, red. x and y are truncated to 8 bits, so x = 300 stores blue
            // 44.
            p[0] = static_cast<std::uint8_t>(x);      // blue
            p[1] = static_cast<std::uint8_t>(y);      // green
            p[2] = static_cast<std::uint8_t>(x ^ y);  // red
          }
        break;
      case kIMPN_BitMapUniformRGB:
        bitmap.rowBytes = 3;
        // Stored blue, green, red, so Colour gives RGB(0x33, 0x22, 0x11).
        pixels = {0x11, 0x22, 0x33};
        break;
      // Any other kind gets four bytes of 0x55 per pixel while rowBytes stays at the width.
      default:
        bitmap.rowBytes = static_cast<std::uint16_t>(w);
        pixels.assign(static_cast<std::size_t>(w * h * 4), 0x55);
        break;
    }
    // Taken only after the vector has its final size; the padded-rows test later points this at
    // another buffer.
    bitmap.pixels = pixels.data();
  }

  // The colour pixel (x, y) of the tile should show, or nothing (false) for a tile that draws
  // nothing.
  COLORREF Colour(long x, long y) const {
    // Uses the test's own entries rather than bitmap.palette, so an index past them gives white
    // even when the palette pointer has been cleared.
    auto entry = [this](long index) -> COLORREF {
      if (index >= static_cast<long>(entries.size()))
        return RGB(255, 255, 255);
      return RGB(entries[index].red, entries[index].green, entries[index].blue);
    };
    // Indexes by the rectangle's width, never by rowBytes, so the unpadded pixels stay the
    // reference when the bitmap's stride is changed.
    const long w = bitmap.rect.width;
    switch (bitmap.kind) {
      case kIMPN_BitMapIndexed:
        return entry(pixels[y * w + x]);
      case kIMPN_BitMapUniformIndex:
        return entry(pixels[0]);
      case kIMPN_BitMapRGB: {
        const std::uint8_t* p = &pixels[(y * w + x) * 3];
        return RGB(p[2], p[1], p[0]);
      }
      // Reads the first three bytes as blue, green, red. This serves the uniform RGB kind; for
      // other kinds it gives 0x55 grey.
      default:
        return RGB(pixels[2], pixels[1], pixels[0]);
    }
  }
};

// Percent becomes an alpha of 0..255 by integer division, so 50 gives 127. Each channel then
// truncates: source 255 over 0 at 50 gives 127, and opacity 100 returns the source unchanged.
COLORREF Blended(COLORREF source, COLORREF under, int opacity) {
  const int a = opacity * 255 / 100;
  auto mix = [a](int s, int d) { return (s * a + d * (255 - a)) / 255; };
  return RGB(mix(GetRValue(source), GetRValue(under)), mix(GetGValue(source), GetGValue(under)),
             mix(GetBValue(source), GetBValue(under)));
}

class WKRXSheetViewTiles : public WKRX_ShellTest {
protected:
  // m_System's sleep hook is replaced before the new scope is built from it, so each pause the
  // view asks for lands in m_Slept.
  void SetUp() override {
    WKRX_ShellTest::SetUp();
    m_System.sleep = [this](DWORD milliseconds) { m_Slept.push_back(milliseconds); };
    m_Scope.reset();
    m_Scope = std::make_unique<WKRX_SystemScope>(m_System);
    IMPN_Preferences::SetToDefaultValues();
    // The boundary switch is static and shared by all tests; TearDown clears it again after the
    // test that turns it on.
    WKRX_Preferences::sm_ShowTileBoundaries = false;
    m_View.BindSheet(WKRX_ViewSheets::Make(WKRX_ViewSheets::Layout()));
    ASSERT_NE(m_View.Sheet(), nullptr);
    // The 1:1 image size is what Expected mirrors across and what places the narrow edge tile.
    m_Width = m_View.Sheet()->GetImageWidth(kIMPN_ZoomLevel1to1);
    m_Length = m_View.Sheet()->GetImageLength(kIMPN_ZoomLevel1to1);
  }
  void TearDown() override {
    WKRX_Preferences::sm_ShowTileBoundaries = false;
    IMPN_Preferences::SetToDefaultValues();
    WKRX_ShellTest::TearDown();
  }

  // Where level pixel (x, y) of the side shows, from the back-up mirror of the side's mode and
  // the portable view's turn; mirror -1 is the front.
  POINT Expected(long x, long y, int mirror) {
    // The back-up offsets depend on the view's alignment and zoom level, so they are read fresh on
    // every call.
    const long fx = m_View.Sheet()->GetBackupOffsetX(m_View.m_BackupAlignment, m_View.m_ZoomLevel);
    const long fy = m_View.Sheet()->GetBackupOffsetY(m_View.m_BackupAlignment, m_View.m_ZoomLevel);
    long mx = x;
    long my = y;
    // Mirror 1 flips across and shifts up by the offsets. With width 1000 and fx = 0, x = 0 maps
    // to 999. Mirror 2 flips down instead, and mirror 0, like the front, keeps x and y as they
    // are.
    if (mirror == 1) {
      mx = m_Width - fx - x - 1;
      my = y - fy;
    } else if (mirror == 2) {
      mx = x - fx;
      my = m_Length - fy - y - 1;
    }
    // At a quarter turn the shown image's width and length swap, so the dimensions given to
    // TransformRect swap too.
    const bool sideways = m_View.m_Rotation == 90 || m_View.m_Rotation == 270;
    const IMPN_RectT<long> r =
        CKRX_SheetView::TransformRect(IMPN_RectT<long>(my, mx, 1, 1), -m_View.m_Rotation,
                                      sideways ? m_Length : m_Width, sideways ? m_Width : m_Length);
    return POINT{r.left, r.top};
  }

  // Draws the tile in the side's mode, over its area filled with ground first when given.
  void Draw(const IMPN_BitMap& tile, HDC dc, int mirror, int opacity,
            const IMPN_RGBColor8* ground = nullptr) {
    CKRX_Context context(dc);
    if (mirror < 0) {
      m_View.BeginFrontMode(context, opacity);
    } else {
      // mirror doubles as the back-up mode value stored on the view before the back mode begins.
      m_View.m_BackupMode = mirror;
      m_View.BeginBackMode(context, opacity);
    }
    // The erase happens inside the mode, so it uses the same transform and alpha as the tile
    // itself.
    if (ground != nullptr)
      m_View.EraseTile(context, tile.rect, *ground);
    m_View.DrawBitMapToContext(&tile, context, tile.rect);
    if (mirror < 0)
      m_View.EndFrontMode(context);
    else
      m_View.EndBackMode(context);
  }

  WKRX_TestSheetView m_View;
  long m_Width = 0;
  long m_Length = 0;
  std::vector<DWORD> m_Slept;
};

using TileCase = std::tuple<long, long, long, int, int>;  // kind, width, rotation, mirror, opacity

class WKRXSheetViewTileCases : public WKRXSheetViewTiles,
                               public testing::WithParamInterface<TileCase> {};

TEST_P(WKRXSheetViewTileCases, EveryPixelLandsWhereTheViewShowsIt) {
  const auto [kind, width, rotation, mirror, opacity] = GetParam();
  // A full tile, or the narrow tile at the image's bottom right edge.
  const IMPN_RectT<long> rect = width == 512
                                    ? IMPN_RectT<long>(0, 512, 512, 512)
                                    : IMPN_RectT<long>(512, m_Width - 13, 13, m_Length - 512);
  // Width 512 gives the full tile at top 0, left 512. Any other width gives the 13-pixel strip at
  // the image's right edge, running from row 512 to the bottom.
  const TestTile tile(kind, rect);
  m_View.m_Rotation = rotation;
  // 1200 square holds the whole 1:1 image at these tests' sizes; pixels mapped outside it are
  // skipped below.
  WKRX_DibCanvas canvas(1200, 1200, kTilesBackground);
  Draw(tile.bitmap, canvas.DC(), mirror, opacity);

  long wrong = 0;
  // Starts inverted, so the first pixel sets the box; afterwards the box encloses every expected
  // position.
  RECT bounds = {LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
  for (long y = 0; y < rect.height; ++y) {
    for (long x = 0; x < rect.width; ++x) {
      const POINT at = Expected(rect.left + x, rect.top + y, mirror);
      bounds = RECT{std::min(bounds.left, at.x), std::min(bounds.top, at.y),
                    std::max(bounds.right, at.x + 1), std::max(bounds.bottom, at.y + 1)};
      if (at.x < 0 || at.y < 0 || at.x >= canvas.Width() || at.y >= canvas.Height())
        continue;
      const COLORREF want = Blended(tile.Colour(x, y), kTilesBackground, opacity);
      // Compared through WKRX_Near rather than exactly. Every mismatch is counted, but only the
      // first three are reported.
      if (!WKRX_Near(canvas.Pixel(at.x, at.y), want) && ++wrong <= 3)
        ADD_FAILURE() << "pixel " << x << "," << y << " at " << at.x << "," << at.y << " is "
                      << std::hex << canvas.Pixel(at.x, at.y) << " not " << want;
    }
  }
  EXPECT_EQ(wrong, 0);
  // Nothing beside the tile's area was touched.
  for (long x = bounds.left - 1; x <= bounds.right; ++x)
    for (long y : {bounds.top - 1, bounds.bottom})
      if (x >= 0 && y >= 0 && x < canvas.Width() && y < canvas.Height()) {
        EXPECT_EQ(canvas.Pixel(x, y), kTilesBackground) << x << "," << y;
      }
  // The side columns of the one-pixel ring around the box; its corners were already checked by the
  // row loops above.
  for (long y = bounds.top; y < bounds.bottom; ++y)
    for (long x : {bounds.left - 1, bounds.right})
      if (x >= 0 && y >= 0 && x < canvas.Width() && y < canvas.Height()) {
        EXPECT_EQ(canvas.Pixel(x, y), kTilesBackground) << x << "," << y;
      }
}

// 4 kinds × 2 widths × 4 turns × 4 mirrors × 2 opacities make 256 cases.
INSTANTIATE_TEST_SUITE_P(KindsSizesTurnsMirrorsOpacities, WKRXSheetViewTileCases,
                         testing::Combine(testing::Values(1L, 2L, 3L, 4L),
                                          testing::Values(512L, 13L),
                                          testing::Values(0L, 90L, 180L, 270L),
                                          testing::Values(-1, 0, 1, 2), testing::Values(100, 50)));

// Every tile is blended through one DIB of its own, as the view drew tiles before it kept one
// bitmap, copied opaque tiles and worked out itself how a tile blends over the colour it erased
// its area to: the same pixels, bit for bit, at each turn, mirror, level and opacity.
TEST_F(WKRXSheetViewTiles, TilesShowTheSamePixelsAsABlendOfADibOfTheirOwn) {
  struct Case {
    long rotation;
    int mirror;
    IMPN_ZoomLevel level;
    int opacity;
    bool erased;
  };
  std::vector<Case> cases;
  // 4 turns × 3 mirrors × 2 levels × 2 opacities give 48 cases without erasing.
  for (long rotation : {0L, 90L, 180L, 270L})
    for (int mirror : {-1, 1, 2})
      for (IMPN_ZoomLevel level : {kIMPN_ZoomLevel1to1, kIMPN_ZoomLevel1to2})
        for (int opacity : {100, 99})
          cases.push_back(Case{rotation, mirror, level, opacity, false});
  // 2 × 2 × 4 = 16 more cases draw over an erased area, opacity 0 included.
  for (long rotation : {0L, 90L})
    for (int mirror : {-1, 1})
      for (int opacity : {99, 50, 1, 0})
        cases.push_back(Case{rotation, mirror, kIMPN_ZoomLevel1to1, opacity, true});
  const IMPN_RGBColor8 ground(251, 183, 7);
  std::vector<std::unique_ptr<TestTile>> tiles;
  for (long kind :
       {kIMPN_BitMapIndexed, kIMPN_BitMapUniformIndex, kIMPN_BitMapRGB, kIMPN_BitMapUniformRGB})
    tiles.push_back(
        std::make_unique<TestTile>(kind, IMPN_RectT<long>(40 * kind, 30 + 70 * kind, 61, 37)));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "turn " << c.rotation << ", mirror " << c.mirror << ", level " << c.level
                 << ", opacity " << c.opacity << (c.erased ? ", over an erased area" : ""));
    // Both canvases are drawn under the same view state, so any difference comes from how the tile
    // is drawn.
    m_View.m_Rotation = c.rotation;
    m_View.SetZoomLevel(c.level, false);
    WKRX_DibCanvas drawn(1200, 1200, kTilesBackground);
    WKRX_DibCanvas reference(1200, 1200, kTilesBackground);
    for (const auto& tile : tiles) {
      Draw(tile->bitmap, drawn.DC(), c.mirror, c.opacity, c.erased ? &ground : nullptr);
      // The transform the view drew the tile with, and its constant alpha.
      CKRX_Context context(reference.DC());
      // Beginning the mode again on the reference canvas puts the view's transform in place for
      // Transform() below.
      if (c.mirror < 0)
        m_View.BeginFrontMode(context, c.opacity);
      else
        m_View.BeginBackMode(context, c.opacity);
      if (c.erased) {
        // The reference erases by filling the mapped rectangle, the same area the view's erase
        // must cover.
        const RECT area = m_View.Transform().MapRect(tile->bitmap.rect);
        const HBRUSH brush = CreateSolidBrush(RGB(ground.red, ground.green, ground.blue));
        FillRect(reference.DC(), &area, brush);
        DeleteObject(brush);
      }
      // Same alpha formula as Blended: opacity 99 gives 252, 1 gives 2 and 0 gives 0.
      const BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(c.opacity * 255 / 100), 0};
      const WKRX_TilePixels pixels(tile->bitmap, m_View.Transform());
      ASSERT_FALSE(pixels.IsEmpty());
      EXPECT_TRUE(pixels.BlendOnto(reference.DC(), blend));
      if (c.mirror < 0)
        m_View.EndFrontMode(context);
      else
        m_View.EndBackMode(context);
    }
    const std::vector<std::uint32_t> got = drawn.Snapshot();
    const std::vector<std::uint32_t> want = reference.Snapshot();
    // Guards against both canvases staying blank, which would make the comparison below pass on
    // nothing.
    ASSERT_NE(want, std::vector<std::uint32_t>(want.size(), WKRX_DibCanvas::Bgr(kTilesBackground)));
    std::size_t wrong = 0;
    // The canvas is 1200 wide, so i % 1200 and i / 1200 recover x and y.
    for (std::size_t i = 0; i < got.size(); ++i)
      if (got[i] != want[i] && ++wrong <= 3)
        ADD_FAILURE() << "pixel " << i % 1200 << "," << i / 1200 << " is " << std::hex << got[i]
                      << " not " << want[i];
    EXPECT_EQ(wrong, 0u);
  }
}

struct BrokenTile {
  const char* name;
  long kind;
  long paletteCount;
  std::uint8_t index;  // the single index of a kind-2 tile
  bool nullPalette;
  // The outcome each case expects, judged from the canvas alone.
  bool drawsSomething;
};

class WKRXSheetViewBrokenTiles : public WKRXSheetViewTiles,
                                 public testing::WithParamInterface<BrokenTile> {};

TEST_P(WKRXSheetViewBrokenTiles, AreDrawnSafelyOrNotAtAll) {
  const BrokenTile& c = GetParam();
  TestTile tile(c.kind, IMPN_RectT<long>(0, 0, 16, 16), c.paletteCount);
  if (c.kind == kIMPN_BitMapUniformIndex)
    tile.pixels[0] = c.index;
  // 256 pixels take each index 0..255 exactly once through the uint8 cast, so pixel (15, 15) holds
  // 255.
  if (c.kind == kIMPN_BitMapIndexed) {
    // Every index the palette may hold, the high ones included.
    for (std::size_t i = 0; i < tile.pixels.size(); ++i)
      tile.pixels[i] = static_cast<std::uint8_t>(i);
  }
  if (c.nullPalette)
    tile.bitmap.palette = nullptr;
  WKRX_DibCanvas canvas(64, 64, kTilesBackground);
  Draw(tile.bitmap, canvas.DC(), -1, 100);
  // Drawing is judged from pixel (0, 0) alone, the tile's first pixel on the canvas.
  const bool drawn = canvas.Pixel(0, 0) != kTilesBackground;
  EXPECT_EQ(drawn, c.drawsSomething) << c.name;
  if (drawn && c.kind == kIMPN_BitMapIndexed) {
    // Entry 255 of 300 is the palette's own; no entry beyond 256 is read.
    const COLORREF last = canvas.Pixel(15, 15);
    // Entry 255 wraps to (246, 210, 249) under the casts in TestTile.
    EXPECT_EQ(last, RGB(tile.entries[255].red, tile.entries[255].green, tile.entries[255].blue));
  }
}

// Out-of-range uniform index 9 of 8, a missing palette and the grey, 32-bit and empty kinds must
// leave the canvas untouched. Index 7 of 8 and the 300-entry palette must draw.
INSTANTIATE_TEST_SUITE_P(
    Inputs, WKRXSheetViewBrokenTiles,
    testing::Values(BrokenTile{"300 entries", kIMPN_BitMapIndexed, 300, 0, false, true},
                    BrokenTile{"index 9 of 8", kIMPN_BitMapUniformIndex, 8, 9, false, false},
                    BrokenTile{"index 7 of 8", kIMPN_BitMapUniformIndex, 8, 7, false, true},
                    BrokenTile{"no palette", kIMPN_BitMapUniformIndex, 8, 0, true, false},
                    BrokenTile{"grey", kIMPN_BitMapGray, 8, 0, false, false},
                    BrokenTile{"32-bit", kIMPN_BitMap32, 8, 0, false, false},
                    BrokenTile{"empty", kIMPN_BitMapEmpty, 8, 0, false, false}));

TEST_F(WKRXSheetViewTiles, RowsShorterThanTheTileDrawNothing) {
  TestTile tile(kIMPN_BitMapRGB, IMPN_RectT<long>(0, 0, 16, 16));
  // A stride below 48 bytes cannot hold one row of 16 RGB pixels.
  tile.bitmap.rowBytes = 40;  // less than 16 x 3
  WKRX_DibCanvas canvas(32, 32, kTilesBackground);
  Draw(tile.bitmap, canvas.DC(), -1, 100);
  EXPECT_EQ(canvas.Pixel(0, 0), kTilesBackground);
}

// Padded rows are read by their stride, not by the width.
TEST_F(WKRXSheetViewTiles, PaddedRowsAreReadByTheirStride) {
  TestTile tile(kIMPN_BitMapIndexed, IMPN_RectT<long>(0, 0, 13, 4));
  // The padding bytes are 0, a valid index, so reading by width instead of stride would show
  // shifted but coloured pixels.
  std::vector<std::uint8_t> padded(16 * 4, 0);
  for (long y = 0; y < 4; ++y)
    for (long x = 0; x < 13; ++x)
      padded[y * 16 + x] = tile.pixels[y * 13 + x];
  tile.bitmap.pixels = padded.data();
  tile.bitmap.rowBytes = 16;
  WKRX_DibCanvas canvas(32, 32, kTilesBackground);
  Draw(tile.bitmap, canvas.DC(), -1, 100);
  for (long y = 0; y < 4; ++y)
    for (long x = 0; x < 13; ++x)
      EXPECT_EQ(canvas.Pixel(x, y), tile.Colour(x, y)) << x << "," << y;
}

// The tile spans x 20..49 and y 10..49. (20, 10) is its corner, (20, 30) its left edge and (35,
// 10) its top edge, all outlined; (30, 30) lies inside and shows the tile's colour.
TEST_F(WKRXSheetViewTiles, TileBoundariesAreOutlinedAndAPausePerTileAtCloseLevels) {
  WKRX_Preferences::sm_ShowTileBoundaries = true;
  const TestTile tile(kIMPN_BitMapUniformRGB, IMPN_RectT<long>(10, 20, 30, 40));
  WKRX_DibCanvas canvas(100, 100, kTilesBackground);
  Draw(tile.bitmap, canvas.DC(), -1, 100);
  const COLORREF boundary = RGB(255, 127, 0);
  EXPECT_EQ(canvas.Pixel(20, 10), boundary);
  EXPECT_EQ(canvas.Pixel(20, 30), boundary);
  EXPECT_EQ(canvas.Pixel(35, 10), boundary);
  EXPECT_EQ(canvas.Pixel(30, 30), tile.Colour(0, 0));
  EXPECT_EQ(m_Slept, (std::vector<DWORD>{5}));

  m_Slept.clear();
  // At 1:2 the same draw asks for no pause.
  m_View.SetZoomLevel(kIMPN_ZoomLevel1to2, false);
  Draw(tile.bitmap, canvas.DC(), -1, 100);
  EXPECT_TRUE(m_Slept.empty());
}

// Why the view turns tiles itself: the system's blend under a turned world transform is not
// where the transform puts it.
TEST(WKRXSystemBlend, UnderATurnedWorldTransformIsNotWhereTheTransformPutsIt) {
  WKRX_DibCanvas canvas(16, 16, RGB(0, 0, 0));
  WKRX_DibCanvas source(4, 2, RGB(255, 255, 255));
  const HDC dc = canvas.DC();
  SetGraphicsMode(dc, GM_ADVANCED);
  // A quarter turn clockwise about the origin, shifted into the canvas: (x, y) -> (8 - y, x).
  const XFORM turn = {0, 1, -1, 0, 8, 0};
  ASSERT_TRUE(SetWorldTransform(dc, &turn));
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, 0};
  AlphaBlend(dc, 0, 0, 4, 2, source.DC(), 0, 0, 4, 2, blend);
  ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
  // The transform puts the 4 x 2 block at x 6..7, y 0..3.
  int inside = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 6; x < 8; ++x)
      inside += canvas.Pixel(x, y) == RGB(255, 255, 255) ? 1 : 0;
  // Records how many pixels did land where the transform puts them, as a property in the test's
  // output.
  RecordProperty("pixelsWhereTheTransformPutsThem", inside);
  // Passing requires the system to miss at least one of the eight places the transform gives.
  EXPECT_LT(inside, 8);
}

}  // namespace
