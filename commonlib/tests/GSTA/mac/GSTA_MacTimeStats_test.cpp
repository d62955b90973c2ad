/*
 * Tests GSTA_Accum with GSTA_TimeStats on a tick count set through StandIn_SetTickCount. Push
 * starts timing a category and pauses the one beneath it. Pop ends it and resumes the one below,
 * so each category counts only the ticks it spends on top. The tests cover nesting, wraparound of
 * the 32-bit counter, and the text report with its shares and totals.
 */
#include "GSTA/GSTA_TimeStats.h"

#include <HIToolbox/Events.h>

#include <gtest/gtest.h>

#include <sstream>
#include <StandInTest/Events.h>

namespace {

class GSTA_MacTimeStatsTest : public ::testing::Test {
protected:
  // Category 0 is Load and category 1 is Draw, in the order given.
  void SetUp() override {
    accum.Initialize(GLIB_StringVector{GLIB_String("Load"), GLIB_String("Draw")},
                     &GSTA_TimeStats::New);
  }
  void TearDown() override { StandIn_ReleaseTickCount(); }

  std::uint32_t Ticks(unsigned category) const {
    return static_cast<const GSTA_TimeStats*>(accum.GetStats(category))->GetTicks();
  }

  GSTA_Accum accum;
};

TEST_F(GSTA_MacTimeStatsTest, MeasuresTicksWhileOnTop) {
  StandIn_SetTickCount(1000);
  accum.Push(0);
  StandIn_SetTickCount(1120);
  accum.Push(1);
  StandIn_SetTickCount(1180);
  accum.Pop(1);
  StandIn_SetTickCount(1360);
  accum.Pop(0);
  // Load runs from 1000 to 1120 and from 1180 to 1360, 120 + 180 = 300; Draw runs from 1120 to
  // 1180, 60.
  EXPECT_EQ(Ticks(0), 300u);
  EXPECT_EQ(Ticks(1), 60u);
}

TEST_F(GSTA_MacTimeStatsTest, TicksWrapAround) {
  StandIn_SetTickCount(0xFFFFFFF0u);
  accum.Push(0);
  StandIn_SetTickCount(0x10u);
  accum.Pop(0);
  // Unsigned subtraction wraps: 0x10 - 0xFFFFFFF0 is 16 + 16 = 32.
  EXPECT_EQ(Ticks(0), 32u);
  GSTA_TimeStats later(0x10u);
  EXPECT_FALSE(later.IsAfter(GSTA_TimeStats(0xFFFFFFF0u)));  // plain unsigned comparison
}

TEST_F(GSTA_MacTimeStatsTest, ReportListsEveryCategoryWithItsShare) {
  StandIn_SetTickCount(0);
  accum.Push(0);
  StandIn_SetTickCount(150);
  accum.Pop(0);
  accum.Push(1);
  StandIn_SetTickCount(210);
  accum.Pop(1);
  accum.Push(0);
  StandIn_SetTickCount(360);
  accum.Pop(0);

  std::ostringstream report;
  accum.GenerateReport(&report);
  // Load has 150 + 150 = 300 ticks over two pushes and Draw 60 over one. At 60 ticks a second that
  // is 5.0 and 1.0 seconds, and 300/360 and 60/360 give 83.3 and 16.7 percent.
  EXPECT_EQ(report.str(), "\n"
                          "%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%\n"
                          "%\n"
                          "% Object           # Objs WallTime    % \n"
                          "% ---------------- ------ -------- -----\n"
                          "%             Load      2      5.0  83.3\n"
                          "%             Draw      1      1.0  16.7\n"
                          "%                  ------ --------\n"
                          "%            Total      3      6.0     \n");
  // The report leaves the stream's precision and float format as it found them.
  EXPECT_EQ(report.precision(), 6);
  EXPECT_EQ(report.flags() & std::ios_base::floatfield, std::ios_base::fmtflags());
}

TEST_F(GSTA_MacTimeStatsTest, ReportWithNoTimeShowsZeroShares) {
  std::ostringstream report;
  accum.GenerateReport(&report);
  const std::string text = report.str();
  // With no time at all the shares print as 0.0 instead of dividing by zero.
  EXPECT_NE(text.find("%             Load      0      0.0   0.0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("%             Draw      0      0.0   0.0\n"), std::string::npos) << text;
}

}  // namespace
