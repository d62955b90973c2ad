/*
 * Tests the toggle button custom view. The fixture writes four solid 16 by 16 PNGs to a temporary
 * folder, registers each as an icon under one creator, registers the button class, and adds a 16
 * by 16 button to a compositing window. The tests click the button, set its icons, value and
 * hilite and read the rendered centre pixel, replace its icons and count releases, query its
 * control data, sizes and regions, and step the keyboard focus. TearDown checks that disposing the
 * window left no button objects and no icon references.
 */
#include "PPXA/PPXA_ToggleButton.h"

#include "support/PPXA_Fixture.h"

#include <HIServices/Icons.h>
#include <StandInTest/Icons.h>
#include <TempFolder.h>
#include <TestPng.h>

#include <fstream>
#include <StandInTest/Events.h>
#include <StandInTest/Toolbox.h>
#include <StandInTest/Views.h>
#include <StandInTest/Script.h>

namespace {

// The creator under which all four icons are registered and under which SetGraphics looks them up.
constexpr OSType kCreator = 0x74737420;  // 'tst '
constexpr OSType kOn = 0x6f6e2020;       // 'on  '
constexpr OSType kOnPressed = 0x6f6e7020;
constexpr OSType kOff = 0x6f666620;
constexpr OSType kOffPressed = 0x6f666670;
constexpr OSType kToggleCommand = 0x74676c65;  // 'tgle'

// The four icons: solid 16 x 16 squares, one colour each (opaque 0xAARRGGBB).
struct IconColour {
  OSType type;
  UInt32 argb;
};
// The colour each icon type is painted in, which CentrePixel should read whenever that icon is
// drawn.
const IconColour kIconColours[] = {
    {kOn, 0xFFFF0000u}, {kOnPressed, 0xFF00FF00u}, {kOff, 0xFF0000FFu}, {kOffPressed, 0xFFFFFF00u}};

class PPXA_ToggleButtonTest : public PPXA_FixtureTest {
protected:
  void SetUp() override {
    PPXA_FixtureTest::SetUp();
    // Registrations are cleared first so icons from an earlier test do not resolve here.
    StandIn_ResetIcons();
    for (const IconColour& icon : kIconColours)
      RegisterIcon(icon.type, testpng::Solid(16, 16, icon.argb));

    PPXA::ToggleButton::Register();
    PPXA::ToggleButton::Register();  // once per process: a second call does nothing
    Rect bounds{100, 100, 200, 300};
    ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &bounds,
                                     &m_Window));
    // AddCustomView returns the view and, through m_Button, the C++ object behind it.
    m_View = AddCustomView(m_Window, CFSTR("com.nolt.PPXA.ToggleButton"),
                           CGRectMake(10, 10, 16, 16), &m_Button);
    ASSERT_NE(nullptr, m_View);
    ASSERT_NE(nullptr, m_Button);
  }
  void TearDown() override {
    DisposeWindow(m_Window);
    EXPECT_EQ(0, StandIn_HIObjectLiveCount(CFSTR("com.nolt.PPXA.ToggleButton")));
    EXPECT_EQ(0, StandIn_IconLiveReferenceCount());  // the icons went with the button
    PPXA_FixtureTest::TearDown();
    // Reset again after the base TearDown, so no registration outlives the test.
    StandIn_ResetIcons();
  }

  // Writes the PNG to a file named by the type's decimal value, turns the path into an FSSpec and
  // registers that file as the icon for kCreator and the type.
  void RegisterIcon(OSType type, const std::string& png) {
    const std::string path = m_Folder.Path() + "/" + std::to_string(type) + ".png";
    std::ofstream(path, std::ios::binary) << png;
    FSRef ref;
    FSSpec spec{};
    ASSERT_EQ(noErr, FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr));
    FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr);
    IconRef icon = nullptr;
    ASSERT_EQ(noErr, RegisterIconRefFromIconFile(kCreator, type, &spec, &icon));
    ReleaseIconRef(icon);  // the registration keeps it
  }

  HIViewRef Content() const { return ContentViewOf(m_Window); }

  // The pixel at the button's centre after a render.
  UInt32 CentrePixel() const {
    StandIn_WindowRender(m_Window);
    // (8, 8) is the centre of the 16 by 16 button, converted to window coordinates for the pixel
    // read.
    HIPoint centre = CGPointMake(8, 8);
    HIViewConvertPoint(&centre, m_View, nullptr);
    return StandIn_WindowPixel(m_Window, int(centre.x), int(centre.y));
  }

  // Holds the icon files for the test's lifetime.
  TempFolder m_Folder{"ppxa_toggle"};
  WindowRef m_Window = nullptr;
  HIViewRef m_View = nullptr;
  PPXA::ToggleButton* m_Button = nullptr;
};

TEST_F(PPXA_ToggleButtonTest, TwoClicksReturnTheValueEachFollowedByTheCommand) {
  SetControlCommandID(m_View, kToggleCommand);
  EXPECT_EQ(0, GetControl32BitMinimum(m_View));
  EXPECT_EQ(1, GetControl32BitMaximum(m_View));
  EXPECT_EQ(0, GetControl32BitValue(m_View));
  StandIn_EventLogRecord(true);
  StandIn_EventLogClear();
  // Part 10 is the button's hit part; each click flips the value between its 0 and 1 bounds.
  EXPECT_EQ(10, StandIn_ClickView(m_View, CGPointMake(3, 3), 0));
  EXPECT_EQ(1, GetControl32BitValue(m_View));
  EXPECT_EQ(10, StandIn_ClickView(m_View, CGPointMake(15, 15), 0));
  EXPECT_EQ(0, GetControl32BitValue(m_View));
  // Each of the two clicks sent one command process event.
  EXPECT_EQ(2, StandIn_EventLogCountOf(kEventClassCommand, kEventCommandProcess));
  StandIn_EventLogRecord(false);
  // Outside the bounds nothing is hit.
  EXPECT_EQ(0, StandIn_ClickView(m_View, CGPointMake(16, 3), 0));
  EXPECT_EQ(0, GetControl32BitValue(m_View));
}

TEST_F(PPXA_ToggleButtonTest, DrawsTheIconOfItsValueAndPressedState) {
  EXPECT_EQ(0xFFFFFFFFu, CentrePixel());  // no icons yet: nothing drawn
  m_Button->SetGraphics(kCreator, kOn, kOnPressed, kOff, kOffPressed);
  struct Case {
    SInt32 value;
    ControlPartCode hilite;
    UInt32 expected;
  };
  // The value picks the on or off pair, and only hilite part 10 picks the pressed icon of that
  // pair; part 11 draws like no hilite.
  const Case cases[] = {{1, 0, 0xFFFF0000u},
                        {1, 10, 0xFF00FF00u},
                        {0, 0, 0xFF0000FFu},
                        {0, 10, 0xFFFFFF00u},
                        {0, 11, 0xFF0000FFu}};  // another part is not the button held down
  for (const Case& c : cases) {
    // Labels the case as value times 100 plus part, for example 110 for value 1, part 10.
    SCOPED_TRACE(c.value * 100 + c.hilite);
    SetControl32BitValue(m_View, c.value);
    HiliteControl(m_View, c.hilite);
    EXPECT_EQ(c.expected, CentrePixel());
  }
  // Disabled: the disabled transform, at half strength over the white window.
  HiliteControl(m_View, 0);
  DisableControl(m_View);
  const UInt32 dimmed = CentrePixel();
  EXPECT_EQ(kTransformDisabled, StandIn_LastIconPlot().transform);
  // White's red channel 0xFF halved by the blue icon drawn at half strength gives about 0x7F,
  // while blue stays 0xFF.
  EXPECT_NEAR(0x7F, (dimmed >> 16) & 0xFF, 2);  // half of the blue icon's red over white
  EXPECT_EQ(0xFFu, dimmed & 0xFF);
  EnableControl(m_View);
  CentrePixel();
  // Once enabled again, the icon is plotted with no transform.
  EXPECT_EQ(kTransformNone, StandIn_LastIconPlot().transform);
}

TEST_F(PPXA_ToggleButtonTest, SettingTheGraphicsAgainReleasesTheFourIcons) {
  m_Button->SetGraphics(kCreator, kOn, kOnPressed, kOff, kOffPressed);
  // One live reference for each of the four icons.
  EXPECT_EQ(4, StandIn_IconLiveReferenceCount());
  const long released = StandIn_IconReleaseCount();
  // A type without an icon leaves its holder empty.
  m_Button->SetGraphics(kCreator, kOff, kOffPressed, kOn, 0x6e6f6e65);
  EXPECT_EQ(released + 4, StandIn_IconReleaseCount());
  EXPECT_EQ(3, StandIn_IconLiveReferenceCount());
  HiliteControl(m_View, 10);
  // The value is 0 and part 10 is held, which selects the off-pressed slot, now empty, so only the
  // white window shows.
  EXPECT_EQ(0xFFFFFFFFu, CentrePixel());  // off pressed has no icon
}

TEST_F(PPXA_ToggleButtonTest, AnswersOnlyItsKindAndItsOneGeometry) {
  ControlKind kind{0, 0};
  Size size = 0;
  // The kind answer is the 8-byte ControlKind; a 4-byte buffer is refused, yet the size still
  // comes back as 8.
  EXPECT_EQ(noErr, GetControlData(m_View, 0, kControlKindTag, sizeof kind, &kind, &size));
  EXPECT_EQ(0x546c6742u, kind.signature);
  EXPECT_EQ(0x546c6742u, kind.kind);
  EXPECT_EQ(8, size);
  char small[4] = {};
  EXPECT_EQ(errDataSizeMismatch, GetControlData(m_View, 0, kControlKindTag, 4, small, &size));
  EXPECT_EQ(8, size);
  EXPECT_EQ(noErr, GetControlDataSize(m_View, 0, kControlKindTag, &size));
  EXPECT_EQ(8, size);
  // Other tags are the system's: kept and answered by the standard handling.
  const SInt32 stored = 7;
  EXPECT_EQ(noErr, SetControlData(m_View, 0, 0x74657374, sizeof stored, &stored));
  SInt32 read = 0;
  EXPECT_EQ(noErr, GetControlData(m_View, 0, 0x74657374, sizeof read, &read, nullptr));
  EXPECT_EQ(7, read);

  // The optimal bounds come out 16 by 16 at the origin whatever the rectangle held before.
  HIRect optimal = CGRectMake(1, 1, 1, 1);
  HIViewGetOptimalBounds(m_View, &optimal, nullptr);
  EXPECT_TRUE(CGRectEqualToRect(CGRectMake(0, 0, 16, 16), optimal));
  HISize minimum{0, 0};
  HISize maximum{0, 0};
  HIViewGetSizeConstraints(m_View, &minimum, &maximum);
  EXPECT_EQ(16, minimum.width);
  EXPECT_EQ(16, minimum.height);
  EXPECT_EQ(32767, maximum.width);  // left as it came

  RgnHandle region = NewRgn();
  // Part 10 and parts -1 and -2 each give the full 16 by 16 bounds.
  for (ControlPartCode part : {10, -1, -2}) {
    EXPECT_EQ(noErr, GetControlRegion(m_View, part, region));
    Rect box{0, 0, 0, 0};
    GetRegionBounds(region, &box);
    EXPECT_EQ(16, box.right);
    EXPECT_EQ(16, box.bottom);
  }
  // Any other part fails with this status and leaves the region empty.
  EXPECT_EQ(-30588, GetControlRegion(m_View, 26, region));
  EXPECT_TRUE(EmptyRgn(region));
  DisposeRgn(region);
}

TEST_F(PPXA_ToggleButtonTest, TakesTheFocusByTabOnlyWhenEverythingIsFocused) {
  // Without full keyboard access, tabbing passes the button by.
  AdvanceKeyboardFocus(m_Window);
  ControlRef focused = nullptr;
  GetKeyboardFocus(m_Window, &focused);
  EXPECT_EQ(nullptr, focused);

  StandIn_SetFullKeyboardAccess(true);
  // Taking the focus asks for exactly one redraw.
  const long redraws = StandIn_HIViewDisplayRequests(m_View);
  AdvanceKeyboardFocus(m_Window);
  GetKeyboardFocus(m_Window, &focused);
  EXPECT_EQ(m_View, focused);
  EXPECT_EQ(10, StandIn_KeyboardFocusPart(m_Window));
  EXPECT_EQ(redraws + 1, StandIn_HIViewDisplayRequests(m_View));
  // Its only part: tabbing on leaves it and, with nothing else to focus, comes round to it.
  AdvanceKeyboardFocus(m_Window);
  GetKeyboardFocus(m_Window, &focused);
  EXPECT_EQ(m_View, focused);
  // 3 is not a part of the button, so focusing it fails.
  EXPECT_EQ(errCouldntSetFocus, SetKeyboardFocus(m_Window, m_View, 3));
  StandIn_SetFullKeyboardAccess(false);
}

}  // namespace
