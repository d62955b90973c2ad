// The tile timer's pass as each program times it: how many tiles a firing takes, what it does
// with them, and how and when the pass ends.
#include "ViewFixture.h"

#include "CKRX/CKRX_Context.h"
#include "CKRX/CKRX_TilePass.h"
#include "IMPN/IMPN_Registry.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Surface.h"
#include "IMPN/IMPN_TiledImage.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

CKRX_TilePassTiming const& kDrawing = FakeSheetView::kDrawingPass;
CKRX_TilePassTiming const& kBuilding = FakeSheetView::kBuildingPass;

// A millisecond counter that moves on by step each time it is read; it may wrap.
struct SteppingClock {
  std::uint32_t now;
  std::uint32_t step;
  std::uint32_t operator()() {
    std::uint32_t const read = now;
    now += step;
    return read;
  }
};

// Counts what the views tell of their pictures.
class PictureCount final : public CKRX_PictureListener {
public:
  PictureCount() { CKRX_SheetView::SetPictureListener(this); }
  ~PictureCount() { CKRX_SheetView::SetPictureListener(nullptr); }
  PictureCount(PictureCount const&) = delete;
  PictureCount& operator=(PictureCount const&) = delete;
  void DrawingBegun() override { ++begun; }
  void PictureDrawn() override { ++drawn; }
  int begun = 0;
  int drawn = 0;
};

class TilePassTest : public ViewFixture {
protected:
  TilePassTest()
#if defined(_WIN32)
      : m_Context(nullptr)
#endif
  {
  }

  // A view with the program's timing over a 1600 x 1200 sheet with a back, at 1:2.
  FakeSheetView& ViewWith(CKRX_TilePassTiming const& timing) {
    m_View = std::make_unique<FakeSheetView>(timing);
    TestSheets::Layout layout;
    layout.width = 1600;
    layout.length = 1200;
    layout.backPlates = 1;
    m_View->SetSheet(TestSheets::Make(layout));
    m_View->m_PageFlipped = false;
    m_View->m_BackupMode = 1;
    m_View->m_ZoomLevel = kIMPN_ZoomLevel1to2;
    m_View->ScriptFrame(IMPN_RectT<long>(0, 0, 800, 600));
    m_View->calls.clear();
    return *m_View;
  }

  // Queues count requests of the surface's tiles, row by row and round again; every tile
  // stale.
  static void Queue(FakeSheetView& view, IMPN_Surface& surface, long count,
                    CKRX_TilePass::TileQueue& queue) {
    surface.GetSeparations().front()->SetTimeStamp(IMPN_Registry::GetNewTimeStamp());
    IMPN_TiledImage* image = surface.GetTiledImage();
    IMPN_ZoomLevel const level = view.m_ZoomLevel;
    long const across = image->GetTilesAcross(level);
    long const tiles = across * image->GetTilesDown(level);
    IMPN_ImageTile request;
    request.image = image;
    request.opacity = static_cast<long>(surface.GetOpacity());
    request.timeStamp = static_cast<long>(surface.GetTimeStamp());
    request.colour = surface.GetColor();
    for (long i = 0; i < count; ++i) {
      request.x = (i % tiles % across) * image->GetTileWidth(level);
      request.y = (i % tiles / across) * image->GetTileLength(level);
      queue.push_back(request);
    }
  }

  void QueueBoth(FakeSheetView& view, long back, long front) {
    Queue(view, view.m_Sheet->GetBackSurface(), back, view.m_BackTileRequests);
    Queue(view, view.m_Sheet->GetFrontSurface(), front, view.m_FrontTileRequests);
    view.m_BackOverlaysPending = true;
  }

  // The calls with the tile drawing reduced to its name.
  static std::vector<std::string> Names(FakeSheetView const& view) {
    std::vector<std::string> names;
    for (std::string const& call : view.calls)
      names.push_back(call.substr(0, call.find(' ')));
    return names;
  }

  CKRX_Context m_Context;
  std::unique_ptr<FakeSheetView> m_View;
};

TEST_F(TilePassTest, EachFiringTakesAsManyTilesAsItsProgramsTimingLets) {
  struct Firing {
    std::size_t back;
    std::size_t front;
    bool ends;
  };
  struct Case {
    char const* what;
    CKRX_TilePassTiming const& timing;
    long back;
    long front;
    SteppingClock clock;
    std::vector<Firing> firings;
  } const cases[] = {
      {"ten a firing: both queues empty at the first", kBuilding, 0, 0, {0, 1}, {{0, 0, true}}},
      {"ten a firing: 25 behind, 5 viewed",
       kBuilding,
       25,
       5,
       {0, 1},
       {{15, 5, false}, {5, 5, false}, {0, 0, false}, {0, 0, true}}},
      {"ten a firing: exactly the last 10 behind, none viewed",
       kBuilding,
       10,
       0,
       {0, 1},
       {{0, 0, false}, {0, 0, true}}},
      {"ten a firing, however long they take",
       kBuilding,
       12,
       0,
       {0, 100},
       {{2, 0, false}, {0, 0, true}}},
      {"two milliseconds: the counter stands still", kDrawing, 25, 5, {7, 0}, {{0, 0, true}}},
      // The overlays of the surface behind are a step of their own.
      {"two milliseconds: a millisecond a tile",
       kDrawing,
       5,
       3,
       {100, 1},
       {{3, 3, false}, {1, 3, false}, {0, 3, false}, {0, 1, false}, {0, 0, true}}},
      {"two milliseconds: the counter wraps",
       kDrawing,
       4,
       0,
       {0xFFFFFFFFu, 1},
       {{2, 0, false}, {0, 0, false}, {0, 0, true}}},
      {"two milliseconds: a slow tile is drawn all the same",
       kDrawing,
       2,
       1,
       {0, 50},
       {{1, 1, false}, {0, 1, false}, {0, 1, false}, {0, 0, false}, {0, 0, true}}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSheetView& view = ViewWith(c.timing);
    auto clock = std::make_shared<SteppingClock>(c.clock);
    view.SetTickSource([clock] { return (*clock)(); });
    QueueBoth(view, c.back, c.front);
    bool const builds = c.timing.firing == CKRX_TilePassTiming::kBuildsForRepaint;
    for (std::size_t i = 0; i < c.firings.size(); ++i) {
      SCOPED_TRACE("firing " + std::to_string(i + 1));
      view.calls.clear();
      view.DrawCachedImage(&m_Context);
      Firing const& f = c.firings[i];
      EXPECT_EQ(f.back, view.m_BackTileRequests.size());
      EXPECT_EQ(f.front, view.m_FrontTileRequests.size());
      EXPECT_EQ(f.ends ? 1u : 0u, view.Count("StopTimer"));
      if (builds) {
        // Every firing asks for one repaint: the last of the whole view.
        EXPECT_EQ(f.ends ? 0u : 1u, view.Count("RefreshTiles"));
        EXPECT_EQ(f.ends ? 1u : 0u, view.Count("RefreshView"));
        EXPECT_EQ(0u, view.Count("DrawBitMap"));
      } else {
        EXPECT_EQ(0u, view.Count("RefreshTiles") + view.Count("RefreshView"));
      }
    }
  }
}

// The surface behind first, each in its mode, its overlays once its tiles are drawn, then the
// viewed surface's tiles and overlays; the timer stops at the end.
TEST_F(TilePassTest, AFiringThatDrawsDrawsEachSideInItsModeAndItsOverlaysAfterIt) {
  FakeSheetView& view = ViewWith(kDrawing);
  view.m_Sheet->GetFrontSurface().SetOpacity(50);
  QueueBoth(view, 2, 2);
  view.SetTickSource([] { return 7u; });
  view.DrawCachedImage(&m_Context);
  EXPECT_EQ((std::vector<std::string>{"BeginBackMode 100", "DrawBitMap",        "EndBackMode",
                                      "BeginBackMode 100", "DrawBitMap",        "EndBackMode",
                                      "BeginBackMode 100", "DrawPlateEdge",     "DrawGuideLines",
                                      "EndBackMode",       "BeginFrontMode 50", "DrawBitMap",
                                      "EndFrontMode",      "BeginFrontMode 50", "DrawBitMap",
                                      "EndFrontMode",      "BeginFrontMode 50", "DrawPlateEdge",
                                      "DrawGuideLines",    "EndFrontMode",      "StopTimer"}),
            [&] {
              std::vector<std::string> names = Names(view);
              for (std::size_t i = 0; i < names.size(); ++i)
                if (names[i] == "BeginBackMode" || names[i] == "BeginFrontMode")
                  names[i] = view.calls[i];
              return names;
            }());
  EXPECT_FALSE(view.m_BackOverlaysPending);
  EXPECT_TRUE(view.m_BackTilesBuilt.empty() && view.m_FrontTilesBuilt.empty());
}

TEST_F(TilePassTest, AFiringThatDrawsWithoutTheOtherSideErasesAndSkipsItsOverlays) {
  FakeSheetView& view = ViewWith(kDrawing);
  view.m_BackupMode = 0;
  view.m_Sheet->GetFrontSurface().SetOpacity(40);
  view.ScriptFrame(IMPN_RectT<long>(0, 0, 100, 100));
  view.CacheImage();
  view.calls.clear();
  view.SetTickSource([] { return 0u; });
  view.DrawCachedImage(&m_Context);
  EXPECT_EQ((std::vector<std::string>{"BeginFrontMode", "EraseTile", "DrawBitMap", "EndFrontMode",
                                      "BeginFrontMode", "DrawPlateEdge", "DrawGuideLines",
                                      "EndFrontMode", "StopTimer"}),
            Names(view));
}

// A firing that builds draws nothing: it keeps what it built for the repaints and asks for a
// repaint over those tiles; the end lets them go and repaints the whole view, whose paint draws
// what lies over the tiles.
TEST_F(TilePassTest, AFiringThatBuildsKeepsItsTilesAndMarksWhereTheyLie) {
  FakeSheetView& view = ViewWith(kBuilding);
  view.m_Sheet->GetFrontSurface().SetOpacity(50);  // the back shows through
  EXPECT_FALSE(view.DrawBuiltTiles(m_Context));
  QueueBoth(view, 3, 20);
  CKRX_TilePass::TileQueue const back = view.m_BackTileRequests;
  CKRX_TilePass::TileQueue const front = view.m_FrontTileRequests;
  // The rectangle over the tiles of requests first to last, as built.
  auto over = [&view](CKRX_TilePass::TileQueue const& requests, std::size_t first,
                      std::size_t last) {
    long left = LONG_MAX, top = LONG_MAX, right = LONG_MIN, bottom = LONG_MIN;
    for (std::size_t i = first; i <= last; ++i) {
      IMPN_ImageTile const& r = requests[i];
      IMPN_RectT<long> const tile = r.image->GetTile(r.y, r.x, view.m_ZoomLevel, r.timeStamp)->rect;
      left = std::min(left, tile.left);
      top = std::min(top, tile.top);
      right = std::max(right, tile.Right());
      bottom = std::max(bottom, tile.Bottom());
    }
    return FakeSheetView::Rect(IMPN_RectT<long>(top, left, right - left, bottom - top));
  };

  view.DrawCachedImage(nullptr);
  EXPECT_EQ(3u, view.m_BackTilesBuilt.size());
  EXPECT_EQ(7u, view.m_FrontTilesBuilt.size());
  for (auto const* built : {&view.m_BackTilesBuilt, &view.m_FrontTilesBuilt})
    for (IMPN_ImageTile const& tile : *built)
      EXPECT_GE(tile.image->GetTileTimeStamp(tile.y, tile.x, view.m_ZoomLevel), tile.timeStamp);
  EXPECT_EQ(
      (std::vector<std::string>{"RefreshTiles " + over(back, 0, 2) + " " + over(front, 0, 6)}),
      view.calls);

  // A paint meanwhile draws what was built, each side in its mode, and nothing over it; with
  // the surface behind not shown, the viewed tiles over their own colour.
  auto built = [&] {
    view.calls.clear();
    EXPECT_TRUE(view.DrawBuiltTiles(m_Context));
    return Names(view);
  };
  std::vector<std::string> expected = {"BeginBackMode"};
  expected.insert(expected.end(), 3, "DrawBitMap");
  expected.push_back("EndBackMode");
  expected.push_back("BeginFrontMode");
  expected.insert(expected.end(), 7, "DrawBitMap");
  expected.push_back("EndFrontMode");
  EXPECT_EQ(expected, built());
  view.m_BackupMode = 0;
  expected = {"BeginFrontMode"};
  for (int i = 0; i < 7; ++i) {
    expected.push_back("EraseTile");
    expected.push_back("DrawBitMap");
  }
  expected.push_back("EndFrontMode");
  EXPECT_EQ(expected, built());
  view.m_BackupMode = 1;
  view.calls.clear();

  // The next: no tile of the surface behind.
  view.calls.clear();
  view.DrawCachedImage(nullptr);
  EXPECT_EQ((std::vector<std::string>{"RefreshTiles {0,0,0,0} " + over(front, 7, 16)}), view.calls);
  EXPECT_EQ(17u, view.m_FrontTilesBuilt.size());

  view.calls.clear();
  view.DrawCachedImage(nullptr);
  EXPECT_EQ((std::vector<std::string>{"StopTimer", "RefreshView"}), view.calls);
  EXPECT_TRUE(view.m_BackTilesBuilt.empty() && view.m_FrontTilesBuilt.empty());
}

// The first firing asks for every queued tile at once, built together on the workers, so that
// the next firings only take them.
TEST_F(TilePassTest, TheFirstFiringAsksForEveryQueuedTileAsOneBatch) {
  for (CKRX_TilePassTiming const* timing : {&kDrawing, &kBuilding}) {
    SCOPED_TRACE(timing == &kDrawing ? "drawing" : "building");
    FakeSheetView& view = ViewWith(*timing);
    auto clock = std::make_shared<SteppingClock>(SteppingClock{0, 1});
    view.SetTickSource([clock] { return (*clock)(); });
    QueueBoth(view, 12, 12);
    view.DrawCachedImage(&m_Context);
    ASSERT_GT(view.m_BackTileRequests.size() + view.m_FrontTileRequests.size(), 10u);
    for (auto const* queue : {&view.m_BackTileRequests, &view.m_FrontTileRequests})
      for (IMPN_ImageTile const& request : *queue)
        ASSERT_GE(request.image->GetTileTimeStamp(request.y, request.x, kIMPN_ZoomLevel1to2),
                  request.timeStamp)
            << request.x << "," << request.y;
  }
}

// The timing tool hears of a picture begun when the tiles are queued, and of it drawn when the
// last tile is on the screen: at the end of a pass that draws, at the repaint after a pass that
// builds.
TEST_F(TilePassTest, ThePictureIsToldDrawnWhenItsLastTileIsOnTheScreen) {
  for (CKRX_TilePassTiming const* timing : {&kDrawing, &kBuilding}) {
    bool const draws = timing == &kDrawing;
    SCOPED_TRACE(draws ? "drawing" : "building");
    FakeSheetView& view = ViewWith(*timing);
    view.SetTickSource([] { return 0u; });
    PictureCount pictures;
    view.CacheImage();
    EXPECT_EQ(1, pictures.begun);
    int firings = 0;
    while (view.Count("StopTimer") == 0 && ++firings < 100) {
      view.DrawCachedImage(&m_Context);
      if (view.Count("StopTimer") == 0) {
        EXPECT_EQ(0, pictures.drawn);
      }
    }
    EXPECT_EQ(draws ? 1 : 0, pictures.drawn);
    if (!draws) {
      view.DrawImage(m_Context);
      EXPECT_EQ(1, pictures.drawn);
    }
  }
}

TEST_F(TilePassTest, AFiringWithoutASheetOnlyStopsTheTimer) {
  for (CKRX_TilePassTiming const* timing : {&kDrawing, &kBuilding}) {
    FakeSheetView view(*timing);
    view.DrawCachedImage(&m_Context);
    view.DrawCachedImage(nullptr);
    view.CacheImage();
    EXPECT_EQ((std::vector<std::string>{"StopTimer", "StopTimer"}), view.calls);
  }
}

TEST(TilePassTiming, APaintPausesAfterEachTileOnlyAtOneToOneAndCloser) {
  for (int level = kIMPN_ZoomLevel8to1; level < kIMPN_ZoomLevelCount; ++level) {
    IMPN_ZoomLevel const at = static_cast<IMPN_ZoomLevel>(level);
    EXPECT_EQ(level <= kIMPN_ZoomLevel1to1 ? 5u : 0u, kDrawing.PauseAfterTile(at)) << level;
    EXPECT_EQ(0u, kBuilding.PauseAfterTile(at)) << level;
  }
}

}  // namespace
