/*
 * Implements a toolbar item whose view is a segmented control, with one segment per SegmentItem
 * and a menu that mirrors them. Initialize stores the items and segment behaviour before the base
 * item is set up. DoCreateCustomView builds and fills the view, attaches the menu and fixes its
 * size in m_Frame, which DoGetMinMaxSize reports. DoMenuOpening copies each segment's value and
 * enabled state into the menu. On systems new enough, DoMouseMoved sets the item's help text from
 * the segment under the mouse.
 */
#include "PPXA/PPXA_ToolbarSegmentedViewItem.h"

#include "PPXA/PPXA_SysHIToolbar.h"
#include "UMAC/UMAC_PlatformDetector.h"

#include <algorithm>

namespace PPXA {

namespace {

constexpr CharParameter kSegmentMark = 165;  // the bullet of the Mac Roman set
// Compared with the system version in InitEventHandlers; below it no mouse-moved handler is
// installed, so the help text never follows the mouse.
constexpr SInt16 kFirstSegmentHoverVersion = 0x1040;

}  // namespace

OSStatus ToolbarSegmentedViewItem::Initialize(CFStringRef identifier,
                                              std::vector<SegmentItem> const& segments,
                                              UInt32 segmentBehavior, UInt32 attributes) {
  m_Items.Assign(segments);
  m_SegmentBehavior = segmentBehavior;
  return ToolbarCustomItem::Initialize(identifier, identifier, attributes);
}

void ToolbarSegmentedViewItem::InitEventHandlers(WindowRef window) {
  if (static_cast<SInt16>(UMAC_PlatformDetector::SystemVersion()) >= kFirstSegmentHoverVersion)
    PPx::MouseMovedDoer::Install(GetWindowEventTarget(window));
}

void ToolbarSegmentedViewItem::SetCommandStatus(UInt32 commandID, bool enabled) {
  HIViewRef view = GetSegmentedView();
  const UInt32 count = HISegmentedViewGetSegmentCount(view);
  // Segment indices are 1-based; every segment carrying the command is changed, not only the
  // first.
  for (UInt32 i = 1; i <= count; ++i)
    if (HISegmentedViewGetSegmentCommand(view, i) == commandID)
      HISegmentedViewSetSegmentEnabled(view, i, enabled);
}

OSStatus ToolbarSegmentedViewItem::DoDestruct() {
  // The toolbar's destruct event ends the object, so nothing may touch it after this returns.
  delete this;
  return noErr;
}

OSStatus ToolbarSegmentedViewItem::DoCreateCustomView(ControlRef& outView) {
  // The view starts empty; its real frame comes from GetBestControlRect once all segments are set.
  const HIRect empty = CGRectMake(0, 0, 0, 0);
  HIViewRef view = nullptr;
  PPx::ThrowIfOSStatus(HISegmentedViewCreate(&empty, &view), "HISegmentedViewCreate failed");
  // The toolbar item takes the made reference over; the wrapper holds one of its own.
  CFRetain(view);
  m_SegmentedView.Initialize(view, empty);
  outView = view;

  iPPXA_EntryMenu menu;
  PPx::ThrowIfOSStatus(HISegmentedViewSetSegmentCount(view, m_Items.Count()),
                       "HISegmentedViewSetSegmentCount failed");
  // Item k of the vector becomes segment k+1, and the menu entries are appended in the same order.
  UInt32 index = 1;
  for (SegmentItem const& item : m_Items.Get()) {
    PPx::ThrowIfOSStatus(HISegmentedViewSetSegmentBehavior(view, index, m_SegmentBehavior),
                         "HISegmentedViewSetSegmentBehavior failed");
    PPx::ThrowIfOSStatus(HISegmentedViewSetSegmentImage(view, index, &item.content),
                         "HISegmentedViewSetSegmentImage failed");
    PPx::ThrowIfOSStatus(HISegmentedViewSetSegmentCommand(view, index, item.commandID),
                         "HISegmentedViewSetSegmentCommand failed");
    // True asks the view to work the width out from the segment's content, so the 0 is not used.
    PPx::ThrowIfOSStatus(HISegmentedViewSetSegmentContentWidth(view, index, true, 0),
                         "HISegmentedViewSetSegmentContentWidth failed");
    menu.Append(item.text, item.commandID, item.content, false);
    ++index;
  }
  menu.Attach(GetSysView(), *this);

  Rect best = {0, 0, 0, 0};
  SInt16 baseline = 0;
  PPx::ThrowIfOSStatus(GetBestControlRect(view, &best, &baseline), "GetBestControlRect failed");
  // Rect holds top, left, bottom, right; for example {0, 0, 24, 90} gives a frame 90 wide and 24
  // high at the origin.
  m_Frame = CGRectMake(best.left, best.top, best.right - best.left, best.bottom - best.top);
  m_SegmentedView.SetFrame(m_Frame);
  return noErr;
}

OSStatus ToolbarSegmentedViewItem::DoGetMinMaxSize(CGSize& minimum, CGSize& maximum) {
  // Minimum equals maximum, so the toolbar never stretches or shrinks the item.
  minimum = maximum = m_Frame.size;
  return noErr;
}

OSStatus ToolbarSegmentedViewItem::DoMenuOpening(PPx::SysCarbonEvent&, MenuRef menu, bool, UInt32) {
  HIViewRef view = GetSegmentedView();
  std::vector<iPPXA_EntryState> states;
  const UInt32 count = HISegmentedViewGetSegmentCount(view);
  for (UInt32 i = 1; i <= count; ++i)
    states.push_back({HISegmentedViewGetSegmentValue(view, i) == 1,
                      HISegmentedViewIsSegmentEnabled(view, i) != 0});
  return iPPXA_FollowEntries(menu, states, kSegmentMark);
}

OSStatus ToolbarSegmentedViewItem::DoMouseMoved(PPx::SysCarbonEvent& event, CGPoint const&) {
  HIViewRef view = GetSegmentedView();
  // Taking the smaller count keeps the index inside m_Items even if the view has more segments
  // than items; a negative index means no segment and is skipped.
  const UInt32 count = std::min(m_Items.Count(), HISegmentedViewGetSegmentCount(view));
  const long index = iPPXA_EntryUnderMouse(event, view, count);
  if (index >= 0) {
    SegmentItem const& item = m_Items.Get()[static_cast<std::size_t>(index)];
    SysHIToolbarItem(GetSysView()).SetHelpText(item.text, item.helpText);
  }
  // Left unhandled so that other mouse-moved handlers still run.
  return eventNotHandledErr;
}

}  // namespace PPXA
