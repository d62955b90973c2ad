// Test hooks of the stand-in's views (see StandInTest/Views.h).
#include <StandInTest/Views.h>

#include "HIToolbox/iStandInRedraw.h"
#include "HIToolbox/iStandInToolbox.h"

#include <cairo.h>

#include <cstdint>

using standin_tb::View;

const char* StandIn_HIViewKind(HIViewRef inView) {
  // A null view yields an empty string rather than null. The pointer stays valid only while the
  // view's kind string is unchanged.
  return inView ? View(inView)->m_Kind.c_str() : "";
}

long StandIn_HIViewSubviewCount(HIViewRef inView) {
  return inView ? static_cast<long>(View(inView)->m_Subviews.size()) : 0;
}

long StandIn_HIViewDisplayRequests(HIViewRef inView) {
  return inView ? View(inView)->m_DisplayRequests : 0;
}

StandIn_ScrollRecord StandIn_HIViewLastScroll(HIViewRef inView) {
  return inView ? View(inView)->m_LastScroll : StandIn_ScrollRecord{0, 0, 0};
}

OSStatus StandIn_SetViewItems(ControlRef inControl, long count, const CFStringRef* titles) {
  if (inControl == nullptr || count < 0)
    return paramErr;
  StandIn_ViewImpl* view = View(inControl);
  // The items are replaced, not appended, so a count of 0 clears the list. titles must hold at
  // least count entries, and each one is converted by Units before it is stored.
  view->m_Items.clear();
  for (long i = 0; i < count; ++i)
    view->m_Items.push_back(standin_tb::Units(titles[i]));
  standin_tb::MarkDirty(view);
  return noErr;
}

long StandIn_BrowserColumnCount(ControlRef inControl) {
  return inControl ? static_cast<long>(View(inControl)->m_Columns.size()) : 0;
}

UInt32 StandIn_BrowserColumnProperty(ControlRef inControl, long index) {
  // at() throws std::out_of_range for an index past the last column; a negative index becomes a
  // huge size_t and throws as well.
  return View(inControl)->m_Columns.at(static_cast<std::size_t>(index)).property;
}

namespace {

StandIn_ViewImpl* RootViewOf(WindowRef window) {
  // Keyboard focus and the backing store live on the window's root view, so the window-level hooks
  // below read them there. A null window gives a null root.
  return window ? View(HIViewGetRoot(window)) : nullptr;
}

}  // namespace

ControlPartCode StandIn_KeyboardFocusPart(WindowRef inWindow) {
  StandIn_ViewImpl* root = RootViewOf(inWindow);
  return root ? root->m_FocusPart : ControlPartCode(kControlFocusNoPart);
}

void StandIn_SetFullKeyboardAccess(bool everything) {
  standin_tb::g_fullKeyboardAccess = everything;
}

UInt32 StandIn_WindowPixel(WindowRef window, int x, int y) {
  StandIn_ViewImpl* root = RootViewOf(window);
  cairo_surface_t* store = root ? root->m_BackingStore.get() : nullptr;
  // A window without a backing store, or any point outside the surface, reads as 0.
  if (store == nullptr || x < 0 || y < 0 || x >= cairo_image_surface_get_width(store) ||
      y >= cairo_image_surface_get_height(store))
    return 0;
  // The flush completes any pending drawing on the surface before its raw memory is read directly.
  cairo_surface_flush(store);
  // Rows lie stride bytes apart, which may exceed width times four. The product is formed in 64
  // bits, so a large stride times y cannot overflow int. The row is then indexed as 32-bit words.
  const UInt8* row =
      cairo_image_surface_get_data(store) + std::int64_t(cairo_image_surface_get_stride(store)) * y;
  return reinterpret_cast<const UInt32*>(row)[x];
}

HISize StandIn_WindowBackingSize(WindowRef window) {
  StandIn_ViewImpl* root = RootViewOf(window);
  cairo_surface_t* store = root ? root->m_BackingStore.get() : nullptr;
  if (store == nullptr)
    return HISize{0, 0};
  return HISize{CGFloat(cairo_image_surface_get_width(store)),
                CGFloat(cairo_image_surface_get_height(store))};
}

StandIn_ScrollInfo StandIn_ScrollViewInfo(HIViewRef scrollView) {
  if (scrollView == nullptr)
    return StandIn_ScrollInfo{{0, 0}, {0, 0}, {0, 0}, {0, 0}, 0};
  const StandIn_ViewImpl& view = *View(scrollView);
  // Browser views compute their scroll info from the view on each call; other views return the
  // stored record.
  return view.m_Browser ? standin_tb::BrowserScrollInfo(view) : view.m_ScrollInfo;
}

OSStatus StandIn_ScrollViewScrollTo(HIViewRef scrollView, HIPoint origin) {
  standin_tb::EventHolder scroll(kEventClassScrollable, kEventScrollableScrollTo);
  scroll.Set(kEventParamOrigin, typeHIPoint, origin);
  if (scrollView == nullptr)
    return paramErr;
  // The scroll-to event, carrying the requested origin, goes to the scroll view's content, and the
  // hook returns that call's status.
  return standin_tb::SendToScrollContent(View(scrollView), scroll.Get());
}
