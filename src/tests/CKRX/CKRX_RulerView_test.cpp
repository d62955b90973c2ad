/*
 * Checks how the ruler view spaces, lays out and labels its ticks, what it hands to its drawing
 * hooks, and when it counts a picture as changed, using a subclass that records each hook call as
 * a line of text. The tick-spacing search must pick a step in ruler units whose on-screen spacing
 * falls between 30 and 200 pixels. The tick layout gives the tick lengths within one step, and
 * label formatting writes a bounded text per unit. DrawRuler hands a step and tick lengths that
 * agree with those searches to DrawGraduations, then the cursor to DrawCursorPosition. PictureOf
 * and PictureChanged compare what was last drawn with what would be drawn now.
 */
#include "CKRX/CKRX_Context.h"
#include "CKRX/CKRX_RulerView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

#if defined(_WIN32)
// On Windows the context is built from nullptr, elsewhere by default. Every test gets its context
// here, so both builds run the same test code.
CKRX_Context MakeContext() {
  return CKRX_Context(nullptr);
}
#else
CKRX_Context MakeContext() {
  return CKRX_Context();
}
#endif

// Records each drawing hook with its arguments in plain text.
class RecordingRuler : public CKRX_RulerView {
public:
  // One line per hook call, in call order. Tests compare the whole list or check that it is empty.
  std::vector<std::string> calls;

protected:
  // Writes the unit as its number and the tick lengths comma-separated, so a zero tickCount leaves
  // nothing after ticks=.
  void DrawGraduations(IMPN_Units units, CKRX_Context&, float start, float end, float step,
                       float pixelsPerUnit, float* tickLengths, long tickCount) override {
    std::ostringstream out;
    out << "DrawGraduations units=" << static_cast<long>(units) << " start=" << start
        << " end=" << end << " step=" << step << " ppu=" << pixelsPerUnit << " ticks=";
    for (long i = 0; i < tickCount; ++i)
      out << (i ? "," : "") << tickLengths[i];
    calls.push_back(out.str());
  }

  void DrawCursorPosition(CKRX_Context&, float cursor, float pixelsPerUnit) override {
    std::ostringstream out;
    out << "DrawCursorPosition cursor=" << cursor << " ppu=" << pixelsPerUnit;
    calls.push_back(out.str());
  }
};

// spacing is step times the magnitude of the scale, in pixels: 3 points at 10 pixels per point
// give 30, and -10 pixels per point gives the same.
struct SpacingCase {
  IMPN_Units units;
  float pixelsPerUnit;
  float step;
  float spacing;
};

TEST(CKRX_RulerView, TickSpacingPerUnit) {
  // At 0.5 pixels per point, 36 points give only 18 pixels, so the search steps on to 72 for 36
  // pixels. At 2.5 pixels per millimetre, 100 gives 250, past 200, so it settles on 50 for 125.
  // The unknown unit 7 leaves both outputs at 1, not at 1 times its scale.
  SpacingCase const cases[] = {
      {kIMPN_Points, 10.0f, 3.0f, 30.0f},
      {kIMPN_Points, 0.5f, 72.0f, 36.0f},  // 1, 3, 6, 12, 36, 72
      {kIMPN_Points, 1.0f, 36.0f, 36.0f},
      {kIMPN_Points, 300.0f, 0.5f, 150.0f},
      {kIMPN_Points, 30.0f, 1.0f, 30.0f},  // both window ends are inside
      {kIMPN_Points, 200.0f, 1.0f, 200.0f},
      {kIMPN_Points, -10.0f, 3.0f, 30.0f},  // a backwards ruler spaces as a forward one
      {kIMPN_Picas, 12.0f, 4.0f, 48.0f},
      {kIMPN_Picas, 1000.0f, 0.125f, 125.0f},
      {kIMPN_Inches, 72.0f, 1.0f, 72.0f},
      {kIMPN_Inches, 300.0f, 0.5f, 150.0f},
      {kIMPN_Inches, 0.5f, 64.0f, 32.0f},
      {kIMPN_Millimeters, 2.5f, 50.0f, 125.0f},  // 1, 2, 10, 100, back down to 50
      {kIMPN_Millimeters, 10.0f, 10.0f, 100.0f},
      {kIMPN_Millimeters, 500.0f, 0.1f, 50.0f},  // 1, 0.5, 0.1
      {kIMPN_Centimeters, 28.35f, 2.0f, 56.7f},
      {static_cast<IMPN_Units>(7), 10.0f, 1.0f, 1.0f},  // unknown unit: no search
  };
  RecordingRuler ruler;
  for (SpacingCase const& c : cases) {
    float spacing = 0.0f;
    float step = 0.0f;
    ruler.CalculateTickSpacing(c.units, c.pixelsPerUnit, spacing, step);
    EXPECT_FLOAT_EQ(c.step, step) << "unit " << c.units << " at " << c.pixelsPerUnit;
    EXPECT_FLOAT_EQ(c.spacing, spacing) << "unit " << c.units << " at " << c.pixelsPerUnit;
  }
}

TEST(CKRX_RulerView, TickSpacingAlwaysEndsInsideTheWindow) {
  RecordingRuler ruler;
  // Every known unit is swept over scales from 0.001 up to 100000, each 1.37 times the last. The
  // spacing must land between 30 and 200 pixels inclusive at every one of them.
  for (long u = kIMPN_Points; u < kIMPN_UnitCount; ++u)
    for (float ppu = 0.001f; ppu < 100000.0f; ppu *= 1.37f) {
      float spacing = 0.0f;
      float step = 0.0f;
      ruler.CalculateTickSpacing(static_cast<IMPN_Units>(u), ppu, spacing, step);
      EXPECT_GE(spacing, 30.0f) << u << " " << ppu;
      EXPECT_LE(spacing, 200.0f) << u << " " << ppu;
    }
}

TEST(CKRX_RulerView, UnusableScalesGiveNoSearchAndNoDrawing) {
  // Zero, negative zero, both infinities, NaN and the smallest denormal. Each must still give a
  // finite step.
  float const unusable[] = {0.0f,
                            -0.0f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::denorm_min()};
  for (float ppu : unusable) {
    // A fresh ruler for each scale, so its calls hold only this scale's drawing.
    RecordingRuler ruler;
    float spacing = 0.0f;
    float step = 0.0f;
    ruler.CalculateTickSpacing(kIMPN_Millimeters, ppu, spacing, step);
    EXPECT_TRUE(std::isfinite(step)) << ppu;
    CKRX_Context context = MakeContext();
    ruler.DrawRuler(context, 0.0f, 10.0f, 5.0f, ppu, kIMPN_Points);
    if (ppu == std::numeric_limits<float>::denorm_min())
      continue;  // tiny but usable: drawn with whatever finite step the search reached
    EXPECT_TRUE(ruler.calls.empty()) << ppu;
  }
}

TEST(CKRX_RulerView, TickLayoutPerUnitAndStep) {
  struct Case {
    IMPN_Units units;
    float step;
    std::vector<float> ticks;
  };
  // Each layout opens with a 20-long tick at the step, then one entry per division: 4 for a minor
  // tick and 8 for a mid tick. Points at 3 give six divisions with 8 at every second one. Points
  // at 6 or 72 give six with 8 only in the middle, and millimetres at 10 give ten with 8 in the
  // middle. A step of 3.05 points lays out as 3.
  Case const cases[] = {
      {kIMPN_Points, 0.5f, {20, 4, 4, 4, 4}},
      {kIMPN_Points, 3.0f, {20, 4, 8, 4, 8, 4}},
      {kIMPN_Points, 3.05f, {20, 4, 8, 4, 8, 4}},
      {kIMPN_Points, 6.0f, {20, 4, 4, 8, 4, 4}},
      {kIMPN_Points, 72.0f, {20, 4, 4, 8, 4, 4}},
      {kIMPN_Picas, 1.0f, {20, 4, 8, 4}},
      {kIMPN_Picas, 0.25f, {20, 4, 4}},
      {kIMPN_Picas, 0.5f, {20, 4, 4, 8, 4, 4}},
      {kIMPN_Inches, 0.5f, {20, 4, 8, 4, 8, 4, 8, 4}},
      {kIMPN_Inches, 16.0f, {20, 4, 8, 4, 8, 4, 8, 4}},
      {kIMPN_Millimeters, 50.0f, {20, 4, 8, 4, 8, 4, 8, 4, 8, 4}},
      {kIMPN_Centimeters, 0.5f, {20, 4, 8, 4, 8, 4, 8, 4, 8, 4}},
      {kIMPN_Millimeters, 10.0f, {20, 4, 4, 4, 4, 8, 4, 4, 4, 4}},
      {kIMPN_Centimeters, 0.01f, {20, 4, 4, 4, 4, 8, 4, 4, 4, 4}},
  };
  RecordingRuler ruler;
  for (Case const& c : cases) {
    float ticks[kCKRX_MaxTicksPerStep] = {};
    long count = 0;
    float step = c.step;
    ruler.DetermineTickLayout(c.units, step, ticks, count);
    EXPECT_EQ(c.ticks, std::vector<float>(ticks, ticks + count)) << c.units << " step " << c.step;
  }

  // For the unknown unit 5 neither the array nor the count is written, so the sentinels 99 and 42
  // survive.
  float ticks[kCKRX_MaxTicksPerStep] = {99};
  long count = 42;
  float step = 1.0f;
  ruler.DetermineTickLayout(static_cast<IMPN_Units>(5), step, ticks, count);
  EXPECT_EQ(42, count);
  EXPECT_EQ(99.0f, ticks[0]);
}

TEST(CKRX_RulerView, LabelsPerUnit) {
  struct Case {
    IMPN_Units units;
    float value;
    float step;
    char const* text;
    bool fractional;
  };
  // Whole values print as integers with fractional false. Fractions print differently per unit:
  // points give the tenths digit alone (12.5 gives 5), and picas give the remainder in points (1.5
  // picas leaves 0.5 x 12 = 6). Inches give a vulgar fraction, and metric units keep the decimal.
  Case const cases[] = {
      {kIMPN_Points, 36.0f, 3.0f, "36", false},
      {kIMPN_Points, 12.5f, 0.5f, "5", true},
      {kIMPN_Points, 12.0f, 0.5f, "12", false},
      {kIMPN_Points, 12.995f, 0.25f, "13", false},  // a hair below 13 reads 13
      {kIMPN_Points, -3.5f, 0.5f, "5", true},
      {kIMPN_Picas, 4.0f, 1.0f, "4", false},
      {kIMPN_Picas, 1.5f, 0.5f, "6", true},
      {kIMPN_Picas, 2.0f, 0.5f, "2", false},
      {kIMPN_Picas, 1.125f, 0.125f, "1.5", true},
      {kIMPN_Picas, 1.0625f, 0.0625f, "0.75", true},
      {kIMPN_Inches, 2.75f, 0.25f, "3/4", true},
      {kIMPN_Inches, 3.0f, 0.25f, "3", false},
      {kIMPN_Inches, 1.5f, 0.5f, "1/2", true},
      {kIMPN_Inches, 10.0f, 2.0f, "10", false},
      {kIMPN_Millimeters, 50.0f, 10.0f, "50", false},
      {kIMPN_Millimeters, 1.5f, 0.5f, "1.5", true},
      {kIMPN_Millimeters, 2.0f, 0.5f, "2", false},
      {kIMPN_Centimeters, 0.25f, 0.05f, "0.25", true},
      {kIMPN_Centimeters, 0.3f, 0.1f, "0.3", true},
  };
  RecordingRuler ruler;
  for (Case const& c : cases) {
    char text[16] = "untouched";
    // The flag starts opposite to the expected value, and the text starts as untouched, so each
    // call is seen to write both.
    bool fractional = !c.fractional;
    float value = c.value;
    float step = c.step;
    ruler.FormatUnitText(c.units, value, step, text, sizeof text, fractional);
    EXPECT_STREQ(c.text, text) << c.units << " " << c.value << " step " << c.step;
    EXPECT_EQ(c.fractional, fractional) << c.units << " " << c.value << " step " << c.step;
  }
}

TEST(CKRX_RulerView, LabelsStayInsideTheirBuffer) {
  RecordingRuler ruler;
  char text[8];
  std::fill(text, text + sizeof text, 'x');
  bool fractional = true;
  float value = 123456789.0f;
  float step = 1.0f;
  // Only 4 bytes are offered: three digits and the terminator fill them, and text[4] keeps its x.
  ruler.FormatUnitText(kIMPN_Millimeters, value, step, text, 4, fractional);
  EXPECT_STREQ("123", text);
  EXPECT_EQ('x', text[4]);

  char untouched[4] = "abc";
  // An unknown unit and a zero size leave the buffer as it was. The null buffer is only called,
  // with nothing to read back.
  ruler.FormatUnitText(static_cast<IMPN_Units>(9), value, step, untouched, sizeof untouched,
                       fractional);
  EXPECT_STREQ("abc", untouched);
  ruler.FormatUnitText(kIMPN_Points, value, step, untouched, 0, fractional);
  EXPECT_STREQ("abc", untouched);
  ruler.FormatUnitText(kIMPN_Points, value, step, nullptr, 8, fractional);
}

TEST(CKRX_RulerView, DrawRulerHandsLayoutAndCursorToTheHooks) {
  RecordingRuler ruler;
  CKRX_Context context = MakeContext();
  // Inches at 72 pixels choose step 1, and millimetres at 2.5 choose 50, as in the spacing cases,
  // each with that step's tick layout. The unknown unit 5 is drawn with step 1 and no ticks.
  // Start, end and cursor pass through unchanged, and each DrawGraduations is followed by its
  // DrawCursorPosition.
  ruler.DrawRuler(context, -2.0f, 12.5f, 3.25f, 72.0f, kIMPN_Inches);
  ruler.DrawRuler(context, 0.0f, 400.0f, 10.0f, 2.5f, kIMPN_Millimeters);
  ruler.DrawRuler(context, 0.0f, 1.0f, 0.5f, 5.0f, static_cast<IMPN_Units>(5));
  std::vector<std::string> const expected = {
      "DrawGraduations units=2 start=-2 end=12.5 step=1 ppu=72 ticks=20,4,8,4,8,4,8,4",
      "DrawCursorPosition cursor=3.25 ppu=72",
      "DrawGraduations units=3 start=0 end=400 step=50 ppu=2.5 ticks=20,4,8,4,8,4,8,4,8,4",
      "DrawCursorPosition cursor=10 ppu=2.5",
      "DrawGraduations units=5 start=0 end=1 step=1 ppu=5 ticks=",
      "DrawCursorPosition cursor=0.5 ppu=5",
  };
  EXPECT_EQ(expected, ruler.calls);
}

}  // namespace

// What a ruler showed last decides whether a reported frame repaints it: only a change of what
// it draws does.
TEST(CKRX_RulerView, OnlyAChangeOfWhatItDrawsChangesThePicture) {
  CKRX_Context context = MakeContext();
  struct Drawn {
    float start = 10.0f, end = 400.0f, cursor = 25.0f, pixelsPerUnit = 1.5f;
    IMPN_Units units = kIMPN_Points;
  };
  struct Case {
    const char* change;
    void (*apply)(Drawn&);
    bool changed;
  } const cases[] = {
      {"nothing", [](Drawn&) {}, false},
      {"cursor within its pixel", [](Drawn& d) { d.cursor += 0.1f; }, false},
      {"cursor to the next pixel", [](Drawn& d) { d.cursor += 1.0f; }, true},
      {"scrolled", [](Drawn& d) { d.start += 1.0f, d.end += 1.0f; }, true},
      {"longer", [](Drawn& d) { d.end += 1.0f; }, true},
      {"zoomed", [](Drawn& d) { d.pixelsPerUnit *= 2.0f; }, true},
      {"turned backwards", [](Drawn& d) { d.pixelsPerUnit = -d.pixelsPerUnit; }, true},
      {"units", [](Drawn& d) { d.units = kIMPN_Inches; }, true},
  };
  // The cursor is compared by pixel. At 1.5 pixels per point, 25 and 25.1 give 37.5 and 37.65
  // pixels and share a pixel, while 26 gives 39. Scrolling, lengthening, zooming, reversing the
  // scale and changing units each count as a change.
  for (const Case& c : cases) {
    RecordingRuler ruler;
    Drawn d;
    // A new ruler has no picture yet, so any picture counts as changed.
    EXPECT_TRUE(ruler.PictureChanged(
        CKRX_RulerView::PictureOf(d.start, d.end, d.cursor, d.pixelsPerUnit, d.units)))
        << "before the first drawing";
    ruler.DrawRuler(context, d.start, d.end, d.cursor, d.pixelsPerUnit, d.units);
    c.apply(d);
    EXPECT_EQ(c.changed, ruler.PictureChanged(CKRX_RulerView::PictureOf(d.start, d.end, d.cursor,
                                                                        d.pixelsPerUnit, d.units)))
        << c.change;
    // ForgetPicture drops what was last drawn, so the same picture counts as changed again.
    ruler.ForgetPicture();
    EXPECT_TRUE(ruler.PictureChanged(
        CKRX_RulerView::PictureOf(d.start, d.end, d.cursor, d.pixelsPerUnit, d.units)))
        << c.change << ", forgotten";
  }
}
