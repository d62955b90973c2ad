// The Mac program on an X display of its own (run under tools/screen-run) with the sample job
// open: the Open command's add-files dialog over the sheet windows. Its Add button opens the file
// dialog, walked to a copy of the job's folder, where a click, a Shift-click and a Ctrl-click
// (Command) choose front plates of the job's first sheet and Return adds them to the front list;
// a click on the Back Surface tab (XTest), and there a click and a Ctrl-click choose two back
// plates for the back list; a click on OK, and the new sheet's window in front with the plates
// chosen. One screenshot of the dialog with its rows and one of the new window; the display shows
// what the screen model composes. Ctrl+Q ends the program.
// Before X11's headers, whose macros clash with its names.
#include "SampleJob.h"

#include "MKRX_ScreenTest.h"

#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Sheet.h"
#include "IMPN/IMPN_Surface.h"
#include "MKRX/MKRX_AddFileDialog.h"
#include "MKRX/MKRX_SheetWindow.h"

#include <StandInTest/Navigation.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#define Cursor XCursor
#include <X11/keysym.h>
#undef Cursor

namespace {

namespace fs = std::filesystem;

constexpr UInt32 kOpen = 0x6F70656E;  // 'open'

// A click on a row of the file dialog, with a modifier key held, and the rows selected after it.
struct RowClick {
  const char* row;
  KeySym modifier;  // 0 for none
  std::set<std::string> selected;
};
const std::vector<RowClick> kFrontClicks = {
    {"Sample_Sheet1_Front_Black.krx", 0, {"Sample_Sheet1_Front_Black.krx"}},
    {"Sample_Sheet1_Front_Yellow.krx",
     XK_Shift_L,
     {"Sample_Sheet1_Front_Black.krx", "Sample_Sheet1_Front_Cyan.krx",
      "Sample_Sheet1_Front_Magenta.krx", "Sample_Sheet1_Front_Spot_Orange.krx",
      "Sample_Sheet1_Front_Yellow.krx"}},
    {"Sample_Sheet1_Front_Magenta.krx",
     XK_Control_L,
     {"Sample_Sheet1_Front_Black.krx", "Sample_Sheet1_Front_Cyan.krx",
      "Sample_Sheet1_Front_Spot_Orange.krx", "Sample_Sheet1_Front_Yellow.krx"}}};
const std::vector<RowClick> kBackClicks = {
    {"Sample_Sheet1_Back_Cyan.krx", 0, {"Sample_Sheet1_Back_Cyan.krx"}},
    {"Sample_Sheet1_Back_Yellow.krx",
     XK_Control_L,
     {"Sample_Sheet1_Back_Cyan.krx", "Sample_Sheet1_Back_Yellow.krx"}}};

enum class Stage {
  kOpening,
  kFrontAdd,       // the dialog's front page: its Add button clicked
  kFrontChoosing,  // the file dialog over it
  kFrontAdded,     // the rows chosen added: the Back Surface tab clicked
  kBackAdd,
  kBackChoosing,
  kBackAdded,  // a look at the rows, then OK clicked
  kNewSheet,
  kDone
};

// The rows of the file dialog chosen with clicks one by one, each once the last one shows.
struct Choosing {
  MKRX_FileDialogWalk walk;
  std::size_t click = 0;  // the click under way
  bool clicked = false;
  std::vector<std::set<std::string>> selections;  // as the dialog showed them after each click
  MKRX_ScreenMatch match;                         // the dialog with the rows chosen
};

struct Probe : MKRX_StagedProbe<Stage> {
  Choosing front;
  Choosing back;
  std::size_t tabsFound = 0;  // the tabs found on the screen
  std::size_t rows = 0;
  std::size_t backRows = 0;
  bool okEnabled = false;
  bool dialogInFront = false;
  std::size_t sheetWindows = 0;
  // The new front sheet's plates: their ink names, front and back.
  std::multiset<std::string> frontInks;
  std::multiset<std::string> backInks;
  MKRX_ScreenMatch dialogMatch;
  MKRX_ScreenMatch sheetMatch;
};

MKRX_AddFileDialog* FrontDialog() {
  std::vector<WindowRef> const shown = MKRX_ShownWindows();
  for (WindowRef window : shown)
    if (MKRX_AddFileDialog* dialog = MKRX_AddFileDialog::GetObject(window))
      return dialog;
  return nullptr;
}

HIViewRef ViewOf(MKRX_AddFileDialog& dialog, ControlID id) {
  HIViewRef view = nullptr;
  HIViewFindByID(HIViewGetRoot(dialog.GetSysWindow()), id, &view);
  return view;
}

HIViewRef TabView(MKRX_AddFileDialog& dialog) {
  return ViewOf(dialog, ControlID{0x54616256, 0});  // 'TabV'
}

// A click in the middle of a view.
void ClickView(Probe& probe, HIViewRef view) {
  HIRect frame = CGRectMake(0, 0, 0, 0);
  HIViewGetFrame(view, &frame);
  const HIPoint centre =
      MKRX_ScreenPointOfView(view, CGPointMake(frame.size.width / 2, frame.size.height / 2));
  MKRX_Click(probe.driver, static_cast<int>(centre.x), static_cast<int>(centre.y));
}

// The page's Add button (one per page: 'Add ' 1 front, 2 back).
void ClickAdd(Probe& probe, MKRX_AddFileDialog& dialog, SInt32 page) {
  ClickView(probe, ViewOf(dialog, ControlID{0x41646420, page}));
}

std::set<std::string> SelectedRows() {
  std::set<std::string> names;
  for (const StandIn_NavRow& row : StandIn_FrontNavWindow().rows)
    if (row.selected)
      names.insert(row.name);
  return names;
}

// One move towards the rows chosen; true once the last click shows and Return was pressed.
bool Chose(Probe& probe, Choosing& choosing, const std::vector<RowClick>& clicks,
           const char* screenshot) {
  if (!choosing.walk.Arrived(*probe.presenter, probe.driver))
    return false;
  if (choosing.clicked) {
    const std::set<std::string> selected = SelectedRows();
    if (selected != clicks[choosing.click].selected)
      return false;
    choosing.selections.push_back(selected);
    choosing.clicked = false;
    ++choosing.click;
    probe.RestartStageClock();
  }
  if (choosing.click < clicks.size()) {
    const RowClick& click = clicks[choosing.click];
    choosing.clicked =
        choosing.walk.ClickedRow(*probe.presenter, probe.driver, click.row, click.modifier);
    return false;
  }
  if (!probe.watch.Settled(MKRX_ShownWindows()))
    return false;
  choosing.match = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, screenshot);
  MKRX_PressKey(probe.driver, XK_Return, true);
  MKRX_PressKey(probe.driver, XK_Return, false);
  XFlush(probe.driver);
  return true;
}

std::multiset<std::string> InksOf(const IMPN_Surface& surface) {
  std::multiset<std::string> inks;
  for (const IMPN_Separation* separation : surface.GetSeparations())
    inks.insert(separation->GetInkName());
  return inks;
}

void Step(Probe& probe, EventLoopTimerRef timer) {
  MKRX_AddFileDialog* const dialog = FrontDialog();
  const bool choosing = StandIn_FrontNavWindow().window != nullptr;
  switch (probe.stage) {
    case Stage::kOpening:
      if (!MKRX_SampleJobShown(probe))
        return;
      MKRX_PostCommand(kOpen);
      probe.Enter(Stage::kFrontAdd);
      return;
    case Stage::kFrontAdd:
      if (dialog == nullptr || !probe.watch.Settled(MKRX_ShownWindows()))
        return;
      ClickAdd(probe, *dialog, 1);
      probe.Enter(Stage::kFrontChoosing);
      return;
    case Stage::kFrontChoosing:
      if (!Chose(probe, probe.front, kFrontClicks, "mac-add-files-chooser-front"))
        return;
      probe.Enter(Stage::kFrontAdded);
      return;
    case Stage::kFrontAdded: {
      if (dialog == nullptr || choosing ||
          dialog->GetFrontBrowser().GetItemCount(kDataBrowserItemAnyState, nullptr, false) == 0 ||
          !probe.watch.Settled(MKRX_ShownWindows()))
        return;
      // A click on the Back Surface tab, found on the screen.
      const MKRX_ScreenMatch shown =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-add-files-front");
      const std::vector<HIPoint> tabs =
          shown.shot ? MKRX_TabCentres(*shown.shot, TabView(*dialog)) : std::vector<HIPoint>();
      probe.tabsFound = tabs.size();
      if (tabs.size() == 2)
        MKRX_Click(probe.driver, static_cast<int>(tabs[1].x), static_cast<int>(tabs[1].y));
      probe.Enter(Stage::kBackAdd);
      return;
    }
    case Stage::kBackAdd:
      if (dialog == nullptr || GetControl32BitValue(TabView(*dialog)) != 2 ||
          !probe.watch.Settled(MKRX_ShownWindows()))
        return;
      ClickAdd(probe, *dialog, 2);
      probe.Enter(Stage::kBackChoosing);
      return;
    case Stage::kBackChoosing:
      if (!Chose(probe, probe.back, kBackClicks, "mac-add-files-chooser-back"))
        return;
      probe.Enter(Stage::kBackAdded);
      return;
    case Stage::kBackAdded:
      if (dialog == nullptr || choosing ||
          dialog->GetBackBrowser().GetItemCount(kDataBrowserItemAnyState, nullptr, false) == 0 ||
          !probe.watch.Settled(MKRX_ShownWindows()))
        return;
      probe.rows = dialog->GetFrontBrowser().GetItemCount(kDataBrowserItemAnyState, nullptr, false);
      probe.backRows =
          dialog->GetBackBrowser().GetItemCount(kDataBrowserItemAnyState, nullptr, false);
      probe.okEnabled = dialog->GetOKButton().IsControlEnabled();
      probe.dialogInFront = MKRX_ShownWindows().front() == dialog->GetSysWindow();
      probe.dialogMatch =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-add-files-dialog");
      ClickView(probe, dialog->GetOKButton().GetView());
      probe.Enter(Stage::kNewSheet);
      return;
    case Stage::kNewSheet: {
      const std::vector<WindowRef> sheets = MKRX_ShownSheetWindows();
      if (!(dialog == nullptr && sheets.size() == 3 && probe.watch.Settled(sheets)))
        return;
      probe.sheetWindows = sheets.size();
      if (MKRX_SheetWindow* front = MKRX_SheetWindow::GetObject(sheets.front())) {
        probe.frontInks = InksOf(front->GetSheet()->GetFrontSurface());
        probe.backInks = InksOf(front->GetSheet()->GetBackSurface());
      }
      probe.sheetMatch =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-add-files-new-sheet");
      probe.Finish(timer);
      return;
    }
    case Stage::kDone:
      return;
  }
}

void ExpectSelections(const Choosing& choosing, const std::vector<RowClick>& clicks,
                      const char* page) {
  ASSERT_EQ(clicks.size(), choosing.selections.size()) << page;
  for (std::size_t i = 0; i < clicks.size(); ++i)
    EXPECT_EQ(clicks[i].selected, choosing.selections[i]) << page << " click " << i;
}

TEST_F(MKRX_ProgramScreenTest, OpenAddsChosenPlatesAndOKShowsTheirSheet) {
  // A copy of the sample job of its own, where the file dialog chooses the plates.
  const std::string name = MKRX_MakeFolderBesideHome("mkrx_addfiles_XXXXXX");
  ASSERT_FALSE(name.empty());
  SampleJob::WriteAll(name);
  Probe probe;
  probe.front.walk.SetFolder(name);
  probe.back.walk.SetFolder(name);
  const bool done = RunStages<&Step>(probe);
  std::error_code ignored;
  fs::remove_all(name, ignored);

  ExpectSelections(probe.front, kFrontClicks, "front");
  ExpectSelections(probe.back, kBackClicks, "back");
  ASSERT_TRUE(done);
  EXPECT_EQ(2u, probe.tabsFound);
  EXPECT_EQ(kFrontClicks.back().selected.size(), probe.rows);
  EXPECT_EQ(kBackClicks.back().selected.size(), probe.backRows);
  EXPECT_TRUE(probe.okEnabled);
  EXPECT_TRUE(probe.dialogInFront);
  EXPECT_EQ(3u, probe.sheetWindows);
  // The plates chosen, and only those, make the new sheet.
  EXPECT_EQ((std::multiset<std::string>{"Black", "Cyan", "Spot Orange", "Yellow"}),
            probe.frontInks);
  EXPECT_EQ((std::multiset<std::string>{"Cyan", "Yellow"}), probe.backInks);
  for (const MKRX_ScreenMatch* match :
       {&probe.front.match, &probe.back.match, &probe.dialogMatch, &probe.sheetMatch}) {
    EXPECT_GT(match->compared, 10000);
    EXPECT_EQ(0, match->mismatches) << "first at " << match->firstMismatch;
  }
}

}  // namespace
