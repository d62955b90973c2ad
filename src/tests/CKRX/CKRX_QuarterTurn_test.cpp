/*
 * Checks the quarter-turn arithmetic that maps an upright image to the same image turned clockwise
 * by 0, 90, 180 or 270 degrees, and back again. Angles are wrapped into those four values, and a
 * page orientation code picks the turn that shows the page upright. Each turn is then applied to
 * the extent, points, rectangles, world-transform coefficients and screen guide lines of a 1000 x
 * 2000 image. One check also holds CKRX_SheetView::TransformRect to the same mapping as
 * UnturnRect.
 */
#include "CKRX/CKRX_QuarterTurn.h"
#include "CKRX/CKRX_SheetView.h"

#include <gtest/gtest.h>

namespace {
using Point = IMPN_PointT<long>;
using Rect = IMPN_RectT<long>;

// Degrees wrap modulo 360, so -90 reads 270 and 450 reads 90. Angles between quarters, such as 45
// or -45, give no turn. The operators compose in the same wrapped arithmetic: 90 - 270 = -180,
// which reads 180.
TEST(QuarterTurn, DegreesWrapAndAnglesBetweenQuartersAreNoTurn) {
  struct Case {
    long degrees;
    long expected;
  } const cases[] = {{0, 0},     {90, 90},   {180, 180}, {270, 270}, {360, 0},
                     {-90, 270}, {-270, 90}, {450, 90},  {45, 0},    {-45, 0}};
  for (Case const& c : cases)
    EXPECT_EQ(c.expected, CKRX_QuarterTurn::FromDegrees(c.degrees).Degrees()) << c.degrees;
  EXPECT_EQ(CKRX_QuarterTurn::FromDegrees(0),
            CKRX_QuarterTurn::FromDegrees(270) + CKRX_QuarterTurn::FromDegrees(90));
  EXPECT_EQ(CKRX_QuarterTurn::FromDegrees(270), -CKRX_QuarterTurn::FromDegrees(90));
  EXPECT_EQ(CKRX_QuarterTurn::FromDegrees(180),
            CKRX_QuarterTurn::FromDegrees(90) - CKRX_QuarterTurn::FromDegrees(270));
}

TEST(QuarterTurn, APageIsShownUprightByItsOrientationsTurn) {
  // Orientation codes 0 to 3 map to 0, 180, 90 and 270. Any other code, here 4 or -1, leaves the
  // page unturned.
  long const expected[] = {0, 180, 90, 270, 0, 0};
  long const orientations[] = {0, 1, 2, 3, 4, -1};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(expected[i], CKRX_QuarterTurn::ToShowUpright(orientations[i]).Degrees());
}

// The upright image is 1000 x 2000; the point (10, 20) sits near its top left corner.
TEST(QuarterTurn, PointsRectsAndTheExtentTurnClockwiseAndBack) {
  // At 90 a point (x, y) lands at (2000 - y, x), so (10, 20) becomes (1980, 10), and the extent
  // swaps to 2000 x 1000. At 180 it lands at (1000 - x, 2000 - y), and at 270 at (y, 1000 - x).
  // The rectangle follows its corners: at 90 its top is the old left 10, its left is 2000 - 20 -
  // 40 = 1940, and width and height swap.
  struct Case {
    long degrees;
    Point extent;
    Point turned;
    Rect turnedRect;
  } const cases[] = {
      {0, Point(1000, 2000), Point(10, 20), Rect(20, 10, 30, 40)},
      {90, Point(2000, 1000), Point(1980, 10), Rect(10, 1940, 40, 30)},
      {180, Point(1000, 2000), Point(990, 1980), Rect(1940, 960, 30, 40)},
      {270, Point(2000, 1000), Point(20, 990), Rect(960, 20, 40, 30)},
  };
  Rect const upright(20, 10, 30, 40);  // top, left, width, height
  for (Case const& c : cases) {
    CKRX_QuarterTurn const turn = CKRX_QuarterTurn::FromDegrees(c.degrees);
    EXPECT_EQ(c.extent, turn.TurnedExtent(1000L, 2000L)) << c.degrees;
    // Only 90 and 270 swap width and height, which is what IsSideways reports.
    EXPECT_EQ(c.degrees % 180 != 0, turn.IsSideways());
    EXPECT_EQ(c.turned, turn.TurnPoint(Point(10, 20), 1000L, 2000L)) << c.degrees;
    EXPECT_EQ(Point(10, 20), turn.UnturnPoint(c.turned, 1000L, 2000L)) << c.degrees;
    EXPECT_EQ(c.turnedRect, turn.TurnRect(upright, 1000L, 2000L)) << c.degrees;
    EXPECT_EQ(upright, turn.UnturnRect(c.turnedRect, 1000L, 2000L)) << c.degrees;
    // The view's own conversion from what it shows to the upright image agrees.
    EXPECT_EQ(upright, CKRX_SheetView::TransformRect(c.turnedRect, c.degrees, 1000, 2000));
  }
}

// The drawing coefficients are those of a world transform that turns the level image into view.
TEST(QuarterTurn, DrawingCoefficientsMapTheUprightImageOntoTheTurnedOne) {
  // The coefficients act on row vectors, x' = m11 x + m21 y + dx and y' = m12 x + m22 y + dy, as
  // the last two checks apply them. At 90 that gives x' = 2000 - y and y' = x, the same mapping as
  // TurnPoint.
  struct Case {
    long degrees;
    double m11, m12, m21, m22, dx, dy;
  } const cases[] = {
      {0, 1, 0, 0, 1, 0, 0},
      {90, 0, 1, -1, 0, 2000, 0},
      {180, -1, 0, 0, -1, 1000, 2000},
      {270, 0, -1, 1, 0, 0, 1000},
  };
  for (Case const& c : cases) {
    CKRX_QuarterTurn const turn = CKRX_QuarterTurn::FromDegrees(c.degrees);
    CKRX_QuarterTurn::Coefficients const k = turn.DrawingCoefficients(1000, 2000);
    EXPECT_EQ(c.m11, k.m11) << c.degrees;
    EXPECT_EQ(c.m12, k.m12) << c.degrees;
    EXPECT_EQ(c.m21, k.m21) << c.degrees;
    EXPECT_EQ(c.m22, k.m22) << c.degrees;
    EXPECT_EQ(c.dx, k.dx) << c.degrees;
    EXPECT_EQ(c.dy, k.dy) << c.degrees;
    IMPN_PointT<double> const p(10, 20);
    IMPN_PointT<double> const q = turn.TurnPoint(p, 1000.0, 2000.0);
    EXPECT_EQ(q.x, k.m11 * p.x + k.m21 * p.y + k.dx);
    EXPECT_EQ(q.y, k.m12 * p.x + k.m22 * p.y + k.dy);
  }
}

// A line drawn across the turned image at 1:1 becomes a guide of the upright 1000 x 2000 image.
TEST(QuarterTurn, AScreenLineBecomesTheGuideOfTheUprightImage) {
  // A screen line at 30 on the turned image is unturned into upright coordinates. At 90 a
  // horizontal line y' = 30 is x = 30, a vertical guide. At 180 y' = 2000 - y gives y = 1970. At
  // 270 y' = 1000 - x gives x = 970.
  struct Case {
    bool horizontalOnScreen;
    long degrees;
    bool horizontal;
    double position;
  } const cases[] = {
      {true, 0, true, 30},      {true, 90, false, 30},  {true, 180, true, 1970},
      {true, 270, false, 970},  {false, 0, false, 30},  {false, 90, true, 1970},
      {false, 180, false, 970}, {false, 270, true, 30},
  };
  for (Case const& c : cases) {
    CKRX_QuarterTurn::Guide const guide =
        CKRX_QuarterTurn::FromDegrees(c.degrees).GuideFromScreenLine(c.horizontalOnScreen, 30, 1000,
                                                                     2000);
    EXPECT_EQ(c.horizontal, guide.horizontal) << c.horizontalOnScreen << " " << c.degrees;
    EXPECT_EQ(c.position, guide.position) << c.horizontalOnScreen << " " << c.degrees;
  }
}
}  // namespace
