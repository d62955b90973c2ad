// The Mac program on an X display of its own (run under tools/screen-run, 1280 x 800) on the sample
// job with a new user's preferences: the navigation and separations palettes where they start, the
// measurement palette shown by Window > Show Measurement Palette, and all three after Window >
// Arrange Palettes (both chosen with the mouse), lie on the screen clear of each other and of the
// title bar and toolbar of every sheet window. So do they after Rotate Right (Ctrl+R), which makes
// the navigation palette taller, and after Rotate Left (Ctrl+L) with the palettes arranged for the
// turned sheet and the measurement palette dragged by its title bar to the navigation palette's
// left, which makes the navigation palette wider towards it. The screenshots go to the build's
// screenshots folder.
#include "MKRX/MKRX_PaletteManager.h"

#include "MKRX_ScreenTest.h"

#include <HIToolbox/StandInScreen.h>
#include <QD/QuickDraw.h>

#include <X11/keysym.h>

#include <string>
#include <vector>

namespace {

constexpr UInt32 kShowMeasurement = 0x574D6573;  // 'WMes'
constexpr UInt32 kArrangePalettes = 0x41727250;  // 'ArrP'

enum class Stage {
  kOpening,
  kMenuForMeasurement,
  kMeasurementShown,
  kMenuForArrange,
  kArranged,
  kTurned,
  kMenuForArrangeTurned,
  kArrangedTurned,
  kMeasurementBeside,
  kTurnedBack,
  kDone
};

struct Box {
  std::string name;
  Rect bounds;
};

// Where the palettes and the sheet windows' title bars and toolbars were at one moment.
struct Places {
  std::vector<Box> palettes;  // structures, the shown palettes only
  std::vector<Box> bands;     // each shown sheet window's title bar and toolbar
  Rect screen{0, 0, 0, 0};
  MKRX_ScreenMatch look;
};

struct PlacesProbe : MKRX_StagedProbe<Stage> {
  Places started;
  Places arranged;
  Places turned;      // after Rotate Right
  Places turnedBack;  // after Rotate Left, the measurement palette beside the navigation palette
  Rect navigationBefore{0, 0, 0, 0};  // before the last turn
  int looks = 0;                      // at the screen in this stage
};

bool Overlap(Rect const& a, Rect const& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Text(Rect const& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

Places Look(PlacesProbe& probe, const char* shot) {
  Places places;
  using M = MKRX_PaletteManager;
  if (M::NavigationPaletteVisible())
    places.palettes.push_back({"navigation", M::GetNavigationPaletteBounds()});
  if (M::SeparationPaletteVisible())
    places.palettes.push_back({"separations", M::GetSeparationPaletteBounds()});
  if (M::MeasurementPaletteVisible())
    places.palettes.push_back({"measurement", M::GetMeasurementPaletteBounds()});
  for (WindowRef sheet : MKRX_ShownSheetWindows()) {
    Rect structure{0, 0, 0, 0};
    Rect content{0, 0, 0, 0};
    GetWindowBounds(sheet, kWindowStructureRgn, &structure);
    GetWindowBounds(sheet, kWindowContentRgn, &content);
    structure.bottom = content.top;
    places.bands.push_back({"a sheet window's title bar and toolbar", structure});
  }
  places.screen = (*GetMainDevice())->gdRect;
  places.look = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, shot);
  return places;
}

// Takes the places and looks at the screen; false while the display has yet to repaint what the
// palettes' moves uncovered, which it does as the program's loop takes the exposures, so the
// next firing looks again (a few times at most, then the mismatch stands).
bool LookedAtTheScreen(PlacesProbe& probe, Places& places, const char* shot) {
  constexpr int kLooks = 20;
  places = Look(probe, shot);
  return places.look.mismatches == 0 || ++probe.looks >= kLooks;
}

void ExpectClear(Places const& places, const char* when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(3u, places.palettes.size()) << "every palette shown";
  for (std::size_t i = 0; i < places.palettes.size(); ++i) {
    Box const& palette = places.palettes[i];
    Rect inside{0, 0, 0, 0};
    EXPECT_TRUE(SectRect(&palette.bounds, &places.screen, &inside) &&
                EqualRect(&inside, &palette.bounds))
        << palette.name << " at " << Text(palette.bounds) << " runs off the screen";
    for (std::size_t j = i + 1; j < places.palettes.size(); ++j)
      EXPECT_FALSE(Overlap(palette.bounds, places.palettes[j].bounds))
          << palette.name << " at " << Text(palette.bounds) << " over " << places.palettes[j].name
          << " at " << Text(places.palettes[j].bounds);
    for (Box const& band : places.bands)
      EXPECT_FALSE(Overlap(palette.bounds, band.bounds))
          << palette.name << " at " << Text(palette.bounds) << " over " << band.name << " at "
          << Text(band.bounds);
  }
  EXPECT_FALSE(places.bands.empty());
  EXPECT_EQ(0, places.look.mismatches) << places.look.firstMismatch;
}

void Next(PlacesProbe& probe, Stage stage) {
  probe.Enter(stage);
  probe.looks = 0;
}

void Click(Display* driver, CGPoint point) {
  MKRX_Click(driver, static_cast<int>(point.x), static_cast<int>(point.y));
}

// The navigation palette took another size since the turn was asked for.
bool NavigationResized(PlacesProbe const& probe) {
  Rect const now = MKRX_PaletteManager::GetNavigationPaletteBounds();
  return now.right - now.left != probe.navigationBefore.right - probe.navigationBefore.left ||
         now.bottom - now.top != probe.navigationBefore.bottom - probe.navigationBefore.top;
}

void Turn(PlacesProbe& probe, KeySym key) {
  probe.navigationBefore = MKRX_PaletteManager::GetNavigationPaletteBounds();
  MKRX_PressWithCommand(probe.driver, key);
}

// The measurement palette dragged by its title bar to the navigation palette's left, their tops
// level and their edges touching.
void DragMeasurementBesideNavigation(Display* driver) {
  Rect const navigation = MKRX_PaletteManager::GetNavigationPaletteBounds();
  Rect const measurement = MKRX_PaletteManager::GetMeasurementPaletteBounds();
  int const grabX = (measurement.left + measurement.right) / 2;
  int const grabY = measurement.top + 8;
  int const toLeft = navigation.left - (measurement.right - measurement.left);
  MKRX_Drag(driver, grabX, grabY, grabX + (toLeft - measurement.left),
            grabY + (navigation.top - measurement.top));
}

// Fires in the program's own loop, each step once the windows stopped redrawing.
void PlacesStep(PlacesProbe& probe, EventLoopTimerRef timer) {
  const bool settled = MKRX_SampleJobShown(probe) && StandIn_ShownMenus().empty();
  MenuItemIndex item = 0;
  MenuRef const windowMenu = MKRX_MenuOf(kShowMeasurement, &item);
  CGPoint point = CGPointMake(0, 0);
  switch (probe.stage) {
    case Stage::kOpening:
      if (!settled || !MKRX_PaletteManager::NavigationPaletteVisible() ||
          !MKRX_PaletteManager::SeparationPaletteVisible())
        return;
      Click(probe.driver, MKRX_MenuTitlePoint(windowMenu));
      Next(probe, Stage::kMenuForMeasurement);
      return;
    case Stage::kMenuForMeasurement:
      if (!MKRX_OpenMenuItemPoint(windowMenu, item, &point))
        return;
      Click(probe.driver, point);
      Next(probe, Stage::kMeasurementShown);
      return;
    case Stage::kMeasurementShown:
      if (!settled || !MKRX_PaletteManager::MeasurementPaletteVisible() ||
          !LookedAtTheScreen(probe, probe.started, "mac-palette-places"))
        return;
      Click(probe.driver, MKRX_MenuTitlePoint(windowMenu));
      Next(probe, Stage::kMenuForArrange);
      return;
    case Stage::kMenuForArrange:
      if (!MKRX_OpenMenuItemPoint(windowMenu, MKRX_MenuOf(kArrangePalettes, &item) ? item : 0,
                                  &point))
        return;
      Click(probe.driver, point);
      Next(probe, Stage::kArranged);
      return;
    case Stage::kArranged:
      // The command runs as the menu closes.
      if (!settled || !LookedAtTheScreen(probe, probe.arranged, "mac-palettes-arranged"))
        return;
      Turn(probe, XK_r);
      Next(probe, Stage::kTurned);
      return;
    case Stage::kTurned:
      if (!settled || !NavigationResized(probe) ||
          !LookedAtTheScreen(probe, probe.turned, "mac-palettes-turned"))
        return;
      Click(probe.driver, MKRX_MenuTitlePoint(windowMenu));
      Next(probe, Stage::kMenuForArrangeTurned);
      return;
    case Stage::kMenuForArrangeTurned:
      if (!MKRX_OpenMenuItemPoint(windowMenu, MKRX_MenuOf(kArrangePalettes, &item) ? item : 0,
                                  &point))
        return;
      Click(probe.driver, point);
      Next(probe, Stage::kArrangedTurned);
      return;
    case Stage::kArrangedTurned:
      if (!settled)
        return;
      DragMeasurementBesideNavigation(probe.driver);
      Next(probe, Stage::kMeasurementBeside);
      return;
    case Stage::kMeasurementBeside: {
      Rect const navigation = MKRX_PaletteManager::GetNavigationPaletteBounds();
      if (!settled || MKRX_PaletteManager::GetMeasurementPaletteBounds().top != navigation.top)
        return;
      Turn(probe, XK_l);
      Next(probe, Stage::kTurnedBack);
      return;
    }
    case Stage::kTurnedBack:
      if (!settled || !NavigationResized(probe) ||
          !LookedAtTheScreen(probe, probe.turnedBack, "mac-palettes-turned-back"))
        return;
      break;
    case Stage::kDone:
      return;
  }
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, ThePalettesStandClearOfEachOtherAndOfTheToolbar) {
  PlacesProbe probe;
  ASSERT_TRUE(RunStages<&PlacesStep>(probe));
  ExpectClear(probe.started, "where the palettes start");
  ExpectClear(probe.arranged, "after Arrange Palettes");
  ExpectClear(probe.turned, "after Rotate Right, the navigation palette taller");
  ExpectClear(probe.turnedBack, "after Rotate Left, the navigation palette wider");
}

}  // namespace
