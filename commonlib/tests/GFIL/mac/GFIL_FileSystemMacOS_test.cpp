// The Mac file system over the stand-in File Manager, with injected platform errors.
#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "GFIL/mac/GFIL_FileSystemMacOS.h"
#include "GFIL/GFIL_Utils.h"
#include "GLIB/GLIB_LogMessage.h"
#include "support/GFIL_TestFolder.h"
#include "support/GFIL_Thrown.h"

#include <CoreServices/Folders.h>
#include <CoreServices/MacMemory.h>
#include <HIToolbox/Events.h>
#include <StandInTest/Files.h>
#include <StandInTest/Environment.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include <StandInTest/Events.h>

namespace {

namespace fs = std::filesystem;
using FS = GFIL_FileSystem;

// Error-severity messages gathered by RecordErrors; the one global is shared by every test that
// installs the handler, so such a test clears it first.
std::vector<std::string> g_errors;
// Keeps only GLIB_SEVERITY_ERROR messages, narrowed to std::string so that they compare with plain
// literals.
void RecordErrors(GLIB_SEVERITY severity, const wchar_t* message, const char*, int) {
  if (severity == GLIB_SEVERITY_ERROR)
    g_errors.push_back(GLIB_WToNString(message));
}

// StandIn_FilesReset runs before and after each test, so that a failure injected by one test or
// its call counts cannot reach the next.
class GFIL_MacTest : public ::testing::Test {
protected:
  void SetUp() override { StandIn_FilesReset(); }
  void TearDown() override { StandIn_FilesReset(); }

  // The cast holds only for specs whose implementation is the Mac file system, as are all those
  // made from the fixture's folder.
  GFIL_FileSystemMacOS* MacFS(const GFIL_FileSpec& spec) {
    return static_cast<GFIL_FileSystemMacOS*>(spec.FileSystemImplPtr());
  }
  // The URL text of a path under the test folder, in the form that the error messages quote it.
  std::string URLText(const std::string& relative) {
    return MacFS(m_Folder.Spec(relative))->AsString().AsString();
  }

  GFIL_TestFolder m_Folder;
};

// One injected File Manager error and the GFIL code it must become.
struct ErrorCase {
  // The File Manager call that the next StandIn_FilesFailNext makes fail.
  const char* function;
  // The error that call returns.
  OSErr error;
  // The GFIL error code that the thrown exception must carry.
  std::uint32_t code;
};

TEST_F(GFIL_MacTest, CreateMapsPlatformErrors) {
  // Create's errors fall into four outcomes: bad spec, disk full, busy or locked, and ioErr as the
  // catch-all platform error.
  const ErrorCase cases[] = {
      {"FSCreateFileUnicode", nsvErr, GFIL_ERR_BAD_SPEC},
      {"FSCreateFileUnicode", bdNamErr, GFIL_ERR_BAD_SPEC},
      {"FSCreateFileUnicode", fnfErr, GFIL_ERR_BAD_SPEC},
      {"FSCreateFileUnicode", dirNFErr, GFIL_ERR_BAD_SPEC},
      {"FSCreateFileUnicode", afpObjectTypeErr, GFIL_ERR_BAD_SPEC},
      {"FSCreateFileUnicode", dskFulErr, GFIL_ERR_DISK_FULL},
      {"FSCreateFileUnicode", dirFulErr, GFIL_ERR_DISK_FULL},
      {"FSCreateFileUnicode", wPrErr, GFIL_ERR_BUSY_OR_LOCKED},
      {"FSCreateFileUnicode", vLckdErr, GFIL_ERR_BUSY_OR_LOCKED},
      {"FSCreateFileUnicode", afpAccessDenied, GFIL_ERR_BUSY_OR_LOCKED},
      {"FSCreateFileUnicode", ioErr, GFIL_ERR_PLATFORM},
  };
  GFIL_FileSpec spec = m_Folder.Spec("new");
  for (const ErrorCase& c : cases) {
    // Only the next call of the named function fails, so each case arms it again.
    StandIn_FilesFailNext(c.function, c.error);
    GFIL_Thrown thrown =
        GFIL_ThrownBy([&] { spec.FileSystemImplPtr()->Create(FS::OPEN_WRITABLE); });
    EXPECT_EQ(c.code, thrown.code) << c.error;
    // The detail holds the platform error as its decimal number, e.g. L"-36" for ioErr.
    EXPECT_EQ(std::to_wstring(c.error), thrown.detail);
    EXPECT_NE(std::string::npos, thrown.message.find(URLText("new"))) << thrown.message;
    // A create that fails leaves no file behind, so the same spec serves every case.
    EXPECT_FALSE(spec.Exists());
  }
  // dupFNErr: the file exists (1158005) or could not be deleted first (1158003).
  m_Folder.WriteFile("new", "");
  // With no failure injected, a plain Create of an existing file is refused as a duplicate.
  EXPECT_EQ(GFIL_ERR_ALREADY_EXISTS,
            GFIL_ThrownBy([&] { spec.FileSystemImplPtr()->Create(FS::OPEN_WRITABLE); }).code);
  // With CREATE_OVERWRITE the existing file is deleted first, and a locked file failing that
  // delete surfaces as busy or locked, with the message naming the file's URL.
  StandIn_FilesFailNext("FSDeleteObject", fLckdErr);
  GFIL_Thrown locked = GFIL_ThrownBy(
      [&] { spec.FileSystemImplPtr()->Create(FS::CREATE_OVERWRITE | FS::OPEN_WRITABLE); });
  EXPECT_EQ(GFIL_ERR_BUSY_OR_LOCKED, locked.code);
  EXPECT_EQ("The file \"" + URLText("new") + "\" or its disk is busy or locked.", locked.message);
}

TEST_F(GFIL_MacTest, OpenRemoveReadWriteAndResizeMapPlatformErrors) {
  m_Folder.WriteFile("f", "abc");
  GFIL_FileSpec spec = m_Folder.Spec("f");
  FS* fs = spec.FileSystemImplPtr();
  // Open and RemoveFile errors share one table; the function name picks which call is made.
  const ErrorCase openCases[] = {
      {"FSOpenFork", fnfErr, GFIL_ERR_NOT_FOUND},
      {"FSOpenFork", nsvErr, GFIL_ERR_BAD_SPEC},
      {"FSOpenFork", bdNamErr, GFIL_ERR_BAD_SPEC},
      {"FSOpenFork", dirNFErr, GFIL_ERR_BAD_SPEC},
      {"FSOpenFork", opWrErr, GFIL_ERR_BUSY_OR_LOCKED},
      {"FSOpenFork", permErr, GFIL_ERR_BUSY_OR_LOCKED},
      {"FSOpenFork", afpAccessDenied, GFIL_ERR_BUSY_OR_LOCKED},
      {"FSOpenFork", ioErr, GFIL_ERR_PLATFORM},
      {"FSDeleteObject", fnfErr, GFIL_ERR_NOT_FOUND},
      {"FSDeleteObject", bdNamErr, GFIL_ERR_BAD_SPEC},
      {"FSDeleteObject", wrPermErr, GFIL_ERR_BUSY_OR_LOCKED},
      {"FSDeleteObject", fLckdErr, GFIL_ERR_BUSY_OR_LOCKED},
      {"FSDeleteObject", vLckdErr, GFIL_ERR_BUSY_OR_LOCKED},
      {"FSDeleteObject", fBsyErr, GFIL_ERR_BUSY_OR_LOCKED},
      {"FSDeleteObject", afpAccessDenied, GFIL_ERR_BUSY_OR_LOCKED},
      {"FSDeleteObject", ioErr, GFIL_ERR_PLATFORM},
  };
  for (const ErrorCase& c : openCases) {
    StandIn_FilesFailNext(c.function, c.error);
    // Each lambda captures fs by reference, so both act on the same file system object.
    std::function<void()> call = std::string(c.function) == "FSOpenFork"
                                     ? std::function<void()>([&] { fs->Open(FS::OPEN_READABLE); })
                                     : std::function<void()>([&] { fs->RemoveFile(); });
    EXPECT_EQ(c.code, GFIL_ThrownBy(call).code) << c.function << " " << c.error;
  }
  // No failed open leaves the file open, and no failed remove deleted it.
  EXPECT_FALSE(fs->IsOpen());
  EXPECT_TRUE(spec.Exists());

  // Opened for reading and writing, so that writes and resizes get as far as the fork calls that
  // are made to fail.
  fs->Open(FS::OPEN_READABLE | FS::OPEN_WRITABLE);
  const ErrorCase dataCases[] = {
      {"FSWriteFork", dskFulErr, GFIL_ERR_DISK_FULL},
      {"FSWriteFork", wrPermErr, GFIL_ERR_BUSY_OR_LOCKED},
      {"FSWriteFork", ioErr, GFIL_ERR_PLATFORM},
      {"FSSetForkSize", dirFulErr, GFIL_ERR_DISK_FULL},
      {"FSSetForkSize", fBsyErr, GFIL_ERR_BUSY_OR_LOCKED},
      {"FSSetForkSize", ioErr, GFIL_ERR_PLATFORM},
      {"FSReadFork", ioErr, GFIL_ERR_PLATFORM},
  };
  for (const ErrorCase& c : dataCases) {
    StandIn_FilesFailNext(c.function, c.error);
    std::string function = c.function;
    GFIL_Thrown thrown = GFIL_ThrownBy([&] {
      if (function == "FSWriteFork") {
        // A write needs a buffer from the same file system holding at least one byte before
        // FSWriteFork is reached.
        GFIL_DataBuffer buffer = fs->AcquireWriteBuffer();
        buffer.SetDataSize(1);
        fs->WriteBuffer(buffer, 0);
      } else if (function == "FSSetForkSize") {
        fs->SetFileSize(1);
      } else {
        fs->ReadBuffer(0);
      }
    });
    EXPECT_EQ(c.code, thrown.code) << c.function << " " << c.error;
    EXPECT_EQ(std::to_wstring(c.error), thrown.detail);
  }
  // None of the failed writes or resizes changed the file: it still holds its three bytes.
  EXPECT_EQ(3, fs->FileSize());
  fs->Close();
}

// SetFileSize works on a closed file by opening a fork just for the resize and closing it again.
TEST_F(GFIL_MacTest, FileSizeIsSetThroughTheForkOpenOrNot) {
  m_Folder.WriteFile("f", "abcdef");
  GFIL_FileSpec spec = m_Folder.Spec("f");
  // Other tests may leave forks open on purpose (a close that failed).
  const int openBefore = StandIn_FilesOpenForkCount();
  spec.FileSystemImplPtr()->SetFileSize(2);  // not open: a fork is opened for it
  EXPECT_EQ("ab", m_Folder.ReadFile("f"));
  // The fork opened for the resize was closed again, so the open count is back where it was.
  EXPECT_EQ(openBefore, StandIn_FilesOpenForkCount());
  // The resize took exactly one FSSetForkSize call.
  EXPECT_EQ(1, StandIn_FilesCallCount("FSSetForkSize"));
  GFIL_FileHandle handle(spec);
  handle.Open(FS::OPEN_READABLE);
  // A fork open for reading only cannot be resized.
  EXPECT_EQ(GFIL_ERR_BUSY_OR_LOCKED,
            GFIL_ThrownBy([&] { handle.FileSystem()->SetFileSize(9); }).code);
  // A file that does not exist is reported as a bad spec here, not as not found.
  EXPECT_EQ(GFIL_ERR_BAD_SPEC, GFIL_ThrownBy([&] {
                                 m_Folder.Spec("missing").FileSystemImplPtr()->SetFileSize(1);
                               }).code);
}

// Flush and close failures go to the log at error severity instead of throwing, and a close that
// failed still leaves the file marked closed.
TEST_F(GFIL_MacTest, CloseAndFlushFailuresAreLoggedNotThrown) {
  g_errors.clear();
  // The handler in place before is kept, to be put back once the calls are made.
  GLIB_LogHandlerPtr previous = GLIB_LogMessage::SetHandler(RecordErrors);
  m_Folder.WriteFile("f", "");
  GFIL_FileSpec spec = m_Folder.Spec("f");
  spec.FileSystemImplPtr()->Open(FS::OPEN_READABLE);
  StandIn_FilesFailNext("FSFlushFork", ioErr);
  spec.FileSystemImplPtr()->FlushToDisk();
  StandIn_FilesFailNext("FSCloseFork", ioErr);
  spec.FileSystemImplPtr()->Close();
  EXPECT_FALSE(spec.FileSystemImplPtr()->IsOpen());
  // Put back before the checks, so that g_errors holds only the two messages from this test's
  // calls.
  GLIB_LogMessage::SetHandler(previous);
  EXPECT_EQ((std::vector<std::string>{
                "An unknown error occured during PBFlushFileSync(); MacOS error code = -36",
                "FSClose() caused an internal error; MacOS error code: -36"}),
            g_errors);
  // The fork the failed close left behind is the stand-in's to forget.
  StandIn_FilesReset();
}

TEST_F(GFIL_MacTest, FoldersRootAndMissingItems) {
  const std::string base = m_Folder.Path().string();
  // Both URLs name the same missing path; only the directory flag passed last differs, and the
  // spec's folder answer follows that flag, not the disk.
  GFIL_FileSpec dirURL = GFIL_FileSpecMacOS(CFURLCreateWithFileSystemPath(
      kCFAllocatorDefault, CFSTR("/no/such/dir"), kCFURLPOSIXPathStyle, true));
  GFIL_FileSpec fileURL = GFIL_FileSpecMacOS(CFURLCreateWithFileSystemPath(
      kCFAllocatorDefault, CFSTR("/no/such/dir"), kCFURLPOSIXPathStyle, false));
  EXPECT_TRUE(dirURL.FileSystemImplPtr()->FileSpecIsAFolder());
  EXPECT_FALSE(fileURL.FileSystemImplPtr()->FileSpecIsAFolder());
  EXPECT_FALSE(fileURL.Exists());

  // "/" is the root: its name is empty, and asking for its parent throws with the root's URL in
  // the message.
  GFIL_FileSpec root = GFIL_SpecFromPlatformPath(L"/");
  EXPECT_TRUE(root.IsTheRoot());
  EXPECT_EQ(GLIB_WString(), root.Name());
  GFIL_Thrown noParent = GFIL_ThrownBy([&] { root.Parent(); });
  EXPECT_EQ(GFIL_ERR_BAD_SPEC, noParent.code);
  EXPECT_EQ("The existing spec \"file:///\" is the root object; cannot retrieve a parent.",
            noParent.message);
  EXPECT_FALSE(m_Folder.Spec().IsTheRoot());

  m_Folder.WriteFile("file", "");
  // Appending a name to a file's spec throws, since only a folder can hold a further name.
  GFIL_Thrown notAFolder = GFIL_ThrownBy([&] { m_Folder.Spec("file").Concat(L"x"); });
  EXPECT_EQ(GFIL_ERR_BAD_SPEC, notAFolder.code);
  EXPECT_EQ("The specification \"" + URLText("file") + "\" is not a folder.", notAFolder.message);
  // Appending a missing name does not throw: the spec is made, and it merely does not exist.
  EXPECT_FALSE(m_Folder.Spec().Concat(L"missing").Exists());

  // An empty folder is answered without an iterator.
  EXPECT_TRUE(m_Folder.Spec().Concat(L"file").Parent().FolderContents().size() == 1);
  m_Folder.MakeFolder("empty");
  EXPECT_TRUE(m_Folder.Spec("empty").FolderContents().empty());
  // Two folders were listed but only one iterator was opened and closed, so the empty folder took
  // none.
  EXPECT_EQ(1, StandIn_FilesCallCount("FSOpenIterator"));
  EXPECT_EQ(1, StandIn_FilesCallCount("FSCloseIterator"));
}

TEST_F(GFIL_MacTest, FolderContentsErrorsAndTheWalkThatSurvivesThem) {
  m_Folder.MakeFolder("a/b");
  m_Folder.MakeFolder("c");
  m_Folder.WriteFile("a/f", "");
  StandIn_FilesFailNext("FSOpenIterator", ioErr);
  // A failing FSOpenIterator becomes a bad spec error whose message names the folder's URL.
  GFIL_Thrown thrown = GFIL_ThrownBy([&] { m_Folder.Spec("a").FolderContents(); });
  EXPECT_EQ(GFIL_ERR_BAD_SPEC, thrown.code);
  EXPECT_EQ("Unexpected error getting an FSIterator for \"" + URLText("a") + "\"", thrown.message);
  // The failure now comes after the iterator opened, in the bulk catalog read.
  StandIn_FilesFailNext("FSGetCatalogInfoBulk", ioErr);
  EXPECT_EQ(GFIL_ERR_BAD_SPEC, GFIL_ThrownBy([&] { m_Folder.Spec("a").FolderContents(); }).code);
  // The iterator that did open was closed again.
  EXPECT_EQ(1, StandIn_FilesCallCount("FSCloseIterator"));

  // The root folder's contents fail: only it is listed. Its first subfolder failing ends
  // that subfolder's walk only.
  GLIB_WStringVector paths;
  StandIn_FilesFailNext("FSOpenIterator", ioErr);
  GFIL_GetListOfPathsInDir(m_Folder.PlatformPath(), paths);
  // With the listing of the top folder failing, the walk returns the top folder's own path and
  // nothing beneath it.
  EXPECT_EQ(GLIB_WStringVector{m_Folder.PlatformPath()}, paths);
  paths.clear();
  // The reset drops the pending failure and the counts but leaves the folders made above in place,
  // as the next walk still finds them.
  StandIn_FilesReset();
  GFIL_GetListOfPathsInDir(m_Folder.PlatformPath(), paths);
  // Four entries, where the failed walk gave one.
  EXPECT_EQ(4u, paths.size());
}

TEST_F(GFIL_MacTest, PlatformPathsPOSIXAndHFS) {
  // A POSIX path may hold ':' in its names.
  m_Folder.WriteFile("a:b", "x");
  // The spec is made from the POSIX path, and the ':' stays part of the name on the way back.
  GFIL_FileSpec colon = GFIL_SpecFromPlatformPath(m_Folder.PlatformPath("a:b"));
  EXPECT_TRUE(colon.Exists());
  EXPECT_EQ(m_Folder.PlatformPath("a:b"), GFIL_PlatformPathFromSpec(colon));

  GLIB_WString base = m_Folder.PlatformPath();
  // An HFS path is the volume name followed by the POSIX path with each '/' turned into ':', e.g.
  // base "/tmp/x" becomes the volume name then ":tmp:x".
  GLIB_WString hfs = L"Macintosh HD" + base;
  std::replace(hfs.begin(), hfs.end(), L'/', L':');
  GFIL_FileSpec fromHFS = GFIL_SpecFromPlatformPath(hfs);
  // Taken from the HFS form, the spec still reports the POSIX path.
  EXPECT_EQ(base, GFIL_PlatformPathFromSpec(fromHFS));
  EXPECT_TRUE(fromHFS.IsAFolder());
}

TEST_F(GFIL_MacTest, URLsStartAtTheRootWithFourSlashes) {
  m_Folder.MakeFolder("a b");
  GFIL_FileSpec spec = m_Folder.Spec("a b/c%.tif");
  const std::string base = m_Folder.Path().string();
  EXPECT_EQ("file:///" + base + "/a b/c%.tif", GFIL_URLFromFileSpec(spec, GFIL_URL_PLAIN));
  std::string encodedBase;
  // The expected encoded base encodes each character on its own but keeps every '/' as is.
  for (char c : base)
    encodedBase += c == '/' ? std::string("/") : GFIL_URLEncodeString(std::string(1, c));
  // The space becomes %20 and the percent sign %25.
  EXPECT_EQ("file:///" + encodedBase + "/a%20b/c%25.tif",
            GFIL_URLFromFileSpec(spec, GFIL_URL_ENCODED));
  // A slash added in front of the absolute path would give four slashes, which the URL never has.
  EXPECT_EQ(0u, GFIL_URLFromFileSpec(spec, GFIL_URL_PLAIN).find("file:////"));
}

TEST_F(GFIL_MacTest, SpecsCompareByItemOrByExactURL) {
  m_Folder.MakeFolder("real");
  m_Folder.WriteFile("real/f", "");
  fs::create_directory_symlink(m_Folder.Path("real"), m_Folder.Path("link"));
  GFIL_FileSpecMacOS direct(m_Folder.Spec("real/f"));
  GFIL_FileSpecMacOS viaLink(m_Folder.Spec("link/f"));
  // operator== compares the items the specs point to, so a file reached through a symlinked folder
  // equals the same file reached directly.
  EXPECT_TRUE(direct == viaLink);
  // GFIL_FileSpecsEqual compares the paths, and real/f and link/f differ.
  EXPECT_FALSE(GFIL_FileSpecsEqual(direct, viaLink));  // the paths differ

  // Missing items compare by URL text, letter case included (volumes may be case-sensitive).
  GFIL_FileSpecMacOS missingA(m_Folder.Spec("Missing.tif"));
  // Two specs for the same missing name are equal; a name differing only in letter case is not.
  EXPECT_TRUE(missingA == GFIL_FileSpecMacOS(m_Folder.Spec("Missing.tif")));
  EXPECT_FALSE(missingA == GFIL_FileSpecMacOS(m_Folder.Spec("missing.tif")));
  EXPECT_FALSE(missingA == direct);

  // GFIL_HasFileSpecMacOS matches the way operator== does: the link's spec finds the direct file,
  // while a missing item matches nothing in the list.
  GFIL_FileSpecVector specs{m_Folder.Spec("real"), direct};
  EXPECT_NE(specs.end(), std::find_if(specs.begin(), specs.end(), GFIL_HasFileSpecMacOS(viaLink)));
  EXPECT_EQ(specs.end(), std::find_if(specs.begin(), specs.end(), GFIL_HasFileSpecMacOS(missingA)));
}

TEST_F(GFIL_MacTest, TemporarySpecsWaitForANewTickWhenTheNameIsTaken) {
  // The tick count stays 0x1234 until it is released below, so both names are made from one pinned
  // value.
  StandIn_SetTickCount(0x1234);
  GFIL_FileSpec first = GFIL_CreateTempSpec(m_Folder.Spec());
  GFIL_FileSpec second = GFIL_CreateTempSpec(m_Folder.Spec());
  StandIn_ReleaseTickCount();
  EXPECT_EQ(GLIB_WString(L"GFIL-1234"), first.Name());
  // The name GFIL-1234 was already taken; the second is 0x123e, ten ticks on, so a fresh name came
  // from a new tick.
  EXPECT_EQ(GLIB_WString(L"GFIL-123e"), second.Name());

  // A missing temporary folder is named in the message by its plain path, not its URL.
  GFIL_Thrown missing = GFIL_ThrownBy([&] { GFIL_CreateTempSpec(m_Folder.Spec("nope")); });
  EXPECT_EQ("The specified temporary folder \"" + m_Folder.Path("nope").string() +
                "\" doesn't exist.",
            missing.message);
  // A create failing with permErr is reported as a bad spec.
  StandIn_FilesFailNext("FSCreateFileUnicode", permErr);
  EXPECT_EQ(GFIL_ERR_BAD_SPEC, GFIL_ThrownBy([&] { GFIL_CreateTempSpec(m_Folder.Spec()); }).code);
  // Without an argument, the system's temporary folder is looked up, and a failed FSFindFolder
  // ends in a bad spec error.
  StandIn_FilesFailNext("FSFindFolder", fnfErr);
  EXPECT_EQ(GFIL_ERR_BAD_SPEC, GFIL_ThrownBy([&] { GFIL_CreateTempSpec(); }).code);

  // The system's temporary folder is pointed at "tmp" under the test folder for one call, then
  // handed back with nullptr.
  StandIn_SetFolder(kTemporaryFolderType, m_Folder.Path("tmp").string().c_str());
  GFIL_FileSpec inSystemTemp = GFIL_CreateTempSpec();
  StandIn_SetFolder(kTemporaryFolderType, nullptr);
  EXPECT_EQ(m_Folder.PlatformPath("tmp"), GFIL_PlatformPathFromSpec(inSystemTemp.Parent()));
}

TEST_F(GFIL_MacTest, FSSpecsOfExistingAndMissingFiles) {
  m_Folder.WriteFile("there", "");
  GFIL_FileSpecMacOS there(m_Folder.Spec("there"));
  FSSpec spec = there.AsFSSpec();
  EXPECT_EQ(std::string("there"),
            std::string(reinterpret_cast<char*>(spec.name + 1), spec.name[0]));
  EXPECT_TRUE(GFIL_FileSpecMacOS(spec) == there);

  GFIL_FileSpecMacOS missing(m_Folder.Spec("later"));
  FSSpec missingSpec = missing.AsFSSpec();
  // A missing file's FSSpec, made from its existing parent, converts back to the same path.
  GFIL_FileSpecMacOS back(missingSpec);
  EXPECT_FALSE(back.Exists());
  EXPECT_EQ(m_Folder.PlatformPath("later"), GFIL_PlatformPathFromSpec(back));
  // A null FSSpec pointer gives a spec object that holds no spec.
  GFIL_FileSpecMacOS none(static_cast<FSSpec*>(nullptr));
  EXPECT_FALSE(none.HasSpec());

  // Without an existing parent folder no FSSpec can be made, and the conversion throws.
  EXPECT_EQ(GFIL_ERR_BAD_SPEC,
            GFIL_ThrownBy([&] { GFIL_FileSpecMacOS(m_Folder.Spec("no/dir")).AsFSSpec(); }).code);
  FSSpec badName = missingSpec;
  // A Pascal name of length 3 holding "a:b"; the colon makes the name invalid, and the message
  // quotes it.
  std::memcpy(badName.name,
              "\x03"
              "a:b",
              4);
  GFIL_Thrown invalid = GFIL_ThrownBy([&] { GFIL_FileSpecMacOS{badName}; });
  EXPECT_EQ(GFIL_ERR_BAD_SPEC, invalid.code);
  EXPECT_EQ("The file name \"a:b\" is invalid.", invalid.message);
  // An FSRef of all zeros names no item and is refused.
  EXPECT_EQ(GFIL_ERR_BAD_SPEC, GFIL_ThrownBy([&] { GFIL_FileSpecMacOS(FSRef{}); }).code);
}

TEST_F(GFIL_MacTest, AliasesPrintResolveAndFailToClone) {
  GFIL_AutoAliasHandle none;
  std::ostringstream printed;
  // An alias with no handle prints as "alias:<null>".
  printed << none;
  EXPECT_EQ("alias:<null>", printed.str());

  m_Folder.WriteFile("target", "");
  FSRef target = GFIL_FileSpecMacOS(m_Folder.Spec("target")).AsFSRef();
  AliasHandle handle = nullptr;
  ASSERT_EQ(noErr, FSNewAlias(nullptr, &target, &handle));
  GFIL_AutoAliasHandle alias;
  // The handle from FSNewAlias is given to the alias object, which prints the target's name.
  alias.StoreHandle(handle);
  printed.str("");
  printed << alias;
  EXPECT_EQ("alias:target", printed.str());
  EXPECT_TRUE(GFIL_FileSpecMacOS(alias) == GFIL_FileSpecMacOS(m_Folder.Spec("target")));

  GFIL_AutoAliasHandle copy(alias);
  // Copying an alias clones it into a separate handle instead of sharing the original one.
  EXPECT_NE(alias.GetHandle(), copy.GetHandle());
  StandIn_FilesFailNext("FSResolveAlias", nsvErr);
  // A failed resolve is reported with the alias's printed form and the MacOS error code, -35 for
  // the injected nsvErr.
  GFIL_Thrown thrown = GFIL_ThrownBy([&] { GFIL_FileSpecMacOS{alias}; });
  EXPECT_EQ(GFIL_ERR_BAD_SPEC, thrown.code);
  EXPECT_EQ("Failed to resolve the alias \"alias:target\" to an FSRef; MacOS error code: -35",
            thrown.message);

  // Once the target is deleted, resolving the alias fails as well.
  fs::remove(m_Folder.Path("target"));
  EXPECT_EQ(GFIL_ERR_BAD_SPEC, GFIL_ThrownBy([&] { GFIL_FileSpecMacOS{alias}; }).code);

  // Only the next memory allocation fails, the one taken by the copy, which is turned into
  // GLIB_BadAllocException.
  StandIn_MemoryFailNextAllocations(1);
  EXPECT_THROW(GFIL_AutoAliasHandle{alias}, GLIB_BadAllocException);
  // When the alias info cannot be read, the alias prints as "alias:<unknown>" instead of throwing.
  StandIn_FilesFailNext("FSCopyAliasInfo", paramErr);
  printed.str("");
  printed << alias;
  EXPECT_EQ("alias:<unknown>", printed.str());
}

}  // namespace
