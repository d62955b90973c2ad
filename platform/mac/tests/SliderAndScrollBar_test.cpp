// Sliders and scroll bars tracked from raw input, and the wheel over scrollable content: the
// same road a user at a display takes.
#include "StandInRoutingTest.h"

#include <string>
#include <vector>
#include <StandInTest/Views.h>
#include <StandInTest/Script.h>

namespace {

constexpr UInt32 kGo = 0x476f2020;  // 'Go  '

// The content of a window made at content Rect{100, 100, ...} starts at this global point.
constexpr CGFloat kContentLeft = 100;
constexpr CGFloat kContentTop = 100;

class SliderAndScrollBarTest : public StandInRoutingTest {
protected:
  // Plays a press at a global point of the content with what follows it already scripted.
  static void PressWith(CGFloat x, CGFloat y, const std::vector<StandIn_Input>& then) {
    for (const StandIn_Input& input : then)
      StandIn_ScriptInput(input);
    StandIn_AdvanceClock(1);  // never a double click
    StandIn_DeliverInput(Mouse(StandIn_InputKind::MouseDown, kContentLeft + x, kContentTop + y));
  }
  static StandIn_Input MoveTo(CGFloat x, CGFloat y) {
    return Mouse(StandIn_InputKind::MouseMoved, kContentLeft + x, kContentTop + y);
  }
  static StandIn_Input UpAt(CGFloat x, CGFloat y) {
    return Mouse(StandIn_InputKind::MouseUp, kContentLeft + x, kContentTop + y);
  }
};

// Counts the calls of a control's action procedure.
long g_Actions = 0;
void CountAction(ControlRef, ControlPartCode part) {
  EXPECT_EQ(kControlIndicatorPart, part);
  ++g_Actions;
}

// A scrollable content: an image of 1000 x 1000 points in lines of 10, shown 200 x 200.
struct Scrollable {
  HIPoint origin{0, 0};

  // What the content does whenever it changes: the scroll view asks it again.
  static void TellScrollView(HIViewRef scrollView) {
    EventRef changed = nullptr;
    CreateEvent(nullptr, kEventClassScrollable, kEventScrollableInfoChanged, 0, 0, &changed);
    SendEventToEventTarget(changed, GetControlEventTarget(scrollView));
    ReleaseEvent(changed);
  }

  static OSStatus Handle(EventHandlerCallRef, EventRef event, void* data) {
    auto* self = static_cast<Scrollable*>(data);
    if (GetEventKind(event) == kEventScrollableScrollTo) {
      GetEventParameter(event, kEventParamOrigin, typeHIPoint, nullptr, sizeof self->origin,
                        nullptr, &self->origin);
      return noErr;
    }
    const HISize image{1000, 1000};
    const HISize view{200, 200};
    const HISize line{10, 10};
    SetEventParameter(event, kEventParamImageSize, typeHISize, sizeof image, &image);
    SetEventParameter(event, kEventParamViewSize, typeHISize, sizeof view, &view);
    SetEventParameter(event, kEventParamLineSize, typeHISize, sizeof line, &line);
    SetEventParameter(event, kEventParamOrigin, typeHIPoint, sizeof self->origin, &self->origin);
    return noErr;
  }
};

TEST_F(SliderAndScrollBarTest, ASliderFollowsTheMouseAndEscapeOrDisablingKeepsItsValue) {
  // A horizontal slider 110 wide at (10, 10): its thumb's centre travels from x 15 to 115.
  struct Case {
    const char* what;
    bool vertical;
    bool disabled;
    SInt32 before;
    CGFloat pressAt;  // along the slider, from its start
    std::vector<CGFloat> movesTo;
    bool escape;
    SInt32 after;
    long hits;
  };
  const Case cases[] = {
      {"the thumb dragged along", false, false, 0, 5, {30, 55}, false, 50, 1},
      {"the thumb gripped off its centre", false, false, 50, 58, {78}, false, 70, 1},
      {"a press in the track jumps there", false, false, 0, 85, {}, false, 80, 1},
      {"a drag past the end stops at the maximum", false, false, 10, 15, {400}, false, 100, 1},
      {"Escape puts the old value back", false, false, 40, 45, {90}, true, 40, 0},
      {"a disabled slider does nothing", false, true, 40, 45, {90}, false, 40, 0},
      {"a vertical slider grows upwards", true, false, 0, 25, {}, false, 80, 1},
  };
  for (const Case& c : cases) {
    WindowRef window = Make(kDocumentWindowClass, Rect{100, 100, 300, 400});
    const CGRect frame = c.vertical ? CGRectMake(10, 10, 20, 110) : CGRectMake(10, 10, 110, 20);
    HIViewRef slider = AddView(window, "slider", frame);
    SetControl32BitMaximum(slider, 100);
    SetControl32BitValue(slider, c.before);
    SetControlAction(slider, CountAction);
    SetControlCommandID(slider, kGo);
    if (c.disabled)
      DisableControl(slider);
    long hits = 0;
    auto countHit = [](EventHandlerCallRef, EventRef, void* data) -> OSStatus {
      ++*static_cast<long*>(data);
      return eventNotHandledErr;
    };
    const EventTypeSpec hit{kEventClassControl, kEventControlHit};
    InstallEventHandler(GetControlEventTarget(slider), countHit, 1, &hit, &hits, nullptr);
    g_Actions = 0;

    auto at = [&](CGFloat along) {
      return c.vertical ? CGPointMake(20, 10 + along) : CGPointMake(10 + along, 20);
    };
    std::vector<StandIn_Input> then;
    CGPoint last = at(c.pressAt);
    for (CGFloat along : c.movesTo) {
      last = at(along);
      then.push_back(MoveTo(last.x, last.y));
    }
    if (c.escape)
      then.push_back(Key(StandIn_InputKind::KeyDown, 0x1b));
    then.push_back(UpAt(last.x, last.y));
    const CGPoint press = at(c.pressAt);
    PressWith(press.x, press.y, then);
    StandIn_ScriptInputClear();  // what a cancelled tracking left

    EXPECT_EQ(c.after, GetControl32BitValue(slider)) << c.what;
    EXPECT_EQ(c.hits, hits) << c.what;
    EXPECT_EQ(kControlNoPart, GetControlHilite(slider)) << c.what;
    if (c.disabled)
      EXPECT_EQ(0, g_Actions) << c.what;
    else
      EXPECT_LT(0, g_Actions) << c.what;
    for (WindowRef made : m_Windows)
      DisposeWindow(made);
    m_Windows.clear();
  }
}

TEST_F(SliderAndScrollBarTest, ScrollBarsScrollByArrowsPagesAndThumbAndTheWheelByLines) {
  // A scroll view of 215 x 216 at the content's corner, its content 200 x 200 under the bars:
  // the vertical bar runs from y 0 to 202 at x 200, its arrows 15 long, its trough between.
  // The thumb is 34 long in a trough of 172, so it travels 138 for the image's 800.
  struct Case {
    const char* what;
    CGFloat startAt;  // the content's origin along the bar pressed
    CGPoint press;
    EventTimerInterval held;       // before the release (at the last point)
    std::vector<CGFloat> dragToY;  // moves down the vertical bar
    bool escape;
    HIPoint expected;
  };
  const std::vector<Case> cases = {
      {"a click on the down arrow", 0, {207, 195}, 0, {}, false, {0, 10}},
      // Held: at the press, after 0.4 s and every 0.05 s on.
      {"the down arrow held repeats", 0, {207, 195}, 0.52, {}, false, {0, 40}},
      {"the up arrow at the top does nothing", 0, {207, 5}, 0, {}, false, {0, 0}},
      {"a click on the right arrow", 0, {195, 207}, 0, {}, false, {10, 0}},
      {"a click below the thumb pages down", 0, {207, 150}, 0, {}, false, {0, 190}},
      {"a click above the thumb pages up", 500, {207, 20}, 0, {}, false, {0, 310}},
      {"the thumb dragged by 69 points", 0, {207, 20}, 0, {50, 89}, false, {0, 400}},
      {"the thumb dragged, then Escape", 0, {207, 20}, 0, {50, 89}, true, {0, 0}},
  };
  for (const Case& c : cases) {
    WindowRef window = Make(kDocumentWindowClass, Rect{100, 100, 400, 500});
    HIViewRef scrollView = AddView(window, "scrollview", CGRectMake(0, 0, 215, 216));
    HIViewRef content = StandIn_NewView("userpane", CGRectMake(0, 0, 200, 200));
    HIViewAddSubview(scrollView, content);
    CFRelease(content);
    Scrollable scrollable;
    scrollable.origin = CGPointMake(0, c.startAt);
    const EventTypeSpec scrolling[] = {{kEventClassScrollable, kEventScrollableGetInfo},
                                       {kEventClassScrollable, kEventScrollableScrollTo}};
    InstallEventHandler(GetControlEventTarget(content), Scrollable::Handle, 2, scrolling,
                        &scrollable, nullptr);
    Scrollable::TellScrollView(scrollView);
    std::vector<StandIn_Input> then;
    CGPoint last = c.press;
    for (CGFloat y : c.dragToY) {
      last.y = y;
      then.push_back(MoveTo(last.x, last.y));
    }
    if (c.escape)
      then.push_back(Key(StandIn_InputKind::KeyDown, 0x1b));
    if (c.held > 0)
      StandIn_ScriptPause(c.held);
    then.push_back(UpAt(last.x, last.y));
    PressWith(c.press.x, c.press.y, then);
    StandIn_ScriptInputClear();
    const HIPoint expected = c.expected;
    EXPECT_EQ(expected.x, scrollable.origin.x) << c.what;
    EXPECT_EQ(expected.y, scrollable.origin.y) << c.what;
    // The bars show where the content stands, and nothing stays pressed.
    EXPECT_EQ(expected.y, StandIn_ScrollViewInfo(scrollView).origin.y) << c.what;
    EXPECT_EQ(kControlNoPart, GetControlHilite(scrollView)) << c.what;
    for (WindowRef made : m_Windows)
      DisposeWindow(made);
    m_Windows.clear();
  }
}

TEST_F(SliderAndScrollBarTest, TheWheelScrollsTheContentUnderItThreeLinesAStepAcrossWithShift) {
  WindowRef window = Make(kDocumentWindowClass, Rect{100, 100, 400, 500});
  HIViewRef scrollView = AddView(window, "scrollview", CGRectMake(0, 0, 215, 216));
  HIViewRef content = StandIn_NewView("userpane", CGRectMake(0, 0, 200, 200));
  HIViewAddSubview(scrollView, content);
  CFRelease(content);
  Scrollable scrollable;
  const EventTypeSpec scrolling[] = {{kEventClassScrollable, kEventScrollableGetInfo},
                                     {kEventClassScrollable, kEventScrollableScrollTo}};
  InstallEventHandler(GetControlEventTarget(content), Scrollable::Handle, 2, scrolling, &scrollable,
                      nullptr);
  auto wheel = [](SInt32 delta, UInt32 modifiers, CGFloat x = 150, CGFloat y = 150) {
    StandIn_Input input = Mouse(StandIn_InputKind::Wheel, x, y, modifiers);
    input.wheelDelta = delta;
    return StandIn_DeliverInput(input);
  };
  EXPECT_EQ(noErr, wheel(-1, 0));  // towards the user: down the image
  EXPECT_EQ(30, scrollable.origin.y);
  EXPECT_EQ(noErr, wheel(-2, shiftKey));
  EXPECT_EQ(60, scrollable.origin.x);
  EXPECT_EQ(noErr, wheel(5, 0));  // up past the top stops there
  EXPECT_EQ(0, scrollable.origin.y);
  EXPECT_EQ(0, StandIn_ScrollViewInfo(scrollView).origin.y);
  // Over the window but outside the scroll view nothing scrolls.
  EXPECT_EQ(eventNotHandledErr, wheel(-1, 0, 390, 290));
  EXPECT_EQ(0, scrollable.origin.y);

  // Resized, the scroll view asks its content again, so that the bars show what it now shows.
  const long asked = StandIn_ScrollViewInfo(scrollView).asked;
  const HIRect larger = CGRectMake(0, 0, 265, 266);
  HIViewSetFrame(scrollView, &larger);
  EXPECT_EQ(asked + 1, StandIn_ScrollViewInfo(scrollView).asked);
}

}  // namespace
