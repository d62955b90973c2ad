/*
 * Tests the folder scan of the registry window and the tree of rows it builds. StartScan launches
 * one background task that lists the folder through CompileFileList, which watches a shared stop
 * flag, and reads the candidate files; the task leaves the state at finished. Only DoTimer takes
 * that result: it puts up the report alert and the list of invalid files, fills the tree and
 * returns the state to idle, and a later idle tick sets the buttons, bar and progress text. Rows
 * go from job to signature, sheet, surface and plate, with three-state check boxes and an Info
 * cell that draws ink swatches. Files are written through PreviewFixture and given Finder info
 * directly, while the StandIn calls script failures, alert buttons and input.
 */
#include "support/MKRX_HeldTaskRelease.h"
#include "support/MKRX_SheetWindowFixture.h"

#include "PreviewFileWriter.h"
#include "MacModalInput.h"
#include "SampleJob.h"

#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "IMPN/IMPN_Imposition.h"
#include "IMPN/IMPN_Ink.h"
#include "IMPN/IMPN_Registry.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Sheet.h"
#include "IMPN/IMPN_Signature.h"
#include "IMPN/IMPN_Surface.h"
#include "MKRX/MKRX_FileListWindow.h"
#include "MKRX/MKRX_RegistryItem.h"
#include "MKRX/MKRX_RegistryWindow.h"
#include "MKRX/MKRX_SheetWindowManager.h"
#include "MKRX/iMKRX_CountText.h"
#include "UCTL/UCTL_Messages.h"

#include <CoreServices/Files.h>
#include <CoreServices/Multiprocessing.h>
#include <StandInTest/Calls.h>
#include <StandInTest/Views.h>
#include <HIToolbox/Dialogs.h>
#include <CoreGraphics/CGBitmapContext.h>
#include <HIToolbox/StandInInput.h>
#include <StandInTest/Script.h>
#include <StandInTest/CoreServices.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <StandInTest/Dialogs.h>
#include <StandInTest/DataBrowser.h>

namespace {

namespace fs = std::filesystem;

// Finder flag that marks a file invisible; the scan skips such a file, so it neither becomes a row
// nor counts in "Looked at".
constexpr UInt16 kInvisibleFlag = 0x4000;

// Writes type, creator and flags through the catalog's Finder info block; every other field of
// that block is written as zero. The ASSERT inside this void helper only returns from it, so the
// calling test goes on after a failure.
void SetFinderInfo(fs::path const& path, OSType type, OSType creator, UInt16 flags) {
  FSRef const ref = MKRX_RefOf(path);
  FSCatalogInfo info{};
  FileInfo finder{};
  finder.fileType = type;
  finder.fileCreator = creator;
  finder.finderFlags = flags;
  std::memcpy(info.finderInfo, &finder, sizeof finder);
  ASSERT_EQ(noErr, FSSetCatalogInfo(&ref, kFSCatInfoFinderInfo, &info));
}

// The list of invalid files in front, if any; the test deletes it.
MKRX_FileListWindow* FrontList() {
  // GetObject is given the front document window; when no list window is in front the result is
  // null, as the test of the alert's default button expects.
  return MKRX_FileListWindow::GetObject(GetFrontWindowOfClass(kDocumentWindowClass, true));
}

// One small plate.
void WritePlate(fs::path const& path, std::string const& title = "Job", std::uint16_t surface = 0,
                std::string const& ink = "Black",
                std::string const& printTime = "2026:12:11 09:30:00") {
  // Black gets code 4 and every other ink 0, meaning no code. printTime tells copies of one plate
  // apart: a rescan ticks the more recent one.
  PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(512, 512, 8);
  file.job.title = title;
  file.job.surface = surface;
  file.job.inkName = ink;
  file.job.color = ink == "Black" ? 4 : 0;
  file.job.printTime = printTime;
  PreviewFixture::Write(path.string(), file);
}

// A job of two sheetwise sheets, front and back, each surface in Cyan and Black: small plates, so
// that the scans stay quick in the sanitisers' builds too.
constexpr int kSmallJobFiles = 8;
// Surfaces 0 to 3 times two inks gives the eight files of kSmallJobFiles.
void WriteSmallJob(fs::path const& folder) {
  for (std::uint16_t surface = 0; surface < 4; ++surface) {
    for (std::string const ink : {"Cyan", "Black"})
      WritePlate(folder / ("Small_" + std::to_string(surface) + "_" + ink + ".krx"), "Small",
                 surface, ink);
  }
}

// A TIFF file the reader opens but that is no preview file.
void WriteNoPreviewFile(fs::path const& path) {
  // Leaving the private tags out makes the reader refuse the file with "Required TIFF tag is
  // either missing or invalid".
  PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(512, 512, 8);
  file.privateTags = PreviewFixture::PrivateTags::Absent;
  PreviewFixture::Write(path.string(), file);
}

class MKRX_RegistryWindowTest : public MKRX_SheetWindowFixture {
protected:
  void SetUp() override {
    MKRX_SheetWindowFixture::SetUp();
    // Call records are reset so each test counts only its own calls, such as its single
    // MPCreateTask.
    StandIn_CallsReset();
    m_Folder = FilesFolder() / "scan";
    fs::create_directories(m_Folder);
    m_Window = std::make_unique<MKRX_RegistryWindow>();
  }
  void TearDown() override {
    // The window is destroyed first, because its destructor stops a running scan and waits for it;
    // the wait after it catches any task still ending.
    m_Window.reset();
    StandIn_MPWaitForTasks();
    StandIn_RecordCalls(false);
    MKRX_SheetWindowFixture::TearDown();
  }

  // Starts a scan of the folder, lets the task end and the timer take its result.
  void Scan(fs::path const& folder) {
    // StartScan returns false when it starts no task, and the ASSERT then leaves this helper
    // early. The wait lets the task reach its finished state, which the first DoTimer needs before
    // it can take the result.
    ASSERT_TRUE(m_Window->StartScan(MKRX_RefOf(folder)));
    StandIn_MPWaitForTasks();
    m_Window->DoTimer();
    m_Window->DoTimer();  // the idle tick after it
  }

  // A null parent gives the top-level rows. Only rows currently in the list are returned, so a
  // closed container has none.
  std::vector<MKRX_RegistryItem*> Rows(MKRX_RegistryItem* parent = nullptr) {
    std::vector<PPXA::DataBrowserItem*> items;
    m_Window->GetBrowser().GetItems(&items, kDataBrowserItemAnyState, parent, false);
    std::vector<MKRX_RegistryItem*> rows;
    for (PPXA::DataBrowserItem* item : items)
      rows.push_back(dynamic_cast<MKRX_RegistryItem*>(item));
    return rows;
  }

  std::string Text(MKRX_RegistryItem* row, DataBrowserPropertyID property) {
    ControlRef const view = m_Window->GetBrowser().GetSysView();
    StandIn_DataBrowserAskShownCells(view);
    return StandIn_DataBrowserCellText(view, row->GetID(), property);
  }

  // The window's progress line in UTF-8, for example "Looked at 10 of 10 files…".
  std::string ProgressText() { return MKRX_Utf8(m_Window->GetProgressText().ControlText()); }

  fs::path m_Folder;
  std::unique_ptr<MKRX_RegistryWindow> m_Window;
};

TEST_F(MKRX_RegistryWindowTest, AScanListsTheFoldersOwnCandidatesAndReportsTheInvalidOnes) {
  WriteSmallJob(m_Folder);
  WriteNoPreviewFile(m_Folder / "broken.tif");
  WritePlate(m_Folder / "hidden.krx");
  SetFinderInfo(m_Folder / "hidden.krx", 0, 0, kInvisibleFlag);
  WritePlate(m_Folder / "typed");  // no suffix, but the type and creator of a preview file
  SetFinderInfo(m_Folder / "typed", 0x54494646, 0x4E6C7432, 0);
  WritePlate(m_Folder / "job.Krx");  // neither suffix nor type
  fs::create_directories(m_Folder / "sub");
  WritePlate(m_Folder / "sub" / "deep.krx");

  // The scripted user answers the report alert with its other button, "Details…", which opens the
  // list of invalid files.
  MacModalInput user;
  user.ClickAlertButton(kAlertStdAlertOtherButton);
  // Ten files are counted: the eight plates, "typed" and "broken.tif". "hidden.krx" is invisible,
  // "job.Krx" has neither the suffix nor the type, and the subfolder's plate is not reached.
  Scan(m_Folder);

  // The small job's plates, "typed" and "broken.tif".
  EXPECT_EQ("Looked at " + std::to_string(kSmallJobFiles + 2) + " of " +
                std::to_string(kSmallJobFiles + 2) + " files…",
            ProgressText());
  EXPECT_EQ(100, m_Window->GetProgressBar().ControlValue());
  ASSERT_EQ(1, StandIn_AlertCount());
  StandIn_AlertRecord const alert = StandIn_LastAlert();
  EXPECT_EQ(kAlertCautionAlert, alert.type);
  EXPECT_EQ("One file was ignored.", alert.message);
  EXPECT_EQ("Details…", alert.buttons[2]);

  // The test takes ownership of the list window and deletes it.
  std::unique_ptr<MKRX_FileListWindow> list(FrontList());
  ASSERT_NE(nullptr, list);
  EXPECT_EQ("One file was ignored.", MKRX_Utf8(list->GetMessageText().ControlText()));
  std::string const path = MKRX_Utf8(list->GetPathText().ControlText());
  // The shown path is the folder's classic path, which ends with ':'.
  EXPECT_EQ(':', path.back());
  std::vector<PPXA::DataBrowserItem*> items;
  list->GetBrowser().GetItems(&items, kDataBrowserItemAnyState, nullptr, false);
  ASSERT_EQ(1u, items.size());
  auto* item = dynamic_cast<MKRX_FileListItem*>(items[0]);
  EXPECT_EQ("broken.tif", item->FileName());
  EXPECT_EQ("Required TIFF tag is either missing or invalid", item->Details());

  // Two jobs: the small job and the one of "typed"; the first row is selected.
  std::vector<MKRX_RegistryItem*> const jobs = Rows();
  // Only valid files make rows; the broken file appears only in the invalid list.
  ASSERT_EQ(2u, jobs.size());
  EXPECT_EQ(jobs[0], m_Window->GetBrowser().GetCurrentSelection());
  EXPECT_TRUE(m_Window->GetOpenButton().IsControlEnabled());
  EXPECT_TRUE(m_Window->GetRescanButton().IsControlEnabled());
  EXPECT_FALSE(m_Window->GetProgressBar().IsControlVisible());
  EXPECT_EQ(MKRX_RescanData::kIdle, m_Window->GetRescanData().state.load());
}

TEST_F(MKRX_RegistryWindowTest, AnEmptyFolderScansAsNothingWithoutAnAlert) {
  // A text file is no candidate, so nothing is counted, nothing is rejected and no alert is shown.
  std::ofstream(m_Folder / "notes.txt") << "no preview file\n";
  Scan(m_Folder);
  EXPECT_EQ("Looked at 0 of 0 files…", ProgressText());
  EXPECT_EQ(0, StandIn_AlertCount());
  EXPECT_TRUE(Rows().empty());
  EXPECT_FALSE(m_Window->GetOpenButton().IsControlEnabled());
}

TEST_F(MKRX_RegistryWindowTest, AFolderThatCannotBeListedIsReportedAsUnreadable) {
  WritePlate(m_Folder / "a.krx");
  // The next folder iteration fails, so the folder as a whole is reported instead of any file.
  StandIn_FailNext("FSOpenIterator", -5000);
  Scan(m_Folder);
  ASSERT_EQ(1, StandIn_AlertCount());
  EXPECT_EQ("The folder cannot be read.", StandIn_LastAlert().message);
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(MKRX_RescanData::kIdle, m_Window->GetRescanData().state.load());
}

TEST_F(MKRX_RegistryWindowTest,
       SeveralInvalidFilesGiveThePluralReportAndItsDefaultButtonOpensNoList) {
  for (const char* name : {"b.tif", "a.tif", "c.tif"})
    WriteNoPreviewFile(m_Folder / name);
  MacModalInput user;
  // Return presses the alert's default button, which dismisses it without opening the list.
  user.Return();
  Scan(m_Folder);
  ASSERT_EQ(1, StandIn_AlertCount());
  EXPECT_EQ("3 files were ignored.", StandIn_LastAlert().message);
  EXPECT_EQ(nullptr, FrontList());
}

TEST_F(MKRX_RegistryWindowTest, AFileThatCannotBeReadIsRejectedWithTheReadersReason) {
  WritePlate(m_Folder / "a.krx");
  // Opening the plate's fork fails, so the file is rejected with the reader's own reason, which
  // differs from the missing-tag text.
  StandIn_FailNext("FSOpenFork", -36);
  MacModalInput user;
  user.ClickAlertButton(kAlertStdAlertOtherButton);
  Scan(m_Folder);
  ASSERT_EQ(1, StandIn_AlertCount());
  std::unique_ptr<MKRX_FileListWindow> list(FrontList());
  ASSERT_NE(nullptr, list);
  std::vector<PPXA::DataBrowserItem*> items;
  list->GetBrowser().GetItems(&items, kDataBrowserItemAnyState, nullptr, false);
  ASSERT_EQ(1u, items.size());
  std::string const reason = dynamic_cast<MKRX_FileListItem*>(items[0])->Details();
  EXPECT_FALSE(reason.empty());
  EXPECT_NE("Required TIFF tag is either missing or invalid", reason);
}

TEST_F(MKRX_RegistryWindowTest, AFolderChosenDuringAScanIsRefusedAndTheProgressShows) {
  WriteSmallJob(m_Folder);
  ASSERT_TRUE(m_Window->StartScan(MKRX_RefOf(m_Folder)));
  m_Window->DoTimer();  // starting or checking: both buttons off, the bar shown
  EXPECT_FALSE(m_Window->GetRescanButton().IsControlEnabled());
  EXPECT_FALSE(m_Window->GetOpenButton().IsControlEnabled());
  EXPECT_TRUE(m_Window->GetProgressBar().IsControlVisible());
  // A second StartScan while the task runs is refused and starts no task.
  EXPECT_FALSE(m_Window->StartScan(MKRX_RefOf(m_Folder)));
  StandIn_MPWaitForTasks();
  // Once the task ends the state is finished, and still no new scan starts until DoTimer returns
  // it to idle. The call count below confirms that only one task was created.
  EXPECT_EQ(MKRX_RescanData::kFinished, m_Window->GetRescanData().state.load());
  EXPECT_FALSE(m_Window->StartScan(MKRX_RefOf(m_Folder)));  // only the timer leaves the end state
  m_Window->DoTimer();
  EXPECT_EQ(1u, Rows().size());
  EXPECT_EQ(1, StandIn_CallCount("MPCreateTask"));
}

TEST_F(MKRX_RegistryWindowTest, ATaskThatCannotStartLeavesTheBrowserIdleAndSaysSo) {
  WritePlate(m_Folder / "a.krx");
  // The task cannot be created: StartScan fails, the state stays idle, nothing runs, and the alert
  // says the folder cannot be scanned.
  StandIn_FailNext("MPCreateTask", memFullErr);
  EXPECT_FALSE(m_Window->StartScan(MKRX_RefOf(m_Folder)));
  EXPECT_EQ(MKRX_RescanData::kIdle, m_Window->GetRescanData().state.load());
  EXPECT_EQ(0, StandIn_MPRunningTaskCount());
  ASSERT_EQ(1, StandIn_AlertCount());
  EXPECT_EQ("The folder cannot be scanned.", StandIn_LastAlert().message);
  // The next tick re-enables Rescan, and a later scan then works normally.
  m_Window->DoTimer();
  EXPECT_TRUE(m_Window->GetRescanButton().IsControlEnabled());
  Scan(m_Folder);  // the next choice scans
  EXPECT_EQ(1u, Rows().size());
}

TEST_F(MKRX_RegistryWindowTest, ATickDuringTheReportFindsTheBrowserIdle) {
  WriteNoPreviewFile(m_Folder / "broken.tif");
  ASSERT_TRUE(m_Window->StartScan(MKRX_RefOf(m_Folder)));
  StandIn_MPWaitForTasks();
  std::vector<std::int32_t> statesDuringAlert;
  // The script runs while the report alert's loop waits for input. It records the state and calls
  // DoTimer from inside the outer DoTimer.
  MKRX_WatchedScript script([&] {
    statesDuringAlert.push_back(m_Window->GetRescanData().state.load());
    m_Window->DoTimer();  // a tick while the alert is up
  });
  StandIn_SetInputSource(&script);
  m_Window->DoTimer();
  StandIn_SetInputSource(nullptr);
  // Every state seen under the alert is idle, and the nested tick shows no second alert.
  ASSERT_FALSE(statesDuringAlert.empty());
  for (std::int32_t state : statesDuringAlert)
    EXPECT_EQ(MKRX_RescanData::kIdle, state);
  EXPECT_EQ(1, StandIn_AlertCount());
}

TEST_F(MKRX_RegistryWindowTest, AWindowDestroyedMidScanStopsAndWaitsForItsTask) {
  WriteSmallJob(m_Folder);
  ASSERT_TRUE(m_Window->StartScan(MKRX_RefOf(m_Folder)));
  // Destroying the window mid-scan stops the task and waits for it, and no alert is shown.
  m_Window.reset();
  StandIn_MPWaitForTasks();
  EXPECT_EQ(0, StandIn_MPRunningTaskCount());
  EXPECT_EQ(0, StandIn_AlertCount());
}

TEST_F(MKRX_RegistryWindowTest, AWindowDestroyedMidScanWaitsBlockedAndTheListingStopsAtOnce) {
  WriteSmallJob(m_Folder);
  // Held tasks do not run until released; the release object below is tied to the window's stop
  // flag.
  StandIn_MPHoldTasks(true);
  ASSERT_TRUE(m_Window->StartScan(MKRX_RefOf(m_Folder)));
  std::atomic<bool> const& stop = m_Window->GetRescanData().stop;
  MKRX_HeldTaskRelease const release(stop);
  // Reset here so the counts below cover only the destruction.
  StandIn_CallsReset();
  m_Window.reset();  // the task starts only once the window has told it to stop
  // Waited for without spinning, and ended before the destructor returned.
  EXPECT_EQ(0, StandIn_CallCount("MPYield"));
  EXPECT_EQ(0, StandIn_MPRunningTaskCount());
  // The folder listing saw the stop before its first item.
  EXPECT_EQ(0, StandIn_CallCount("FSGetCatalogInfoBulk"));
}

TEST_F(MKRX_RegistryWindowTest, AStoppedFolderListingIsEmptyAndSaysSo) {
  WriteSmallJob(m_Folder);
  struct ListingCase {
    bool stop;
    OSStatus status;
    std::size_t files;
  };
  for (ListingCase const c :
       {ListingCase{false, noErr, kSmallJobFiles}, ListingCase{true, userCanceledErr, 0}}) {
    // CompileFileList is called directly with the flag already set or clear. Set gives
    // userCanceledErr and an empty list; clear gives noErr and all eight plates.
    std::atomic<bool> const stop{c.stop};
    GFIL_FileSpecVector files;
    EXPECT_EQ(c.status, MKRX_RegistryBrowser::CompileFileList(MKRX_RefOf(m_Folder), files, stop))
        << c.stop;
    EXPECT_EQ(c.files, files.size()) << c.stop;
  }
}

// Every plate of the list's registry.
std::vector<IMPN_Separation*> MKRX_ScannedSeparations(IMPN_Registry const& registry) {
  // Each sheet gives its front surface before its back, so a front plate comes before a back plate
  // of the same sheet.
  std::vector<IMPN_Separation*> separations;
  for (IMPN_Imposition* job : registry.GetImpositions())
    for (IMPN_Signature* signature : job->GetSignatures())
      for (IMPN_Sheet* sheet : signature->GetSheets())
        for (IMPN_Surface* surface : {&sheet->GetFrontSurface(), &sheet->GetBackSurface()})
          for (IMPN_Separation* separation : surface->GetSeparations())
            separations.push_back(separation);
  return separations;
}

TEST_F(MKRX_RegistryWindowTest, TheScanLeavesTheDefaultInkColourToTheMainThread) {
  IMPN_RGBColor8 const saved = IMPN_Ink::sm_DefaultColor;
  WritePlate(m_Folder / "mystery.krx", "Job", 0, "Mystery Ink");
  IMPN_Ink::sm_DefaultColor = IMPN_RGBColor8(10, 20, 30);
  ASSERT_TRUE(m_Window->StartScan(MKRX_RefOf(m_Folder)));
  // Preferences confirmed while the task runs; then once more before the list takes the result.
  IMPN_Ink::sm_DefaultColor = IMPN_RGBColor8(40, 50, 60);
  StandIn_MPWaitForTasks();
  // The default colour changes three times. Only the value set after the task ended, when DoTimer
  // takes the result, reaches the unknown ink, both as the ink and as the file's ink.
  IMPN_Ink::sm_DefaultColor = IMPN_RGBColor8(70, 80, 90);
  m_Window->DoTimer();

  std::vector<IMPN_Separation*> const separations =
      MKRX_ScannedSeparations(m_Window->GetBrowser().GetRegistry());
  ASSERT_EQ(1u, separations.size());
  EXPECT_TRUE(separations[0]->GetInk().IsUnknown());
  EXPECT_EQ("Mystery Ink", separations[0]->GetInk().GetName());
  EXPECT_EQ(IMPN_RGBColor8(70, 80, 90), separations[0]->GetInk().GetInkColor());
  EXPECT_EQ(IMPN_RGBColor8(70, 80, 90), separations[0]->GetFileInk().GetInkColor());
  IMPN_Ink::sm_DefaultColor = saved;
}

TEST_F(MKRX_RegistryWindowTest, ARescanReplacesTheRowsAndStartsFromTheRecentPlates) {
  WritePlate(m_Folder / "k.krx", "First");
  Scan(m_Folder);
  ASSERT_EQ(1u, Rows().size());
  fs::path const other = FilesFolder() / "other";
  fs::create_directories(other);
  // Two copies of one plate differ only in print time. Only the newer stays ticked, so the job row
  // is mixed.
  WritePlate(other / "new.krx", "Second", 0, "Black", "2026:12:11 10:00:00");
  WritePlate(other / "old.krx", "Second", 0, "Black", "2026:12:10 10:00:00");
  Scan(other);
  std::vector<MKRX_RegistryItem*> const jobs = Rows();
  ASSERT_EQ(1u, jobs.size());
  EXPECT_EQ("Second", Text(jobs[0], kMKRX_ItemColumn));
  EXPECT_EQ(kIMPN_ButtonMixed, jobs[0]->GetSelectedState());  // the older copy is not ticked
  EXPECT_TRUE(m_Window->GetOpenButton().IsControlEnabled());
}

TEST_F(MKRX_RegistryWindowTest, OpenMakesOneWindowPerSheetWithATickedPlate) {
  WriteSmallJob(m_Folder);
  Scan(m_Folder);
  ASSERT_EQ(1u, Rows().size());
  // The small job has two sheets, each with ticked plates, so two sheet windows open.
  m_Window->OnOpenButtonClicked(UCTL_ControlClickedMessage(0, 0));
  EXPECT_EQ(2, MKRX_SheetWindowManager::GetWindowCountTotal());
}

// Rows

class MKRX_RegistryRowsTest : public MKRX_RegistryWindowTest {
protected:
  ControlRef View() { return m_Window->GetBrowser().GetSysView(); }
  // Rows lists children only once their container is open, so this opens it first.
  std::vector<MKRX_RegistryItem*> Open(MKRX_RegistryItem* row) {
    EXPECT_EQ(noErr, OpenDataBrowserContainer(View(), row->GetID()));
    return Rows(row);
  }
  void ClickCheck(MKRX_RegistryItem* row) {
    Rect bounds;
    m_Window->GetBrowser().GetItemBounds(row, &bounds);
    // The check box sits at the row's left: the click lands 8 points in, halfway down the row, and
    // must hit this row.
    HIPoint const where = {static_cast<CGFloat>(bounds.left + 8),
                           static_cast<CGFloat>((bounds.top + bounds.bottom) / 2)};
    EXPECT_EQ(row->GetID(), StandIn_DataBrowserClick(View(), where, 0, 1));
  }
  SInt16 Check(MKRX_RegistryItem* row) {
    // The cells are asked for before reading, so the value reflects the latest ticks: a theme
    // button value of on, off or mixed.
    StandIn_DataBrowserAskShownCells(View());
    return StandIn_DataBrowserCellButtonValue(View(), row->GetID(), kMKRX_CheckColumn);
  }
  // The row's 'Info' cell drawn into a white 200 x 18 bitmap as the list draws it (y down);
  // 0xRRGGBB per pixel.
  std::vector<std::uint32_t> DrawInfo(MKRX_RegistryItem* row) {
    // The bitmap starts all white, so any pixel left at 0xFFFFFF was not drawn.
    std::vector<std::uint8_t> bytes(200 * 18 * 4, 0xFF);
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    CGContextRef context = CGBitmapContextCreate(bytes.data(), 200, 18, 8, 200 * 4, space,
                                                 kCGImageAlphaPremultipliedLast);
    CGColorSpaceRelease(space);
    CGContextTranslateCTM(context, 0, 18);
    CGContextScaleCTM(context, 1, -1);
    EXPECT_EQ(noErr, row->CustomDrawItem(kMKRX_InfoColumn, 0, CGRectMake(0, 0, 200, 18), context));
    CGContextRelease(context);
    std::vector<std::uint32_t> pixels;
    for (std::size_t i = 0; i < bytes.size(); i += 4)
      pixels.push_back(
          static_cast<std::uint32_t>(bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2]));
    return pixels;
  }
  // The index is y * 200 + x, with y counted from the top after the flip.
  static std::uint32_t Pixel(std::vector<std::uint32_t> const& pixels, int x, int y) {
    return pixels[static_cast<std::size_t>(y * 200 + x)];
  }
  // The sample job scanned and opened down to its sheets.
  std::vector<MKRX_RegistryItem*> SampleSheets() {
    SampleJob::WriteAll(m_Folder.string());
    Scan(m_Folder);
    // at(0) throws when a level is empty; the result is the first signature's sheets.
    std::vector<MKRX_RegistryItem*> const signatures = Open(Rows().at(0));
    return Open(signatures.at(0));
  }
};

// The idle tick sets the controls only when what they show changes: each change still shows at
// the next tick, also after a scan's progress.
TEST_F(MKRX_RegistryRowsTest, OpenFollowsTheTicksAtTheNextIdleTick) {
  SampleSheets();
  MKRX_RegistryItem* const job = Rows()[0];
  MCTL_PushButton& open = m_Window->GetOpenButton();
  EXPECT_TRUE(open.IsControlEnabled());
  // The sample starts with every plate ticked, so the first click turns the job off and Open
  // becomes disabled; the second click turns it back on.
  for (bool const ticked : {false, true}) {
    ClickCheck(job);
    m_Window->DoTimer();
    m_Window->DoTimer();
    EXPECT_EQ(ticked, open.IsControlEnabled());
  }
  // A scan shows its progress and disables both buttons; the idle tick after it undoes that, with
  // the same plates ticked as before.
  ASSERT_TRUE(m_Window->StartScan(MKRX_RefOf(m_Folder)));
  m_Window->DoTimer();
  EXPECT_FALSE(m_Window->GetRescanButton().IsControlEnabled());
  EXPECT_TRUE(m_Window->GetProgressBar().IsControlVisible());
  StandIn_MPWaitForTasks();
  m_Window->DoTimer();
  m_Window->DoTimer();
  EXPECT_TRUE(m_Window->GetRescanButton().IsControlEnabled());
  EXPECT_FALSE(m_Window->GetProgressBar().IsControlVisible());
  EXPECT_FALSE(m_Window->GetProgressText().IsControlVisible());
  EXPECT_TRUE(open.IsControlEnabled());  // the rescan ticks the recent plates again
}

TEST_F(MKRX_RegistryRowsTest, TickingARowTicksItsSubtreeAndItsParentsFollow) {
  std::vector<MKRX_RegistryItem*> const sheets = SampleSheets();
  ASSERT_EQ(2u, sheets.size());
  MKRX_RegistryItem* const job = Rows()[0];
  MKRX_RegistryItem* const signature = Rows(job)[0];
  EXPECT_EQ(kThemeButtonOn, Check(job));
  ClickCheck(sheets[1]);  // on: off
  EXPECT_EQ(kThemeButtonOff, Check(sheets[1]));
  // With one sheet off and one on, the signature and the job become mixed.
  EXPECT_EQ(kThemeButtonMixed, Check(signature));
  EXPECT_EQ(kThemeButtonMixed, Check(job));
  ClickCheck(job);  // mixed: on, all the way down
  EXPECT_EQ(kThemeButtonOn, Check(job));
  EXPECT_EQ(kThemeButtonOn, Check(sheets[1]));
  // Turning the signature off turns off everything below it, and the job follows to off.
  ClickCheck(signature);  // on: off
  EXPECT_EQ(kThemeButtonOff, Check(job));
  EXPECT_EQ(kThemeButtonOff, Check(sheets[0]));
  // Rows below a sheet exist only once it is opened; the plates of its first surface are off too.
  std::vector<MKRX_RegistryItem*> const surfaces = Open(sheets[0]);
  for (MKRX_RegistryItem* plate : Open(surfaces.at(0)))
    EXPECT_EQ(kThemeButtonOff, Check(plate));
}

TEST_F(MKRX_RegistryRowsTest, RowsNameTheirLevelAndCountWhatIsBelow) {
  std::vector<MKRX_RegistryItem*> const sheets = SampleSheets();
  MKRX_RegistryItem* const job = Rows()[0];
  EXPECT_EQ(SampleJob::kTitle, Text(job, kMKRX_ItemColumn));
  EXPECT_EQ("Signature 1", Text(Rows(job)[0], kMKRX_ItemColumn));
  EXPECT_EQ("Sheet 1", Text(sheets[0], kMKRX_ItemColumn));
  // The back surface is inserted first; the sort by 'Item' orders the two.
  std::vector<MKRX_RegistryItem*> const surfaces = Open(sheets[0]);
  ASSERT_EQ(2u, surfaces.size());
  std::set<std::string> names = {Text(surfaces[0], kMKRX_ItemColumn),
                                 Text(surfaces[1], kMKRX_ItemColumn)};
  EXPECT_EQ((std::set<std::string>{"Front Surface", "Back Surface"}), names);
  std::vector<MKRX_RegistryItem*> const plates = Open(surfaces[0]);
  // A sample surface holds five plates, each named from its sheet.
  ASSERT_EQ(5u, plates.size());
  EXPECT_EQ(0u, Text(plates[0], kMKRX_ItemColumn).find("Sample_Sheet1_"));
  EXPECT_EQ("150 dpi", Text(plates[0], kMKRX_ResolutionColumn));
  EXPECT_EQ(5, plates[0]->GetType());
}

TEST_F(MKRX_RegistryRowsTest, CountWordsAreSingularForOneOnly) {
  // What the 'Info' cells of job, signature and surface rows draw.
  struct Case {
    long count;
    const char* text;
  } const cases[] = {{0, "0 Sheets"}, {1, "1 Sheet"}, {2, "2 Sheets"}};
  for (Case const& c : cases) {
    // The count chooses the singular key only for 1, while 0 and 2 take the plural. The caller
    // releases the returned string.
    CFStringRef const text = iMKRX_NewCountText(c.count, CFSTR("CKRX_Web"), CFSTR("CKRX_Webs"));
    EXPECT_EQ(c.text, MKRX_Text(text));
    CFRelease(text);
  }
}

TEST_F(MKRX_RegistryRowsTest, ASheetOfFrontPlatesOnlyHasOneSurfaceRow) {
  WritePlate(m_Folder / "k.krx", "Job", 0);
  Scan(m_Folder);
  // A single front plate (surface 0) makes one sheet with only a front surface row.
  std::vector<MKRX_RegistryItem*> const sheets = Open(Open(Rows()[0]).at(0));
  ASSERT_EQ(1u, sheets.size());
  std::vector<MKRX_RegistryItem*> const surfaces = Open(sheets[0]);
  ASSERT_EQ(1u, surfaces.size());
  EXPECT_EQ("Front Surface", Text(surfaces[0], kMKRX_ItemColumn));
}

TEST_F(MKRX_RegistryRowsTest, ExpandingAgainAfterCollapsingGivesTheSameRowsOnce) {
  std::vector<MKRX_RegistryItem*> const sheets = SampleSheets();
  MKRX_RegistryItem* const signature = Rows(Rows()[0])[0];
  // Closing removes the children from the list; reopening adds them once, not twice.
  EXPECT_EQ(noErr, CloseDataBrowserContainer(View(), signature->GetID()));
  EXPECT_TRUE(Rows(signature).empty());
  EXPECT_EQ(2u, Open(signature).size());
}

TEST_F(MKRX_RegistryRowsTest, SortingByCheckAndItemFollowsTheJobModel) {
  std::vector<MKRX_RegistryItem*> const sheets = SampleSheets();
  ClickCheck(sheets[0]);                                                // sheet 1 off, sheet 2 on
  EXPECT_TRUE(sheets[1]->CompareToItem(sheets[0], kMKRX_CheckColumn));  // on before off
  EXPECT_FALSE(sheets[0]->CompareToItem(sheets[1], kMKRX_CheckColumn));
  EXPECT_TRUE(sheets[0]->CompareToItem(sheets[1], kMKRX_ItemColumn));  // sheet 1 before 2
  EXPECT_FALSE(sheets[1]->CompareToItem(sheets[0], kMKRX_ItemColumn));
}

TEST_F(MKRX_RegistryRowsTest, DoubleClickingAJobWithNothingTickedOpensNoWindow) {
  SampleJob::WriteAll(m_Folder.string());
  Scan(m_Folder);
  MKRX_RegistryItem* const job = Rows()[0];
  // With the job unticked a double click opens nothing; ticking it again opens one window per
  // sheet, two in all.
  ClickCheck(job);  // on: off
  job->HandleNotification(kDataBrowserItemDoubleClicked, nullptr);
  EXPECT_EQ(0, MKRX_SheetWindowManager::GetWindowCountTotal());
  ClickCheck(job);
  job->HandleNotification(kDataBrowserItemDoubleClicked, nullptr);
  EXPECT_EQ(2, MKRX_SheetWindowManager::GetWindowCountTotal());
}

TEST_F(MKRX_RegistryRowsTest, TheSheetInfoShowsTheTickedPlatesSwatchesAfterTheIconSlots) {
  std::vector<MKRX_RegistryItem*> const sheets = SampleSheets();
  auto* sheet = dynamic_cast<MKRX_SheetItem*>(sheets[0]);
  ASSERT_NE(nullptr, sheet);
  std::vector<std::uint32_t> pixels = DrawInfo(sheet);
  ASSERT_EQ(5u, sheet->FrontSwatches().size());
  // Cyan: the first front swatch at x 45, in the upper row (y 8 up from the bottom).
  RGBColor const cyan = sheet->FrontSwatches()[0].color;
  // The colour has 16 bits per channel; shifting right by 8 gives the 8-bit value the bitmap
  // holds.
  std::uint32_t const expected =
      static_cast<std::uint32_t>((cyan.red >> 8) << 16 | (cyan.green >> 8) << 8 | (cyan.blue >> 8));
  // x 48 lies inside the swatch that starts at 45. Each slot is 8 pixels wide, so the fifth starts
  // at 45 + 4 * 8 = 77.
  EXPECT_EQ(expected, Pixel(pixels, 48, 6));
  EXPECT_EQ(0xFFFFFFu, Pixel(pixels, 43, 6));  // the slot before stays empty
  // The spot ink is unknown: an outlined square, white inside.
  EXPECT_TRUE(sheet->FrontSwatches()[4].unknown);
  // Three pixels in is white inside the outline, while the slot's first column is the outline
  // itself.
  EXPECT_EQ(0xFFFFFFu, Pixel(pixels, 45 + 4 * 8 + 3, 6));
  EXPECT_NE(0xFFFFFFu, Pixel(pixels, 45 + 4 * 8, 6));
  // Nothing ticked: no swatches.
  ClickCheck(sheets[0]);
  pixels = DrawInfo(sheet);
  // Unticking the sheet empties its front swatches, and everything from x 45 rightward stays
  // white.
  EXPECT_TRUE(sheet->FrontSwatches().empty());
  for (int x = 45; x < 200; ++x)
    for (int y = 0; y < 18; ++y)
      ASSERT_EQ(0xFFFFFFu, Pixel(pixels, x, y)) << x << "," << y;
}

TEST_F(MKRX_RegistryRowsTest, AWorkStyleWithoutIconKeepsItsSlot) {
  PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(512, 512, 8);
  // This work style has no icon; the CMYK equivalent keeps the plate's ink known, so a swatch is
  // still drawn.
  file.job.workStyle = 5;
  file.job.cmyk = std::array<std::uint16_t, 4>{0, 0, 0, 65535};
  PreviewFixture::Write((m_Folder / "k.krx").string(), file);
  Scan(m_Folder);
  std::vector<MKRX_RegistryItem*> const sheets = Open(Open(Rows()[0]).at(0));
  ASSERT_EQ(1u, sheets.size());
  std::vector<std::uint32_t> const pixels = DrawInfo(sheets[0]);
  // The icon slots at the left, x 0 to 18 on the middle row, stay empty.
  for (int x = 0; x < 19; ++x)
    EXPECT_EQ(0xFFFFFFu, Pixel(pixels, x, 9)) << x;  // no work-style icon
  EXPECT_NE(0xFFFFFFu, Pixel(pixels, 48, 6));        // the swatch still starts at 45
}

// The list of invalid files

TEST_F(MKRX_RegistryWindowTest, TheInvalidFileListShowsTheNamesInIncreasingOrder) {
  GFIL_FileSpecVector files;
  std::vector<std::string> reasons;
  for (const char* name : {"b.tif", "a.tif", "c.tif"}) {
    WriteNoPreviewFile(m_Folder / name);
    files.push_back(GFIL_FileSpecMacOS(MKRX_RefOf(m_Folder / name)));
    reasons.push_back(std::string("reason ") + name);
  }
  // Files and reasons pair by index. With one reason fewer, the last file, c.tif, gets no row.
  reasons.pop_back();  // rows stop where the reasons run out
  MKRX_FileListWindow list;
  CFStringRef title = nullptr;
  CopyWindowTitleAsCFString(list.GetSysWindow(), &title);
  EXPECT_EQ("Invalid Files", MKRX_Text(title));
  if (title)
    CFRelease(title);
  list.SetFileDetails(files, reasons, CFSTR("2 files were ignored."));
  std::vector<std::string> names;
  for (UInt32 row = 1; auto* item = list.GetBrowser().FindItemForRow(row); ++row)
    names.push_back(dynamic_cast<MKRX_FileListItem*>(item)->FileName());
  // The rows are sorted by name, so a.tif comes before b.tif even though b.tif was added first.
  EXPECT_EQ((std::vector<std::string>{"a.tif", "b.tif"}), names);
  std::string const path = MKRX_Utf8(list.GetPathText().ControlText());
  // The shown path is the folder's own, ending "scan:".
  EXPECT_EQ("scan:", path.substr(path.size() - 5));
  EXPECT_EQ("2 files were ignored.", MKRX_Utf8(list.GetMessageText().ControlText()));
}

// A scan that rejected a thousand and one files lists them all: the wheel takes the list down to
// its last entry, which then shows at the list's foot.
TEST_F(MKRX_RegistryWindowTest, TheInvalidFileListReachesItsLastEntry) {
  GFIL_FileSpecVector files;
  std::vector<std::string> reasons;
  WriteNoPreviewFile(m_Folder / "bad.tif");
  for (int i = 0; i < 1001; ++i) {
    // The same file is added 1001 times, and the list makes each entry its own row.
    files.push_back(GFIL_FileSpecMacOS(MKRX_RefOf(m_Folder / "bad.tif")));
    reasons.push_back("reason " + std::to_string(i));
  }
  MKRX_FileListWindow list;
  list.SetFileDetails(files, reasons, CFSTR("1001 files were ignored."));
  list.Show();
  ControlRef browser = list.GetBrowser().GetSysView();
  HIRect bounds = CGRectMake(0, 0, 0, 0);
  HIViewGetBounds(browser, &bounds);
  HIPoint middle = CGPointMake(CGRectGetMidX(bounds), CGRectGetMidY(bounds));
  // The browser's centre is converted to window coordinates, then offset by the structure bounds
  // to the global point the wheel event needs.
  HIViewConvertPoint(&middle, browser, nullptr);
  Rect structure = {0, 0, 0, 0};
  GetWindowBounds(list.GetSysWindow(), kWindowStructureRgn, &structure);
  StandIn_Input wheel;
  wheel.kind = StandIn_InputKind::Wheel;
  wheel.global = CGPointMake(structure.left + middle.x, structure.top + middle.y);
  // A delta far beyond the list's height scrolls as far as the list can go.
  wheel.wheelDelta = -100000;
  StandIn_DeliverInput(wheel);
  StandIn_ScrollInfo const info = StandIn_ScrollViewInfo(browser);
  EXPECT_GT(info.imageSize.height, info.viewSize.height);
  // Scrolled to the end: the origin equals the image height less the view height.
  EXPECT_EQ(info.imageSize.height - info.viewSize.height, info.origin.y);
  ASSERT_EQ(noErr, StandIn_DataBrowserAskShownCells(browser));
  PPXA::DataBrowserItem* last = list.GetBrowser().FindItemForRow(1001);
  ASSERT_NE(nullptr, last);
  EXPECT_EQ(nullptr, list.GetBrowser().FindItemForRow(1002));
  // The last row's details cell was asked for, so it is among the shown cells.
  EXPECT_LT(0, StandIn_DataBrowserCellAskCount(browser, last->GetID(), 0x44746C73));  // 'Dtls'
}

TEST(MKRX_FileListItemTest, TheNameIsWhatFollowsTheLastColonOrTheWholePath) {
  // FileName takes what follows the last ':'. With no colon it is the whole path, and a path
  // ending in ':' gives an empty name.
  EXPECT_EQ("c.tif", MKRX_FileListItem("Disk:a:b:c.tif", "x").FileName());
  EXPECT_EQ("plain", MKRX_FileListItem("plain", "x").FileName());
  EXPECT_EQ("", MKRX_FileListItem("Disk:folder:", "x").FileName());
}

}  // namespace
