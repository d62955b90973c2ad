// The About window and the About dialog: the credits' cycle and drawing, what hides the window,
// and the dialog kept as it was left.
#include "support/MKRX_Fixture.h"

#include "MKRX/MKRX_AboutDialog.h"
#include "MKRX/MKRX_AboutView.h"
#include "MKRX/MKRX_AboutWindow.h"
#include "MKRX/MKRX_Application.h"
#include "PPXA/PPXA_Window.h"
#include "TestPng.h"

#include <HIToolbox/ControlDefinitions.h>
#include <HIToolbox/MacTextEditor.h>
#include <StandInTest/Script.h>

#include <cmath>
#include <StandInTest/Calls.h>
#include <StandInTest/Events.h>
#include <StandInTest/Toolbox.h>
#include <StandInTest/Views.h>

namespace {

// Clock step per tick. The tests expect each step to move the credits' offset by exactly one.
constexpr double kTick = 0.075;

class MKRX_AboutWindowTest : public MKRX_Fixture {
protected:
  void SetUp() override {
    MKRX_Fixture::SetUp();
    // A white 520 x 300 picture. The layout test expects the window's content to have this size,
    // and Marked counts pixels that differ from its white.
    m_Bundle->AddResource("AboutScreen.png", testpng::Solid(520, 300, 0xFFFFFFFF));
    m_Window = std::make_unique<MKRX_AboutWindow>();
  }
  void TearDown() override {
    m_Window.reset();
    MKRX_Fixture::TearDown();
  }

  MKRX_AboutView& View() const { return *m_Window->GetAboutView(); }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i)
      StandIn_AdvanceClock(kTick);
  }
  // Pixels of the picture's rectangle (top-down) that are not the white picture.
  long Marked(CGRect area) {
    // Renders first, so the count reflects the current offset.
    StandIn_WindowRender(m_Window->GetSysWindow());
    long marked = 0;
    for (int y = static_cast<int>(area.origin.y); y < CGRectGetMaxY(area); ++y)
      for (int x = static_cast<int>(area.origin.x); x < CGRectGetMaxX(area); ++x)
        marked += StandIn_WindowPixel(m_Window->GetSysWindow(), x, y) != 0xFFFFFFFF;
    return marked;
  }
  // Does not render: it reads whatever the last render left, so callers render before calling it.
  std::vector<UInt32> Pixels(CGRect area) const {
    std::vector<UInt32> pixels;
    for (int y = static_cast<int>(area.origin.y); y < CGRectGetMaxY(area); ++y)
      for (int x = static_cast<int>(area.origin.x); x < CGRectGetMaxX(area); ++x)
        pixels.push_back(StandIn_WindowPixel(m_Window->GetSysWindow(), x, y));
    return pixels;
  }
  // A rectangle of the view's bottom-up coordinates, top-down.
  static CGRect TopDown(CGRect r) {
    // Flips y against the 300-pixel height. For example, y 40 with height 130 becomes 300 - 170 =
    // 130.
    return CGRectMake(r.origin.x, 300 - CGRectGetMaxY(r), r.size.width, r.size.height);
  }

  std::unique_ptr<MKRX_AboutWindow> m_Window;
};

TEST_F(MKRX_AboutWindowTest, TheLayoutStacksNameVersionBandAndText) {
  Rect frame = {0, 0, 0, 0};
  GetWindowBounds(m_Window->GetSysWindow(), kWindowContentRgn, &frame);
  EXPECT_EQ(520, frame.right - frame.left);  // the picture's size
  EXPECT_EQ(300, frame.bottom - frame.top);
  HIRect const name = View().NameBox();
  HIRect const version = View().VersionBox();
  CGRect const band = TopDown(View().Band());
  CGRect const text = TopDown(View().TextRect());
  EXPECT_EQ(80, name.origin.x);
  EXPECT_EQ(80, name.origin.y);
  // Gaps of 4 between name and version and 12 between version and band, both in top-down
  // coordinates.
  EXPECT_EQ(CGRectGetMaxY(name) + 4, version.origin.y);
  EXPECT_EQ(CGRectGetMaxY(version) + 12, band.origin.y);
  EXPECT_EQ(130, band.size.height);
  EXPECT_EQ(CGRectGetMaxY(band), text.origin.y);  // the text waits just below the band
  EXPECT_LE(text.size.width, 380);
  EXPECT_GT(text.size.height, 100);  // ten paragraphs, wrapped
}

TEST_F(MKRX_AboutWindowTest, TheCreditsRiseThroughTheBandInACycleOfTextHeightPlusTheBand) {
  m_Window->Show();
  CGRect const band = TopDown(View().Band());
  EXPECT_EQ(0, Marked(band));  // the text starts below the band
  // One full pass: the text rises from just below the band until its last line has left the band's
  // top.
  int const cycle = static_cast<int>(View().TextRect().size.height) + 130;
  Ticks(65);
  EXPECT_EQ(65, View().Offset());
  EXPECT_GT(Marked(band), 0);
  // The 20-pixel strip just below the band stays clean, so text is drawn only inside the band.
  EXPECT_EQ(0, Marked(CGRectMake(band.origin.x, CGRectGetMaxY(band), band.size.width, 20)));
  // With 65 ticks already taken, cycle - 66 more reach cycle - 1, the last offset. One more wraps
  // to 0.
  Ticks(cycle - 66);
  EXPECT_EQ(cycle - 1, View().Offset());
  Ticks(1);
  EXPECT_EQ(0, View().Offset());  // round again from the bottom
}

TEST_F(MKRX_AboutWindowTest, TicksRenderTheCreditsOnceAndShowWhatAWholeRedrawShows) {
  WindowRef const window = m_Window->GetSysWindow();
  m_Window->Show();
  StandIn_CallsReset();
  for (int i = 0; i < 40; ++i) {
    Ticks(1);
    StandIn_WindowRender(window);
  }
  // Forty ticks and renders make a single text-box draw: the text is drawn once and then reused.
  EXPECT_EQ(1, StandIn_CallCount("TXNDrawCFStringTextBox"));
  std::vector<UInt32> const ticked = Pixels(CGRectMake(0, 0, 520, 300));
  HIViewSetNeedsDisplay(HIViewGetRoot(window), true);
  StandIn_WindowRender(window);
  // A whole redraw must give exactly the pixels the ticks left.
  EXPECT_TRUE(ticked == Pixels(CGRectMake(0, 0, 520, 300)));
  StandIn_RecordCalls(false);
}

TEST_F(MKRX_AboutWindowTest, ShowingAgainStartsFromTheBeginningAndAShownWindowKeepsScrolling) {
  m_Window->Show();
  Ticks(10);
  m_Window->Show();  // already shown: the running credits go on
  Ticks(1);
  EXPECT_EQ(11, View().Offset());
  m_Window->Hide();
  // Hiding resets the offset to 0.
  EXPECT_EQ(0, View().Offset());
  Ticks(5);
  EXPECT_EQ(0, View().Offset());  // no timer while hidden
  m_Window->Show();
  Ticks(3);
  EXPECT_EQ(3, View().Offset());
}

TEST_F(MKRX_AboutWindowTest, AClickAKeyDeactivationAndClosingHideIt) {
  WindowRef const window = m_Window->GetSysWindow();
  // ASSERT_TRUE inside the lambda returns only from the lambda, so a failed show does not stop the
  // test.
  auto show = [&] {
    m_Window->Show();
    m_Window->Select();
    ASSERT_TRUE(m_Window->IsVisible());
  };
  show();
  // A click in the middle of the content.
  StandIn_ClickView(HIViewGetRoot(window), CGPointMake(200, 150), 0);
  EXPECT_FALSE(m_Window->IsVisible());

  show();
  // A key with no target window still hides it.
  StandIn_PressKey(nullptr, 'q', 0);
  EXPECT_FALSE(m_Window->IsVisible());

  show();
  Rect const bounds = {100, 100, 300, 400};
  WindowRef other = nullptr;
  ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, 0, &bounds, &other));
  ShowWindow(other);
  // Bringing another document window to the front deactivates the About window.
  SelectWindow(other);
  EXPECT_FALSE(m_Window->IsVisible());
  DisposeWindow(other);

  show();
  m_Window->Close();
  // The close is handled on the event loop, so the queue must be drained before checking.
  StandIn_RunUntilIdle();
  EXPECT_FALSE(m_Window->IsVisible());  // only hidden: the application keeps the window
  m_Window->Show();
  EXPECT_TRUE(m_Window->IsVisible());
}

class MKRX_AboutDialogTest : public MKRX_Fixture {};

TEST_F(MKRX_AboutDialogTest, TheDialogIsFilledOnceAndKeptAsItWasLeft) {
  MKRX_Application application;
  // With the option key, the dialog is shown instead of the window.
  application.ShowAboutDialog(optionKey);
  MKRX_AboutDialog* const dialog = application.GetAboutDialog();
  ASSERT_NE(nullptr, dialog);
  WindowRef const window = dialog->GetSysWindow();
  EXPECT_TRUE(dialog->IsVisible());
  HIViewRef legal = nullptr;
  // Finds the legal text view by its control ID.
  ASSERT_EQ(noErr, HIViewFindByID(HIViewGetRoot(window), ControlID{0x4C65676C, 0}, &legal));
  TXNObject const text = HITextViewGetTXNObject(legal);
  CFStringRef const shown = StandIn_TXNCopyText(text);
  std::string const legalText = MKRX_Text(shown);
  CFRelease(shown);
  EXPECT_NE(std::string::npos, legalText.find("Other names may be trademarks"));
  // Paragraphs are separated by carriage returns.
  EXPECT_NE(std::string::npos, legalText.find("\r\r"));
  // The size is Fixed: 10 points at text offset 5.
  EXPECT_EQ(10u << 16, StandIn_TXNFontSizeAt(text, 5));
  TXNControlTag const tags[] = {kTXNIOPrivilegesTag, kTXNJustificationTag};
  TXNControlData data[2] = {};
  TXNGetTXNObjectControls(text, 2, tags, data);
  EXPECT_EQ(kTXNReadOnly, data[0].uValue);
  EXPECT_EQ(kTXNCenter, data[1].uValue);
  EXPECT_TRUE(StandIn_TXNIsFocused(text));
  CFStringRef title = nullptr;
  CopyWindowTitleAsCFString(window, &title);
  EXPECT_EQ("About HalvorenKRX", MKRX_Text(title));
  if (title)
    CFRelease(title);

  // Scrolled and selected by the user, closed by its close box, then asked for again.
  TXNSetSelection(text, 20, 30);
  PPXA::PostWindowClose(window);
  // The close box's event must be run before the dialog is hidden.
  StandIn_RunUntilIdle();
  EXPECT_FALSE(dialog->IsVisible());
  application.ShowAboutDialog(optionKey);
  // The same dialog object comes back, which is why the selection below survives.
  EXPECT_EQ(dialog, application.GetAboutDialog());
  EXPECT_TRUE(dialog->IsVisible());
  TXNOffset start = 0, end = 0;
  TXNGetSelection(text, &start, &end);
  EXPECT_EQ(20u, start);
  EXPECT_EQ(30u, end);

  // Option swaps dialog and window either way.
  application.ShowAboutDialog(0);
  // Without option, the dialog is hidden and the window shown in its place.
  EXPECT_FALSE(dialog->IsVisible());
  ASSERT_NE(nullptr, application.GetAboutWindow());
  EXPECT_TRUE(application.GetAboutWindow()->IsVisible());
}

TEST_F(MKRX_AboutDialogTest, WhileInFrontOnlyClosingMinimisingQuittingAndAboutAreOffered) {
  MKRX_Application application;
  application.ShowAboutDialog(optionKey);
  WindowRef const window = application.GetAboutDialog()->GetSysWindow();
  struct Case {
    UInt32 command;
    bool enabled;
  } const cases[] = {{0x636C6F73, true},  {0x436C7357, true}, {0x6D696E69, true},
                     {0x71756974, true},  {0x61626F75, true}, {0x70726566, false},
                     {0x6F70656E, false}, {0x5A465974, false}};
  for (Case const& c : cases) {
    MKRX_MenuItemStatus const status =
        MKRX_UpdateMenuItemStatus(GetWindowEventTarget(window), c.command);
    // Creating and sending the status event must both succeed before the enabled flag means
    // anything.
    ASSERT_EQ(noErr, status.created);
    EXPECT_EQ(noErr, status.sent);
    EXPECT_EQ(c.enabled, status.enabled) << c.command;
  }
  // 'ClsW' hides it.
  EventRef event = nullptr;
  // A process-command event, built by hand and sent to the dialog's window.
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event);
  HICommand command = {};
  command.commandID = 0x436C7357;
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command);
  EXPECT_EQ(noErr, SendEventToEventTarget(event, GetWindowEventTarget(window)));
  ReleaseEvent(event);
  EXPECT_FALSE(application.GetAboutDialog()->IsVisible());
}

}  // namespace
