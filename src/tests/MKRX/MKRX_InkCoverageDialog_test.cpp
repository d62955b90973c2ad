// The ink coverage dialog: its controls, adding and removing preview files, and a computation on
// its task under the progress sheet, to its rows, a Stop, a failed start and a close mid-run.
#include "support/MKRX_Fixture.h"

#include "PreviewFileWriter.h"
#include "SpecFromPath.h"

#include "CKRX/CKRX_Units.h"
#include "IMPN/IMPN_Preferences.h"
#include "IMPN/IMPN_Separation.h"
#include "MKRX/MKRX_InkCoverageDialog.h"
#include "MKRX/MKRX_InkCoverageItem.h"
#include "MKRX/MKRX_ProgressWindow.h"
#include "UCTL/UCTL_Messages.h"

#include <CoreServices/Multiprocessing.h>
#include <StandInTest/Calls.h>
#include <HIToolbox/Dialogs.h>
#include <PPx/PPxSignature.h>
#include <StandInTest/Script.h>
#include <StandInTest/CoreServices.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <StandInTest/Dialogs.h>

namespace {

namespace fs = std::filesystem;
using PreviewFixture::BitSource;

// The command the file chooser sends with its list; Choose imitates it.
constexpr UInt32 kFilesChosen = 0x46696c73;            // 'Fils'
// This code is both the tab control's signature and its command ID, so ShowTab uses it to find the
// view and to name the command.
constexpr UInt32 kInkCoverageTabCommand = 0x54616256;  // 'TabV'

// view starts as null, so the caller gets null unless the lookup fills it in.
HIViewRef Find(WindowRef window, OSType signature, SInt32 id) {
  HIViewRef view = nullptr;
  HIViewFindByID(HIViewGetRoot(window), ControlID{signature, id}, &view);
  return view;
}

class MKRX_InkCoverageDialogTest : public MKRX_Fixture {
protected:
  // Resetting the call and alert records lets each test count alerts from zero. Forcing inches
  // makes the units popup open on inches and the results read as square inches; the user's setting
  // is restored in TearDown.
  void SetUp() override {
    MKRX_Fixture::SetUp();
    StandIn_CallsReset();
    StandIn_AlertsReset();
    m_SavedUnits = IMPN_Preferences::sm_PreferredLinearUnits;
    IMPN_Preferences::sm_PreferredLinearUnits = kIMPN_Inches;
    m_Dialog = std::make_unique<MKRX_InkCoverageDialog>();
    m_Dialog->Show();
  }
  void TearDown() override {
    // The dialog goes first, then held tasks are released and awaited, so a task parked by
    // StandIn_MPHoldTasks can end before the fixture is torn down.
    m_Dialog.reset();
    StandIn_MPHoldTasks(false);
    StandIn_MPWaitForTasks();
    IMPN_Preferences::sm_PreferredLinearUnits = m_SavedUnits;
    MKRX_Fixture::TearDown();
  }

  // A 1000 x 700 plate at 100 dpi (70 square inches) on a press sheet of 1000 x 1000 pixels.
  std::string Plate(std::string const& ink, std::uint16_t color, BitSource bits) {
    PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(1000, 700, 8);
    file.job.inkName = ink;
    file.job.color = color;
    file.job.pressSheet = PreviewFixture::Edges{0, 0, 1000, 1000};
    file.image.xResolution = 100;
    file.image.yResolution = 100;
    file.image.bits = std::move(bits);
    // The prefix increment gives every file its own name, so the same ink can be written more than
    // once. For the sizes: 1000 x 700 pixels at 100 dpi is 10 x 7 inches, or 70 square inches; the
    // 1000 x 1000 press sheet is 100.
    std::string const path = (FilesFolder() / (ink + std::to_string(++m_Serial) + ".tif")).string();
    PreviewFixture::Write(path, file);
    return path;
  }
  std::string NoPreviewFile() {
    std::string const path = (FilesFolder() / ("text" + std::to_string(++m_Serial) + ".krx"));
    // The dialog does not take this text file as a preview file, which is what the rejection tests
    // rely on.
    return MKRX_WriteTextFile(path);
  }

  // The files as the chooser hands them over: a heap list in a 'Fils' command.
  void Choose(std::vector<std::string> const& paths) {
    auto* files = new GFIL_FileSpecVector();
    for (std::string const& path : paths)
      files->push_back(PreviewFixture::SpecFromPath(path));
    HICommand command{};
    command.commandID = kFilesChosen;
    // The event carries the value of the heap pointer (sizeof *files is the size of a pointer),
    // not the vector itself.
    SendCommand(command, &files);
  }
  // A command-process event to the dialog, with the 'usrd' parameter when given.
  void SendCommand(HICommand const& command, GFIL_FileSpecVector** files = nullptr) {
    EventRef event = nullptr;
    // In a void helper, ASSERT_EQ stops the helper on failure, not the test.
    ASSERT_EQ(noErr, CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event));
    SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command);
    if (files)
      SetEventParameter(event, 0x75737264 /* 'usrd' */, 0x766F6964 /* 'void' */, sizeof *files,
                        files);
    // Sent straight to the dialog's target, so the handler has run by the time the helper returns.
    EXPECT_EQ(noErr, SendEventToEventTarget(event, m_Dialog->SysEventTarget()));
    ReleaseEvent(event);
  }
  void ShowTab(SInt32 tab) {
    HIViewRef const tabView = Find(m_Dialog->GetSysWindow(), kInkCoverageTabCommand, 0);
    // The tab's value is set before the command is sent, and the command is marked as coming from
    // the control, just as a click on the tab would produce.
    SetControl32BitValue(tabView, tab);
    HICommand command{};
    command.commandID = kInkCoverageTabCommand;
    command.attributes = kHICommandFromControl;
    SendCommand(command);
  }

  static std::vector<PPXA::DataBrowserItem*> Rows(PPXA::DataBrowser const& list,
                                                  DataBrowserItemState state = 0) {
    std::vector<PPXA::DataBrowserItem*> rows;
    list.GetItems(&rows, state, nullptr, false);
    return rows;
  }
  // The result rows' ink names and texts (reference, candidate, difference), in list order.
  std::vector<std::vector<std::string>> Results() {
    std::vector<std::vector<std::string>> texts;
    for (PPXA::DataBrowserItem* item : Rows(m_Dialog->GetResultList())) {
      auto* row = dynamic_cast<MKRX_InkCoverageItem*>(item);
      std::vector<std::string> line;
      for (DataBrowserPropertyID column :
           {kMKRX_CoverageInkColumn, kMKRX_CoverageReferenceColumn, kMKRX_CoverageCandidateColumn,
            kMKRX_CoverageDifferenceColumn}) {
        // CopyCellText returns a string the caller owns, released once its text is taken.
        CFStringRef const text = row->CopyCellText(column);
        line.push_back(MKRX_Text(text));
        CFRelease(text);
      }
      texts.push_back(line);
    }
    return texts;
  }
  void Calculate() {
    // This calls the handler directly, with no click on the button.
    m_Dialog->OnCalculateNowButtonClicked(UCTL_ControlClickedMessage(0x43616C63, 0));
  }
  // Lets the task end and the sheet's timer see it.
  void Finish() {
    // Waiting for the task and then moving the clock on by 0.1 s lets the progress sheet's timer
    // notice the finished record; after this the sheet is gone and the rows are listed.
    StandIn_MPWaitForTasks();
    StandIn_AdvanceClock(0.1);
  }

  static bool All(std::uint32_t, std::uint32_t) { return true; }
  static bool LeftHalf(std::uint32_t x, std::uint32_t) { return x < 500; }

  std::unique_ptr<MKRX_InkCoverageDialog> m_Dialog;
  int m_Serial = 0;
  std::int32_t m_SavedUnits = kIMPN_Points;
};

TEST_F(MKRX_InkCoverageDialogTest, OpensOnTheReferenceTabWithTheUsersUnit) {
  WindowRef const window = m_Dialog->GetSysWindow();
  MKRX_InkCoverageDialog* stored = nullptr;
  EXPECT_EQ(noErr,
            GetWindowProperty(window, PPx::Signature::Get(), 0x49437644, sizeof stored, nullptr,
                              &stored));  // 'ICvD'
  // The window keeps a pointer back to its dialog under the 'ICvD' property.
  EXPECT_EQ(m_Dialog.get(), stored);
  // The first tab shows the last pane.
  EXPECT_TRUE(HIViewIsVisible(Find(window, 0x46427277, 1)));   // 'FBrw' 1
  EXPECT_FALSE(HIViewIsVisible(Find(window, 0x46427277, 2)));  // 'FBrw' 2
  // IDs 1 and 2 are the buttons of the two panes: with both lists empty only Add is enabled.
  for (SInt32 id : {1, 2}) {
    EXPECT_TRUE(IsControlEnabled(Find(window, 0x41646420, id)));   // 'Add '
    EXPECT_FALSE(IsControlEnabled(Find(window, 0x52656D76, id)));  // 'Remv'
    EXPECT_FALSE(IsControlEnabled(Find(window, 0x436C6572, id)));  // 'Cler'
  }
  ShowTab(2);
  EXPECT_FALSE(HIViewIsVisible(Find(window, 0x46427277, 1)));
  EXPECT_TRUE(HIViewIsVisible(Find(window, 0x46427277, 2)));

  MCTL_PopupButton& units = m_Dialog->GetUnitsPopup();
  // This is the inches value that SetUp put into the preferences.
  EXPECT_EQ(kIMPN_Inches, units.ControlValue());
  std::vector<std::string> items;
  // Steps through the popup's six values and reads the text of each.
  for (long i = 0; i < 6; ++i) {
    units.SetControlValueSilently(i);
    items.push_back(MKRX_Utf8(units.ControlValueAsText()));
  }
  EXPECT_EQ((std::vector<std::string>{"pt\xC2\xB2", "p\xC2\xB2", "in\xC2\xB2", "mm\xC2\xB2",
                                      "cm\xC2\xB2", "%"}),
            items);

  std::vector<DataBrowserPropertyID> columns;
  for (UInt32 i = 0; i < m_Dialog->GetResultList().GetColumnCount(); ++i) {
    DataBrowserTableViewColumnID column = 0;
    m_Dialog->GetResultList().GetTableViewColumnProperty(i, &column);
    columns.push_back(column);
  }
  EXPECT_EQ((std::vector<DataBrowserPropertyID>{
                kMKRX_CoverageSwatchColumn, kMKRX_CoverageInkColumn, kMKRX_CoverageReferenceColumn,
                kMKRX_CoverageCandidateColumn, kMKRX_CoverageDifferenceColumn}),
            columns);
}

TEST_F(MKRX_InkCoverageDialogTest, AddedFilesGoToTheShownListAndTheOthersAreReportedOnce) {
  // The middle file is rejected, and a single alert in the singular reports it.
  Choose({Plate("Black", 4, All), NoPreviewFile(), Plate("Cyan", 1, All)});
  EXPECT_EQ(2u, Rows(m_Dialog->GetReferenceList()).size());
  ASSERT_EQ(1, StandIn_AlertCount());
  EXPECT_EQ(kAlertCautionAlert, StandIn_LastAlert().type);
  EXPECT_EQ("One file was not added.", StandIn_LastAlert().message);
  EXPECT_EQ("It is not a valid preview file.", StandIn_LastAlert().explanation);

  // A file the reader opens but cannot make a separation of (no resolution) is rejected like the
  // others, and the files after it are still added.
  PreviewFixture::PreviewFile noResolution = PreviewFixture::PreviewFile::Make(512, 512, 8);
  // Dropping the TIFF resolution tags leaves a file the reader opens but cannot turn into a
  // separation.
  noResolution.image.omitTags = {282, 283, 296};
  std::string const odd = (FilesFolder() / "odd.tif").string();
  PreviewFixture::Write(odd, noResolution);
  ShowTab(2);
  // On the second tab: the text file, the resolution-less file and a missing path are rejected in
  // one plural alert, the last plate joins the candidate list, and the reference list keeps its 2
  // rows.
  Choose({NoPreviewFile(), odd, (FilesFolder() / "missing.tif").string(),
          Plate("Black", 4, LeftHalf)});
  EXPECT_EQ(2u, Rows(m_Dialog->GetReferenceList()).size());
  EXPECT_EQ(1u, Rows(m_Dialog->GetCandidateList()).size());
  ASSERT_EQ(2, StandIn_AlertCount());
  EXPECT_EQ("3 files were not added.", StandIn_LastAlert().message);
  EXPECT_EQ("They are not valid preview files.", StandIn_LastAlert().explanation);
}

TEST_F(MKRX_InkCoverageDialogTest, RemoveClearAndThePathFollowTheSelection) {
  std::string const black = Plate("Black", 4, All);
  Choose({black, Plate("Cyan", 1, All)});
  MKRX_PreviewFileBrowser& list = m_Dialog->GetReferenceList();
  WindowRef const window = m_Dialog->GetSysWindow();
  HIViewRef const remove = Find(window, 0x52656D76, 1);
  HIViewRef const clear = Find(window, 0x436C6572, 1);
  EXPECT_TRUE(IsControlEnabled(clear));
  EXPECT_FALSE(IsControlEnabled(remove));

  std::vector<PPXA::DataBrowserItem*> rows = Rows(list);
  PPXA::DataBrowserItem* blackRow = nullptr;
  // The Black row is found by its ink name, since the test does not assume a row order.
  for (PPXA::DataBrowserItem* row : rows)
    if (dynamic_cast<MKRX_PreviewFileItem*>(row)->GetSeparation()->GetInkName() == "Black")
      blackRow = row;
  ASSERT_NE(nullptr, blackRow);
  list.SelectItem(blackRow);
  EXPECT_TRUE(IsControlEnabled(remove));
  // The path field shows the file's folder, ending in ':', and not the file name.
  std::string const folder = MKRX_Utf8(m_Dialog->GetPathText().ControlText());
  EXPECT_FALSE(folder.empty());
  EXPECT_EQ(':', folder.back());
  EXPECT_EQ(std::string::npos, folder.find("Black"));
  EXPECT_NE(std::string::npos, folder.find(FilesFolder().filename().string()));

  // Once the selected row is removed, the path is cleared and Remove is disabled again.
  m_Dialog->OnRemoveButtonClicked(UCTL_ControlClickedMessage(0x52656D76, 0));
  EXPECT_EQ(1u, Rows(list).size());
  EXPECT_FALSE(IsControlEnabled(remove));
  EXPECT_EQ("", MKRX_Utf8(m_Dialog->GetPathText().ControlText()));
  // Clear empties the list and then disables itself.
  m_Dialog->OnClearButtonClicked(UCTL_ControlClickedMessage(0x436C6572, 0));
  EXPECT_TRUE(Rows(list).empty());
  EXPECT_FALSE(IsControlEnabled(clear));
}

TEST_F(MKRX_InkCoverageDialogTest, CalculateNowListsTheRowsWhenTheSheetGoes) {
  Choose({Plate("Black", 4, All), Plate("Cyan", 1, LeftHalf)});
  ShowTab(2);
  Choose({Plate("Black", 4, LeftHalf), Plate("Magenta", 2, All)});

  Calculate();
  ASSERT_NE(nullptr, m_Dialog->GetProgressSheet());
  EXPECT_TRUE(IsWindowVisible(m_Dialog->GetProgressSheet()->GetSysWindow()));
  Finish();
  EXPECT_EQ(nullptr, m_Dialog->GetProgressSheet());
  EXPECT_FALSE(m_Dialog->IsComputing());
  // Inches: the plates are 70 square inches; the press sheet 100.
  std::vector<std::vector<std::string>> rows = Results();
  // Sorted so the check does not depend on the order of the list.
  std::sort(rows.begin(), rows.end());
  // Worked through: Black's full plate is 700000 pixels / 10000 per square inch = 70.0, its
  // left-half candidate 35.0, and the difference (candidate minus reference) -35.0. Cyan has no
  // candidate, so it shows "-".
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"Black", "70.0", "35.0", "-35.0"},
                                                   {"Cyan", "35.0", "-", "-"}}),
            rows);
  EXPECT_EQ(0, StandIn_AlertCount());

  // Another unit re-formats without counting again: millimetres are 645.16 a square inch.
  m_Dialog->OnUnitsChanged(UCTL_ControlValueChangedMessage(0x556E6974, kCKRX_SquareMillimetres));
  rows = Results();
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"Black", "45161.2", "22580.6", "-22580.6"},
                                                   {"Cyan", "22580.6", "-", "-"}}),
            rows);

  // Adding files to either list discards the results.
  Choose({Plate("Yellow", 3, All)});
  EXPECT_TRUE(Results().empty());
}

// Every column of the three lists shows whole beside the list's vertical scroll bar.
TEST_F(MKRX_InkCoverageDialogTest, EveryColumnShowsWholeBesideTheScrollBar) {
  // Results are computed first, so the result list has rows when it is checked along with the two
  // file lists.
  Choose({Plate("Black", 4, All)});
  ShowTab(2);
  Choose({Plate("Black", 4, LeftHalf)});
  Calculate();
  Finish();
  for (PPXA::DataBrowser const* list : std::vector<PPXA::DataBrowser const*>{
           &m_Dialog->GetReferenceList(), &m_Dialog->GetCandidateList(),
           &m_Dialog->GetResultList()})
    EXPECT_EQ(std::vector<UInt32>{}, MKRX_ColumnsUnderTheScrollBar(*list));
}

TEST_F(MKRX_InkCoverageDialogTest, StopLeavesTheResultsEmpty) {
  Choose({Plate("Black", 4, All), Plate("Cyan", 1, All)});
  // Holding tasks keeps the computation from finishing before Stop is clicked.
  StandIn_MPHoldTasks(true);
  Calculate();
  ASSERT_NE(nullptr, m_Dialog->GetProgressSheet());
  WindowRef const sheet = m_Dialog->GetProgressSheet()->GetSysWindow();
  // (5, 5) lies inside the Stop button in the button's own coordinates.
  StandIn_ClickView(Find(sheet, 0x53746F70, 0), CGPointMake(5, 5), 0);  // 'Stop'
  StandIn_MPHoldTasks(false);
  Finish();
  EXPECT_EQ(nullptr, m_Dialog->GetProgressSheet());
  EXPECT_TRUE(Results().empty());
}

TEST_F(MKRX_InkCoverageDialogTest, ATaskThatCannotStartHidesTheSheetAndSaysSo) {
  Choose({Plate("Black", 4, All)});
  // Only the next MPCreateTask fails, with memFullErr, so the retry below starts.
  StandIn_FailNext("MPCreateTask", memFullErr);
  Calculate();
  EXPECT_EQ(nullptr, m_Dialog->GetProgressSheet());
  EXPECT_FALSE(m_Dialog->IsComputing());
  ASSERT_EQ(1, StandIn_AlertCount());
  EXPECT_EQ("The ink coverage cannot be calculated.", StandIn_LastAlert().message);
  // A full second on the clock shows that no timer was left behind to bring in rows.
  StandIn_AdvanceClock(1.0);
  EXPECT_TRUE(Results().empty());

  // The next try works.
  Calculate();
  Finish();
  EXPECT_EQ(1u, Results().size());
}

TEST_F(MKRX_InkCoverageDialogTest, APlateThatCannotBeReadIsMarkedAndReportedOnce) {
  std::string const gone = Plate("Cyan", 1, All);
  Choose({Plate("Black", 4, All), gone});
  for (PPXA::DataBrowserItem* row : Rows(m_Dialog->GetReferenceList()))
    dynamic_cast<MKRX_PreviewFileItem*>(row)->GetSeparation()->CloseFile();
  ASSERT_TRUE(fs::remove(gone));
  Calculate();
  Finish();
  std::vector<std::vector<std::string>> rows = Results();
  std::sort(rows.begin(), rows.end());
  // Black has no candidate, so its other two cells are "-"; Cyan shows "unreadable" in place of an
  // area.
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"Black", "70.0", "-", "-"},
                                                   {"Cyan", "unreadable", "-", "-"}}),
            rows);
  ASSERT_EQ(1, StandIn_AlertCount());
  EXPECT_EQ("Some preview files could not be read completely.", StandIn_LastAlert().message);
  // The alert's explanation names the ink of the plate that failed.
  EXPECT_NE(std::string::npos, StandIn_LastAlert().explanation.find("Cyan"));
}

TEST_F(MKRX_InkCoverageDialogTest, ADialogClosedMidRunStopsAndWaitsForItsTask) {
  Choose({Plate("Black", 4, All), Plate("Cyan", 1, All), Plate("Yellow", 3, All)});
  Calculate();
  // The dialog is destroyed right after the start, while the task may or may not still be running.
  m_Dialog.reset();  // whether or not the task has ended by now
  StandIn_MPWaitForTasks();
  // Moving the clock on would fire any sheet timer still left.
  StandIn_AdvanceClock(1.0);  // no sheet timer is left to read the record
  EXPECT_EQ(0, StandIn_MPRunningTaskCount());
}

}  // namespace
