// The Mac program on an X display of its own (run under tools/screen-run) on a sheet written by the
// test, whose two pages lie on their sides: the left one with its head at the left, the right one
// with its head at the right. Page Edges and Page Numbers are picked from the View menu with the
// mouse, and Command-R turns the sheet a quarter to the right: each time the sheet view and the
// navigation palette show each page's head bar along the same side and its fold in the same
// corner. The screenshots go to the build's screenshots folder.
#include "CKRX/CKRX_QuarterTurn.h"
#include "IMPN/IMPN_Sheet.h"
#include "MKRX/MKRX_NavigationView.h"
#include "MKRX/MKRX_NavigationWindow.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_SplashWindow.h"
#include "PreviewFileWriter.h"
#include "support/MKRX_ViewPixels.h"

#include "MKRX_ScreenTest.h"

#include <HIToolbox/StandInScreen.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#define Cursor XCursor
#include <X11/keysym.h>
#undef Cursor

namespace {

constexpr std::uint32_t kWidth = 2400;
constexpr std::uint32_t kLength = 1600;
constexpr long kThumbnailScale = 8;
constexpr UInt32 kPageEdgesCommand = 0x50456467;    // 'PEdg'
constexpr UInt32 kPageNumbersCommand = 0x504E756D;  // 'PNum'

struct SheetPage {
  std::uint16_t orientation;
  IMPN_RectT<double> rect;  // 1:1 pixels of the upright sheet
};
// Side by side, each lying on its side, their heads outwards.
const std::array<SheetPage, 2> kPages = {{
    {2, IMPN_RectT<double>(100, 100, 1050, 1400)},
    {3, IMPN_RectT<double>(100, 1250, 1050, 1400)},
}};

// One Black plate of the two pages, with a thumbnail of one pixel for eight.
std::string WriteSheet(const std::string& folder) {
  std::filesystem::create_directories(folder);
  PreviewFixture::PreviewFile file =
      PreviewFixture::PreviewFile::Make(kWidth, kLength, kThumbnailScale);
  file.image.compression = PreviewFixture::Compression::Deflate;
  file.job.title = "Lying";
  file.job.inkName = "Black";
  file.job.color = 4;
  std::uint16_t number = 1;
  for (const SheetPage& p : kPages) {
    PreviewFixture::Page page;
    page.number = number++;
    page.orientation = p.orientation;
    const auto top = static_cast<std::uint32_t>(p.rect.top);
    const auto left = static_cast<std::uint32_t>(p.rect.left);
    const auto bottom = static_cast<std::uint32_t>(p.rect.Bottom()) - 1;
    const auto right = static_cast<std::uint32_t>(p.rect.Right()) - 1;
    page.position = {top, left, bottom, right};
    page.bleed = {top - 10, left - 10, bottom + 10, right + 10};
    page.maxBleed = page.bleed;
    file.job.pages.push_back(page);
  }
  // A little ink in the middle of each page, so that the sheet is not bare.
  file.image.bits = [](std::uint32_t x, std::uint32_t y) {
    return y >= 780 && y < 820 && ((x >= 600 && x < 650) || (x >= 1750 && x < 1800));
  };
  file.thumbnail.grey = [](std::uint32_t, std::uint32_t) { return std::uint8_t(0); };
  const std::string path = folder + "/Lying_Black.krx";
  PreviewFixture::Write(path, file);
  return path;
}

enum class Stage {
  kOpening,
  kEdgesMenuOpen,
  kEdgesPicked,
  kNumbersMenuOpen,
  kNumbersPicked,
  kTurned,
  kDone
};

// What one look at the screen found for each page: its head in the sheet view and in the palette,
// and whether both show the whole page uncovered.
struct Look {
  long rotation = -1;
  std::array<MKRX_PageHead, 2> inView;
  std::array<MKRX_PageHead, 2> inPalette;
  std::array<bool, 2> uncovered{false, false};
  MKRX_ScreenMatch screen;
};

struct Probe : MKRX_StagedProbe<Stage> {
  MKRX_SheetView* view = nullptr;
  WindowRef window = nullptr;
  std::vector<Look> looks;
};

// The one sheet window shows its whole picture, the palette shows the same view, and nothing
// redraws.
bool Settled(Probe& probe) {
  const std::vector<WindowRef> sheets = MKRX_ShownSheetWindows();
  if (!probe.watch.Settled(MKRX_ShownWindows()) || sheets.size() != 1 ||
      MKRX_SplashWindow::Current() != nullptr || !StandIn_ShownMenus().empty())
    return false;
  probe.window = sheets.front();
  probe.view = MKRX_SheetViewOf(probe.window);
  MKRX_NavigationWindow* palette = MKRX_PaletteManager::GetNavigationWindow();
  return probe.view != nullptr && MKRX_TilesDrained(*probe.view) && palette != nullptr &&
         palette->IsVisible() && palette->GetView() == probe.view;
}

// A screen rectangle of a view from a rectangle of its own coordinates.
IMPN_RectT<double> OnScreen(HIViewRef view, const IMPN_RectT<double>& r) {
  const HIPoint at = MKRX_ScreenPointOfView(view, CGPointMake(r.left, r.top));
  return IMPN_RectT<double>(at.y, at.x, r.width, r.height);
}

// The window shows the rectangle's corners, just inside, uncovered.
bool Uncovered(WindowRef window, const IMPN_RectT<double>& r) {
  for (const double x : {r.left + 2, r.Right() - 2})
    for (const double y : {r.top + 2, r.Bottom() - 2}) {
      WindowRef hit = nullptr;
      const Point global = {static_cast<short>(y), static_cast<short>(x)};
      if (FindWindow(global, &hit) != inContent || hit != window)
        return false;
    }
  return true;
}

Look LookAtPages(Probe& probe, const std::string& screenshot) {
  Look look;
  look.rotation = probe.view->GetRotation();
  look.screen = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, screenshot);
  if (!look.screen.shot)
    return look;
  const MKRX_Screenshot& shot = *look.screen.shot;
  const auto pixels = [&shot](long x, long y) -> std::uint32_t {
    return x >= 0 && y >= 0 && x < shot.Width() && y < shot.Height()
               ? shot.Pixel(static_cast<int>(x), static_cast<int>(y))
               : 0u;
  };
  MKRX_NavigationWindow* palette = MKRX_PaletteManager::GetNavigationWindow();
  const CKRX_QuarterTurn turn = CKRX_QuarterTurn::FromDegrees(look.rotation);
  const CGPoint origin = probe.view->ImageOrigin();
  for (std::size_t i = 0; i < kPages.size(); ++i) {
    const IMPN_RectT<double>& page = kPages[i].rect;
    // The sheet view: the page at the view's level and turn, less the scrolled part.
    const IMPN_RectT<long> level = probe.view->ImageRectToViewFrameRect(
        IMPN_RectT<long>(static_cast<long>(page.top), static_cast<long>(page.left),
                         static_cast<long>(page.width), static_cast<long>(page.height)));
    const IMPN_RectT<double> inView = OnScreen(
        probe.view->GetSysView(),
        IMPN_RectT<double>(level.top - origin.y, level.left - origin.x, level.width, level.height));
    // The palette: the page on the thumbnail, turned like the view.
    const IMPN_RectT<double> onThumbnail = turn.TurnRect(
        IMPN_RectT<double>(page.top / kThumbnailScale, page.left / kThumbnailScale,
                           page.width / kThumbnailScale, page.height / kThumbnailScale),
        static_cast<double>(kWidth / kThumbnailScale),
        static_cast<double>(kLength / kThumbnailScale));
    const IMPN_RectT<double> inPalette =
        OnScreen(palette->GetNavigationView().GetSysView(), onThumbnail);
    look.uncovered[i] =
        Uncovered(probe.window, inView) && Uncovered(palette->GetSysWindow(), inPalette);
    look.inView[i] = MKRX_FindPageHead(pixels, inView);
    look.inPalette[i] = MKRX_FindPageHead(pixels, inPalette);
  }
  return look;
}

// A click on the title of the menu that holds the command.
void OpenMenuOf(Probe& probe, UInt32 command, Stage next) {
  MenuItemIndex item = 0;
  const CGPoint title = MKRX_MenuTitlePoint(MKRX_MenuOf(command, &item));
  MKRX_Click(probe.driver, static_cast<int>(title.x), static_cast<int>(title.y));
  probe.Enter(next);
}

// Once the menu shows, a click on the command's item.
void PickOnceShown(Probe& probe, UInt32 command, Stage next) {
  MenuItemIndex item = 0;
  MenuRef menu = MKRX_MenuOf(command, &item);
  CGPoint at{0, 0};
  if (!MKRX_OpenMenuItemPoint(menu, item, &at) || !probe.watch.Settled(MKRX_ShownWindows()))
    return;
  MKRX_Click(probe.driver, static_cast<int>(at.x), static_cast<int>(at.y));
  probe.Enter(next);
}

void Step(Probe& probe, EventLoopTimerRef timer) {
  switch (probe.stage) {
    case Stage::kOpening:
      if (!Settled(probe))
        return;
      OpenMenuOf(probe, kPageEdgesCommand, Stage::kEdgesMenuOpen);
      return;
    case Stage::kEdgesMenuOpen:
      PickOnceShown(probe, kPageEdgesCommand, Stage::kEdgesPicked);
      return;
    case Stage::kEdgesPicked:
      if (!Settled(probe) || !probe.view->ShowPageEdges())
        return;
      OpenMenuOf(probe, kPageNumbersCommand, Stage::kNumbersMenuOpen);
      return;
    case Stage::kNumbersMenuOpen:
      PickOnceShown(probe, kPageNumbersCommand, Stage::kNumbersPicked);
      return;
    case Stage::kNumbersPicked:
      if (!Settled(probe) || !probe.view->ShowPageNumbers())
        return;
      probe.looks.push_back(LookAtPages(probe, "mac-page-heads"));
      MKRX_PressWithCommand(probe.driver, XK_r);
      probe.Enter(Stage::kTurned);
      return;
    case Stage::kTurned:
      if (!Settled(probe) || probe.view->GetRotation() != 90)
        return;
      probe.looks.push_back(LookAtPages(probe, "mac-page-heads-turned"));
      break;
    case Stage::kDone:
      return;
  }
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, EachPageShowsItsHeadOnTheSameSideInTheViewAndThePalette) {
  MKRX_ZoomToFitOnOpen();
  const std::vector<std::string> files{WriteSheet(Home() + "/lying")};
  Probe probe;
  AttachProbe(probe);
  EXPECT_EQ(0, RunProgram(&MKRX_StagedProbeTimer<Probe, &Step>, &probe, files));

  ASSERT_EQ(Stage::kDone, probe.stage) << "stopped at stage " << static_cast<int>(probe.stage);
  ASSERT_EQ(2u, probe.looks.size());
  for (const Look& look : probe.looks) {
    SCOPED_TRACE("turned " + std::to_string(look.rotation));
    EXPECT_EQ(0, look.screen.mismatches) << look.screen.firstMismatch;
    for (std::size_t i = 0; i < kPages.size(); ++i) {
      SCOPED_TRACE("page " + std::to_string(i + 1));
      ASSERT_TRUE(look.uncovered[i]) << "the page is covered in the view or the palette";
      const MKRX_PageHead expected =
          MKRX_TurnedPageHead(kPages[i].orientation, CKRX_QuarterTurn::FromDegrees(look.rotation));
      EXPECT_EQ(expected, look.inView[i]) << "in the sheet view";
      EXPECT_EQ(expected, look.inPalette[i]) << "in the palette";
    }
  }
}

}  // namespace
