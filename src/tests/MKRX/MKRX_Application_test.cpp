/*
 * Tests for the program's start-up and its application-level commands, run on the test harness's
 * system calls. MKRX_ApplicationTest cases run the whole program through MKRX_Main, or call
 * MKRX_Application::Initialize directly, and check the alerts, colour databases, icons, splash
 * window, palettes and preferences that start-up sets up. MKRX_CommandsTest starts an initialized
 * application with the sample job written to disk, then drives it through Apple events, menu items
 * and direct calls. Start-up writes statics that outlive each application object, such as the ink
 * default colour and the custom-colour path. Tests therefore reset the markers and counters they
 * read before acting, and read them back afterwards.
 */
#include "support/MKRX_Fixture.h"
#include "support/MKRX_HeldTaskRelease.h"

#include "MacModalInput.h"
#include "SampleJob.h"
#include "SpecFromPath.h"

#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "GLIB/GLIB_LogMessage.h"
#include "IMPN/IMPN_ColorDatabase.h"
#include "IMPN/IMPN_Ink.h"
#include "IMPN/IMPN_Preferences.h"
#include "MKRX/MKRX_AboutDialog.h"
#include "MKRX/MKRX_AboutWindow.h"
#include "MKRX/MKRX_AddFileDialog.h"
#include "MKRX/MKRX_Application.h"
#include "MKRX/MKRX_ColorDatabaseFiles.h"
#include "MKRX/MKRX_ColorProfileCheck.h"
#include "MKRX/MKRX_EditColorDialog.h"
#include "MKRX/MKRX_Main.h"
#include "MKRX/MKRX_MeasurementWindow.h"
#include "MKRX/MKRX_NavigationWindow.h"
#include "MKRX/MKRX_InkCoverageDialog.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_RegistryWindow.h"
#include "MKRX/MKRX_PreferencesDialog.h"
#include "MKRX/MKRX_SeparationWindow.h"
#include "MKRX/MKRX_SheetWindowManager.h"
#include "MKRX/MKRX_SplashWindow.h"
#include "UCTL/UCTL_Messages.h"
#include "UMAC/UMAC_AutoAEDescriptor.h"

#include <Carbon/Carbon.h>
#include <StandInTest/Calls.h>
#include <CoreFoundation/CFPreferences.h>
#include <HIToolbox/Dialogs.h>
#include <PPx/PPxSignature.h>
#include <HIToolbox/StandInInput.h>
#include <StandInTest/Script.h>
#include <StandInTest/CoreServices.h>
#include <StandInTest/Icons.h>
#include <StandInTest/Navigation.h>
#include <StandInTest/Environment.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <StandInTest/Events.h>
#include <StandInTest/Toolbox.h>
#include <StandInTest/Dialogs.h>

namespace {

constexpr MenuCommand kQuitCommand = 0x71756974;         // 'quit'
constexpr MenuCommand kAboutCommand = 0x61626F75;        // 'abou'
constexpr MenuCommand kPreferencesCommand = 0x70726566;  // 'pref'

using MKRX_ApplicationTest = MKRX_Fixture;

// A function-local static gives the log handler somewhere to write, because the handler is a plain
// function pointer with no context of its own. Tests clear it before they install the handler.
std::vector<std::string>& LoggedLines() {
  static std::vector<std::string> lines;
  return lines;
}

// Keeps only the low byte of each wchar_t, which works only for the ASCII texts the tests log. It
// then puts the severity label in front, giving lines such as "ERROR: ...", which the logging test
// matches by prefix.
void CaptureLog(GLIB_SEVERITY severity, const wchar_t* message, const char*, int) {
  std::string text;
  for (const wchar_t* c = message; c && *c; ++c)
    text.push_back(static_cast<char>(*c));  // the tests' texts are ASCII
  LoggedLines().push_back(std::string(GLIB_SeverityLabel(severity)) + ": " + text);
}

// Runs the program with no arguments on an empty script: it starts and, with nothing to do,
// ends at once.
int RunProgram() {
  // argv holds the program name and nothing else. Input comes from the harness's current script
  // source, so an empty script ends the run as soon as start-up is done.
  const char* const argv[] = {"HalvorenKRXMac"};
  return MKRX_Main(1, argv, StandIn_CurrentInputSource());
}

// The open-documents event with these items, handled at once; the handler's result.
OSErr SendOpenDocuments(UMAC_AutoAEDescriptor const& list) {
  // The event is addressed to the current process, so AESend delivers it to the program's own
  // open-documents handler. kAEWaitReply makes the handler run before AESend returns, so tests can
  // check alerts and windows right after the call.
  ProcessSerialNumber const self = {0, kCurrentProcess};
  UMAC_AutoAEDescriptor const target(typeProcessSerialNumber, &self, sizeof self);
  UMAC_AutoAEDescriptor event(kCoreEventClass, kAEOpenDocuments, &target.Get(),
                              kAutoGenerateReturnID, kAnyTransactionID);
  AEPutParamDesc(&event.Get(), keyDirectObject, &list.Get());
  UMAC_AutoAEDescriptor reply;
  return AESend(&event.Get(), &reply.Get(), kAEWaitReply, kAENormalPriority, kAEDefaultTimeout,
                nullptr, nullptr);
}

// The path must name an existing file. A failed FSPathMakeRef stops only this helper (ASSERT
// returns from the current function), and nothing is appended. Index 0 appends the item at the end
// of the list.
void AppendFile(UMAC_AutoAEDescriptor& list, std::string const& path) {
  FSRef ref;
  ASSERT_EQ(noErr, FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr));
  AEPutPtr(&list.Get(), 0, typeFSRef, &ref, sizeof ref);
}

// A colour no preference gives, so that a start-up that reached its last steps (the default
// spot colour, the units, the palettes) shows by the ink colour it set.
const IMPN_RGBColor8 kUnsetInkColor(1, 2, 3);

// Both signs are needed: the ink default has moved off the marker colour, and the navigation
// palette exists. A test has to set the marker before the start-up, or a colour left over from an
// earlier start would count as success.
bool StartUpWentToItsEnd() {
  return !(IMPN_Ink::sm_DefaultColor == kUnsetInkColor) &&
         MKRX_PaletteManager::GetNavigationWindow() != nullptr;
}

// Whether the preferences hold the key (written, read afresh from disk).
bool PreferenceStored(CFStringRef key) {
  // Drops the cached values so the lookup reads what was written to disk. Only whether the key is
  // present is returned, so the value is released at once.
  StandIn_CFPreferencesForget();
  CFPropertyListRef const stored = CFPreferencesCopyAppValue(key, kCFPreferencesCurrentApplication);
  if (stored)
    CFRelease(stored);
  return stored != nullptr;
}

// Finds the first item carrying the command and opens its menu, so the item's enabled state is
// brought up to date before it is read. A command that is in no menu counts as disabled.
bool MenuCommandEnabled(MenuCommand command) {
  MenuRef menu = nullptr;
  MenuItemIndex item = 0;
  if (GetIndMenuItemWithCommandID(nullptr, command, 1, &menu, &item) != noErr)
    return false;
  StandIn_OpenMenu(menu);
  return IsMenuItemEnabled(menu, item);
}

TEST_F(MKRX_ApplicationTest, TheSystemVersionGatesTheStart) {
  struct Case {
    SInt32 version;
    bool gestaltFails;
    bool starts;
  };
  // One refused version, one Gestalt failure and one accepted version. Every run returns 0. The
  // two refused runs each show one stop alert with a Quit button and never reach the end of
  // start-up.
  const Case cases[] = {{0x1038, false, false}, {0, true, false}, {0x1039, false, true}};
  for (Case const& c : cases) {
    StandIn_AlertsReset();
    // The marker and the alert counter are reset each round, so an earlier round cannot make this
    // one look finished.
    IMPN_Ink::sm_DefaultColor = kUnsetInkColor;
    if (c.gestaltFails)
      StandIn_SetGestaltError(kMKRX_SystemVersionSelector, -5551);
    else
      StandIn_SetGestaltValue(kMKRX_SystemVersionSelector, c.version);
    EXPECT_EQ(0, RunProgram()) << c.version;
    EXPECT_EQ(c.starts ? 0 : 1, StandIn_AlertCount()) << c.version;
    EXPECT_EQ(c.starts, StartUpWentToItsEnd()) << c.version;
    if (!c.starts) {
      EXPECT_EQ(kAlertStopAlert, StandIn_LastAlert().type);
      EXPECT_EQ("This version of Mac OS X is too old.", StandIn_LastAlert().message);
      EXPECT_EQ("Quit", StandIn_LastAlert().buttons[0]);
    }
  }
}

TEST_F(MKRX_ApplicationTest, AnErrorThatEndsTheRunIsLoggedAndFails) {
  // A bundle without the menu bar's nib: the start-up cannot finish.
  m_Bundle = std::make_unique<TestBundle>("");
  LoggedLines().clear();
  // The capturing handler is installed only for the run and is put back before the asserts, so a
  // failing assert cannot leave it installed. Exactly one line is expected: the error that ended
  // the run.
  GLIB_LogHandlerPtr const old = GLIB_LogMessage::SetHandler(&CaptureLog);
  EXPECT_EQ(1, RunProgram());
  GLIB_LogMessage::SetHandler(old);
  ASSERT_EQ(1u, LoggedLines().size());
  // rfind starting at position 0 checks only that the line begins with the prefix. The error text
  // that follows the prefix is not checked.
  EXPECT_EQ(0u, LoggedLines()[0].rfind("ERROR: The program ended on an error: ", 0))
      << LoggedLines()[0];
}

TEST_F(MKRX_ApplicationTest, TheByteOrderNamesThePantoneDatabase) {
  EXPECT_TRUE(MKRX_ColorDatabaseFiles::IsLittleEndian());  // the machines this builds on
  EXPECT_STREQ("PantoneLE.colordb", MKRX_ColorDatabaseFiles::PantoneResourceName());
  MKRX_Application application;
  application.Initialize();
  std::string const& path = IMPN_ColorDatabase::sm_PantoneColorFilePath;
  // Only the last path component is compared, because the folder part depends on where the test
  // bundle lives.
  EXPECT_EQ("/PantoneLE.colordb", path.substr(path.rfind('/')));
  EXPECT_EQ(0, StandIn_AlertCount());
}

TEST_F(MKRX_ApplicationTest, AMissingPantoneDatabaseWarnsAndLeavesTheBuiltInColours) {
  // The bundle is built without the built-in colour database resource. Start-up warns once and
  // still answers a Cyan lookup from the colours it holds without the file.
  MakeBundle(false);
  MKRX_Application application;
  application.Initialize();
  EXPECT_EQ(1, StandIn_AlertCount());
  EXPECT_EQ("The Pantone colour database is missing.", StandIn_LastAlert().message);
  IMPN_RGBColor8 cyan;
  EXPECT_TRUE(IMPN_ColorDatabase::GetPantoneRecipe(cyan, "Cyan"));
}

TEST_F(MKRX_ApplicationTest, AMissingUserDatabaseIsCreatedAndTakesTheColoursSavedLater) {
  MKRX_Application application;
  // No user database exists before this start-up, so Initialize creates the file, points the
  // custom-colour path at it and leaves the map empty. A colour inserted and saved afterwards can
  // then be loaded back from that same file.
  application.Initialize();
  ASSERT_TRUE(std::filesystem::exists(UserDatabase()));
  EXPECT_EQ(UserDatabase().string(), IMPN_ColorDatabase::sm_CustomColorFilePath);
  EXPECT_TRUE(IMPN_ColorDatabase::sm_CustomColorMap.empty());

  IMPN_RGBColor8 colour(10, 20, 30);
  IMPN_ColorDatabase::InsertCustomColor(colour, "House Green");
  EXPECT_EQ(kIMPN_ColorFileSaved, IMPN_ColorDatabase::SaveCustomColors());
  IMPN_ColorMap reread;
  EXPECT_TRUE(IMPN_ColorDBFile(UserDatabase().string()).LoadColors(reread));
  EXPECT_EQ(1u, reread.count("House Green"));
  EXPECT_EQ(0, StandIn_AlertCount());
}

TEST_F(MKRX_ApplicationTest, AnUnreadableUserDatabaseIsSetAsideWithOneWarning) {
  std::string const damaged = "BDCC but not a colour database";
  // The file holds bytes that do not load as a database. Start-up moves them aside, unchanged, to
  // ".unreadable", writes a fresh database that loads as empty at the original path, and shows one
  // alert.
  std::ofstream(UserDatabase(), std::ios::binary) << damaged;
  MKRX_Application application;
  application.Initialize();

  EXPECT_EQ(1, StandIn_AlertCount());
  EXPECT_EQ("Your colour database could not be read.", StandIn_LastAlert().message);
  std::ifstream aside(UserDatabase().string() + ".unreadable", std::ios::binary);
  EXPECT_EQ(damaged, std::string(std::istreambuf_iterator<char>(aside), {}));
  IMPN_ColorMap fresh;
  EXPECT_TRUE(IMPN_ColorDBFile(UserDatabase().string()).LoadColors(fresh));
  EXPECT_TRUE(fresh.empty());
  EXPECT_EQ(UserDatabase().string(), IMPN_ColorDatabase::sm_CustomColorFilePath);
}

// Reads the whole file as bytes. A file that cannot be opened gives an empty string.
std::string MKRX_ReadWholeFile(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(MKRX_ApplicationTest, ASecondUnreadableUserDatabaseKeepsTheFirstCopyAndNamesItsOwn) {
  std::string const database = UserDatabase().string();
  // ".unreadable" is already taken, so the second damaged file goes to ".unreadable 2", and the
  // alert's explanation names that copy in quotes. The earlier copy keeps its own text.
  std::ofstream(database + ".unreadable", std::ios::binary) << "the first damaged database";
  std::ofstream(database, std::ios::binary) << "BDCC the second damaged database";
  MKRX_Application application;
  application.Initialize();

  ASSERT_EQ(1, StandIn_AlertCount());
  EXPECT_EQ("Your colour database could not be read.", StandIn_LastAlert().message);
  EXPECT_NE(std::string::npos,
            StandIn_LastAlert().explanation.find("\"com.nolt.krx.colordb.unreadable 2\""))
      << StandIn_LastAlert().explanation;
  EXPECT_EQ("the first damaged database", MKRX_ReadWholeFile(database + ".unreadable"));
  EXPECT_EQ("BDCC the second damaged database", MKRX_ReadWholeFile(database + ".unreadable 2"));
}

TEST_F(MKRX_ApplicationTest, EveryUnreadableUserDatabaseIsSetAsideUnderTheNextFreeNumber) {
  std::string const database = UserDatabase().string();
  std::string const copies[] = {database + ".unreadable", database + ".unreadable 2",
                                database + ".unreadable 3"};
  // Each round damages the database again and calls OpenUserDatabase directly. It reports the file
  // as set aside and returns the copy's path under the next free name: ".unreadable", then " 2",
  // then " 3". Every earlier copy still holds the text of its own round.
  for (std::size_t round = 0; round < std::size(copies); ++round) {
    std::ofstream(database, std::ios::binary) << "damaged " << round;
    std::string aside;
    EXPECT_EQ(MKRX_ColorDatabaseFiles::kUserDatabaseSetAside,
              MKRX_ColorDatabaseFiles::OpenUserDatabase(database, &aside));
    EXPECT_EQ(copies[round], aside);
    for (std::size_t earlier = 0; earlier <= round; ++earlier)
      EXPECT_EQ("damaged " + std::to_string(earlier), MKRX_ReadWholeFile(copies[earlier])) << round;
  }
  // A copy removed by the user frees its name again.
  std::filesystem::remove(copies[0]);
  // Once the plain ".unreadable" name is free again, SetAsidePath chooses it before any numbered
  // name.
  EXPECT_EQ(copies[0], MKRX_ColorDatabaseFiles::SetAsidePath(database));
}

// The match function fails only the CMYK to RGB conversion and returns 0 for every other pair.
CMError OnlyCMYKToRGBFails(CMColor&, OSType from, OSType to) {
  return from == cmCMYKData && to == cmRGBData ? cmProfileError : 0;
}

TEST_F(MKRX_ApplicationTest, AFailedProfileConversionIsNamedInOneWarning) {
  // Installed before start-up, so the profile check runs its conversions through it. The single
  // caution alert lists only the pair that failed.
  MKRX_ColorProfileCheck::SetMatchFunction(&OnlyCMYKToRGBFails);
  MKRX_Application application;
  application.Initialize();
  ASSERT_EQ(1, StandIn_AlertCount());
  EXPECT_EQ(kAlertCautionAlert, StandIn_LastAlert().type);
  EXPECT_EQ("The colour profiles cannot be used.", StandIn_LastAlert().message);
  EXPECT_EQ("Colours may show wrongly on screen. These conversions failed: CMYK to RGB.",
            StandIn_LastAlert().explanation);
}

TEST_F(MKRX_ApplicationTest, TheSplashPreferenceDecidesTheSplashWindow) {
  for (bool shown : {true, false}) {
    IMPN_Ink::sm_DefaultColor = kUnsetInkColor;
    // The preference is set before each start-up. The splash window exists only when the
    // preference is true, and start-up reaches its end either way. The window is deleted here,
    // before the next round (deleting null does nothing).
    CFPreferencesSetAppValue(CFSTR("MKRX_ShowSplashScreen"),
                             shown ? kCFBooleanTrue : kCFBooleanFalse,
                             kCFPreferencesCurrentApplication);
    MKRX_Application application;
    application.Initialize();
    EXPECT_EQ(shown, MKRX_SplashWindow::Current() != nullptr);
    // Start-up goes on to its end either way.
    EXPECT_TRUE(StartUpWentToItsEnd());
    delete MKRX_SplashWindow::Current();
  }
}

TEST_F(MKRX_ApplicationTest, OlderSystemsRegisterTheToolbarsIconsToo) {
  const char* const toolbarIcons[] = {"ShowHideRulers", "PressSheetEdge"};
  // The two toolbar icons and the job icon are added to the bundle. Under each system version the
  // 'Impn' icon is registered, while the 'VRlr' one is registered only when the version is below
  // 0x1040.
  for (const char* name : toolbarIcons)
    m_Bundle->AddResource(std::string(name) + ".icns", "icns");
  m_Bundle->AddResource("Job.icns", "icns");
  for (SInt32 version : {0x1039, 0x1049}) {
    StandIn_ResetIcons();
    StandIn_SetGestaltValue(kMKRX_SystemVersionSelector, version);
    MKRX_Application application;
    application.Initialize();
    IconRef icon = nullptr;
    EXPECT_EQ(noErr, GetIconRef(kOnSystemDisk, 0x4E6C7432, 0x496D706E, &icon));  // 'Impn'
    if (icon)
      ReleaseIconRef(icon);
    icon = nullptr;
    EXPECT_EQ(version < 0x1040, GetIconRef(kOnSystemDisk, 0x4E6C7432, 0x56526C72, &icon) == noErr)
        << version;  // 'VRlr'
    if (icon)
      ReleaseIconRef(icon);
  }
}

TEST_F(MKRX_ApplicationTest, TheDefaultSpotColourReachesInksWithoutAColour) {
  // Start-up replaces the marker with 153,153,153. A later preference value reaches the ink
  // default only through ApplyDefaultSpotColor, which copies it across.
  IMPN_Ink::sm_DefaultColor = IMPN_RGBColor8(1, 2, 3);
  MKRX_Application application;
  application.Initialize();
  EXPECT_EQ(IMPN_RGBColor8(153, 153, 153), IMPN_Ink::sm_DefaultColor);
  IMPN_Preferences::sm_DefaultSpotColor = IMPN_RGBColor8(200, 100, 50);
  MKRX_Application::ApplyDefaultSpotColor();
  EXPECT_EQ(IMPN_RGBColor8(200, 100, 50), IMPN_Ink::sm_DefaultColor);
}

// Each test gets a freshly initialized application and the sample job written to its files folder.
// Start-up alerts are cleared, so each test counts only the alerts it causes.
class MKRX_CommandsTest : public MKRX_Fixture {
protected:
  void SetUp() override {
    MKRX_Fixture::SetUp();
    m_Application = std::make_unique<MKRX_Application>();
    m_Application->Initialize();
    StandIn_AlertsReset();
    m_Sample = MKRX_WriteSampleJob(FilesFolder());
  }
  void TearDown() override {
    // The base teardown runs while the application still exists; the application is destroyed only
    // after it.
    MKRX_Fixture::TearDown();
    m_Application.reset();
  }

  // The quit Apple event, sent to the program itself as the system sends it.
  static void SendQuitEvent() {
    // Sent to the current process with a reply awaited, so the quit handler has already run when
    // this returns. The reply's status is not looked at.
    ProcessSerialNumber const self = {0, kCurrentProcess};
    UMAC_AutoAEDescriptor const target(typeProcessSerialNumber, &self, sizeof self);
    UMAC_AutoAEDescriptor event(kCoreEventClass, kAEQuitApplication, &target.Get(),
                                kAutoGenerateReturnID, kAnyTransactionID);
    UMAC_AutoAEDescriptor reply;
    AESend(&event.Get(), &reply.Get(), kAEWaitReply, kAENormalPriority, kAEDefaultTimeout, nullptr,
           nullptr);
  }

  std::unique_ptr<MKRX_Application> m_Application;
  std::vector<std::string> m_Sample;
};

TEST_F(MKRX_CommandsTest, IgnoredFilesAreCountedInOneAlertBeforeTheWindowsOpen) {
  UMAC_AutoAEDescriptor list(nullptr, 0, false);
  // One valid plate and two text files. A single caution alert counts the two ignored files, and a
  // window still opens for the one plate of sheet 1's front.
  AppendFile(list, m_Sample[0]);  // one separation of sheet 1's front
  AppendFile(list, MKRX_WriteTextFile(FilesFolder() / "notes.krx"));
  AppendFile(list, MKRX_WriteTextFile(FilesFolder() / "readme.tif"));
  EXPECT_EQ(noErr, SendOpenDocuments(list));
  ASSERT_EQ(1, StandIn_AlertCount());
  EXPECT_EQ(kAlertCautionAlert, StandIn_LastAlert().type);
  EXPECT_EQ("2 files were ignored.", StandIn_LastAlert().message);
  EXPECT_EQ("They are not valid preview files.", StandIn_LastAlert().explanation);
  // Exactly one sheet window, titled with the job, signature 1, sheet 1 and the front.
  EXPECT_EQ((std::vector<std::string>{
                std::string(SampleJob::kTitle) +
                " \xE2\x80\xA2 Signature 1 \xE2\x80\xA2 Sheet 1 \xE2\x80\xA2 Front"}),
            SheetWindowTitles());
  EXPECT_EQ(1, MKRX_SheetWindowManager::GetWindowCountTotal());
}

TEST_F(MKRX_CommandsTest, AnEventOfInvalidFilesOpensNoWindow) {
  UMAC_AutoAEDescriptor list(nullptr, 0, false);
  // With only invalid files, the alert uses the singular wording and no window opens.
  AppendFile(list, MKRX_WriteTextFile(FilesFolder() / "notes.krx"));
  EXPECT_EQ(noErr, SendOpenDocuments(list));
  EXPECT_EQ(1, StandIn_AlertCount());
  EXPECT_EQ("One file was ignored.", StandIn_LastAlert().message);
  EXPECT_EQ("It is not a valid preview file.", StandIn_LastAlert().explanation);
  EXPECT_EQ(0, MKRX_SheetWindowManager::GetWindowCountTotal());
}

TEST_F(MKRX_CommandsTest, AnItemThatNamesNoFileIsIgnored) {
  UMAC_AutoAEDescriptor list(nullptr, 0, false);
  const char text[] = "not a file";
  // A text item, which is not a file reference, counts as one ignored file. The kInks front plates
  // of sheet 1 still open one window.
  AEPutPtr(&list.Get(), 0, typeChar, text, sizeof text - 1);
  for (std::size_t i = 0; i < SampleJob::kInks; ++i)
    AppendFile(list, m_Sample[i]);  // the front of sheet 1
  EXPECT_EQ(noErr, SendOpenDocuments(list));
  EXPECT_EQ(1, StandIn_AlertCount());
  EXPECT_EQ("One file was ignored.", StandIn_LastAlert().message);
  EXPECT_EQ(1, MKRX_SheetWindowManager::GetWindowCountTotal());
}

// Items that cannot be opened, each beside the whole front of sheet 1: every one is counted in
// the alert, and the good files still open.
TEST_F(MKRX_CommandsTest, AnItemThatCannotBeOpenedCostsOnlyItself) {
  struct BadItem {
    char const* what;
    std::function<void(UMAC_AutoAEDescriptor&, std::filesystem::path const&)> append;
  };
  // Each entry appends one item that cannot be opened: a deleted file, a moved file, a reference
  // that names no file, or a FIFO. The test calls it twice, so every case expects two ignored
  // items.
  BadItem const badItems[] = {
      {"a reference whose file was deleted",
       [](UMAC_AutoAEDescriptor& list, std::filesystem::path const& folder) {
         std::string const gone = MKRX_WriteTextFile(folder / "gone.krx");
         AppendFile(list, gone);
         std::filesystem::remove(gone);
       }},
      {"a reference whose file was moved",
       [](UMAC_AutoAEDescriptor& list, std::filesystem::path const& folder) {
         std::string const moved = MKRX_WriteTextFile(folder / "moved.krx");
         AppendFile(list, moved);
         std::filesystem::rename(moved, folder / "moved-away.krx");
       }},
      {"random bytes as a reference",
       [](UMAC_AutoAEDescriptor& list, std::filesystem::path const&) {
         FSRef ref;
         // A fixed byte pattern fills the reference, so it names no file.
         for (std::size_t i = 0; i < sizeof ref.hidden; ++i)
           ref.hidden[i] = static_cast<UInt8>(i * 37 + 11);
         AEPutPtr(&list.Get(), 0, typeFSRef, &ref, sizeof ref);
       }},
      {"a FIFO", [](UMAC_AutoAEDescriptor& list, std::filesystem::path const& folder) {
         AppendFile(list, MKRX_MakeFifo(folder / "pipe.krx"));
       }}};
  for (BadItem const& bad : badItems) {
    SCOPED_TRACE(bad.what);
    StandIn_AlertsReset();
    // Each round starts with no windows and an empty folder, so the expected single window belongs
    // to this round.
    MKRX_SheetWindowManager::CloseAll();
    std::filesystem::path const folder = FilesFolder() / "bad-items";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "first");
    std::filesystem::create_directories(folder / "second");
    UMAC_AutoAEDescriptor list(nullptr, 0, false);
    // The bad item appears before and after the kInks front plates, so skipping a bad item must
    // not stop the good files that follow it.
    bad.append(list, folder / "first");
    for (std::size_t i = 0; i < SampleJob::kInks; ++i)
      AppendFile(list, m_Sample[i]);
    bad.append(list, folder / "second");
    EXPECT_EQ(noErr, SendOpenDocuments(list));
    EXPECT_EQ(1, StandIn_AlertCount());
    EXPECT_EQ("2 files were ignored.", StandIn_LastAlert().message);
    EXPECT_EQ(1, MKRX_SheetWindowManager::GetWindowCountTotal());
  }
}

TEST_F(MKRX_CommandsTest, AboutWithOptionShowsTheDialogAndHidesTheWindow) {
  // Without the option key the About window appears. With optionKey the dialog shows instead and
  // the window hides. A plain About after that reuses the same window object and hides the dialog.
  m_Application->ShowAboutDialog(0);
  ASSERT_NE(nullptr, m_Application->GetAboutWindow());
  EXPECT_TRUE(m_Application->GetAboutWindow()->IsVisible());
  EXPECT_EQ(nullptr, m_Application->GetAboutDialog());

  m_Application->ShowAboutDialog(optionKey);
  ASSERT_NE(nullptr, m_Application->GetAboutDialog());
  EXPECT_TRUE(m_Application->GetAboutDialog()->IsVisible());
  EXPECT_FALSE(m_Application->GetAboutWindow()->IsVisible());

  MKRX_AboutWindow* const window = m_Application->GetAboutWindow();
  m_Application->ShowAboutDialog(0);
  EXPECT_EQ(window, m_Application->GetAboutWindow());  // made once, reused
  EXPECT_TRUE(window->IsVisible());
  EXPECT_FALSE(m_Application->GetAboutDialog()->IsVisible());
}

TEST_F(MKRX_CommandsTest, ASecondPreferencesCommandBringsTheOpenDialogForward) {
  // The navigation palette is shown first, so the test can see the dialog hide it.
  MKRX_PaletteManager::RevealPalettes();
  MKRX_PaletteManager::ShowNavigationPalette();
  m_Application->ShowPreferencesDialog();
  MKRX_PreferencesDialog* const dialog = MKRX_PreferencesDialog::OpenDialog();
  ASSERT_NE(nullptr, dialog);
  EXPECT_TRUE(dialog->IsVisible());
  EXPECT_FALSE(MKRX_PaletteManager::NavigationPaletteVisible());  // dialogs hide the palettes
  // While the dialog is in front only closing is offered.
  EXPECT_FALSE(MenuCommandEnabled(kPreferencesCommand));
  EXPECT_FALSE(MenuCommandEnabled(kQuitCommand));

  // Another document window is brought to the front. A second Preferences command then brings the
  // existing dialog back to the front instead of opening another.
  Rect const bounds = {100, 100, 300, 400};
  WindowRef other = nullptr;
  ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, 0, &bounds, &other));
  ShowWindow(other);
  SelectWindow(other);
  m_Application->ShowPreferencesDialog();
  EXPECT_EQ(dialog, MKRX_PreferencesDialog::OpenDialog());  // the same one, in front again
  EXPECT_EQ(dialog->GetSysWindow(), FrontWindow());
  // Once the close has run to idle, OpenDialog returns null again.
  dialog->Close();
  StandIn_RunUntilIdle();
  EXPECT_EQ(nullptr, MKRX_PreferencesDialog::OpenDialog());
  DisposeWindow(other);
}

TEST_F(MKRX_CommandsTest, EachInkCoverageCommandOpensANewDialogThatOffersOnlyAbout) {
  MKRX_PaletteManager::RevealPalettes();
  MKRX_PaletteManager::ShowNavigationPalette();
  m_Application->ShowInkCoverageWindow();
  // Two commands give two distinct front windows, each with its dialog object stored in a window
  // property under the program's signature.
  WindowRef const first = FrontWindow();
  m_Application->ShowInkCoverageWindow();
  WindowRef const second = FrontWindow();
  EXPECT_NE(first, second);
  for (WindowRef window : {first, second}) {
    MKRX_InkCoverageDialog* dialog = nullptr;
    EXPECT_EQ(noErr,
              GetWindowProperty(window, PPx::Signature::Get(), 0x49437644, sizeof dialog, nullptr,
                                &dialog));  // 'ICvD'
    EXPECT_NE(nullptr, dialog);
  }
  EXPECT_FALSE(MKRX_PaletteManager::NavigationPaletteVisible());
  // While either dialog is in front, About stays enabled while Preferences and 'ISvr' are
  // disabled; the palettes are hidden.
  EXPECT_TRUE(MenuCommandEnabled(kAboutCommand));
  EXPECT_FALSE(MenuCommandEnabled(kPreferencesCommand));
  EXPECT_FALSE(MenuCommandEnabled(0x49537672u));  // 'ISvr'
  // Both dialogs are closed and run to idle, so no window outlives the test.
  for (WindowRef window : {first, second})
    PPXA::Window::GetWindowObject(window)->Close();
  StandIn_RunUntilIdle();
}

// A job browser whose window cannot be made from its nib: the program goes on with an alert,
// and the next command makes the browser.
TEST_F(MKRX_CommandsTest, AJobBrowserThatCannotBeMadeIsReportedAndTriedAgainNextTime) {
  constexpr MenuCommand kJobBrowserCommand = 0x534A4272;  // 'SJBr'
  MenuRef menu = nullptr;
  MenuItemIndex item = 0;
  ASSERT_EQ(noErr, GetIndMenuItemWithCommandID(nullptr, kJobBrowserCommand, 1, &menu, &item));
  StandIn_NavReset();
  // The next window-from-nib creation fails. The job browser command then shows one caution alert
  // and leaves no browser.
  StandIn_FailNext("CreateWindowFromNib", -108);
  StandIn_ChooseMenuItem(menu, item);
  StandIn_RunUntilIdle();
  EXPECT_EQ(nullptr, m_Application->GetRegistryWindow());
  ASSERT_EQ(1, StandIn_AlertCount());
  EXPECT_EQ(kAlertCautionAlert, StandIn_LastAlert().type);
  EXPECT_EQ("The window cannot be opened.", StandIn_LastAlert().message);

  // The browser asks for its folder on a sheet; the user cancels it.
  MacModalInput user;
  StandIn_NavWindow asked;
  user.LookAtFileDialog(&asked).Escape();
  StandIn_ChooseMenuItem(menu, item);
  RunApplicationEventLoop();  // the sheet takes the input from the loop
  ASSERT_NE(nullptr, m_Application->GetRegistryWindow());
  EXPECT_TRUE(m_Application->GetRegistryWindow()->IsVisible());
  EXPECT_NE(nullptr, asked.window);
  EXPECT_EQ(StandIn_NavKind::ChooseFolder, StandIn_NavLastDialogTexts().kind);
  EXPECT_EQ(1, StandIn_AlertCount());
  StandIn_NavReset();
}

TEST_F(MKRX_CommandsTest, ASecondJobBrowserCommandOnlyBringsItToTheFront) {
  StandIn_NavReset();
  StandIn_CallsReset();
  MacModalInput user;
  // The Escape is queued up front for the folder sheet the browser opens when it is first made.
  user.Escape();
  m_Application->ShowRegistryWindow();
  MKRX_RegistryWindow* const browser = m_Application->GetRegistryWindow();
  ASSERT_NE(nullptr, browser);
  browser->Hide();
  // The second command shows the hidden browser again without making a new one. The choose-folder
  // dialog is created only once, by the first command.
  m_Application->ShowRegistryWindow();
  EXPECT_EQ(browser, m_Application->GetRegistryWindow());  // made once, shown again
  EXPECT_TRUE(browser->IsVisible());
  RunApplicationEventLoop();  // the folder dialog's sheet: cancelled
  EXPECT_EQ(1, StandIn_CallCount("NavCreateChooseFolderDialog"));
  EXPECT_TRUE(StandIn_NavLastDialogTexts().kind == StandIn_NavKind::ChooseFolder);
  StandIn_RecordCalls(false);
  StandIn_NavReset();
}

TEST_F(MKRX_CommandsTest, TheOpenCommandsDialogIsBoundToNoSheetAndHidesThePalettes) {
  MKRX_PaletteManager::RevealPalettes();
  MKRX_PaletteManager::ShowNavigationPalette();
  // The open command's dialog is bound to no window and no sheet, carries the "Open Preview Files"
  // title, and conceals the palettes.
  m_Application->ShowAddFilesDialog();
  EXPECT_TRUE(MKRX_PaletteManager::PalettesConcealed());
  EXPECT_FALSE(MKRX_PaletteManager::NavigationPaletteVisible());
  WindowRef const front = GetFrontWindowOfClass(kDocumentWindowClass, true);
  MKRX_AddFileDialog* dialog = MKRX_AddFileDialog::GetObject(front);
  ASSERT_NE(nullptr, dialog);
  EXPECT_TRUE(dialog->IsVisible());
  EXPECT_EQ(nullptr, dialog->GetSheetWindow());
  EXPECT_EQ(nullptr, dialog->GetSheet());
  CFStringRef title = nullptr;
  CopyWindowTitleAsCFString(front, &title);
  EXPECT_EQ("Open Preview Files", MKRX_Text(title));
  if (title)
    CFRelease(title);
  dialog->Close();  // it owns itself: the close deletes it
  StandIn_RunUntilIdle();
  EXPECT_EQ(nullptr,
            MKRX_AddFileDialog::GetObject(GetFrontWindowOfClass(kDocumentWindowClass, true)));
}

TEST_F(MKRX_CommandsTest, TheApplicationsMenuItemsAreEnabledWithoutAWindow) {
  // With no window open, every listed application command is enabled, including the four whose
  // character forms the trailing comment gives.
  for (MenuCommand command : {kQuitCommand, kAboutCommand, kPreferencesCommand, 0x436C7245u,
                              0x6F70656Eu, 0x534A4272u, 0x49537672u})
    EXPECT_TRUE(MenuCommandEnabled(command)) << command;  // 'ClrE', 'open', 'SJBr', 'ISvr' last
}

TEST_F(MKRX_CommandsTest, EachColourEditorCommandOpensANewEditorInFront) {
  MKRX_PaletteManager::RevealPalettes();
  MKRX_PaletteManager::ShowNavigationPalette();
  MenuRef menu = nullptr;
  MenuItemIndex item = 0;
  ASSERT_EQ(noErr, GetIndMenuItemWithCommandID(nullptr, 0x436C7245, 1, &menu, &item));  // 'ClrE'
  std::vector<MKRX_EditColorDialog*> editors;
  for (int i = 0; i < 2; ++i) {
    // The menu item is disabled while an editor is in front: the second comes by the call.
    if (i == 0) {
      StandIn_ChooseMenuItem(menu, item);
      StandIn_RunUntilIdle();
    } else {
      m_Application->ShowColorEditorDialog();
    }
    MKRX_EditColorDialog* const editor = MKRX_EditColorDialog::GetObject(FrontWindow());
    ASSERT_NE(nullptr, editor) << i;
    EXPECT_TRUE(editor->IsVisible());
    editors.push_back(editor);
  }
  // Each command makes a distinct editor. The editors conceal the palettes and leave About as the
  // only enabled command among those checked.
  EXPECT_NE(editors[0], editors[1]);
  EXPECT_TRUE(MKRX_PaletteManager::PalettesConcealed());
  EXPECT_FALSE(MKRX_PaletteManager::NavigationPaletteVisible());
  // While an editor is in front only About is offered.
  EXPECT_TRUE(MenuCommandEnabled(kAboutCommand));
  EXPECT_FALSE(MenuCommandEnabled(kPreferencesCommand));
  EXPECT_FALSE(MenuCommandEnabled(0x436C7245));
  // Both editors are closed and run to idle, after which none is found at the front.
  for (MKRX_EditColorDialog* editor : editors)
    editor->Close();
  StandIn_RunUntilIdle();
  EXPECT_EQ(nullptr, MKRX_EditColorDialog::GetObject(FrontWindow()));
}

TEST_F(MKRX_CommandsTest, QuittingStopsAnInkCoverageComputationAndWaitsForIt) {
  m_Application->ShowInkCoverageWindow();
  WindowRef const window = FrontWindow();
  MKRX_InkCoverageDialog* dialog = nullptr;
  ASSERT_EQ(noErr, GetWindowProperty(window, PPx::Signature::Get(), 0x49437644, sizeof dialog,
                                     nullptr, &dialog));  // 'ICvD'
  GFIL_FileSpecVector plates;
  // Every sample plate is listed, so the computation has work to do. Tasks are held, so it is
  // still running when the quit arrives.
  for (std::string const& path : m_Sample)
    plates.push_back(PreviewFixture::SpecFromPath(path));
  dialog->ProcessPreviewFileList(plates);
  StandIn_MPHoldTasks(true);
  dialog->OnCalculateNowButtonClicked(UCTL_ControlClickedMessage(0x43616C63, 0));  // 'Calc'
  ASSERT_TRUE(dialog->IsComputing());
  {
    // The release object is scoped around the quit and built on the dialog's stop flag. Once
    // SendQuitEvent returns, the flag is set, no task is running and a quit has been requested.
    MKRX_HeldTaskRelease const release(dialog->GetProgress().stop);
    SendQuitEvent();
    // The quit itself stopped the task and saw it end: nothing runs on without a window.
    EXPECT_TRUE(dialog->GetProgress().stop.load());
    EXPECT_EQ(0, StandIn_MPRunningTaskCount());
    EXPECT_TRUE(StandIn_QuitRequested());
  }
  PPXA::Window::GetWindowObject(window)->Close();
  StandIn_RunUntilIdle();
}

TEST_F(MKRX_CommandsTest, TheQuitEventAndTheQuitItemSaveThePalettesAndEndTheLoop) {
  SendQuitEvent();
  // The palettes' places were saved with the preferences.
  EXPECT_TRUE(PreferenceStored(CFSTR("MKRX_NavigationWindowBounds")));
  EXPECT_TRUE(StandIn_QuitRequested());

  // The stored bounds are removed and synchronized, so finding them again after the Quit menu item
  // shows that the item saved them as well.
  CFPreferencesSetAppValue(CFSTR("MKRX_NavigationWindowBounds"), nullptr,
                           kCFPreferencesCurrentApplication);
  CFPreferencesAppSynchronize(kCFPreferencesCurrentApplication);
  ASSERT_FALSE(PreferenceStored(CFSTR("MKRX_NavigationWindowBounds")));
  StandIn_EventsReset();
  MenuRef menu = nullptr;
  MenuItemIndex item = 0;
  ASSERT_EQ(noErr, GetIndMenuItemWithCommandID(nullptr, kQuitCommand, 1, &menu, &item));
  StandIn_ChooseMenuItem(menu, item);
  StandIn_RunUntilIdle();
  EXPECT_TRUE(PreferenceStored(CFSTR("MKRX_NavigationWindowBounds")));
  EXPECT_TRUE(StandIn_QuitRequested());
  // The save wrote the preferences.
  StandIn_CFPreferencesForget();
  CFPropertyListRef const stored =
      CFPreferencesCopyAppValue(CFSTR("MKRX_ShowSplashScreen"), kCFPreferencesCurrentApplication);
  EXPECT_NE(nullptr, stored);
  if (stored)
    CFRelease(stored);
}

}  // namespace

namespace {

TEST_F(MKRX_ApplicationTest, AFactoryResetGivesInksTheDefaultSpotColourAgain) {
  MKRX_Application application;
  application.Initialize();
  struct Case {
    UInt32 keys;
    long answer;
    bool reset;
  };
  // Each case gives the modifiers held during the check, the button the script presses (Return for
  // 1, Escape otherwise) and whether the colour resets. An alert appears only when both Command
  // and Option are held. With Shift added, the script escapes the alert and nothing is reset.
  const Case cases[] = {{cmdKey | optionKey, 1, true},
                        {cmdKey | optionKey | shiftKey, 2, false},
                        {cmdKey, 1, false},
                        {optionKey, 1, false}};
  for (Case const& c : cases) {
    StandIn_AlertsReset();
    // The preference and the ink colour are both set to the marker first, so a reset shows up as
    // 153,153,153.
    IMPN_Preferences::sm_DefaultSpotColor = IMPN_RGBColor8(1, 2, 3);
    MKRX_Application::ApplyDefaultSpotColor();
    StandIn_SetKeyModifiers(c.keys);
    MacModalInput user;
    if (c.answer == kAlertStdAlertOKButton)
      user.Return();
    else
      user.Escape();
    MKRX_SplashWindow::CheckForFactoryReset();
    // Modifiers and any unused script input are cleared, so the next case starts with neither.
    StandIn_SetKeyModifiers(0);
    StandIn_ScriptInputClear();
    EXPECT_EQ((c.keys & cmdKey) && (c.keys & optionKey) ? 1 : 0, StandIn_AlertCount()) << c.keys;
    EXPECT_EQ(c.reset ? IMPN_RGBColor8(153, 153, 153) : IMPN_RGBColor8(1, 2, 3),
              IMPN_Ink::sm_DefaultColor)
        << c.keys;
  }
}

}  // namespace

namespace {

TEST_F(MKRX_ApplicationTest, ThePalettesAreMadeFromTheirNibsAndStartHidden) {
  MKRX_Application application;
  application.Initialize();
  PPXA::Window* const palettes[] = {MKRX_PaletteManager::GetNavigationWindow(),
                                    MKRX_PaletteManager::GetSeparationWindow(),
                                    MKRX_PaletteManager::GetMeasurementWindow()};
  const char* const titles[] = {"Navigation", "Separations", "Measurement"};
  // After start-up, each of the three palettes exists, is hidden and carries the title from its
  // nib.
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(nullptr, palettes[i]) << titles[i];
    EXPECT_FALSE(palettes[i]->IsVisible()) << titles[i];
    CFStringRef title = nullptr;
    CopyWindowTitleAsCFString(palettes[i]->GetSysWindow(), &title);
    EXPECT_EQ(titles[i], MKRX_Text(title));
    if (title)
      CFRelease(title);
  }
}

}  // namespace
