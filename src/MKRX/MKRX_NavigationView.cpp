/*
 * Shows a thumbnail of a sheet, with optional page outlines and numbers, and a frame marking the
 * part the bound sheet view shows. SetSheetView binds both ways: this view follows the sheet
 * view's messages, and the sheet view follows this one's moved and resized messages. m_ViewFrame
 * is kept in view points, but it is exchanged with the sheet view as fractions of m_ImageRect.
 * Mouse tracking drags, draws or centres the frame and broadcasts the result. Draw records what it
 * drew, so RedrawWhenChanged can skip redraws that would change nothing.
 */
#include "MKRX/MKRX_NavigationView.h"

#include "CKRX/CKRX_OverlayGeometry.h"
#include "IMPN/IMPN_Preferences.h"
#include "IMPN/IMPN_Sheet.h"
#include "IMPN/IMPN_Surface.h"
#include "IMPN/IMPN_ThumbnailImage.h"
#include "MKRX/MKRX_CursorManager.h"
#include "MKRX/MKRX_DrawContext.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_TurnTransform.h"
#include "MKRX/MKRX_Utils.h"

#include <QD/QuickDraw.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr MouseTrackingRegionID kTrackingID = {0x4E6C7432, 129};  // 'Nlt2'
// The hit test returns kViewPart for any point in the bounds, and kOpaqueMetaPart is the one part
// whose region DoControlGetPartRegion answers.
constexpr ControlPartCode kViewPart = 10;
constexpr ControlPartCode kOpaqueMetaPart = -3;

// Saves the context's graphics state and restores it on every exit from the scope, so a transform,
// colour or dash set in a helper never leaks to the next one.
class SavedState {
public:
  explicit SavedState(CGContextRef context) : m_Context(context) { CGContextSaveGState(m_Context); }
  ~SavedState() { CGContextRestoreGState(m_Context); }
  SavedState(SavedState const&) = delete;
  SavedState& operator=(SavedState const&) = delete;

private:
  CGContextRef m_Context;
};

// A page of the thumbnail, r its rectangle there, with its outline, fold and head bar: in the
// page's own frame, the one the sheet view turns each orientation into, so that both show the
// head on the same side. The marks keep their sizes unrounded, as small as the thumbnail is.
void DrawPageOutline(CGContextRef cg, CGRect const& r, int orientation, bool mirrored) {
  CKRX_PageEdgeShape const shape(
      IMPN_RectT<double>(r.origin.y, r.origin.x, r.size.width, r.size.height), orientation,
      CKRX_PageMarkSize::kExact);
  SavedState const turned(cg);
  IMPN_PointT<double> const o = shape.Origin();
  IMPN_PointT<double> const u = shape.AxisU();
  IMPN_PointT<double> const v = shape.AxisV();
  // Maps page-frame point (a, b) to o + a·u + b·v, so the outline and bar drawn below land turned
  // on the thumbnail.
  CGContextConcatCTM(cg, CGAffineTransformMake(u.x, u.y, v.x, v.y, o.x, o.y));
  std::vector<IMPN_PointT<double>> const outline = shape.Outline();
  CGContextBeginPath(cg);
  CGContextMoveToPoint(cg, outline.front().x, outline.front().y);
  for (std::size_t i = 1; i < outline.size(); ++i)
    CGContextAddLineToPoint(cg, outline[i].x, outline[i].y);
  CGContextClosePath(cg);
  CGContextStrokePath(cg);
  IMPN_RectT<double> const bar = shape.NumberBar();
  CGRect const head = CGRectMake(bar.left, bar.top, bar.width, bar.height);
  // A page seen through the sheet gets an outlined head bar; a front page gets a filled one.
  if (mirrored)
    CGContextStrokeRect(cg, head);
  else
    CGContextFillRect(cg, head);
}

}  // namespace

MKRX_NavigationView::MKRX_NavigationView()
    : m_ImageRect(CGRectMake(0, 0, 0, 0)),
      m_ViewFrame(CGRectMake(0, 0, 0, 0)) {}

MKRX_NavigationView::~MKRX_NavigationView() {
  // The region exists only if InstallEventHandlers got as far as creating it.
  if (m_MouseTrackingRegion)
    ReleaseMouseTrackingRegion(m_MouseTrackingRegion);
}

void MKRX_NavigationView::Attach(ControlRef control) {
  HIRect frame = CGRectMake(0, 0, 0, 0);
  HIViewGetFrame(control, &frame);
  // An extra reference on the control is taken before it is handed to Initialize.
  CFRetain(control);
  Initialize(control, frame);
  InstallEventHandlers();
}

void MKRX_NavigationView::InstallEventHandlers() {
  EventTargetRef const target = SysEventTarget();
  PPx::ControlDrawDoer::Install(target);
  PPx::ControlGetPartRegionDoer::Install(target);
  PPx::ControlHitTestDoer::Install(target);
  PPx::ControlTrackDoer::Install(target);
  if (WindowRef window = GetSysWindow())
    PPx::MouseMovedDoer::Install(GetWindowEventTarget(window));
  PPx::MouseEnteredDoer::Install(target);
  PPx::MouseExitedDoer::Install(target);
  if (WindowRef window = GetSysWindow()) {
    HIRect const frame = GetFrame();
    // QuickDraw order is top, left, bottom, right: a frame at x 10, y 20, 100 by 50 gives {20, 10,
    // 70, 110}, with fractions cut off by the casts.
    Rect const bounds = {static_cast<short>(frame.origin.y), static_cast<short>(frame.origin.x),
                         static_cast<short>(CGRectGetMaxY(frame)),
                         static_cast<short>(CGRectGetMaxX(frame))};
    RgnHandle region = NewRgn();
    if (region) {
      RectRgn(region, &bounds);
      CreateMouseTrackingRegion(window, region, nullptr, 0, kTrackingID, nullptr, target,
                                &m_MouseTrackingRegion);
      // The region is only needed to create the tracking region and is disposed right after.
      DisposeRgn(region);
    }
  }
}

CGRect MKRX_NavigationView::Bounds() const {
  HIRect const frame = GetFrame();
  // The frame in the view's own coordinates, with its origin at zero.
  return CGRectMake(0, 0, frame.size.width, frame.size.height);
}

void MKRX_NavigationView::Redraw() {
  // Nothing is marked before a system view exists.
  if (GetSysView())
    SetNeedsDisplay();
}

bool MKRX_NavigationView::Picture::operator==(Picture const& o) const {
  // Covers everything the drawing depends on, preference colours included, so a change in any of
  // them counts as a change.
  return sheet == o.sheet && image == o.image && CGRectEqualToRect(bounds, o.bounds) &&
         CGRectEqualToRect(imageRect, o.imageRect) && CGRectEqualToRect(viewFrame, o.viewFrame) &&
         turn == o.turn && showThrough == o.showThrough && front == o.front &&
         pageEdges == o.pageEdges && pageNumbers == o.pageNumbers && screen == o.screen &&
         frameColour == o.frameColour && pageEdgeColour == o.pageEdgeColour;
}

MKRX_NavigationView::Picture MKRX_NavigationView::CurrentPicture() const {
  Picture picture;
  picture.sheet = m_Sheet;
  picture.image = m_Image.Get();
  picture.bounds = Bounds();
  picture.imageRect = m_ImageRect;
  picture.viewFrame = m_ViewFrame;
  picture.turn = m_Turn;
  picture.showThrough = m_ShowThrough;
  picture.front = m_Front;
  picture.pageEdges = m_ShowPageEdges;
  picture.pageNumbers = m_ShowPageNumbers;
  picture.screen = IMPN_Preferences::sm_NavigationScreen;
  picture.frameColour = IMPN_Preferences::sm_NavigationFrame;
  picture.pageEdgeColour = IMPN_Preferences::sm_PageEdgeColor;
  return picture;
}

void MKRX_NavigationView::RedrawWhenChanged() {
  // m_Drawn holds the picture Draw last recorded; a frame message that repeats the same values
  // draws nothing.
  if (m_Drawn.Differs(CurrentPicture()))
    Redraw();
}

// ---------------------------------------------------------------------------------------------
// Binding

void MKRX_NavigationView::SetSheetView(MKRX_SheetView* view) {
  // The view must not be null, since it is dereferenced below. m_ThumbnailScale is cut to a whole
  // number and is 0 without a sheet, which disables page edges.
  m_Image.Reset(nullptr);
  m_SheetView = view;
  m_Sheet = view->GetSheet();
  m_ThumbnailScale = m_Sheet ? static_cast<long>(m_Sheet->GetScale()) : 0;
  m_Turn = view->ViewTurn();
  m_ShowPageEdges = view->ShowPageEdges();
  m_ShowPageNumbers = view->ShowPageNumbers();
  CGRect const bounds = Bounds();
  // For a sideways turn the image rectangle has the bounds' sides swapped: 200 by 100 bounds give
  // a 100 by 200 image.
  m_ImageRect =
      m_Turn.IsSideways() ? CGRectMake(0, 0, bounds.size.height, bounds.size.width) : bounds;
  // The side not shown first, so that a side without separations keeps the other's picture.
  bool const backShown = view->IsPageFlipped();
  GenerateImage(backShown);
  // m_Front and m_ShowThrough end as this second call leaves them, for the side that is shown.
  GenerateImage(!backShown);

  GLIB_MessageDispatcher const& sheet = view->Dispatcher();
  // The four callbacks on the sheet view's dispatcher and the two on this view's are undone
  // together in RemoveSheetView.
  sheet.Register(new GLIB_Callback<MKRX_NavigationView, MKRX_SheetViewFrameChangedMessage>(
      this, &MKRX_NavigationView::DoSheetViewFrameChanged));
  sheet.Register(new GLIB_Callback<MKRX_NavigationView, MKRX_ShowThumbnailMessage>(
      this, &MKRX_NavigationView::DoShowThumbnail));
  sheet.Register(new GLIB_Callback<MKRX_NavigationView, MKRX_SetShowPageEdgesMessage>(
      this, &MKRX_NavigationView::DoSetShowPageEdges));
  sheet.Register(new GLIB_Callback<MKRX_NavigationView, MKRX_SetShowPageNumbersMessage>(
      this, &MKRX_NavigationView::DoSetShowPageNumbers));
  Register(new GLIB_Callback<MKRX_SheetView, MKRX_NavigationViewFrameMovedMessage>(
      view, &MKRX_SheetView::DoNavigationViewFrameMoved));
  Register(new GLIB_Callback<MKRX_SheetView, MKRX_NavigationViewFrameResizedMessage>(
      view, &MKRX_SheetView::DoNavigationViewFrameResized));
  Redraw();
}

void MKRX_NavigationView::RemoveSheetView(MKRX_SheetView* view) {
  // By the view, not by its sheet: a view given a new sheet is still the one bound.
  if (view == nullptr || view != m_SheetView)
    return;
  // Both directions are unregistered before the pointers are cleared.
  Unregister(view);
  view->Dispatcher().Unregister(this);
  m_Image.Reset(nullptr);
  m_Sheet = nullptr;
  m_SheetView = nullptr;
  Redraw();
}

void MKRX_NavigationView::GenerateImage(bool front) {
  if (m_Sheet == nullptr)
    return;
  IMPN_Surface& surface = front ? m_Sheet->GetFrontSurface() : m_Sheet->GetBackSurface();
  if (surface.HasSeparations()) {
    if (IMPN_ThumbnailImage* thumbnail = surface.GetThumbnailImage()) {
      // The thumbnail is rebuilt only when the surface is newer: surface stamp 12 against bitmap
      // 10 rebuilds, while equal stamps reuse the bitmap.
      if (static_cast<long>(surface.GetTimeStamp()) > thumbnail->GetBitMap().timeStamp)
        thumbnail->GenerateThumbnailImage(!m_Sheet->GetVersionNames().empty());
      SetupImage(thumbnail->GetBitMap());
    }
    m_ShowThrough = false;
  } else {
    // A surface without separations leaves the image as it was and marks it as seen through.
    m_ShowThrough = true;
  }
  m_Front = front;
}

void MKRX_NavigationView::SetupImage(IMPN_BitMap const& bitmap) {
  if (bitmap.pixels == nullptr || bitmap.rect.width <= 0 || bitmap.rect.height <= 0) {
    m_Image.Reset(nullptr);
    return;
  }
  std::size_t const height = static_cast<std::size_t>(bitmap.rect.height);
  // With no release callback the provider refers to the bitmap's pixels in place, so they must
  // stay alive and unchanged while m_Image is drawn.
  CGDataProviderRef provider = CGDataProviderCreateWithData(
      nullptr, bitmap.pixels, static_cast<std::size_t>(bitmap.rowBytes) * height, nullptr);
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGImageRef image = provider && space
                         ? CGImageCreate(static_cast<std::size_t>(bitmap.rect.width), height, 8, 32,
                                         bitmap.rowBytes, space, kCGImageAlphaNoneSkipLast,
                                         provider, nullptr, true, kCGRenderingIntentDefault)
                         : nullptr;
  // The image keeps its own references, so the local ones go at once; a failed creation resets
  // m_Image to null.
  CGColorSpaceRelease(space);
  CGDataProviderRelease(provider);
  m_Image.Reset(image);
}

// ---------------------------------------------------------------------------------------------
// What the sheet view says

void MKRX_NavigationView::SetViewFrame(CGRect const& frame) {
  m_ViewFrame = frame;
  Redraw();
}

void MKRX_NavigationView::DoSheetViewFrameChanged(
    MKRX_SheetViewFrameChangedMessage const& message) {
  CGRect const& f = message.GetValue();
  CGFloat const w = m_ImageRect.size.width;
  CGFloat const h = m_ImageRect.size.height;
  // The reverse of Fractions: fractions (0.25, 0, 0.5, 1) on a 100 by 200 image give the frame
  // (25, 0, 50, 200).
  m_ViewFrame = CGRectMake(f.origin.x * w, f.origin.y * h, f.size.width * w, f.size.height * h);
  RedrawWhenChanged();
}

void MKRX_NavigationView::DoShowThumbnail(MKRX_ShowThumbnailMessage const& message) {
  // The value picks the front surface when true.
  GenerateImage(message.GetValue());
  Redraw();
}

void MKRX_NavigationView::DoSetShowPageEdges(MKRX_SetShowPageEdgesMessage const& message) {
  m_ShowPageEdges = message.GetValue();
  Redraw();
}

void MKRX_NavigationView::DoSetShowPageNumbers(MKRX_SetShowPageNumbersMessage const& message) {
  m_ShowPageNumbers = message.GetValue();
  Redraw();
}

// ---------------------------------------------------------------------------------------------
// Drawing

OSStatus MKRX_NavigationView::DoControlDraw(PPx::SysCarbonEvent&, ControlRef, ControlPartCode,
                                            RgnHandle, CGContextRef context) {
  Draw(context);
  return noErr;
}

void MKRX_NavigationView::Draw(CGContextRef cg) {
  // Recorded first, even when there is no sheet, so that RedrawWhenChanged compares against what
  // the view last showed.
  m_Drawn.Drew(CurrentPicture());
  if (m_Sheet == nullptr)
    return;
  MKRX_DrawContext context(cg);
  SavedState const saved(cg);
  // Without an image the view is plain white; otherwise the image, page marks and frame are drawn
  // in that order, each above the last.
  if (m_Image.IsNull()) {
    CGContextSetRGBFillColor(cg, 1, 1, 1, 1);
    CGContextFillRect(cg, Bounds());
  } else {
    DrawImage(cg);
    IMPN_Surface const& shown = m_Front ? m_Sheet->GetFrontSurface() : m_Sheet->GetBackSurface();
    DrawPageEdges(context, shown.GetPageEdges(), m_ShowThrough, m_ShowPageEdges, m_ShowPageNumbers);
    DrawFrame(context);
  }
  CGContextFlush(cg);
}

void MKRX_NavigationView::RotateContext(CGContextRef cg) const {
  // Called only while a sheet is bound; the turn is sized by the sheet's thumbnail width and
  // length.
  CGContextConcatCTM(cg,
                     MKRX_TurnTransform(m_Turn, static_cast<CGFloat>(m_Sheet->GetThumbnailWidth()),
                                        static_cast<CGFloat>(m_Sheet->GetThumbnailLength())));
}

void MKRX_NavigationView::DrawImage(CGContextRef cg) const {
  SavedState const saved(cg);
  RotateContext(cg);
  // Together with the next line this maps y to height − y, turning the image upright in the view's
  // y-down drawing.
  CGContextTranslateCTM(cg, 0, m_ImageRect.size.height);
  CGContextScaleCTM(cg, 1, -1);
  if (m_ShowThrough) {
    // The other surface's picture, seen through the sheet: mirrored left to right.
    CGContextTranslateCTM(cg, m_ImageRect.size.width, 0);
    CGContextScaleCTM(cg, -1, 1);
  }
  CGContextDrawImage(cg, m_ImageRect, m_Image.Get());
}

void MKRX_NavigationView::DrawPageEdges(MKRX_DrawContext& context,
                                        std::vector<IMPN_PageEdge> const& edges, bool mirrored,
                                        bool showEdges, bool showNumbers) const {
  // A sheet whose files vanished has no scale: there is nothing to place the pages with.
  if (m_ThumbnailScale <= 0 || (!showEdges && !showNumbers))
    return;
  CGContextRef const cg = context.Get();
  SavedState const saved(cg);
  RotateContext(cg);
  context.SetStrokeColor(IMPN_Preferences::sm_PageEdgeColor);
  context.SetFillColor(IMPN_Preferences::sm_PageEdgeColor);
  CGContextSetLineWidth(cg, 1);
  // Outlines of a surface seen through the sheet are dashed 2 on, 2 off.
  if (mirrored) {
    CGFloat const dash[2] = {2, 2};
    CGContextSetLineDash(cg, 0, dash, 2);
  }
  std::string const& font = MKRX_Utils::GetThemeFontPostScriptName();
  ATSFontMetrics const& metrics = MKRX_Utils::GetThemeFontMetrics();
  // Page rectangles are in sheet units: at scale 4, a page 400 wide becomes 100 on the thumbnail.
  float const factor = 1.0f / static_cast<float>(m_ThumbnailScale);
  for (IMPN_PageEdge const& page : edges) {
    CGRect const r = MKRX_Utils::ScaleCGRect(
        CGRectMake(page.rect.left, page.rect.top, page.rect.width, page.rect.height), factor);
    CGFloat const s = r.size.width < r.size.height ? r.size.width : r.size.height;
    if (showEdges)
      DrawPageOutline(cg, r, page.orientation, mirrored);
    if (showNumbers) {
      SavedState const text(cg);
      char number[16];
      std::snprintf(number, sizeof number, "%d", static_cast<int>(page.pageNumber));
      // The number's size follows the page's smaller side: 50 gives 20.
      CGFloat const size = s / 2.5f;
      CGContextSelectFont(cg, font.c_str(), size, kCGEncodingMacRoman);
      CGFloat const tw = context.MeasureTextWidth(number);
      // The text height is size × (ascent − descent), used to centre the number vertically.
      CGFloat const th = size * metrics.ascent - size * metrics.descent;
      CGFloat const mx = r.origin.x + r.size.width / 2;
      CGFloat const my = r.origin.y + r.size.height / 2;
      // Upright on screen whatever the turn: centred on the page, turned back about its centre.
      CGContextTranslateCTM(cg, mx, my);
      // Undoing the turn about the page centre keeps the number upright on screen; the following
      // shift centres the text, and the mirror undoes the y-down flip for glyphs.
      CGContextConcatCTM(cg, MKRX_TurnTransform(-m_Turn, 0, 0));
      CGContextTranslateCTM(cg, -tw / 2, th / 2);
      context.MirrorAboutXAxis();
      CGContextSetTextDrawingMode(cg, kCGTextFillStroke);
      CGContextShowTextAtPoint(cg, 0, 0, number, std::strlen(number));
    }
  }
}

void MKRX_NavigationView::DrawFrame(MKRX_DrawContext& context) const {
  CGContextRef const cg = context.Get();
  SavedState const saved(cg);
  context.SetFillColor(IMPN_Preferences::sm_NavigationScreen);
  CGContextBeginPath(cg);
  CGContextAddRect(cg, Bounds());
  CGContextAddRect(cg, m_ViewFrame);
  // With even-odd filling, the bounds minus the frame are shaded in the screen colour, leaving the
  // frame's inside clear.
  CGContextEOFillPath(cg);
  context.SetStrokeColor(IMPN_Preferences::sm_NavigationFrame);
  // Without antialiasing the frame stroke stays a crisp line.
  CGContextSetShouldAntialias(cg, false);
  CGContextStrokeRect(cg, m_ViewFrame);
}

// ---------------------------------------------------------------------------------------------
// Mouse

OSStatus MKRX_NavigationView::DoControlGetPartRegion(PPx::SysCarbonEvent&, ControlRef,
                                                     ControlPartCode part, RgnHandle region) {
  // Other parts, or no region to fill, are left to the default handling.
  if (part != kOpaqueMetaPart || region == nullptr)
    return eventNotHandledErr;
  HIRect const frame = GetFrame();
  SetRectRgn(region, 0, 0, static_cast<short>(frame.size.width),
             static_cast<short>(frame.size.height));
  return noErr;
}

OSStatus MKRX_NavigationView::DoControlHitTest(PPx::SysCarbonEvent&, ControlRef, HIPoint where,
                                               ControlPartCode& part) {
  part = CGRectContainsPoint(Bounds(), where) ? kViewPart : ControlPartCode(kControlNoPart);
  return noErr;
}

void MKRX_NavigationView::SetCursorAt(CGPoint const& where) const {
  // Outside the bounds the cursor is an arrow, over the frame an open hand for dragging, and
  // elsewhere a cross for drawing or centring the frame.
  if (!CGRectContainsPoint(Bounds(), where))
    MKRX_CursorManager::SetArrowCursor();
  else if (CGRectContainsPoint(m_ViewFrame, where))
    MKRX_CursorManager::SetOpenHandCursor();
  else
    MKRX_CursorManager::SetCrossCursor();
}

OSStatus MKRX_NavigationView::DoMouseMoved(PPx::SysCarbonEvent& event, CGPoint const&) {
  HIPoint where = CGPointMake(0, 0);
  // The window location is converted through the root view into view coordinates.
  if (GetEventParameter(event.GetEventRef(), kEventParamWindowMouseLocation, typeHIPoint, nullptr,
                        sizeof where, nullptr, &where) == noErr &&
      GetSysWindow()) {
    HIViewConvertPoint(&where, HIViewGetRoot(GetSysWindow()), GetSysView());
    SetCursorAt(where);
  }
  // Not handled, so other handlers on the window still see the move.
  return eventNotHandledErr;
}

OSStatus MKRX_NavigationView::DoMouseEntered(PPx::SysCarbonEvent& event, CGPoint const& where) {
  // Entering sets the cursor as a move to that point would.
  DoMouseMoved(event, where);
  return noErr;
}

OSStatus MKRX_NavigationView::DoMouseExited(PPx::SysCarbonEvent&, CGPoint const&) {
  MKRX_CursorManager::SetArrowCursor();
  return noErr;
}

OSStatus MKRX_NavigationView::DoControlTrack(PPx::SysCarbonEvent&, ControlRef, CGPoint const& where,
                                             UInt32, ControlActionUPP, ControlPartCode&) {
  Track(where);
  return noErr;
}

void MKRX_NavigationView::OffsetViewFrame(long dx, long dy) {
  // m_ImageRect was swapped for a sideways turn, so its sides are swapped back here to match the
  // view bounds.
  CGRect const limits = m_Turn.IsSideways()
                            ? CGRectMake(m_ImageRect.origin.x, m_ImageRect.origin.y,
                                         m_ImageRect.size.height, m_ImageRect.size.width)
                            : m_ImageRect;
  CGRect f = m_ViewFrame;
  f.origin.x += dx;
  f.origin.y += dy;
  // The frame is kept inside the limits: with width 100 and a frame 40 wide at x 50, dx 30 gives
  // 80, which is clamped to 60.
  if (f.origin.x < limits.origin.x)
    f.origin.x = limits.origin.x;
  if (f.origin.x > limits.size.width - f.size.width)
    f.origin.x = limits.size.width - f.size.width;
  if (f.origin.y < limits.origin.y)
    f.origin.y = limits.origin.y;
  if (f.origin.y > limits.size.height - f.size.height)
    f.origin.y = limits.size.height - f.size.height;
  m_ViewFrame = f;
}

void MKRX_NavigationView::Track(CGPoint const& where) {
  CGRect const bounds = Bounds();
  // A press outside the bounds only repeats the current frame to the sheet view.
  if (!CGRectContainsPoint(bounds, where)) {
    MKRX_CursorManager::SetArrowCursor();
    SendMoved();
    return;
  }
  WindowRef const window = GetSysWindow();
  CGrafPtr const port = window ? GetWindowPort(window) : nullptr;
  HIRect const frame = GetFrame();
  // Each call waits for the next mouse event, shifts the port-local point by the view's frame
  // origin, and returns the kind of event.
  auto next = [&](CGPoint& at) {
    Point p = {0, 0};
    MouseTrackingResult result = kMouseTrackingMouseUp;
    TrackMouseLocation(port, &p, &result);
    at = CGPointMake(p.h - frame.origin.x, p.v - frame.origin.y);
    return result;
  };
  if (CGRectContainsPoint(m_ViewFrame, where)) {
    // Dragging the frame.
    MKRX_CursorManager::SetClosedHandCursor();
    CGPoint previous = where;
    for (;;) {
      CGPoint at;
      MouseTrackingResult const result = next(at);
      // A mouse-up or cancel ends the loop; other events that are not drags are skipped.
      if (result == kMouseTrackingMouseUp || result == kMouseTrackingUserCancelled)
        break;
      if (result != kMouseTrackingMouseDragged)
        continue;
      // Offsets are cut to whole points.
      OffsetViewFrame(static_cast<long>(at.x - previous.x), static_cast<long>(at.y - previous.y));
      previous = at;
      Redraw();
    }
    MKRX_CursorManager::SetOpenHandCursor();
    // A drag ends with one moved message, whatever the number of steps.
    SendMoved();
    return;
  }
  HIPoint global = where;
  HIViewConvertPoint(&global, GetSysView(), nullptr);
  Rect structure = {0, 0, 0, 0};
  if (window)
    GetWindowBounds(window, kWindowStructureRgn, &structure);
  // WaitMouseMoved wants a global Point, which is vertical first, so the window's structure origin
  // is added.
  Point const pressed = {static_cast<short>(global.y + structure.top),
                         static_cast<short>(global.x + structure.left)};
  if (WaitMouseMoved(pressed)) {
    // Drawing a new frame.
    for (;;) {
      CGPoint at;
      MouseTrackingResult const result = next(at);
      if (result == kMouseTrackingMouseUp || result == kMouseTrackingUserCancelled)
        break;
      if (result != kMouseTrackingMouseDragged)
        continue;
      // The press and current points span the rectangle in any direction: a press at (10, 10) and
      // a point at (4, 30) give (4, 10, 6, 20).
      CGRect const spanned = CGRectMake(std::min(where.x, at.x), std::min(where.y, at.y),
                                        std::fabs(at.x - where.x), std::fabs(at.y - where.y));
      CGRect const clipped = CGRectIntersection(spanned, bounds);
      // The rectangle is clipped to the bounds and snapped to whole points; an empty result is a
      // zero frame.
      m_ViewFrame = CGRectIsEmpty(clipped) ? CGRectMake(0, 0, 0, 0) : CGRectIntegral(clipped);
      Redraw();
    }
    // A resized message is sent once, when drawing ends.
    SendResized();
    return;
  }
  // Centring the frame on the click.
  OffsetViewFrame(static_cast<long>(where.x - CGRectGetMidX(m_ViewFrame)),
                  static_cast<long>(where.y - CGRectGetMidY(m_ViewFrame)));
  Redraw();
  SendMoved();
}

bool MKRX_NavigationView::Fractions(CGRect& fractions) const {
  CGFloat const w = m_ImageRect.size.width;
  CGFloat const h = m_ImageRect.size.height;
  // Without a sheet or with an empty image there is nothing to divide by, so no message is sent.
  if (m_Sheet == nullptr || w <= 0 || h <= 0)
    return false;
  fractions = CGRectMake(m_ViewFrame.origin.x / w, m_ViewFrame.origin.y / h,
                         m_ViewFrame.size.width / w, m_ViewFrame.size.height / h);
  return true;
}

void MKRX_NavigationView::SendMoved() {
  CGRect fractions;
  if (Fractions(fractions))
    BroadcastMessage(MKRX_NavigationViewFrameMovedMessage(fractions));
}

void MKRX_NavigationView::SendResized() {
  CGRect fractions;
  if (Fractions(fractions))
    BroadcastMessage(MKRX_NavigationViewFrameResizedMessage(fractions));
}
