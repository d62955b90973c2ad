/*
 * Drives the whole job browser on a real folder. The test writes a two-sheet sample job, an older
 * copy of one plate, an invalid file, an invisible preview file and a preview file in a subfolder.
 * It then sends the browse command, answers the folder sheet and the ignored-files alert with
 * queued input, and checks the ticks, a click on a tick box and the window that Open brings up.
 * SendApplicationCommand dispatches a command as a menu would, Children opens a row and lists its
 * rows, and Name reads a plate's file name. Each dialog's input must be queued before the command
 * that shows it, and the background scan must be drained before the browser is read.
 */
#include "support/MKRX_SheetWindowFixture.h"
#include "support/MKRX_ViewPixels.h"

#include "PreviewFileWriter.h"
#include "MacModalInput.h"
#include "SampleJob.h"

#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Surface.h"
#include "MKRX/MKRX_FileListWindow.h"
#include "MKRX/MKRX_RegistryItem.h"
#include "MKRX/MKRX_RegistryWindow.h"
#include "MKRX/MKRX_SheetWindow.h"
#include "MKRX/MKRX_SheetWindowManager.h"
#include "UCTL/UCTL_Messages.h"
#include "UMAC/UMAC_TextUtils.h"

#include <CoreServices/Files.h>
#include <CoreServices/Multiprocessing.h>
#include <HIToolbox/Dialogs.h>
#include <HIToolbox/Navigation.h>
#include <StandInTest/CoreServices.h>

#include <cstring>
#include <filesystem>
#include <StandInTest/Events.h>
#include <StandInTest/Dialogs.h>
#include <StandInTest/DataBrowser.h>

namespace {

namespace fs = std::filesystem;

// Builds a command-process event that carries the command ID as its direct object, sends it to the
// application target and returns the handler's status. If the event cannot be made, that error is
// returned and nothing is sent.
OSStatus SendApplicationCommand(UInt32 command) {
  EventRef event = nullptr;
  if (OSStatus status =
          CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event))
    return status;
  HICommand hiCommand = {};
  hiCommand.commandID = command;
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof hiCommand, &hiCommand);
  OSStatus const status = SendEventToEventTarget(event, GetApplicationEventTarget());
  // The event is released whatever the send returned.
  ReleaseEvent(event);
  return status;
}

// A non-null parent is opened first so its children are listed; null reads the top level. Only
// direct children are taken, and items that are not registry rows come out as null.
std::vector<MKRX_RegistryItem*> Children(MKRX_RegistryBrowser& browser, MKRX_RegistryItem* parent) {
  if (parent)
    OpenDataBrowserContainer(browser.GetSysView(), parent->GetID());
  std::vector<PPXA::DataBrowserItem*> items;
  browser.GetItems(&items, kDataBrowserItemAnyState, parent, false);
  std::vector<MKRX_RegistryItem*> rows;
  for (PPXA::DataBrowserItem* item : items)
    rows.push_back(dynamic_cast<MKRX_RegistryItem*>(item));
  return rows;
}

// Rows holding no separation, such as jobs and sheets, give an empty name; the CFString is
// released once its text is read.
std::string Name(MKRX_RegistryItem* row) {
  auto* separation = dynamic_cast<IMPN_Separation*>(row->GetNode());
  if (separation == nullptr)
    return std::string();
  CFStringRef const name = UMAC_WStringToCFString(separation->GetFileSpec().Name());
  std::string const text = MKRX_Text(name);
  if (name)
    CFRelease(name);
  return text;
}

using MKRX_JobBrowserEndToEndTest = MKRX_SheetWindowFixture;

TEST_F(MKRX_JobBrowserEndToEndTest, AFolderScanTicksTheRecentPlatesAndOpenShowsThem) {
  // One job of two sheets; an older copy of sheet 1's black plate, inked where the recent one
  // is not; an invalid file; a hidden preview file; a subfolder with a preview file.
  fs::path const folder = FilesFolder() / "job";
  fs::create_directories(folder / "sub");
  SampleJob::WriteAll(folder.string());
  // Only sheet 1's black plate is copied. Each copy is taken by value, so the changes here leave
  // the sample list untouched.
  for (SampleJob::SampleFile sample : SampleJob::Files()) {
    if (sample.name != "Sample_Sheet1_Front_Black.krx")
      continue;
    // The earlier print time makes this copy the older version of the same plate, so the scan
    // should leave it unticked.
    sample.file.job.printTime = "2026:12:01 09:30:00";
    sample.file.image.tiles = nullptr;
    // With the tiles removed, the image comes from bits inked only in the top-left 64 x 64 pixels,
    // so showing this copy would darken the tile at (10, 10).
    sample.file.image.bits = [](std::uint32_t x, std::uint32_t y) { return x < 64 && y < 64; };
    PreviewFixture::Write((folder / "Old_Sheet1_Front_Black.krx").string(), sample.file);
    PreviewFixture::Write((folder / "sub" / "Deep.krx").string(), sample.file);
    PreviewFixture::Write((folder / "Hidden.krx").string(), sample.file);
  }
  // The only file expected in the ignored list.
  MKRX_WriteTextFile(folder / "Notes.tif");
  {
    FSRef const hidden = MKRX_RefOf(folder / "Hidden.krx");
    FSCatalogInfo info{};
    FileInfo finder{};
    finder.finderFlags = 0x4000;  // invisible
    // The Finder flags travel inside the catalog info's raw finderInfo bytes, so the whole
    // FileInfo is copied in.
    std::memcpy(info.finderInfo, &finder, sizeof finder);
    ASSERT_EQ(noErr, FSSetCatalogInfo(&hidden, kFSCatInfoFinderInfo, &info));
  }

  // 1. The job browser and a chosen folder: one singular report, whose Details list the file.
  MacModalInput user;
  // The choice is queued before the command because the folder sheet reads its input from the
  // event loop.
  user.ChooseInFolder(folder.string());
  ASSERT_EQ(noErr, SendApplicationCommand(0x534A4272));  // 'SJBr'
  RunApplicationEventLoop();  // the folder sheet takes the input from the loop
  MacModalInput details;
  // The alert's other button opens the Details list; this input is queued before the scan ends and
  // the alert appears.
  details.ClickAlertButton(kAlertStdAlertOtherButton);
  // The scan runs as background tasks: wait for them, move the clock on and run until idle so the
  // results and the alert arrive.
  StandIn_MPWaitForTasks();
  StandIn_AdvanceClock(0.01);
  StandIn_RunUntilIdle();
  MKRX_RegistryWindow* const browser = m_Application->GetRegistryWindow();
  ASSERT_NE(nullptr, browser);
  ASSERT_EQ(1, StandIn_AlertCount());
  EXPECT_EQ("One file was ignored.", StandIn_LastAlert().message);
  // The test takes ownership of the front document window as the file list and closes it by reset
  // once it is checked.
  std::unique_ptr<MKRX_FileListWindow> list(
      MKRX_FileListWindow::GetObject(GetFrontWindowOfClass(kDocumentWindowClass, true)));
  ASSERT_NE(nullptr, list);
  std::vector<PPXA::DataBrowserItem*> invalid;
  list->GetBrowser().GetItems(&invalid, kDataBrowserItemAnyState, nullptr, false);
  ASSERT_EQ(1u, invalid.size());
  EXPECT_EQ("Notes.tif", dynamic_cast<MKRX_FileListItem*>(invalid[0])->FileName());
  EXPECT_FALSE(dynamic_cast<MKRX_FileListItem*>(invalid[0])->Details().empty());
  list.reset();

  // 2. The recent plates are ticked, the older copy is not; sheet 2 is unticked by its box.
  MKRX_RegistryBrowser& rows = browser->GetBrowser();
  std::vector<MKRX_RegistryItem*> const jobs = Children(rows, nullptr);
  ASSERT_EQ(1u, jobs.size());
  // Under the single job, one level sits between the job and its sheets; its first row holds the
  // two sheets.
  std::vector<MKRX_RegistryItem*> const sheets = Children(rows, Children(rows, jobs[0]).at(0));
  ASSERT_EQ(2u, sheets.size());
  // Every plate of sheet 1 is ticked except the older black copy.
  for (MKRX_RegistryItem* surface : Children(rows, sheets[0]))
    for (MKRX_RegistryItem* plate : Children(rows, surface))
      EXPECT_EQ(Name(plate) == "Old_Sheet1_Front_Black.krx" ? kIMPN_ButtonOff : kIMPN_ButtonOn,
                plate->GetSelectedState())
          << Name(plate);
  Rect bounds;
  rows.GetItemBounds(sheets[1], &bounds);
  // A click 8 points right and down from the row's top-left corner lands on the sheet's tick box
  // and unticks it.
  StandIn_DataBrowserClick(
      rows.GetSysView(),
      HIPoint{static_cast<CGFloat>(bounds.left + 8), static_cast<CGFloat>(bounds.top + 8)}, 0, 1);
  EXPECT_EQ(kIMPN_ButtonOff, sheets[1]->GetSelectedState());

  // 3. Open: one window, for sheet 1, showing the recent black plate and not the older one.
  browser->OnOpenButtonClicked(UCTL_ControlClickedMessage(0, 0));
  ASSERT_EQ(1, MKRX_SheetWindowManager::GetWindowCountTotal());
  MKRX_SheetWindow* const window =
      MKRX_SheetWindow::GetObject(GetFrontWindowOfClass(kDocumentWindowClass, true));
  ASSERT_NE(nullptr, window);
  EXPECT_EQ(1u, window->GetSheet()->GetWeb());
  IMPN_Surface& front = window->GetSheet()->GetFrontSurface();
  // The front surface holds five separations, without the older black copy.
  EXPECT_EQ(5u, front.GetSeparations().size());
  EXPECT_EQ(0xFFFFFF, MKRX_TileColor(front, kIMPN_ZoomLevel1to1, 10, 10));  // paper, not black
}

}  // namespace
