// The Mac program on an X display of its own (run under tools/screen-run) with the sample job
// open: the Preferences dialog over a sheet window, one screenshot for each of its three panes,
// each reached by a click (XTest) on its tab.
// The display shows what the screen model composes, and every control of the pane shown is drawn
// (none is a blank patch). Escape closes the dialog as Cancel does, and Ctrl+Q ends the program.
#include "MKRX_ScreenTest.h"

#include "MKRX/MKRX_PreferencesDialog.h"

#include <set>

#include <X11/keysym.h>

namespace {

constexpr UInt32 kPreferences = 0x70726566;  // 'pref'

struct Pane {
  const char* name;
  std::vector<const char*> controls;
};

// In the order of the tabs.
const Pane kPanes[] = {
    {"ShtP", {"PSSw", "BESw", "PESw", "TSSw", "ShwC", "UISw", "GdSw"}},
    {"NavP", {"FrSw", "FrOp", "FgSw", "FgOp", "Prvw", "ZToF", "RtUp"}},
    {"MesP", {"LnrU", "LnrP", "AngP", "SmpT"}},
};

struct PaneSeen {
  bool shown = false;
  std::vector<std::string> blank;  // controls whose patch on the screen has one colour only
  MKRX_ScreenMatch match;
};

struct Probe : MKRX_Probe {
  int stage = 0;  // 0 opening the job, 1..3 the panes, 4 closing, 5 done
  bool overSheet = false;
  std::size_t tabsFound = 0;  // the tabs found on the screen
  PaneSeen panes[3];
};

HIViewRef ViewOf(WindowRef window, const char* signature) {
  OSType code = 0;
  for (int i = 0; i < 4; ++i)
    code = (code << 8) | static_cast<unsigned char>(signature[i]);
  HIViewRef view = nullptr;
  HIViewFindByID(HIViewGetRoot(window), ControlID{code, 0}, &view);
  return view;
}

// Whether the control's patch of the screenshot holds more than one colour.
bool Drawn(const MKRX_Screenshot& shot, HIViewRef view) {
  HIRect frame = CGRectMake(0, 0, 0, 0);
  HIViewGetFrame(view, &frame);
  const HIPoint origin = MKRX_ScreenPointOfView(view, CGPointMake(0, 0));
  std::set<UInt32> colours;
  for (int y = 0; y < frame.size.height; ++y)
    for (int x = 0; x < frame.size.width; ++x)
      colours.insert(shot.Pixel(static_cast<int>(origin.x) + x, static_cast<int>(origin.y) + y));
  return colours.size() > 1;
}

void ProbeTimer(EventLoopTimerRef timer, void* data) {
  Probe& probe = *static_cast<Probe*>(data);
  if (probe.GaveUp(timer))
    return;
  MKRX_PreferencesDialog* dialog = MKRX_PreferencesDialog::OpenDialog();
  if (probe.stage == 0) {
    if (!MKRX_SampleJobShown(probe))
      return;
    MKRX_SendCommand(GetApplicationEventTarget(), kPreferences);
    probe.stage = 1;
    probe.RestartStageClock();
    return;
  }
  if (probe.stage <= 3) {
    std::vector<WindowRef> shown = MKRX_ShownWindows();
    if (dialog == nullptr || !probe.watch.Settled(shown))
      return;
    const int index = probe.stage - 1;
    PaneSeen& seen = probe.panes[index];
    WindowRef const window = dialog->GetSysWindow();
    HIViewRef const tabs = ViewOf(window, "TabV");
    if (GetControl32BitValue(tabs) != probe.stage)
      return;  // the click on the tab has not come through yet
    seen.shown = HIViewIsVisible(ViewOf(window, kPanes[index].name));
    static const char* const kNames[] = {"mac-preferences-sheet-view", "mac-preferences-navigation",
                                         "mac-preferences-measurement"};
    seen.match = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, kNames[index]);
    if (seen.match.shot)
      for (const char* control : kPanes[index].controls)
        if (!Drawn(*seen.match.shot, ViewOf(window, control)))
          seen.blank.push_back(control);
    if (index == 0)
      probe.overSheet =
          shown.size() > 1 && shown.front() == window && !MKRX_ShownSheetWindows().empty();
    if (probe.stage < 3) {
      // A click on the next tab, found on the screen.
      const std::vector<HIPoint> tabCentres =
          seen.match.shot ? MKRX_TabCentres(*seen.match.shot, tabs) : std::vector<HIPoint>();
      probe.tabsFound = tabCentres.size();
      if (tabCentres.size() == 3)
        MKRX_Click(probe.driver, static_cast<int>(tabCentres[probe.stage].x),
                   static_cast<int>(tabCentres[probe.stage].y));
    } else {
      // Escape cancels the dialog, as its Cancel button does.
      MKRX_PressKey(probe.driver, XK_Escape, true);
      MKRX_PressKey(probe.driver, XK_Escape, false);
      XFlush(probe.driver);
    }
    ++probe.stage;
    probe.RestartStageClock();
    return;
  }
  if (dialog != nullptr)
    return;
  probe.stage = 5;
  MKRX_StopProbing(timer, probe.driver);
}

TEST_F(MKRX_ProgramScreenTest, ThePreferencesDialogDrawsEveryControlOfEachPane) {
  Probe probe;
  AttachProbe(probe);

  EXPECT_EQ(0, RunProgram(&ProbeTimer, &probe));

  EXPECT_EQ(3u, probe.tabsFound);
  EXPECT_EQ(5, probe.stage);
  EXPECT_TRUE(probe.overSheet);
  for (int i = 0; i < 3; ++i) {
    PaneSeen const& seen = probe.panes[i];
    EXPECT_TRUE(seen.shown) << kPanes[i].name;
    EXPECT_TRUE(seen.blank.empty())
        << kPanes[i].name << ": " << seen.blank.size() << " blank, first "
        << (seen.blank.empty() ? "" : seen.blank[0]);
    EXPECT_GT(seen.match.compared, 10000) << kPanes[i].name;
    EXPECT_EQ(0, seen.match.mismatches)
        << kPanes[i].name << ": first at " << seen.match.firstMismatch;
  }
}

}  // namespace
