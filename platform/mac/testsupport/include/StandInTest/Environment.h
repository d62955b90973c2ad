// Test hooks of what the stand-in takes from its surroundings: the running process, the folders,
// the main bundle and the user's language, the current locale, the preferences, resource forks;
// aliases of paths whose items need not exist.
#pragma once
#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFLocale.h>
#include <CoreFoundation/CFPreferences.h>
#include <CoreServices/Aliases.h>
#include <CoreServices/Folders.h>
#include <CoreServices/Resources.h>
#include <HIServices/Processes.h>

// The running process's signature and the POSIX path of its application (bundle
// folder or file); a null path keeps the one set before.
void StandIn_SetCurrentProcess(OSType signature, const char* applicationPath);
// The folder of a type (the same for every domain); null restores the default.
void StandIn_SetFolder(OSType folderType, const char* posixPath);
// An alias of a POSIX path whose item need not exist; null without memory.
AliasHandle StandIn_NewAliasForPath(const char* path);
// A resource of the file at a POSIX path; forgetting every fork (open ones stay
// open); forks open at the moment.
void StandIn_ResourcesSet(const char* path, ResType type, ResID id,
                          const std::vector<UInt8>& bytes);
void StandIn_ResourcesReset();
long StandIn_ResourcesOpenCount();
// The identifier CFLocaleCopyCurrent uses from now on ("en_US" at start).
void StandIn_CFLocaleSetCurrent(const char* identifier);
// The identifier kCFPreferencesCurrentApplication stands for. Null (as at start) lets it follow
// the main bundle's "CFBundleIdentifier", or "com.standin.application" when it has none.
void StandIn_CFPreferencesSetCurrentApplication(const char* identifier);
// Forgets every domain read and every change not yet written, so a test may rewrite the files.
void StandIn_CFPreferencesForget();
// Points the main bundle at a folder (null: a bundle with no resources and no Info.plist) and
// reads its Info.plist. Tables and the Info.plist read before are forgotten, so a test may
// rewrite the files and point the bundle at them again.
void StandIn_SetMainBundlePath(const char* path);
// What start-up does for an executable at that path: points the main bundle at the bundle the
// executable lies in and answers true, else leaves it without folder and answers false.
bool StandIn_FindMainBundleFrom(const char* executablePath);
// The language whose .lproj folder is searched first (default "en"); then "en", "English" and
// "Base" are tried, in this order. Tables read before are forgotten.
void StandIn_SetPreferredLanguage(const char* language);
// Number of strings files the main bundle has read since the last change of path or language.
long StandIn_CFBundleTablesRead();
