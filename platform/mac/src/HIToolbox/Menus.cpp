// Menus of the Mac stand-in (see HIToolbox/Menus.h).
#include "../Help/iStandInHelp.h"
#include "iStandInLiveCounts.h"
#include "iStandInToolbox.h"

#include <algorithm>
#include <cctype>

namespace {

// The object behind each MenuRef; Impl casts a MenuRef straight to it, so every MenuRef handed to
// these calls must come from CreateNewMenu. Items are kept 0-based but addressed 1-based through
// At.
class MenuImpl final : public StandIn_Menu {
public:
  struct Item {
    std::u16string text;
    MenuCommand command = 0;
    bool enabled = true;
    CharParameter mark = noMark;
    // Holds the submenu reference that SetMenuItemHierarchicalMenu retained; items copied from one
    // another share the same holder.
    std::shared_ptr<CFHeld<MenuRef>> submenu;
    UInt8 iconType = kMenuNoIcon;
    Handle icon = nullptr;
    std::shared_ptr<const StandIn_CFObject> iconHold;  // the image's, for kMenuCGImageRefType
    CharParameter key = 0;                             // the key equivalent's character
    UInt8 keyModifiers = kMenuNoModifiers;
    // The attributes as given when appended; kMenuItemAttrSeparator here is what makes LookOf draw
    // the item as a separator.
    MenuItemAttributes attributes = 0;
    bool listed = false;         // one of the window list's items (its separator included)
    WindowRef window = nullptr;  // the window the listed item brings forward (not retained)
  };

  // Each menu made raises the live menu count and its destructor lowers it, so the count follows
  // the menus alive.
  explicit MenuImpl(MenuID menuID) : StandIn_Menu(standin_tb::HIObjectTypeID()), m_Id(menuID) {
    ++standin_tb::TheLiveCounts().menus;
  }
  ~MenuImpl() override { --standin_tb::TheLiveCounts().menus; }
  // Events a menu does not handle pass on to the application target.
  EventTargetRef ParentTarget() const override { return GetApplicationEventTarget(); }

  // Index 0 or past the last item gives null, which every caller here tests before use.
  Item* At(MenuItemIndex index) {
    return index >= 1 && index <= m_Items.size() ? &m_Items[index - 1] : nullptr;
  }

  MenuID m_Id;
  std::u16string m_Title;
  std::vector<Item> m_Items;
  bool m_WindowList = false;  // the Window menu: lists the windows after its own items
};

// An unchecked cast: it relies on every MenuRef being a MenuImpl.
MenuImpl* Impl(MenuRef menu) {
  return static_cast<MenuImpl*>(menu);
}

CFHeld<MenuRef>& RootMenu() {
  // Made once on the heap and never deleted, so no destructor runs for the root holder at exit.
  static auto* root = new CFHeld<MenuRef>;
  return *root;
}

// Depth-first search for the skip-th item with the command, counting through submenus in order
// because all levels decrement the same counter. With skip 2 the first match sees 2, fails the
// test and leaves 1; the second match sees 1 and is returned. Skip 0 also takes the first match.
bool FindCommand(MenuRef menu, MenuCommand command, UInt32* skip, MenuRef* outMenu,
                 MenuItemIndex* outIndex) {
  MenuImpl* impl = Impl(menu);
  for (std::size_t i = 0; i < impl->m_Items.size(); ++i) {
    const MenuImpl::Item& item = impl->m_Items[i];
    if (item.command == command && (*skip)-- <= 1) {
      if (outMenu)
        *outMenu = menu;
      if (outIndex)
        *outIndex = static_cast<MenuItemIndex>(i + 1);
      return true;
    }
    // A submenu is searched right after its parent item, before the parent's later items.
    if (item.submenu && FindCommand(item.submenu->Get(), command, skip, outMenu, outIndex))
      return true;
  }
  return false;
}

}  // namespace

// The out value is cleared before EnterCall so a failed call still leaves it null; the new menu's
// first reference belongs to the caller, for DisposeMenu to release.
OSStatus CreateNewMenu(MenuID inMenuID, MenuAttributes, MenuRef* outMenuRef) {
  if (outMenuRef == nullptr)
    return paramErr;
  *outMenuRef = nullptr;
  if (OSStatus err = standin_tb::EnterCall("CreateNewMenu"))
    return err;
  *outMenuRef = new MenuImpl(inMenuID);
  return noErr;
}

void DisposeMenu(MenuRef theMenu) {
  if (theMenu)
    CFRelease(theMenu);
}

MenuID GetMenuID(MenuRef menu) {
  return menu ? Impl(menu)->m_Id : 0;
}

// EnterCall runs before the argument checks, so its error takes precedence over paramErr.
OSStatus SetMenuTitleWithCFString(MenuRef inMenu, CFStringRef inString) {
  if (OSStatus err = standin_tb::EnterCall("SetMenuTitleWithCFString"))
    return err;
  if (inMenu == nullptr)
    return paramErr;
  Impl(inMenu)->m_Title = standin_tb::Units(inString);
  return noErr;
}

// The caller gets a new string and owns it.
OSStatus CopyMenuTitleAsCFString(MenuRef inMenu, CFStringRef* outString) {
  if (OSStatus err = standin_tb::EnterCall("CopyMenuTitleAsCFString"))
    return err;
  if (inMenu == nullptr || outString == nullptr)
    return paramErr;
  *outString = new StandIn_CFString(Impl(inMenu)->m_Title);
  return noErr;
}

// A null menu counts as empty.
UInt16 CountMenuItems(MenuRef theMenu) {
  return theMenu ? static_cast<UInt16>(Impl(theMenu)->m_Items.size()) : 0;
}

OSStatus AppendMenuItemTextWithCFString(MenuRef inMenu, CFStringRef inString,
                                        MenuItemAttributes inAttributes, MenuCommand inCommandID,
                                        MenuItemIndex* outNewItem) {
  if (OSStatus err = standin_tb::EnterCall("AppendMenuItemTextWithCFString"))
    return err;
  if (inMenu == nullptr)
    return paramErr;
  MenuImpl::Item item;
  item.text = standin_tb::Units(inString);
  item.command = inCommandID;
  item.attributes = inAttributes;
  // A separator is appended disabled as well, so it is never chosen or matched as enabled.
  item.enabled = !(inAttributes & (kMenuItemAttrDisabled | kMenuItemAttrSeparator));
  Impl(inMenu)->m_Items.push_back(item);
  // The new item is always the last, so its 1-based index is the new count.
  if (outNewItem)
    *outNewItem = CountMenuItems(inMenu);
  return noErr;
}

OSStatus DeleteMenuItems(MenuRef inMenu, MenuItemIndex inFirstItem, UInt32 inNumItems) {
  if (OSStatus err = standin_tb::EnterCall("DeleteMenuItems"))
    return err;
  if (inMenu == nullptr)
    return paramErr;
  auto& items = Impl(inMenu)->m_Items;
  // A count of zero succeeds even when the first index is out of range.
  if (inNumItems == 0)
    return noErr;
  if (inFirstItem < 1 || inFirstItem > items.size())
    return menuItemNotFoundErr;
  const std::size_t first = inFirstItem - 1;
  // The range is clipped at the end: with 5 items, first 4 and count 10 delete items 4 and 5 only.
  const std::size_t last = std::min<std::size_t>(items.size(), first + inNumItems);
  items.erase(items.begin() + static_cast<long>(first), items.begin() + static_cast<long>(last));
  return noErr;
}

OSStatus SetMenuItemTextWithCFString(MenuRef inMenu, MenuItemIndex inItem, CFStringRef inString) {
  if (OSStatus err = standin_tb::EnterCall("SetMenuItemTextWithCFString"))
    return err;
  MenuImpl::Item* item = inMenu ? Impl(inMenu)->At(inItem) : nullptr;
  if (item == nullptr)
    return menuItemNotFoundErr;
  item->text = standin_tb::Units(inString);
  return noErr;
}

OSStatus CopyMenuItemTextAsCFString(MenuRef inMenu, MenuItemIndex inItem, CFStringRef* outString) {
  if (OSStatus err = standin_tb::EnterCall("CopyMenuItemTextAsCFString"))
    return err;
  MenuImpl::Item* item = inMenu ? Impl(inMenu)->At(inItem) : nullptr;
  // A missing out pointer is also reported as menuItemNotFoundErr, as in the other getters here.
  if (item == nullptr || outString == nullptr)
    return menuItemNotFoundErr;
  *outString = new StandIn_CFString(item->text);
  return noErr;
}

OSStatus SetMenuItemCommandID(MenuRef inMenu, MenuItemIndex inItem, MenuCommand inCommandID) {
  if (OSStatus err = standin_tb::EnterCall("SetMenuItemCommandID"))
    return err;
  MenuImpl::Item* item = inMenu ? Impl(inMenu)->At(inItem) : nullptr;
  if (item == nullptr)
    return menuItemNotFoundErr;
  item->command = inCommandID;
  return noErr;
}

OSStatus GetMenuItemCommandID(MenuRef inMenu, MenuItemIndex inItem, MenuCommand* outCommandID) {
  if (OSStatus err = standin_tb::EnterCall("GetMenuItemCommandID"))
    return err;
  MenuImpl::Item* item = inMenu ? Impl(inMenu)->At(inItem) : nullptr;
  if (item == nullptr || outCommandID == nullptr)
    return menuItemNotFoundErr;
  *outCommandID = item->command;
  return noErr;
}

void EnableMenuItem(MenuRef theMenu, MenuItemIndex item) {
  // An unknown menu or index is ignored silently, as in the other mark and enable setters.
  if (MenuImpl::Item* found = theMenu ? Impl(theMenu)->At(item) : nullptr)
    found->enabled = true;
}

void DisableMenuItem(MenuRef theMenu, MenuItemIndex item) {
  if (MenuImpl::Item* found = theMenu ? Impl(theMenu)->At(item) : nullptr)
    found->enabled = false;
}

Boolean IsMenuItemEnabled(MenuRef menu, MenuItemIndex item) {
  MenuImpl::Item* found = menu ? Impl(menu)->At(item) : nullptr;
  return found && found->enabled;
}

void SetItemMark(MenuRef theMenu, MenuItemIndex item, CharParameter markChar) {
  if (MenuImpl::Item* found = theMenu ? Impl(theMenu)->At(item) : nullptr)
    found->mark = markChar;
}

void GetItemMark(MenuRef theMenu, MenuItemIndex item, CharParameter* markChar) {
  MenuImpl::Item* found = theMenu ? Impl(theMenu)->At(item) : nullptr;
  if (markChar)
    *markChar = found ? found->mark : noMark;
}

void CheckMenuItem(MenuRef theMenu, MenuItemIndex item, Boolean checked) {
  // Checking replaces whatever mark the item had, and unchecking clears any mark, not only a
  // check.
  SetItemMark(theMenu, item, checked ? checkMark : noMark);
}

OSErr SetMenuItemIconHandle(MenuRef inMenu, MenuItemIndex inItem, UInt8 inIconType,
                            Handle inIconHandle) {
  if (OSStatus err = standin_tb::EnterCall("SetMenuItemIconHandle"))
    return static_cast<OSErr>(err);
  MenuImpl::Item* item = inMenu ? Impl(inMenu)->At(inItem) : nullptr;
  if (item == nullptr)
    return menuItemNotFoundErr;
  // Only no icon, an IconRef and a CGImage are accepted.
  if (inIconType != kMenuNoIcon && inIconType != kMenuIconRefType &&
      inIconType != kMenuCGImageRefType)
    return paramErr;
  std::shared_ptr<const StandIn_CFObject> hold;
  // A CGImage is retained and released by the deleter when iconHold is replaced or the item goes,
  // so the item keeps its image alive; other icon handles are stored without a hold.
  if (inIconType == kMenuCGImageRefType && inIconHandle != nullptr) {
    CFTypeRef image = CFRetain(reinterpret_cast<CGImageRef>(inIconHandle));
    hold.reset(image, [](CFTypeRef held) { CFRelease(held); });
  }
  // A null handle always records kMenuNoIcon as the type, and kMenuNoIcon always records a null
  // handle, so the two stay consistent.
  item->iconType = inIconHandle ? inIconType : UInt8(kMenuNoIcon);
  item->icon = inIconType == kMenuNoIcon ? nullptr : inIconHandle;
  item->iconHold = hold;
  return noErr;
}

OSErr GetMenuItemIconHandle(MenuRef inMenu, MenuItemIndex inItem, UInt8* outIconType,
                            Handle* outIconHandle) {
  if (OSStatus err = standin_tb::EnterCall("GetMenuItemIconHandle"))
    return static_cast<OSErr>(err);
  MenuImpl::Item* item = inMenu ? Impl(inMenu)->At(inItem) : nullptr;
  if (item == nullptr)
    return menuItemNotFoundErr;
  if (outIconType)
    *outIconType = item->iconType;
  if (outIconHandle)
    *outIconHandle = item->icon;
  return noErr;
}

OSStatus SetMenuItemHierarchicalMenu(MenuRef inMenu, MenuItemIndex inItem, MenuRef inHierMenu) {
  if (OSStatus err = standin_tb::EnterCall("SetMenuItemHierarchicalMenu"))
    return err;
  MenuImpl::Item* item = inMenu ? Impl(inMenu)->At(inItem) : nullptr;
  if (item == nullptr)
    return menuItemNotFoundErr;
  // The new submenu is retained before it is wrapped; a null menu leaves the item with an empty
  // holder, so it has no submenu.
  if (inHierMenu)
    CFRetain(inHierMenu);
  item->submenu = std::make_shared<CFHeld<MenuRef>>(inHierMenu);
  return noErr;
}

OSStatus GetMenuItemHierarchicalMenu(MenuRef inMenu, MenuItemIndex inItem, MenuRef* outHierMenu) {
  if (OSStatus err = standin_tb::EnterCall("GetMenuItemHierarchicalMenu"))
    return err;
  MenuImpl::Item* item = inMenu ? Impl(inMenu)->At(inItem) : nullptr;
  if (item == nullptr || outHierMenu == nullptr)
    return menuItemNotFoundErr;
  *outHierMenu = item->submenu ? item->submenu->Get() : nullptr;
  return noErr;
}

OSStatus GetIndMenuItemWithCommandID(MenuRef inMenu, MenuCommand inCommandID, UInt32 inItemIndex,
                                     MenuRef* outMenu, MenuItemIndex* outIndex) {
  if (OSStatus err = standin_tb::EnterCall("GetIndMenuItemWithCommandID"))
    return err;
  // A null menu searches the whole menu bar from the root; the index is 1-based, as FindCommand
  // counts.
  MenuRef menu = inMenu ? inMenu : RootMenu().Get();
  UInt32 skip = inItemIndex;
  if (menu == nullptr || !FindCommand(menu, inCommandID, &skip, outMenu, outIndex))
    return menuItemNotFoundErr;
  return noErr;
}

void EnableMenuCommand(MenuRef inMenu, MenuCommand inCommandID) {
  MenuRef menu = nullptr;
  MenuItemIndex index = 0;
  // Only the first item with the command is changed.
  if (GetIndMenuItemWithCommandID(inMenu, inCommandID, 1, &menu, &index) == noErr)
    EnableMenuItem(menu, index);
}

void DisableMenuCommand(MenuRef inMenu, MenuCommand inCommandID) {
  MenuRef menu = nullptr;
  MenuItemIndex index = 0;
  if (GetIndMenuItemWithCommandID(inMenu, inCommandID, 1, &menu, &index) == noErr)
    DisableMenuItem(menu, index);
}

OSStatus SetRootMenu(MenuRef inMenu) {
  if (OSStatus err = standin_tb::EnterCall("SetRootMenu"))
    return err;
  // Retained here, so the caller keeps its own reference; the Help menu is then given to the new
  // menu bar.
  if (inMenu)
    CFRetain(inMenu);
  RootMenu().Reset(inMenu);
  standin_help::GiveMenuBarHelpMenu(inMenu);
  return noErr;
}

MenuRef AcquireRootMenu() {
  // The caller receives a reference of its own and must release it.
  MenuRef root = RootMenu().Get();
  if (root)
    CFRetain(root);
  return root;
}

namespace {

// The user-focus chain: the focus window's keyboard focus, the window, then the application.
EventTargetRef UserFocusTarget() {
  // The most specific target found wins, so the focused control hears the command first.
  WindowRef window = GetUserFocusWindow();
  HIViewRef focus = nullptr;
  if (window)
    GetKeyboardFocus(window, &focus);
  return focus    ? GetControlEventTarget(focus)
         : window ? GetWindowEventTarget(window)
                  : GetApplicationEventTarget();
}

HICommandExtended MenuCommandOf(MenuRef menu, MenuItemIndex index) {
  HICommandExtended command{};
  command.attributes = kHICommandFromMenu;
  // index must name an existing item: the item is read without a null test.
  command.commandID = Impl(menu)->At(index)->command;
  command.source.menu.menuRef = menu;
  command.source.menu.menuItemIndex = index;
  return command;
}

OSStatus SendMenuCommand(UInt32 kind, MenuRef menu, MenuItemIndex index, UInt32 context) {
  standin_tb::EventHolder event(kEventClassCommand, kind);
  event.Set(kEventParamDirectObject, typeHICommand, MenuCommandOf(menu, index));
  // The context tells handlers whether the command came from the menu bar or from key matching.
  event.Set(kEventParamMenuContext, typeUInt32, context);
  // The modifier keys held as the item was chosen: a command may have an Option-key variant.
  event.Set(kEventParamKeyModifiers, typeUInt32, GetCurrentEventKeyModifiers());
  // The status is whatever the focus chain returns, eventNotHandledErr when nobody handles it.
  return event.SendTo(UserFocusTarget());
}

// The update-status round of one item: its command's status is asked of the user-focus chain.
void UpdateItemStatus(MenuRef menu, MenuItemIndex index, UInt32 context) {
  // Items without a command are skipped, so they keep the enabled state they were given.
  if (Impl(menu)->At(index)->command != 0)
    SendMenuCommand(kEventCommandUpdateStatus, menu, index, context);
}

// The window list at the end of the Window menu, made again as the menu opens: a separator, then
// each window by its title, the active one checked and a collapsed one marked with a diamond.
void ListWindows(MenuImpl* menu) {
  auto& items = menu->m_Items;
  // The previous list is removed first, so opening the menu again never repeats the windows.
  items.erase(std::remove_if(items.begin(), items.end(),
                             [](const MenuImpl::Item& item) { return item.listed; }),
              items.end());
  const std::vector<WindowRef> windows = standin_tb::WindowMenuWindows();
  // With no windows the menu gets no trailing separator either.
  if (windows.empty())
    return;
  MenuImpl::Item separator;
  separator.listed = true;
  separator.enabled = false;
  separator.attributes = kMenuItemAttrSeparator;
  items.push_back(separator);
  const WindowRef active = ActiveNonFloatingWindow();
  for (WindowRef window : windows) {
    MenuImpl::Item item;
    item.listed = true;
    item.window = window;
    CFStringRef title = nullptr;
    if (CopyWindowTitleAsCFString(window, &title) == noErr && title != nullptr) {
      item.text = standin_tb::Units(title);
      CFRelease(title);
    }
    // A collapsed window shows the diamond even when it is the active one.
    item.mark = IsWindowCollapsed(window) ? CharParameter(0x13)
                : window == active        ? checkMark
                                          : noMark;
    items.push_back(item);
  }
}

// A window-list item brings its window forward, expanded, if it is still listed.
OSStatus BringListedWindowForward(WindowRef window) {
  // The window is looked up again because it may have gone since the list was made.
  const std::vector<WindowRef> windows = standin_tb::WindowMenuWindows();
  if (std::find(windows.begin(), windows.end(), window) == windows.end())
    return eventNotHandledErr;
  if (IsWindowCollapsed(window))
    CollapseWindow(window, false);
  SelectWindow(window);
  return noErr;
}

// Runs the round for the item, then sends its command unless it is disabled.
OSStatus PickItem(MenuRef menu, MenuItemIndex index, UInt32 context) {
  // Window-list items bypass the command round and only bring their window forward.
  if (const MenuImpl::Item* item = Impl(menu)->At(index); item && item->window)
    return BringListedWindowForward(item->window);
  // The menu is retained for the round and the send, so a handler that releases it cannot free it
  // during this call.
  CFRetain(menu);
  UpdateItemStatus(menu, index, context);
  // The item is looked up again because the update-status handlers may have changed or deleted
  // items.
  const MenuImpl::Item* item = Impl(menu)->At(index);
  OSStatus status = eventNotHandledErr;
  if (item && item->enabled && !(item->attributes & kMenuItemAttrSeparator))
    status = SendMenuCommand(kEventCommandProcess, menu, index, context);
  CFRelease(menu);
  return status;
}

// Command itself is not tested here; the Shift, Option and Control held must equal the item's
// modifiers exactly. Key 'n' with kMenuShiftModifier matches Shift-N, but not a plain n, whose
// held value is 0.
bool KeyMatches(const MenuImpl::Item& item, const StandIn_Input& input) {
  if (item.key == 0 || (item.keyModifiers & kMenuNoCommandModifier))
    return false;
  const UniChar character = input.character < 0x80
                                ? static_cast<UniChar>(std::toupper(input.character))
                                : input.character;
  // Shift that typed a sign is part of the sign, as on the Mac: Command-Shift-/ is Command-?.
  const bool sign = item.key > 0x20 && item.key < 0x7F && !std::isalnum(item.key);
  const UInt8 held = ((input.modifiers & shiftKey) && !sign ? kMenuShiftModifier : 0) |
                     ((input.modifiers & optionKey) ? kMenuOptionModifier : 0) |
                     ((input.modifiers & controlKey) ? kMenuControlModifier : 0);
  const UniChar key = item.key < 0x80 ? static_cast<UniChar>(std::toupper(item.key)) : item.key;
  return key == character && held == item.keyModifiers;
}

// Searches depth-first like FindCommand and returns the first match, enabled or not.
bool FindKey(MenuRef menu, const StandIn_Input& input, MenuRef* outMenu, MenuItemIndex* outIndex) {
  MenuImpl* impl = Impl(menu);
  for (std::size_t i = 0; i < impl->m_Items.size(); ++i) {
    const MenuImpl::Item& item = impl->m_Items[i];
    if (KeyMatches(item, input)) {
      *outMenu = menu;
      *outIndex = static_cast<MenuItemIndex>(i + 1);
      return true;
    }
    if (item.submenu && FindKey(item.submenu->Get(), input, outMenu, outIndex))
      return true;
  }
  return false;
}

}  // namespace

standin_tb::MenuLook standin_tb::LookOf(MenuRef menu) {
  MenuLook look;
  if (menu == nullptr)
    return look;
  look.title = Impl(menu)->m_Title;
  for (const MenuImpl::Item& item : Impl(menu)->m_Items) {
    MenuItemLook shown;
    shown.text = item.text;
    shown.separator = (item.attributes & kMenuItemAttrSeparator) != 0;
    // A separator is always shown disabled, whatever its enabled flag says.
    shown.enabled = item.enabled && !shown.separator;
    shown.mark = item.mark;
    shown.key = item.key;
    shown.keyModifiers = item.keyModifiers;
    shown.submenu = item.submenu ? item.submenu->Get() : nullptr;
    look.items.push_back(shown);
  }
  return look;
}

MenuRef standin_tb::RootMenuOf() {
  return RootMenu().Get();
}

namespace {

// The title a root menu item shows in the menu bar, read in place.
const std::u16string& MenuBarTitleOf(const MenuImpl::Item& item) {
  // A root item shows its submenu's title when the submenu has one, otherwise its own text.
  MenuRef submenu = item.submenu ? item.submenu->Get() : nullptr;
  if (submenu && !Impl(submenu)->m_Title.empty())
    return Impl(submenu)->m_Title;
  return item.text;
}

}  // namespace

std::vector<std::u16string> standin_tb::MenuBarTitles() {
  std::vector<std::u16string> titles;
  if (MenuRef root = RootMenu().Get())
    for (const MenuImpl::Item& item : Impl(root)->m_Items)
      titles.push_back(MenuBarTitleOf(item));
  return titles;
}

// Compares in place against the live root items, without building a new list of titles.
bool standin_tb::MenuBarTitlesAre(const std::vector<std::u16string>& titles) {
  MenuRef root = RootMenu().Get();
  if (root == nullptr)
    return titles.empty();
  const auto& items = Impl(root)->m_Items;
  if (items.size() != titles.size())
    return false;
  for (std::size_t i = 0; i < titles.size(); ++i)
    if (MenuBarTitleOf(items[i]) != titles[i])
      return false;
  return true;
}

bool standin_tb::MatchKeyEquivalent(const StandIn_Input& input) {
  MenuRef root = RootMenu().Get();
  MenuRef menu = nullptr;
  MenuItemIndex index = 0;
  if (root == nullptr || !FindKey(root, input, &menu, &index))
    return false;
  // A disabled item leaves the key to the focus as a raw key.
  return PickItem(menu, index, kMenuContextKeyMatching) != eventNotHandledErr ||
         IsMenuItemEnabled(menu, index);
}

OSStatus standin_tb::ChooseMenuItem(MenuRef menu, MenuItemIndex item) {
  return PickItem(menu, item, kMenuContextMenuBar);
}

void standin_tb::MakeWindowListMenu(MenuRef menu) {
  if (menu)
    Impl(menu)->m_WindowList = true;
}

// The window list is rebuilt first, then each item's status is asked for, then the opening event
// goes to the menu; the loop rereads the count because the list changes it, and the menu is
// retained throughout.
OSStatus standin_tb::PrepareMenuToOpen(MenuRef inMenu) {
  CFRetain(inMenu);
  if (Impl(inMenu)->m_WindowList)
    ListWindows(Impl(inMenu));
  for (MenuItemIndex index = 1; index <= Impl(inMenu)->m_Items.size(); ++index)
    UpdateItemStatus(inMenu, index, kMenuContextMenuBar);
  standin_tb::EventHolder opening(kEventClassMenu, kEventMenuOpening);
  opening.Set(kEventParamDirectObject, typeMenuRef, inMenu);
  const OSStatus status = opening.SendTo(GetMenuEventTarget(inMenu));
  CFRelease(inMenu);
  return status;
}

OSStatus SetItemCmd(MenuRef theMenu, MenuItemIndex item, CharParameter cmdChar) {
  MenuImpl::Item* found = theMenu ? Impl(theMenu)->At(item) : nullptr;
  if (found == nullptr)
    return menuItemNotFoundErr;
  // KeyText and KeyMatches read this character together with the modifiers set by
  // SetMenuItemModifiers.
  found->key = cmdChar;
  return noErr;
}

OSStatus GetItemCmd(MenuRef theMenu, MenuItemIndex item, CharParameter* cmdChar) {
  MenuImpl::Item* found = theMenu ? Impl(theMenu)->At(item) : nullptr;
  if (found == nullptr || cmdChar == nullptr)
    return menuItemNotFoundErr;
  *cmdChar = found->key;
  return noErr;
}

OSStatus SetMenuItemModifiers(MenuRef inMenu, MenuItemIndex inItem, UInt8 inModifiers) {
  MenuImpl::Item* found = inMenu ? Impl(inMenu)->At(inItem) : nullptr;
  if (found == nullptr)
    return menuItemNotFoundErr;
  // Stored as given; kMenuNoCommandModifier here keeps the item from ever matching a key in
  // KeyMatches.
  found->keyModifiers = inModifiers;
  return noErr;
}

OSStatus GetMenuItemModifiers(MenuRef inMenu, MenuItemIndex inItem, UInt8* outModifiers) {
  MenuImpl::Item* found = inMenu ? Impl(inMenu)->At(inItem) : nullptr;
  if (found == nullptr || outModifiers == nullptr)
    return menuItemNotFoundErr;
  *outModifiers = found->keyModifiers;
  return noErr;
}

OSStatus GetMenuItemAttributes(MenuRef inMenu, MenuItemIndex inItem,
                               MenuItemAttributes* outAttributes) {
  MenuImpl::Item* found = inMenu ? Impl(inMenu)->At(inItem) : nullptr;
  if (found == nullptr || outAttributes == nullptr)
    return menuItemNotFoundErr;
  *outAttributes = found->attributes;
  return noErr;
}
