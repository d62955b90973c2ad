// Test hooks of the stand-in's toolbars (see StandInTest/Toolbar.h).
#include <StandInTest/Toolbar.h>

#include "HIToolbox/iStandInToolbar.h"

using standin_tb::ItemOf;
using standin_tb::kDragTrackingTag;
using standin_tb::kStandInCreator;
using standin_tb::ToolbarItem;

bool StandIn_AutomaticControlDragTracking(WindowRef inWindow) {
  Boolean tracks = false;
  // True only when a window is given, its tracking property reads back without error, and that
  // property is set.
  return inWindow &&
         GetWindowProperty(inWindow, kStandInCreator, kDragTrackingTag, sizeof tracks, nullptr,
                           &tracks) == noErr &&
         tracks;
}

HIViewRef StandIn_HIToolbarItemView(HIToolbarItemRef inItem) {
  ToolbarItem* item = ItemOf(inItem);
  return item ? item->m_View.Get() : nullptr;
}

// Sends a menu-opening event for the item's menu. The menu is reported as opened for the first
// time only on the item's first call.
OSStatus StandIn_HIToolbarItemOpenMenu(HIToolbarItemRef inItem) {
  ToolbarItem* item = ItemOf(inItem);
  MenuRef menu = item ? item->m_Menu.Get() : nullptr;
  if (menu == nullptr)
    return menuItemNotFoundErr;
  CFRetain(menu);
  // Handlers may replace the item's menu, so the menu is held for the whole send.
  CFHeld<MenuRef> held(menu);  // a handler may replace the item's menu
  const Boolean first = !item->m_MenuOpened;
  item->m_MenuOpened = true;
  standin_tb::EventHolder opening(kEventClassMenu, kEventMenuOpening);
  opening.Set(kEventParamDirectObject, typeMenuRef, menu);
  opening.Set(kEventParamMenuFirstOpen, typeBoolean, first);
  opening.Set(kEventParamMenuContext, typeUInt32, UInt32(0));
  return opening.SendTo(GetMenuEventTarget(menu));
}

OSStatus StandIn_MoveMouse(WindowRef inWindow, HIPoint inWindowPoint) {
  if (inWindow == nullptr)
    return errInvalidWindowRef;
  Rect structure{0, 0, 0, 0};
  // If this call fails, structure stays zero and the global point equals the window point.
  GetWindowBounds(inWindow, kWindowStructureRgn, &structure);
  // Global position is the window point plus the structure's top-left corner. For example, (5, 7)
  // in a window at left 100, top 40 becomes (105, 47).
  const HIPoint global =
      CGPointMake(inWindowPoint.x + structure.left, inWindowPoint.y + structure.top);
  standin_tb::EventHolder moved(kEventClassMouse, kEventMouseMoved);
  moved.Set(kEventParamWindowMouseLocation, typeHIPoint, inWindowPoint);
  moved.Set(kEventParamMouseLocation, typeHIPoint, global);
  moved.Set(kEventParamWindowRef, typeWindowRef, inWindow);
  return moved.SendTo(GetWindowEventTarget(inWindow));
}
