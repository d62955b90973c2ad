/*
 * Tests the sheet window manager against a job of three sheets written as preview files. The tests
 * cover window counts, collapsing, tiling, closing, command broadcast, rollback when window
 * creation fails, the nib view table, and custom view drawing. ThreeSheets writes the files,
 * registers them and returns the registry's sheets. The fixture's OpenThree then gives each sheet
 * its own window. Every test runs against an application that SetUp creates and initializes, and
 * TearDown runs the base teardown before the application is released.
 */
#include "support/MKRX_Fixture.h"

#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "IMPN/IMPN_Registry.h"
#include "IMPN/IMPN_Sheet.h"
#include "MKRX/MKRX_Application.h"
#include "IMPN/IMPN_Separation.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_SheetWindow.h"
#include "MKRX/MKRX_SheetWindowManager.h"
#include "PPXA/PPXA_NibChecker.h"
#include "PPXA/PPXA_Window.h"
#include "PreviewFileWriter.h"

#include <Carbon/Carbon.h>
#include <StandInTest/Calls.h>
#include <PPx/PPxExceptions.h>
#include <StandInTest/Events.h>
#include <StandInTest/Toolbox.h>
#include <StandInTest/Views.h>
#include <StandInTest/Appearance.h>

namespace {

// A job of three sheets, one separation each (front surfaces 0, 2 and 4).
std::vector<IMPN_Sheet*> ThreeSheets(std::filesystem::path const& folder) {
  // Each file is written into the fixture folder and then turned into an FSRef, so the registry
  // reads real files from disk.
  GFIL_FileSpecVector files;
  for (std::uint16_t surface : {0, 2, 4}) {
    PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(512, 512, 8);
    file.job.title = "Three";
    file.job.surface = surface;
    std::string const path = (folder / ("sheet" + std::to_string(surface) + ".krx")).string();
    PreviewFixture::Write(path, file);
    FSRef ref;
    EXPECT_EQ(noErr, FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr));
    files.push_back(GFIL_FileSpecMacOS(ref));
  }
  IMPN_Registry registry;
  // One registered file is expected per surface written above.
  EXPECT_EQ(3, registry.RegisterFiles(files, false));
  std::vector<IMPN_Sheet*> sheets;
  registry.GetAllSheets(sheets);
  return sheets;
}

// Each test gets a fresh application, so window and palette state from one test never reaches the
// next.
class MKRX_SheetWindowManagerTest : public MKRX_Fixture {
protected:
  void SetUp() override {
    MKRX_Fixture::SetUp();
    m_Application = std::make_unique<MKRX_Application>();
    m_Application->Initialize();
  }
  void TearDown() override {
    MKRX_Fixture::TearDown();
    m_Application.reset();
  }

  // The refs come back in creation order, which matches the order in which the sheets came from
  // the registry.
  std::vector<WindowRef> OpenThree() {
    std::vector<IMPN_Sheet*> sheets = ThreeSheets(FilesFolder());
    std::vector<WindowRef> windows;
    for (IMPN_Sheet* sheet : sheets)
      windows.push_back(MKRX_SheetWindowManager::CreateSheetWindow(sheet)->GetSysWindow());
    return windows;
  }

  std::unique_ptr<MKRX_Application> m_Application;
};

TEST_F(MKRX_SheetWindowManagerTest, ClosingTheLastWindowConcealsThePalettes) {
  long const before = StandIn_WindowLiveCount();
  std::vector<WindowRef> const windows = OpenThree();
  EXPECT_EQ(3, MKRX_SheetWindowManager::GetWindowCountTotal());
  // The expected titles run from the last opened window to the first; for example, front surface 4
  // yields Sheet 3.
  EXPECT_EQ((std::vector<std::string>{
                "Three \xE2\x80\xA2 Signature 1 \xE2\x80\xA2 Sheet 3 \xE2\x80\xA2 Front",
                "Three \xE2\x80\xA2 Signature 1 \xE2\x80\xA2 Sheet 2 \xE2\x80\xA2 Front",
                "Three \xE2\x80\xA2 Signature 1 \xE2\x80\xA2 Sheet 1 \xE2\x80\xA2 Front"}),
            SheetWindowTitles());
  MKRX_PaletteManager::ShowNavigationPalette();
  // Windows are closed one at a time; after the first close the count is 2 and the palettes stay
  // shown, and after the third the count is 0 and they are concealed.
  for (std::size_t i = 0; i < windows.size(); ++i) {
    MKRX_SheetWindow::GetObject(windows[i])->Close();
    // The close completes through a queued event, so the event loop must run before the counts are
    // read.
    StandIn_RunUntilIdle();
    EXPECT_EQ(static_cast<long>(windows.size() - i - 1),
              MKRX_SheetWindowManager::GetWindowCountTotal());
    bool const last = i + 1 == windows.size();
    EXPECT_EQ(last, MKRX_PaletteManager::PalettesConcealed());
    EXPECT_EQ(!last, MKRX_PaletteManager::NavigationPaletteVisible());
  }
  // Once every window is closed, the live window count returns to where it started, so no window
  // is left undisposed.
  EXPECT_EQ(before, StandIn_WindowLiveCount());
}

TEST_F(MKRX_SheetWindowManagerTest, CollapsedWindowsCountOnlyInTheTotal) {
  std::vector<WindowRef> const windows = OpenThree();
  for (WindowRef window : windows)
    CollapseWindow(window, true);
  EXPECT_EQ(3, MKRX_SheetWindowManager::GetWindowCountTotal());
  EXPECT_EQ(0, MKRX_SheetWindowManager::GetWindowCountUncollapsed());
  // Expanding one window raises the uncollapsed count without changing the total.
  CollapseWindow(windows[1], false);
  EXPECT_EQ(1, MKRX_SheetWindowManager::GetWindowCountUncollapsed());
}

TEST_F(MKRX_SheetWindowManagerTest, OneTiledWindowFillsTheScreenLessOnePoint) {
  const Rect screen = {0, 0, 800, 1280};
  StandIn_SetMainScreen(screen, 22);
  std::vector<IMPN_Sheet*> sheets = ThreeSheets(FilesFolder());
  std::vector<IMPN_Sheet*> one(sheets.begin(), sheets.begin() + 1);
  // Only the first sheet gets a window; the test deletes the other two itself.
  for (auto it = sheets.begin() + 1; it != sheets.end(); ++it)
    delete *it;
  MKRX_SheetWindowManager::CreateSheetWindows(one);
  Rect boundary;
  MKRX_SheetWindowManager::GetScreenBoundary(boundary);
  // Only the visible front document window is looked up, and it is the single one just created.
  WindowRef const window = GetFrontWindowOfClass(kDocumentWindowClass, true);
  for (auto arrange :
       {&MKRX_SheetWindowManager::TileHorizontally, &MKRX_SheetWindowManager::TileVertically}) {
    // With one window, both tiling directions must inset its structure bounds by one point on
    // every side of the screen boundary.
    arrange();
    Rect structure;
    GetWindowBounds(window, kWindowStructureRgn, &structure);
    EXPECT_EQ(boundary.top + 1, structure.top);
    EXPECT_EQ(boundary.left + 1, structure.left);
    EXPECT_EQ(boundary.bottom - 1, structure.bottom);
    EXPECT_EQ(boundary.right - 1, structure.right);
  }
}

TEST_F(MKRX_SheetWindowManagerTest, CloseAllClosesEveryWindowThroughItsCloseEvent) {
  long const before = StandIn_WindowLiveCount();
  OpenThree();
  MKRX_SheetWindowManager::CloseAll();
  EXPECT_EQ(0, MKRX_SheetWindowManager::GetWindowCountTotal());
  // CloseAll drops the manager's count at once, but the three windows stay alive until their close
  // events are handled.
  EXPECT_EQ(before + 3, StandIn_WindowLiveCount());  // each closes when its event comes
  StandIn_RunUntilIdle();
  EXPECT_EQ(before, StandIn_WindowLiveCount());
}

TEST_F(MKRX_SheetWindowManagerTest, TheInkCommandReachesEverySheetWindow) {
  std::vector<WindowRef> const windows = OpenThree();
  // Each window's palette content resolves its inks again, which stamps its separations.
  auto stampsNow = [&windows] {
    // Reads the time stamp of the first separation on each sheet's front surface; each sheet has
    // exactly one separation.
    std::vector<std::uint32_t> now;
    for (WindowRef window : windows)
      now.push_back(dynamic_cast<MKRX_SheetWindow*>(PPXA::Window::GetWindowObject(window))
                        ->GetSheet()
                        ->GetFrontSurface()
                        .GetSeparations()
                        .front()
                        ->GetTimeStamp());
    return now;
  };
  std::vector<std::uint32_t> const stamps = stampsNow();
  ASSERT_EQ(3u, stamps.size());
  EventRef event = nullptr;
  // The command is sent to the application target rather than to any one window, so the manager
  // has to pass it on to every sheet window.
  ASSERT_EQ(noErr, CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event));
  HICommand command = {};
  command.commandID = 0x496E6B53;  // 'InkS'
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command);
  EXPECT_EQ(noErr, SendEventToEventTarget(event, GetApplicationEventTarget()));
  ReleaseEvent(event);
  std::vector<std::uint32_t> const after = stampsNow();
  for (std::size_t i = 0; i < stamps.size(); ++i)
    EXPECT_LT(stamps[i], after[i]) << i;
}

TEST_F(MKRX_SheetWindowManagerTest, ASheetWhoseWindowFailsIsNotLeftBehind) {
  std::vector<IMPN_Sheet*> sheets = ThreeSheets(FilesFolder());
  StandIn_CallsReset();
  // Only the next window creation fails, so the first sheet's window can fail and none of the
  // sheets should keep a window.
  StandIn_FailNext("CreateWindowFromNib", -108);
  EXPECT_THROW(MKRX_SheetWindowManager::CreateSheetWindows(sheets), PPx::OSError);
  // A count of zero shows that nothing was registered for the sheet whose window failed.
  EXPECT_EQ(0, MKRX_SheetWindowManager::GetWindowCountTotal());
  StandIn_RecordCalls(false);
}

TEST_F(MKRX_SheetWindowManagerTest, EveryNibWindowHoldsTheViewsTheCodeLooksFor) {
  // The classes are registered by the start-up in SetUp.
  EXPECT_EQ((std::vector<std::string>{}), PPXA::CheckNibViews(PPXA::ProgramNibTable()));
  std::set<std::string> windows;
  for (PPXA::NibCheckRow const& row : PPXA::ProgramNibTable())
    windows.insert(std::string(row.nib) + "/" + row.window);
  EXPECT_EQ((std::set<std::string>{
                "MKRX_Localized/Add Files Dialog", "MKRX_Localized/ColorDB Editor",
                "MKRX_Localized/Ink Coverage Dialog", "MKRX_Localized/Invalid File List Window",
                "MKRX_Localized/Job Browser Window", "MKRX_Localized/Measurement Palette",
                "MKRX_Localized/Preferences Dialog", "MKRX_Localized/Progress Window",
                "MKRX_Localized/Version Info Dialog", "MKRX_Resources/About Dialog",
                "MKRX_Resources/Navigation Palette", "MKRX_Resources/Separation Palette",
                "MKRX_Resources/Separation Panel", "MKRX_Resources/SheetWindow",
                "MKRX_Resources/Surface Panel", "MKRX_Resources/Version Panel"}),
            windows);
}

}  // namespace

namespace {

TEST_F(MKRX_SheetWindowManagerTest, TheCustomViewsOfASheetWindowDrawPlacards) {
  std::vector<WindowRef> const windows = OpenThree();
  long const before = StandIn_LastThemePlacard().count;
  // Rendering the first window is expected to draw exactly four placards.
  ASSERT_EQ(noErr, StandIn_WindowRender(windows[0]));
  // The origin, both rulers and the status bar.
  EXPECT_EQ(before + 4, StandIn_LastThemePlacard().count);
  // The status view is found by its signature and an ID of 0, and then its registered class kind
  // is checked.
  HIViewRef status = PPXA::FindWindowViewByID(windows[0], {0x53747356, 0});  // 'StsV'
  EXPECT_STREQ("com.nolt.MKRX.StatusView", StandIn_HIViewKind(status));
}

}  // namespace
