/*
 * Tests the page allocator. It checks that GLIB_AllocatePages gives writable memory starting with
 * zero bytes and that GLIB_ReleasePages takes it back. On Linux it checks that GLIB_MapPagesNow
 * makes later writes nearly fault-free. It also checks that the failure hook turns a request into
 * GLIB_BadAllocException carrying its size, file and line, and that GLIB_PhysicalMemorySize
 * reports a plausible amount.
 */
#include "GLIB/GLIB_Exception.h"
#include "GLIB/GLIB_New.h"
#include "GLIB/GLIB_PageMemory.h"

#include <gtest/gtest.h>

#include <cstring>

#ifdef __linux__
#include <sys/resource.h>
#endif

namespace {

bool RefuseAll(std::size_t, const char*, int) {
  return true;
}

TEST(PageMemory, GivesWritablePagesAndTakesThemBack) {
  // One byte, exactly one 4096-byte page, and a size three bytes past a page multiple, so the last
  // byte sits in a partly used page.
  for (std::size_t size : {std::size_t(1), std::size_t(4096), std::size_t(768 * 1024 + 3)}) {
    auto* bytes = static_cast<unsigned char*>(GLIB_AllocatePages(size, __LINE__, __FILE__));
    ASSERT_NE(nullptr, bytes);
    // Fresh pages hold zeros.
    EXPECT_EQ(0, bytes[0]);
    EXPECT_EQ(0, bytes[size - 1]);
    std::memset(bytes, 0xA5, size);
    EXPECT_EQ(0xA5, bytes[size - 1]);
    GLIB_ReleasePages(bytes, size);
  }
  // Releasing null must be accepted without effect.
  GLIB_ReleasePages(nullptr, 4096);
}

#ifdef __linux__
#if defined(__SANITIZE_ADDRESS__)
// True under the address sanitiser, whose shadow memory faults in as the test writes.
constexpr bool kShadowedWrites = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kShadowedWrites = true;
#else
constexpr bool kShadowedWrites = false;
#endif
#else
constexpr bool kShadowedWrites = false;
#endif

// Counts minor and major faults of the calling thread only, so other threads' faults do not count.
long PageFaultsOfThisThread() {
  rusage usage = {};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

TEST(PageMemory, PagesMappedNowAreWrittenWithoutFaults) {
  std::size_t const size = 4 * 1024 * 1024;
  auto* bytes = static_cast<unsigned char*>(GLIB_AllocatePages(size, __LINE__, __FILE__));
  GLIB_MapPagesNow(bytes, size);
  long const before = PageFaultsOfThisThread();
  std::memset(bytes, 0x5A, size);
  long const faults = PageFaultsOfThisThread() - before;
  GLIB_ReleasePages(bytes, size);
  // A thousand pages written: a few faults at most, from the test's own stack, and under the
  // address sanitiser those of its shadow of the bytes (one byte for eight).
  long const shadowPages = kShadowedWrites ? static_cast<long>(size / 8 / 4096) : 0;
  // For 4 MiB the shadow adds 4194304 / 8 / 4096 = 128 pages, so the limit becomes 132.
  EXPECT_LE(faults, 4 + shadowPages);
}
#endif

TEST(PageMemory, FailureHookRefusesLikeTheSystem) {
  GLIB_SetAllocationFailureHook(RefuseAll);
  try {
    GLIB_AllocatePages(65536, 12, "pages.cpp");
    GLIB_SetAllocationFailureHook(nullptr);
    FAIL() << "allocation did not fail";
  } catch (const GLIB_BadAllocException& e) {
    GLIB_SetAllocationFailureHook(nullptr);
    EXPECT_EQ(65536u, e.requestedSize());
    EXPECT_STREQ("pages.cpp", e.file());
    EXPECT_EQ(12, e.line());
  }
}

TEST(PageMemory, KnowsTheInstalledMemory) {
  // At least 64 MiB, that is 64 << 20 bytes.
  EXPECT_GE(GLIB_PhysicalMemorySize(), std::uint64_t(64) << 20);
}

}  // namespace
