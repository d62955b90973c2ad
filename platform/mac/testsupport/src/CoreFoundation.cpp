// Test hooks of the stand-in's CoreFoundation (see StandInTest/CoreFoundation.h).
#include <StandInTest/CoreFoundation.h>

#include "CoreFoundation/iStandInCFCalls.h"
#include "System/iStandInCalls.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// The calls that can fail; injecting a failure into any other would silently test nothing.
const char* const kFailableCalls[] = {"CFCopyDescription",
                                      "CFArrayCreate",
                                      "CFArrayCreateCopy",
                                      "CFArrayCreateMutable",
                                      "CFArrayCreateMutableCopy",
                                      "CFDictionaryCreate",
                                      "CFDictionaryCreateCopy",
                                      "CFDictionaryCreateMutable",
                                      "CFDictionaryCreateMutableCopy",
                                      "CFDataCreate",
                                      "CFNumberCreate",
                                      "CFPropertyListCreateFromXMLData",
                                      "CFPropertyListCreateXMLData",
                                      "CFPropertyListCreateDeepCopy",
                                      "CFPreferencesCopyAppValue",
                                      "CFPreferencesAppSynchronize",
                                      "CFBundleCopyBundleURL",
                                      "CFBundleCopyBundleLocalizations",
                                      "CFBundleCopyPreferredLocalizationsFromArray",
                                      "CFBundleCopyResourceURL",
                                      "CFBundleCreate",
                                      "CFBundleCopyExecutableURL"};

// Compares contents through string_view, not pointers, so any string with a listed name matches.
bool IsFailable(std::string_view function) {
  for (const char* name : kFailableCalls) {
    if (function == name)
      return true;
  }
  return false;
}

}  // namespace

long StandIn_CFLiveObjectCount() {
  return standin_cf::LiveObjectCount();
}

// A null or unlisted name aborts the process with a message, so a misspelt name stops the test
// instead of letting it pass untested. A listed name gets a failure of status -1 through the
// shared injection.
void StandIn_CFFailNext(const char* function) {
  if (function == nullptr || !IsFailable(function)) {
    std::fprintf(stderr, "CoreFoundation stand-in: %s cannot fail\n", function ? function : "NULL");
    std::abort();
  }
  StandIn_FailNext(function, -1);
}

// The same counter as StandIn_CallCount, so it only grows while recording is on.
int StandIn_CFCallCount(const char* function) {
  return StandIn_CallCount(function);
}

long StandIn_CFKeyProbes() {
  return standin_cf::KeyProbes();
}

// Clears every name's injections and counts, not only CoreFoundation's, and turns recording on,
// then resets the key-probe count.
void StandIn_CFReset() {
  StandIn_CallsReset();
  standin_cf::ResetKeyProbes();
}

// Replaces whatever is queued under kCFStringCreations with count failures of -1; a count of 0 or
// less clears it. The number formatter and URL hooks below do the same under their own names.
void StandIn_CFStringFailNextCreations(int count) {
  StandIn_SetFailures(standin_calls::kCFStringCreations, -1, count);
}

void StandIn_CFNumberFormatterFailNextCreations(int count) {
  StandIn_SetFailures(standin_calls::kCFNumberFormatterCreations, -1, count);
}

void StandIn_CFURLFailNextCreations(int count) {
  StandIn_SetFailures(standin_calls::kCFURLCreations, -1, count);
}
