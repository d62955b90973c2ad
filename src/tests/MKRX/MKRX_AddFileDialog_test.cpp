// The add-files dialog on the program's own nib: its two lists, the batches of chosen files, and
// what OK and Cancel do, unbound and bound to a sheet window.
#include "support/MKRX_SheetWindowFixture.h"

#include "PreviewFileWriter.h"
#include "SampleJob.h"

#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "IMPN/IMPN_Registry.h"
#include "IMPN/IMPN_Separation.h"
#include "MKRX/MKRX_AddFileDialog.h"
#include "MKRX/MKRX_NavServices.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_SheetWindow.h"
#include "MKRX/MKRX_SheetWindowManager.h"
#include "UCTL/UCTL_Messages.h"
#include "UMAC/UMAC_FileUtils.h"
#include "USTR/USTR_String.h"

#include <CoreServices/Files.h>
#include <HIToolbox/Dialogs.h>
#include <StandInTest/Calls.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <StandInTest/Events.h>
#include <StandInTest/Dialogs.h>
#include <StandInTest/DataBrowser.h>

namespace {

namespace fs = std::filesystem;

// The command a sheet window answers by opening a dialog bound to it; AddFilesTo sends it.
constexpr UInt32 kAddFiles = 0x41646446;    // 'AddF'
// The tab view's command. Sent with kHICommandFromControl, it switches the shown pane to the tab's
// value. Sent with no attributes, it leaves the panes as they are, as the tab test checks.
constexpr UInt32 kTabCommand = 0x54616256;  // 'TabV'

// Writes a 512 by 512, 8-bit preview file, creating its folder first. surface goes into the file's
// job record and is 0 unless the caller passes another value.
void WritePlate(fs::path const& path, std::uint16_t surface = 0) {
  fs::create_directories(path.parent_path());
  PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(512, 512, 8);
  file.job.surface = surface;
  PreviewFixture::Write(path.string(), file);
}

// A TIFF file the reader opens but that is no preview file.
void WriteNoPreviewFile(fs::path const& path) {
  PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(512, 512, 8);
  // With the private tags absent, the reader still opens the file, so the dialog rejects it by its
  // content, not by a failed open. The batch test counts it as an invalid preview file.
  file.privateTags = PreviewFixture::PrivateTags::Absent;
  PreviewFixture::Write(path.string(), file);
}

// Builds a command-process event around an HICommand and, when data is non-null, adds the pointer
// itself as user data. The event goes straight to the window's target, and the handler's status is
// returned, so eventNotHandledErr means no handler took it. The event is released whatever the
// status.
OSStatus SendCommandWith(WindowRef window, UInt32 command, UInt32 attributes, void* data) {
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event);
  HICommand hiCommand = {};
  hiCommand.attributes = attributes;
  hiCommand.commandID = command;
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof hiCommand, &hiCommand);
  if (data)
    SetEventParameter(event, kEventParamUserData, typeVoidPtr, sizeof data, &data);
  OSStatus const status = SendEventToEventTarget(event, GetWindowEventTarget(window));
  ReleaseEvent(event);
  return status;
}

// Counts rows in any state, not only selected ones, at the top level: no container and no
// recursion.
std::size_t RowCount(MKRX_PreviewFileBrowser const& list) {
  return list.GetItemCount(kDataBrowserItemAnyState, nullptr, false);
}

// Every row of the list, cast to the preview item type. A row of any other type would come back as
// null, so callers that dereference the result rely on the list holding only preview items.
std::vector<MKRX_PreviewFileItem*> Rows(MKRX_PreviewFileBrowser const& list) {
  std::vector<PPXA::DataBrowserItem*> items;
  list.GetItems(&items, kDataBrowserItemAnyState, nullptr, false);
  std::vector<MKRX_PreviewFileItem*> rows;
  for (PPXA::DataBrowserItem* item : items)
    rows.push_back(dynamic_cast<MKRX_PreviewFileItem*>(item));
  return rows;
}

// Plates on both surfaces; sheet 1 of the sample job gives 5 + 5 = 10.
std::size_t SeparationCount(IMPN_Sheet* sheet) {
  return sheet->GetFrontSurface().GetSeparations().size() +
         sheet->GetBackSurface().GetSeparations().size();
}

// A fixture that opens add-files dialogs, either unbound through Open or bound to a sample sheet
// window through AddFilesTo. It feeds them files the way the file chooser does and reads back
// their lists, panes and path field.
class MKRX_AddFileDialogTest : public MKRX_SheetWindowFixture {
protected:
  void TearDown() override {
    // Dialogs a test left open close with the windows.
    for (WindowRef window = GetFrontWindowOfClass(kDocumentWindowClass, false); window != nullptr;
         window = GetNextWindow(window))
      if (MKRX_AddFileDialog* dialog = MKRX_AddFileDialog::GetObject(window))
        dialog->Close();
    // Running to idle lets the closes finish before the base teardown disposes of the windows;
    // call recording is switched off before that teardown.
    StandIn_RunUntilIdle();
    StandIn_RecordCalls(false);
    MKRX_SheetWindowFixture::TearDown();
  }

  // A new unbound dialog, shown; it owns itself.
  MKRX_AddFileDialog* Open() {
    auto* dialog = new MKRX_AddFileDialog();
    // Shown and selected, so the dialog is the front document window that later lookups expect.
    dialog->Show();
    dialog->Select();
    return dialog;
  }
  // The files as the file chooser hands them over; the status of the command.
  OSStatus Choose(MKRX_AddFileDialog* dialog, std::vector<fs::path> const& paths) {
    // The list travels in the event as a raw pointer. The dialog takes ownership only when the
    // command returns noErr; on any other status, unique_ptr frees the list here.
    auto files = std::make_unique<GFIL_FileSpecVector>();
    for (fs::path const& path : paths)
      files->push_back(GFIL_FileSpecMacOS(MKRX_RefOf(path)));
    OSStatus const status = SendCommandWith(dialog->GetSysWindow(),
                                            MKRX_NavServices::kFilesChosenCommand, 0, files.get());
    if (status == noErr)
      files.release();  // the dialog's
    return status;
  }
  // Shows a tab as a click on it does.
  void ShowTab(MKRX_AddFileDialog* dialog, SInt32 tab) {
    // The value is set first so the command handler reads the new tab. In these tests, tab 1 shows
    // the 'FrnP' pane and tab 2 the 'BckP' pane.
    dialog->GetTabView().SetValue(tab);
    EXPECT_EQ(noErr,
              SendCommandWith(dialog->GetSysWindow(), kTabCommand, kHICommandFromControl, nullptr));
  }
  bool PaneVisible(MKRX_AddFileDialog* dialog, OSType pane) {
    // The pane is found by its control ID, with the pane code as the signature and 0 as the id.
    return HIViewIsVisible(dialog->FindViewByID({pane, 0}));
  }
  std::string Path(MKRX_AddFileDialog* dialog) {
    return MKRX_Utf8(dialog->GetPathText().ControlText());
  }
  // The folder as a colon-separated classic path. The path field shows this, with a trailing
  // colon, when a single row is selected.
  static std::string ClassicPath(fs::path const& path) {
    std::string text;
    UMAC_FSRefToClassicPath(MKRX_RefOf(path), text);
    return text;
  }
  // Sheet 1 of the sample job in a window of its own (sheet 2 in another).
  MKRX_SheetWindow* SampleWindow() {
    // Writes the sample job and registers every file. The test expects RegisterFiles to report 20:
    // two sheets of 10 plates each, shown in two windows.
    std::vector<std::string> const files = MKRX_WriteSampleJob(FilesFolder());
    GFIL_FileSpecVector specs;
    for (std::string const& file : files)
      specs.push_back(GFIL_FileSpecMacOS(MKRX_RefOf(file)));
    IMPN_Registry registry;
    EXPECT_EQ(20, registry.RegisterFiles(specs, false));
    std::vector<IMPN_Sheet*> sheets;
    registry.GetAllSheets(sheets);
    MKRX_SheetWindowManager::CreateSheetWindows(sheets);
    // Walks the document windows from front to back and returns the sheet window whose sheet's
    // GetWeb() is 1. Returns null if there is none, which callers catch with ASSERT_NE.
    for (WindowRef window = GetFrontWindowOfClass(kDocumentWindowClass, false); window != nullptr;
         window = GetNextWindow(window))
      if (MKRX_SheetWindow* sheetWindow = MKRX_SheetWindow::GetObject(window))
        if (sheetWindow->GetSheet()->GetWeb() == 1)
          return sheetWindow;
    return nullptr;
  }
  // The dialog the window's Add Files command opened.
  MKRX_AddFileDialog* AddFilesTo(MKRX_SheetWindow* window) {
    // The command goes to the sheet window. The resulting dialog is looked up on the front visible
    // document window, so it must have come to the front.
    EXPECT_EQ(noErr, SendCommandWith(window->GetSysWindow(), kAddFiles, 0, nullptr));
    return MKRX_AddFileDialog::GetObject(GetFrontWindowOfClass(kDocumentWindowClass, true));
  }
};

TEST_F(MKRX_AddFileDialogTest, OKFollowsTheRowsAndRemoveAndThePathFollowTheSelection) {
  MKRX_AddFileDialog* dialog = Open();
  // A new dialog has no rows, so OK and Remove start disabled, and only the front pane is shown.
  EXPECT_FALSE(dialog->GetOKButton().IsControlEnabled());
  EXPECT_FALSE(dialog->GetFrontRemoveButton().IsControlEnabled());
  EXPECT_TRUE(PaneVisible(dialog, 0x46726E50));   // 'FrnP'
  EXPECT_FALSE(PaneVisible(dialog, 0x42636B50));  // 'BckP'

  fs::path const folder = FilesFolder() / "one";
  WritePlate(folder / "a.krx");
  WritePlate(folder / "b.krx");
  // Two valid plates chosen while the front tab shows both land in the front list, enable OK and
  // raise no alert.
  EXPECT_EQ(noErr, Choose(dialog, {folder / "a.krx", folder / "b.krx"}));
  MKRX_PreviewFileBrowser& front = dialog->GetFrontBrowser();
  ASSERT_EQ(2u, RowCount(front));
  EXPECT_EQ(0u, RowCount(dialog->GetBackBrowser()));
  EXPECT_TRUE(dialog->GetOKButton().IsControlEnabled());
  EXPECT_EQ(0, StandIn_AlertCount());

  std::vector<MKRX_PreviewFileItem*> rows = Rows(front);
  front.SelectItem(rows[0]);
  // With one row selected, the path field shows that row's folder as a classic path ending in a
  // colon.
  std::string const expected = ClassicPath(folder) + ":";
  EXPECT_EQ(expected, Path(dialog));
  EXPECT_EQ(':', Path(dialog).back());
  EXPECT_TRUE(dialog->GetFrontRemoveButton().IsControlEnabled());
  DataBrowserItemID const both[] = {rows[0]->GetID(), rows[1]->GetID()};
  // With two rows selected the path clears and Remove stays enabled. With none selected the path
  // is still empty and Remove is disabled.
  SetDataBrowserSelectedItems(front.GetSysView(), 2, both, kDataBrowserItemsAssign);
  EXPECT_EQ("", Path(dialog));
  EXPECT_TRUE(dialog->GetFrontRemoveButton().IsControlEnabled());
  SetDataBrowserSelectedItems(front.GetSysView(), 0, nullptr, kDataBrowserItemsAssign);
  EXPECT_EQ("", Path(dialog));
  EXPECT_FALSE(dialog->GetFrontRemoveButton().IsControlEnabled());

  // Rows are removed one at a time. OK stays enabled while any row is left, and both OK and Remove
  // disable when the last row goes.
  front.SelectItem(rows[1]);
  dialog->OnRemoveButtonClicked(UCTL_ControlClickedMessage(0, 0));
  ASSERT_EQ(1u, RowCount(front));
  EXPECT_TRUE(dialog->GetOKButton().IsControlEnabled());
  front.SelectItem(Rows(front)[0]);
  dialog->OnRemoveButtonClicked(UCTL_ControlClickedMessage(0, 0));
  EXPECT_EQ(0u, RowCount(front));
  EXPECT_FALSE(dialog->GetOKButton().IsControlEnabled());
  EXPECT_FALSE(dialog->GetFrontRemoveButton().IsControlEnabled());
}

TEST_F(MKRX_AddFileDialogTest, BothListsShowEveryColumnOfAPreviewFile) {
  MKRX_AddFileDialog* dialog = Open();
  // Both lists carry these eight columns in this order. Each column ID is read by its position.
  std::vector<DataBrowserTableViewColumnID> const expected = {
      kMKRX_InkSwatchColumn,  kMKRX_InkNameColumn,       kMKRX_FileNameColumn,
      kMKRX_JobTitleColumn,   kMKRX_SignatureColumn,     kMKRX_SheetColumn,
      kMKRX_PrintOrderColumn, kMKRX_FileResolutionColumn};
  for (MKRX_PreviewFileBrowser* list : {&dialog->GetFrontBrowser(), &dialog->GetBackBrowser()}) {
    std::vector<DataBrowserTableViewColumnID> columns(list->GetColumnCount());
    for (UInt32 i = 0; i < columns.size(); ++i)
      EXPECT_EQ(noErr, list->GetTableViewColumnProperty(i, &columns[i]));
    EXPECT_EQ(expected, columns);
  }
}

// Every column of both lists shows whole beside the list's vertical scroll bar.
TEST_F(MKRX_AddFileDialogTest, EveryColumnShowsWholeBesideTheScrollBar) {
  WritePlate(FilesFolder() / "front.krx");
  WritePlate(FilesFolder() / "back.krx");
  MKRX_AddFileDialog* dialog = Open();
  // One file goes to each list, so both have rows when the columns are checked. The helper returns
  // the columns it finds under the scroll bar, so an empty vector passes.
  EXPECT_EQ(noErr, Choose(dialog, {FilesFolder() / "front.krx"}));
  ShowTab(dialog, 2);
  EXPECT_EQ(noErr, Choose(dialog, {FilesFolder() / "back.krx"}));
  for (MKRX_PreviewFileBrowser const* list :
       {&dialog->GetFrontBrowser(), &dialog->GetBackBrowser()})
    EXPECT_EQ(std::vector<UInt32>{}, MKRX_ColumnsUnderTheScrollBar(*list));
}

TEST_F(MKRX_AddFileDialogTest, AFileGoneBeforeOKIsLeftOutOfTheSheet) {
  WritePlate(FilesFolder() / "kept.krx");
  WritePlate(FilesFolder() / "gone.krx");
  MKRX_AddFileDialog* dialog = Open();
  EXPECT_EQ(noErr, Choose(dialog, {FilesFolder() / "kept.krx", FilesFolder() / "gone.krx"}));
  // The file is removed after it is listed and before OK. The single sheet window OK then opens
  // holds only the kept plate.
  fs::remove(FilesFolder() / "gone.krx");
  dialog->OnOKButtonClicked(UCTL_ControlClickedMessage(0, 0));
  StandIn_RunUntilIdle();
  ASSERT_EQ(1, MKRX_SheetWindowManager::GetWindowCountTotal());
  MKRX_SheetWindow* window =
      MKRX_SheetWindow::GetObject(GetFrontWindowOfClass(kDocumentWindowClass, true));
  ASSERT_NE(nullptr, window);
  EXPECT_EQ(1u, SeparationCount(window->GetSheet()));
}

TEST_F(MKRX_AddFileDialogTest, ChosenFilesGoToTheListOfTheTabShownWhenTheyArrive) {
  MKRX_AddFileDialog* dialog = Open();
  WritePlate(FilesFolder() / "back.krx", 1);
  dialog->OnAddButtonClicked(UCTL_ControlClickedMessage(0, 0));  // the chooser, from the front
  // The chooser was opened while the front tab showed, but the files arrive after the switch to
  // the back tab and land in the back list. The tab is read when the files arrive, not when the
  // chooser opened.
  ShowTab(dialog, 2);
  EXPECT_FALSE(PaneVisible(dialog, 0x46726E50));  // 'FrnP'
  EXPECT_TRUE(PaneVisible(dialog, 0x42636B50));   // 'BckP'
  EXPECT_EQ(noErr, Choose(dialog, {FilesFolder() / "back.krx"}));
  EXPECT_EQ(1u, RowCount(dialog->GetBackBrowser()));
  EXPECT_EQ(0u, RowCount(dialog->GetFrontBrowser()));
  EXPECT_TRUE(dialog->GetOKButton().IsControlEnabled());

  // A tab command that came from no control leaves the panes.
  dialog->GetTabView().SetValue(1);
  EXPECT_EQ(noErr, SendCommandWith(dialog->GetSysWindow(), kTabCommand, 0, nullptr));
  EXPECT_TRUE(PaneVisible(dialog, 0x42636B50));

  // Neither tab: the files go nowhere (and their list is freed all the same).
  dialog->GetTabView().SetMaxValue(3);
  dialog->GetTabView().SetValue(3);
  EXPECT_EQ(noErr, Choose(dialog, {FilesFolder() / "back.krx"}));
  EXPECT_EQ(1u, RowCount(dialog->GetBackBrowser()) + RowCount(dialog->GetFrontBrowser()));
  // A command without its list is left to others, and the sender keeps its list.
  EXPECT_EQ(eventNotHandledErr, SendCommandWith(dialog->GetSysWindow(),
                                                MKRX_NavServices::kFilesChosenCommand, 0, nullptr));
}

TEST_F(MKRX_AddFileDialogTest, ABatchAddsItsValidFilesAndWarnsOnceForTheRest) {
  WritePlate(FilesFolder() / "k1.krx");
  WritePlate(FilesFolder() / "k2.krx");
  WritePlate(FilesFolder() / "k3.krx");
  MKRX_WriteTextFile(FilesFolder() / "notes.krx");
  WriteNoPreviewFile(FilesFolder() / "plain.tif");
  // Each case gives a batch of files, an optional call to fail once with -36, the number of rows
  // expected and the one caution alert's texts. A null message means no alert; a null explanation
  // leaves the explanation unchecked.
  struct Case {
    const char* what;
    std::vector<const char*> files;
    const char* failCall;  // a failure injected for the first file
    std::size_t added;
    const char* message;
    const char* explanation;
  } const cases[] = {
      {"two of five invalid",
       {"k1.krx", "notes.krx", "k2.krx", "plain.tif", "k3.krx"},
       nullptr,
       3,
       "2 files were not added.",
       "They are not valid preview files."},
      {"one invalid",
       {"notes.krx", "k1.krx"},
       nullptr,
       1,
       "One file was not added.",
       "It is not a valid preview file."},
      {"unreadable", {"k1.krx", "k2.krx"}, "FSOpenFork", 1, "One file was not added.", nullptr},
      {"list refuses the row",
       {"k1.krx", "k2.krx"},
       "AddDataBrowserItems",
       1,
       "One file was not added.",
       nullptr},
      {"all valid", {"k1.krx", "k2.krx"}, nullptr, 2, nullptr, nullptr},
  };
  // Each case uses its own dialog and resets the alert counter first. The dialog is closed and run
  // to idle at the end, so neither rows nor alerts carry over to the next case.
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    StandIn_AlertsReset();
    MKRX_AddFileDialog* dialog = Open();
    std::vector<fs::path> paths;
    for (const char* file : c.files)
      paths.push_back(FilesFolder() / file);
    // Only the next call of that name fails, so only the first file of the pair is lost, leaving
    // one row and a singular alert.
    if (c.failCall)
      StandIn_FailNext(c.failCall, -36);
    EXPECT_EQ(noErr, Choose(dialog, paths));
    EXPECT_EQ(c.added, RowCount(dialog->GetFrontBrowser()));
    if (c.message == nullptr) {
      EXPECT_EQ(0, StandIn_AlertCount());
    } else {
      ASSERT_EQ(1, StandIn_AlertCount());
      EXPECT_EQ(kAlertCautionAlert, StandIn_LastAlert().type);
      EXPECT_EQ(c.message, StandIn_LastAlert().message);
      if (c.explanation) {
        EXPECT_EQ(c.explanation, StandIn_LastAlert().explanation);
      }
    }
    dialog->Close();
    StandIn_RunUntilIdle();
  }
}

TEST_F(MKRX_AddFileDialogTest, ABoundDialogListsTheSheetAndOKGivesTheWindowANewSheet) {
  MKRX_SheetWindow* window = SampleWindow();
  ASSERT_NE(nullptr, window);
  IMPN_Sheet* const old = window->GetSheet();
  MKRX_AddFileDialog* dialog = AddFilesTo(window);
  ASSERT_NE(nullptr, dialog);
  // The dialog opened by the window's command is bound to that window and titled for adding
  // separations.
  EXPECT_EQ(window, dialog->GetSheetWindow());
  CFStringRef title = nullptr;
  CopyWindowTitleAsCFString(dialog->GetSysWindow(), &title);
  EXPECT_EQ("Add Separation Files", MKRX_Text(title));
  if (title)
    CFRelease(title);
  // The rows point into the window's sheet; the rows added enabled OK.
  ASSERT_EQ(5u, RowCount(dialog->GetFrontBrowser()));
  ASSERT_EQ(5u, RowCount(dialog->GetBackBrowser()));
  // The first front row hands back the sheet's own first front separation pointer, which shows the
  // rows use the sheet's separations themselves.
  EXPECT_EQ(old->GetFrontSurface().GetSeparations()[0],
            Rows(dialog->GetFrontBrowser()).front()->GetSeparation());
  EXPECT_TRUE(dialog->GetOKButton().IsControlEnabled());
  // While the dialog is in front, its menu commands are About only.
  EXPECT_FALSE(MenuItem(0x436C7357).enabled);  // 'ClsW'
  EXPECT_TRUE(MenuItem(0x61626F75).enabled);   // 'abou'

  // The second OK comes before the run to idle has closed the dialog. It must add nothing: the
  // window ends with one new sheet of ten plates and no extra window.
  dialog->OnOKButtonClicked(UCTL_ControlClickedMessage(0, 0));
  dialog->OnOKButtonClicked(UCTL_ControlClickedMessage(0, 0));  // before the close: nothing
  StandIn_RunUntilIdle();
  EXPECT_EQ(nullptr,
            MKRX_AddFileDialog::GetObject(GetFrontWindowOfClass(kDocumentWindowClass, true)));
  EXPECT_EQ(2, MKRX_SheetWindowManager::GetWindowCountTotal());  // no window more
  IMPN_Sheet* const now = window->GetSheet();
  // OK gives the window a different sheet object; its ten plates are the 5 front and 5 back rows.
  EXPECT_NE(old, now);
  EXPECT_EQ(10u, SeparationCount(now));
}

TEST_F(MKRX_AddFileDialogTest, CancelLeavesTheBoundWindowsSheet) {
  MKRX_SheetWindow* window = SampleWindow();
  ASSERT_NE(nullptr, window);
  IMPN_Sheet* const old = window->GetSheet();
  MKRX_AddFileDialog* dialog = AddFilesTo(window);
  ASSERT_NE(nullptr, dialog);
  // Cancel closes the dialog without touching the window: both its sheet pointer and the window
  // count stay the same.
  dialog->OnCancelButtonClicked(UCTL_ControlClickedMessage(0, 0));
  StandIn_RunUntilIdle();
  EXPECT_EQ(old, window->GetSheet());
  EXPECT_EQ(2, MKRX_SheetWindowManager::GetWindowCountTotal());
}

TEST_F(MKRX_AddFileDialogTest, TheBoundWindowClosedThenOKOpensANewWindow) {
  MKRX_SheetWindow* window = SampleWindow();
  ASSERT_NE(nullptr, window);
  MKRX_AddFileDialog* dialog = AddFilesTo(window);
  ASSERT_NE(nullptr, dialog);
  // Closing the bound window unbinds the dialog, which keeps the sheet its rows use.
  window->Close();
  StandIn_RunUntilIdle();
  ASSERT_EQ(1, MKRX_SheetWindowManager::GetWindowCountTotal());
  EXPECT_EQ(nullptr, dialog->GetSheetWindow());
  // The dialog holds the sheet its rows point into.
  ControlRef const view = dialog->GetFrontBrowser().GetSysView();
  StandIn_DataBrowserAskShownCells(view);
  EXPECT_EQ("Cyan", StandIn_DataBrowserCellText(view, Rows(dialog->GetFrontBrowser())[0]->GetID(),
                                                kMKRX_InkNameColumn));
  // With no window to receive the sheet, OK opens a new one, bringing the count back to two.
  dialog->OnOKButtonClicked(UCTL_ControlClickedMessage(0, 0));
  StandIn_RunUntilIdle();
  ASSERT_EQ(2, MKRX_SheetWindowManager::GetWindowCountTotal());
}

TEST_F(MKRX_AddFileDialogTest, AWindowThatTookANewSheetLeavesTheOtherDialogsRowsValid) {
  MKRX_SheetWindow* window = SampleWindow();
  ASSERT_NE(nullptr, window);
  MKRX_AddFileDialog* first = AddFilesTo(window);
  // Two dialogs are bound to the same window, each listing its current sheet.
  MKRX_AddFileDialog* second = AddFilesTo(window);
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  ShowTab(first, 2);
  std::vector<MKRX_PreviewFileItem*> const back = Rows(first->GetBackBrowser());
  first->GetBackBrowser().SelectItem(back[0]);
  first->OnRemoveButtonClicked(UCTL_ControlClickedMessage(0, 0));  // a plate that the sheet owns
  // OK gives the window a new sheet of 9 plates, one fewer than the 10 it had.
  first->OnOKButtonClicked(UCTL_ControlClickedMessage(0, 0));
  StandIn_RunUntilIdle();
  EXPECT_EQ(9u, SeparationCount(window->GetSheet()));
  // The second dialog still lists the sheet the window let go.
  ControlRef const view = second->GetBackBrowser().GetSysView();
  StandIn_DataBrowserAskShownCells(view);
  // Every back row of the second dialog still yields a file name after the window has let go of
  // that sheet.
  for (MKRX_PreviewFileItem* row : Rows(second->GetBackBrowser()))
    EXPECT_FALSE(StandIn_DataBrowserCellText(view, row->GetID(), kMKRX_FileNameColumn).empty());
  // The second dialog's OK then replaces the window's sheet again with all 10 of its plates, in
  // the same window and without opening another.
  second->OnOKButtonClicked(UCTL_ControlClickedMessage(0, 0));
  StandIn_RunUntilIdle();
  EXPECT_EQ(10u, SeparationCount(window->GetSheet()));
  EXPECT_EQ(2, MKRX_SheetWindowManager::GetWindowCountTotal());
}

TEST_F(MKRX_AddFileDialogTest, AnUnboundDialogsOKOpensASheetWindowOfItsFiles) {
  std::vector<std::string> const files = MKRX_WriteSampleJob(FilesFolder());
  MKRX_AddFileDialog* dialog = Open();
  // Two front plates are chosen on tab 1 and one back plate on tab 2. OK, with no bound window,
  // opens one sheet window holding 2 front plates and 1 back plate.
  EXPECT_EQ(noErr, Choose(dialog, {files[0], files[1]}));  // two front plates of sheet 1
  ShowTab(dialog, 2);
  EXPECT_EQ(noErr, Choose(dialog, {files[5]}));  // a back plate of sheet 1
  dialog->OnOKButtonClicked(UCTL_ControlClickedMessage(0, 0));
  StandIn_RunUntilIdle();
  ASSERT_EQ(1, MKRX_SheetWindowManager::GetWindowCountTotal());
  MKRX_SheetWindow* window =
      MKRX_SheetWindow::GetObject(GetFrontWindowOfClass(kDocumentWindowClass, true));
  ASSERT_NE(nullptr, window);
  EXPECT_EQ(2u, window->GetSheet()->GetFrontSurface().GetSeparations().size());
  EXPECT_EQ(1u, window->GetSheet()->GetBackSurface().GetSeparations().size());
}

}  // namespace
