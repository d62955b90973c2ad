#pragma once
#include "CKRX/CKRX_DrawnPicture.h"
#include "CKRX/CKRX_Units.h"

#include <cstddef>

class CKRX_Context;

// Tick lengths in pixels.
constexpr float kCKRX_MajorTickLength = 20.0f;
constexpr float kCKRX_MiddleTickLength = 8.0f;
constexpr float kCKRX_SmallTickLength = 4.0f;
// No layout has more ticks in one major interval.
constexpr long kCKRX_MaxTicksPerStep = 10;

// What a ruler shows, to the pixel: two drawings of equal pictures draw the same.
struct CKRX_RulerPicture {
  IMPN_Units units = kIMPN_Points;
  float start = 0.0f;
  float end = 0.0f;
  float pixelsPerUnit = 0.0f;
  // Where the cursor tick lands, in pixels from the unit origin.
  long cursorPixel = 0;

  bool operator==(const CKRX_RulerPicture& other) const {
    return units == other.units && start == other.start && end == other.end &&
           pixelsPerUnit == other.pixelsPerUnit && cursorPixel == other.cursorPixel;
  }
};

// The platform-free half of the rulers beside the sheet view: picks a round distance between
// labelled ticks for the unit and scale, lays out the ticks of one interval and makes the labels.
// The platform rulers find the unit values at their ends and the scale, call DrawRuler and draw.
class CKRX_RulerView {
public:
  virtual ~CKRX_RulerView() = default;

  // start and end: unit values at the two ends of the visible ruler (from the unit origin);
  // cursor: the cursor's unit value; pixelsPerUnit: screen pixels per unit at the zoom, negative
  // for a ruler that runs backwards. A scale of 0 or one that is not finite (a sheet without a
  // resolution) leaves the ruler undrawn.
  void DrawRuler(CKRX_Context& context, float start, float end, float cursor, float pixelsPerUnit,
                 IMPN_Units units);

  // The picture DrawRuler draws from these arguments.
  static CKRX_RulerPicture PictureOf(float start, float end, float cursor, float pixelsPerUnit,
                                     IMPN_Units units);
  // Whether the ruler would now draw other pixels than at its last DrawRuler: the view's frame
  // is reported on every paint of the view, and a ruler whose picture stays is not redrawn.
  bool PictureChanged(const CKRX_RulerPicture& now) const { return m_Drawn.Differs(now); }
  // The platform drew the ruler without graduations (no sheet): whatever comes next is new.
  void ForgetPicture() { m_Drawn.Forget(); }

  // The step in units between labelled ticks, and its length in pixels (30 to 200).
  void CalculateTickSpacing(IMPN_Units units, float pixelsPerUnit, float& spacing, float& step);
  // The tick lengths of one interval, the labelled tick first; tickLengths holds at least
  // kCKRX_MaxTicksPerStep entries. An unknown unit leaves both untouched.
  void DetermineTickLayout(IMPN_Units units, float& step, float* tickLengths, long& tickCount);
  // The label of the tick at value into text (textSize characters, always terminated);
  // fractional tells that the label is a fraction or a sub-unit part, drawn smaller. An unknown
  // unit leaves text and fractional untouched.
  void FormatUnitText(IMPN_Units units, float& value, float& step, char* text, std::size_t textSize,
                      bool& fractional);

protected:
  virtual void DrawGraduations(IMPN_Units units, CKRX_Context& context, float start, float end,
                               float step, float pixelsPerUnit, float* tickLengths,
                               long tickCount) = 0;
  virtual void DrawCursorPosition(CKRX_Context& context, float cursor, float pixelsPerUnit) = 0;

private:
  CKRX_DrawnPicture<CKRX_RulerPicture> m_Drawn;
};
