/*
 * Draws the sheet view's rulers and lets guides be dragged out of them. SetView binds a ruler to a
 * sheet view and registers for its frame and cursor messages. Each message goes through
 * NeedsRedraw, which compares the picture the current span, cursor and unit would give with the
 * last one drawn, so only a changed ruler is marked for display. DoControlDraw turns the view's
 * visible area into a Span and sets up coordinates where a unit value v lies at x = scale·v; the
 * overrides DrawGraduations and DrawCursorPosition do the Quartz drawing for it. DoControlTrack
 * starts a guide drag once the mouse moves away from the press.
 */
#include "MKRX/MKRX_RulerView.h"

#include "GLIB/GLIB_Math.h"
#include "IMPN/IMPN_Preferences.h"
#include "MKRX/MKRX_CursorManager.h"
#include "MKRX/MKRX_DrawContext.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_Utils.h"
#include "PPXA/PPXA_DragTask.h"

#include <HIToolbox/CarbonEvents.h>
#include <HIToolbox/Events.h>

#include <cmath>
#include <cstring>

namespace {

// π as 2·asin(1), computed once on first use; the vertical ruler turns its drawing by π/2.
float Pi() {
  static float const kPi = static_cast<float>(2.0 * std::asin(1.0));
  return kPi;
}

// Font scale for labels that FormatUnitText marks small: with a 10-point theme font they draw at
// 7.5 points.
constexpr float kSmallLabel = 0.75f;

}  // namespace

// Hooks drawing, hit testing and tracking on the ruler's own event target; frame and cursor
// messages come later through SetView.
void MKRX_RulerView::InstallEventHandlers() {
  EventTargetRef target = SysEventTarget();
  PPx::ControlDrawDoer::Install(target);
  PPx::ControlHitTestDoer::Install(target);
  PPx::ControlTrackDoer::Install(target);
}

// The old view's dispatcher is dropped first, so a rebound ruler no longer hears from it. The axis
// is taken from the ruler's frame at binding: a frame 800 wide and 22 tall gives a top ruler, and
// 22 by 600 gives a left one. The ruler is marked for display even when it is unbound, so a ruler
// losing its view is redrawn as its placard alone.
void MKRX_RulerView::SetView(MKRX_SheetView* view) {
  if (m_View != nullptr)
    m_View->Dispatcher().Unregister(this);
  m_View = view;
  HIRect frame = CGRectMake(0, 0, 0, 0);
  HIViewGetFrame(GetSysView(), &frame);
  m_Horizontal = frame.size.width > frame.size.height;
  SetNeedsDisplay();
  if (m_View == nullptr)
    return;
  m_View->Dispatcher().Register(
      new GLIB_Callback<MKRX_RulerView, MKRX_SheetViewFrameChangedMessage>(
          this, &MKRX_RulerView::DoSheetViewFrameChanged));
  m_View->Dispatcher().Register(new GLIB_Callback<MKRX_RulerView, MKRX_UpdateCursorTickMessage>(
      this, &MKRX_RulerView::DoUpdateCursorTick));
}

void MKRX_RulerView::DoSheetViewFrameChanged(MKRX_SheetViewFrameChangedMessage const&) {
  RedrawWhenChanged();
}

// Keeps both coordinates; Cursor picks the one along this ruler's axis, and a redraw follows only
// if the tick's picture moved.
void MKRX_RulerView::DoUpdateCursorTick(MKRX_UpdateCursorTickMessage const& message) {
  m_CursorX = message.GetValue().x;
  m_CursorY = message.GetValue().y;
  RedrawWhenChanged();
}

// Without a span the answer is always yes, so a ruler that cannot measure still gets its placard
// drawn.
bool MKRX_RulerView::NeedsRedraw() const {
  Span span;
  if (!VisibleSpan(span))
    return true;
  IMPN_Units const units = static_cast<IMPN_Units>(IMPN_Preferences::sm_PreferredLinearUnits);
  return PictureChanged(PictureOf(span.start, span.end, Cursor(), span.scale, units));
}

void MKRX_RulerView::RedrawWhenChanged() {
  if (NeedsRedraw())
    SetNeedsDisplay();
}

// Whole steps come from truncating division, which rounds towards zero, so a negative start is
// moved one more step down to keep the result at or below it. For example, start 37.3 with step 10
// gives 3·10 = 30, and start -12.5 gives -1·10 - 10 = -20. A step below 1 would become 0 as a long
// divisor, so the floor of start is used instead: 3.7 gives 3.
float MKRX_RulerView::FirstLabelValue(float start, float step) {
  if (step < 1)
    return std::floor(start);
  float value = static_cast<float>(static_cast<long>(start) / static_cast<long>(step)) * step;
  if (start < 0)
    value -= step;
  return value;
}

// Fails without a view or sheet, or when the preferred unit is outside the conversion table or
// converts to 0 per inch.
bool MKRX_RulerView::VisibleSpan(Span& span) const {
  if (m_View == nullptr || m_View->GetSheet() == nullptr)
    return false;
  IMPN_Units const units = static_cast<IMPN_Units>(IMPN_Preferences::sm_PreferredLinearUnits);
  double const unitsPerInch =
      (units >= 0 && units < kIMPN_UnitCount) ? kIMPN_UnitConversions[units] : 0.0;
  if (unitsPerInch == 0.0)
    return false;
  HIRect const bounds = Bounds();
  long const w = static_cast<long>(bounds.size.width);
  long const h = static_cast<long>(bounds.size.height);
  // The view's image is the turned sheet, and the unit origin a point of it: each ruler counts
  // along its own axis of what shows, from where the origin shows, at every turn.
  IMPN_PointT<float> const resolutions = m_View->ScreenResolutions();
  double const resolution = m_Horizontal ? resolutions.x : resolutions.y;
  // Pixels per unit are zoom × screen resolution on this axis ÷ units per inch: zoom factor 2, 72
  // pixels per inch and 1 unit per inch give 144.
  double const scale = kIMPN_ZoomFactor[m_View->GetZoomLevel()] * resolution / unitsPerInch;

  CGPoint const origin = m_View->ImageOrigin();
  // The two ends are the view's image origin and that point moved by the ruler's width and height,
  // each turned into unit lengths.
  IMPN_PointT<long> const p0(static_cast<long>(origin.x), static_cast<long>(origin.y));
  IMPN_PointT<long> const p1(p0.x + w, p0.y + h);
  IMPN_PointT<double> const u0 = m_View->ViewPointToUnitLengths(p0, units);
  IMPN_PointT<double> const u1 = m_View->ViewPointToUnitLengths(p1, units);
  // The left ruler's scale is negated, as Span describes.
  if (m_Horizontal)
    span = Span{static_cast<float>(u0.x), static_cast<float>(u1.x), static_cast<float>(scale)};
  else
    span = Span{static_cast<float>(u0.y), static_cast<float>(u1.y), static_cast<float>(-scale)};
  return true;
}

// The placard is drawn before the span check, so a ruler without a sheet still shows it; the
// remembered picture is then dropped, because nothing was measured.
OSStatus MKRX_RulerView::DoControlDraw(PPx::SysCarbonEvent&, ControlRef, ControlPartCode, RgnHandle,
                                       CGContextRef cg) {
  MKRX_DrawContext context(cg);
  DrawPlacard();
  Span span;
  if (!VisibleSpan(span)) {
    ForgetPicture();
    return noErr;
  }
  CGContextSaveGState(cg);
  context.MirrorAboutXAxis();
  IMPN_Units const units = static_cast<IMPN_Units>(IMPN_Preferences::sm_PreferredLinearUnits);
  if (m_Horizontal) {
    // Moving by -scale·start puts the span's start at x 0, so a value v lands at scale·v, which is
    // where the graduation and cursor code place it.
    CGContextTranslateCTM(cg, -span.scale * span.start, 0);
    DrawRuler(context, span.start, span.end, Cursor(), span.scale, units);
  } else {
    // The left ruler is turned a quarter turn so that its own x runs down the view. It is then
    // laid out like the top one, with a one-point shift each way.
    CGContextRotateCTM(cg, Pi() / 2);
    CGContextTranslateCTM(cg, -span.scale * span.start - 1, 1);
    DrawRuler(context, span.start, span.end, Cursor(), span.scale, units);
  }
  CGContextRestoreGState(cg);
  return noErr;
}

// Labels use the small system theme font, 10 points unless the theme reports another size. Ascent
// and descent are truncated to whole points and set the label's height above the base line.
void MKRX_RulerView::DrawGraduations(IMPN_Units units, CKRX_Context& portable, float start,
                                     float end, float step, float scale, float* tickLengths,
                                     long tickCount) {
  MKRX_DrawContext& context = MKRX_DrawContext::Of(portable);
  CGContextRef cg = context.Get();
  unsigned char name[256] = {};
  SInt16 fontSize = 10;
  Style style = 0;
  GetThemeFont(kThemeSmallSystemFont, smSystemScript, name, &fontSize, &style);
  ATSFontMetrics const& metrics = MKRX_Utils::GetThemeFontMetrics();
  std::string const& face = MKRX_Utils::GetThemeFontPostScriptName();
  float const size = fontSize;
  float const ascent = std::trunc(size * metrics.ascent);
  float const descent = -std::trunc(size * metrics.descent);

  CGContextSetAlpha(cg, 1);
  CGContextSetRGBStrokeColor(cg, 0, 0, 0, 1);
  CGContextSetRGBFillColor(cg, 0, 0, 0, 1);
  CGContextSetLineWidth(cg, 1);
  CGContextSetTextDrawingMode(cg, kCGTextFill);

  // Each pass draws one labelled step, starting at the first whole step at or before start. Being
  // a do-while, the loop draws at least one step even when end lies before it.
  float value = FirstLabelValue(start, step);
  do {
    char label[64] = {};
    bool small = false;
    float labelValue = value;
    float labelStep = step;
    // Copies are passed, so whatever FormatUnitText does with value and step leaves the loop's own
    // values untouched.
    FormatUnitText(units, labelValue, labelStep, label, sizeof label, small);
    float const factor = small ? kSmallLabel : 1.0f;
    CGContextSelectFont(cg, face.c_str(), size * factor, kCGEncodingMacRoman);
    CGContextSetShouldAntialias(cg, true);
    // Labels are antialiased and set 2 points right of their tick. Ticks are drawn with
    // antialiasing off on rounded x, so each is one sharp pixel wide.
    CGContextShowTextAtPoint(cg, scale * value + 2, -(ascent + descent) * factor, label,
                             std::strlen(label));
    CGContextSetShouldAntialias(cg, false);

    CGContextBeginPath(cg);
    float p = value;
    // tickCount ticks split each step evenly, and the i-th is tickLengths[i] long from the base
    // line: step 10 with 4 ticks puts them at value, +2.5, +5 and +7.5.
    for (long i = 0; i < tickCount; ++i) {
      float const x = static_cast<float>(MATH_Round(scale * p));
      CGContextMoveToPoint(cg, x, tickLengths[i] - kBaseLine);
      CGContextAddLineToPoint(cg, x, -kBaseLine);
      p += step / static_cast<float>(tickCount);
    }
    CGContextStrokePath(cg);
    value += step;
  } while (end >= value);

  // The base line spans the whole range from start to end, under all the ticks.
  CGContextBeginPath(cg);
  CGContextMoveToPoint(cg, static_cast<float>(MATH_Round(scale * start)), -kBaseLine);
  CGContextAddLineToPoint(cg, static_cast<float>(MATH_Round(scale * end)), -kBaseLine);
  CGContextStrokePath(cg);
}

// Draws a translucent blue line from the outer edge to the base line at the cursor's rounded
// position.
void MKRX_RulerView::DrawCursorPosition(CKRX_Context& portable, float position, float scale) {
  CGContextRef cg = MKRX_DrawContext::Of(portable).Get();
  CGContextSetRGBStrokeColor(cg, 0, 0.3f, 1.0f, 0.7f);
  float const x = static_cast<float>(MATH_Round(position * scale));
  CGContextBeginPath(cg);
  CGContextMoveToPoint(cg, x, 0);
  CGContextAddLineToPoint(cg, x, -kBaseLine);
  CGContextStrokePath(cg);
}

// Without a view, or with guides hidden, the press counts as a click on part 1 and no drag starts.
OSStatus MKRX_RulerView::DoControlTrack(PPx::SysCarbonEvent& event, ControlRef, CGPoint const&,
                                        UInt32, ControlActionUPP, ControlPartCode& part) {
  if (m_View == nullptr || !m_View->ShowGuideLines()) {
    part = 1;
    return noErr;
  }
  if (m_Horizontal)
    MKRX_CursorManager::SetPlaceGuideHorzCursor();
  else
    MKRX_CursorManager::SetPlaceGuideVertCursor();
  EventRecord record;
  ConvertEventRefToEventRecord(event.GetEventRef(), &record);
  // Only a press that moves becomes a drag; it carries one byte in the sheet view's guide flavour,
  // 1 from the top ruler and 0 from the left one. A press released in place is a click on part 1.
  if (WaitMouseMoved(record.where)) {
    UInt8 horizontal = m_Horizontal ? 1 : 0;
    Rect const none = {0, 0, 0, 0};
    PPXA::DragTask drag(event, none, 1, MKRX_SheetView::kGuideFlavor, &horizontal, 1, 0);
  } else {
    part = 1;
  }
  // The arrow cursor comes back however the press ended.
  MKRX_CursorManager::SetArrowCursor();
  return noErr;
}
