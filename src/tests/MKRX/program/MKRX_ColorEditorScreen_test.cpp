// The Mac program on an X display of its own (run under tools/screen-run) with the sample job
// open and a few recipes of the user's own: the colour editor over a sheet window. A click on a
// row selects it and turns Edit and Delete on; Shift-click extends the selection to another row
// (Edit off, Delete on) and Ctrl-click (Command) takes one back out. The display shows what the
// screen model composes, each row's swatch shows its recipe's colour, and Cancel closes the editor
// before Ctrl+Q ends the program. A click on the Name column's header sorts the rows by name, a
// second click the other way round; Down and Up move the selection a row along the order shown,
// and the row selected shows highlighted.
#include "MKRX_ScreenTest.h"

#include "IMPN/IMPN_ColorDBFile.h"
#include "MKRX/MKRX_ColorDBItem.h"
#include "MKRX/MKRX_ColorDatabaseFiles.h"
#include "MKRX/MKRX_EditColorDialog.h"

#include <X11/keysym.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr UInt32 kColorEditor = 0x436C7245;  // 'ClrE'

struct Recipe {
  const char* name;
  UInt32 shown;  // 0xRRGGBB
};

// In the list's order; the CMYK one shows its screen colour, which the test does not predict.
const Recipe kRecipes[] = {
    {"Bright Orange", 0xFF8000}, {"Deep Teal", 0x00606A}, {"Plum", 0x80207A}};

// A click on a row of the list, with modifier keys held.
struct RowClick {
  UInt32 row;
  KeySym modifier;            // 0 for none
  std::set<UInt32> selected;  // the rows selected after it
};
const RowClick kRowClicks[] = {{2, 0, {2}}, {4, XK_Shift_L, {2, 3, 4}}, {3, XK_Control_L, {2, 4}}};
constexpr int kClicks = sizeof kRowClicks / sizeof kRowClicks[0];

struct Probe : MKRX_Probe {
  int stage = 0;  // 0 opening the job, 1 the editor, 2 the clicks, 3 closing, 4 done
  int click = 0;  // the row click under way
  bool inFront = false;
  // Each click's selection as the list reports it, and whether Edit and Delete were on.
  std::vector<std::set<UInt32>> selections;
  std::vector<std::pair<bool, bool>> buttons;
  std::vector<std::string> names;
  std::vector<UInt32> swatches;  // the screen's colour at each row's swatch, 0xRRGGBB
  MKRX_ScreenMatch match;
};

MKRX_EditColorDialog* ShownEditor() {
  for (WindowRef window : MKRX_ShownWindows())
    if (MKRX_EditColorDialog* editor = MKRX_EditColorDialog::GetObject(window))
      return editor;
  return nullptr;
}

void LookAtTheEditor(Probe& probe, MKRX_EditColorDialog& editor) {
  probe.inFront = MKRX_ShownWindows().front() == editor.GetSysWindow();
  probe.match = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-colour-editor");
  MKRX_ColorDBBrowser& list = editor.GetBrowser();
  UInt32 const rows = list.GetItemCount(kDataBrowserItemAnyState, nullptr, false);
  for (UInt32 row = 1; row <= rows; ++row) {
    auto* item = static_cast<MKRX_ColorDBItem*>(list.FindItemForRow(row));
    probe.names.push_back(item->GetName());
    Rect cell;
    if (!probe.match.shot ||
        list.GetItemPartBounds(item, kMKRX_ColorSwatchColumn, kDataBrowserPropertyContentPart,
                               &cell) != noErr)
      continue;
    HIPoint const at = MKRX_ScreenPointOfView(
        list.GetSysView(), CGPointMake(cell.left + 7, (cell.top + cell.bottom) / 2));
    probe.swatches.push_back(
        probe.match.shot->Pixel(static_cast<int>(at.x), static_cast<int>(at.y)) & 0xFFFFFF);
  }
}

std::set<UInt32> SelectedRows(MKRX_EditColorDialog& editor) {
  MKRX_ColorDBBrowser& list = editor.GetBrowser();
  std::set<UInt32> rows;
  UInt32 const count = list.GetItemCount(kDataBrowserItemAnyState, nullptr, false);
  for (UInt32 row = 1; row <= count; ++row)
    if (IsDataBrowserItemSelected(list.GetSysView(), list.FindItemForRow(row)->GetID()))
      rows.insert(row);
  return rows;
}

// The probe's next row click, on the row's name, with its modifier key held down meanwhile.
void ClickRow(Probe& probe, MKRX_EditColorDialog& editor) {
  const RowClick& click = kRowClicks[probe.click];
  MKRX_ColorDBBrowser& list = editor.GetBrowser();
  Rect cell{};
  list.GetItemPartBounds(list.FindItemForRow(click.row), kMKRX_ColorNameColumn,
                         kDataBrowserPropertyContentPart, &cell);
  HIPoint const at = MKRX_ScreenPointOfView(
      list.GetSysView(), CGPointMake(cell.left + 40, (cell.top + cell.bottom) / 2));
  if (click.modifier)
    MKRX_PressKey(probe.driver, click.modifier, true);
  MKRX_Click(probe.driver, static_cast<int>(at.x), static_cast<int>(at.y));
  if (click.modifier)
    MKRX_PressKey(probe.driver, click.modifier, false);
}

void ProbeTimer(EventLoopTimerRef timer, void* data) {
  Probe& probe = *static_cast<Probe*>(data);
  if (probe.GaveUp(timer))
    return;
  MKRX_EditColorDialog* editor = ShownEditor();
  if (probe.stage == 0) {
    if (!MKRX_SampleJobShown(probe))
      return;
    MKRX_SendCommand(GetApplicationEventTarget(), kColorEditor);
    probe.stage = 1;
    probe.RestartStageClock();
    return;
  }
  if (probe.stage == 1) {
    if (editor == nullptr || !probe.watch.Settled(MKRX_ShownWindows()))
      return;
    ClickRow(probe, *editor);
    probe.stage = 2;
    probe.RestartStageClock();
    return;
  }
  if (probe.stage == 2) {
    if (editor == nullptr)
      return;
    const std::set<UInt32> selected = SelectedRows(*editor);
    if (selected != kRowClicks[probe.click].selected || !probe.watch.Settled(MKRX_ShownWindows()))
      return;
    probe.selections.push_back(selected);
    probe.buttons.emplace_back(
        IsControlEnabled(editor->FindViewByID(MKRX_EditColorDialog::kEditButtonID)),
        IsControlEnabled(editor->FindViewByID(MKRX_EditColorDialog::kDeleteButtonID)));
    if (++probe.click < kClicks) {
      ClickRow(probe, *editor);
      probe.RestartStageClock();
      return;
    }
    LookAtTheEditor(probe, *editor);
    HIViewRef cancel = editor->FindViewByID(MKRX_EditColorDialog::kCancelButtonID);
    HIPoint const at = MKRX_ScreenPointOfView(cancel, CGPointMake(10, 10));
    MKRX_Click(probe.driver, static_cast<int>(at.x), static_cast<int>(at.y));
    probe.stage = 3;
    probe.RestartStageClock();
    return;
  }
  if (editor != nullptr)
    return;
  probe.stage = 4;
  MKRX_StopProbing(timer, probe.driver);
}

// The list sorted by a click on the Name column's header and its selection moved by the arrow
// keys: each step's input, and the rows' order and the row selected once it shows.
struct ListStep {
  const char* what;
  KeySym key;       // the key pressed; 0 for a click
  const char* row;  // the row clicked, by name; null for the Name column's header
  std::vector<std::string> order;
  const char* selected;  // null for none
};
const std::vector<std::string> kByNameDown = {"Plum", "Mint CMYK", "Deep Teal", "Bright Orange"};
const std::vector<std::string> kByNameUp = {"Bright Orange", "Deep Teal", "Mint CMYK", "Plum"};
const ListStep kListSteps[] = {
    {"the header clicked", 0, nullptr, kByNameDown, nullptr},
    {"the header clicked again", 0, nullptr, kByNameUp, nullptr},
    {"a row clicked", 0, "Deep Teal", kByNameUp, "Deep Teal"},
    {"Down", XK_Down, nullptr, kByNameUp, "Mint CMYK"},
    {"Down again", XK_Down, nullptr, kByNameUp, "Plum"},
    {"Up", XK_Up, nullptr, kByNameUp, "Mint CMYK"},
    {"the header clicked a third time", 0, nullptr, kByNameDown, "Mint CMYK"},
    {"Down in the new order", XK_Down, nullptr, kByNameDown, "Deep Teal"},
};
constexpr int kListStepCount = sizeof kListSteps / sizeof kListSteps[0];

// What the list showed after a step.
struct ListLook {
  std::vector<std::string> order;
  std::vector<std::string> selected;
  bool editEnabled = false;
};

enum class ListStage {
  kOpening,
  kEditor,
  kSteps,
  kClosing,
  kDone
};

struct ListProbe : MKRX_StagedProbe<ListStage> {
  int step = 0;  // the step under way
  std::vector<ListLook> looks;
  ListLook last;  // the list as the step under way last saw it
  // At the last step: the screen's colour behind each row's name, and the row selected.
  std::vector<UInt32> nameBacks;
  int selectedRow = -1;
  UInt32 swatchHighlight = 0;  // the highlight the selected row's swatch cell draws beside it
  MKRX_ScreenMatch match;
};

ListLook LookAtTheList(MKRX_EditColorDialog& editor) {
  MKRX_ColorDBBrowser& list = editor.GetBrowser();
  ListLook look;
  UInt32 const rows = list.GetItemCount(kDataBrowserItemAnyState, nullptr, false);
  for (UInt32 row = 1; row <= rows; ++row) {
    auto* item = static_cast<MKRX_ColorDBItem*>(list.FindItemForRow(row));
    look.order.push_back(item->GetName());
    if (IsDataBrowserItemSelected(list.GetSysView(), item->GetID()))
      look.selected.push_back(item->GetName());
  }
  look.editEnabled = IsControlEnabled(editor.FindViewByID(MKRX_EditColorDialog::kEditButtonID));
  return look;
}

bool Shows(const ListLook& look, const ListStep& step) {
  return look.order == step.order &&
         look.selected ==
             (step.selected ? std::vector<std::string>{step.selected} : std::vector<std::string>());
}

// The name cell of a row, in the list's own coordinates.
Rect NameCell(MKRX_ColorDBBrowser& list, UInt32 row) {
  Rect cell{};
  list.GetItemPartBounds(list.FindItemForRow(row), kMKRX_ColorNameColumn,
                         kDataBrowserPropertyContentPart, &cell);
  return cell;
}

void PlayListStep(ListProbe& probe, MKRX_EditColorDialog& editor) {
  const ListStep& step = kListSteps[probe.step];
  if (step.key) {
    MKRX_PressKey(probe.driver, step.key, true);
    MKRX_PressKey(probe.driver, step.key, false);
    XFlush(probe.driver);
    return;
  }
  MKRX_ColorDBBrowser& list = editor.GetBrowser();
  const ListLook now = LookAtTheList(editor);
  UInt32 row = 1;
  if (step.row)
    row += static_cast<UInt32>(std::find(now.order.begin(), now.order.end(), step.row) -
                               now.order.begin());
  const Rect cell = NameCell(list, row);
  UInt16 header = 0;
  GetDataBrowserListViewHeaderBtnHeight(list.GetSysView(), &header);
  const HIPoint at = MKRX_ScreenPointOfView(
      list.GetSysView(),
      CGPointMake(cell.left + 40, step.row ? (cell.top + cell.bottom) / 2 : header / 2));
  MKRX_Click(probe.driver, static_cast<int>(at.x), static_cast<int>(at.y));
}

void LookAtTheRows(ListProbe& probe, MKRX_EditColorDialog& editor) {
  probe.match = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-colour-list-keys");
  MKRX_ColorDBBrowser& list = editor.GetBrowser();
  UInt32 const rows = list.GetItemCount(kDataBrowserItemAnyState, nullptr, false);
  for (UInt32 row = 1; row <= rows && probe.match.shot; ++row) {
    const Rect cell = NameCell(list, row);
    if (IsDataBrowserItemSelected(list.GetSysView(), list.FindItemForRow(row)->GetID())) {
      probe.selectedRow = static_cast<int>(row - 1);
      Rect swatch{};
      list.GetItemPartBounds(list.FindItemForRow(row), kMKRX_ColorSwatchColumn,
                             kDataBrowserPropertyContentPart, &swatch);
      const HIPoint beside =
          MKRX_ScreenPointOfView(list.GetSysView(), CGPointMake(swatch.right - 10, swatch.top + 1));
      probe.swatchHighlight =
          probe.match.shot->Pixel(static_cast<int>(beside.x), static_cast<int>(beside.y)) &
          0xFFFFFF;
    }
    // Behind the name's first letters, above them.
    const HIPoint at =
        MKRX_ScreenPointOfView(list.GetSysView(), CGPointMake(cell.left + 8, cell.top + 1));
    probe.nameBacks.push_back(
        probe.match.shot->Pixel(static_cast<int>(at.x), static_cast<int>(at.y)) & 0xFFFFFF);
  }
}

void ListStep(ListProbe& probe, EventLoopTimerRef timer) {
  MKRX_EditColorDialog* editor = ShownEditor();
  switch (probe.stage) {
    case ListStage::kOpening:
      if (!MKRX_SampleJobShown(probe))
        return;
      MKRX_SendCommand(GetApplicationEventTarget(), kColorEditor);
      probe.Enter(ListStage::kEditor);
      return;
    case ListStage::kEditor:
      if (editor == nullptr || !probe.watch.Settled(MKRX_ShownWindows()))
        return;
      PlayListStep(probe, *editor);
      probe.Enter(ListStage::kSteps);
      return;
    case ListStage::kSteps: {
      if (editor == nullptr)
        return;
      const ListLook look = probe.last = LookAtTheList(*editor);
      if (!Shows(look, kListSteps[probe.step]) || !probe.watch.Settled(MKRX_ShownWindows()))
        return;
      probe.looks.push_back(look);
      if (++probe.step < kListStepCount) {
        PlayListStep(probe, *editor);
        probe.Enter(ListStage::kSteps);
        return;
      }
      LookAtTheRows(probe, *editor);
      HIViewRef cancel = editor->FindViewByID(MKRX_EditColorDialog::kCancelButtonID);
      HIPoint const at = MKRX_ScreenPointOfView(cancel, CGPointMake(10, 10));
      MKRX_Click(probe.driver, static_cast<int>(at.x), static_cast<int>(at.y));
      probe.Enter(ListStage::kClosing);
      return;
    }
    case ListStage::kClosing:
      if (editor == nullptr)
        probe.Finish(timer);
      return;
    case ListStage::kDone:
      return;
  }
}

class MKRX_ColorEditorScreenTest : public MKRX_ProgramScreenTest {
protected:
  void SetUp() override {
    MKRX_ProgramScreenTest::SetUp();
    IMPN_ColorMap recipes;
    for (Recipe const& recipe : kRecipes)
      recipes[recipe.name] = ColorRecipe::FromRGB(IMPN_RGBColor8(
          static_cast<std::uint8_t>(recipe.shown >> 16),
          static_cast<std::uint8_t>(recipe.shown >> 8), static_cast<std::uint8_t>(recipe.shown)));
    recipes["Mint CMYK"] = ColorRecipe::FromCMYK(impn_CMYKColor8{50, 0, 30, 0});
    ASSERT_EQ(kIMPN_ColorFileSaved,
              IMPN_ColorDBFile(MKRX_ColorDatabaseFiles::UserDatabasePath()).SaveColors(recipes));
  }
};

TEST_F(MKRX_ColorEditorScreenTest, TheEditorShowsEachRecipeInItsColourOverASheet) {
  Probe probe;
  AttachProbe(probe);

  EXPECT_EQ(0, RunProgram(&ProbeTimer, &probe));

  EXPECT_EQ(4, probe.stage);  // Cancel closed the editor
  EXPECT_TRUE(probe.inFront);
  ASSERT_EQ(std::size_t(kClicks), probe.selections.size());
  for (int i = 0; i < kClicks; ++i)
    EXPECT_EQ(kRowClicks[i].selected, probe.selections[i]) << "click " << i;
  // Edit with one row selected, Delete with any.
  EXPECT_EQ((std::vector<std::pair<bool, bool>>{{true, true}, {false, true}, {false, true}}),
            probe.buttons);
  EXPECT_EQ((std::vector<std::string>{"Bright Orange", "Deep Teal", "Mint CMYK", "Plum"}),
            probe.names);
  ASSERT_EQ(4u, probe.swatches.size());
  EXPECT_EQ(kRecipes[0].shown, probe.swatches[0]);
  EXPECT_EQ(kRecipes[1].shown, probe.swatches[1]);  // the selected rows' swatches too
  EXPECT_NE(0xFFFFFFu, probe.swatches[2]);
  EXPECT_EQ(kRecipes[2].shown, probe.swatches[3]);
  EXPECT_GT(probe.match.compared, 10000);
  EXPECT_EQ(0, probe.match.mismatches) << "first at " << probe.match.firstMismatch;
}

TEST_F(MKRX_ColorEditorScreenTest, ANameHeaderClickSortsTheListAndTheArrowKeysMoveItsSelection) {
  ListProbe probe;
  const bool done = RunStages<&ListStep>(probe);  // every step showed, and Cancel closed the editor

  std::string shown;
  for (const std::string& name : probe.last.order)
    shown += name + (std::count(probe.last.selected.begin(), probe.last.selected.end(), name)
                         ? " (selected), "
                         : ", ");
  ASSERT_EQ(std::size_t(kListStepCount), probe.looks.size())
      << "after " << kListSteps[probe.looks.size()].what << " the list showed " << shown;
  ASSERT_TRUE(done);
  for (int i = 2; i < kListStepCount; ++i)
    EXPECT_TRUE(probe.looks[i].editEnabled) << kListSteps[i].what;
  // The row selected last shows its name highlighted, as its swatch cell is, unlike every other
  // row.
  ASSERT_EQ(4u, probe.nameBacks.size());
  ASSERT_EQ(2, probe.selectedRow);  // Deep Teal, third by name downwards
  EXPECT_EQ(probe.swatchHighlight, probe.nameBacks[probe.selectedRow]);
  for (int row = 0; row < 4; ++row) {
    if (row != probe.selectedRow) {
      EXPECT_NE(probe.nameBacks[probe.selectedRow], probe.nameBacks[row]) << "row " << row;
    }
  }
  EXPECT_GT(probe.match.compared, 10000);
  EXPECT_EQ(0, probe.match.mismatches) << "first at " << probe.match.firstMismatch;
}

}  // namespace
