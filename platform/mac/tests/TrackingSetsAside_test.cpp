// What comes for the program while a loop tracks the user's hand (a menu open, a button, a box or
// a frame held, a drag): a window manager's requests and the documents a second start hands over
// wait until the tracking ends, and then reach the program, as a Mac delivers them.
#include "StandInToolboxTest.h"

#include <HIToolbox/Drag.h>
#include <HIToolbox/Events.h>
#include <HIToolbox/StandInInput.h>
#include <HIToolbox/StandInScreen.h>

#include <TempFolder.h>

#include <fstream>
#include <functional>
#include <string>
#include <StandInTest/Script.h>

namespace {

const char kTrackedNib[] = R"(window "Tracked"
  class document
  attributes close resizable compositing
  bounds 100 50 400 450
  view push
    id 'push' 1
    frame 10 10 80 20
    title "OK"
  end
  view slider
    id 'slid' 2
    frame 10 40 110 20
  end
  view popup
    id 'popu' 3
    frame 10 70 120 20
    item "One"
    item "Two"
  end
  view browser
    id 'brow' 4
    frame 0 100 300 60
    column 'name' "Name" text 120
  end
end
)";

constexpr OSType kPush = 0x70757368;  // 'push'
constexpr OSType kSlid = 0x736c6964;  // 'slid'
constexpr OSType kPopu = 0x706f7075;  // 'popu'
constexpr OSType kBrow = 0x62726f77;  // 'brow'

// What reached the program, and whether a tracking loop still ran when it did.
struct SetAsideSeen {
  bool tracking = false;
  int documentsOpened = 0;
  int closesAsked = 0;
  bool arrivedWhileTracking = false;
  int untrackedReleases = 0;  // releases no tracking loop took
};

OSErr SeeOpenedDocuments(const AppleEvent*, AppleEvent*, SRefCon refcon) {
  auto* seen = reinterpret_cast<SetAsideSeen*>(refcon);
  ++seen->documentsOpened;
  seen->arrivedWhileTracking = seen->arrivedWhileTracking || seen->tracking;
  return noErr;
}

OSStatus SeeCloseAsked(EventHandlerCallRef, EventRef, void* data) {
  auto* seen = static_cast<SetAsideSeen*>(data);
  ++seen->closesAsked;
  seen->arrivedWhileTracking = seen->arrivedWhileTracking || seen->tracking;
  return noErr;  // the window stays: the test disposes of it
}

OSStatus SeeUntrackedRelease(EventHandlerCallRef, EventRef, void* data) {
  ++static_cast<SetAsideSeen*>(data)->untrackedReleases;
  return eventNotHandledErr;
}

class TrackingSetsAsideTest : public StandInNibTest {
protected:
  void SetUp() override {
    StandInNibTest::SetUp();
    WriteNib("Tracked", kTrackedNib);
    std::ofstream(m_Document) << "plate";
    AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments, SeeOpenedDocuments,
                          reinterpret_cast<SRefCon>(&m_Seen), false);
    CreateNewMenu(1, 0, &m_Bar);
    CreateNewMenu(2, 0, &m_View);
    SetMenuTitleWithCFString(m_View, CFSTR("View"));
    AppendMenuItemTextWithCFString(m_View, CFSTR("Zoom In"), 0, 0, nullptr);
    AppendMenuItemTextWithCFString(m_Bar, CFSTR(""), 0, 0, nullptr);
    SetMenuItemHierarchicalMenu(m_Bar, 1, m_View);
    SetRootMenu(m_Bar);
    const EventTypeSpec release{kEventClassMouse, kEventMouseUp};
    InstallEventHandler(GetApplicationEventTarget(), SeeUntrackedRelease, 1, &release, &m_Seen,
                        &m_ReleaseHandler);
  }
  void TearDown() override {
    RemoveEventHandler(m_ReleaseHandler);
    SetRootMenu(nullptr);
    DisposeMenu(m_View);
    DisposeMenu(m_Bar);
    AERemoveEventHandler(kCoreEventClass, kAEOpenDocuments, SeeOpenedDocuments, false);
    StandInNibTest::TearDown();
  }

  static WindowRef Tracked() {
    IBNibRef nib = nullptr;
    WindowRef window = nullptr;
    EXPECT_EQ(noErr, CreateNibReference(CFSTR("Tracked"), &nib));
    EXPECT_EQ(noErr, CreateWindowFromNib(nib, CFSTR("Tracked"), &window));
    DisposeNibReference(nib);
    ShowWindow(window);
    return window;
  }

  static HIViewRef ViewOf(WindowRef window, OSType signature, SInt32 id) {
    const HIViewID viewID = {signature, id};
    HIViewRef view = nullptr;
    HIViewFindByID(HIViewGetRoot(window), viewID, &view);
    return view;
  }

  // A point of a view (from its top left) on the screen.
  static CGPoint OnScreen(HIViewRef view, CGFloat x, CGFloat y) {
    HIPoint point = CGPointMake(x, y);
    HIViewConvertPoint(&point, view, nullptr);
    Rect content{};
    GetWindowBounds(HIViewGetWindow(view), kWindowContentRgn, &content);
    return CGPointMake(content.left + point.x, content.top + point.y);
  }

  static StandIn_Input Input(StandIn_InputKind kind, CGPoint where = CGPointMake(0, 0)) {
    StandIn_Input input;
    input.kind = kind;
    input.global = where;
    return input;
  }

  TempFolder m_Folder{"set_aside"};
  std::string m_Document = m_Folder.Path() + "/plate.krx";
  SetAsideSeen m_Seen;
  MenuRef m_Bar = nullptr;
  MenuRef m_View = nullptr;
  EventHandlerRef m_ReleaseHandler = nullptr;
};

TEST_F(TrackingSetsAsideTest, RequestsAndDocumentsThatComeWhileALoopTracksArriveOnceItEnds) {
  auto press = [](CGPoint where) {
    StandIn_DeliverInput(Input(StandIn_InputKind::MouseDown, where));
  };
  struct Case {
    const char* loop;
    // Starts the loop on the window in front, which the other stands behind.
    std::function<void(WindowRef)> run;
  };
  const Case cases[] = {
      {"the menu bar's menus",
       [&](WindowRef) {
         const HIRect title = StandIn_MenuBarTitleBounds(1);
         press(CGPointMake(CGRectGetMidX(title), CGRectGetMidY(title)));
       }},
      {"a pop-up button's menu",
       [&](WindowRef front) { press(OnScreen(ViewOf(front, kPopu, 3), 20, 10)); }},
      {"a push button held",
       [&](WindowRef front) { press(OnScreen(ViewOf(front, kPush, 1), 20, 10)); }},
      {"a slider's thumb",
       [&](WindowRef front) { press(OnScreen(ViewOf(front, kSlid, 2), 5, 10)); }},
      {"the Data Browser's header",
       [&](WindowRef front) { press(OnScreen(ViewOf(front, kBrow, 4), 30, 5)); }},
      {"the close box (TrackBox)",
       [&](WindowRef front) {
         Rect frame{};
         GetWindowBounds(front, kWindowStructureRgn, &frame);
         press(CGPointMake(frame.left + 14, frame.top + kStandInTitleBarHeight / 2));
       }},
      {"the grow box (TrackGrow)",
       [&](WindowRef front) {
         Rect content{};
         GetWindowBounds(front, kWindowContentRgn, &content);
         press(CGPointMake(content.right - 4, content.bottom - 4));
       }},
      {"the title bar (DragWindow)",
       [&](WindowRef front) {
         Rect frame{};
         GetWindowBounds(front, kWindowStructureRgn, &frame);
         press(CGPointMake(frame.left + 200, frame.top + kStandInTitleBarHeight / 2));
       }},
      {"a drag (TrackDrag)",
       [](WindowRef) {
         DragRef drag = nullptr;
         ASSERT_EQ(noErr, NewDrag(&drag));
         TrackDrag(drag, nullptr, nullptr);
         DisposeDrag(drag);
       }},
      {"TrackMouseLocation",
       [](WindowRef) {
         Point where{};
         MouseTrackingResult result = 0;
         TrackMouseLocation(nullptr, &where, &result);
       }},
      {"WaitMouseMoved",
       [](WindowRef) {
         WaitMouseMoved(Point{300, 300});
       }},
  };
  for (const Case& c : cases) {
    WindowRef behind = Tracked();
    WindowRef front = Tracked();
    ASSERT_TRUE(IsWindowActive(front)) << c.loop;
    EventHandlerRef closeHandler = nullptr;
    const EventTypeSpec close{kEventClassWindow, kEventWindowClose};
    InstallEventHandler(GetWindowEventTarget(behind), SeeCloseAsked, 1, &close, &m_Seen,
                        &closeHandler);
    m_Seen = SetAsideSeen();
    // While the loop tracks, a second start hands over a document and a window manager asks for
    // the window behind to be activated and closed; then the mouse is released off every window.
    StandIn_Input documents = Input(StandIn_InputKind::OpenDocuments);
    documents.documents = {m_Document};
    StandIn_ScriptInput(documents);
    for (StandIn_InputKind kind :
         {StandIn_InputKind::WindowActivate, StandIn_InputKind::WindowClose}) {
      StandIn_Input request = Input(kind);
      request.window = behind;
      StandIn_ScriptInput(request);
    }
    StandIn_ScriptInput(Input(StandIn_InputKind::MouseUp, CGPointMake(900, 700)));
    m_Seen.tracking = true;
    c.run(front);
    m_Seen.tracking = false;
    RunApplicationEventLoop();  // the script is used up: the loop ends once idle
    EXPECT_EQ(1, m_Seen.documentsOpened) << c.loop;
    EXPECT_EQ(1, m_Seen.closesAsked) << c.loop;
    EXPECT_TRUE(IsWindowActive(behind)) << c.loop;
    EXPECT_FALSE(m_Seen.arrivedWhileTracking) << c.loop;
    EXPECT_EQ(0, m_Seen.untrackedReleases) << c.loop;  // the loop tracked until the release
    RemoveEventHandler(closeHandler);
    StandIn_ScriptInputClear();
    DisposeWindow(front);
    DisposeWindow(behind);
  }
}

}  // namespace
