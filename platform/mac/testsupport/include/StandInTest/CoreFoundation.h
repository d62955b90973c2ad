// Test hooks of the stand-in's CoreFoundation: objects alive, failure injection and call counts
// (the one scheme of StandInTest/Calls.h), and the creations of a kind that fail.
#pragma once
#include <CoreFoundation/CFBase.h>
#include <StandInTest/Calls.h>

// The number of CF objects alive (to find leaks).
long StandIn_CFLiveObjectCount();

// Per-call failure injection of the CF calls that can fail (those that create an object, copy a
// description, read or write property lists and preferences): the next call of the named function
// fails as it would when memory or the disk fails (null, or false). Naming a call that cannot
// fail aborts. Every such call is counted.
void StandIn_CFFailNext(const char* function);
int StandIn_CFCallCount(const char* function);
// Comparisons of a looked-up key with stored keys made by dictionaries (CFDictionary and the
// property-list and preferences readers) while calls are recorded.
long StandIn_CFKeyProbes();
// Forgets injected failures, call counts and key comparisons, and starts recording calls
// (StandInTest/Calls.h holds the scheme every manager shares).
void StandIn_CFReset();
// The next count creations of strings (of any kind), of number formatters, of URLs return null.
void StandIn_CFStringFailNextCreations(int count);
void StandIn_CFNumberFormatterFailNextCreations(int count);
void StandIn_CFURLFailNextCreations(int count);
