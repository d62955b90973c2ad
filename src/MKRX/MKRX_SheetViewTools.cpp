// The sheet view's tools: which tool the mouse and keys choose, its cursor, and the tracking loops
// of pan, zoom, measure, densitometer and guide moves, with their feedback on an overlay window.
#include "MKRX/MKRX_SheetView.h"

#include "CKRX/CKRX_ToolTracking.h"
#include "IMPN/IMPN_Preferences.h"
#include "MKRX/MKRX_CursorManager.h"
#include "MKRX/MKRX_DrawContext.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_Utils.h"
#include "MKRX/iMKRX_OverlayWindow.h"
#include "PPXA/PPXA_DragTask.h"
#include "PPXA/PPXA_ViewUtils.h"
#include "UMAC/UMAC_AutoRgnHandle.h"

#include <HIToolbox/CarbonEvents.h>
#include <HIToolbox/Drag.h>
#include <QD/QuickDraw.h>

#include <cstring>

namespace {

// Identifies the view's mouse-tracking region. InitEventHandlers creates the region with the
// view's event target, so entered and exited events reach the view.
constexpr MouseTrackingRegionID kTrackingRegionID = {0x4E6C7432, 128};  // 'Nlt2'
constexpr UInt32 kZoomInCommand = 0x5A496E5F;                           // 'ZIn_'
// Half-length of each arm of the measure crosses, in view points. Each cross spans 10 points, both
// at the press and at the line's end.
constexpr float kCrossArm = 5;
// Dash pattern for the densitometer frame: 3 points drawn, 3 skipped. sm_TrackingFrameDashPhase
// shifts where the pattern starts.
CGFloat const kFrameDash[2] = {3, 3};

// QuickDraw h and v become CGPoint x and y as they are, with no change of coordinate space;
// callers convert where needed.
CGPoint ToCGPoint(Point p) {
  return CGPointMake(p.h, p.v);
}

// The point densitometer's block snaps toward zero: a negative coordinate keeps its remainder.
constexpr CKRX_BlockRounding kPointBlockRounding = CKRX_BlockRounding::kRoundTowardZero;
// A press anywhere measures; the distances run to the mouse, beyond the image too.
constexpr CKRX_MeasureRules kMeasureRules = {CKRX_MeasureRules::Press::kAnywhere,
                                             CKRX_MeasureRules::DistanceTo::kPointer};
// A release where the press was leaves no frame, whatever moved between.
constexpr CKRX_BandClick kBandClick = CKRX_BandClick::kReleasedAtPress;

// Reads the live modifier state rather than an event's, so the tracking loops can poll it when
// TrackMouseLocation reports a modifier change.
bool ShiftHeld() {
  return (GetCurrentKeyModifiers() & shiftKey) != 0;
}

// The feedback's drawing state: the overlay's context wrapped for the colour setters.
class TrackingContext {
public:
  // Wraps the overlay's CG context. In each tracking loop it is declared after the overlay, so it
  // is destroyed before the overlay is.
  explicit TrackingContext(iMKRX_OverlayWindow& overlay) : m_Context(overlay.GetCGContext()) {}
  MKRX_DrawContext& Get() { return m_Context; }
  CGContextRef CG() const { return m_Context.Get(); }

private:
  MKRX_DrawContext m_Context;
};

}  // namespace

// Static, so the dash phase keeps advancing across drag steps and across separate DoAreaDensity
// calls. Each drawn step adds 1.
float MKRX_SheetView::sm_TrackingFrameDashPhase = 1.0f;

// ---------------------------------------------------------------------------------------------
// Handlers

void MKRX_SheetView::InitEventHandlers() {
  HIViewRef view = GetSysView();
  SetControlDragTrackingEnabled(view, true);
  EventTargetRef viewTarget = SysEventTarget();
  // The view's own target takes the drag and enter/exit events. The window's target takes moves,
  // wheel, keys and bounds for the whole window, which HandleMouseEvent and DoRawKeyDown filter
  // with InsideView.
  PPx::ControlDragEnterDoer::Install(viewTarget);
  PPx::ControlDragWithinDoer::Install(viewTarget);
  PPx::ControlDragLeaveDoer::Install(viewTarget);
  PPx::ControlDragReceiveDoer::Install(viewTarget);
  PPx::MouseEnteredDoer::Install(viewTarget);
  PPx::MouseExitedDoer::Install(viewTarget);

  WindowRef window = HIViewGetWindow(view);
  EventTargetRef windowTarget = GetWindowEventTarget(window);
  PPx::MouseMovedDoer::Install(windowTarget);
  PPx::MouseWheelMovedDoer::Install(windowTarget);
  PPx::RawKeyDownDoer::Install(windowTarget);
  PPx::RawKeyUpDoer::Install(windowTarget);
  PPx::RawKeyModifiersChangedDoer::Install(windowTarget);
  PPx::WindowBoundsChangedDoer::Install(windowTarget);

  UMAC_AutoRgnHandle region;
  Rect const frame = FrameInPort();
  RectRgn(region.Get(), &frame);
  // Releases any earlier region first, so a second call replaces the region rather than adding
  // another. A failed create throws after m_TrackingRegion was set to null.
  if (m_TrackingRegion)
    ReleaseMouseTrackingRegion(m_TrackingRegion);
  m_TrackingRegion = nullptr;
  PPx::ThrowIfOSStatus(CreateMouseTrackingRegion(window, region.Get(), nullptr, 0,
                                                 kTrackingRegionID, nullptr, viewTarget,
                                                 &m_TrackingRegion),
                       "CreateMouseTrackingRegion() failed");
}

// Gets the view's rectangle in the window port: its top-left in global coordinates minus the
// content region's top-left, sized by the frame. Example: view origin at global (150, 320) and
// content left 100, top 300, with a 400 by 300 frame, gives top 20, left 50, bottom 320, right
// 450.
Rect MKRX_SheetView::FrameInPort() const {
  HIViewRef view = GetSysView();
  HIRect frame;
  HIViewGetFrame(view, &frame);
  CGPoint global = {0, 0};
  PPXA::ViewUtils::HIViewToGlobalPoint(view, CGPointMake(0, 0), &global);
  Rect content = {0, 0, 0, 0};
  GetWindowBounds(HIViewGetWindow(view), kWindowContentRgn, &content);
  double const top = static_cast<double>(global.y) - content.top;
  double const left = static_cast<double>(global.x) - content.left;
  return MKRX_Utils::PortRect(top, left, top + frame.size.height, left + frame.size.width);
}

// Keeps the tracking region over the view after a move or resize. Returns not handled so the
// window's own bounds handler also runs.
OSStatus MKRX_SheetView::DoWindowBoundsChanged(PPx::SysCarbonEvent&, WindowRef, UInt32, Rect const&,
                                               Rect const&, Rect const&) {
  if (m_TrackingRegion) {
    UMAC_AutoRgnHandle region;
    Rect const frame = FrameInPort();
    RectRgn(region.Get(), &frame);
    ChangeMouseTrackingRegion(m_TrackingRegion, region.Get(), nullptr);
  }
  return eventNotHandledErr;
}

// A null source view converts from the window's root coordinates to the sheet view's.
CGPoint MKRX_SheetView::WindowToViewPoint(CGPoint windowPoint) const {
  HIPoint p = windowPoint;
  HIViewConvertPoint(&p, nullptr, GetSysView());
  return p;
}

// Tests against bounds, so the point must be in the view's own coordinates, as WindowToViewPoint
// and GlobalToHIViewPoint produce.
bool MKRX_SheetView::InsideView(CGPoint p) const {
  HIRect bounds;
  HIViewGetBounds(GetSysView(), &bounds);
  return CGRectContainsPoint(bounds, p);
}

// Calls the next handler first. The window location, not the global where, is converted for the
// tool test; where is passed on for pixel density.
OSStatus MKRX_SheetView::DoMouseMoved(PPx::SysCarbonEvent& event, CGPoint const& where) {
  event.CallNextHandler();
  HIPoint windowPoint = {0, 0};
  event.GetParameter(kEventParamWindowMouseLocation, typeHIPoint, windowPoint);
  HandleMouseEvent(where, windowPoint, event.GetKeyModifiers());
  return noErr;
}

// Treats entering as a move, so the tool cursor appears at once.
OSStatus MKRX_SheetView::DoMouseEntered(PPx::SysCarbonEvent& event, CGPoint const& where) {
  return DoMouseMoved(event, where);
}

OSStatus MKRX_SheetView::DoMouseExited(PPx::SysCarbonEvent&, CGPoint const&) {
  MKRX_CursorManager::SetArrowCursor();
  return noErr;
}

OSStatus MKRX_SheetView::DoMouseWheelMoved(PPx::SysCarbonEvent& event, CGPoint const& where,
                                           EventMouseWheelAxis, SInt32, UInt32 modifiers) {
  event.CallNextHandler();
  HIPoint windowPoint = {0, 0};
  event.GetParameter(kEventParamWindowMouseLocation, typeHIPoint, windowPoint);
  HandleMouseEvent(where, windowPoint, modifiers);
  return noErr;
}

// Key events carry no mouse position, so the current global mouse is converted to view
// coordinates. Nothing changes when the mouse is outside the view, and the key is returned as not
// handled so it travels on.
OSStatus MKRX_SheetView::DoRawKeyDown(PPx::SysCarbonEvent&, char key, UInt32, UInt32 modifiers,
                                      UInt32) {
  Point global;
  GetGlobalMouse(&global);
  CGPoint point = ToCGPoint(global);
  PPXA::ViewUtils::GlobalToHIViewPoint(GetSysView(), point, &point);
  if (InsideView(point)) {
    long guidePosition = 0;
    // guidePosition is filled in but not used here; only the cursor is set.
    SetCursor(DetermineActiveTool(point, modifiers, key, guidePosition), modifiers);
  }
  return eventNotHandledErr;
}

OSStatus MKRX_SheetView::DoRawKeyUp(PPx::SysCarbonEvent& event, char key, UInt32 keyCode,
                                    UInt32 modifiers, UInt32 keyboardType) {
  // Command with = or + sends zoom-in on key up and returns without updating the cursor.
  if ((modifiers & cmdKey) && (key == '=' || key == '+')) {
    SendCommand(kZoomInCommand);
    return noErr;
  }
  // The cursor follows the keys still held; the released space bar is not one of them.
  return DoRawKeyDown(event, key == ' ' ? 0 : key, keyCode, modifiers, keyboardType);
}

// A modifier change re-evaluates the tool with no key, so pressing or releasing Command, Option or
// Shift changes the cursor at once.
OSStatus MKRX_SheetView::DoRawKeyModifiersChanged(PPx::SysCarbonEvent& event, UInt32 modifiers) {
  return DoRawKeyDown(event, 0, 0, modifiers, 0);
}

// Builds a process-command event and sends it to the view's target, in the same form as a menu
// choice.
void MKRX_SheetView::SendCommand(UInt32 command) {
  PPx::SysCarbonEvent event;
  event.MakeEvent(kEventClassCommand, kEventCommandProcess);
  HICommand hiCommand = {};
  hiCommand.commandID = command;
  event.SetParameter(kEventParamDirectObject, typeHICommand, hiCommand);
  event.Send(SysEventTarget());
}

// ---------------------------------------------------------------------------------------------
// Choosing the tool

IMPN_ToolMode MKRX_SheetView::DetermineActiveTool(CGPoint viewPoint, UInt32 modifiers, char key,
                                                  long& guidePosition) {
  // The image point is truncated toward zero to whole pixels before the tool test. The space flag
  // is set only when key is ' '.
  CGPoint const p = ViewToImagePoint(viewPoint);
  return CKRX_SheetView::DetermineActiveTool(
      IMPN_PointT<long>(static_cast<long>(p.x), static_cast<long>(p.y)), (modifiers & cmdKey) != 0,
      (modifiers & optionKey) != 0, key == ' ', guidePosition);
}

// True only when the space bar is the only key set in the key map. With space and any other key
// held, the byte comparison fails, even when that key is a modifier.
bool MKRX_SheetView::IsSpaceBarDown() {
  KeyMap keys;
  GetKeys(keys);
  unsigned char spaceOnly[16] = {};
  // Each byte covers eight key codes, so the space bit goes in byte kVK_Space / 8 at bit kVK_Space
  // % 8.
  spaceOnly[kVK_Space / 8] = static_cast<unsigned char>(1u << (kVK_Space % 8));
  return std::memcmp(keys, spaceOnly, sizeof spaceOnly) == 0;
}

void MKRX_SheetView::SetCursor(IMPN_ToolMode mode, UInt32 modifiers) {
  ShowToolCursor<MKRX_CursorManager>(mode, (modifiers & shiftKey) != 0);
}

// Converts the truncated image pixel under the point into the preferred linear units.
IMPN_PointT<double> MKRX_SheetView::UnitLengthsAt(CGPoint viewPoint) {
  return ViewPointToUnitLengths(ImagePixelAt(viewPoint),
                                static_cast<IMPN_Units>(IMPN_Preferences::sm_PreferredLinearUnits));
}

IMPN_PointT<long> MKRX_SheetView::ImagePixelAt(CGPoint viewPoint) const {
  CGPoint const p = ViewToImagePoint(viewPoint);
  return IMPN_PointT<long>(static_cast<long>(p.x), static_cast<long>(p.y));
}

CGPoint MKRX_SheetView::ViewPointOf(IMPN_PointT<long> imagePixel) const {
  return ImageToViewPoint(CGPointMake(imagePixel.x, imagePixel.y));
}

IMPN_PointT<long> MKRX_SheetView::DisplayedExtent() const {
  return IMPN_PointT<long>(DisplayedWidth(m_ZoomLevel), DisplayedHeight(m_ZoomLevel));
}

// Reports nothing without a sheet. The palette text updates only while the measurement palette is
// visible; the tick message goes out on every call.
void MKRX_SheetView::UpdateCursorInfo(CGPoint viewPoint) {
  if (m_Sheet == nullptr)
    return;
  IMPN_PointT<double> const u = UnitLengthsAt(viewPoint);
  IMPN_Units const units = static_cast<IMPN_Units>(IMPN_Preferences::sm_PreferredLinearUnits);
  if (MKRX_PaletteManager::MeasurementPaletteVisible())
    MKRX_PaletteManager::SetPositionText(u.x, u.y, units);
  BroadcastMessage(MKRX_UpdateCursorTickMessage(u));
}

// Runs for every mouse move, entry and wheel event in the window. Outside the view the arrow
// cursor is restored, but the cursor info still updates from the outside point.
void MKRX_SheetView::HandleMouseEvent(CGPoint globalPoint, CGPoint windowPoint, UInt32 modifiers) {
  CGPoint const point = WindowToViewPoint(windowPoint);
  if (InsideView(point)) {
    long guidePosition = 0;
    IMPN_ToolMode const mode =
        DetermineActiveTool(point, modifiers, IsSpaceBarDown() ? ' ' : 0, guidePosition);
    SetCursor(mode, modifiers);
    // The no-frame densitometer reads densities while the mouse hovers, with no click.
    if (mode == kIMPN_ToolDensitometerNoFrame)
      DoPixelDensity(globalPoint);
  } else {
    MKRX_CursorManager::SetArrowCursor();
  }
  UpdateCursorInfo(point);
}

// ---------------------------------------------------------------------------------------------
// The tools

OSStatus MKRX_SheetView::DoControlClick(PPx::SysCarbonEvent& event, CGPoint const& viewPoint,
                                        UInt32 modifiers) {
  // The tool is chosen again at click time from the modifiers and space bar, so it matches the
  // cursor already shown. For guide tools, guidePosition is filled in and names the guide to move.
  long guidePosition = 0;
  IMPN_ToolMode const mode =
      DetermineActiveTool(viewPoint, modifiers, IsSpaceBarDown() ? ' ' : 0, guidePosition);
  switch (mode) {
    case kIMPN_ToolPan:
      DoPan(viewPoint);
      break;
    case kIMPN_ToolMeasure:
      DoMeasure(viewPoint);
      break;
    case kIMPN_ToolZoom:
      // Shift turns the zoom tool into zoom out.
      if (modifiers & shiftKey)
        DoZoomOut(viewPoint);
      else
        DoZoomIn(viewPoint);
      break;
    // Every frame tool, including edge moves, inside moves and the hover densitometer, shares the
    // band tracking in DoAreaDensity.
    case kIMPN_ToolDensitometerNoFrame:
    case kIMPN_ToolDensitometer:
    case kIMPN_ToolFrameTop:
    case kIMPN_ToolFrameBottom:
    case kIMPN_ToolFrameLeft:
    case kIMPN_ToolFrameRight:
    case kIMPN_ToolFrameInside:
      DoAreaDensity(viewPoint, mode);
      break;
    case kIMPN_ToolHorizontalGuide:
      DoShiftGuide(event, viewPoint, guidePosition, true);
      break;
    case kIMPN_ToolVerticalGuide:
      DoShiftGuide(event, viewPoint, guidePosition, false);
      break;
    default:
      break;
  }
  return noErr;
}

void MKRX_SheetView::DoPixelDensity(CGPoint globalPoint) {
  // Clears any area frame first, so only the point reading remains. The global point is then
  // converted to view coordinates for the block.
  m_DensitometerFrame = IMPN_RectT<long>(0, 0, 0, 0);
  RefreshView();
  CGPoint viewPoint = globalPoint;
  PPXA::ViewUtils::GlobalToHIViewPoint(GetSysView(), globalPoint, &viewPoint);
  MKRX_PaletteManager::RefreshInkDensities(PixelDensityRect(viewPoint));
}

// Builds the block from the pixel and the zoom level, rounding toward zero, then maps it from
// turned view-frame pixels to an image rectangle.
IMPN_RectT<long> MKRX_SheetView::PixelDensityRect(CGPoint viewPoint) {
  return ViewFrameRectToImageRect(
      CKRX_PointBlock(ImagePixelAt(viewPoint), m_ZoomLevel, kPointBlockRounding));
}

void MKRX_SheetView::DoPan(CGPoint viewPoint) {
  MKRX_CursorManager::SetClosedHandCursor();
  WindowRef window = HIViewGetWindow(GetSysView());
  // The press in the window port's coordinates, where the tracking answers.
  HIRect superFrame = CGRectMake(0, 0, 0, 0);
  if (HIViewRef super = HIViewGetSuperview(GetSysView()))
    HIViewGetFrame(super, &superFrame);
  // Adds the superview's frame origin, turning the press into the port coordinates that
  // TrackMouseLocation returns.
  CGPoint previous =
      CGPointMake(viewPoint.x + superFrame.origin.x, viewPoint.y + superFrame.origin.y);
  for (;;) {
    Point current;
    MouseTrackingResult result = kMouseTrackingMouseUp;
    TrackMouseLocation(GetWindowPort(window), &current, &result);
    if (result == kMouseTrackingMouseDragged) {
      // Scrolls by the distance moved since the last step, opposite to the mouse. Example:
      // previous x 200 and current 190 give ScrollBy(10, 0).
      ScrollBy(static_cast<float>(previous.x - current.h),
               static_cast<float>(previous.y - current.v), true);
      previous = ToCGPoint(current);
    }
    // Broadcasts on every result, including the final mouse-up, so listeners see the last
    // position.
    BroadcastSheetViewFrameChangedMessage();
    if (result == kMouseTrackingMouseUp || result == kMouseTrackingUserCancelled)
      break;
  }
  MKRX_CursorManager::SetOpenHandCursor();
}

void MKRX_SheetView::DoZoomIn(CGPoint viewPoint) {
  // Below level 0 there is no level to zoom in to. DoCommandUpdateStatus also disables zoom-in at
  // level 0.
  if (m_ZoomLevel <= 0)
    return;
  CGPoint const p = ViewToImagePoint(viewPoint);
  ZoomIn(IMPN_PointT<long>(static_cast<long>(p.x), static_cast<long>(p.y)), false);
  EraseAndRefreshView();
}

void MKRX_SheetView::DoZoomOut(CGPoint viewPoint) {
  // The last level has no further zoom out, matching the zoom-out enabling test in
  // DoCommandUpdateStatus.
  if (m_ZoomLevel >= kIMPN_ZoomLevelCount - 1)
    return;
  CGPoint const p = ViewToImagePoint(viewPoint);
  ZoomOut(IMPN_PointT<long>(static_cast<long>(p.x), static_cast<long>(p.y)), false);
  EraseAndRefreshView();
}

void MKRX_SheetView::DoMeasure(CGPoint viewPoint) {
  if (m_Sheet == nullptr)
    return;
  IMPN_Units const units = static_cast<IMPN_Units>(IMPN_Preferences::sm_PreferredLinearUnits);
  // Without a resolution there are no lengths to show.
  bool const measurable = m_Sheet->GetXResolution() > 0 && m_Sheet->GetYResolution() > 0;
  // The palette is opened before tracking starts, whether or not the lengths are measurable.
  if (!MKRX_PaletteManager::MeasurementPaletteVisible())
    MKRX_PaletteManager::ShowMeasurementPalette();

  iMKRX_OverlayWindow overlay(HIViewGetWindow(GetSysView()), GetSysView());
  TrackingContext tracking(overlay);
  CGContextRef cg = tracking.CG();
  tracking.Get().SetStrokeColor(IMPN_Preferences::sm_ToolTrackingColor);
  CGContextSetLineWidth(cg, 1);
  // Turning antialiasing off keeps the 1-point lines on whole pixels.
  CGContextSetShouldAntialias(cg, false);

  // The press, where the click found it.
  CGPoint const start = viewPoint;
  // The tracker keeps the press pixel and the displayed extent, which bounds the drawn line, under
  // kMeasureRules.
  CKRX_MeasureTracking measure(ImagePixelAt(start), DisplayedExtent(), kMeasureRules);
  for (;;) {
    Point mouse;
    MouseTrackingResult result = kMouseTrackingMouseUp;
    TrackMouseLocation(overlay.GetPort(), &mouse, &result);
    CGPoint current = ToCGPoint(mouse);
    if (result == kMouseTrackingMouseDragged) {
      // The line stops at the image's edge; the distance is the mouse's.
      CKRX_MeasureTracking::Step const step = measure.MoveTo(ImagePixelAt(current));
      // Converts the line's end back to view points for drawing.
      CGPoint const end = ViewPointOf(step.lineEnd);
      overlay.Erase();
      CGContextBeginPath(cg);
      // Draws a cross at the press and another at the line's end, then the line between them, all
      // stroked as one path.
      for (CGPoint const& p : {start, end}) {
        CGContextMoveToPoint(cg, p.x - kCrossArm, p.y);
        CGContextAddLineToPoint(cg, p.x + kCrossArm, p.y);
        CGContextMoveToPoint(cg, p.x, p.y - kCrossArm);
        CGContextAddLineToPoint(cg, p.x, p.y + kCrossArm);
      }
      CGContextMoveToPoint(cg, start.x, start.y);
      CGContextAddLineToPoint(cg, end.x, end.y);
      CGContextStrokePath(cg);
      CGContextFlush(cg);
      if (measurable) {
        // Converts both ends to preferred units, and the palette shows their difference. Example:
        // press at (1.0, 2.0) and mouse at (3.5, 2.0) give a delta of 2.5 and 0.
        IMPN_PointT<double> const startLengths = ViewPointToUnitLengths(measure.Press(), units);
        IMPN_PointT<double> const lengths = ViewPointToUnitLengths(step.measuredTo, units);
        MKRX_PaletteManager::SetDeltaText(lengths.x - startLengths.x, lengths.y - startLengths.y,
                                          units);
      }
    } else if (result == kMouseTrackingKeyModifiersChanged) {
      // Shift locks the axis, read again at each modifier change.
      measure.SetAxisLock(ShiftHeld());
    }
    UpdateCursorInfo(current);
    if (result == kMouseTrackingMouseUp || result == kMouseTrackingUserCancelled)
      break;
  }
}

void MKRX_SheetView::DoAreaDensity(CGPoint viewPoint, IMPN_ToolMode mode) {
  if (m_Sheet == nullptr)
    return;
  iMKRX_OverlayWindow overlay(HIViewGetWindow(GetSysView()), GetSysView());
  TrackingContext tracking(overlay);
  CGContextRef cg = tracking.CG();
  tracking.Get().SetFillColor(IMPN_Preferences::sm_NavigationScreen);
  tracking.Get().SetStrokeColor(IMPN_Preferences::sm_NavigationFrame);
  CGContextSetLineWidth(cg, 0.9f);
  CGContextSetShouldAntialias(cg, false);

  // The existing frame, in pixels of the turned image: the base of edge moves and of moving it.
  CKRX_BandTracking band(mode, ImagePixelAt(viewPoint),
                         ImageRectToViewFrameRect(m_DensitometerFrame), DisplayedExtent(),
                         kBandClick);
  HIRect bounds;
  HIViewGetBounds(GetSysView(), &bounds);

  bool square = false;
  IMPN_PointT<long> released = ImagePixelAt(viewPoint);
  for (;;) {
    Point mouse;
    MouseTrackingResult result = kMouseTrackingMouseUp;
    TrackMouseLocation(overlay.GetPort(), &mouse, &result);
    CGPoint const current = ToCGPoint(mouse);
    // Clearing the stored frame and refreshing on every step keeps the old frame out of the view
    // while the overlay shows the new one.
    m_DensitometerFrame = IMPN_RectT<long>(0, 0, 0, 0);
    RefreshView();
    if (result == kMouseTrackingMouseDragged) {
      // The band stays square while Shift is held.
      IMPN_RectT<long> const f = band.MoveTo(ImagePixelAt(current), square);
      CGPoint const origin = ViewPointOf(IMPN_PointT<long>(f.left, f.top));
      // The origin is in view points; the size is taken straight from f's width and height.
      CGRect const frame = CGRectMake(origin.x, origin.y, f.width, f.height);
      overlay.Erase();
      // The screen dims everything outside the frame.
      CGContextBeginPath(cg);
      CGContextAddRect(cg, bounds);
      CGContextAddRect(cg, frame);
      // An even-odd fill of the bounds plus the frame paints only outside the frame.
      CGContextEOFillPath(cg);
      CGContextSetLineDash(cg, sm_TrackingFrameDashPhase, kFrameDash, 2);
      CGContextStrokeRect(cg, frame);
      // Advancing the phase once per drawn step makes the dashes move along the frame.
      sm_TrackingFrameDashPhase += 1;
      CGContextFlush(cg);
    } else if (result == kMouseTrackingKeyModifiersChanged) {
      square = ShiftHeld();
    }
    // Recorded for every result, so Release gets where the mouse ended, including at mouse-up.
    released = ImagePixelAt(current);
    UpdateCursorInfo(current);
    if (result == kMouseTrackingMouseUp || result == kMouseTrackingUserCancelled)
      break;
  }
  // Release returns the final frame in view-frame pixels; under kReleasedAtPress, a release at the
  // press leaves no frame. The frame is stored as an image rectangle and the densities are
  // refreshed from it.
  m_DensitometerFrame = ViewFrameRectToImageRect(band.Release(released));
  RefreshView();
  MKRX_PaletteManager::RefreshInkDensities(m_DensitometerFrame);
}

void MKRX_SheetView::DoShiftGuide(PPx::SysCarbonEvent& event, CGPoint, long guidePosition,
                                  bool horizontal) {
  EventRecord record;
  ConvertEventRefToEventRecord(event.GetEventRef(), &record);
  // A press that ends without moving leaves the guide where it is.
  if (!WaitMouseMoved(record.where))
    return;
  IMPN_GuideLines& guides = ViewedGuideLines();
  (horizontal ? guides.horizontal : guides.vertical).erase(guidePosition);
  RefreshView();
  // The byte tells the line's direction on screen.
  UInt8 byte = (horizontal != ViewTurn().IsSideways()) ? 1 : 0;
  Rect const none = {0, 0, 0, 0};
  // Drags one item of kGuideFlavor whose data is the single direction byte, with an empty
  // rectangle.
  PPXA::DragTask drag(event, none, 1, kGuideFlavor, &byte, 1, 0);
}
