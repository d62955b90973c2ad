// The program goes on while a modal loop waits for the user: whatever the loop (an alert, the
// menus, a button or a window frame held, the colour picker, mouse tracking), due timers fire and
// posted events, from this thread or another, are delivered; a timer whose procedure runs the loop
// is not fired again inside it.
#include "StandInRoutingTest.h"

#include <HIServices/ColorPicker.h>
#include <HIToolbox/Events.h>
#include <HIToolbox/StandInScreen.h>

#include <functional>
#include <thread>
#include <StandInTest/Events.h>
#include <StandInTest/Dialogs.h>
#include <StandInTest/Script.h>

namespace {

constexpr UInt32 kTickCommand = 0x5469636b;  // 'Tick'
constexpr UInt16 kReturnKey = 36;

OSStatus PostTick() {
  EventRef event = nullptr;
  OSStatus status = CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess,
                                GetCurrentEventTime(), kEventAttributeNone, &event);
  if (status != noErr)
    return status;
  HICommand command{};
  command.commandID = kTickCommand;
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command);
  status = PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
  ReleaseEvent(event);
  return status;
}

// What went on while a loop waited.
struct Activity {
  int firings = 0;
  int ticks = 0;
  int depth = 0;    // of the timer's procedure, now
  int deepest = 0;  // the most it reached
  std::function<void()> onFirstFiring;
  std::function<void()> onTick;
};

void CountFiring(EventLoopTimerRef, void* data) {
  auto& activity = *static_cast<Activity*>(data);
  ++activity.depth;
  activity.deepest = std::max(activity.deepest, activity.depth);
  if (++activity.firings == 1 && activity.onFirstFiring)
    activity.onFirstFiring();
  --activity.depth;
}

OSStatus CountTick(EventHandlerCallRef, EventRef event, void* data) {
  HICommand command{};
  GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                    &command);
  if (command.commandID != kTickCommand)
    return eventNotHandledErr;
  auto& activity = *static_cast<Activity*>(data);
  ++activity.ticks;
  if (activity.onTick)
    activity.onTick();
  return noErr;
}

DialogRef NewAlert() {
  DialogRef alert = nullptr;
  CreateStandardAlert(kAlertNoteAlert, CFSTR("Message"), nullptr, nullptr, &alert);
  return alert;
}

DialogItemIndex RunAlert() {
  DialogItemIndex hit = 0;
  RunStandardAlert(NewAlert(), nullptr, &hit);
  return hit;
}

class ModalLoopsTest : public StandInRoutingTest {
protected:
  void SetUp() override {
    StandInRoutingTest::SetUp();
    const EventTypeSpec process{kEventClassCommand, kEventCommandProcess};
    InstallEventHandler(GetApplicationEventTarget(), &CountTick, 1, &process, &m_Activity,
                        &m_TickHandler);
    CreateNewMenu(1, 0, &m_Bar);
    CreateNewMenu(2, 0, &m_File);
    SetMenuTitleWithCFString(m_File, CFSTR("File"));
    AppendMenuItemTextWithCFString(m_File, CFSTR("Open"), 0, 0, nullptr);
    AppendMenuItemTextWithCFString(m_Bar, CFSTR(""), 0, 0, nullptr);
    SetMenuItemHierarchicalMenu(m_Bar, 1, m_File);
    SetRootMenu(m_Bar);
  }
  void TearDown() override {
    if (m_Timer)
      RemoveEventLoopTimer(m_Timer);
    RemoveEventHandler(m_TickHandler);
    SetRootMenu(nullptr);
    DisposeMenu(m_File);
    DisposeMenu(m_Bar);
    StandInRoutingTest::TearDown();
  }

  // A timer every tenth of a second from now on.
  void StartTimer() {
    InstallEventLoopTimer(GetMainEventLoop(), 0.1, 0.1, &CountFiring, &m_Activity, &m_Timer);
  }

  static void Script(StandIn_InputKind kind, CGPoint where) {
    StandIn_Input input;
    input.kind = kind;
    input.global = where;
    StandIn_ScriptInput(input);
  }
  static void ScriptKey(UInt16 keyCode, UniChar character) {
    StandIn_Input input;
    input.kind = StandIn_InputKind::KeyDown;
    input.keyCode = keyCode;
    input.character = character;
    StandIn_ScriptInput(input);
  }

  Activity m_Activity;
  EventLoopTimerRef m_Timer = nullptr;
  EventHandlerRef m_TickHandler = nullptr;
  MenuRef m_Bar = nullptr;
  MenuRef m_File = nullptr;
};

TEST_F(ModalLoopsTest, TimersFireAndPostedEventsArriveWhileEveryKindOfLoopWaits) {
  WindowRef window = Make(kDocumentWindowClass, Rect{100, 100, 300, 400});
  AddView(window, "push", CGRectMake(20, 20, 80, 20));
  const HIRect title = StandIn_MenuBarTitleBounds(1);
  const CGPoint menuTitle = CGPointMake(CGRectGetMidX(title), CGRectGetMidY(title));
  const CGPoint button = CGPointMake(100 + 60, 100 + 30);
  const CGPoint titleBar = CGPointMake(250, 100 - kStandInTitleBarHeight / 2);
  const CGPoint growBox = CGPointMake(400 - 4, 300 - 4);
  auto press = [](CGPoint where) {
    StandIn_Input input;
    input.kind = StandIn_InputKind::MouseDown;
    input.global = where;
    StandIn_DeliverInput(input);
  };

  struct Case {
    const char* loop;
    std::function<void()> scriptEnd;  // the input that ends the loop, after the user's pause
    std::function<void()> run;
  };
  const Case cases[] = {
      {"an alert", [] { ScriptKey(kReturnKey, '\r'); }, [] { EXPECT_EQ(1, RunAlert()); }},
      {"the menu bar's menus", [] { ScriptKey(kVK_Escape, 0x1B); }, [&] { press(menuTitle); }},
      {"a push button held", [&] { Script(StandIn_InputKind::MouseUp, button); },
       [&] { press(button); }},
      {"a window dragged by its title", [&] { Script(StandIn_InputKind::MouseUp, titleBar); },
       [&] { press(titleBar); }},
      {"the grow box held", [&] { Script(StandIn_InputKind::MouseUp, growBox); },
       [&] { press(growBox); }},
      {"the colour picker", [] { ScriptKey(kVK_Escape, 0x1B); },
       [] {
         const unsigned char prompt[] = {0};
         const RGBColor red{0xFFFF, 0, 0};
         RGBColor chosen{};
         EXPECT_FALSE(GetColor(Point{-1, -1}, prompt, &red, &chosen));
       }},
      {"mouse tracking", [&] { Script(StandIn_InputKind::MouseUp, button); },
       [] {
         Point where{};
         MouseTrackingResult result = 0;
         TrackMouseLocation(nullptr, &where, &result);
         EXPECT_EQ(kMouseTrackingMouseUp, result);
       }},
  };
  for (const Case& c : cases) {
    m_Activity = Activity();
    m_Activity.onFirstFiring = [] { PostTick(); };
    StartTimer();
    PostTick();  // posted just before the loop began
    StandIn_ScriptPause(1.0);
    c.scriptEnd();
    const EventTime start = GetCurrentEventTime();
    c.run();
    EXPECT_GE(GetCurrentEventTime() - start, 1.0) << c.loop;
    // Nothing but the loop ran the timers and the queue here.
    EXPECT_GE(m_Activity.firings, 9) << c.loop;
    EXPECT_LE(m_Activity.firings, 11) << c.loop;
    EXPECT_EQ(2, m_Activity.ticks) << c.loop;
    EXPECT_EQ(0, StandIn_QueuedEventCount()) << c.loop;
    RemoveEventLoopTimer(std::exchange(m_Timer, nullptr));
    StandIn_ScriptInputClear();
  }
}

TEST_F(ModalLoopsTest, ATimerThatRunsAnAlertIsNotFiredAgainInsideItWhileOthersAre) {
  Activity other;
  EventLoopTimerRef otherTimer = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 0.25, 0.25, &CountFiring, &other, &otherTimer);
  DialogItemIndex hit = 0;
  m_Activity.onFirstFiring = [&hit] { hit = RunAlert(); };
  StartTimer();
  StandIn_ScriptPause(1.5);  // the user reads the alert
  ScriptKey(kReturnKey, '\r');
  StandIn_AdvanceClock(0.1);
  EXPECT_EQ(1, hit);
  EXPECT_EQ(1, m_Activity.firings);
  EXPECT_EQ(1, m_Activity.deepest);
  EXPECT_GE(other.firings, 5);  // 0.25 to 1.5 while the alert waited
  // Once the alert is answered the timer goes on from its next time.
  StandIn_AdvanceClock(0.3);
  EXPECT_GE(m_Activity.firings, 2);
  RemoveEventLoopTimer(otherTimer);
}

TEST_F(ModalLoopsTest, AnEventPostedByAnotherThreadReachesTheProgramWhileAnAlertWaits) {
  // The user would take a long while; the posted event's handler gives the answer instead, so
  // the alert ends only once the event was delivered during its wait.
  StandIn_UseLiveClock(true);
  StandIn_ScriptPause(600);
  bool alertUp = false;
  m_Activity.onTick = [&alertUp] {
    alertUp = StandIn_AlertLiveCount() > 0;
    StandIn_ScriptInputClear();
    ScriptKey(kReturnKey, '\r');
  };
  std::thread poster([] { PostTick(); });
  const DialogItemIndex hit = RunAlert();
  poster.join();
  StandIn_UseLiveClock(false);
  EXPECT_EQ(1, m_Activity.ticks);
  EXPECT_TRUE(alertUp);
  EXPECT_EQ(1, hit);
}

}  // namespace
