/*
 * Drives UMAC_PlatformDetector through scripted Gestalt answers. Each case either sets a
 * selector's value or makes it fail, then calls Initialize so the detector reads it again, and
 * then checks the static queries. TearDown clears the scripting and calls Initialize once more, so
 * later tests see the facts that the default answers give. IsOsX and IsClassic are fixed by
 * Initialize, while SystemVersion is expected to ask Gestalt again on every call.
 */
#include "UMAC/UMAC_PlatformDetector.h"

#include <CoreServices/Files.h>
#include <CoreServices/Gestalt.h>
#include <StandInTest/Files.h>
#include <StandInTest/CoreServices.h>

#include <gtest/gtest.h>

namespace {

// This source's own detector was made before these statics: the facts are there already.
bool const g_osXAtStart = UMAC_PlatformDetector::IsOsX();

class UMAC_PlatformDetectorTest : public ::testing::Test {
protected:
  void SetUp() override {
    StandIn_ResetGestalt();
    StandIn_FilesReset();
  }
  void TearDown() override {
    StandIn_ResetGestalt();
    StandIn_FilesReset();
    UMAC_PlatformDetector::Initialize();
  }
};

TEST_F(UMAC_PlatformDetectorTest, FactsAreReadDuringStaticInitialisation) {
  EXPECT_TRUE(g_osXAtStart);
}

// fails scripts an error for the selector instead of a value; reported is what SystemVersion must
// then return.
struct VersionCase {
  bool fails;
  SInt32 version;
  bool osX;
  SInt32 reported;
};

// In these cases every value from 0x1000 up counts as Mac OS X and 0x0922 does not. The reported
// version is the scripted value unchanged, or 0 when the query fails.
TEST_F(UMAC_PlatformDetectorTest, SystemVersionDecidesMacOSX) {
  VersionCase const cases[] =
      {
          {false, 0x1039, true, 0x1039}, {false, 0x1040, true, 0x1040},
          {false, 0x1000, true, 0x1000}, {false, 0x0922, false, 0x0922},
          {true, 0, false, 0},  // a failed query: not Mac OS X, older than any threshold
      };
  for (VersionCase const& c : cases) {
    if (c.fails)
      StandIn_SetGestaltError(gestaltSystemVersion, gestaltUndefSelectorErr);
    else
      StandIn_SetGestaltValue(gestaltSystemVersion, c.version);
    UMAC_PlatformDetector::Initialize();
    EXPECT_EQ(c.osX, UMAC_PlatformDetector::IsOsX()) << std::hex << c.version;
    EXPECT_EQ(c.reported, UMAC_PlatformDetector::SystemVersion()) << std::hex << c.version;
  }
}

// Only bit 0 decides: 1 and 3 are classic, while 2 and 0 are not. An error also gives false. IsOsX
// stays true throughout because the version selector keeps the answer the SetUp reset gave it.
TEST_F(UMAC_PlatformDetectorTest, ClassicIsBitZeroOfTheCompatibilityBox) {
  struct {
    bool fails;
    SInt32 value;
    bool classic;
  } const cases[] = {
      {false, 1, true}, {false, 3, true}, {false, 2, false}, {false, 0, false}, {true, 1, false}};
  for (auto const& c : cases) {
    if (c.fails)
      StandIn_SetGestaltError(gestaltMacOSCompatibilityBoxAttr, gestaltUndefSelectorErr);
    else
      StandIn_SetGestaltValue(gestaltMacOSCompatibilityBoxAttr, c.value);
    UMAC_PlatformDetector::Initialize();
    EXPECT_EQ(c.classic, UMAC_PlatformDetector::IsClassic()) << c.value << " " << c.fails;
    EXPECT_TRUE(UMAC_PlatformDetector::IsOsX());
  }
  StandIn_FilesFailNext("Gestalt", -1);  // the first query, 'bbox', fails
  UMAC_PlatformDetector::Initialize();
  EXPECT_FALSE(UMAC_PlatformDetector::IsClassic());
  EXPECT_TRUE(UMAC_PlatformDetector::IsOsX());
}

// Constructing detectors queries neither selector. Each SystemVersion call makes its own query:
// three calls give three queries, and the third already sees the changed value.
TEST_F(UMAC_PlatformDetectorTest, DetectorsReadTheFlagsOnceButTheVersionEachTime) {
  UMAC_PlatformDetector first;
  UMAC_PlatformDetector second;
  UMAC_PlatformDetector third;
  EXPECT_EQ(0, StandIn_GestaltCallCount(gestaltMacOSCompatibilityBoxAttr));
  EXPECT_EQ(0, StandIn_GestaltCallCount(gestaltSystemVersion));
  StandIn_SetGestaltValue(gestaltSystemVersion, 0x1039);
  EXPECT_EQ(0x1039, first.SystemVersion());
  EXPECT_EQ(0x1039, second.SystemVersion());
  StandIn_SetGestaltValue(gestaltSystemVersion, 0x1040);
  EXPECT_EQ(0x1040, third.SystemVersion());
  EXPECT_EQ(3, StandIn_GestaltCallCount(gestaltSystemVersion));
  EXPECT_EQ(0, StandIn_GestaltCallCount(gestaltMacOSCompatibilityBoxAttr));
}

}  // namespace
