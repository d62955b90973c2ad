// The Mac program on an X display of its own (run under tools/screen-run) on the sample job: a
// drag (XTest) of the front sheet window's grow box makes the window smaller by as much, and a
// click on its zoom box changes its size again; each time the rulers, the scroll view and the
// status bar follow the new content, the display shows what the screen model composes and the
// view its composited tiles. Ctrl+Q ends the program.
#include "MKRX/MKRX_SheetView.h"

#include "MKRX_ScreenTest.h"

namespace {

enum class Stage {
  kOpening,
  kGrown,
  kZoomed,
  kDone
};

constexpr int kShrinkX = 200;
constexpr int kShrinkY = 150;

// What the window showed at one stage.
struct Look {
  Rect content{0, 0, 0, 0};
  bool viewsFollow = false;  // the status bar along the content's foot, the scroll view above it
  MKRX_ScreenMatch screen;
  MKRX_TileMatch tiles;
};

struct Probe : MKRX_SheetViewProbe {
  Stage stage = Stage::kOpening;
  Look opened;
  Look grown;
  Look zoomed;
};

HIViewRef ViewOf(WindowRef window, OSType signature) {
  HIViewRef view = nullptr;
  HIViewFindByID(HIViewGetRoot(window), ControlID{signature, 0}, &view);
  return view;
}

Rect ContentOf(WindowRef window) {
  Rect content{0, 0, 0, 0};
  GetWindowBounds(window, kWindowContentRgn, &content);
  return content;
}

Look LookAtWindow(Probe& probe, const std::string& screenshot) {
  Look look;
  look.content = ContentOf(probe.window);
  HIRect status = CGRectMake(0, 0, 0, 0);
  HIRect scroll = CGRectMake(0, 0, 0, 0);
  HIViewGetFrame(ViewOf(probe.window, 0x53747356), &status);  // 'StsV'
  HIViewGetFrame(ViewOf(probe.window, 0x5363726C), &scroll);  // 'Scrl'
  look.viewsFollow = CGRectGetMaxY(status) == look.content.bottom - look.content.top &&
                     CGRectGetMaxY(scroll) == status.origin.y &&
                     CGRectGetMaxX(scroll) == look.content.right - look.content.left;
  look.screen = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, screenshot);
  if (look.screen.shot)
    look.tiles = MKRX_CompareViewWithTiles(probe.window, *probe.view, *look.screen.shot);
  return look;
}

bool SameRect(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

void NextStage(Probe& probe, Stage stage) {
  probe.stage = stage;
  probe.watch = MKRX_SettleWatch();
  probe.RestartStageClock();
}

void ProbeTimer(EventLoopTimerRef timer, void* data) {
  Probe& probe = *static_cast<Probe*>(data);
  const std::vector<WindowRef> sheets = MKRX_ShownSheetWindows();
  const bool settled = MKRX_SampleJobShown(probe) && probe.view && MKRX_TilesDrained(*probe.view);
  if (probe.stage != Stage::kDone && probe.GaveUp(timer))
    return;
  switch (probe.stage) {
    case Stage::kOpening: {
      if (probe.CatchFrontView(sheets) || !settled)
        return;
      probe.opened = LookAtWindow(probe, "mac-window-opened");
      // The grow box: the content's bottom right corner.
      const Rect& content = probe.opened.content;
      MKRX_Drag(probe.driver, content.right - 5, content.bottom - 5, content.right - 5 - kShrinkX,
                content.bottom - 5 - kShrinkY);
      NextStage(probe, Stage::kGrown);
      return;
    }
    case Stage::kGrown: {
      if (!settled || SameRect(ContentOf(probe.window), probe.opened.content))
        return;
      probe.grown = LookAtWindow(probe, "mac-window-grown");
      // The zoom box: the third of the title band's boxes.
      Rect structure{0, 0, 0, 0};
      GetWindowBounds(probe.window, kWindowStructureRgn, &structure);
      MKRX_Click(probe.driver, structure.left + 54, structure.top + 10);
      NextStage(probe, Stage::kZoomed);
      return;
    }
    case Stage::kZoomed:
      if (!settled || SameRect(ContentOf(probe.window), probe.grown.content))
        return;
      probe.zoomed = LookAtWindow(probe, "mac-window-zoomed");
      break;
    case Stage::kDone:
      return;
  }
  NextStage(probe, Stage::kDone);
  MKRX_StopProbing(timer, probe.driver);
}

TEST_F(MKRX_ProgramScreenTest, TheGrowBoxResizesASheetWindowAndTheZoomBoxZoomsIt) {
  Probe probe;
  AttachProbe(probe);

  EXPECT_EQ(0, RunProgram(&ProbeTimer, &probe));

  ASSERT_NE(nullptr, probe.view) << "no sheet window opened";
  ASSERT_EQ(Stage::kDone, probe.stage);
  const Rect& opened = probe.opened.content;
  const Rect& grown = probe.grown.content;
  EXPECT_TRUE(probe.opened.viewsFollow);
  EXPECT_EQ(opened.top, grown.top);
  EXPECT_EQ(opened.left, grown.left);
  EXPECT_EQ(opened.right - kShrinkX, grown.right);
  EXPECT_EQ(opened.bottom - kShrinkY, grown.bottom);
  EXPECT_TRUE(probe.grown.viewsFollow);
  MKRX_ExpectShownAsComposed(probe.grown.screen, probe.grown.tiles, "grown");
  EXPECT_TRUE(probe.zoomed.viewsFollow);
  MKRX_ExpectShownAsComposed(probe.zoomed.screen, probe.zoomed.tiles, "zoomed");
}

}  // namespace
