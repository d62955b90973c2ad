// The one failure injection and call record behind every manager's test hooks. The program runs
// with none: the test library (platform/mac/testsupport) installs its records the first time a
// test uses one of its hooks.
#pragma once
#include <MacTypes.h>

namespace standin_calls {

// What the test library installs.
class Records {
public:
  // Counts a call of the named function (while counting is on) and returns the status injected
  // for it, else noErr.
  virtual OSStatus Enter(const char* function) = 0;
  virtual bool Counting() const = 0;

protected:
  ~Records() = default;
};

// The names under which every creation of a kind checks in, so that one injection fails the
// next creation of that kind.
constexpr char kCFStringCreations[] = "CFString creations";
constexpr char kCFNumberFormatterCreations[] = "CFNumberFormatter creations";
constexpr char kCFURLCreations[] = "CFURL creations";
constexpr char kMemoryAllocations[] = "Memory Manager allocations";

// Installs the records, once; they live as long as the process.
void Install(Records* records);

// Counts a call of the named function and returns the status injected for it; noErr with no
// records installed.
OSStatus Enter(const char* function);
// Whether calls are being counted (the managers keep their finer records only then).
bool Counting();

}  // namespace standin_calls
