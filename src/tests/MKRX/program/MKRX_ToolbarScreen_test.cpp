// The Mac program on an X display of its own (run under tools/screen-run) on the sample job: a
// click (XTest) on the front sheet window's Zoom In toolbar item zooms its view in one level, and
// one on Rotate Right turns the sheet a quarter to the right; each time the display shows what the
// screen model composes and the view its composited tiles. The items are found on the screen,
// by their labels under the icons. Ctrl+Q ends the program.
#include "MKRX/MKRX_SheetView.h"

#include "MKRX_ScreenTest.h"

#include <vector>

namespace {

enum class Stage {
  kOpening,
  kZoomed,
  kRotated,
  kDone
};

// What the view showed at one stage.
struct Look {
  IMPN_ZoomLevel level = IMPN_ZoomLevel(0);
  long rotation = 0;
  MKRX_ScreenMatch screen;
  MKRX_TileMatch tiles;
};

struct Probe : MKRX_StagedProbe<Stage, MKRX_SheetViewProbe> {
  std::vector<int> itemCentres;  // the toolbar items' labels along the band, left to right
  Look opened;
  Look zoomed;
  Look rotated;
};

// The items of the sheet toolbar in the order they show, from the left: the palettes may stand
// over the last ones, never over these.
constexpr std::size_t kZoomInItem = 5;
constexpr std::size_t kRotateRightItem = 7;

// The middles of the labels along the row under the icons: runs of pixels unlike the band's
// face, a run ending where the face shows for longer than the gap between two words.
std::vector<int> LabelCentres(const MKRX_Screenshot& shot, const Rect& structure, int row) {
  constexpr int kWordGap = 8;
  const UInt32 face = shot.Pixel(structure.left + 2, row);
  std::vector<int> centres;
  int start = -1;
  int last = -1;
  for (int x = structure.left + 2; x < structure.right - 2; ++x) {
    if (shot.Pixel(x, row) == face)
      continue;
    if (start >= 0 && x - last > kWordGap) {
      centres.push_back((start + last) / 2);
      start = -1;
    }
    if (start < 0)
      start = x;
    last = x;
  }
  if (start >= 0)
    centres.push_back((start + last) / 2);
  return centres;
}

Look LookAtView(Probe& probe, const std::string& screenshot) {
  Look look;
  look.level = probe.view->GetZoomLevel();
  look.rotation = probe.view->GetRotation();
  look.screen = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, screenshot);
  if (look.screen.shot)
    look.tiles = MKRX_CompareViewWithTiles(probe.window, *probe.view, *look.screen.shot);
  return look;
}

// The band lies between the title bar and the content: the labels along its foot, the icons
// above them.
void ClickItem(Probe& probe, std::size_t item) {
  Rect content{0, 0, 0, 0};
  GetWindowBounds(probe.window, kWindowContentRgn, &content);
  if (item < probe.itemCentres.size())
    MKRX_Click(probe.driver, probe.itemCentres[item], content.top - 33);
}

void Step(Probe& probe, EventLoopTimerRef timer) {
  const bool settled = probe.FrontViewDrawn();
  switch (probe.stage) {
    case Stage::kOpening: {
      if (!settled)
        return;
      probe.opened = LookAtView(probe, "mac-toolbar-opened");
      if (probe.opened.screen.shot) {
        Rect structure{0, 0, 0, 0};
        Rect content{0, 0, 0, 0};
        GetWindowBounds(probe.window, kWindowStructureRgn, &structure);
        GetWindowBounds(probe.window, kWindowContentRgn, &content);
        probe.itemCentres = LabelCentres(*probe.opened.screen.shot, structure, content.top - 12);
      }
      if (probe.itemCentres.size() <= kRotateRightItem)
        break;  // the items are not where a user would find them: nothing to click
      ClickItem(probe, kZoomInItem);
      probe.Enter(Stage::kZoomed);
      return;
    }
    case Stage::kZoomed:
      if (!(settled && probe.view->GetZoomLevel() != probe.opened.level))
        return;
      probe.zoomed = LookAtView(probe, "mac-toolbar-zoomed-in");
      ClickItem(probe, kRotateRightItem);
      probe.Enter(Stage::kRotated);
      return;
    case Stage::kRotated:
      if (!(settled && probe.view->GetRotation() != probe.zoomed.rotation))
        return;
      probe.rotated = LookAtView(probe, "mac-toolbar-rotated-right");
      break;
    case Stage::kDone:
      return;
  }
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, ClicksOnToolbarItemsZoomInAndRotateTheSheet) {
  Probe probe;
  const bool done = RunStages<&Step>(probe);

  ASSERT_NE(nullptr, probe.view) << "no sheet window opened";
  ASSERT_GT(probe.itemCentres.size(), kRotateRightItem) << "toolbar labels found on the screen";
  ASSERT_TRUE(done);
  MKRX_ExpectShownAsComposed(probe.opened.screen, probe.opened.tiles, "opened");
  EXPECT_EQ(probe.opened.level - 1, probe.zoomed.level);
  EXPECT_EQ(probe.opened.rotation, probe.zoomed.rotation);
  MKRX_ExpectShownAsComposed(probe.zoomed.screen, probe.zoomed.tiles, "zoomed in");
  EXPECT_EQ((probe.zoomed.rotation + 90) % 360, probe.rotated.rotation);
  EXPECT_EQ(probe.zoomed.level, probe.rotated.level);
  MKRX_ExpectShownAsComposed(probe.rotated.screen, probe.rotated.tiles, "rotated right");
}

}  // namespace
