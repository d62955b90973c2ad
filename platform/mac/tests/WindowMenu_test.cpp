// The Window menu of a nib ("windowlist"): as it opens it lists the windows made to go in it, and
// choosing one brings that window forward.
#include "StandInToolboxTest.h"

#include <PPx/SysNib.h>

#include <string>
#include <vector>

namespace {

using WindowMenuTest = StandInNibTest;

const char kWindowMenuNib[] = R"(menubar "MenuBar"
  menu "Window" windowlist
    item "Cascade" 'Cscd'
  end
end
window "Listed"
  class document
  attributes close collapse compositing inwindowmenu
  bounds 100 100 300 400
end
)";

// The menu's items as shown: text, then " checked" or " diamond" for their mark.
std::vector<std::string> ShownItems(MenuRef menu) {
  std::vector<std::string> shown;
  for (MenuItemIndex i = 1; i <= CountMenuItems(menu); ++i) {
    CFStringRef text = nullptr;
    CopyMenuItemTextAsCFString(menu, i, &text);
    char buffer[64] = {};
    CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
    CFRelease(text);
    CharParameter mark = noMark;
    GetItemMark(menu, i, &mark);
    shown.push_back(std::string(buffer) + (mark == checkMark ? " checked"
                                           : mark == 0x13    ? " diamond"
                                                             : ""));
  }
  return shown;
}

TEST_F(WindowMenuTest, ItListsItsWindowsInTheOrderMadeAndBringsTheChosenForwardExpanded) {
  WriteNib("Main", kWindowMenuNib);
  IBNibRef nib = nullptr;
  ASSERT_EQ(noErr, CreateNibReference(CFSTR("Main"), &nib));
  ASSERT_EQ(noErr, SetMenuBarFromNib(nib, CFSTR("MenuBar")));
  std::vector<WindowRef> windows;
  auto make = [&](const char* title, WindowClass windowClass, bool fromNib) {
    WindowRef window = nullptr;
    Rect content{100, 500, 300, 800};
    if (fromNib)
      EXPECT_EQ(noErr, CreateWindowFromNib(nib, CFSTR("Listed"), &window));
    else
      EXPECT_EQ(noErr,
                CreateNewWindow(windowClass, kWindowStandardDocumentAttributes, &content, &window));
    CFStringRef text = CFStringCreateWithCString(nullptr, title, kCFStringEncodingUTF8);
    SetWindowTitleWithCFString(window, text);
    CFRelease(text);
    ShowWindow(window);
    windows.push_back(window);
    return window;
  };
  WindowRef first = make("First", kDocumentWindowClass, true);
  make("Unlisted", kDocumentWindowClass, false);
  WindowRef second = make("Second", kDocumentWindowClass, true);
  WindowRef hidden = make("Hidden", kDocumentWindowClass, true);
  HideWindow(hidden);
  make("Palette", kFloatingWindowClass, false);
  SelectWindow(second);
  CollapseWindow(first, true);
  MenuRef menu = nullptr;
  MenuItemIndex index = 0;
  ASSERT_EQ(noErr, GetIndMenuItemWithCommandID(nullptr, 0x43736364, 1, &menu, &index));

  StandIn_OpenMenu(menu);
  EXPECT_EQ((std::vector<std::string>{"Cascade", "", "First diamond", "Second checked"}),
            ShownItems(menu));

  // Choosing the collapsed window expands it and brings it forward; opened again, the menu checks
  // it and no longer lists a window that went.
  EXPECT_EQ(noErr, StandIn_ChooseMenuItem(menu, 3));
  EXPECT_EQ(first, ActiveNonFloatingWindow());
  EXPECT_FALSE(IsWindowCollapsed(first));
  DisposeWindow(second);
  windows.erase(std::find(windows.begin(), windows.end(), second));
  StandIn_OpenMenu(menu);
  EXPECT_EQ((std::vector<std::string>{"Cascade", "", "First checked"}), ShownItems(menu));

  for (WindowRef window : windows)
    DisposeWindow(window);
  StandIn_OpenMenu(menu);
  EXPECT_EQ(std::vector<std::string>{"Cascade"}, ShownItems(menu));
  SetRootMenu(nullptr);
  DisposeNibReference(nib);
}

}  // namespace
