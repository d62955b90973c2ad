// What the Mac program's screen tests share (run under tools/screen-run --no-wine): the program
// runs in this process on the sample job, on the X display of the run, with the test's timer
// firing in its own loop; the timer drives the display through XTest and compares its pixels with
// the screen model the stand-in composes.
#pragma once

#include <HIToolbox/CarbonEvents.h>
#include <HIToolbox/HIView.h>
#include <HIToolbox/MacWindows.h>
#include <HIToolbox/Menus.h>
#include <HIToolbox/StandInPresenter.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#define Cursor XCursor
#include <X11/Xlib.h>
#undef Cursor

struct _cairo_surface;
class MKRX_SeparationPanel;
struct StandIn_NavMove;
class MKRX_SheetView;
class MKRX_SheetWindow;

// The root window's pixels, kept as an RGB image.
class MKRX_Screenshot {
public:
  explicit MKRX_Screenshot(Display* display);
  ~MKRX_Screenshot();
  MKRX_Screenshot(const MKRX_Screenshot&) = delete;
  MKRX_Screenshot& operator=(const MKRX_Screenshot&) = delete;

  bool Valid() const { return m_Surface != nullptr; }
  int Width() const;
  int Height() const;
  UInt32 Pixel(int x, int y) const;
  void WritePng(const std::string& path) const;

private:
  _cairo_surface* m_Surface = nullptr;
};

// How the display matched the screen model on a grid of probe points, and the screenshot compared.
struct MKRX_ScreenMatch {
  long compared = 0;
  long mismatches = 0;
  std::string firstMismatch;
  std::shared_ptr<const MKRX_Screenshot> shot;
};

// Brings the display in line with the stand-in, composes the screen model, compares the two at
// the probe points and keeps the screenshot as name.png in the build's screenshots folder.
MKRX_ScreenMatch MKRX_CompareScreenWithModel(StandIn_X11Presenter& presenter, Display* driver,
                                             const std::string& name);

bool MKRX_XWindowViewable(Display* display, unsigned long window);
// The stand-in's visible windows front to back, and those of them that are documents.
std::vector<WindowRef> MKRX_ShownWindows();
std::vector<WindowRef> MKRX_ShownSheetWindows();
// The X windows that are the root's children, bottom to top.
std::vector<unsigned long> MKRX_XStackingOrder(Display* display);
// The root's child that holds an X window: a window manager's frame around it, else the window.
unsigned long MKRX_XTopLevelOf(Display* display, unsigned long window);
// Where the root's child that holds an X window stands in MKRX_XStackingOrder; -1: nowhere.
long MKRX_XStackingPlace(Display* display, const std::vector<unsigned long>& order,
                         unsigned long window);

// Tells when windows stopped redrawing: the same windows with the same change counts as at the
// last look, and no shown window with anything left to draw. A program that lays out, draws and
// activates over several passes of its loop shows its final state only then.
class MKRX_SettleWatch {
public:
  bool Settled(const std::vector<WindowRef>& windows);

private:
  std::vector<WindowRef> m_Windows;
  std::vector<long> m_Counts;
};

void MKRX_PressKey(Display* driver, KeySym symbol, bool down);
// Ctrl and a key: Command and that key on the presenter's keyboard.
void MKRX_PressWithCommand(Display* driver, KeySym symbol);
// Ctrl+Q: Command-Q on the presenter's keyboard.
void MKRX_PressQuit(Display* driver);
// At a point of the screen, a button pressed and released a number of times, in one request to
// the display (buttons 4 and 5 turn the wheel a step up and down).
void MKRX_PressButton(Display* driver, int x, int y, unsigned int button, int times);
// Button 1 pressed and released at a point of the screen.
void MKRX_Click(Display* driver, int x, int y);
// A click on the middle of a view, where the screen shows it.
void MKRX_ClickViewMiddle(Display* driver, HIViewRef view);
// A click on the middle of a window's title bar.
void MKRX_ClickTitleBar(Display* driver, WindowRef window);
// Button 1 pressed at a point of the screen, moved in steps to another and released there.
void MKRX_Drag(Display* driver, int fromX, int fromY, int toX, int toY);
// A point of a view (from its top left) on the screen.
HIPoint MKRX_ScreenPointOfView(HIViewRef view, HIPoint where);

// Walks the file dialog in front to a folder as a user does, one move at a firing of the probe:
// Up towards the top, a double click on each folder on the way down, the wheel first where a row
// is out of sight (the moves of StandInTest/Navigation.h, played with XTest). A move is made only
// once the last one shows: the dialog shows another folder, or the next move differs; a click
// comes a double-click time after the last one showed, as a user's next click does.
class MKRX_FileDialogWalk {
public:
  void SetFolder(const std::string& folder) { m_Folder = folder; }
  // True once the dialog in front shows the folder; false while it shows none, while the last
  // move has not shown yet, or after a move made now. A move the dialog cannot make fails the test.
  bool Arrived(StandIn_X11Presenter& presenter, Display* driver);
  // Clicks the row of that name in the folder the dialog in front shows, the modifier key (0 for
  // none) held down meanwhile; the wheel first while the row is out of sight. True once it
  // clicked; a row the dialog does not show fails the test.
  bool ClickedRow(StandIn_X11Presenter& presenter, Display* driver, const std::string& name,
                  KeySym modifier);

private:
  // Plays the move unless the last one has yet to show or a click would count with the last;
  // true when it played it. The program's windows are on the display first: the requests that
  // show the dialog may still wait in the program's connection when its probe runs, and a click
  // the display took before them would land on the window below and never show.
  bool Play(StandIn_X11Presenter& presenter, Display* driver, const StandIn_NavMove& move,
            KeySym modifier);

  std::string m_Folder;
  bool m_Moved = false;
  bool m_Failed = false;
  std::string m_LastFolder;
  int m_LastKind = -1;
  CGPoint m_LastAt = {0, 0};
  SInt32 m_LastDelta = 0;
  EventTime m_LastClick = -1;  // when the last click was seen to have shown
  bool m_ClickUnseen = false;  // a click was made and has not shown yet
};

// Makes a new folder of the test's own (name ending in XXXXXX) beside the home the test runs in
// (the home made first when missing), else in the temporary folder: a file dialog walks there from
// the home in a few moves, whatever else the machine's temporary folder holds. Empty when it cannot
// be made.
std::string MKRX_MakeFolderBesideHome(const std::string& name);

// The screen points of the middles of a tab view's tabs, left to right, where the screenshot shows
// them: side by side along the top of the view, each in a frame of its own.
std::vector<HIPoint> MKRX_TabCentres(const MKRX_Screenshot& shot, HIViewRef tabView);

// Visits each probe point of a sheet view that its window shows uncovered (the palettes may
// stand over it), clear of the scroll bars and where the neighbourhood agrees (the overlays and
// the marks' edges lie between): the view point, the screen point and the pixel the view must
// show there (MKRX_ExpectedViewPixel).
void MKRX_ForEachViewProbePoint(WindowRef window, MKRX_SheetView& view,
                                const std::function<void(long x, long y, int screenX, int screenY,
                                                         std::uint32_t expected)>& visit);

// The menu bar's menu that holds a command's item, and the item; null when none does.
MenuRef MKRX_MenuOf(UInt32 command, MenuItemIndex* item);
// The middle of the menu bar's title of a menu, where a click opens it.
CGPoint MKRX_MenuTitlePoint(MenuRef menu);
// The middle of an item of the one open menu on the screen; false unless that menu is `menu`.
bool MKRX_OpenMenuItemPoint(MenuRef menu, MenuItemIndex item, CGPoint* point);

// A command sent to a target as a menu item or a control sends it.
void MKRX_SendCommand(EventTargetRef target, UInt32 id, UInt32 attributes = 0);
// Posts the command to the application, as a menu choice does: it runs from the event loop once
// the probe's timer has returned, so a modal dialog it opens leaves the probe's timer firing.
void MKRX_PostCommand(UInt32 id);

// Sets the preference that opens sheet windows zoomed to fit, before the program runs.
void MKRX_ZoomToFitOnOpen();

// Ends a probe in the program's loop: no more firings of its timer, then Ctrl+Q.
void MKRX_StopProbing(EventLoopTimerRef timer, Display* driver);

// Leaves the program's loop to the program's own timers and events: the probe's timer and the
// watchdog's beat stop firing until MKRX_WakeProbe. A stage shows so that the program goes on by
// itself; a loop that then waits for nothing ends the test through the watchdog.
void MKRX_QuietenTestTimers(EventLoopTimerRef probeTimer);
// Fires the quietened probe's timer at the loop's next turn and lets the beat go on. Callable from
// a draw handler or anything else the program runs.
void MKRX_WakeProbe();

// Sets the sample job's two sheet windows (which open on the same place) apart: the back one at
// the top left, the front one lower and to the right, both clear of the palettes along the
// right edge. False where the stand-in refused either place.
bool MKRX_SetSheetsApart(WindowRef front, WindowRef back);

// The separations palette's row of an ink on the front surface of the sheet it shows; none where
// the palette shows no such ink.
MKRX_SeparationPanel* MKRX_FrontSurfaceRowOf(const std::string& ink);

// The sheet view of a document window; none for another window.
MKRX_SheetView* MKRX_SheetViewOf(WindowRef window);
// The view loaded its sheet and has no tiles left to compose: what it shows is final.
bool MKRX_TilesDrained(MKRX_SheetView& view);

// How the display matched the composited tiles at the probe points of a sheet view.
struct MKRX_TileMatch {
  long compared = 0;
  long mismatches = 0;
  std::string firstMismatch;
};

MKRX_TileMatch MKRX_CompareViewWithTiles(WindowRef window, MKRX_SheetView& view,
                                         const MKRX_Screenshot& shot);
// The display showed what the screen model composes, and the view its composited tiles.
void MKRX_ExpectShownAsComposed(const MKRX_ScreenMatch& screen, const MKRX_TileMatch& tiles,
                                const char* when);

// What each test's probe keeps while its timer fires: the display it looks at and drives, when
// its current stage began and whether the windows stopped redrawing.
struct MKRX_Probe {
  // How long a stage may wait for the state it expects before the test fails.
  static constexpr EventTime kStageLimit = 120;

  StandIn_X11Presenter* presenter = nullptr;
  Display* driver = nullptr;
  EventTime stageStart = 0;
  MKRX_SettleWatch watch;

  void RestartStageClock() { stageStart = GetCurrentEventTime(); }
  EventTime StageAge() const { return GetCurrentEventTime() - stageStart; }
  // A stage that has waited kStageLimit for its state fails the test, naming the stage when the
  // probe has numbered ones, and ends the program: a probe looks only at a state it waited for,
  // never at whatever the time left behind.
  bool GaveUp(EventLoopTimerRef timer, int stage = -1);
};

// True once the splash has gone and the sample job's two sheet windows show and stopped
// redrawing, so that nothing else comes or goes meanwhile.
bool MKRX_SampleJobShown(MKRX_Probe& probe);

// The sample job's first sheet again, written into the folder with its plates in versions: per
// side the first ink in "English", the second in "German", the third in both, the fourth common
// to all and the spot ink in "French". Shown in a sheet window of its own.
MKRX_SheetWindow* MKRX_OpenVersionedSheet(std::string const& folder);

// A probe that watches the sheet view of the front one of the program's two sheet windows.
struct MKRX_SheetViewProbe : MKRX_Probe {
  WindowRef window = nullptr;
  MKRX_SheetView* view = nullptr;

  // Takes the front window and its view once both sheet windows show; true at that firing only.
  bool CatchFrontView(const std::vector<WindowRef>& sheets);
  // Called once a firing: takes the front view as the sample job shows, then true once the
  // windows stopped redrawing and the view has composed all its tiles.
  bool FrontViewDrawn();
};

// A probe whose test goes through stages one at a time (an enum class from kOpening to kDone),
// each waiting for the state it expects before it looks and acts. Base is MKRX_Probe or a probe
// derived from it.
template <typename Stage, typename Base = MKRX_Probe>
struct MKRX_StagedProbe : Base {
  Stage stage = Stage::kOpening;

  // Goes on to a stage: its clock starts now and the windows have to settle again.
  void Enter(Stage next) {
    stage = next;
    this->RestartStageClock();
    this->watch = MKRX_SettleWatch();
  }
  // Whether this firing goes to the stage: not once the probe finished, nor once the stage waited
  // its limit (which fails the test and ends the program).
  bool Looking(EventLoopTimerRef timer) {
    return stage != Stage::kDone && !this->GaveUp(timer, static_cast<int>(stage));
  }
  // The last stage is over: no more firings, and Ctrl+Q.
  void Finish(EventLoopTimerRef timer) {
    Enter(Stage::kDone);
    MKRX_StopProbing(timer, this->driver);
  }
};

// The timer of a staged probe: each firing that goes to the probe's stage runs Step, the test's
// look at the program and its next move.
template <typename Probe, void (*Step)(Probe&, EventLoopTimerRef)>
void MKRX_StagedProbeTimer(EventLoopTimerRef timer, void* data) {
  Probe& probe = *static_cast<Probe*>(data);
  if (probe.Looking(timer))
    Step(probe, timer);
}

// Watches the program's loop from a thread of its own while the program runs. A loop that stands
// still (a deadlock, a call that never returns) ends the test at once with the stacks of all its
// threads, instead of leaving the run to time out without a word about where it stood. The test's
// own work before and after, writing its files on a busy machine, is not watched.
class MKRX_LoopWatchdog {
public:
  // How long the loop may go without a beat before the process is stopped.
  static constexpr int kStillSeconds = 90;

  MKRX_LoopWatchdog();
  ~MKRX_LoopWatchdog();
  MKRX_LoopWatchdog(const MKRX_LoopWatchdog&) = delete;
  MKRX_LoopWatchdog& operator=(const MKRX_LoopWatchdog&) = delete;

  // Called from the loop: it still turns.
  void Beat();
  // The program's loop runs from now on (true) or has ended (false).
  void Watch(bool running);

private:
  struct State;
  std::unique_ptr<State> m_State;
};

// A scratch home holding the preferences and the sample job, the presenter on the run's display
// (whose desktop is painted as the model's), and a second connection that drives the display.
class MKRX_ProgramScreenTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the program on the sample job's files with the timer firing every quarter second from
  // half a second on; returns its exit status.
  int RunProgram(EventLoopTimerProcPtr timer, void* data);
  // The same on other files than the sample job's.
  int RunProgram(EventLoopTimerProcPtr timer, void* data, const std::vector<std::string>& files);

  // The probe on this test's presenter and driver, its first stage beginning now.
  void AttachProbe(MKRX_Probe& probe);

  // Runs the program on the sample job with a staged probe on this test's presenter and driver,
  // Step running at its timer's firings (MKRX_StagedProbeTimer); true once the program ended
  // with the probe through all its stages.
  template <auto Step, typename Probe>
  bool RunStages(Probe& probe) {
    AttachProbe(probe);
    EXPECT_EQ(0, RunProgram(&MKRX_StagedProbeTimer<Probe, Step>, &probe));
    if (probe.stage == decltype(probe.stage)::kDone)
      return true;
    ADD_FAILURE() << "the probe stopped at stage " << static_cast<int>(probe.stage);
    return false;
  }

  StandIn_X11Presenter& Presenter() { return *m_Presenter; }
  // The sample job's files as written into this test's scratch folder.
  const std::vector<std::string>& Files() const { return m_Files; }
  // The test's scratch folder, the program's home, where a test writes files of its own.
  const std::string& Home() const { return m_Home; }
  Display* Driver() const { return m_Driver; }

private:
  std::unique_ptr<MKRX_LoopWatchdog> m_Watchdog;
  std::string m_Home;
  std::vector<std::string> m_Files;
  std::unique_ptr<StandIn_X11Presenter> m_Presenter;
  Display* m_Driver = nullptr;
};
