// Scrolling of the Mac stand-in: HIViewScrollRect and the scroll view's questions to its
// scrollable content (see HIToolbox/HIView.h).
#include "iStandInRedraw.h"
#include "iStandInToolbox.h"

#include <algorithm>

namespace standin_tb {

// Offers the event to each subview in order and returns the first status other than
// eventNotHandledErr. It returns eventNotHandledErr if no subview takes the event, and paramErr
// for a null scroll view.
OSStatus SendToScrollContent(StandIn_ViewImpl* scrollView, EventRef event) {
  if (scrollView == nullptr)
    return paramErr;
  // The subview list is copied first, so a handler that adds or removes subviews cannot disturb
  // the loop. Each subview is retained across its own send so that it outlives its handler.
  const std::vector<StandIn_ViewImpl*> subviews = scrollView->m_Subviews;
  for (StandIn_ViewImpl* subview : subviews) {
    CFRetain(subview);
    const OSStatus status = SendEventToEventTarget(event, &subview->StandInCore().target);
    CFRelease(subview);
    if (status != eventNotHandledErr)
      return status;
  }
  return eventNotHandledErr;
}

bool HasScrollBars(const StandIn_ViewImpl& view) {
  return view.m_Kind == "scrollview" || view.m_Browser != nullptr;
}

// Refreshes m_ScrollInfo. A browser computes it directly; other views ask their content with
// kEventScrollableGetInfo. If no subview answers noErr, the stored info is kept as it was and
// asked is not incremented.
void AskScrollInfo(StandIn_ViewImpl* scrollView) {
  StandIn_ScrollInfo& info = scrollView->m_ScrollInfo;
  const StandIn_ScrollInfo before = info;
  if (scrollView->m_Browser) {
    info = BrowserScrollInfo(*scrollView);
  } else {
    EventHolder ask(kEventClassScrollable, kEventScrollableGetInfo);
    if (SendToScrollContent(scrollView, ask.Get()) != noErr)
      return;
    Get(ask.Get(), kEventParamImageSize, typeHISize, &info.imageSize);
    Get(ask.Get(), kEventParamViewSize, typeHISize, &info.viewSize);
    Get(ask.Get(), kEventParamLineSize, typeHISize, &info.lineSize);
    Get(ask.Get(), kEventParamOrigin, typeHIPoint, &info.origin);
  }
  ++info.asked;
  // Only the image size, view size and origin count as movement. A change to the line size alone
  // does not redraw the bars.
  const bool moved = !CGSizeEqualToSize(before.imageSize, info.imageSize) ||
                     !CGSizeEqualToSize(before.viewSize, info.viewSize) ||
                     !CGPointEqualToPoint(before.origin, info.origin);
  if (moved)
    MarkDirty(scrollView);  // the bars show the new place
}

// Each axis is clamped to 0 through image minus view. For example, an image width of 500 and a
// view width of 200 allow x from 0 to 300, so an x of 350 becomes 300. An image smaller than its
// view pins the axis at 0.
void ScrollTo(StandIn_ViewImpl* scrollView, HIPoint origin) {
  const StandIn_ScrollInfo& info = scrollView->m_ScrollInfo;
  origin.x = std::clamp<CGFloat>(origin.x, 0,
                                 std::max<CGFloat>(0, info.imageSize.width - info.viewSize.width));
  origin.y = std::clamp<CGFloat>(
      origin.y, 0, std::max<CGFloat>(0, info.imageSize.height - info.viewSize.height));
  if (CGPointEqualToPoint(origin, info.origin))
    return;
  if (scrollView->m_Browser) {
    ScrollBrowserTo(scrollView, origin);
  } else {
    EventHolder scroll(kEventClassScrollable, kEventScrollableScrollTo);
    scroll.Set(kEventParamOrigin, typeHIPoint, origin);
    SendToScrollContent(scrollView, scroll.Get());
  }
  // Asking again afterwards stores the origin the content actually reached, which may differ from
  // the one requested.
  AskScrollInfo(scrollView);
}

// Only scroll views handle kEventScrollableInfoChanged, which they answer by re-reading the info
// from their content.
OSStatus StandardScrollableEvent(StandIn_ViewImpl* view, EventRef event) {
  if (GetEventKind(event) != kEventScrollableInfoChanged || view->m_Kind != "scrollview")
    return eventNotHandledErr;
  AskScrollInfo(view);
  return noErr;
}

}  // namespace standin_tb

// No pixels are moved. The delta is stored in m_LastScroll with its count raised by one per call,
// and the whole view is marked as needing display.
OSStatus HIViewScrollRect(HIViewRef inView, const HIRect*, CGFloat inDX, CGFloat inDY) {
  if (OSStatus err = standin_tb::EnterCall("HIViewScrollRect"))
    return err;
  if (inView == nullptr)
    return paramErr;
  StandIn_ScrollRecord& record = standin_tb::View(inView)->m_LastScroll;
  record = StandIn_ScrollRecord{inDX, inDY, record.count + 1};
  return HIViewSetNeedsDisplay(inView, true);
}
