// The Mac program on an X display of its own (run under tools/screen-run) on the sample job, with
// zoom-to-fit on open: once the front sheet shows, the file of its Black plate is cut to half its
// size, and Ctrl+= (XTest) zooms in. The program names that plate in one alert. While the alert is
// up the program goes on: the view shows its tiles as composed, and the menu bar does nothing (a
// click on the View menu's title only beeps and Ctrl+= does not zoom). Return dismisses the alert,
// and Ctrl+- then zooms out.
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Sheet.h"
#include "MKRX/MKRX_SheetView.h"

#include "MKRX_ScreenTest.h"

#include <HIToolbox/Dialogs.h>
#include <HIToolbox/Events.h>
#include <HIToolbox/Menus.h>
#include <HIToolbox/StandInScreen.h>

#include <X11/keysym.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <StandInTest/Events.h>
#include <StandInTest/Dialogs.h>

namespace {

enum class TruncStage {
  kOpening,
  kZoomedIn,
  kMenuTried,
  kAnswered,
  kZoomedOut,
  kDone
};

struct TruncProbe : MKRX_StagedProbe<TruncStage, MKRX_SheetViewProbe> {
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
  // While the alert was up: the beeps before the menu bar was tried, the zoom then and after, and
  // whether a menu opened.
  long beepsBefore = 0;
  IMPN_ZoomLevel zoomAtAlert = kIMPN_ZoomLevel1to1;
  IMPN_ZoomLevel zoomAfterMenuBar = kIMPN_ZoomLevel1to1;
  bool menuOpened = false;
  MKRX_ScreenMatch underAlert;
  MKRX_TileMatch tilesUnderAlert;
  MKRX_ScreenMatch screen;
  MKRX_TileMatch tiles;
};

// The middle of the View menu's title in the menu bar.
CGPoint ViewMenuTitle() {
  MenuRef view = nullptr;
  MenuItemIndex item = 0;
  GetIndMenuItemWithCommandID(nullptr, 0x5A466974, 1, &view, &item);  // 'ZFit'
  MenuRef root = AcquireRootMenu();
  HIRect box = CGRectMake(0, 0, 0, 0);
  for (MenuItemIndex title = 1; title <= CountMenuItems(root); ++title) {
    MenuRef held = nullptr;
    GetMenuItemHierarchicalMenu(root, title, &held);
    if (held != nullptr && held == view)
      box = StandIn_MenuBarTitleBounds(title);
  }
  CFRelease(root);
  return CGPointMake(CGRectGetMidX(box), CGRectGetMidY(box));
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

// Fires in the program's loop and in the alert's alike: opened, then zoomed in past the cut
// plate; under the alert the loading finishes and the menu bar is tried, then Return answers it;
// then zoomed out; at the end it presses Ctrl+Q.
void TruncProbeStep(TruncProbe& probe, EventLoopTimerRef timer) {
  const bool settled = probe.FrontViewDrawn();
  switch (probe.stage) {
    case TruncStage::kOpening:
      if (!settled)
        return;
      probe.opened = probe.view->GetZoomLevel();
      probe.alertsBefore = StandIn_AlertCount();
      TruncateBlack(probe);
      if (!probe.truncated)
        break;
      MKRX_PressWithCommand(probe.driver, XK_equal);
      probe.Enter(TruncStage::kZoomedIn);
      return;
    case TruncStage::kZoomedIn:
      if (StandIn_AlertLiveCount() == 0)
        return;
      probe.zoomAtAlert = probe.view->GetZoomLevel();
      probe.beepsBefore = StandIn_BeepCount();
      // A key equivalent, then a press on a menu title: the press beeps once both were taken.
      MKRX_PressWithCommand(probe.driver, XK_equal);
      MKRX_Click(probe.driver, static_cast<int>(ViewMenuTitle().x),
                 static_cast<int>(ViewMenuTitle().y));
      probe.Enter(TruncStage::kMenuTried);
      return;
    case TruncStage::kMenuTried:
      if (StandIn_BeepCount() == probe.beepsBefore || !settled)
        return;
      probe.menuOpened = !StandIn_ShownMenus().empty();
      probe.zoomAfterMenuBar = probe.view->GetZoomLevel();
      if (StandIn_AlertLiveCount() == 0)
        break;  // the alert went without Return: the expectations tell
      probe.underAlert = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver,
                                                     "mac-truncated-plate-under-its-alert");
      if (probe.underAlert.shot)
        probe.tilesUnderAlert =
            MKRX_CompareViewWithTiles(probe.window, *probe.view, *probe.underAlert.shot);
      MKRX_PressKey(probe.driver, XK_Return, true);
      MKRX_PressKey(probe.driver, XK_Return, false);
      XFlush(probe.driver);
      probe.Enter(TruncStage::kAnswered);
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
      MKRX_PressWithCommand(probe.driver, XK_minus);
      probe.Enter(TruncStage::kZoomedOut);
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
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, APlateCutShortIsNamedOnceTheRestLoadsUnderItsAlertAndTheSheetZooms) {
  MKRX_ZoomToFitOnOpen();
  TruncProbe probe;
  probe.files = &Files();
  const bool done = RunStages<&TruncProbeStep>(probe);

  ASSERT_TRUE(done);
  ASSERT_NE(nullptr, probe.view) << "no sheet window opened";
  ASSERT_TRUE(probe.truncated) << "no Black plate file to cut: " << probe.plateName;
  // One alert named the cut plate's file, and no other came.
  EXPECT_EQ(probe.alertsBefore + 1, probe.alertsAfter);
  EXPECT_EQ(kAlertCautionAlert, probe.alert.type);
  EXPECT_NE(std::string::npos, probe.alert.explanation.find(probe.plateName))
      << probe.alert.explanation;
  EXPECT_EQ(probe.alertsAfter, probe.alertsAtEnd);
  // Under the alert the view shows its tiles as composed, and the menu bar neither opened a menu
  // nor zoomed.
  MKRX_ExpectShownAsComposed(probe.underAlert, probe.tilesUnderAlert, "under the alert");
  EXPECT_FALSE(probe.menuOpened);
  EXPECT_EQ(probe.zoomAtAlert, probe.zoomAfterMenuBar);
  // The zoom went in, the view shows the tiles as composed without the plate, and it still
  // answers: the zoom comes back out.
  EXPECT_NE(probe.opened, probe.zoomedIn);
  MKRX_ExpectShownAsComposed(probe.screen, probe.tiles, "zoomed in past the cut plate");
  EXPECT_NE(probe.zoomedIn, probe.zoomedOut);
}

}  // namespace
