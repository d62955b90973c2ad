#include "support/MKRX_Fixture.h"

#include "IMPN/IMPN_ColorDBFile.h"
#include "IMPN/IMPN_ColorDatabase.h"
#include "IMPN/IMPN_Registry.h"
#include "MKRX/MKRX_ColorProfileCheck.h"
#include "MKRX/MKRX_SheetWindow.h"
#include "MKRX/MKRX_SheetWindowManager.h"
#include "MKRX/MKRX_SplashWindow.h"
#include "PPXA/PPXA_DataBrowser.h"
#include "PPXA/PPXA_ViewUtils.h"
#include "SampleJob.h"

#include <CoreFoundation/CFPreferences.h>
#include <CoreServices/Folders.h>
#include <CoreServices/Gestalt.h>
#include <HIToolbox/Dialogs.h>
#include <HIToolbox/Menus.h>
#include <HIToolbox/StandInInput.h>
#include <StandInTest/Script.h>
#include <StandInTest/CoreServices.h>
#include <StandInTest/Environment.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <sys/stat.h>
#include <StandInTest/Events.h>
#include <StandInTest/Dialogs.h>
#include <StandInTest/Navigation.h>

namespace {

// SetUp installs this as the colour profile check's match function, so every conversion reports
// success (0) whatever colour and types it gets.
CMError AllConversionsSucceed(CMColor&, OSType, OSType) {
  return 0;
}

}  // namespace

std::string MKRX_ReadResource(std::string const& relativePath) {
  // Reads the whole file as bytes; if it is missing, the expectation fails and the test goes on
  // with an empty string.
  std::ifstream in(std::string(MKRX_RESOURCES_DIR) + "/" + relativePath, std::ios::binary);
  EXPECT_TRUE(in.good()) << relativePath;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> MKRX_WriteSampleJob(std::filesystem::path const& folder) {
  return SampleJob::WriteAll(folder.string());
}

std::string MKRX_WriteTextFile(std::filesystem::path const& path) {
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // its path is returned.
  std::ofstream(path) << "not a preview file\n";
  return path.string();
}

std::string MKRX_MakeFifo(std::filesystem::path const& path) {
  // Owner-only read and write; if the path already exists the expectation fails, but the path is
  // still returned.
  EXPECT_EQ(0, ::mkfifo(path.c_str(), 0600));
  return path.string();
}

void MKRX_ScriptMouse(StandIn_InputKind kind, HIViewRef view, CGPoint where) {
  StandIn_Input input;
  input.kind = kind;
  // Scripted input carries global positions, so the view-local point is converted first.
  PPXA::ViewUtils::HIViewToGlobalPoint(view, where, &input.global);
  StandIn_ScriptInput(input);
}

// Does not release text: the caller keeps ownership, as MKRX_Utf8 shows by releasing its own
// string.
std::string MKRX_Text(CFStringRef text) {
  if (text == nullptr)
    return std::string();
  char buffer[1024] = {0};
  CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
  return buffer;
}

std::string MKRX_Utf8(USTR_String const& text) {
  CFStringRef const cf = USTR_UStringToCFString(text);
  std::string const result = MKRX_Text(cf);
  if (cf)
    CFRelease(cf);
  return result;
}

FSRef MKRX_RefOf(std::filesystem::path const& path) {
  FSRef ref{};
  EXPECT_EQ(noErr, FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr))
      << path.string();
  return ref;
}

GFIL_FileSpecMacOS MKRX_FileSpecOf(std::string const& path) {
  return GFIL_FileSpecMacOS(MKRX_RefOf(path));
}

std::vector<UInt32> MKRX_ColumnsUnderTheScrollBar(PPXA::DataBrowser const& list) {
  constexpr CGFloat kScrollBarWidth = 15;  // the Mac's
  std::vector<PPXA::DataBrowserItem*> rows;
  list.GetItems(&rows, 0, nullptr, false);
  EXPECT_FALSE(rows.empty());
  HIRect bounds = CGRectMake(0, 0, 0, 0);
  HIViewGetBounds(list.GetSysView(), &bounds);
  std::vector<UInt32> under;
  // No column is checked when there are no rows. A column is listed when its ID or its first row's
  // cell bounds cannot be read, or when the cell's right edge passes the view width less 15; for a
  // view 400 wide, a cell ending at 390 passes 385 and is listed.
  for (UInt32 index = 0; index < list.GetColumnCount() && !rows.empty(); ++index) {
    DataBrowserTableViewColumnID column = 0;
    Rect cell{0, 0, 0, 0};
    if (list.GetTableViewColumnProperty(index, &column) != noErr ||
        list.GetItemPartBounds(rows[0], column, kDataBrowserPropertyEnclosingPart, &cell) !=
            noErr ||
        cell.right > bounds.size.width - kScrollBarWidth)
      under.push_back(index);
  }
  return under;
}

IMPN_Sheet* MKRX_RegisterOneSheet(GFIL_FileSpecVector files) {
  IMPN_Registry registry;
  // Every file should register and together they should yield exactly one sheet; with none,
  // nullptr is returned.
  EXPECT_EQ(static_cast<int>(files.size()), registry.RegisterFiles(files, false));
  std::vector<IMPN_Sheet*> sheets;
  registry.GetAllSheets(sheets);
  EXPECT_EQ(1u, sheets.size());
  return sheets.empty() ? nullptr : sheets.front();
}

MKRX_MenuItemStatus MKRX_UpdateMenuItemStatus(EventTargetRef target, UInt32 command) {
  MKRX_MenuItemStatus status;
  MenuRef menu = nullptr;
  // Builds a throwaway one-item menu carrying the command and sends the target an update-status
  // event as if from item 1, then reads back whether the handler enabled the item. If the menu
  // cannot be made, only created is set.
  status.created = CreateNewMenu(900, 0, &menu);
  if (status.created != noErr)
    return status;
  AppendMenuItemTextWithCFString(menu, CFSTR("Item"), 0, command, nullptr);
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandUpdateStatus, 0, 0, &event);
  HICommand update = {};
  update.commandID = command;
  update.menu.menuRef = menu;
  update.menu.menuItemIndex = 1;
  update.attributes = kHICommandFromMenu;
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof update, &update);
  status.sent = SendEventToEventTarget(event, target);
  status.enabled = IsMenuItemEnabled(menu, 1) != 0;
  ReleaseEvent(event);
  DisposeMenu(menu);
  return status;
}

void MKRX_Fixture::SetUp() {
  // SetUp builds the bundle with the colour database resource.
  MakeBundle(true);
  StandIn_SetFolder(kPreferencesFolderType, m_Home.Path().c_str());
  StandIn_CFPreferencesSetCurrentApplication("com.nolt.krx.tests");
  StandIn_CFPreferencesForget();
  StandIn_EventsReset();
  StandIn_ScriptInputClear();
  StandIn_AlertsReset();
  StandIn_SetGestaltValue(kMKRX_SystemVersionSelector, 0x1049);
  MKRX_ColorProfileCheck::SetMatchFunction(&AllConversionsSucceed);
  // These maps are static, so entries from an earlier test would otherwise carry over.
  IMPN_ColorDatabase::sm_PantoneColorMap.clear();
  IMPN_ColorDatabase::sm_CustomColorMap.clear();
  IMPN_ColorDatabase::sm_CustomColorFilePath.clear();
}

void MKRX_Fixture::TearDown() {
  // A start-up's splash whose five seconds did not pass in the test.
  delete MKRX_SplashWindow::Current();
  // Closing queues work, so the loop runs until idle before the check that no file sheet is left
  // open.
  MKRX_SheetWindowManager::CloseAll();
  StandIn_RunUntilIdle();
  // A file sheet waits for its answer: one left open would take the next test's input.
  EXPECT_EQ(nullptr, StandIn_FrontNavWindow().window) << "a file sheet was left open";
  StandIn_ScriptInputClear();
  MKRX_ColorProfileCheck::SetMatchFunction(nullptr);
  StandIn_ResetGestalt();
  StandIn_SetFolder(kPreferencesFolderType, nullptr);
  StandIn_CFPreferencesForget();
  StandIn_CFPreferencesSetCurrentApplication(nullptr);
  m_Bundle.reset();
}

void MKRX_Fixture::MakeBundle(bool withPantone) {
  // Reset before construction so the old bundle is gone before the new one is made.
  m_Bundle.reset();
  m_Bundle = std::make_unique<TestBundle>(MKRX_ReadResource("en.lproj/Localizable.strings"));
  m_Bundle->AddResource("MKRX_Resources.nib", MKRX_ReadResource("MKRX_Resources.nib"));
  m_Bundle->AddResource("MKRX_Localized.nib", MKRX_ReadResource("en.lproj/MKRX_Localized.nib"));
  if (!withPantone)
    return;
  // Creates an empty colour database file in a scratch folder and adds its bytes to the bundle as
  // a resource.
  TempFolder scratch("pantone");
  std::string const path = scratch.Path() + "/db";
  IMPN_ColorDBFile(path).CreateEmptyFile();
  std::ifstream in(path, std::ios::binary);
  m_Bundle->AddResource("PantoneLE.colordb", std::string(std::istreambuf_iterator<char>(in), {}));
}

std::vector<std::string> MKRX_Fixture::SheetWindowTitles() {
  std::vector<std::string> titles;
  // Walks document windows front to back and keeps only sheet windows, so the titles come in
  // stacking order.
  for (WindowRef window = GetFrontWindowOfClass(kDocumentWindowClass, false); window != nullptr;
       window = GetNextWindow(window)) {
    if (MKRX_SheetWindow::GetObject(window) == nullptr)
      continue;
    CFStringRef title = nullptr;
    CopyWindowTitleAsCFString(window, &title);
    titles.push_back(MKRX_Text(title));
    if (title)
      CFRelease(title);
  }
  return titles;
}

bool MKRX_Patience::Arrived(bool there) {
  auto const now = std::chrono::steady_clock::now();
  // The first call of each wait starts the clock; m_Waiting is cleared on return, so the next wait
  // starts afresh.
  if (!m_Waiting) {
    m_Since = now;
    m_Waiting = true;
  }
  // After a minute this returns true even if the condition never held, so the caller must check
  // the condition again.
  if (there || now - m_Since > std::chrono::minutes(1)) {
    m_Waiting = false;
    return true;
  }
  // A move over the desk, then a pause: the pause moves the event clock, which in the tests
  // moves only when told, so the loop's timers come due, and it stays in the script while the
  // loop takes the move, so that the script never runs dry: the loop asks again only while the
  // script has more to give, and a program with no timer left while a task builds would
  // otherwise end with the move. The tasks building off the loop get a moment of real time.
  StandIn_Input idle;
  idle.global = CGPointMake(1, 1);
  StandIn_ScriptInput(idle);
  StandIn_ScriptPause(0.01);
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return false;
}

void MKRX_ScriptKey(UniChar character, UInt32 modifiers) {
  StandIn_Input input;
  // Scripts a key-down and then a key-up with the same character and modifiers; the key code is
  // derived from the character.
  input.kind = StandIn_InputKind::KeyDown;
  input.modifiers = modifiers;
  input.character = character;
  input.keyCode = StandIn_KeyCodeOf(character);
  StandIn_ScriptInput(input);
  input.kind = StandIn_InputKind::KeyUp;
  StandIn_ScriptInput(input);
}
