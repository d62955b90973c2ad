/*
 * Implements the Mac file system behind a spec with two pieces of state. m_Url names the item,
 * which need not exist. m_ForkRefNum holds the open data fork, and 0 means none is open. Queries
 * turn the URL into an FSRef on demand and read the catalog, and items without an FSRef are judged
 * from the URL alone. Open, or Create followed by Open, stores the fork number used by ReadBuffer,
 * WriteBuffer, SetFileSize, FlushToDisk and Close. The base class is told of each change through
 * NoteOpened and NoteClosed. Mac error codes are sorted into GFIL error codes before they are
 * thrown.
 */
#include "GFIL/mac/GFIL_FileSystemMacOS.h"

#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "GFIL/mac/iGFIL_CFText.h"
#include "GLIB/GLIB_LogMessage.h"
#include "GLIB/GLIB_New.h"

#include <Carbon/TextCommon.h>

#include <algorithm>
#include <initializer_list>
#include <string>

namespace {

// A linear search of the listed codes, used to group related OSErr values into one GFIL error.
bool IsOneOf(OSErr err, std::initializer_list<OSErr> errors) {
  return std::find(errors.begin(), errors.end(), err) != errors.end();
}

GLIB_String Quoted(const GLIB_String& text) {
  return "\"" + text + "\"";
}

// Errors of calls that change a file's data (write, resize).
[[noreturn]] void ThrowDataChangeError(OSErr err, const GLIB_String& item, const char* what,
                                       const char* file, int line) {
  // `what` is a verb such as "writing" or "resizing" placed inside the message. `file` and `line`
  // come from the caller, so the exception names the call site. Every path throws.
  if (IsOneOf(err, {dskFulErr, dirFulErr}))
    GFIL_ThrowPlatformError(
        GFIL_ERR_DISK_FULL,
        iGFIL_WithErrorCode("The disk is full " + GLIB_String(what) + " the file " + Quoted(item),
                            err),
        err, file, line);
  // Write permission, locked file or volume, busy file and denied access all count as
  // busy-or-locked.
  if (IsOneOf(err, {wrPermErr, fLckdErr, vLckdErr, fBsyErr, afpAccessDenied}))
    GFIL_ThrowPlatformError(GFIL_ERR_BUSY_OR_LOCKED,
                            "The file " + Quoted(item) + " or its disk is busy or locked. ", err,
                            file, line);
  GFIL_ThrowPlatformError(GFIL_ERR_PLATFORM,
                          iGFIL_WithErrorCode("An unknown error occured " + GLIB_String(what) +
                                                  " the file " + Quoted(item),
                                              err),
                          err, file, line);
}

// The caller owns the created URL; the result is null when the FSRef cannot be converted.
CFURLRef URLFromFSRef(const FSRef& ref) {
  return CFURLCreateFromFSRef(kCFAllocatorDefault, &ref);
}

}  // namespace

// The URL is stored without being retained and is released in the destructor, so the caller hands
// over its reference.
GFIL_FileSystemMacOS::GFIL_FileSystemMacOS(const CFURLRef& url) : m_Url(url), m_ForkRefNum(0) {}

GFIL_FileSystemMacOS::GFIL_FileSystemMacOS(const FSRef& ref)
    : m_Url(URLFromFSRef(ref)),
      m_ForkRefNum(0) {
  if (m_Url == nullptr)
    GFIL_THROW(GFIL_ERR_BAD_SPEC, "Could not convert FSRef into a CFURLRef.");
}

GFIL_FileSystemMacOS::GFIL_FileSystemMacOS(const FSSpec& spec) : m_Url(nullptr), m_ForkRefNum(0) {
  // A Pascal string keeps its length in the first byte, so the name is the next name[0] bytes; for
  // example a length byte of 5 followed by "Hello" gives "Hello".
  GLIB_String name(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
  // A name longer than 255 characters or holding ':' is refused before any file-system call.
  if (!IsPlatformNameValid(name))
    GFIL_THROW(GFIL_ERR_BAD_SPEC, "The file name " + Quoted(name) + " is invalid.");
  FSRef ref;
  // FSpMakeFSRef succeeds only when the item exists; otherwise the URL is built from the parent
  // folder below.
  if (FSpMakeFSRef(&spec, &ref) == noErr) {
    m_Url = URLFromFSRef(ref);
    if (m_Url == nullptr)
      GFIL_THROW(GFIL_ERR_BAD_SPEC, "Could not convert " + Quoted(name) + " into a CFURLRef.");
    return;
  }
  // A file that does not exist yet: its folder's URL with the name appended.
  CInfoPBRec pb{};
  Str255 folderName;
  pb.dirInfo.ioNamePtr = folderName;
  pb.dirInfo.ioVRefNum = spec.vRefNum;
  // A negative ioFDirIndex asks about the directory given by ioDrDirID itself, which checks that
  // the parent folder exists before anything else is made.
  pb.dirInfo.ioFDirIndex = -1;
  pb.dirInfo.ioDrDirID = spec.parID;
  OSErr err = PBGetCatInfoSync(&pb);
  if (err != noErr)
    GFIL_THROW_PLATFORM(GFIL_ERR_BAD_SPEC, "Could not get parent of " + Quoted(name) + " ", err);
  FSSpec folderSpec;
  // With no name, FSMakeFSSpec describes the parent folder itself, which FSpMakeFSRef then turns
  // into an FSRef.
  err = FSMakeFSSpec(spec.vRefNum, spec.parID, nullptr, &folderSpec);
  FSRef folderRef;
  if (err == noErr)
    err = FSpMakeFSRef(&folderSpec, &folderRef);
  if (err != noErr)
    GFIL_THROW_PLATFORM(GFIL_ERR_BAD_SPEC, "Could not convert " + Quoted(name) + " into an FSRef.",
                        err);
  iGFIL_CFOwner<CFURLRef> folderURL(URLFromFSRef(folderRef));
  if (folderURL.Get() == nullptr)
    GFIL_THROW(GFIL_ERR_BAD_SPEC, "Could not convert " + Quoted(name) + " into a CFURLRef.");
  iGFIL_CFOwner<CFStringRef> component(
      CFStringCreateWithBytes(kCFAllocatorDefault, spec.name + 1, spec.name[0],
                              static_cast<CFStringEncoding>(GetApplicationTextEncoding()), false));
  // If the name cannot be made into a CFString, m_Url stays null and the check that follows
  // throws.
  if (component.Get() != nullptr)
    m_Url = CFURLCreateCopyAppendingPathComponent(
        kCFAllocatorDefault, folderURL.Get(), component.Get(), !name.empty() && name.back() == ':');
  if (m_Url == nullptr)
    GFIL_THROW(GFIL_ERR_BAD_SPEC, "Could not convert " + Quoted(name) + " into a CFURLRef.");
}

// The URL is owned by this object, whichever constructor set it.
GFIL_FileSystemMacOS::~GFIL_FileSystemMacOS() {
  if (m_Url)
    CFRelease(m_Url);
}

const void* GFIL_FileSystemMacOS::PlatformSpecPtr() const {
  // Returns the address of m_Url, which GFIL_FileSpecMacOS::AsURLRef dereferences.
  return &m_Url;
}

void* GFIL_FileSystemMacOS::PlatformHandle() const {
  // A pointer to the fork number, which is 0 while nothing is open.
  return const_cast<SInt16*>(&m_ForkRefNum);
}

bool GFIL_FileSystemMacOS::HasFileSpec() const {
  return m_Url != nullptr;
}

OSErr GFIL_FileSystemMacOS::FindFSRef(FSRef* ref) const {
  // CFURLGetFSRef fails for a missing item, and that failure is reported as fnfErr, so callers'
  // error mapping treats it as not found.
  if (!CFURLGetFSRef(m_Url, ref))
    return fnfErr;
  return noErr;
}

FSRef GFIL_FileSystemMacOS::AsFSRef() const {
  FSRef ref;
  if (FindFSRef(&ref) != noErr)
    GFIL_THROW(GFIL_ERR_BAD_SPEC, "Could not convert " + Quoted(ItemText()) + " into an FSRef.");
  return ref;
}

GLIB_WString GFIL_FileSystemMacOS::AsString() const {
  return iGFIL_WStringFromCFString(CFURLGetString(m_Url));
}

GLIB_String GFIL_FileSystemMacOS::ItemText() const {
  return AsString().AsString();
}

bool GFIL_FileSystemMacOS::IsPlatformNameValid(const GLIB_WString& name) const {
  return name.size() <= 255 && name.find(L':') == GLIB_WString::npos;
}

bool GFIL_FileSystemMacOS::IsPlatformNameValid(const GLIB_String& name) const {
  return IsPlatformNameValid(GLIB_NToWString(name));
}

// A BAD_SPEC exception from AsFSRef means there is no FSRef, so the item does not exist; any other
// exception passes on. An FSRef is then confirmed through the catalog.
bool GFIL_FileSystemMacOS::FileSpecExists() const {
  FSRef ref;
  try {
    ref = AsFSRef();
  } catch (const GFIL_Exception& e) {
    if (e.code() == GFIL_ERR_BAD_SPEC)
      return false;
    throw;
  }
  return FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, nullptr, nullptr) == noErr;
}

bool GFIL_FileSystemMacOS::FileSpecIsAFolder() const {
  FSRef ref;
  try {
    ref = AsFSRef();
  } catch (const GFIL_Exception&) {
    return CFURLHasDirectoryPath(m_Url);  // a missing item is a folder when its URL says so
  }
  FSCatalogInfo info;
  // If the catalog cannot be read the item counts as no folder, so FileSpecIsAFile returns true
  // for it.
  if (FSGetCatalogInfo(&ref, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr) != noErr)
    return false;
  return (info.nodeFlags & kFSNodeIsDirectoryMask) != 0;
}

bool GFIL_FileSystemMacOS::FileSpecIsAFile() const {
  // Anything that is not a folder counts as a file, including a missing item whose URL has no
  // trailing slash.
  return !FileSpecIsAFolder();
}

bool GFIL_FileSystemMacOS::FileSpecIsTheRoot() const {
  FSRef ref;
  try {
    ref = AsFSRef();
  } catch (const GFIL_Exception&) {
    return false;
  }
  FSCatalogInfo info;
  if (FSGetCatalogInfo(&ref, kFSCatInfoNodeID | kFSCatInfoParentDirID, &info, nullptr, nullptr,
                       nullptr) != noErr)
    return false;
  // The root is the item whose node ID is kFSRootDirID and whose parent is kFSRootParentID. A
  // missing item has no FSRef, so it is never the root.
  return info.nodeID == kFSRootDirID && info.parentDirID == kFSRootParentID;
}

GLIB_WString GFIL_FileSystemMacOS::FileSpecName() const {
  iGFIL_CFOwner<CFStringRef> path(CFURLCopyFileSystemPath(m_Url, kCFURLPOSIXPathStyle));
  // The item whose POSIX path is "/" gets an empty name. Any other item gets its last path
  // component, for example "b.txt" from "/Users/a/b.txt".
  if (iGFIL_WStringFromCFString(path.Get()) == L"/")
    return GLIB_WString();
  iGFIL_CFOwner<CFStringRef> name(CFURLCopyLastPathComponent(m_Url));
  return iGFIL_WStringFromCFString(name.Get());
}

GFIL_FileSpec GFIL_FileSystemMacOS::FileSpecParent() const {
  if (FileSpecIsTheRoot())
    GFIL_THROW(GFIL_ERR_BAD_SPEC, "The existing spec " + Quoted(ItemText()) +
                                      " is the root object; cannot retrieve a parent.");
  CFURLRef parent = CFURLCreateCopyDeletingLastPathComponent(kCFAllocatorDefault, m_Url);
  if (parent == nullptr)
    GFIL_THROW(GFIL_ERR_BAD_SPEC, "Could not create the parent of " + Quoted(ItemText()));
  return GFIL_FileSpecMacOS(parent);
}

bool GFIL_FileSystemMacOS::FileSpecContains(const GLIB_WString& name) const {
  // A folder contains a name when the child spec built for it exists.
  return FileSpecConcat(name).Exists();
}

GFIL_FileSpec GFIL_FileSystemMacOS::FileSpecConcat(const GLIB_WString& name) const {
  // A missing item counts as a folder only if its URL ends in a slash, so concatenating to any
  // other missing item throws. The child URL is always appended as a non-directory.
  if (FileSpecIsAFile())
    GFIL_THROW(GFIL_ERR_BAD_SPEC, "The specification " + Quoted(ItemText()) + " is not a folder.");
  iGFIL_CFOwner<CFStringRef> component(iGFIL_CreateCFString(name));
  CFURLRef child = component.Get() ? CFURLCreateCopyAppendingPathComponent(
                                         kCFAllocatorDefault, m_Url, component.Get(), false)
                                   : nullptr;
  if (child == nullptr)
    GFIL_THROW(GFIL_ERR_BAD_SPEC, "Could not create new CFURLRef by appending " +
                                      Quoted(name.AsString()) + " to " + Quoted(ItemText()));
  return GFIL_FileSpecMacOS(child);
}

void GFIL_FileSystemMacOS::Create(unsigned long flags) {
  if ((flags & CREATE_OVERWRITE) && FileSpecExists()) {
    // With CREATE_OVERWRITE an existing item is deleted first. The parent folder must exist, or
    // AsFSRef throws before anything is created.
    FSRef existing = AsFSRef();
    FSDeleteObject(&existing);  // a failure shows as dupFNErr below
  }
  FSRef parentRef;
  {
    // The temporary object takes the parent URL and releases it at the end of the block; the FSRef
    // copied out stays usable after that.
    GFIL_FileSystemMacOS parent(
        CFURLCreateCopyDeletingLastPathComponent(kCFAllocatorDefault, m_Url));
    parentRef = parent.AsFSRef();
  }
  iGFIL_CFOwner<CFStringRef> name(CFURLCopyLastPathComponent(m_Url));
  GLIB_WString wideName = iGFIL_WStringFromCFString(name.Get());
  // One UTF-16 unit per wide character, as FSCreateFileUnicode wants.
  std::vector<UniChar> units(wideName.begin(), wideName.end());
  OSErr err = FSCreateFileUnicode(&parentRef, units.size(), units.data(), kFSCatInfoNone, nullptr,
                                  nullptr, nullptr);
  const GLIB_String item = ItemText();
  // dupFNErr despite CREATE_OVERWRITE means the earlier delete did not remove the item, so it is
  // reported as busy or locked.
  if (err == dupFNErr && (flags & CREATE_OVERWRITE))
    GFIL_THROW_PLATFORM(GFIL_ERR_BUSY_OR_LOCKED,
                        "The file " + Quoted(item) + " or its disk is busy or locked.", err);
  if (err == dupFNErr)
    GFIL_THROW_PLATFORM(
        GFIL_ERR_ALREADY_EXISTS,
        "Unable to create the file " + Quoted(item) + " because it already exists. ", err);
  if (IsOneOf(err, {nsvErr, bdNamErr, fnfErr, dirNFErr, afpObjectTypeErr}))
    GFIL_THROW_PLATFORM(
        GFIL_ERR_BAD_SPEC,
        "Unable to create the file " + Quoted(item) + " because its an invalid spec. ", err);
  if (IsOneOf(err, {dskFulErr, dirFulErr}))
    GFIL_THROW_PLATFORM(GFIL_ERR_DISK_FULL,
                        "Unable to create the file " + Quoted(item) + " because the disk is full. ",
                        err);
  if (IsOneOf(err, {wPrErr, vLckdErr, afpAccessDenied}))
    GFIL_THROW_PLATFORM(GFIL_ERR_BUSY_OR_LOCKED,
                        "The file " + Quoted(item) + " or its disk is busy or locked. ", err);
  if (err != noErr)
    GFIL_THROW_PLATFORM(GFIL_ERR_PLATFORM,
                        "An unknown error occured creating the file " + Quoted(item), err);
  // The new file is opened with the same flags, so after a successful Create the fork number is
  // set and the base class sees the file as open.
  if (FileSpecIsAFile()) {
    NoteCreateFlags(flags);
    Open(flags);
  }
}

void GFIL_FileSystemMacOS::Open(unsigned long flags) {
  // Read access alone gives fsRdPerm, and write without read gives fsCurPerm. Read and write
  // together add fsRdPerm with fsRdWrShPerm when OPEN_SHARED is set, and fsRdWrPerm otherwise.
  SInt8 permission = (flags & OPEN_READABLE) ? fsRdPerm : fsCurPerm;
  if ((flags & OPEN_READABLE) && (flags & OPEN_WRITABLE))
    permission |= (flags & OPEN_SHARED) ? (fsRdPerm | fsRdWrShPerm) : fsRdWrPerm;
  FSRef ref;
  HFSUniStr255 forkName;
  SInt16 forkRefNum = 0;
  // Each step runs only if the previous one succeeded, so the first error decides the exception. A
  // missing item fails in FindFSRef with fnfErr and is thrown as NOT_FOUND.
  OSErr err = FindFSRef(&ref);
  if (err == noErr)
    err = FSGetDataForkName(&forkName);
  if (err == noErr)
    err = FSOpenFork(&ref, forkName.length, forkName.unicode, permission, &forkRefNum);
  const GLIB_String item = ItemText();
  if (err == fnfErr)
    GFIL_THROW_PLATFORM(GFIL_ERR_NOT_FOUND, "Unable to open the locate " + Quoted(item), err);
  if (IsOneOf(err, {nsvErr, bdNamErr, dirNFErr}))
    GFIL_THROW_PLATFORM(
        GFIL_ERR_BAD_SPEC,
        "Unable to open the file " + Quoted(item) + " because its an invalid spec. ", err);
  if (IsOneOf(err, {opWrErr, permErr, afpAccessDenied}))
    GFIL_THROW_PLATFORM(GFIL_ERR_BUSY_OR_LOCKED,
                        "The file " + Quoted(item) + " or its disk is busy or locked. ", err);
  if (err != noErr)
    GFIL_THROW_PLATFORM(GFIL_ERR_PLATFORM,
                        "An unknown error occured opening the file " + Quoted(item), err);
  // The fork number is stored only after every error check has passed, so a failed Open leaves the
  // previous state unchanged.
  m_ForkRefNum = forkRefNum;
  NoteOpened(flags);
}

void GFIL_FileSystemMacOS::Close() {
  // Closing a file that is not open does nothing.
  if (!IsOpen())
    return;
  OSErr err = FSCloseFork(m_ForkRefNum);
  // The state is reset before any error is handled, so even a failed close leaves the object
  // closed; the error is only logged.
  m_ForkRefNum = 0;
  NoteClosed();
  if (err != noErr) {
    GLIB_String message = iGFIL_WithErrorCode("FSClose() caused an internal error", err);
    GLIB_LogMessage::Log(GLIB_SEVERITY_ERROR, message.c_str(), __FILE__, __LINE__);
  }
}

void GFIL_FileSystemMacOS::RemoveFile() {
  FSRef ref;
  // A missing item yields fnfErr here and is thrown as NOT_FOUND, just like a failed delete of a
  // missing file.
  OSErr err = FindFSRef(&ref);
  if (err == noErr)
    err = FSDeleteObject(&ref);
  const GLIB_String item = ItemText();
  if (err == fnfErr)
    GFIL_THROW_PLATFORM(GFIL_ERR_NOT_FOUND,
                        "Unable to remove the file " + Quoted(item) + " because it was not found. ",
                        err);
  if (IsOneOf(err, {nsvErr, bdNamErr, dirNFErr}))
    GFIL_THROW_PLATFORM(
        GFIL_ERR_BAD_SPEC,
        "Unable to remove the file " + Quoted(item) + " because its an invalid spec. ", err);
  if (IsOneOf(err, {wrPermErr, fLckdErr, vLckdErr, fBsyErr, afpAccessDenied}))
    GFIL_THROW_PLATFORM(GFIL_ERR_BUSY_OR_LOCKED,
                        "The file " + Quoted(item) + " or its disk is busy or locked. ", err);
  if (err != noErr)
    GFIL_THROW_PLATFORM(GFIL_ERR_PLATFORM,
                        "An unknown error occured removing the file " + Quoted(item), err);
}

long long GFIL_FileSystemMacOS::FileSize() const {
  FSRef ref = AsFSRef();
  FSCatalogInfo info;
  // FileSize needs an existing item; it returns only the logical size of the data fork.
  OSErr err = FSGetCatalogInfo(&ref, kFSCatInfoDataSizes, &info, nullptr, nullptr, nullptr);
  if (err != noErr)
    GFIL_THROW_PLATFORM(GFIL_ERR_BAD_SPEC,
                        "Unexpected error getting catalog info for " + Quoted(ItemText()), err);
  return static_cast<long long>(info.dataLogicalSize);
}

void GFIL_FileSystemMacOS::SetFileSize(const long long& size) {
  // The catalog check is done first so a missing item throws before any fork is opened.
  FileSize();  // the item must exist and be readable in the catalog
  // The catalog cannot set a data size: the fork does it, through the open fork or one opened
  // for the purpose.
  SInt16 fork = m_ForkRefNum;
  // An open file is resized through its own fork. Otherwise the data fork is opened with shared
  // read-write permission just for this call and closed again.
  OSErr err = noErr;
  if (!IsOpen()) {
    FSRef ref = AsFSRef();
    HFSUniStr255 forkName;
    FSGetDataForkName(&forkName);
    err = FSOpenFork(&ref, forkName.length, forkName.unicode, fsRdWrShPerm, &fork);
  }
  if (err == noErr) {
    // fsFromStart with `size` sets the absolute fork length, so the call can shorten or lengthen
    // the file.
    err = FSSetForkSize(fork, fsFromStart, size);
    // A failure to close the temporary fork is not reported.
    if (!IsOpen())
      FSCloseFork(fork);
  }
  if (err != noErr)
    ThrowDataChangeError(err, ItemText(), "resizing", __FILE__, __LINE__);
}

GFIL_DataBuffer GFIL_FileSystemMacOS::ReadBuffer(const long long& offset) {
  GFIL_DataBuffer buffer = AcquireWriteBuffer();
  buffer.ClearBuffer();
  ByteCount actual = 0;
  // Reads through the open fork at the absolute file offset, up to the buffer's free space
  // (capacity minus data offset).
  OSErr err = FSReadFork(m_ForkRefNum, fsFromStart, offset, buffer.Capacity() - buffer.DataOffset(),
                         buffer.Data(), &actual);
  if (err != noErr && err != eofErr) {
    buffer.Release();
    GFIL_THROW_PLATFORM(GFIL_ERR_PLATFORM,
                        "An unknown error occured reading from the file " + Quoted(ItemText()),
                        err);
  }
  buffer.SetDataSize(actual);
  // eofErr means fewer bytes were left than asked for. For example, asking for 4096 bytes from
  // offset 0 of a 1000-byte file gives `actual` 1000 and marks end of file.
  buffer.SetEndOfFile(err == eofErr);
  return buffer;
}

// Reads are synchronous, so there is nothing to prime or to cancel.
void GFIL_FileSystemMacOS::PrimeForReading(const long long&, const long long&) {}

void GFIL_FileSystemMacOS::CancelOutstandingReads() {}

GFIL_DataBuffer GFIL_FileSystemMacOS::AcquireWriteBuffer() {
  // The memory is a new[] array of EffectiveDataBufferSize bytes, which ReleaseBuffer frees with
  // delete[]; the two must stay paired.
  unsigned long size = EffectiveDataBufferSize();
  return MakeDataBuffer(new unsigned char[size], size);
}

void GFIL_FileSystemMacOS::ReleaseBuffer(const GFIL_DataBuffer& buffer) {
  delete[] BufferMemoryPtr(buffer);
  ClearDataBuffer(buffer);
}

void GFIL_FileSystemMacOS::WriteBuffer(const GFIL_DataBuffer& buffer, const long long& offset) {
  ByteCount actual = 0;
  // Writes synchronously through the open fork at the absolute offset; every error is sorted by
  // ThrowDataChangeError.
  OSErr err =
      FSWriteFork(m_ForkRefNum, fsFromStart, offset, buffer.DataSize(), buffer.Data(), &actual);
  if (err != noErr)
    ThrowDataChangeError(err, ItemText(), "writing", __FILE__, __LINE__);
}

// Writes complete before WriteBuffer returns, so none are ever pending.
bool GFIL_FileSystemMacOS::AreWritesPending() const {
  return false;
}

void GFIL_FileSystemMacOS::WaitForWriteCompletion() {}

void GFIL_FileSystemMacOS::FlushToDisk() {
  // Flush failures are logged, not thrown.
  OSErr err = FSFlushFork(m_ForkRefNum);
  if (err != noErr) {
    GLIB_String message = "An unknown error occured during PBFlushFileSync(); MacOS error code = " +
                          GLIB_String(std::to_string(err));
    GLIB_LogMessage::Log(GLIB_SEVERITY_ERROR, message.c_str(), __FILE__, __LINE__);
  }
}

GFIL_FileSpecVector GFIL_FileSystemMacOS::FolderContents() const {
  FSRef ref = AsFSRef();
  const GLIB_String item = ItemText();
  FSCatalogInfo info;
  // The folder's valence, its count of direct children, sets how many FSRefs are fetched. An empty
  // folder returns before any iterator is opened.
  OSErr err = FSGetCatalogInfo(&ref, kFSCatInfoValence, &info, nullptr, nullptr, nullptr);
  if (err != noErr)
    GFIL_THROW_PLATFORM(GFIL_ERR_BAD_SPEC,
                        "Unexpected error getting catalog info for " + Quoted(item), err);
  GFIL_FileSpecVector contents;
  if (info.valence < 1)
    return contents;

  FSIterator iterator;
  err = FSOpenIterator(&ref, kFSIterateFlat, &iterator);
  if (err != noErr)
    GFIL_THROW_PLATFORM(GFIL_ERR_BAD_SPEC,
                        "Unexpected error getting an FSIterator for " + Quoted(item), err);
  // Closes the iterator on every path out of the function, including the throw inside the loop.
  struct IteratorCloser {
    FSIterator iterator;
    ~IteratorCloser() { FSCloseIterator(iterator); }
  } closer{iterator};

  const ItemCount wanted = info.valence;
  std::vector<FSRef> refs(wanted);
  ItemCount received = 0;
  // FSGetCatalogInfoBulk may return fewer items than asked, so the call repeats until the count is
  // reached. errFSNoMoreItems ends the loop early when items vanished after the valence was read.
  while (received < wanted) {
    ItemCount count = 0;
    err = FSGetCatalogInfoBulk(iterator, wanted - received, &count, nullptr, kFSCatInfoNone,
                               nullptr, refs.data() + received, nullptr, nullptr);
    received += count;
    if (err == errFSNoMoreItems)
      break;
    if (err != noErr)
      GFIL_THROW_PLATFORM(GFIL_ERR_BAD_SPEC,
                          "Unexpected error calling FSGetCatalogInfoBulk() " + Quoted(item), err);
  }
  // Only the FSRefs actually received are converted; the rest of the vector stays unused.
  for (ItemCount i = 0; i < received; ++i) {
    try {
      contents.push_back(GFIL_FileSpecMacOS(refs[i]));
    } catch (const GFIL_Exception&) {
      // an item that vanished meanwhile is left out
    }
  }
  return contents;
}
