/*
 * Tests the fork-based TIFF access: each test opens a freshly written 600 by 600 preview file
 * through an FSRef, either with TIFFFSRefOpen and TIFX_KRXFile or by opening the data fork
 * directly and calling the _tiff procs with the fork number as the handle. The StandIn_Files calls
 * count calls and open forks and can fail the next named call, so tests check that forks are
 * closed, that directory changes read only when needed, and which message lands in
 * LastErrorMessage.
 */
#include "TIFX/mac/TIFX_MacTIFFAccess.h"

#include "PreviewFileWriter.h"
#include "TIFX/TIFX_KRXFile.h"
#include "TIFX_TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <StandInTest/Files.h>

using ::testing::HasSubstr;

namespace {

class TIFX_MacAccess : public ::testing::Test {
protected:
  // The reset comes before the file is written so counts and failures start at zero for each test;
  // the ASSERT stops a test whose ref cannot be made instead of running it on an unset m_Ref.
  void SetUp() override {
    TIFX_KRXFile::SetCallbackFunctions();
    StandIn_FilesReset();
    m_Path = PreviewFixture::TempFilePath("mac-access.tif");
    PreviewFixture::Write(m_Path, PreviewFixture::PreviewFile::Make(600, 600));
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<UInt8 const*>(m_Path.c_str()), &m_Ref, nullptr),
              noErr);
  }
  void TearDown() override { StandIn_FilesReset(); }

  // On failure the EXPECT records the error and 0 is returned, so the calling test goes on with
  // fork 0.
  FSIORefNum OpenFork(SInt8 permission) {
    HFSUniStr255 name;
    FSGetDataForkName(&name);
    FSIORefNum fork = 0;
    EXPECT_EQ(FSOpenFork(&m_Ref, name.length, name.unicode, permission, &fork), noErr);
    return fork;
  }

  // The fork number is widened through intptr_t to fill the opaque thandle_t, so the procs under
  // test receive the fork number itself.
  static thandle_t Handle(FSIORefNum fork) {
    return reinterpret_cast<thandle_t>(static_cast<std::intptr_t>(fork));
  }

  std::string m_Path;
  FSRef m_Ref;
};

}  // namespace

TEST_F(TIFX_MacAccess, OpensForReadingAndClosesTheForkWithTheHandle) {
  TIFF* tif = TIFFFSRefOpen(&m_Ref, "r");
  ASSERT_NE(tif, nullptr);
  EXPECT_EQ(StandIn_FilesOpenForkCount(), 1);
  EXPECT_STREQ(TIFFFileName(tif), m_Path.c_str());
  std::uint32_t width = 0;
  EXPECT_EQ(TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width), 1);
  EXPECT_EQ(width, 600u);
  TIFFClose(tif);
  EXPECT_EQ(StandIn_FilesOpenForkCount(), 0);
}

// Directory 0 is current after Open, so selecting it reads nothing; moving to directory 1 reads,
// asking for 1 again reads nothing, and going back to the image directory reads once more.
TEST_F(TIFX_MacAccess, SelectingTheCurrentDirectoryReadsNothing) {
  TIFX_KRXFile file(PreviewFixture::SpecFromPath(m_Path));
  file.Open();
  int const afterOpen = StandIn_FilesCallCount("FSReadFork");
  EXPECT_EQ(file.SelectImageDirectory(), 1);
  EXPECT_EQ(StandIn_FilesCallCount("FSReadFork"), afterOpen);
  ASSERT_EQ(file.SetDirectory(1), 1);
  int const onThumbnail = StandIn_FilesCallCount("FSReadFork");
  EXPECT_GT(onThumbnail, afterOpen);
  EXPECT_EQ(file.SelectDirectoryIfNeeded(1), 1);
  EXPECT_EQ(StandIn_FilesCallCount("FSReadFork"), onThumbnail);
  EXPECT_EQ(file.SelectImageDirectory(), 1);
  EXPECT_GT(StandIn_FilesCallCount("FSReadFork"), onThumbnail);
}

// Each of "w", "a" and "x" is refused before any fork is opened, with the same O_CREAT message.
TEST_F(TIFX_MacAccess, ModesThatCreateAreRefusedWithoutOpeningAFork) {
  for (char const* mode : {"w", "a", "x"}) {
    EXPECT_EQ(TIFFFSRefOpen(&m_Ref, mode), nullptr);
    EXPECT_EQ(TIFX_KRXFile::LastErrorMessage(),
              "[TIFFFSRefOpen] Encountered unsupported file mode (O_CREAT).");
  }
  EXPECT_EQ(StandIn_FilesCallCount("FSOpenFork"), 0);
  EXPECT_EQ(StandIn_FilesOpenForkCount(), 0);
}

TEST_F(TIFX_MacAccess, AForkThatCannotBeOpenedIsReportedWithItsPath) {
  StandIn_FilesFailNext("FSOpenFork", permErr);
  EXPECT_EQ(TIFFFSRefOpen(&m_Ref, "r"), nullptr);
  EXPECT_EQ(TIFX_KRXFile::LastErrorMessage(),
            "[TIFFFSRefOpen] Unable to open file \"" + m_Path + "\" for 'O_RDONLY' mode");
  StandIn_FilesFailNext("FSOpenFork", permErr);
  EXPECT_EQ(TIFFFSRefOpen(&m_Ref, "r+"), nullptr);
  EXPECT_THAT(TIFX_KRXFile::LastErrorMessage(), HasSubstr("for 'O_RDWR' mode"));
}

TEST_F(TIFX_MacAccess, AFailedClientOpenClosesTheFork) {
  std::ofstream(m_Path, std::ios::trunc) << "plain text";
  EXPECT_EQ(TIFFFSRefOpen(&m_Ref, "r"), nullptr);
  EXPECT_EQ(StandIn_FilesOpenForkCount(), 0);
}

// Trace: size minus 10, then plus 4, leaves the mark at size minus 6. Seeks past the end, beyond
// the size from the start, or with a wrapping offset give -1 and leave the mark there, as the
// unknown whence 7 then shows by returning size minus 6 unmoved.
TEST_F(TIFX_MacAccess, SeeksMoveTheMarkAndNeverTheSize) {
  const FSIORefNum fork = OpenFork(fsRdWrPerm);
  const thandle_t h = Handle(fork);
  const toff_t size = _tiffSizeProc(h);
  EXPECT_EQ(_tiffSeekProc(h, static_cast<toff_t>(-10), SEEK_END), size - 10);
  EXPECT_EQ(_tiffSeekProc(h, 4, SEEK_CUR), size - 6);
  EXPECT_EQ(_tiffSeekProc(h, 10, SEEK_END), static_cast<toff_t>(-1));
  EXPECT_EQ(_tiffSeekProc(h, size + 10, SEEK_SET), static_cast<toff_t>(-1));
  EXPECT_EQ(_tiffSeekProc(h, static_cast<toff_t>(-1) - size, SEEK_END), static_cast<toff_t>(-1));
  EXPECT_EQ(_tiffSeekProc(h, 0, 7), size - 6);
  EXPECT_EQ(_tiffSizeProc(h), size);
  EXPECT_EQ(_tiffSeekProc(h, 8, SEEK_SET), 8u);
  char bytes[4];
  EXPECT_EQ(_tiffReadProc(h, bytes, 4), 4);
  EXPECT_EQ(_tiffSeekProc(h, 0, SEEK_END), size);
  EXPECT_EQ(_tiffReadProc(h, bytes, 4), 0);
  EXPECT_EQ(_tiffCloseProc(h), noErr);
}

// A short read at the end gives 3 of 8 bytes, then 0; a failed FSReadFork also gives 0, and only a
// negative size gives -1.
TEST_F(TIFX_MacAccess, ReadsGiveTheBytesTheyReadAndNeverMinusOne) {
  const thandle_t h = Handle(OpenFork(fsRdPerm));
  const toff_t size = _tiffSizeProc(h);
  char bytes[8] = {};
  ASSERT_EQ(_tiffSeekProc(h, size - 3, SEEK_SET), size - 3);
  EXPECT_EQ(_tiffReadProc(h, bytes, 8), 3);  // short at the end of the file
  EXPECT_EQ(_tiffReadProc(h, bytes, 8), 0);  // at the end
  ASSERT_EQ(_tiffSeekProc(h, 0, SEEK_SET), 0u);
  StandIn_FilesFailNext("FSReadFork", ioErr);
  EXPECT_EQ(_tiffReadProc(h, bytes, 8), 0);  // a failing read
  EXPECT_EQ(_tiffReadProc(h, bytes, 2), 2);
  // The first two bytes are the byte-order mark, so they match the file's first byte doubled.
  EXPECT_EQ(std::string(bytes, 2), PreviewFixture::ReadAll(m_Path).at(0) == 'I' ? "II" : "MM");
  EXPECT_EQ(_tiffReadProc(h, bytes, -1), -1);  // no read at all
  _tiffCloseProc(h);
}

TEST_F(TIFX_MacAccess, FailingFileManagerCallsGiveMinusOne) {
  const FSIORefNum fork = OpenFork(fsRdPerm);
  const thandle_t h = Handle(fork);
  StandIn_FilesFailNext("FSGetForkSize", ioErr);
  EXPECT_EQ(_tiffSizeProc(h), static_cast<toff_t>(-1));
  EXPECT_EQ(TIFX_KRXFile::LastErrorMessage(),
            "[_tiffSizeProc] _tiffSizeProc: Cannot get file size");
  StandIn_FilesFailNext("FSGetForkPosition", ioErr);
  EXPECT_EQ(_tiffSeekProc(h, 0, SEEK_SET), static_cast<toff_t>(-1));
  char byte = 0;
  EXPECT_EQ(_tiffWriteProc(h, &byte, 1), -1);
  void* base = nullptr;
  toff_t mapped = 0;
  EXPECT_EQ(_tiffMapProc(h, &base, &mapped), 0);
  _tiffCloseProc(h);
}

// 2^32 bytes is one past what the size proc accepts, while 2^32 minus 1 is returned as is; the
// file is cut back to 0 afterwards.
TEST_F(TIFX_MacAccess, AForkOfFourGibibytesIsTooBig) {
  // Sparse: no disk space is taken.
  std::filesystem::resize_file(m_Path, std::uintmax_t{1} << 32);
  const thandle_t h = Handle(OpenFork(fsRdPerm));
  EXPECT_EQ(_tiffSizeProc(h), static_cast<toff_t>(-1));
  EXPECT_EQ(TIFX_KRXFile::LastErrorMessage(),
            "[_tiffSizeProc] _tiffSizeProc: file size too big for libtiff");
  std::filesystem::resize_file(m_Path, (std::uintmax_t{1} << 32) - 1);
  EXPECT_EQ(_tiffSizeProc(h), (toff_t{1} << 32) - 1);
  _tiffCloseProc(h);
  std::filesystem::resize_file(m_Path, 0);
}
