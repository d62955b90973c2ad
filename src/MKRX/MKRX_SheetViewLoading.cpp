// Progressive loading of reduced levels, and the geometry the navigation palette and the rulers
// follow.
#include "MKRX/MKRX_SheetView.h"

#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_TiledImage.h"
#include "MKRX/MKRX_Utils.h"
#include "MKRX/iMKRX_Alert.h"
#include "PPXA/iPPXA_CFHolder.h"
#include "UMAC/UMAC_TextUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// The smallest rectangle covering both. For a = (0,0,10,10) and b = (20,5,5,5) it gives left 0,
// top 0, width 25, height 10. RefreshTiles calls it only when both are non-empty.
CGRect Joined(CGRect const& a, CGRect const& b) {
  CGFloat const left = std::min(CGRectGetMinX(a), CGRectGetMinX(b));
  CGFloat const top = std::min(CGRectGetMinY(a), CGRectGetMinY(b));
  return CGRectMake(left, top, std::max(CGRectGetMaxX(a), CGRectGetMaxX(b)) - left,
                    std::max(CGRectGetMaxY(a), CGRectGetMaxY(b)) - top);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Loading

void MKRX_SheetView::StartDrawCachedImageTimer() {
  // The first firing comes after one interval, and it repeats at that interval. Each firing runs
  // DoTimer.
  PPx::Timer::Install(kTilePass.intervalSeconds, kTilePass.intervalSeconds);
}

// Built tiles are forgotten even when no timer was running, so every stop leaves no built tiles
// behind.
void MKRX_SheetView::StopDrawCachedImageTimer() {
  if (IsTimerInstalled())
    PPx::Timer::Remove();
  ForgetBuiltTiles();
}

// The timer goes first, so no firing can build from the requests after they are cleared.
void MKRX_SheetView::CancelLoading() {
  StopDrawCachedImageTimer();
  m_BackTileRequests.clear();
  m_FrontTileRequests.clear();
}

// A tile rectangle with no area maps to a zero rectangle, which RefreshTiles treats as nothing to
// repaint.
CGRect MKRX_SheetView::ShownArea(IMPN_RectT<long> const& tiles, bool back) const {
  if (tiles.width <= 0 || tiles.height <= 0)
    return CGRectMake(0, 0, 0, 0);
  CGRect const shown =
      CGRectApplyAffineTransform(MKRX_Utils::IMPNToCGRect(tiles), PictureTransform(back));
  // Subtracting the scroll origin moves from image to view coordinates. A tile shown at image x
  // 500 with origin x 300 lands at view x 200.
  CGPoint const origin = ImageOrigin();
  return CGRectMake(shown.origin.x - origin.x, shown.origin.y - origin.y, shown.size.width,
                    shown.size.height);
}

// Each firing runs one loading pass without a drawing context.
void MKRX_SheetView::DoTimer() {
  DrawCachedImage(nullptr);
}

void MKRX_SheetView::RefreshTiles(IMPN_RectT<long> const& back, IMPN_RectT<long> const& front) {
  // Where the tiles show, turned and for the surface behind mirrored as they are drawn.
  CGRect const behind = ShownArea(back, true);
  CGRect const viewed = ShownArea(front, false);
  // Joined is used only when both areas have size. An empty rectangle at 0,0 would otherwise
  // stretch the union out to the view's corner.
  CGRect const both = CGRectIsEmpty(behind)   ? viewed
                      : CGRectIsEmpty(viewed) ? behind
                                              : Joined(behind, viewed);
  // Before the view exists there is nothing to mark for redrawing.
  if (GetSysView() && !CGRectIsEmpty(both))
    SetNeedsDisplayInRect(both);
}

// Reports made during one pass pile up, so they end in a single warning.
void MKRX_SheetView::ReportUnreadablePlates(std::vector<IMPN_Separation const*> const& plates) {
  m_UnreadablePlatesWarning.Add(plates);
}

void MKRX_SheetView::UnreadablePlatesWarning::Add(
    std::vector<IMPN_Separation const*> const& plates) {
  // Names are appended, so plates reported again before the warning shows appear twice.
  for (IMPN_Separation const* plate : plates)
    m_Names.push_back(plate->GetFileSpec().Name());
  try {
    Install(0, 0);
  } catch (...) {
    // No timer to be had: the names wait for the next report.
  }
}

void MKRX_SheetView::UnreadablePlatesWarning::DoTimer() {
  // After the move the vector's contents are unspecified. Clearing it gives a fresh list to any
  // report made while the alert is up.
  std::vector<GLIB_WString> const names = std::move(m_Names);
  m_Names.clear();
  if (names.empty())
    return;
  try {
    GLIB_WString list;
    // Names A and B become "A, B".
    for (GLIB_WString const& name : names)
      list += (list.empty() ? L"" : L", ") + name;
    using StringHolder = PPXA::iPPXA_CFHolder<CFStringRef>;
    StringHolder const text(UMAC_WStringToCFString(list));
    iMKRX_LocalizedText const format(CFSTR("MKRX_PlatesUnreadableExp"));
    StringHolder const explanation(CFStringCreateWithFormat(nullptr, nullptr, format.Get(),
                                                            text.Get() ? text.Get() : CFSTR("")));
    iMKRX_ShowWarning(CFSTR("MKRX_PlatesUnreadableMsg"), explanation.Get());
  } catch (...) {
    // Not told is better than ending the program: the sheet shows without the plates.
  }
}

// ---------------------------------------------------------------------------------------------
// Geometry

IMPN_RectT<long> MKRX_SheetView::GetViewFrame() {
  // The rectangle is built top first, then left, width and height. Without a system view the size
  // is zero but the origin is still given.
  CGSize const size = GetSysView() ? ViewSize() : CGSizeMake(0, 0);
  CGPoint const origin = ImageOrigin();
  return IMPN_RectT<long>(static_cast<long>(origin.y), static_cast<long>(origin.x),
                          static_cast<long>(size.width), static_cast<long>(size.height));
}

// The broadcast goes out even without a system view, so the palette and rulers follow the portable
// state.
void MKRX_SheetView::ResizeView(long width, long height, bool refresh) {
  if (GetSysView())
    SetImageSize(static_cast<float>(width), static_cast<float>(height), refresh);
  BroadcastSheetViewFrameChangedMessage();
}

void MKRX_SheetView::ScrollViewTo(long x, long y, bool refresh) {
  if (GetSysView())
    ScrollTo(static_cast<float>(x), static_cast<float>(y), refresh);
  BroadcastSheetViewFrameChangedMessage();
}

OSStatus MKRX_SheetView::DoScrollableScrollTo(PPx::SysCarbonEvent& event, CGPoint const& origin) {
  OSStatus const status = PPXA::ScrollableView::DoScrollableScrollTo(event, origin);
  // Only a scroll the base view accepted is told to listeners.
  if (status == noErr)
    BroadcastSheetViewFrameChangedMessage();
  return status;
}

// The broadcast gives the visible frame as fractions of the image at the current level. With an
// image of 2000 by 1000, origin (500, 250) and view 400 by 300, it sends (0.25, 0.25, 0.2, 0.3).
void MKRX_SheetView::BroadcastSheetViewFrameChangedMessage() {
  if (m_Sheet == nullptr)
    return;
  // A sheet whose files vanished has no size: there is no fraction to give.
  float const width = static_cast<float>(m_Sheet->GetImageWidth(m_ZoomLevel));
  float const length = static_cast<float>(m_Sheet->GetImageLength(m_ZoomLevel));
  if (width <= 0 || length <= 0)
    return;
  CGPoint const origin = ImageOrigin();
  CGSize const frame = GetSysView() ? ViewSize() : CGSizeMake(0, 0);
  BroadcastMessage(MKRX_SheetViewFrameChangedMessage(
      CGRectMake(origin.x / width, origin.y / length, frame.width / width, frame.height / length)));
}

void MKRX_SheetView::DoNavigationViewFrameMoved(
    MKRX_NavigationViewFrameMovedMessage const& message) {
  CGRect const& r = message.GetValue();
  // A non-finite fraction would give an undefined conversion to long, so it is dropped.
  if (m_Sheet == nullptr || !std::isfinite(r.origin.x) || !std::isfinite(r.origin.y))
    return;
  double const width = static_cast<double>(m_Sheet->GetImageWidth(m_ZoomLevel));
  double const length = static_cast<double>(m_Sheet->GetImageLength(m_ZoomLevel));
  // Fractions become whole pixels, so 0.25 of 2000 gives 500. There is no refresh here because the
  // full erase and refresh follow.
  if (GetSysView())
    ScrollTo(static_cast<float>(static_cast<long>(width * r.origin.x)),
             static_cast<float>(static_cast<long>(length * r.origin.y)), false);
  // The rulers count from the new place; the palette's frame goes where the view could scroll.
  BroadcastSheetViewFrameChangedMessage();
  EraseAndRefreshView();
}

void MKRX_SheetView::DoNavigationViewFrameResized(
    MKRX_NavigationViewFrameResizedMessage const& message) {
  CGRect const& r = message.GetValue();
  if (m_Sheet == nullptr)
    return;
  bool const finite = std::isfinite(r.origin.x) && std::isfinite(r.origin.y) &&
                      std::isfinite(r.size.width) && std::isfinite(r.size.height);
  // An empty rectangle keeps zoom and position; the frame sent back puts the palette's right.
  if (finite && r.size.width > 0 && r.size.height > 0) {
    double const width = static_cast<double>(m_Sheet->GetImageWidth(m_ZoomLevel));
    double const length = static_cast<double>(m_Sheet->GetImageLength(m_ZoomLevel));
    // The rectangle is built top first, as the frame's fractions are scaled back to level pixels.
    // AdjustFrameToFit then settles zoom and position from it.
    IMPN_RectT<double> fit(r.origin.y * length, r.origin.x * width, r.size.width * width,
                           r.size.height * length);
    AdjustFrameToFit(fit);
  }
  BroadcastSheetViewFrameChangedMessage();
  EraseAndRefreshView();
}
