// Test volumes (HFS paths of a mounted folder) and the last bulk batch that says no more items.
#include "StandInCFText.h"

#include <CoreFoundation/CFURL.h>
#include <CoreServices/Files.h>
#include <StandInTest/CoreFoundation.h>
#include <StandInTest/Files.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives each test an empty temporary folder, and checks that path conversions free every CF object
// they make.
class StandInTestVolumesTest : public ::testing::Test {
protected:
  void SetUp() override {
    StandIn_FilesReset();
    char pattern[] = "/tmp/standin-volumes-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_Root = fs::canonical(pattern).string();
    m_LiveObjects = StandIn_CFLiveObjectCount();
  }
  void TearDown() override {
    EXPECT_EQ(m_LiveObjects, StandIn_CFLiveObjectCount());
    StandIn_FilesReset();
    fs::remove_all(m_Root);
  }

  std::string HFSPath(const std::string& posix) const {
    return ConvertedPath(posix, kCFURLPOSIXPathStyle, kCFURLHFSPathStyle);
  }

  std::string PosixPath(const std::string& hfsPath) const {
    return ConvertedPath(hfsPath, kCFURLHFSPathStyle, kCFURLPOSIXPathStyle);
  }

  // The path of the item named by path in one style, written in the other.
  static std::string ConvertedPath(const std::string& path, CFURLPathStyle from,
                                   CFURLPathStyle to) {
    // Each CF object made here is released before returning, which the live-object check in
    // TearDown relies on.
    CFStringRef text = CFStringCreateWithCString(nullptr, path.c_str(), kCFStringEncodingUTF8);
    CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, text, from, false);
    CFRelease(text);
    CFStringRef converted = CFURLCopyFileSystemPath(url, to);
    CFRelease(url);
    std::string result = Utf8(converted);
    CFRelease(converted);
    return result;
  }

  std::string m_Root;
  long m_LiveObjects = 0;
};

TEST_F(StandInTestVolumesTest, AMountedFolderNamesTheVolumeOfHFSPaths) {
  fs::create_directories(m_Root + "/work/inner");
  StandIn_FilesMountTestVolume("Work", (m_Root + "/work").c_str());
  StandIn_FilesMountTestVolume("Inner", (m_Root + "/work/inner").c_str());
  // A path that is exactly the mounted folder becomes the bare volume name.
  EXPECT_EQ("Work", HFSPath(m_Root + "/work"));
  EXPECT_EQ("Work:a/b:c", HFSPath(m_Root + "/work/a:b/c"));  // ':' in a name reads '/'
  EXPECT_EQ("Work:a:b/c", HFSPath(m_Root + "/work/a/b:c"));
  EXPECT_EQ("Inner:x", HFSPath(m_Root + "/work/inner/x"));  // the innermost volume
  // Volumes match whole path components: innerx shares inner's letters but stays on Work.
  EXPECT_EQ("Work:innerx", HFSPath(m_Root + "/work/innerx"));
  // Paths outside every test volume fall back to the boot volume name.
  EXPECT_EQ("Macintosh HD:tmp", HFSPath("/tmp"));

  // The reverse conversion turns '/' in an HFS name back into ':' and the volume name back into
  // its mounted folder.
  EXPECT_EQ(m_Root + "/work/a:b/c", PosixPath("Work:a/b:c"));
  EXPECT_EQ(m_Root + "/work", PosixPath("Work"));

  StandIn_FilesReset();  // unmounts
  // With the test volumes gone, m_Root lands on the boot volume; only the first 12 characters are
  // compared because the rest depends on the temporary name.
  EXPECT_EQ("Macintosh HD", HFSPath(m_Root).substr(0, 12));
}

TEST_F(StandInTestVolumesTest, TheLastPartialBatchMayComeWithNoMoreItems) {
  // Five files read in batches of three give a full batch of 3 and then a partial one of 2.
  for (const char* name : {"a", "b", "c", "d", "e"})
    std::ofstream(m_Root + "/" + name) << name;
  FSRef folder;
  ASSERT_EQ(noErr, FSPathMakeRef(reinterpret_cast<const UInt8*>(m_Root.c_str()), &folder, nullptr));
  for (bool switched : {false, true}) {
    // The switch decides whether that partial batch already returns errFSNoMoreItems; either way
    // it still delivers its 2 refs, and the next call returns the error with 0.
    StandIn_FilesLastBatchSaysNoMoreItems(switched);
    FSIterator iterator = nullptr;
    ASSERT_EQ(noErr, FSOpenIterator(&folder, kFSIterateFlat, &iterator));
    FSRef refs[3];
    ItemCount got = 0;
    EXPECT_EQ(noErr, FSGetCatalogInfoBulk(iterator, 3, &got, nullptr, kFSCatInfoNone, nullptr, refs,
                                          nullptr, nullptr));
    EXPECT_EQ(3u, got);
    OSErr last = FSGetCatalogInfoBulk(iterator, 3, &got, nullptr, kFSCatInfoNone, nullptr, refs,
                                      nullptr, nullptr);
    EXPECT_EQ(switched ? errFSNoMoreItems : OSErr{noErr}, last) << switched;
    EXPECT_EQ(2u, got) << switched;
    EXPECT_EQ(errFSNoMoreItems, FSGetCatalogInfoBulk(iterator, 3, &got, nullptr, kFSCatInfoNone,
                                                     nullptr, refs, nullptr, nullptr));
    EXPECT_EQ(0u, got);
    EXPECT_EQ(noErr, FSCloseIterator(iterator));
  }

  // A batch that ends the folder exactly is full, not partial.
  FSIterator iterator = nullptr;
  ASSERT_EQ(noErr, FSOpenIterator(&folder, kFSIterateFlat, &iterator));
  FSRef refs[5];
  ItemCount got = 0;
  EXPECT_EQ(noErr, FSGetCatalogInfoBulk(iterator, 5, &got, nullptr, kFSCatInfoNone, nullptr, refs,
                                        nullptr, nullptr));
  EXPECT_EQ(5u, got);
  EXPECT_EQ(noErr, FSCloseIterator(iterator));
}

}  // namespace
