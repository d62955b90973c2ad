// Windows of the stand-in: layers, activation, the user focus, sheets, window parts and the
// window events, seen through PowerPlant X's window doers.
#include "StandInRoutingTest.h"

#include <PPx/PPxWindowDoers.h>

#include <functional>
#include <map>
#include <string>

namespace {

// Records the window events of one window as text ("A", "D", "B8", "Z", ...).
class WindowLog : public PPx::WindowActivatedDoer,
                  public PPx::WindowDeactivatedDoer,
                  public PPx::WindowBoundsChangedDoer,
                  public PPx::WindowGetMinimumSizeDoer,
                  public PPx::WindowResizeCompletedDoer {
public:
  // Installs all five doers on the one window's event target. The log string belongs to the
  // fixture and must outlive this object. Each logging handler appends a letter, the one-character
  // name and a space, so "A1 D1 " reads as the activation and then the deactivation of window 1.
  WindowLog(WindowRef window, char name, std::string* log) : m_Name(name), m_Log(log) {
    EventTargetRef target = GetWindowEventTarget(window);
    WindowActivatedDoer::Install(target);
    WindowDeactivatedDoer::Install(target);
    WindowBoundsChangedDoer::Install(target);
    WindowGetMinimumSizeDoer::Install(target);
    WindowResizeCompletedDoer::Install(target);
  }
  // The public fields are written by the bounds-changed handler and set by a test, so a test can
  // read what the last bounds change reported and choose the minimum width to answer.
  UInt32 lastAttributes = 0;
  Rect lastBounds{0, 0, 0, 0};
  short minimumWidth = 0;  // answered when not 0

protected:
  OSStatus DoWindowActivated(PPx::SysCarbonEvent&, WindowRef) override {
    *m_Log += std::string("A") + m_Name + " ";
    return noErr;
  }
  OSStatus DoWindowDeactivated(PPx::SysCarbonEvent&, WindowRef) override {
    *m_Log += std::string("D") + m_Name + " ";
    return noErr;
  }
  // Records the attributes and the current rectangle, then returns eventNotHandledErr so that
  // later handlers and the standard handling still see the change.
  OSStatus DoWindowBoundsChanged(PPx::SysCarbonEvent&, WindowRef, UInt32 attributes, const Rect&,
                                 const Rect&, const Rect& current) override {
    lastAttributes = attributes;
    lastBounds = current;
    return eventNotHandledErr;
  }
  // A zero width declines the event and leaves the window's own minimum in force. Otherwise only
  // size.h is set, so the minimum height stays as the event already held it.
  OSStatus DoWindowGetMinimumSize(PPx::SysCarbonEvent&, WindowRef, Point& size) override {
    if (minimumWidth == 0)
      return eventNotHandledErr;
    size.h = minimumWidth;
    return noErr;
  }
  OSStatus DoWindowResizeCompleted(PPx::SysCarbonEvent&, WindowRef) override {
    *m_Log += std::string("R") + m_Name + " ";
    return noErr;
  }

private:
  char m_Name;
  std::string* m_Log;
};

class WindowLayersTest : public StandInRoutingTest {
protected:
  // The window is made hidden and its log is attached before any ShowWindow, so the activation
  // caused by showing it is already recorded. Names must be unique within a test: emplace keeps
  // the first entry for a repeated key and discards the new log.
  WindowRef Logged(char name, WindowClass windowClass, Rect content, bool show = false) {
    WindowRef window = Make(windowClass, content, false);
    m_Logs.emplace(name, std::make_unique<WindowLog>(window, name, &m_Log));
    if (show)
      ShowWindow(window);
    return window;
  }
  // Swapping empties the shared log, so each check sees only the events since the previous take.
  std::string TakeLog() {
    std::string log;
    log.swap(m_Log);
    return log;
  }
  // Destroys every WindowLog before the base class's TearDown runs.
  void TearDown() override {
    m_Logs.clear();
    StandInRoutingTest::TearDown();
  }

  std::string m_Log;
  std::map<char, std::unique_ptr<WindowLog>> m_Logs;
};

// The steps are cumulative: each one runs on the state the previous steps left, so reordering them
// changes every later expectation.
TEST_F(WindowLayersTest, ActivationFollowsTheFrontWindowThatDoesNotFloat) {
  WindowRef doc1 = Logged('1', kDocumentWindowClass, Rect{100, 100, 300, 400});
  WindowRef doc2 = Logged('2', kDocumentWindowClass, Rect{120, 120, 320, 420});
  WindowRef palette = Logged('P', kFloatingWindowClass, Rect{100, 600, 200, 700});
  WindowRef sheet = Logged('S', kSheetWindowClass, Rect{0, 0, 100, 200});
  WindowRef alert = Logged('X', kMovableAlertWindowClass, Rect{200, 200, 300, 500});
  struct Step {
    const char* what;
    std::function<void()> action;
    const char* log;
    WindowRef front;
    WindowRef frontNonFloating;
    WindowRef focus;
  };
  // Floating windows and sheets never log A or D here: showing the palette leaves doc1 active, and
  // the sheet takes the front non-floating place and the focus while its parent logs nothing. Only
  // the movable alert deactivates doc1, and hiding it returns activation to doc1 with the focus
  // back on the sheet.
  const Step steps[] = {
      {"nothing shown", [] {}, "", nullptr, nullptr, nullptr},
      {"first document", [&] { ShowWindow(doc1); }, "A1 ", doc1, doc1, doc1},
      {"palette floats above", [&] { ShowWindow(palette); }, "", palette, doc1, doc1},
      {"second document", [&] { ShowWindow(doc2); }, "D1 A2 ", palette, doc2, doc2},
      {"selecting the first", [&] { SelectWindow(doc1); }, "D2 A1 ", palette, doc1, doc1},
      {"a sheet keeps its parent active", [&] { ShowSheetWindow(sheet, doc1); }, "", palette, sheet,
       sheet},
      {"selecting the sheet selects its parent", [&] { SelectWindow(sheet); }, "", palette, sheet,
       sheet},
      {"an alert above all", [&] { ShowWindow(alert); }, "D1 AX ", alert, alert, alert},
      {"the alert goes", [&] { HideWindow(alert); }, "DX A1 ", palette, sheet, sheet},
      {"the sheet goes", [&] { HideSheetWindow(sheet); }, "", palette, doc1, doc1},
      {"hiding the front activates the next", [&] { HideWindow(doc1); }, "D1 A2 ", palette, doc2,
       doc2},
      {"a hidden palette is no front", [&] { HideWindow(palette); }, "", doc2, doc2, doc2},
      {"the last goes", [&] { HideWindow(doc2); }, "D2 ", nullptr, nullptr, nullptr},
  };
  // Each step's log delta is checked before the three front and focus queries, and the step's text
  // labels any failure.
  for (const Step& step : steps) {
    step.action();
    EXPECT_EQ(step.log, TakeLog()) << step.what;
    EXPECT_EQ(step.front, FrontWindow()) << step.what;
    EXPECT_EQ(step.frontNonFloating, FrontNonFloatingWindow()) << step.what;
    EXPECT_EQ(step.focus, GetUserFocusWindow()) << step.what;
  }
}

// The log for '1' is erased and the parent is removed from m_Windows before DisposeWindow, so
// neither the log nor the fixture's own cleanup refers to the disposed window.
TEST_F(WindowLayersTest, DisposingTheParentOfAShownSheetLeavesNothingDangling) {
  WindowRef parent = Logged('1', kDocumentWindowClass, Rect{100, 100, 300, 400}, true);
  WindowRef other = Logged('2', kDocumentWindowClass, Rect{120, 120, 320, 420}, true);
  SelectWindow(parent);
  WindowRef sheet = Make(kSheetWindowClass, Rect{0, 0, 100, 200}, false);
  ASSERT_EQ(noErr, ShowSheetWindow(sheet, parent));
  TakeLog();
  m_Logs.erase('1');
  m_Windows.erase(std::find(m_Windows.begin(), m_Windows.end(), parent));
  DisposeWindow(parent);
  // Starting from the old parent means a null result proves GetSheetWindowParent wrote the answer.
  WindowRef left = parent;
  EXPECT_EQ(noErr, GetSheetWindowParent(sheet, &left));
  EXPECT_EQ(nullptr, left);
  EXPECT_FALSE(IsWindowVisible(sheet));
  EXPECT_EQ("A2 ", TakeLog());
  EXPECT_EQ(other, GetUserFocusWindow());
  // The orphaned sheet has no parent to select, so the other document keeps the input.
  SelectWindow(sheet);  // no parent to reach any more
  EXPECT_EQ(other, ActiveNonFloatingWindow());
}

// With content at top 100, the structure begins at v 78, so v 85 lies in the title bar. Along it,
// h 110, 130 and 150 (offsets 10, 30 and 50 from the left edge at 100) are the close, collapse and
// zoom boxes. Point h 395, v 295 lies just inside the bottom-right corner of the content, at the
// grow box.
TEST_F(WindowLayersTest, FindWindowNamesThePartsAndSkipsWindowsThatIgnoreClicks) {
  // Content 100..300 x 100..400: the structure begins 22 higher with the title bar.
  WindowRef doc = Make(kDocumentWindowClass, Rect{100, 100, 300, 400});
  WindowRef hidden = Make(kDocumentWindowClass, Rect{100, 500, 300, 700}, false);
  WindowRef overlay = Make(kOverlayWindowClass, Rect{150, 150, 200, 200}, true,
                           kWindowIgnoreClicksAttribute | kWindowHideOnSuspendAttribute);
  (void)hidden;
  (void)overlay;
  struct Case {
    short h, v;
    WindowPartCode part;
    WindowRef window;
  };
  const Case cases[] = {
      {10, 5, inMenuBar, nullptr}, {50, 50, inDesk, nullptr},     {200, 85, inDrag, doc},
      {110, 85, inGoAway, doc},    {130, 85, inCollapseBox, doc}, {150, 85, inZoomOut, doc},
      {200, 200, inContent, doc},  {170, 170, inContent, doc},   // the overlay lets it through
      {395, 295, inGrow, doc},     {600, 200, inDesk, nullptr},  // a hidden window is no hit
  };
  for (const Case& c : cases) {
    // The non-null sentinel makes every expected nullptr prove that FindWindow cleared the window.
    WindowRef found = reinterpret_cast<WindowRef>(1);
    // Cases are written as h,v, but Point's fields are vertical first, hence {c.v, c.h}.
    EXPECT_EQ(c.part, FindWindow(Point{c.v, c.h}, &found)) << c.h << "," << c.v;
    EXPECT_EQ(c.window, found) << c.h << "," << c.v;
  }
}

// Both documents share the same bounds, so only the ordering and the activation decide which one
// is in front.
TEST_F(WindowLayersTest, ACollapsedWindowStepsBackAndLeavesTheInputToTheNextOne) {
  WindowRef back = Logged('1', kDocumentWindowClass, Rect{100, 100, 300, 400}, true);
  WindowRef front = Logged('2', kDocumentWindowClass, Rect{100, 100, 300, 400}, true);
  SelectWindow(front);
  TakeLog();

  CollapseWindow(front, true);
  EXPECT_EQ(back, FrontWindow());
  EXPECT_EQ(back, ActiveNonFloatingWindow());
  EXPECT_FALSE(IsWindowActive(front));
  EXPECT_EQ("D2 A1 ", TakeLog());
  SelectWindow(front);  // brought forward, still collapsed: the other keeps the input
  EXPECT_EQ(back, ActiveNonFloatingWindow());

  CollapseWindow(front, false);
  EXPECT_EQ(front, FrontWindow());
  EXPECT_EQ(front, ActiveNonFloatingWindow());
  EXPECT_EQ("D1 A2 ", TakeLog());

  // With every window collapsed, the front one takes the commands again.
  CollapseWindow(back, true);
  CollapseWindow(front, true);
  // The expected window is back: front, collapsed last, steps behind it, and with no expanded
  // window left the window in front takes the input.
  EXPECT_EQ(back, ActiveNonFloatingWindow());
}

TEST_F(WindowLayersTest, MovesCollapsesZoomsAndResizesSendTheirEvents) {
  WindowRef doc = Logged('1', kDocumentWindowClass, Rect{100, 100, 300, 400}, true);
  WindowLog& log = *m_Logs.at('1');
  TakeLog();

  // MoveWindowStructure takes h 50 and v 60, and the reported top of 60 shows the event's current
  // rectangle is the structure bounds.
  EXPECT_EQ(noErr, MoveWindowStructure(doc, 50, 60));
  EXPECT_EQ(kWindowBoundsChangeOriginChanged, log.lastAttributes);
  EXPECT_EQ(60, log.lastBounds.top);

  UInt32 collapsed = 0;
  // The lambda captures nothing, so it converts to a plain handler function. It stores the last
  // event kind through data and declines the event, so collapsing and zooming still happen.
  auto count = [](EventHandlerCallRef, EventRef event, void* data) -> OSStatus {
    *static_cast<UInt32*>(data) = GetEventKind(event);
    return eventNotHandledErr;
  };
  const EventTypeSpec types[] = {{kEventClassWindow, kEventWindowCollapsed},
                                 {kEventClassWindow, kEventWindowExpanded},
                                 {kEventClassWindow, kEventWindowZoomed}};
  EventHandlerRef handler = nullptr;
  InstallEventHandler(GetWindowEventTarget(doc), count, 3, types, &collapsed, &handler);
  CollapseWindow(doc, true);
  EXPECT_EQ(kEventWindowCollapsed, collapsed);
  CollapseWindow(doc, false);
  EXPECT_EQ(kEventWindowExpanded, collapsed);

  // A click in the collapse box rolls the window up to its title bar, a second one down again.
  Rect structure;
  GetWindowBounds(doc, kWindowStructureRgn, &structure);
  // Offset 30 from the structure's left edge and 5 below its top is the collapse box, matching the
  // FindWindow cases.
  EXPECT_EQ(noErr, Click(structure.left + 30, structure.top + 5));
  EXPECT_EQ(kEventWindowCollapsed, collapsed);
  EXPECT_TRUE(IsWindowCollapsed(doc));
  // Once the window is rolled up to its title bar, 40 below the structure top is outside the
  // window.
  WindowRef under = doc;
  EXPECT_EQ(inDesk, FindWindow(Point{static_cast<short>(structure.top + 40),
                                     static_cast<short>(structure.left + 30)},
                               &under));
  // Moving the clock forward keeps the second click from counting as a double click.
  StandIn_AdvanceClock(1);  // no double click
  EXPECT_EQ(noErr, Click(structure.left + 30, structure.top + 5));
  EXPECT_EQ(kEventWindowExpanded, collapsed);
  EXPECT_FALSE(IsWindowCollapsed(doc));

  // A click in the zoom box zooms out to the available screen, a second one back in.
  StandIn_AdvanceClock(1);
  EXPECT_EQ(noErr, Click(structure.left + 50, structure.top + 5));
  EXPECT_EQ(kEventWindowZoomed, collapsed);
  EXPECT_EQ(kWindowBoundsChangeZoom | kWindowBoundsChangeSizeChanged |
                kWindowBoundsChangeOriginChanged,
            log.lastAttributes);
  // Zoomed out, the structure runs from top 22 to 768 and from left 0 to 1024.
  EXPECT_EQ((std::vector<short>{22, 0, 768, 1024}),
            (std::vector<short>{log.lastBounds.top, log.lastBounds.left, log.lastBounds.bottom,
                                log.lastBounds.right}));
  StandIn_AdvanceClock(1);  // no double click
  // The zoomed structure's left is 0 and its top is 22, so its zoom box lies at h 0+50 and v 22+5.
  // Zooming back in restores the earlier structure top.
  EXPECT_EQ(noErr, Click(50, 27));
  EXPECT_EQ(structure.top, log.lastBounds.top);
  RemoveEventHandler(handler);

  // The grow box follows the mouse, held at the minimum size the window answers.
  log.minimumWidth = 250;
  GetWindowBounds(doc, kWindowStructureRgn, &structure);
  StandIn_ScriptInput(
      Mouse(StandIn_InputKind::MouseMoved, structure.right - 100, structure.bottom));
  StandIn_ScriptInput(
      Mouse(StandIn_InputKind::MouseUp, structure.right - 100, structure.bottom + 40));
  StandIn_AdvanceClock(1);
  EXPECT_EQ(noErr, Click(structure.right - 5, structure.bottom - 5));
  Rect content;
  GetWindowBounds(doc, kWindowContentRgn, &content);
  EXPECT_EQ(250, content.right - content.left);
  EXPECT_EQ(245, content.bottom - content.top);
  EXPECT_EQ("R1 ", TakeLog());

  // Resized while zoomed out, the window is in a user state again: the zoom box zooms out, and
  // back in to that size.
  auto contentSize = [doc]() {
    Rect content;
    GetWindowBounds(doc, kWindowContentRgn, &content);
    return std::vector<short>{static_cast<short>(content.right - content.left),
                              static_cast<short>(content.bottom - content.top)};
  };
  EXPECT_EQ(noErr, ZoomWindowIdeal(doc, inZoomOut, nullptr));
  // Resizing while zoomed out makes 320 x 210 the new user state, so FindWindow again names the
  // box inZoomOut.
  SizeWindow(doc, 320, 210, true);
  GetWindowBounds(doc, kWindowStructureRgn, &structure);
  WindowRef hit = nullptr;
  EXPECT_EQ(inZoomOut, FindWindow(Point{static_cast<short>(structure.top + 5),
                                        static_cast<short>(structure.left + 50)},
                                  &hit));
  EXPECT_EQ(noErr, ZoomWindowIdeal(doc, inZoomOut, nullptr));
  // The zoomed height is 768 minus the top of 22 minus the 22 of the title bar above the content,
  // which gives 724.
  EXPECT_EQ((std::vector<short>{1024, 768 - 22 - 22}), contentSize());
  EXPECT_EQ(noErr, ZoomWindowIdeal(doc, inZoomIn, nullptr));
  EXPECT_EQ((std::vector<short>{320, 210}), contentSize());

  // A user state that reaches past the screen comes back moved onto it, and cut to it where it
  // is larger: the status bar at the foot of a document window stays in sight.
  struct Case {
    Rect user;      // content
    Rect expected;  // content after zooming out and in again
  };
  // The first content, 300 x 300 and reaching past 1024 and 768, is moved to end at those edges
  // with its size kept. The second is 900 high, so it is cut to run from 44 (22 plus the title
  // bar) to 768, with left and right unchanged.
  const Case cases[] = {
      {Rect{600, 900, 900, 1200}, Rect{468, 724, 768, 1024}},
      {Rect{100, 100, 1000, 400}, Rect{44, 100, 768, 400}},
  };
  for (const Case& c : cases) {
    SetWindowBounds(doc, kWindowContentRgn, &c.user);
    EXPECT_EQ(noErr, ZoomWindowIdeal(doc, inZoomOut, nullptr));
    EXPECT_EQ(noErr, ZoomWindowIdeal(doc, inZoomIn, nullptr));
    Rect content;
    GetWindowBounds(doc, kWindowContentRgn, &content);
    EXPECT_EQ(
        (std::vector<short>{c.expected.top, c.expected.left, c.expected.bottom, c.expected.right}),
        (std::vector<short>{content.top, content.left, content.bottom, content.right}));
  }
}

TEST_F(WindowLayersTest, ConstrainingKeepsTheWindowOnTheScreen) {
  struct Case {
    Rect content;
    UInt32 options;
    Rect expected;  // structure
  };
  // The structure is the content plus 22 above it. Case two's structure, 678..900 by 900..1200,
  // moves to end at 768 and 1024. Case three's, -12..110 by -50..50, moves to 22 and 0. Case
  // four's is 922 high, so it is cut to 22..768 because resizing is allowed. Case five has no
  // options and does not fit, so it stays where it is.
  const Case cases[] = {
      {Rect{100, 100, 300, 400}, kWindowConstrainStandardOptions, Rect{78, 100, 300, 400}},
      {Rect{700, 900, 900, 1200}, kWindowConstrainStandardOptions, Rect{546, 724, 768, 1024}},
      {Rect{10, -50, 110, 50}, kWindowConstrainStandardOptions, Rect{22, 0, 144, 100}},
      {Rect{100, 100, 1000, 400}, kWindowConstrainMayResize, Rect{22, 100, 768, 400}},
      {Rect{100, 100, 1000, 400}, 0, Rect{78, 100, 1000, 400}},  // does not fit: left alone
  };
  for (const Case& c : cases) {
    WindowRef window = Make(kDocumentWindowClass, c.content, false);
    Rect result{0, 0, 0, 0};
    EXPECT_EQ(noErr,
              ConstrainWindowToScreen(window, kWindowStructureRgn, c.options, nullptr, &result));
    Rect structure;
    GetWindowBounds(window, kWindowStructureRgn, &structure);
    // The message labels a failing case by its content top and left.
    EXPECT_EQ(
        (std::vector<short>{c.expected.top, c.expected.left, c.expected.bottom, c.expected.right}),
        (std::vector<short>{structure.top, structure.left, structure.bottom, structure.right}))
        << c.content.top << "," << c.content.left;
  }
}

}  // namespace
