// The Mac program on an X display of its own (run under tools/screen-run) with the sample job
// open: the Job Browser command, its folder chosen in the file dialog by clicks (Up, double clicks
// on folders, the wheel) and Return, the scan's rows with the recent plates ticked and the older
// copy not, and a click on Open that shows the two ticked sheets in new windows, sheet 1 without
// the older plate. Screenshots of the file dialog, the browser and the new windows; the display
// shows what the screen model composes. Ctrl+Q ends the program.
// Before X11's headers, whose macros clash with its names.
#include "SampleJob.h"

#include "MKRX_ScreenTest.h"

#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Sheet.h"
#include "IMPN/IMPN_Surface.h"
#include "MKRX/MKRX_RegistryItem.h"
#include "MKRX/MKRX_RegistryWindow.h"
#include "MKRX/MKRX_SheetWindow.h"

#include <algorithm>
#include <filesystem>
#include <string>

#define Cursor XCursor
#include <X11/keysym.h>
#undef Cursor

namespace {

namespace fs = std::filesystem;

constexpr UInt32 kJobBrowser = 0x534A4272;  // 'SJBr'

struct Probe : MKRX_Probe {
  int stage = 0;  // 0 opening the job, 1 the folder, 2 the scan, 3 the new windows, 4 done
  MKRX_FileDialogWalk walk;
  int olderCopyTicked = -1;  // the older black plate's box, by IMPN_ButtonState
  int recentTicked = 0;      // ticked plates of sheet 1
  std::size_t sheetWindows = 0;
  std::size_t sheet1FrontPlates = 0;  // in the new window of sheet 1
  MKRX_ScreenMatch dialogMatch;
  MKRX_ScreenMatch browserMatch;
  MKRX_ScreenMatch sheetMatch;
};

MKRX_RegistryWindow* FrontBrowser() {
  std::vector<WindowRef> const shown = MKRX_ShownWindows();
  return shown.empty() ? nullptr : MKRX_RegistryWindow::GetObject(shown.front());
}

std::vector<MKRX_RegistryItem*> Children(MKRX_RegistryBrowser& browser, MKRX_RegistryItem* parent) {
  if (parent)
    OpenDataBrowserContainer(browser.GetSysView(), parent->GetID());
  std::vector<PPXA::DataBrowserItem*> items;
  browser.GetItems(&items, kDataBrowserItemAnyState, parent, false);
  std::vector<MKRX_RegistryItem*> rows;
  for (PPXA::DataBrowserItem* item : items)
    rows.push_back(dynamic_cast<MKRX_RegistryItem*>(item));
  return rows;
}

// Clicks a view at a point of its own.
void ClickView(Display* driver, HIViewRef view, HIPoint where) {
  const HIPoint point = MKRX_ScreenPointOfView(view, where);
  MKRX_Click(driver, static_cast<int>(point.x), static_cast<int>(point.y));
}

// The shown sheet windows, front first (the job browser, a document window too, left out).
std::vector<WindowRef> SheetWindows() {
  std::vector<WindowRef> sheets;
  for (WindowRef window : MKRX_ShownSheetWindows())
    if (MKRX_SheetWindow::GetObject(window))
      sheets.push_back(window);
  return sheets;
}

template <class AnyProbe>
void Next(AnyProbe& probe) {
  ++probe.stage;
  probe.RestartStageClock();
}

void ProbeTimer(EventLoopTimerRef timer, void* data) {
  Probe& probe = *static_cast<Probe*>(data);
  if (probe.GaveUp(timer))
    return;
  MKRX_RegistryWindow* const browser = FrontBrowser();
  switch (probe.stage) {
    case 0: {
      if (!MKRX_SampleJobShown(probe))
        return;
      MKRX_PostCommand(kJobBrowser);
      Next(probe);
      return;
    }
    case 1: {
      // The folder dialog: walked to the job's folder, which Return chooses.
      if (!(probe.walk.Arrived(*probe.presenter, probe.driver) &&
            probe.watch.Settled(MKRX_ShownWindows())))
        return;
      probe.dialogMatch =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-job-browser-folder");
      MKRX_PressKey(probe.driver, XK_Return, true);
      MKRX_PressKey(probe.driver, XK_Return, false);
      XFlush(probe.driver);
      Next(probe);
      return;
    }
    case 2: {
      const bool scanned = browser != nullptr &&
                           browser->GetRescanData().state.load() == MKRX_RescanData::kIdle &&
                           browser->GetOpenButton().IsControlEnabled();
      if (!(scanned && probe.watch.Settled(MKRX_ShownWindows())))
        return;
      if (browser == nullptr)
        return Next(probe);
      MKRX_RegistryBrowser& rows = browser->GetBrowser();
      const std::vector<MKRX_RegistryItem*> jobs = Children(rows, nullptr);
      if (jobs.size() != 1)
        return Next(probe);
      const std::vector<MKRX_RegistryItem*> sheets = Children(rows, Children(rows, jobs[0]).at(0));
      if (sheets.size() != 2)
        return Next(probe);
      for (MKRX_RegistryItem* surface : Children(rows, sheets[0])) {
        for (MKRX_RegistryItem* plate : Children(rows, surface)) {
          auto* const separation = dynamic_cast<IMPN_Separation*>(plate->GetNode());
          const bool older =
              separation != nullptr && separation->GetFileSpec().Name().find(L"Old_") == 0;
          if (older)
            probe.olderCopyTicked = plate->GetSelectedState();
          else if (plate->GetSelectedState() == kIMPN_ButtonOn)
            ++probe.recentTicked;
        }
      }
      probe.browserMatch =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-job-browser");
      HIViewRef const open = browser->GetOpenButton().GetView();
      HIRect frame = CGRectMake(0, 0, 0, 0);
      HIViewGetFrame(open, &frame);
      ClickView(probe.driver, open, CGPointMake(frame.size.width / 2, frame.size.height / 2));
      Next(probe);
      return;
    }
    case 3: {
      const std::vector<WindowRef> sheets = SheetWindows();
      if (!(sheets.size() == 4 && probe.watch.Settled(MKRX_ShownWindows())))
        return;
      probe.sheetWindows = sheets.size();
      // The two in front are the browser's; the job's own two stay behind them.
      for (std::size_t i = 0; i < sheets.size() && i < 2; ++i)
        if (MKRX_SheetWindow* window = MKRX_SheetWindow::GetObject(sheets[i]))
          if (window->GetSheet()->GetWeb() == 1)
            probe.sheet1FrontPlates = window->GetSheet()->GetFrontSurface().GetSeparations().size();
      probe.sheetMatch =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-job-browser-open");
      Next(probe);
      MKRX_StopProbing(timer, probe.driver);
      return;
    }
    default:
      return;
  }
}

TEST_F(MKRX_ProgramScreenTest, TheJobBrowserTicksTheRecentPlatesAndOpensTheirSheets) {
  // A copy of the sample job, and an older copy of sheet 1's black plate.
  const std::string name = MKRX_MakeFolderBesideHome("mkrx_jobbrowser_XXXXXX");
  ASSERT_FALSE(name.empty());
  const fs::path folder(name);
  SampleJob::WriteAll(folder.string());
  for (SampleJob::SampleFile sample : SampleJob::Files()) {
    if (sample.name != "Sample_Sheet1_Front_Black.krx")
      continue;
    sample.file.job.printTime = "2026:12:01 09:30:00";
    PreviewFixture::Write((folder / "Old_Sheet1_Front_Black.krx").string(), sample.file);
  }
  Probe probe;
  probe.walk.SetFolder(folder.string());
  AttachProbe(probe);
  EXPECT_EQ(0, RunProgram(&ProbeTimer, &probe));
  std::error_code ignored;
  fs::remove_all(folder, ignored);

  EXPECT_EQ(4, probe.stage);
  EXPECT_EQ(kIMPN_ButtonOff, probe.olderCopyTicked);
  EXPECT_EQ(10, probe.recentTicked);  // sheet 1's five plates a surface
  EXPECT_EQ(4u, probe.sheetWindows);
  EXPECT_EQ(5u, probe.sheet1FrontPlates);  // the recent black plate, not the older one too
  for (const MKRX_ScreenMatch* match :
       {&probe.dialogMatch, &probe.browserMatch, &probe.sheetMatch}) {
    EXPECT_GT(match->compared, 10000);
    EXPECT_EQ(0, match->mismatches) << "first at " << match->firstMismatch;
  }
}

// ---------------------------------------------------------------------------------------------
// The same browser worked with the mouse: a click on each disclosure triangle down to sheet 1's
// front surface, a click on its Cyan plate's box that unticks it, and Open: sheet 1's new window
// shows the front surface without Cyan.

struct ClickProbe : MKRX_Probe {
  // 0 opening the job, 1 the folder, 2 expanding, 3 unticking, 4 the new windows, 5 done
  int stage = 0;
  MKRX_FileDialogWalk walk;
  int triangles = 0;  // disclosure triangles clicked
  MKRX_RegistryItem* cyan = nullptr;
  int cyanTicked = -1;                   // Cyan's box after the click
  std::vector<std::string> sheet1Front;  // the ink names of sheet 1's front in its new window
  MKRX_ScreenMatch expanded;
};

// The rows under a row (the top rows for none) as the browser holds them: none while it is closed.
std::vector<MKRX_RegistryItem*> Shown(MKRX_RegistryBrowser& browser, MKRX_RegistryItem* parent) {
  std::vector<PPXA::DataBrowserItem*> items;
  browser.GetItems(&items, kDataBrowserItemAnyState, parent, false);
  std::vector<MKRX_RegistryItem*> rows;
  for (PPXA::DataBrowserItem* item : items)
    rows.push_back(dynamic_cast<MKRX_RegistryItem*>(item));
  return rows;
}

bool IsOpen(MKRX_RegistryBrowser& browser, MKRX_RegistryItem* row) {
  DataBrowserItemState state = 0;
  GetDataBrowserItemState(browser.GetSysView(), row->GetID(), &state);
  return (state & kDataBrowserContainerIsOpen) != 0;
}

// Clicks the middle of a part of a row's cell.
void ClickCell(Display* driver, MKRX_RegistryBrowser& browser, MKRX_RegistryItem* row,
               DataBrowserPropertyID column, DataBrowserPropertyPart part) {
  Rect cell{};
  if (GetDataBrowserItemPartBounds(browser.GetSysView(), row->GetID(), column, part, &cell) !=
      noErr)
    return;
  ClickView(driver, browser.GetSysView(),
            CGPointMake((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
}

// The next closed row on the way to sheet 1's front surface (the job, its first row, sheet 1, its
// front), null once that is open.
MKRX_RegistryItem* NextClosed(MKRX_RegistryBrowser& browser, MKRX_RegistryItem** front) {
  *front = nullptr;
  MKRX_RegistryItem* row = nullptr;
  for (int depth = 0; depth < 4; ++depth) {
    const std::vector<MKRX_RegistryItem*> rows = Shown(browser, row);
    MKRX_RegistryItem* next = nullptr;
    for (MKRX_RegistryItem* candidate : rows) {
      auto* const sheet = dynamic_cast<IMPN_Sheet*>(candidate->GetNode());
      auto* const surface = dynamic_cast<IMPN_Surface*>(candidate->GetNode());
      const bool wanted = depth < 2 || (depth == 2 && sheet != nullptr && sheet->GetWeb() == 1) ||
                          (depth == 3 && surface != nullptr && surface->IsFront());
      if (wanted) {
        next = candidate;
        break;
      }
    }
    if (next == nullptr)
      return nullptr;
    if (!IsOpen(browser, next))
      return next;
    row = next;
  }
  *front = row;
  return nullptr;
}

void ClickProbeTimer(EventLoopTimerRef timer, void* data) {
  ClickProbe& probe = *static_cast<ClickProbe*>(data);
  if (probe.GaveUp(timer))
    return;
  MKRX_RegistryWindow* const browser = FrontBrowser();
  switch (probe.stage) {
    case 0:
      if (!MKRX_SampleJobShown(probe))
        return;
      MKRX_PostCommand(kJobBrowser);
      return Next(probe);
    case 1:
      if (!probe.walk.Arrived(*probe.presenter, probe.driver))
        return;
      MKRX_PressKey(probe.driver, XK_Return, true);
      MKRX_PressKey(probe.driver, XK_Return, false);
      XFlush(probe.driver);
      return Next(probe);
    case 2: {
      const bool scanned = browser != nullptr &&
                           browser->GetRescanData().state.load() == MKRX_RescanData::kIdle &&
                           browser->GetOpenButton().IsControlEnabled();
      if (!(scanned && probe.watch.Settled(MKRX_ShownWindows())))
        return;
      MKRX_RegistryBrowser& rows = browser->GetBrowser();
      MKRX_RegistryItem* front = nullptr;
      if (MKRX_RegistryItem* closed = NextClosed(rows, &front)) {
        if (probe.triangles > 8)
          return;  // clicks that open nothing: the probe gives up
        ++probe.triangles;
        ClickCell(probe.driver, rows, closed, kMKRX_ItemColumn, kDataBrowserPropertyDisclosurePart);
        probe.watch = MKRX_SettleWatch();
        return;
      }
      if (front == nullptr)
        return;
      for (MKRX_RegistryItem* plate : Shown(rows, front)) {
        auto* const separation = dynamic_cast<IMPN_Separation*>(plate->GetNode());
        if (separation != nullptr && separation->GetInkName() == "Cyan")
          probe.cyan = plate;
      }
      if (probe.cyan == nullptr)
        return;
      probe.expanded =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-job-browser-expanded");
      ClickCell(probe.driver, rows, probe.cyan, kMKRX_CheckColumn,
                kDataBrowserPropertyEnclosingPart);
      return Next(probe);
    }
    case 3: {
      if (browser == nullptr || probe.cyan->GetSelectedState() != kIMPN_ButtonOff ||
          !probe.watch.Settled(MKRX_ShownWindows()))
        return;
      probe.cyanTicked = probe.cyan->GetSelectedState();
      HIViewRef const open = browser->GetOpenButton().GetView();
      ClickView(probe.driver, open, CGPointMake(10, 10));
      return Next(probe);
    }
    case 4: {
      const std::vector<WindowRef> sheets = SheetWindows();
      if (!(sheets.size() == 4 && probe.watch.Settled(MKRX_ShownWindows())))
        return;
      for (std::size_t i = 0; i < 2; ++i)
        if (MKRX_SheetWindow* window = MKRX_SheetWindow::GetObject(sheets[i]))
          if (window->GetSheet()->GetWeb() == 1)
            for (IMPN_Separation* plate : window->GetSheet()->GetFrontSurface().GetSeparations())
              probe.sheet1Front.push_back(plate->GetInkName());
      MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-job-browser-without-cyan");
      Next(probe);
      MKRX_StopProbing(timer, probe.driver);
      return;
    }
    default:
      return;
  }
}

TEST_F(MKRX_ProgramScreenTest, ClicksOpenTheJobBrowsersRowsAndUntickAPlateLeftOutOfItsSheet) {
  const std::string name = MKRX_MakeFolderBesideHome("mkrx_jobclicks_XXXXXX");
  ASSERT_FALSE(name.empty());
  const fs::path folder(name);
  SampleJob::WriteAll(folder.string());
  ClickProbe probe;
  probe.walk.SetFolder(folder.string());
  AttachProbe(probe);
  EXPECT_EQ(0, RunProgram(&ClickProbeTimer, &probe));
  std::error_code ignored;
  fs::remove_all(folder, ignored);

  EXPECT_EQ(5, probe.stage);
  EXPECT_EQ(4, probe.triangles);  // the job, its sheets' row, sheet 1 and its front
  EXPECT_EQ(kIMPN_ButtonOff, probe.cyanTicked);
  EXPECT_GT(probe.expanded.compared, 10000);
  EXPECT_EQ(0, probe.expanded.mismatches) << "first at " << probe.expanded.firstMismatch;
  EXPECT_EQ(4u, probe.sheet1Front.size());
  EXPECT_EQ(probe.sheet1Front.end(),
            std::find(probe.sheet1Front.begin(), probe.sheet1Front.end(), "Cyan"));
}

}  // namespace
