// The Mac program on an X display of its own (run under tools/screen-run) with the sample job
// open and a few recipes of the user's own: the colour editor over a sheet window, with one row
// selected. The display shows what the screen model composes, each row's swatch shows its recipe's
// colour, and Cancel closes the editor before Ctrl+Q ends the program.
#include "MKRX_ScreenTest.h"

#include "IMPN/IMPN_ColorDBFile.h"
#include "MKRX/MKRX_ColorDBItem.h"
#include "MKRX/MKRX_ColorDatabaseFiles.h"
#include "MKRX/MKRX_EditColorDialog.h"

namespace {

constexpr UInt32 kColorEditor = 0x436C7245;  // 'ClrE'

struct Recipe {
  const char* name;
  UInt32 shown;  // 0xRRGGBB
};

// In the list's order; the CMYK one shows its screen colour, which the test does not predict.
const Recipe kRecipes[] = {
    {"Bright Orange", 0xFF8000}, {"Deep Teal", 0x00606A}, {"Plum", 0x80207A}};

struct Probe : MKRX_Probe {
  int stage = 0;  // 0 opening the job, 1 the editor, 2 closing, 3 done
  bool inFront = false;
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
    // The second row selected, as a click on it selects it; it shows once the editor redraws.
    if (editor->GetBrowser().GetItemCount(kDataBrowserItemIsSelected, nullptr, false) == 0) {
      DataBrowserItemID const second = editor->GetBrowser().FindItemForRow(2)->GetID();
      SetDataBrowserSelectedItems(editor->GetBrowser().GetSysView(), 1, &second,
                                  kDataBrowserItemsAssign);
      return;
    }
    LookAtTheEditor(probe, *editor);
    HIViewRef cancel = editor->FindViewByID(MKRX_EditColorDialog::kCancelButtonID);
    HIPoint const at = MKRX_ScreenPointOfView(cancel, CGPointMake(10, 10));
    MKRX_Click(probe.driver, static_cast<int>(at.x), static_cast<int>(at.y));
    probe.stage = 2;
    probe.RestartStageClock();
    return;
  }
  if (editor != nullptr)
    return;
  probe.stage = 3;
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

  EXPECT_EQ(3, probe.stage);  // Cancel closed the editor
  EXPECT_TRUE(probe.inFront);
  EXPECT_EQ((std::vector<std::string>{"Bright Orange", "Deep Teal", "Mint CMYK", "Plum"}),
            probe.names);
  ASSERT_EQ(4u, probe.swatches.size());
  EXPECT_EQ(kRecipes[0].shown, probe.swatches[0]);
  EXPECT_EQ(kRecipes[1].shown, probe.swatches[1]);  // the selected row's swatch too
  EXPECT_NE(0xFFFFFFu, probe.swatches[2]);
  EXPECT_EQ(kRecipes[2].shown, probe.swatches[3]);
  EXPECT_GT(probe.match.compared, 10000);
  EXPECT_EQ(0, probe.match.mismatches) << "first at " << probe.match.firstMismatch;
}

}  // namespace
