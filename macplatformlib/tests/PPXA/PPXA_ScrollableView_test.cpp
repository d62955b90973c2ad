/*
 * Tests a scrollable view placed inside a scroll view. The fixture builds a window with a 100 by
 * 100 scroll view at (20, 30) that holds a 90 by 80 placeholder pane, attaches a ScrollView
 * wrapper to it, and makes a Canvas that paints a blue square and records clicks. Each test hands
 * the canvas to the wrapper with SetView. The tests then check how ScrollTo snaps and clamps the
 * image origin, which changes go back to the scroll view, how image and view coordinates map to
 * each other, and how a placeholder found by its ControlID is replaced.
 */
#include "PPXA/PPXA_ScrollableView.h"

#include "support/PPXA_Fixture.h"
#include <StandInTest/Toolbox.h>
#include <StandInTest/Views.h>
#include <StandInTest/Script.h>

namespace {

// The ID SetView searches for under the scroll view; AMissingPlaceholder passes another ID that
// matches nothing.
constexpr ControlID kPlaceholder = {0x706c6163, 1};  // 'plac'

// Paints a blue square at image (50, 50, 10, 10) and records clicks.
class Canvas : public PPXA::ScrollableView {
public:
  // Stays (-1, -1) until DoControlClick runs, so a click that never arrived shows up as a
  // mismatch.
  CGPoint clickedAt{-1, -1};
  UInt32 clickModifiers = 0;

protected:
  // Draws in image coordinates; with the origin at (40, 45), the square at image (50, 50) appears
  // at view (10, 5).
  OSStatus DoControlDraw(RgnHandle, CGContextRef context) override {
    CGContextSetRGBFillColor(context, 0, 0, 1, 1);
    CGContextFillRect(context, CGRectMake(50, 50, 10, 10));
    return noErr;
  }
  // Receives the point in view coordinates; the test converts it to image coordinates itself.
  OSStatus DoControlClick(PPx::SysCarbonEvent&, const CGPoint& viewPoint,
                          UInt32 modifiers) override {
    clickedAt = viewPoint;
    clickModifiers = modifiers;
    return noErr;
  }
};

class PPXA_ScrollableViewTest : public PPXA_FixtureTest {
protected:
  // The scroll view and placeholder are released right after being added, so the window's
  // hierarchy holds them and DisposeWindow frees them.
  void SetUp() override {
    PPXA_FixtureTest::SetUp();
    Rect bounds{100, 100, 400, 400};
    ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &bounds,
                                     &m_Window));
    HIViewRef scroll = StandIn_NewView("scrollview", CGRectMake(20, 30, 100, 100));
    HIViewAddSubview(Content(), scroll);
    CFRelease(scroll);
    HIViewRef placeholder = StandIn_NewView("userpane", CGRectMake(0, 0, 90, 80));
    SetControlID(placeholder, &kPlaceholder);
    HIViewAddSubview(scroll, placeholder);
    CFRelease(placeholder);
    // Attach wraps the existing scroll view; SetView later puts the canvas into it.
    m_ScrollView = std::make_unique<PPXA::ScrollView>();
    m_ScrollView->Attach(scroll);
    m_Canvas = std::make_unique<Canvas>();
  }
  // The window, and with it the views, goes first; the C++ canvas and wrapper are destroyed after.
  void TearDown() override {
    DisposeWindow(m_Window);
    m_Canvas.reset();
    m_ScrollView.reset();
    PPXA_FixtureTest::TearDown();
  }

  HIViewRef Content() const { return ContentViewOf(m_Window); }

  WindowRef m_Window = nullptr;
  std::unique_ptr<PPXA::ScrollView> m_ScrollView;
  std::unique_ptr<Canvas> m_Canvas;
};

TEST_F(PPXA_ScrollableViewTest, SnapsTheWholeCoordinateToLinesAndClampsToTheImage) {
  m_ScrollView->SetView(m_Canvas.get());
  HIViewRef view = m_Canvas->GetSysView();
  m_Canvas->SetImageSize(1000, 1000, false);
  struct Case {
    float line;
    float target;
    float expected;
  };
  // With line size 1 the target is kept as given, 17.5 included; with 10 the origin goes to the
  // nearest multiple, so 14 becomes 10 and 15 becomes 20. Negatives clamp to 0, and 999 clamps to
  // 900, the 1000 image less the 100 view.
  const Case cases[] = {{1.0f, 14, 14},   {1.0f, 15, 15},  {1.0f, 17.5f, 17.5f}, {1.0f, -3, 0},
                        {10.0f, 14, 10},  {10.0f, 15, 20}, {10.0f, 17.5f, 20},   {10.0f, -3, 0},
                        {10.0f, 999, 900}};  // the image's extent beyond the 100 x 100 view
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + " " + std::to_string(c.target));
    m_Canvas->SetLineSize(c.line, c.line);
    // Going back to 0 first makes the last-scroll record a move from 0, so dx and dy equal minus
    // the new origin.
    m_Canvas->ScrollTo(0, 0, false);
    m_Canvas->ScrollTo(c.target, c.target, false);
    EXPECT_FLOAT_EQ(c.expected, m_Canvas->ImageOrigin().x);
    EXPECT_FLOAT_EQ(c.expected, m_Canvas->ImageOrigin().y);
    const StandIn_ScrollRecord scroll = StandIn_HIViewLastScroll(view);
    EXPECT_FLOAT_EQ(-c.expected, scroll.dx);  // the content moves the other way
    EXPECT_FLOAT_EQ(-c.expected, scroll.dy);
  }
  // An image smaller than the view stays at its top left corner.
  m_Canvas->SetImageSize(50, 60, false);
  // A 50 by 60 image fits inside the 100 by 100 view, so the largest origin is 0 and (30, 30)
  // clamps to it.
  m_Canvas->ScrollTo(30, 30, false);
  EXPECT_EQ(0, m_Canvas->ImageOrigin().x);
  EXPECT_EQ(0, m_Canvas->ImageOrigin().y);
}

TEST_F(PPXA_ScrollableViewTest, TellsTheScrollViewOfChangesButNotOfItsScrolling) {
  m_ScrollView->SetView(m_Canvas.get());
  HIViewRef scroll = m_ScrollView->GetSysView();
  // How many times the scroll view has been told of changes so far; each later check adds to this.
  const long asked = StandIn_ScrollViewInfo(scroll).asked;
  m_Canvas->SetLineSize(1, 2);
  m_Canvas->SetImageSize(400, 300, true);  // already at (0, 0): told all the same
  StandIn_ScrollInfo info = StandIn_ScrollViewInfo(scroll);
  // The line-size and image-size changes together raise the count by one.
  EXPECT_EQ(asked + 1, info.asked);
  EXPECT_EQ(400, info.imageSize.width);
  EXPECT_EQ(300, info.imageSize.height);
  // The view size the scroll view knows is its own 100 wide frame.
  EXPECT_EQ(100, info.viewSize.width);
  EXPECT_EQ(2, info.lineSize.height);
  EXPECT_EQ(0, info.origin.x);

  // The scroll view scrolls the content: no news goes back.
  EXPECT_EQ(noErr, StandIn_ScrollViewScrollTo(scroll, CGPointMake(40, 41)));
  EXPECT_EQ(40, m_Canvas->ImageOrigin().x);
  EXPECT_EQ(42, m_Canvas->ImageOrigin().y);  // 41 on lines of 2 rounds up
  // A scroll that the scroll view started is not reported back to it.
  EXPECT_EQ(asked + 1, StandIn_ScrollViewInfo(scroll).asked);

  // ScrollBy adds to the snapped origin (40, 42), giving 45 and 46, which fall on lines of 1 and
  // 2; unlike the previous scroll, this one is reported.
  m_Canvas->ScrollBy(5, 4, false);
  info = StandIn_ScrollViewInfo(scroll);
  EXPECT_EQ(asked + 2, info.asked);
  EXPECT_EQ(45, info.origin.x);
  EXPECT_EQ(46, info.origin.y);
}

TEST_F(PPXA_ScrollableViewTest, DrawsInImageAndTakesClicksInViewCoordinates) {
  m_ScrollView->SetView(m_Canvas.get());
  m_Canvas->SetImageSize(400, 300, false);
  m_Canvas->ScrollTo(40, 45, false);
  // The square at image (50, 50) shows at view (10, 5), the view being at (20, 30) of the
  // content view.
  HIPoint inView = CGPointMake(12, 7);
  // A point two pixels inside the square, converted to window coordinates for the pixel read.
  HIViewConvertPoint(&inView, m_Canvas->GetSysView(), nullptr);
  StandIn_WindowRender(m_Window);
  EXPECT_EQ(0xFF0000FFu, StandIn_WindowPixel(m_Window, int(inView.x), int(inView.y)));
  // Two pixels left of the square the white window shows.
  HIPoint before = CGPointMake(8, 7);
  HIViewConvertPoint(&before, m_Canvas->GetSysView(), nullptr);
  EXPECT_EQ(0xFFFFFFFFu, StandIn_WindowPixel(m_Window, int(before.x), int(before.y)));

  // The click is at view (30, 12) with shift held; the canvas records both unchanged.
  EXPECT_EQ(0, StandIn_ClickView(m_Canvas->GetSysView(), CGPointMake(30, 12), shiftKey));
  EXPECT_EQ(30, m_Canvas->clickedAt.x);
  EXPECT_EQ(12, m_Canvas->clickedAt.y);
  EXPECT_EQ(UInt32(shiftKey), m_Canvas->clickModifiers);
  // View (30, 12) plus the origin (40, 45) is image (70, 57); mapping back gives 30 again.
  const CGPoint image = m_Canvas->ViewToImagePoint(m_Canvas->clickedAt);
  EXPECT_EQ(70, image.x);
  EXPECT_EQ(57, image.y);
  EXPECT_EQ(30, m_Canvas->ImageToViewPoint(image).x);
}

TEST_F(PPXA_ScrollableViewTest, TakesThePlaceOfAPlaceholderThatGoes) {
  // Live user panes before SetView; removing the placeholder lowers this by one.
  const long panes = StandIn_HIObjectLiveCount(CFSTR("com.apple.hiview.userpane"));
  m_ScrollView->SetView(m_Canvas.get(), kPlaceholder);
  EXPECT_EQ(panes - 1, StandIn_HIObjectLiveCount(CFSTR("com.apple.hiview.userpane")));
  EXPECT_EQ(1, StandIn_HIViewSubviewCount(m_ScrollView->GetSysView()));
  EXPECT_EQ(m_Canvas->GetSysView(), HIViewGetFirstSubview(m_ScrollView->GetSysView()));
  EXPECT_EQ(m_Canvas.get(), m_ScrollView->GetView());
  EXPECT_TRUE(HIViewIsVisible(m_Canvas->GetSysView()));
  const HIRect frame = m_Canvas->GetFrame();
  // The canvas takes the placeholder's frame, 90 by 80 at the scroll view's origin.
  EXPECT_TRUE(CGRectEqualToRect(CGRectMake(0, 0, 90, 80), frame));
}

TEST_F(PPXA_ScrollableViewTest, AMissingPlaceholderIsAnError) {
  try {
    // No view under the scroll view carries this ID.
    m_ScrollView->SetView(m_Canvas.get(), ControlID{0x6e6f6e65, 9});
    FAIL() << "no error";
  } catch (const PPx::RuntimeError& e) {
    EXPECT_EQ(0x63666e72u, e.GetCode());  // 'cfnr'
    EXPECT_STREQ("ScrollView can't find view to replace", e.what());
  }
  // A failed SetView leaves the wrapper with no view.
  EXPECT_EQ(nullptr, m_ScrollView->GetView());
}

}  // namespace
