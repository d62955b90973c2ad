/*
 * Implements a Carbon custom view that shows a colour in a small bevel button, opens the colour
 * picker on a click or the space key, drags its colour out as a 'colr' flavour and takes a colour
 * dropped on it. Register sets up the class, and HIObjectEventHandler passes each HIObject event
 * to the instance given as user data. InstallEventHandlers routes the control events to the Do*
 * methods. Whether a drop is accepted is decided by GetColorFromDrag, which caches one answer per
 * DragRef in a file-level record shared by every swatch; drag leave and drag receive clear that
 * record. A colour change from the picker, a drop or SetSwatchColor redraws and sends a command
 * event, while DoControlSetData only redraws.
 */
#include "PPXA/PPXA_ColorSwatch.h"

#include "PPXA/PPXA_DragTask.h"
#include "PPXA/PPXA_ViewUtils.h"
#include "PPXA/iPPXA_CFHolder.h"
#include "PPXA/iPPXA_CustomView.h"

#include "UMAC/UMAC_QDRect.h"

#include <array>
#include <cstring>

namespace PPXA {

const char kColorSwatchViewClassID[] = "com.nolt.PPXA.ColorSwatch";
// DoControlGetData returns this value for kControlKindTag; the signature and the kind hold the
// same four characters.
const ControlKind kColorSwatchControlKind = {0x63537768, 0x63537768};  // 'cSwh'

// These are the three HIObject events the class's handler takes: construct, initialize and
// destruct.
const EventTypeSpec ColorSwatch::kFactoryEvents[3] = {
    {kEventClassHIObject, kEventHIObjectConstruct},
    {kEventClassHIObject, kEventHIObjectInitialize},
    {kEventClassHIObject, kEventHIObjectDestruct}};
// Null until Register fills it in.
HIObjectClassRef ColorSwatch::sm_ClassRef = nullptr;

namespace {

// The well is inset 5 points on each side of the view, so a 30 x 20 view has a 20 x 10 well.
constexpr CGFloat kWellInset = 5;
// The ring that shows an accepted drop is drawn 2 points inside the view bounds.
constexpr CGFloat kRingInset = 2;
constexpr std::size_t kDragImageSide = 10;
// Each RGBA pixel takes 4 bytes, so a row is 40 bytes and the whole buffer is 400 bytes.
constexpr std::size_t kDragImageRowBytes = 4 * kDragImageSide;

// What GetColorFromDrag answered last, for which drag.
struct DragAnswer {
  // A null drag means no answer is cached, so the next query scans its drag.
  DragRef drag = nullptr;
  bool hasColor = false;
  RGBColor color{0, 0, 0};
};
// Shared by every swatch in the process and reset by ForgetLastDrag.
DragAnswer g_LastDrag;

// The first 'colr' flavour of 6 bytes among the drag's items; false without one.
bool FindColorFlavor(DragRef drag, RGBColor* color) {
  // Items and flavours are numbered from 1. An item whose reference or flavour count can't be read
  // is skipped, and a flavour is used only when its type matches and it has exactly
  // sizeof(RGBColor) bytes. *color is written only on success.
  UInt16 items = 0;
  CountDragItems(drag, &items);
  for (UInt16 i = 1; i <= items; ++i) {
    DragItemRef item = 0;
    UInt16 flavors = 0;
    if (GetDragItemReferenceNumber(drag, i, &item) != noErr ||
        CountDragItemFlavors(drag, item, &flavors) != noErr)
      continue;
    for (UInt16 f = 1; f <= flavors; ++f) {
      FlavorType type = 0;
      Size size = 0;
      if (GetFlavorType(drag, item, f, &type) != noErr || type != kColorSwatchDragFlavor ||
          GetFlavorDataSize(drag, item, type, &size) != noErr ||
          size != static_cast<Size>(sizeof(RGBColor)))
        continue;
      RGBColor found{0, 0, 0};
      // The size is checked again after the read because GetFlavorData reports how many bytes it
      // actually copied.
      if (GetFlavorData(drag, item, type, &found, &size, 0) == noErr &&
          size == static_cast<Size>(sizeof found)) {
        *color = found;
        return true;
      }
    }
  }
  return false;
}

// Maps a 16-bit channel to the 0..1 range Core Graphics uses, for example 65535 to 1.0 and 0 to
// 0.0.
CGFloat Unit(UInt16 channel) {
  return channel / CGFloat(65535);
}

// The drag image: a 10 x 10 square of the colour in a black frame. Its pixels live in one buffer
// kept for the process (a drag is modal, so one image at a time uses it).
CGImageRef NewColorDragImage(const RGBColor& color) {
  // The data provider is created without a release callback and points straight at this buffer, so
  // the buffer has to outlive the image; this is why it is static. Zeroing it clears the previous
  // image to transparent black.
  static std::array<UInt8, kDragImageRowBytes * kDragImageSide> pixels;
  pixels.fill(0);
  iPPXA_CFHolder<CGColorSpaceRef> rgb(CGColorSpaceCreateDeviceRGB());
  iPPXA_CFHolder<CGContextRef> context(
      CGBitmapContextCreate(pixels.data(), kDragImageSide, kDragImageSide, 8, kDragImageRowBytes,
                            rgb.Get(), kCGImageAlphaPremultipliedLast));
  // A null result means the drag has no image; the ColorDragTask constructor then skips
  // SetDragImage.
  if (context.Get() == nullptr)
    return nullptr;
  const CGRect square = CGRectMake(0, 0, kDragImageSide, kDragImageSide);
  CGContextSetRGBFillColor(context.Get(), Unit(color.red), Unit(color.green), Unit(color.blue), 1);
  CGContextFillRect(context.Get(), square);
  CGContextSetRGBStrokeColor(context.Get(), 0, 0, 0, 1);
  CGContextStrokeRect(context.Get(), square);
  iPPXA_CFHolder<CGDataProviderRef> provider(
      CGDataProviderCreateWithData(nullptr, pixels.data(), pixels.size(), nullptr));
  return CGImageCreate(kDragImageSide, kDragImageSide, 8, 32, kDragImageRowBytes, rgb.Get(),
                       kCGImageAlphaPremultipliedLast, provider.Get(), nullptr, true,
                       kCGRenderingIntentDefault);
}

// The colour dragged out of a swatch: one item (1) with the colour as 'colr', the image centred
// on the mouse and an empty drag region.
class ColorDragTask : public DragTask {
public:
  // The offset of -5 is half of kDragImageSide, which places the 10 x 10 image centred on the
  // mouse.
  ColorDragTask(const PPx::SysCarbonEvent& event, const RGBColor& color)
      : DragTask(event),
        m_Color(color) {
    if (CGImageRef image = NewColorDragImage(color))
      SetDragImage(image, CGPointMake(-5, -5), kDragOpaqueTranslucency);
  }
  void AddFlavors(DragRef drag) override {
    // Flags are 0. The data is read from m_Color, a member, so the source stays alive for as long
    // as the task lives.
    AddDragItemFlavor(drag, 1, kColorSwatchDragFlavor, &m_Color, sizeof m_Color, 0);
  }

private:
  // A copy of the swatch colour taken when the drag starts, so later changes to the swatch don't
  // alter the dragged flavour.
  RGBColor m_Color;
};

}  // namespace

void ColorSwatch::Register() {
  // Must run before any swatch is created through kColorSwatchViewClassID; the last argument is
  // the message used if registration fails.
  iPPXA_RegisterCustomViewClass(kColorSwatchViewClassID, HIObjectEventHandler, kFactoryEvents,
                                nullptr, &sm_ClassRef,
                                "HIObjectRegisterSubclass( ColorSwatch ) failed");
}

OSStatus ColorSwatch::HIObjectEventHandler(EventHandlerCallRef, EventRef event, void* userData) {
  // userData is the ColorSwatch for the object that receives the event.
  return iPPXA_HandleCustomViewEvent(event, static_cast<ColorSwatch*>(userData));
}

std::unique_ptr<ColorSwatch> ColorSwatch::MakeInstance() {
  return std::make_unique<ColorSwatch>();
}

void ColorSwatch::InstallEventHandlers() {
  // Every handler is installed on the view's own event target.
  EventTargetRef target = SysEventTarget();
  PPx::ControlDrawDoer::Install(target);
  PPx::ControlHitTestDoer::Install(target);
  PPx::ControlHitDoer::Install(target);
  PPx::ControlTrackDoer::Install(target);
  PPx::ControlGetPartRegionDoer::Install(target);
  PPx::ControlGetOptimalBoundsDoer::Install(target);
  PPx::ControlGetSizeConstraintsDoer::Install(target);
  ControlGetDataDoer::Install(target);
  ControlSetDataDoer::Install(target);
  PPx::ControlSetFocusPartDoer::Install(target);
  InstallBoundsChangedDoer();
  // Drag tracking is turned on before the drag enter, leave, within and receive handlers are
  // installed; without it the view receives none of those events.
  SetControlDragTrackingEnabled(GetSysView(), true);
  PPx::ControlDragEnterDoer::Install(target);
  PPx::ControlDragLeaveDoer::Install(target);
  PPx::ControlDragWithinDoer::Install(target);
  PPx::ControlDragReceiveDoer::Install(target);
  PPx::TextInputUnicodeForKeyEventDoer::Install(target);
  PPx::ControlHiliteChangedDoer::Install(target);
  PPx::ControlActivateDoer::Install(target);
  PPx::ControlDeactivateDoer::Install(target);
  PPx::ControlEnabledStateChangedDoer::Install(target);
}

// Behaves like a user change: redraws and sends the colour-changed command.
void ColorSwatch::SetSwatchColor(const RGBColor& color) {
  m_Color = color;
  SetNeedsDisplay();
  SendColorChangedCommandEvent();
}

// The well part gives the bounds inset by kWellInset, a whole-view part gives the full bounds, and
// any other part gives a zero rectangle.
HIRect ColorSwatch::GetControlPartBounds(ControlPartCode part) const {
  HIRect bounds = CGRectMake(0, 0, 0, 0);
  if (part == kColorSwatchWellPart) {
    HIViewGetBounds(GetSysView(), &bounds);
    return CGRectInset(bounds, kWellInset, kWellInset);
  }
  if (iPPXA_IsWholeViewPart(part))
    HIViewGetBounds(GetSysView(), &bounds);
  return bounds;
}

bool ColorSwatch::GetColorFromDrag(DragRef drag, RGBColor* color) {
  // Only a DragRef not seen since the last reset is scanned. Drag enter and drag receive for the
  // same drag therefore share one scan.
  if (drag != g_LastDrag.drag) {
    DragAnswer answer;
    answer.drag = drag;
    answer.hasColor = FindColorFlavor(drag, &answer.color);
    g_LastDrag = answer;
  }
  // A refused drag leaves the caller's colour alone.
  if (g_LastDrag.hasColor && color)
    *color = g_LastDrag.color;
  return g_LastDrag.hasColor;
}

void ColorSwatch::ForgetLastDrag() {
  // After this, a later drag that arrives with the same DragRef value is scanned afresh rather
  // than given a stale answer.
  g_LastDrag = DragAnswer();
}

OSStatus ColorSwatch::DoControlDraw(PPx::SysCarbonEvent&, ControlRef control, ControlPartCode,
                                    RgnHandle, CGContextRef context) {
  ThemeButtonDrawInfo info{};
  // Builds the theme state: active or inactive, plus pressed while DoControlTrack has the
  // whole-view part hilited, plus a focus adornment when that part has focus.
  info.state = IsControlActive(control) ? kThemeStateActive : kThemeStateInactive;
  if (GetControlHilite(control) == kiPPXA_WholeViewPart)
    info.state |= kThemeStatePressed;
  info.value = 0;
  info.adornment =
      GetFocusPart() == kiPPXA_WholeViewPart ? kThemeAdornmentFocus : kThemeAdornmentNone;
  const HIRect bounds = GetControlPartBounds(kiPPXA_WholeViewPart);
  const UMAC_QDRect button(bounds);
  // The bevel is drawn whether or not a context is present, but the well colour is filled only
  // when there is a context.
  DrawThemeButton(&button, kThemeSmallBevelButton, &info, nullptr, nullptr, nullptr, 0);
  if (context) {
    CGContextSaveGState(context);
    CGContextSetRGBFillColor(context, Unit(m_Color.red), Unit(m_Color.green), Unit(m_Color.blue),
                             1);
    CGContextFillRect(context, GetControlPartBounds(kColorSwatchWellPart));
    CGContextRestoreGState(context);
  }
  // m_DropAccept is set by drag enter and cleared by drag leave or drag receive; while it is set,
  // a focus ring marks the view as a drop target.
  if (m_DropAccept) {
    const UMAC_QDRect ring(CGRectInset(bounds, kRingInset, kRingInset));
    DrawThemeFocusRect(&ring, true);
  }
  return noErr;
}

OSStatus ColorSwatch::DoControlHitTest(PPx::SysCarbonEvent&, ControlRef, HIPoint where,
                                       ControlPartCode& part) {
  // Any point inside the view reports the whole-view part, so a click in the bevel border also
  // reaches DoControlHit.
  part = CGRectContainsPoint(GetControlPartBounds(kiPPXA_WholeViewPart), where)
             ? kiPPXA_WholeViewPart
             : ControlPartCode(kControlNoPart);
  return noErr;
}

OSStatus ColorSwatch::DoControlHit(PPx::SysCarbonEvent&, ControlRef, ControlPartCode, UInt32) {
  const Point defaultPlace{-1, -1};
  // An empty Pascal string: one length byte of 0.
  const unsigned char noPrompt[1] = {0};
  RGBColor chosen = m_Color;
  // The colour changes only when GetColor returns true. If the picker is cancelled, m_Color stays
  // the same and no command is sent.
  if (GetColor(defaultPlace, noPrompt, &m_Color, &chosen)) {
    m_Color = chosen;
    SetNeedsDisplay();
    SendColorChangedCommandEvent();
  }
  return noErr;
}

OSStatus ColorSwatch::DoControlTrack(PPx::SysCarbonEvent& event, ControlRef control,
                                     const CGPoint& where, UInt32, ControlActionUPP,
                                     ControlPartCode& part) {
  // Only a press inside the well can turn into a drag; a press on the bevel border goes straight
  // to the standard tracking.
  if (CGRectContainsPoint(GetControlPartBounds(kColorSwatchWellPart), where)) {
    HiliteControl(control, kiPPXA_WholeViewPart);
    // The press on the screen: the mouse has moved once it is a few points away from it.
    CGPoint pressed = where;
    // WaitMouseMoved takes a global point, so the view-local press point is converted first.
    PPXA::ViewUtils::HIViewToGlobalPoint(control, where, &pressed);
    // A QuickDraw Point is ordered vertical first, then horizontal.
    const Point mouse{static_cast<short>(pressed.y), static_cast<short>(pressed.x)};
    if (WaitMouseMoved(mouse)) {
      HiliteControl(control, kControlNoPart);
      DoColorDrag(event);
      part = kControlNoPart;  // a drag, not a click
      return noErr;
    }
  }
  // When the mouse didn't move, or the press was outside the well, the standard tracking runs with
  // the whole-view part.
  part = kiPPXA_WholeViewPart;
  return eventNotHandledErr;  // the standard tracking ends in a hit on release inside
}

OSStatus ColorSwatch::DoControlGetPartRegion(PPx::SysCarbonEvent&, ControlRef, ControlPartCode part,
                                             RgnHandle region) {
  // A null region gets paramErr. A part other than the whole view or the well gets an emptied
  // region and kiPPXA_InvalidPartCode.
  if (region == nullptr)
    return paramErr;
  if (!iPPXA_IsWholeViewPart(part) && part != kColorSwatchWellPart) {
    SetEmptyRgn(region);
    return kiPPXA_InvalidPartCode;
  }
  // The well's region is the well it draws and tracks, not an inset of it.
  const UMAC_QDRect rect(GetControlPartBounds(part));
  RectRgn(region, &rect);
  return noErr;
}

OSStatus ColorSwatch::DoControlGetOptimalBounds(PPx::SysCarbonEvent&, ControlRef, HIRect& bounds,
                                                SInt16&) {
  // Gives a 20 x 10 well after the 5-point insets.
  bounds = CGRectMake(0, 0, 30, 20);
  return noErr;
}

OSStatus ColorSwatch::DoControlGetSizeConstraints(PPx::SysCarbonEvent&, ControlRef, HISize& minimum,
                                                  HISize&) {
  // The least that still shows a well inside the bevel; the maximum is left as it comes.
  minimum = CGSizeMake(15, 15);
  // With 5 points inset on every side, 15 x 15 leaves a 5 x 5 well.
  return noErr;
}

OSStatus ColorSwatch::DoControlGetData(PPx::SysCarbonEvent&, ControlRef, ControlPartCode,
                                       ResType tag, Ptr buffer, Size& size) {
  const void* data = nullptr;
  Size dataSize = 0;
  // Only the kind tag and the colour tag are answered; every other tag returns eventNotHandledErr
  // so the next handler can answer it.
  if (tag == kControlKindTag) {
    data = &kColorSwatchControlKind;
    dataSize = sizeof kColorSwatchControlKind;
  } else if (tag == kColorSwatchColorTag) {
    data = &m_Color;
    dataSize = sizeof m_Color;
  } else {
    return eventNotHandledErr;
  }
  return iPPXA_AnswerControlData(data, dataSize, buffer, size);
}

OSStatus ColorSwatch::DoControlSetData(PPx::SysCarbonEvent&, ControlRef, ControlPartCode,
                                       ResType tag, Ptr buffer, Size size) {
  if (tag != kColorSwatchColorTag)
    return eventNotHandledErr;
  // A null buffer returns noErr and changes nothing.
  if (buffer == nullptr)
    return noErr;
  // The data must be exactly one RGBColor; any other size is refused with errDataSizeMismatch.
  if (size != static_cast<Size>(sizeof m_Color))
    return errDataSizeMismatch;
  std::memcpy(&m_Color, buffer, sizeof m_Color);
  // Only redraws: unlike SetSwatchColor, no command event is sent.
  SetNeedsDisplay();
  return noErr;
}

OSStatus ColorSwatch::DoControlDragEnter(PPx::SysCarbonEvent& event, ControlRef, DragRef drag) {
  // Only a yes or no is needed here, so no colour is copied; the scan is cached for drag receive.
  m_DropAccept = GetColorFromDrag(drag, nullptr);
  if (m_DropAccept) {
    // The would-accept parameter is set, and the ring redrawn, only when the drag carries a
    // colour.
    event.SetParameter(kEventParamControlWouldAcceptDrop, typeBoolean, Boolean(true));
    SetNeedsDisplay();
  }
  return noErr;
}

OSStatus ColorSwatch::DoControlDragLeave(PPx::SysCarbonEvent&, ControlRef, DragRef) {
  // Clearing the cache and the flag lets the next drag over the view start fresh.
  ForgetLastDrag();
  if (m_DropAccept) {
    // SetNeedsDisplay only schedules a redraw, so the flag cleared right after it is what the
    // redraw sees, and the ring goes away.
    SetNeedsDisplay();
    m_DropAccept = false;
  }
  return noErr;
}

OSStatus ColorSwatch::DoControlDragWithin(PPx::SysCarbonEvent&, ControlRef, DragRef) {
  // The swatch adds nothing while a drag moves inside it; the event passes on.
  return eventNotHandledErr;
}

OSStatus ColorSwatch::DoControlDragReceive(PPx::SysCarbonEvent&, ControlRef, DragRef drag) {
  // dropped starts as the current colour, and GetColorFromDrag overwrites it only when the drag
  // carries one.
  RGBColor dropped = m_Color;
  const bool hasColor = GetColorFromDrag(drag, &dropped);
  // The cache and the ring are cleared whether or not the drop is taken, so a refused drop leaves
  // no ring behind.
  ForgetLastDrag();
  if (m_DropAccept) {
    SetNeedsDisplay();
    m_DropAccept = false;
  }
  if (!hasColor)
    return dragNotAcceptedErr;
  m_Color = dropped;
  SetNeedsDisplay();
  SendColorChangedCommandEvent();
  return noErr;
}

OSStatus ColorSwatch::DoTextInputUnicodeForKeyEvent(PPx::SysCarbonEvent&, const UniChar* text,
                                                    UInt32 length, EventRef) {
  // Only a first character of ' ' is handled; empty or other input passes to the next handler.
  if (text == nullptr || length < 1 || text[0] != ' ')
    return eventNotHandledErr;
  // Simulates a click on the whole-view part, so the space key acts like a mouse click.
  HIViewSimulateClick(GetSysView(), kiPPXA_WholeViewPart, 0, nullptr);
  return noErr;
}

void ColorSwatch::DoColorDrag(const PPx::SysCarbonEvent& event) {
  // The task and its copy of the colour live on the stack until DoDrag returns.
  ColorDragTask drag(event, m_Color);
  drag.DoDrag();
}

void ColorSwatch::SendColorChangedCommandEvent() {
  // Only the command ID is filled in from the control; every other HICommand field stays zero.
  HICommand command{};
  GetControlCommandID(GetSysView(), &command.commandID);
  PPx::SysCarbonEvent process;
  process.MakeEvent(kEventClassCommand, kEventCommandProcess);
  process.SetParameter(kEventParamDirectObject, typeHICommand, command);
  // Sent to the view's own event target.
  process.Send(SysEventTarget());
}

}  // namespace PPXA
