// View layout, root controls, scroll views made in code and grow boxes of the Mac stand-in (see
// HIToolbox/HIView.h and HIToolbox/Controls.h).
#include <HIToolbox/Controls.h>
#include <HIToolbox/HIView.h>
#include <HIToolbox/MacWindows.h>

#include "iStandInToolbox.h"

#include <algorithm>

namespace {

// Positions subviews from their side bindings, resizes the unbound content of scroll views after
// the scroll view changes size, and implements the layout, root-control, scroll-view and grow-box
// calls on StandIn_ViewImpl fields. ApplySubviewLayout goes through a view's subviews. For each
// subview that has layout info, LayOutAxis works out the horizontal and then the vertical axis
// from the side positions BoundPosition gives, and the result goes through HIViewSetFrame. Layout
// is skipped while the view or any of its superviews is suspended, a flag set by
// HIViewSuspendLayout and cleared by HIViewResumeLayout. The root-control calls return the
// window's content view and never make a new view.
bool LayoutSuspended(StandIn_ViewImpl* view) {
  // Walks up the superview chain, so suspending a window's root view stops layout for every view
  // below it.
  for (; view; view = view->m_Superview)
    if (view->m_LayoutSuspended)
      return true;
  return false;
}

// Where a side goes: the bound view's side in the superview's coordinates, plus the offset.
bool BoundPosition(StandIn_ViewImpl* view, HISideBinding const& side, bool vertical,
                   CGFloat* position) {
  // Only min and max bindings give a position. Any other kind leaves that side free, and the
  // caller keeps what the frame already had.
  if (side.kind != kHILayoutBindMin && side.kind != kHILayoutBindMax)
    return false;
  StandIn_ViewImpl* parent = view->m_Superview;
  // A binding with no toView is relative to the superview.
  StandIn_ViewImpl* to = side.toView ? standin_tb::View(side.toView) : parent;
  // A view without a superview has nothing to bind to, so both of its sides come back unbound.
  if (to == nullptr || parent == nullptr)
    return false;
  // The superview in its own coordinates; a sibling by its frame.
  const CGRect frame =
      to == parent ? CGRectMake(0, 0, parent->m_Frame.size.width, parent->m_Frame.size.height)
                   : to->m_Frame;
  const CGFloat low = vertical ? CGRectGetMinY(frame) : CGRectGetMinX(frame);
  const CGFloat high = vertical ? CGRectGetMaxY(frame) : CGRectGetMaxX(frame);
  *position = (side.kind == kHILayoutBindMin ? low : high) + side.offset;
  return true;
}

// One axis: the new start and length of the view along it.
void LayOutAxis(StandIn_ViewImpl* view, HISideBinding const& lowSide, HISideBinding const& highSide,
                bool vertical, CGFloat* start, CGFloat* length) {
  CGFloat low = 0;
  CGFloat high = 0;
  const bool lowBound = BoundPosition(view, lowSide, vertical, &low);
  const bool highBound = BoundPosition(view, highSide, vertical, &high);
  // With both sides bound, the view starts at the low side and stretches to the high side. Low 20
  // and high 290 give start 20 and length 270. If the sides cross (low 300, high 290), the length
  // is clamped to 0.
  if (lowBound && highBound) {
    *start = low;
    *length = high - low < 0 ? 0 : high - low;
  } else if (lowBound) {
    *start = low;
  } else if (highBound) {
    *start = high - *length;
  }
}

}  // namespace

namespace standin_tb {

void ApplySubviewLayout(StandIn_ViewImpl* view) {
  if (view == nullptr || LayoutSuspended(view))
    return;
  // Iterates over a copy, so changes to m_Subviews made during the HIViewSetFrame calls do not
  // disturb the loop.
  const std::vector<StandIn_ViewImpl*> subviews = view->m_Subviews;
  for (StandIn_ViewImpl* subview : subviews) {
    // The subview's own suspension is checked here; the suspension of the parent's chain was
    // checked on entry.
    if (!subview->m_HasLayout || subview->m_LayoutSuspended)
      continue;
    CGRect frame = subview->m_Frame;
    HIBinding const& binding = subview->m_Layout.binding;
    // Each axis is computed on its own, horizontal first, both from the frame as it stood before
    // this pass.
    LayOutAxis(subview, binding.left, binding.right, false, &frame.origin.x, &frame.size.width);
    LayOutAxis(subview, binding.top, binding.bottom, true, &frame.origin.y, &frame.size.height);
    HIViewSetFrame(subview, &frame);
  }
}

void FitScrollContent(StandIn_ViewImpl* scrollView, const CGSize& previous) {
  if (scrollView == nullptr || scrollView->m_Kind != "scrollview")
    return;
  // previous is the scroll view's size before its change, so dw and dh are the growth, and they
  // are negative when it shrank.
  const CGFloat dw = scrollView->m_Frame.size.width - previous.width;
  const CGFloat dh = scrollView->m_Frame.size.height - previous.height;
  const std::vector<StandIn_ViewImpl*> subviews = scrollView->m_Subviews;
  for (StandIn_ViewImpl* content : subviews) {
    // A content bound by its own layout follows that instead.
    if (content->m_HasLayout)
      continue;
    CGRect frame = content->m_Frame;
    // Example: content 500 wide in a scroll view that grew from 200 to 250 wide becomes 550 wide.
    // A shrink larger than the content stops at 0.
    frame.size.width = std::max<CGFloat>(0, frame.size.width + dw);
    frame.size.height = std::max<CGFloat>(0, frame.size.height + dh);
    HIViewSetFrame(content, &frame);
  }
  // The bars follow what the content shows at its new size.
  if (!subviews.empty() && (dw != 0 || dh != 0))
    AskScrollInfo(scrollView);
}

}  // namespace standin_tb

OSStatus HIViewSetLayoutInfo(HIViewRef inView, const HILayoutInfo* inLayoutInfo) {
  // A non-zero status from EnterCall ends the call with that status before the arguments are
  // checked.
  if (OSStatus err = standin_tb::EnterCall("HIViewSetLayoutInfo"))
    return err;
  if (inView == nullptr || inLayoutInfo == nullptr)
    return paramErr;
  StandIn_ViewImpl* view = standin_tb::View(inView);
  // The whole info is replaced, and the view joins the views ApplySubviewLayout positions from
  // then on.
  view->m_Layout = *inLayoutInfo;
  view->m_HasLayout = true;
  return noErr;
}

OSStatus HIViewGetLayoutInfo(HIViewRef inView, HILayoutInfo* outLayoutInfo) {
  if (inView == nullptr || outLayoutInfo == nullptr)
    return paramErr;
  *outLayoutInfo = standin_tb::View(inView)->m_Layout;
  return noErr;
}

OSStatus HIViewSuspendLayout(HIViewRef inView) {
  if (inView == nullptr)
    return paramErr;
  // Suspension affects only later layout passes; frames already set stay as they are.
  standin_tb::View(inView)->m_LayoutSuspended = true;
  return noErr;
}

OSStatus HIViewResumeLayout(HIViewRef inView) {
  if (inView == nullptr)
    return paramErr;
  standin_tb::View(inView)->m_LayoutSuspended = false;
  return noErr;
}

Boolean HIViewIsLayoutActive(HIViewRef inView) {
  // A null view counts as inactive. Otherwise layout is active unless the view or one of its
  // superviews is suspended.
  return inView && !LayoutSuspended(standin_tb::View(inView));
}

OSStatus GetRootControl(WindowRef inWindow, ControlRef* outControl) {
  // The output is cleared first, so the caller sees null on every failure, including a failure in
  // EnterCall.
  if (outControl)
    *outControl = nullptr;
  if (OSStatus err = standin_tb::EnterCall("GetRootControl"))
    return err;
  if (inWindow == nullptr || outControl == nullptr)
    return errInvalidWindowRef;
  *outControl = standin_tb::ContentView(inWindow);
  return *outControl ? OSStatus(noErr) : errNoRootControl;
}

OSStatus CreateRootControl(WindowRef inWindow, ControlRef* outControl) {
  if (OSStatus err = standin_tb::EnterCall("CreateRootControl"))
    return err;
  if (inWindow == nullptr || outControl == nullptr)
    return errInvalidWindowRef;
  *outControl = standin_tb::ContentView(inWindow);
  return *outControl ? OSStatus(noErr) : errNoRootControl;
}

OSStatus HIScrollViewCreate(OptionBits inOptions, HIViewRef* outView) {
  if (OSStatus err = standin_tb::EnterCall("HIScrollViewCreate"))
    return err;
  if (outView == nullptr)
    return paramErr;
  *outView = StandIn_NewView("scrollview", CGRectMake(0, 0, 0, 0));
  standin_tb::View(*outView)->m_ScrollOptions = inOptions;
  return noErr;
}

OSStatus HIScrollViewSetScrollBarAutoHide(HIViewRef inView, Boolean inAutoHide) {
  if (inView == nullptr)
    return paramErr;
  standin_tb::View(inView)->m_AutoHide = inAutoHide;
  return noErr;
}

Boolean HIScrollViewGetScrollBarAutoHide(HIViewRef inView) {
  // A null view reads as no auto-hide.
  return inView && standin_tb::View(inView)->m_AutoHide;
}

OSStatus HIGrowBoxViewSetTransparent(HIViewRef inGrowBoxView, Boolean inTransparent) {
  if (inGrowBoxView == nullptr)
    return paramErr;
  standin_tb::View(inGrowBoxView)->m_Transparent = inTransparent;
  return noErr;
}

Boolean HIGrowBoxViewIsTransparent(HIViewRef inGrowBoxView) {
  // A null view reads as opaque.
  return inGrowBoxView && standin_tb::View(inGrowBoxView)->m_Transparent;
}
