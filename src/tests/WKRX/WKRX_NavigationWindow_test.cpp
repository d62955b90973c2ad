/*
 * Exercises the navigation palette, which draws a sheet's thumbnail turned with the view and marks
 * the view's frame on it with a veil outside. It also turns clicks, drags and bands into scroll or
 * zoom requests to its frame window. The arithmetic in WKRX_Navigation is checked first on its
 * own. The palette tests write preview files with known blocks of ink, build a sheet and give it
 * to the viewer and the palette. They then drive the palette with the messages the sheet window
 * sends and with mouse messages, reading results from a DIB painted through WM_PRINTCLIENT and
 * from WKRX_RecordingFrame's messages.
 */
#include "WKRX/WKRX_NavigationWindow.h"

#include "GLIB/GLIB_New.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Surface.h"
#include "IMPN/IMPN_ThumbnailImage.h"
#include "support/WKRX_ViewFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace {

constexpr DWORD kPaletteStyle = 0x86CF0000;
// The palette's client: odd, so that the centring halves are rounded.
constexpr long kClientWidth = 171;
constexpr long kClientHeight = 133;

// A sheet of 800 x 480 pixels with a 100 x 60 thumbnail: a large block at the top left and a small
// one at the bottom left, so that every turn and mirror shows; one page over most of it.
struct NavigationLayout {
  // The number of plates written for each side; a side with none shows the other side mirrored.
  int frontPlates = 1;
  int backPlates = 0;
  // Stored as the thumbnail's scale in the preview file; with 0 the palette draws no page edges or
  // numbers. With the default reduction of 8, the thumbnail is 800 / 8 by 480 / 8, or 100 × 60.
  std::uint16_t thumbnailScale = 8;
  // false writes the file with no thumbnail, which leaves the palette an extent of zero.
  bool thumbnail = true;
  // The thumbnail is the image reduced this many times.
  std::uint16_t reduction = 8;
};

std::string WriteSeparation(const NavigationLayout& layout, bool front, int index) {
  // Numbers every file written in the process, so sheets built in one test never share a path.
  static int sm_Serial = 0;
  PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(800, 480, layout.reduction);
  file.job.surface = front ? 0 : 1;
  // A side's first plate is Black, colour 4; any further plate is Cyan, colour 1.
  file.job.inkName = index == 0 ? "Black" : "Cyan";
  file.job.color = index == 0 ? 4 : 1;
  PreviewFixture::Page page;
  page.number = 7;
  // The page-edge test reads this page as x 40 to 760 and y 40 to 440, inside the 800 × 480 image.
  page.position = PreviewFixture::Edges{40, 40, 439, 759};
  file.job.pages.push_back(page);
  // One block of 200 × 120 at the top left, and one of 80 × 80 at the bottom left, from y 400 to
  // the image's 480.
  file.image.bits = [](std::uint32_t x, std::uint32_t y) {
    return (x < 200 && y < 120) || (x < 80 && y >= 400);
  };
  // The same blocks at one eighth: 200 / 8 = 25, 120 / 8 = 15, 80 / 8 = 10 and 400 / 8 = 50. The
  // blocks are 255 and the rest 0.
  file.thumbnail.grey = [](std::uint32_t x, std::uint32_t y) -> std::uint8_t {
    return (x < 25 && y < 15) || (x < 10 && y >= 50) ? 255 : 0;
  };
  file.thumbnail.scale = layout.thumbnailScale;
  if (!layout.thumbnail)
    file.thumbnailAt = PreviewFixture::ThumbnailAt::Nowhere;
  const std::string path = PreviewFixture::TempFilePath("wkrx_nav" + std::to_string(++sm_Serial) +
                                                        (front ? "_front.tif" : "_back.tif"));
  PreviewFixture::Write(path, file);
  return path;
}

// Writes one file per plate and builds the sheet from the front and back lists; the caller gives
// it to the viewer.
IMPN_Sheet* MakeSheet(const NavigationLayout& layout) {
  GFIL_FileSpecVector front;
  GFIL_FileSpecVector back;
  for (int i = 0; i < layout.frontPlates; ++i)
    front.push_back(PreviewFixture::SpecFromPath(WriteSeparation(layout, true, i)));
  for (int i = 0; i < layout.backPlates; ++i)
    back.push_back(PreviewFixture::SpecFromPath(WriteSeparation(layout, false, i)));
  return new IMPN_Sheet(front, back);
}

COLORREF Blend(COLORREF over, COLORREF under, int alpha) {
  // Weights over by alpha out of 255 and under by the rest, truncating. For example, over 255,
  // under 0 and alpha 102 give 102.
  const auto channel = [alpha](int o, int u) { return (o * alpha + u * (255 - alpha)) / 255; };
  return RGB(channel(GetRValue(over), GetRValue(under)), channel(GetGValue(over), GetGValue(under)),
             channel(GetBValue(over), GetBValue(under)));
}

COLORREF Colour(const IMPN_RGBAColor8& c) {
  return RGB(c.red, c.green, c.blue);
}

// The upright thumbnail pixel that a turned-thumbnail position shows.
POINT UprightOf(POINT turned, long width, long length, long rotation) {
  // The inverse of the thumbnail's turn, with width and length the upright sizes. At 90 degrees
  // the turned thumbnail is 60 wide and 100 long, and its top left (0, 0) shows the upright pixel
  // (0, 59).
  switch (rotation) {
    case 90:
      return POINT{turned.y, length - 1 - turned.x};
    case 180:
      return POINT{width - 1 - turned.x, length - 1 - turned.y};
    case 270:
      return POINT{width - 1 - turned.y, turned.x};
    default:
      return turned;
  }
}

// The palette is made at 100 × 100 and then sized so that its client is exactly 171 × 133, with
// AdjustWindowRectEx adding the frame for the palette style.
class WKRXNavigationWindow : public WKRX_ViewTest {
protected:
  void SetUp() override {
    WKRX_ViewTest::SetUp();
    RECT rect = {0, 0, 100, 100};
    ASSERT_NE(m_Palette.Create(*m_Frame, rect, L"Navigation", kPaletteStyle), nullptr);
    RECT window = {0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&window, kPaletteStyle, FALSE, WS_EX_TOOLWINDOW);
    m_Palette.SetWindowPos(nullptr, 0, 0, window.right - window.left, window.bottom - window.top,
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  }
  void TearDown() override {
    if (m_Palette.IsWindow())
      m_Palette.DestroyWindow();
    WKRX_ViewTest::TearDown();
  }

  // The view is handed over only after the viewer has the sheet. The recorded messages are then
  // cleared, so each test sees only what its own actions send.
  IMPN_Sheet* ShowSheet(const NavigationLayout& layout = NavigationLayout()) {
    IMPN_Sheet* sheet = MakeSheet(layout);
    m_Viewer->SetSheet(sheet);
    m_Palette.SetView(View());
    WKRX_RecordingFrame::sm_Messages.clear();
    return sheet;
  }
  SIZE Client() {
    RECT client;
    m_Palette.GetClientRect(&client);
    return SIZE{client.right, client.bottom};
  }
  // The thumbnail's place in the client, centred with its extent swapped at 90 and 270 degrees:
  // 100 × 60 in 171 × 133 gives (35, 36).
  POINT Offset() {
    const SIZE extent = m_Palette.Extent();
    const SIZE turned = m_Palette.Rotation() % 180 == 0 ? extent : SIZE{extent.cy, extent.cx};
    const SIZE client = Client();
    return POINT{(client.cx - turned.cx) / 2, (client.cy - turned.cy) / 2};
  }
  // Sets the frame from fractions as the sheet window hands them on.
  void SetFrame(IMPN_RectT<double> fractions) {
    // Sent, not posted, so the pointer to this local stays valid while the palette reads it.
    m_Palette.SendMessage(WKRX_WM_ZOOMLEVELCHANGED, 0, reinterpret_cast<LPARAM>(&fractions));
  }
  void SetRotation(long degrees) { m_Palette.SendMessage(WKRX_WM_ROTATIONCHANGED, degrees, 0); }
  // Mouse messages at turned-thumbnail points.
  void Press(POINT p) { Mouse(WM_LBUTTONDOWN, p); }
  void Move(POINT p) { Mouse(WM_MOUSEMOVE, p); }
  void Release(POINT p) { Mouse(WM_LBUTTONUP, p); }
  void Mouse(UINT message, POINT p) {
    // wParam holds the left button down for presses and moves and up for the release. The point is
    // shifted from thumbnail to client coordinates.
    const POINT offset = Offset();
    m_Palette.SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                          MAKELPARAM(p.x + offset.x, p.y + offset.y));
  }
  void PaintPalette(WKRX_DibCanvas& canvas) {
    // Paints the client into the canvas's DC whether or not the window is on screen.
    m_Palette.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.DC()), PRF_CLIENT);
  }
  // The thumbnail pixel of the side shown at an upright position.
  COLORREF ThumbnailPixel(IMPN_Surface& surface, POINT upright) {
    // The thumbnail bitmap holds 4 bytes a pixel in blue, green, red order, with rows rowBytes
    // apart.
    const IMPN_BitMap& map = surface.GetThumbnailImage()->GetBitMap();
    const std::uint8_t* p = map.pixels + static_cast<std::size_t>(upright.y) * map.rowBytes +
                            static_cast<std::size_t>(upright.x) * 4;
    return RGB(p[2], p[1], p[0]);
  }
  std::vector<WKRX_FrameMessage> Sent(UINT message) { return WKRX_RecordingFrame::Of(message); }

  WKRX_NavigationWindow m_Palette;
};

// ---------------------------------------------------------------------------------------------
// Arithmetic

TEST(WKRXNavigationArithmetic, TheFrameMapsOntoTheUprightThumbnailAtEachRotation) {
  const RECT frame = {10, 20, 40, 35};  // left, top, right, bottom on the turned thumbnail
  const long w = 100, l = 60;
  // At 90 degrees the upright left is the turned top and the upright top is l minus the turned
  // right: left 20, top 60 − 40 = 20.
  struct Case {
    long rotation;
    RECT upright;
  } const cases[] = {{0, {10, 20, 40, 35}},
                     {90, {20, l - 40, 35, l - 10}},
                     {180, {w - 40, l - 35, w - 10, l - 20}},
                     {270, {w - 35, 10, w - 20, 40}}};
  for (const Case& c : cases) {
    const RECT r = WKRX_Navigation::UprightFrame(frame, w, l, c.rotation);
    EXPECT_TRUE(EqualRect(&r, &c.upright))
        << c.rotation << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    // The upright frame is the turned one seen through the thumbnail's own turn.
    const WKRX_ViewTransform turn =
        WKRX_Navigation::ThumbnailTransform(w, l, c.rotation, POINT{0, 0});
    // IMPN_RectT takes top, left, width and height in that order, as the fractions given to
    // SetFrame below also show.
    const RECT back =
        turn.MapRect(IMPN_RectT<long>(r.top, r.left, r.right - r.left, r.bottom - r.top));
    EXPECT_TRUE(EqualRect(&back, &frame)) << c.rotation;
  }
}

TEST(WKRXNavigationArithmetic, TheTurnedThumbnailIsCentredWithHalvesTowardZero) {
  struct Case {
    SIZE client, turned;
    POINT offset;
  } const cases[] = {{{171, 133}, {100, 60}, {35, 36}},
                     {{171, 133}, {60, 100}, {55, 16}},
                     {{100, 57}, {100, 60}, {0, -1}},
                     {{60, 60}, {100, 60}, {-20, 0}}};
  for (const Case& c : cases) {
    // Halves go toward zero: (171 − 100) / 2 = 35, (133 − 60) / 2 = 36.5 gives 36, and (57 − 60) /
    // 2 gives −1 where flooring would give −2.
    const POINT offset = WKRX_Navigation::CentringOffset(c.client, c.turned);
    EXPECT_EQ(offset.x, c.offset.x);
    EXPECT_EQ(offset.y, c.offset.y);
  }
}

TEST(WKRXNavigationArithmetic, AMovedFrameStopsAtTheEdgesWithItsSize) {
  const SIZE extent = {100, 60};
  // The frame moves by dx and dy but stops with its edges on the 100 × 60 extent, keeping its
  // size. A move of 500 puts the 20 × 10 frame at right 100 and bottom 60.
  struct Case {
    RECT frame;
    long dx, dy;
    RECT moved;
  } const cases[] = {
      {{10, 10, 30, 20}, 5, -3, {15, 7, 35, 17}},
      {{10, 10, 30, 20}, 500, 500, {80, 50, 100, 60}},
      {{10, 10, 30, 20}, -500, -500, {0, 0, 20, 10}},
      // Wider than the thumbnail: it keeps its place across and still moves down.
      {{-10, 10, 130, 20}, 7, 5, {-10, 15, 130, 25}},
      // Taller than the thumbnail: the other way round.
      {{10, -5, 30, 70}, 5, 9, {15, -5, 35, 70}},
  };
  for (const Case& c : cases) {
    const RECT r = WKRX_Navigation::MoveInside(c.frame, c.dx, c.dy, extent);
    EXPECT_TRUE(EqualRect(&r, &c.moved))
        << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

TEST(WKRXNavigationArithmetic, VeilsTakeTheirShareOfTheAlpha) {
  // The results match 255 × (100 − p) / 100, truncated and never below 0. So 60 gives 255 × 40 /
  // 100 = 102, 33 gives 170.85 and so 170, and 250 gives 0.
  EXPECT_EQ(WKRX_Navigation::VeilAlpha(60), 102);
  EXPECT_EQ(WKRX_Navigation::VeilAlpha(100), 0);
  EXPECT_EQ(WKRX_Navigation::VeilAlpha(0), 255);
  EXPECT_EQ(WKRX_Navigation::VeilAlpha(33), 170);
  EXPECT_EQ(WKRX_Navigation::VeilAlpha(250), 0);
}

// ---------------------------------------------------------------------------------------------
// The palette

TEST_F(WKRXNavigationWindow, AtEachRotationTheFrameCoversWhatTheViewShows) {
  IMPN_Sheet* sheet = ShowSheet();
  ASSERT_EQ(m_Palette.Extent().cx, 100);
  ASSERT_EQ(m_Palette.Extent().cy, 60);
  View().SetZoomLevel(kIMPN_ZoomLevel1to1, false);
  const IMPN_RGBAColor8 screen = IMPN_Preferences::sm_NavigationScreen;
  const IMPN_RGBAColor8 border = IMPN_Preferences::sm_NavigationFrame;
  // The view is turned a further 90 degrees at each step after the first, so it reaches 0, 90, 180
  // and 270 in turn.
  for (long rotation : {0L, 90L, 180L, 270L}) {
    SCOPED_TRACE(rotation);
    if (rotation != 0)
      View().Rotate(90);
    ASSERT_EQ(View().Rotation(), rotation);
    View().ScrollViewTo(120, 40, false);
    // The palette learns of the turn and the frame only through the messages the sheet window
    // would send.
    SetRotation(rotation);
    IMPN_RectT<double> fractions = View().GetNormalizedViewFrame();
    SetFrame(fractions);
    // The view shows 800 x 480 pixels at 1:1, turned; the thumbnail is 1 : 8 of that.
    const POINT scroll = View().ScrollPosition();
    const SIZE client = ViewClient();
    const RECT frame = m_Palette.ViewFrame();
    // Each edge lies within one thumbnail pixel of the view's scroll position, or scroll plus
    // client size, divided by 8.
    EXPECT_NEAR(frame.left, scroll.x / 8.0, 1.0);
    EXPECT_NEAR(frame.top, scroll.y / 8.0, 1.0);
    EXPECT_NEAR(frame.right, (scroll.x + client.cx) / 8.0, 1.0);
    EXPECT_NEAR(frame.bottom, (scroll.y + client.cy) / 8.0, 1.0);

    WKRX_DibCanvas canvas(kClientWidth, kClientHeight, RGB(1, 2, 3));
    PaintPalette(canvas);
    const POINT o = Offset();
    // Maps a turned point back to the front's upright thumbnail for this rotation.
    const auto thumb = [&](POINT turned) {
      return ThumbnailPixel(sheet->GetFrontSurface(), UprightOf(turned, 100, 60, rotation));
    };
    // Inside the frame the thumbnail shows as it is, the block at its turned place among it.
    for (POINT p : {POINT{frame.left + 1, frame.top + 1}, POINT{frame.right - 2, frame.bottom - 2},
                    POINT{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2}})
      EXPECT_EQ(canvas.Pixel(o.x + p.x, o.y + p.y), thumb(p)) << p.x << "," << p.y;
    // Its border is the frame colour at its share; outside, the veil.
    const POINT edge = {frame.left, (frame.top + frame.bottom) / 2};
    // On the border the thumbnail is weighted by VeilAlpha of the frame colour's alpha. The
    // comparison uses WKRX_Near rather than exact equality.
    EXPECT_TRUE(
        WKRX_Near(canvas.Pixel(o.x + edge.x, o.y + edge.y),
                  Blend(thumb(edge), Colour(border), WKRX_Navigation::VeilAlpha(border.alpha))));
    const SIZE turned = rotation % 180 == 0 ? SIZE{100, 60} : SIZE{60, 100};
    // The corners of the turned thumbnail, skipped when the frame covers them. Outside the frame
    // the thumbnail keeps a weight of 102 against the screen colour.
    for (POINT p : {POINT{0, 0}, POINT{turned.cx - 1, turned.cy - 1}, POINT{turned.cx - 1, 0}}) {
      if (PtInRect(&frame, p))
        continue;
      EXPECT_TRUE(
          WKRX_Near(canvas.Pixel(o.x + p.x, o.y + p.y), Blend(thumb(p), Colour(screen), 102)))
          << p.x << "," << p.y;
    }
    // The workspace around the thumbnail.
    EXPECT_EQ(canvas.Pixel(0, 0), GetSysColor(COLOR_APPWORKSPACE));
    // The client's first and last pixels lie outside the thumbnail, whose centring offsets are
    // positive at every turn.
    EXPECT_EQ(canvas.Pixel(Client().cx - 1, Client().cy - 1), GetSysColor(COLOR_APPWORKSPACE));
  }
  // The inked block is dark, the paper light: the comparison saw the picture, not a plain fill.
  EXPECT_NE(ThumbnailPixel(sheet->GetFrontSurface(), POINT{2, 2}),
            ThumbnailPixel(sheet->GetFrontSurface(), POINT{50, 30}));
}

// The view reports its frame on every paint: the palette repaints when its picture changed, and
// only then; a change the palette hears of by no message of its own shows at that report.
TEST_F(WKRXNavigationWindow, AReportedFrameRepaintsOnlyWhenThePictureChanged) {
  IMPN_Sheet* sheet = ShowSheet();
  ShowWindow(m_Palette, SW_SHOWNA);
  IMPN_Separation& plate = *sheet->GetFrontSurface().GetSeparations().front();
  IMPN_RectT<double> frame(0.1, 0.1, 0.5, 0.5);
  // Each case paints, clears the update region, makes its change and reports the same frame again.
  // The window must then be invalid exactly when a repaint is expected. The changes accumulate,
  // since frame, the plate and the preferences carry over into the cases that follow. The ^= 1
  // cases flip the lowest bit, changing a value by one.
  struct Case {
    const char* change;
    std::function<void()> apply;
    bool repainted;
  } const cases[] = {
      {"nothing", [] {}, false},
      {"frame moved a thumbnail pixel", [&] { frame.left += 0.01; }, true},
      {"frame moved within its pixel", [&] { frame.left += 0.001; }, false},
      {"frame resized", [&] { frame.width = 0.25; }, true},
      {"ink colour", [&] { plate.SetInk(IMPN_Ink(IMPN_RGBColor8(10, 200, 30), 100)); }, true},
      {"plate hidden", [&] { plate.SetVisible(false); }, true},
      {"screen colour", [] { IMPN_Preferences::sm_NavigationScreen.alpha ^= 1; }, true},
      {"frame colour", [] { IMPN_Preferences::sm_NavigationFrame.green ^= 1; }, true},
      {"turned", [this] { SetRotation(90); }, true},
      {"back shown", [this] { m_Palette.SendMessage(WKRX_WM_BACKSIDESHOWN, 0, 0); }, true},
      // The palette shows no surface opacity.
      {"surface opacity", [=] { sheet->GetFrontSurface().SetOpacity(40); }, false},
  };
  WKRX_DibCanvas canvas(kClientWidth, kClientHeight, RGB(1, 2, 3));
  // On the 100-pixel-wide thumbnail, 0.01 of the width is one pixel, while 0.001 is a tenth of one
  // and too little to move the drawn frame.
  for (const Case& c : cases) {
    SetFrame(frame);
    PaintPalette(canvas);
    // Clears the update region pending from the paint and the frame report, so GetUpdateRect sees
    // only what the change caused.
    ValidateRect(m_Palette, nullptr);
    c.apply();
    SetFrame(frame);
    EXPECT_EQ(c.repainted, GetUpdateRect(m_Palette, nullptr, FALSE) != FALSE) << c.change;
  }
}

TEST_F(WKRXNavigationWindow, ASideWithoutSeparationsShowsTheOtherMirrored) {
  NavigationLayout layout;
  layout.frontPlates = 0;
  layout.backPlates = 1;
  IMPN_Sheet* sheet = ShowSheet(layout);
  // The view shows the back of such a sheet; the front is chosen.
  m_Palette.SendMessage(WKRX_WM_FRONTSIDESHOWN, 1, 0);
  ASSERT_TRUE(m_Palette.FrontShown());
  ASSERT_TRUE(m_Palette.SideEmpty());
  // An empty frame and a screen alpha of 0, whose veil weight VeilAlpha(0) is 255, so every pixel
  // shows the thumbnail unmixed.
  SetFrame(IMPN_RectT<double>(0, 0, 0, 0));
  IMPN_Preferences::sm_NavigationScreen.alpha = 0;
  WKRX_DibCanvas canvas(kClientWidth, kClientHeight);
  PaintPalette(canvas);
  const POINT o = Offset();
  // The back's thumbnail is mirrored across its 100-pixel width: palette x shows back pixel 99 −
  // x.
  for (POINT p : {POINT{2, 2}, POINT{97, 2}, POINT{3, 55}, POINT{96, 56}, POINT{50, 30}})
    EXPECT_EQ(canvas.Pixel(o.x + p.x, o.y + p.y),
              ThumbnailPixel(sheet->GetBackSurface(), POINT{99 - p.x, p.y}))
        << p.x << "," << p.y;
  // The back itself is shown as it is.
  m_Palette.SendMessage(WKRX_WM_BACKSIDESHOWN, 0, 0);
  EXPECT_FALSE(m_Palette.SideEmpty());
  PaintPalette(canvas);
  EXPECT_EQ(canvas.Pixel(o.x + 2, o.y + 2), ThumbnailPixel(sheet->GetBackSurface(), POINT{2, 2}));
}

TEST_F(WKRXNavigationWindow, AClickWithinThreePixelsCentresTheFrameAndScrolls) {
  ShowSheet();
  SetFrame(IMPN_RectT<double>(0, 0, 0.2, 0.25));  // 20 x 15 at the top left
  // The press at (60, 40) is outside the frame. The move to (62, 37) is 2 across and 3 up, within
  // three pixels, so the press still counts as a click.
  Press(POINT{60, 40});
  EXPECT_EQ(m_Palette.MouseMode(), WKRX_NavigationWindow::kMousePressed);
  Move(POINT{62, 37});
  EXPECT_EQ(m_Palette.MouseMode(), WKRX_NavigationWindow::kMousePressed);
  Release(POINT{62, 37});
  // The frame is centred on the release point in integers: 62 − 20 / 2 = 52 and 37 − 15 / 2 = 30.
  const RECT frame = m_Palette.ViewFrame();
  EXPECT_EQ(frame.left, 52);
  EXPECT_EQ(frame.top, 30);
  EXPECT_EQ(frame.right - frame.left, 20);
  EXPECT_EQ(frame.bottom - frame.top, 15);
  const auto sent = Sent(WKRX_WM_SCROLLVIEWTO);
  ASSERT_EQ(sent.size(), 1u);
  // The scroll carries top then left as fractions of the thumbnail: 30 of 60 and 52 of 100.
  EXPECT_DOUBLE_EQ(sent[0].values[0], 30.0 / 60);
  EXPECT_DOUBLE_EQ(sent[0].values[1], 52.0 / 100);
  EXPECT_TRUE(Sent(WKRX_WM_ZOOMVIEWTORECT).empty());
  EXPECT_EQ(m_Palette.MouseMode(), WKRX_NavigationWindow::kMouseNone);

  // Near an edge the centred frame stops there; a click beside the thumbnail does nothing.
  WKRX_RecordingFrame::sm_Messages.clear();
  // Centred at (99, 0), the frame would run to 109 and start at −7, so it stops at right 100 and
  // top 0. Then (−5, 10) lies left of the thumbnail, and the count stays at the one scroll from
  // the click before.
  Press(POINT{99, 0});
  Release(POINT{99, 0});
  EXPECT_EQ(m_Palette.ViewFrame().right, 100);
  EXPECT_EQ(m_Palette.ViewFrame().top, 0);
  Press(POINT{-5, 10});
  Release(POINT{-5, 10});
  EXPECT_EQ(Sent(WKRX_WM_SCROLLVIEWTO).size(), 1u);
}

TEST_F(WKRXNavigationWindow, DraggingTheFrameKeepsItInsideAndScrollsOnRelease) {
  ShowSheet();
  SetFrame(IMPN_RectT<double>(0.2, 0.1, 0.3, 0.5));  // (10, 12) to (40, 42)
  // The press falls inside the frame, so a drag moves the frame.
  Press(POINT{20, 20});
  EXPECT_EQ(m_Palette.MouseMode(), WKRX_NavigationWindow::kMouseMovingFrame);
  // Moved by (10, 5): left 20 and top 17.
  Move(POINT{30, 25});
  RECT frame = m_Palette.ViewFrame();
  EXPECT_EQ(frame.left, 20);
  EXPECT_EQ(frame.top, 17);
  // The far move stops the 30 × 30 frame at the thumbnail's right and bottom; nothing is sent
  // while dragging.
  Move(POINT{300, 300});
  frame = m_Palette.ViewFrame();
  EXPECT_EQ(frame.right, 100);
  EXPECT_EQ(frame.bottom, 60);
  EXPECT_EQ(frame.right - frame.left, 30);
  EXPECT_EQ(frame.bottom - frame.top, 30);
  EXPECT_TRUE(Sent(WKRX_WM_SCROLLVIEWTO).empty());
  Release(POINT{300, 300});
  const auto sent = Sent(WKRX_WM_SCROLLVIEWTO);
  ASSERT_EQ(sent.size(), 1u);
  // Top 60 − 30 = 30 of 60, and left 100 − 30 = 70 of 100.
  EXPECT_DOUBLE_EQ(sent[0].values[0], 30.0 / 60);
  EXPECT_DOUBLE_EQ(sent[0].values[1], 70.0 / 100);
}

TEST_F(WKRXNavigationWindow, AFrameWiderThanTheThumbnailMovesOnlyUpAndDown) {
  ShowSheet();
  SetFrame(IMPN_RectT<double>(0.1, -0.1, 1.3, 0.5));  // (-10, 6) to (120, 36)
  Press(POINT{50, 20});
  // The move of (20, 10) shifts only the top: 6 + 10 = 16.
  Move(POINT{70, 30});
  const RECT frame = m_Palette.ViewFrame();
  EXPECT_EQ(frame.left, -10);
  EXPECT_EQ(frame.right, 120);
  EXPECT_EQ(frame.top, 16);
  Release(POINT{70, 30});
  const auto sent = Sent(WKRX_WM_SCROLLVIEWTO);
  ASSERT_EQ(sent.size(), 1u);
  // The left fraction goes back unchanged, still outside the thumbnail.
  EXPECT_DOUBLE_EQ(sent[0].values[1], -0.1);
}

TEST_F(WKRXNavigationWindow, ABandDrawnOnTheThumbnailZoomsToIt) {
  ShowSheet();
  SetFrame(IMPN_RectT<double>(0, 0, 0.1, 0.1));
  // The press at (80, 50) is outside the 10 × 6 frame. The move of 4 pixels passes the three-pixel
  // bound and starts a band.
  Press(POINT{80, 50});
  Move(POINT{84, 50});
  EXPECT_EQ(m_Palette.MouseMode(), WKRX_NavigationWindow::kMouseBand);
  // Level with the press the frame stays as it was.
  EXPECT_EQ(m_Palette.ViewFrame().right, 10);
  // Dragged up and to the left, the band is put in order: (40, 20) to (80, 50).
  Move(POINT{40, 20});
  const RECT frame = m_Palette.ViewFrame();
  EXPECT_EQ(frame.left, 40);
  EXPECT_EQ(frame.top, 20);
  EXPECT_EQ(frame.right, 80);
  EXPECT_EQ(frame.bottom, 50);
  Release(POINT{40, 20});
  EXPECT_TRUE(Sent(WKRX_WM_SCROLLVIEWTO).empty());
  const auto sent = Sent(WKRX_WM_ZOOMVIEWTORECT);
  ASSERT_EQ(sent.size(), 1u);
  // The zoom carries top, left, width and height as fractions: 20 of 60, 40 of 100, 40 of 100 and
  // 30 of 60.
  EXPECT_DOUBLE_EQ(sent[0].values[0], 20.0 / 60);
  EXPECT_DOUBLE_EQ(sent[0].values[1], 40.0 / 100);
  EXPECT_DOUBLE_EQ(sent[0].values[2], 40.0 / 100);
  EXPECT_DOUBLE_EQ(sent[0].values[3], 30.0 / 60);
}

TEST_F(WKRXNavigationWindow, PreferredSizesFollowTheTurnFloatingAndTheLongerSideDocked) {
  ShowSheet();
  const long caption = dockwins::COutlookLikeCaption::Thickness();
  const long cx = GetSystemMetrics(SM_CXFRAME);
  const long cy = GetSystemMetrics(SM_CYFRAME);
  // Floating, the palette asks for the thumbnail plus a frame on each side across, and one frame
  // plus the caption down.
  SIZE size = m_Palette.PreferredSize();
  EXPECT_EQ(size.cx, 100 + 2 * cx);
  EXPECT_EQ(size.cy, 60 + cy + caption);
  // A floating palette takes the turned size at once, its top left kept.
  m_Palette.SetWindowPos(nullptr, 33, 44, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
  SetRotation(90);
  size = m_Palette.PreferredSize();
  EXPECT_EQ(size.cx, 60 + 2 * cx);
  EXPECT_EQ(size.cy, 100 + cy + caption);
  RECT window;
  m_Palette.GetWindowRect(&window);
  EXPECT_EQ(window.left, 33);
  EXPECT_EQ(window.top, 44);
  EXPECT_EQ(window.right - window.left, size.cx);
  EXPECT_EQ(window.bottom - window.top, size.cy);
  MINMAXINFO info = {};
  m_Palette.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, size.cx);
  EXPECT_EQ(info.ptMinTrackSize.y, size.cy);
  // Docked, at either turn: the longer side both ways, the caption below it.
  m_Palette.m_hBar = *m_Frame;
  // Setting a bar handle makes the palette count as docked; the handle is cleared again before
  // teardown.
  for (long rotation : {0L, 90L}) {
    SetRotation(rotation);
    size = m_Palette.PreferredSize();
    EXPECT_EQ(size.cx, 100);
    // Docked, both sides take the longer side, 100.
    EXPECT_EQ(size.cy, 100 + caption);
  }
  m_Palette.m_hBar = nullptr;
}

TEST_F(WKRXNavigationWindow, WithoutASheetTheMinimumIsTheCaptionAndNothingIsSent) {
  MINMAXINFO info = {};
  m_Palette.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // With no sheet the palette keeps at least its caption each way, a click sends nothing at all,
  // and the paint is workspace colour.
  EXPECT_GE(info.ptMinTrackSize.x, dockwins::COutlookLikeCaption::Thickness());
  EXPECT_GE(info.ptMinTrackSize.y, dockwins::COutlookLikeCaption::Thickness());
  Press(POINT{1, 1});
  Release(POINT{1, 1});
  EXPECT_TRUE(WKRX_RecordingFrame::sm_Messages.empty());
  WKRX_DibCanvas canvas(kClientWidth, kClientHeight);
  PaintPalette(canvas);
  EXPECT_EQ(canvas.Pixel(kClientWidth / 2, kClientHeight / 2), GetSysColor(COLOR_APPWORKSPACE));
}

TEST_F(WKRXNavigationWindow, ActivationAndClosingTellTheFrameWithTheNavigationCommand) {
  m_Palette.SendMessage(WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(HWND(*m_Frame)));
  // A click activation counts as activation too.
  m_Palette.SendMessage(WM_ACTIVATE, WA_CLICKACTIVE, 0);
  m_Palette.SendMessage(WM_CLOSE, 0, 0);
  const auto deactivated = Sent(WKRX_WM_PALETTEDEACTIVATED);
  const auto activated = Sent(WKRX_WM_PALETTEACTIVATED);
  const auto hidden = Sent(WKRX_WM_PALETTEHIDDEN);
  ASSERT_FALSE(deactivated.empty());
  ASSERT_FALSE(activated.empty());
  ASSERT_EQ(hidden.size(), 1u);
  // All three messages carry the same command id, 10145, in wParam.
  EXPECT_EQ(deactivated[0].wParam, 10145u);
  EXPECT_EQ(deactivated[0].lParam, reinterpret_cast<LPARAM>(HWND(*m_Frame)));
  EXPECT_EQ(activated[0].wParam, 10145u);
  EXPECT_EQ(hidden[0].wParam, 10145u);
  EXPECT_EQ(hidden[0].lParam, reinterpret_cast<LPARAM>(m_Palette.m_hWnd));
  // Closed, the palette is hidden but still exists.
  EXPECT_FALSE(m_Palette.IsWindowVisible());
  EXPECT_TRUE(m_Palette.IsWindow());
  EXPECT_EQ(m_Palette.SendMessage(WM_ERASEBKGND, 0, 0), 1);
  EXPECT_EQ(m_Palette.SendMessage(WM_NCACTIVATE, FALSE, 0), 1);
}

TEST_F(WKRXNavigationWindow, PagesAreDrawnAtTheReductionAndNotAtAll) {
  ShowSheet();
  // The frame covers the whole thumbnail and its alpha is 0, so its border's veil weight of 255
  // leaves the thumbnail unmixed.
  SetFrame(IMPN_RectT<double>(0, 0, 1, 1));
  IMPN_Preferences::sm_NavigationFrame.alpha = 0;
  const COLORREF page =
      RGB(IMPN_Preferences::sm_PageEdgeColor.red, IMPN_Preferences::sm_PageEdgeColor.green,
          IMPN_Preferences::sm_PageEdgeColor.blue);
  WKRX_DibCanvas canvas(kClientWidth, kClientHeight);
  PaintPalette(canvas);
  const POINT o = Offset();
  // The page (40, 40) to (760, 440) at 1 : 8: its left edge at x 5, its bottom at y 55.
  EXPECT_NE(canvas.Pixel(o.x + 5, o.y + 30), page);
  m_Palette.SendMessage(WKRX_WM_PAGEEDGESSHOWN, 0, 0);
  PaintPalette(canvas);
  EXPECT_EQ(canvas.Pixel(o.x + 5, o.y + 30), page);
  // (50, 55) lies on the bottom edge, since 440 / 8 = 55.
  EXPECT_EQ(canvas.Pixel(o.x + 50, o.y + 55), page);
  m_Palette.SendMessage(WKRX_WM_PAGEEDGESHIDDEN, 0, 0);
  PaintPalette(canvas);
  EXPECT_NE(canvas.Pixel(o.x + 5, o.y + 30), page);
}

TEST_F(WKRXNavigationWindow, AThumbnailWithoutReductionDrawsNoPages) {
  NavigationLayout layout;
  layout.thumbnailScale = 0;
  ShowSheet(layout);
  m_Palette.SendMessage(WKRX_WM_PAGEEDGESSHOWN, 0, 0);
  m_Palette.SendMessage(WKRX_WM_PAGENUMBERSSHOWN, 0, 0);
  SetFrame(IMPN_RectT<double>(0, 0, 1, 1));
  const COLORREF page =
      RGB(IMPN_Preferences::sm_PageEdgeColor.red, IMPN_Preferences::sm_PageEdgeColor.green,
          IMPN_Preferences::sm_PageEdgeColor.blue);
  WKRX_DibCanvas canvas(kClientWidth, kClientHeight);
  PaintPalette(canvas);
  // No pixel of the whole client may be the page colour, even with edges and numbers asked for.
  for (int y = 0; y < kClientHeight; ++y)
    for (int x = 0; x < kClientWidth; ++x)
      ASSERT_NE(canvas.Pixel(x, y), page) << x << "," << y;
}

TEST_F(WKRXNavigationWindow, AThumbnailWithoutSizeSendsNothingAndDrawsNoPicture) {
  NavigationLayout layout;
  layout.thumbnail = false;
  // Without a thumbnail the palette still holds the sheet, but its extent is zero.
  IMPN_Sheet* sheet = ShowSheet(layout);
  ASSERT_EQ(m_Palette.Sheet(), sheet);
  ASSERT_EQ(m_Palette.Extent().cx * m_Palette.Extent().cy, 0);
  m_Palette.SendMessage(WKRX_WM_PAGEEDGESSHOWN, 0, 0);
  SetFrame(IMPN_RectT<double>(0.1, 0.1, 0.5, 0.5));
  Press(POINT{0, 0});
  Move(POINT{10, 10});
  Release(POINT{10, 10});
  Press(POINT{0, 0});
  Release(POINT{0, 0});
  EXPECT_TRUE(Sent(WKRX_WM_SCROLLVIEWTO).empty());
  EXPECT_TRUE(Sent(WKRX_WM_ZOOMVIEWTORECT).empty());
  WKRX_DibCanvas canvas(kClientWidth, kClientHeight);
  PaintPalette(canvas);
  const SIZE client = Client();
  for (int y = 0; y < client.cy; ++y)
    for (int x = 0; x < client.cx; ++x)
      ASSERT_EQ(canvas.Pixel(x, y), GetSysColor(COLOR_APPWORKSPACE)) << x << "," << y;
}

// Memory runs out as the core shrinks the thumbnail of an 800 x 480 image reduced once.
bool RefuseShrunkThumbnails(std::size_t size, const char* file, int) {
  // Refuses allocations from the thumbnail code below 800 × 480 × 4 bytes, the full picture at 4
  // bytes a pixel. The full-size buffer is therefore granted and every smaller one fails.
  return file != nullptr && std::strstr(file, "IMPN_ThumbnailImage") != nullptr &&
         size < std::size_t{800} * 480 * 4;
}

// The core shrinks every thumbnail to 350 pixels on its longer side. One it could not shrink is
// shown within the same bound, its proportions kept and its picture sampled to it, never as a
// palette of its own size.
TEST_F(WKRXNavigationWindow, AThumbnailTheCoreCouldNotShrinkIsShownWithinTheBound) {
  NavigationLayout layout;
  layout.reduction = 1;
  layout.thumbnailScale = 1;
  // The hook is set only while the sheet is built, so the palette's own drawing allocates as
  // usual.
  GLIB_SetAllocationFailureHook(&RefuseShrunkThumbnails);
  IMPN_Sheet* sheet = ShowSheet(layout);
  GLIB_SetAllocationFailureHook(nullptr);
  ASSERT_EQ(sheet->GetThumbnailWidth(), 800u) << "the picture kept its size";
  EXPECT_EQ(m_Palette.Extent().cx, 350);
  // 800 × 480 fitted within 350: 350 across and 480 × 350 / 800 = 210 down.
  EXPECT_EQ(m_Palette.Extent().cy, 210);
  EXPECT_EQ(m_Palette.PreferredSize().cx, 350 + 2 * GetSystemMetrics(SM_CXFRAME));

  // A window of 420 × 320 leaves a client large enough for the 350 × 210 picture.
  m_Palette.SetWindowPos(nullptr, 0, 0, 420, 320, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  SetFrame(IMPN_RectT<double>(0, 0, 1, 1));
  const SIZE client = Client();
  ASSERT_GE(client.cx, 350);
  ASSERT_GE(client.cy, 210);
  WKRX_DibCanvas canvas(client.cx, client.cy);
  PaintPalette(canvas);
  const POINT offset = Offset();
  for (const POINT at : {POINT{3, 3}, POINT{200, 100}, POINT{340, 200}}) {
    // A palette pixel samples the thumbnail at its share of the 800 × 480 picture: (200, 100)
    // reads (457, 228).
    const POINT upright{at.x * 800 / 350, at.y * 480 / 210};
    EXPECT_EQ(canvas.Pixel(offset.x + at.x, offset.y + at.y),
              ThumbnailPixel(sheet->GetFrontSurface(), upright))
        << at.x << "," << at.y;
  }
  EXPECT_NE(ThumbnailPixel(sheet->GetFrontSurface(), POINT{6, 6}),
            ThumbnailPixel(sheet->GetFrontSurface(), POINT{457, 228}))
      << "inked and bare pixels both checked";
}

// The palette holds the sheet it shows, as every palette holds what it reads and regenerates.
TEST_F(WKRXNavigationWindow, ThePaletteHoldsTheSheetItShows) {
  IMPN_Sheet* sheet = MakeSheet(NavigationLayout());
  m_Viewer->SetSheet(sheet);
  // The references held before the palette sees the sheet.
  const int held = sheet->GetReferenceCount();
  m_Palette.SetView(View());
  EXPECT_EQ(sheet->GetReferenceCount(), held + 1);
  m_Viewer->SetSheet(MakeSheet(NavigationLayout()));
  // The viewer's new sheet leaves the old one with only the palette's reference, and the paint
  // still draws from it. The next SetView moves the palette to the new sheet.
  EXPECT_EQ(sheet->GetReferenceCount(), 1) << "the palette's reference, until it is told";
  WKRX_DibCanvas canvas(kClientWidth, kClientHeight);
  PaintPalette(canvas);
  m_Palette.SetView(View());
  EXPECT_NE(m_Palette.Sheet(), sheet);
}

}  // namespace
