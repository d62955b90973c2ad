// The Mac program on an X display of its own (run under tools/screen-run) with the sample job
// open and a few recipes of the user's own: the colour editor over a sheet window. A click on a
// row selects it and turns Edit and Delete on; Shift-click extends the selection to another row
// (Edit off, Delete on) and Ctrl-click (Command) takes one back out. The display shows what the
// screen model composes, each row's swatch shows its recipe's colour, and Cancel closes the editor
// before Ctrl+Q ends the program.
#include "MKRX_ScreenTest.h"

#include "IMPN/IMPN_ColorDBFile.h"
#include "MKRX/MKRX_ColorDBItem.h"
#include "MKRX/MKRX_ColorDatabaseFiles.h"
#include "MKRX/MKRX_EditColorDialog.h"

#include <X11/keysym.h>

#include <set>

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

}  // namespace
