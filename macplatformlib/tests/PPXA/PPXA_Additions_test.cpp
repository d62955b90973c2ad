// Nib views, views taken from nibs, alerts, text views, control data doers, view utilities and
// the nib checker.
#include "PPXA/PPXA_ControlDataDoers.h"
#include "PPXA/PPXA_MessageDialog.h"
#include "PPXA/PPXA_NibChecker.h"
#include "PPXA/PPXA_NibView.h"
#include "PPXA/PPXA_TextView.h"
#include "PPXA/PPXA_ViewFromNib.h"
#include "PPXA/PPXA_ViewUtils.h"
#include "PPXA/PPXA_Window.h"

#include "support/PPXA_Fixture.h"

#include "MacModalInput.h"

#include <cstring>
#include <StandInTest/Files.h>
#include <StandInTest/Toolbox.h>
#include <StandInTest/Views.h>
#include <StandInTest/Dialogs.h>

namespace {

class PPXA_AdditionsTest : public PPXA_FixtureTest {};

// Each case loads a window of the Fixture nib, attaches a NibView to one of its views and checks
// that IsCompositing follows the window (AllKinds yes, Plain no), that Attach adds exactly one
// retain, and that GetSysView gives back the attached view.
TEST_F(PPXA_AdditionsTest, NibViewsRecordWhetherTheirWindowIsCompositing) {
  struct Case {
    const char* window;
    ControlID id;
    bool compositing;
  };
  const Case cases[] = {{"AllKinds", FixtureID(10), true}, {"Plain", {0x706c6169, 1}, false}};
  for (Case const& c : cases) {
    auto window = std::make_unique<PPXA::Window>();
    CFStringRef name = CFStringCreateWithCString(nullptr, c.window, kCFStringEncodingUTF8);
    ASSERT_EQ(noErr, window->Initialize(CFSTR("Fixture"), name));
    CFRelease(name);
    // The pane is declared after the window, so it is destroyed first at the end of each iteration
    // and drops its reference while the view still exists.
    PPXA::NibView<PPx::View, PPx::UserPane> pane;
    HIViewRef view = window->FindViewByID(c.id);
    // Counted before Attach, so the difference checked below is the pane's own retain alone.
    const CFIndex references = CFGetRetainCount(view);
    pane.Attach(view);
    EXPECT_EQ(c.compositing, pane.IsCompositing()) << c.window;
    EXPECT_EQ(references + 1, CFGetRetainCount(view));
    EXPECT_EQ(view, pane.GetSysView());
  }
}

// A view taken from a nib comes back holding only the caller's reference and belongs to no window,
// and the window it was taken from is gone; on failure the out view is set to null and no window
// is left behind either.
TEST_F(PPXA_AdditionsTest, ViewsTakenFromNibsOutliveTheirWindow) {
  ControlRef view = nullptr;
  ASSERT_EQ(noErr,
            PPXA::CreateViewFromNib(CFSTR("Fixture"), CFSTR("AllKinds"), FixtureID(9), &view));
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(1, CFGetRetainCount(view));  // the caller's
  EXPECT_EQ(nullptr, HIViewGetWindow(view));
  EXPECT_STREQ("tab", StandIn_HIViewKind(view));
  // m_Windows, from the fixture, is compared with the live window count to show that
  // CreateViewFromNib disposes of the window it loads.
  EXPECT_EQ(m_Windows, StandIn_WindowLiveCount());
  CFRelease(view);

  struct Case {
    const char* nib;
    ControlID id;
    OSStatus status;
  };
  // The first row finds the nib but not the view; the second cannot find the nib, and the status
  // says which step failed.
  const Case cases[] = {{"Fixture", FixtureID(99), errUnknownControl},
                        {"Missing", FixtureID(1), kIBCarbonRuntimeCantFindNibFile}};
  for (Case const& c : cases) {
    // The out view is given a non-null value before each call, so the null checked below must have
    // been written by the failing call.
    view = reinterpret_cast<ControlRef>(&view);  // not left as it was
    CFStringRef nib = CFStringCreateWithCString(nullptr, c.nib, kCFStringEncodingUTF8);
    EXPECT_EQ(c.status, PPXA::CreateViewFromNib(nib, CFSTR("AllKinds"), c.id, &view));
    CFRelease(nib);
    EXPECT_EQ(nullptr, view);
    EXPECT_EQ(m_Windows, StandIn_WindowLiveCount());
  }
}

// A text argument of -1 asks for the standard button text and 0 leaves that button out; the
// default button is shown even when its text argument is 0, so case two still shows "OK". The
// answer is the number of the button hit, and 0 when the alert cannot be made.
TEST_F(PPXA_AdditionsTest, AlertsAlwaysHaveTheDefaultButtonAndAnswerTheButtonHit) {
  struct Case {
    long defaultText;
    long cancelText;
    long otherText;
    const char* buttons[3];
  };
  const Case cases[] = {{-1, -1, -1, {"OK", "Cancel", "Don't Save"}},
                        {0, 0, 0, {"OK", "", ""}},
                        {-1, 0, -1, {"OK", "", "Don't Save"}}};
  for (Case const& c : cases) {
    MacModalInput user;
    // Return presses the default button, which answers 1.
    user.Return();
    EXPECT_EQ(1, PPXA::MessageDialog::ShowError(CFSTR("Message"), CFSTR("Explanation"),
                                                c.defaultText, c.cancelText, c.otherText));
    StandIn_AlertRecord record = StandIn_LastAlert();
    EXPECT_EQ(kAlertStopAlert, record.type);
    EXPECT_EQ(kWindowAlertPositionParentWindowScreen, record.position);
    EXPECT_TRUE(record.movable);
    EXPECT_FALSE(record.helpButton);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(c.buttons[i], record.buttons[i]) << i;
  }
  // Button 1 is reached by Return, 2 by Escape (the cancel button) and 3 only by a click, so each
  // way of answering is traced to its number.
  for (SInt16 answer : {1, 2, 3}) {
    MacModalInput user;
    if (answer == 1)
      user.Return();
    else if (answer == 2)
      user.Escape();
    else
      user.ClickAlertButton(answer);
    EXPECT_EQ(answer, PPXA::MessageDialog::ShowWarning(CFSTR("M"), nullptr, nullptr, CFSTR("Stop"),
                                                       CFSTR("Other")));
    EXPECT_EQ(kAlertCautionAlert, StandIn_LastAlert().type);
    // The fourth argument of ShowWarning labels the second button.
    EXPECT_EQ("Stop", StandIn_LastAlert().buttons[1]);
  }
  // The next attempt to create an alert fails with memFullErr, so no button can be hit and
  // ShowError answers 0.
  StandIn_FilesFailNext("CreateStandardAlert", memFullErr);
  EXPECT_EQ(0, PPXA::MessageDialog::ShowError(CFSTR("M"), nullptr, -1, -1, -1));
}

// Each setter is checked by reading the text object back: the selection 6 to 11 covers "world",
// and the size 12 << 16 is 12 in 16.16 fixed point, set over offsets 0 to 5 and read at offset 4
// inside that run.
TEST_F(PPXA_AdditionsTest, TextViewsSetTheirEngineState) {
  auto window = std::make_unique<PPXA::Window>();
  ASSERT_EQ(noErr, window->Initialize(CFSTR("Fixture"), CFSTR("AllKinds")));
  PPXA::TextView text;
  text.Attach(window->FindViewByID(FixtureID(16)));
  text.SetText(CFSTR("Hello world"));
  EXPECT_EQ(noErr, text.Focus(true));
  EXPECT_EQ(noErr, text.SetSelection(6, 11));
  EXPECT_EQ(noErr, text.ShowSelection(true));
  EXPECT_EQ(noErr, text.SetFontSize(12 << 16, 0, 5));
  EXPECT_EQ(noErr, text.SetWordWrapState(kTXNNoAutoWrap));
  EXPECT_EQ(noErr, text.SetJustification(2));
  TXNMargins margins = {1, 2, 3, 4};
  EXPECT_EQ(noErr, text.SetMargins(&margins));
  EXPECT_EQ(noErr, text.SetPrivileges(kTXNReadOnly));
  TXNObject object = text.GetTXNObject();
  EXPECT_TRUE(StandIn_TXNIsFocused(object));
  TXNOffset start = 0;
  TXNOffset end = 0;
  TXNGetSelection(object, &start, &end);
  EXPECT_EQ(6u, start);
  EXPECT_EQ(11u, end);
  EXPECT_EQ(12u << 16, StandIn_TXNFontSizeAt(object, 4));
  // The three tags are read in one call after being set by three separate setters, so a setter
  // that reset the other tags would show here.
  const TXNControlTag tags[] = {kTXNWordWrapStateTag, kTXNJustificationTag, kTXNIOPrivilegesTag};
  TXNControlData data[3];
  TXNGetTXNObjectControls(object, 3, tags, data);
  EXPECT_EQ(kTXNNoAutoWrap, data[0].uValue);  // each set alone keeps the others
  EXPECT_EQ(2u, data[1].uValue);
  EXPECT_EQ(kTXNReadOnly, data[2].uValue);
}

// Answers a fixed status and size.
class DataAnswerer : public PPXA::ControlGetDataDoer, public PPXA::ControlSetDataDoer {
public:
  // Returned by both handlers; the test changes it between calls.
  OSStatus status = noErr;
  // Written into the size argument by the get handler whatever the status.
  Size answerSize = 0;
  // The last tag either handler received, so the test can see the event reached the doer.
  ResType seenTag = 0;
  Size seenSize = 0;
  // Both doers are installed on the same control event target, so a single object answers get and
  // set requests.
  void InstallOn(ControlRef control) {
    PPXA::ControlGetDataDoer::Install(GetControlEventTarget(control));
    PPXA::ControlSetDataDoer::Install(GetControlEventTarget(control));
  }

protected:
  // The size written here reaches the caller of GetControlData only for some statuses, which the
  // test below traces.
  OSStatus DoControlGetData(PPx::SysCarbonEvent&, ControlRef, ControlPartCode, ResType tag, Ptr,
                            Size& size) override {
    seenTag = tag;
    size = answerSize;
    return status;
  }
  OSStatus DoControlSetData(PPx::SysCarbonEvent&, ControlRef, ControlPartCode, ResType tag, Ptr,
                            Size size) override {
    seenTag = tag;
    seenSize = size;
    return status;
  }
};

// The buffer is 4 bytes and the doer answers 12: with noErr or errDataSizeMismatch the caller sees
// 12, the size needed, but with errDataNotSupported it sees 4, the buffer size it passed in.
TEST_F(PPXA_AdditionsTest, TheGetDataDoerWritesTheSizeBackForNoErrAndSizeMismatch) {
  HIViewRef view = StandIn_NewView("userpane", CGRectMake(0, 0, 10, 10));
  DataAnswerer answerer;
  answerer.InstallOn(view);
  struct Case {
    OSStatus status;
    Size expected;
  };
  const Case cases[] = {{noErr, 12}, {errDataSizeMismatch, 12}, {errDataNotSupported, 4}};
  for (Case const& c : cases) {
    answerer.status = c.status;
    answerer.answerSize = 12;
    SInt32 buffer = 0;
    // Starting at -1 shows that a value was written on every path.
    Size size = -1;
    EXPECT_EQ(c.status, GetControlData(view, 0, 0x74616731, sizeof buffer, &buffer, &size));
    EXPECT_EQ(c.expected, size) << c.status;
    EXPECT_EQ(0x74616731u, answerer.seenTag);
  }
  answerer.status = noErr;
  const SInt16 value = 5;
  // The set doer receives the caller's size unchanged, here the 2 bytes of an SInt16.
  EXPECT_EQ(noErr, SetControlData(view, 0, 0x74616732, sizeof value, &value));
  EXPECT_EQ(static_cast<Size>(sizeof value), answerer.seenSize);
  CFRelease(view);
}

TEST_F(PPXA_AdditionsTest, ViewPointsGoToTheScreenAndBack) {
  auto window = std::make_unique<PPXA::Window>();
  ASSERT_EQ(noErr, window->Initialize(CFSTR("Fixture"), CFSTR("AllKinds")));
  HIViewRef view = window->FindViewByID(FixtureID(2));  // frame 40 10 in the content
  CGPoint global = {0, 0};
  // Traced: x is 50 (structure left) + 40 (view left) + 3 = 93, and y is 78 (structure top) + 22
  // (title bar) + 10 (view top) + 4 = 114.
  ASSERT_EQ(noErr, PPXA::ViewUtils::HIViewToGlobalPoint(view, CGPointMake(3, 4), &global));
  EXPECT_EQ(50.0f + 40 + 3, global.x);   // structure left 50
  EXPECT_EQ(100.0f + 10 + 4, global.y);  // structure top 78, title bar 22
  CGPoint back = {0, 0};
  ASSERT_EQ(noErr, PPXA::ViewUtils::GlobalToHIViewPoint(view, global, &back));
  EXPECT_EQ(3.0f, back.x);
  EXPECT_EQ(4.0f, back.y);
  // A QuickDraw Point holds v before h, so y comes first; the QuickDraw overload must land on the
  // same view point.
  const Point qd = {static_cast<short>(global.y), static_cast<short>(global.x)};
  ASSERT_EQ(noErr, PPXA::ViewUtils::GlobalToHIViewPoint(view, qd, &back));
  EXPECT_EQ(3.0f, back.x);

  // A view in no window cannot be converted: both directions answer errInvalidWindowRef and leave
  // the output point as it was.
  HIViewRef loose = StandIn_NewView("push", CGRectMake(0, 0, 5, 5));
  CGPoint untouched = {-7, -8};
  EXPECT_EQ(errInvalidWindowRef,
            PPXA::ViewUtils::HIViewToGlobalPoint(loose, CGPointMake(1, 1), &untouched));
  EXPECT_EQ(errInvalidWindowRef,
            PPXA::ViewUtils::GlobalToHIViewPoint(loose, CGPointMake(1, 1), &untouched));
  EXPECT_EQ(-7.0f, untouched.x);
  CFRelease(loose);
}

// Every fixture window loads except Custom, and every view of the table is found; views taken one
// by one are matched to kFixtureKinds, whose index is one less than the fixture ID.
TEST_F(PPXA_AdditionsTest, TheFixtureWindowsLoadAndTheCheckerFindsEveryView) {
  for (const char* name : {"AllKinds", "Sheet", "Plain"}) {
    auto window = std::make_unique<PPXA::Window>();
    CFStringRef cfName = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
    EXPECT_EQ(noErr, window->Initialize(CFSTR("Fixture"), cfName)) << name;
    CFRelease(cfName);
  }
  PPXA::Window custom;
  EXPECT_NE(noErr, custom.Initialize(CFSTR("Fixture"), CFSTR("Custom")));

  std::vector<PPXA::NibCheckRow> table;
  for (int i = 1; i <= kFixtureKindCount; ++i)
    table.push_back({"Fixture", "AllKinds", FixtureID(i)});
  table.push_back({"Fixture", "Sheet", {0x73686574, 1}});
  EXPECT_TRUE(PPXA::CheckNibViews(table).empty());
  for (int i = 1; i <= kFixtureKindCount; ++i) {
    HIViewRef view = nullptr;
    ControlRef taken = nullptr;
    ASSERT_EQ(noErr,
              PPXA::CreateViewFromNib(CFSTR("Fixture"), CFSTR("AllKinds"), FixtureID(i), &taken));
    view = taken;
    EXPECT_STREQ(kFixtureKinds[i - 1], StandIn_HIViewKind(view));
    CFRelease(taken);
  }

  // Three bad rows of different kinds: an unknown view, an unknown window and an absent nib; each
  // yields one message in row order, headed by the nib and window names.
  const std::vector<PPXA::NibCheckRow> wrong = {{"Fixture", "AllKinds", {0x6e6f6e65, 2}},
                                                {"Fixture", "Nowhere", FixtureID(1)},
                                                {"Absent", "AllKinds", FixtureID(1)}};
  EXPECT_EQ((std::vector<std::string>{"Fixture: AllKinds: no view 'none' 2",
                                      "Fixture: Nowhere: status -10962",
                                      "Absent: AllKinds: status -10960"}),
            PPXA::CheckNibViews(wrong));
  // The fixture's bundle holds none of the program's nibs: every row of the program's table is
  // looked at and reported (the program's own tests check them against its bundle).
  const std::vector<std::string> program = PPXA::CheckNibViews(PPXA::ProgramNibTable());
  // One message per row of the program's table, in the same order as the table.
  ASSERT_EQ(PPXA::ProgramNibTable().size(), program.size());
  for (std::size_t i = 0; i < program.size(); ++i)
    EXPECT_EQ(std::string(PPXA::ProgramNibTable()[i].nib) + ": " +
                  PPXA::ProgramNibTable()[i].window + ": status -10960",
              program[i]);
}

}  // namespace
