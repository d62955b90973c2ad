// A ruler along the sheet view (one along the top, one down the left edge): graduations in the
// preferred unit counted from the unit origin along the screen's axis it runs beside, a cursor
// tick that follows the mouse over the sheet, and guide lines dragged out of it onto the sheet.
// Main thread only.
#pragma once

#include "CKRX/CKRX_RulerView.h"
#include "GLIB/GLIB_Message.h"
#include "MKRX/MKRX_SheetViewMessages.h"
#include "MKRX/iMKRX_SheetAccessoryView.h"

class MKRX_RulerView : public CKRX_RulerView,
                       public GLIB_MessageTarget,
                       public iMKRX_SheetAccessoryView<MKRX_RulerView>,
                       public PPx::ControlTrackDoer {
public:
  static constexpr const char* kClassID = "com.nolt.MKRX.RulerView";
  static constexpr const char* kRegisterFailed =
      "HIObjectRegisterSubclass( MKRX_RulerView ) - failed";
  // The base line's distance from the ruler's outer edge; ticks rise from it towards that edge.
  static constexpr float kBaseLine = 20;

  void InstallEventHandlers();
  // Binds the ruler to the view and follows its frame and cursor; a ruler wider than tall runs
  // along the top.
  void SetView(MKRX_SheetView* view);
  bool IsHorizontal() const { return m_Horizontal; }
  IMPN_PointT<double> GetCursorPosition() const {
    return IMPN_PointT<double>(m_CursorX, m_CursorY);
  }

  void DoSheetViewFrameChanged(MKRX_SheetViewFrameChangedMessage const& message);
  void DoUpdateCursorTick(MKRX_UpdateCursorTickMessage const& message);

  // The first labelled value of a ruler that starts at start: a whole step at or below it.
  static float FirstLabelValue(float start, float step);

  // What the ruler shows: unit values at its two ends and screen pixels per unit (negative for
  // the left ruler, whose values grow downwards); false without a sheet.
  struct Span {
    float start;
    float end;
    float scale;
  };
  bool VisibleSpan(Span& span) const;
  // Whether a drawing now would show other pixels than the last one.
  bool NeedsRedraw() const;

protected:
  OSStatus DoControlDraw(PPx::SysCarbonEvent& event, ControlRef control, ControlPartCode part,
                         RgnHandle region, CGContextRef context) override;
  OSStatus DoControlTrack(PPx::SysCarbonEvent& event, ControlRef control, CGPoint const& where,
                          UInt32 modifiers, ControlActionUPP action,
                          ControlPartCode& part) override;
  void DrawGraduations(IMPN_Units units, CKRX_Context& context, float start, float end, float step,
                       float scale, float* tickLengths, long tickCount) override;
  void DrawCursorPosition(CKRX_Context& context, float position, float scale) override;

private:
  // The view reports its frame on every change of what it shows: a ruler whose picture stays
  // is not drawn again.
  void RedrawWhenChanged();
  float Cursor() const { return static_cast<float>(m_Horizontal ? m_CursorX : m_CursorY); }

  double m_CursorX = 0.0;
  double m_CursorY = 0.0;
  bool m_Horizontal = true;
};
