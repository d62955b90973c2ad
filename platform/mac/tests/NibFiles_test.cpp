// Nib files of the stand-in: windows, views and menu bars from the declarative format.
#include "StandInToolboxTest.h"

#include <PPx/SysNib.h>

#include <sys/stat.h>
#include <StandInTest/Toolbox.h>
#include <StandInTest/Views.h>

namespace {

using NibFilesTest = StandInNibTest;

// Shared nib text for the first two tests: the "Main" window with nested, pushed, popup and
// browser views, the "Custom" window whose one view names a class that is never registered, and
// the "MenuBar" menu bar with two items around a separator.
const char kNib[] = R"(# a window with views of several kinds
window "Main"
  class document
  attributes close resizable compositing
  bounds 100 50 400 450
  title "Main window"
  limits 200 150 2000 1500
  view userpane
    id 'pane' 1
    frame 10 10 300 200
    view popup
      id 'popu' 2
      frame 5 5 120 20
      item "One"
      item "Two"
    end
    view statictext
      id 'text' 3
      frame 5 30 120 16
      content "Hello"
    end
  end
  view push
    id 'push' 4
    command 'ok  '
    frame 10 220 80 20
    title "OK"
  end
  view browser
    id 'brow' 5
    frame 0 0 10 10
    column 'name' "Name"
    column 'size' "Size"
  end
end
window "Custom"
  view class "com.example.NotRegistered"
    frame 0 0 10 10
  end
end
menubar "MenuBar"
  menu "File"
    item "Open" 'open' key "O"
    separator
    item "Close" 'clos' disabled key "w" shift option
  end
end
)";

TEST_F(NibFilesTest, WindowsAndViewsComeFromTheNib) {
  WriteNib("Main", kNib);
  IBNibRef nib = nullptr;
  ASSERT_EQ(noErr, CreateNibReference(CFSTR("Main"), &nib));
  // The reference stays counted from CreateNibReference until DisposeNibReference at the end,
  // where the count is checked to fall back to 0.
  EXPECT_EQ(1, StandIn_NibLiveCount());
  WindowRef window = nullptr;
  ASSERT_EQ(noErr, CreateWindowFromNib(nib, CFSTR("Main"), &window));
  WindowAttributes attributes = 0;
  GetWindowAttributes(window, &attributes);
  // Only the three words on the attributes line become attribute bits; the class line sets the
  // window class and adds no attribute bits.
  EXPECT_EQ(kWindowCloseBoxAttribute | kWindowResizableAttribute | kWindowCompositingAttribute,
            attributes);
  HISize minimum;
  GetWindowResizeLimits(window, &minimum, nullptr);
  // The limits line gives the minimum size first, so its 200 becomes the minimum width; the
  // maximum is not read back here.
  EXPECT_EQ(200.0f, minimum.width);
  // A window built from the nib starts hidden, so the caller must show it.
  EXPECT_FALSE(IsWindowVisible(window));

  const ControlID popupID = {0x706f7075, 2};
  HIViewRef popup = nullptr;
  ASSERT_EQ(noErr, GetControlByID(window, &popupID, &popup));
  EXPECT_STREQ("popup", StandIn_HIViewKind(popup));
  EXPECT_EQ(2, CountMenuItems(GetControlPopupMenuHandle(popup)));
  // The popup starts on its first item, and its maximum equals its item count, 2.
  EXPECT_EQ(1, GetControl32BitValue(popup));
  EXPECT_EQ(2, GetControl32BitMaximum(popup));
  HIPoint origin = {0, 0};
  HIViewConvertPoint(&origin, popup, nullptr);
  // The popup's frame x of 5 adds to its pane's 10, giving 15 once the point is in window
  // coordinates.
  EXPECT_EQ(15.0f, origin.x);
  EXPECT_EQ(37.0f, origin.y);  // 5 + 10 + 22

  const ControlID pushID = {0x70757368, 4};
  HIViewRef push = nullptr;
  ASSERT_EQ(noErr, GetControlByID(window, &pushID, &push));
  UInt32 command = 0;
  GetControlCommandID(push, &command);
  EXPECT_EQ(0x6f6b2020u, command);
  const ControlID browserID = {0x62726f77, 5};
  HIViewRef browser = nullptr;
  ASSERT_EQ(noErr, GetControlByID(window, &browserID, &browser));
  // Each column line adds one column; the property read back is the one from the second line, at
  // index 1.
  EXPECT_EQ(2, StandIn_BrowserColumnCount(browser));
  EXPECT_EQ(0x73697a65u, StandIn_BrowserColumnProperty(browser, 1));

  DisposeWindow(window);
  // A window name the nib does not hold fails with its own status rather than the missing-file
  // one, and the out window is set back to null.
  EXPECT_EQ(kIBCarbonRuntimeCantFindObject, CreateWindowFromNib(nib, CFSTR("None"), &window));
  EXPECT_EQ(nullptr, window);

  // A view of an unregistered class fails the load and leaves no window.
  const long windows = StandIn_WindowLiveCount();
  WindowRef custom = nullptr;
  // The nib as a whole still loaded; only building this one window fails, when it reaches the
  // view's class name.
  EXPECT_NE(noErr, CreateWindowFromNib(nib, CFSTR("Custom"), &custom));
  EXPECT_EQ(nullptr, custom);
  EXPECT_EQ(windows, StandIn_WindowLiveCount());

  EXPECT_EQ(noErr, SetMenuBarFromNib(nib, CFSTR("MenuBar")));
  MenuRef menu = nullptr;
  MenuItemIndex index = 0;
  // A null menu makes the search start from the root menu that SetMenuBarFromNib just installed;
  // the item found is the one the nib marks disabled.
  ASSERT_EQ(noErr, GetIndMenuItemWithCommandID(nullptr, 0x636c6f73, 1, &menu, &index));
  EXPECT_FALSE(IsMenuItemEnabled(menu, index));
  // Clearing the root menu keeps this menu bar from outliving the test.
  SetRootMenu(nullptr);
  DisposeNibReference(nib);
  EXPECT_EQ(0, StandIn_NibLiveCount());
}

TEST_F(NibFilesTest, MenuItemsHaveKeyEquivalentsAndSeparators) {
  WriteNib("Main", kNib);
  {
    // The SysNib object owns its nib reference, so leaving this block disposes it; the count check
    // after the block proves it.
    PPx::SysNib nib;
    nib.Initialize(CFSTR("Main"));
    nib.SetMenuBar(CFSTR("MenuBar"));
    // A missing menu bar reaches the caller as an OSError exception instead of a status.
    EXPECT_THROW(nib.SetMenuBar(CFSTR("Missing")), PPx::OSError);
  }
  EXPECT_EQ(0, StandIn_NibLiveCount());
  MenuRef menu = nullptr;
  MenuItemIndex index = 0;
  // The menu bar stays installed after the nib is gone; finding one of its items by command yields
  // the menu the table below reads.
  ASSERT_EQ(noErr, GetIndMenuItemWithCommandID(nullptr, 0x6f70656e, 1, &menu, &index));
  struct Case {
    MenuItemIndex item;
    CharParameter key;
    UInt8 modifiers;
    MenuItemAttributes attributes;
    bool enabled;
  };
  // Item 1 keeps the key exactly as written ('O'), item 2 is the separator with no key and is
  // disabled, and item 3 keeps a lowercase 'w' with the shift and option modifiers from its line.
  const Case cases[] = {{1, 'O', kMenuNoModifiers, 0, true},
                        {2, 0, kMenuNoModifiers, kMenuItemAttrSeparator, false},
                        {3, 'w', kMenuShiftModifier | kMenuOptionModifier, 0, false}};
  for (const Case& c : cases) {
    // Sentinels that no expected case uses, so a getter that writes nothing fails the checks
    // instead of passing on a leftover value.
    CharParameter key = 0xFFFF;
    UInt8 modifiers = 0xFF;
    MenuItemAttributes attributes = 0xFF;
    GetItemCmd(menu, c.item, &key);
    GetMenuItemModifiers(menu, c.item, &modifiers);
    GetMenuItemAttributes(menu, c.item, &attributes);
    EXPECT_EQ(c.key, key) << c.item;
    EXPECT_EQ(c.modifiers, modifiers) << c.item;
    EXPECT_EQ(c.attributes, attributes) << c.item;
    EXPECT_EQ(c.enabled, IsMenuItemEnabled(menu, c.item)) << c.item;
  }
  SetRootMenu(nullptr);
}

// Instances the Swatch class has constructed and not yet destructed; it must be back to 0 once the
// window goes.
long g_Instances = 0;

// Handler of the registered Swatch class. Construct hands back a heap int holding 7 as the
// instance, and the toolbox passes that pointer as data to the later events, so destruct frees
// exactly what construct made.
OSStatus SwatchClass(EventHandlerCallRef, EventRef event, void* data) {
  switch (GetEventKind(event)) {
    case kEventHIObjectConstruct: {
      auto instance = new int(7);
      ++g_Instances;
      SetEventParameter(event, kEventParamHIObjectInstance, typeVoidPtr, sizeof instance,
                        &instance);
      return noErr;
    }
    case kEventHIObjectDestruct:
      delete static_cast<int*>(data);
      --g_Instances;
      return noErr;
  }
  // Any other kind falls through to the base view class's handling.
  return eventNotHandledErr;
}

TEST_F(NibFilesTest, ViewsOfRegisteredClassesAreMadeThroughTheirClass) {
  const EventTypeSpec events[] = {{kEventClassHIObject, kEventHIObjectConstruct},
                                  {kEventClassHIObject, kEventHIObjectDestruct}};
  CFStringRef id = CFSTR("com.example.Swatch");
  HIObjectClassRef cls = nullptr;
  // Only construct and destruct are registered, matching the two kinds the handler answers.
  ASSERT_EQ(noErr, HIObjectRegisterSubclass(id, CFSTR("com.apple.hiview"), 0, SwatchClass, 2,
                                            events, nullptr, &cls));
  // A window with one view of the registered class and a frame of 1 2 30 40, whose third number is
  // the width.
  WriteNib("Swatch", "window \"W\"\n  view class \"com.example.Swatch\"\n    id 'swat' 1\n"
                     "    frame 1 2 30 40\n  end\nend\n");
  IBNibRef nib = nullptr;
  ASSERT_EQ(noErr, CreateNibReference(CFSTR("Swatch"), &nib));
  WindowRef window = nullptr;
  ASSERT_EQ(noErr, CreateWindowFromNib(nib, CFSTR("W"), &window));
  // The window keeps nothing from the nib, so the reference can go before the view is looked up.
  DisposeNibReference(nib);
  const ControlID swatchID = {0x73776174, 1};
  HIViewRef swatch = nullptr;
  ASSERT_EQ(noErr, GetControlByID(window, &swatchID, &swatch));
  // The dynamic cast returns the instance the construct event handed back, so the 7 proves the
  // view was made through the class rather than as a plain view.
  auto instance = static_cast<int*>(HIObjectDynamicCast(swatch, id));
  ASSERT_NE(nullptr, instance);
  EXPECT_EQ(7, *instance);
  HIRect frame;
  HIViewGetFrame(swatch, &frame);
  EXPECT_EQ(30.0f, frame.size.width);
  EXPECT_EQ(1, StandIn_HIObjectLiveCount(id));
  DisposeWindow(window);
  // Disposing the window destructs the view, which runs the class's destruct and frees the int.
  EXPECT_EQ(0, g_Instances);
  EXPECT_EQ(0, StandIn_HIObjectLiveCount(id));
  // Unregistering comes last, once no instance of the class remains.
  EXPECT_EQ(noErr, HIObjectUnregisterClass(cls));
}

TEST_F(NibFilesTest, MissingAndMalformedNibsAreReported) {
  IBNibRef nib = nullptr;
  // Every failure below, whether a missing file or bad text, comes back as the same
  // cant-find-nib-file status.
  EXPECT_EQ(kIBCarbonRuntimeCantFindNibFile, CreateNibReference(CFSTR("Missing"), &nib));
  WriteNib("Bad", "window \"W\"\n  view nosuchkind\n  end\nend\n");
  EXPECT_EQ(kIBCarbonRuntimeCantFindNibFile, CreateNibReference(CFSTR("Bad"), &nib));
  // A window that is never closed by its end line fails like a missing file.
  WriteNib("Open", "window \"W\"\n  class document\n");
  EXPECT_EQ(kIBCarbonRuntimeCantFindNibFile, CreateNibReference(CFSTR("Open"), &nib));
  // Three bad column tails: an unknown word, a width of 0 (32767 loads in the numbers test), and
  // two numbers where a kind belongs.
  for (const char* column : {"'name' \"N\" bogus", "'name' \"N\" text 0", "'name' \"N\" 9 9"}) {
    WriteNib("Column",
             std::string("window \"W\"\n  view browser\n    column ") + column + "\n  end\nend\n");
    EXPECT_EQ(kIBCarbonRuntimeCantFindNibFile, CreateNibReference(CFSTR("Column"), &nib)) << column;
  }
  // A FIFO in a nib's place is not waited on.
  ASSERT_EQ(0, ::mkfifo((m_Resources / "Pipe.nib").c_str(), 0600));
  EXPECT_EQ(kIBCarbonRuntimeCantFindNibFile, CreateNibReference(CFSTR("Pipe"), &nib));
  // A failed load leaves the out reference null and keeps no nib alive.
  EXPECT_EQ(nullptr, nib);
  EXPECT_EQ(0, StandIn_NibLiveCount());
}

// A view's bound sides follow the same sides of its superview when the window's size changes,
// each keeping the distance the nib's frame gave it; unbound sides keep the view's size, and a
// view bound inside a bound pane follows the pane.
TEST_F(NibFilesTest, BoundSidesFollowTheWindowsSize) {
  // The window's content is 300 by 200. 'foot' gives its bind line before its frame line, and its
  // expected frame shows the kept distances still come from the frame.
  WriteNib("Bound", R"(window "W"
  class document
  attributes resizable compositing
  bounds 100 100 300 400
  view userpane
    id 'none' 0
    frame 10 10 50 20
  end
  view userpane
    id 'all ' 0
    frame 10 20 280 150
    bind top left bottom right
    view userpane
      id 'nest' 0
      frame 5 5 270 140
      bind right bottom top left
    end
  end
  view push
    id 'corn' 0
    frame 200 170 90 20
    bind bottom right
  end
  view statictext
    id 'foot' 0
    bind left bottom right
    frame 12 176 100 16
  end
  view userpane
    id 'side' 0
    frame 290 0 10 200
    bind right
  end
end
)");
  IBNibRef nib = nullptr;
  ASSERT_EQ(noErr, CreateNibReference(CFSTR("Bound"), &nib));
  WindowRef window = nullptr;
  ASSERT_EQ(noErr, CreateWindowFromNib(nib, CFSTR("W"), &window));
  DisposeNibReference(nib);
  SizeWindow(window, 500, 350, true);  // 200 wider, 150 taller
  struct Case {
    OSType id;
    HIRect frame;
  };
  // Worked numbers: 'all ' keeps 10 on the right (300 - 290) and 30 below (200 - 170), so it
  // becomes 500 - 20 = 480 wide and 350 - 50 = 300 tall. 'nest' follows its pane's growth: 270 +
  // 200 and 140 + 150. 'corn' moves by the whole change to 400, 320; 'foot' keeps its left, so it
  // gets 200 wider and 150 lower; 'side' only moves right, to 490.
  const Case cases[] = {
      {0x6e6f6e65, CGRectMake(10, 10, 50, 20)},    // 'none': stays
      {0x616c6c20, CGRectMake(10, 20, 480, 300)},  // 'all ': grows with the window
      {0x6e657374, CGRectMake(5, 5, 470, 290)},    // 'nest': grows with its pane
      {0x636f726e, CGRectMake(400, 320, 90, 20)},  // 'corn': moves with the corner
      {0x666f6f74, CGRectMake(12, 326, 300, 16)},  // 'foot': along the foot, wider
      {0x73696465, CGRectMake(490, 0, 10, 200)},   // 'side': along the right edge
  };
  for (const Case& c : cases) {
    HIViewRef view = nullptr;
    const ControlID id = {c.id, 0};
    // Each view's id number is 0, so the views are found from the root by signature alone.
    ASSERT_EQ(noErr, HIViewFindByID(HIViewGetRoot(window), id, &view)) << c.id;
    HIRect frame = CGRectMake(0, 0, 0, 0);
    HIViewGetFrame(view, &frame);
    EXPECT_TRUE(CGRectEqualToRect(c.frame, frame))
        << c.id << ": " << frame.origin.x << " " << frame.origin.y << " " << frame.size.width << " "
        << frame.size.height;
  }
  DisposeWindow(window);
}

// A bind line names each side once, and a bound side whose distance to its superview's side
// does not fit a float fails the nib as any bad number does.
TEST_F(NibFilesTest, AMalformedBindFailsTheNib) {
  auto view = [](const std::string& lines) {
    // One userpane in a 100 by 100 window, with the case's lines placed inside it.
    return "window \"W\"\n  bounds 0 0 100 100\n  view userpane\n" + lines + "  end\nend\n";
  };
  struct Case {
    const char* what;
    std::string nib;
    bool loads;
  };
  // Worked numbers for the far frames: left is 3e38 from the superview's left and fits a float,
  // but the right edge at 3e38 + 3e38 = 6e38 is past the float range, and the bottom case goes to
  // -6e38 the same way.
  const Case cases[] = {
      {"every side", view("    bind top left bottom right\n"), true},
      {"no side", view("    bind\n"), false},
      {"a side twice", view("    bind left left\n"), false},
      {"no such side", view("    bind middle\n"), false},
      {"a number for a side", view("    bind 1\n"), false},
      {"a far frame bound on its left", view("    frame 3e38 0 3e38 10\n    bind left\n"), true},
      {"a far frame bound on its right", view("    frame 3e38 0 3e38 10\n    bind right\n"), false},
      {"a far frame bound on its bottom", view("    frame 0 -3e38 10 -3e38\n    bind bottom\n"),
       false},
  };
  for (const Case& c : cases) {
    WriteNib("Bind", c.nib);
    IBNibRef nib = nullptr;
    EXPECT_EQ(c.loads ? noErr : kIBCarbonRuntimeCantFindNibFile,
              CreateNibReference(CFSTR("Bind"), &nib))
        << c.what;
    // Only a nib that loaded has a reference to dispose.
    if (nib)
      DisposeNibReference(nib);
  }
  EXPECT_EQ(0, StandIn_NibLiveCount());
}

// Every number a nib gives is range-checked before it is cast: one out of its type's range, or
// not finite, fails the nib, and the numbers at the ends of the ranges still load.
TEST_F(NibFilesTest, ANibNumberOutOfItsRangeFailsTheNib) {
  auto window = [](const std::string& lines) { return "window \"W\"\n" + lines + "end\n"; };
  auto view = [&](const std::string& lines) {
    return window("  view browser\n" + lines + "  end\n");
  };
  struct Case {
    const char* what;
    std::string nib;
    bool loads;
  };
  // Window bounds must fit 16 bits, frames and limits must fit a float, and ids, values and column
  // widths are checked against their own integer ranges; 1e999 reads as infinite and -nan as not a
  // number.
  const Case cases[] = {
      {"bounds at the ends of 16 bits", window("  bounds -32768 -32768 32767 32767\n"), true},
      {"bounds past 16 bits", window("  bounds 0 0 32768 100\n"), false},
      {"bounds below 16 bits", window("  bounds -32769 0 100 100\n"), false},
      {"bounds not a number", window("  bounds 0 0 -nan 100\n"), false},
      {"bounds infinite", window("  bounds 0 0 1e999 100\n"), false},
      {"limits past a float", window("  limits 1 1 1e300 1e300\n"), false},
      {"frame past a float", view("    frame 0 0 1e300 10\n"), false},
      {"frame not a number", view("    frame 0 0 -nan 10\n"), false},
      {"id at the ends of 32 bits", view("    id 'abcd' -2147483648\n"), true},
      {"id past 32 bits", view("    id 'abcd' 2147483648\n"), false},
      {"value at the ends of 32 bits", view("    value 0 -2147483648 2147483647\n"), true},
      {"value past 32 bits", view("    value 0 0 1e10\n"), false},
      {"value not a number", view("    value -nan 0 1\n"), false},
      {"column width 32767", view("    column 'name' \"N\" text 32767\n"), true},
      {"column width not a number", view("    column 'name' \"N\" text -nan\n"), false},
      {"column width infinite", view("    column 'name' \"N\" text 1e999\n"), false},
  };
  for (const Case& c : cases) {
    WriteNib("Numbers", c.nib);
    IBNibRef nib = nullptr;
    const OSStatus status = CreateNibReference(CFSTR("Numbers"), &nib);
    EXPECT_EQ(c.loads ? noErr : kIBCarbonRuntimeCantFindNibFile, status) << c.what;
    // The out reference is set only on success, so a failed load leaves it null.
    EXPECT_EQ(c.loads, nib != nullptr) << c.what;
    if (nib)
      DisposeNibReference(nib);
  }
  EXPECT_EQ(0, StandIn_NibLiveCount());
}

// Views and menus nest a hundred deep at most: a nib that goes on deeper fails as a malformed one
// does, rather than the reading (or the building after it) running out of stack.
TEST_F(NibFilesTest, NestingBeyondAHundredFailsTheNib) {
  // Builds depth opening lines followed by as many end lines, so the text is balanced at any
  // depth.
  auto nested = [](const char* open, std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i)
      text += open;
    for (std::size_t i = 0; i < depth; ++i)
      text += "end\n";
    return text;
  };
  struct Case {
    const char* what;
    std::string nib;
    bool loads;
  };
  // The menu bar counts as a level, so it plus 99 menus makes the 100 that still loads. The
  // 200000-deep cases would exhaust the stack under unbounded recursion.
  const Case cases[] = {
      {"views 100 deep", "window \"W\"\n" + nested("view userpane\n", 100) + "end\n", true},
      {"views 101 deep", "window \"W\"\n" + nested("view userpane\n", 101) + "end\n", false},
      {"views 200000 deep", "window \"W\"\n" + nested("view userpane\n", 200000) + "end\n", false},
      {"menus 100 deep", "menubar \"M\"\n" + nested("menu \"m\"\n", 99) + "end\n", true},
      {"menus 200000 deep", "menubar \"M\"\n" + nested("menu \"m\"\n", 200000) + "end\n", false},
  };
  for (const Case& c : cases) {
    WriteNib("Deep", c.nib);
    IBNibRef nib = nullptr;
    EXPECT_EQ(c.loads ? noErr : kIBCarbonRuntimeCantFindNibFile,
              CreateNibReference(CFSTR("Deep"), &nib))
        << c.what;
    // A nib that loaded is also built into a window, so that building at the deepest allowed level
    // runs; the menu nib has no window "W", so that call fails and nothing is disposed.
    if (nib) {
      WindowRef window = nullptr;
      if (CreateWindowFromNib(nib, CFSTR("W"), &window) == noErr)
        DisposeWindow(window);
      DisposeNibReference(nib);
    }
  }
  EXPECT_EQ(0, StandIn_NibLiveCount());
}

}  // namespace
