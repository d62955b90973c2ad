/*
 * Tests CSystemLibrary, which loads a DLL by name and hands out typed function pointers through
 * Proc, reporting failures to the log that the GuardCapturingTest fixture collects in sm_Logged. A
 * missing library logs one error and then gives null for any lookup. A library in the system
 * folder gives working functions and names a missing one in its log line. A library found only in
 * the current directory is not loaded.
 */
#include <gtest/gtest.h>

#include <string>

#include <atlsyslib.h>

#include "AtlTestSupport.h"

namespace {

using SystemLibraryTest = GuardCapturingTest;
using ExtendedErrorFn = DWORD(WINAPI*)();

TEST_F(SystemLibraryTest, MissingLibraryIsLoggedOnceAndGivesNoFunctions) {
  const ATL::CSystemLibrary library(L"no-such-library-here.dll");
  EXPECT_FALSE(library.IsLoaded());
  // A lookup on an unloaded library returns null without logging again; the size check below
  // counts the load failure alone.
  EXPECT_EQ(library.Proc<ExtendedErrorFn>("CommDlgExtendedError"), nullptr);
  ASSERT_EQ(sm_Logged.size(), 1u);
  EXPECT_EQ(sm_Logged[0].m_Severity, GLIB_SEVERITY_ERROR);
  EXPECT_NE(sm_Logged[0].m_Text.find(L"no-such-library-here.dll could not be loaded"),
            std::wstring::npos);
}

TEST_F(SystemLibraryTest, LibraryOfTheSystemFolderGivesItsFunctionsAndNamesAMissingOne) {
  const ATL::CSystemLibrary library(L"comdlg32.dll");
  ASSERT_TRUE(library.IsLoaded());
  const auto extendedError = library.Proc<ExtendedErrorFn>("CommDlgExtendedError");
  ASSERT_NE(extendedError, nullptr);
  // CommDlgExtendedError returns zero when no common dialog has failed, so calling it proves the
  // pointer reaches that function.
  EXPECT_EQ(extendedError(), 0u);
  EXPECT_TRUE(sm_Logged.empty());
  EXPECT_EQ(library.Proc<ExtendedErrorFn>("NoSuchFunction"), nullptr);
  ASSERT_EQ(sm_Logged.size(), 1u);
  EXPECT_EQ(sm_Logged[0].m_Text, L"comdlg32.dll has no function NoSuchFunction");
}

// A library of that name in the current folder is never taken.
TEST_F(SystemLibraryTest, CurrentFolderIsNotSearched) {
  wchar_t program[MAX_PATH] = {};
  ASSERT_GT(::GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
  std::wstring folder(program);
  // Erasing from the last separator drops the file name and leaves the program's folder.
  folder.erase(folder.find_last_of(L"\\/"));
  wchar_t previous[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, previous);
  // The directory is restored right after construction, before any check can end the test.
  ASSERT_TRUE(::SetCurrentDirectoryW(folder.c_str()));
  // Beside the test program, not in the system folder.
  const ATL::CSystemLibrary library(L"AtlTestStrings.dll");
  ::SetCurrentDirectoryW(previous);
  EXPECT_FALSE(library.IsLoaded());
}

}  // namespace
