/*
 * Checks the sheet view's state apart from tile drawing: the defaults of a new view, and binding
 * and rebinding with reference counts, preferences and timers. It also covers zoom levels and
 * factors, rotation, and conversions between shown rectangles and the upright base image. The rest
 * covers opacity per shown side, normalised frames, unit measurements, and fitting a rectangle,
 * the image or the press sheet into the frame. The view records calls such as ResizeView,
 * ScrollViewTo and EraseAndRefreshView as text. The tests read these back to see how the view
 * sized, scrolled and refreshed, and compare the sizes with the fixture's Width and Length at a
 * level.
 */
#include "ViewFixture.h"

#include "IMPN/IMPN_SheetReference.h"
#include "IMPN/IMPN_Tools.h"

#include <cmath>
#include <string>
#include <vector>

namespace {
using Rect = IMPN_RectT<long>;

class SheetViewState : public ViewFixture {};

TEST_F(SheetViewState, NewViewStartsAtOneToOneUprightFrontWithPlateEdgeAndGuides) {
  EXPECT_EQ(nullptr, view.m_Sheet);
  EXPECT_EQ(kIMPN_ZoomLevel1to1, view.m_ZoomLevel);
  EXPECT_EQ(0, view.m_Rotation);
  EXPECT_FALSE(view.m_PageFlipped);
  EXPECT_EQ(kIMPN_AlignPressSheets, view.m_BackupAlignment);
  EXPECT_EQ(0, view.m_BackupMode);
  EXPECT_EQ(kIMPN_ToolPan, view.m_ActiveTool);
  EXPECT_TRUE(view.m_ShowPlateEdge);
  EXPECT_TRUE(view.m_ShowGuideLines);
  // No edge overlay shows, while each saved edge-info flag starts true.
  EXPECT_FALSE(view.AnyEdgeInfoVisible());
  EXPECT_FALSE(view.m_ShowSourceClipPaths || view.m_ShowTypeSafety);
  for (bool saved : view.m_SavedEdgeInfo)
    EXPECT_TRUE(saved);
  EXPECT_EQ(Rect(0, 0, 0, 0), view.m_DensitometerFrame);
  EXPECT_TRUE(view.m_BackgroundDrawing);
  EXPECT_FALSE(view.m_BackOverlaysPending);
  EXPECT_TRUE(view.GetWindowTitle().empty());
}

TEST_F(SheetViewState, BindingSizesTheViewPaintsTheSurfacesAndTakesTheBackupMode) {
  // The preference's default colour is set before binding, so both surfaces take it when bound.
  IMPN_Preferences::sm_DefaultSurfaceColor = IMPN_RGBColor8(250, 240, 230);
  IMPN_Sheet* sheet = TestSheets::Make({});
  view.SetSheet(sheet);
  // The view holds one reference, takes backup mode 1 from the default layout, and sizes itself
  // once to the image at 1:1.
  EXPECT_EQ(1, sheet->GetReferenceCount());
  EXPECT_EQ(1, view.m_BackupMode);
  EXPECT_EQ(IMPN_RGBColor8(250, 240, 230), sheet->GetFrontSurface().GetColor());
  EXPECT_EQ(IMPN_RGBColor8(250, 240, 230), sheet->GetBackSurface().GetColor());
  std::vector<std::string> const resize = view.CallsOf("ResizeView");
  ASSERT_EQ(1u, resize.size());
  EXPECT_EQ("ResizeView " + std::to_string(Width(kIMPN_ZoomLevel1to1)) + "x" +
                std::to_string(Length(kIMPN_ZoomLevel1to1)),
            resize[0]);
  EXPECT_FALSE(view.m_PageFlipped);
}

TEST_F(SheetViewState, ASheetWithOnlyABackShowsTheBack) {
  TestSheets::Layout layout;
  layout.frontPlates = 0;
  layout.backPlates = 1;
  // With no front plates the view turns to the back.
  Bind(layout);
  EXPECT_TRUE(view.m_PageFlipped);
}

TEST_F(SheetViewState, ShowImpositionOnOpenTurnsEveryEdgeOverlayOn) {
  IMPN_Preferences::sm_ShowImpositionOnOpen = true;
  Bind();
  EXPECT_TRUE(view.m_ShowPressSheetEdge && view.m_ShowBleed && view.m_ShowPageEdges &&
              view.m_ShowPageNumbers && view.m_ShowSourceClipPaths && view.m_ShowTypeSafety);
}

TEST_F(SheetViewState, RotateUprightOnOpenFollowsTheSheetOrientation) {
  struct Case {
    std::uint16_t orientation;
    long rotation;
  };
  // Codes 0 to 3 turn to 0, 180, 90 and 270. Code 7 names no side and leaves a fresh view at 0.
  // Each case uses a new view, so no earlier turn carries over.
  for (Case c : {Case{0, 0}, Case{1, 180}, Case{2, 90}, Case{3, 270}, Case{7, 0}}) {
    SCOPED_TRACE(c.orientation);
    IMPN_Preferences::sm_RotateUprightOnOpen = true;
    FakeSheetView fresh;
    TestSheets::Layout layout;
    layout.orientation = c.orientation;
    fresh.SetSheet(TestSheets::Make(layout));
    EXPECT_EQ(c.rotation, fresh.m_Rotation);
  }
}

TEST_F(SheetViewState, RebindingAfterARotationTurnsToTheUprightRotationNotPastIt) {
  Bind();
  view.RotateRight();
  IMPN_Preferences::sm_RotateUprightOnOpen = true;
  TestSheets::Layout down;
  down.orientation = 1;
  // The view turns to the upright 180 rather than adding 180 to the 90 it had, which would give
  // 270.
  view.SetSheet(TestSheets::Make(down));
  EXPECT_EQ(180, view.m_Rotation);
  // An orientation that names no side leaves the turn as it is.
  TestSheets::Layout unknown;
  unknown.orientation = 7;
  view.SetSheet(TestSheets::Make(unknown));
  EXPECT_EQ(180, view.m_Rotation);

  // Without the preference the rotation stays, and the view is sized as it is shown.
  IMPN_Preferences::sm_RotateUprightOnOpen = false;
  view.RotateRight();
  view.calls.clear();
  // At 270 the view is sideways, so ResizeView gets the length as its width and the width as its
  // height.
  view.SetSheet(TestSheets::Make({}));
  EXPECT_EQ(270, view.m_Rotation);
  ASSERT_EQ(1u, view.Count("ResizeView"));
  EXPECT_EQ("ResizeView " + std::to_string(Length(kIMPN_ZoomLevel1to1)) + "x" +
                std::to_string(Width(kIMPN_ZoomLevel1to1)),
            view.CallsOf("ResizeView")[0]);
}

TEST_F(SheetViewState, RebindingStopsTheTimerEmptiesTheQueuesAndReleasesTheOldSheet) {
  IMPN_Sheet* first = Bind();
  IMPN_SheetReference const keep(first);  // keeps it observable after the view lets go
  view.m_FrontTileRequests.push_back(IMPN_ImageTile());
  view.m_BackTileRequests.push_back(IMPN_ImageTile());

  IMPN_Sheet* second = TestSheets::Make({});
  // Rebinding stops the timer first, empties both queues and releases the old sheet, whose count
  // falls back to the one reference held here.
  view.SetSheet(second);
  EXPECT_EQ("StopTimer", view.calls.at(0));
  EXPECT_TRUE(view.m_FrontTileRequests.empty());
  EXPECT_TRUE(view.m_BackTileRequests.empty());
  EXPECT_EQ(1, first->GetReferenceCount());
  EXPECT_EQ(1, second->GetReferenceCount());
  EXPECT_EQ(second, view.m_Sheet);
}

TEST_F(SheetViewState, BindingTheSameSheetAgainChangesNothing) {
  IMPN_Sheet* sheet = Bind();
  // The same sheet gives no call and no second reference. A null sheet is ignored, and the bound
  // one stays.
  view.SetSheet(sheet);
  EXPECT_EQ(sheet, view.m_Sheet);
  EXPECT_EQ(1, sheet->GetReferenceCount());
  EXPECT_TRUE(view.calls.empty());
  view.SetSheet(nullptr);
  EXPECT_EQ(sheet, view.m_Sheet);
}

TEST_F(SheetViewState, PurgeReleasesTheSheetOnceAndLeavesNoPointer) {
  IMPN_Sheet* sheet = Bind();
  IMPN_SheetReference const keep(sheet);
  view.m_FrontTileRequests.push_back(IMPN_ImageTile());
  view.PurgeCacheAndCloseFiles();
  EXPECT_EQ(nullptr, view.m_Sheet);
  EXPECT_TRUE(view.m_FrontTileRequests.empty());
  EXPECT_EQ(1, sheet->GetReferenceCount());
  // A second purge finds no sheet, so the count is not lowered again.
  view.PurgeCacheAndCloseFiles();
  EXPECT_EQ(1, sheet->GetReferenceCount());
}

TEST_F(SheetViewState, ZoomFactorSnapsToTheNextSmallerMagnification) {
  struct Case {
    double factor;
    IMPN_ZoomLevel level;
  };
  Bind();
  view.ScriptFrame(Rect(0, 0, 100, 100));
  // A factor snaps to the largest magnification not above it: 3 gives 2:1 and 0.75 gives 1:2, and
  // anything above 8 stays at 8:1. 0.001 yields 1:512 here only because the previous case left the
  // view there, as the check below shows.
  for (Case c : {Case{100.0, kIMPN_ZoomLevel8to1}, Case{8.0, kIMPN_ZoomLevel8to1},
                 Case{3.0, kIMPN_ZoomLevel2to1}, Case{1.0, kIMPN_ZoomLevel1to1},
                 Case{0.75, kIMPN_ZoomLevel1to2}, Case{1.0 / 512, kIMPN_ZoomLevel1to512},
                 Case{0.001, kIMPN_ZoomLevel1to512}}) {
    SCOPED_TRACE(c.factor);
    view.SetZoomFactor(c.factor, false);
    EXPECT_EQ(c.level, view.m_ZoomLevel);
  }
  // Below the smallest level the level stays where it was.
  view.SetZoomLevel(kIMPN_ZoomLevel1to4, false);
  view.SetZoomFactor(0.001, false);
  EXPECT_EQ(kIMPN_ZoomLevel1to4, view.m_ZoomLevel);
}

TEST_F(SheetViewState, ZoomingScalesTheCentreAndScrollsItToTheFrameMiddle) {
  Bind();
  view.ScriptFrame(Rect(40, 100, 200, 100));
  // The frame (top 40, left 100, 200 x 100) has its middle at (200, 90). The view stops the timer,
  // resizes to 2:1 and scrolls so (400, 180) sits in the middle: 400 - 100 = 300 and 180 - 50 =
  // 130. With refresh true, the erase follows.
  view.SetZoomFactor(2.0, true);
  // Centre (200, 90) at 1:1 becomes (400, 180) at 2:1.
  EXPECT_EQ((std::vector<std::string>{"StopTimer", "StopTimer",
                                      "ResizeView " + std::to_string(Width(kIMPN_ZoomLevel2to1)) +
                                          "x" + std::to_string(Length(kIMPN_ZoomLevel2to1)),
                                      "ScrollViewTo 300,130", "EraseAndRefreshView"}),
            view.calls);

  // A frame wider than the image zooms about the image's middle.
  view.SetZoomLevel(kIMPN_ZoomLevel1to1, false);
  view.ScriptFrame(Rect(0, 0, 5000, 50));
  view.calls.clear();
  view.SetZoomLevel(kIMPN_ZoomLevel1to2, false);
  // x uses the image's own middle, half the 1:2 width, less half the 5000-wide frame. Without
  // refresh, nothing is erased.
  EXPECT_EQ("ScrollViewTo " + std::to_string(Width(kIMPN_ZoomLevel1to1) / 2 / 2 - 2500) + ",-13",
            view.CallsOf("ScrollViewTo").at(0));
  EXPECT_EQ(0u, view.Count("EraseAndRefreshView"));
}

TEST_F(SheetViewState, ZoomInAndOutStopAtTheEndsButStillZoom) {
  Bind();
  view.ScriptFrame(Rect(0, 0, 100, 100));
  view.SetZoomLevel(kIMPN_ZoomLevel8to1, false);
  view.calls.clear();
  // Already at 8:1, zooming in keeps the level but still resizes, scrolls and refreshes once each.
  view.ZoomIn(true);
  EXPECT_EQ(kIMPN_ZoomLevel8to1, view.m_ZoomLevel);
  EXPECT_EQ(1u, view.Count("ResizeView"));
  EXPECT_EQ(1u, view.Count("ScrollViewTo"));
  EXPECT_EQ(1u, view.Count("EraseAndRefreshView"));

  view.SetZoomLevel(kIMPN_ZoomLevel1to512, false);
  view.calls.clear();
  // At 1:512, zooming out keeps the level and still scrolls, but without refresh nothing is
  // erased.
  view.ZoomOut(IMPN_PointT<long>(1, 1), false);
  EXPECT_EQ(kIMPN_ZoomLevel1to512, view.m_ZoomLevel);
  EXPECT_EQ(1u, view.Count("ScrollViewTo"));
  EXPECT_EQ(0u, view.Count("EraseAndRefreshView"));

  view.ZoomIn(IMPN_PointT<long>(0, 0), false);
  EXPECT_EQ(kIMPN_ZoomLevel1to256, view.m_ZoomLevel);
  // Levels 13 and -1 lie outside the table and are ignored.
  view.SetZoomLevel(static_cast<IMPN_ZoomLevel>(13), true);
  view.SetZoomLevel(static_cast<IMPN_ZoomLevel>(-1), true);
  EXPECT_EQ(kIMPN_ZoomLevel1to256, view.m_ZoomLevel);
}

// The base-space point under the frame's middle.
IMPN_PointT<long> CentreInBase(FakeSheetView& view) {
  Rect const frame = view.GetViewFrame();
  // A zero-size rectangle at the frame's middle is converted to base space, and its top-left is
  // the point.
  Rect const base = view.ViewFrameRectToImageRect(
      Rect(frame.top + frame.height / 2, frame.left + frame.width / 2, 0, 0));
  return IMPN_PointT<long>(base.left, base.top);
}

TEST_F(SheetViewState, RotationKeepsThePointInTheFrameMiddle) {
  TestSheets::Layout layout;
  layout.width = 1600;
  layout.length = 1200;
  Bind(layout);
  view.EmulateScrollWindow(200, 100);
  view.ResizeView(Width(kIMPN_ZoomLevel1to1), Length(kIMPN_ZoomLevel1to1), false);
  view.ScrollViewTo(500, 300, false);
  // Four right turns and four left turns come back to 0. After each turn, the base point in the
  // middle moves by at most a pixel, the extent width follows the turn, and the last call is a
  // refreshing ScrollViewTo.
  for (long turn : {90L, 90L, 90L, 90L, -90L, -90L, -90L, -90L}) {
    SCOPED_TRACE(view.m_Rotation);
    IMPN_PointT<long> const before = CentreInBase(view);
    view.Rotate(turn);
    IMPN_PointT<long> const after = CentreInBase(view);
    EXPECT_LE(std::labs(before.x - after.x), 1);
    EXPECT_LE(std::labs(before.y - after.y), 1);
    bool const sideways = view.m_Rotation % 180 != 0;
    EXPECT_EQ(sideways ? Length(kIMPN_ZoomLevel1to1) : Width(kIMPN_ZoomLevel1to1),
              view.ExtentWidth());
    EXPECT_EQ("ScrollViewTo", view.calls.back().substr(0, 12));
    EXPECT_NE(std::string::npos, view.calls.back().find("refresh"));
  }
  EXPECT_EQ(0, view.m_Rotation);
}

TEST_F(SheetViewState, RotationByOtherAnglesIsIgnored) {
  Bind();
  view.ScriptFrame(Rect(0, 0, 100, 100));
  // Rotate takes only a quarter turn either way: 180, 45 and 0 change nothing and make no call.
  view.Rotate(180);
  view.Rotate(45);
  view.Rotate(0);
  EXPECT_EQ(0, view.m_Rotation);
  EXPECT_TRUE(view.calls.empty());
  // RotateLeft wraps 0 to 270, and four right turns come round to 270 again.
  view.RotateLeft();
  EXPECT_EQ(270, view.m_Rotation);
  for (int i = 0; i < 4; ++i)
    view.RotateRight();
  EXPECT_EQ(270, view.m_Rotation);
}

TEST_F(SheetViewState, TransformRectTurnsInsideTheArea) {
  Rect const r(10, 20, 30, 40);
  // The rectangle (top 10, left 20, 30 x 40) is read in the turned view and returned upright in
  // 1000 x 2000. At 90 the upright top is 2000 - 20 - 30 = 1950 and the left is the turned top 10,
  // with width and height swapped. -90 acts as 270, and 45 and 360 leave the rectangle as it is.
  EXPECT_EQ(Rect(1950, 10, 40, 30), CKRX_SheetView::TransformRect(r, 90, 1000, 2000));
  EXPECT_EQ(Rect(1950, 950, 30, 40), CKRX_SheetView::TransformRect(r, 180, 1000, 2000));
  EXPECT_EQ(Rect(20, 950, 40, 30), CKRX_SheetView::TransformRect(r, 270, 1000, 2000));
  EXPECT_EQ(Rect(20, 950, 40, 30), CKRX_SheetView::TransformRect(r, -90, 1000, 2000));
  EXPECT_EQ(r, CKRX_SheetView::TransformRect(r, 0, 1000, 2000));
  EXPECT_EQ(r, CKRX_SheetView::TransformRect(r, 45, 1000, 2000));
  EXPECT_EQ(r, CKRX_SheetView::TransformRect(r, 360, 1000, 2000));
}

TEST_F(SheetViewState, ViewAndBaseRectanglesRoundTripAtEveryRotationAndLevel) {
  Bind();
  view.ScriptFrame(Rect(0, 0, 100, 100));
  Rect const base(96, 200, 64, 32);
  for (IMPN_ZoomLevel level : {kIMPN_ZoomLevel2to1, kIMPN_ZoomLevel1to1, kIMPN_ZoomLevel1to4}) {
    view.SetZoomLevel(level, false);
    for (long rotation : {0L, 90L, 180L, 270L}) {
      SCOPED_TRACE(std::to_string(level) + " at " + std::to_string(rotation));
      view.m_Rotation = rotation;
      Rect const shown = view.ImageRectToViewFrameRect(base);
      EXPECT_EQ(base, view.ViewFrameRectToImageRect(shown));
      bool const sideways = rotation % 180 != 0;
      double const zf = kIMPN_ZoomFactor[level];
      // The shown width is the base height when sideways, else the base width, scaled by the
      // level's factor and truncated.
      EXPECT_EQ(static_cast<long>((sideways ? base.height : base.width) * zf), shown.width);
    }
  }
  // Rotation 90: the base top-left corner shows at the view's top-right.
  view.SetZoomLevel(kIMPN_ZoomLevel1to1, false);
  // At 90 the base origin shows at the right end, whose left equals the image length at 1:1.
  view.m_Rotation = 90;
  EXPECT_EQ(Rect(0, Length(kIMPN_ZoomLevel1to1), 0, 0),
            view.ImageRectToViewFrameRect(Rect(0, 0, 0, 0)));
}

TEST_F(SheetViewState, OpacityOutsideThePercentRangeIsIgnoredButRefreshes) {
  IMPN_Sheet* sheet = Bind();
  view.SetSheetOpacity(95);
  // 95 + 10 would pass 100, so the adjustment is ignored, as are 101 and -1. Each of the four
  // calls still refreshes.
  view.AdjustSheetOpacity(10);
  EXPECT_EQ(95, view.GetSheetOpacity());
  view.SetSheetOpacity(101);
  view.SetSheetOpacity(-1);
  EXPECT_EQ(95, view.GetSheetOpacity());
  EXPECT_EQ(4u, view.Count("RefreshView"));
  view.AdjustSheetOpacity(-95);
  EXPECT_EQ(0, view.GetSheetOpacity());
  // Opacity belongs to the shown side: the back stays at 100 until the page is flipped, and then
  // 30 goes to the back.
  EXPECT_EQ(100u, sheet->GetBackSurface().GetOpacity());
  view.TogglePageFlipped();
  EXPECT_TRUE(view.m_PageFlipped);
  EXPECT_EQ("EraseAndRefreshView", view.calls.back());
  view.SetSheetOpacity(30);
  EXPECT_EQ(30u, sheet->GetBackSurface().GetOpacity());
}

TEST_F(SheetViewState, NormalizedFrameUsesTheDisplayedSize) {
  Bind();
  long const w = Width(kIMPN_ZoomLevel1to1);
  long const l = Length(kIMPN_ZoomLevel1to1);
  view.ScriptFrame(Rect(10, 20, 100, 50));
  IMPN_RectT<double> upright = view.GetNormalizedViewFrame();
  // Upright, top is divided by the length, and left and width by the width. At 90 the divisors
  // swap, since the shown image is as wide as the length.
  EXPECT_DOUBLE_EQ(10.0 / l, upright.top);
  EXPECT_DOUBLE_EQ(20.0 / w, upright.left);
  EXPECT_DOUBLE_EQ(100.0 / w, upright.width);
  view.m_Rotation = 90;
  IMPN_RectT<double> turned = view.GetNormalizedViewFrame();
  EXPECT_DOUBLE_EQ(10.0 / w, turned.top);
  EXPECT_DOUBLE_EQ(20.0 / l, turned.left);
  EXPECT_DOUBLE_EQ(50.0 / w, turned.height);
}

TEST_F(SheetViewState, ImageToUnitPointMeasuresFromTheOriginAtTheZoomLevel) {
  Bind();  // 2400 pixels per inch
  view.ScriptFrame(Rect(0, 0, 100, 100));
  IMPN_PointT<double> p = view.ImageToUnitPoint(IMPN_PointT<long>(2400, 1200), kIMPN_Inches);
  EXPECT_DOUBLE_EQ(1.0, p.x);
  EXPECT_DOUBLE_EQ(0.5, p.y);
  view.m_UnitOriginX = 1200;
  view.m_UnitOriginY = 2400;
  view.SetZoomLevel(kIMPN_ZoomLevel1to2, false);
  // At 1:2 the view point (1200, 0) is the base point (2400, 0). Less the origin (1200, 2400),
  // that is 1200 and -2400 pixels: 0.5 and -1 inch, or 36 and -72 points.
  p = view.ImageToUnitPoint(IMPN_PointT<long>(1200, 0), kIMPN_Points);
  EXPECT_DOUBLE_EQ(36.0, p.x);
  EXPECT_DOUBLE_EQ(-72.0, p.y);
  view.ResetUnitOrigin();
  // With the origin back at 0, (1200, 600) at 1:2 is 1 by 0.5 inch, or 25.4 by 12.7 millimetres.
  p = view.ImageToUnitPoint(IMPN_PointT<long>(1200, 600), kIMPN_Millimeters);
  EXPECT_DOUBLE_EQ(25.4, p.x);
  EXPECT_DOUBLE_EQ(12.7, p.y);
}

TEST_F(SheetViewState, ImageToUnitPointOfASheetWithoutResolutionIsZero) {
  TestSheets::Layout empty;
  empty.frontPlates = 0;
  Bind(empty);
  // A sheet without plates has no resolution, so any point measures 0.
  IMPN_PointT<double> const p = view.ImageToUnitPoint(IMPN_PointT<long>(10, 10), kIMPN_Inches);
  EXPECT_EQ(0.0, p.x);
  EXPECT_EQ(0.0, p.y);
  // Nor a frame to measure against an image of no size.
  view.ScriptFrame(Rect(5, 5, 10, 10));
  EXPECT_EQ(IMPN_RectT<double>(), view.GetNormalizedViewFrame());
}

TEST_F(SheetViewState, AdjustFrameToFitZoomsByAPowerOfTwoAndCentres) {
  Bind();
  view.ScriptFrame(Rect(0, 0, 200, 100));
  struct Case {
    IMPN_RectT<double> rect;
    IMPN_ZoomLevel level;
    std::string scroll;
  };
  // Same aspect at scale 1: no zoom, centre (150, 100) to the frame's middle.
  // Scale 3 (a 66.67 x 33.33 rectangle): zoom x4; scale 0.3: zoom x1/4.
  for (Case c :
       {Case{IMPN_RectT<double>(50, 50, 200, 100), kIMPN_ZoomLevel1to1, "ScrollViewTo 50,50"},
        Case{IMPN_RectT<double>(10, 10, 200.0 / 3, 100.0 / 3), kIMPN_ZoomLevel4to1,
             "ScrollViewTo 73,56"},
        Case{IMPN_RectT<double>(0, 0, 2000.0 / 3, 1000.0 / 3), kIMPN_ZoomLevel1to4,
             "ScrollViewTo -17,-9"}}) {
    // In the 200 x 100 frame, the second rectangle's middle (43.3, 26.7) becomes (173.3, 106.7) at
    // x4; less half the frame, that gives 73, 56. The third's middle (333.3, 166.7) at x1/4 is
    // (83.3, 41.7), giving -17, -9.
    view.SetZoomLevel(kIMPN_ZoomLevel1to1, false);
    view.calls.clear();
    IMPN_RectT<double> rect = c.rect;
    view.AdjustFrameToFit(rect);
    EXPECT_EQ(c.level, view.m_ZoomLevel);
    EXPECT_EQ(c.scroll, view.calls.back());
  }
}

TEST_F(SheetViewState, AdjustFrameToFitWidensANarrowRectangleAboutItsCentre) {
  Bind();
  view.ScriptFrame(Rect(0, 0, 200, 100));
  IMPN_RectT<double> rect(0, 100, 100, 100);
  // The rectangle (top 0, left 100, 100 x 100) is narrower than the frame's 2:1 shape. It widens
  // to 200 about its middle x 150, giving left 50, and fits at 1:1.
  view.AdjustFrameToFit(rect);
  EXPECT_DOUBLE_EQ(200.0, rect.width);
  EXPECT_DOUBLE_EQ(50.0, rect.left);
  EXPECT_EQ(kIMPN_ZoomLevel1to1, view.m_ZoomLevel);
}

TEST_F(SheetViewState, AdjustFrameToFitIgnoresARectangleWithoutExtent) {
  Bind();
  view.ScriptFrame(Rect(0, 0, 200, 100));
  IMPN_RectT<double> rect(40, 30, 0, 0);
  // Without width or height there is no scale: the level, the scroll and the rectangle all stay as
  // they were.
  view.AdjustFrameToFit(rect);
  EXPECT_EQ(kIMPN_ZoomLevel1to1, view.m_ZoomLevel);
  EXPECT_EQ(0u, view.Count("ScrollViewTo"));
  EXPECT_EQ(IMPN_RectT<double>(40, 30, 0, 0), rect);

  // A line of a drag still has a scale from its other side.
  IMPN_RectT<double> line(0, 50, 0, 50);
  // The line is 50 high and 0 wide, so 100 / 50 gives 2:1. Its middle (50, 25) at 2:1 is (100,
  // 50), exactly half the frame, so the scroll is 0, 0.
  view.AdjustFrameToFit(line);
  EXPECT_EQ(kIMPN_ZoomLevel2to1, view.m_ZoomLevel);
  EXPECT_EQ("ScrollViewTo 0,0", view.calls.back());
}

TEST_F(SheetViewState, ZoomToFitPicksTheClosestLevelThatFitsAndCentresTheImage) {
  TestSheets::Layout layout;
  layout.width = 1600;
  layout.length = 800;
  Bind(layout);
  struct Case {
    long rotation;
    long frameWidth;
    long frameHeight;
  };
  for (Case c : {Case{0, 500, 300}, Case{90, 500, 300}, Case{90, 300, 500}, Case{270, 120, 300}}) {
    SCOPED_TRACE(std::to_string(c.rotation) + " " + std::to_string(c.frameWidth));
    view.m_Rotation = c.rotation;
    view.ScriptFrame(Rect(0, 0, c.frameWidth, c.frameHeight));
    view.calls.clear();
    // The chosen level shows the image strictly inside the frame, and the next closer level
    // overflows it on at least one side. The scroll then puts the image's middle at the frame's
    // middle, with width and length swapped when sideways.
    view.ZoomToFit(false);
    bool const sideways = c.rotation % 180 != 0;
    IMPN_ZoomLevel const level = view.m_ZoomLevel;
    long const shownWidth = sideways ? Length(level) : Width(level);
    long const shownHeight = sideways ? Width(level) : Length(level);
    EXPECT_LT(shownWidth, c.frameWidth);
    EXPECT_LT(shownHeight, c.frameHeight);
    IMPN_ZoomLevel const closer = static_cast<IMPN_ZoomLevel>(level - 1);
    long const closerWidth = sideways ? Length(closer) : Width(closer);
    long const closerHeight = sideways ? Width(closer) : Length(closer);
    EXPECT_TRUE(closerWidth >= c.frameWidth || closerHeight >= c.frameHeight);
    EXPECT_EQ("ScrollViewTo " + std::to_string(shownWidth / 2 - c.frameWidth / 2) + "," +
                  std::to_string(shownHeight / 2 - c.frameHeight / 2),
              view.calls.back());
  }
}

TEST_F(SheetViewState, ZoomToFitCentresThePressSheetAndFallsBackToTheSmallestLevel) {
  TestSheets::Layout layout;
  layout.width = 1600;
  layout.length = 800;
  layout.pressSheet = PreviewFixture::Edges{100, 200, 499, 1399};  // 1200 x 400 at (200, 100)
  IMPN_Sheet* sheet = Bind(layout);
  IMPN_RectT<long> const press = sheet->GetFrontSurface().GetPressSheetRect();
  ASSERT_GT(press.width, 0);
  view.ScriptFrame(Rect(0, 0, 700, 700));
  // Fitting the press sheet: 1200 x 400 does not fit a 700 x 700 frame at 1:1, but 600 x 200 at
  // 1:2 does. The scroll centres the halved press sheet, and the refresh erases last.
  view.ZoomToFit(true);
  EXPECT_EQ(kIMPN_ZoomLevel1to2, view.m_ZoomLevel);
  Rect const half = IMPN_Tools::ScaleRect(press, 0.5);
  EXPECT_EQ("ScrollViewTo " + std::to_string(half.left + half.width / 2 - 350) + "," +
                std::to_string(half.top + half.height / 2 - 350),
            view.CallsOf("ScrollViewTo").back());
  EXPECT_EQ("EraseAndRefreshView", view.calls.back());

  // Nothing fits a one-pixel frame: level 12 with its own size.
  view.ScriptFrame(Rect(0, 0, 1, 1));
  view.calls.clear();
  // No level fits one pixel, so the smallest level is taken. The scroll puts the press sheet's
  // middle at the frame's, whose half size is 0.
  view.ZoomToFit(false);
  EXPECT_EQ(kIMPN_ZoomLevel1to512, view.m_ZoomLevel);
  Rect const fitted = IMPN_Tools::ScaleRect(press, kIMPN_ZoomFactor[kIMPN_ZoomLevel1to512]);
  EXPECT_EQ("ScrollViewTo " + std::to_string(fitted.left + fitted.width / 2) + "," +
                std::to_string(fitted.top + fitted.height / 2),
            view.calls.back());
}
// Whatever the turn, the origin (a point of the turned image) reads zero and lengths grow
// rightwards and downwards on screen.
TEST_F(SheetViewState, ViewPointLengthsFollowTheScreenAxesAtEveryRotation) {
  Bind();  // 2400 pixels per inch, at 1:1
  view.ScriptFrame(Rect(0, 0, 100, 100));
  view.m_UnitOriginX = 300;
  view.m_UnitOriginY = 100;
  for (long rotation : {0L, 90L, 180L, 270L}) {
    view.m_Rotation = rotation;
    IMPN_PointT<long> const at(300, 100);
    IMPN_PointT<double> p = view.ViewPointToUnitLengths(at, kIMPN_Inches);
    EXPECT_NEAR(0.0, p.x, 1e-9) << rotation;
    EXPECT_NEAR(0.0, p.y, 1e-9) << rotation;
    // At 2400 pixels per inch, 240 pixels right read 0.1 inch and 480 pixels up read -0.2, the
    // same at every turn.
    p = view.ViewPointToUnitLengths(IMPN_PointT<long>(at.x + 240, at.y - 480), kIMPN_Inches);
    EXPECT_NEAR(0.1, p.x, 1e-9) << rotation;
    EXPECT_NEAR(-0.2, p.y, 1e-9) << rotation;
  }
}

}  // namespace
