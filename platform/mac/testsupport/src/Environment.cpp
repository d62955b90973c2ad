// Test hooks of the stand-in (see StandInTest/Environment.h).
#include <StandInTest/Environment.h>

#include "iStandInSeam.h"

// Each hook in this set passes its arguments unchanged to the seam and returns its result where it
// has one.
void StandIn_SetCurrentProcess(OSType signature, const char* applicationPath) {
  standin_seam::SetCurrentProcess(signature, applicationPath);
}

void StandIn_SetFolder(OSType folderType, const char* posixPath) {
  standin_seam::SetFolder(folderType, posixPath);
}

AliasHandle StandIn_NewAliasForPath(const char* path) {
  return standin_seam::NewAliasForPath(path);
}

// The bytes are passed by reference, and the seam decides what it keeps of them.
void StandIn_ResourcesSet(const char* path, ResType type, ResID id,
                          const std::vector<UInt8>& bytes) {
  standin_seam::ResourcesSet(path, type, id, bytes);
}

void StandIn_ResourcesReset() {
  standin_seam::ResourcesReset();
}

long StandIn_ResourcesOpenCount() {
  return standin_seam::ResourcesOpenCount();
}

void StandIn_SetMainBundlePath(const char* path) {
  standin_seam::SetMainBundlePath(path);
}

// Gives back the seam's answer on whether a main bundle was found from the executable path.
bool StandIn_FindMainBundleFrom(const char* executablePath) {
  return standin_seam::FindMainBundleFrom(executablePath);
}

void StandIn_SetPreferredLanguage(const char* language) {
  standin_seam::SetPreferredLanguage(language);
}

long StandIn_CFBundleTablesRead() {
  return standin_seam::CFBundleTablesRead();
}

void StandIn_CFLocaleSetCurrent(const char* identifier) {
  standin_seam::CFLocaleSetCurrent(identifier);
}

void StandIn_CFPreferencesSetCurrentApplication(const char* identifier) {
  standin_seam::CFPreferencesSetCurrentApplication(identifier);
}

void StandIn_CFPreferencesForget() {
  standin_seam::CFPreferencesForget();
}
