#include "UMAC/UMAC_BundleUtils.h"

#include "UMAC/UMAC_Exception.h"

#include "support/UMAC_ExpectThrows.h"
#include "support/UMAC_LiveCounts.h"

#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFPreferences.h>
#include <CoreServices/Folders.h>
#include <HIServices/Processes.h>
#include <StandInTest/CoreFoundation.h>
#include <StandInTest/Files.h>
#include <StandInTest/Icons.h>
#include <StandInTest/Environment.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr OSType kSignature = 0x4E6C7432;        // 'Nlt2'
// The type under which GetIconRef finds the icon that UMAC_GetAppBundleIcon registers for
// kSignature.
constexpr OSType kApplicationIcon = 0x41707049;  // 'AppI'
constexpr OSType kAliasType = 0x61647270;        // 'adrp'

// Bundles in a fresh folder, preferences beside them; every test ends with the live counts it
// began with.
class UMAC_BundleUtilsTest : public UMAC_LiveCountsTest {
protected:
  void SetUp() override {
    StandIn_FilesReset();
    StandIn_CFReset();
    // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable array and
    // not a literal; a null result stops the test before any path is built on it.
    char folder[] = "/tmp/umac_bundle_XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(folder));
    m_Root = folder;
    m_Bundle = MakeBundle("Viewer.app");
    // Preferences are written inside the root, so the remove_all in TearDown also deletes whatever
    // a test stored.
    StandIn_SetFolder(kPreferencesFolderType, (m_Root + "/Preferences").c_str());
    StandIn_CFPreferencesForget();
    // The baseline is taken last, after the resets and after the bundle folder exists, so only
    // what the test itself creates is measured.
    UMAC_LiveCountsTest::SetUp();
  }

  void TearDown() override {
    // The main bundle keeps its Info.plist as CF objects until it is pointed elsewhere.
    StandIn_SetMainBundlePath(nullptr);
    StandIn_CFPreferencesForget();
    UMAC_LiveCountsTest::TearDown();
    StandIn_SetFolder(kPreferencesFolderType, nullptr);
    // UMAC_AppBundleIconTest points the current process at the bundle; this points it back at "/"
    // before the folder is deleted.
    StandIn_SetCurrentProcess(kSignature, "/");
    StandIn_ResetIcons();
    StandIn_FilesReset();
    StandIn_CFReset();
    std::filesystem::remove_all(m_Root);
  }

  std::string MakeBundle(std::string const& name) const {
    std::string const bundle = m_Root + "/" + name;
    std::filesystem::create_directories(bundle + "/Contents/Resources");
    return bundle;
  }

  static void WriteFile(std::string const& path, std::string const& bytes) {
    // The temporary stream writes in binary mode and is closed at the end of the statement, so the
    // file is complete before the next call reads it.
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // Info.plist holding the XML of one dictionary's entries.
  static void WriteInfo(std::string const& bundle, std::string const& entries) {
    WriteFile(bundle + "/Contents/Info.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
                  entries + "</dict></plist>");
  }

  static FSRef Ref(std::string const& path) {
    FSRef ref;
    // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions returning
    // void; after a failure the returned ref is left unset.
    EXPECT_EQ(noErr, FSPathMakeRef(reinterpret_cast<UInt8 const*>(path.c_str()), &ref, nullptr));
    return ref;
  }

  static void SetFileType(std::string const& path, OSType type) {
    FSRef const ref = Ref(path);
    FSCatalogInfo info = {};
    FileInfo finder = {};
    finder.fileType = type;
    // Only the type field of the Finder bytes is set; creator, flags and location are written as
    // zero.
    std::memcpy(info.finderInfo, &finder, sizeof finder);
    ASSERT_EQ(noErr, FSSetCatalogInfo(&ref, kFSCatInfoFinderInfo, &info));
  }

  static CFArrayRef Strings(std::vector<CFStringRef> const& texts) {
    std::vector<void const*> values(texts.begin(), texts.end());
    // The array retains each string through kCFTypeArrayCallBacks and belongs to the caller;
    // SetAppleLanguages takes over that reference.
    return CFArrayCreate(kCFAllocatorDefault, values.data(), static_cast<CFIndex>(values.size()),
                         &kCFTypeArrayCallBacks);
  }

  // Stores the value (released here) as the global "AppleLanguages"; null removes it.
  static void SetAppleLanguages(CFTypeRef value) {
    // kCFPreferencesAnyApplication stores the value in the domain shared by all applications; a
    // null value removes the key.
    CFPreferencesSetAppValue(CFSTR("AppleLanguages"), value, kCFPreferencesAnyApplication);
    if (value)
      CFRelease(value);
  }

  // A bundle made from a folder, released with the holder.
  struct MadeBundle {
    explicit MadeBundle(std::string const& path) {
      CFStringRef const text =
          CFStringCreateWithCString(kCFAllocatorDefault, path.c_str(), kCFStringEncodingUTF8);
      CFURLRef const url =
          CFURLCreateWithFileSystemPath(kCFAllocatorDefault, text, kCFURLPOSIXPathStyle, true);
      // CFBundleCreate gives null for a folder it cannot open; tests assert on it where it
      // matters, and the destructor then skips the release.
      bundle = CFBundleCreate(kCFAllocatorDefault, url);
      CFRelease(url);
      CFRelease(text);
    }
    ~MadeBundle() {
      if (bundle)
        CFRelease(bundle);
    }
    // Copying is refused so the bundle is released exactly once.
    MadeBundle(MadeBundle const&) = delete;
    MadeBundle& operator=(MadeBundle const&) = delete;
    CFBundleRef bundle = nullptr;
  };

  std::string m_Root;
  std::string m_Bundle;
};

TEST_F(UMAC_BundleUtilsTest, LanguageCodeFromLocalizationsOrAppleLanguages) {
  struct Case {
    char const* name;
    std::vector<char const*> localizations;
    std::vector<CFStringRef> appleLanguages;
    bool setAppleLanguages;
    char const* expected;
  };
  // A code of 15 bytes comes back whole, while one of 20 falls back to "en". A code outside Mac
  // Roman, an empty list and a missing preference fall back the same way. The first two cases show
  // that the preference order, not the folder order, chooses among the bundle's localisations.
  std::vector<Case> const cases = {
      {"fr preferred over de", {"de", "fr"}, {CFSTR("fr"), CFSTR("de")}, true, "fr"},
      {"de preferred over fr", {"de", "fr"}, {CFSTR("de"), CFSTR("fr")}, true, "de"},
      {"no localisations", {}, {CFSTR("fr")}, true, "fr"},
      {"empty list", {}, {}, true, "en"},
      {"no preference", {}, {}, false, "en"},
      {"15 bytes fit", {}, {CFSTR("abcdefghijklmno")}, true, "abcdefghijklmno"},
      {"20 bytes do not", {}, {CFSTR("abcdefghijklmnopqrst")}, true, "en"},
      {"not in Mac Roman", {}, {CFSTR("\u4E2D\u6587")}, true, "en"},
  };
  int index = 0;
  for (Case const& c : cases) {
    // Each case gets its own bundle, because the .lproj folders of earlier cases stay on disk.
    std::string const bundle = MakeBundle("Case" + std::to_string(index++) + ".app");
    for (char const* name : c.localizations)
      std::filesystem::create_directory(bundle + "/Contents/Resources/" + name + ".lproj");
    // Pointing the main bundle at the new folder makes the function read this case's
    // localisations.
    StandIn_SetMainBundlePath(bundle.c_str());
    SetAppleLanguages(c.setAppleLanguages ? Strings(c.appleLanguages) : nullptr);
    EXPECT_EQ(c.expected, UMAC_ClientLanguageCode()) << c.name;
  }
}

TEST_F(UMAC_BundleUtilsTest, LanguageCodeFallsBackOnOddPreferencesAndFailures) {
  StandIn_SetMainBundlePath(m_Bundle.c_str());
  SetAppleLanguages(CFSTR("fr"));  // a string, no list
  EXPECT_EQ("en", UMAC_ClientLanguageCode());
  int const number = 7;
  CFNumberRef const seven = CFNumberCreate(kCFAllocatorDefault, kCFNumberIntType, &number);
  SetAppleLanguages(Strings({reinterpret_cast<CFStringRef>(seven), CFSTR("fr")}));
  // The array keeps its own reference, so the number can be released at once.
  CFRelease(seven);
  EXPECT_EQ("en", UMAC_ClientLanguageCode());  // its first entry is no string

  SetAppleLanguages(Strings({CFSTR("fr")}));
  // When the preference cannot be read, the result is "en" even though the list holds "fr".
  StandIn_CFFailNext("CFPreferencesCopyAppValue");
  EXPECT_EQ("en", UMAC_ClientLanguageCode());
  // Without the bundle's localisations the preference decides.
  std::filesystem::create_directory(m_Bundle + "/Contents/Resources/de.lproj");
  // Without the bundle's list, the "fr" preference is returned as it stands, although only
  // de.lproj exists.
  StandIn_CFFailNext("CFBundleCopyBundleLocalizations");
  EXPECT_EQ("fr", UMAC_ClientLanguageCode());
  StandIn_CFFailNext("CFBundleCopyPreferredLocalizationsFromArray");
  // A failed match gives "en", not either language.
  EXPECT_EQ("en", UMAC_ClientLanguageCode());
  EXPECT_EQ("de", UMAC_ClientLanguageCode());  // fr is not offered: the bundle's first
}

TEST_F(UMAC_BundleUtilsTest, ApplicationAliasIsAFileOfTypeAdrp) {
  WriteFile(m_Bundle + "/Read Me", "text");
  // A plain file of another type shows that the search goes by file type, not by name.
  SetFileType(m_Bundle + "/Read Me", 0x54455854);  // 'TEXT'
  WriteFile(m_Bundle + "/Viewer alias", "alias");
  SetFileType(m_Bundle + "/Viewer alias", kAliasType);
  // The alias search works on a bundle made from the folder, not on the main bundle.
  MadeBundle const made(m_Bundle);
  ASSERT_NE(nullptr, made.bundle);
  FSRef alias;
  ASSERT_TRUE(UMAC_GetClassicAliasForBundle(made.bundle, alias));
  FSRef const expected = Ref(m_Bundle + "/Viewer alias");
  EXPECT_EQ(noErr, FSCompareFSRefs(&expected, &alias));

  // A folder of that name, even one whose Finder bytes read 'adrp', is no alias.
  std::filesystem::remove(m_Bundle + "/Viewer alias");
  std::filesystem::create_directory(m_Bundle + "/Viewer alias");
  SetFileType(m_Bundle + "/Viewer alias", kAliasType);
  FSRef untouched;
  // The 0xA5 pattern exposes any write to the output; a false result must leave it as it was, byte
  // for byte.
  std::memset(&untouched, 0xA5, sizeof untouched);
  FSRef const marked = untouched;
  EXPECT_FALSE(UMAC_GetClassicAliasForBundle(made.bundle, untouched));
  EXPECT_EQ(0, std::memcmp(&marked, &untouched, sizeof marked));
}

TEST_F(UMAC_BundleUtilsTest, AliasHandedOverWithTheLastBatchIsFound) {
  WriteFile(m_Bundle + "/Read Me", "text");
  WriteFile(m_Bundle + "/Viewer alias", "alias");
  SetFileType(m_Bundle + "/Viewer alias", kAliasType);
  // Counted in the folder's valence but never handed over: the batch that asks for all items
  // comes back short, and so with errFSNoMoreItems.
  ASSERT_EQ(0, ::symlink((m_Root + "/nowhere").c_str(), (m_Bundle + "/zz dangling").c_str()));
  StandIn_FilesLastBatchSaysNoMoreItems(true);
  FSRef const folder = Ref(m_Bundle);
  FSCatalogInfo info;
  ASSERT_EQ(noErr, FSGetCatalogInfo(&folder, kFSCatInfoValence, &info, nullptr, nullptr, nullptr));
  // Four entries: Contents, Read Me, Viewer alias and the dangling link.
  ASSERT_EQ(4u, info.valence);
  {
    FSIterator iterator = nullptr;
    ASSERT_EQ(noErr, FSOpenIterator(&folder, kFSIterateFlat, &iterator));
    // Asking for all four in one call reproduces that case: three come back together with
    // errFSNoMoreItems.
    std::vector<FSRef> refs(info.valence);
    ItemCount actual = 0;
    EXPECT_EQ(errFSNoMoreItems,
              FSGetCatalogInfoBulk(iterator, info.valence, &actual, nullptr, kFSCatInfoNone,
                                   nullptr, refs.data(), nullptr, nullptr));
    EXPECT_EQ(3u, actual);  // Contents, Read Me, Viewer alias
    FSCloseIterator(iterator);
  }
  MadeBundle const made(m_Bundle);
  FSRef alias;
  ASSERT_TRUE(UMAC_GetClassicAliasForBundle(made.bundle, alias));
  FSRef const expected = Ref(m_Bundle + "/Viewer alias");
  EXPECT_EQ(noErr, FSCompareFSRefs(&expected, &alias));
}

TEST_F(UMAC_BundleUtilsTest, AliasBeyondTheFirstBatchesIsFound) {
  // 600 plain files, Contents and the alias make 602 entries; starting with "zz", the alias sorts
  // last, past the first batches.
  for (int i = 0; i < 600; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/item %03d", i);
    WriteFile(m_Bundle + name, "");
  }
  WriteFile(m_Bundle + "/zz alias", "alias");
  SetFileType(m_Bundle + "/zz alias", kAliasType);
  MadeBundle const made(m_Bundle);
  // One run for each way the last batch may end.
  for (bool lastBatchSaysNoMoreItems : {false, true}) {
    StandIn_FilesLastBatchSaysNoMoreItems(lastBatchSaysNoMoreItems);
    FSRef alias;
    ASSERT_TRUE(UMAC_GetClassicAliasForBundle(made.bundle, alias)) << lastBatchSaysNoMoreItems;
    FSRef const expected = Ref(m_Bundle + "/zz alias");
    EXPECT_EQ(noErr, FSCompareFSRefs(&expected, &alias));
  }
  // At least three bulk calls for each of the two searches, so the listing really was read in
  // several batches.
  EXPECT_GE(StandIn_FilesCallCount("FSGetCatalogInfoBulk"), 2 * 3);
}

TEST_F(UMAC_BundleUtilsTest, AliasSearchFailuresGiveFalseAndCloseTheIterator) {
  WriteFile(m_Bundle + "/Viewer alias", "alias");
  SetFileType(m_Bundle + "/Viewer alias", kAliasType);
  MadeBundle const made(m_Bundle);
  struct Failure {
    char const* function;
    OSErr err;
  };
  // Each failure affects only the next call of that function; the search must give false and leave
  // no iterator open.
  for (Failure const& f : {Failure{"FSGetCatalogInfo", ioErr}, Failure{"FSOpenIterator", ioErr},
                           Failure{"FSGetCatalogInfoBulk", ioErr}}) {
    StandIn_FilesFailNext(f.function, f.err);
    FSRef alias;
    EXPECT_FALSE(UMAC_GetClassicAliasForBundle(made.bundle, alias)) << f.function;
    EXPECT_EQ(0, StandIn_FilesOpenIteratorCount()) << f.function;
  }
  // A bundle whose URL cannot be copied gives false.
  StandIn_CFFailNext("CFBundleCopyBundleURL");
  FSRef alias;
  EXPECT_FALSE(UMAC_GetClassicAliasForBundle(made.bundle, alias));
  EXPECT_FALSE(UMAC_GetClassicAliasForBundle(CFBundleGetMainBundle(), alias));  // no folder
  // The same bundle succeeds once nothing fails, so the earlier false results came from the forced
  // failures.
  EXPECT_TRUE(UMAC_GetClassicAliasForBundle(made.bundle, alias));
  EXPECT_EQ(StandIn_FilesCallCount("FSOpenIterator") - 1,
            StandIn_FilesCallCount("FSCloseIterator"));  // all but the failed opening
}

TEST_F(UMAC_BundleUtilsTest, BundleIconIsTheFoldersIconOrNull) {
  StandIn_SetMainBundlePath(m_Bundle.c_str());
  // The icon is taken from the bundle folder; its single reference belongs to the caller.
  IconRef const icon = UMAC_GetBundleIcon(CFBundleGetMainBundle());
  ASSERT_NE(nullptr, icon);
  EXPECT_EQ(1, StandIn_IconReferenceCount(icon));
  EXPECT_EQ(noErr, ReleaseIconRef(icon));

  // Failing to read the folder or to get its icon gives null, not an exception.
  for (char const* function : {"FSGetCatalogInfo", "GetIconRefFromFile"}) {
    StandIn_FilesFailNext(function, ioErr);
    EXPECT_EQ(nullptr, UMAC_GetBundleIcon(CFBundleGetMainBundle())) << function;
  }
  StandIn_CFFailNext("CFBundleCopyBundleURL");
  EXPECT_EQ(nullptr, UMAC_GetBundleIcon(CFBundleGetMainBundle()));
  StandIn_SetMainBundlePath(nullptr);
  EXPECT_EQ(nullptr, UMAC_GetBundleIcon(CFBundleGetMainBundle()));
}

class UMAC_AppBundleIconTest : public UMAC_BundleUtilsTest {
protected:
  void SetUp() override {
    UMAC_BundleUtilsTest::SetUp();
    // The current process reports kSignature with the bundle as its location, and the bundle holds
    // the icon file that Info.plist will name.
    StandIn_SetCurrentProcess(kSignature, m_Bundle.c_str());
    WriteFile(m_Bundle + "/Contents/Resources/Viewer.icns", "icns and its images");
  }

  void UseInfo(std::string const& entries) {
    // Writing Info.plist and then repointing the main bundle makes the next call read the new
    // entries.
    WriteInfo(m_Bundle, entries);
    StandIn_SetMainBundlePath(m_Bundle.c_str());
  }
};

TEST_F(UMAC_AppBundleIconTest, RegisteredUnderTheSignatureAsApplicationIcon) {
  UseInfo("<key>CFBundleIconFile</key><string>Viewer.icns</string>");
  IconRef const icon = UMAC_GetAppBundleIcon();
  ASSERT_NE(nullptr, icon);
  IconRef registered = nullptr;
  ASSERT_EQ(noErr, GetIconRef(kOnSystemDisk, kSignature, kApplicationIcon, &registered));
  // The icon returned is the registered one, and each of the two references is released once.
  EXPECT_EQ(icon, registered);
  EXPECT_EQ(noErr, ReleaseIconRef(registered));
  EXPECT_EQ(noErr, ReleaseIconRef(icon));
}

TEST_F(UMAC_AppBundleIconTest, MissingIconFileThrows1436016) {
  std::wstring const noKey = L"Could not locate CFBundleIconFile key in Info.plist.";
  std::wstring const noFile = L"The application icon for the bundled app could not be found.";
  struct Case {
    char const* info;
    // A reference is enough here: both texts outlive the array that refers to them.
    std::wstring const& text;
  };
  Case const cases[] = {
      {"", noKey},
      {"<key>CFBundleIconFile</key><integer>7</integer>", noKey},
      {"<key>CFBundleIconFile</key><string>Missing.icns</string>", noFile},
  };
  for (Case const& c : cases) {
    UseInfo(c.info);
    UMAC_ExpectThrows([] { UMAC_GetAppBundleIcon(); }, 1436016, c.text);
  }
  StandIn_SetMainBundlePath(nullptr);  // no Info.plist at all
  UMAC_ExpectThrows([] { UMAC_GetAppBundleIcon(); }, 1436016, noKey);
  UseInfo("<key>CFBundleIconFile</key><string>Viewer.icns</string>");
  // A failed resource lookup counts as a missing file, not as a Toolbox error.
  StandIn_CFFailNext("CFBundleCopyResourceURL");
  UMAC_ExpectThrows([] { UMAC_GetAppBundleIcon(); }, 1436016, noFile);
}

TEST_F(UMAC_AppBundleIconTest, ToolboxFailuresThrow1436015WithTheirNumber) {
  UseInfo("<key>CFBundleIconFile</key><string>Viewer.icns</string>");
  struct Case {
    char const* function;
    OSErr err;
  };
  // One failure for each Toolbox step on the way; the error number must reach the exception as its
  // detail.
  Case const cases[] = {{"GetCurrentProcess", procNotFound},
                        {"GetProcessInformation", procNotFound},
                        {"FSGetCatalogInfo", ioErr},
                        {"RegisterIconRefFromIconFile", noIconDataAvailableErr}};
  for (Case const& c : cases) {
    StandIn_FilesFailNext(c.function, c.err);
    UMAC_ExpectThrows([] { UMAC_GetAppBundleIcon(); }, 1436015, L"Macintosh Toolbox Error",
                      std::to_wstring(c.err));
  }
  // A file that is no icon is refused by Icon Services itself.
  WriteFile(m_Bundle + "/Contents/Resources/Viewer.icns", "not an icon");
  UMAC_ExpectThrows([] { UMAC_GetAppBundleIcon(); }, 1436015, L"Macintosh Toolbox Error",
                    std::to_wstring(noIconDataAvailableErr));
}

}  // namespace
