#include "support/MKRX_SheetWindowFixture.h"

#include "PreviewFileWriter.h"
#include "SampleJob.h"

#include "IMPN/IMPN_Imposition.h"
#include "IMPN/IMPN_Registry.h"
#include "MKRX/MKRX_FileListWindow.h"
#include "MKRX/MKRX_RegistryItem.h"
#include "MKRX/MKRX_RegistryWindow.h"
#include "MKRX/MKRX_SheetWindowManager.h"
#include "UCTL/UCTL_Messages.h"

#include <CoreServices/Files.h>
#include <CoreServices/Multiprocessing.h>
#include <CoreServices/StandInCalls.h>
#include <HIToolbox/Dialogs.h>
#include <HIToolbox/StandInScript.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr UInt16 kInvisibleFlag = 0x4000;

FSRef RefOf(fs::path const& path) {
  FSRef ref{};
  EXPECT_EQ(noErr, FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr));
  return ref;
}

void SetFinderInfo(fs::path const& path, OSType type, OSType creator, UInt16 flags) {
  FSRef const ref = RefOf(path);
  FSCatalogInfo info{};
  FileInfo finder{};
  finder.fileType = type;
  finder.fileCreator = creator;
  finder.finderFlags = flags;
  std::memcpy(info.finderInfo, &finder, sizeof finder);
  ASSERT_EQ(noErr, FSSetCatalogInfo(&ref, kFSCatInfoFinderInfo, &info));
}

std::string Utf8(USTR_String const& text) {
  CFStringRef const cf = USTR_UStringToCFString(text);
  std::string const result = MKRX_Text(cf);
  if (cf)
    CFRelease(cf);
  return result;
}

// The list of invalid files in front, if any; the test deletes it.
MKRX_FileListWindow* FrontList() {
  return MKRX_FileListWindow::GetObject(GetFrontWindowOfClass(kDocumentWindowClass, true));
}

// One small plate.
void WritePlate(fs::path const& path, std::string const& title = "Job", std::uint16_t surface = 0,
                std::string const& ink = "Black",
                std::string const& printTime = "2026:12:11 09:30:00") {
  PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(512, 512, 8);
  file.job.title = title;
  file.job.surface = surface;
  file.job.inkName = ink;
  file.job.color = ink == "Black" ? 4 : 0;
  file.job.printTime = printTime;
  PreviewFixture::Write(path.string(), file);
}

// A TIFF file the reader opens but that is no preview file.
void WriteNoPreviewFile(fs::path const& path) {
  PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(512, 512, 8);
  file.privateTags = PreviewFixture::PrivateTags::Absent;
  PreviewFixture::Write(path.string(), file);
}

class MKRX_RegistryWindowTest : public MKRX_SheetWindowFixture {
protected:
  void SetUp() override {
    MKRX_SheetWindowFixture::SetUp();
    StandIn_CallsReset();
    m_Folder = FilesFolder() / "scan";
    fs::create_directories(m_Folder);
    m_Window = std::make_unique<MKRX_RegistryWindow>();
  }
  void TearDown() override {
    m_Window.reset();
    StandIn_MPWaitForTasks();
    StandIn_RecordCalls(false);
    MKRX_SheetWindowFixture::TearDown();
  }

  // Starts a scan of the folder, lets the task end and the timer take its result.
  void Scan(fs::path const& folder) {
    ASSERT_TRUE(m_Window->StartScan(RefOf(folder)));
    StandIn_MPWaitForTasks();
    m_Window->DoTimer();
    m_Window->DoTimer();  // the idle tick after it
  }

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

  std::string ProgressText() { return Utf8(m_Window->GetProgressText().ControlText()); }

  fs::path m_Folder;
  std::unique_ptr<MKRX_RegistryWindow> m_Window;
};

TEST_F(MKRX_RegistryWindowTest, AScanListsTheFoldersOwnCandidatesAndReportsTheInvalidOnes) {
  SampleJob::WriteAll(m_Folder.string());
  WriteNoPreviewFile(m_Folder / "broken.tif");
  WritePlate(m_Folder / "hidden.krx");
  SetFinderInfo(m_Folder / "hidden.krx", 0, 0, kInvisibleFlag);
  WritePlate(m_Folder / "typed");  // no suffix, but the type and creator of a preview file
  SetFinderInfo(m_Folder / "typed", 0x54494646, 0x4E6C7432, 0);
  WritePlate(m_Folder / "job.Krx");  // neither suffix nor type
  fs::create_directories(m_Folder / "sub");
  WritePlate(m_Folder / "sub" / "deep.krx");

  StandIn_ScriptAnswer(StandIn_AnswerKind::Alert, kAlertStdAlertOtherButton);
  Scan(m_Folder);

  // 20 sample plates, "typed" and "broken.tif".
  EXPECT_EQ("Looked at 22 of 22 files…", ProgressText());
  EXPECT_EQ(100, m_Window->GetProgressBar().ControlValue());
  ASSERT_EQ(1, StandIn_AlertCount());
  StandIn_AlertRecord const alert = StandIn_LastAlert();
  EXPECT_EQ(kAlertCautionAlert, alert.type);
  EXPECT_EQ("One file was ignored.", alert.message);
  EXPECT_EQ("Details…", alert.buttons[2]);

  std::unique_ptr<MKRX_FileListWindow> list(FrontList());
  ASSERT_NE(nullptr, list);
  EXPECT_EQ("One file was ignored.", Utf8(list->GetMessageText().ControlText()));
  std::string const path = Utf8(list->GetPathText().ControlText());
  EXPECT_EQ(':', path.back());
  std::vector<PPXA::DataBrowserItem*> items;
  list->GetBrowser().GetItems(&items, kDataBrowserItemAnyState, nullptr, false);
  ASSERT_EQ(1u, items.size());
  auto* item = dynamic_cast<MKRX_FileListItem*>(items[0]);
  EXPECT_EQ("broken.tif", item->FileName());
  EXPECT_EQ("Required TIFF tag is either missing or invalid", item->Details());

  // Two jobs: the sample job and the one of "typed"; the first row is selected.
  std::vector<MKRX_RegistryItem*> const jobs = Rows();
  ASSERT_EQ(2u, jobs.size());
  EXPECT_EQ(jobs[0], m_Window->GetBrowser().GetCurrentSelection());
  EXPECT_TRUE(m_Window->GetOpenButton().IsControlEnabled());
  EXPECT_TRUE(m_Window->GetRescanButton().IsControlEnabled());
  EXPECT_FALSE(m_Window->GetProgressBar().IsControlVisible());
  EXPECT_EQ(MKRX_RescanData::kIdle, m_Window->GetRescanData().state.load());
}

TEST_F(MKRX_RegistryWindowTest, AnEmptyFolderScansAsNothingWithoutAnAlert) {
  std::ofstream(m_Folder / "notes.txt") << "no preview file\n";
  Scan(m_Folder);
  EXPECT_EQ("Looked at 0 of 0 files…", ProgressText());
  EXPECT_EQ(0, StandIn_AlertCount());
  EXPECT_TRUE(Rows().empty());
  EXPECT_FALSE(m_Window->GetOpenButton().IsControlEnabled());
}

TEST_F(MKRX_RegistryWindowTest, AFolderThatCannotBeListedIsReportedAsUnreadable) {
  WritePlate(m_Folder / "a.krx");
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
  StandIn_ScriptAnswer(StandIn_AnswerKind::Alert, kAlertStdAlertOKButton);
  Scan(m_Folder);
  ASSERT_EQ(1, StandIn_AlertCount());
  EXPECT_EQ("3 files were ignored.", StandIn_LastAlert().message);
  EXPECT_EQ(nullptr, FrontList());
}

TEST_F(MKRX_RegistryWindowTest, AFileThatCannotBeReadIsRejectedWithTheReadersReason) {
  WritePlate(m_Folder / "a.krx");
  StandIn_FailNext("FSOpenFork", -36);
  StandIn_ScriptAnswer(StandIn_AnswerKind::Alert, kAlertStdAlertOtherButton);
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
  SampleJob::WriteAll(m_Folder.string());
  ASSERT_TRUE(m_Window->StartScan(RefOf(m_Folder)));
  m_Window->DoTimer();  // starting or checking: both buttons off, the bar shown
  EXPECT_FALSE(m_Window->GetRescanButton().IsControlEnabled());
  EXPECT_FALSE(m_Window->GetOpenButton().IsControlEnabled());
  EXPECT_TRUE(m_Window->GetProgressBar().IsControlVisible());
  EXPECT_FALSE(m_Window->StartScan(RefOf(m_Folder)));
  StandIn_MPWaitForTasks();
  EXPECT_EQ(MKRX_RescanData::kFinished, m_Window->GetRescanData().state.load());
  EXPECT_FALSE(m_Window->StartScan(RefOf(m_Folder)));  // only the timer leaves the end state
  m_Window->DoTimer();
  EXPECT_EQ(1u, Rows().size());
  EXPECT_EQ(1, StandIn_CallCount("MPCreateTask"));
}

TEST_F(MKRX_RegistryWindowTest, ATaskThatCannotStartLeavesTheBrowserIdleAndSaysSo) {
  WritePlate(m_Folder / "a.krx");
  StandIn_FailNext("MPCreateTask", memFullErr);
  EXPECT_FALSE(m_Window->StartScan(RefOf(m_Folder)));
  EXPECT_EQ(MKRX_RescanData::kIdle, m_Window->GetRescanData().state.load());
  EXPECT_EQ(0, StandIn_MPRunningTaskCount());
  ASSERT_EQ(1, StandIn_AlertCount());
  EXPECT_EQ("The folder cannot be scanned.", StandIn_LastAlert().message);
  m_Window->DoTimer();
  EXPECT_TRUE(m_Window->GetRescanButton().IsControlEnabled());
  Scan(m_Folder);  // the next choice scans
  EXPECT_EQ(1u, Rows().size());
}

TEST_F(MKRX_RegistryWindowTest, ATickDuringTheReportFindsTheBrowserIdle) {
  WriteNoPreviewFile(m_Folder / "broken.tif");
  ASSERT_TRUE(m_Window->StartScan(RefOf(m_Folder)));
  StandIn_MPWaitForTasks();
  std::vector<std::int32_t> statesDuringAlert;
  MKRX_WatchedScript script([&] {
    statesDuringAlert.push_back(m_Window->GetRescanData().state.load());
    m_Window->DoTimer();  // a tick while the alert is up
  });
  StandIn_SetInputSource(&script);
  StandIn_SetUserAtDisplay(true);
  m_Window->DoTimer();
  StandIn_SetUserAtDisplay(false);
  StandIn_SetInputSource(nullptr);
  ASSERT_FALSE(statesDuringAlert.empty());
  for (std::int32_t state : statesDuringAlert)
    EXPECT_EQ(MKRX_RescanData::kIdle, state);
  EXPECT_EQ(1, StandIn_AlertCount());
}

TEST_F(MKRX_RegistryWindowTest, AWindowDestroyedMidScanStopsAndWaitsForItsTask) {
  SampleJob::WriteAll(m_Folder.string());
  ASSERT_TRUE(m_Window->StartScan(RefOf(m_Folder)));
  m_Window.reset();
  StandIn_MPWaitForTasks();
  EXPECT_EQ(0, StandIn_MPRunningTaskCount());
  EXPECT_EQ(0, StandIn_AlertCount());
}

TEST_F(MKRX_RegistryWindowTest, ARescanReplacesTheRowsAndStartsFromTheRecentPlates) {
  WritePlate(m_Folder / "k.krx", "First");
  Scan(m_Folder);
  ASSERT_EQ(1u, Rows().size());
  fs::path const other = FilesFolder() / "other";
  fs::create_directories(other);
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
  SampleJob::WriteAll(m_Folder.string());
  Scan(m_Folder);
  ASSERT_EQ(1u, Rows().size());
  m_Window->OnOpenButtonClicked(UCTL_ControlClickedMessage(0, 0));
  EXPECT_EQ(2, MKRX_SheetWindowManager::GetWindowCountTotal());
}

}  // namespace
