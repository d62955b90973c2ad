// The colour types use names that windows.h makes macros of: they are read first.
#include "IMPN/IMPN_ColorDBFile.h"
#include "IMPN/IMPN_ColorDatabase.h"

#include "GLIB/GLIB_String.h"
#include "WKRX/WKRX_Application.h"
#include "WKRX/WKRX_System.h"
#include "support/WKRX_ShellTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A missing path gives INVALID_FILE_ATTRIBUTES, which has every bit set, including the directory
// bit, so it must be ruled out before the bit test.
bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

class WKRXColorDatabases : public testing::Test {
protected:
  // USERPROFILE is saved here because every test changes it. Forget clears the statics so paths
  // and colours loaded by an earlier test cannot satisfy this one.
  void SetUp() override {
    wchar_t profile[MAX_PATH] = {};
    m_HadProfile = GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH) > 0;
    m_Profile = profile;
    Forget();
  }
  void TearDown() override {
    // Passing nullptr deletes the variable, so a profile that was absent before the test is absent
    // again, not set to an empty string.
    SetEnvironmentVariableW(L"USERPROFILE", m_HadProfile ? m_Profile.c_str() : nullptr);
    Forget();
  }

  // Clears every static that LoadColorDatabases fills. The round-trip tests call it between loads
  // so the second load behaves like a fresh start of the program.
  static void Forget() {
    IMPN_ColorDatabase::sm_CustomColorFilePath.clear();
    IMPN_ColorDatabase::sm_PantoneColorFilePath.clear();
    IMPN_ColorDatabase::sm_CustomColorMap.clear();
    IMPN_ColorDatabase::sm_PantoneColorMap.clear();
  }

  // With USERPROFILE set to m_Folder.Path(), this is the folder the first start is expected to
  // create.
  std::wstring UserFolder() const {
    return m_Folder.Path() + L"Application Data\\Nolt\\Orvendal System";
  }

  WKRX_TestFolder m_Folder;
  bool m_HadProfile = false;
  std::wstring m_Profile;
};

// The Pantone file is looked for beside the program, however the program was started.
TEST_F(WKRXColorDatabases, WithoutAProfileThereAreNoCustomColours) {
  // Removing the variable entirely leaves the Pantone path unaffected and sets no custom path.
  SetEnvironmentVariableW(L"USERPROFILE", nullptr);
  WKRX_Application::LoadColorDatabases();
  EXPECT_EQ(IMPN_ColorDatabase::sm_PantoneColorFilePath,
            GLIB_WToNString(WKRX_ProgramFolder() + L"Pantone.colordb"));
  EXPECT_TRUE(IMPN_ColorDatabase::sm_CustomColorFilePath.empty());
}

// The empty database made at the first start is the one later custom colours are saved to.
TEST_F(WKRXColorDatabases, TheFirstStartMakesTheFoldersAndADatabaseThatKeepsColours) {
  SetEnvironmentVariableW(L"USERPROFILE", m_Folder.Path().c_str());
  WKRX_Application::LoadColorDatabases();
  EXPECT_TRUE(IsFolder(UserFolder()));
  const std::string path = GLIB_WToNString(UserFolder() + L"\\Custom.colordb");
  EXPECT_EQ(IMPN_ColorDatabase::sm_CustomColorFilePath, path);
  EXPECT_TRUE(IMPN_ColorDatabase::sm_CustomColorMap.empty());

  // The saved file is read back by a separate IMPN_ColorDBFile rather than through the static map,
  // so the check covers what is on disk.
  IMPN_RGBColor8 colour(10, 20, 30);
  IMPN_ColorDatabase::InsertCustomColor(colour, "House Teal");
  EXPECT_EQ(IMPN_ColorDatabase::SaveCustomColors(), kIMPN_ColorFileSaved);
  IMPN_ColorMap reloaded;
  EXPECT_TRUE(IMPN_ColorDBFile(path).LoadColors(reloaded));
  EXPECT_EQ(reloaded.count("House Teal"), 1u);

  // The next start reads it.
  Forget();
  WKRX_Application::LoadColorDatabases();
  EXPECT_EQ(IMPN_ColorDatabase::sm_CustomColorMap.count("House Teal"), 1u);
}

// A profile folder named in letters the code page cannot hold: the databases are reached by the
// folder's short name, and the user's colours are kept there and read again.
class WKRXColorDatabasesForeignProfile : public WKRXColorDatabases,
                                         public testing::WithParamInterface<const wchar_t*> {};

TEST_P(WKRXColorDatabasesForeignProfile, KeepsAndReadsTheUsersColours) {
  // The test makes sense only if the name cannot be written in the active ANSI code page. Passing
  // a null buffer only measures the conversion but still sets lost, and WC_NO_BEST_FIT_CHARS stops
  // a look-alike character from counting as held. On a code page that holds the name, the test
  // stops instead of passing for nothing.
  const std::wstring name = GetParam();
  BOOL lost = FALSE;
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.c_str(), -1, nullptr, 0, nullptr, &lost);
  ASSERT_TRUE(lost) << "code page " << GetACP() << " holds the name";
  const std::wstring profile = m_Folder.Path() + name;
  ASSERT_TRUE(CreateDirectoryW(profile.c_str(), nullptr));
  SetEnvironmentVariableW(L"USERPROFILE", profile.c_str());
  const std::wstring database =
      profile + L"\\Application Data\\Nolt\\Orvendal System\\Custom.colordb";

  WKRX_Application::LoadColorDatabases();
  // A missing file also fails here, because INVALID_FILE_ATTRIBUTES has the directory bit set; so
  // this checks that a file, not a folder, exists at the wide path.
  EXPECT_EQ(GetFileAttributesW(database.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  ASSERT_FALSE(IMPN_ColorDatabase::sm_CustomColorFilePath.empty());
  // Characters the code page lacks come out of a narrow conversion as '?', so a path containing
  // one would name no real file.
  EXPECT_EQ(IMPN_ColorDatabase::sm_CustomColorFilePath.find('?'), std::string::npos);
  IMPN_RGBColor8 colour(10, 20, 30);
  IMPN_ColorDatabase::InsertCustomColor(colour, "House Teal");
  EXPECT_EQ(IMPN_ColorDatabase::SaveCustomColors(), kIMPN_ColorFileSaved);

  Forget();
  WKRX_Application::LoadColorDatabases();
  EXPECT_EQ(IMPN_ColorDatabase::sm_CustomColorMap.count("House Teal"), 1u);
  // The size is read through the wide path, so the file written through the narrow path must be
  // this same file. Only the low word of the size is compared.
  WIN32_FILE_ATTRIBUTE_DATA saved = {};
  ASSERT_TRUE(GetFileAttributesExW(database.c_str(), GetFileExInfoStandard, &saved));
  EXPECT_GT(saved.nFileSizeLow, 12u);
}

// Two names in non-Latin scripts; the second also contains a space.
INSTANTIATE_TEST_SUITE_P(Names, WKRXColorDatabasesForeignProfile,
                         testing::Values(L"\u03a7\u03c1\u03ae\u03c3\u03c4\u03b7\u03c2",
                                         L"\u7528\u6237 \u6587\u4ef6"));

// A profile that cannot take the folder costs the custom colours, not the program.
TEST_F(WKRXColorDatabases, AUserFolderThatCannotBeMadeLeavesNoCustomDatabase) {
  // A file called Application Data takes the place of the folder, so the folder cannot be created
  // under it.
  m_Folder.Write(L"Application Data", "a file where the folder should be");
  SetEnvironmentVariableW(L"USERPROFILE", m_Folder.Path().c_str());
  EXPECT_NO_THROW(WKRX_Application::LoadColorDatabases());
  EXPECT_TRUE(IMPN_ColorDatabase::sm_CustomColorFilePath.empty());
  EXPECT_FALSE(IMPN_ColorDatabase::sm_PantoneColorFilePath.empty());
}

TEST_F(WKRXColorDatabases, AProfileOnAMissingDriveLeavesNoCustomDatabase) {
  // The profile is placed on drive Q:, which this test takes to be absent; loading must still
  // return normally and set no custom path.
  SetEnvironmentVariableW(L"USERPROFILE", L"Q:\\Nobody");
  EXPECT_NO_THROW(WKRX_Application::LoadColorDatabases());
  EXPECT_TRUE(IMPN_ColorDatabase::sm_CustomColorFilePath.empty());
}

}  // namespace
