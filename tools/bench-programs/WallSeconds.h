// The wall-clock time the timed programs write into their reports: seconds since 1970, the
// clock the timing script reads too.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <chrono>
#endif

inline double WallSeconds() {
#ifdef _WIN32
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  ULARGE_INTEGER ticks;
  ticks.LowPart = now.dwLowDateTime;
  ticks.HighPart = now.dwHighDateTime;
  // 100 ns ticks since 1601 to seconds since 1970.
  return static_cast<double>(ticks.QuadPart - 116444736000000000ULL) / 1e7;
#else
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
#endif
}
