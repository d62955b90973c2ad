// The Mac program on an X display of its own (run under tools/screen-run) with the sample job
// open and one more sheet whose plates come in versions: its sheet window's 'ShVI' opens the
// version information dialog, which draws its matrix (a dot or a bar in the ink's colour where a
// plate belongs to a version, the grey elsewhere) by separation and, after Swap, by version. The
// display shows what the screen model composes; a screenshot of each arrangement goes to the
// build's screenshots folder. OK closes the dialog and Ctrl+Q ends the program.
#include "CKRX/CKRX_VersionLabelView.h"
#include "IMPN/IMPN_Separation.h"
#include "MKRX/MKRX_SheetWindow.h"
#include "MKRX/MKRX_VersionInfoDialog.h"
#include "support/MKRX_ViewPixels.h"

#include "MKRX_ScreenTest.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr UInt32 kVersionInfo = 0x53685649;  // 'ShVI'
constexpr UInt32 kSwap = 0x53776170;         // 'Swap'
constexpr UInt32 kOK = 0x6F6B2020;           // 'ok  '
constexpr int kCell = 21;
constexpr std::uint32_t kGrey = 0xFFDDDDDD;

// What the dialog showed in one arrangement.
struct Look {
  bool shown = false;
  long cells = 0;
  long wrong = 0;
  std::string firstWrong;
  MKRX_ScreenMatch screen;
};

struct Probe : MKRX_Probe {
  std::string folder;
  int stage = 0;  // 0 opening the job, 1 by separation, 2 by version, 3 closing, 4 done
  Look looks[2];
};

MKRX_VersionInfoDialog* ShownDialog() {
  for (WindowRef window : MKRX_ShownWindows())
    if (MKRX_VersionInfoDialog* dialog = MKRX_VersionInfoDialog::FromWindow(window))
      return dialog;
  return nullptr;
}

// Each cell's centre on the display: the ink's colour where the plate belongs to the version.
void CheckCells(MKRX_VersionInfoDialog& dialog, MKRX_Screenshot const& shot, Look& look) {
  IMPN_Sheet& sheet = *dialog.GetSheet();
  std::vector<IMPN_Separation*> const rows = CKRX_VersionRows(sheet);
  std::vector<USTR_String> const& versions = sheet.GetVersionNames();
  HIViewRef const matrix = dialog.GetMatrixView().GetSysView();
  bool const byVersion = dialog.IsByVersion();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    IMPN_RGBColor8 rgb;
    rows[r]->GetInk().GetColor(rgb);
    std::uint32_t const ink =
        0xFF000000u | (std::uint32_t(rgb.red) << 16) | (std::uint32_t(rgb.green) << 8) | rgb.blue;
    for (std::size_t c = 0; c < versions.size(); ++c) {
      CGFloat const along = c * kCell + 10;
      CGFloat const across = r * kCell + 10;
      HIPoint const at = MKRX_ScreenPointOfView(matrix, byVersion ? CGPointMake(across - 1, along)
                                                                  : CGPointMake(along, across));
      bool const inked = rows[r]->IsCommonToAllVersions() || rows[r]->HasVersion(versions[c]);
      std::uint32_t const shown =
          0xFF000000u | shot.Pixel(static_cast<int>(at.x), static_cast<int>(at.y));
      ++look.cells;
      if (!MKRX_SameColor(inked ? ink : kGrey, shown, 4) && look.wrong++ == 0)
        look.firstWrong = std::to_string(r) + ", " + std::to_string(c);
    }
  }
}

void ProbeTimer(EventLoopTimerRef timer, void* data) {
  Probe& probe = *static_cast<Probe*>(data);
  if (probe.GaveUp(timer))
    return;
  MKRX_VersionInfoDialog* dialog = ShownDialog();
  if (probe.stage == 0) {
    if (!MKRX_SampleJobShown(probe))
      return;
    if (MKRX_SheetWindow* window = MKRX_OpenVersionedSheet(probe.folder))
      MKRX_SendCommand(GetWindowEventTarget(window->GetSysWindow()), kVersionInfo);
    probe.stage = 1;
    probe.RestartStageClock();
    return;
  }
  if (probe.stage <= 2) {
    if (dialog == nullptr || !probe.watch.Settled(MKRX_ShownWindows()))
      return;
    Look& look = probe.looks[probe.stage - 1];
    look.shown = true;
    look.screen = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver,
                                              probe.stage == 1 ? "mac-version-info-by-separation"
                                                               : "mac-version-info-by-version");
    if (look.screen.shot)
      CheckCells(*dialog, *look.screen.shot, look);
    MKRX_SendCommand(GetWindowEventTarget(dialog->GetSysWindow()), probe.stage == 1 ? kSwap : kOK);
    ++probe.stage;
    probe.RestartStageClock();
    return;
  }
  if (dialog != nullptr)
    return;
  probe.stage = 4;
  MKRX_StopProbing(timer, probe.driver);
}

TEST_F(MKRX_ProgramScreenTest, TheVersionDialogDrawsItsMatrixBothWaysRound) {
  std::string const scratch = std::filesystem::temp_directory_path() / "mkrx_versions_XXXXXX";
  std::vector<char> folder(scratch.begin(), scratch.end());
  folder.push_back('\0');
  ASSERT_NE(nullptr, ::mkdtemp(folder.data()));
  Probe probe;
  AttachProbe(probe);
  probe.folder = folder.data();

  EXPECT_EQ(0, RunProgram(&ProbeTimer, &probe));

  EXPECT_EQ(4, probe.stage);
  for (Look const& look : probe.looks) {
    EXPECT_TRUE(look.shown);
    // Ten plates (the back is printed sheetwise) by four entries: the common one and three.
    EXPECT_EQ(40, look.cells);
    EXPECT_EQ(0, look.wrong) << "first at " << look.firstWrong;
    EXPECT_GT(look.screen.compared, 10000);
    EXPECT_EQ(0, look.screen.mismatches) << "first at " << look.screen.firstMismatch;
  }
  std::error_code ignored;
  std::filesystem::remove_all(probe.folder, ignored);
}

}  // namespace
