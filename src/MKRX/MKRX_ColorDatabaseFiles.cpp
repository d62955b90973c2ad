/*
 * Finds the colour database files and prepares the user's database before it is loaded. Paths come
 * from CoreFoundation URLs, which PosixPath turns into UTF-8 POSIX strings, and FileExists tests
 * them with FSPathMakeRef. OpenUserDatabase creates a missing file. It moves an unreadable one to
 * the first free SetAsidePath name and starts an empty file in its place. Only then does it load
 * the custom colours from the path.
 */
#include "MKRX/MKRX_ColorDatabaseFiles.h"

#include "IMPN/IMPN_ColorDBFile.h"
#include "IMPN/IMPN_ColorDatabase.h"
#include "PPXA/iPPXA_CFHolder.h"

#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFURL.h>
#include <CoreServices/Files.h>
#include <CoreServices/Folders.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using URLHolder = PPXA::iPPXA_CFHolder<CFURLRef>;
using StringHolder = PPXA::iPPXA_CFHolder<CFStringRef>;

// The URL's POSIX path as UTF-8, the encoding the file calls take, of whatever length CF gives.
std::string PosixPath(CFURLRef url) {
  StringHolder const path(CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle));
  if (!path.Get())
    return std::string();
  CFRange const whole = CFRangeMake(0, CFStringGetLength(path.Get()));
  CFIndex size = 0;
  // This first call only measures: with no buffer, size receives the UTF-8 byte count of the whole
  // path.
  CFStringGetBytes(path.Get(), whole, kCFStringEncodingUTF8, 0, false, nullptr, 0, &size);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  CFIndex used = 0;
  if (size > 0)
    CFStringGetBytes(path.Get(), whole, kCFStringEncodingUTF8, 0, false,
                     reinterpret_cast<UInt8*>(&bytes[0]), size, &used);
  // Trims to the bytes actually written; when size was 0, used stays 0 and the result is empty.
  bytes.resize(static_cast<std::size_t>(used));
  return bytes;
}

bool FileExists(std::string const& path) {
  FSRef ref;
  // Only a not-found result counts as missing; any other failure counts as an existing file.
  return FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) != fnfErr;
}

}  // namespace

bool MKRX_ColorDatabaseFiles::IsLittleEndian() {
  // The low byte is 1 and the high byte 2, so the first byte in memory is 1 only when the low byte
  // is stored first.
  std::uint32_t const probe = 0x02000001;
  unsigned char first = 0;
  std::memcpy(&first, &probe, 1);
  return first == 1;
}

const char* MKRX_ColorDatabaseFiles::PantoneResourceName() {
  return IsLittleEndian() ? "PantoneLE.colordb" : "Pantone.colordb";
}

std::string MKRX_ColorDatabaseFiles::PantonePath() {
  StringHolder const name(
      CFStringCreateWithCString(nullptr, PantoneResourceName(), kCFStringEncodingUTF8));
  URLHolder const url(
      CFBundleCopyResourceURL(CFBundleGetMainBundle(), name.Get(), nullptr, nullptr));
  return url.Get() ? PosixPath(url.Get()) : std::string();
}

std::string MKRX_ColorDatabaseFiles::UserDatabasePath() {
  FSRef folder;
  if (FSFindFolder(kUserDomain, kPreferencesFolderType, false, &folder) != noErr)
    return std::string();
  URLHolder const url(CFURLCreateFromFSRef(nullptr, &folder));
  std::string const path = url.Get() ? PosixPath(url.Get()) : std::string();
  // An empty folder path gives an empty result rather than a bare filename.
  return path.empty() ? path : path + "/" + kUserDatabaseFilename;
}

std::string MKRX_ColorDatabaseFiles::SetAsidePath(std::string const& path) {
  std::string const first = path + kSetAsideSuffix;
  for (int number = 1; number <= kMaxSetAsideCopies; ++number) {
    // For a path P the candidates are P.unreadable, then P.unreadable 2, and so on up to
    // P.unreadable 1000.
    std::string const candidate = number == 1 ? first : first + " " + std::to_string(number);
    if (!FileExists(candidate))
      return candidate;
  }
  return std::string();
}

MKRX_ColorDatabaseFiles::UserDatabaseOutcome
MKRX_ColorDatabaseFiles::OpenUserDatabase(std::string const& path, std::string* setAside) {
  if (setAside)
    setAside->clear();
  IMPN_ColorDBFile const file(path);
  UserDatabaseOutcome outcome = kUserDatabaseLoaded;
  if (!FileExists(path)) {
    file.CreateEmptyFile();
    outcome = kUserDatabaseCreated;
  } else {
    IMPN_ColorMap probe;
    // The file is read into a throwaway map only to test that it loads; the custom colours are
    // loaded at the end.
    if (!file.LoadColors(probe)) {
      // An earlier copy may still hold the user's recipes: it is never replaced.
      std::string const aside = SetAsidePath(path);
      if (aside.empty() || std::rename(path.c_str(), aside.c_str()) != 0)
        // The file stays where it is, so nothing may be saved over it in this run.
        return kUserDatabaseSetAside;
      if (setAside)
        *setAside = aside;
      file.CreateEmptyFile();
      outcome = kUserDatabaseSetAside;
    }
  }
  // Reached for a loaded, created, or moved-and-recreated file; the early return above skips this
  // load.
  IMPN_ColorDatabase::LoadCustomColors(path);
  return outcome;
}
