// Internals shared by the stand-in's CF sources: the per-call failure injection and the abort
// that stands for the crash a misuse causes on the Mac.
#pragma once

#include <CoreFoundation/CFBase.h>

namespace standin_cf {

// Counts a call of the named function (one of the calls that can fail) and tells whether a
// failure was injected for it.
bool CallFails(const char* function);

[[noreturn]] void Crash(const char* what);

// Counts one comparison of a looked-up key with a stored one (while a test records calls), so
// that tests can see how a dictionary's work grows with its size.
void CountKeyProbe();

// The callbacks of the collections of CF objects: retain, release, describe and compare them as
// CF objects.
const void* RetainObject(CFAllocatorRef, const void* value);
void ReleaseObject(CFAllocatorRef, const void* value);
CFStringRef DescribeObject(const void* value);
Boolean EqualObjects(const void* value1, const void* value2);

// What the test library (platform/mac/testsupport) reaches: the CF objects alive and the key
// comparisons counted (see StandInTest/CoreFoundation.h).
long LiveObjectCount();
long KeyProbes();
void ResetKeyProbes();

}  // namespace standin_cf
