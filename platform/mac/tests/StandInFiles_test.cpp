// File Manager, CFURL, alias, folder and memory calls of the stand-in, against a temporary folder.
#include "StandInCFText.h"

#include <CoreFoundation/CFURL.h>
#include <CoreServices/Aliases.h>
#include <CoreServices/Files.h>
#include <CoreServices/Folders.h>
#include <CoreServices/MacMemory.h>
#include <CoreServices/OSUtils.h>
#include <HIToolbox/Events.h>
#include <StandInTest/CoreFoundation.h>
#include <StandInTest/Files.h>
#include <StandInTest/Environment.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>
#include <StandInTest/Events.h>

namespace fs = std::filesystem;

namespace {

// Each char becomes one UTF-16 unit as it stands, so only ASCII text comes out as the same
// characters. Every caller here passes ASCII names.
std::u16string U16(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

// The returned string follows the Create rule: the caller owns it and must CFRelease it. Each test
// that calls this releases the string once done.
CFStringRef NewCFString(const std::string& utf8) {
  return CFStringCreateWithCString(kCFAllocatorDefault, utf8.c_str(), kCFStringEncodingUTF8);
}

class StandInFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    StandIn_FilesReset();
    char pattern[] = "/tmp/standin-files-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_Root = fs::canonical(pattern).string();
    ASSERT_EQ(noErr,
              FSPathMakeRef(reinterpret_cast<const UInt8*>(m_Root.c_str()), &m_RootRef, nullptr));
  }
  // The reset here keeps queued failures and counts from reaching the next test. remove_all then
  // deletes the folder and everything made under it, including symlinks and FIFOs.
  void TearDown() override {
    StandIn_FilesReset();
    fs::remove_all(m_Root);
  }

  // Names may hold subfolders such as "real/f", since the name is joined to the root with one
  // slash.
  std::string Path(const std::string& name) const { return m_Root + "/" + name; }

  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the caller's next line reads the file. Binary mode writes the bytes unchanged.
  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }

  // EXPECT is used rather than ASSERT because ASSERT cannot return from a function that returns a
  // value. If the call fails, the test goes on with an unset ref.
  FSRef Ref(const std::string& name) const {
    FSRef ref;
    EXPECT_EQ(noErr,
              FSPathMakeRef(reinterpret_cast<const UInt8*>(Path(name).c_str()), &ref, nullptr));
    return ref;
  }

  // The length passed is the count of UTF-16 units. The new item's ref is written only when the
  // caller gives a place for it.
  OSErr CreateFile(const std::string& name, FSRef* ref = nullptr) const {
    std::u16string units = U16(name);
    return FSCreateFileUnicode(&m_RootRef, units.size(),
                               reinterpret_cast<const UniChar*>(units.data()), kFSCatInfoNone,
                               nullptr, ref, nullptr);
  }

  // Canonical absolute path of the test folder, without a trailing slash.
  std::string m_Root;
  // Reference to m_Root. Tests use it as the parent for creation and compare it with parent refs
  // they get back.
  FSRef m_RootRef;
};

TEST_F(StandInFilesTest, ReferencesCompareByItemNotByPath) {
  fs::create_directory(Path("real"));
  WriteFile("real/f", "x");
  WriteFile("other", "y");
  // The link makes "link/f" a second path to the same file as "real/f".
  fs::create_directory_symlink(Path("real"), Path("link"));
  FSRef direct = Ref("real/f");
  FSRef viaLink = Ref("link/f");
  FSRef other = Ref("other");
  EXPECT_EQ(noErr, FSCompareFSRefs(&direct, &viaLink));
  EXPECT_EQ(errFSRefsDifferent, FSCompareFSRefs(&direct, &other));

  // The ref to "other" was made before the file was removed. It can still be passed to calls, but
  // the catalog now reports fnfErr.
  fs::remove(Path("other"));
  EXPECT_EQ(fnfErr, FSGetCatalogInfo(&other, kFSCatInfoNone, nullptr, nullptr, nullptr, nullptr));
  FSRef missing;
  EXPECT_EQ(fnfErr,
            FSPathMakeRef(reinterpret_cast<const UInt8*>(Path("nope").c_str()), &missing, nullptr));
  FSRef garbage{};
  EXPECT_EQ(nsvErr, FSGetCatalogInfo(&garbage, kFSCatInfoNone, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(StandInFilesTest, CatalogInfoOfFilesFoldersAndTheRoot) {
  WriteFile("data", "12345");
  fs::create_directory(Path("folder"));
  // The valence checked below is 2, which means ".hidden" and "b" are both counted: names with a
  // leading dot are not skipped.
  WriteFile("folder/.hidden", "");
  WriteFile("folder/b", "");

  FSCatalogInfo info{};
  FSRef file = Ref("data");
  ASSERT_EQ(noErr, FSGetCatalogInfo(&file, kFSCatInfoNodeFlags | kFSCatInfoDataSizes, &info,
                                    nullptr, nullptr, nullptr));
  EXPECT_EQ(0, info.nodeFlags & kFSNodeIsDirectoryMask);
  // The logical size is the 5 bytes of "12345".
  EXPECT_EQ(5u, info.dataLogicalSize);

  FSRef folder = Ref("folder");
  HFSUniStr255 name;
  FSRef parent;
  // The name and parent outputs are requested here, so the folder's own name and its containing
  // folder can be checked.
  ASSERT_EQ(noErr, FSGetCatalogInfo(&folder, kFSCatInfoNodeFlags | kFSCatInfoValence, &info, &name,
                                    nullptr, &parent));
  EXPECT_NE(0, info.nodeFlags & kFSNodeIsDirectoryMask);
  EXPECT_EQ(2u, info.valence);
  EXPECT_EQ(U16("folder"), std::u16string(reinterpret_cast<char16_t*>(name.unicode), name.length));
  EXPECT_EQ(noErr, FSCompareFSRefs(&parent, &m_RootRef));

  FSRef root;
  // The file-system root gets HFS's fixed numbering: directory ID 2, with parent ID 1.
  ASSERT_EQ(noErr, FSPathMakeRef(reinterpret_cast<const UInt8*>("/"), &root, nullptr));
  ASSERT_EQ(noErr, FSGetCatalogInfo(&root, kFSCatInfoNodeID | kFSCatInfoParentDirID, &info, nullptr,
                                    nullptr, nullptr));
  EXPECT_EQ(2u, info.nodeID);
  EXPECT_EQ(1u, info.parentDirID);
  ASSERT_EQ(noErr, FSGetCatalogInfo(&folder, kFSCatInfoNodeID | kFSCatInfoParentDirID, &info,
                                    nullptr, nullptr, nullptr));
  // A folder inside the test folder must not share the root's ID.
  EXPECT_NE(2u, info.nodeID);
}

TEST_F(StandInFilesTest, FinderInfoIsKeptButDataSizesAreNotSettableThroughTheCatalog) {
  WriteFile("doc", "abc");
  FSRef ref = Ref("doc");
  FSCatalogInfo info{};
  auto* finder = reinterpret_cast<FileInfo*>(info.finderInfo);
  finder->fileType = 0x61647270;  // 'adrp'
  finder->fileCreator = 0x4B525821;
  info.dataLogicalSize = 100;
  // Both Finder info and data sizes are asked for in the same call. The read-back shows that the
  // Finder info is stored but the size of 100 is ignored.
  ASSERT_EQ(noErr, FSSetCatalogInfo(&ref, kFSCatInfoFinderInfo | kFSCatInfoDataSizes, &info));

  FSCatalogInfo read{};
  ASSERT_EQ(noErr, FSGetCatalogInfo(&ref, kFSCatInfoFinderInfo | kFSCatInfoDataSizes, &read,
                                    nullptr, nullptr, nullptr));
  EXPECT_EQ(0x61647270u, reinterpret_cast<FileInfo*>(read.finderInfo)->fileType);
  EXPECT_EQ(0x4B525821u, reinterpret_cast<FileInfo*>(read.finderInfo)->fileCreator);
  // The size is still the 3 bytes of "abc", not the 100 passed in.
  EXPECT_EQ(3u, read.dataLogicalSize);
}

TEST_F(StandInFilesTest, CreatingFilesAndFoldersAndTheirNameRules) {
  FSRef made;
  ASSERT_EQ(noErr, CreateFile("new", &made));
  EXPECT_TRUE(fs::is_regular_file(Path("new")));
  // A name that already exists gives dupFNErr. A name containing a colon, or an empty name, gives
  // bdNamErr.
  EXPECT_EQ(dupFNErr, CreateFile("new"));
  EXPECT_EQ(bdNamErr, CreateFile("a:b"));
  EXPECT_EQ(bdNamErr, CreateFile(""));
  // A Mac name's slash is a colon on disk.
  ASSERT_EQ(noErr, CreateFile("x/y"));
  EXPECT_TRUE(fs::exists(Path("x:y")));

  std::u16string dir = U16("sub");
  UInt32 dirID = 0;
  FSRef dirRef;
  ASSERT_EQ(noErr, FSCreateDirectoryUnicode(&m_RootRef, dir.size(),
                                            reinterpret_cast<const UniChar*>(dir.data()),
                                            kFSCatInfoNone, nullptr, &dirRef, nullptr, &dirID));
  EXPECT_TRUE(fs::is_directory(Path("sub")));
  std::u16string child = U16("c");
  // `made` refers to a file, so passing it as the parent fails with dirNFErr instead of creating
  // anything.
  EXPECT_EQ(dirNFErr,
            FSCreateFileUnicode(&made, child.size(), reinterpret_cast<const UniChar*>(child.data()),
                                kFSCatInfoNone, nullptr, nullptr, nullptr));
  FSRef found;
  // Looking up a name that is missing from a folder that exists gives fnfErr, and no ref is made.
  EXPECT_EQ(fnfErr, FSMakeFSRefUnicode(&dirRef, child.size(),
                                       reinterpret_cast<const UniChar*>(child.data()),
                                       kTextEncodingUnknown, &found));
}

TEST_F(StandInFilesTest, DeletingRefusesOpenFilesAndFullFolders) {
  WriteFile("f", "1");
  fs::create_directory(Path("d"));
  WriteFile("d/x", "");
  FSRef file = Ref("f");
  FSRef folder = Ref("d");
  FSIORefNum fork;
  ASSERT_EQ(noErr, FSOpenFork(&file, 0, nullptr, fsRdPerm, &fork));
  // While a fork is open, deleting the file is refused with fBsyErr. Once the fork is closed, the
  // delete goes through.
  EXPECT_EQ(fBsyErr, FSDeleteObject(&file));
  ASSERT_EQ(noErr, FSCloseFork(fork));
  EXPECT_EQ(noErr, FSDeleteObject(&file));
  EXPECT_FALSE(fs::exists(Path("f")));
  // A second delete through the same ref finds nothing, giving fnfErr. A folder that still holds
  // an item is refused with fBsyErr.
  EXPECT_EQ(fnfErr, FSDeleteObject(&file));
  EXPECT_EQ(fBsyErr, FSDeleteObject(&folder));
}

// A FIFO no one writes to is refused at once at every permission, like a folder, and is not
// waited on; a regular file beside it still opens.
TEST_F(StandInFilesTest, OnlyARegularFileHasAForkToOpen) {
  ASSERT_EQ(0, ::mkfifo(Path("pipe").c_str(), 0600));
  fs::create_directory(Path("folder"));
  WriteFile("plain", "1");
  SInt8 const permissionSets[] = {fsCurPerm, fsRdPerm, fsRdWrPerm, fsRdPerm | fsRdWrShPerm};
  for (char const* name : {"pipe", "folder"}) {
    FSRef ref = Ref(name);
    for (SInt8 permissions : permissionSets) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(permissions));
      // The out value starts non-zero so the check below proves that a refused open writes 0 into
      // it.
      FSIORefNum fork = 7;
      EXPECT_EQ(notAFileErr, FSOpenFork(&ref, 0, nullptr, permissions, &fork));
      EXPECT_EQ(0, fork);
    }
  }
  FSRef plain = Ref("plain");
  FSIORefNum fork = 0;
  ASSERT_EQ(noErr, FSOpenFork(&plain, 0, nullptr, fsRdPerm, &fork));
  EXPECT_EQ(noErr, FSCloseFork(fork));
}

TEST_F(StandInFilesTest, ForkReadWriteSizeAndPosition) {
  FSRef ref;
  ASSERT_EQ(noErr, CreateFile("fork", &ref));
  FSIORefNum fork;
  ASSERT_EQ(noErr, FSOpenFork(&ref, 0, nullptr, fsRdWrPerm, &fork));
  ByteCount count = 0;
  ASSERT_EQ(noErr, FSWriteFork(fork, fsFromStart, 0, 6, "abcdef", &count));
  EXPECT_EQ(6u, count);
  SInt64 size = 0;
  ASSERT_EQ(noErr, FSGetForkSize(fork, &size));
  EXPECT_EQ(6, size);

  char buffer[8] = {};
  // Reading 2 bytes from offset 1 gives "bc" and leaves the mark at 3. The read at the mark then
  // gives "de" and leaves the mark at 5.
  EXPECT_EQ(noErr, FSReadFork(fork, fsFromStart, 1, 2, buffer, &count));
  EXPECT_EQ(std::string("bc"), std::string(buffer, count));
  EXPECT_EQ(noErr, FSReadFork(fork, fsAtMark, 0, 2, buffer, &count));
  EXPECT_EQ(std::string("de"), std::string(buffer, count));
  // From mark 5, asking for 8 bytes finds only "f" left. The call returns eofErr and still reports
  // the 1 byte it read.
  EXPECT_EQ(eofErr, FSReadFork(fork, fsAtMark, 0, 8, buffer, &count));
  EXPECT_EQ(1u, count);
  // An offset past the end reads nothing and gives eofErr. A negative offset gives posErr instead.
  EXPECT_EQ(eofErr, FSReadFork(fork, fsFromStart, 100, 8, buffer, &count));
  EXPECT_EQ(0u, count);
  EXPECT_EQ(posErr, FSReadFork(fork, fsFromStart, -1, 1, buffer, &count));

  ASSERT_EQ(noErr, FSSetForkSize(fork, fsFromStart, 20));
  ASSERT_EQ(noErr, FSGetForkSize(fork, &size));
  EXPECT_EQ(20, size);
  // After the size is set to 20, a position of 21 lies past the end and gives eofErr.
  EXPECT_EQ(eofErr, FSSetForkPosition(fork, fsFromStart, 21));
  // A position relative to the logical end of file: 20 - 5 = 15, which is checked just below.
  ASSERT_EQ(noErr, FSSetForkPosition(fork, fsFromLEOF, -5));
  SInt64 position = 0;
  ASSERT_EQ(noErr, FSGetForkPosition(fork, &position));
  EXPECT_EQ(15, position);
  ASSERT_EQ(noErr, FSSetForkSize(fork, fsFromStart, 3));
  // Shrinking to 3 bytes reaches the file on disk at once, without waiting for a flush or a close.
  EXPECT_EQ(3u, fs::file_size(Path("fork")));
  EXPECT_EQ(noErr, FSFlushFork(fork));
  EXPECT_EQ(noErr, FSCloseFork(fork));
  // The refnum is no longer valid after its close, so closing it again gives rfNumErr.
  EXPECT_EQ(rfNumErr, FSCloseFork(fork));
  EXPECT_EQ(0, StandIn_FilesOpenForkCount());
}

TEST_F(StandInFilesTest, ASeekSeesTheSizeOtherForksAndOtherWritersGaveTheFile) {
  WriteFile("grow", "0123456789");
  FSRef ref = Ref("grow");
  FSIORefNum reader, writer;
  ASSERT_EQ(noErr, FSOpenFork(&ref, 0, nullptr, fsRdPerm | fsRdWrShPerm, &reader));
  ASSERT_EQ(noErr, FSOpenFork(&ref, 0, nullptr, fsRdWrShPerm, &writer));
  // The writer cuts the file from 10 bytes to 4. The reader then cannot seek to 8, which shows
  // that seeks check the file's current size rather than a size recorded when the fork was opened.
  ASSERT_EQ(noErr, FSSetForkSize(writer, fsFromStart, 4));
  EXPECT_EQ(eofErr, FSSetForkPosition(reader, fsFromStart, 8));
  {
    std::ofstream out(Path("grow"), std::ios::binary | std::ios::app);
    out << "45678901";
  }
  EXPECT_EQ(noErr, FSSetForkPosition(reader, fsFromStart, 12));
  EXPECT_EQ(eofErr, FSSetForkPosition(reader, fsFromStart, 13));
  FSCloseFork(writer);
  FSCloseFork(reader);
}

// The tile workers read several files at once through their forks while the program opens and
// closes others: each thread's reads and seeks see its own fork's bytes and mark.
TEST_F(StandInFilesTest, ForksAreReadOnSeveralThreadsWhileOthersOpenAndClose) {
  // Each file is filled with a different letter, 'a' + f, so a byte read from the wrong file shows
  // up in the content check.
  int const kFiles = 4;
  std::vector<FSIORefNum> forks(kFiles);
  for (int f = 0; f < kFiles; ++f) {
    WriteFile("plate" + std::to_string(f), std::string(4096, char('a' + f)));
    FSRef ref = Ref("plate" + std::to_string(f));
    ASSERT_EQ(noErr, FSOpenFork(&ref, 0, nullptr, fsRdPerm, &forks[f]));
  }
  WriteFile("other", "other");
  FSRef other = Ref("other");
  std::vector<int> wrong(kFiles, 0);
  std::vector<std::thread> readers;
  for (int f = 0; f < kFiles; ++f)
    readers.emplace_back([&, f] {
      char buffer[64];
      for (int i = 0; i < 400; ++i) {
        // For example, i = 100 gives 6100 % 4000 = 2100. The largest offset is 3999, and 3999 + 64
        // = 4063 < 4096, so every 64-byte read fits inside the file.
        SInt64 const offset = (i * 61) % 4000;
        ByteCount count = 0;
        SInt64 size = 0;
        SInt64 mark = 0;
        // A pass needs all of these: a full 64-byte read, a mark advanced by exactly 64 from the
        // offset, a size of 4096, and only the file's own letter in the buffer.
        bool const right =
            FSSetForkPosition(forks[f], fsFromStart, offset) == noErr &&
            FSReadFork(forks[f], fsAtMark, 0, sizeof buffer, buffer, &count) == noErr &&
            count == sizeof buffer && FSGetForkPosition(forks[f], &mark) == noErr &&
            mark == offset + SInt64(sizeof buffer) && FSGetForkSize(forks[f], &size) == noErr &&
            size == 4096 && std::string(buffer, count) == std::string(count, char('a' + f));
        wrong[f] += right ? 0 : 1;
      }
    });
  // The main thread opens and closes another fork at the same time as the readers run, so fork
  // bookkeeping changes while they use their forks.
  for (int i = 0; i < 200; ++i) {
    FSIORefNum fork = 0;
    ASSERT_EQ(noErr, FSOpenFork(&other, 0, nullptr, fsRdPerm, &fork));
    ASSERT_EQ(noErr, FSCloseFork(fork));
  }
  for (std::thread& reader : readers)
    reader.join();
  for (int f = 0; f < kFiles; ++f) {
    EXPECT_EQ(0, wrong[f]) << "plate " << f;
    EXPECT_EQ(noErr, FSCloseFork(forks[f]));
  }
  EXPECT_EQ(0, StandIn_FilesOpenForkCount());
}

TEST_F(StandInFilesTest, ForkPermissions) {
  WriteFile("p", "data");
  FSRef ref = Ref("p");
  FSIORefNum reader, writer, second;
  ASSERT_EQ(noErr, FSOpenFork(&ref, 0, nullptr, fsRdPerm, &reader));
  ByteCount count;
  // A fork opened only for reading refuses both writes and size changes with wrPermErr.
  EXPECT_EQ(wrPermErr, FSWriteFork(reader, fsFromStart, 0, 1, "x", &count));
  EXPECT_EQ(wrPermErr, FSSetForkSize(reader, fsFromStart, 0));

  ASSERT_EQ(noErr, FSOpenFork(&ref, 0, nullptr, fsRdWrPerm, &writer));
  // While an exclusive read-write fork is open, a second open fails with opWrErr, whether it asks
  // for exclusive or shared write. The read-only fork opened first does not block the writer.
  EXPECT_EQ(opWrErr, FSOpenFork(&ref, 0, nullptr, fsRdWrPerm, &second));
  EXPECT_EQ(opWrErr, FSOpenFork(&ref, 0, nullptr, fsRdPerm | fsRdWrShPerm, &second));
  FSCloseFork(writer);
  // Once the exclusive writer is closed, two forks with shared write access can be open at the
  // same time.
  ASSERT_EQ(noErr, FSOpenFork(&ref, 0, nullptr, fsRdPerm | fsRdWrShPerm, &writer));
  ASSERT_EQ(noErr, FSOpenFork(&ref, 0, nullptr, fsRdPerm | fsRdWrShPerm, &second));
  FSCloseFork(second);
  FSCloseFork(writer);
  FSCloseFork(reader);

  fs::create_directory(Path("dir"));
  FSRef dir = Ref("dir");
  EXPECT_EQ(notAFileErr, FSOpenFork(&dir, 0, nullptr, fsRdPerm, &reader));
  // This one-unit fork name is not the data fork's empty name, so the open fails with
  // errFSForkNotFound.
  const UniChar resourceFork[] = {'R'};
  EXPECT_EQ(errFSForkNotFound, FSOpenFork(&ref, 1, resourceFork, fsRdPerm, &reader));
}

TEST_F(StandInFilesTest, BulkIterationReturnsEveryItemInBatches) {
  for (const char* name : {"a", "b", ".c", "d"})
    WriteFile(name, "");
  FSIterator iterator;
  ASSERT_EQ(noErr, FSOpenIterator(&m_RootRef, kFSIterateFlat, &iterator));
  std::vector<std::string> names;
  FSRef refs[3];
  HFSUniStr255 unicodeNames[3];
  ItemCount count = 0;
  OSErr err;
  // With four items and batches of 3, the loop gets 3 items and then 1. The next call returns
  // errFSNoMoreItems and sets the count to 0.
  while ((err = FSGetCatalogInfoBulk(iterator, 3, &count, nullptr, kFSCatInfoNone, nullptr, refs,
                                     nullptr, unicodeNames)) == noErr) {
    for (ItemCount i = 0; i < count; ++i) {
      std::u16string name(reinterpret_cast<char16_t*>(unicodeNames[i].unicode),
                          unicodeNames[i].length);
      names.emplace_back(name.begin(), name.end());
    }
  }
  EXPECT_EQ(errFSNoMoreItems, err);
  EXPECT_EQ(0u, count);
  // Items come back in byte order, and '.' sorts before the letters. The dot name is listed like
  // any other.
  EXPECT_EQ((std::vector<std::string>{".c", "a", "b", "d"}), names);
  EXPECT_EQ(noErr, FSCloseIterator(iterator));
}

TEST_F(StandInFilesTest, FSSpecsNameMissingFilesInExistingFolders) {
  fs::create_directory(Path("dir"));
  WriteFile("dir/there", "");
  FSRef dir = Ref("dir");
  FSCatalogInfo info{};
  ASSERT_EQ(noErr, FSGetCatalogInfo(&dir, kFSCatInfoNodeID | kFSCatInfoParentDirID, &info, nullptr,
                                    nullptr, nullptr));
  FSSpec spec;
  // The first byte is the Pascal length prefix: 7 characters follow.
  const unsigned char missing[] = "\x07missing";
  // The spec is still filled in, with the folder as its parent, even though the call reports
  // fnfErr. A spec can therefore name a file that does not yet exist.
  EXPECT_EQ(fnfErr,
            FSMakeFSSpec(kFSInvalidVolumeRefNum, static_cast<SInt32>(info.nodeID), missing, &spec));
  EXPECT_EQ(static_cast<SInt32>(info.nodeID), spec.parID);
  FSRef ref;
  // An FSRef needs an existing item, so turning the spec for the missing file into a ref fails.
  EXPECT_EQ(fnfErr, FSpMakeFSRef(&spec, &ref));
  const unsigned char there[] = "\x05there";
  ASSERT_EQ(noErr, FSMakeFSSpec(0, static_cast<SInt32>(info.nodeID), there, &spec));
  ASSERT_EQ(noErr, FSpMakeFSRef(&spec, &ref));
  FSRef expected = Ref("dir/there");
  EXPECT_EQ(noErr, FSCompareFSRefs(&ref, &expected));

  // The folder itself: by ID with no name, and through the catalog call on its ID.
  ASSERT_EQ(noErr, FSMakeFSSpec(0, static_cast<SInt32>(info.nodeID), nullptr, &spec));
  EXPECT_EQ(static_cast<SInt32>(info.parentDirID), spec.parID);
  EXPECT_EQ(std::string("dir"), std::string(reinterpret_cast<char*>(spec.name + 1), spec.name[0]));
  CInfoPBRec pb{};
  Str255 name;
  pb.dirInfo.ioNamePtr = name;
  // An index of -1 asks about the folder given by ioDrDirID itself, rather than an item found by
  // name or position.
  pb.dirInfo.ioFDirIndex = -1;
  pb.dirInfo.ioDrDirID = static_cast<SInt32>(info.nodeID);
  ASSERT_EQ(noErr, PBGetCatInfoSync(&pb));
  EXPECT_EQ(static_cast<SInt32>(info.parentDirID), pb.dirInfo.ioDrParID);
  // The folder holds exactly one item, "there".
  EXPECT_EQ(1, pb.dirInfo.ioDrNmFls);
  // This ID is one the test takes to belong to no folder. Both the catalog call and FSMakeFSSpec
  // answer dirNFErr.
  pb.dirInfo.ioDrDirID = 99999;
  EXPECT_EQ(dirNFErr, PBGetCatInfoSync(&pb));
  EXPECT_EQ(dirNFErr, FSMakeFSSpec(0, 99999, missing, &spec));
}

TEST_F(StandInFilesTest, InjectedErrorsAreReturnedOnceAndCallsCounted) {
  WriteFile("f", "");
  FSRef ref = Ref("f");
  FSIORefNum fork;
  StandIn_FilesFailNext("FSOpenFork", opWrErr);
  StandIn_FilesFailNext("FSOpenFork", -5000);
  // Queued failures come back in the order they were queued, each one once. The third open then
  // really opens the file.
  EXPECT_EQ(opWrErr, FSOpenFork(&ref, 0, nullptr, fsRdPerm, &fork));
  EXPECT_EQ(-5000, FSOpenFork(&ref, 0, nullptr, fsRdPerm, &fork));
  ASSERT_EQ(noErr, FSOpenFork(&ref, 0, nullptr, fsRdPerm, &fork));
  // The count includes the two calls that failed by injection.
  EXPECT_EQ(3, StandIn_FilesCallCount("FSOpenFork"));
  EXPECT_EQ(noErr, FSCloseFork(fork));
  StandIn_FilesFailNext("FSDeleteObject", fLckdErr);
  // The reset drops the queued fLckdErr, so the delete succeeds, and it also clears the call
  // counts.
  StandIn_FilesReset();
  EXPECT_EQ(noErr, FSDeleteObject(&ref));
  EXPECT_EQ(0, StandIn_FilesCallCount("FSOpenFork"));
}

TEST_F(StandInFilesTest, ForkUseIsCountedPerFile) {
  WriteFile("used", "abcd");
  WriteFile("other", "abcd");
  FSRef ref = Ref("used");
  // Reset here so that nothing before this point is counted against these files, including the
  // look-up made by Ref.
  StandIn_FilesReset();
  FSIORefNum first;
  FSIORefNum second;
  StandIn_FilesFailNext("FSOpenFork", -5000);
  EXPECT_EQ(-5000, FSOpenFork(&ref, 0, nullptr, fsRdPerm, &first));
  ASSERT_EQ(noErr, FSOpenFork(&ref, 0, nullptr, fsRdPerm, &first));
  ASSERT_EQ(noErr, FSOpenFork(&ref, 0, nullptr, fsRdPerm, &second));
  char bytes[2];
  ByteCount done = 0;
  EXPECT_EQ(noErr, FSReadFork(first, fsFromStart, 0, 2, bytes, &done));
  EXPECT_EQ(noErr, FSReadFork(second, fsFromStart, 2, 2, bytes, &done));
  // The second fork's mark is at 4 after its read, which is the end of "abcd". Reading one more
  // byte gives eofErr, and that read is still counted below.
  EXPECT_EQ(eofErr, FSReadFork(second, fsAtMark, 0, 1, bytes, &done));
  EXPECT_EQ(noErr, FSCloseFork(first));
  EXPECT_EQ(noErr, FSCloseFork(second));
  int opens = -1;
  int reads = -1;
  StandIn_FilesForkUse(Path("used").c_str(), &opens, &reads);
  EXPECT_EQ(2, opens);  // the refused open does not count
  // Three reads: two that succeeded and the one that returned eofErr.
  EXPECT_EQ(3, reads);
  StandIn_FilesForkUse(Path("other").c_str(), &opens, &reads);
  EXPECT_EQ(0, opens);
  EXPECT_EQ(0, reads);
  StandIn_FilesForkUse(Path("missing").c_str(), &opens, &reads);
  EXPECT_EQ(0, opens);
  StandIn_FilesReset();
  StandIn_FilesForkUse(Path("used").c_str(), &opens, &reads);
  EXPECT_EQ(0, opens);
  EXPECT_EQ(0, reads);
}

TEST_F(StandInFilesTest, URLsFromPathsAndBack) {
  CFStringRef path = NewCFString(Path("a b/\xC3\xA9.tif"));
  CFURLRef url =
      CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path, kCFURLPOSIXPathStyle, false);
  CFRelease(path);
  ASSERT_NE(nullptr, url);
  // The space and the two non-ASCII bytes of the name come back percent-encoded in the URL string.
  EXPECT_EQ("file://" + m_Root + "/a%20b/%C3%A9.tif", Utf8(CFURLGetString(url)));
  // The URL was created with isDirectory false, so it has no trailing slash.
  EXPECT_FALSE(CFURLHasDirectoryPath(url));
  CFStringRef back = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
  EXPECT_EQ(Path("a b/\xC3\xA9.tif"), Utf8(back));
  CFRelease(back);
  CFStringRef last = CFURLCopyLastPathComponent(url);
  EXPECT_EQ("\xC3\xA9.tif", Utf8(last));
  CFRelease(last);
  CFStringRef extension = CFURLCopyPathExtension(url);
  EXPECT_EQ("tif", Utf8(extension));
  CFRelease(extension);

  CFURLRef parent = CFURLCreateCopyDeletingLastPathComponent(kCFAllocatorDefault, url);
  // Removing the last component yields a folder URL, which ends in a slash.
  EXPECT_TRUE(CFURLHasDirectoryPath(parent));
  EXPECT_EQ("file://" + m_Root + "/a%20b/", Utf8(CFURLGetString(parent)));
  CFStringRef child = NewCFString("x");
  CFURLRef appended =
      CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, parent, child, false);
  EXPECT_EQ("file://" + m_Root + "/a%20b/x", Utf8(CFURLGetString(appended)));
  FSRef ref;
  // The call returns false because no item exists at that path.
  EXPECT_FALSE(CFURLGetFSRef(appended, &ref));  // nothing exists there

  const std::string text = "file://" + m_Root + "/a%20b/x";
  CFURLRef parsed =
      CFURLCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(text.data()),
                           static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8, nullptr);
  ASSERT_NE(nullptr, parsed);
  CFStringRef parsedPath = CFURLCopyFileSystemPath(parsed, kCFURLPOSIXPathStyle);
  // The percent escapes in the parsed text are decoded when the URL is turned back into a
  // file-system path.
  EXPECT_EQ(Path("a b/x"), Utf8(parsedPath));
  // Releases every remaining object this test created. The path and url were released earlier,
  // after their last use.
  for (CFTypeRef object : {CFTypeRef(parsedPath), CFTypeRef(parsed), CFTypeRef(appended),
                           CFTypeRef(child), CFTypeRef(parent), CFTypeRef(url)})
    CFRelease(object);
}

// A name whose bytes are no UTF-8 (a stray byte, an encoded surrogate, an overlong form) gives a
// path string with U+FFFD for each bad byte, which converts back to UTF-8.
TEST_F(StandInFilesTest, ANameThatIsNoUtf8GivesAPathThatConvertsBack) {
  const std::string replaced = "\xEF\xBF\xBD";
  const std::pair<std::string, std::string> cases[] = {
      {"a\xFF", "a" + replaced},
      {"b\xED\xA0\x80", "b" + replaced + replaced + replaced},
      {"c\xC0\x80", "c" + replaced + replaced},
      {"d\xE0\x80\xAF", "d" + replaced + replaced + replaced},
      {"e\xF0\x9F\x98\x80", "e\xF0\x9F\x98\x80"}};
  for (const auto& [name, shown] : cases) {
    std::ofstream(Path(name)) << "x";
    FSRef ref = Ref(name);
    CFURLRef url = CFURLCreateFromFSRef(kCFAllocatorDefault, &ref);
    ASSERT_NE(nullptr, url) << shown;
    CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
    char text[1024] = {0};
    // The conversion back to UTF-8 succeeds only if the path holds replacement characters rather
    // than the bad bytes.
    EXPECT_TRUE(CFStringGetCString(path, text, sizeof text, kCFStringEncodingUTF8)) << shown;
    EXPECT_EQ(Path(shown), text);
    CFRelease(path);
    CFRelease(url);
  }
}

TEST_F(StandInFilesTest, URLsAndFSRefsOfExistingItems) {
  fs::create_directory(Path("dir"));
  FSRef dir = Ref("dir");
  CFURLRef url = CFURLCreateFromFSRef(kCFAllocatorDefault, &dir);
  ASSERT_NE(nullptr, url);
  // A URL made from a folder's ref is a directory URL with a trailing slash, and it converts back
  // to a ref for the same item.
  EXPECT_TRUE(CFURLHasDirectoryPath(url));
  EXPECT_EQ("file://" + m_Root + "/dir/", Utf8(CFURLGetString(url)));
  FSRef back;
  ASSERT_TRUE(CFURLGetFSRef(url, &back));
  EXPECT_EQ(noErr, FSCompareFSRefs(&dir, &back));
  CFRelease(url);

  // Exactly one creation fails; the next call with the same ref succeeds. A ref that no call
  // produced gives null.
  StandIn_CFURLFailNextCreations(1);
  EXPECT_EQ(nullptr, CFURLCreateFromFSRef(kCFAllocatorDefault, &dir));
  url = CFURLCreateFromFSRef(kCFAllocatorDefault, &dir);
  EXPECT_NE(nullptr, url);
  CFRelease(url);
  FSRef invalid{};
  EXPECT_EQ(nullptr, CFURLCreateFromFSRef(kCFAllocatorDefault, &invalid));
}

TEST_F(StandInFilesTest, HFSPathsNameTheVolumeAndUseColons) {
  struct Case {
    const char* hfs;
    const char* posix;
    bool directory;
  } cases[] = {
      {"Macintosh HD:Users:a:b", "/Users/a/b", false},
      {"Macintosh HD:Users:", "/Users", true},
      {"Macintosh HD:", "/", true},
      {"Other:x/y", "/Volumes/Other/x:y", false},
  };
  for (const Case& c : cases) {
    CFStringRef hfs = NewCFString(c.hfs);
    CFURLRef url =
        CFURLCreateWithFileSystemPath(kCFAllocatorDefault, hfs, kCFURLHFSPathStyle, false);
    ASSERT_NE(nullptr, url) << c.hfs;
    CFStringRef posix = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
    EXPECT_EQ(c.posix, Utf8(posix)) << c.hfs;
    EXPECT_EQ(c.directory, CFURLHasDirectoryPath(url) != 0) << c.hfs;
    CFRelease(posix);
    CFRelease(url);
    CFRelease(hfs);
  }
}

TEST_F(StandInFilesTest, AliasesResolveWhileTheTargetExists) {
  WriteFile("target", "");
  FSRef target = Ref("target");
  AliasHandle alias = nullptr;
  ASSERT_EQ(noErr, FSNewAlias(nullptr, &target, &alias));
  FSRef resolved;
  Boolean changed = true;
  ASSERT_EQ(noErr, FSResolveAlias(nullptr, alias, &resolved, &changed));
  EXPECT_EQ(noErr, FSCompareFSRefs(&target, &resolved));
  HFSUniStr255 name;
  ASSERT_EQ(noErr, FSCopyAliasInfo(alias, &name, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(U16("target"), std::u16string(reinterpret_cast<char16_t*>(name.unicode), name.length));

  Handle copy = reinterpret_cast<Handle>(alias);
  // HandToHand replaces copy with a new handle holding the same bytes. That copy works as an
  // alias, and after the target is deleted it resolves to fnfErr.
  ASSERT_EQ(noErr, HandToHand(&copy));
  EXPECT_NE(copy, reinterpret_cast<Handle>(alias));
  fs::remove(Path("target"));
  EXPECT_EQ(fnfErr,
            FSResolveAlias(nullptr, reinterpret_cast<AliasHandle>(copy), &resolved, nullptr));
  DisposeHandle(copy);
  DisposeHandle(reinterpret_cast<Handle>(alias));
}

TEST_F(StandInFilesTest, FoldersCanBeRedirectedAndCreated) {
  const std::string temp = Path("t/emp");
  // The temporary folder is pointed at a path whose parent "t" does not exist either. The create
  // call below makes both levels, as the is_directory check shows.
  StandIn_SetFolder(kTemporaryFolderType, temp.c_str());
  FSRef ref;
  EXPECT_EQ(fnfErr, FSFindFolder(kOnSystemDisk, kTemporaryFolderType, kDontCreateFolder, &ref));
  ASSERT_EQ(noErr, FSFindFolder(kOnSystemDisk, kTemporaryFolderType, kCreateFolder, &ref));
  EXPECT_TRUE(fs::is_directory(temp));
  // Clearing the override brings back the default temporary folder, which exists without being
  // created.
  StandIn_SetFolder(kTemporaryFolderType, nullptr);
  EXPECT_EQ(noErr, FSFindFolder(kOnSystemDisk, kTemporaryFolderType, kDontCreateFolder, &ref));
}

// A new home has its Library's preferences and application-support folders at the first look-up,
// as every home on the system has them.
TEST_F(StandInFilesTest, ANewHomeHasItsLibraryFolders) {
  const std::string home = Path("new home");
  fs::create_directories(home);
  const char* was = std::getenv("HOME");
  // The value is copied because a later setenv may invalidate the pointer that getenv returned.
  // HOME is restored before any check below.
  const std::string saved = was ? was : "";
  ::setenv("HOME", home.c_str(), 1);
  for (OSType type : {kPreferencesFolderType, kApplicationSupportFolderType}) {
    FSRef ref;
    // The look-up succeeds even with kDontCreateFolder, and the checks after it find both folders
    // on disk. The folders are therefore made at look-up time.
    EXPECT_EQ(noErr, FSFindFolder(kUserDomain, type, kDontCreateFolder, &ref)) << type;
  }
  if (was)
    ::setenv("HOME", saved.c_str(), 1);
  else
    ::unsetenv("HOME");
  EXPECT_TRUE(fs::is_directory(home + "/Library/Preferences"));
  EXPECT_TRUE(fs::is_directory(home + "/Library/Application Support"));
}

TEST(StandInMemoryTest, BlocksHandlesAndInjectedFailures) {
  // Comparing with this count at the end shows that every block and handle made in the test was
  // freed.
  long live = StandIn_MemoryLiveBlockCount();
  Ptr p = NewPtr(10);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(10, GetPtrSize(p));
  // Shrinking the block succeeds. Growing it to 11, beyond its original 10 bytes, then fails with
  // memFullErr.
  SetPtrSize(p, 4);
  EXPECT_EQ(noErr, MemError());
  SetPtrSize(p, 11);  // the block cannot move
  EXPECT_EQ(memFullErr, MemError());
  DisposePtr(p);

  Handle h = NewHandleClear(3);
  ASSERT_NE(nullptr, h);
  std::memcpy(*h, "abc", 3);
  Handle copy = h;
  ASSERT_EQ(noErr, HandToHand(&copy));
  EXPECT_EQ(0, std::memcmp(*copy, "abc", 3));
  // Exactly one allocation fails. HandToHand reports memFullErr and leaves failed pointing at h,
  // so no second handle exists to dispose.
  StandIn_MemoryFailNextAllocations(1);
  Handle failed = h;
  EXPECT_EQ(memFullErr, HandToHand(&failed));
  EXPECT_EQ(h, failed);
  DisposeHandle(copy);
  DisposeHandle(h);
  EXPECT_EQ(live, StandIn_MemoryLiveBlockCount());
}

TEST(StandInDelayTest, AFrozenTickCountMovesOnByTheTicksWaited) {
  // With the tick count frozen at 1000, Delay advances it by the 2 ticks asked for instead of
  // waiting. Both Delay's output and TickCount then read 1002.
  StandIn_SetTickCount(1000);
  unsigned long final = 0;
  Delay(2, &final);
  EXPECT_EQ(1002u, final);
  EXPECT_EQ(1002u, TickCount());
  StandIn_ReleaseTickCount();
}

}  // namespace
