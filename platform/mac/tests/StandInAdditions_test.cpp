#include "StandInToolboxTest.h"

#include <ColorSync/ColorSync.h>
#include <StandInTest/Calls.h>
#include <Help/AppleHelp.h>
#include <StandInTest/ColorSync.h>
#include <StandInTest/CoreFoundation.h>
#include <StandInTest/Help.h>

#include <cairo.h>

#include <cstring>
#include <string>
#include <vector>
#include <StandInTest/Toolbox.h>
#include <StandInTest/Appearance.h>

namespace {

// A null string becomes the visible marker "<null>", so a failed creation shows up as a mismatch
// in the expectation instead of a null dereference.
std::u16string UnitsOf(CFStringRef text) {
  return text ? text->Units() : u"<null>";
}

class StandInScreenTest : public StandInToolboxTest {
protected:
  void TearDown() override {
    // The screen is reset to a default-constructed model before the base TearDown, so later tests
    // do not inherit the 1280 x 800 screen set below.
    StandIn_SetMainScreen(StandIn_Screen{});
    StandInToolboxTest::TearDown();
  }
};

TEST_F(StandInScreenTest, OneScreenModelAnswersEveryCall) {
  StandIn_SetMainScreen(StandIn_Screen{1280, 800, 24});
  const Rect device = (*GetMainDevice())->gdRect;
  // gdRect is listed as top, left, bottom, right, so a 1280 x 800 screen reads {0, 0, 800, 1280}.
  EXPECT_EQ((std::vector<short>{0, 0, 800, 1280}),
            (std::vector<short>{device.top, device.left, device.bottom, device.right}));
  SInt16 menuBar = 0;
  ASSERT_EQ(noErr, GetThemeMenuBarHeight(&menuBar));
  EXPECT_EQ(24, menuBar);
  struct Case {
    CGRect rect;
    CGDisplayCount found;
  };
  // The second rect covers x 1270..1320 and overlaps the display, while a rect starting exactly at
  // x 1280 only touches the right edge and finds none. A zero-width rect also finds none.
  const Case cases[] = {{CGRectMake(100, 100, 50, 50), 1},
                        {CGRectMake(1270, 790, 50, 50), 1},  // overlaps a corner
                        {CGRectMake(1280, 0, 50, 50), 0},    // just beside
                        {CGRectMake(-60, -60, 50, 50), 0},
                        {CGRectMake(10, 10, 0, 5), 0}};
  for (const Case& c : cases) {
    CGDirectDisplayID displays[32] = {};
    // The count is preset to 99, so a result of 0 shows that the call really wrote it.
    CGDisplayCount count = 99;
    ASSERT_EQ(kCGErrorSuccess, CGGetDisplaysWithRect(c.rect, 32, displays, &count));
    EXPECT_EQ(c.found, count);
    if (count == 1) {
      EXPECT_EQ(CGMainDisplayID(), displays[0]);
    }
  }
  const CGRect bounds = CGDisplayBounds(CGMainDisplayID());
  EXPECT_EQ(1280, bounds.size.width);
}

// The cases cover %d and %ld integers, %@ with a CF object, %s read as UTF-8, width and precision
// flags, %lld, %u and %C with a UniChar. The four-byte UTF-8 sequence has to come out as one
// character beyond the basic plane.
TEST_F(StandInToolboxTest, FormattedStringsTakeObjectsNumbersAndUtf8) {
  struct Case {
    CFStringRef made;
    std::u16string expected;
  };
  const Case cases[] = {
      {CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%d of %ld files"), 3, 10L),
       u"3 of 10 files"},
      {CFStringCreateWithFormat(nullptr, nullptr, CFSTR("[%@]"), CFSTR("x")), u"[x]"},
      {CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%s!"), "\xF0\x9F\x98\x80"),
       u"\U0001F600!"},
      {CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%5.2f|%-3d|%x|%%"), 3.14159, 7, 255),
       u" 3.14|7  |ff|%"},
      {CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%lld %u %C"), -5LL, 9u, 0x263A),
       u"-5 9 \u263A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, UnitsOf(c.made));
    // A failed creation leaves nothing to release, so only non-null results are released.
    if (c.made)
      CFRelease(c.made);
  }
}

// A subclass whose instance data is a fixed marker.
OSStatus PlainSubclass(EventHandlerCallRef, EventRef event, void*) {
  // The marker is static so that the instance pointer handed back stays valid after the handler
  // returns. Only the construct event sets it; every other event just gets noErr.
  static int marker = 0;
  void* instance = &marker;
  if (GetEventKind(event) == kEventHIObjectConstruct)
    SetEventParameter(event, kEventParamHIObjectInstance, typeVoidPtr, sizeof instance, &instance);
  return noErr;
}

// Class ids outside the basic plane come back whole (a pair is one character, not two).
TEST_F(StandInToolboxTest, ClassIdsKeepTheirSurrogatePairs) {
  CFStringRef id =
      CFStringCreateWithCString(nullptr, "com.example.\xF0\x9F\x98\x80", kCFStringEncodingUTF8);
  // The four-byte UTF-8 character becomes two UTF-16 units, and "com.example." adds 12, which
  // gives 14.
  ASSERT_EQ(2u + 12u, id->Units().size());
  HIObjectClassRef cls = nullptr;
  const EventTypeSpec events[] = {{kEventClassHIObject, kEventHIObjectConstruct},
                                  {kEventClassHIObject, kEventHIObjectDestruct}};
  ASSERT_EQ(noErr,
            HIObjectRegisterSubclass(id, nullptr, 0, PlainSubclass, 2, events, nullptr, &cls));
  EventRef init = nullptr;
  CreateEvent(nullptr, kEventClassHIObject, kEventHIObjectInitialize, 0, 0, &init);
  HIObjectRef object = nullptr;
  ASSERT_EQ(noErr, HIObjectCreate(id, init, &object));
  ReleaseEvent(init);
  CFStringRef copied = HIObjectCopyClassID(object);
  EXPECT_EQ(id->Units(), UnitsOf(copied));
  // One live object is counted under this class id. The object is released before its class is
  // unregistered.
  EXPECT_EQ(1, StandIn_HIObjectLiveCount(id));
  CFRelease(copied);
  CFRelease(object);
  EXPECT_EQ(noErr, HIObjectUnregisterClass(cls));
  CFRelease(id);
}

// Every manager's hooks are names in one scheme; nothing is counted while records are off.
TEST_F(StandInToolboxTest, OneFailureInjectionServesEveryManager) {
  StandIn_FailNext("CFArrayCreate", -1);
  StandIn_FailNext("NewRgn", memFullErr, 2);
  StandIn_CFStringFailNextCreations(1);
  StandIn_ColorSyncFailNext(StandIn_NCWNewColorWorld, cmParameterError);
  EXPECT_EQ(nullptr, CFArrayCreate(nullptr, nullptr, 0, &kCFTypeArrayCallBacks));
  EXPECT_EQ(nullptr, NewRgn());
  EXPECT_EQ(nullptr, NewRgn());
  EXPECT_EQ(nullptr, CFStringCreateWithCString(nullptr, "a", kCFStringEncodingASCII));
  CMWorldRef world = nullptr;
  EXPECT_EQ(cmParameterError, NCWNewColorWorld(&world, nullptr, nullptr));
  // Failed calls still count: two failed NewRgn calls plus one CFArrayCreate make 3.
  EXPECT_EQ(3, StandIn_CallCount("NewRgn") + StandIn_CFCallCount("CFArrayCreate"));

  StandIn_RecordCalls(false);
  RgnHandle region = NewRgn();
  ASSERT_NE(nullptr, region);
  DisposeRgn(region);
  StandIn_RecordCalls(true);
  // With recording off, the successful NewRgn is not counted, so the total stays at 2.
  EXPECT_EQ(2, StandIn_CallCount("NewRgn"));
}

TEST_F(StandInNibTest, ViewsListBackwardsAndResizableWindowsHaveAGrowBox) {
  Rect bounds{100, 50, 300, 250};
  WindowRef window = nullptr;
  ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds,
                                   &window));
  HIViewRef root = HIViewGetRoot(window);
  HIViewRef grow = nullptr;
  ASSERT_EQ(noErr, HIViewFindByID(root, kHIViewWindowGrowBoxID, &grow));
  HIRect frame{};
  HIViewGetFrame(grow, &frame);
  // The window is 200 wide (left 50 to right 250), so a grow box at x 185 takes the last 15 points
  // of its width.
  EXPECT_EQ(185, frame.origin.x);
  // The root lists the content view first and the grow box last. The content view has no subviews
  // of its own.
  EXPECT_EQ(grow, HIViewGetLastSubview(root));
  HIViewRef content = HIViewGetPreviousView(grow);
  EXPECT_EQ(content, HIViewGetFirstSubview(root));
  EXPECT_EQ(nullptr, HIViewGetPreviousView(content));
  EXPECT_EQ(nullptr, HIViewGetLastSubview(content));
  Rect port{};
  ASSERT_EQ(noErr, GetWindowBounds(window, kWindowGlobalPortRgn, &port));
  EXPECT_EQ(100, port.top);
  DisposeWindow(window);

  // Help books are registered by their bundle; a missing one is not.
  StandIn_HelpReset();
  FSRef bundle;
  ASSERT_EQ(noErr, FSPathMakeRef(reinterpret_cast<const UInt8*>((m_Root / "App.app").c_str()),
                                 &bundle, nullptr));
  EXPECT_EQ(noErr, AHRegisterHelpBook(&bundle));
  // Registering the same bundle twice keeps a single entry, and a null bundle is rejected with
  // paramErr.
  EXPECT_EQ(noErr, AHRegisterHelpBook(&bundle));
  EXPECT_EQ(1u, StandIn_RegisteredHelpBooks().size());
  EXPECT_EQ(paramErr, AHRegisterHelpBook(nullptr));
}

TEST_F(StandInNibTest, CursorsComeFromTheThemeAndTheBundle) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 12);
  // The 16 x 12 PNG is named for resource id 2001, which is how GetCCursor(2001) finds it and
  // reports a width of 16.
  cairo_surface_write_to_png(image, (m_Resources / "crsr_2001.png").c_str());
  cairo_surface_destroy(image);
  // The live-cursor count taken here must come back after DisposeCCursor.
  const long live = StandIn_ResourceCursorCount();

  EXPECT_EQ(noErr, SetThemeCursor(kThemeOpenHandCursor));
  EXPECT_TRUE(StandIn_CurrentCursor().theme);
  EXPECT_EQ(kThemeOpenHandCursor, StandIn_CurrentCursor().themeCursor);
  CCrsrHandle zoom = GetCCursor(2001);
  ASSERT_NE(nullptr, zoom);
  SetCCursor(zoom);
  const StandIn_CursorRecord shown = StandIn_CurrentCursor();
  EXPECT_FALSE(shown.theme);
  EXPECT_EQ(2001, shown.resourceID);
  EXPECT_EQ(16u, shown.width);
  // No PNG exists for 2002, so the lookup returns null.
  EXPECT_EQ(nullptr, GetCCursor(2002));  // not in the bundle
  EXPECT_EQ(nullptr, GetCursor(2021));
  DisposeCCursor(zoom);
  EXPECT_EQ(live, StandIn_ResourceCursorCount());
}

TEST_F(StandInToolboxTest, PlainDescriptorsGiveTheirBytes) {
  const UInt32 value = 0x01020304;
  AEDesc plain;
  ASSERT_EQ(noErr, AECreateDesc(typeType, &value, sizeof value, &plain));
  EXPECT_EQ(4, AEGetDescDataSize(&plain));
  UInt32 read = 0;
  EXPECT_EQ(noErr, AEGetDescData(&plain, &read, sizeof read));
  EXPECT_EQ(value, read);
  UInt8 first[2] = {};
  UInt8 expected[2] = {};
  // The expected bytes are the first two of value in memory order, whatever the host's byte order.
  std::memcpy(expected, &value, 2);
  // The copy is limited to the room given, and a smaller buffer is not an error.
  EXPECT_EQ(noErr, AEGetDescData(&plain, first, 2));  // at most the room given
  EXPECT_EQ(0, std::memcmp(expected, first, 2));
  EXPECT_EQ(paramErr, AEGetDescData(&plain, nullptr, 4));

  AEDesc list;
  ASSERT_EQ(noErr, AECreateList(nullptr, 0, false, &list));
  ASSERT_EQ(noErr, AEPutPtr(&list, 0, typeType, &value, sizeof value));
  // A list descriptor reports a data size of 0 and refuses a raw read with errAEWrongDataType.
  EXPECT_EQ(0, AEGetDescDataSize(&list));
  EXPECT_EQ(errAEWrongDataType, AEGetDescData(&list, &read, sizeof read));

  AEDesc none = {typeNull, nullptr};
  // A typeNull descriptor with no handle has size 0, and reading it still returns noErr.
  EXPECT_EQ(0, AEGetDescDataSize(&none));
  EXPECT_EQ(noErr, AEGetDescData(&none, &read, sizeof read));
  AEDisposeDesc(&plain);
  AEDisposeDesc(&list);
}

TEST(StandInFontNamesTest, PostScriptNamesFindTheirFont) {
  ATSFontRef font = ATSFontFindFromName(CFSTR("Lucida Grande"), 0);
  ASSERT_NE(0u, font);
  CFStringRef name = nullptr;
  ASSERT_EQ(noErr, ATSFontGetPostScriptName(font, 0, &name));
  EXPECT_EQ(u"LucidaGrande", UnitsOf(name));
  // Looking up the PostScript name returns the same font as the family name. Font 0 is rejected
  // with kATSInvalidFontAccess.
  EXPECT_EQ(font, ATSFontFindFromName(name, 0));
  CFRelease(name);
  EXPECT_EQ(kATSInvalidFontAccess, ATSFontGetPostScriptName(0, 0, &name));
}

}  // namespace
