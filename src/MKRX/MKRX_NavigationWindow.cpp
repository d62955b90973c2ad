/*
 * Keeps the one navigation palette: it loads the window from the nib, binds its navigation view to
 * a sheet view, and resizes the window so the view's content matches that view's thumbnail as it
 * stands on screen. SetView first drops any earlier binding. It then turns the thumbnail size,
 * derives the starting frame from the view's normalized frame, and resizes the window through
 * SizedTo and KeptOnScreen with a slide transition. Only after that does it size the view, set its
 * frame and bind it. m_View is the single bound view, cleared by RemoveView and the destructor.
 */
#include "MKRX/MKRX_NavigationWindow.h"

#include "IMPN/IMPN_Sheet.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_Signatures.h"
#include "USTR/USTR_LocalizedString.h"

#include <CoreGraphics/CGDirectDisplay.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr PropertyTag kNavigationWindowTag = 0x4E617657;  // 'NavW'
constexpr ControlID kNavigationViewID = {0x4E617656, 0};  // 'NavV'
// The most displays CGGetDisplaysWithRect may report for one rectangle; the array in KeptOnScreen
// holds exactly this many.
constexpr CGDisplayCount kMaxDisplays = 32;

}  // namespace

MKRX_NavigationWindow::MKRX_NavigationWindow() {
  // A failed load shows in the view's look-up, which throws.
  Initialize(CFSTR("MKRX_Resources"), CFSTR("Navigation Palette"));
  // InitWindow needs the window that Initialize loaded, since it sets that window's title and
  // finds the navigation view in it.
  InitWindow();
  InstallHandlersOnWindow();
}

MKRX_NavigationWindow::~MKRX_NavigationWindow() {
  RemoveView(m_View);
}

void MKRX_NavigationWindow::InitWindow() {
  // The string is released once the title has been set, so this call hands ownership to the
  // caller; with no string, the nib's title stays.
  CFStringRef text = iUSTR_GetLocalizedCFString(CFSTR("CKRX_Navigation"));
  if (text) {
    SetTitle(text);
    CFRelease(text);
  }
  m_NavigationView.Attach(FindViewByID(kNavigationViewID));
}

void MKRX_NavigationWindow::InstallHandlersOnWindow() {
  MKRX_NavigationWindow* self = this;
  // Stores this object's address as a window property under the creator code and tag, so code that
  // holds only the WindowRef can get back to the palette object.
  SetWindowProperty(GetSysWindow(), kMKRX_Creator, kNavigationWindowTag, sizeof self, &self);
}

OSStatus MKRX_NavigationWindow::DoWindowClose(PPx::SysCarbonEvent&, WindowRef) {
  // Returning noErr marks the close as handled, so the window is hidden rather than disposed, and
  // the object and its binding stay usable.
  Hide();
  return noErr;
}

void MKRX_NavigationWindow::RemoveView(MKRX_SheetView* view) {
  if (view == nullptr || view != m_View)
    return;
  m_NavigationView.RemoveSheetView(view);
  m_View = nullptr;
}

Rect MKRX_NavigationWindow::KeptOnScreen(Rect bounds) {
  CGRect const rect =
      CGRectMake(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
  // Picks the display that shares the most area with the bounds. bestArea starts below zero, so
  // the first display is taken even when its shared area is zero; the bounds are then shifted,
  // never resized.
  CGDirectDisplayID displays[kMaxDisplays] = {};
  CGDisplayCount count = 0;
  if (CGGetDisplaysWithRect(rect, kMaxDisplays, displays, &count) != kCGErrorSuccess || count == 0)
    return bounds;
  CGRect best = CGRectMake(0, 0, 0, 0);
  CGFloat bestArea = -1;
  for (CGDisplayCount i = 0; i < count; ++i) {
    CGRect const display = CGDisplayBounds(displays[i]);
    CGRect const shared = CGRectIntersection(display, rect);
    CGFloat const area = CGRectIsNull(shared) ? 0 : shared.size.width * shared.size.height;
    if (area > bestArea) {
      bestArea = area;
      best = display;
    }
  }
  auto shift = [](Rect& r, short dx, short dy) {
    r.left = static_cast<short>(r.left + dx);
    r.right = static_cast<short>(r.right + dx);
    r.top = static_cast<short>(r.top + dy);
    r.bottom = static_cast<short>(r.bottom + dy);
  };
  short const left = static_cast<short>(CGRectGetMinX(best));
  short const right = static_cast<short>(CGRectGetMaxX(best));
  short const top = static_cast<short>(CGRectGetMinY(best));
  short const bottom = static_cast<short>(CGRectGetMaxY(best));
  // Right is checked after left, so a window wider than the display ends up flush with its right
  // edge, and bottom likewise wins over top. For example, display 0..1440 and bounds 1400..1700
  // shift by -260 to 1140..1440.
  if (bounds.left < left)
    shift(bounds, static_cast<short>(left - bounds.left), 0);
  if (bounds.right > right)
    shift(bounds, static_cast<short>(right - bounds.right), 0);
  if (bounds.top < top)
    shift(bounds, 0, static_cast<short>(top - bounds.top));
  if (bounds.bottom > bottom)
    shift(bounds, 0, static_cast<short>(bottom - bounds.bottom));
  return bounds;
}

Rect MKRX_NavigationWindow::SizedTo(CGFloat width, CGFloat height) const {
  // The content, not the view, is measured: the view keeps the last sheet's size until it is
  // given this one's, and a palette placed from the preferences may have any size.
  Rect structure = {0, 0, 0, 0};
  Rect content = {0, 0, 0, 0};
  // Only the content size is replaced: the structure keeps its frame and title bar around the new
  // content.
  GetWindowBounds(GetSysWindow(), kWindowStructureRgn, &structure);
  GetWindowBounds(GetSysWindow(), kWindowContentRgn, &content);
  HISize minimum = {0, 0};
  GetWindowResizeLimits(GetSysWindow(), &minimum, nullptr);
  // A sheet without a thumbnail, or a tiny one, leaves the palette its least size.
  long const contentWidth =
      std::max(static_cast<long>(std::trunc(width)), static_cast<long>(minimum.width));
  long const contentHeight =
      std::max(static_cast<long>(std::trunc(height)), static_cast<long>(minimum.height));
  // Example: structure right 300, content 180 wide and a thumbnail 250 wide give right = 300 + 250
  // - 180 = 370. The 32767 cap keeps the sum within a short.
  Rect bounds = structure;
  bounds.right = static_cast<short>(
      std::min<long>(32767, structure.right + contentWidth - (content.right - content.left)));
  bounds.bottom = static_cast<short>(
      std::min<long>(32767, structure.bottom + contentHeight - (content.bottom - content.top)));
  return bounds;
}

void MKRX_NavigationWindow::SetView(MKRX_SheetView* view) {
  // Also when it is the same view, as after a turn: one binding at a time.
  if (m_View)
    m_NavigationView.RemoveSheetView(m_View);
  m_View = view;
  // With no view or no sheet, the palette keeps its size and stays unbound, though m_View now
  // names the view.
  if (view == nullptr || view->GetSheet() == nullptr)
    return;
  IMPN_Sheet* sheet = view->GetSheet();
  IMPN_PointT<CGFloat> const shown =
      view->ViewTurn().TurnedExtent(static_cast<CGFloat>(sheet->GetThumbnailWidth()),
                                    static_cast<CGFloat>(sheet->GetThumbnailLength()));
  CGFloat const w = shown.x;
  CGFloat const h = shown.y;
  IMPN_RectT<double> const n = view->GetNormalizedViewFrame();
  // Scales the normalized frame by the shown size: w 200, h 150 and a frame at 0.25, 0.1 of size
  // 0.5 by 0.5 give 50, 15, 100 by 75.
  CGRect const start = CGRectMake(w * n.left, h * n.top, w * n.width, h * n.height);

  Rect bounds = SizedTo(w, h);
  bounds = KeptOnScreen(bounds);
  // Read before the resize, so the view keeps its origin within the content.
  HIRect const viewFrame = m_NavigationView.GetFrame();

  m_NavigationView.SetVisible(false);
  HIRect const target =
      CGRectMake(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
  TransitionWindowOptions options = {};
  // The false argument makes the transition synchronous, so the window has its new bounds before
  // the view is sized.
  TransitionWindowWithOptions(GetSysWindow(), kWindowSlideTransitionEffect,
                              kWindowResizeTransitionAction, &target, false, &options);
  // The view fills the palette's content, as the nib lays it out.
  m_NavigationView.SetFrame(CGRectMake(viewFrame.origin.x, viewFrame.origin.y, w, h));
  m_NavigationView.SetViewFrame(start);
  m_NavigationView.SetVisible(true);
  // Bound last, once the view has its size and starting frame and is visible again.
  m_NavigationView.SetSheetView(view);
}
