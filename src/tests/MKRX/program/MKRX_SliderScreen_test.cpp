// The Mac program on an X display of its own (run under tools/screen-run) on the sample job:
// sliders dragged by the mouse (XTest). Cyan's opacity slider in the separations palette dragged
// to half, and the sheet view shows Cyan half as strong where it is the only ink; the frame
// opacity slider of Preferences' Navigation pane (reached by a click on its tab) dragged along,
// and it takes the value under the mouse. The screenshots go to the build's screenshots folder.
#include "IMPN/IMPN_Ink.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Sheet.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_PreferencesDialog.h"
#include "MKRX/MKRX_SeparationPanel.h"
#include "MKRX/MKRX_SeparationPanelView.h"
#include "MKRX/MKRX_SeparationWindow.h"
#include "MKRX/MKRX_SheetPanel.h"
#include "MKRX/MKRX_SheetView.h"
#include "support/MKRX_ViewPixels.h"

#include "MKRX_ScreenTest.h"

#include <cmath>

namespace {

// A slider's thumb is 10 long: its centre travels from 5 to the length less 5.
constexpr double kThumbHalf = 5;

// The screen point of a slider where its thumb's centre stands for a value.
HIPoint SliderPointFor(HIViewRef slider, double value) {
  HIRect bounds = CGRectMake(0, 0, 0, 0);
  HIViewGetBounds(slider, &bounds);
  const double minimum = GetControl32BitMinimum(slider);
  const double range = GetControl32BitMaximum(slider) - minimum;
  const double travel = bounds.size.width - 2 * kThumbHalf;
  const double along = kThumbHalf + (range > 0 ? travel * (value - minimum) / range : 0);
  return MKRX_ScreenPointOfView(slider, CGPointMake(along, bounds.size.height / 2));
}

// Drags a slider's thumb from where it stands to where the value puts it.
void DragSliderTo(Display* driver, HIViewRef slider, double value) {
  const HIPoint from = SliderPointFor(slider, GetControl32BitValue(slider));
  const HIPoint to = SliderPointFor(slider, value);
  MKRX_Drag(driver, static_cast<int>(std::lround(from.x)), static_cast<int>(std::lround(from.y)),
            static_cast<int>(std::lround(to.x)), static_cast<int>(std::lround(to.y)));
}

std::uint32_t RGB(const IMPN_RGBColor8& colour) {
  return (std::uint32_t(colour.red) << 16) | (std::uint32_t(colour.green) << 8) | colour.blue;
}

// Cyan's opacity.

enum class Stage {
  kOpening,
  kDragged,
  kDone
};

struct Probe : MKRX_StagedProbe<Stage, MKRX_SheetViewProbe> {
  MKRX_SeparationPanel* cyan = nullptr;
  long opacityBefore = -1;
  long opacityAfter = -1;
  long half = -1;
  IMPN_Ink inkBefore;
  std::shared_ptr<const MKRX_Screenshot> before;
  MKRX_ScreenMatch after;
  MKRX_TileMatch afterTiles;
  long cyanOnly = 0;  // probe points that showed Cyan alone at full strength
  long halved = 0;    // ... of which the display then showed the half-strength colour
};

void CountHalvedCyan(Probe& probe) {
  if (!probe.before || !probe.after.shot)
    return;
  IMPN_RGBColor8 full;
  probe.inkBefore.GetColor(full);
  IMPN_RGBColor8 half;
  probe.cyan->GetSeparation()->GetInk().GetColor(half);
  MKRX_ForEachViewProbePoint(
      probe.window, *probe.view, [&](long, long, int sx, int sy, std::uint32_t) {
        if (!MKRX_SameColor(probe.before->Pixel(sx, sy), RGB(full)))
          return;
        ++probe.cyanOnly;
        probe.halved += MKRX_SameColor(probe.after.shot->Pixel(sx, sy), RGB(half));
      });
}

void OpacityStep(Probe& probe, EventLoopTimerRef timer) {
  const bool settled = probe.FrontViewDrawn();
  switch (probe.stage) {
    case Stage::kOpening: {
      if (!settled)
        return;
      probe.cyan = MKRX_FrontSurfaceRowOf("Cyan");
      if (probe.cyan == nullptr)
        break;
      probe.inkBefore = probe.cyan->GetSeparation()->GetInk();
      probe.opacityBefore = probe.inkBefore.GetOpacity();
      probe.before =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-slider-cyan-full").shot;
      HIViewRef slider = probe.cyan->OpacitySlider().GetView();
      probe.half = (GetControl32BitMinimum(slider) + GetControl32BitMaximum(slider)) / 2;
      DragSliderTo(probe.driver, slider, static_cast<double>(probe.half));
      probe.Enter(Stage::kDragged);
      return;
    }
    case Stage::kDragged: {
      const long opacity = probe.cyan->GetSeparation()->GetInk().GetOpacity();
      if (!(settled && std::labs(opacity - probe.half) <= 1))
        return;
      probe.opacityAfter = opacity;
      probe.after =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-slider-cyan-half");
      if (probe.after.shot)
        probe.afterTiles = MKRX_CompareViewWithTiles(probe.window, *probe.view, *probe.after.shot);
      CountHalvedCyan(probe);
      break;
    }
    case Stage::kDone:
      return;
  }
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, CyansOpacitySliderDraggedToHalfHalvesCyanInTheView) {
  MKRX_ZoomToFitOnOpen();
  Probe probe;
  ASSERT_TRUE(RunStages<&OpacityStep>(probe));
  ASSERT_NE(nullptr, probe.cyan) << "no Cyan row in the palette";
  EXPECT_EQ(100, probe.opacityBefore);
  EXPECT_NEAR(probe.half, probe.opacityAfter, 1);
  MKRX_ExpectShownAsComposed(probe.after, probe.afterTiles, "Cyan at half");
  // Where Cyan was the only ink, the display shows it at half strength.
  EXPECT_GT(probe.cyanOnly, 20);
  EXPECT_EQ(probe.cyanOnly, probe.halved);
}

// A slider of Preferences.

constexpr UInt32 kPreferences = 0x70726566;   // 'pref'
constexpr UInt32 kCancel = 0x6E6F7421;        // 'not!'
constexpr OSType kFrameOpacity = 0x46724F70;  // 'FrOp'
constexpr OSType kTabs = 0x54616256;          // 'TabV'

struct PreferencesProbe : MKRX_Probe {
  int stage = 0;  // 0 opening the job, 1 the dialog, 2 the pane, 3 dragged, 4 closing, 5 done
  HIViewRef slider = nullptr;
  SInt32 before = -1;
  SInt32 target = -1;
  SInt32 after = -1;
  MKRX_ScreenMatch match;
};

HIViewRef ViewOf(WindowRef window, OSType signature) {
  HIViewRef view = nullptr;
  HIViewFindByID(HIViewGetRoot(window), ControlID{signature, 0}, &view);
  return view;
}

void PreferencesTimer(EventLoopTimerRef timer, void* data) {
  PreferencesProbe& probe = *static_cast<PreferencesProbe*>(data);
  if (probe.GaveUp(timer))
    return;
  MKRX_PreferencesDialog* dialog = MKRX_PreferencesDialog::OpenDialog();
  WindowRef window = dialog ? dialog->GetSysWindow() : nullptr;
  auto next = [&] {
    ++probe.stage;
    probe.RestartStageClock();
    probe.watch = MKRX_SettleWatch();
  };
  switch (probe.stage) {
    case 0:
      if (!MKRX_SampleJobShown(probe))
        return;
      MKRX_SendCommand(GetApplicationEventTarget(), kPreferences);
      next();
      return;
    case 1:
      if (window == nullptr || !probe.watch.Settled(MKRX_ShownWindows()))
        return;
      {
        // A click on the Navigation pane's tab, found on the screen.
        const MKRX_ScreenMatch shown =
            MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-preferences-tabs");
        const std::vector<HIPoint> tabs = shown.shot
                                              ? MKRX_TabCentres(*shown.shot, ViewOf(window, kTabs))
                                              : std::vector<HIPoint>();
        if (tabs.size() != 3)
          return;  // until the tabs show
        MKRX_Click(probe.driver, static_cast<int>(tabs[1].x), static_cast<int>(tabs[1].y));
      }
      next();
      return;
    case 2:
      probe.slider = window ? ViewOf(window, kFrameOpacity) : nullptr;
      if (probe.slider == nullptr || GetControl32BitValue(ViewOf(window, kTabs)) != 2 ||
          !HIViewIsVisible(probe.slider) || !probe.watch.Settled(MKRX_ShownWindows()))
        return;
      probe.before = GetControl32BitValue(probe.slider);
      {
        // A quarter of the way in from the end farther from where it stands.
        const SInt32 minimum = GetControl32BitMinimum(probe.slider);
        const SInt32 maximum = GetControl32BitMaximum(probe.slider);
        const SInt32 quarter = (maximum - minimum) / 4;
        probe.target =
            probe.before > (minimum + maximum) / 2 ? minimum + quarter : maximum - quarter;
      }
      DragSliderTo(probe.driver, probe.slider, probe.target);
      next();
      return;
    case 3:
      if (window == nullptr || std::abs(GetControl32BitValue(probe.slider) - probe.target) > 1 ||
          !probe.watch.Settled(MKRX_ShownWindows()))
        return;
      probe.after = GetControl32BitValue(probe.slider);
      probe.match =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-preferences-slider");
      MKRX_SendCommand(GetWindowEventTarget(window), kCancel);
      next();
      return;
    case 4:
      if (dialog != nullptr)
        return;
      next();
      MKRX_StopProbing(timer, probe.driver);
      return;
    default:
      return;
  }
}

TEST_F(MKRX_ProgramScreenTest, APreferencesSliderFollowsTheMouse) {
  PreferencesProbe probe;
  AttachProbe(probe);

  EXPECT_EQ(0, RunProgram(&PreferencesTimer, &probe));

  EXPECT_EQ(5, probe.stage);
  EXPECT_NE(probe.before, probe.after);
  EXPECT_NEAR(probe.target, probe.after, 1);
  EXPECT_GT(probe.match.compared, 10000);
  EXPECT_EQ(0, probe.match.mismatches) << "first at " << probe.match.firstMismatch;
}

}  // namespace
