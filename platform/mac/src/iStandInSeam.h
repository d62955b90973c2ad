// What the test library (platform/mac/testsupport, headers StandInTest/) reaches inside the
// stand-in: the counts and records tests read and the states they set. The program never calls
// these; each manager's source defines its own.
#pragma once
#include <CoreGraphics/CGContext.h>
#include <Carbon/TextCommon.h>
#include <CoreServices/Aliases.h>
#include <CoreServices/Resources.h>
#include <MacTypes.h>

#include <string>
#include <vector>

class StandIn_HIView;

namespace standin_seam {

// Gestalt: the answers set, the calls counted.
void SetGestaltValue(OSType selector, SInt32 value);
void SetGestaltError(OSType selector, OSErr err);
void ResetGestalt();
int GestaltCallCount(OSType selector);

// Collections, Multiprocessing tasks, Time Manager tasks and collators alive; tasks held and
// joined.
long CollectionLiveCount();
long MPRunningTaskCount();
void MPWaitForTasks();
void MPHoldTasks(bool hold);
long TimeManagerTaskCount();
long CollatorLiveCount();

// Help books registered; forgetting them.
std::vector<std::string> RegisteredHelpBooks();
void HelpReset();

// Icon references alive and released; forgetting the counts.
long IconLiveReferenceCount();
long IconReleaseCount();
void ResetIcons();

// Regions, contexts, ATS iterators and ATSUI styles and layouts alive; restores a context ignored;
// font families added; the application text encoding.
long RegionLiveCount();
long CGContextLiveCount();
long CGContextUnbalancedRestores(CGContextRef c);
long ATSLiveIteratorCount();
long ATSUStyleLiveCount();
long ATSULayoutLiveCount();
bool AddFontFamily(const char* familyName, const char* fontFilePath);
void ResetFontFamilies();
TextEncoding SetApplicationTextEncoding(TextEncoding encoding);
// What a static text's last drawing showed, as UTF-8.
std::string ViewShownText(StandIn_HIView* view);

// The process, folders, main bundle, language, locale and preferences a test sets; aliases of
// paths; resource forks filled by tests.
void SetCurrentProcess(OSType signature, const char* applicationPath);
void SetFolder(OSType folderType, const char* posixPath);
AliasHandle NewAliasForPath(const char* path);
void ResourcesSet(const char* path, ResType type, ResID id, const std::vector<UInt8>& bytes);
void ResourcesReset();
long ResourcesOpenCount();
void SetMainBundlePath(const char* path);
bool FindMainBundleFrom(const char* executablePath);
void SetPreferredLanguage(const char* language);
long CFBundleTablesRead();
void CFLocaleSetCurrent(const char* identifier);
void CFPreferencesSetCurrentApplication(const char* identifier);
void CFPreferencesForget();
}  // namespace standin_seam
