/*
 * Drives the tracking helpers behind the sheet view's mouse tools through tables of cases: the
 * pixel block under the pointer at each zoom and rounding, the measure line with its clamping and
 * Shift axis lock, the densitometer band that draws, moves or resizes a frame, and the marker
 * drag. Each tracker is built from the press, the image extent and any rules. It is fed pointer
 * positions through MoveTo and then read back. The band is finished with Release, which gives the
 * frame it makes. The two programs' measure rules are named once at the top and run through the
 * same cases, so their differences show side by side.
 */
#include "CKRX/CKRX_ToolTracking.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TrackPoint = IMPN_PointT<long>;
using TrackRect = IMPN_RectT<long>;

// Each program's rules as its view passes them.
constexpr CKRX_MeasureRules kWindowsMeasure = {CKRX_MeasureRules::Press::kInsideImageOnly,
                                               CKRX_MeasureRules::DistanceTo::kClampedPoint};
// The Mac rules accept a press anywhere and measure to the raw pointer, while the Windows rules
// above only start inside the image and measure to the point clamped to it.
constexpr CKRX_MeasureRules kMacMeasure = {CKRX_MeasureRules::Press::kAnywhere,
                                           CKRX_MeasureRules::DistanceTo::kPointer};

// Trace of the first case: at 8 to 1 each sheet pixel covers 8 screen pixels, so x 13 snaps to 8
// and y 22 to 16, giving top 16, left 8, 8 x 8. At 1 to 1, and zoomed out as at 1 to 4, the block
// is the single pixel under the pointer.
TEST(ToolTracking, ThePointBlockIsTheScreenPixelsOfOneSheetPixelSnappedByEachRounding) {
  struct Case {
    IMPN_ZoomLevel level;
    CKRX_BlockRounding rounding;
    TrackPoint at;
    TrackRect block;
  } const cases[] = {
      {kIMPN_ZoomLevel8to1, CKRX_BlockRounding::kRoundDown, TrackPoint(13, 22),
       TrackRect(16, 8, 8, 8)},
      {kIMPN_ZoomLevel8to1, CKRX_BlockRounding::kRoundTowardZero, TrackPoint(13, 22),
       TrackRect(16, 8, 8, 8)},
      {kIMPN_ZoomLevel4to1, CKRX_BlockRounding::kRoundDown, TrackPoint(7, 8),
       TrackRect(8, 4, 4, 4)},
      {kIMPN_ZoomLevel2to1, CKRX_BlockRounding::kRoundTowardZero, TrackPoint(3, 5),
       TrackRect(4, 2, 2, 2)},
      {kIMPN_ZoomLevel1to1, CKRX_BlockRounding::kRoundDown, TrackPoint(13, 22),
       TrackRect(22, 13, 1, 1)},
      {kIMPN_ZoomLevel1to4, CKRX_BlockRounding::kRoundTowardZero, TrackPoint(5, 10),
       TrackRect(10, 5, 1, 1)},
      // Left of and above the image the two roundings part: toward zero keeps the remainder's
      // sign, down takes the grid line below.
      {kIMPN_ZoomLevel8to1, CKRX_BlockRounding::kRoundTowardZero, TrackPoint(-3, -9),
       TrackRect(-8, 0, 8, 8)},
      {kIMPN_ZoomLevel8to1, CKRX_BlockRounding::kRoundDown, TrackPoint(-3, -9),
       TrackRect(-16, -8, 8, 8)},
      {kIMPN_ZoomLevel2to1, CKRX_BlockRounding::kRoundDown, TrackPoint(-2, -1),
       TrackRect(-2, -2, 2, 2)},
      {kIMPN_ZoomLevel1to2, CKRX_BlockRounding::kRoundDown, TrackPoint(-3, -1),
       TrackRect(-1, -3, 1, 1)},
  };
  for (Case const& c : cases) {
    // The message prints the level, the rounding as 1 for round down, and the pointer, so a
    // failing row can be found in the table.
    EXPECT_EQ(c.block, CKRX_PointBlock(c.at, c.level, c.rounding))
        << c.level << " " << (c.rounding == CKRX_BlockRounding::kRoundDown) << " " << c.at.x << ","
        << c.at.y;
  }
}

// The displayed image is 300 x 200 view pixels in the measure cases.
TEST(ToolTracking, AMeasureLineStopsAtTheImageAndEachProgramMeasuresToItsPoint) {
  // With this extent the pointer (700, -30) clamps to (300, 0): x to the right edge and y to the
  // top.
  TrackPoint const extent(300, 200);
  struct Case {
    const char* name;
    CKRX_MeasureRules rules;
    TrackPoint press;
    TrackPoint pointer;
    bool measures;
    TrackPoint lineEnd;
    TrackPoint measuredTo;
  } const cases[] = {
      {"windows inside", kWindowsMeasure, TrackPoint(10, 10), TrackPoint(50, 60), true,
       TrackPoint(50, 60), TrackPoint(50, 60)},
      {"mac inside", kMacMeasure, TrackPoint(10, 10), TrackPoint(50, 60), true, TrackPoint(50, 60),
       TrackPoint(50, 60)},
      {"windows beyond", kWindowsMeasure, TrackPoint(10, 10), TrackPoint(700, -30), true,
       TrackPoint(300, 0), TrackPoint(300, 0)},
      {"mac beyond", kMacMeasure, TrackPoint(10, 10), TrackPoint(700, -30), true,
       TrackPoint(300, 0), TrackPoint(700, -30)},
      // On the image's far edge a press still counts as inside.
      {"windows on the edge", kWindowsMeasure, TrackPoint(300, 200), TrackPoint(0, 0), true,
       TrackPoint(0, 0), TrackPoint(0, 0)},
      {"windows beside", kWindowsMeasure, TrackPoint(350, 50), TrackPoint(100, 60), false,
       TrackPoint(), TrackPoint()},
      {"mac beside", kMacMeasure, TrackPoint(350, 50), TrackPoint(100, 60), true,
       TrackPoint(100, 60), TrackPoint(100, 60)},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    CKRX_MeasureTracking measure(c.press, extent, c.rules);
    CKRX_MeasureTracking::Step const step = measure.MoveTo(c.pointer);
    EXPECT_EQ(c.measures, step.measures);
    // When the press starts no measure, as for the Windows press at (350, 50) beside the image,
    // the step's points are not compared.
    if (c.measures) {
      EXPECT_EQ(c.lineEnd, step.lineEnd);
      EXPECT_EQ(c.measuredTo, step.measuredTo);
    }
  }
}

// Shift chooses the dominant axis once; released and held again, it chooses afresh.
TEST(ToolTracking, ShiftLocksTheMeasureToTheAxisThatDominatesWhenItIsChosen) {
  struct Move {
    bool shift;
    TrackPoint pointer;
    TrackPoint measuredTo;
  };
  // Trace from the press at (10, 10): (110, 30) moves 100 across and 20 down, so the lock is
  // horizontal and y stays 10. At (120, 190) the vertical move would dominate, but the lock holds.
  // After Shift is released and held again, (20, 190) moves 10 across and 180 down and chooses
  // vertical, which then holds even at (250, 195).
  std::vector<Move> const moves = {
      {true, TrackPoint(110, 30), TrackPoint(110, 10)},     // mostly across: horizontal
      {true, TrackPoint(120, 190), TrackPoint(120, 10)},    // stays horizontal
      {false, TrackPoint(120, 190), TrackPoint(120, 190)},  // free
      {true, TrackPoint(20, 190), TrackPoint(10, 190)},     // chosen again: vertical
      {true, TrackPoint(250, 195), TrackPoint(10, 195)},
      {true, TrackPoint(250, 195), TrackPoint(10, 195)},
  };
  // Every pointer here lies inside the 300 x 200 image, where clamping changes nothing. Both
  // programs' rules must therefore give the same points, and the line ends where the measure does.
  for (CKRX_MeasureRules const& rules : {kWindowsMeasure, kMacMeasure}) {
    CKRX_MeasureTracking measure(TrackPoint(10, 10), TrackPoint(300, 200), rules);
    for (Move const& m : moves) {
      // The lock state is set before every move; the move with Shift released in between is what
      // lets the next Shift choose afresh.
      measure.SetAxisLock(m.shift);
      CKRX_MeasureTracking::Step const step = measure.MoveTo(m.pointer);
      EXPECT_EQ(m.measuredTo, step.measuredTo) << m.pointer.x << "," << m.pointer.y;
      EXPECT_EQ(m.measuredTo, step.lineEnd);
    }
  }
  // A tie locks vertically; the Mac decides on the pointer beyond the image, where the clamped
  // point would make it horizontal.
  CKRX_MeasureTracking tie(TrackPoint(10, 10), TrackPoint(300, 200), kWindowsMeasure);
  tie.SetAxisLock(true);
  // The move from (10, 10) to (30, 30) is 20 each way, and the vertical lock keeps x at 10.
  EXPECT_EQ(TrackPoint(10, 30), tie.MoveTo(TrackPoint(30, 30)).measuredTo);
  CKRX_MeasureTracking mac(TrackPoint(250, 190), TrackPoint(300, 200), kMacMeasure);
  mac.SetAxisLock(true);
  // The Mac compares the raw pointer: (320, 400) from (250, 190) is 70 across and 210 down, so it
  // locks vertically. The measure keeps x 250 and reaches y 400, while the line stops at the
  // image's bottom, y 200.
  CKRX_MeasureTracking::Step const beyond = mac.MoveTo(TrackPoint(320, 400));
  EXPECT_EQ(TrackPoint(250, 400), beyond.measuredTo);
  EXPECT_EQ(TrackPoint(250, 200), beyond.lineEnd);
  CKRX_MeasureTracking windows(TrackPoint(250, 190), TrackPoint(300, 200), kWindowsMeasure);
  windows.SetAxisLock(true);
  // Windows compares the clamped point (300, 200), 50 across and 10 down from the press, so it
  // locks horizontally and keeps y 190.
  EXPECT_EQ(TrackPoint(300, 190), windows.MoveTo(TrackPoint(320, 400)).measuredTo);
}

// An existing frame at top 30, left 20, 60 x 20 in a 400 x 300 image; each case presses, moves
// through its points and releases at the last.
TEST(ToolTracking, TheDensitometerBandDrawsMovesAndResizesTheFrame) {
  // The frame spans x 20 to 80 and y 30 to 50; the resize cases below measure their limits against
  // these edges.
  TrackRect const frame(30, 20, 60, 20);
  struct Case {
    const char* name;
    IMPN_ToolMode mode;
    CKRX_BandClick click;
    TrackPoint press;
    std::vector<TrackPoint> moves;
    bool square;
    TrackRect band;  // after the last move
    // band is the rubber band after the moves, which may lack area; made is what Release returns,
    // an empty rectangle when no frame results.
    TrackRect made;
  };
  // Every case in the first table runs under both click rules and must give the same result under
  // each; only the moved-back cases below tell the two rules apart.
  auto const both = {CKRX_BandClick::kNoArea, CKRX_BandClick::kReleasedAtPress};
  std::vector<Case> cases;
  for (CKRX_BandClick click : both) {
    // Worked traces: a square band takes the shorter side, so the drag to (140, 120) gives 20 x
    // 20. A press at (350, 250) dragged to (900, -40) is clamped to the 400 x 300 image, giving
    // left 350, top 0, 50 x 250. Dragging the top 19 down from 28 would put it at 49, but it stops
    // at 48, two pixels above the bottom at 50.
    std::vector<Case> const ofClick = {
        {"new frame",
         kIMPN_ToolDensitometer,
         click,
         TrackPoint(100, 100),
         {TrackPoint(160, 120)},
         false,
         TrackRect(100, 100, 60, 20),
         TrackRect(100, 100, 60, 20)},
        {"new frame up and left",
         kIMPN_ToolDensitometerNoFrame,
         click,
         TrackPoint(100, 100),
         {TrackPoint(40, 70)},
         false,
         TrackRect(70, 40, 60, 30),
         TrackRect(70, 40, 60, 30)},
        {"square",
         kIMPN_ToolDensitometer,
         click,
         TrackPoint(100, 100),
         {TrackPoint(140, 120)},
         true,
         TrackRect(100, 100, 20, 20),
         TrackRect(100, 100, 20, 20)},
        {"square up and left",
         kIMPN_ToolDensitometer,
         click,
         TrackPoint(100, 100),
         {TrackPoint(40, 70)},
         true,
         TrackRect(70, 70, 30, 30),
         TrackRect(70, 70, 30, 30)},
        {"held on the image",
         kIMPN_ToolDensitometer,
         click,
         TrackPoint(350, 250),
         {TrackPoint(900, -40)},
         false,
         TrackRect(0, 350, 50, 250),
         TrackRect(0, 350, 50, 250)},
        {"moved inside",
         kIMPN_ToolFrameInside,
         click,
         TrackPoint(50, 40),
         {TrackPoint(60, 45)},
         false,
         TrackRect(35, 30, 60, 20),
         TrackRect(35, 30, 60, 20)},
        {"top up",
         kIMPN_ToolFrameTop,
         click,
         TrackPoint(50, 29),
         {TrackPoint(50, 19)},
         false,
         TrackRect(20, 20, 60, 30),
         TrackRect(20, 20, 60, 30)},
        // Pressed a pixel above the outline: the top follows the movement, not the pointer, and
        // stops two pixels above the bottom.
        {"top to the bottom",
         kIMPN_ToolFrameTop,
         click,
         TrackPoint(50, 28),
         {TrackPoint(50, 47)},
         false,
         TrackRect(48, 20, 60, 2),
         TrackRect(48, 20, 60, 2)},
        {"top far below",
         kIMPN_ToolFrameTop,
         click,
         TrackPoint(50, 29),
         {TrackPoint(50, 200)},
         false,
         TrackRect(48, 20, 60, 2),
         TrackRect(48, 20, 60, 2)},
        {"bottom above the top",
         kIMPN_ToolFrameBottom,
         click,
         TrackPoint(50, 52),
         {TrackPoint(50, 33)},
         false,
         TrackRect(30, 20, 60, 2),
         TrackRect(30, 20, 60, 2)},
        {"bottom down",
         kIMPN_ToolFrameBottom,
         click,
         TrackPoint(50, 51),
         {TrackPoint(50, 61)},
         false,
         TrackRect(30, 20, 60, 30),
         TrackRect(30, 20, 60, 30)},
        {"left beyond the right",
         kIMPN_ToolFrameLeft,
         click,
         TrackPoint(18, 40),
         {TrackPoint(79, 40)},
         false,
         TrackRect(30, 78, 2, 20),
         TrackRect(30, 78, 2, 20)},
        {"right beyond the left",
         kIMPN_ToolFrameRight,
         click,
         TrackPoint(81, 40),
         {TrackPoint(0, 40)},
         false,
         TrackRect(30, 20, 2, 20),
         TrackRect(30, 20, 2, 20)},
        // A click, or a band without area, makes no frame.
        {"click",
         kIMPN_ToolFrameInside,
         click,
         TrackPoint(50, 40),
         {},
         false,
         TrackRect(),
         TrackRect()},
        {"no height",
         kIMPN_ToolDensitometer,
         click,
         TrackPoint(100, 100),
         {TrackPoint(160, 100)},
         false,
         TrackRect(100, 100, 60, 0),
         TrackRect()},
        {"square of a straight line",
         kIMPN_ToolDensitometer,
         click,
         TrackPoint(100, 100),
         {TrackPoint(160, 100)},
         true,
         TrackRect(100, 100, 0, 0),
         TrackRect()},
    };
    cases.insert(cases.end(), ofClick.begin(), ofClick.end());
  }
  // Moved away and back: the Mac's release where it pressed leaves no frame, Windows keeps the
  // frame where it was.
  cases.push_back({"back, windows",
                   kIMPN_ToolFrameInside,
                   CKRX_BandClick::kNoArea,
                   TrackPoint(50, 40),
                   {TrackPoint(70, 45), TrackPoint(50, 40)},
                   false,
                   frame,
                   frame});
  cases.push_back({"back, mac",
                   kIMPN_ToolFrameInside,
                   CKRX_BandClick::kReleasedAtPress,
                   TrackPoint(50, 40),
                   {TrackPoint(70, 45), TrackPoint(50, 40)},
                   false,
                   frame,
                   TrackRect()});
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    SCOPED_TRACE(c.click == CKRX_BandClick::kNoArea ? "no area" : "released at press");
    // Each band starts from the same existing frame and image size; the mode decides whether the
    // press draws a new frame, moves this one or drags one of its edges.
    CKRX_BandTracking band(c.mode, c.press, frame, TrackPoint(400, 300), c.click);
    for (TrackPoint const& p : c.moves)
      band.MoveTo(p, c.square);
    EXPECT_EQ(c.band, band.Band());
    // The release happens at the last position moved to, or at the press itself for the click
    // case, which has no moves.
    EXPECT_EQ(c.made, band.Release(c.moves.empty() ? c.press : c.moves.back()));
  }
}

// MoveTo returns whether the marker needs drawing: true for the first move and for a new point,
// false for a repeat of the last one. Placed turns true with the first move, and Marker holds the
// latest point.
TEST(ToolTracking, AMarkerDrawsOnlyWhereThePointerMovedTo) {
  CKRX_MarkerDrag drag(CKRX_MarkerDrag::Kind::kHorizontalLine);
  EXPECT_FALSE(drag.Placed());
  EXPECT_TRUE(drag.DrawsHorizontal());
  EXPECT_FALSE(drag.DrawsVertical());
  // The first move draws even at (0, 0).
  EXPECT_TRUE(drag.MoveTo(TrackPoint(0, 0)));
  EXPECT_TRUE(drag.Placed());
  EXPECT_FALSE(drag.MoveTo(TrackPoint(0, 0)));
  EXPECT_TRUE(drag.MoveTo(TrackPoint(0, 1)));
  EXPECT_EQ(TrackPoint(0, 1), drag.Marker());
  // Default construction gives the kind that draws both lines, while the vertical-line kind draws
  // no horizontal one.
  CKRX_MarkerDrag const cross;
  EXPECT_TRUE(cross.DrawsHorizontal());
  EXPECT_TRUE(cross.DrawsVertical());
  EXPECT_FALSE(CKRX_MarkerDrag(CKRX_MarkerDrag::Kind::kVerticalLine).DrawsHorizontal());
}

}  // namespace
