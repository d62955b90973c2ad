/*
 * Chooses the ruler's labelled step, tick pattern and label text, and leaves the drawing to the
 * subclass. DrawRuler records the picture first. Then, for a usable scale, it calls
 * CalculateTickSpacing, DetermineTickLayout and the two drawing hooks in that order, so the layout
 * is built for the step that the spacing search settled on. A StepSeries holds the rule for
 * growing and shrinking one search's candidate step. Its metric cycle is state that lives only as
 * long as that search.
 */
#include "CKRX/CKRX_RulerView.h"

#include "GLIB/GLIB_Math.h"
#include "IMPN/IMPN_Tools.h"

#include <cmath>
#include <cstdio>

namespace {

// The narrowest and widest labelled interval, in pixels.
constexpr float kMinSpacing = 30.0f;
// The range is wide enough that one factor of 2 or 3 from below 30 lands inside it, for example 29
// × 3 = 87.
constexpr float kMaxSpacing = 200.0f;

// A scale of 0 (a sheet without resolution) or one that is not finite has no ticks to lay out.
bool IsUsableScale(float pixelsPerUnit) {
  return std::isfinite(pixelsPerUnit) && pixelsPerUnit != 0.0f;
}

// Steps are products and quotients of floats, so they are compared to round targets within a tenth
// rather than exactly.
bool Near(float step, float target) {
  return std::fabs(step - target) < 0.1f;
}

// Round steps of one unit: how they grow and shrink while searching for a readable spacing.
class StepSeries {
public:
  // One series is built per spacing search, so the metric cycle starts afresh each time.
  explicit StepSeries(IMPN_Units units) : m_Units(units) {}

  float Larger(float step) {
    switch (m_Units) {
      // Points go 1, 3, 6, 12, 36 and so on. Smaller halves, so 36 goes back to 18, not to 12.
      case kIMPN_Points:
        // 1, 3, 6, 12, 36, 72, 144 ...: a pica and an inch are steps of their own.
        return (step == 1.0f || step == 12.0f) ? step * 3.0f : step * 2.0f;
      case kIMPN_Millimeters:
      case kIMPN_Centimeters:
        // Each Larger or Smaller call advances the shared cycle before using it. Starting from 1,
        // three Larger calls multiply by 2, 5 and 10 in turn.
        return step * MetricFactor();
      default:
        return step * 2.0f;
    }
  }

  float Smaller(float step) {
    switch (m_Units) {
      case kIMPN_Millimeters:
      case kIMPN_Centimeters:
        return step / MetricFactor();
      default:
        return step * 0.5f;
    }
  }

private:
  // The 2, 5, 10 cycle advances on every change, up or down alike.
  float MetricFactor() {
    static float const kFactors[3] = {2.0f, 5.0f, 10.0f};
    m_Index = (m_Index + 1) % 3;
    return kFactors[m_Index];
  }

  IMPN_Units m_Units;
  // Index 2, so the first advance wraps to index 0 and uses factor 2.
  int m_Index = 2;
};

// tickLengths is not bounds-checked. Every list passed here has at most kCKRX_MaxTicksPerStep
// entries, the metric ones exactly ten.
void SetTicks(float* tickLengths, long& tickCount, std::initializer_list<float> lengths) {
  long i = 0;
  for (float length : lengths)
    tickLengths[i++] = length;
  tickCount = i;
}

void Print(char* text, std::size_t textSize, char const* format, double value) {
  std::snprintf(text, textSize, format, value);
}

void PrintPrecision(char* text, std::size_t textSize, int precision, double value) {
  std::snprintf(text, textSize, "%.*f", precision, value);
}

// Always non-negative: -2.25 gives 0.25, so labels left of the origin show the same sub-unit part
// as those right of it.
double FractionOf(double value) {
  double whole = 0.0;
  return std::fabs(std::modf(value, &whole));
}

// Truncates toward zero: -2.7 gives -2.
double WholeOf(double value) {
  double whole = 0.0;
  std::modf(value, &whole);
  return whole;
}

}  // namespace

void CKRX_RulerView::DrawRuler(CKRX_Context& context, float start, float end, float cursor,
                               float pixelsPerUnit, IMPN_Units units) {
  // The picture is recorded before the scale check, so an undrawn ruler is still remembered and
  // PictureChanged stays false until its arguments change.
  m_Drawn.Drew(PictureOf(start, end, cursor, pixelsPerUnit, units));
  if (!IsUsableScale(pixelsPerUnit))
    return;
  float spacing = 1.0f;
  float step = 1.0f;
  CalculateTickSpacing(units, pixelsPerUnit, spacing, step);
  if (!std::isfinite(step) || step <= 0.0f)
    return;
  // Zero-filled and with a count of 0, so an unknown unit, which DetermineTickLayout leaves
  // untouched, reaches DrawGraduations with no ticks.
  float tickLengths[kCKRX_MaxTicksPerStep] = {};
  long tickCount = 0;
  DetermineTickLayout(units, step, tickLengths, tickCount);
  // The platform takes the spacing as step times pixelsPerUnit.
  DrawGraduations(units, context, start, end, step, pixelsPerUnit, tickLengths, tickCount);
  // The cursor hook runs only when graduations were drawn.
  DrawCursorPosition(context, cursor, pixelsPerUnit);
}

CKRX_RulerPicture CKRX_RulerView::PictureOf(float start, float end, float cursor,
                                            float pixelsPerUnit, IMPN_Units units) {
  // Rounded as the platforms place the tick.
  return CKRX_RulerPicture{units, start, end, pixelsPerUnit, MATH_Round(cursor * pixelsPerUnit)};
}

void CKRX_RulerView::CalculateTickSpacing(IMPN_Units units, float pixelsPerUnit, float& spacing,
                                          float& step) {
  spacing = 1.0f;
  step = 1.0f;
  if (!IMPN_IsKnownUnit(units) || !IsUsableScale(pixelsPerUnit))
    return;

  // The absolute value lets a backwards ruler get the same step as a forwards one.
  float const scale = std::fabs(pixelsPerUnit);
  StepSeries series(units);
  float candidate = 1.0f;
  // Example in points at 2 px per point: candidates 1, 3, 6 and 12 give 2, 6, 12 and 24 px, all
  // under 30. Then 36 gives 72 px, so step is 36 and spacing is 72.
  for (;;) {
    float const pixels = scale * candidate;
    if (!std::isfinite(candidate) || candidate == 0.0f || !std::isfinite(pixels))
      return;  // a scale at the edge of float range: no readable step exists
    if (pixels < kMinSpacing)
      candidate = series.Larger(candidate);
    else if (pixels > kMaxSpacing)
      candidate = series.Smaller(candidate);
    else {
      // spacing and step change only here. Every early return leaves both at 1.
      spacing = pixels;
      step = candidate;
      return;
    }
  }
}

void CKRX_RulerView::DetermineTickLayout(IMPN_Units units, float& step, float* tickLengths,
                                         long& tickCount) {
  float const L = kCKRX_MajorTickLength;
  float const M = kCKRX_MiddleTickLength;
  float const S = kCKRX_SmallTickLength;
  switch (units) {
    case kIMPN_Points:
      // Steps below a point split into five, with no middle tick.
      if (step < 1.0f)
        SetTicks(tickLengths, tickCount, {L, S, S, S, S});
      else if (Near(step, 3.0f))
        SetTicks(tickLengths, tickCount, {L, S, M, S, M, S});
      else
        SetTicks(tickLengths, tickCount, {L, S, S, M, S, S});
      break;
    case kIMPN_Picas:
      // A pica or more splits into quarters, with the middle tick at the half. Below half a pica
      // it splits into thirds.
      if (step >= 1.0f)
        SetTicks(tickLengths, tickCount, {L, S, M, S});
      else if (step < 0.5f)
        SetTicks(tickLengths, tickCount, {L, S, S});
      else
        SetTicks(tickLengths, tickCount, {L, S, S, M, S, S});
      break;
    case kIMPN_Inches:
      // Eighths, with middle ticks on the quarters.
      SetTicks(tickLengths, tickCount, {L, S, M, S, M, S, M, S});
      break;
    case kIMPN_Millimeters:
    case kIMPN_Centimeters:
      // A step of five times a power of ten splits into tenths, with middle ticks on every other
      // one. For 5 mm that is 0.5 mm ticks with middle ticks each millimetre. Other steps split
      // into tenths with one middle tick at the half.
      if (Near(step, 0.5f) || Near(step, 5.0f) || Near(step, 50.0f) || Near(step, 500.0f) ||
          Near(step, 5000.0f))
        SetTicks(tickLengths, tickCount, {L, S, M, S, M, S, M, S, M, S});
      else
        SetTicks(tickLengths, tickCount, {L, S, S, S, S, M, S, S, S, S});
      break;
    default:
      break;
  }
}

void CKRX_RulerView::FormatUnitText(IMPN_Units units, float& value, float& step, char* text,
                                    std::size_t textSize, bool& fractional) {
  if (text == nullptr || textSize == 0 || !IMPN_IsKnownUnit(units))
    return;
  double const v = value;
  // A whole-unit step labels every tick with its value rounded by %.0f, all in full size.
  if (step >= 1.0f) {
    Print(text, textSize, "%.0f", v);
    fractional = false;
    return;
  }
  switch (units) {
    case kIMPN_Points: {
      // Example with step 0.5: 12.5 gives tenths 5, which is fractional and prints "5". 12.995
      // gives tenths 9.95, which is above 9.9, so it prints the whole value "13".
      double const tenths = FractionOf(v) * 10.0;
      // Within a hundredth of a whole point the label is that whole point, the nearest one.
      fractional = !(tenths < 0.1 || tenths > 9.9);
      Print(text, textSize, "%.0f", fractional ? tenths : v);
      break;
    }
    case kIMPN_Picas: {
      // The sub-pica part is shown in points, for example 2.5 picas gives "6". Only an exact zero
      // counts as whole, and then the truncated pica count is printed.
      double const points = FractionOf(v) * 12.0;
      fractional = points != 0.0;
      if (!fractional)
        Print(text, textSize, "%.0f", WholeOf(v));
      else
        PrintPrecision(text, textSize, step >= 0.25f ? 0 : (step >= 0.125f ? 1 : 2), points);
      break;
    }
    case kIMPN_Inches: {
      long numerator = 0;
      long denominator = 1;
      long const whole = IMPN_Tools::CreateFraction(v, &numerator, &denominator);
      // A non-zero numerator prints only the fraction, without the whole part. Otherwise the
      // returned whole number is printed.
      fractional = numerator != 0;
      if (fractional)
        std::snprintf(text, textSize, "%ld/%ld", numerator, denominator);
      else
        std::snprintf(text, textSize, "%ld", whole);
      break;
    }
    default:  // millimetres and centimetres
    {
      double const tenths = FractionOf(v) * 10.0;
      // A value within 0.009 of a whole unit prints as the rounded whole. Otherwise it prints, for
      // example, 2.5 for a step of 0.5, or two decimals for steps under 0.1.
      fractional = !(tenths < 0.09 || tenths > 9.91);
      if (fractional)
        PrintPrecision(text, textSize, step >= 0.1f ? 1 : 2, v);
      else
        Print(text, textSize, "%.0f", v);
      break;
    }
  }
}
