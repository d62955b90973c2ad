/*
 * Wraps a file spec whose platform state is a GFIL_FileSystemMacOS, built here from a CFURL,
 * FSRef, FSSpec or alias. Every conversion back starts from the URL kept in that object, because
 * AsURLRef reads it through PlatformSpecPtr. AsFSRef works only for items that exist. AsFSSpec can
 * also describe a missing item, using its parent folder's volume and directory ID. Equality
 * compares FSRefs, and falls back to the exact URL text when either item has no FSRef.
 */
#include "GFIL/mac/GFIL_FileSpecMacOS.h"

#include "GFIL/GFIL_Exception.h"
#include "GFIL/mac/GFIL_FileSystemMacOS.h"
#include "GFIL/mac/iGFIL_CFText.h"
#include "GLIB/GLIB_New.h"

#include <sstream>
#include <string>

namespace {

// Exactly the same units: a missing file's name may differ from another only in case, and on a
// case-sensitive volume those are two files.
bool SameText(CFStringRef a, CFStringRef b) {
  // Two null strings count as equal; a null and a non-null string never do.
  if (a == nullptr || b == nullptr)
    return a == b;
  // Lengths are compared first, then each UTF-16 unit in turn, with no case folding or Unicode
  // normalisation. So "a.txt" and "A.txt" differ, as do a precomposed and a decomposed accent.
  CFIndex length = CFStringGetLength(a);
  if (length != CFStringGetLength(b))
    return false;
  for (CFIndex i = 0; i < length; ++i) {
    if (CFStringGetCharacterAtIndex(a, i) != CFStringGetCharacterAtIndex(b, i))
      return false;
  }
  return true;
}

}  // namespace

GFIL_FileSpecMacOS::GFIL_FileSpecMacOS() = default;

GFIL_FileSpecMacOS::GFIL_FileSpecMacOS(const GFIL_FileSpec& spec) : GFIL_FileSpec(spec) {}

GFIL_FileSpecMacOS::GFIL_FileSpecMacOS(const GFIL_FileSpecMacOS& spec) : GFIL_FileSpec(spec) {}

// GFIL_FileSystemMacOS keeps this URL and releases it in its destructor, so the caller hands over
// one reference and must not release it as well.
GFIL_FileSpecMacOS::GFIL_FileSpecMacOS(const CFURLRef& url) {
  SetFileSystemImplPtr(new (__LINE__, __FILE__) GFIL_FileSystemMacOS(url));
}

GFIL_FileSpecMacOS::GFIL_FileSpecMacOS(const FSRef& ref) {
  SetFileSystemImplPtr(new (__LINE__, __FILE__) GFIL_FileSystemMacOS(ref));
}

GFIL_FileSpecMacOS::GFIL_FileSpecMacOS(const FSSpec& spec) {
  SetFileSystemImplPtr(new (__LINE__, __FILE__) GFIL_FileSystemMacOS(spec));
}

// A null pointer sets no file-system object at all.
GFIL_FileSpecMacOS::GFIL_FileSpecMacOS(FSSpec* spec) {
  if (spec)
    SetFileSystemImplPtr(new (__LINE__, __FILE__) GFIL_FileSystemMacOS(*spec));
}

GFIL_FileSpecMacOS::GFIL_FileSpecMacOS(const GFIL_AutoAliasHandle& alias) {
  GFIL_AutoAliasHandle clone(alias);  // disposed of on every path
  FSRef ref{};
  Boolean changed = false;
  // fnfErr is let through, so a missing target still yields a spec, built from whatever FSRef the
  // call left in the zeroed ref. The GFIL_FileSystemMacOS constructor throws if that FSRef gives
  // no URL.
  OSErr err = FSResolveAlias(nullptr, clone.GetHandle(), &ref, &changed);
  if (err != noErr && err != fnfErr) {
    std::ostringstream printed;
    // The alias is formatted through its stream operator only to name it in the message.
    printed << alias;
    GFIL_THROW_PLATFORM(GFIL_ERR_BAD_SPEC,
                        iGFIL_WithErrorCode("Failed to resolve the alias \"" +
                                                GLIB_String(printed.str()) + "\" to an FSRef",
                                            err),
                        err);
  }
  SetFileSystemImplPtr(new (__LINE__, __FILE__) GFIL_FileSystemMacOS(ref));
}

CFURLRef GFIL_FileSpecMacOS::AsURLRef() const {
  // PlatformSpecPtr of the Mac file system points at its m_Url, so this yields the stored URL
  // without a new reference; callers must not release it.
  return *static_cast<const CFURLRef*>(FileSystemImplPtr()->PlatformSpecPtr());
}

FSRef GFIL_FileSpecMacOS::AsFSRef() const {
  FSRef ref;
  // CFURLGetFSRef succeeds only for an item that exists, so this throws for a missing item;
  // operator== relies on that throw.
  if (!CFURLGetFSRef(AsURLRef(), &ref))
    GFIL_THROW(GFIL_ERR_BAD_SPEC, "Unexpected error converting CFURLRef to FSRef");
  return ref;
}

FSSpec GFIL_FileSpecMacOS::AsFSSpec() const {
  FSSpec spec{};
  // An existing item's FSSpec comes straight from the catalog.
  if (Exists()) {
    FSRef ref = AsFSRef();
    OSErr err = FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr);
    if (err != noErr)
      GFIL_THROW_PLATFORM(GFIL_ERR_BAD_SPEC,
                          iGFIL_WithErrorCode("Failed to resolve the FSRef ot an FSSpec", err),
                          err);
    return spec;
  }
  // For a missing item the FSSpec is put together from the parent folder's volume and directory ID
  // plus the item's name, so the parent must exist.
  const GLIB_String name = Name().AsString();
  GFIL_FileSpecMacOS parent(Parent());
  if (!parent.Exists())
    GFIL_THROW(GFIL_ERR_BAD_SPEC, "Unexpected to create the FSSpec for \"" + name + "\"");
  FSRef parentRef = parent.AsFSRef();
  FSCatalogInfo info;
  FSRefParam pb{};
  pb.ref = &parentRef;
  pb.whichInfo = kFSCatInfoVolume | kFSCatInfoNodeID;
  pb.catInfo = &info;
  OSErr err = PBGetCatalogInfoSync(&pb);
  if (err != noErr)
    GFIL_THROW_PLATFORM(
        GFIL_ERR_BAD_SPEC,
        iGFIL_WithErrorCode("Unexpected error getting catalog info for \"" + name + "\"", err),
        err);
  Str255 pascalName;
  // The name becomes a Pascal string: one length byte, then at most 255 characters.
  GLIB_CStringToPascal(name.c_str(), pascalName, sizeof pascalName);
  // A folder's node ID is its directory ID, which serves as the FSSpec's parent ID. Here fnfErr
  // only says no item of that name exists yet; the FSSpec is still filled in.
  err = FSMakeFSSpec(info.volume, static_cast<SInt32>(info.nodeID), pascalName, &spec);
  if (err != noErr && err != fnfErr)
    GFIL_THROW_PLATFORM(
        GFIL_ERR_BAD_SPEC,
        iGFIL_WithErrorCode("Unexpected error creating the FSSpec for \"" + name + "\"", err), err);
  return spec;
}

// Two existing items are equal when FSCompareFSRefs finds them to be the same object, whatever
// their URL text. If either side has no FSRef, the text of the two URLs decides. Exceptions other
// than GFIL_Exception pass through.
bool GFIL_FileSpecMacOS::operator==(const GFIL_FileSpecMacOS& other) const {
  try {
    FSRef mine = AsFSRef();
    FSRef theirs = other.AsFSRef();
    return FSCompareFSRefs(&mine, &theirs) == noErr;
  } catch (const GFIL_Exception&) {
    // Items that do not exist have no FSRef: compare their URLs.
    return SameText(CFURLGetString(AsURLRef()), CFURLGetString(other.AsURLRef()));
  }
}
