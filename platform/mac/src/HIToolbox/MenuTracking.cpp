// Menu tracking of the Mac stand-in: the menus a press in the menu bar or on a pop-up button opens
// follow the input source until a release chooses an item or tracking is given up (see
// HIToolbox/StandInScreen.h for what they show).
#include <HIToolbox/StandInScreen.h>

#include "iStandInToolbox.h"

#include <CoreGraphics/CGDirectDisplay.h>
#include <HIToolbox/Events.h>

#include <algorithm>
#include <cmath>

namespace {

// An open menu as it shows: the menu (retained), its place on the screen, the item under the
// mouse and the item marked as the current one.
struct TrackedMenu {
  MenuRef menu;
  HIRect place;
  MenuItemIndex highlighted;
  MenuItemIndex checked;
};

// The item a release chose (its menu held), or none.
struct MenuChoice {
  std::shared_ptr<CFHeld<MenuRef>> menu;
  MenuItemIndex item = 0;

  MenuChoice() = default;
  MenuChoice(MenuRef chosenMenu, MenuItemIndex chosenItem)
      : menu(std::make_shared<CFHeld<MenuRef>>(chosenMenu)),
        item(chosenItem) {
    CFRetain(chosenMenu);
  }
  MenuRef Menu() const { return menu ? menu->Get() : nullptr; }
};

MenuItemIndex BarTitleAt(CGPoint where) {
  MenuRef root = standin_tb::RootMenuOf();
  const UInt16 count = CountMenuItems(root);
  for (MenuItemIndex index = 1; index <= count; ++index)
    if (CGRectContainsPoint(StandIn_MenuBarTitleBounds(index), where))
      return index;
  return 0;
}

// A place of that size moved onto the screen, below the menu bar.
HIRect OnScreen(HIRect place) {
  const StandIn_Screen screen = StandIn_MainScreen();
  place.origin.x =
      std::max<CGFloat>(0, std::min<CGFloat>(place.origin.x, screen.width - place.size.width));
  place.origin.y = std::max<CGFloat>(
      screen.menuBarHeight, std::min<CGFloat>(place.origin.y, screen.height - place.size.height));
  return place;
}

// Follows the input from a press until a release chooses an item, a click lands outside the
// menus, Escape is pressed or the input ends. The menus it opens show while it lives.
class MenuTracker {
public:
  // From the menu bar: the titles open their menus.
  MenuTracker() : m_MenuBar(true) { Install(); }
  // A pop-up menu at its place, its current item marked.
  MenuTracker(MenuRef menu, HIRect place, MenuItemIndex checked) : m_MenuBar(false) {
    Install();
    Open(menu, place, checked);
  }
  ~MenuTracker() {
    CloseFrom(0);
    s_Active = m_Outer;
  }
  MenuTracker(const MenuTracker&) = delete;
  MenuTracker& operator=(const MenuTracker&) = delete;

  // A first release within the stay area (the title pressed, the pop-up button) leaves the menus
  // open: the next click chooses.
  MenuChoice Track(CGPoint press, CGRect stayArea);

  static const MenuTracker* Active() { return s_Active; }
  MenuItemIndex Title() const { return m_Title; }
  const std::vector<TrackedMenu>& Menus() const { return m_Open; }

private:
  void Install() {
    m_Outer = s_Active;
    s_Active = this;
  }
  void Follow(CGPoint where);
  void OpenTitle(MenuItemIndex title);
  // At the place's origin, at its own size but at least as wide as the place.
  void Open(MenuRef menu, HIRect place, MenuItemIndex checked);
  void OpenSubmenu(std::size_t level, MenuItemIndex item, MenuRef submenu);
  void CloseFrom(std::size_t level);
  // The innermost open menu under the point, or -1.
  int LevelAt(CGPoint where) const;
  // The enabled item under the point in an open menu, or 0.
  static MenuItemIndex ItemAt(const TrackedMenu& open, CGPoint where);

  static MenuTracker* s_Active;
  MenuTracker* m_Outer = nullptr;
  const bool m_MenuBar;
  MenuItemIndex m_Title = 0;
  std::vector<TrackedMenu> m_Open;
};

MenuTracker* MenuTracker::s_Active = nullptr;

MenuChoice MenuTracker::Track(CGPoint press, CGRect stayArea) {
  Follow(press);
  bool stays = false;  // a first release left the menus open
  bool moved = false;  // the mouse left the point of the last press
  CGPoint pressPoint = press;
  MenuItemIndex titleAtPress = m_Title;
  StandIn_Input input;
  while (standin_tb::NextTrackingInput(input)) {
    StandIn_SetKeyModifiers(input.modifiers);
    const CGPoint where = input.global;
    switch (input.kind) {
      case StandIn_InputKind::MouseMoved:
        StandIn_SetMouse(Point{static_cast<short>(where.y), static_cast<short>(where.x)});
        moved =
            moved || std::abs(where.x - pressPoint.x) > 2 || std::abs(where.y - pressPoint.y) > 2;
        Follow(where);
        break;
      case StandIn_InputKind::MouseDown:
        titleAtPress = m_Title;
        pressPoint = where;
        if (LevelAt(where) < 0 && !CGRectContainsPoint(stayArea, where) &&
            !(m_MenuBar && BarTitleAt(where) != 0))
          return MenuChoice();  // a click elsewhere closes the menus
        Follow(where);
        break;
      case StandIn_InputKind::MouseUp: {
        Follow(where);
        const int level = LevelAt(where);
        const bool onTitle = m_MenuBar && m_Title != 0 && BarTitleAt(where) == m_Title;
        if (!stays && (!moved || onTitle || (level < 0 && CGRectContainsPoint(stayArea, where)))) {
          stays = true;  // a click: the menus stay open for the next one
          break;
        }
        if (level >= 0) {
          const TrackedMenu& open = m_Open[static_cast<std::size_t>(level)];
          const MenuItemIndex item = ItemAt(open, where);
          if (item == 0)
            return MenuChoice();  // a disabled item or a separator chooses nothing
          MenuRef submenu = nullptr;
          GetMenuItemHierarchicalMenu(open.menu, item, &submenu);
          if (submenu == nullptr)
            return MenuChoice(open.menu, item);
          stays = true;  // the item's submenu stays open
          break;
        }
        if (onTitle && m_Title != titleAtPress)
          break;  // another title clicked: its menu stays open
        return MenuChoice();
      }
      case StandIn_InputKind::KeyDown:
        if (input.keyCode == kVK_Escape)
          return MenuChoice();
        break;
      default:
        break;
    }
  }
  return MenuChoice();  // the input ended: nothing chosen
}

void MenuTracker::Follow(CGPoint where) {
  if (m_MenuBar) {
    const MenuItemIndex title = BarTitleAt(where);
    if (title != 0 && title != m_Title)
      OpenTitle(title);
  }
  const int level = LevelAt(where);
  if (level < 0) {
    // Outside the menus: the innermost lets its item go; the items its submenus hang from stay.
    if (!m_Open.empty())
      m_Open.back().highlighted = 0;
    return;
  }
  const std::size_t at = static_cast<std::size_t>(level);
  const MenuItemIndex item = ItemAt(m_Open[at], where);
  m_Open[at].highlighted = item;
  MenuRef submenu = nullptr;
  if (item != 0)
    GetMenuItemHierarchicalMenu(m_Open[at].menu, item, &submenu);
  if (submenu && at + 1 < m_Open.size() && m_Open[at + 1].menu == submenu) {
    CloseFrom(at + 2);
    return;
  }
  CloseFrom(at + 1);
  if (submenu)
    OpenSubmenu(at, item, submenu);
}

void MenuTracker::OpenTitle(MenuItemIndex title) {
  CloseFrom(0);
  m_Title = title;
  MenuRef menu = nullptr;
  GetMenuItemHierarchicalMenu(standin_tb::RootMenuOf(), title, &menu);
  if (menu == nullptr)
    return;
  const HIRect titleBox = StandIn_MenuBarTitleBounds(title);
  Open(menu, CGRectMake(titleBox.origin.x, StandIn_MainScreen().menuBarHeight, 0, 0), 0);
}

void MenuTracker::Open(MenuRef menu, HIRect place, MenuItemIndex checked) {
  CFRetain(menu);
  m_Open.push_back(TrackedMenu{menu, place, 0, checked});
  // Its items are brought up to date before it shows (its size may change with them).
  standin_tb::PrepareMenuToOpen(menu);
  const HISize size = StandIn_MenuSize(menu);
  m_Open.back().place =
      OnScreen(CGRectMake(place.origin.x, place.origin.y,
                          std::max(size.width, std::ceil(place.size.width)), size.height));
}

void MenuTracker::OpenSubmenu(std::size_t level, MenuItemIndex item, MenuRef submenu) {
  // Beside its item, its first row level with the item; on the other side when it does not fit.
  const TrackedMenu& parent = m_Open[level];
  const HIRect row = StandIn_MenuItemBounds(parent.menu, item);
  const HIRect first = StandIn_MenuItemBounds(submenu, 1);
  const HISize size = StandIn_MenuSize(submenu);
  CGFloat left = CGRectGetMaxX(parent.place) - 1;
  if (left + size.width > StandIn_MainScreen().width)
    left = parent.place.origin.x - size.width + 1;
  Open(submenu, CGRectMake(left, parent.place.origin.y + row.origin.y - first.origin.y, 0, 0), 0);
}

void MenuTracker::CloseFrom(std::size_t level) {
  while (m_Open.size() > level) {
    CFRelease(m_Open.back().menu);
    m_Open.pop_back();
  }
  if (level == 0)
    m_Title = 0;
}

int MenuTracker::LevelAt(CGPoint where) const {
  for (std::size_t i = m_Open.size(); i > 0; --i)
    if (CGRectContainsPoint(m_Open[i - 1].place, where))
      return static_cast<int>(i - 1);
  return -1;
}

MenuItemIndex MenuTracker::ItemAt(const TrackedMenu& open, CGPoint where) {
  // Rows span the menu as it shows, which may be wider than the menu's own width.
  const CGFloat y = where.y - open.place.origin.y;
  const standin_tb::MenuLook look = standin_tb::LookOf(open.menu);
  for (std::size_t i = 0; i < look.items.size(); ++i) {
    const MenuItemIndex index = static_cast<MenuItemIndex>(i + 1);
    const HIRect row = StandIn_MenuItemBounds(open.menu, index);
    if (y >= CGRectGetMinY(row) && y < CGRectGetMaxY(row))
      return look.items[i].enabled ? index : 0;
  }
  return 0;
}

}  // namespace

void standin_tb::TrackMenuBar(CGPoint press) {
  if (RootMenuOf() == nullptr || BarTitleAt(press) == 0)
    return;
  if (AppModalWindowShown()) {
    SysBeep(1);
    return;
  }
  MenuChoice choice;
  {
    MenuTracker tracker;
    choice = tracker.Track(press, CGRectMake(0, 0, 0, 0));
  }
  // The menus are closed before the command runs (it may open a window or a modal dialog).
  if (choice.Menu())
    ChooseMenuItem(choice.Menu(), choice.item);
}

MenuItemIndex standin_tb::TrackPopUpMenu(MenuRef menu, CGRect button, CGPoint press,
                                         MenuItemIndex current) {
  if (menu == nullptr || CountMenuItems(menu) == 0)
    return 0;
  // The current item over the button, its text where the button shows it.
  const MenuItemIndex shown = current >= 1 && current <= CountMenuItems(menu) ? current : 1;
  const HIRect row = StandIn_MenuItemBounds(menu, shown);
  const HISize size = StandIn_MenuSize(menu);
  const HIRect place = CGRectMake(button.origin.x, CGRectGetMidY(button) - CGRectGetMidY(row),
                                  std::max(size.width, button.size.width), size.height);
  MenuTracker tracker(menu, OnScreen(place), current);
  const MenuChoice choice = tracker.Track(press, button);
  return choice.Menu() == menu ? choice.item : 0;
}

MenuItemIndex StandIn_MenuBarHighlight() {
  const MenuTracker* tracker = MenuTracker::Active();
  return tracker ? tracker->Title() : 0;
}

std::vector<StandIn_ShownMenu> StandIn_ShownMenus() {
  std::vector<StandIn_ShownMenu> shown;
  if (const MenuTracker* tracker = MenuTracker::Active())
    for (const TrackedMenu& open : tracker->Menus())
      shown.push_back(StandIn_ShownMenu{open.menu, open.place, open.highlighted, open.checked});
  return shown;
}
