// The ink coverage's computation on a task of its own: the pairs it counts, the rows it hands
// over, its progress, what a plate that cannot be read gives, and Stop.
#include "support/MKRX_Fixture.h"

#include "IMPN/IMPN_Preferences.h"
#include "IMPN/IMPN_Separation.h"
#include "MKRX/MKRX_Application.h"
#include "MKRX/MKRX_InkCoverageData.h"
#include "PreviewFileWriter.h"
#include "SpecFromPath.h"
#include "TIFX/TIFX_KRXFile.h"

#include <CoreServices/Multiprocessing.h>
#include <StandInTest/CoreServices.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using PreviewFixture::BitSource;

USTR_String Units(std::string const& text) {
  return USTR_NStringToUString(text);
}

OSStatus Compute(void* record) {
  static_cast<MKRX_InkCoverageData*>(record)->Compute();
  return noErr;
}

class MKRX_InkCoverageDataTest : public MKRX_Fixture {
protected:
  void TearDown() override {
    StandIn_MPWaitForTasks();
    MKRX_Fixture::TearDown();
  }

  // A 1000 x 700 plate (two by two tiles, the right and lower ones reaching past the image).
  std::string Write(std::string const& ink, std::uint16_t color, BitSource bits) {
    PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(1000, 700, 8);
    file.job.inkName = ink;
    file.job.color = color;
    file.job.pressSheet = PreviewFixture::Edges{0, 0, 1199, 1599};
    file.image.bits = std::move(bits);
    std::string const path =
        (FilesFolder() / (ink + std::to_string(m_Plates.size()) + ".tif")).string();
    PreviewFixture::Write(path, file);
    return path;
  }
  IMPN_Separation* Open(std::string const& path) {
    TIFX_KRXFile file(PreviewFixture::SpecFromPath(path));
    file.Open();
    m_Plates.push_back(std::make_unique<IMPN_Separation>(file));
    m_Plates.back()->Init();
    return m_Plates.back().get();
  }
  IMPN_Separation* Plate(std::string const& ink, std::uint16_t color, BitSource bits) {
    return Open(Write(ink, color, std::move(bits)));
  }

  // Runs the computation on a task and waits for it.
  std::vector<MKRX_InkCoverageResult> Run(std::vector<IMPN_Separation*> references,
                                          std::vector<IMPN_Separation*> candidates,
                                          bool stopFirst = false) {
    m_Data.Prepare(std::move(references), std::move(candidates), kCKRX_SquareInches,
                   Units("{0} of {1}"));
    m_Data.progress.stop = stopFirst;
    MPTaskID task = nullptr;
    EXPECT_EQ(noErr, MPCreateTask(Compute, &m_Data, 0, nullptr, nullptr, nullptr, 0, &task));
    StandIn_MPWaitForTasks();
    EXPECT_TRUE(m_Data.progress.done);
    return m_Data.TakeResults();
  }

  static bool All(std::uint32_t, std::uint32_t) { return true; }
  static bool None(std::uint32_t, std::uint32_t) { return false; }
  static bool LeftHalf(std::uint32_t x, std::uint32_t) { return x < 500; }

  std::vector<std::unique_ptr<IMPN_Separation>> m_Plates;
  MKRX_InkCoverageData m_Data;
};

TEST_F(MKRX_InkCoverageDataTest, CountsEachPairInsideTheImageAndReportsItsSteps) {
  IMPN_Separation* black = Plate("Black", 4, All);  // uniform full tiles, edge ones too
  IMPN_Separation* cyan = Plate("Cyan", 1, None);
  IMPN_Separation* yellow = Plate("Yellow", 3, LeftHalf);
  IMPN_Separation* lighter = Plate("Black", 4, LeftHalf);
  IMPN_Separation* unused = Plate("Magenta", 2, All);

  std::vector<MKRX_InkCoverageResult> const rows = Run({black, cyan, yellow}, {unused, lighter});
  ASSERT_EQ(3u, rows.size());
  // In the order of the pairs: process colours by their codes.
  EXPECT_EQ("Cyan", rows[0].ink.GetName());
  EXPECT_EQ(0u, rows[0].reference.pixels);
  EXPECT_FALSE(rows[0].candidate.present);
  EXPECT_EQ("Yellow", rows[1].ink.GetName());
  EXPECT_EQ(350000u, rows[1].reference.pixels);
  EXPECT_EQ("Black", rows[2].ink.GetName());
  EXPECT_EQ(700000u, rows[2].reference.pixels);  // the padding past 1000 x 700 not counted
  ASSERT_TRUE(rows[2].candidate.present);
  EXPECT_TRUE(rows[2].candidate.readable);
  EXPECT_EQ(350000u, rows[2].candidate.pixels);
  EXPECT_FLOAT_EQ(2400.0f * 2400.0f, rows[2].reference.resolutionSquared);
  EXPECT_FLOAT_EQ(2400.0f * 2400.0f, rows[2].candidate.resolutionSquared);
  EXPECT_EQ(black->GetPressSheetArea(), rows[2].pressSheetPixels);

  // One step per unpaired reference, two per pair; the unused candidate is in the total only.
  EXPECT_EQ(Units("3 of 5"), m_Data.progress.Message());
  EXPECT_EQ(60, m_Data.progress.progress);
  EXPECT_TRUE(m_Data.TakeResults().empty());  // taken once
}

TEST_F(MKRX_InkCoverageDataTest, APlateThatCannotBeReadIsMarkedNotCountedAsEmpty) {
  IMPN_Separation* reference = Plate("Black", 4, All);
  // A candidate whose only tile lies past the end of its file.
  PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(512, 512, 8);
  file.image.bits = All;
  std::string const broken = (FilesFolder() / "broken.tif").string();
  PreviewFixture::Write(broken, file);
  PreviewFixture::PatchEntryValue(broken, 0, 324, 0x7FFFFF00);  // TileOffsets
  IMPN_Separation* candidate = Open(broken);
  // A reference whose file went after it was added: not even its size can be read.
  std::string const gone = Write("Cyan", 1, All);
  IMPN_Separation* vanished = Open(gone);
  vanished->CloseFile();
  ASSERT_EQ(0, std::remove(gone.c_str()));

  std::vector<MKRX_InkCoverageResult> const rows = Run({reference, vanished}, {candidate});
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ("Cyan", rows[0].ink.GetName());
  EXPECT_FALSE(rows[0].reference.readable);
  EXPECT_EQ("Black", rows[1].ink.GetName());
  EXPECT_TRUE(rows[1].reference.readable);
  EXPECT_EQ(700000u, rows[1].reference.pixels);
  EXPECT_TRUE(rows[1].candidate.present);
  EXPECT_FALSE(rows[1].candidate.readable);
  EXPECT_EQ(0u, rows[1].candidate.pixels);
}

TEST_F(MKRX_InkCoverageDataTest, StopGivesNoRowsAndNoReferencesNone) {
  IMPN_Separation* black = Plate("Black", 4, All);
  EXPECT_TRUE(Run({black}, {Plate("Black", 4, None)}, true).empty());
  EXPECT_TRUE(Run({}, {black}).empty());
  EXPECT_EQ(MKRX_ProgressWindowData::kNoProgress, m_Data.progress.progress);

  // Prepared again, the record starts afresh.
  std::vector<MKRX_InkCoverageResult> const rows = Run({black}, {});
  ASSERT_EQ(1u, rows.size());
  EXPECT_FALSE(m_Data.progress.stop);
}

// Preferences confirmed while the task counts set the default ink colour on the main thread: the
// rows the task makes take the plates' inks and never read that colour (ThreadSanitizer watches).
TEST_F(MKRX_InkCoverageDataTest, TheRowsLeaveTheDefaultInkColourToTheMainThread) {
  IMPN_Separation* black = Plate("Black", 4, All);
  IMPN_RGBColor8 const saved = IMPN_Preferences::sm_DefaultSpotColor;
  m_Data.Prepare({black, Plate("Cyan", 1, None)}, {}, kCKRX_SquareInches, Units("{0} of {1}"));
  MPTaskID task = nullptr;
  ASSERT_EQ(noErr, MPCreateTask(Compute, &m_Data, 0, nullptr, nullptr, nullptr, 0, &task));
  // Once the task counts (it shows its first step), as the user does while the sheet is up.
  while (m_Data.progress.progress == MKRX_ProgressWindowData::kNoProgress && !m_Data.progress.done)
    std::this_thread::yield();
  IMPN_Preferences::sm_DefaultSpotColor = IMPN_RGBColor8(10, 20, 30);
  MKRX_Application::ApplyDefaultSpotColor();
  StandIn_MPWaitForTasks();
  IMPN_Preferences::sm_DefaultSpotColor = saved;
  MKRX_Application::ApplyDefaultSpotColor();

  std::vector<MKRX_InkCoverageResult> const rows = m_Data.TakeResults();
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ("Cyan", rows[0].ink.GetName());
  EXPECT_EQ(black->GetFileInk().GetInkColor(), rows[1].ink.GetInkColor());
}

}  // namespace
