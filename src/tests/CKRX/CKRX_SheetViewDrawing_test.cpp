/*
 * Drives a sheet view through its fixture and checks how it chooses, builds, queues and draws the
 * image tiles of a sheet's front and back. Sheets are bound either 1600 x 1200 at 1:1 with
 * 512-pixel tiles, or 400 x 300 in one tile per side. The view records its calls as text in calls,
 * and Sequence shortens them to the kinds the draw-order test compares. The tests cover which
 * tiles a frame covers under each rotation and backup mode, how stale tiles are counted and
 * rebuilt, and when an unreadable plate is named. They also cover the shared tile budget, draw
 * order with opacity and empty sides, overlays, background queuing and building before the first
 * paint.
 */
#include "ViewFixture.h"

#include "CKRX/CKRX_Context.h"
#include "IMPN/IMPN_Registry.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_TileBudget.h"
#include "IMPN/IMPN_TiledImage.h"

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {
using Rect = IMPN_RectT<long>;

class SheetViewDrawing : public ViewFixture {
protected:
  // On Windows the context member takes nullptr; elsewhere it is built by default.
  SheetViewDrawing()
#if defined(_WIN32)
      : context(nullptr)
#endif
  {
  }

  // 1600 x 1200 at 1:1: four tile columns and three tile rows of 512.
  IMPN_Sheet* BindLarge(int frontPlates = 1, int backPlates = 1) {
    return BindFront(1600, 1200, frontPlates, backPlates);
  }

  // One tile per side: the draw sequences stay short.
  IMPN_Sheet* BindSmall(int frontPlates, int backPlates) {
    IMPN_Sheet* sheet = BindFront(400, 300, frontPlates, backPlates);
    // The frame covers the whole 400 x 300 sheet, so each side shows exactly its one tile.
    view.ScriptFrame(Rect(0, 0, 400, 300));
    return sheet;
  }

  // A sheet of the size bound front up with its back aligned by plates: no offsets, so the back
  // is a plain mirror image.
  IMPN_Sheet* BindFront(std::uint32_t width, std::uint32_t length, int frontPlates,
                        int backPlates) {
    TestSheets::Layout layout;
    layout.width = width;
    layout.length = length;
    layout.frontPlates = frontPlates;
    layout.backPlates = backPlates;
    IMPN_Sheet* sheet = Bind(layout);
    // Set after Bind, so they replace what binding chose: front up, and plate alignment for the
    // mirrored frame.
    view.m_PageFlipped = false;
    view.m_BackupAlignment = kIMPN_AlignPlates;
    return sheet;
  }

  // Prints tile origins in pixels, not tile indices: two columns of 512 starting at 0 read x
  // 0..512.
  static std::string Range(IMPN_TileRange const& r) {
    if (!r.valid)
      return "invalid";
    return "x " + std::to_string(r.firstX) + ".." + std::to_string(r.lastX) + " y " +
           std::to_string(r.firstY) + ".." + std::to_string(r.lastY);
  }

  // The calls with the tile drawing reduced to its kind, marked when drawn in back mode.
  std::vector<std::string> Sequence() const {
    std::vector<std::string> out;
    // back is true between BeginBackMode and EndBackMode. The mode calls themselves stay whole,
    // keeping arguments such as the opacity in BeginFrontMode 99.
    bool back = false;
    for (std::string const& call : view.calls) {
      // A call without a space is its own name, since find gives npos and substr then takes all of
      // it.
      std::string const name = call.substr(0, call.find(' '));
      if (name == "BeginBackMode")
        back = true;
      else if (name == "EndBackMode")
        back = false;
      if (name == "DrawBitMap" || name == "EraseTile" || name == "DrawPlateEdge" ||
          name == "DrawGuideLines")
        out.push_back(name + (back ? " back" : ""));
      else
        out.push_back(call);
    }
    return out;
  }

  CKRX_Context context;
};

TEST_F(SheetViewDrawing, FrontRangeFollowsTheRotation) {
  BindLarge();
  IMPN_Surface& front = view.m_Sheet->GetFrontSurface();
  ASSERT_EQ(512, front.GetTiledImage()->GetTileWidth(kIMPN_ZoomLevel1to1));
  ASSERT_EQ(512, front.GetTiledImage()->GetTileLength(kIMPN_ZoomLevel1to1));
  struct Case {
    long rotation;
    Rect frame;
    char const* range;
  };
  // The frame (top 100, left 600, 300 x 200) is in the turned view. At 90 the upright point is
  // (y', 1200 - x'), so x 100..300 lies in tile 0 and y 300..600 spans tiles 0 and 512. At 180 it
  // is (1600 - x', 1200 - y'): x 700..1000 and y 900..1100, which crosses into tile 1024. A frame
  // far beyond the image clamps to all four columns and three rows.
  for (Case c : {Case{0, Rect(100, 600, 300, 200), "x 512..512 y 0..0"},
                 Case{90, Rect(100, 600, 300, 200), "x 0..0 y 0..512"},
                 Case{180, Rect(100, 600, 300, 200), "x 512..512 y 512..1024"},
                 Case{270, Rect(100, 600, 300, 200), "x 1024..1024 y 512..512"},
                 Case{0, Rect(-50, -70, 5000, 5000), "x 0..1536 y 0..1024"},
                 Case{90, Rect(-50, -70, 5000, 5000), "x 0..1536 y 0..1024"}}) {
    SCOPED_TRACE(c.rotation);
    view.m_Rotation = c.rotation;
    view.ScriptFrame(c.frame);
    IMPN_TileRange const range = view.DetermineFrontTileRange(front);
    EXPECT_EQ(c.range, Range(range));
    EXPECT_EQ(512, range.xStep);
  }
}

TEST_F(SheetViewDrawing, BackRangeMirrorsTheFrameByTheBackupMode) {
  BindLarge();
  IMPN_Surface& back = view.m_Sheet->GetBackSurface();
  struct Case {
    long mode;
    long rotation;
    char const* mirrored;
    char const* range;
  };
  // The mirrored frame is upright. Mode 1 flips it across the width, so left 600 becomes 1600 -
  // 600 - 300 = 700. Mode 2 flips it across the length, so top 100 becomes 1200 - 100 - 200 = 900.
  // At 90 the frame first unturns to top 300, left 100, 200 x 300, then flips to left 1300. Mode 0
  // gives an invalid back range and a frame of only the size.
  for (Case c : {Case{0, 0, "{0,0,300,200}", "invalid"},
                 Case{1, 0, "{100,700,300,200}", "x 512..512 y 0..0"},
                 Case{2, 0, "{900,600,300,200}", "x 512..512 y 512..1024"},
                 Case{1, 90, "{300,1300,200,300}", "x 1024..1024 y 0..512"},
                 Case{2, 180, "{100,700,300,200}", "x 512..512 y 0..0"}}) {
    SCOPED_TRACE(std::to_string(c.mode) + " at " + std::to_string(c.rotation));
    view.m_BackupMode = c.mode;
    view.m_Rotation = c.rotation;
    view.ScriptFrame(Rect(100, 600, 300, 200));
    EXPECT_EQ(c.mirrored, FakeSheetView::Rect(view.GetViewFrameMirrored()));
    EXPECT_EQ(c.range, Range(view.DetermineBackTileRange(back)));
  }
}

TEST_F(SheetViewDrawing, MirroredFrameShiftsByTheSheetsBackupOffsets) {
  IMPN_Sheet* sheet = BindLarge();
  view.m_BackupAlignment = kIMPN_AlignPressSheets;
  view.m_BackupMode = 1;
  view.ScriptFrame(Rect(100, 600, 300, 200));
  long const dx = sheet->GetBackupOffsetX(kIMPN_AlignPressSheets, kIMPN_ZoomLevel1to1);
  long const dy = sheet->GetBackupOffsetY(kIMPN_AlignPressSheets, kIMPN_ZoomLevel1to1);
  // Press-sheet alignment keeps the mode 1 flip across the width, then takes the sheet's x offset
  // off the left and adds its y offset to the top.
  EXPECT_EQ(Rect(100 + dy, 1600 - 600 - 300 - dx, 300, 200), view.GetViewFrameMirrored());
}

TEST_F(SheetViewDrawing, RangeStateCountsStaleTilesUntilTheyAreMade) {
  BindLarge();
  IMPN_Surface& front = view.m_Sheet->GetFrontSurface();
  view.ScriptFrame(Rect(0, 0, 1000, 600));  // 2 x 2 tiles
  // A fresh stamp on a separation makes every cached tile older than the surface.
  front.GetSeparations().front()->SetTimeStamp(IMPN_Registry::GetNewTimeStamp());
  // -1 shows that each call writes both counts.
  long current = -1;
  long stale = -1;
  view.DetermineFrontTileRangeState(front, current, stale);
  EXPECT_EQ(0, current);
  EXPECT_EQ(4, stale);
  // Drawing makes the four stale tiles, so afterwards they all count as current.
  view.DrawImage(context);
  view.DetermineFrontTileRangeState(front, current, stale);
  EXPECT_EQ(4, current);
  EXPECT_EQ(0, stale);
  // Mode 0 shows no back, so the back range has no tiles to count.
  view.m_BackupMode = 0;
  view.DetermineBackTileRangeState(view.m_Sheet->GetBackSurface(), current, stale);
  EXPECT_EQ(0, current + stale);
}

// A plate cut short while the sheet is shown: the view names it once, after the pass that
// found it, whichever way the next tiles are made.
TEST_F(SheetViewDrawing, APlateThatCannotBeReadIsNamedOnceAfterThePass) {
  // Two front plates and no back. The first pass at 1:1 reads both plates whole, so nothing is
  // named.
  BindLarge(2, 0);
  view.ScriptFrame(Rect(0, 0, 1600, 1200));
  view.DrawImage(context);
  EXPECT_EQ(0u, view.Count("ReportUnreadablePlates"));
  IMPN_Separation const& cut = *view.m_Sheet->GetFrontSurface().GetSeparations()[1];
  std::ostringstream path;
  path << cut.GetFileSpec();
  // GetFileSpec is streamed to text and read as a UTF-8 path. Cutting the file to half its size
  // leaves the plate's data short.
  std::filesystem::path const file = std::filesystem::u8path(path.str());
  std::error_code error;
  std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2, error);
  ASSERT_FALSE(error) << error.message();

  view.calls.clear();
  // No tile has been made at 1:2 yet, so this pass reads the plates and meets the cut one.
  view.m_ZoomLevel = kIMPN_ZoomLevel1to2;
  view.DrawImage(context);
  // Named after the last tile of the pass, not in the middle of it.
  ASSERT_EQ((std::vector<std::string>{"ReportUnreadablePlates " + cut.GetInkName()}),
            view.CallsOf("ReportUnreadablePlates"));
  EXPECT_EQ(view.calls.back(), "ReportUnreadablePlates " + cut.GetInkName());

  view.calls.clear();
  // At 1:4 the cut plate is met again, both while drawing and while DrawCachedImage works through
  // the queued background tiles until none are left. Even so, it is not named a second time.
  view.m_ZoomLevel = kIMPN_ZoomLevel1to4;
  view.DrawImage(context);
  view.CacheImage();
  while (!view.m_FrontTileRequests.empty())
    view.DrawCachedImage(&context);
  EXPECT_EQ(0u, view.Count("ReportUnreadablePlates"));
}

TEST_F(SheetViewDrawing, ShownTilesStayUnderATightBudgetUntilTheViewMovesOn) {
  BindLarge();
  IMPN_Surface& front = view.m_Sheet->GetFrontSurface();
  IMPN_TiledImage* image = front.GetTiledImage();
  IMPN_TileBudget& budget = IMPN_TileBudget::Instance();
  std::size_t const limit = budget.GetLimit();
  // The budget is shared through Instance, so its limit is saved here and restored at the end. No
  // ASSERT stands before the restore, so a failed check still reaches it.
  budget.SetLimit(1);
  // RGB tiles of 256 at 1:2, whose stamps show whether they were dropped.
  view.m_ZoomLevel = kIMPN_ZoomLevel1to2;
  view.ScriptFrame(Rect(0, 0, 300, 300));  // 2 x 2 tiles
  view.DrawImage(context);
  // The loops below step by 128 over 400 x 300 at 1:4: three rows of four, twelve tiles, far past
  // a limit of one.
  long const stamp = static_cast<long>(front.GetTimeStamp());
  // What another window asks for meanwhile.
  for (long top = 0; top < 1200 / 4; top += 128)
    for (long left = 0; left < 1600 / 4; left += 128)
      image->GetTile(top, left, kIMPN_ZoomLevel1to4, stamp);
  long current = -1;
  long stale = -1;
  view.DetermineFrontTileRangeState(front, current, stale);
  // Despite those requests, the four tiles this view shows are still made and current.
  EXPECT_EQ(4, current);
  EXPECT_EQ(0, stale);
  // Elsewhere now: the first tile may go.
  view.ScriptFrame(Rect(300, 512, 200, 200));
  view.DrawImage(context);
  image->GetTile(0, 0, kIMPN_ZoomLevel1to4, stamp);
  EXPECT_EQ(0, image->GetTileTimeStamp(0, 0, kIMPN_ZoomLevel1to2));
  EXPECT_NE(0, image->GetTileTimeStamp(256, 512, kIMPN_ZoomLevel1to2));
  budget.SetLimit(limit);
}

TEST_F(SheetViewDrawing, DrawSequenceDependsOnOpacityBackupModeAndEmptySides) {
  using Seq = std::vector<std::string>;
  Seq const opaqueFront = {"BeginFrontMode 100", "DrawBitMap", "DrawPlateEdge", "DrawGuideLines",
                           "EndFrontMode"};
  Seq const backThenFront99 = {"BeginBackMode 100",   "DrawBitMap back", "DrawPlateEdge back",
                               "DrawGuideLines back", "EndBackMode",     "BeginFrontMode 99",
                               "DrawBitMap",          "DrawPlateEdge",   "DrawGuideLines",
                               "EndFrontMode"};
  Seq const erasedFront99 = {"BeginFrontMode 99", "EraseTile",      "DrawBitMap",
                             "DrawPlateEdge",     "DrawGuideLines", "EndFrontMode"};
  Seq const backOnly = {"BeginBackMode 100", "DrawBitMap back", "DrawPlateEdge back",
                        "DrawGuideLines back", "EndBackMode"};
  struct Case {
    int frontPlates;
    int backPlates;
    long mode;
    int opacity;
    Seq expected;
  };
  // An opaque front draws alone, whatever the mode. Below 100 with mode 1 or 2, the back draws
  // first at 100 and the front over it. With mode 0, or with no back plates, each front tile is
  // erased before it is drawn. A back-only sheet draws its back in mode 1 and nothing in mode 0,
  // and a sheet without plates draws nothing.
  for (Case const& c : {Case{1, 1, 1, 100, opaqueFront}, Case{1, 1, 2, 100, opaqueFront},
                        Case{1, 1, 0, 100, opaqueFront}, Case{1, 1, 1, 99, backThenFront99},
                        Case{1, 1, 2, 99, backThenFront99}, Case{1, 1, 0, 99, erasedFront99},
                        Case{1, 1, 0, 0,
                             Seq{"BeginFrontMode 0", "EraseTile", "DrawBitMap", "DrawPlateEdge",
                                 "DrawGuideLines", "EndFrontMode"}},
                        Case{1, 0, 1, 99, erasedFront99}, Case{0, 1, 1, 100, backOnly},
                        Case{0, 1, 0, 100, Seq{}}, Case{0, 0, 1, 100, Seq{}}}) {
    SCOPED_TRACE(std::to_string(c.frontPlates) + std::to_string(c.backPlates) + " mode " +
                 std::to_string(c.mode) + " at " + std::to_string(c.opacity));
    BindSmall(c.frontPlates, c.backPlates);
    view.m_BackupMode = c.mode;
    view.m_Sheet->GetFrontSurface().SetOpacity(static_cast<std::uint32_t>(c.opacity));
    view.DrawImage(context);
    EXPECT_EQ(c.expected, Sequence());
  }
}

TEST_F(SheetViewDrawing, TilesAreErasedWithTheSurfaceColourAndDrawnInTheirOwnRectangle) {
  IMPN_Sheet* sheet = BindLarge(1, 0);
  view.m_Sheet->GetFrontSurface().SetColor(IMPN_RGBColor8(1, 2, 3));
  sheet->GetFrontSurface().SetOpacity(50);
  view.ScriptFrame(Rect(0, 0, 1000, 600));
  view.DrawImage(context);
  // Half opacity and no back: every tile is erased with the surface colour before its bitmap.
  std::vector<std::string> const erased = view.CallsOf("EraseTile");
  std::vector<std::string> const drawn = view.CallsOf("DrawBitMap");
  ASSERT_EQ(4u, drawn.size());
  ASSERT_EQ(4u, erased.size());
  // Row by row, left to right.
  char const* const rects[] = {"{0,0,512,512}", "{0,512,512,512}", "{512,0,512,512}",
                               "{512,512,512,512}"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(std::string("EraseTile ") + rects[i] + " rgb(1,2,3)", erased[i]);
    // find returning 0 checks only the start of the call, the tile's rectangle as both destination
    // and source; what follows is not compared.
    EXPECT_EQ(0u, drawn[i].find(std::string("DrawBitMap ") + rects[i] + " tile " + rects[i]));
  }
}

TEST_F(SheetViewDrawing, OverlaysFollowTheirSwitchesInOrder) {
  BindSmall(1, 0);
  view.m_ShowPressSheetEdge = true;
  view.m_ShowBleed = true;
  view.m_ShowPageNumbers = true;
  view.m_ShowTypeSafety = true;
  view.m_ActiveTool = kIMPN_ToolDensitometer;
  view.m_DensitometerFrame = Rect(5, 6, 7, 8);
  view.m_FrontGuideLines.horizontal = {10, 20};
  view.m_FrontGuideLines.vertical = {30};
  view.m_BackGuideLines.horizontal = {99};
  view.DrawImage(context);
  // The first two calls, the front begin and its one tile, are left out. The overlays then follow
  // in a fixed order: the back's guide line is absent from the front pass, and the bleed edges are
  // recorded twice.
  std::vector<std::string> overlays(view.calls.begin() + 2, view.calls.end());
  EXPECT_EQ((std::vector<std::string>{
                "DrawPlateEdge {0,0,400,300} front", "DrawPressSheetEdge {0,0,0,0} front",
                "DrawBleedEdges [] front", "DrawBleedEdges [] front",
                "DrawPageEdges [] front edges 0 numbers 1", "DrawTypeSafetyEdges [] front",
                "DrawGuideLines h{ 10 20 } v{ 30 } front", "DrawDensitometerFrame {5,6,7,8}",
                "EndFrontMode"}),
            overlays);

  view.calls.clear();
  // With clip paths available, DrawSourceClipPaths runs once and no bleed edges are drawn, though
  // m_ShowBleed is still on. The measure tool draws no densitometer frame.
  view.m_ClipPathsAvailable = true;
  view.m_ShowPlateEdge = false;
  view.m_ShowGuideLines = false;
  view.m_ActiveTool = kIMPN_ToolMeasure;
  view.DrawImage(context);
  EXPECT_EQ(1u, view.Count("DrawSourceClipPaths"));
  EXPECT_EQ(0u, view.Count("DrawBleedEdges") + view.Count("DrawPlateEdge") +
                    view.Count("DrawGuideLines") + view.Count("DrawDensitometerFrame"));
}

TEST_F(SheetViewDrawing, CacheImageQueuesBothSidesRowByRowAndReplacesEarlierRequests) {
  IMPN_Sheet* sheet = BindLarge();
  view.m_BackupMode = 1;
  sheet->GetFrontSurface().SetOpacity(60);
  sheet->GetBackSurface().SetColor(IMPN_RGBColor8(9, 8, 7));
  // 2 x 2 tiles of the front; the mirrored frame spans x 600..1600: 3 x 2 of the back.
  view.ScriptFrame(Rect(0, 0, 1000, 1000));
  // Each CacheImage starts the timer and replaces the queues, so two calls leave four front and
  // six back requests, not twice as many.
  view.CacheImage();
  view.CacheImage();
  EXPECT_EQ((std::vector<std::string>{"StartTimer", "StartTimer"}), view.calls);
  EXPECT_TRUE(view.m_BackOverlaysPending);
  ASSERT_EQ(4u, view.m_FrontTileRequests.size());
  ASSERT_EQ(6u, view.m_BackTileRequests.size());
  // Requests run along each row first: x changes before y.
  long const order[][2] = {{0, 0}, {512, 0}, {0, 512}, {512, 512}};
  for (int i = 0; i < 4; ++i) {
    IMPN_ImageTile const& tile = view.m_FrontTileRequests[i];
    EXPECT_EQ(order[i][0], tile.x);
    EXPECT_EQ(order[i][1], tile.y);
    // Each front request carries the surface's opacity, time stamp and tiled image; the back
    // request carries its surface's colour.
    EXPECT_EQ(60, tile.opacity);
    EXPECT_EQ(static_cast<long>(sheet->GetFrontSurface().GetTimeStamp()), tile.timeStamp);
    EXPECT_EQ(sheet->GetFrontSurface().GetTiledImage(), tile.image);
  }
  EXPECT_EQ(512, view.m_BackTileRequests.front().x);  // mirrored: 1600 - 1000 = 600
  EXPECT_EQ(IMPN_RGBColor8(9, 8, 7), view.m_BackTileRequests.front().colour);
  EXPECT_EQ(sheet->GetBackSurface().GetTiledImage(), view.m_BackTileRequests.front().image);

  // Opaque front: the back is not asked for.
  sheet->GetFrontSurface().SetOpacity(100);
  view.CacheImage();
  EXPECT_TRUE(view.m_BackTileRequests.empty());
  EXPECT_EQ(4u, view.m_FrontTileRequests.size());
}

TEST_F(SheetViewDrawing, AMissingTileDrawsNothing) {
  BindSmall(1, 0);
  // A null tile gives no call at all, not even a mode change.
  view.DrawFrontTile(context, nullptr, IMPN_RGBColor8(), true);
  view.DrawBackTile(context, nullptr, IMPN_RGBColor8(), true);
  EXPECT_TRUE(view.calls.empty());
}
}  // namespace

// A new window's tiles start building before it first paints: the tiles it shows are made off
// the user-interface thread, and nothing is queued, timed or begun for the picture yet.
TEST_F(SheetViewDrawing, TilesShownBelowOneToOneStartBuildingBeforeTheFirstPaint) {
  IMPN_Sheet* sheet = BindLarge();
  view.m_ZoomLevel = kIMPN_ZoomLevel1to2;
  view.ScriptFrame(IMPN_RectT<long>(0, 0, 500, 300));
  IMPN_Surface& front = sheet->GetFrontSurface();
  long current = -1;
  long stale = -1;
  // A freshly bound sheet has stale tiles at 1:2.
  view.DetermineFrontTileRangeState(front, current, stale);
  ASSERT_GT(stale, 0);
  // Building records no call and queues nothing, yet afterwards no visible tile is stale.
  view.StartBuildingVisibleTiles();
  EXPECT_TRUE(view.calls.empty());
  EXPECT_TRUE(view.m_FrontTileRequests.empty());
  view.DetermineFrontTileRangeState(front, current, stale);
  EXPECT_EQ(0, stale);
  EXPECT_GT(current, 0);

  // At 1:1 the picture is drawn within its paint: nothing starts early.
  view.m_ZoomLevel = kIMPN_ZoomLevel1to1;
  // A new separation stamp makes the 1:1 tiles stale, and at 1:1 StartBuildingVisibleTiles leaves
  // them stale.
  front.GetSeparations().front()->SetTimeStamp(IMPN_Registry::GetNewTimeStamp());
  view.StartBuildingVisibleTiles();
  view.DetermineFrontTileRangeState(front, current, stale);
  EXPECT_GT(stale, 0);
}
