// The Mac adapters of the portable controls over stand-in views.
#include "MCTL/MCTL_Controls.h"
#include "UCTL/UCTL_Messages.h"

#include <Carbon/Carbon.h>
#include <StandInTest/Script.h>
#include <StandInTest/CoreFoundation.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
#include <StandInTest/Events.h>
#include <StandInTest/Views.h>

namespace {

constexpr OSType kSig = 0x61646170;  // 'adap'

// Records the messages an adapter broadcasts.
class Listener : public GLIB_MessageTarget {
public:
  // Each adapter is a dispatcher, so one listener registered on several adapters collects all
  // their messages in one order.
  void Listen(GLIB_MessageDispatcher const& dispatcher) {
    dispatcher.Register(
        new GLIB_Callback<Listener, UCTL_ControlClickedMessage>(this, &Listener::Clicked));
    dispatcher.Register(new GLIB_Callback<Listener, UCTL_ControlValueChangedMessage>(
        this, &Listener::ValueChanged));
  }
  void Clicked(UCTL_ControlClickedMessage const& m) {
    // Each click is kept as (control ID signature, portable modifiers).
    clicks.push_back({m.ControlID(), m.Modifiers()});
  }
  void ValueChanged(UCTL_ControlValueChangedMessage const& m) {
    // The value is stored unsigned; a -1 would be recorded wrapped, so tests compare only
    // non-negative values.
    values.push_back({m.ControlID(), static_cast<std::uint32_t>(m.Value())});
  }

  std::vector<std::pair<std::uint32_t, std::uint32_t>> clicks;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> values;
};

// Views in a window, each with a ControlID of signature 'adap'; the test ends with as many CF
// objects, windows and handlers alive as it began with.
class MCTL_ControlsTest : public ::testing::Test {
protected:
  // Event state and script input are cleared and the live CF objects and handlers counted before
  // the window exists, so TearDown can show that nothing the test made outlives it.
  void SetUp() override {
    StandIn_EventsReset();
    StandIn_ScriptInputClear();
    m_CF = StandIn_CFLiveObjectCount();
    m_Handlers = StandIn_EventHandlerLiveCount();
    // Carbon's Rect order is top, left, bottom, right: a window 400 wide and 300 high.
    Rect bounds = {100, 100, 400, 500};
    CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &bounds, &m_Window);
    HIViewFindByID(HIViewGetRoot(m_Window), kHIViewWindowContentID, &m_Content);
  }
  void TearDown() override {
    // Adapters are dropped before the window is disposed and before the counts are compared, so
    // anything they hold is gone by the check.
    m_Adapters.clear();
    DisposeWindow(m_Window);
    StandIn_EventsReset();
    EXPECT_EQ(m_Handlers, StandIn_EventHandlerLiveCount());
    EXPECT_EQ(m_CF, StandIn_CFLiveObjectCount());
  }

  // A view of the kind in the window at (10, 20), 80 x 20.
  HIViewRef AddView(const char* kind, SInt32 number) {
    HIViewRef view = StandIn_NewView(kind, CGRectMake(10, 20, 80, 20));
    const ControlID id = {kSig, number};
    // Messages report this ID's signature, which the tests compare with kSig.
    SetControlID(view, &id);
    HIViewAddSubview(m_Content, view);
    // Released once added, so the content view holds the only reference; the returned pointer
    // stays usable while the window lives, and the CF count balances.
    CFRelease(view);
    return view;
  }

  // An adapter attached to a new view of the kind, kept until the test ends.
  template <class Adapter>
  Adapter& Attached(const char* kind) {
    // A shared_ptr made for the concrete type keeps its deleter when stored as shared_ptr<void>,
    // so each adapter is destroyed as its own class.
    auto adapter = std::make_shared<Adapter>();
    // Every adapter gets number 7; the tests compare only the signature.
    adapter->Attach(AddView(kind, 7));
    m_Adapters.push_back(adapter);
    return *adapter;
  }

  WindowRef m_Window = nullptr;
  HIViewRef m_Content = nullptr;
  std::vector<std::shared_ptr<void>> m_Adapters;
  long m_CF = 0;
  long m_Handlers = 0;
};

TEST_F(MCTL_ControlsTest, CheckBoxesAndSlidersReportEverySetOnce) {
  auto& check = Attached<MCTL_CheckBox>("check");
  auto& slider = Attached<MCTL_Slider>("slider");
  Listener listener;
  listener.Listen(check);
  listener.Listen(slider);
  check.SetControlValue(kUCTL_ButtonOff);    // its value already
  check.SetControlValue(kUCTL_ButtonMixed);  // another
  slider.SetControlValue(0);
  slider.SetControlValue(40);
  using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  // In call order: 0 from the unchanged off box, 2 for mixed, 0 from the slider's unchanged start,
  // 40 for the new value.
  EXPECT_EQ((Pairs{{kSig, 0}, {kSig, 2}, {kSig, 0}, {kSig, 40}}), listener.values);
  EXPECT_EQ(kUCTL_ButtonMixed, check.ControlValue());

  // A click turns a mixed check box on and reports it once.
  listener.values.clear();
  // Clicking a mixed box turns it on, reported as 1.
  StandIn_ClickView(check.GetView(), CGPointMake(1, 1), 0);
  EXPECT_EQ((Pairs{{kSig, 1}}), listener.values);

  // A press in the track brings the thumb there (55% of the way: the thumb's centre travels
  // from 5 to 75 of the 80 wide slider) and reports through the live-tracking procedure.
  EXPECT_EQ(MCTL_Slider::LiveTrackingActionProcedure, GetControlAction(slider.GetView()));
  listener.values.clear();
  // The thumb's centre moves over 70 pixels, and 43.5 - 5 = 38.5 is 55% of them, reported as 55.
  StandIn_ClickView(slider.GetView(), CGPointMake(43.5, 10), 0);
  EXPECT_EQ((Pairs{{kSig, 55}}), listener.values);
}

TEST_F(MCTL_ControlsTest, PopUpsReportRealChangesOnlyAndNothingWhileRebuilt) {
  auto& popup = Attached<MCTL_PopupButton>("popup");
  Listener listener;
  listener.Listen(popup);
  // Rebuilding reports nothing and leaves nothing selected: -1 and empty text.
  popup.SetMenuItems(USTR_StringVector{USTR_String(L"One"), USTR_String(L"Two")});
  EXPECT_TRUE(listener.values.empty());
  EXPECT_EQ(-1, popup.ControlValue());
  EXPECT_EQ(USTR_String(), popup.ControlValueAsText());
  // The first set is a real change and is reported once; the second, unlike a check box, reports
  // nothing.
  popup.SetControlValue(1);
  popup.SetControlValue(1);
  using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  EXPECT_EQ((Pairs{{kSig, 1}}), listener.values);
  EXPECT_EQ(USTR_String(L"Two"), popup.ControlValueAsText());
  // A program that only reflects its state selects silently; the user's next choice is heard.
  popup.SetControlValueSilently(0);
  // Index -1 clears the selection, still without a message.
  popup.SetControlValueSilently(-1);
  EXPECT_EQ((Pairs{{kSig, 1}}), listener.values);
  EXPECT_EQ(-1, popup.ControlValue());
  // After the silent clear, selecting index 1 again is a real change and is heard.
  popup.SetControlValue(1);
  EXPECT_EQ((Pairs{{kSig, 1}, {kSig, 1}}), listener.values);
  popup.SetMenuItemEnabled(0, false);
  // Portable index 0 is menu item 1.
  EXPECT_FALSE(IsMenuItemEnabled(GetControlPopupMenuHandle(popup.GetView()), 1));
  EXPECT_EQ((USTR_StringVector{USTR_String(L"One"), USTR_String(L"Two")}), popup.MenuItems());

  listener.values.clear();
  // An empty list leaves the range 0 to 0 and reports nothing.
  popup.SetMenuItems(USTR_StringVector());
  EXPECT_TRUE(listener.values.empty());
  EXPECT_TRUE(popup.MenuItems().empty());
  EXPECT_EQ(0, GetControl32BitMinimum(popup.GetView()));
  EXPECT_EQ(0, GetControl32BitMaximum(popup.GetView()));
  popup.SetControlTitle(USTR_String(L"Ink"));
  EXPECT_EQ(USTR_String(L"Ink"), popup.ControlTitle());
}

TEST_F(MCTL_ControlsTest, ClicksBroadcastTheSignatureAndConvertedModifiers) {
  auto& push = Attached<MCTL_PushButton>("push");
  auto& icon = Attached<MCTL_IconButton>("icon");
  auto& text = Attached<MCTL_StaticText>("statictext");
  struct Case {
    UInt32 carbon;
    std::uint32_t portable;
  };
  // Carbon modifier flags paired with the portable value expected in the click message; the
  // right-hand keys with caps lock give 0.
  const Case cases[] = {{shiftKey | cmdKey, 5},
                        {optionKey | controlKey, 10},
                        {alphaLock | rightShiftKey | rightOptionKey | rightControlKey, 0}};
  for (HIViewRef view : {push.GetView(), icon.GetView(), text.GetView()}) {
    for (Case const& c : cases) {
      // A fresh listener on all three adapters per case, so exactly one click proves that only the
      // clicked view's adapter broadcast.
      Listener listener;
      listener.Listen(push);
      listener.Listen(icon);
      listener.Listen(text);
      // (2, 2) lies inside every view, so the click hits a part.
      EXPECT_NE(kControlNoPart, StandIn_ClickView(view, CGPointMake(2, 2), c.carbon));
      ASSERT_EQ(1u, listener.clicks.size()) << StandIn_HIViewKind(view);
      EXPECT_EQ(kSig, listener.clicks[0].first);
      EXPECT_EQ(c.portable, listener.clicks[0].second);
    }
  }
}

TEST_F(MCTL_ControlsTest, HitsOfOtherControlsAreLeftAlone) {
  auto& push = Attached<MCTL_PushButton>("push");
  auto& text = Attached<MCTL_StaticText>("statictext");
  Listener listener;
  listener.Listen(push);
  listener.Listen(text);
  // A view with number 8 that no adapter is attached to.
  HIViewRef other = AddView("push", 8);
  for (UInt32 kind : {kEventControlHit, kEventControlHitTest}) {
    for (EventTargetRef target :
         {GetControlEventTarget(push.GetView()), GetControlEventTarget(text.GetView())}) {
      PPx::SysCarbonEvent event;
      event.MakeEvent(kEventClassControl, kind);
      event.SetParameter(kEventParamDirectObject, typeControlRef, other);
      const HIPoint where = {1, 1};
      event.SetParameter(kEventParamMouseLocation, typeHIPoint, where);
      // Each handler sees another control as the direct object and declines, for both hit and hit
      // test.
      EXPECT_EQ(eventNotHandledErr, event.Send(target));
    }
  }
  EXPECT_TRUE(listener.clicks.empty());
}

TEST_F(MCTL_ControlsTest, StaticTextsAreHitInsideTheirFrameOnly) {
  auto& text = Attached<MCTL_StaticText>("statictext");
  struct Case {
    HIPoint where;
    ControlPartCode part;
  };
  const Case cases[] = {{{0, 0}, kControlButtonPart},
                        {{79, 19}, kControlButtonPart},
                        {{80, 5}, kControlNoPart},
                        {{5, -1}, kControlNoPart}};
  for (Case const& c : cases) {
    PPx::SysCarbonEvent hitTest;
    hitTest.MakeEvent(kEventClassControl, kEventControlHitTest);
    hitTest.SetParameter(kEventParamDirectObject, typeControlRef, text.GetView());
    hitTest.SetParameter(kEventParamMouseLocation, typeHIPoint, c.where);
    EXPECT_EQ(noErr, hitTest.Send(GetControlEventTarget(text.GetView())));
    // Preset to -1 so a part that was never written fails the check.
    ControlPartCode part = -1;
    hitTest.GetParameter(kEventParamControlPart, typeControlPartCode, part);
    EXPECT_EQ(c.part, part) << c.where.x << "," << c.where.y;
  }
  text.SetControlText(USTR_String(L"Density"));
  EXPECT_EQ(USTR_String(L"Density"), text.ControlText());
}

TEST_F(MCTL_ControlsTest, GeometryIsTheFrameInTheSuperview) {
  auto& push = Attached<MCTL_PushButton>("push");
  // A negative width does not give a negative extent: the expected rect holds 0 where -5 was
  // asked.
  push.SetControlSize(-5, 20);
  EXPECT_EQ(IMPN_RectT<long>(20, 10, 0, 20), push.ControlBounds());
  HIRect frame = CGRectMake(3.9f, -2.7f, 50.5f, 10.2f);
  HIViewSetFrame(push.GetView(), &frame);
  // Fractional frames are cut toward zero: 3.9 to 3, -2.7 to -2, 50.5 to 50, 10.2 to 10.
  const IMPN_RectT<long> bounds = push.ControlBounds();
  EXPECT_EQ(3, bounds.left);
  EXPECT_EQ(-2, bounds.top);
  EXPECT_EQ(50, bounds.width);
  EXPECT_EQ(10, bounds.height);
  push.MoveControlBy(7, 12);
  EXPECT_EQ(IMPN_RectT<long>(10, 10, 50, 10), push.ControlBounds());
  push.MoveControlTo(0, 0);
  EXPECT_EQ(IMPN_RectT<long>(0, 0, 50, 10), push.ControlBounds());
  push.SetControlVisible(false);
  EXPECT_FALSE(push.IsControlVisible());
  push.SetControlEnabled(false);
  EXPECT_FALSE(push.IsControlEnabled());
  push.RefreshControl();
  // One refresh makes exactly one display request.
  EXPECT_EQ(1, StandIn_HIViewDisplayRequests(push.GetView()));

  auto& progress = Attached<MCTL_ProgressBar>("progress");
  progress.SetControlRange(0, 100);
  progress.SetControlValue(30);
  progress.SetControlIndeterminate(true);
  // Turning on indeterminate leaves the stored value and range as set.
  EXPECT_EQ(30, progress.ControlValue());
  EXPECT_EQ(100, progress.ControlMaxValue());
}

// These adapters are never attached, so each call meets the missing-view guard.
TEST_F(MCTL_ControlsTest, UnattachedAdaptersDoNothingAndAnswerNeutralValues) {
  MCTL_CheckBox check;
  MCTL_PopupButton popup;
  MCTL_Slider slider;
  MCTL_ProgressBar progress;
  MCTL_StaticText text;
  MCTL_PushButton push;
  Listener listener;
  listener.Listen(check);
  listener.Listen(slider);
  check.SetControlValue(kUCTL_ButtonOn);
  check.SetControlText(USTR_String(L"x"));
  slider.SetControlValue(0);
  slider.SetControlRange(1, 5);
  popup.SetMenuItems(USTR_StringVector{USTR_String(L"a")});
  popup.SetControlValue(0);
  progress.SetControlIndeterminate(true);
  text.SetControlText(USTR_String(L"y"));
  push.SetControlSize(10, 10);
  push.MoveControlBy(1, 1);
  push.SetControlVisible(true);
  push.SetControlEnabled(true);
  push.RefreshControl();
  // The check box's set would broadcast when attached; unattached, the guard returns before any
  // message.
  EXPECT_TRUE(listener.values.empty());
  EXPECT_EQ(kUCTL_ButtonOff, check.ControlValue());
  EXPECT_EQ(0, slider.ControlValue());
  EXPECT_EQ(0, popup.ControlValue());
  EXPECT_TRUE(popup.MenuItems().empty());
  EXPECT_EQ(USTR_String(), text.ControlText());
  // An unattached push button answers an empty rect and reports itself hidden and disabled, even
  // after being told otherwise.
  EXPECT_EQ(IMPN_RectT<long>(), push.ControlBounds());
  EXPECT_FALSE(push.IsControlVisible());
  EXPECT_FALSE(push.IsControlEnabled());
}

}  // namespace
