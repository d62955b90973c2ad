// The Mac program on an X display of its own (run under tools/screen-run) with the sample job
// open: the Job Browser on a copy of the job (its folder chosen in the file dialog by clicks and
// Return) beside a file that is no TIFF. The scan's report names it, and its Details button
// opens Invalid Files, where the reader's reason shows whole on the screen; its close box closes
// it. Then every row of the browser is opened so that the rows run past the browser's foot. The
// wheel (XTest button 5) over the rows scrolls them down by three rows a step, and a drag of the
// vertical scroll bar's thumb scrolls them further. After each the display shows what the screen
// model composes, the rows from the new place down, and the thumb where the position puts it. The
// screenshots go to the build's screenshots folder. Before X11's headers, whose macros clash with
// its names.
#include "SampleJob.h"

#include "MKRX_ScreenTest.h"

#include "MKRX/MKRX_FileListWindow.h"
#include "MKRX/MKRX_RegistryItem.h"
#include "MKRX/MKRX_RegistryWindow.h"
#include "USTR/USTR_LocalizedString.h"

#include <HIToolbox/Appearance.h>
#include <StandInTest/Drawing.h>
#include <StandInTest/Views.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#define Cursor XCursor
#include <X11/keysym.h>
#undef Cursor

namespace {

namespace fs = std::filesystem;

constexpr UInt32 kJobBrowser = 0x534A4272;  // 'SJBr'
constexpr int kBar = 15;                    // the scroll bar's width, and its arrows' length
constexpr int kThumbDrag = 20;              // down the bar

enum class Stage {
  kOpening,
  kChoosing,
  kReported,
  kListed,
  kScanning,
  kOpened,
  kWheeled,
  kDragged,
  kDone
};

// What the browser and its vertical bar showed at one look.
struct Look {
  StandIn_ScrollInfo info{};
  int thumbShown = -1;     // the thumb's top along the bar, as the window's pixels show it
  int thumbExpected = -2;  // and where the position puts it
  DataBrowserItemID topRow = 0;
  Rect topBounds{};  // the top row's name cell, where the browser tells it stands
  MKRX_ScreenMatch screen;
};

// The rejected file's row in Invalid Files, as the screen showed it.
struct ReasonLook {
  std::string path;  // the folder's path as drawn
  std::string reason;
  long textRight = 0;     // where the reason's text ends, in the browser
  long cellRight = 0;     // where its cell ends
  long browserRight = 0;  // where the browser shows its rows up to
  long screenRight = 0;   // the browser's right edge on the screen, and the screen's
  long screenWidth = 0;
  MKRX_ScreenMatch screen;
};

struct Probe : MKRX_StagedProbe<Stage> {
  MKRX_FileDialogWalk walk;
  ReasonLook listed;
  WindowRef window = nullptr;
  HIViewRef rows = nullptr;
  UInt16 header = 0;  // the browser's header row's height
  Look opened;
  Look wheeled;
  Look dragged;
};

MKRX_RegistryWindow* FrontBrowser() {
  std::vector<WindowRef> const shown = MKRX_ShownWindows();
  return shown.empty() ? nullptr : MKRX_RegistryWindow::GetObject(shown.front());
}

// Opens every container under the row (the top rows for none), depth first.
void OpenAll(MKRX_RegistryBrowser& browser, MKRX_RegistryItem* parent) {
  if (parent)
    OpenDataBrowserContainer(browser.GetSysView(), parent->GetID());
  std::vector<PPXA::DataBrowserItem*> items;
  browser.GetItems(&items, kDataBrowserItemAnyState, parent, false);
  for (PPXA::DataBrowserItem* item : items)
    if (auto* row = dynamic_cast<MKRX_RegistryItem*>(item))
      OpenAll(browser, row);
}

// The vertical bar's middle line in the window: from the header's foot down the browser's right.
struct Bar {
  HIPoint start{};
  int length = 0;
};

Bar BarOf(HIViewRef browser) {
  HIRect bounds = CGRectMake(0, 0, 0, 0);
  HIViewGetBounds(browser, &bounds);
  UInt16 header = 0;
  GetDataBrowserListViewHeaderBtnHeight(browser, &header);
  Bar bar;
  bar.start = CGPointMake(bounds.size.width - kBar / 2.0, header);
  HIViewConvertPoint(&bar.start, browser, nullptr);
  const StandIn_ScrollInfo info = StandIn_ScrollViewInfo(browser);
  const bool across = info.imageSize.width > info.viewSize.width;
  bar.length = static_cast<int>(bounds.size.height - header - (across ? kBar - 1 : 0));
  return bar;
}

// The thumb's length follows the share of the rows shown, its place the origin, in the trough
// between the arrows; its face is the bevel's, the trough's lighter.
Look LookAtRows(Probe& probe, const std::string& screenshot) {
  Look look;
  look.info = StandIn_ScrollViewInfo(probe.rows);
  const Bar bar = BarOf(probe.rows);
  const double room = bar.length - 2 * kBar;
  const double image = look.info.imageSize.height;
  const double shown = look.info.viewSize.height;
  const double thumb = std::min(room, std::max(16.0, std::round(room * shown / image)));
  look.thumbExpected =
      kBar + static_cast<int>(std::round(
                 (room - thumb) * std::clamp(look.info.origin.y / (image - shown), 0.0, 1.0)));
  for (int along = kBar; along < bar.length - kBar && look.thumbShown < 0; ++along)
    if ((StandIn_WindowPixel(probe.window, static_cast<int>(bar.start.x),
                             static_cast<int>(bar.start.y) + along) &
         0xFFFFFF) == 0xE0E0E0)
      look.thumbShown = along - 1;
  const double line = std::max<CGFloat>(1, look.info.lineSize.height);
  GetDataBrowserTableViewItemID(
      probe.rows, static_cast<UInt32>(std::ceil(look.info.origin.y / line)), &look.topRow);
  constexpr DataBrowserPropertyID kItemColumn = 0x4974656D;  // 'Item'
  GetDataBrowserItemPartBounds(probe.rows, look.topRow, kItemColumn,
                               kDataBrowserPropertyEnclosingPart, &look.topBounds);
  look.screen = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, screenshot);
  return look;
}

// One step of the wheel towards the user (X button 5) over the middle of the rows.
void WheelDown(Probe& probe) {
  HIRect bounds = CGRectMake(0, 0, 0, 0);
  HIViewGetBounds(probe.rows, &bounds);
  const HIPoint at = MKRX_ScreenPointOfView(
      probe.rows, CGPointMake(bounds.size.width / 2, bounds.size.height / 2));
  MKRX_PressButton(probe.driver, static_cast<int>(at.x), static_cast<int>(at.y), 5, 1);
}

// The thumb, gripped a little below its top, dragged down the bar.
void DragThumbDown(Probe& probe) {
  HIRect bounds = CGRectMake(0, 0, 0, 0);
  HIViewGetBounds(probe.rows, &bounds);
  UInt16 header = 0;
  GetDataBrowserListViewHeaderBtnHeight(probe.rows, &header);
  const HIPoint from =
      MKRX_ScreenPointOfView(probe.rows, CGPointMake(bounds.size.width - kBar / 2.0,
                                                     header + probe.wheeled.thumbShown + 8));
  MKRX_Drag(probe.driver, static_cast<int>(from.x), static_cast<int>(from.y),
            static_cast<int>(from.x), static_cast<int>(from.y) + kThumbDrag);
}

// The push button of the window whose title is the text; none when the window has none.
HIViewRef ButtonTitled(HIViewRef view, CFStringRef title) {
  for (HIViewRef child = HIViewGetFirstSubview(view); child; child = HIViewGetNextView(child)) {
    CFStringRef text = nullptr;
    const bool same = CopyControlTitleAsCFString(child, &text) == noErr && text &&
                      CFStringCompare(text, title, 0) == kCFCompareEqualTo;
    if (text)
      CFRelease(text);
    if (same)
      return child;
    if (HIViewRef found = ButtonTitled(child, title))
      return found;
  }
  return nullptr;
}

MKRX_FileListWindow* FrontFileList() {
  std::vector<WindowRef> const shown = MKRX_ShownWindows();
  return shown.empty() ? nullptr : MKRX_FileListWindow::GetObject(shown.front());
}

// Where the reason of the list's one row ends, against its cell, the rows shown and the screen.
ReasonLook LookAtReason(Probe& probe, MKRX_FileListWindow& list) {
  ReasonLook look;
  std::vector<PPXA::DataBrowserItem*> items;
  list.GetBrowser().GetItems(&items, kDataBrowserItemAnyState, nullptr, false);
  auto* row = items.size() == 1 ? dynamic_cast<MKRX_FileListItem*>(items[0]) : nullptr;
  if (row == nullptr)
    return look;
  look.reason = row->Details();
  look.path = StandIn_ViewShownText(list.GetPathText().GetView());
  HIViewRef browser = list.GetBrowser().GetSysView();
  constexpr DataBrowserPropertyID kReasonColumn = 0x44746C73;  // 'Dtls'
  Rect cell{};
  GetDataBrowserItemPartBounds(browser, row->GetID(), kReasonColumn,
                               kDataBrowserPropertyEnclosingPart, &cell);
  CFStringRef text = CFStringCreateWithCString(nullptr, look.reason.c_str(), kCFStringEncodingUTF8);
  Point size{0, 0};
  SInt16 baseline = 0;
  GetThemeTextDimensions(text, kThemeSystemFont, kThemeStateActive, false, &size, &baseline);
  CFRelease(text);
  // A cell's text starts 4 points in.
  look.textRight = cell.left + 4 + size.h;
  look.cellRight = cell.right;
  const StandIn_ScrollInfo info = StandIn_ScrollViewInfo(browser);
  look.browserRight = static_cast<long>(info.viewSize.width);
  HIRect bounds = CGRectMake(0, 0, 0, 0);
  HIViewGetBounds(browser, &bounds);
  look.screenRight =
      static_cast<long>(MKRX_ScreenPointOfView(browser, CGPointMake(bounds.size.width, 0)).x);
  look.screen = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-invalid-files");
  if (look.screen.shot)
    look.screenWidth = look.screen.shot->Width();
  return look;
}

void ClickCloseBox(Display* driver, WindowRef window) {
  Rect structure{0, 0, 0, 0};
  GetWindowBounds(window, kWindowStructureRgn, &structure);
  // The title band's first box, 12 wide from 8 points in.
  MKRX_Click(driver, structure.left + 14, structure.top + 11);
}

void Step(Probe& probe, EventLoopTimerRef timer) {
  MKRX_RegistryWindow* const browser = FrontBrowser();
  switch (probe.stage) {
    case Stage::kOpening:
      if (!MKRX_SampleJobShown(probe))
        return;
      MKRX_PostCommand(kJobBrowser);
      probe.Enter(Stage::kChoosing);
      return;
    case Stage::kChoosing:
      // The folder dialog, walked to the job's folder, which Return chooses.
      if (!probe.walk.Arrived(*probe.presenter, probe.driver))
        return;
      MKRX_PressKey(probe.driver, XK_Return, true);
      MKRX_PressKey(probe.driver, XK_Return, false);
      XFlush(probe.driver);
      probe.Enter(Stage::kReported);
      return;
    case Stage::kReported: {
      // The scan's report of the rejected file, in front.
      const std::vector<WindowRef> shown = MKRX_ShownWindows();
      CFStringRef title = iUSTR_GetLocalizedCFString(CFSTR("CKRX_Details___"));
      HIViewRef details =
          shown.empty() ? nullptr : ButtonTitled(HIViewGetRoot(shown.front()), title);
      CFRelease(title);
      if (!(details && probe.watch.Settled(shown)))
        return;
      MKRX_ClickViewMiddle(probe.driver, details);
      probe.Enter(Stage::kListed);
      return;
    }
    case Stage::kListed: {
      MKRX_FileListWindow* const list = FrontFileList();
      if (!(list && probe.watch.Settled(MKRX_ShownWindows())))
        return;
      probe.listed = LookAtReason(probe, *list);
      ClickCloseBox(probe.driver, list->GetSysWindow());
      probe.Enter(Stage::kScanning);
      return;
    }
    case Stage::kScanning:
      if (!(browser != nullptr && browser->GetRescanData().state.load() == MKRX_RescanData::kIdle &&
            browser->GetOpenButton().IsControlEnabled() &&
            probe.watch.Settled(MKRX_ShownWindows())))
        return;
      probe.rows = browser->GetBrowser().GetSysView();
      probe.window = HIViewGetWindow(probe.rows);
      GetDataBrowserListViewHeaderBtnHeight(probe.rows, &probe.header);
      OpenAll(browser->GetBrowser(), nullptr);
      probe.Enter(Stage::kOpened);
      return;
    case Stage::kOpened:
      if (!probe.watch.Settled(MKRX_ShownWindows()))
        return;
      probe.opened = LookAtRows(probe, "mac-list-opened");
      if (probe.opened.info.imageSize.height <= probe.opened.info.viewSize.height)
        break;  // nothing to scroll: the test fails on the missing stages
      WheelDown(probe);
      probe.Enter(Stage::kWheeled);
      return;
    case Stage::kWheeled:
      if (!(StandIn_ScrollViewInfo(probe.rows).origin.y != probe.opened.info.origin.y &&
            probe.watch.Settled(MKRX_ShownWindows())))
        return;
      probe.wheeled = LookAtRows(probe, "mac-list-wheel");
      DragThumbDown(probe);
      probe.Enter(Stage::kDragged);
      return;
    case Stage::kDragged:
      if (!(StandIn_ScrollViewInfo(probe.rows).origin.y != probe.wheeled.info.origin.y &&
            probe.watch.Settled(MKRX_ShownWindows())))
        return;
      probe.dragged = LookAtRows(probe, "mac-list-thumb");
      break;
    case Stage::kDone:
      return;
  }
  probe.Finish(timer);
}

// The display showed what the model composes; the thumb stood where the position puts it; the top
// row shown starts at the header's foot.
void ExpectShown(const Look& look, const char* when) {
  EXPECT_GT(look.screen.compared, 10000) << when;
  EXPECT_EQ(0, look.screen.mismatches) << when << ": first at " << look.screen.firstMismatch;
  EXPECT_NEAR(look.thumbExpected, look.thumbShown, 1) << when;
  EXPECT_NE(0u, look.topRow) << when;
}

TEST_F(MKRX_ProgramScreenTest, TheWheelAndTheScrollBarsThumbScrollTheJobBrowsersRows) {
  const std::string name = MKRX_MakeFolderBesideHome("mkrx_listscroll_XXXXXX");
  ASSERT_FALSE(name.empty());
  const fs::path folder(name);
  SampleJob::WriteAll(folder.string());
  std::ofstream(folder / "Unreadable.tif") << "Plain text, no TIFF";
  Probe probe;
  probe.walk.SetFolder(folder.string());
  const bool done = RunStages<&Step>(probe);
  std::error_code ignored;
  fs::remove_all(folder, ignored);

  ASSERT_TRUE(done);
  // The reader's reason shows whole: its text ends within its cell, within the rows shown and on
  // the screen.
  EXPECT_NE(std::string::npos, probe.listed.reason.find("bad magic number")) << probe.listed.reason;
  const std::string folderEnd = folder.filename().string() + ":";
  EXPECT_EQ(folderEnd,
            probe.listed.path.substr(probe.listed.path.size() -
                                     std::min(folderEnd.size(), probe.listed.path.size())));
  EXPECT_EQ(0, probe.listed.screen.mismatches) << probe.listed.screen.firstMismatch;
  EXPECT_LE(probe.listed.textRight, probe.listed.cellRight - 2);
  EXPECT_LE(probe.listed.cellRight, probe.listed.browserRight);
  EXPECT_LE(probe.listed.screenRight, probe.listed.screenWidth);
  ExpectShown(probe.opened, "every row opened");
  EXPECT_EQ(0, probe.opened.info.origin.y);
  const CGFloat line = probe.opened.info.lineSize.height;
  const CGFloat bottom = probe.opened.info.imageSize.height - probe.opened.info.viewSize.height;
  // A step of the wheel: three rows down (or to the last), the thumb lower, the row then at the
  // top starting at the header's foot.
  ExpectShown(probe.wheeled, "after the wheel");
  EXPECT_EQ(std::min(3 * line, bottom), probe.wheeled.info.origin.y);
  EXPECT_GT(probe.wheeled.thumbShown, probe.opened.thumbShown);
  EXPECT_EQ(probe.header, probe.wheeled.topBounds.top);
  // The thumb dragged down: it follows the mouse, and the rows scroll by their share.
  ExpectShown(probe.dragged, "after the thumb's drag");
  EXPECT_GT(probe.dragged.info.origin.y, probe.wheeled.info.origin.y);
  if (probe.dragged.info.origin.y < bottom) {
    EXPECT_NEAR(probe.wheeled.thumbShown + kThumbDrag, probe.dragged.thumbShown, 2);
  }
}

}  // namespace
