// Toolbars and their items, bevel buttons, image views, segmented views and menu item icons of the
// stand-in.
#include "StandInToolboxTest.h"

#include <HIToolbox/StandInInput.h>

#include <string>
#include <vector>
#include <StandInTest/Events.h>
#include <StandInTest/Toolbar.h>
#include <StandInTest/Toolbox.h>
#include <StandInTest/Views.h>
#include <StandInTest/Script.h>

namespace {

// Adds nothing to the shared fixture; it only gives these tests their own suite name.
class HIToolbarTest : public StandInToolboxTest {};

// Builds a width x height 8-bit greyscale image with every pixel set to grey and no alpha; the
// returned image comes from a Create call, so the caller releases it.
CGImageRef NewGreyImage(std::size_t width, std::size_t height, UInt8 grey) {
  // One byte per pixel, which is why the row stride passed to CGImageCreate below equals width.
  std::vector<UInt8> pixels(width * height, grey);
  CGColorSpaceRef space = CGColorSpaceCreateDeviceGray();
  CGDataProviderRef provider =
      CGDataProviderCreateWithData(nullptr, pixels.data(), pixels.size(), nullptr);
  CGImageRef image = CGImageCreate(width, height, 8, 8, width, space, kCGImageAlphaNone, provider,
                                   nullptr, false, kCGRenderingIntentDefault);
  // The image holds its own references to the provider and colour space, so the local ones are
  // dropped before returning.
  CGDataProviderRelease(provider);
  CGColorSpaceRelease(space);
  return image;
}

// A delegate that offers one custom item ("com.example.custom") whose view is a 30 x 20 user pane.
struct Delegate {
  // Every identifier the toolbar asked the delegate to make, in order, including the one it
  // refuses.
  std::vector<std::string> asked;
  // The item most recently handed to the toolbar; this struct holds no reference to it.
  HIObjectRef lastItem = nullptr;
};

// Class handler for the custom toolbar item subclass. Construct hands back a non-null instance,
// initialise is passed on to the base toolbar item class, and a custom-view request is answered
// with a new user pane. That pane gets a size-constraints handler asking for 30 x 20, so the
// item's view ends up that size.
OSStatus CustomItemClass(EventHandlerCallRef call, EventRef event, void* data) {
  switch (GetEventKind(event)) {
    case kEventHIObjectConstruct:
      // Event kinds are numbered within their class, so the class is checked before the kind is
      // acted on.
      if (GetEventClass(event) == kEventClassHIObject) {
        // Construct must report a non-null instance; both registrations below pass no construct
        // data, so 1 is reported.
        void* instance = data ? data : reinterpret_cast<void*>(1);
        SetEventParameter(event, kEventParamHIObjectInstance, typeVoidPtr, sizeof instance,
                          &instance);
        return noErr;
      }
      break;
    case kEventHIObjectInitialize:
      // The base item class reads the identifier and attributes that DelegateHandler puts into the
      // initialise event.
      return CallNextEventHandler(call, event);
    case kEventToolbarItemCreateCustomView: {
      if (GetEventClass(event) != kEventClassToolbarItem)
        break;
      // Made zero-sized; its size comes from the constraints handler installed just below, and the
      // tests expect the frame to end up 30 x 20.
      ControlRef view = StandIn_NewView("userpane", CGRectMake(0, 0, 0, 0));
      SetEventParameter(event, kEventParamControlRef, typeControlRef, sizeof view, &view);
      // The pane answers its size itself.
      static const EventTypeSpec size = {kEventClassControl, kEventControlGetSizeConstraints};
      // A captureless lambda converts to the plain function pointer the install call takes.
      InstallControlEventHandler(
          view,
          [](EventHandlerCallRef, EventRef e, void*) -> OSStatus {
            const HISize wanted = {30, 20};
            // Only the minimum size is given, and the tests expect the view's frame to come out
            // exactly 30 x 20.
            SetEventParameter(e, kEventParamMinimumSize, typeHISize, sizeof wanted, &wanted);
            return noErr;
          },
          1, &size, nullptr, nullptr);
      // The item takes the view's reference over.
      return noErr;
    }
    default:
      break;
  }
  // Any other event, including a construct or view request of another class, is left to the next
  // handler.
  return eventNotHandledErr;
}

// Acts as the toolbar's delegate. For the default-identifiers request it appends three
// identifiers. For each create request it records the identifier, then makes a plain item or a
// custom-class item, or refuses the third, so the toolbar ends with two items.
OSStatus DelegateHandler(EventHandlerCallRef, EventRef event, void* data) {
  auto* delegate = static_cast<Delegate*>(data);
  // Every other event this handler receives is treated as a create-item request.
  if (GetEventKind(event) == kEventToolbarGetDefaultIdentifiers) {
    CFMutableArrayRef array = nullptr;
    GetEventParameter(event, kEventParamMutableArray, typeCFMutableArrayRef, nullptr, sizeof array,
                      nullptr, &array);
    // Order here is the order of the toolbar's items: plain at index 0, custom at index 1, and the
    // refused one never appears.
    CFArrayAppendValue(array, CFSTR("com.example.plain"));
    CFArrayAppendValue(array, CFSTR("com.example.custom"));
    CFArrayAppendValue(array, CFSTR("com.example.refused"));
    return noErr;
  }
  CFStringRef identifier = nullptr;
  GetEventParameter(event, kEventParamToolbarItemIdentifier, typeCFStringRef, nullptr,
                    sizeof identifier, nullptr, &identifier);
  char text[64] = {};
  CFStringGetCString(identifier, text, sizeof text, kCFStringEncodingUTF8);
  // Recorded before the choice, so a refused identifier is counted among the asked ones too.
  delegate->asked.push_back(text);
  HIToolbarItemRef item = nullptr;
  if (std::string(text) == "com.example.plain") {
    HIToolbarItemCreate(identifier, 0, &item);
  } else if (std::string(text) == "com.example.custom") {
    // Inside this branch, data names the initialisation event rather than the handler's user data.
    EventRef data = nullptr;
    CreateEvent(nullptr, kEventClassHIObject, kEventHIObjectInitialize, 0, 0, &data);
    SetEventParameter(data, kEventParamToolbarItemIdentifier, typeCFStringRef, sizeof identifier,
                      &identifier);
    const UInt32 attributes = kHIToolbarItemAllowDuplicates;
    SetEventParameter(data, kEventParamAttributes, typeUInt32, sizeof attributes, &attributes);
    // Goes through CustomItemClass: construct, then initialise with this event's identifier and
    // the allow-duplicates attribute.
    HIObjectCreate(CFSTR("com.example.customclass"), data, &item);
    // The initialisation event is needed only while the item is created.
    ReleaseEvent(data);
  } else {
    // Returning unhandled leaves kEventParamToolbarItem unset, so the toolbar gets no item for
    // this identifier.
    return eventNotHandledErr;
  }
  // The item is not released here; the live counts in the tests expect it to go when the toolbar
  // does.
  SetEventParameter(event, kEventParamToolbarItem, typeHIToolbarItemRef, sizeof item, &item);
  delegate->lastItem = item;
  return noErr;
}

// Checks that items are made only when first wanted and only once, that the custom item keeps its
// identifier, attributes and 30 x 20 view in the window, and that disposing the window frees both
// the item and the toolbar.
TEST_F(HIToolbarTest, AWindowsToolbarMakesItsItemsFromItsDelegateOnceAndGoesWithTheWindow) {
  static const EventTypeSpec classEvents[] = {
      {kEventClassHIObject, kEventHIObjectConstruct},
      {kEventClassHIObject, kEventHIObjectInitialize},
      {kEventClassToolbarItem, kEventToolbarItemCreateCustomView}};
  // Binds the custom class ID to CustomItemClass for the three events listed; it must match the ID
  // DelegateHandler passes to HIObjectCreate.
  HIObjectRegisterSubclass(CFSTR("com.example.customclass"), kHIToolbarItemClassID, 0,
                           CustomItemClass, 3, classEvents, nullptr, nullptr);
  WindowRef window = NewWindow();
  HIToolbarRef toolbar = nullptr;
  ASSERT_EQ(noErr, HIToolbarCreate(CFSTR("com.example.toolbar"), 0, &toolbar));
  Delegate delegate;
  static const EventTypeSpec asks[] = {{kEventClassToolbar, kEventToolbarGetDefaultIdentifiers},
                                       {kEventClassToolbar, kEventToolbarCreateItemWithIdentifier}};
  // Installed on the toolbar's own target, where the toolbar's identifier and create requests are
  // sent.
  InstallEventHandler(HIObjectGetEventTarget(toolbar), DelegateHandler, 2, asks, &delegate,
                      nullptr);
  ASSERT_EQ(noErr, SetWindowToolbar(window, toolbar));
  // After this release the window holds the only reference, so toolbar is used below only while
  // the window lives.
  CFRelease(toolbar);                   // the window keeps it
  EXPECT_TRUE(delegate.asked.empty());  // not before the items are wanted

  CFArrayRef items = nullptr;
  ASSERT_EQ(noErr, HIToolbarCopyItems(toolbar, &items));
  // Three identifiers offered, one refused: two items.
  ASSERT_EQ(2, CFArrayGetCount(items));
  EXPECT_EQ(
      (std::vector<std::string>{"com.example.plain", "com.example.custom", "com.example.refused"}),
      delegate.asked);
  // Index 1 is the custom item, since items follow the order of the default identifiers.
  auto custom = static_cast<HIToolbarItemRef>(const_cast<void*>(CFArrayGetValueAtIndex(items, 1)));
  CFStringRef identifier = nullptr;
  OptionBits attributes = 0;
  HIToolbarItemCopyIdentifier(custom, &identifier);
  HIToolbarItemGetAttributes(custom, &attributes);
  char text[64] = {};
  CFStringGetCString(identifier, text, sizeof text, kCFStringEncodingUTF8);
  // The identifier came from a Copy call, so it is released once converted.
  CFRelease(identifier);
  EXPECT_STREQ("com.example.custom", text);
  EXPECT_EQ(kHIToolbarItemAllowDuplicates, attributes);
  // The custom view already exists and belongs to the window even though the toolbar has not been
  // shown.
  HIViewRef view = StandIn_HIToolbarItemView(custom);
  ASSERT_NE(nullptr, view);
  HIRect frame{};
  HIViewGetFrame(view, &frame);
  EXPECT_EQ(30, frame.size.width);
  EXPECT_EQ(20, frame.size.height);
  EXPECT_EQ(window, HIViewGetWindow(view));
  CFRelease(items);
  // A second copy must not go back to the delegate; the count below stays at three.
  ASSERT_EQ(noErr, HIToolbarCopyItems(toolbar, &items));
  CFRelease(items);
  EXPECT_EQ(3u, delegate.asked.size());  // asked once

  // The single custom item is alive, held by the toolbar.
  EXPECT_EQ(1, StandIn_HIObjectLiveCount(CFSTR("com.example.customclass")));
  DisposeWindow(window);
  EXPECT_EQ(0, StandIn_HIObjectLiveCount(CFSTR("com.example.customclass")));
  // The toolbar itself is gone too, because the window held its last reference.
  EXPECT_EQ(0, StandIn_HIObjectLiveCount(CFSTR("com.apple.hitoolbar")));
}

// Checks that showing the toolbar grows the structure downward by a fixed band while the content
// keeps its size, puts the custom view inside the band, draws band, foot, icon and label, draws a
// disabled icon dimmed, and that hiding gives the bounds back.
TEST_F(HIToolbarTest, AShownToolbarTakesABandOfTheStructureAndDrawsItsItems) {
  static const EventTypeSpec classEvents[] = {
      {kEventClassHIObject, kEventHIObjectConstruct},
      {kEventClassHIObject, kEventHIObjectInitialize},
      {kEventClassToolbarItem, kEventToolbarItemCreateCustomView}};
  // Registered once per process: a second registration changes nothing.
  HIObjectRegisterSubclass(CFSTR("com.example.customclass"), kHIToolbarItemClassID, 0,
                           CustomItemClass, 3, classEvents, nullptr, nullptr);
  WindowRef window = NewWindow(Rect{100, 50, 300, 450});  // 400 x 200 content
  ShowWindow(window);
  HIToolbarRef toolbar = nullptr;
  ASSERT_EQ(noErr, HIToolbarCreate(CFSTR("com.example.toolbar"), 0, &toolbar));
  // The small display size is what gives the 24-point icon from which the band height below is
  // summed.
  HIToolbarSetDisplaySize(toolbar, kHIToolbarDisplaySizeSmall);
  Delegate delegate;
  static const EventTypeSpec asks[] = {{kEventClassToolbar, kEventToolbarGetDefaultIdentifiers},
                                       {kEventClassToolbar, kEventToolbarCreateItemWithIdentifier}};
  InstallEventHandler(HIObjectGetEventTarget(toolbar), DelegateHandler, 2, asks, &delegate,
                      nullptr);
  SetWindowToolbar(window, toolbar);
  CFRelease(toolbar);
  CFArrayRef items = nullptr;
  // The items are made on this first copy, before their image and labels are set.
  HIToolbarCopyItems(toolbar, &items);
  auto item = [&](CFIndex i) {
    return static_cast<HIToolbarItemRef>(const_cast<void*>(CFArrayGetValueAtIndex(items, i)));
  };
  // An all-black 24 x 24 image, so its edges can be found by exact pixel value.
  CGImageRef dark = NewGreyImage(24, 24, 0);
  HIToolbarItemSetImage(item(0), dark);
  // The item keeps the image for drawing; the test's reference goes.
  CGImageRelease(dark);
  HIToolbarItemSetLabel(item(0), CFSTR("Plain"));
  HIToolbarItemSetLabel(item(1), CFSTR("Custom"));
  HIViewRef custom = StandIn_HIToolbarItemView(item(1));
  EXPECT_EQ(nullptr, HIViewGetSuperview(custom));  // hidden: outside the view tree

  Rect before{0, 0, 0, 0};
  // Taken before showing, for comparison after showing and again after hiding.
  GetWindowBounds(window, kWindowStructureRgn, &before);
  EXPECT_FALSE(IsWindowToolbarVisible(window));
  // The last argument asks for no animation, so the bounds change at once.
  ASSERT_EQ(noErr, ShowHideWindowToolbar(window, true, false));
  EXPECT_TRUE(IsWindowToolbarVisible(window));
  Rect structure{0, 0, 0, 0}, content{0, 0, 0, 0};
  GetWindowBounds(window, kWindowStructureRgn, &structure);
  GetWindowBounds(window, kWindowContentRgn, &content);
  const int band = 4 + 24 + 2 + 15 + 4;  // margins, the icon, the label
  EXPECT_EQ(before.top, structure.top);
  // Top stays and the bottom grows by the band, 4 + 24 + 2 + 15 + 4 = 49, which is why the content
  // still measures 200.
  EXPECT_EQ(before.bottom + band, structure.bottom);
  EXPECT_EQ(200, content.bottom - content.top);
  // The content now starts below both the title bar and the band.
  EXPECT_EQ(structure.top + kStandInTitleBarHeight + band, content.top);
  // The custom view stands in the band, in its cell after the plain item's.
  EXPECT_NE(nullptr, HIViewGetSuperview(custom));
  // Added to the band, the view is inside the window's tree.
  EXPECT_EQ(window, HIViewGetWindow(custom));
  HIPoint corner{0, 0};
  // A null destination converts the view's top-left into window coordinates, to place it against
  // the title bar and band.
  HIViewConvertPoint(&corner, custom, nullptr);
  EXPECT_LT(kStandInTitleBarHeight, corner.y);
  // The 20-point-high view must end above the band's foot.
  EXPECT_LT(corner.y + 20, kStandInTitleBarHeight + band);

  // Renders into the pixel buffer that StandIn_WindowPixel reads; x 300 lies right of both items,
  // so only the band shows there.
  ASSERT_EQ(noErr, StandIn_WindowRender(window));
  const int top = kStandInTitleBarHeight;
  EXPECT_EQ(0xFFD4D4D4u, StandIn_WindowPixel(window, 300, top + 5));         // the band
  EXPECT_EQ(0xFF808080u, StandIn_WindowPixel(window, 300, top + band - 1));  // its foot
  // The plain item's cell: 8 in, as wide as its label ("Plain" is wider than the icon) plus 8
  // each side; its icon centred at the top, its label under it.
  int darkest = 255;
  // Rows from the icon's foot plus its 2-point gap to the band's bottom margin hold the label;
  // some pixel there must have a low byte darker than 0x50.
  for (int y = top + 4 + 24 + 2; y < top + band - 4; ++y)
    for (int x = 8; x < 60; ++x)
      darkest = std::min<int>(darkest, StandIn_WindowPixel(window, x, y) & 0xFF);
  EXPECT_LT(darkest, 0x50);
  int iconX = -1;
  // Finds the icon's left edge on the row through its middle, 4 of margin plus 12.
  for (int x = 8; x < 80 && iconX < 0; ++x)
    if (StandIn_WindowPixel(window, x, top + 4 + 12) == 0xFF000000u)
      iconX = x;
  EXPECT_GE(iconX, 8);
  // A 24-wide icon spans iconX to iconX + 23 and the next pixel is band again, so the image is
  // drawn at its own width.
  EXPECT_EQ(0xFF000000u, StandIn_WindowPixel(window, iconX + 23, top + 4 + 12));
  EXPECT_EQ(0xFFD4D4D4u, StandIn_WindowPixel(window, iconX + 24, top + 4 + 12));

  // A disabled item draws its image at half alpha.
  HIToolbarItemSetEnabled(item(0), false);
  // Rendered again so the new enabled state shows.
  StandIn_WindowRender(window);
  // Half alpha over the light band no longer gives pure black.
  EXPECT_NE(0xFF000000u, StandIn_WindowPixel(window, iconX + 1, top + 4 + 12));

  ASSERT_EQ(noErr, ShowHideWindowToolbar(window, false, false));
  GetWindowBounds(window, kWindowStructureRgn, &structure);
  // Hiding gives back exactly the band that showing took.
  EXPECT_TRUE(EqualRect(&before, &structure));
  // The view leaves the view tree yet still reports the window, as it did before the toolbar was
  // first shown.
  EXPECT_EQ(nullptr, HIViewGetSuperview(custom));
  EXPECT_EQ(window, HIViewGetWindow(custom));
  // Kept until here because the item lambda reads from it.
  CFRelease(items);

  // Shown when the window closes: the custom view leaves with the toolbar.
  ShowHideWindowToolbar(window, true, false);
  // The toolbar is still shown when the window goes.
  DisposeWindow(window);
  // The custom item is freed even though its view was in the band.
  EXPECT_EQ(0, StandIn_HIObjectLiveCount(CFSTR("com.example.customclass")));
  WindowRef bare = NewWindow();
  EXPECT_EQ(noErr, ShowHideWindowToolbar(bare, true, false));  // no toolbar: nothing
  EXPECT_FALSE(IsWindowToolbarVisible(bare));
  DisposeWindow(bare);
  // A null window is reported as an error rather than ignored.
  EXPECT_EQ(errInvalidWindowRef, ShowHideWindowToolbar(nullptr, true, false));
  EXPECT_FALSE(IsWindowToolbarVisible(nullptr));
}

// What a click on a toolbar did: the commands that reached the window, and whether the item's
// icon showed on the pressed face while the toolbar was highlighted.
struct ToolbarClicks {
  // Window that the handler renders and probes.
  WindowRef window = nullptr;
  CGPoint pressedProbe{0, 0};  // a window point beside the item's icon, inside its pressed patch
  // Command IDs of each command-process event heard, in order.
  std::vector<UInt32> commands;
  // One entry per highlight change to a part: whether the probe pixel showed the pressed colour
  // 0xFFA0A0A0 at that moment.
  std::vector<bool> pressedLooks;
};

// Records each command it hears and handles it. On each highlight change to a part other than none
// it renders the window and samples the probe pixel, returning unhandled so the change goes on as
// usual.
OSStatus ToolbarClickHandler(EventHandlerCallRef, EventRef event, void* data) {
  auto* clicks = static_cast<ToolbarClicks*>(data);
  if (GetEventClass(event) == kEventClassCommand) {
    HICommand command{};
    GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command,
                      nullptr, &command);
    clicks->commands.push_back(command.commandID);
    return noErr;
  }
  ControlPartCode part = kControlNoPart;
  GetEventParameter(event, kEventParamControlCurrentPart, typeControlPartCode, nullptr, sizeof part,
                    nullptr, &part);
  // A change back to no part is not recorded, so each press that starts tracking adds exactly one
  // entry.
  if (part != kControlNoPart) {
    // Rendering inside the handler captures the look while tracking is still in progress.
    StandIn_WindowRender(clicks->window);
    clicks->pressedLooks.push_back(
        StandIn_WindowPixel(clicks->window, static_cast<int>(clicks->pressedProbe.x),
                            static_cast<int>(clicks->pressedProbe.y)) == 0xFFA0A0A0u);
  }
  return eventNotHandledErr;
}

// Scripts press, moves and release over the plain item and checks that a command is sent only when
// the release lands over it, that the item looks pressed each time the highlight returns, and that
// a disabled item does neither.
TEST_F(HIToolbarTest, AnItemSendsItsCommandWhenReleasedOverItAndShowsPressedMeanwhile) {
  constexpr UInt32 kZoomIn = 0x5A496E5F;  // 'ZIn_'
  WindowRef window = NewWindow(Rect{100, 50, 300, 450});
  ShowWindow(window);
  HIToolbarRef toolbar = nullptr;
  ASSERT_EQ(noErr, HIToolbarCreate(CFSTR("com.example.toolbar"), 0, &toolbar));
  HIToolbarSetDisplaySize(toolbar, kHIToolbarDisplaySizeSmall);
  Delegate delegate;
  static const EventTypeSpec asks[] = {{kEventClassToolbar, kEventToolbarGetDefaultIdentifiers},
                                       {kEventClassToolbar, kEventToolbarCreateItemWithIdentifier}};
  InstallEventHandler(HIObjectGetEventTarget(toolbar), DelegateHandler, 2, asks, &delegate,
                      nullptr);
  SetWindowToolbar(window, toolbar);
  CFRelease(toolbar);
  CFArrayRef items = nullptr;
  HIToolbarCopyItems(toolbar, &items);
  // Index 0 is the plain item made by HIToolbarItemCreate.
  auto plain = static_cast<HIToolbarItemRef>(const_cast<void*>(CFArrayGetValueAtIndex(items, 0)));
  CFRelease(items);  // the toolbar keeps them
  CGImageRef dark = NewGreyImage(24, 24, 0);
  HIToolbarItemSetImage(plain, dark);
  CGImageRelease(dark);
  HIToolbarItemSetLabel(plain, CFSTR("Zoom In"));
  // The command the window should hear when the mouse goes up over the item.
  HIToolbarItemSetCommandID(plain, kZoomIn);
  ShowHideWindowToolbar(window, true, false);
  ToolbarClicks clicks;
  clicks.window = window;
  static const EventTypeSpec heard[] = {{kEventClassCommand, kEventCommandProcess},
                                        {kEventClassControl, kEventControlHiliteChanged}};
  // Installed on the window, where the item's command and highlight events are expected to arrive.
  InstallEventHandler(GetWindowEventTarget(window), ToolbarClickHandler, 2, heard, &clicks,
                      nullptr);

  // The icon's middle, found on the screen as a user sees it.
  StandIn_WindowRender(window);
  // The icon's top: under the title bar and the band's 4-point top margin.
  const int iconTop = kStandInTitleBarHeight + 4;
  int iconX = -1;
  // Scans the row through the icon's middle for its first black pixel.
  for (int x = 0; x < 100 && iconX < 0; ++x)
    if (StandIn_WindowPixel(window, x, iconTop + 12) == 0xFF000000u)
      iconX = x;
  ASSERT_GE(iconX, 0);
  // Two pixels left of the icon: band colour when idle, pressed colour while the item is
  // highlighted.
  clicks.pressedProbe = CGPointMake(iconX - 2, iconTop + 12);
  Rect structure{0, 0, 0, 0};
  GetWindowBounds(window, kWindowStructureRgn, &structure);
  // Window-local pixel positions become global by adding the structure's top-left; the extra 12
  // moves to the icon's centre.
  const CGPoint icon = CGPointMake(structure.left + iconX + 12, structure.top + iconTop + 12);
  // Builds one scripted input of the given kind at a global point.
  auto input = [](StandIn_InputKind kind, CGPoint where) {
    StandIn_Input made;
    made.kind = kind;
    made.global = where;
    return made;
  };
  const CGPoint away = CGPointMake(icon.x + 200, icon.y + 100);  // over the content
  // One scenario: the moves scripted during tracking, where the mouse goes up, and the commands
  // and pressed looks expected.
  struct Case {
    const char* what;
    bool enabled;
    std::vector<CGPoint> moves;
    CGPoint release;
    std::vector<UInt32> commands;
    std::vector<bool> pressedLooks;
  };
  // Moving away un-highlights without an entry, so "released off it" still has one true; coming
  // back highlights again and adds a second.
  const Case cases[] = {
      {"released over it", true, {}, icon, {kZoomIn}, {true}},
      {"released off it", true, {away}, away, {}, {true}},
      {"back over it", true, {away, icon}, icon, {kZoomIn}, {true, true}},
      {"disabled", false, {}, icon, {}, {}},
  };
  for (const Case& c : cases) {
    // Set in every case, because the last case disables the item.
    HIToolbarItemSetEnabled(plain, c.enabled);
    clicks.commands.clear();
    clicks.pressedLooks.clear();
    // Moves and the release are queued before the press, so the tracking the press starts can read
    // them.
    for (const CGPoint& move : c.moves)
      StandIn_ScriptInput(input(StandIn_InputKind::MouseMoved, move));
    StandIn_ScriptInput(input(StandIn_InputKind::MouseUp, c.release));
    StandIn_AdvanceClock(1);
    StandIn_DeliverInput(input(StandIn_InputKind::MouseDown, icon));
    // Drops input the case did not use, as in the disabled case where nothing tracks, so it cannot
    // reach the next case.
    StandIn_ScriptInputClear();
    EXPECT_EQ(c.commands, clicks.commands) << c.what;
    EXPECT_EQ(c.pressedLooks, clicks.pressedLooks) << c.what;
  }
  StandIn_RoutingReset();
  DisposeWindow(window);
}

// Checks each bevel behaviour's value over two clicks, that the content image comes back as given,
// and how frame, face, pressed face and centred image draw.
TEST_F(HIToolbarTest, BevelButtonsFollowTheirBehaviourAndDrawTheirContent) {
  CGImageRef dark = NewGreyImage(8, 8, 0);
  WindowRef window = NewWindow();
  struct Case {
    ControlBevelButtonBehavior behavior;
    SInt32 afterOne;
    SInt32 afterTwo;
  };
  // Pushbutton stays 0, toggles goes 1 then 0, sticky stays 1 after the second click.
  const Case cases[] = {{kControlBehaviorPushbutton, 0, 0},
                        {kControlBehaviorToggles, 1, 0},
                        {kControlBehaviorSticky, 1, 1}};
  short left = 0;
  for (Case const& c : cases) {
    // 22-point squares placed 30 apart: x 0, 30 and 60.
    const Rect bounds = {0, left, 22, static_cast<short>(left + 22)};
    ControlButtonContentInfo content{};
    content.contentType = kControlContentCGImageRef;
    content.u.imageRef = dark;
    ControlRef button = nullptr;
    ASSERT_EQ(noErr,
              CreateBevelButtonControl(window, &bounds, nullptr, kControlBevelButtonNormalBevel,
                                       c.behavior, &content, 0, 0, 0, &button));
    // Clicks at (3, 3), inside the button, with no modifiers.
    StandIn_ClickView(button, HIPoint{3, 3}, 0);
    EXPECT_EQ(c.afterOne, GetControl32BitValue(button));
    StandIn_ClickView(button, HIPoint{3, 3}, 0);
    EXPECT_EQ(c.afterTwo, GetControl32BitValue(button));
    ControlButtonContentInfo back{};
    Size size = 0;
    ASSERT_EQ(noErr,
              GetControlData(button, 0, kControlBevelButtonContentTag, sizeof back, &back, &size));
    EXPECT_EQ(static_cast<Size>(sizeof back), size);
    // The same image reference comes back, not another image.
    EXPECT_EQ(dark, back.u.imageRef);
    left = static_cast<short>(left + 30);
  }
  CGImageRelease(dark);  // the buttons hold it
  ASSERT_EQ(noErr, StandIn_WindowRender(window));
  const int top = kStandInTitleBarHeight;
  EXPECT_EQ(0xFF808080, StandIn_WindowPixel(window, 0, top + 5));    // frame
  EXPECT_EQ(0xFFE0E0E0, StandIn_WindowPixel(window, 2, top + 2));    // face, value 0
  // x 62 lies in the third, sticky button, whose value stayed 1.
  EXPECT_EQ(0xFFA0A0A0, StandIn_WindowPixel(window, 62, top + 2));   // pressed: the sticky one
  // An 8-wide image centred in a 22-point button spans 7 to 14 on each axis: 11 lands on it and x
  // 6 lands on face just left of it.
  EXPECT_EQ(0xFF000000, StandIn_WindowPixel(window, 11, top + 11));  // the image, centred
  EXPECT_EQ(0xFFE0E0E0, StandIn_WindowPixel(window, 6, top + 11));
  DisposeWindow(window);
}

// Checks that an image view takes its size from its image, draws that image with its top row at
// the top even with a subview over it, and can lose its image.
TEST_F(HIToolbarTest, ImageViewsDrawTheirImageUprightUnderTheirSubviews) {
  std::vector<UInt8> pixels = {0, 0, 255, 255};  // a black top row over a white one
  CGColorSpaceRef space = CGColorSpaceCreateDeviceGray();
  CGDataProviderRef provider =
      CGDataProviderCreateWithData(nullptr, pixels.data(), pixels.size(), nullptr);
  CGImageRef image = CGImageCreate(2, 2, 8, 8, 2, space, kCGImageAlphaNone, provider, nullptr,
                                   false, kCGRenderingIntentDefault);
  CGDataProviderRelease(provider);
  CGColorSpaceRelease(space);
  HIViewRef view = nullptr;
  // The view's frame comes from the image: 2 wide.
  ASSERT_EQ(noErr, HIImageViewCreate(image, &view));
  CGImageRelease(image);
  HIRect frame{};
  HIViewGetFrame(view, &frame);
  EXPECT_EQ(2, frame.size.width);
  // A 1-point subview at (1, 1) covers only the bottom-right pixel, so column 0 still shows the
  // image.
  HIViewRef pane = StandIn_NewView("userpane", CGRectMake(1, 1, 1, 1));
  HIViewAddSubview(view, pane);
  CFRelease(pane);
  CGImageRef drawn = nullptr;
  // Draws the view with its subviews into a new image, released by the test.
  ASSERT_EQ(noErr, HIViewCreateOffscreenImage(view, 0, nullptr, &drawn));
  // Black at row 0 and white at row 1: the image is not drawn flipped.
  EXPECT_EQ(0xFF000000, StandIn_CGImagePixel(drawn, 0, 0));
  EXPECT_EQ(0xFFFFFFFF, StandIn_CGImagePixel(drawn, 0, 1));
  CGImageRelease(drawn);
  // Copy gives the test a reference to release.
  CGImageRef copied = HIImageViewCopyImage(view);
  EXPECT_NE(nullptr, copied);
  CGImageRelease(copied);
  // Null removes the image, after which the copy comes back null.
  HIImageViewSetImage(view, nullptr);
  EXPECT_EQ(nullptr, HIImageViewCopyImage(view));
  CFRelease(view);
}

// Checks that the best width is the sum over segments of content width plus 16, using the image
// width or a fixed width, with a height of 24; and that segment numbers outside 1 to the count, or
// a view of another kind, are refused.
TEST_F(HIToolbarTest, SegmentsMeasureTheirContentOrTheirSetWidth) {
  HIViewRef view = nullptr;
  // Only the origin is given; the best rect reports it back with the measured size.
  const HIRect bounds = CGRectMake(5, 7, 0, 0);
  ASSERT_EQ(noErr, HISegmentedViewCreate(&bounds, &view));
  ASSERT_EQ(noErr, HISegmentedViewSetSegmentCount(view, 3));
  CGImageRef wide = NewGreyImage(20, 10, 128);
  HIViewImageContentInfo content{};
  content.contentType = kControlContentCGImageRef;
  content.u.imageRef = wide;
  // Segments count from 1, so the 20-wide image goes to the first.
  HISegmentedViewSetSegmentImage(view, 1, &content);
  CGImageRelease(wide);
  // false turns off automatic width, so segment 2 measures 40 whatever its content.
  HISegmentedViewSetSegmentContentWidth(view, 2, false, 40);
  // 20 + 16, 40 + 16, 0 + 16.
  Rect best{};
  ASSERT_EQ(noErr, GetBestControlRect(view, &best, nullptr));
  EXPECT_EQ(5, best.left);
  EXPECT_EQ(7, best.top);
  // 36 + 56 + 16 = 108.
  EXPECT_EQ(108, best.right - best.left);
  EXPECT_EQ(24, best.bottom - best.top);
  Boolean automatic = true;
  EXPECT_EQ(40, HISegmentedViewGetSegmentContentWidth(view, 2, &automatic));
  EXPECT_FALSE(automatic);

  // Segment 3 is the last valid number.
  EXPECT_EQ(noErr, HISegmentedViewSetSegmentValue(view, 3, 1));
  EXPECT_EQ(1, HISegmentedViewGetSegmentValue(view, 3));
  EXPECT_EQ(noErr, HISegmentedViewSetSegmentEnabled(view, 1, false));
  EXPECT_FALSE(HISegmentedViewIsSegmentEnabled(view, 1));
  // Outside 1 ... count, and on another view.
  EXPECT_EQ(paramErr, HISegmentedViewSetSegmentCommand(view, 0, 1));
  EXPECT_EQ(paramErr, HISegmentedViewSetSegmentCommand(view, 4, 1));
  HIViewRef pane = StandIn_NewView("userpane", CGRectMake(0, 0, 1, 1));
  // A user pane is not a segmented view: setting a count fails and its count reads 0.
  EXPECT_EQ(paramErr, HISegmentedViewSetSegmentCount(pane, 2));
  EXPECT_EQ(0u, HISegmentedViewGetSegmentCount(pane));
  CFRelease(pane);
  CFRelease(view);
}

// Checks that a CGImage icon is retained by its menu item, read back with its type, refused for a
// missing item, and released when the icon is cleared.
TEST_F(HIToolbarTest, MenuItemsHoldTheirImageIcons) {
  MenuRef menu = nullptr;
  CreateNewMenu(1, 0, &menu);
  AppendMenuItemTextWithCFString(menu, CFSTR("One"), 0, 0, nullptr);
  CGImageRef image = NewGreyImage(2, 2, 0);
  ASSERT_EQ(noErr,
            SetMenuItemIconHandle(menu, 1, kMenuCGImageRefType, reinterpret_cast<Handle>(image)));
  // The test's reference plus the one taken by the item.
  EXPECT_EQ(2, CFGetRetainCount(image));
  UInt8 type = 0;
  Handle icon = nullptr;
  GetMenuItemIconHandle(menu, 1, &type, &icon);
  EXPECT_EQ(kMenuCGImageRefType, type);
  EXPECT_EQ(reinterpret_cast<Handle>(image), icon);
  // The menu has one item, so item 2 is not found.
  EXPECT_EQ(menuItemNotFoundErr, SetMenuItemIconHandle(menu, 2, kMenuNoIcon, nullptr));
  SetMenuItemIconHandle(menu, 1, kMenuNoIcon, nullptr);
  // Clearing the icon gives up the item's reference.
  EXPECT_EQ(1, CFGetRetainCount(image));
  CGImageRelease(image);
  DisposeMenu(menu);
}

}  // namespace
