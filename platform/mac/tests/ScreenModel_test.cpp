// The screen model of the stand-in: one screen for devices, displays and window positioning; the
// windows composed in z-order over the desktop with the menu bar on top; overlays composed over
// what lies beneath; and the drawing of the menu bar and of menus.
#include "StandInToolboxTest.h"

#include <HIToolbox/StandInScreen.h>

#include <cairo.h>
#include <StandInTest/Screen.h>

namespace {

// Menu face colour the drawing checks expect.
constexpr UInt32 kMenuFace = 0xFFF6F6F6;
// Edge colour, seen at the menu bar's foot, a menu's left edge and separators.
constexpr UInt32 kMenuEdge = 0xFFB0B0B0;
// Colour of a highlighted menu title or item.
constexpr UInt32 kSelection = 0xFF3875D7;

// A user pane filling a window's content with one colour (premultiplied ARGB).
struct Fill {
  // Components passed straight to CGContextSetRGBFillColor; an alpha below 1 lets an overlay
  // blend.
  double red, green, blue, alpha;
};

// Draw handler filling a 1000 x 1000 rectangle, larger than any content in these tests; it only
// reads the Fill.
OSStatus PaintFill(EventHandlerCallRef, EventRef event, void* data) {
  const auto* fill = static_cast<const Fill*>(data);
  CGContextRef context = nullptr;
  GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr, sizeof context,
                    nullptr, &context);
  CGContextSetRGBFillColor(context, fill->red, fill->green, fill->blue, fill->alpha);
  CGContextFillRect(context, CGRectMake(0, 0, 1000, 1000));
  return noErr;
}

class ScreenModelTest : public StandInToolboxTest {
protected:
  void SetUp() override {
    StandInToolboxTest::SetUp();
    // Every test starts on a 400 x 300 screen with a 20-high menu bar. The first test's 24 shows
    // the third field is the bar's height, in both the positioning bounds and FindWindow.
    StandIn_SetMainScreen(StandIn_Screen{400, 300, 20});
  }
  void TearDown() override {
    // Disposes every window Shown or a test recorded, clears the root menu and resets the screen
    // to a default StandIn_Screen before the base TearDown.
    for (WindowRef window : m_Windows)
      DisposeWindow(window);
    SetRootMenu(nullptr);
    StandIn_SetMainScreen(StandIn_Screen{});
    StandInToolboxTest::TearDown();
  }

  // A shown window of the class whose content is filled with the colour.
  WindowRef Shown(WindowClass windowClass, Rect content, const Fill* fill) {
    WindowRef window = nullptr;
    EXPECT_EQ(noErr, CreateNewWindow(windowClass, 0, &content, &window));
    HIViewRef root = HIViewGetRoot(window);
    // The pane's 1000 x 1000 frame exceeds every window here, so the fill covers the whole
    // content.
    HIViewRef pane = StandIn_NewView("userpane", CGRectMake(0, 0, 1000, 1000));
    const EventTypeSpec draw = {kEventClassControl, kEventControlDraw};
    // The handler only reads the Fill; const_cast fits it to the void* data parameter.
    InstallControlEventHandler(pane, PaintFill, 1, &draw, const_cast<Fill*>(fill), nullptr);
    HIViewRef contentView = nullptr;
    HIViewFindByID(root, kHIViewWindowContentID, &contentView);
    // Falls back to the root view when no content view is found.
    HIViewAddSubview(contentView ? contentView : root, pane);
    CFRelease(pane);
    ShowWindow(window);
    // Recorded so TearDown disposes it.
    m_Windows.push_back(window);
    return window;
  }

  std::vector<WindowRef> m_Windows;
};

// Opaque red and blue, read back as 0xFFFF0000 and 0xFF0000FF.
const Fill kRed{1, 0, 0, 1};
const Fill kBlue{0, 0, 1, 1};

TEST_F(ScreenModelTest, OneScreenServesDevicesDisplaysPositioningAndTheMenuBar) {
  // An 800 x 600 screen with a 24-high menu bar.
  StandIn_SetMainScreen(StandIn_Screen{800, 600, 24});
  const Rect device = (*GetMainDevice())->gdRect;
  EXPECT_EQ(800, device.right);
  EXPECT_EQ(600, device.bottom);
  Rect available{0, 0, 0, 0};
  ASSERT_EQ(noErr, GetAvailableWindowPositioningBounds(nullptr, &available));
  // The available bounds leave out the menu bar: top 24, and the rest of the whole screen.
  EXPECT_EQ((std::vector<short>{24, 0, 600, 800}),
            (std::vector<short>{available.top, available.left, available.bottom, available.right}));
  CGDisplayCount count = 0;
  // A rectangle overlapping the screen's bottom-right corner finds the one display; one starting
  // at x 810 finds none.
  CGGetDisplaysWithRect(CGRectMake(790, 590, 20, 20), 0, nullptr, &count);
  EXPECT_EQ(1u, count);
  CGGetDisplaysWithRect(CGRectMake(810, 590, 20, 20), 0, nullptr, &count);
  EXPECT_EQ(0u, count);
  // Point is {v, h}: row 23 is the bar's last row, and row 24 is the desktop.
  EXPECT_EQ(inMenuBar, FindWindow(Point{23, 700}, nullptr));
  EXPECT_EQ(inDesk, FindWindow(Point{24, 700}, nullptr));

  ASSERT_EQ(noErr, StandIn_ScreenRender());
  EXPECT_EQ(kMenuEdge, StandIn_ScreenPixel(700, 23));  // the menu bar's foot
  EXPECT_EQ(kMenuFace, StandIn_ScreenPixel(700, 5));
  EXPECT_EQ(kStandInDesktopColour, StandIn_ScreenPixel(700, 24));
  EXPECT_EQ(kStandInDesktopColour, StandIn_ScreenPixel(799, 599));
  // Pixels outside the screen read as 0.
  EXPECT_EQ(0u, StandIn_ScreenPixel(800, 0));
  EXPECT_EQ(0u, StandIn_ScreenPixel(-1, 0));
}

TEST_F(ScreenModelTest, WindowsComposeInZOrderAndHiddenOnesDoNotShow) {
  // The back content spans x 50..200, y 100..200 and the front x 100..250, y 150..250; the front
  // is shown later and lies in front.
  WindowRef back = Shown(kDocumentWindowClass, Rect{100, 50, 200, 200}, &kRed);
  WindowRef front = Shown(kDocumentWindowClass, Rect{150, 100, 250, 250}, &kBlue);
  ASSERT_EQ(noErr, StandIn_ScreenRender());
  EXPECT_EQ(0xFFFF0000u, StandIn_ScreenPixel(60, 110));   // only the back one
  EXPECT_EQ(0xFF0000FFu, StandIn_ScreenPixel(160, 180));  // both: the front one
  // y 130 lies in the front window's 22-high title band above its content top at 150, and x 240 is
  // within its width.
  EXPECT_EQ(0xFFD4D4D4u, StandIn_ScreenPixel(240, 130));  // the front one's title band
  EXPECT_EQ(kStandInDesktopColour, StandIn_ScreenPixel(300, 50));
  EXPECT_EQ(kMenuFace, StandIn_ScreenPixel(300, 5));

  // Selecting the back window brings it to the front, so the overlap turns red.
  SelectWindow(back);
  StandIn_ScreenRender();
  EXPECT_EQ(0xFFFF0000u, StandIn_ScreenPixel(160, 180));
  HideWindow(back);
  StandIn_ScreenRender();
  // A hidden window is left out: the overlap shows the blue window, and the back window's own area
  // shows the desktop.
  EXPECT_EQ(0xFF0000FFu, StandIn_ScreenPixel(160, 180));
  EXPECT_EQ(kStandInDesktopColour, StandIn_ScreenPixel(60, 110));
  (void)front;
}

TEST_F(ScreenModelTest, AnOverlayComposesOverWhatLiesBeneath) {
  Shown(kDocumentWindowClass, Rect{50, 50, 250, 250}, &kBlue);
  const Fill halfRed{1, 0, 0, 0.5};
  WindowRef overlay = Shown(kOverlayWindowClass, Rect{100, 100, 150, 150}, &halfRed);
  // Clearing kWindowIsOpaque makes the overlay blend with what lies beneath instead of covering
  // it.
  HIWindowChangeFeatures(overlay, 0, kWindowIsOpaque);
  ASSERT_EQ(noErr, StandIn_ScreenRender());
  const UInt32 blended = StandIn_ScreenPixel(120, 120);
  EXPECT_EQ(0xFFu, blended >> 24);
  // Half-alpha red over opaque blue gives red 255 x 0.5, about 0x80, and blue 255 x (1 - 0.5),
  // about 0x7F; the tolerance of 2 allows for rounding.
  EXPECT_NEAR(0x80, int(blended >> 16 & 0xFF), 2);  // half red
  EXPECT_NEAR(0x7F, int(blended & 0xFF), 2);        // over blue
  // x 160 is past the overlay's right edge at 150, so the pixel is pure blue.
  EXPECT_EQ(0xFF0000FFu, StandIn_ScreenPixel(160, 120));
  // Over the desktop too, and in front of the menu bar's layer of windows.
  const Fill clear{0, 0, 0, 0};
  WindowRef glass = Shown(kOverlayWindowClass, Rect{260, 260, 280, 280}, &clear);
  HIWindowChangeFeatures(glass, 0, kWindowIsOpaque);
  StandIn_ScreenRender();
  // A fully transparent overlay leaves the desktop colour unchanged.
  EXPECT_EQ(kStandInDesktopColour, StandIn_ScreenPixel(270, 270));
}

// The darkest blue channel in a box of a surface: text shows as dark pixels.
int Darkest(cairo_surface_t* surface, CGRect box) {
  // Only the low byte is compared, which is blue in ARGB32: black and grey text lower it, while
  // the light menu face keeps it high.
  cairo_surface_flush(surface);
  int darkest = 255;
  for (int y = int(box.origin.y); y < int(CGRectGetMaxY(box)); ++y) {
    const auto* row = reinterpret_cast<const UInt32*>(cairo_image_surface_get_data(surface) +
                                                      cairo_image_surface_get_stride(surface) * y);
    for (int x = int(box.origin.x); x < int(CGRectGetMaxX(box)); ++x)
      darkest = std::min<int>(darkest, row[x] & 0xFF);
  }
  return darkest;
}

UInt32 PixelOf(cairo_surface_t* surface, int x, int y) {
  cairo_surface_flush(surface);
  return reinterpret_cast<const UInt32*>(cairo_image_surface_get_data(surface) +
                                         cairo_image_surface_get_stride(surface) * y)[x];
}

// Makes an empty menu with ID 0 and no attributes and sets its title; the caller owns the
// reference.
MenuRef NewMenuTitled(CFStringRef title) {
  MenuRef menu = nullptr;
  CreateNewMenu(0, 0, &menu);
  SetMenuTitleWithCFString(menu, title);
  return menu;
}

TEST_F(ScreenModelTest, TheMenuBarShowsTheRootMenusTitles) {
  // The root menu's own title is empty; the submenus of its items give the bar its titles.
  MenuRef root = NewMenuTitled(CFSTR(""));
  MenuRef file = NewMenuTitled(CFSTR("File"));
  MenuRef edit = NewMenuTitled(CFSTR("Edit"));
  for (MenuRef menu : {file, edit}) {
    MenuItemIndex index = 0;
    // The item text goes unused here: each submenu has a title, and the bar shows that title.
    AppendMenuItemTextWithCFString(root, CFSTR("unused"), 0, 0, &index);
    SetMenuItemHierarchicalMenu(root, index, menu);
    CFRelease(menu);
  }
  SetRootMenu(root);
  CFRelease(root);

  // Title bounds are indexed from 1: the first title starts at x 10, the second starts where the
  // first ends, and there is no third.
  const HIRect first = StandIn_MenuBarTitleBounds(1);
  const HIRect second = StandIn_MenuBarTitleBounds(2);
  EXPECT_EQ(10, first.origin.x);
  EXPECT_EQ(CGRectGetMaxX(first), second.origin.x);
  EXPECT_TRUE(CGRectIsEmpty(StandIn_MenuBarTitleBounds(3)));
  // The argument picks the highlighted title, here the second; the image is the screen's 400 width
  // by the bar's 20 height.
  cairo_surface_t* bar = StandIn_CopyMenuBarImage(2);
  ASSERT_NE(nullptr, bar);
  EXPECT_EQ(400, cairo_image_surface_get_width(bar));
  EXPECT_EQ(20, cairo_image_surface_get_height(bar));
  EXPECT_LT(Darkest(bar, first), 0x50);                              // "File" in black
  // One pixel in from the highlighted title's corner shows the selection colour.
  EXPECT_EQ(kSelection, PixelOf(bar, int(second.origin.x) + 1, 1));  // "Edit" highlighted
  // x 5 lies left of the first title, so it is plain menu face.
  EXPECT_EQ(kMenuFace, PixelOf(bar, 5, 5));
  cairo_surface_destroy(bar);

  ASSERT_EQ(noErr, StandIn_ScreenRender());
  // A blue channel below 0xFF at x 10, y 10 shows the strip was drawn onto the screen.
  EXPECT_LT(int(StandIn_ScreenPixel(10, 10) & 0xFF), 0xFF);  // the strip is on the screen
  int darkest = 255;
  // Rows 0..18 leave out the bar's foot row; the darkest pixel across the first title's span must
  // be text.
  for (int y = 0; y < 19; ++y)
    for (int x = int(first.origin.x); x < int(CGRectGetMaxX(first)); ++x)
      darkest = std::min<int>(darkest, StandIn_ScreenPixel(x, y) & 0xFF);
  EXPECT_LT(darkest, 0x50);
}

// A presenter draws the strip again only when its look changed: every change the strip shows
// makes the look it kept stale, and nothing else does.
TEST_F(ScreenModelTest, TheMenuBarsLookGoesStaleWithEachChangeTheStripShows) {
  MenuRef root = NewMenuTitled(CFSTR(""));
  MenuRef edit = NewMenuTitled(CFSTR("Edit"));
  MenuItemIndex index = 0;
  AppendMenuItemTextWithCFString(root, CFSTR("Edit item"), 0, 0, &index);
  SetMenuItemHierarchicalMenu(root, index, edit);
  CFRelease(edit);
  SetRootMenu(root);
  CFRelease(root);
  // A look records the bar's titles, its width and whether the menus can be reached; the argument
  // is the highlighted title, 0 for none.
  StandIn_MenuBarLook look = StandIn_CurrentMenuBarLook(0);
  EXPECT_EQ(std::vector<std::u16string>{u"Edit"}, look.titles);
  EXPECT_TRUE(StandIn_MenuBarShowsLook(look, 0));

  // StandIn_MenuBarShowsLook tells whether the strip, with the given title highlighted, would
  // still match the kept look.
  EXPECT_FALSE(StandIn_MenuBarShowsLook(look, 1)) << "a title highlighted";
  SetMenuTitleWithCFString(edit, CFSTR("Edit"));
  EXPECT_TRUE(StandIn_MenuBarShowsLook(look, 0)) << "the same title set again";
  SetMenuTitleWithCFString(edit, CFSTR("Edits"));
  EXPECT_FALSE(StandIn_MenuBarShowsLook(look, 0)) << "a title changed";
  // With an empty submenu title, the bar falls back to the root item's text.
  SetMenuTitleWithCFString(edit, CFSTR(""));
  look = StandIn_CurrentMenuBarLook(0);
  EXPECT_EQ(std::vector<std::u16string>{u"Edit item"}, look.titles) << "the item's text";
  AppendMenuItemTextWithCFString(root, CFSTR("View"), 0, 0, nullptr);
  EXPECT_FALSE(StandIn_MenuBarShowsLook(look, 0)) << "a title added";
  look = StandIn_CurrentMenuBarLook(0);
  WindowRef modal = nullptr;
  Rect content{100, 100, 200, 300};
  // Once shown, a movable modal window puts the menus out of reach.
  ASSERT_EQ(noErr, CreateNewWindow(kMovableModalWindowClass, 0, &content, &modal));
  m_Windows.push_back(modal);
  ShowWindow(modal);
  EXPECT_FALSE(StandIn_MenuBarShowsLook(look, 0)) << "the menus out of reach";
  StandIn_SetMainScreen(StandIn_Screen{500, 300, 20});
  // With the modal still shown, the look taken on a 500-wide screen is unreachable and 500 wide.
  look = StandIn_CurrentMenuBarLook(0);
  EXPECT_FALSE(look.reachable);
  EXPECT_EQ(500, look.width);
  StandIn_SetMainScreen(StandIn_Screen{400, 300, 20});
  // Back at a width of 400, the kept 500-wide look no longer matches.
  EXPECT_FALSE(StandIn_MenuBarShowsLook(look, 0)) << "another screen width";
}

TEST_F(ScreenModelTest, AMenuShowsItsItemsMarksDisabledItemsAndKeyEquivalents) {
  MenuRef menu = NewMenuTitled(CFSTR("View"));
  // The fourth arguments are command IDs; the drawing checks here do not use them.
  AppendMenuItemTextWithCFString(menu, CFSTR("Open"), 0, 0x6f70656e, nullptr);
  SetItemCmd(menu, 1, 'O');
  AppendMenuItemTextWithCFString(menu, CFSTR("Close"), 0, 0x636c6f73, nullptr);
  DisableMenuItem(menu, 2);
  // A separator item at index 3.
  AppendMenuItemTextWithCFString(menu, CFSTR(""), kMenuItemAttrSeparator, 0, nullptr);
  AppendMenuItemTextWithCFString(menu, CFSTR("Rulers"), 0, 0x56526c72, nullptr);
  CheckMenuItem(menu, 4, true);
  SetItemCmd(menu, 4, 'R');
  // Rulers is checked, with R plus shift and option as its key equivalent.
  SetMenuItemModifiers(menu, 4, kMenuShiftModifier | kMenuOptionModifier);

  const HISize size = StandIn_MenuSize(menu);
  const HIRect open = StandIn_MenuItemBounds(menu, 1);
  const HIRect close = StandIn_MenuItemBounds(menu, 2);
  const HIRect separator = StandIn_MenuItemBounds(menu, 3);
  const HIRect rulers = StandIn_MenuItemBounds(menu, 4);
  // Text items are 19 high, the separator is 10, and items stack with no gap.
  EXPECT_EQ(19, open.size.height);
  EXPECT_EQ(10, separator.size.height);
  EXPECT_EQ(CGRectGetMaxY(open), close.origin.y);
  // There are four items, so index 5 has empty bounds.
  EXPECT_TRUE(CGRectIsEmpty(StandIn_MenuItemBounds(menu, 5)));

  // Item 4 is highlighted in this image.
  cairo_surface_t* image = StandIn_CopyMenuImage(menu, 4);
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(int(size.width), cairo_image_surface_get_width(image));
  EXPECT_EQ(int(size.height), cairo_image_surface_get_height(image));
  // x 0 is the menu's left edge line.
  EXPECT_EQ(kMenuEdge, PixelOf(image, 0, 10));
  // Returns a slice of an item's row: starting at left, width wide, with the row's full height.
  const auto part = [](HIRect row, CGFloat left, CGFloat width) {
    return CGRectMake(row.origin.x + left, row.origin.y, width, row.size.height);
  };
  const CGFloat right = size.width - 60;                   // the key equivalents' column
  EXPECT_LT(Darkest(image, part(open, 20, 30)), 0x50);     // enabled text
  EXPECT_LT(Darkest(image, part(open, right, 48)), 0x50);  // its key equivalent
  // x 0..19 is the mark column; an unchecked item keeps it light.
  EXPECT_GT(Darkest(image, part(open, 0, 19)), 0xC0);      // no mark
  const int grey = Darkest(image, part(close, 20, 30));
  // Disabled text is drawn grey: darker than the face but not black.
  EXPECT_TRUE(grey >= 0x70 && grey < 0xA0) << grey;         // disabled text
  EXPECT_GT(Darkest(image, part(close, right, 48)), 0xC0);  // no key equivalent
  // The separator draws an edge-colour line through its middle.
  EXPECT_EQ(kMenuEdge, PixelOf(image, 30, int(CGRectGetMidY(separator))));
  EXPECT_EQ(kSelection, PixelOf(image, 2, int(rulers.origin.y) + 1));  // highlighted
  cairo_surface_destroy(image);

  // Not highlighted, the checked item shows its mark in black.
  image = StandIn_CopyMenuImage(menu, 0);
  EXPECT_LT(Darkest(image, part(rulers, 0, 19)), 0x50);
  EXPECT_EQ(kMenuFace, PixelOf(image, 2, int(rulers.origin.y) + 1));
  cairo_surface_destroy(image);
  // A null menu yields no image.
  EXPECT_EQ(nullptr, StandIn_CopyMenuImage(nullptr, 0));
  DisposeMenu(menu);
}

}  // namespace
