// The screen model of the Mac stand-in: what its one main screen (CoreGraphics/CGDirectDisplay.h)
// shows, and the drawing of the menu bar and of menus, for tests and for a presenter that shows
// the stand-in's windows on a real display.
//
// The screen shows the desktop colour, over it the visible windows in z-order (back to front),
// each window's backing store at its structure composited over what lies beneath (a window that is
// not opaque, an overlay, shows it through its transparent pixels), and over everything the menu
// bar strip along the top, the menu bar height of the screen model high.
//
// The menu bar shows the titles of the root menu's items (HIToolbox/Menus.h): each item's submenu's
// title, or the item's text when the submenu has none, in the menu font (14 points) from 10 points
// in, each title's box its text's width plus 20. A menu shows its items one below the other in
// 19-point rows (separators 10 points), inside a 1-point edge and 4 points of margin above and
// below: the mark in a column 20 wide at the left (a check mark for 0x12, a bullet for 0xA5, a
// diamond for 0x13, else the character), the text, and right-aligned the key equivalent (the glyphs
// of Control, Option, Shift and Command, those the item's modifiers ask for, then the character) or
// an arrow for a submenu. Enabled items are black, disabled ones grey; the highlighted item is
// white on the selection colour. Pixels are premultiplied 0xAARRGGBB, as in a window's backing
// store.
//
// While menus are tracked (a press in the menu bar or on a pop-up button), the menu bar shows the
// open menu's title highlighted and the open menus show over everything, outermost first: a menu
// bar's menu below its title, a submenu beside the item it hangs from (its first row level with
// the item; to the left when it does not fit on the right), a pop-up button's menu with its
// current item over the button, checked, and at least as wide as the button; each moved onto the
// screen below the menu bar.
#pragma once
#include <HIToolbox/MacWindows.h>
#include <HIToolbox/Menus.h>

#include <string>
#include <vector>

struct _cairo_surface;

constexpr UInt32 kStandInDesktopColour = 0xFF4A6B94;

// The menu bar strip (the screen's width by its menu bar height) with the title at the 1-based
// index highlighted (0: none); the caller owns the surface (cairo_surface_destroy). Null when it
// cannot be made.
_cairo_surface* StandIn_CopyMenuBarImage(MenuItemIndex highlighted);
// What the menu bar strip shows, which the same look draws the same: a presenter draws the strip
// again only when its look changed, which costs far less to tell than the drawing.
struct StandIn_MenuBarLook {
  SInt16 width = 0;
  SInt16 height = 0;
  std::vector<std::u16string> titles;
  bool reachable = true;  // no alert or modal dialog holds the menus
  MenuItemIndex highlighted = 0;
};
StandIn_MenuBarLook StandIn_CurrentMenuBarLook(MenuItemIndex highlighted);
// Whether the menu bar with that title highlighted looks so now; cheaper than making its look.
bool StandIn_MenuBarShowsLook(const StandIn_MenuBarLook& look, MenuItemIndex highlighted);
_cairo_surface* StandIn_CopyMenuBarImageOf(const StandIn_MenuBarLook& look);
// A title's box in the menu bar (global coordinates); empty for an index without one.
HIRect StandIn_MenuBarTitleBounds(MenuItemIndex index);
// A menu drawn at its own size (at least minimumWidth wide) with the item at the 1-based index
// highlighted (0: none) and the item at `checked` shown with a check mark (0: the items' own
// marks); the caller owns the surface. Null for a null menu.
_cairo_surface* StandIn_CopyMenuImage(MenuRef menu, MenuItemIndex highlighted,
                                      MenuItemIndex checked = 0, CGFloat minimumWidth = 0);
// The size of a menu as drawn, and an item's row in it; empty for an index without one.
HISize StandIn_MenuSize(MenuRef menu);
HIRect StandIn_MenuItemBounds(MenuRef menu, MenuItemIndex item);

// What menu tracking shows now: the menu bar's highlighted title (0: none), and the open menus,
// outermost first, each with its place on the screen (drawn at the place's width), its highlighted
// item and its checked one.
struct StandIn_ShownMenu {
  MenuRef menu;  // not retained: held while it shows
  HIRect place;
  MenuItemIndex highlighted;
  MenuItemIndex checked;
};
MenuItemIndex StandIn_MenuBarHighlight();

// The content sizes a window takes by its grow box: its resize limits as its minimum and maximum
// size events answer them. Either may be null.
void StandIn_WindowSizeLimits(WindowRef window, HISize* minimum, HISize* maximum);
std::vector<StandIn_ShownMenu> StandIn_ShownMenus();
