/*
 * Tests the program's startup: choosing the language library for a locale, loading it from the
 * program folder so its texts and unit abbreviations replace the English ones, and what Run does
 * on an old system, on a second start, on a failing step and over a full run to Exit. Most tests
 * set the fixture's locale, system check, command line or help filter, call WKRX_Startup, then
 * read back the recorded message boxes, help commands and messages offered to help. TearDown
 * reloads English after each test so the next one starts from the program's own resources.
 * Command-line names are also checked being made full against the current folder.
 */
#include "WKRX/WKRX_Startup.h"

#include "CKRX/CKRX_FormatNumber.h"
#include "GLIB/GLIB_Exception.h"
#include "IMPN/IMPN_Ink.h"
#include "IMPN/IMPN_Preferences.h"
#include "UWIN/UWIN_SingleInstance.h"
#include "USTR/USTR_LocalizedString.h"
#include "WKRX/WKRX_Application.h"
#include "WKRX/WKRX_CommandIds.h"
#include "support/WKRX_ShellTest.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One locale and the library file it must map to; an empty file means no library is used for that
// locale.
struct LibraryCase {
  const wchar_t* m_Language;
  const wchar_t* m_Country;
  const wchar_t* m_File;
};

class WKRXStartupLanguage : public testing::TestWithParam<LibraryCase> {};

// The cases show that the language matches in any case ("DE" gives de), that the country only
// matters for zh, where CN in any case gives zh_CN and TW gives none, and that English or unlisted
// languages name no library.
TEST_P(WKRXStartupLanguage, NamesTheLibraryOfTheUsersLanguage) {
  EXPECT_EQ(WKRX_Startup::LanguageLibraryName(GetParam().m_Language, GetParam().m_Country),
            GLIB_WString(GetParam().m_File));
}

INSTANTIATE_TEST_SUITE_P(Locales, WKRXStartupLanguage,
                         testing::Values(LibraryCase{L"de", L"DE", L"HalvorenKRX_de.dll"},
                                         LibraryCase{L"DE", L"AT", L"HalvorenKRX_de.dll"},
                                         LibraryCase{L"es", L"ES", L"HalvorenKRX_es.dll"},
                                         LibraryCase{L"fr", L"CA", L"HalvorenKRX_fr.dll"},
                                         LibraryCase{L"it", L"IT", L"HalvorenKRX_it.dll"},
                                         LibraryCase{L"ja", L"JP", L"HalvorenKRX_ja.dll"},
                                         LibraryCase{L"ru", L"RU", L"HalvorenKRX_ru.dll"},
                                         LibraryCase{L"zh", L"CN", L"HalvorenKRX_zh_CN.dll"},
                                         LibraryCase{L"zh", L"cn", L"HalvorenKRX_zh_CN.dll"},
                                         LibraryCase{L"zh", L"TW", L""},
                                         LibraryCase{L"en", L"US", L""},
                                         LibraryCase{L"nl", L"NL", L""}));

// Reads the static abbreviation table shared by all CKRX_FormatNumber objects, in table order, as
// wide strings for comparison.
std::vector<std::wstring> UnitNames() {
  CKRX_FormatNumber format;
  std::vector<std::wstring> names;
  for (const USTR_String& name : CKRX_FormatNumber::sm_UnitNameAbbrev)
    names.push_back(USTR_UStringToWString(name));
  return names;
}

// The table as it reads with no library in effect; the first entry belongs to kIMPN_Points.
const std::vector<std::wstring> kEnglishUnits = {L"pt", L"p", L"in", L"mm", L"cm"};

class WKRXStartup : public WKRX_ShellTest {
protected:
  // The resource instance is cleared before the reload, so a failed or library-less load leaves
  // the executable as the instance; the base TearDown runs only after this state is restored.
  void TearDown() override {
    // Back to the program's own texts and abbreviations.
    WKRX_Startup::Module().SetResourceInstance(nullptr);
    m_Language = L"en";
    WKRX_Startup::LoadLanguageResources(m_Folder.Path());
    WKRX_ShellTest::TearDown();
  }

  // Copies the test library built beside the test program into the fake program folder under a
  // real library name, overwriting any file already there; a failed ASSERT ends only this helper,
  // not the calling test.
  void PlaceTestLanguageAs(const std::wstring& name) {
    const std::wstring built = WKRX_ProgramFolder() + L"WKRX_TestLanguage.dll";
    ASSERT_TRUE(CopyFileW(built.c_str(), m_Folder.File(name).c_str(), FALSE)) << GetLastError();
  }

  // Temporary folder passed to LoadLanguageResources as the program folder.
  WKRX_TestFolder m_Folder;
};

// Text 10003 comes from the test library, text 10098 is absent from it and falls back to English,
// and the five unit abbreviations are replaced.
TEST_F(WKRXStartup, TheLibraryOfTheUsersLanguageReplacesTheTextsAndUnitNames) {
  PlaceTestLanguageAs(L"HalvorenKRX_de.dll");
  m_Language = L"de";
  m_Country = L"DE";
  // On success the loaded module is returned and also installed as the module's resource instance.
  const HMODULE library = WKRX_Startup::LoadLanguageResources(m_Folder.Path());
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(WKRX_Startup::Module().GetResourceInstance(), library);
  EXPECT_EQ(iUSTR_GetLocalizedWString(10003), GLIB_WString(L"Halvoren KRX (de) - "));
  // What the library lacks still reads in English.
  EXPECT_EQ(iUSTR_GetLocalizedWString(10098), GLIB_WString(L"Incompatible OS Version"));
  EXPECT_EQ(UnitNames(),
            (std::vector<std::wstring>{L"Pkt", L"P", L"Zoll", L"Millim.", L"Zentim."}));
}

TEST_F(WKRXStartup, ABrokenLibraryLeavesTheProgramInEnglish) {
  // The file starts like an executable but cannot be loaded, so the call returns null and neither
  // the resource instance nor the unit names change.
  m_Folder.Write(L"HalvorenKRX_de.dll", "MZ but nothing a loader could use");
  m_Language = L"de";
  EXPECT_EQ(WKRX_Startup::LoadLanguageResources(m_Folder.Path()), nullptr);
  EXPECT_EQ(WKRX_Startup::Module().GetResourceInstance(), GetModuleHandleW(nullptr));
  EXPECT_EQ(UnitNames(), kEnglishUnits);
}

// Only the program's folder is searched, never the current one.
TEST_F(WKRXStartup, ALibraryInTheCurrentFolderIsNotTaken) {
  // The library sits in m_Folder, which becomes the current folder, while an empty second folder
  // is given as the program folder; a null result shows the current folder is not searched as a
  // fallback.
  PlaceTestLanguageAs(L"HalvorenKRX_de.dll");
  WKRX_TestFolder programFolder;
  wchar_t previous[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, previous);
  SetCurrentDirectoryW(m_Folder.Path().c_str());
  m_Language = L"de";
  const HMODULE library = WKRX_Startup::LoadLanguageResources(programFolder.Path());
  // Put back right after the call, before any check runs.
  SetCurrentDirectoryW(previous);
  EXPECT_EQ(library, nullptr);
}

// A marker is written into the first abbreviation; if it survives, an empty language name did not
// even reset the unit table.
TEST_F(WKRXStartup, WithoutALanguageNameNothingIsSetNotEvenTheUnitNames) {
  CKRX_FormatNumber format;
  format.SetString(kIMPN_Points, USTR_WStringToUString(L"points?"));
  m_Language.clear();
  EXPECT_EQ(WKRX_Startup::LoadLanguageResources(m_Folder.Path()), nullptr);
  EXPECT_EQ(UnitNames()[0], L"points?");
}

// The single box carries exactly these texts with only the error icon, and no help command is
// recorded.
TEST_F(WKRXStartup, AnOldSystemGetsOneErrorBoxAndNoWindow) {
  m_SystemQualifies = false;
  EXPECT_EQ(WKRX_Startup::Run(), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, GLIB_WString(L"Halvoren KRX - Incompatible OS Version"));
  EXPECT_EQ(Boxes()[0].text,
            GLIB_WString(L"Sorry, Halvoren Orvendal 3.0 requires Windows 2000 SP1 or later.\r\n"
                         L"Please upgrade your operating system and restart this application."));
  EXPECT_EQ(Boxes()[0].flags, static_cast<UINT>(MB_ICONERROR));
  EXPECT_TRUE(m_HelpCommands.empty());
}

// Another instance holds the mutex but has no window yet: the arguments are lost, silently.
TEST_F(WKRXStartup, ASecondStartEndsWithoutAWordWhenTheFirstHasNoWindow) {
  // IsAlreadyRunning false confirms this object took the mutex first, so Run sees another
  // instance, finds no window to hand to and returns 0 with no box.
  UWIN_SingleInstance first(WKRX_InstanceNames::MutexName().c_str());
  ASSERT_FALSE(first.IsAlreadyRunning());
  EXPECT_EQ(WKRX_Startup::Run(), 0);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(m_HelpCommands.empty());
}

// The current folder set for a test and put back after it.
class CurrentFolderForStartup {
public:
  // Asked with no buffer, GetCurrentDirectoryW returns the length including the terminator; the
  // second call returns it without, so the second resize drops the trailing null.
  explicit CurrentFolderForStartup(const std::wstring& folder) {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    m_Previous.resize(size);
    m_Previous.resize(GetCurrentDirectoryW(size, &m_Previous[0]));
    SetCurrentDirectoryW(folder.c_str());
  }
  // Restores the folder when the test body leaves scope, including after a failed ASSERT.
  ~CurrentFolderForStartup() { SetCurrentDirectoryW(m_Previous.c_str()); }
  CurrentFolderForStartup(const CurrentFolderForStartup&) = delete;
  CurrentFolderForStartup& operator=(const CurrentFolderForStartup&) = delete;

private:
  std::wstring m_Previous;
};

// A second start names files against its own current folder: the running instance, whose
// folder is another, is handed full paths.
TEST_F(WKRXStartup, ASecondStartHandsOverItsRelativeNamesMadeFull) {
  // The running instance's window exists before the mutex is taken, so Run finds it; the relative
  // name must arrive joined to the second start's folder.
  WKRX_Application running(WKRX_Ids::kSplashImage);
  ASSERT_TRUE(running.IsWindow());
  UWIN_SingleInstance first(WKRX_InstanceNames::MutexName().c_str());
  WKRX_TestFolder second;
  const CurrentFolderForStartup folder(second.Path());
  m_CommandLine = L"HalvorenKRX.exe job\\a.krx";
  EXPECT_EQ(WKRX_Startup::Run(), 0);
  EXPECT_EQ(running.PendingFiles(),
            (std::vector<GLIB_WString>{GLIB_WString(second.File(L"job\\a.krx"))}));
  EXPECT_TRUE(Boxes().empty());
}

// One command line and the arguments expected after splitting.
struct AbsoluteCase {
  const char* m_Name;
  const wchar_t* m_CommandLine;
  // The arguments after the program's, "*" standing for the current folder with its backslash.
  std::vector<std::wstring> m_Files;
};

class WKRXStartupAbsolute : public WKRXStartup, public testing::WithParamInterface<AbsoluteCase> {};

// The program's own path is already full and must come through unchanged as the first argument.
TEST_P(WKRXStartupAbsolute, NamesAreMadeFullAgainstTheCurrentFolderAndSplitAsBefore) {
  const CurrentFolderForStartup folder(m_Folder.Path());
  const std::vector<GLIB_WString> arguments =
      WKRX_SplitCommandLine(WKRX_AbsoluteCommandLine(GetParam().m_CommandLine));
  std::vector<GLIB_WString> expected = {L"C:\\Program Files\\HalvorenKRX.exe"};
  for (const std::wstring& file : GetParam().m_Files)
    expected.push_back(file[0] == L'*' ? m_Folder.Path() + file.substr(1) : file);
  // With no file arguments the line must split exactly as it did before conversion.
  if (GetParam().m_Files.empty())
    expected = WKRX_SplitCommandLine(GetParam().m_CommandLine);
  EXPECT_EQ(arguments, expected);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, WKRXStartupAbsolute,
    testing::Values(
        AbsoluteCase{"no file", L"\"C:\\Program Files\\HalvorenKRX.exe\"", {}},
        AbsoluteCase{"relative",
                     L"\"C:\\Program Files\\HalvorenKRX.exe\" a.krx \"sub dir\\b.krx\"",
                     {L"*a.krx", L"*sub dir\\b.krx"}},
        AbsoluteCase{"full ones stay",
                     L"\"C:\\Program Files\\HalvorenKRX.exe\" C:\\jobs\\a.krx \\\\srv\\sh\\b.krx "
                     L"\"\\\\?\\C:\\jobs\\c.krx\"",
                     {L"C:\\jobs\\a.krx", L"\\\\srv\\sh\\b.krx", L"\\\\?\\C:\\jobs\\c.krx"}},
        AbsoluteCase{"parent and trailing backslash",
                     L"\"C:\\Program Files\\HalvorenKRX.exe\" sub\\..\\x.krx \"sub\\\\\"",
                     {L"*x.krx", L"*sub\\"}},
        AbsoluteCase{"unmatched quote",
                     L"\"C:\\Program Files\\HalvorenKRX.exe\" a.krx \"",
                     {L"*a.krx", L""}}),
    [](const testing::TestParamInfo<AbsoluteCase>& info) {
      // Parameter names may only hold letters, digits and underscores, so spaces become
      // underscores.
      std::string name = info.param.m_Name;
      for (char& c : name)
        c = c == ' ' ? '_' : c;
      return name;
    });

// A named throwing startup step and the box text it should produce.
struct ThrowCase {
  const char* m_Name;
  void (*m_Throw)();
  const wchar_t* m_Text;
};

class WKRXStartupThrow : public WKRXStartup, public testing::WithParamInterface<ThrowCase> {};

// Only the colour-database step is replaced; Run must catch what it throws, show one warning box
// with the message and a trailing CRLF, leave no application window, and still issue the same two
// help commands as the full run.
TEST_P(WKRXStartupThrow, AnErrorWhileStartingIsShownAndTheProgramEndsInOrder) {
  WKRX_Startup::Steps steps = WKRX_Startup::Steps::Program();
  steps.loadColorDatabases = GetParam().m_Throw;
  EXPECT_EQ(WKRX_Startup::Run(steps), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, GLIB_WString(L"Halvoren KRX - An application error has occurred."));
  EXPECT_EQ(Boxes()[0].text, GLIB_WString(GetParam().m_Text) + L"\r\n");
  EXPECT_EQ(Boxes()[0].flags, static_cast<UINT>(MB_ICONWARNING));
  EXPECT_EQ(FindWindowW(WKRX_InstanceNames::WindowClass().c_str(), nullptr), nullptr);
  EXPECT_EQ(m_HelpCommands, (std::vector<UINT>{0x1C, 0x1D}));
}

INSTANTIATE_TEST_SUITE_P(
    Errors, WKRXStartupThrow,
    testing::Values(ThrowCase{"glib",
                              [] {
                                throw GLIB_Exception(1158006, L"No folder here", __FILE__,
                                                     __LINE__);
                              },
                              L"No folder here"},
                    ThrowCase{"std", [] { throw std::runtime_error("disk gone"); }, L"disk gone"},
                    ThrowCase{"other", [] { throw 42; }, L"..."}));

// The whole run: the splash ends, the empty window opens, Exit ends the loop with 0.
TEST_F(WKRXStartup, ARunEndsWithTheLoopsCodeAfterExit) {
  // The posted Escape ends the splash and WKRX_WM_QUIT ends the loop, both queued before the loop
  // starts.
  WKRX_Startup::Steps steps = WKRX_Startup::Steps::Program();
  steps.loadColorDatabases = [] {
    const HWND application = FindWindowW(WKRX_InstanceNames::WindowClass().c_str(),
                                         WKRX_InstanceNames::WindowTitle().c_str());
    PostMessageW(application, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(application, WKRX_WM_QUIT, 0, 0);
  };
  // A value unlike any default, so equality afterwards proves Run replaced it from the loaded
  // preferences.
  IMPN_Ink::sm_DefaultColor = IMPN_RGBColor8(1, 2, 3);
  EXPECT_EQ(WKRX_Startup::Run(steps), 0);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_GT(StoredPreferenceCount(), 0);
  // Inks without a colour take the loaded default spot colour.
  EXPECT_TRUE(IMPN_Ink::sm_DefaultColor == IMPN_Preferences::sm_DefaultSpotColor);
  EXPECT_EQ(m_HelpCommands, (std::vector<UINT>{0x1C, 0x1D}));
  // After Run the message loop is no longer registered with the module.
  EXPECT_EQ(WKRX_Startup::Module().GetMessageLoop(), nullptr);
}

// The help viewer is offered each message before it is translated; one that it takes goes no
// further.
TEST_F(WKRXStartup, TheLoopOffersEachMessageToTheHelpViewerFirst) {
  // Static because the window procedure is a captureless lambda converted to a function pointer
  // and cannot capture a local; only messages from WM_USER up are recorded, ignoring system
  // traffic.
  static std::vector<UINT> sm_Dispatched;
  sm_Dispatched.clear();
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER)
      sm_Dispatched.push_back(message);
    return DefWindowProcW(window, message, wParam, lParam);
  };
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"WKRX_HelpFilterProbe";
  RegisterClassW(&windowClass);
  const HWND probe = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1,
                                     nullptr, nullptr, windowClass.hInstance, nullptr);
  ASSERT_NE(probe, nullptr);
  constexpr UINT kTaken = WM_USER + 1;
  constexpr UINT kPassed = WM_USER + 2;
  // The help viewer claims only kTaken.
  m_HelpTakes = [](const MSG& message) { return message.message == kTaken; };
  WKRX_Startup::Steps steps = WKRX_Startup::Steps::Program();
  // Both probe messages are queued ahead of Escape and quit, so the loop handles them before it
  // ends.
  steps.loadColorDatabases = [probe] {
    const HWND application = FindWindowW(WKRX_InstanceNames::WindowClass().c_str(),
                                         WKRX_InstanceNames::WindowTitle().c_str());
    PostMessageW(probe, kTaken, 0, 0);
    PostMessageW(probe, kPassed, 0, 0);
    PostMessageW(application, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(application, WKRX_WM_QUIT, 0, 0);
  };
  EXPECT_EQ(WKRX_Startup::Run(steps), 0);
  DestroyWindow(probe);
  std::vector<UINT> offered;
  // Messages for the application window are offered too, so only the probe's are kept.
  for (const MSG& message : m_OfferedToHelp)
    if (message.hwnd == probe)
      offered.push_back(message.message);
  EXPECT_EQ(offered, (std::vector<UINT>{kTaken, kPassed}));
  // kTaken was offered but never reached the window procedure; kPassed reached it.
  EXPECT_EQ(sm_Dispatched, std::vector<UINT>{kPassed});
}

}  // namespace
