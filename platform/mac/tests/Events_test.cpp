/*
 * Checks that TickCount can be pinned at a set value, here the UInt32 maximum, then released.
 */
#include <HIToolbox/Events.h>

#include <gtest/gtest.h>
#include <StandInTest/Events.h>

TEST(StandInEvents, TickCountCanBeFrozenAndReleased) {
  StandIn_SetTickCount(0xFFFFFFFFu);
  EXPECT_EQ(TickCount(), 0xFFFFFFFFu);
  EXPECT_EQ(TickCount(), 0xFFFFFFFFu);
  StandIn_ReleaseTickCount();
  const UInt32 first = TickCount();
  EXPECT_GE(TickCount(), first);
}
