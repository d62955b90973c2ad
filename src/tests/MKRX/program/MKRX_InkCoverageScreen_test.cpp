// The Mac program on an X display of its own (run under tools/screen-run) with the sample job
// open: Ink Coverage compares the first sheet's plates with the whole job's, reaching the
// Candidate page by a click (XTest) on its tab. Once the progress
// sheet has gone the dialog lists one row per reference plate, and the display shows what the
// screen model composes. Closing the dialog and Ctrl+Q end the program.
// The sample job's writer comes before X's headers, whose macros clash with its names.
#include "SampleJob.h"

#include "MKRX_ScreenTest.h"

#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "MKRX/MKRX_InkCoverageDialog.h"
#include "UCTL/UCTL_Messages.h"

#include <CoreServices/Files.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr UInt32 kInkCoverage = 0x49537672;  // 'ISvr'
constexpr UInt32 kTab = 0x54616256;          // 'TabV'

struct Probe : MKRX_Probe {
  std::string folder;
  std::vector<std::string> files;
  // 0 opening the job, 1 the reference list, 2 the candidate list, 3 computing, 4 closing, 5 done
  int stage = 0;
  MKRX_InkCoverageDialog* dialog = nullptr;
  std::size_t tabsFound = 0;  // the tabs found on the screen
  bool candidatePaneShown = false;
  bool sheetShown = false;
  UInt32 rows = 0;
  MKRX_ScreenMatch match;
};

GFIL_FileSpecVector Specs(std::vector<std::string> const& paths) {
  GFIL_FileSpecVector specs;
  for (std::string const& path : paths) {
    FSRef ref{};
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) == noErr)
      specs.push_back(GFIL_FileSpecMacOS(ref));
  }
  return specs;
}

HIViewRef TabView(MKRX_InkCoverageDialog& dialog) {
  HIViewRef tab = nullptr;
  HIViewFindByID(HIViewGetRoot(dialog.GetSysWindow()), ControlID{kTab, 0}, &tab);
  return tab;
}

// The panes are the tab view's subviews, counted from the last: the second tab shows the one
// before the last.
HIViewRef CandidatePane(MKRX_InkCoverageDialog& dialog) {
  HIViewRef last = HIViewGetLastSubview(TabView(dialog));
  return last ? HIViewGetPreviousView(last) : nullptr;
}

void ProbeTimer(EventLoopTimerRef timer, void* data) {
  Probe& probe = *static_cast<Probe*>(data);
  if (probe.GaveUp(timer))
    return;
  if (probe.stage == 0) {
    if (!MKRX_SampleJobShown(probe))
      return;
    MKRX_SendCommand(GetApplicationEventTarget(), kInkCoverage);
    probe.stage = 1;
    probe.RestartStageClock();
    return;
  }
  if (probe.stage == 1) {
    probe.dialog = dynamic_cast<MKRX_InkCoverageDialog*>(
        PPXA::Window::GetWindowObject(FrontNonFloatingWindow()));
    if (probe.dialog == nullptr || !probe.watch.Settled(MKRX_ShownWindows()))
      return;
    probe.files = SampleJob::WriteAll(probe.folder);
    // The first sheet's ten plates against all twenty of the job.
    GFIL_FileSpecVector references = Specs(
        std::vector<std::string>(probe.files.begin(), probe.files.begin() + 2 * SampleJob::kInks));
    probe.dialog->ProcessPreviewFileList(references);
    // A click on the Candidate tab, found on the screen.
    const MKRX_ScreenMatch shown =
        MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-ink-coverage-reference");
    const std::vector<HIPoint> tabs =
        shown.shot ? MKRX_TabCentres(*shown.shot, TabView(*probe.dialog)) : std::vector<HIPoint>();
    probe.tabsFound = tabs.size();
    if (tabs.size() != 2) {
      probe.dialog->Close();
      probe.stage = 4;
      return;
    }
    MKRX_Click(probe.driver, static_cast<int>(tabs[1].x), static_cast<int>(tabs[1].y));
    probe.stage = 2;
    probe.RestartStageClock();
    return;
  }
  if (probe.stage == 2) {
    if (GetControl32BitValue(TabView(*probe.dialog)) != 2)
      return;
    probe.candidatePaneShown = HIViewIsVisible(CandidatePane(*probe.dialog));
    GFIL_FileSpecVector candidates = Specs(probe.files);
    probe.dialog->ProcessPreviewFileList(candidates);
    probe.dialog->OnCalculateNowButtonClicked(UCTL_ControlClickedMessage(0x43616C63, 0));
    probe.sheetShown = probe.dialog->GetProgressSheet() != nullptr;
    probe.stage = 3;
    probe.RestartStageClock();
    return;
  }
  if (probe.stage == 3) {
    std::vector<WindowRef> shown = MKRX_ShownWindows();
    if (probe.dialog->IsComputing() || !probe.watch.Settled(shown))
      return;
    probe.rows =
        probe.dialog->GetResultList().GetItemCount(kDataBrowserItemAnyState, nullptr, false);
    probe.match = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-ink-coverage");
    probe.dialog->Close();
    probe.stage = 4;
    probe.RestartStageClock();
    return;
  }
  probe.stage = 5;
  MKRX_StopProbing(timer, probe.driver);
}

TEST_F(MKRX_ProgramScreenTest, InkCoverageListsItsRowsAfterTheProgressSheet) {
  Probe probe;
  AttachProbe(probe);
  // A folder of this run's own: runs side by side must not write over each other's plates.
  const std::string scratch = std::filesystem::temp_directory_path() / "mkrx_ink_coverage_XXXXXX";
  std::vector<char> folder(scratch.begin(), scratch.end());
  folder.push_back('\0');
  ASSERT_NE(nullptr, ::mkdtemp(folder.data()));
  probe.folder = folder.data();

  EXPECT_EQ(0, RunProgram(&ProbeTimer, &probe));
  std::error_code ignored;
  std::filesystem::remove_all(probe.folder, ignored);

  EXPECT_EQ(2u, probe.tabsFound);
  EXPECT_EQ(5, probe.stage);
  EXPECT_TRUE(probe.candidatePaneShown);
  EXPECT_TRUE(probe.sheetShown);
  EXPECT_EQ(static_cast<UInt32>(2 * SampleJob::kInks), probe.rows);
  EXPECT_GT(probe.match.compared, 10000);
  EXPECT_EQ(0, probe.match.mismatches) << "first at " << probe.match.firstMismatch;
}

}  // namespace
