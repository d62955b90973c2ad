// PowerPlant X of the stand-in: the doers of a custom view, driven by the toolbox's own calls.
#include "StandInToolboxTest.h"

#include <PPx/PPxView.h>

#include <vector>
#include <StandInTest/Toolbox.h>
#include <StandInTest/Views.h>
#include <StandInTest/Script.h>

namespace {

// The single part the probe reports for any hit and accepts for focus and part regions.
constexpr ControlPartCode kWholePart = 10;
const CFStringRef kProbeClassID = CFSTR("com.example.Probe");

// A custom view that records what its doers hand it and answers like a one-part button.
class Probe : public PPx::View,
              public PPx::ControlDrawDoer,
              public PPx::ControlHitTestDoer,
              public PPx::ControlTrackDoer,
              public PPx::ControlGetPartRegionDoer,
              public PPx::ControlGetOptimalBoundsDoer,
              public PPx::ControlGetSizeConstraintsDoer,
              public PPx::ControlSetFocusPartDoer,
              public PPx::ControlDragEnterDoer,
              public PPx::ControlDragWithinDoer,
              public PPx::ControlDragLeaveDoer,
              public PPx::ControlDragReceiveDoer,
              public PPx::TextInputUnicodeForKeyEventDoer,
              public PPx::ControlHiliteChangedDoer,
              public PPx::ControlActivateDoer,
              public PPx::ControlDeactivateDoer,
              public PPx::ControlEnabledStateChangedDoer {
public:
  // Probes alive at once, raised by the constructor and lowered by the destructor; TearDown
  // expects it back at 0.
  static int s_Alive;
  std::vector<UInt32> events;  // kinds, in order
  // The context of the last draw, kept so a test can see that drawing reached the probe.
  CGContextRef context = nullptr;
  CGPoint trackedAt{0, 0};
  // The focus part the probe last settled on; 0 means none.
  ControlPartCode focus = 0;
  // The focusEverything flag from the last focus request.
  bool everything = false;
  std::vector<UniChar> typed;
  // An unlikely value, so a hilite change that never arrives can be told from a previous part of
  // 0.
  ControlPartCode previousHilite = -99;
  // The current bounds from the last bounds-changed event; the first arrives from SetUp's frame
  // change.
  HIRect newBounds{{0, 0}, {0, 0}};

  Probe() { ++s_Alive; }
  ~Probe() override { --s_Alive; }

  // Every doer is installed on the probe's own view target, so only events sent to this view reach
  // the overrides below.
  void InstallDoers() {
    EventTargetRef target = SysEventTarget();
    PPx::ControlDrawDoer::Install(target);
    PPx::ControlHitTestDoer::Install(target);
    PPx::ControlTrackDoer::Install(target);
    PPx::ControlGetPartRegionDoer::Install(target);
    PPx::ControlGetOptimalBoundsDoer::Install(target);
    PPx::ControlGetSizeConstraintsDoer::Install(target);
    PPx::ControlSetFocusPartDoer::Install(target);
    InstallBoundsChangedDoer();
    // Drag tracking must be on for the view to receive drag events; the drag test turns it off and
    // sees the enter event go unhandled.
    SetControlDragTrackingEnabled(GetSysView(), true);
    PPx::ControlDragEnterDoer::Install(target);
    PPx::ControlDragWithinDoer::Install(target);
    PPx::ControlDragLeaveDoer::Install(target);
    PPx::ControlDragReceiveDoer::Install(target);
    PPx::TextInputUnicodeForKeyEventDoer::Install(target);
    PPx::ControlHiliteChangedDoer::Install(target);
    PPx::ControlActivateDoer::Install(target);
    PPx::ControlDeactivateDoer::Install(target);
    PPx::ControlEnabledStateChangedDoer::Install(target);
  }

  // Class handler for the probe's view class. Construct wraps the new view in a Probe and returns
  // it as the instance, so later events get that Probe as data.
  static OSStatus Handler(EventHandlerCallRef, EventRef event, void* data) {
    switch (GetEventKind(event)) {
      case kEventHIObjectConstruct: {
        HIObjectRef object = nullptr;
        GetEventParameter(event, kEventParamHIObjectInstance, typeHIObjectRef, nullptr,
                          sizeof object, nullptr, &object);
        auto probe = new Probe;
        probe->InitializeOwnView(static_cast<HIViewRef>(object), CGRectMake(0, 0, 40, 30));
        void* instance = probe;
        SetEventParameter(event, kEventParamHIObjectInstance, typeVoidPtr, sizeof instance,
                          &instance);
        return noErr;
      }
      case kEventHIObjectInitialize:
        static_cast<Probe*>(data)->InstallDoers();
        // Not handled, so initialization goes on to the base view class after the doers are in
        // place.
        return eventNotHandledErr;
      case kEventHIObjectDestruct:
        // Deleting here is what brings s_Alive back to 0 when the window disposes the view.
        delete static_cast<Probe*>(data);
        return noErr;
      default:
        return eventNotHandledErr;
    }
  }

  static HIViewRef Create() {
    // The class is registered once per process and its class reference is never kept, so later
    // tests reuse the same registration.
    if (!StandIn_HIObjectClassRegistered(kProbeClassID)) {
      const EventTypeSpec events[] = {{kEventClassHIObject, kEventHIObjectConstruct},
                                      {kEventClassHIObject, kEventHIObjectInitialize},
                                      {kEventClassHIObject, kEventHIObjectDestruct}};
      HIObjectRegisterSubclass(kProbeClassID, CFSTR("com.apple.hiview"), 0, Handler, 3, events,
                               nullptr, nullptr);
    }
    HIObjectRef object = nullptr;
    // The created view comes with a reference the caller owns; SetUp gives it up once the content
    // view holds the view.
    EXPECT_EQ(noErr, HIObjectCreate(kProbeClassID, nullptr, &object));
    return static_cast<HIViewRef>(object);
  }

  static Probe* Of(HIViewRef view) {
    // Returns the Probe the construct event made, or null for a view of another class.
    return static_cast<Probe*>(HIObjectDynamicCast(view, kProbeClassID));
  }

protected:
  OSStatus DoControlDraw(PPx::SysCarbonEvent&, ControlRef, ControlPartCode, RgnHandle,
                         CGContextRef drawContext) override {
    events.push_back(kEventControlDraw);
    context = drawContext;
    CGContextSetRGBFillColor(drawContext, 0, 0, 1, 1);
    // A blue 10 by 10 square at the view's origin; the render test reads one pixel inside it.
    CGContextFillRect(drawContext, CGRectMake(0, 0, 10, 10));
    return noErr;
  }
  OSStatus DoControlHitTest(PPx::SysCarbonEvent&, ControlRef, HIPoint,
                            ControlPartCode& part) override {
    part = kWholePart;
    return noErr;
  }
  OSStatus DoControlTrack(PPx::SysCarbonEvent&, ControlRef, const CGPoint& where, UInt32,
                          ControlActionUPP, ControlPartCode& part) override {
    events.push_back(kEventControlTrack);
    trackedAt = where;
    // The probe is 40 wide, so x below 20 is its left half; for example a click at x 5 gives the
    // whole part and one at x 25 gives no part.
    part = where.x < 20 ? kWholePart
                        : ControlPartCode(kControlNoPart);  // the right half cancels the click
    // Returning not handled leaves tracking to the standard handling, yet the part set above is
    // what the click reports.
    return eventNotHandledErr;
  }
  OSStatus DoControlGetPartRegion(PPx::SysCarbonEvent&, ControlRef, ControlPartCode part,
                                  RgnHandle region) override {
    if (part != kWholePart)
      return errInvalidPartCode;
    // One rectangle (left 1, top 2, right 3, bottom 4) stands for the whole part; any other part
    // is refused above.
    SetRectRgn(region, 1, 2, 3, 4);
    return noErr;
  }
  OSStatus DoControlGetOptimalBounds(PPx::SysCarbonEvent&, ControlRef, HIRect& bounds,
                                     SInt16&) override {
    bounds = CGRectMake(0, 0, 30, 20);
    return noErr;
  }
  OSStatus DoControlGetSizeConstraints(PPx::SysCarbonEvent&, ControlRef, HISize& minimum,
                                       HISize&) override {
    // Only the minimum is set; the maximum keeps what the caller passed in, which the test sees as
    // 32767.
    minimum = CGSizeMake(15, 15);
    return noErr;
  }
  OSStatus DoControlSetFocusPart(PPx::SysCarbonEvent&, ControlRef, bool focusEverything,
                                 ControlPartCode& part) override {
    everything = focusEverything;
    // Next or previous takes the whole part only when nothing is focused and every view takes
    // focus; with the part already focused it gives up focus, so tabbing moves on. An explicit
    // part other than 10 is refused.
    if (part == kControlFocusNextPart || part == kControlFocusPrevPart)
      part = focus == 0 && focusEverything ? kWholePart : ControlPartCode(kControlFocusNoPart);
    else if (part != kWholePart)
      part = kControlFocusNoPart;
    focus = part;
    return noErr;
  }
  OSStatus DoControlDragEnter(PPx::SysCarbonEvent& event, ControlRef, DragRef) override {
    events.push_back(kEventControlDragEnter);
    // Accepting on enter is what sets the caller's would-accept flag to true.
    event.SetParameter(kEventParamControlWouldAcceptDrop, typeBoolean, Boolean(true));
    return noErr;
  }
  OSStatus DoControlDragWithin(PPx::SysCarbonEvent&, ControlRef, DragRef) override {
    events.push_back(kEventControlDragWithin);
    // Not handled, so the would-accept flag comes back false for this event.
    return eventNotHandledErr;
  }
  OSStatus DoControlDragLeave(PPx::SysCarbonEvent&, ControlRef, DragRef) override {
    events.push_back(kEventControlDragLeave);
    return noErr;
  }
  OSStatus DoControlDragReceive(PPx::SysCarbonEvent&, ControlRef, DragRef) override {
    events.push_back(kEventControlDragReceive);
    return noErr;
  }
  OSStatus DoTextInputUnicodeForKeyEvent(PPx::SysCarbonEvent&, const UniChar* text, UInt32 length,
                                         EventRef keyEvent) override {
    // Only a single space that came from a key event is taken; anything else goes on unhandled.
    if (keyEvent == nullptr || length != 1 || text[0] != ' ')
      return eventNotHandledErr;
    typed.push_back(text[0]);
    return noErr;
  }
  OSStatus DoControlHiliteChanged(PPx::SysCarbonEvent&, ControlRef, ControlPartCode previous,
                                  ControlPartCode) override {
    events.push_back(kEventControlHiliteChanged);
    previousHilite = previous;
    return noErr;
  }
  OSStatus DoControlActivate(PPx::SysCarbonEvent&, ControlRef) override {
    events.push_back(kEventControlActivate);
    return noErr;
  }
  OSStatus DoControlDeactivate(PPx::SysCarbonEvent&, ControlRef) override {
    events.push_back(kEventControlDeactivate);
    return noErr;
  }
  OSStatus DoControlEnabledStateChanged(PPx::SysCarbonEvent&, ControlRef) override {
    events.push_back(kEventControlEnabledStateChanged);
    return noErr;
  }
  OSStatus DoControlBoundsChanged(PPx::SysCarbonEvent& event, ControlRef, UInt32, const HIRect&,
                                  const HIRect& current) override {
    events.push_back(kEventControlBoundsChanged);
    newBounds = current;
    // Passing on to the next handler keeps the standard bounds handling after the probe records
    // the new bounds.
    return event.CallNextHandler();
  }
};
int Probe::s_Alive = 0;

class PPxViewDoersTest : public StandInToolboxTest {
protected:
  void SetUp() override {
    StandInToolboxTest::SetUp();
    // A fresh window per test; the probe is added to its content view and given a 10, 20, 40, 30
    // frame.
    m_Window = NewWindow();
    m_View = Probe::Create();
    HIViewAddSubview(standin_tb_Content(), m_View);
    // After this the window's view tree owns the view, so disposing the window is what destroys
    // the probe.
    CFRelease(m_View);  // the window holds it
    m_Probe = Probe::Of(m_View);
    const HIRect frame = CGRectMake(10, 20, 40, 30);
    HIViewSetFrame(m_View, &frame);
  }
  void TearDown() override {
    StandIn_SetFullKeyboardAccess(false);
    DisposeWindow(m_Window);
    EXPECT_EQ(0, Probe::s_Alive);  // the view's destruct deleted its object
    StandInToolboxTest::TearDown();
  }
  HIViewRef standin_tb_Content() const {
    HIViewRef content = nullptr;
    // The content view is found by its standard id under the window's root.
    HIViewFindByID(HIViewGetRoot(m_Window), kHIViewWindowContentID, &content);
    return content;
  }

  WindowRef m_Window = nullptr;
  HIViewRef m_View = nullptr;
  Probe* m_Probe = nullptr;
};

TEST_F(PPxViewDoersTest, DrawTrackAndGeometryReachTheView) {
  ASSERT_NE(nullptr, m_Probe);
  // 40 is the width from SetUp's frame change, which already went through the bounds-changed doer.
  EXPECT_EQ(40, m_Probe->newBounds.size.width);
  ASSERT_EQ(noErr, StandIn_WindowRender(m_Window));
  EXPECT_NE(nullptr, m_Probe->context);
  HIRect frame = CGRectMake(0, 0, 0, 0);
  HIViewGetFrame(standin_tb_Content(), &frame);
  // The view's top left corner is blue in the window.
  EXPECT_EQ(0xFF0000FFu,
            StandIn_WindowPixel(m_Window, int(frame.origin.x) + 12, int(frame.origin.y) + 22));

  // Tracking chooses the part even when it leaves the rest to the standard handling.
  EXPECT_EQ(kWholePart, StandIn_ClickView(m_View, CGPointMake(5, 6), 0));
  EXPECT_EQ(5.0, m_Probe->trackedAt.x);
  EXPECT_EQ(kControlNoPart, StandIn_ClickView(m_View, CGPointMake(25, 6), 0));

  RgnHandle region = NewRgn();
  EXPECT_EQ(noErr, GetControlRegion(m_View, kWholePart, region));
  // The region holds the single rectangle the part-region doer set.
  EXPECT_EQ(1, StandIn_RegionRectCount(region));
  EXPECT_EQ(errInvalidPartCode, GetControlRegion(m_View, 7, region));
  DisposeRgn(region);

  Rect best{0, 0, 0, 0};
  SInt16 baseline = 0;
  EXPECT_EQ(noErr, GetBestControlRect(m_View, &best, &baseline));
  // The 30 by 20 optimal bounds come back as the best rectangle's size.
  EXPECT_EQ(30, best.right - best.left);
  EXPECT_EQ(20, best.bottom - best.top);
  HISize minimum{0, 0};
  HISize maximum{0, 0};
  EXPECT_EQ(noErr, HIViewGetSizeConstraints(m_View, &minimum, &maximum));
  EXPECT_EQ(15, minimum.width);
  EXPECT_EQ(32767, maximum.width);  // left as it came
}

TEST_F(PPxViewDoersTest, StateChangesAreAnnouncedOnlyWhenTheyHappen) {
  m_Probe->events.clear();
  // The second hilite of the same part is no change and raises no event; likewise the second
  // activate.
  HiliteControl(m_View, kWholePart);
  HiliteControl(m_View, kWholePart);
  DeactivateControl(m_View);
  ActivateControl(m_View);
  ActivateControl(m_View);
  DisableControl(m_View);
  EnableControl(m_View);
  const HIRect wider = CGRectMake(10, 20, 50, 30);
  HIViewSetFrame(m_View, &wider);
  const std::vector<UInt32> expected{kEventControlHiliteChanged,
                                     kEventControlDeactivate,
                                     kEventControlActivate,
                                     kEventControlEnabledStateChanged,
                                     kEventControlEnabledStateChanged,
                                     kEventControlBoundsChanged};
  EXPECT_EQ(expected, m_Probe->events);
  // Before the first hilite the view had no hilited part, so the previous part is 0.
  EXPECT_EQ(0, m_Probe->previousHilite);
  EXPECT_EQ(50, m_Probe->newBounds.size.width);
}

TEST_F(PPxViewDoersTest, FocusMovesToTheViewOnlyWhenEverythingIsFocused) {
  HIViewRef text = StandIn_NewView("textview", CGRectMake(0, 100, 100, 20));
  HIViewAddSubview(standin_tb_Content(), text);
  CFRelease(text);
  ControlRef focused = nullptr;

  // Without full keyboard access tabbing skips the view.
  EXPECT_EQ(noErr, AdvanceKeyboardFocus(m_Window));
  GetKeyboardFocus(m_Window, &focused);
  EXPECT_EQ(text, focused);
  EXPECT_EQ(noErr, AdvanceKeyboardFocus(m_Window));
  GetKeyboardFocus(m_Window, &focused);
  EXPECT_EQ(text, focused);
  EXPECT_FALSE(m_Probe->everything);

  StandIn_SetFullKeyboardAccess(true);
  // With full keyboard access, advancing from the text view reaches the probe, which takes its
  // whole part because nothing of it was focused.
  EXPECT_EQ(noErr, AdvanceKeyboardFocus(m_Window));
  GetKeyboardFocus(m_Window, &focused);
  EXPECT_EQ(m_View, focused);
  EXPECT_EQ(kWholePart, StandIn_KeyboardFocusPart(m_Window));
  EXPECT_TRUE(m_Probe->everything);

  // Reversing asks the view for its previous part first: it has none, so the text view gets it.
  EXPECT_EQ(noErr, ReverseKeyboardFocus(m_Window));
  GetKeyboardFocus(m_Window, &focused);
  EXPECT_EQ(text, focused);
  EXPECT_EQ(0, m_Probe->focus);

  // An explicit part: the view takes 10 and refuses others.
  EXPECT_EQ(noErr, SetKeyboardFocus(m_Window, m_View, kWholePart));
  EXPECT_EQ(kWholePart, m_Probe->focus);
  // Refusing part 3 fails the call and leaves the window with no focused view at all.
  EXPECT_EQ(errCouldntSetFocus, SetKeyboardFocus(m_Window, m_View, 3));
  GetKeyboardFocus(m_Window, &focused);
  EXPECT_EQ(nullptr, focused);

  // Removing the focused view forgets the focus.
  SetKeyboardFocus(m_Window, text, kControlFocusNextPart);
  HIViewRemoveFromSuperview(text);
  GetKeyboardFocus(m_Window, &focused);
  EXPECT_EQ(nullptr, focused);
}

TEST_F(PPxViewDoersTest, TypedTextReachesTheFocusedView) {
  ShowWindow(m_Window);  // keys go to the user-focus window
  SetKeyboardFocus(m_Window, m_View, kWholePart);
  // The space reaches the probe's text doer and is handled; the 'x' is refused by it and comes
  // back unhandled.
  EXPECT_EQ(noErr, StandIn_PressKey(nullptr, ' ', 0));
  EXPECT_EQ(eventNotHandledErr, StandIn_PressKey(nullptr, 'x', 0));
  EXPECT_EQ(std::vector<UniChar>{' '}, m_Probe->typed);
}

TEST_F(PPxViewDoersTest, DragEventsReachOnlyViewsThatTrackDrags) {
  DragRef drag = nullptr;
  ASSERT_EQ(noErr, NewDrag(&drag));
  m_Probe->events.clear();
  Boolean accept = false;
  EXPECT_EQ(noErr, StandIn_SendControlDragEvent(m_View, kEventControlDragEnter, drag, &accept));
  // The enter doer's answer is carried back through the would-accept flag.
  EXPECT_TRUE(accept);
  StandIn_SendControlDragEvent(m_View, kEventControlDragWithin, drag, &accept);
  EXPECT_FALSE(accept);
  StandIn_SendControlDragEvent(m_View, kEventControlDragLeave, drag, nullptr);
  StandIn_SendControlDragEvent(m_View, kEventControlDragReceive, drag, nullptr);
  const std::vector<UInt32> expected{kEventControlDragEnter, kEventControlDragWithin,
                                     kEventControlDragLeave, kEventControlDragReceive};
  EXPECT_EQ(expected, m_Probe->events);

  // With drag tracking off, the view's drag events are not delivered, so the count stays at the
  // four recorded above.
  SetControlDragTrackingEnabled(m_View, false);
  EXPECT_EQ(eventNotHandledErr,
            StandIn_SendControlDragEvent(m_View, kEventControlDragEnter, drag, &accept));
  EXPECT_EQ(4u, m_Probe->events.size());
  DisposeDrag(drag);
}

}  // namespace

namespace {

class StandInCustomWindowTest : public StandInToolboxTest {};

TEST_F(StandInCustomWindowTest, AViewBasedWindowHasTheViewAsRootAndDragsToTheMouse) {
  HIViewRef root = StandIn_NewView("userpane", CGRectMake(0, 0, 1, 1));
  WindowDefSpec definition{};
  definition.defType = kWindowDefHIView;
  definition.u.rootView = root;
  const Rect bounds{50, 60, 80, 100};
  WindowRef window = nullptr;
  // The view passed in the definition becomes the window's root in place of a standard view tree.
  ASSERT_EQ(noErr, CreateCustomWindow(&definition, kPlainWindowClass, 0, &bounds, &window));
  CFRelease(root);  // the window holds it
  EXPECT_EQ(root, HIViewGetRoot(window));
  HIRect frame = CGRectMake(0, 0, 0, 0);
  HIViewGetFrame(root, &frame);
  // Bounds are top 50, left 60, bottom 80, right 100, so the root is sized 100 - 60 = 40 by 80 -
  // 50 = 30.
  EXPECT_EQ(40, frame.size.width);
  EXPECT_EQ(30, frame.size.height);
  WindowRef other = nullptr;
  // The root view already belongs to the first window, so a second window with it is refused.
  EXPECT_EQ(paramErr, CreateCustomWindow(&definition, kPlainWindowClass, 0, &bounds, &other));

  // Opaque windows render over white, others over transparency.
  EXPECT_EQ(0xFFFFFFFFu, (StandIn_WindowRender(window), StandIn_WindowPixel(window, 1, 1)));
  HIWindowChangeFeatures(window, 0, kWindowIsOpaque);
  EXPECT_EQ(0u, (StandIn_WindowRender(window), StandIn_WindowPixel(window, 1, 1)));

  // Grabbed at (62, 55) and let go at (65, 70): the window moves by (3, 15).
  Point start{};
  start.h = 62;
  start.v = 55;
  Point end{};
  end.h = 65;
  end.v = 70;
  // The mouse is put at the end point before DragWindow, so the drag ends there at once.
  StandIn_SetMouse(end);
  DragWindow(window, start, nullptr);
  Rect moved{0, 0, 0, 0};
  GetWindowBounds(window, kWindowStructureRgn, &moved);
  // 60 + 3 = 63 and 50 + 15 = 65: the window moves by the distance the mouse moved.
  EXPECT_EQ(63, moved.left);
  EXPECT_EQ(65, moved.top);
  DisposeWindow(window);
}

}  // namespace
