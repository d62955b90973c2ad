// The Mac program on an X display of its own (run under tools/screen-run) with the sample job
// open: the Open command's add-files dialog over the sheet windows, the front plates of the job's
// first sheet added to its front list, a click (XTest) on the Back Surface tab and one of its back
// plates added to the back list, a click on OK, and the new sheet's window in front. One
// screenshot of the dialog with its rows and one of the new window; the display shows what the
// screen model composes. Ctrl+Q ends the program.
// Before X11's headers, whose macros clash with its names.
#include "SampleJob.h"

#include "MKRX_ScreenTest.h"

#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "MKRX/MKRX_AddFileDialog.h"
#include "MKRX/MKRX_NavServices.h"
#include "MKRX/MKRX_SheetWindow.h"

#include <CoreServices/Files.h>

#include <filesystem>
#include <memory>

namespace {

constexpr UInt32 kOpen = 0x6F70656E;  // 'open'

struct Probe : MKRX_Probe {
  std::vector<std::string> files;      // the front plates of a copy of the sample job's sheet 1
  std::vector<std::string> backFiles;  // and one of its back plates
  // 0 opening the job, 1 the dialog's front page, 2 its back page, 3 its rows, 4 the new window,
  // 5 done
  int stage = 0;
  std::size_t tabsFound = 0;  // the tabs found on the screen
  std::size_t rows = 0;
  std::size_t backRows = 0;
  bool okEnabled = false;
  bool dialogInFront = false;
  std::size_t sheetWindows = 0;
  bool newSheetInFront = false;
  MKRX_ScreenMatch dialogMatch;
  MKRX_ScreenMatch sheetMatch;
};

void SendCommand(EventTargetRef target, UInt32 id, void* data) {
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event);
  HICommand command = {};
  command.commandID = id;
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command);
  if (data)
    SetEventParameter(event, kEventParamUserData, typeVoidPtr, sizeof data, &data);
  SendEventToEventTarget(event, target);
  ReleaseEvent(event);
}

MKRX_AddFileDialog* FrontDialog() {
  std::vector<WindowRef> const shown = MKRX_ShownWindows();
  return shown.empty() ? nullptr : MKRX_AddFileDialog::GetObject(shown.front());
}

HIViewRef TabView(MKRX_AddFileDialog& dialog) {
  HIViewRef tab = nullptr;
  HIViewFindByID(HIViewGetRoot(dialog.GetSysWindow()), ControlID{0x54616256, 0}, &tab);  // 'TabV'
  return tab;
}

// The files as the chooser hands them over; the dialog takes the list to its page shown.
void SendFiles(MKRX_AddFileDialog* dialog, const std::vector<std::string>& paths) {
  auto* files = new GFIL_FileSpecVector;
  for (const std::string& path : paths) {
    FSRef ref{};
    FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr);
    files->push_back(GFIL_FileSpecMacOS(ref));
  }
  SendCommand(GetWindowEventTarget(dialog->GetSysWindow()), MKRX_NavServices::kFilesChosenCommand,
              files);
}

void Next(Probe& probe) {
  ++probe.stage;
  probe.RestartStageClock();
}

void ProbeTimer(EventLoopTimerRef timer, void* data) {
  Probe& probe = *static_cast<Probe*>(data);
  if (probe.GaveUp(timer))
    return;
  MKRX_AddFileDialog* const dialog = FrontDialog();
  switch (probe.stage) {
    case 0: {
      if (!MKRX_SampleJobShown(probe))
        return;
      SendCommand(GetApplicationEventTarget(), kOpen, nullptr);
      Next(probe);
      return;
    }
    case 1: {
      if (dialog == nullptr || !probe.watch.Settled(MKRX_ShownWindows()))
        return;
      SendFiles(dialog, probe.files);
      // A click on the Back Surface tab, found on the screen.
      const MKRX_ScreenMatch shown =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-add-files-front");
      const std::vector<HIPoint> tabs =
          shown.shot ? MKRX_TabCentres(*shown.shot, TabView(*dialog)) : std::vector<HIPoint>();
      probe.tabsFound = tabs.size();
      if (tabs.size() == 2)
        MKRX_Click(probe.driver, static_cast<int>(tabs[1].x), static_cast<int>(tabs[1].y));
      Next(probe);
      return;
    }
    case 2: {
      if (dialog == nullptr || GetControl32BitValue(TabView(*dialog)) != 2 ||
          !probe.watch.Settled(MKRX_ShownWindows()))
        return;
      SendFiles(dialog, probe.backFiles);
      Next(probe);
      return;
    }
    case 3: {
      if (dialog == nullptr || !probe.watch.Settled(MKRX_ShownWindows()))
        return;
      probe.rows = dialog->GetFrontBrowser().GetItemCount(kDataBrowserItemAnyState, nullptr, false);
      probe.backRows =
          dialog->GetBackBrowser().GetItemCount(kDataBrowserItemAnyState, nullptr, false);
      probe.okEnabled = dialog->GetOKButton().IsControlEnabled();
      probe.dialogInFront = MKRX_ShownWindows().size() > 2;
      probe.dialogMatch =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-add-files-dialog");
      HIViewRef const ok = dialog->GetOKButton().GetView();
      HIRect frame = CGRectMake(0, 0, 0, 0);
      HIViewGetFrame(ok, &frame);
      const HIPoint centre =
          MKRX_ScreenPointOfView(ok, CGPointMake(frame.size.width / 2, frame.size.height / 2));
      MKRX_Click(probe.driver, static_cast<int>(centre.x), static_cast<int>(centre.y));
      Next(probe);
      return;
    }
    case 4: {
      const std::vector<WindowRef> sheets = MKRX_ShownSheetWindows();
      if (!(dialog == nullptr && sheets.size() == 3 && probe.watch.Settled(sheets)))
        return;
      probe.sheetWindows = sheets.size();
      if (!sheets.empty())
        if (MKRX_SheetWindow* front = MKRX_SheetWindow::GetObject(sheets.front()))
          probe.newSheetInFront =
              front->GetSheet()->GetFrontSurface().GetSeparations().size() == probe.files.size() &&
              front->GetSheet()->GetBackSurface().GetSeparations().size() == probe.backFiles.size();
      probe.sheetMatch =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-add-files-new-sheet");
      Next(probe);
      RemoveEventLoopTimer(timer);
      MKRX_PressQuit(probe.driver);
      return;
    }
    default:
      return;
  }
}

TEST_F(MKRX_ProgramScreenTest, OpenAddsChosenPlatesAndOKShowsTheirSheet) {
  // A copy of the sample job of its own: its sheet 1's five front plates are the ones added.
  const std::string folder = std::filesystem::temp_directory_path() / "mkrx_addfiles_XXXXXX";
  std::vector<char> name(folder.begin(), folder.end());
  name.push_back('\0');
  ASSERT_NE(nullptr, ::mkdtemp(name.data()));
  const std::vector<std::string> all = SampleJob::WriteAll(name.data());
  Probe probe;
  AttachProbe(probe);
  probe.files.assign(all.begin(), all.begin() + 5);
  probe.backFiles.assign(all.begin() + 5, all.begin() + 6);

  EXPECT_EQ(0, RunProgram(&ProbeTimer, &probe));
  std::error_code ignored;
  std::filesystem::remove_all(name.data(), ignored);

  EXPECT_EQ(2u, probe.tabsFound);
  EXPECT_EQ(5, probe.stage);
  EXPECT_EQ(5u, probe.rows);
  EXPECT_EQ(1u, probe.backRows);
  EXPECT_TRUE(probe.okEnabled);
  EXPECT_TRUE(probe.dialogInFront);
  EXPECT_EQ(3u, probe.sheetWindows);
  EXPECT_TRUE(probe.newSheetInFront);
  for (const MKRX_ScreenMatch* match : {&probe.dialogMatch, &probe.sheetMatch}) {
    EXPECT_GT(match->compared, 10000);
    EXPECT_EQ(0, match->mismatches) << "first at " << match->firstMismatch;
  }
}

}  // namespace
