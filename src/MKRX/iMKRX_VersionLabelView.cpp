/*
 * Carries the behaviour both label views share, with subclasses supplying the axis, the label
 * length and the drawing of the labels. The constructor sets the theme font. Initialization
 * installs the draw and command handlers, then sizes the labels from the frame. A matrix-changed
 * command carrying an image origin stores the scroll offset along the subclass's axis and asks for
 * a redraw. Each draw fills the frame with a placard, picks the text colour from the window's
 * depth and hands a drawing context to DrawLabels, which uses DrawLabel and TextMetrics.
 */
#include "MKRX/iMKRX_VersionLabelView.h"

#include "MKRX/MKRX_DrawContext.h"
#include "MKRX/MKRX_Utils.h"
#include "PPXA/iPPXA_Boundary.h"

#include <HIToolbox/Appearance.h>
#include <HIToolbox/MacWindows.h>

#include <algorithm>

namespace {

constexpr ThemeFontID kLabelFont = kThemeViewsFont;
constexpr ThemeTextColor kLabelTextColor = 3;
// Cut a label that does not fit in its middle, so that both ends show.
constexpr UInt32 kTruncateMiddle = 3;

// Callers check Get() and skip a label whose conversion gave null.
PPXA::iPPXA_CFHolder<CFStringRef> LabelText(USTR_String const& label) {
  return PPXA::iPPXA_CFHolder<CFStringRef>(USTR_UStringToCFString(label));
}

}  // namespace

iMKRX_VersionLabelView::iMKRX_VersionLabelView() {
  m_Text.SetFont(kLabelFont);
}

void iMKRX_VersionLabelView::InitializeHIObject() {
  InstallEventHandlers();
  UpdateLabelLength();
}

void iMKRX_VersionLabelView::InstallEventHandlers() {
  EventTargetRef const target = SysEventTarget();
  PPx::ControlDrawDoer::Install(target);
  PPx::CommandProcessDoer::Install(target);
}

void iMKRX_VersionLabelView::RefreshView() {
  UpdateLabelLength();
  SetNeedsDisplay();
}

// Labels that fail to convert or to measure add nothing; for example, widths 40, 65 and 52 give
// 65.
void iMKRX_VersionLabelView::UpdateMaximumLabelLength() {
  long widest = 0;
  for (USTR_String const& label : m_Labels) {
    PPXA::iPPXA_CFHolder<CFStringRef> const text = LabelText(label);
    Point size = {0, 0};
    SInt16 baseline = 0;
    // size.h is the horizontal extent of the unwrapped text (the false argument).
    if (text.Get() != nullptr && GetThemeTextDimensions(text.Get(), kLabelFont, kThemeStateActive,
                                                        false, &size, &baseline) == noErr)
      widest = std::max(widest, static_cast<long>(size.h));
  }
  m_MaximumLabelLength = widest;
}

// Other commands return eventNotHandledErr so they go on to other handlers; a matrix-changed
// command without an origin is still handled but leaves the offset as it was.
OSStatus iMKRX_VersionLabelView::DoCommandProcess(PPx::SysCarbonEvent& event, HICommand& command,
                                                  UInt32, UInt32) {
  if (command.commandID != MKRX_VersionMatrixView::kMatrixViewChanged)
    return eventNotHandledErr;
  HIPoint origin = CGPointMake(0, 0);
  if (event.GetParameter(kEventParamOrigin, typeHIPoint, origin) == noErr) {
    // The subclass picks the coordinate; the fraction is truncated.
    m_ScrollOffset = static_cast<long>(AxisOf(origin));
    SetNeedsDisplay();
  }
  return noErr;
}

// Every exception is turned into a status here, so none leaves the event handler.
OSStatus iMKRX_VersionLabelView::DoControlDraw(PPx::SysCarbonEvent&, ControlRef, ControlPartCode,
                                               RgnHandle, CGContextRef context) {
  try {
    HIRect const frame = Frame();
    // Rect is top, left, bottom, right: the placard fills the view in its own coordinates.
    Rect const placard = {0, 0, static_cast<short>(frame.size.height),
                          static_cast<short>(frame.size.width)};
    DrawThemePlacard(&placard, IsActive() ? kThemeStateActive : kThemeStateInactive);
    short depth = 1;
    bool const colour = MKRX_Utils::GetColorDepth(GetWindowPort(GetSysWindow()), depth);
    m_Text.SetTextColor(kLabelTextColor, depth, colour);
    // Without a CG context the placard is still drawn, but no labels are.
    if (context != nullptr) {
      MKRX_DrawContext drawing(context);
      DrawLabels(drawing);
    }
    return noErr;
  } catch (...) {
    return PPXA::LogCaughtException(ClassName());
  }
}

// A label whose conversion fails draws nothing.
void iMKRX_VersionLabelView::DrawLabel(CGContextRef context, USTR_String const& label) const {
  PPXA::iPPXA_CFHolder<CFStringRef> const held = LabelText(label);
  if (held.Get() != nullptr)
    m_Text.DrawText(context, held.Get(), m_LabelLength, kTruncateMiddle);
}

// For example, ascent 9 and descent 3 give height 12 and descent 3.
void iMKRX_VersionLabelView::TextMetrics(long& height, long& descent) const {
  long ascent = 0;
  descent = 0;
  m_Text.GetTextMetrics(&ascent, &descent);
  height = ascent + descent;
}
