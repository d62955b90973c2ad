#include "CKRX/CKRX_OverlayGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Box = IMPN_RectT<double>;
using Spot = IMPN_PointT<double>;

// Rectangles scaled from 1:1 at zoom levels 4:1, 1:2 and 1:4, made whole by each view's rule.
TEST(CKRXOverlayGeometry, RectanglesScaleAndRoundByTheGivenRule) {
  constexpr auto kExact = CKRX_RectRounding::kExact;
  constexpr auto kTop = CKRX_RectRounding::kTopLeftAndSize;
  constexpr auto kBottom = CKRX_RectRounding::kBottomLeftAndSize;
  IMPN_RectT<long> const rect(3, 5, 7, 3);
  struct Case {
    double zoom;
    CKRX_RectRounding rounding;
    Box scaled;
  } const cases[] = {
      {4, kExact, {12, 20, 28, 12}},
      {4, kTop, {12, 20, 28, 12}},
      {4, kBottom, {12, 20, 28, 12}},
      {0.5, kExact, {1.5, 2.5, 3.5, 1.5}},
      {0.5, kTop, {2, 2, 4, 2}},
      {0.5, kBottom, {1, 2, 4, 2}},  // bottom 3, height 2
      {0.25, kExact, {0.75, 1.25, 1.75, 0.75}},
      {0.25, kTop, {1, 1, 2, 1}},
      {0.25, kBottom, {1, 1, 2, 1}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zoom << " " << static_cast<int>(c.rounding));
    EXPECT_EQ(c.scaled, CKRX_ScaleRect(rect, c.zoom, c.rounding));
  }
  EXPECT_EQ(std::vector<Box>({{2, 2, 4, 2}, {0, 0, 0, 0}}),
            CKRX_ScaleRects({rect, IMPN_RectT<long>()}, 0.5, kTop));
}

TEST(CKRXOverlayGeometry, GuidesRunAcrossTheWholeImageAtTheirRoundedPlace) {
  IMPN_GuideLines guides;
  guides.horizontal = {3, 5};
  guides.vertical = {7};
  struct Case {
    double zoom;
    double across[3];  // the two horizontal guides' y, the vertical guide's x
  } const cases[] = {{2, {6, 10, 14}}, {1, {3, 5, 7}}, {0.5, {2, 2, 4}}, {0.25, {1, 1, 2}}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.zoom);
    std::vector<CKRX_Segment> const lines = CKRX_GuideSegments(guides, c.zoom, 100, 60);
    ASSERT_EQ(3u, lines.size());
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(Spot(0, c.across[i]), lines[i].from);
      EXPECT_EQ(Spot(100, c.across[i]), lines[i].to);
    }
    EXPECT_EQ(Spot(c.across[2], 0), lines[2].from);
    EXPECT_EQ(Spot(c.across[2], 60), lines[2].to);
  }
  EXPECT_TRUE(CKRX_GuideSegments(IMPN_GuideLines(), 1, 100, 60).empty());
}

TEST(CKRXOverlayGeometry, ClipPathPointsRoundToEvenOnBothSidesOfZero) {
  IMPN_SCPath path;
  path.points = {{3, -5}, {1, 1}, {-3, 7}};
  EXPECT_EQ(std::vector<Spot>({{2, -2}, {0, 0}, {-2, 4}}), CKRX_ScalePath(path, 0.5));
  EXPECT_EQ(std::vector<Spot>({{6, -10}, {2, 2}, {-6, 14}}), CKRX_ScalePath(path, 2));
  EXPECT_TRUE(CKRX_ScalePath(IMPN_SCPath(), 0.5).empty());
}

// A page 120 wide and 75 high at (10, 20): the head's far end, where the corner is folded, and
// the foot's near end land on the page's corners by its orientation.
TEST(CKRXOverlayGeometry, APageFrameTurnsWithThePageOrientation) {
  Box const page(10, 20, 120, 75);
  struct Case {
    int orientation;
    double across;
    double down;
    Spot headEnd;
    Spot footStart;
  } const cases[] = {
      {0, 120, 75, {140, 10}, {20, 85}}, {1, 120, 75, {20, 85}, {140, 10}},
      {2, 75, 120, {20, 10}, {140, 85}}, {3, 75, 120, {140, 85}, {20, 10}},
      {7, 120, 75, {140, 10}, {20, 85}},  // unknown: upright
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.orientation);
    CKRX_PageEdgeShape const shape(page, c.orientation, CKRX_PageMarkSize::kTruncated);
    EXPECT_EQ(c.across, shape.Across());
    EXPECT_EQ(c.down, shape.Down());
    EXPECT_EQ(c.headEnd, shape.ToView(Spot(shape.Across(), 0)));
    EXPECT_EQ(c.footStart, shape.ToView(Spot(0, shape.Down())));
  }
}

// The folded corner is 0.16 and the bar 0.04 of the page's smaller side, made whole by each
// view's rule; the bar lies from 1.5 to 2.5 bar heights below the head.
TEST(CKRXOverlayGeometry, ThePageMarksSizeByTheGivenRule) {
  constexpr auto kTruncated = CKRX_PageMarkSize::kTruncated;
  constexpr auto kNearest = CKRX_PageMarkSize::kNearestEven;
  constexpr auto kExact = CKRX_PageMarkSize::kExact;
  struct Case {
    double width;
    double height;
    CKRX_PageMarkSize size;
    double corner;
    Box bar;
    long points;
  } const cases[] = {
      // Smaller side 60: corner 9.6, bar 2.4.
      {150, 60, kTruncated, 9, {3, 2, 150 - 4 - 9, 2}, 15},
      {150, 60, kNearest, 10, {3, 2, 150 - 4 - 10, 2}, 15},
      {150, 60, kExact, 9.6, {3.6, 2.4, 150 - 4.8 - 9.6, 2.4}, 15},
      // Smaller side 75: corner 12, bar 3, whose halves are truncated or kept.
      {120, 75, kTruncated, 12, {4, 3, 102, 3}, 18},
      {120, 75, kNearest, 12, {4.5, 3, 102, 3}, 18},
      // Smaller side 125: corner 20, bar 5 from 7.5 to 12.5.
      {200, 125, kTruncated, 20, {7, 5, 170, 5}, 31},
      {200, 125, kNearest, 20, {7.5, 5, 170, 5}, 31},
      // Under four pixels: no number.
      {40, 3, kTruncated, 0, {0, 0, 40, 0}, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << "x" << c.height << " " << static_cast<int>(c.size));
    CKRX_PageEdgeShape const shape(Box(0, 0, c.width, c.height), 0, c.size);
    EXPECT_DOUBLE_EQ(c.corner, shape.Corner());
    Box const bar = shape.NumberBar();
    EXPECT_DOUBLE_EQ(c.bar.top, bar.top);
    EXPECT_DOUBLE_EQ(c.bar.left, bar.left);
    EXPECT_DOUBLE_EQ(c.bar.width, bar.width);
    EXPECT_DOUBLE_EQ(c.bar.height, bar.height);
    EXPECT_EQ(c.points, shape.NumberPointSize());
  }
  CKRX_PageEdgeShape const shape(Box(0, 0, 120, 75), 0, kTruncated);
  EXPECT_EQ(
      std::vector<Spot>(
          {{0, 0}, {108, 0}, {108, 12}, {120, 12}, {108, 0}, {120, 0}, {120, 75}, {0, 75}, {0, 0}}),
      shape.Outline());
}

}  // namespace
