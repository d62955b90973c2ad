// The Mac program on an X display of its own (run under tools/screen-run) on the sample job, with
// zoom-to-fit on open: once the front sheet shows, the file of its Black plate is cut to half its
// size, and Ctrl+= (XTest) zooms in. The program names that plate in one alert, which Return
// dismisses; the view then shows its tiles as composed, and Ctrl+- still zooms out.
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Sheet.h"
#include "MKRX/MKRX_SheetView.h"

#include "MKRX_ScreenTest.h"

#include <HIToolbox/Dialogs.h>

#include <X11/keysym.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

enum class TruncStage {
  kOpening,
  kZoomedIn,
  kAnswered,
  kZoomedOut,
  kDone
};

// Waits on a connection of its own for the alert's X window (the stand-in's alert is 420 pixels
// wide) to be shown, then presses Return. An alert runs a modal loop of
// its own, in which the probe's timer does not fire, so this cannot be the probe's work.
class AlertAnswerer {
public:
  AlertAnswerer() : m_Thread([this] { Run(); }) {}
  ~AlertAnswerer() {
    m_Stop = true;
    m_Thread.join();
  }
  AlertAnswerer(const AlertAnswerer&) = delete;
  AlertAnswerer& operator=(const AlertAnswerer&) = delete;

  bool Answered() const { return m_Answered; }

private:
  static constexpr int kAlertWidth = 420;

  // Waits for the display's next event; false when stopped first.
  bool NextEvent(Display* display, XEvent& event) const {
    while (!m_Stop) {
      if (XPending(display) > 0) {
        XNextEvent(display, &event);
        return true;
      }
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      ::poll(&fd, 1, 100);
    }
    return false;
  }

  // A shown X window of the alert's width among the root's children.
  static Window ShownAlert(Display* display) {
    for (unsigned long child : MKRX_XStackingOrder(display)) {
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display, child, &attributes) && attributes.map_state == IsViewable &&
          attributes.width == kAlertWidth)
        return child;
    }
    return 0;
  }

  // The stand-in gives the alert the keyboard when it shows it, before the display maps it, and
  // routes a key to it whichever of its X windows receives the key.
  void Run() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
      return;
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    XEvent event{};
    bool shown = ShownAlert(display) != 0;
    while (!shown && NextEvent(display, event))
      shown = ShownAlert(display) != 0;
    if (shown) {
      MKRX_PressKey(display, XK_Return, true);
      MKRX_PressKey(display, XK_Return, false);
      XFlush(display);
      m_Answered = true;
    }
    XCloseDisplay(display);
  }

  std::atomic<bool> m_Stop{false};
  std::atomic<bool> m_Answered{false};
  std::thread m_Thread;
};

struct TruncProbe : MKRX_SheetViewProbe {
  TruncStage stage = TruncStage::kOpening;
  const std::vector<std::string>* files = nullptr;
  std::string plateFile;  // the Black plate's file, cut short
  std::string plateName;
  bool truncated = false;
  IMPN_ZoomLevel opened = kIMPN_ZoomLevel1to1;
  IMPN_ZoomLevel zoomedIn = kIMPN_ZoomLevel1to1;
  IMPN_ZoomLevel zoomedOut = kIMPN_ZoomLevel1to1;
  long alertsBefore = 0;
  long alertsAfter = -1;
  long alertsAtEnd = -1;
  StandIn_AlertRecord alert{};
  MKRX_ScreenMatch screen;
  MKRX_TileMatch tiles;
  std::unique_ptr<AlertAnswerer> answerer;
};

void PressWithCommand(Display* driver, KeySym symbol) {
  MKRX_PressKey(driver, XK_Control_L, true);
  MKRX_PressKey(driver, symbol, true);
  MKRX_PressKey(driver, symbol, false);
  MKRX_PressKey(driver, XK_Control_L, false);
  XFlush(driver);
}

std::string Narrow(const GLIB_WString& wide) {
  return std::string(wide.begin(), wide.end());
}

// The front surface's Black plate: its file in the scratch folder cut to half its size.
void TruncateBlack(TruncProbe& probe) {
  for (const IMPN_Separation* plate : probe.view->GetSheet()->GetFrontSurface().GetSeparations())
    if (plate->GetInkName() == "Black")
      probe.plateName = Narrow(plate->GetFileSpec().Name());
  for (const std::string& file : *probe.files)
    if (!probe.plateName.empty() && file.size() > probe.plateName.size() &&
        file.compare(file.size() - probe.plateName.size() - 1, std::string::npos,
                     "/" + probe.plateName) == 0)
      probe.plateFile = file;
  struct stat status {};
  if (probe.plateFile.empty() || ::stat(probe.plateFile.c_str(), &status) != 0)
    return;
  probe.truncated = ::truncate(probe.plateFile.c_str(), status.st_size / 2) == 0;
}

void NextTruncStage(TruncProbe& probe, TruncStage stage) {
  probe.stage = stage;
  probe.RestartStageClock();
  probe.watch = MKRX_SettleWatch();
}

// Fires in the program's own loop (not while the alert runs its own): opened, then zoomed in
// past the cut plate, the alert answered, then zoomed out; at the end it presses Ctrl+Q.
void TruncProbeTimer(EventLoopTimerRef timer, void* data) {
  TruncProbe& probe = *static_cast<TruncProbe*>(data);
  const std::vector<WindowRef> sheets = MKRX_ShownSheetWindows();
  const bool settled = MKRX_SampleJobShown(probe) && probe.view && MKRX_TilesDrained(*probe.view);
  if (probe.stage != TruncStage::kDone && probe.GaveUp(timer))
    return;
  switch (probe.stage) {
    case TruncStage::kOpening:
      if (probe.CatchFrontView(sheets) || !settled)
        return;
      probe.opened = probe.view->GetZoomLevel();
      probe.alertsBefore = StandIn_AlertCount();
      TruncateBlack(probe);
      if (!probe.truncated)
        break;
      probe.answerer = std::make_unique<AlertAnswerer>();
      PressWithCommand(probe.driver, XK_equal);
      NextTruncStage(probe, TruncStage::kZoomedIn);
      return;
    case TruncStage::kZoomedIn:
      if (!probe.answerer->Answered() || StandIn_AlertCount() == probe.alertsBefore)
        return;
      NextTruncStage(probe, TruncStage::kAnswered);
      return;
    case TruncStage::kAnswered:
      if (!settled || StandIn_AlertLiveCount() != 0)
        return;
      probe.zoomedIn = probe.view->GetZoomLevel();
      probe.alertsAfter = StandIn_AlertCount();
      probe.alert = StandIn_LastAlert();
      probe.screen = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver,
                                                 "mac-truncated-plate-zoomed-in");
      if (probe.screen.shot)
        probe.tiles = MKRX_CompareViewWithTiles(probe.window, *probe.view, *probe.screen.shot);
      PressWithCommand(probe.driver, XK_minus);
      NextTruncStage(probe, TruncStage::kZoomedOut);
      return;
    case TruncStage::kZoomedOut:
      if (!settled || probe.view->GetZoomLevel() == probe.zoomedIn)
        return;
      probe.zoomedOut = probe.view->GetZoomLevel();
      probe.alertsAtEnd = StandIn_AlertCount();
      break;
    case TruncStage::kDone:
      return;
  }
  NextTruncStage(probe, TruncStage::kDone);
  probe.answerer.reset();
  MKRX_StopProbing(timer, probe.driver);
}

TEST_F(MKRX_ProgramScreenTest, APlateCutShortIsNamedOnceAndTheSheetStillZooms) {
  MKRX_ZoomToFitOnOpen();
  TruncProbe probe;
  probe.files = &Files();
  AttachProbe(probe);

  EXPECT_EQ(0, RunProgram(&TruncProbeTimer, &probe));

  ASSERT_EQ(TruncStage::kDone, probe.stage);
  ASSERT_NE(nullptr, probe.view) << "no sheet window opened";
  ASSERT_TRUE(probe.truncated) << "no Black plate file to cut: " << probe.plateName;
  // One alert named the cut plate's file, and no other came.
  EXPECT_EQ(probe.alertsBefore + 1, probe.alertsAfter);
  EXPECT_EQ(kAlertCautionAlert, probe.alert.type);
  EXPECT_NE(std::string::npos, probe.alert.explanation.find(probe.plateName))
      << probe.alert.explanation;
  EXPECT_EQ(probe.alertsAfter, probe.alertsAtEnd);
  // The zoom went in, the view shows the tiles as composed without the plate, and it still
  // answers: the zoom comes back out.
  EXPECT_NE(probe.opened, probe.zoomedIn);
  MKRX_ExpectShownAsComposed(probe.screen, probe.tiles, "zoomed in past the cut plate");
  EXPECT_NE(probe.zoomedIn, probe.zoomedOut);
}

}  // namespace
