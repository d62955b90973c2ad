// Scrolling of the Mac stand-in: HIViewScrollRect and the scroll view's questions to its
// scrollable content (see HIToolbox/HIView.h).
#include "iStandInRedraw.h"
#include "iStandInToolbox.h"

namespace standin_tb {

OSStatus SendToScrollContent(StandIn_ViewImpl* scrollView, EventRef event) {
  if (scrollView == nullptr)
    return paramErr;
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

void AskScrollInfo(StandIn_ViewImpl* scrollView) {
  EventHolder ask(kEventClassScrollable, kEventScrollableGetInfo);
  if (SendToScrollContent(scrollView, ask.Get()) != noErr)
    return;
  StandIn_ScrollInfo& info = scrollView->m_ScrollInfo;
  const StandIn_ScrollInfo before = info;
  Get(ask.Get(), kEventParamImageSize, typeHISize, &info.imageSize);
  Get(ask.Get(), kEventParamViewSize, typeHISize, &info.viewSize);
  Get(ask.Get(), kEventParamLineSize, typeHISize, &info.lineSize);
  Get(ask.Get(), kEventParamOrigin, typeHIPoint, &info.origin);
  ++info.asked;
  const bool moved = !CGSizeEqualToSize(before.imageSize, info.imageSize) ||
                     !CGSizeEqualToSize(before.viewSize, info.viewSize) ||
                     !CGPointEqualToPoint(before.origin, info.origin);
  if (moved)
    MarkDirty(scrollView);  // the bars show the new place
}

OSStatus StandardScrollableEvent(StandIn_ViewImpl* view, EventRef event) {
  if (GetEventKind(event) != kEventScrollableInfoChanged || view->m_Kind != "scrollview")
    return eventNotHandledErr;
  AskScrollInfo(view);
  return noErr;
}

}  // namespace standin_tb

OSStatus HIViewScrollRect(HIViewRef inView, const HIRect*, CGFloat inDX, CGFloat inDY) {
  if (OSStatus err = standin_tb::EnterCall("HIViewScrollRect"))
    return err;
  if (inView == nullptr)
    return paramErr;
  StandIn_ScrollRecord& record = standin_tb::View(inView)->m_LastScroll;
  record = StandIn_ScrollRecord{inDX, inDY, record.count + 1};
  return HIViewSetNeedsDisplay(inView, true);
}

StandIn_ScrollRecord StandIn_HIViewLastScroll(HIViewRef inView) {
  return inView ? standin_tb::View(inView)->m_LastScroll : StandIn_ScrollRecord{0, 0, 0};
}

StandIn_ScrollInfo StandIn_ScrollViewInfo(HIViewRef scrollView) {
  return scrollView ? standin_tb::View(scrollView)->m_ScrollInfo
                    : StandIn_ScrollInfo{{0, 0}, {0, 0}, {0, 0}, {0, 0}, 0};
}

OSStatus StandIn_ScrollViewScrollTo(HIViewRef scrollView, HIPoint origin) {
  standin_tb::EventHolder scroll(kEventClassScrollable, kEventScrollableScrollTo);
  scroll.Set(kEventParamOrigin, typeHIPoint, origin);
  if (scrollView == nullptr)
    return paramErr;
  return standin_tb::SendToScrollContent(standin_tb::View(scrollView), scroll.Get());
}
