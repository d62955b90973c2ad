// The Mac program on an X display of its own (run under tools/screen-run) on the sample job, with
// zoom-to-fit on open in its preferences: the separations palette shows the front sheet window's
// plates, and a click (XTest) on the Black plate's visibility box hides it in the sheet view,
// which the display then shows lighter where Black was, as its tiles compose it. The screenshots
// go to the build's screenshots folder. A drag of the Black row onto the first row moves Black
// there in the palette and in the surface's lay-down order, and the composite changes with it.
// The drag, which starts on its name, changes no row's label; a click on that name then shows the
// plate's file name.
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Sheet.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_SeparationPanel.h"
#include "MKRX/MKRX_SeparationPanelView.h"
#include "MKRX/MKRX_SeparationWindow.h"
#include "MKRX/MKRX_SheetPanel.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_SheetWindow.h"
#include "support/MKRX_ViewPixels.h"

#include "MKRX_ScreenTest.h"

#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFPreferences.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

enum class Stage {
  kOpening,
  kClicked,
  kNameClicked,
  kDone
};

// How the display showed the sheet view at one look.
struct Look {
  MKRX_ScreenMatch screen;
  MKRX_TileMatch tiles;
};

struct Probe : MKRX_StagedProbe<Stage, MKRX_SheetViewProbe> {
  MKRX_SheetPanel* shownPanel = nullptr;  // the palette's
  MKRX_SheetPanel* windowPanel = nullptr;
  std::size_t rows = 0;         // the palette's rows of the viewed surface
  std::size_t separations = 0;  // and that surface's plates
  MKRX_SeparationPanel* black = nullptr;
  bool boxUncovered = false;  // the palette shows the box where the click goes
  bool blackShownBefore = false;
  bool blackShownAfter = true;
  long boxAfter = -1;
  Look before;
  Look after;
  long changed = 0;   // pixels of the view that changed with the click
  long darkened = 0;  // ... of which the display shows darker than before
};

MKRX_SheetWindow* SheetWindowOf(WindowRef window) {
  return dynamic_cast<MKRX_SheetWindow*>(PPXA::Window::GetWindowObject(window));
}

int Brightness(std::uint32_t pixel) {
  return static_cast<int>(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF));
}

Look LookAtView(Probe& probe, const std::string& screenshot) {
  Look look;
  look.screen = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, screenshot);
  if (look.screen.shot)
    look.tiles = MKRX_CompareViewWithTiles(probe.window, *probe.view, *look.screen.shot);
  return look;
}

// The palette, its rows for the viewed (front) surface, and the Black row's box clicked.
void ClickBlacksBox(Probe& probe) {
  MKRX_SeparationWindow* palette = MKRX_PaletteManager::GetSeparationWindow();
  MKRX_SheetWindow* sheetWindow = SheetWindowOf(probe.window);
  probe.shownPanel = palette ? palette->GetPanel() : nullptr;
  probe.windowPanel = sheetWindow ? sheetWindow->GetSheetPanel() : nullptr;
  probe.separations = probe.view->GetSheet()->GetFrontSurface().GetSeparations().size();
  MKRX_SeparationPanelView* column =
      probe.shownPanel ? probe.shownPanel->GetSeparationPanelView(true) : nullptr;
  if (column == nullptr)
    return;
  probe.rows = column->GetPanels().size();
  for (MKRX_SeparationPanel* row : column->GetPanels())
    if (row->GetSeparation()->GetInkName() == "Black")
      probe.black = row;
  if (probe.black == nullptr)
    return;
  probe.blackShownBefore = probe.black->GetSeparation()->IsVisible();
  HIViewRef box = probe.black->CheckBox().GetView();
  HIRect bounds = CGRectMake(0, 0, 0, 0);
  HIViewGetBounds(box, &bounds);
  const HIPoint at =
      MKRX_ScreenPointOfView(box, CGPointMake(CGRectGetMidX(bounds), CGRectGetMidY(bounds)));
  const Point global = {static_cast<short>(at.y), static_cast<short>(at.x)};
  WindowRef hit = nullptr;
  probe.boxUncovered =
      FindWindow(global, &hit) == inContent && palette && hit == palette->GetSysWindow();
  MKRX_Click(probe.driver, static_cast<int>(at.x), static_cast<int>(at.y));
}

// Every pixel of the sheet view that the sheet window shows uncovered, before and after.
void CompareBeforeAndAfter(Probe& probe) {
  if (!probe.before.screen.shot || !probe.after.screen.shot)
    return;
  const MKRX_Screenshot& before = *probe.before.screen.shot;
  const MKRX_Screenshot& after = *probe.after.screen.shot;
  const CGSize size = probe.view->ViewSize();
  const HIPoint corner = MKRX_ScreenPointOfView(probe.view->GetSysView(), CGPointMake(0, 0));
  const int left = std::max(0, static_cast<int>(corner.x));
  const int top = std::max(0, static_cast<int>(corner.y));
  const int right = std::min(before.Width(), static_cast<int>(corner.x + size.width));
  const int bottom = std::min(before.Height(), static_cast<int>(corner.y + size.height));
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const std::uint32_t was = before.Pixel(x, y);
      const std::uint32_t is = after.Pixel(x, y);
      if (was == is)
        continue;
      const Point global = {static_cast<short>(y), static_cast<short>(x)};
      WindowRef hit = nullptr;
      if (FindWindow(global, &hit) != inContent || hit != probe.window)
        continue;
      ++probe.changed;
      probe.darkened += Brightness(is) < Brightness(was);
    }
}

// Fires in the program's own loop; each stage waits until the sheet windows have settled and the
// loader drained in the state it expects: opened, Black hidden by the click. At the end it
// presses Ctrl+Q.
void Step(Probe& probe, EventLoopTimerRef timer) {
  const bool settled = probe.FrontViewDrawn();
  switch (probe.stage) {
    case Stage::kOpening:
      if (!settled)
        return;
      probe.before = LookAtView(probe, "mac-separations-palette");
      ClickBlacksBox(probe);
      if (probe.black == nullptr)
        break;
      probe.Enter(Stage::kClicked);
      return;
    case Stage::kClicked: {
      const bool hidden = !probe.black->GetSeparation()->IsVisible();
      if (!(settled && hidden))
        return;
      probe.blackShownAfter = !hidden;
      probe.boxAfter = probe.black->GetCheckBoxValue();
      probe.after = LookAtView(probe, "mac-separations-black-hidden");
      CompareBeforeAndAfter(probe);
      break;
    }
    case Stage::kNameClicked:
    case Stage::kDone:
      return;
  }
  probe.Finish(timer);
}

void ExpectShownAsComposed(const Look& look, const char* when) {
  MKRX_ExpectShownAsComposed(look.screen, look.tiles, when);
}

TEST_F(MKRX_ProgramScreenTest, AClickOnAPlatesVisibilityBoxHidesItInTheSheetView) {
  MKRX_ZoomToFitOnOpen();
  Probe probe;
  ASSERT_TRUE(RunStages<&Step>(probe));
  ASSERT_NE(nullptr, probe.view) << "no sheet window opened";
  // The palette shows the front window's plates.
  EXPECT_NE(nullptr, probe.shownPanel);
  EXPECT_EQ(probe.windowPanel, probe.shownPanel);
  EXPECT_EQ(probe.separations, probe.rows);
  ASSERT_NE(nullptr, probe.black) << "no Black row in the palette";
  EXPECT_TRUE(probe.boxUncovered);
  ExpectShownAsComposed(probe.before, "before the click");
  // The click reached the box: Black is hidden, and the view shows the plates without it,
  // lighter where Black was and nowhere darker.
  EXPECT_TRUE(probe.blackShownBefore);
  EXPECT_FALSE(probe.blackShownAfter);
  EXPECT_EQ(0, probe.boxAfter);
  ExpectShownAsComposed(probe.after, "Black hidden");
  EXPECT_GT(probe.changed, 200);
  EXPECT_EQ(0, probe.darkened);
}

// ---------------------------------------------------------------------------------------------
// A drag of a separation row.

struct DragProbe : Probe {
  std::vector<std::string> rowsBefore;
  std::vector<std::string> rowsAfter;
  std::vector<std::string> layDownBefore;  // the surface's order
  std::vector<std::string> layDownAfter;
  std::vector<unsigned long> labelsAfter;  // which of its texts each row shows
  unsigned long clickedLabel = 0;          // Black's, after a click on its name
};

std::vector<std::string> LayDownOrder(MKRX_SheetView& view) {
  std::vector<std::string> names;
  for (IMPN_Separation* plate : view.GetSheet()->GetFrontSurface().GetSeparations())
    names.push_back(plate->GetInkName());
  return names;
}

std::vector<std::string> InkNames(const std::vector<MKRX_SeparationPanel*>& rows) {
  std::vector<std::string> names;
  for (MKRX_SeparationPanel* row : rows)
    names.push_back(row->GetSeparation()->GetInkName());
  return names;
}

MKRX_SeparationPanelView* FrontColumn() {
  MKRX_SeparationWindow* palette = MKRX_PaletteManager::GetSeparationWindow();
  MKRX_SheetPanel* panel = palette ? palette->GetPanel() : nullptr;
  return panel ? panel->GetSeparationPanelView(true) : nullptr;
}

// The middle of a row's name on the screen.
HIPoint NameOf(MKRX_SeparationPanel* row) {
  HIViewRef text = row->SeparationText().GetView();
  HIRect bounds = CGRectMake(0, 0, 0, 0);
  HIViewGetBounds(text, &bounds);
  return MKRX_ScreenPointOfView(text, CGPointMake(CGRectGetMidX(bounds), CGRectGetMidY(bounds)));
}

// Fires in the program's own loop: once the sheet shows, the Black row is dragged (XTest) onto
// the first row; once the palette shows the new order and the tiles drained, a last look.
void DragProbeStep(DragProbe& probe, EventLoopTimerRef timer) {
  const bool settled = probe.FrontViewDrawn();
  MKRX_SeparationPanelView* column = FrontColumn();
  switch (probe.stage) {
    case Stage::kOpening: {
      if (!settled || column == nullptr)
        return;
      const std::vector<MKRX_SeparationPanel*> rows = column->GetPanels();
      probe.rowsBefore = InkNames(rows);
      probe.layDownBefore = LayDownOrder(*probe.view);
      auto black = std::find(probe.rowsBefore.begin(), probe.rowsBefore.end(), "Black");
      if (rows.size() < 2 || black == probe.rowsBefore.end() || black == probe.rowsBefore.begin())
        break;
      probe.before = LookAtView(probe, "mac-separations-before-drag");
      const HIPoint from = NameOf(rows[static_cast<std::size_t>(black - probe.rowsBefore.begin())]);
      const HIPoint to = NameOf(rows.front());
      MKRX_Drag(probe.driver, static_cast<int>(from.x), static_cast<int>(from.y),
                static_cast<int>(to.x), static_cast<int>(to.y));
      probe.Enter(Stage::kClicked);
      return;
    }
    case Stage::kClicked: {
      if (column == nullptr || column->GetPanels().empty() ||
          InkNames(column->GetPanels()).front() != "Black" || !settled)
        return;
      probe.rowsAfter = InkNames(column->GetPanels());
      for (MKRX_SeparationPanel* row : column->GetPanels())
        probe.labelsAfter.push_back(row->GetTextIndex());
      probe.layDownAfter = LayDownOrder(*probe.view);
      probe.after = LookAtView(probe, "mac-separations-black-first");
      CompareBeforeAndAfter(probe);
      // A click on the name, where the drag began, is what turns its label.
      const HIPoint name = NameOf(column->GetPanels().front());
      MKRX_Click(probe.driver, static_cast<int>(name.x), static_cast<int>(name.y));
      probe.Enter(Stage::kNameClicked);
      return;
    }
    case Stage::kNameClicked:
      probe.clickedLabel = column ? column->GetPanels().front()->GetTextIndex() : 0;
      if (probe.clickedLabel == 0 || !settled)
        return;
      break;
    case Stage::kDone:
      return;
  }
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, ADraggedSeparationRowChangesTheLayDownOrderAndTheComposite) {
  MKRX_ZoomToFitOnOpen();
  DragProbe probe;
  ASSERT_TRUE(RunStages<&DragProbeStep>(probe));
  ASSERT_NE(nullptr, probe.view) << "no sheet window opened";
  ASSERT_FALSE(probe.rowsAfter.empty()) << "the drag moved no row";
  // Black first, the others in their order.
  std::vector<std::string> expected = probe.rowsBefore;
  expected.erase(std::find(expected.begin(), expected.end(), "Black"));
  expected.insert(expected.begin(), "Black");
  EXPECT_EQ(expected, probe.rowsAfter);
  EXPECT_NE(probe.layDownBefore, probe.layDownAfter);
  // A drag by the name only moves the row: every row still shows its ink's name.
  EXPECT_EQ(std::vector<unsigned long>(probe.rowsAfter.size(), 0), probe.labelsAfter);
  EXPECT_EQ(1u, probe.clickedLabel);
  ExpectShownAsComposed(probe.after, "Black moved");
  EXPECT_GT(probe.changed, 0);
}

}  // namespace
