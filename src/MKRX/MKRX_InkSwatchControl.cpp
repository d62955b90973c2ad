/*
 * Implements the swatch as a custom HIView subclass. Register records the class,
 * HIObjectEventHandler passes each event to the instance, and InitializeHIObject installs the
 * doers that route drawing, hit testing, tracking, part regions, sizing and control data to the Do
 * methods. The first swatch constructed loads the shared unknown-ink icon. A click runs
 * DoControlTrack, which highlights when the press is in the well, and then DoControlHit, which
 * opens the picker or restores the original colour. Colour setters store the value, ask for a
 * redraw and send 'InkS'.
 */
#include "MKRX/MKRX_InkSwatchControl.h"

#include "IMPN/IMPN_ColorDatabase.h"
#include "MKRX/MKRX_Signatures.h"
#include "MKRX/MKRX_Utils.h"
#include "PPXA/iPPXA_CustomView.h"
#include "UMAC/UMAC_CGContext.h"
#include "UMAC/UMAC_ColorPicker.h"
#include "UMAC/UMAC_QDRect.h"

#include <HIToolbox/Appearance.h>
#include <HIToolbox/CarbonEvents.h>
#include <HIToolbox/Events.h>

namespace {

// DoControlGetData answers a kControlKindTag query with this kind.
constexpr ControlKind kInkSwatchControlKind = {0x496E6B53, 0x496E6B53};  // 'InkS' 'InkS'
// Looked up under the application's creator code when the first swatch is constructed.
constexpr OSType kUnknownInkIcon = 0x3F496E6B;                           // '?Ink'
// Passed to the picker as both the input and the output space, so a pick starts and ends in the
// same space.
constexpr OSType kCMYKSpace = 0x434D594B;                                // 'CMYK'
constexpr OSType kRGBSpace = 0x52474220;                                 // 'RGB '
// On a 24 x 24 swatch the well is 18 x 18 at (3, 3), and its reported region, inset 5 more, is 8 x
// 8 at (8, 8).
constexpr CGFloat kWellInset = 3;
constexpr CGFloat kWellRegionInset = 5;

// The HIObject events handed to iPPXA_RegisterCustomViewClass along with HIObjectEventHandler.
const EventTypeSpec kFactoryEvents[3] = {{kEventClassHIObject, kEventHIObjectConstruct},
                                         {kEventClassHIObject, kEventHIObjectInitialize},
                                         {kEventClassHIObject, kEventHIObjectDestruct}};

// Maps a 16-bit QuickDraw channel from 0...65535 onto 0...1; 0x8000 gives about 0.5.
CGFloat Unit(unsigned short channel) {
  return static_cast<CGFloat>(channel) / 65535;
}

// Fills opaquely with alpha 1, closing the path back to a.
void FillTriangle(CGContextRef context, RGBColor const& colour, CGPoint a, CGPoint b, CGPoint c) {
  CGContextSetRGBFillColor(context, Unit(colour.red), Unit(colour.green), Unit(colour.blue), 1);
  CGContextBeginPath(context);
  CGContextMoveToPoint(context, a.x, a.y);
  CGContextAddLineToPoint(context, b.x, b.y);
  CGContextAddLineToPoint(context, c.x, c.y);
  CGContextClosePath(context);
  CGContextFillPath(context);
}

}  // namespace

// Shared by every swatch; it stays empty until an icon lookup succeeds.
UMAC_IconRef MKRX_InkSwatchControl::sm_UnknownInkIcon;

// Stores the class reference in sm_ClassRef, which IsRegistered tests; kRegisterFailed is the text
// given for a failed registration.
void MKRX_InkSwatchControl::Register() {
  PPXA::iPPXA_RegisterCustomViewClass(kClassID, HIObjectEventHandler, kFactoryEvents, nullptr,
                                      &sm_ClassRef, kRegisterFailed);
}

// userData is the swatch instance; the shared helper dispatches the construct, initialize and
// destruct events.
OSStatus MKRX_InkSwatchControl::HIObjectEventHandler(EventHandlerCallRef, EventRef event,
                                                     void* userData) {
  return PPXA::iPPXA_HandleCustomViewEvent(event, static_cast<MKRX_InkSwatchControl*>(userData));
}

// The class ID string is created on each call and released by the holder when the call returns.
MKRX_InkSwatchControl* MKRX_InkSwatchControl::FromView(HIViewRef view) {
  if (view == nullptr)
    return nullptr;
  PPXA::iPPXA_CFHolder<CFStringRef> const id(
      CFStringCreateWithCString(nullptr, kClassID, kCFStringEncodingUTF8));
  return static_cast<MKRX_InkSwatchControl*>(
      HIObjectDynamicCast(reinterpret_cast<HIObjectRef>(view), id.Get()));
}

std::unique_ptr<MKRX_InkSwatchControl> MKRX_InkSwatchControl::MakeInstance() {
  return std::make_unique<MKRX_InkSwatchControl>();
}

MKRX_InkSwatchControl::MKRX_InkSwatchControl() {
  // Only a successful lookup fills the icon, so after a failure each later constructor tries
  // again, and drawing meanwhile leaves the unknown well blank.
  if (sm_UnknownInkIcon.Get() == nullptr) {
    IconRef icon = nullptr;
    if (GetIconRef(kOnSystemDisk, kMKRX_Creator, kUnknownInkIcon, &icon) == noErr)
      sm_UnknownInkIcon.Reset(icon);
  }
}

void MKRX_InkSwatchControl::InitializeHIObject() {
  // Every doer is installed on the view's own event target; a Do method whose doer is missing here
  // is never called.
  EventTargetRef target = SysEventTarget();
  PPx::ControlDrawDoer::Install(target);
  PPx::ControlHitTestDoer::Install(target);
  PPx::ControlHitDoer::Install(target);
  PPx::ControlTrackDoer::Install(target);
  PPx::ControlGetPartRegionDoer::Install(target);
  PPx::ControlGetOptimalBoundsDoer::Install(target);
  PPx::ControlGetSizeConstraintsDoer::Install(target);
  PPXA::ControlGetDataDoer::Install(target);
  PPXA::ControlSetDataDoer::Install(target);
  PPx::ControlSetFocusPartDoer::Install(target);
  InstallBoundsChangedDoer();
  PPx::ControlHiliteChangedDoer::Install(target);
  PPx::ControlActivateDoer::Install(target);
  PPx::ControlDeactivateDoer::Install(target);
  PPx::ControlEnabledStateChangedDoer::Install(target);
}

// The colour is stored before the command goes out, so a handler reading GetSwatchColor already
// sees the new value.
void MKRX_InkSwatchControl::SetSwatchColor(RGBColor const& colour) {
  m_SwatchColor = colour;
  SetNeedsDisplay();
  SendColorChangedCommandEvent();
}

void MKRX_InkSwatchControl::SetOriginalColor(RGBColor const& colour) {
  m_OriginalColor = colour;
  // The next draw shows the two triangles instead of the unknown-ink icon.
  m_InkUnknown = false;
  SetNeedsDisplay();
  SendColorChangedCommandEvent();
}

void MKRX_InkSwatchControl::SetCMYKRecipe(CMCMYKColor const& recipe) {
  m_CMYKRecipe = recipe;
  // From now on PickColor opens in CMYK.
  m_HasCMYKRecipe = true;
}

void MKRX_InkSwatchControl::SetInkUnknown(unsigned char unknown) {
  // Any nonzero value means unknown.
  m_InkUnknown = unknown != 0;
  SetNeedsDisplay();
}

HIRect MKRX_InkSwatchControl::GetControlPartBounds(ControlPartCode part) const {
  HIRect bounds = CGRectMake(0, 0, 0, 0);
  // Any other part gets a zero rectangle.
  if (part != kWellPart && !PPXA::iPPXA_IsWholeViewPart(part))
    return bounds;
  HIViewGetBounds(GetSysView(), &bounds);
  // A 20 x 16 view gives a 14 x 10 well at (3, 3).
  return part == kWellPart ? CGRectInset(bounds, kWellInset, kWellInset) : bounds;
}

void MKRX_InkSwatchControl::SendColorChangedCommandEvent() {
  // The command carries only its ID, so a handler has to read the colour from the swatch itself.
  HICommand command{};
  command.commandID = kCommand;
  PPx::SysCarbonEvent process;
  process.MakeEvent(kEventClassCommand, kEventCommandProcess);
  process.SetParameter(kEventParamDirectObject, typeHICommand, command);
  process.Send(SysEventTarget());
}

OSStatus MKRX_InkSwatchControl::DoControlDraw(PPx::SysCarbonEvent&, ControlRef control,
                                              ControlPartCode, RgnHandle, CGContextRef context) {
  ThemeButtonDrawInfo info{};
  info.state = IsControlActive(control) ? kThemeStateActive : kThemeStateInactive;
  // The button looks pressed only while the whole-view part is highlighted, as DoControlTrack sets
  // it.
  if (GetControlHilite(control) == PPXA::kiPPXA_WholeViewPart)
    info.state |= kThemeStatePressed;
  info.value = 0;
  info.adornment =
      GetFocusPart() == PPXA::kiPPXA_WholeViewPart ? kThemeAdornmentFocus : kThemeAdornmentNone;
  const UMAC_QDRect button(GetControlPartBounds(PPXA::kiPPXA_WholeViewPart));
  DrawThemeButton(&button, kThemeSmallBevelButton, &info, nullptr, nullptr, nullptr, 0);
  // Without a context, only the theme button is drawn.
  if (context == nullptr)
    return noErr;
  const HIRect well = GetControlPartBounds(kWellPart);
  CGContextSaveGState(context);
  if (m_InkUnknown) {
    // Icons are drawn like images, first row at the larger y: mirror the flipped view back.
    HIRect frame = CGRectMake(0, 0, 0, 0);
    HIViewGetFrame(control, &frame);
    UMAC_CGContext flipped(context, false);
    CGContextTranslateCTM(context, 0, frame.size.height);
    flipped.MirrorAboutXAxis();
    // The icon rectangle is the well grown by 1 point on each side.
    const HIRect iconRect = CGRectInset(well, -1, -1);
    if (sm_UnknownInkIcon.Get())
      PlotIconRefInContext(context, &iconRect, kAlignAbsoluteCenter, kTransformNone, nullptr, 0,
                           sm_UnknownInkIcon.Get());
  } else {
    // With antialiasing off, the two triangles meet along the shared diagonal without blended edge
    // pixels.
    CGContextSetShouldAntialias(context, false);
    const CGFloat left = CGRectGetMinX(well), right = CGRectGetMaxX(well);
    const CGFloat top = CGRectGetMinY(well), bottom = CGRectGetMaxY(well);
    // In the flipped view the minimum y is the top, so the original colour fills the upper-left
    // half; the second triangle shares the diagonal from top right to bottom left.
    FillTriangle(context, m_OriginalColor, CGPointMake(left, top), CGPointMake(left, bottom),
                 CGPointMake(right, top));
    FillTriangle(context, m_SwatchColor, CGPointMake(right, bottom), CGPointMake(right, top),
                 CGPointMake(left, bottom));
  }
  CGContextRestoreGState(context);
  return noErr;
}

OSStatus MKRX_InkSwatchControl::DoControlHitTest(PPx::SysCarbonEvent&, ControlRef, HIPoint where,
                                                 ControlPartCode& part) {
  // The frame is moved to the origin to match the view-local point, so any point in the view hits,
  // well or not.
  HIRect frame = GetFrame();
  frame.origin = CGPointMake(0, 0);
  part = CGRectContainsPoint(frame, where) ? PPXA::kiPPXA_WholeViewPart
                                           : ControlPartCode(kControlNoPart);
  return noErr;
}

OSStatus MKRX_InkSwatchControl::DoControlHit(PPx::SysCarbonEvent&, ControlRef, ControlPartCode,
                                             UInt32 modifiers) {
  // Option-click restores the original colour without opening the picker.
  if (modifiers & optionKey) {
    // An ink without an original colour has nothing to return to.
    if (!m_InkUnknown)
      SetSwatchColor(m_OriginalColor);
    return noErr;
  }
  PickColor();
  return noErr;
}

void MKRX_InkSwatchControl::PickColor() {
  PickerMenuItemInfo menu = MKRX_Utils::ColorPickerEditMenu();
  const Point defaultPlace{0, 0};
  bool chosen = false;
  CMColor colour{};
  if (m_HasCMYKRecipe) {
    colour.cmyk = m_CMYKRecipe;
    // An error or a cancelled pick returns with nothing changed.
    if (UMAC_ColorPicker::PickColor(colour, kCMYKSpace, kCMYKSpace, chosen, menu, "", 0, 0,
                                    defaultPlace) != noErr ||
        !chosen)
      return;
    IMPN_CMYKColor16 cmyk(colour.cmyk.cyan, colour.cmyk.magenta, colour.cmyk.yellow,
                          colour.cmyk.black);
    // The chosen CMYK is converted through the colour database to 8-bit RGB and then widened to an
    // RGBColor for display.
    const RGBColor converted = MKRX_Utils::RGB8ToRGBColor(IMPN_ColorDatabase::IMPNCMYKToRGB(cmyk));
    // The recipe is stored before SetSwatchColor sends 'InkS', so handlers see the new recipe
    // together with the new colour.
    SetCMYKRecipe(colour.cmyk);
    SetSwatchColor(converted);
    return;
  }
  // The RGB picker starts from the colour now shown, not from the original.
  colour.rgb = CMRGBColor{m_SwatchColor.red, m_SwatchColor.green, m_SwatchColor.blue};
  // The picked colour is used as RGB: it comes back in RGB.
  if (UMAC_ColorPicker::PickColor(colour, kRGBSpace, kRGBSpace, chosen, menu, "", 0, 0,
                                  defaultPlace) != noErr ||
      !chosen)
    return;
  SetSwatchColor(RGBColor{colour.rgb.red, colour.rgb.green, colour.rgb.blue});
}

OSStatus MKRX_InkSwatchControl::DoControlTrack(PPx::SysCarbonEvent&, ControlRef control,
                                               const CGPoint& where, UInt32, ControlActionUPP,
                                               ControlPartCode& part) {
  // The highlight is set only when the press lands in the well, while the reported part is always
  // the whole view.
  if (CGRectContainsPoint(GetControlPartBounds(kWellPart), where))
    HiliteControl(control, PPXA::kiPPXA_WholeViewPart);
  part = PPXA::kiPPXA_WholeViewPart;
  // Returning eventNotHandledErr passes the event on to the next handler.
  return eventNotHandledErr;
}

OSStatus MKRX_InkSwatchControl::DoControlGetPartRegion(PPx::SysCarbonEvent&, ControlRef,
                                                       ControlPartCode part, RgnHandle region) {
  // A null region is rejected before any part is examined.
  if (region == nullptr)
    return paramErr;
  // The well's region is inset a further 5 points inside the well bounds.
  if (part == kWellPart) {
    const UMAC_QDRect rect(
        CGRectInset(GetControlPartBounds(kWellPart), kWellRegionInset, kWellRegionInset));
    RectRgn(region, &rect);
    return noErr;
  }
  // Any part other than the well and the whole-view parts gets an empty region and an invalid-part
  // code.
  if (!PPXA::iPPXA_IsWholeViewPart(part)) {
    SetEmptyRgn(region);
    return PPXA::kiPPXA_InvalidPartCode;
  }
  const UMAC_QDRect rect(GetControlPartBounds(part));
  RectRgn(region, &rect);
  return noErr;
}

OSStatus MKRX_InkSwatchControl::DoControlGetOptimalBounds(PPx::SysCarbonEvent&, ControlRef,
                                                          HIRect& bounds, SInt16&) {
  // A fixed 16 x 16; the baseline is left as it came.
  bounds = CGRectMake(0, 0, 16, 16);
  return noErr;
}

OSStatus MKRX_InkSwatchControl::DoControlGetSizeConstraints(PPx::SysCarbonEvent&, ControlRef,
                                                            HISize& minimum, HISize& maximum) {
  // Only the minimum width and the maximum height are set, both to 16; the other two fields keep
  // whatever the caller put in them.
  minimum.width = 16;
  maximum.height = 16;
  return noErr;
}

OSStatus MKRX_InkSwatchControl::DoControlGetData(PPx::SysCarbonEvent&, ControlRef, ControlPartCode,
                                                 ResType tag, Ptr buffer, Size& size) {
  // Only the control-kind tag is answered; every other tag goes on to the next handler.
  if (tag != kControlKindTag)
    return eventNotHandledErr;
  // A size query (no buffer) is answered too.
  return PPXA::iPPXA_AnswerControlData(&kInkSwatchControlKind, sizeof kInkSwatchControlKind, buffer,
                                       size);
}

OSStatus MKRX_InkSwatchControl::DoControlSetData(PPx::SysCarbonEvent&, ControlRef, ControlPartCode,
                                                 ResType, Ptr, Size) {
  // No data can be set on a swatch through this path.
  return eventNotHandledErr;
}
