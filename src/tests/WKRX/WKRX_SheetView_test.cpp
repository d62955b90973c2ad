/*
 * Tests for the sheet view, run through a fixture that shows a sheet in a frame, feeds the view
 * window messages and records what the frame is told. Most tests follow one path: Show a sheet
 * layout, set the zoom, tool or keys through the view's public members, drive Press, Move, Release
 * or Send, then check the view's state and WKRX_RecordingFrame messages. The painting tests
 * compare canvas pixels with tiles read straight from the front surface, or with a fresh DrawImage
 * into a separate canvas. Some tests set static state, such as the preferred units, and clear the
 * recorded messages before they check them.
 */
#include "support/WKRX_ViewFixture.h"

#include "GLIB/GLIB_Math.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Surface.h"
#include "WKRX/WKRX_RulerView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

// Reads one tile pixel as a COLORREF according to the tile's kind. Indexed tiles hold one palette
// index per byte at y * rowBytes + x. A uniform-index tile holds a single index in its first byte
// for the whole tile. RGB tiles hold three bytes per pixel, blue first, so x = 2, y = 1 with
// rowBytes 300 reads bytes 306 to 308.
COLORREF TilePixel(const IMPN_BitMap& tile, long x, long y) {
  // A missing palette, or an index at or past its count, reads as white instead of indexing
  // outside the table.
  auto entry = [&tile](long index) -> COLORREF {
    if (tile.palette == nullptr || index >= tile.palette->count)
      return RGB(255, 255, 255);
    const IMPN_RGBColor8& c = tile.palette->entries[index];
    return RGB(c.red, c.green, c.blue);
  };
  switch (tile.kind) {
    case kIMPN_BitMapIndexed:
      return entry(tile.pixels[y * tile.rowBytes + x]);
    case kIMPN_BitMapUniformIndex:
      return entry(tile.pixels[0]);
    case kIMPN_BitMapRGB: {
      const std::uint8_t* p = tile.pixels + y * tile.rowBytes + 3 * x;
      // The bytes run blue, green, red, so they are reversed into RGB.
      return RGB(p[2], p[1], p[0]);
    }
    default:
      // Any other kind is read as one colour for the whole tile, from the first three bytes in
      // blue, green, red order.
      return RGB(tile.pixels[2], tile.pixels[1], tile.pixels[0]);
  }
}

class WKRXSheetView : public WKRX_ViewTest {
protected:
  // What the front surface's tiles show at a view pixel of an upright view.
  COLORREF Composited(long viewX, long viewY) {
    // The view pixel is mapped to the tile that holds it and then to an offset inside that tile.
    IMPN_Surface& front = View().Sheet()->GetFrontSurface();
    IMPN_TiledImage* image = front.GetTiledImage();
    const IMPN_ZoomLevel level = View().ZoomLevel();
    const long tw = image->GetTileWidth(level);
    const long th = image->GetTileLength(level);
    // Rounds down to the tile's origin. With a tile width of 256, viewX 300 gives left 256 and a
    // column of 44 within the tile.
    const long top = viewY / th * th;
    const long left = viewX / tw * tw;
    // The tile is asked for by top, then left, with the surface's time stamp. A null tile yields
    // CLR_INVALID, so a comparison fails instead of dereferencing null.
    const IMPN_BitMap* tile =
        image->GetTile(top, left, level, static_cast<long>(front.GetTimeStamp()));
    return tile == nullptr ? CLR_INVALID : TilePixel(*tile, viewX - left, viewY - top);
  }
};

// With no sheet, the paint fills the workspace colour, and a press and drag neither track nor send
// the frame anything.
TEST_F(WKRXSheetView, AViewWithoutASheetShowsTheWorkspaceAndIgnoresTheMouse) {
  Paint();
  EXPECT_EQ(m_Canvas->Pixel(10, 10), GetSysColor(COLOR_APPWORKSPACE));
  Press(10, 10);
  Move(20, 20);
  EXPECT_FALSE(View().Tracking());
  EXPECT_TRUE(WKRX_RecordingFrame::sm_Messages.empty());
}

// At 1:1 the paint draws the tiles itself, so every sampled canvas pixel must equal the tile pixel
// under it.
TEST_F(WKRXSheetView, AtOneToOneThePaintShowsTheTilesAndTellsTheFrame) {
  Show();
  // With the plate edge off, the canvas shows only tile content.
  View().m_ShowPlateEdge = false;
  View().ScrollViewTo(300, 0, false);
  Paint();
  const SIZE client = ViewClient();
  const POINT scroll = View().ScrollPosition();
  EXPECT_EQ(scroll.x, 300);
  int compared = 0;
  // Samples every 11th column of every 7th row. More than 1000 samples confirms the grid covered a
  // real client area.
  for (long y = 0; y < client.cy; y += 7)
    for (long x = 0; x < client.cx; x += 11, ++compared)
      ASSERT_EQ(m_Canvas->Pixel(x, y), Composited(x + scroll.x, y + scroll.y)) << x << "," << y;
  EXPECT_GT(compared, 1000);
  // The one paint reports the visible frame once. values[1] is the left edge and values[2] the
  // width, each as a fraction of the 1:1 image width.
  const auto frames = WKRX_RecordingFrame::Of(WKRX_WM_VIEWFRAMECHANGED);
  ASSERT_EQ(frames.size(), 1u);
  const double w = View().Sheet()->GetImageWidth(kIMPN_ZoomLevel1to1);
  EXPECT_DOUBLE_EQ(frames[0].values[1], 300.0 / w);
  EXPECT_DOUBLE_EQ(frames[0].values[2], client.cx / w);
}

// Below 1:1 the paint only queues; the timer's passes end on what an immediate draw shows.
TEST_F(WKRXSheetView, TimerPassesAtOneToFourEndOnTheImmediateDrawsPixels) {
  // At 1:4 this sheet is 1000 x 750, large enough for many tile requests.
  WKRX_ViewSheets::Layout layout;
  layout.width = 4000;
  layout.length = 3000;
  layout.backPlates = 1;
  Show(layout);
  View().SetZoomLevel(kIMPN_ZoomLevel1to4, false);
  // A front opacity of 50 over one back plate makes the drawn result depend on both surfaces.
  View().Sheet()->GetFrontSurface().SetOpacity(50);
  View().ScrollViewTo(120, 80, false);
  Paint();
  EXPECT_FALSE(View().m_FrontTileRequests.empty());
  // DrainTimer returns the number of ticks it ran. More than one shows the work was spread over
  // several passes.
  const int ticks = DrainTimer();
  EXPECT_GT(ticks, 1);
  const std::vector<std::uint32_t> timed = m_Canvas->Snapshot();

  // A separate canvas, offset by the scroll, lets DrawImage's view coordinates fall on client
  // coordinates for a pixel-by-pixel comparison.
  WKRX_DibCanvas immediate(600, 500, RGB(1, 2, 3));
  const POINT scroll = View().ScrollPosition();
  SetViewportOrgEx(immediate.DC(), -scroll.x, -scroll.y, nullptr);
  CKRX_Context context(immediate.DC());
  View().DrawImage(context);
  const SIZE client = ViewClient();
  long differ = 0;
  for (long y = 0; y < client.cy; ++y)
    for (long x = 0; x < client.cx; ++x)
      differ += WKRX_Near(m_Canvas->Pixel(x, y), immediate.Pixel(x, y)) ? 0 : 1;
  EXPECT_EQ(differ, 0);
  (void)timed;
}

// A paint that queues the tiles draws their first pass before it returns, as the timer would a
// tick later; a print into a given context leaves them all to the timer.
TEST_F(WKRXSheetView, APaintBelowOneToOneDrawsTheFirstTilesAtOnce) {
  WKRX_ViewSheets::Layout layout;
  layout.width = 4000;
  layout.length = 3000;
  Show(layout);
  ShowWindow(*m_Frame, SW_SHOWNOACTIVATE);  // a hidden window gets no paint
  View().m_ShowPlateEdge = false;
  View().SetZoomLevel(kIMPN_ZoomLevel1to4, false);
  View().ScrollViewTo(120, 80, false);
  const POINT scroll = View().ScrollPosition();

  // This paint only queues tiles, and nothing is drawn yet at (2, 2).
  Paint();
  EXPECT_EQ(m_Canvas->Pixel(2, 2), RGB(1, 2, 3));
  const size_t queued = View().m_FrontTileRequests.size();
  ASSERT_GT(queued, 2u);

  // A real WM_PAINT, forced by invalidating and updating, draws the first pass before it returns
  // and leaves fewer requests queued.
  InvalidateRect(View(), nullptr, TRUE);
  UpdateWindow(View());
  EXPECT_EQ(m_Canvas->Pixel(2, 2), Composited(2 + scroll.x, 2 + scroll.y));
  EXPECT_LT(View().m_FrontTileRequests.size(), queued);
  EXPECT_FALSE(View().m_FrontTileRequests.empty());  // the rest waits for the ticks
  // After the timer has drained, the far corner also matches the tiles.
  DrainTimer();
  const SIZE client = ViewClient();
  EXPECT_EQ(m_Canvas->Pixel(client.cx - 3, client.cy - 3),
            Composited(client.cx - 3 + scroll.x, client.cy - 3 + scroll.y));
}

TEST_F(WKRXSheetView, TheDocumentIsErasedOnceInTheSurfaceColourAndBeyondItInTheWindowColour) {
  Show();
  View().SetZoomLevel(kIMPN_ZoomLevel1to4, true);  // 300 x 175, smaller than the view
  // The document area is erased in the surface's white, and what lies right of or below it in the
  // window colour.
  Send(WM_ERASEBKGND, reinterpret_cast<WPARAM>(m_Canvas->DC()), 0);
  EXPECT_EQ(m_Canvas->Pixel(10, 10), RGB(255, 255, 255));
  EXPECT_EQ(m_Canvas->Pixel(350, 10), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(m_Canvas->Pixel(10, 250), GetSysColor(COLOR_WINDOW));
  // Only once: a second erase leaves the document alone.
  m_Canvas->Fill(RGB(9, 9, 9));
  Send(WM_ERASEBKGND, reinterpret_cast<WPARAM>(m_Canvas->DC()), 0);
  EXPECT_EQ(m_Canvas->Pixel(10, 10), RGB(9, 9, 9));
  EXPECT_EQ(m_Canvas->Pixel(350, 10), GetSysColor(COLOR_WINDOW));
}

TEST_F(WKRXSheetView, ScrollingClampsAndAnImageSmallerThanTheWindowNeverScrolls) {
  Show();
  const SIZE client = ViewClient();
  // Positions clamp to the range from 0 to the image size less the client size. The default sheet
  // is 1200 wide at 1:1, so x stops at 1200 - client.cx and y stops at 0.
  View().ScrollViewTo(100000, -50, false);
  EXPECT_EQ(View().ScrollPosition().x, 1200 - client.cx);
  EXPECT_EQ(View().ScrollPosition().y, 0);
  // At 1:4 the 300 x 175 image fits inside the client, so any request leaves the position at 0.
  View().SetZoomLevel(kIMPN_ZoomLevel1to4, false);
  View().ScrollViewTo(40, 40, false);
  EXPECT_EQ(View().ScrollPosition().x, 0);
  EXPECT_EQ(View().ScrollPosition().y, 0);
}

TEST_F(WKRXSheetView, PanningScrollsByTheMovementAndReportsTheFrameAtTheEnd) {
  Show();
  // The picture follows the pointer, so a drag from (200, 150) to (170, 135) scrolls by +30, +15.
  // The frame hears of it only when the button is released.
  Press(200, 150);
  Move(190, 140);
  Move(170, 135);
  EXPECT_EQ(View().ScrollPosition().x, 30);
  EXPECT_EQ(View().ScrollPosition().y, 15);
  EXPECT_TRUE(WKRX_RecordingFrame::Of(WKRX_WM_VIEWFRAMECHANGED).empty());
  Release(170, 135);
  EXPECT_EQ(WKRX_RecordingFrame::Of(WKRX_WM_VIEWFRAMECHANGED).size(), 1u);
  EXPECT_FALSE(View().Tracking());
}

// 64 pixels a notch, sideways with Shift; parts of a notch add up. The picture moves with the
// position (below 1:1 what the move uncovers is filled at once) and the frame is told.
TEST_F(WKRXSheetView, TheWheelScrolls64PixelsANotchAndMovesThePicture) {
  WKRX_ViewSheets::Layout layout;
  layout.width = 8000;
  layout.length = 6000;
  Show(layout);
  ShowWindow(*m_Frame, SW_SHOWNOACTIVATE);          // a hidden window uncovers nothing
  // At 1:4 the 8000 x 6000 sheet becomes 2000 x 1500, so a start at 500, 500 can move any way by
  // 128 pixels.
  View().SetZoomLevel(kIMPN_ZoomLevel1to4, false);  // 2000 x 1500
  const SIZE client = ViewClient();
  // deltas are the wheel amounts, sent one message each; shift sets MK_SHIFT; moved is the
  // expected change of the scroll position.
  struct Case {
    const char* name;
    std::vector<int> deltas;
    bool shift;
    POINT moved;
  };
  // WHEEL_DELTA is one notch. Four -30 deltas add up to one notch toward the user, which gives 64
  // pixels. The last case ends at -11, not -64, so the part notch had already moved about 53
  // pixels before the whole notch took 64 back.
  const Case cases[] = {{"a notch toward the user", {-WHEEL_DELTA}, false, {0, 64}},
                        {"a notch away", {WHEEL_DELTA}, false, {0, -64}},
                        {"a notch away with Shift", {WHEEL_DELTA}, true, {-64, 0}},
                        {"a notch toward the user with Shift", {-WHEEL_DELTA}, true, {64, 0}},
                        {"two notches at once", {-2 * WHEEL_DELTA}, false, {0, 128}},
                        {"quarter notches", {-30, -30, -30, -30}, false, {0, 64}},
                        {"twelfths of a notch", std::vector<int>(12, 10), true, {-64, 0}},
                        {"a part, then a whole notch back", {-100, WHEEL_DELTA}, false, {0, -11}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same position with a marked canvas and an empty message record.
    View().ScrollViewTo(500, 500, false);
    ValidateRect(View(), nullptr);  // as after a paint
    // Pixels that keep this colour were not redrawn by the scroll.
    m_Canvas->Fill(RGB(9, 9, 9));
    WKRX_RecordingFrame::sm_Messages.clear();
    for (int delta : c.deltas)
      Send(WM_MOUSEWHEEL, MAKEWPARAM(c.shift ? MK_SHIFT : 0, static_cast<WORD>(delta)), 0);
    EXPECT_EQ(View().ScrollPosition().x, 500 + c.moved.x);
    EXPECT_EQ(View().ScrollPosition().y, 500 + c.moved.y);
    const auto frames = WKRX_RecordingFrame::Of(WKRX_WM_VIEWFRAMECHANGED);
    ASSERT_FALSE(frames.empty());
    // values[0] is the top and values[1] the left, as fractions of the 1500 length and the 2000
    // width.
    EXPECT_DOUBLE_EQ(frames.back().values[0], (500.0 + c.moved.y) / 1500.0);
    EXPECT_DOUBLE_EQ(frames.back().values[1], (500.0 + c.moved.x) / 2000.0);
    // The strip the picture left is filled at once, the rest keeps what it showed.
    const POINT uncovered = {c.moved.x > 0 ? client.cx - 5 : 5, c.moved.y > 0 ? client.cy - 5 : 5};
    EXPECT_EQ(m_Canvas->Pixel(uncovered.x, uncovered.y), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(m_Canvas->Pixel(client.cx / 2, client.cy / 2), RGB(9, 9, 9));
    // The uncovered strip stays invalid, so a later paint draws its tiles.
    EXPECT_TRUE(GetUpdateRect(View(), nullptr, FALSE));
  }
  // At the end of the image the wheel stops there.
  View().ScrollViewTo(0, 0, false);
  // At the top, a notch away has nowhere to go and the position stays at 0.
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(View().ScrollPosition().y, 0);
}

// The view's class asks for double clicks: the second press of a quick pair comes as one, and
// every tool takes it as a press.
TEST_F(WKRXSheetView, ADoubleClickIsASecondPressForEveryTool) {
  struct Case {
    const char* name;
    std::set<int> keys;
    IMPN_ToolMode tool;
  };
  const Case cases[] = {{"pan", {}, kIMPN_ToolPan},
                        {"measure", {VK_MENU}, kIMPN_ToolMeasure},
                        {"zoom", {VK_CONTROL}, kIMPN_ToolZoom},
                        {"densitometer", {}, kIMPN_ToolDensitometer}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show();
    // The densitometer is set directly. The other tools start from pan and come from the keys: Alt
    // gives measure and Ctrl gives zoom.
    View().m_ActiveTool = c.tool == kIMPN_ToolDensitometer ? c.tool : kIMPN_ToolPan;
    View().SetZoomLevel(kIMPN_ZoomLevel1to2, false);
    m_Keys = c.keys;
    Press(60, 50);
    Release(60, 50);
    // The double click arrives after a full press and release, as Windows delivers the second
    // press of a quick pair.
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, 50));
    // A zoom is done with its press and tracks nothing.
    EXPECT_EQ(View().Tracking(), c.tool != kIMPN_ToolZoom);
    // The densitometer's mode can become a variant such as the no-frame one, so its mode is not
    // checked.
    if (c.tool != kIMPN_ToolDensitometer) {
      EXPECT_EQ(View().ToolMode(), c.tool);
    }
    Release(60, 50);
    EXPECT_FALSE(View().Tracking());
    if (c.tool == kIMPN_ToolZoom) {
      // Each Ctrl press moves one level: from 1:2 to 1:1 and then to 2:1, which makes two zoom
      // messages.
      EXPECT_EQ(View().ZoomLevel(), kIMPN_ZoomLevel2to1);
      EXPECT_EQ(WKRX_RecordingFrame::Of(WKRX_WM_ZOOMLEVELCHANGED).size(), 2u);
    }
  }
}

// The start level, whether Shift is held with Ctrl, and the level expected after one click.
struct ZoomCase {
  IMPN_ZoomLevel from;
  bool shift;
  IMPN_ZoomLevel to;
};

class WKRXSheetViewZoom : public WKRXSheetView, public testing::WithParamInterface<ZoomCase> {};

TEST_P(WKRXSheetViewZoom, AClickMovesOneLevelWithinTheLimitsAndTellsBothLevels) {
  Show();
  View().SetZoomLevel(GetParam().from, false);
  m_Keys = {VK_CONTROL};
  if (GetParam().shift)
    m_Keys.insert(VK_SHIFT);
  Press(50, 50);
  EXPECT_EQ(View().ZoomLevel(), GetParam().to);
  const auto zooms = WKRX_RecordingFrame::Of(WKRX_WM_ZOOMLEVELCHANGED);
  ASSERT_EQ(zooms.size(), 1u);
  // wParam packs the old level in the low 16 bits and the new level above them. Because << binds
  // tighter than |, this reads from | (to << 16).
  EXPECT_EQ(zooms[0].wParam, static_cast<WPARAM>(GetParam().from | GetParam().to << 16));
}

// 8:1 without Shift and 1:512 with Shift are the limits. There the level stays put, but one
// message still reports both levels.
INSTANTIATE_TEST_SUITE_P(Levels, WKRXSheetViewZoom,
                         testing::Values(ZoomCase{kIMPN_ZoomLevel8to1, false, kIMPN_ZoomLevel8to1},
                                         ZoomCase{kIMPN_ZoomLevel1to512, true,
                                                  kIMPN_ZoomLevel1to512},
                                         ZoomCase{kIMPN_ZoomLevel1to2, false, kIMPN_ZoomLevel1to1},
                                         ZoomCase{kIMPN_ZoomLevel1to2, true, kIMPN_ZoomLevel1to4}));

TEST_F(WKRXSheetView, MeasuringFromBesideTheImageSendsNoDistances) {
  Show();
  View().SetZoomLevel(kIMPN_ZoomLevel1to4, false);  // 300 x 175
  m_Keys = {VK_MENU};
  // An Alt press at x 350, beyond the 300-wide image, still shows the palette once. The
  // measurements that follow carry no distances.
  Press(350, 50);
  EXPECT_EQ(WKRX_RecordingFrame::Of(WKRX_WM_SHOWPALETTE).size(), 1u);
  Move(100, 60);
  for (const WKRX_FrameMessage& m : WKRX_RecordingFrame::Of(WKRX_WM_MEASUREMENTCHANGED))
    EXPECT_TRUE(m.extra.empty());
}

// On its side the sheet's vertical resolution runs along the screen's x axis.
TEST_F(WKRXSheetView, MeasuringAtNinetyUsesTheResolutionAlongEachScreenAxis) {
  WKRX_ViewSheets::Layout layout;
  layout.xResolution = 2400;
  layout.yResolution = 1200;
  Show(layout);
  // After one turn right, screen x runs along the sheet's y resolution. So 120 pixels across is
  // 120 / 1200 = 0.1 inch, and 240 down is 240 / 2400 = 0.1 inch.
  View().RotateRight();
  IMPN_Preferences::sm_PreferredLinearUnits = kIMPN_Inches;
  m_Keys = {VK_MENU};
  Press(10, 10);
  Move(130, 250);
  const auto measured = WKRX_RecordingFrame::Of(WKRX_WM_MEASUREMENTCHANGED);
  ASSERT_FALSE(measured.empty());
  ASSERT_EQ(measured.back().extra.size(), 2u);
  EXPECT_NEAR(measured.back().extra[0], 120.0 / 1200.0, 1e-9);
  EXPECT_NEAR(measured.back().extra[1], 240.0 / 2400.0, 1e-9);
}

TEST_F(WKRXSheetView, ShiftLocksTheMeasureToOneAxisChosenOnce) {
  Show();
  IMPN_Preferences::sm_PreferredLinearUnits = kIMPN_Inches;
  m_Keys = {VK_MENU};
  Press(10, 10);
  // The first shifted move goes 100 across and 20 down, so it locks horizontal. The next move then
  // keeps a y distance of 0 and an x distance of 110 / 2400 inch.
  Move(110, 30, MK_LBUTTON | MK_SHIFT);  // mostly across: horizontal
  Move(120, 200, MK_LBUTTON | MK_SHIFT);
  auto last = WKRX_RecordingFrame::Of(WKRX_WM_MEASUREMENTCHANGED).back();
  EXPECT_NEAR(last.extra[1], 0.0, 1e-12);
  EXPECT_NEAR(last.extra[0], 110.0 / 2400.0, 1e-9);
  // A move without Shift drops the lock. The next shifted move, 10 across and 190 down from the
  // press, chooses vertical.
  Move(120, 200, MK_LBUTTON);            // lock off
  Move(20, 200, MK_LBUTTON | MK_SHIFT);  // chosen again: vertical
  last = WKRX_RecordingFrame::Of(WKRX_WM_MEASUREMENTCHANGED).back();
  EXPECT_NEAR(last.extra[0], 0.0, 1e-12);
}

TEST_F(WKRXSheetView, ASheetWithoutResolutionShowsNoDistances) {
  WKRX_ViewSheets::Layout layout;
  // With zero resolution, the distances are left out, and the finite check shows no division by
  // zero leaks into values[0].
  layout.xResolution = 0;
  layout.yResolution = 0;
  Show(layout);
  m_Keys = {VK_MENU};
  Press(10, 10);
  Move(50, 50);
  for (const WKRX_FrameMessage& m : WKRX_RecordingFrame::Of(WKRX_WM_MEASUREMENTCHANGED)) {
    EXPECT_TRUE(m.extra.empty());
    EXPECT_TRUE(std::isfinite(m.values[0]));
  }
}

struct BlockCase {
  IMPN_ZoomLevel level;
  // At 1:2 one screen pixel covers a block of 2 x 2 image pixels; at 1:1 or above the block is 1.
  long side;  // of the block in 1:1 pixels
};

class WKRXSheetViewDensitometer : public WKRXSheetView,
                                  public testing::WithParamInterface<BlockCase> {};

TEST_P(WKRXSheetViewDensitometer, TheBlockUnderThePointerIsOneScreenPixelOrAGroupOfThem) {
  Show();
  View().SetZoomLevel(GetParam().level, false);
  View().m_ActiveTool = kIMPN_ToolDensitometer;
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));  // any move first chooses the tool
  Press(1, 1);
  Release(1, 1);
  WKRX_RecordingFrame::sm_Messages.clear();
  // Clearing the frame makes WM_SETCURSOR pick the no-frame densitometer mode.
  View().ResetDensitometerFrame();
  SetCursorPos(0, 0);
  Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(View().m_hWnd), MAKELPARAM(HTCLIENT, 0));
  ASSERT_EQ(View().ToolMode(), kIMPN_ToolDensitometerNoFrame);
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(13, 22));
  const auto moved = WKRX_RecordingFrame::Of(WKRX_WM_DENSITOMETERMOVED);
  ASSERT_EQ(moved.size(), 1u);
  const POINT scroll = View().ScrollPosition();
  const double f = kIMPN_ZoomFactor[GetParam().level];
  // Levels up to 2:1 have d screen pixels per image pixel, with d equal to the zoom factor;
  // otherwise d is 1. At 4:1 and no scroll, x 13 rounds down to 12, and 12 / 4 gives image column
  // 3.
  const long d = GetParam().level <= kIMPN_ZoomLevel2to1 ? static_cast<long>(f) : 1;
  const long blockX = (13 + scroll.x) / d * d;
  const long blockY = (22 + scroll.y) / d * d;
  // values[1] is the column, values[0] the row and values[2] the block side.
  EXPECT_EQ(moved[0].values[1], MATH_Round(blockX / f));
  EXPECT_EQ(moved[0].values[0], MATH_Round(blockY / f));
  EXPECT_EQ(moved[0].values[2], GetParam().side);
}

INSTANTIATE_TEST_SUITE_P(Levels, WKRXSheetViewDensitometer,
                         testing::Values(BlockCase{kIMPN_ZoomLevel8to1, 1},
                                         BlockCase{kIMPN_ZoomLevel4to1, 1},
                                         BlockCase{kIMPN_ZoomLevel2to1, 1},
                                         BlockCase{kIMPN_ZoomLevel1to2, 2}));

// A click makes no frame: the readings are those of the block under the pointer, with or without
// a frame before (one beside the click goes).
TEST_F(WKRXSheetView, ADensitometerClickReadsTheClickedPoint) {
  Show();
  View().SetZoomLevel(kIMPN_ZoomLevel2to1, false);
  View().m_ActiveTool = kIMPN_ToolDensitometer;
  for (const bool framed : {false, true}) {
    SCOPED_TRACE(framed);
    // IMPN_RectT<long> reads top, left, width, height here. The framed case puts a 20 x 20 frame
    // at 100, 100, away from the click.
    View().m_DensitometerFrame =
        framed ? IMPN_RectT<long>(100, 100, 20, 20) : IMPN_RectT<long>(0, 0, 0, 0);
    WKRX_RecordingFrame::sm_Messages.clear();
    Press(13, 22);
    Release(13, 22);
    const auto moved = WKRX_RecordingFrame::Of(WKRX_WM_DENSITOMETERMOVED);
    ASSERT_EQ(moved.size(), 1u);
    const POINT scroll = View().ScrollPosition();
    // At 2:1 with no scroll, (13, 22) is image row 11, column 6, with a 1 x 1 block.
    EXPECT_EQ(moved[0].values,
              (std::vector<double>{static_cast<double>((22 + scroll.y) / 2),
                                   static_cast<double>((13 + scroll.x) / 2), 1, 1}));
    EXPECT_EQ(View().m_DensitometerFrame, IMPN_RectT<long>(0, 0, 0, 0));
  }
}

TEST_F(WKRXSheetView, ShiftMakesTheDensitometerFrameSquareAndEdgesStopTwoPixelsApart) {
  Show();
  View().m_ActiveTool = kIMPN_ToolDensitometer;
  Press(10, 10);
  // A Shift drag of 60 across and 30 down is squared to the shorter side, 30. The frame's top and
  // left stay at the press.
  Move(70, 40, MK_LBUTTON | MK_SHIFT);
  Release(70, 40);
  EXPECT_EQ(View().m_DensitometerFrame, IMPN_RectT<long>(10, 10, 30, 30));
  const auto moved = WKRX_RecordingFrame::Of(WKRX_WM_DENSITOMETERMOVED);
  ASSERT_FALSE(moved.empty());
  EXPECT_EQ(moved.back().values, (std::vector<double>{10, 10, 30, 30}));

  // The top edge dragged far below the bottom stops two pixels above it.
  Press(20, 9);
  ASSERT_EQ(View().ToolMode(), kIMPN_ToolFrameTop);
  Move(20, 200);
  Release(20, 200);
  // The bottom stays at 40, so the top stops at 38.
  EXPECT_EQ(View().m_DensitometerFrame.height, 2);

  // Inside, the frame moves whole.
  Press(20, 39);
  ASSERT_EQ(View().ToolMode(), kIMPN_ToolFrameInside);
  Move(25, 49);
  Release(25, 49);
  EXPECT_EQ(View().m_DensitometerFrame, IMPN_RectT<long>(48, 15, 30, 2));
}

// XOR feedback drawn twice leaves nothing behind.
TEST_F(WKRXSheetView, ABandDrawnAndTakenOffLeavesTheCanvasUnchanged) {
  Show();
  View().m_ActiveTool = kIMPN_ToolDensitometer;
  m_Canvas->Fill(RGB(40, 80, 120));
  const std::vector<std::uint32_t> before = m_Canvas->Snapshot();
  Press(10, 10);
  // The first move draws the inverted band. The second takes it off and draws it again, and the
  // release takes it off, so inverting twice restores every pixel.
  Move(60, 50);
  EXPECT_NE(m_Canvas->Snapshot(), before);
  Move(90, 70);
  Release(90, 70);
  EXPECT_EQ(m_Canvas->Snapshot(), before);
}

// A timer pass must not paint tiles under a band it would invert when the band goes.
TEST_F(WKRXSheetView, ATimerPassTakesTheFeedbackOffAndPutsItBack) {
  WKRX_ViewSheets::Layout layout;
  layout.width = 4000;
  layout.length = 3000;
  Show(layout);
  View().SetZoomLevel(kIMPN_ZoomLevel1to4, false);
  // The paint at 1:4 queues tiles, so the timer's passes run while the Alt measuring line is on
  // screen.
  Paint();
  m_Keys = {VK_MENU};
  Press(10, 10);
  Move(200, 120);
  DrainTimer();
  Release(200, 120);
  const std::vector<std::uint32_t> withBand = m_Canvas->Snapshot();
  WKRX_DibCanvas clean(600, 500, RGB(1, 2, 3));
  SetViewportOrgEx(clean.DC(), -View().ScrollPosition().x, -View().ScrollPosition().y, nullptr);
  CKRX_Context context(clean.DC());
  View().DrawImage(context);
  // The canvas equals a fresh DrawImage only if each pass took the line off before drawing and put
  // it back afterward, so the release's inversion removed exactly it.
  EXPECT_EQ(withBand, clean.Snapshot());
}

// Alt+Tab or a dialog takes the capture mid-drag: the drag ends as if never made. Its XOR line
// leaves the screen, tracking stops, a guide being moved goes back and none is placed.
TEST_F(WKRXSheetView, ACaptureTakenAwayMidDragEndsTheDrag) {
  Show();
  // wParam 1 starts a horizontal guide, which the release drops at row 63.
  Send(WKRX_WM_BEGINHORZGUIDEDRAG, 1, 0);
  Move(77, 63);
  Release(77, 63);
  const IMPN_GuideLines guides = View().m_FrontGuideLines;
  ASSERT_EQ(guides.horizontal.size(), 1u);
  enum class Drag {
    kMoveGuide,
    kPlaceGuide,
    kOrigin,
    kMeasure,
    kDensitometer
  };
  const std::pair<Drag, const char*> drags[] = {{Drag::kMoveGuide, "moving a guide"},
                                                {Drag::kPlaceGuide, "placing a guide"},
                                                {Drag::kOrigin, "moving the origin"},
                                                {Drag::kMeasure, "measuring"},
                                                {Drag::kDensitometer, "a densitometer band"}};
  for (const auto& [drag, name] : drags) {
    SCOPED_TRACE(name);
    m_Canvas->Fill(RGB(40, 80, 120));
    const std::vector<std::uint32_t> before = m_Canvas->Snapshot();
    // Measure and densitometer drags need their tools; the guide and origin drags start from pan.
    View().m_ActiveTool = drag == Drag::kMeasure        ? kIMPN_ToolMeasure
                          : drag == Drag::kDensitometer ? kIMPN_ToolDensitometer
                                                        : kIMPN_ToolPan;
    switch (drag) {
      case Drag::kMoveGuide:
        // A press on the guide's row starts moving that guide.
        Press(77, 63);
        break;
      case Drag::kPlaceGuide:
        Send(WKRX_WM_BEGINVERTGUIDEDRAG, 0, 0);
        break;
      case Drag::kOrigin:
        Send(WKRX_WM_BEGINORIGINDRAG, 0, 0);
        break;
      default:
        Press(20, 20);
        break;
    }
    // The view holds the capture from the press on, as the ruler hands it over.
    SetCapture(View());
    Move(120, 150);
    ASSERT_TRUE(View().Tracking());
    ASSERT_NE(m_Canvas->Snapshot(), before) << "the drag's line shows";

    // Moving the capture to the frame sends the view WM_CAPTURECHANGED, which must cancel the
    // drag.
    SetCapture(*m_Frame);

    EXPECT_FALSE(View().Tracking());
    EXPECT_EQ(m_Canvas->Snapshot(), before) << "the line has gone";
    EXPECT_EQ(View().m_FrontGuideLines.horizontal, guides.horizontal);
    EXPECT_EQ(View().m_FrontGuideLines.vertical, guides.vertical);
    ReleaseCapture();
    // A later release ends nothing more.
    Release(120, 150);
    EXPECT_EQ(View().m_FrontGuideLines.horizontal, guides.horizontal);
    EXPECT_EQ(View().m_FrontGuideLines.vertical, guides.vertical);
  }
}

class WKRXSheetViewRotation : public WKRXSheetView, public testing::WithParamInterface<long> {
protected:
  // Turns right once for each 90 degrees of the parameter, then checks the view reports that
  // rotation.
  void Turn() {
    for (long r = 0; r < GetParam(); r += 90)
      View().RotateRight();
    ASSERT_EQ(View().Rotation(), GetParam());
  }
};

TEST_P(WKRXSheetViewRotation, AGuideDroppedOnARowIsFoundThereAgain) {
  Show();
  Turn();
  for (bool horizontal : {true, false}) {
    WKRX_RecordingFrame::sm_Messages.clear();
    Send(horizontal ? WKRX_WM_BEGINHORZGUIDEDRAG : WKRX_WM_BEGINVERTGUIDEDRAG, horizontal ? 1 : 0,
         0);
    Move(77, 63);
    Release(77, 63);
    long position = -1;
    const POINT scroll = View().ScrollPosition();
    const IMPN_PointT<long> at(77 + scroll.x, 63 + scroll.y);
    // At 90 and 270, a guide begun as horizontal is looked up with NearVerticalGuideLine, and a
    // vertical one with NearHorizontalGuideLine.
    const bool found = horizontal != (GetParam() == 90 || GetParam() == 270)
                           ? View().NearHorizontalGuideLine(at, position)
                           : View().NearVerticalGuideLine(at, position);
    EXPECT_TRUE(found) << horizontal;
  }
  const size_t count =
      View().m_FrontGuideLines.horizontal.size() + View().m_FrontGuideLines.vertical.size();
  EXPECT_EQ(count, 2u);

  // Moved outside the view, a guide is gone.
  SetCursorPos(0, 0);
  long guide = 0;
  IMPN_PointT<long> at(77 + View().ScrollPosition().x, 63 + View().ScrollPosition().y);
  // The point lies over a guide, so the tool there is not pan and the press that follows grabs the
  // guide.
  ASSERT_NE(View().DetermineActiveTool(at, false, false, false, guide), kIMPN_ToolPan);
  Press(77, 63);
  // A drag to y 900 leaves the view, and the release removes the guide, leaving one of two.
  Move(77, 900);
  Release(77, 900);
  EXPECT_EQ(View().m_FrontGuideLines.horizontal.size() + View().m_FrontGuideLines.vertical.size(),
            1u);
}

// The pointer's reading, as the rulers and the status bar get it.
TEST_P(WKRXSheetViewRotation, TheOriginReadsZeroWhereItWasDropped) {
  Show();
  Turn();
  IMPN_Preferences::sm_PreferredLinearUnits = kIMPN_Points;
  Send(WKRX_WM_BEGINORIGINDRAG, 0, 0);
  Move(91, 47);
  Release(91, 47);
  // A move with no buttons, the flags 0, only updates the rulers' pointer reading.
  Move(91, 47, 0);
  const IMPN_PointT<double> at = m_Viewer->TopRuler().CursorPosition();
  EXPECT_NEAR(at.x, 0.0, 1e-9);
  EXPECT_NEAR(at.y, 0.0, 1e-9);
  // 2400 pixels per inch at 1:1.
  Move(91 + 100, 47 + 50, 0);
  const IMPN_PointT<double> right = m_Viewer->TopRuler().CursorPosition();
  // Points per screen pixel: 72 / 2400 divided by the zoom factor. At 1:1, 100 pixels right reads
  // 3 points.
  const double perPixel = 72.0 / 2400.0 / kIMPN_ZoomFactor[View().ZoomLevel()];
  EXPECT_NEAR(right.x, 100 * perPixel, 1e-6);
  EXPECT_NEAR(right.y, 50 * perPixel, 1e-6);
}

// All four right-angle turns; the readings must not depend on the turn.
INSTANTIATE_TEST_SUITE_P(Turns, WKRXSheetViewRotation, testing::Values(0L, 90L, 180L, 270L));

// Below 1:1 the timer fills the tiles in later: what a pan uncovers shows the window colour at
// once, never the old picture.
TEST_F(WKRXSheetView, WhatAPanUncoversBelowOneToOneIsFilledAtOnce) {
  WKRX_ViewSheets::Layout layout;
  layout.width = 8000;
  layout.length = 6000;
  Show(layout);
  ShowWindow(*m_Frame, SW_SHOWNOACTIVATE);  // a hidden window uncovers nothing
  View().SetZoomLevel(kIMPN_ZoomLevel1to4, false);
  ValidateRect(View(), nullptr);  // as after a paint
  m_Canvas->Fill(RGB(9, 9, 9));
  const SIZE client = ViewClient();
  Press(200, 150);
  // The pan scrolls 30 right, uncovering a 30-pixel strip at the right edge.
  Move(170, 150);
  Release(170, 150);
  EXPECT_EQ(View().ScrollPosition().x, 30);
  EXPECT_EQ(m_Canvas->Pixel(client.cx - 5, 100), GetSysColor(COLOR_WINDOW));
  // 40 pixels in from the edge lies past that strip and keeps the old marked colour.
  EXPECT_EQ(m_Canvas->Pixel(client.cx - 40, 100), RGB(9, 9, 9));

  // At 1:1 the paint draws the tiles at once; nothing is filled.
  View().SetZoomLevel(kIMPN_ZoomLevel1to1, false);
  ValidateRect(View(), nullptr);
  m_Canvas->Fill(RGB(9, 9, 9));
  Press(200, 150);
  Move(170, 150);
  Release(170, 150);
  // At 1:1 the uncovered strip is left to the paint, so it keeps the marked colour.
  EXPECT_EQ(m_Canvas->Pixel(client.cx - 5, 100), RGB(9, 9, 9));
}

TEST_F(WKRXSheetView, AFrameForASheetWithoutImageIsNeverSent) {
  WKRX_ViewSheets::Layout layout;
  // With no front or back plates the sheet has no image, and even a paint sends no frame.
  layout.frontPlates = 0;
  layout.backPlates = 0;
  Show(layout);
  Paint();
  EXPECT_TRUE(WKRX_RecordingFrame::Of(WKRX_WM_VIEWFRAMECHANGED).empty());
}

}  // namespace
