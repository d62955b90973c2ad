// The Mac program on an X display of its own (run under tools/screen-run) on the sample job, with
// zoom-to-fit on open in its preferences: a click (XTest) on the Spot Orange plate's swatch in the
// separations palette opens the colour picker, where the user types a red (255, 0, 0) into its
// fields and presses Return. The sheet view then shows the plate in red as its tiles compose it,
// and the user colour database on disk holds the red recipe under the ink's name.
#include "IMPN/IMPN_ColorDBFile.h"
#include "IMPN/IMPN_ColorDatabase.h"
#include "IMPN/IMPN_Separation.h"
#include "MKRX/MKRX_InkSwatchControl.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_SeparationPanel.h"
#include "MKRX/MKRX_SeparationPanelView.h"
#include "MKRX/MKRX_SeparationWindow.h"
#include "MKRX/MKRX_SheetPanel.h"
#include "MKRX/MKRX_SheetView.h"

#include "MKRX_ScreenTest.h"

#include <X11/keysym.h>

namespace {

enum class Stage {
  kOpening,
  kPicking,
  kDone
};

struct Look {
  MKRX_ScreenMatch screen;
  MKRX_TileMatch tiles;
};

struct Probe : MKRX_StagedProbe<Stage, MKRX_SheetViewProbe> {
  MKRX_SeparationPanel* spot = nullptr;
  Look before;
  Look after;
  long redder = 0;  // view pixels the display shows redder than before
  IMPN_ColorMap saved;
  bool savedLoaded = false;
};

constexpr const char* kSpot = "Spot Orange";

Look LookAtView(Probe& probe, const std::string& screenshot) {
  Look look;
  look.screen = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, screenshot);
  if (look.screen.shot)
    look.tiles = MKRX_CompareViewWithTiles(probe.window, *probe.view, *look.screen.shot);
  return look;
}

void Type(Display* driver, KeySym key) {
  MKRX_PressKey(driver, key, true);
  MKRX_PressKey(driver, key, false);
}

// A click on the swatch's well, then what the user types into the picker that it opens: the
// red, green and blue fields (Tab between them) and Return for OK. The picker takes the keys in
// its own loop, in the order the display sends them.
void PickRedForTheSpot(Probe& probe) {
  HIViewRef swatch = probe.spot->Swatch()->GetSysView();
  HIRect bounds = CGRectMake(0, 0, 0, 0);
  HIViewGetBounds(swatch, &bounds);
  const HIPoint at =
      MKRX_ScreenPointOfView(swatch, CGPointMake(CGRectGetMidX(bounds), CGRectGetMidY(bounds)));
  MKRX_Click(probe.driver, static_cast<int>(at.x), static_cast<int>(at.y));
  for (KeySym key : {XK_2, XK_5, XK_5, XK_Tab, XK_0, XK_Tab, XK_0, XK_Return})
    Type(probe.driver, key);
  XFlush(probe.driver);
}

int Redness(std::uint32_t pixel) {
  return static_cast<int>((pixel >> 16) & 0xFF) - static_cast<int>((pixel >> 8) & 0xFF);
}

// The view's pixels that the sheet window shows uncovered and that turned redder.
long CountRedder(Probe& probe) {
  if (!probe.before.screen.shot || !probe.after.screen.shot)
    return 0;
  const MKRX_Screenshot& before = *probe.before.screen.shot;
  const MKRX_Screenshot& after = *probe.after.screen.shot;
  const CGSize size = probe.view->ViewSize();
  const HIPoint corner = MKRX_ScreenPointOfView(probe.view->GetSysView(), CGPointMake(0, 0));
  long redder = 0;
  for (int y = std::max(0, int(corner.y));
       y < std::min(before.Height(), int(corner.y + size.height)); ++y)
    for (int x = std::max(0, int(corner.x));
         x < std::min(before.Width(), int(corner.x + size.width)); ++x) {
      const Point global = {static_cast<short>(y), static_cast<short>(x)};
      WindowRef hit = nullptr;
      if (FindWindow(global, &hit) != inContent || hit != probe.window)
        continue;
      redder += Redness(after.Pixel(x, y)) > Redness(before.Pixel(x, y)) + 40;
    }
  return redder;
}

void Step(Probe& probe, EventLoopTimerRef timer) {
  const bool settled = probe.FrontViewDrawn();
  switch (probe.stage) {
    case Stage::kOpening:
      if (!settled)
        return;
      probe.spot = MKRX_FrontSurfaceRowOf(kSpot);
      if (probe.spot == nullptr)
        break;
      probe.before = LookAtView(probe, "mac-colour-picker-before");
      PickRedForTheSpot(probe);
      probe.Enter(Stage::kPicking);
      return;
    case Stage::kPicking: {
      const bool red =
          probe.spot->GetSeparation()->GetInk().GetInkColor() == IMPN_RGBColor8(255, 0, 0);
      if (!(red && settled))
        return;
      probe.after = LookAtView(probe, "mac-colour-picker-red-spot");
      probe.redder = CountRedder(probe);
      probe.savedLoaded =
          IMPN_ColorDBFile(IMPN_ColorDatabase::sm_CustomColorFilePath).LoadColors(probe.saved);
      break;
    }
    case Stage::kDone:
      return;
  }
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, APickedRedForAnInkShowsInTheViewAndTheUserColours) {
  MKRX_ZoomToFitOnOpen();
  Probe probe;
  ASSERT_TRUE(RunStages<&Step>(probe));
  ASSERT_NE(nullptr, probe.spot) << "no " << kSpot << " row in the palette";
  MKRX_ExpectShownAsComposed(probe.before.screen, probe.before.tiles, "before the pick");
  MKRX_ExpectShownAsComposed(probe.after.screen, probe.after.tiles, "the spot picked red");
  EXPECT_GT(probe.redder, 200);
  ASSERT_TRUE(probe.savedLoaded);
  ASSERT_EQ(1u, probe.saved.count(kSpot));
  EXPECT_TRUE(probe.saved[kSpot].RGB() == IMPN_RGBColor8(255, 0, 0));
}

}  // namespace
