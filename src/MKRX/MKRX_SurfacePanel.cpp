/*
 * Lays out one surface's header row from a nib: a name text, an opacity slider and a density
 * reading, rearranged whenever the panel's width or information mode changes. The constructor
 * measures the long names, the short names and the widest reading once, so that each layout only
 * chooses among stored widths. Slider moves set the surface's opacity and broadcast a message.
 * Opacity changes coming from the sheet view move the slider, and m_Reflecting keeps that set from
 * being heard as a user move. RegisterMessageCallbacks wires both directions between the panel and
 * a sheet view.
 */
#include "MKRX/MKRX_SurfacePanel.h"

#include "GLIB/GLIB_LogMessage.h"
#include "IMPN/IMPN_Surface.h"
#include "MKRX/MKRX_SheetView.h"
#include "PPXA/PPXA_ViewFromNib.h"
#include "USTR/USTR_LocalizedString.h"
#include "USTR/USTR_String.h"

#include <HIToolbox/Appearance.h>

#include <algorithm>
#include <cstdio>

namespace {

// Control IDs of the nib's views, each looked up under the panel's root view.
constexpr ControlID kSurfacePanelID = {0x53726650, 0};  // 'SrfP'
constexpr ControlID kSurfaceText = {0x53726654, 0};     // 'SrfT'
constexpr ControlID kOpacitySlider = {0x536C6472, 0};   // 'Sldr'
constexpr ControlID kInfoText = {0x496E666F, 0};        // 'Info'
// At kWideEnough and above, the long name shows outside information mode, and the slider shows in
// information mode. Outside information mode, the slider needs only kSliderRoom.
constexpr CGFloat kWideEnough = 138;
constexpr CGFloat kSliderRoom = 113;
// Floors for the slider's left edges and for the text widths, whatever the measured names come to.
constexpr long kShortSliderLeft = 45;
constexpr long kShortTextWidth = 30;
constexpr long kInfoTextWidth = 50;
constexpr CGFloat kGap = 4;
// The room the info text keeps for the surface's summed reading: ten plates at full ink.
constexpr wchar_t kWidestReading[] = L"1000.0 %";

// The width a text takes in the system font, which static texts show: what it needs to show whole.
long TextWidth(USTR_String const& text) {
  // The converted string is released whether or not measuring succeeds. A failed conversion or
  // measurement gives 0, which the callers' floors then override.
  CFStringRef cf = USTR_UStringToCFString(text);
  Point size = {0, 0};
  SInt16 baseline = 0;
  const bool measured = cf && GetThemeTextDimensions(cf, kThemeSystemFont, kThemeStateActive, false,
                                                     &size, &baseline) == noErr;
  if (cf)
    CFRelease(cf);
  return measured ? size.h + 2 : 0;
}

// The x of the control's right edge, in its parent view's coordinates.
CGFloat RightOf(MCTL_Control& control) {
  HIRect frame = CGRectMake(0, 0, 0, 0);
  HIViewGetFrame(control.GetView(), &frame);
  return frame.origin.x + frame.size.width;
}

// Only the width changes; origin and height are kept. A control without a view is left alone.
void SetWidth(MCTL_Control& control, CGFloat width) {
  HIViewRef view = control.GetView();
  if (view == nullptr)
    return;
  HIRect frame = CGRectMake(0, 0, 0, 0);
  HIViewGetFrame(view, &frame);
  frame.size.width = width;
  HIViewSetFrame(view, &frame);
}

}  // namespace

MKRX_SurfacePanel::MKRX_SurfacePanel() {
  ControlRef view = nullptr;
  // Without the nib view the constructor logs and returns before attaching. No controls are then
  // found and no doers are installed, HasView() stays false, and SetSurface and SetInfoModeEnabled
  // skip the layout.
  if (PPXA::CreateViewFromNib(CFSTR("MKRX_Resources"), CFSTR("Surface Panel"), kSurfacePanelID,
                              &view) != noErr ||
      view == nullptr) {
    GLIB_LogMessage::Log(GLIB_SEVERITY_ERROR, "The surface panel's nib view is missing", __FILE__,
                         __LINE__);
    return;
  }
  Attach(view);
  CFRelease(view);
  InitControls();
  // The drawing and bounds handlers are installed only after the controls are attached and
  // measured.
  PPx::ControlDrawDoer::Install(SysEventTarget());
  InstallBoundsChangedDoer();
}

MKRX_SurfacePanel::~MKRX_SurfacePanel() {
  // The listeners keep the dispatcher otherwise.
  GLIB_MessageDispatcher::UnregisterAll();
}

void MKRX_SurfacePanel::InitControls() {
  HIViewRef root = GetSysView();
  auto find = [root](ControlID const& id) {
    HIViewRef found = nullptr;
    HIViewFindByID(root, id, &found);
    return found;
  };
  if (HIViewRef text = find(kSurfaceText))
    m_SurfaceText.Attach(text);
  if (HIViewRef slider = find(kOpacitySlider))
    m_OpacitySlider.Attach(slider);
  if (HIViewRef info = find(kInfoText)) {
    m_InfoText.Attach(info);
    m_InfoText.SetControlVisible(false);  // shown in information mode only
  }
  // Value changes of the slider are routed to DoSliderValueChanged.
  m_OpacitySlider.Register(new GLIB_Callback<MKRX_SurfacePanel, UCTL_ControlValueChangedMessage>(
      this, &MKRX_SurfacePanel::DoSliderValueChanged));
  // The wider of the two long names decides where the slider starts.
  long widest = 0;
  if (HIViewRef text = m_SurfaceText.GetView()) {
    for (CFStringRef key :
         {CFSTR("CKRX_SurfaceLongNameBack"), CFSTR("CKRX_SurfaceLongNameFront")}) {
      // Each long name is set in turn and the control's best rect measured. The text is left
      // showing the front name until the first layout sets the right one.
      m_SurfaceText.SetControlText(iUSTR_GetLocalizedString(key));
      Rect best = {0, 0, 0, 0};
      SInt16 baseline = 0;
      GetBestControlRect(text, &best, &baseline);
      widest = std::max<long>(widest, best.right - best.left);
    }
    // Set only when the text view exists; otherwise the default of 75 stays.
    m_LongTextWidth = widest;
  }
  // The short names and the readings keep the room they need, so that neither shows cut.
  m_ShortTextWidth = std::max(
      {kShortTextWidth, TextWidth(iUSTR_GetLocalizedString(CFSTR("CKRX_SurfaceShortNameBack"))),
       TextWidth(iUSTR_GetLocalizedString(CFSTR("CKRX_SurfaceShortNameFront")))});
  // The reading is measured at its widest form, so the info text keeps one width as the density
  // changes.
  m_InfoTextWidth = std::max(kInfoTextWidth, TextWidth(USTR_String(kWidestReading)));
  // The slider starts 10 past the measured text. A long name 90 wide puts the wide-layout slider
  // at 100, while a short name 20 wide still gives the floor of 45.
  m_SliderLeftEdge = std::max(m_LongTextWidth + 10, kShortSliderLeft);
  m_ShortSliderLeft = std::max(m_ShortTextWidth + 10, kShortSliderLeft);
}

// The new surface's opacity is shown at once, and the row is laid out again because front and back
// names differ in text and width.
void MKRX_SurfacePanel::SetSurface(IMPN_Surface* surface, bool isFront) {
  m_Surface = surface;
  m_Front = isFront;
  ShowSurfaceOpacity();
  if (HasView())
    AdjustControlBoundsAndVisibility(GetFrame().size.width);
}

void MKRX_SurfacePanel::ShowSurfaceOpacity() {
  // With no surface, the slider keeps whatever value it last showed.
  if (m_Surface == nullptr)
    return;
  // The slider reports the set as a move: not heard as the user's.
  m_Reflecting = true;
  // The opacity is shown as an integer, the same 0 to 100 range that DoSliderValueChanged accepts.
  m_OpacitySlider.SetControlValue(static_cast<long>(m_Surface->GetOpacity()));
  m_Reflecting = false;
}

void MKRX_SurfacePanel::RegisterMessageCallbacks(MKRX_SheetView* view) {
  // Two directions: the sheet view's opacity messages move this slider, and the panel's broadcast
  // after a slider move reaches the sheet view.
  view->Register(new GLIB_Callback<MKRX_SurfacePanel, MKRX_SurfaceOpacityChangedMessage>(
      this, &MKRX_SurfacePanel::DoSurfaceOpacityChanged));
  Register(new GLIB_Callback<MKRX_SheetView, MKRX_SurfaceOpacityChangedMessage>(
      view, &MKRX_SheetView::DoSurfaceOpacityChanged));
}

void MKRX_SurfacePanel::SetInfoModeEnabled(bool enabled) {
  m_InfoMode = enabled;
  // Any earlier reading becomes a dash until RefreshInkDensity supplies one, whether the mode
  // turns on or off.
  m_InfoText.SetControlText(USTR_String(L"-"));
  if (HasView())
    AdjustControlBoundsAndVisibility(GetFrame().size.width);
}

void MKRX_SurfacePanel::RefreshInkDensity(float density) {
  m_InkDensity = density;
  char text[32];
  // The density is a fraction. For example, 0.253 shows as "  25.3 %": the number padded to six
  // characters, then a space and the percent sign.
  std::snprintf(text, sizeof text, "%6.1f %%", static_cast<double>(density) * 100);
  m_InfoText.SetControlText(USTR_NStringToUString(std::string(text)));
}

void MKRX_SurfacePanel::DoSliderValueChanged(UCTL_ControlValueChangedMessage const& message) {
  // Sets made by ShowSurfaceOpacity are ignored, so a change coming from the sheet view is not
  // broadcast back to it.
  if (m_Reflecting)
    return;
  // A value outside 0 to 100 leaves the opacity as it was, yet the message is still broadcast.
  if (m_Surface && message.Value() >= 0 && message.Value() <= 100)
    m_Surface->SetOpacity(static_cast<std::uint32_t>(message.Value()));
  BroadcastMessage(MKRX_SurfaceOpacityChangedMessage());
}

void MKRX_SurfacePanel::DoSurfaceOpacityChanged(MKRX_SurfaceOpacityChangedMessage const&) {
  ShowSurfaceOpacity();
}

void MKRX_SurfacePanel::AdjustControlBoundsAndVisibility(CGFloat width) {
  // Example: at width 120 outside information mode, the slider shows with the short name. In
  // information mode at the same width, the slider hides until the width reaches 138.
  bool const wide = width >= kWideEnough;
  m_OpacitySlider.SetControlVisible(m_InfoMode ? wide : width >= kSliderRoom);
  bool const longName = !m_InfoMode && wide;
  m_SurfaceText.SetControlText(iUSTR_GetLocalizedString(
      longName
          ? (m_Front ? CFSTR("CKRX_SurfaceLongNameFront") : CFSTR("CKRX_SurfaceLongNameBack"))
          : (m_Front ? CFSTR("CKRX_SurfaceShortNameFront") : CFSTR("CKRX_SurfaceShortNameBack"))));
  SetWidth(m_SurfaceText, static_cast<CGFloat>(longName ? m_LongTextWidth : m_ShortTextWidth));
  // The slider's left edge follows the layout the width picked; in information mode it moves past
  // the reading instead.
  long x = wide ? m_SliderLeftEdge : m_ShortSliderLeft;
  if (m_InfoMode && m_InfoText.GetView() && m_SurfaceText.GetView()) {
    // The reading follows the short name.
    HIRect info = CGRectMake(0, 0, 0, 0);
    HIViewGetFrame(m_InfoText.GetView(), &info);
    // The reading sits kGap right of the name text, whose width was set just above, so this step
    // must follow SetWidth.
    info.origin.x = RightOf(m_SurfaceText) + kGap;
    info.size.width = static_cast<CGFloat>(m_InfoTextWidth);
    HIViewSetFrame(m_InfoText.GetView(), &info);
    x = static_cast<long>(RightOf(m_InfoText) + kGap);
  }
  if (HIViewRef slider = m_OpacitySlider.GetView()) {
    HIRect frame = CGRectMake(0, 0, 0, 0);
    HIViewGetFrame(slider, &frame);
    frame.origin.x = static_cast<CGFloat>(x);
    // The slider fills the rest of the row, less 6 on the right. At width 200 with x at 95, it is
    // 99 wide.
    frame.size.width = width - static_cast<CGFloat>(x) - 6;
    HIViewSetFrame(slider, &frame);
  }
  m_InfoText.SetControlVisible(m_InfoMode);
}

OSStatus MKRX_SurfacePanel::DoControlBoundsChanged(PPx::SysCarbonEvent&, ControlRef control,
                                                   UInt32 attributes, const HIRect&,
                                                   const HIRect& current) {
  // Subviews' changes come up here too.
  if (control != GetSysView())
    return eventNotHandledErr;
  // A move without a size change leaves the layout as it is.
  if (attributes & kControlBoundsChangeSizeChanged)
    AdjustControlBoundsAndVisibility(current.size.width);
  return noErr;
}

OSStatus MKRX_SurfacePanel::DoControlDraw(PPx::SysCarbonEvent&, ControlRef, ControlPartCode,
                                          RgnHandle, CGContextRef context) {
  if (context == nullptr)
    return noErr;
  HIRect frame = GetFrame();
  // The frame is moved to the origin so the outline is stroked in the panel's own coordinates.
  frame.origin = CGPointMake(0, 0);
  CGContextSaveGState(context);
  const CGFloat grey = static_cast<CGFloat>(0xBBBB) / 0xFFFF;
  CGContextSetRGBStrokeColor(context, grey, grey, grey, 1);
  CGContextStrokeRect(context, frame);
  CGContextRestoreGState(context);
  return noErr;
}
