// The Mac program on an X display of its own (run under tools/screen-run) on sheets written by the
// test: the separations palette of a sheet of nine plates shows all nine rows on the screen, and
// the navigation palette shows the whole thumbnail of each of two sheets of different sizes, the
// second once Ctrl+W closed the first one's window. The screenshots go to the build's screenshots
// folder.
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Sheet.h"
#include "MKRX/MKRX_NavigationWindow.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_SeparationPanel.h"
#include "MKRX/MKRX_SeparationPanelView.h"
#include "MKRX/MKRX_SeparationWindow.h"
#include "MKRX/MKRX_SheetPanel.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_SplashWindow.h"
#include "PreviewFileWriter.h"

#include "MKRX_ScreenTest.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#define Cursor XCursor
#include <X11/keysym.h>
#undef Cursor

namespace {

// One sheet of plates of width x length pixels, each plate inked in diagonal bands of its own,
// written into folder; its thumbnail is 1:8.
std::vector<std::string> WriteSheet(const std::string& folder, const std::string& title,
                                    std::uint32_t width, std::uint32_t length,
                                    const std::vector<std::string>& inks) {
  std::filesystem::create_directories(folder);
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < inks.size(); ++i) {
    PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(width, length, 8);
    file.image.compression = PreviewFixture::Compression::Deflate;
    file.thumbnail.compression = PreviewFixture::Compression::Deflate;
    file.job.title = title;
    file.job.inkName = inks[i];
    file.job.color = static_cast<std::uint16_t>(i < 4 ? i + 1 : 0);  // process inks, then spots
    if (file.job.color == 0)
      file.job.cmyk = std::array<std::uint16_t, 4>{0, 20000, 50000, 0};
    const auto band = static_cast<std::uint32_t>(i);
    const auto count = static_cast<std::uint32_t>(inks.size());
    file.image.bits = [band, count](std::uint32_t x, std::uint32_t y) {
      return (x / 64 + y / 64) % count == band;
    };
    file.thumbnail.grey = [band, count](std::uint32_t x, std::uint32_t y) {
      return static_cast<std::uint8_t>((x / 8 + y / 8) % count == band ? 255 : 0);
    };
    const std::string path = folder + "/" + title + "_" + std::to_string(i + 1) + ".krx";
    PreviewFixture::Write(path, file);
    paths.push_back(path);
  }
  return paths;
}

// The middle of a view on the screen.
HIPoint MiddleOf(HIViewRef view) {
  HIRect bounds = CGRectMake(0, 0, 0, 0);
  HIViewGetBounds(view, &bounds);
  return MKRX_ScreenPointOfView(view, CGPointMake(CGRectGetMidX(bounds), CGRectGetMidY(bounds)));
}

// The window that shows a screen point uncovered.
bool ShownBy(WindowRef window, HIPoint point) {
  WindowRef hit = nullptr;
  const Point global = {static_cast<short>(point.y), static_cast<short>(point.x)};
  return FindWindow(global, &hit) == inContent && hit == window;
}

bool OnScreen(const MKRX_Screenshot& shot, HIPoint point) {
  return point.x >= 0 && point.y >= 0 && point.x < shot.Width() && point.y < shot.Height();
}

void NextStage(MKRX_Probe& probe) {
  probe.RestartStageClock();
  probe.watch = MKRX_SettleWatch();
}

// The program shows this many sheet windows, the splash is gone and nothing redraws.
bool SheetsShown(MKRX_Probe& probe, std::size_t count) {
  const std::vector<WindowRef> sheets = MKRX_ShownSheetWindows();
  return probe.watch.Settled(sheets) && sheets.size() == count &&
         MKRX_SplashWindow::Current() == nullptr;
}

// ---------------------------------------------------------------------------------------------
// Nine plates: nine rows.

const std::vector<std::string> kNineInks = {"Cyan",   "Magenta",     "Yellow",
                                            "Black",  "Spot Orange", "Spot Green",
                                            "Violet", "Varnish",     "Silver"};

struct NineProbe : MKRX_Probe {
  bool done = false;
  std::vector<std::string> rows;  // the palette's rows, top first
  long rowsShown = 0;             // rows whose box the palette shows uncovered on the screen
  MKRX_ScreenMatch screen;
};

void NineProbeTimer(EventLoopTimerRef timer, void* data) {
  NineProbe& probe = *static_cast<NineProbe*>(data);
  if (probe.done || probe.GaveUp(timer))
    return;
  if (!SheetsShown(probe, 1))
    return;
  MKRX_SeparationWindow* palette = MKRX_PaletteManager::GetSeparationWindow();
  MKRX_SheetPanel* panel = palette ? palette->GetPanel() : nullptr;
  MKRX_SeparationPanelView* column = panel ? panel->GetSeparationPanelView(true) : nullptr;
  if (column == nullptr || !palette->IsVisible())
    return;
  probe.screen = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-nine-plates");
  for (MKRX_SeparationPanel* row : column->GetPanels()) {
    probe.rows.push_back(row->GetSeparation()->GetInkName());
    const HIPoint box = MiddleOf(row->CheckBox().GetView());
    if (probe.screen.shot && OnScreen(*probe.screen.shot, box) &&
        ShownBy(palette->GetSysWindow(), box))
      ++probe.rowsShown;
  }
  probe.done = true;
  MKRX_StopProbing(timer, probe.driver);
}

TEST_F(MKRX_ProgramScreenTest, TheSeparationsPaletteOfANinePlateSheetShowsNineRows) {
  const std::vector<std::string> files = WriteSheet(Home() + "/nine", "Nine", 1024, 768, kNineInks);
  NineProbe probe;
  AttachProbe(probe);

  EXPECT_EQ(0, RunProgram(&NineProbeTimer, &probe, files));

  ASSERT_TRUE(probe.done);
  EXPECT_EQ(kNineInks, probe.rows);
  EXPECT_EQ(9, probe.rowsShown);
  EXPECT_EQ(0, probe.screen.mismatches) << probe.screen.firstMismatch;
}

// ---------------------------------------------------------------------------------------------
// Two sheets, two thumbnails.

// What the navigation palette showed for one sheet.
struct Thumbnail {
  std::string title;
  CGSize thumbnail = CGSizeMake(0, 0);  // the sheet's
  CGSize shown = CGSizeMake(0, 0);      // the navigation view's
  long cornersShown = 0;                // corners of the view that the palette shows uncovered
  MKRX_ScreenMatch screen;
};

struct NavigationProbe : MKRX_Probe {
  int stage = 0;  // 0: both windows open; 1: the front one closed; 2: done
  std::vector<Thumbnail> looks;
};

// Once the palette is bound to the front sheet window's view: its view and where it shows.
bool LookAtNavigation(NavigationProbe& probe, const std::string& screenshot) {
  const std::vector<WindowRef> sheets = MKRX_ShownSheetWindows();
  MKRX_SheetView* view = sheets.empty() ? nullptr : MKRX_SheetViewOf(sheets.front());
  MKRX_NavigationWindow* palette = MKRX_PaletteManager::GetNavigationWindow();
  if (view == nullptr || palette == nullptr || palette->GetView() != view || !palette->IsVisible())
    return false;
  Thumbnail look;
  IMPN_Sheet* sheet = view->GetSheet();
  look.title = sheet->GetTitle();
  look.thumbnail = CGSizeMake(sheet->GetThumbnailWidth(), sheet->GetThumbnailLength());
  MKRX_NavigationView& navigation = palette->GetNavigationView();
  look.shown = navigation.GetFrame().size;
  look.screen = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, screenshot);
  const CGFloat w = look.shown.width - 1;
  const CGFloat h = look.shown.height - 1;
  for (const CGPoint corner :
       {CGPointMake(0, 0), CGPointMake(w, 0), CGPointMake(0, h), CGPointMake(w, h)}) {
    const HIPoint at = MKRX_ScreenPointOfView(navigation.GetSysView(), corner);
    if (look.screen.shot && OnScreen(*look.screen.shot, at) && ShownBy(palette->GetSysWindow(), at))
      ++look.cornersShown;
  }
  probe.looks.push_back(look);
  return true;
}

void NavigationProbeTimer(EventLoopTimerRef timer, void* data) {
  NavigationProbe& probe = *static_cast<NavigationProbe*>(data);
  if (probe.stage == 2 || probe.GaveUp(timer))
    return;
  switch (probe.stage) {
    case 0:
      if (!SheetsShown(probe, 2) || !LookAtNavigation(probe, "mac-navigation-first-sheet"))
        return;
      // Command-W closes the front window; the one behind it comes to the front.
      MKRX_PressKey(probe.driver, XK_Control_L, true);
      MKRX_PressKey(probe.driver, XK_w, true);
      MKRX_PressKey(probe.driver, XK_w, false);
      MKRX_PressKey(probe.driver, XK_Control_L, false);
      XFlush(probe.driver);
      probe.stage = 1;
      NextStage(probe);
      return;
    case 1:
      if (!SheetsShown(probe, 1) || !LookAtNavigation(probe, "mac-navigation-second-sheet"))
        return;
      break;
  }
  probe.stage = 2;
  MKRX_StopProbing(timer, probe.driver);
}

TEST_F(MKRX_ProgramScreenTest, TheNavigationPaletteShowsTheWholeThumbnailOfEachSheet) {
  // Thumbnails of 256 x 64 and 128 x 192.
  std::vector<std::string> files =
      WriteSheet(Home() + "/wide", "Wide", 2048, 512, {"Magenta", "Black"});
  const std::vector<std::string> tall =
      WriteSheet(Home() + "/tall", "Tall", 1024, 1536, {"Cyan", "Black"});
  files.insert(files.end(), tall.begin(), tall.end());
  NavigationProbe probe;
  AttachProbe(probe);

  EXPECT_EQ(0, RunProgram(&NavigationProbeTimer, &probe, files));

  ASSERT_EQ(2, probe.stage);
  ASSERT_EQ(2u, probe.looks.size());
  EXPECT_NE(probe.looks[0].title, probe.looks[1].title);
  for (const Thumbnail& look : probe.looks) {
    SCOPED_TRACE(look.title);
    EXPECT_GT(look.thumbnail.width, 0);
    EXPECT_EQ(look.thumbnail.width, look.shown.width);
    EXPECT_EQ(look.thumbnail.height, look.shown.height);
    EXPECT_EQ(4, look.cornersShown);
    EXPECT_EQ(0, look.screen.mismatches) << look.screen.firstMismatch;
  }
  EXPECT_NE(probe.looks[0].thumbnail.width, probe.looks[1].thumbnail.width);
}

}  // namespace
