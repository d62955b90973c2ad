// Progressive loading of reduced levels, and the frame the view reports as it scrolls, resizes
// and follows the navigation palette.
#include "support/MKRX_SheetViewFixture.h"

#include "CKRX/CKRX_SheetView.h"
#include "IMPN/IMPN_Preferences.h"
#include "IMPN/IMPN_Surface.h"
#include "IMPN/IMPN_TiledImage.h"

#include <HIToolbox/Dialogs.h>
#include <HIToolbox/HIView.h>
#include <HIToolbox/MacWindows.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>
#include <StandInTest/Dialogs.h>
#include <StandInTest/Views.h>
#include "MacModalInput.h"

namespace {

class MKRX_SheetViewLoadingTest : public MKRX_SheetViewFixture {
protected:
  // 10240 x 5120: at 1:8 a grid of 20 x 10 tiles of 64.
  IMPN_Sheet* MakeTiledSheet(bool back) {
    MKRX_TestSheetSpec spec;
    spec.width = 10240;
    spec.length = 5120;
    spec.back = back;
    spec.frontMarks = {{800, 400, 3600, 1200}, {800, 400, 1200, 4400}};
    spec.backMarks = {{7200, 2400, 9200, 4000}};
    return MakeSheet(spec);
  }

  MKRX_ProbeView& MakeEighthView(IMPN_Sheet* sheet, long width, long height) {
    MKRX_ProbeView& view = MakeView(sheet, width, height);
    view.SetPlateEdge(false);
    view.SetZoomLevel(kIMPN_ZoomLevel1to8, false);
    return view;
  }

  // Builds the tiles of the first count positions of the frame, row by row.
  static void MakeCurrent(MKRX_ProbeView& view, long columns, long count) {
    IMPN_Surface& surface = view.Viewed();
    for (long i = 0; i < count; ++i)
      surface.GetTiledImage()->GetTile((i / columns) * 64, (i % columns) * 64, kIMPN_ZoomLevel1to8,
                                       static_cast<long>(surface.GetTimeStamp()));
  }

  static long Stale(MKRX_ProbeView& view, long& current) {
    long stale = 0;
    view.DetermineFrontTileRangeState(view.Viewed(), current, stale);
    return stale;
  }
};

bool At(MKRX_SheetView const& view, CGFloat x, CGFloat y) {
  return view.ImageOrigin().x == x && view.ImageOrigin().y == y;
}

struct Loads {
  std::size_t queuedBack, queuedFront, loadedBack, loadedFront;
  bool loading;
};

void ExpectLoads(MKRX_ProbeView const& view, Loads const& expected, int firing) {
  SCOPED_TRACE(firing);
  EXPECT_EQ(expected.queuedBack, view.QueuedBackTiles());
  EXPECT_EQ(expected.queuedFront, view.QueuedFrontTiles());
  EXPECT_EQ(expected.loadedBack, view.LoadedBackTiles());
  EXPECT_EQ(expected.loadedFront, view.LoadedFrontTiles());
  EXPECT_EQ(expected.loading, view.IsLoading());
}

TEST_F(MKRX_SheetViewLoadingTest, APaintLoadsWhenManyTilesAreStaleAndFewCurrent) {
  IMPN_Sheet* sheet = MakeTiledSheet(false);
  struct Case {
    char const* what;
    long width, height, columns, current, stale;
    bool loads;
  } const cases[] = {
      {"49 stale", 447, 447, 7, 0, 49, false},
      {"50 stale", 639, 319, 10, 0, 50, true},
      {"50 stale, quotient 2", 959, 639, 15, 100, 50, true},
      {"50 stale, quotient 3", 1279, 639, 20, 150, 50, false},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    MKRX_ProbeView& view = MakeEighthView(sheet, c.width, c.height);
    view.Viewed().GetTiledImage()->ResetCache();
    MakeCurrent(view, c.columns, c.current);
    long current = 0;
    ASSERT_EQ(c.stale, Stale(view, current));
    ASSERT_EQ(c.current, current);
    MKRX_Canvas canvas(c.width, c.height);
    canvas.Paint(view);
    EXPECT_EQ(c.loads, view.IsLoading());
    EXPECT_EQ(c.loads ? static_cast<std::size_t>(c.stale + c.current) : 0u,
              view.QueuedFrontTiles());
    // Drawn at once, or queued and built off the user-interface thread while the paint ends:
    // either way every tile is current once the view asks again.
    EXPECT_EQ(0, Stale(view, current));
    m_Views.clear();
  }
}

TEST_F(MKRX_SheetViewLoadingTest, TheLoadedPictureEqualsTheDirectPaint) {
  IMPN_Sheet* sheet = MakeTiledSheet(true);
  MKRX_ProbeView& view = MakeEighthView(sheet, 639, 319);
  view.Viewed().GetTiledImage()->ResetCache();
  view.Other().GetTiledImage()->ResetCache();
  view.SetSheetOpacity(60);  // the back shows through, loaded first
  // Each paint starts from the window's white, as a composited window redraws a view.
  MKRX_Canvas loaded(639, 319);
  loaded.Fill(0xFFFFFFFFu);
  loaded.Paint(view);
  ASSERT_TRUE(view.IsLoading());
  EXPECT_GT(view.QueuedBackTiles(), 0u);
  long firings = 0;
  while (view.IsLoading() && ++firings < 100) {
    view.DoTimer();
    loaded.Fill(0xFFFFFFFFu);
    loaded.Paint(view);
  }
  EXPECT_FALSE(view.IsLoading());

  // The same picture painted at once.
  MKRX_ProbeView& once = MakeEighthView(sheet, 639, 319);
  once.SetProgressive(false);
  once.Viewed().GetTiledImage()->ResetCache();
  once.Other().GetTiledImage()->ResetCache();
  MKRX_Canvas direct(639, 319);
  direct.Fill(0xFFFFFFFFu);
  direct.Paint(once);
  EXPECT_FALSE(once.IsLoading());
  EXPECT_TRUE(loaded.Pixels() == direct.Pixels());
  for (long y = 5; y < 319; y += 31)
    for (long x = 5; x < 639; x += 37)
      ASSERT_TRUE(MKRX_SameColor(Expected(view, x, y), direct.Pixel(x, y)))
          << x << ", " << y << std::hex << " " << Expected(view, x, y) << " " << direct.Pixel(x, y)
          << " " << loaded.Pixel(x, y);
}

// With the surface behind not shown (mirroring 0) though it has plates, a translucent viewed
// side lies over its own colour: the tiles a firing built show as the picture painted at once
// will, where they showed over the window's white until the pass ended.
TEST_F(MKRX_SheetViewLoadingTest, TilesShownWhileLoadingLieOverTheSurfaceColourAsPaintedAtOnce) {
  IMPN_RGBColor8 const usual = IMPN_Preferences::sm_DefaultSurfaceColor;
  IMPN_Preferences::sm_DefaultSurfaceColor = IMPN_RGBColor8(250, 210, 60);
  IMPN_Sheet* sheet = MakeTiledSheet(true);
  auto painted = [&](bool loading, MKRX_Canvas& canvas) {
    MKRX_ProbeView& view = MakeEighthView(sheet, 639, 319);
    view.SetProgressive(loading);
    view.SetMirroring(0);
    view.SetSheetOpacity(60);
    view.Viewed().GetTiledImage()->ResetCache();
    canvas.Fill(0xFFFFFFFFu);
    canvas.Paint(view);
    if (!loading)
      return;
    ASSERT_TRUE(view.IsLoading());
    view.DoTimer();  // the first row of ten tiles
    ASSERT_TRUE(view.IsLoading());
    ASSERT_EQ(10u, view.LoadedFrontTiles());
    canvas.Fill(0xFFFFFFFFu);
    canvas.Paint(view);
  };
  MKRX_Canvas loaded(639, 319);
  painted(true, loaded);
  MKRX_Canvas direct(639, 319);
  painted(false, direct);
  IMPN_Preferences::sm_DefaultSurfaceColor = usual;
  long differ = 0;
  for (long y = 0; y < 64; ++y)
    for (long x = 0; x < 639; ++x)
      differ += loaded.Pixel(x, y) == direct.Pixel(x, y) ? 0 : 1;
  EXPECT_EQ(0, differ) << std::hex << loaded.Pixel(300, 30) << " " << direct.Pixel(300, 30);
}

// A window holding the view, rendered as the display renders it: only what is marked dirty.
class ViewWindow {
public:
  explicit ViewWindow(MKRX_SheetView& view) : m_View(view.GetSysView()) {
    HIRect frame = CGRectMake(0, 0, 0, 0);
    HIViewGetFrame(m_View, &frame);
    Rect const bounds = {60, 40, static_cast<short>(60 + frame.size.height + 20),
                         static_cast<short>(40 + frame.size.width + 30)};
    CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &bounds, &m_Window);
    HIViewRef content = nullptr;
    HIViewFindByID(HIViewGetRoot(m_Window), kHIViewWindowContentID, &content);
    HIViewAddSubview(content, m_View);
    HIRect const placed = CGRectMake(10, 5, frame.size.width, frame.size.height);
    HIViewSetFrame(m_View, &placed);
    m_Size = frame.size;
  }
  ~ViewWindow() {
    HIViewRemoveFromSuperview(m_View);
    DisposeWindow(m_Window);
  }
  ViewWindow(ViewWindow const&) = delete;
  ViewWindow& operator=(ViewWindow const&) = delete;

  // The part of the view the next render redraws, in view coordinates.
  CGRect Dirty() const {
    CGRect dirty = StandIn_WindowDirtyBounds(m_Window);
    HIPoint corner = CGPointMake(0, 0);
    HIViewConvertPoint(&corner, m_View, nullptr);
    dirty.origin.x -= corner.x;
    dirty.origin.y -= corner.y;
    return CGRectIntersection(dirty, CGRectMake(0, 0, m_Size.width, m_Size.height));
  }
  // Every other pixel of every other row of the view after a render of what is dirty: a tile
  // of 64 left out shows in them.
  std::vector<UInt32> Render() {
    StandIn_WindowRender(m_Window);
    HIPoint corner = CGPointMake(0, 0);
    HIViewConvertPoint(&corner, m_View, nullptr);
    std::vector<UInt32> pixels;
    for (int y = 0; y < static_cast<int>(m_Size.height); y += 2)
      for (int x = 0; x < static_cast<int>(m_Size.width); x += 2)
        pixels.push_back(StandIn_WindowPixel(m_Window, static_cast<int>(corner.x) + x,
                                             static_cast<int>(corner.y) + y));
    return pixels;
  }
  std::vector<UInt32> RenderWhole() {
    HIViewSetNeedsDisplay(m_View, true);
    return Render();
  }

private:
  HIViewRef m_View;
  WindowRef m_Window = nullptr;
  CGSize m_Size{0, 0};
};

TEST_F(MKRX_SheetViewLoadingTest, AFiringRedrawsOnlyWhereItsTilesShowAsAWholeRedrawWould) {
  struct Case {
    long rotation;
    std::uint16_t orientation;  // 0: the back mirrored left to right, 2: top to bottom
  } const cases[] = {{0, 0}, {90, 2}, {180, 0}, {270, 2}};
  IMPN_Sheet* sheets[3] = {};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.rotation);
    // A back of bars across and down: a tile redrawn anywhere but where it shows leaves the
    // picture wrong.
    IMPN_Sheet*& sheet = sheets[c.orientation];
    if (sheet == nullptr) {
      MKRX_TestSheetSpec spec;
      spec.width = 10240;
      spec.length = 5120;
      spec.orientation = c.orientation;
      spec.backMarks.clear();
      for (std::uint32_t x = 0; x < spec.width; x += 2048)
        spec.backMarks.push_back({x, 0, x + 512, spec.length});
      for (std::uint32_t y = 0; y < spec.length; y += 2048)
        spec.backMarks.push_back({0, y, spec.width, y + 512});
      sheet = MakeSheet(spec);
    }
    MKRX_ProbeView& view = MakeEighthView(sheet, 1023, 255);
    for (long turned = 0; turned < c.rotation; turned += 90)
      view.RotateRight();
    view.SetSheetOpacity(60);  // the back shows through, loaded first
    view.Viewed().GetTiledImage()->ResetCache();
    view.Other().GetTiledImage()->ResetCache();
    ViewWindow window(view);
    window.Render();
    ASSERT_TRUE(view.IsLoading());
    double const whole = 1023.0 * 255.0;
    long firings = 0;
    while (view.IsLoading() && ++firings < 100) {
      view.DoTimer();
      CGRect const dirty = window.Dirty();
      if (view.IsLoading()) {
        // Ten tiles of 64, in rows of sixteen or more (four or more turned): never the whole view.
        // A firing of only the tiles that touch the frame's far edges from outside marks nothing.
        EXPECT_LT(dirty.size.width * dirty.size.height, whole) << firings;
      } else {
        EXPECT_EQ(whole, dirty.size.width * dirty.size.height);
      }
      std::vector<UInt32> const partly = window.Render();
      ASSERT_TRUE(partly == window.RenderWhole()) << firings;
    }
    EXPECT_GT(firings, 5);
    EXPECT_FALSE(view.IsLoading());
    // The loaded picture is the one painted at once.
    MKRX_ProbeView& once = MakeEighthView(view.GetSheet(), 1023, 255);
    once.SetProgressive(false);
    for (long turned = 0; turned < c.rotation; turned += 90)
      once.RotateRight();
    once.SetSheetOpacity(60);
    MKRX_Canvas direct(1023, 255);
    direct.Fill(0xFFFFFFFFu);
    direct.Paint(once);
    direct.Fill(0xFFFFFFFFu);
    direct.Paint(once);  // after the turn's erase-all
    std::vector<UInt32> const shown = window.Render();
    std::size_t at = 0;
    for (long y = 0; y < 255; y += 2)
      for (long x = 0; x < 1023; x += 2)
        ASSERT_EQ(direct.Pixel(x, y), shown[at++]) << x << ", " << y;
    m_Views.clear();
  }
}

TEST_F(MKRX_SheetViewLoadingTest, AChangeOfWhatIsDrawnStopsTheLoader) {
  IMPN_Sheet* sheet = MakeTiledSheet(true);
  enum class Change {
    Flip,
    Opacity,
    Alignment
  };
  for (Change change : {Change::Flip, Change::Opacity, Change::Alignment}) {
    SCOPED_TRACE(static_cast<int>(change));
    MKRX_ProbeView& view = MakeEighthView(sheet, 639, 319);
    view.Viewed().GetTiledImage()->ResetCache();
    view.Other().GetTiledImage()->ResetCache();
    view.SetSheetOpacity(50);
    MKRX_Canvas canvas(639, 319);
    canvas.Paint(view);
    ASSERT_TRUE(view.IsLoading());
    view.DoTimer();
    switch (change) {
      case Change::Flip:
        view.TogglePageFlipped();
        break;
      case Change::Opacity:
        view.SetSheetOpacity(100);
        break;
      case Change::Alignment:
        view.SetBackupAlignment(kIMPN_AlignPages);
        break;
    }
    ExpectLoads(view, {0, 0, 0, 0, false}, 0);
    // The next paint asks for the tiles of what is shown now.
    canvas.Paint(view);
    if (view.IsLoading()) {
      ASSERT_FALSE(view.FrontRequests().empty());
      EXPECT_EQ(view.Viewed().GetTiledImage(), view.FrontRequests().front().image);
    }
    m_Views.clear();
  }
}

// Counts the whole pictures the views draw, and whether an alert was up at the last.
class PicturesDrawn : public CKRX_PictureListener {
public:
  PicturesDrawn() { CKRX_SheetView::SetPictureListener(this); }
  ~PicturesDrawn() { CKRX_SheetView::SetPictureListener(nullptr); }
  PicturesDrawn(PicturesDrawn const&) = delete;
  PicturesDrawn& operator=(PicturesDrawn const&) = delete;
  void DrawingBegun() override {}
  void PictureDrawn() override {
    ++count;
    alertUp = StandIn_AlertLiveCount() > 0;
  }
  int count = 0;
  bool alertUp = false;
};

TEST_F(MKRX_SheetViewLoadingTest, TheTilesLoadWhileAnAlertWaits) {
  MKRX_ProbeView& view = MakeEighthView(MakeTiledSheet(false), 639, 319);
  view.Viewed().GetTiledImage()->ResetCache();
  MKRX_Canvas canvas(639, 319);
  canvas.Paint(view);
  ASSERT_TRUE(view.IsLoading());
  ASSERT_EQ(50u, view.QueuedFrontTiles());

  // The user reads the alert until the sheet behind it is whole, then presses Return. Each time
  // the program waits for input the view is painted, as the display would after the last firing.
  PicturesDrawn pictures;
  bool alertUpWhenLoaded = false;
  MacModalInput user;
  user.WaitUntil([&] {
        if (view.IsLoading())
          return false;
        alertUpWhenLoaded = StandIn_AlertLiveCount() > 0;
        canvas.Paint(view);
        return pictures.count > 0;
      })
      .Return();
  DialogRef alert = nullptr;
  ASSERT_EQ(noErr, CreateStandardAlert(kAlertNoteAlert, CFSTR("Note"), nullptr, nullptr, &alert));
  DialogItemIndex hit = 0;
  ASSERT_EQ(noErr, RunStandardAlert(alert, nullptr, &hit));
  EXPECT_EQ(kAlertStdAlertOKButton, hit);
  EXPECT_TRUE(alertUpWhenLoaded);
  EXPECT_EQ(1, pictures.count);
  EXPECT_TRUE(pictures.alertUp);
  EXPECT_EQ(0u, view.QueuedFrontTiles());
  long current = 0;
  EXPECT_EQ(0, Stale(view, current));
  EXPECT_EQ(50, current);
}

// ---------------------------------------------------------------------------------------------
// The frame reported

using FrameHeard = MKRX_Heard<MKRX_SheetViewFrameChangedMessage>;

void ExpectFrame(MKRX_SheetView& view, CGRect const& r) {
  IMPN_Sheet* sheet = view.GetSheet();
  double const w = sheet->GetImageWidth(view.GetZoomLevel());
  double const l = sheet->GetImageLength(view.GetZoomLevel());
  EXPECT_FLOAT_EQ(view.ImageOrigin().x / w, r.origin.x);
  EXPECT_FLOAT_EQ(view.ImageOrigin().y / l, r.origin.y);
  EXPECT_FLOAT_EQ(view.ViewSize().width / w, r.size.width);
  EXPECT_FLOAT_EQ(view.ViewSize().height / l, r.size.height);
}

TEST_F(MKRX_SheetViewLoadingTest, ScrollingAndResizingReportTheFrame) {
  MKRX_ProbeView& view = MakeView(MakeTiledSheet(false), 600, 400);
  FrameHeard heard(view.Dispatcher());
  view.ScrollViewTo(101, 53, false);
  ASSERT_EQ(1u, heard.messages.size());
  // Whole lines of 8.
  EXPECT_EQ(0, static_cast<long>(view.ImageOrigin().x) % 8);
  EXPECT_NEAR(101, view.ImageOrigin().x, 8);
  ExpectFrame(view, heard.messages.back().GetValue());

  view.ResizeView(3000, 2000, false);
  ASSERT_EQ(2u, heard.messages.size());
  EXPECT_TRUE(At(view, 0, 0));
  ExpectFrame(view, heard.messages.back().GetValue());

  PPx::SysCarbonEvent event;
  event.MakeEvent(kEventClassScrollable, kEventScrollableScrollTo);
  EXPECT_EQ(noErr, view.DoScrollableScrollTo(event, CGPointMake(200, 120)));
  ASSERT_EQ(3u, heard.messages.size());
  EXPECT_TRUE(At(view, 200, 120));
  ExpectFrame(view, heard.messages.back().GetValue());
}

TEST_F(MKRX_SheetViewLoadingTest, ANavigationMoveScrollsRepaintsAndReportsTheNewFrame) {
  MKRX_ProbeView& view = MakeView(MakeTiledSheet(false), 600, 400);
  FrameHeard heard(view.Dispatcher());
  long const requests = StandIn_HIViewDisplayRequests(view.GetSysView());
  view.DoNavigationViewFrameMoved(
      MKRX_NavigationViewFrameMovedMessage(CGRectMake(0.25f, 0.5f, 0.1f, 0.1f)));
  EXPECT_TRUE(At(view, 2560, 2560));
  ASSERT_EQ(1u, heard.messages.size());  // for the rulers
  ExpectFrame(view, heard.messages.back().GetValue());
  EXPECT_GT(StandIn_HIViewDisplayRequests(view.GetSysView()), requests);
}

TEST_F(MKRX_SheetViewLoadingTest, AResizedRectangleFitsTheViewAndAnEmptyOneKeepsIt) {
  MKRX_ProbeView& view = MakeView(MakeTiledSheet(false), 600, 400);
  view.ScrollViewTo(800, 400, false);
  FrameHeard heard(view.Dispatcher());
  view.DoNavigationViewFrameResized(
      MKRX_NavigationViewFrameResizedMessage(CGRectMake(0.3f, 0.3f, 0, 0)));
  ASSERT_EQ(1u, heard.messages.size());
  EXPECT_EQ(kIMPN_ZoomLevel1to1, view.GetZoomLevel());
  EXPECT_TRUE(At(view, 800, 400));
  ExpectFrame(view, heard.messages.back().GetValue());

  // The whole sheet asked for: the view zooms out until it shows it.
  view.DoNavigationViewFrameResized(MKRX_NavigationViewFrameResizedMessage(CGRectMake(0, 0, 1, 1)));
  ASSERT_GE(heard.messages.size(), 2u);
  EXPECT_GT(view.GetZoomLevel(), kIMPN_ZoomLevel1to2);
  CGRect const shown = heard.messages.back().GetValue();
  EXPECT_GE(shown.size.width, 1.0f);
  ExpectFrame(view, shown);
}

TEST_F(MKRX_SheetViewLoadingTest, ASheetWithoutSizeReportsNothing) {
  IMPN_Sheet* sheet = MakeSheetWithoutSize();
  ASSERT_EQ(0, sheet->GetImageWidth(kIMPN_ZoomLevel1to1));
  MKRX_ProbeView& view = MakeView(sheet, 600, 400);
  FrameHeard heard(view.Dispatcher());
  view.ScrollViewTo(10, 10, false);
  view.BroadcastSheetViewFrameChangedMessage();
  view.DoNavigationViewFrameResized(
      MKRX_NavigationViewFrameResizedMessage(CGRectMake(0, 0, 0.5f, 0.5f)));
  float const nan = std::numeric_limits<float>::quiet_NaN();
  view.DoNavigationViewFrameMoved(MKRX_NavigationViewFrameMovedMessage(CGRectMake(nan, nan, 0, 0)));
  EXPECT_TRUE(heard.messages.empty());
  EXPECT_TRUE(At(view, 0, 0));
  MKRX_Canvas canvas(600, 400);
  canvas.Paint(view);
}

}  // namespace
