/*
 * Wraps File Manager, Core Foundation, Drag, Navigation and Apple Event calls for working with
 * FSRefs. It turns items into names and paths, resolves dragged items and dialog selections into
 * references, deletes folder trees, and finds or creates subfolders. It also locates applications
 * by creator, reveals items in the Finder, and orders references by name. Core Foundation objects
 * are held in CFHolder, so they are released on every exit, including exceptions. iUMAC_FolderWalk
 * drives the bulk catalog reads that the folder functions share. Most failures throw through the
 * UMAC_THROW macros.
 */
#include "UMAC/UMAC_FileUtils.h"

#include "UMAC/UMAC_AutoAEDescriptor.h"
#include "UMAC/UMAC_AutoNavDialogRef.h"
#include "UMAC/UMAC_AutoNavReplyRecord.h"
#include "UMAC/UMAC_CatalogSearch.h"
#include "UMAC/UMAC_Exception.h"
#include "UMAC/UMAC_TextUtils.h"

#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>
#include <CoreServices/Aliases.h>
#include <HIServices/Processes.h>
#include <CoreServices/MacMemory.h>
#include <CoreServices/UnicodeUtilities.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

namespace {

// std::unique_ptr never calls the deleter for null, so a failed Create never reaches CFRelease.
struct CFReleaser {
  void operator()(CFTypeRef object) const { CFRelease(object); }
};
template <class Ref>
using CFHolder = std::unique_ptr<std::remove_pointer_t<Ref>, CFReleaser>;

// The text in the system encoding, in a buffer as large as CF says it may need; "" when a
// character does not convert.
std::string SystemText(CFStringRef text) {
  // CF reports the worst-case byte count for the encoding, and one more byte holds the terminating
  // NUL. A negative result (kCFNotFound) yields an empty string.
  CFStringEncoding const encoding = CFStringGetSystemEncoding();
  CFIndex const maximum = CFStringGetMaximumSizeForEncoding(CFStringGetLength(text), encoding);
  if (maximum < 0)
    return std::string();
  std::vector<char> buffer(static_cast<std::size_t>(maximum) + 1);
  if (!CFStringGetCString(text, buffer.data(), static_cast<CFIndex>(buffer.size()), encoding))
    return std::string();
  return buffer.data();
}

// A text that copy makes of the item's URL, in the system encoding.
template <class Copy>
std::string TextOfFileURL(FSRef const& ref, Copy copy) {
  // A failure at either step yields an empty string, so callers see the same result for a failure
  // and for an empty name.
  CFHolder<CFURLRef> const url(CFURLCreateFromFSRef(kCFAllocatorDefault, &ref));
  if (!url)
    return std::string();
  CFHolder<CFStringRef> const text(copy(url.get()));
  if (!text)
    return std::string();
  return SystemText(text.get());
}

// Puts the high byte first, so 0x61657674 becomes "aevt".
GLIB_String FourChars(DescType type) {
  char const chars[4] = {static_cast<char>(type >> 24), static_cast<char>(type >> 16),
                         static_cast<char>(type >> 8), static_cast<char>(type)};
  return GLIB_String(chars, 4);
}

// The bytes of the item's file URL; throws the Drag Manager's error.
std::string FileURLBytes(DragRef drag, DragItemRef item) {
  // The size is asked for first. GetFlavorData then updates it to the bytes actually copied, and
  // the string is cut to that length.
  Size size = 0;
  if (OSErr err = GetFlavorDataSize(drag, item, typeFileURL, &size))
    UMAC_THROW_TOOLBOX(err);
  std::string bytes(static_cast<std::size_t>(std::max<Size>(size, 0)), '\0');
  if (OSErr err = GetFlavorData(drag, item, typeFileURL, &bytes[0], &size, 0))
    UMAC_THROW_TOOLBOX(err);
  bytes.resize(static_cast<std::size_t>(std::max<Size>(size, 0)));
  return bytes;
}

// The bytes are read as an absolute UTF-8 URL, since no base URL is given. The FSRef step fails
// when no such item exists.
FSRef ResolvedFileURL(std::string const& bytes) {
  CFHolder<CFURLRef> const url(
      CFURLCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<UInt8 const*>(bytes.data()),
                           static_cast<CFIndex>(bytes.size()), kCFStringEncodingUTF8, nullptr));
  if (!url)
    UMAC_THROW(UMAC_ERR_DRAGGED_ITEM, "Could not resolve bytes \"" + bytes + "\" into a CFURLRef");
  FSRef ref;
  if (!CFURLGetFSRef(url.get(), &ref))
    UMAC_THROW(UMAC_ERR_DRAGGED_ITEM, "Could not resolve URL \"" + bytes + "\" into an FSRef");
  return ref;
}

}  // namespace

std::string UMAC_GetFileName(FSRef const& ref) {
  return TextOfFileURL(ref, CFURLCopyLastPathComponent);
}

std::string UMAC_GetFileExtension(FSRef const& ref) {
  return TextOfFileURL(ref, CFURLCopyPathExtension);
}

void UMAC_FSRefToClassicPath(FSRef const& ref, std::string& path) {
  // HFS style gives a colon-separated path that begins with the volume name.
  path = TextOfFileURL(
      ref, [](CFURLRef url) { return CFURLCopyFileSystemPath(url, kCFURLHFSPathStyle); });
}

// Reads the text in the system encoding as a POSIX path to a non-directory.
OSStatus UMAC_PathToFSRef(std::string const& path, FSRef& ref) {
  CFHolder<CFStringRef> const text(
      CFStringCreateWithCString(kCFAllocatorDefault, path.c_str(), CFStringGetSystemEncoding()));
  if (!text)
    return fnfErr;
  CFHolder<CFURLRef> const url(
      CFURLCreateWithFileSystemPath(kCFAllocatorDefault, text.get(), kCFURLPOSIXPathStyle, false));
  if (!url)
    return fnfErr;
  // Resolve into a copy so that a failed lookup leaves the caller's reference untouched.
  FSRef found;
  if (!CFURLGetFSRef(url.get(), &found))
    return fnfErr;
  ref = found;
  return noErr;
}

// Items are numbered from 1. If any item fails to resolve, the exception drops the whole list.
std::vector<FSRef> UMAC_FilesFoldersFromDrag(DragRef drag) {
  UInt16 count = 0;
  CountDragItems(drag, &count);
  std::vector<FSRef> refs;
  refs.reserve(count);
  for (UInt16 index = 1; index <= count; ++index)
    refs.push_back(UMAC_FileFolderFromDrag(drag, index));
  return refs;
}

FSRef UMAC_FileFolderFromDrag(DragRef drag, UInt16 index) {
  DragItemRef item = 0;
  GetDragItemReferenceNumber(drag, index, &item);
  return ResolvedFileURL(FileURLBytes(drag, item));
}

// Each selected item is coerced to an FSRef. A descriptor that reports another type throws, naming
// that type as four characters.
std::vector<FSRef> UMAC_FilesFromNavReply(NavReplyRecord const& reply) {
  long count = 0;
  if (OSErr err = AECountItems(&reply.selection, &count))
    UMAC_THROW_TOOLBOX(err);
  std::vector<FSRef> refs;
  refs.reserve(static_cast<std::size_t>(std::max(count, 0L)));
  for (long index = 1; index <= count; ++index) {
    FSRef ref;
    AEKeyword keyword = 0;
    DescType type = typeNull;
    Size size = 0;
    if (OSErr err = AEGetNthPtr(&reply.selection, index, typeFSRef, &keyword, &type, &ref,
                                sizeof ref, &size))
      UMAC_THROW_TOOLBOX(err);
    if (type != typeFSRef)
      UMAC_Throw(UMAC_ERR_DESCRIPTOR_TYPE, GLIB_StringVector{"'" + FourChars(type) + "'"},
                 "Expected a file in the AEDesc list. Type of AEDesc is param 1.", __FILE__,
                 __LINE__);
    refs.push_back(ref);
  }
  return refs;
}

namespace {

// The number of items each bulk read asks for, and the size of the batch vectors.
constexpr ItemCount kBulkCount = 64;
constexpr OSType kApplicationType = 0x4150504C;       // 'APPL'
constexpr OSType kFinderSignature = 0x4D414353;       // 'MACS'
constexpr AEEventClass kCoreEventClass = 0x61657674;  // 'aevt'
constexpr AEEventID kOpenDocuments = 0x6F646F63;      // 'odoc'
constexpr AEEventClass kMiscEventClass = 0x6D697363;  // 'misc'
constexpr AEEventID kSelect = 0x736C6374;             // 'slct'

constexpr OSType kFolderNodeFlag = kFSNodeIsDirectoryMask;

// One bulk read of a folder: up to 64 items with the information asked for.
struct iUMAC_Batch {
  // infos and refs are sized for a full batch up front. names is sized only when a walk asks for
  // names.
  ItemCount count = 0;
  std::vector<FSCatalogInfo> infos = std::vector<FSCatalogInfo>(kBulkCount);
  std::vector<FSRef> refs = std::vector<FSRef>(kBulkCount);
  std::vector<HFSUniStr255> names;
};

// An open flat iterator over a folder, closed when the holder goes. The File Manager may hand
// over the last items together with errFSNoMoreItems: every batch is handled, that error ends
// the walk, any other error throws.
class iUMAC_FolderWalk {
public:
  explicit iUMAC_FolderWalk(FSRef const& folder) {
    if (OSErr err = FSOpenIterator(&folder, kFSIterateFlat, &m_Iterator))
      UMAC_THROW_TOOLBOX(err);
  }
  ~iUMAC_FolderWalk() {
    if (m_Iterator)
      FSCloseIterator(m_Iterator);
  }
  iUMAC_FolderWalk(iUMAC_FolderWalk const&) = delete;
  iUMAC_FolderWalk& operator=(iUMAC_FolderWalk const&) = delete;

  // The next batch; false when the folder has no more items.
  bool Next(FSCatalogInfoBitmap which, bool withNames, iUMAC_Batch& batch) {
    // Cleared first, so a finished walk never leaves an old count behind.
    batch.count = 0;
    if (m_Finished)
      return false;
    if (withNames)
      batch.names.resize(kBulkCount);
    // Up to kBulkCount items at a time. names is filled only when asked for.
    OSErr const err = FSGetCatalogInfoBulk(m_Iterator, kBulkCount, &batch.count, nullptr, which,
                                           batch.infos.data(), batch.refs.data(), nullptr,
                                           withNames ? batch.names.data() : nullptr);
    if (err == errFSNoMoreItems)
      m_Finished = true;
    else if (err != noErr)
      UMAC_THROW_TOOLBOX(err);
    // Clamped so the count can never exceed the vectors' size.
    batch.count = std::min(batch.count, kBulkCount);
    return batch.count > 0;
  }

  // Closes the iterator now, throwing its error (the holder then tries once more as it goes).
  void Close() {
    if (OSErr err = FSCloseIterator(m_Iterator))
      UMAC_THROW_TOOLBOX(err);
    // Cleared so the destructor does not close the iterator a second time.
    m_Iterator = nullptr;
  }

private:
  FSIterator m_Iterator = nullptr;
  bool m_Finished = false;
};

struct iUMAC_HandleDisposer {
  void operator()(AliasHandle alias) const { DisposeHandle(reinterpret_cast<Handle>(alias)); }
};
using iUMAC_AliasHolder = std::unique_ptr<std::remove_pointer_t<AliasHandle>, iUMAC_HandleDisposer>;

// The optional parent receives the item's parent folder from the same call.
FSSpec SpecOf(FSRef const& ref, FSRef* parent = nullptr) {
  FSSpec spec;
  if (OSErr err = FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, parent))
    UMAC_THROW_TOOLBOX(err);
  return spec;
}

HFSUniStr255 NameOf(FSRef const& ref) {
  HFSUniStr255 name;
  if (OSErr err = FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, &name, nullptr, nullptr))
    UMAC_THROW_TOOLBOX(err);
  return name;
}

// Sends the Finder an event whose direct object is a list holding the alias.
void SendToFinder(AEEventClass eventClass, AEEventID eventID, AliasHandle alias) {
  static OSType const finderSignature = kFinderSignature;
  UMAC_AutoAEDescriptor const target(typeApplSignature, &finderSignature, sizeof finderSignature);
  UMAC_AutoAEDescriptor event(eventClass, eventID, &target.Get(), kAutoGenerateReturnID,
                              kAnyTransactionID);
  Handle const data = reinterpret_cast<Handle>(alias);
  HLock(data);
  std::unique_ptr<UMAC_AutoAEDescriptor> aliasDesc;
  try {
    aliasDesc = std::make_unique<UMAC_AutoAEDescriptor>(typeAlias, *data, GetHandleSize(data));
  } catch (...) {
    HUnlock(data);
    throw;
  }
  HUnlock(data);
  UMAC_AutoAEDescriptor list(nullptr, 0, false);
  if (OSErr err = AEPutDesc(&list.Get(), 1, &aliasDesc->Get()))
    UMAC_THROW_TOOLBOX(err);
  if (OSErr err = AEPutParamDesc(&event.Get(), keyDirectObject, &list.Get()))
    UMAC_THROW_TOOLBOX(err);
  AppleEvent reply = {typeNull, nullptr};
  OSErr const err = AESend(&event.Get(), &reply, kAENoReply, kAENormalPriority, kAEDefaultTimeout,
                           nullptr, nullptr);
  AEDisposeDesc(&reply);
  if (err != noErr)
    UMAC_THROW_TOOLBOX(err);
}

// The caller owns the returned string (Create rule). Null means it could not be made.
CFStringRef NewCFStringOfName(HFSUniStr255 const& name) {
  return CFStringCreateWithCharacters(kCFAllocatorDefault, name.unicode, name.length);
}

}  // namespace

// Lists every item of the folder, closes the listing, deletes files and recurses into subfolders,
// then deletes the folder itself. The recursion is as deep as the tree is nested. A failure throws
// partway through, leaving what was already deleted gone.
void UMAC_DeleteFolder(FSRef const& folder) {
  // Listed first: deleting while an iterator walks may shift items past it.
  std::vector<std::pair<FSRef, bool>> items;
  {
    iUMAC_FolderWalk walk(folder);
    iUMAC_Batch batch;
    while (walk.Next(kFSCatInfoNodeFlags, false, batch))
      for (ItemCount k = 0; k < batch.count; ++k)
        items.emplace_back(batch.refs[k], (batch.infos[k].nodeFlags & kFolderNodeFlag) != 0);
    // Closing explicitly lets a close error throw before anything is deleted.
    walk.Close();
  }
  for (auto const& item : items) {
    if (item.second)
      UMAC_DeleteFolder(item.first);
    else if (OSErr err = FSDeleteObject(&item.first))
      UMAC_THROW_TOOLBOX(err);
  }
  if (OSErr err = FSDeleteObject(&folder))
    UMAC_THROW_TOOLBOX(err);
}

// Names are compared as exact wide strings, so a name that differs only in case does not match.
// The first item of that name is returned, whether file or folder.
bool UMAC_FindFolder(FSRef const& parent, GLIB_WString const& name, FSRef* out) {
  iUMAC_FolderWalk walk(parent);
  iUMAC_Batch batch;
  while (walk.Next(kFSCatInfoNone, true, batch)) {
    for (ItemCount k = 0; k < batch.count; ++k) {
      if (UMAC_HFSUniStrToWString(batch.names[k]) == name) {
        *out = batch.refs[k];
        return true;
      }
    }
  }
  return false;
}

FSRef UMAC_FindOrCreateFolder(FSRef const& parent, GLIB_WString const& name) {
  FSRef found;
  if (UMAC_FindFolder(parent, name, &found)) {
    FSCatalogInfo info;
    if (OSErr err = FSGetCatalogInfo(&found, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr))
      UMAC_THROW_TOOLBOX(err);
    // A file of that name is no folder to put things in.
    if (!(info.nodeFlags & kFolderNodeFlag))
      UMAC_THROW_TOOLBOX(dupFNErr);
    return found;
  }
  HFSUniStr255 const unicodeName = UMAC_WStringToHFSUniStr(name);
  FSRef created;
  if (OSErr err = FSCreateDirectoryUnicode(&parent, unicodeName.length, unicodeName.unicode,
                                           kFSCatInfoNone, nullptr, &created, nullptr, nullptr))
    UMAC_THROW_TOOLBOX(err);
  return created;
}

namespace {

// The running application's bundle or file, and its volume.
FSRef RunningApplication(FSVolumeRefNum* volume) {
  FSSpec appSpec;
  ProcessInfoRec info{};
  info.processInfoLength = sizeof info;
  info.processAppSpec = &appSpec;
  ProcessSerialNumber const current = {0, kCurrentProcess};
  if (OSErr err = GetProcessInformation(&current, &info))
    UMAC_THROW_TOOLBOX(err);
  *volume = appSpec.vRefNum;
  FSRef ref;
  CFBundleRef const bundle = CFBundleGetMainBundle();
  CFHolder<CFURLRef> const url(bundle ? CFBundleCopyBundleURL(bundle) : nullptr);
  if (url) {
    if (!CFURLGetFSRef(url.get(), &ref))
      UMAC_THROW_TOOLBOX(1);
  } else if (OSErr err = FSpMakeFSRef(&appSpec, &ref)) {
    UMAC_THROW_TOOLBOX(err);
  }
  return ref;
}

// An application bundle of the creator: the FSSpec of its executable.
bool BundleExecutable(FSRef const& folder, OSType creator, FSSpec* out) {
  CFHolder<CFURLRef> const url(CFURLCreateFromFSRef(kCFAllocatorDefault, &folder));
  if (!url)
    return false;
  CFHolder<CFBundleRef> const bundle(CFBundleCreate(kCFAllocatorDefault, url.get()));
  if (!bundle)
    return false;
  UInt32 type = 0;
  UInt32 signature = 0;
  CFBundleGetPackageInfo(bundle.get(), &type, &signature);
  if (type != kApplicationType || signature != creator)
    return false;
  CFHolder<CFURLRef> const executable(CFBundleCopyExecutableURL(bundle.get()));
  FSRef executableRef;
  if (!executable || !CFURLGetFSRef(executable.get(), &executableRef))
    return false;
  *out = SpecOf(executableRef);
  return true;
}

// An application of the creator in the folder that holds the running application.
bool ApplicationBeside(FSRef const& application, OSType creator, FSSpec* out) {
  FSRef parent;
  if (OSErr err =
          FSGetCatalogInfo(&application, kFSCatInfoNone, nullptr, nullptr, nullptr, &parent))
    UMAC_THROW_TOOLBOX(err);
  FSCatalogInfo parentInfo;
  if (OSErr err =
          FSGetCatalogInfo(&parent, kFSCatInfoValence, &parentInfo, nullptr, nullptr, nullptr))
    UMAC_THROW_TOOLBOX(err);
  iUMAC_FolderWalk walk(parent);
  iUMAC_Batch batch;
  UInt32 seen = 0;
  while (seen < parentInfo.valence &&
         walk.Next(kFSCatInfoNodeFlags | kFSCatInfoFinderInfo, false, batch)) {
    for (ItemCount k = 0; k < batch.count; ++k, ++seen) {
      FSCatalogInfo const& info = batch.infos[k];
      if (info.nodeFlags & kFolderNodeFlag) {
        if (BundleExecutable(batch.refs[k], creator, out))
          return true;
        continue;
      }
      FileInfo finder;
      // finderInfo is raw bytes, so it is copied into a FileInfo before its fields are read.
      std::memcpy(&finder, info.finderInfo, sizeof finder);
      if (finder.fileType == kApplicationType && finder.fileCreator == creator) {
        *out = SpecOf(batch.refs[k]);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

// Searches in order: beside the running application, in its own volume's desktop database, then in
// every other mounted volume's desktop database, stopping at nsvErr past the last volume. The
// catalog is never searched. When nothing is found, the last lookup's error is returned.
OSErr UMAC_FindApplicationWithSig(OSType creator, FSSpec* out) {
  FSVolumeRefNum ownVolume = 0;
  FSRef const application = RunningApplication(&ownVolume);
  if (ApplicationBeside(application, creator, out))
    return noErr;
  OSErr result = UMAC_FSpDTXGetAPPL(nullptr, ownVolume, creator, false, out);
  // Runs only while no application has been found.
  for (ItemCount index = 1; result != noErr; ++index) {
    FSVolumeRefNum volume = 0;
    OSErr const err = FSGetVolumeInfo(0, index, &volume, kFSVolInfoNone, nullptr, nullptr, nullptr);
    if (err == nsvErr)
      break;
    if (err != noErr)
      UMAC_THROW_TOOLBOX(err);
    if (volume != ownVolume)
      result = UMAC_FSpDTXGetAPPL(nullptr, volume, creator, false, out);
  }
  return result;
}

// The creator goes to the filter as its user data, so only bundles of that creator can be chosen.
// A cancelled dialog or an invalid reply returns false. Otherwise the first selected item is
// returned.
bool UMAC_LocateAppBundle(FSRef* out, OSType creator, CFStringRef clientName,
                          CFStringRef windowTitle, CFStringRef message) {
  NavObjectFilterUPP const filter = NewNavObjectFilterUPP(UMAC_ApplBndlNavObjectFilterProc);
  NavEventUPP const events = NewNavEventUPP(UMAC_NavEventCallBack);
  NavDialogCreationOptions options;
  if (OSStatus err = NavGetDefaultDialogCreationOptions(&options))
    UMAC_THROW_TOOLBOX(err);
  options.optionFlags = kNavSupportPackages | kNavDontAutoTranslate;
  options.clientName = clientName;
  options.windowTitle = windowTitle;
  options.message = message;
  UMAC_AutoNavDialogRef dialog;
  NavDialogRef created = nullptr;
  if (OSStatus err =
          NavCreateChooseFileDialog(&options, nullptr, events, nullptr, filter, &creator, &created))
    UMAC_THROW_TOOLBOX(err);
  dialog.Adopt(created);
  if (OSStatus err = NavDialogRun(dialog.Get()))
    UMAC_THROW_TOOLBOX(err);
  UMAC_AutoNavReplyRecord reply;
  NavReplyRecord filled;
  OSStatus const replyErr = NavDialogGetReply(dialog.Get(), &filled);
  if (replyErr == userCanceledErr)
    return false;
  if (replyErr != noErr)
    UMAC_THROW_TOOLBOX(replyErr);
  reply.Adopt(filled);
  if (!reply.Get().validRecord)
    return false;
  long count = 0;
  if (OSErr err = AECountItems(&reply.Get().selection, &count))
    UMAC_THROW_TOOLBOX(err);
  FSRef chosen;
  if (OSErr err = AEGetNthPtr(&reply.Get().selection, 1, typeFSRef, nullptr, nullptr, &chosen,
                              sizeof chosen, nullptr))
    UMAC_THROW_TOOLBOX(err);
  *out = chosen;
  return true;
}

// Outside the browser list, or without data, everything is shown. Items that do not coerce to an
// FSSpec are shown too. Plain files are hidden.
Boolean UMAC_ApplBndlNavObjectFilterProc(AEDesc* theItem, void* info, void* userData,
                                         NavFilterModes filterMode) {
  auto const* wanted = static_cast<OSType const*>(userData);
  if (filterMode != kNavFilteringBrowserList || wanted == nullptr || info == nullptr)
    return true;
  AEDesc spec = {typeNull, nullptr};
  if (AECoerceDesc(theItem, typeFSS, &spec) != noErr)
    return true;
  AEDisposeDesc(&spec);
  auto const& item = *static_cast<NavFileOrFolderInfo const*>(info);
  if (!item.isFolder)
    return false;
  // Application bundles of another creator are hidden; other folders stay to be browsed.
  auto const& folder = item.fileAndFolder.folderInfo;
  return !(folder.folderType == kApplicationType && folder.folderCreator != *wanted);
}

void UMAC_NavEventCallBack(NavEventCallbackMessage, NavCBRecPtr, void*) {}

// An alias to the parent folder is sent as an open event. The same alias, updated to point at the
// item, is then sent as a select event. The holder disposes the alias when the call ends or
// throws.
void UMAC_SelectItemInFinder(FSRef const& item) {
  FSRef parent;
  FSSpec const itemSpec = SpecOf(item, &parent);
  FSSpec const parentSpec = SpecOf(parent);
  AliasHandle created = nullptr;
  if (OSErr err = NewAlias(nullptr, &parentSpec, &created))
    UMAC_THROW_TOOLBOX(err);
  iUMAC_AliasHolder const alias(created);
  // The Finder opens the folder's window first, then selects the item in it.
  SendToFinder(kCoreEventClass, kOpenDocuments, alias.get());
  Boolean changed = false;
  if (OSErr err = UpdateAlias(nullptr, &itemSpec, alias.get(), &changed))
    UMAC_THROW_TOOLBOX(err);
  SendToFinder(kMiscEventClass, kSelect, alias.get());
}

// Each comparison costs two catalog lookups. CFStringCompare with no flags is literal and
// case-sensitive.
bool UMAC_FSRefSortPred::operator()(FSRef const& a, FSRef const& b) const {
  HFSUniStr255 const nameA = NameOf(a);
  HFSUniStr255 const nameB = NameOf(b);
  CFHolder<CFStringRef> const textA(NewCFStringOfName(nameA));
  CFHolder<CFStringRef> const textB(NewCFStringOfName(nameB));
  if (!textA || !textB)
    UMAC_THROW_TOOLBOX(memFullErr);
  return CFStringCompare(textA.get(), textB.get(), 0) == kCFCompareLessThan;
}

// Converts both specs and compares them as FSRefs. A spec for an item that does not exist throws.
bool UMAC_FSSpecSortPred::operator()(FSSpec const& a, FSSpec const& b) const {
  FSRef refA, refB;
  if (OSErr err = FSpMakeFSRef(&a, &refA))
    UMAC_THROW_TOOLBOX(err);
  if (OSErr err = FSpMakeFSRef(&b, &refB))
    UMAC_THROW_TOOLBOX(err);
  return UMAC_FSRefSortPred()(refA, refB);
}

// Case, width and composed forms are ignored, punctuation counts, and digits compare as numbers,
// so "file2" sorts before "file10".
bool UMAC_FileRef_StrictWeakComp::operator()(FSRef const& a, FSRef const& b) const {
  // One collator for the process, made at first use (a failed attempt is tried again).
  static CollatorRef const collator = [] {
    CollatorRef made = nullptr;
    UCCollateOptions const options =
        kUCCollateComposeInsensitiveMask | kUCCollateWidthInsensitiveMask |
        kUCCollateCaseInsensitiveMask | kUCCollatePunctuationSignificantMask |
        kUCCollateDigitsOverrideMask | kUCCollateDigitsAsNumberMask;
    if (OSStatus err = UCCreateCollator(nullptr, 0, options, &made))
      UMAC_THROW_TOOLBOX(err);
    return made;
  }();
  HFSUniStr255 const nameA = NameOf(a);
  HFSUniStr255 const nameB = NameOf(b);
  Boolean equivalent = false;
  SInt32 order = 0;
  if (OSStatus err = UCCompareText(collator, nameA.unicode, nameA.length, nameB.unicode,
                                   nameB.length, &equivalent, &order))
    UMAC_THROW_TOOLBOX(err);
  return order < 0;
}
