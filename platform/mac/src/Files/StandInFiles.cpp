// File Manager of the Mac stand-in over POSIX (see CoreServices/Files.h).
#include <CoreServices/Files.h>

#include "../System/iStandInCalls.h"
#include "iStandInFiles.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace standin_files {
namespace {

// ResolveRef accepts only FSRef bytes that begin with this value, which MakeRef writes; anything
// else is reported as nsvErr.
constexpr std::uint32_t kRefMagic = 0x53526566;  // "SRef"
// Node IDs are an interned path's index plus this offset, so index 0 is ID 100. IDs below it,
// other than the root's, name nothing.
constexpr std::uint32_t kFirstInternedID = 100;
// The extended attribute that holds the 32 bytes of Finder and extended Finder info.
constexpr char kFinderInfoAttribute[] = "user.com.apple.FinderInfo";

// The identity packed into an FSRef: pathID indexes State::paths, and device and inode let
// ResolveRef detect that the item at that path was replaced.
struct RefData {
  std::uint32_t magic;
  std::uint32_t pathID;
  std::uint64_t device;
  std::uint64_t inode;
};
static_assert(sizeof(RefData) <= sizeof(FSRef::hidden), "FSRef too small");

// One per open refNum. The descriptor is owned by the entry and closed by FSCloseFork before the
// entry is erased. Device and inode let forks of the same file find each other.
struct OpenFork {
  OpenFork(int fd, std::uint64_t device, std::uint64_t inode, bool canRead, bool canWrite,
           bool exclusiveWrite, std::int64_t size)
      : fd(fd),
        device(device),
        inode(inode),
        canRead(canRead),
        canWrite(canWrite),
        exclusiveWrite(exclusiveWrite),
        mark(0),
        knownSize(size) {}
  int const fd;
  std::uint64_t const device;
  std::uint64_t const inode;
  bool const canRead;
  bool const canWrite;
  bool const exclusiveWrite;
  // Changed by calls that hold the forks only shared.
  std::atomic<std::int64_t> mark;
  // The size last seen through this stand-in: a seek within it needs no stat of the file.
  std::atomic<std::int64_t> knownSize;
};

using FinderInfoBytes = std::array<UInt8, 32>;
using NodeKey = std::pair<std::uint64_t, std::uint64_t>;

struct State {
  // Guards all but the open forks.
  std::recursive_mutex mutex;
  // Guards the set of open forks: the calls on an open fork hold it shared, so that calls on
  // different forks run side by side, as the File Manager's do; opening and closing hold it
  // alone, and a close waits for the calls under way on the fork. Taken after mutex, never
  // before it.
  std::shared_mutex forksLock;
  // Entries are only appended, never removed or reordered, so node IDs and the IDs inside FSRefs
  // stay valid for the life of the process.
  std::vector<std::string> paths;  // interned canonical paths; index + kFirstInternedID = node ID
  // The reverse of paths: canonical path to index, so interning the same path twice gives one ID.
  std::unordered_map<std::string, std::uint32_t> pathIDs;
  // Keyed by refNum; FSOpenFork hands out the lowest free number from 1.
  std::map<FSIORefNum, OpenFork> forks;
  // Open iterators, by the handle their callers hold.
  std::map<OpaqueFSIterator*, std::unique_ptr<OpaqueFSIterator>> iterators;
  // Finder info for items whose extended attribute could not be set, keyed by device and inode;
  // FSDeleteObject drops the entry.
  std::map<NodeKey, FinderInfoBytes> finderInfoInMemory;
  // Transparent keys: counting a call must not build a string each time.
  // Successful fork opens and read calls per file, for tests that count file access (kept only
  // while a test records calls).
  std::map<NodeKey, std::pair<int, int>> forkUse;
  std::map<std::string, std::string> testVolumes;  // name -> canonical folder
  // When set, a bulk call that returns the folder's last items in a short batch also returns
  // errFSNoMoreItems.
  bool lastBatchSaysNoMoreItems = false;
  // When set, each bulk call rereads the folder's names before continuing at the iterator's index.
  bool liveIterators = false;
};

State& TheFilesState() {
  static State* state = new State;  // never destroyed: forks may be closed from static destructors
  return *state;
}

using Lock = std::lock_guard<std::recursive_mutex>;
using SharedForks = std::shared_lock<std::shared_mutex>;
using ForksAlone = std::lock_guard<std::shared_mutex>;

// Any errno not listed maps to ioErr.
OSErr ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return fnfErr;
    case ENOTDIR:
      return dirNFErr;
    case EEXIST:
      return dupFNErr;
    case EACCES:
    case EPERM:
      return afpAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return dskFulErr;
    case EROFS:
      return wPrErr;
    case EBUSY:
    case ENOTEMPTY:
      return fBsyErr;
    case ENAMETOOLONG:
    case EINVAL:
      return bdNamErr;
    case EISDIR:
      return notAFileErr;
    default:
      return ioErr;
  }
}

// The caller holds mutex. A path already seen returns its old index, otherwise it is appended, so
// IDs are never reused.
std::uint32_t Intern(const std::string& path) {
  State& s = TheFilesState();
  auto found = s.pathIDs.find(path);
  if (found != s.pathIDs.end())
    return found->second;
  auto id = static_cast<std::uint32_t>(s.paths.size());
  s.paths.push_back(path);
  s.pathIDs.emplace(path, id);
  return id;
}

// "/a/b" gives "/a"; "/a" or a path without a slash gives "/".
std::string ParentPath(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == 0 || slash == std::string::npos)
    return "/";
  return path.substr(0, slash);
}

// The root's name is the volume name, as the Mac reports it.
std::string LastComponent(const std::string& path) {
  if (path == "/")
    return kVolumeName;
  return path.substr(path.rfind('/') + 1);
}

// Avoids "//" when the folder is the root.
std::string ChildPath(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The root has the fixed root ID. Every other path gets its interned index plus 100, so a path
// keeps its ID even when the item there is replaced.
UInt32 NodeIDOfPath(const std::string& path) {
  if (path == "/")
    return kFSRootDirID;
  return Intern(path) + kFirstInternedID;
}

// The root's parent is the fixed root-parent ID; every other item's parent ID is its folder's node
// ID.
UInt32 ParentIDOfPath(const std::string& path) {
  if (path == "/")
    return kFSRootParentID;
  return NodeIDOfPath(ParentPath(path));
}

// The inverse of NodeIDOfPath, answered from the table alone; whether the path still exists or is
// a folder is not checked here.
bool PathOfDirID(SInt32 dirID, std::string* path) {
  if (dirID == static_cast<SInt32>(kFSRootDirID)) {
    *path = "/";
    return true;
  }
  State& s = TheFilesState();
  if (dirID < static_cast<SInt32>(kFirstInternedID))
    return false;
  auto index = static_cast<std::size_t>(dirID) - kFirstInternedID;
  if (index >= s.paths.size())
    return false;
  *path = s.paths[index];
  return true;
}

// On disk a name holds ':' where the Mac name holds '/' (the POSIX view of an HFS name).
std::string DiskNameFromMacName(const std::u16string& name) {
  std::string utf8 = Utf16ToUtf8(name);
  std::replace(utf8.begin(), utf8.end(), '/', ':');
  return utf8;
}

std::u16string MacNameFromDiskName(const std::string& name) {
  std::string copy = name;
  std::replace(copy.begin(), copy.end(), ':', '/');
  return Utf8ToUtf16(copy);
}

// Accepts 1 to 255 UTF-16 units with no ':' and neither "." nor "..". A '/' is allowed, since
// DiskNameFromMacName stores it as ':'.
OSErr CheckMacName(UniCharCount length, const UniChar* name) {
  if (length == 0 || length > 255 || name == nullptr)
    return bdNamErr;
  std::u16string text(reinterpret_cast<const char16_t*>(name), length);
  if (text.find(u':') != std::u16string::npos)
    return bdNamErr;
  if (text == u"." || text == u"..")
    return bdNamErr;
  return noErr;
}

// Names longer than 255 units are cut to fit the HFSUniStr255.
void CopyToHFSUniStr(const std::u16string& text, HFSUniStr255* out) {
  auto length = std::min<std::size_t>(text.size(), 255);
  out->length = static_cast<UInt16>(length);
  std::copy_n(text.data(), length, reinterpret_cast<char16_t*>(out->unicode));
}

// The capacity includes the length byte, so a capacity of 64 keeps at most 63 bytes of text. The
// capacity must be at least 1.
void CopyToPascal(const std::string& text, unsigned char* out, std::size_t capacity) {
  auto length = std::min(text.size(), capacity - 1);
  out[0] = static_cast<unsigned char>(length);
  std::memcpy(out + 1, text.data(), length);
}

// The length byte gives the size, so no terminator is needed; null gives an empty string.
std::string FromPascal(ConstStr255Param text) {
  if (text == nullptr)
    return std::string();
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The caller holds mutex. stat follows symbolic links, and a device or inode that no longer
// matches means the referenced item was deleted or replaced, which is reported as fnfErr.
OSErr ResolveRef(const FSRef* ref, std::string* path, struct stat* info) {
  if (ref == nullptr)
    return paramErr;
  RefData data;
  std::memcpy(&data, ref->hidden, sizeof data);
  State& s = TheFilesState();
  if (data.magic != kRefMagic || data.pathID >= s.paths.size())
    return nsvErr;
  const std::string& itemPath = s.paths[data.pathID];
  struct stat st;
  if (::stat(itemPath.c_str(), &st) != 0)
    return fnfErr;
  if (static_cast<std::uint64_t>(st.st_dev) != data.device ||
      static_cast<std::uint64_t>(st.st_ino) != data.inode)
    return fnfErr;  // the item the reference named is gone
  if (path)
    *path = itemPath;
  if (info)
    *info = st;
  return noErr;
}

// realpath resolves links, "." and "..", so every path to one item interns the same canonical
// string and yields the same pathID.
OSErr MakeRef(const std::string& path, FSRef* ref, struct stat* info) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr)
    return errno == ENOENT || errno == ENOTDIR ? fnfErr : ErrorFromErrno(errno);
  struct stat st;
  if (::stat(resolved, &st) != 0)
    return fnfErr;
  if (ref) {
    RefData data{kRefMagic, Intern(resolved), static_cast<std::uint64_t>(st.st_dev),
                 static_cast<std::uint64_t>(st.st_ino)};
    // The unused bytes are zeroed, so two refs to the same item are byte-for-byte equal.
    std::memset(ref->hidden, 0, sizeof ref->hidden);
    std::memcpy(ref->hidden, &data, sizeof data);
  }
  if (info)
    *info = st;
  return noErr;
}

// The attribute wins; a shorter attribute leaves the remaining bytes zero. Without one, the
// in-memory copy is used, and without that, all zeros.
FinderInfoBytes ReadFinderInfo(const std::string& path, const struct stat& st) {
  FinderInfoBytes bytes{};
  ssize_t got = ::getxattr(path.c_str(), kFinderInfoAttribute, bytes.data(), bytes.size());
  if (got >= 0)
    return bytes;
  auto found = TheFilesState().finderInfoInMemory.find({st.st_dev, st.st_ino});
  if (found != TheFilesState().finderInfoInMemory.end())
    return found->second;
  return FinderInfoBytes{};
}

// When the attribute cannot be set, the bytes are kept in memory under the item's device and
// inode, where ReadFinderInfo finds them.
void WriteFinderInfo(const std::string& path, const struct stat& st, const FinderInfoBytes& bytes) {
  if (::setxattr(path.c_str(), kFinderInfoAttribute, bytes.data(), bytes.size(), 0) == 0)
    return;
  TheFilesState().finderInfoInMemory[{st.st_dev, st.st_ino}] = bytes;
}

// Counts every entry except "." and ".."; a folder that cannot be opened counts 0.
UInt32 CountEntries(const std::string& path) {
  UInt32 count = 0;
  if (DIR* dir = ::opendir(path.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        ++count;
    }
    ::closedir(dir);
  }
  return count;
}

// Fills only the fields whose bits are asked for. Finder info is the first 16 bytes and extended
// info the next 16. Physical size counts 512-byte blocks, and folders report 0 for data sizes.
// Resource forks always report 0.
void FillCatalogInfo(const std::string& path, const struct stat& st, FSCatalogInfoBitmap which,
                     FSCatalogInfo* info) {
  bool folder = S_ISDIR(st.st_mode);
  if (which & kFSCatInfoNodeFlags)
    info->nodeFlags = folder ? kFSNodeIsDirectoryMask : 0;
  if (which & kFSCatInfoVolume)
    info->volume = kVolumeRefNum;
  if (which & kFSCatInfoParentDirID)
    info->parentDirID = ParentIDOfPath(path);
  if (which & kFSCatInfoNodeID)
    info->nodeID = NodeIDOfPath(path);
  if (which & (kFSCatInfoFinderInfo | kFSCatInfoFinderXInfo)) {
    FinderInfoBytes bytes = ReadFinderInfo(path, st);
    if (which & kFSCatInfoFinderInfo)
      std::memcpy(info->finderInfo, bytes.data(), 16);
    if (which & kFSCatInfoFinderXInfo)
      std::memcpy(info->extFinderInfo, bytes.data() + 16, 16);
  }
  if (which & kFSCatInfoDataSizes) {
    info->dataLogicalSize = folder ? 0 : static_cast<UInt64>(st.st_size);
    info->dataPhysicalSize = folder ? 0 : static_cast<UInt64>(st.st_blocks) * 512;
  }
  if (which & kFSCatInfoRsrcSizes)
    info->rsrcLogicalSize = info->rsrcPhysicalSize = 0;
  if (which & kFSCatInfoValence)
    info->valence = folder ? CountEntries(path) : 0;
  if (which & kFSCatInfoTextEncoding)
    info->textEncodingHint = kTextEncodingUnknown;
}

// The spec names the item by its parent's ID and its last component, cut to fit the Pascal name.
void FillSpec(const std::string& path, FSSpec* spec) {
  spec->vRefNum = kVolumeRefNum;
  spec->parID = static_cast<SInt32>(ParentIDOfPath(path));
  CopyToPascal(LastComponent(path), spec->name, sizeof spec->name);
}

// Of all settable info, only Finder info is stored. It is read, patched half by half, and written
// back, so setting one half keeps the other.
void ApplyCatalogInfo(const std::string& path, FSCatalogInfoBitmap which,
                      const FSCatalogInfo* info) {
  if (info == nullptr || !(which & (kFSCatInfoFinderInfo | kFSCatInfoFinderXInfo)))
    return;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0)
    return;
  FinderInfoBytes bytes = ReadFinderInfo(path, st);
  if (which & kFSCatInfoFinderInfo)
    std::memcpy(bytes.data(), info->finderInfo, 16);
  if (which & kFSCatInfoFinderXInfo)
    std::memcpy(bytes.data() + 16, info->extFinderInfo, 16);
  WriteFinderInfo(path, st, bytes);
}

// A missing item is reported as a missing folder (dirNFErr), as is an item that is not a folder.
OSErr ResolveFolder(const FSRef* ref, std::string* path) {
  struct stat st;
  OSErr err = ResolveRef(ref, path, &st);
  if (err == fnfErr)
    return dirNFErr;
  if (err != noErr)
    return err;
  return S_ISDIR(st.st_mode) ? kOK : dirNFErr;
}

// The caller holds forksLock.
OpenFork* FindFork(FSIORefNum refNum) {
  auto found = TheFilesState().forks.find(refNum);
  return found == TheFilesState().forks.end() ? nullptr : &found->second;
}

// Every fork of the file learns a new size, so that none seeks past an end it moved. The caller
// holds forksLock.
void SetKnownSize(const OpenFork& changed, std::int64_t size) {
  for (auto& entry : TheFilesState().forks)
    if (entry.second.device == changed.device && entry.second.inode == changed.inode)
      entry.second.knownSize = size;
}

// Absolute position for a position mode and offset.
OSErr Position(const OpenFork& fork, UInt16 mode, SInt64 offset, SInt64* position) {
  switch (mode & 3) {
    case fsAtMark:
      *position = fork.mark;
      break;
    case fsFromStart:
      *position = offset;
      break;
    case fsFromMark:
      *position = fork.mark + offset;
      break;
    default: {
      struct stat st;
      if (::fstat(fork.fd, &st) != 0)
        return ioErr;
      *position = st.st_size + offset;
    }
  }
  return *position < 0 ? posErr : kOK;
}

}  // namespace

// The exported helpers take mutex themselves, for callers in other sources that do not hold it.
OSErr MakeRefFromPath(const std::string& path, FSRef* ref) {
  Lock lock(TheFilesState().mutex);
  return MakeRef(path, ref, nullptr);
}

OSErr PathOfRef(const FSRef* ref, std::string* path) {
  Lock lock(TheFilesState().mutex);
  return ResolveRef(ref, path, nullptr);
}

// Going through MakeRef and back gives the canonical path, so the spec names the item's real
// folder rather than a link.
OSErr SpecOfPath(const std::string& path, FSSpec* spec) {
  Lock lock(TheFilesState().mutex);
  FSRef ref;
  std::string canonical;
  if (OSErr err = MakeRef(path, &ref, nullptr))
    return err;
  if (OSErr err = ResolveRef(&ref, &canonical, nullptr))
    return err;
  FillSpec(canonical, spec);
  return noErr;
}

// A root-parent spec names the root only with an empty or volume name. Otherwise the folder must
// be known and the named item must exist, or fnfErr results.
OSErr PathOfSpec(const FSSpec* spec, std::string* path) {
  if (spec == nullptr)
    return paramErr;
  Lock lock(TheFilesState().mutex);
  std::string name = FromPascal(spec->name);
  if (spec->parID == static_cast<SInt32>(kFSRootParentID)) {
    if (name != kVolumeName && !name.empty())
      return fnfErr;
    *path = "/";
    return noErr;
  }
  std::string folder;
  if (!DirectoryPath(spec->vRefNum, spec->parID, &folder))
    return dirNFErr;
  std::string item = name.empty() ? folder : ChildPath(folder, name);
  struct stat st;
  if (::stat(item.c_str(), &st) != 0)
    return fnfErr;
  *path = item;
  return noErr;
}

// A folder matches only on a component boundary: "/t/v" matches "/t/v/x" but not "/t/vx". The
// longest matching folder wins for nested volumes. rest is empty or starts with '/'.
bool TestVolumeOfPath(const std::string& path, std::string* name, std::string* rest) {
  Lock lock(TheFilesState().mutex);
  std::size_t longest = 0;
  for (const auto& volume : TheFilesState().testVolumes) {
    const std::string& folder = volume.second;
    bool inside = path.compare(0, folder.size(), folder) == 0 &&
                  (path.size() == folder.size() || path[folder.size()] == '/');
    if (inside && folder.size() > longest) {
      longest = folder.size();
      *name = volume.first;
      *rest = path.substr(folder.size());
    }
  }
  return longest > 0;
}

bool FolderOfTestVolume(const std::string& name, std::string* folder) {
  Lock lock(TheFilesState().mutex);
  auto found = TheFilesState().testVolumes.find(name);
  if (found == TheFilesState().testVolumes.end())
    return false;
  *folder = found->second;
  return true;
}

OSErr EnterCall(const char* function) {
  return static_cast<OSErr>(standin_calls::Enter(function));
}

// Each byte that cannot start a well-formed sequence becomes U+FFFD, and decoding resumes at the
// next byte. "é" (C3 A9) gives (0xC3 & 0x1F) << 6 | 0x29 = 0xE9. The mask 0x3F >> extra keeps 5, 4
// or 3 payload bits of the lead byte.
std::u16string Utf8ToUtf16(const std::string& utf8) {
  std::u16string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    char32_t code = 0xFFFD;
    std::size_t extra = byte < 0x80   ? 0
                        : byte < 0xC0 ? 99
                        : byte < 0xE0 ? 1
                        : byte < 0xF0 ? 2
                        : byte < 0xF8 ? 3
                                      : 99;
    if (extra == 0) {
      code = byte;
    } else if (extra != 99 && i + extra < utf8.size()) {
      code = byte & (0x3F >> extra);
      bool good = true;
      for (std::size_t k = 1; k <= extra; ++k) {
        auto next = static_cast<unsigned char>(utf8[i + k]);
        if ((next & 0xC0) != 0x80) {
          good = false;
          break;
        }
        code = (code << 6) | (next & 0x3F);
      }
      // A surrogate or a longer form than the code needs is no UTF-8 either: kept, it would
      // make a string that no conversion back to UTF-8 takes.
      static const char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
      if (good && (code < kLeast[extra] || (code >= 0xD800 && code < 0xE000)))
        good = false;
      if (!good) {
        code = 0xFFFD;
        extra = 0;
      }
    } else {
      extra = 0;
    }
    i += extra + 1;
    // Code points above the BMP become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving
    // 0xD800+0x3D = D83D and 0xDC00+0x200 = DE00.
    if (code > 0xFFFF && code <= 0x10FFFF) {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      // A four-byte lead of F4 to F7 can decode above U+10FFFF, which is replaced.
      out.push_back(static_cast<char16_t>(code > 0x10FFFF ? 0xFFFD : code));
    }
  }
  return out;
}

// A high surrogate followed by a low one is combined into one code point; any other surrogate unit
// becomes U+FFFD, so the output is always well-formed UTF-8.
std::string Utf16ToUtf8(const std::u16string& utf16) {
  std::string out;
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t code = utf16[i];
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] < 0xE000) {
      code = 0x10000 + ((code - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code < 0xE000) {
      code = 0xFFFD;
    }
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (code >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return out;
}

// Sorted bytewise, so iteration order is stable between calls; a folder that cannot be opened
// gives no names.
std::vector<std::string> SortedNames(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Lets other sources hold the shared state's mutex across several of these helpers.
std::unique_lock<std::recursive_mutex> LockFiles() {
  return std::unique_lock<std::recursive_mutex>(TheFilesState().mutex);
}

// The root directory ID maps to the given volume's folder. Every other ID is looked up in the
// interned paths, whatever the volume.
bool DirectoryPath(FSVolumeRefNum volume, SInt32 dirID, std::string* path) {
  if (dirID == static_cast<SInt32>(kFSRootDirID))
    return VolumeFolder(volume, path);
  return PathOfDirID(dirID, path);
}

// The exported wrappers that follow expose the internal helpers to other sources; they take no
// lock, so callers hold mutex where interning or state is touched.
UInt32 NodeID(const std::string& path) {
  return NodeIDOfPath(path);
}

UInt32 ParentID(const std::string& path) {
  return ParentIDOfPath(path);
}

UInt32 EntryCount(const std::string& path) {
  return CountEntries(path);
}

void FinderInfoOf(const std::string& path, const struct stat& st, UInt8 (&bytes)[32]) {
  FinderInfoBytes const info = ReadFinderInfo(path, st);
  std::copy(info.begin(), info.end(), bytes);
}

std::string ItemName(const std::string& path) {
  return LastComponent(path);
}

std::string Child(const std::string& folder, const std::string& name) {
  return ChildPath(folder, name);
}

std::string PascalText(ConstStr255Param text) {
  return FromPascal(text);
}

void SetPascalText(const std::string& text, unsigned char* out, std::size_t capacity) {
  CopyToPascal(text, out, capacity);
}

}  // namespace standin_files

using namespace standin_files;

// An iterator takes a sorted snapshot of the folder's names when opened; next is the index of the
// next name to return.
struct OpaqueFSIterator {
  std::string folder;
  std::vector<std::string> names;
  std::size_t next = 0;
};

// Everything is answered from one ResolveRef under the mutex. The parent ref is zeroed first and
// stays zero for the root, which has no parent.
OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfo,
                       HFSUniStr255* outName, FSSpecPtr fsSpec, FSRef* parentRef) {
  if (OSErr err = EnterCall("FSGetCatalogInfo"))
    return err;
  Lock lock(TheFilesState().mutex);
  std::string path;
  struct stat st;
  if (OSErr err = ResolveRef(ref, &path, &st))
    return err;
  if (catalogInfo)
    FillCatalogInfo(path, st, whichInfo, catalogInfo);
  if (outName)
    CopyToHFSUniStr(MacNameFromDiskName(LastComponent(path)), outName);
  if (fsSpec)
    FillSpec(path, fsSpec);
  if (parentRef) {
    std::memset(parentRef->hidden, 0, sizeof parentRef->hidden);
    if (path != "/")
      MakeRef(ParentPath(path), parentRef, nullptr);
  }
  return noErr;
}

// Bits that are not settable are masked away before any info is applied.
OSErr FSSetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo,
                       const FSCatalogInfo* catalogInfo) {
  if (OSErr err = EnterCall("FSSetCatalogInfo"))
    return err;
  Lock lock(TheFilesState().mutex);
  std::string path;
  if (OSErr err = ResolveRef(ref, &path, nullptr))
    return err;
  if (catalogInfo == nullptr)
    return paramErr;
  ApplyCatalogInfo(path, whichInfo & kFSCatInfoSettableInfo, catalogInfo);
  return noErr;
}

// The result goes both into ioResult and the return value, injected failures included.
OSErr PBGetCatalogInfoSync(FSRefParam* paramBlock) {
  if (paramBlock == nullptr)
    return paramErr;
  if (OSErr err = EnterCall("PBGetCatalogInfoSync"))
    return paramBlock->ioResult = err;
  paramBlock->ioResult =
      FSGetCatalogInfo(paramBlock->ref, paramBlock->whichInfo, paramBlock->catInfo,
                       paramBlock->outName, paramBlock->spec, paramBlock->parentRef);
  return paramBlock->ioResult;
}

// Unlike creation, this requires the named child to exist; a missing one is fnfErr from MakeRef.
OSErr FSMakeFSRefUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                         TextEncoding, FSRef* newRef) {
  if (OSErr err = EnterCall("FSMakeFSRefUnicode"))
    return err;
  Lock lock(TheFilesState().mutex);
  std::string folder;
  if (OSErr err = ResolveFolder(parentRef, &folder))
    return err;
  if (OSErr err = CheckMacName(nameLength, name))
    return err;
  std::u16string text(reinterpret_cast<const char16_t*>(name), nameLength);
  return MakeRef(ChildPath(folder, DiskNameFromMacName(text)), newRef, nullptr);
}

// Two refs are the same when their items share device and inode, so hard links to one file compare
// equal.
OSErr FSCompareFSRefs(const FSRef* ref1, const FSRef* ref2) {
  if (OSErr err = EnterCall("FSCompareFSRefs"))
    return err;
  Lock lock(TheFilesState().mutex);
  struct stat a, b;
  if (OSErr err = ResolveRef(ref1, nullptr, &a))
    return err;
  if (OSErr err = ResolveRef(ref2, nullptr, &b))
    return err;
  if (a.st_dev == b.st_dev && a.st_ino == b.st_ino)
    return noErr;
  return errFSRefsDifferent;
}

namespace {

// Creates a file or folder named by a Mac name in a folder.
OSErr CreateItem(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name, bool folder,
                 FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo, FSRef* newRef,
                 FSSpecPtr newSpec, UInt32* newDirID) {
  Lock lock(TheFilesState().mutex);
  std::string parent;
  if (OSErr err = ResolveFolder(parentRef, &parent))
    return err;
  if (OSErr err = CheckMacName(nameLength, name))
    return err;
  std::u16string text(reinterpret_cast<const char16_t*>(name), nameLength);
  std::string path = ChildPath(parent, DiskNameFromMacName(text));
  if (folder) {
    if (::mkdir(path.c_str(), 0777) != 0)
      return ErrorFromErrno(errno);
  } else {
    int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
      return ErrorFromErrno(errno);
    ::close(fd);
  }
  ApplyCatalogInfo(path, whichInfo, catalogInfo);
  if (newRef)
    MakeRef(path, newRef, nullptr);
  if (newSpec)
    FillSpec(path, newSpec);
  if (newDirID)
    *newDirID = NodeIDOfPath(path);
  return noErr;
}

}  // namespace

OSErr FSCreateFileUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                          FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo,
                          FSRef* newRef, FSSpecPtr newSpec) {
  if (OSErr err = EnterCall("FSCreateFileUnicode"))
    return err;
  return CreateItem(parentRef, nameLength, name, false, whichInfo, catalogInfo, newRef, newSpec,
                    nullptr);
}

OSErr FSCreateDirectoryUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                               FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo,
                               FSRef* newRef, FSSpecPtr newSpec, UInt32* newDirID) {
  if (OSErr err = EnterCall("FSCreateDirectoryUnicode"))
    return err;
  return CreateItem(parentRef, nameLength, name, true, whichInfo, catalogInfo, newRef, newSpec,
                    newDirID);
}

// The root and any file with an open fork are refused as busy; a non-empty folder fails with
// ENOTEMPTY, also mapped to fBsyErr.
OSErr FSDeleteObject(const FSRef* ref) {
  if (OSErr err = EnterCall("FSDeleteObject"))
    return err;
  Lock lock(TheFilesState().mutex);
  std::string path;
  struct stat st;
  if (OSErr err = ResolveRef(ref, &path, &st))
    return err;
  if (path == "/")
    return fBsyErr;
  // Taken while mutex is held, in the order the State comment requires.
  SharedForks forks(TheFilesState().forksLock);
  for (const auto& entry : TheFilesState().forks) {
    if (entry.second.device == static_cast<std::uint64_t>(st.st_dev) &&
        entry.second.inode == static_cast<std::uint64_t>(st.st_ino))
      return fBsyErr;  // an open file cannot be deleted
  }
  int result = S_ISDIR(st.st_mode) ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
  if (result != 0)
    return ErrorFromErrno(errno);
  TheFilesState().finderInfoInMemory.erase({st.st_dev, st.st_ino});
  return noErr;
}

// Only flat iteration is supported; any other flag is paramErr.
OSErr FSOpenIterator(const FSRef* container, FSIteratorFlags iteratorFlags, FSIterator* iterator) {
  if (OSErr err = EnterCall("FSOpenIterator"))
    return err;
  if (iterator == nullptr || iteratorFlags != kFSIterateFlat)
    return paramErr;
  Lock lock(TheFilesState().mutex);
  std::string folder;
  if (OSErr err = ResolveFolder(container, &folder))
    return err;
  auto owned = std::make_unique<OpaqueFSIterator>();
  OpaqueFSIterator* it = owned.get();
  it->folder = folder;
  it->names = SortedNames(folder);
  // The map owns the iterator, keyed by the raw handle the caller gets; FSCloseIterator frees it
  // by erasing that key.
  TheFilesState().iterators.emplace(it, std::move(owned));
  *iterator = it;
  return noErr;
}

OSErr FSCloseIterator(FSIterator iterator) {
  if (OSErr err = EnterCall("FSCloseIterator"))
    return err;
  Lock lock(TheFilesState().mutex);
  return TheFilesState().iterators.erase(iterator) == 0 ? OSErr{paramErr} : OSErr{noErr};
}

// Outputs are cleared first. Names that vanished since the snapshot are skipped, as are entries
// whose ref cannot be made when refs are wanted. Skipped names still advance next, and the output
// arrays stay packed by count.
OSErr FSGetCatalogInfoBulk(FSIterator iterator, ItemCount maximumObjects, ItemCount* actualObjects,
                           Boolean* containerChanged, FSCatalogInfoBitmap whichInfo,
                           FSCatalogInfo* catalogInfos, FSRef* refs, FSSpecPtr specs,
                           HFSUniStr255* names) {
  if (actualObjects)
    *actualObjects = 0;
  if (containerChanged)
    *containerChanged = false;
  if (OSErr err = EnterCall("FSGetCatalogInfoBulk"))
    return err;
  Lock lock(TheFilesState().mutex);
  if (TheFilesState().iterators.count(iterator) == 0 || actualObjects == nullptr)
    return paramErr;
  if (TheFilesState().liveIterators)
    iterator->names = SortedNames(iterator->folder);
  ItemCount count = 0;
  while (count < maximumObjects && iterator->next < iterator->names.size()) {
    const std::string& name = iterator->names[iterator->next++];
    std::string path = ChildPath(iterator->folder, name);
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
      continue;  // gone since the iterator was opened
    if (refs && MakeRef(path, &refs[count], nullptr) != noErr)
      continue;  // dangling link
    ::stat(path.c_str(), &st);
    if (catalogInfos)
      FillCatalogInfo(path, st, whichInfo, &catalogInfos[count]);
    if (specs)
      FillSpec(path, &specs[count]);
    if (names)
      CopyToHFSUniStr(MacNameFromDiskName(name), &names[count]);
    ++count;
  }
  *actualObjects = count;
  // With 10 asked for and 3 left, count is 3 and the batch is short. With the flag set,
  // errFSNoMoreItems comes with those 3 items. Otherwise noErr is returned, and the next call
  // returns 0 items and errFSNoMoreItems.
  bool lastPartialBatch = iterator->next >= iterator->names.size() && count < maximumObjects;
  if (count == 0 || (lastPartialBatch && TheFilesState().lastBatchSaysNoMoreItems))
    return errFSNoMoreItems;
  return noErr;
}

// The path is resolved through realpath, so a relative path is taken from the current directory
// and a link yields its target's ref.
OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory) {
  if (OSErr err = EnterCall("FSPathMakeRef"))
    return err;
  if (path == nullptr)
    return paramErr;
  Lock lock(TheFilesState().mutex);
  struct stat st;
  if (OSErr err = MakeRef(reinterpret_cast<const char*>(path), ref, &st))
    return err;
  if (isDirectory)
    *isDirectory = S_ISDIR(st.st_mode);
  return noErr;
}

// maxPathSize must cover the terminator: "/a" needs 3.
OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize) {
  if (OSErr err = EnterCall("FSRefMakePath"))
    return err;
  Lock lock(TheFilesState().mutex);
  std::string itemPath;
  if (OSErr err = ResolveRef(ref, &itemPath, nullptr))
    return err;
  if (path == nullptr || itemPath.size() + 1 > maxPathSize)
    return paramErr;
  std::memcpy(path, itemPath.c_str(), itemPath.size() + 1);
  return noErr;
}

// An empty name makes a spec for the folder itself. Otherwise the spec is filled before the
// existence check, so fnfErr still hands back a spec naming the missing item. A name with ':' or
// too long for spec->name with its length byte is bdNamErr.
OSErr FSMakeFSSpec(FSVolumeRefNum vRefNum, SInt32 dirID, ConstStr255Param fileName, FSSpec* spec) {
  if (OSErr err = EnterCall("FSMakeFSSpec"))
    return err;
  if (spec == nullptr)
    return paramErr;
  Lock lock(TheFilesState().mutex);
  std::string folder;
  struct stat st;
  if (!VolumeExists(vRefNum))
    return nsvErr;
  if (!DirectoryPath(vRefNum, dirID, &folder) || ::stat(folder.c_str(), &st) != 0 ||
      !S_ISDIR(st.st_mode))
    return dirNFErr;
  std::string name = FromPascal(fileName);
  if (name.empty()) {
    FillSpec(folder, spec);
    return noErr;
  }
  if (name.find(':') != std::string::npos || name.size() >= sizeof spec->name)
    return bdNamErr;
  spec->vRefNum = kVolumeRefNum;
  spec->parID = dirID;
  CopyToPascal(name, spec->name, sizeof spec->name);
  return ::lstat(ChildPath(folder, name).c_str(), &st) == 0 ? kOK : fnfErr;
}

// A root-parent spec must name the root with an empty or volume name; any other spec must lead to
// an existing item, or MakeRef reports the error.
OSErr FSpMakeFSRef(const FSSpec* source, FSRef* newRef) {
  if (OSErr err = EnterCall("FSpMakeFSRef"))
    return err;
  if (source == nullptr)
    return paramErr;
  Lock lock(TheFilesState().mutex);
  if (!VolumeExists(source->vRefNum))
    return nsvErr;
  std::string name = FromPascal(source->name);
  if (source->parID == static_cast<SInt32>(kFSRootParentID))
    return name == kVolumeName || name.empty() ? MakeRef("/", newRef, nullptr) : fnfErr;
  std::string folder;
  if (!DirectoryPath(source->vRefNum, source->parID, &folder))
    return dirNFErr;
  return MakeRef(name.empty() ? folder : ChildPath(folder, name), newRef, nullptr);
}

// The data fork's name is empty here, matching FSOpenFork's rule that only a zero-length fork name
// opens.
OSErr FSGetDataForkName(HFSUniStr255* dataForkName) {
  if (dataForkName == nullptr)
    return paramErr;
  dataForkName->length = 0;
  return noErr;
}

// The output is zeroed first, so any failure leaves refNum 0, which names no fork.
OSErr FSOpenFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar*, SInt8 permissions,
                 FSIORefNum* forkRefNum) {
  if (forkRefNum)
    *forkRefNum = 0;
  if (OSErr err = EnterCall("FSOpenFork"))
    return err;
  if (forkRefNum == nullptr)
    return paramErr;
  State& s = TheFilesState();
  Lock lock(s.mutex);
  std::string path;
  struct stat st;
  if (OSErr err = ResolveRef(ref, &path, &st))
    return err;
  // Only a regular file has a fork to open; a FIFO, a device or a socket is refused like a folder.
  if (!S_ISREG(st.st_mode))
    return notAFileErr;
  if (forkNameLength != 0)
    return errFSForkNotFound;  // only data forks exist here
  // fsCurPerm asks for write access if it can get it. fsWrPerm alone asks for exclusive writing,
  // and fsRdWrShPerm for shared writing. Reading is allowed with fsRdPerm or fsCurPerm.
  bool wantsWrite = permissions == fsCurPerm || (permissions & (fsWrPerm | fsRdWrShPerm));
  bool exclusive = (permissions & fsWrPerm) && !(permissions & fsRdWrShPerm);
  bool canRead = permissions == fsCurPerm || (permissions & fsRdPerm);
  // Alone from the look at the other forks to the new one's entry.
  ForksAlone forks(s.forksLock);
  // Only another writer of the same file can conflict, and only when this open wants to write.
  for (const auto& entry : s.forks) {
    const OpenFork& other = entry.second;
    if (other.device != static_cast<std::uint64_t>(st.st_dev) ||
        other.inode != static_cast<std::uint64_t>(st.st_ino) || !other.canWrite || !wantsWrite)
      continue;
    // fsCurPerm gives way to an existing writer and opens read-only instead of failing.
    if (permissions == fsCurPerm) {
      wantsWrite = false;  // current permission settles for reading
      break;
    }
    // Two writers may share a file only when both opened it with shared write permission.
    if (other.exclusiveWrite || exclusive)
      return opWrErr;
  }
  // Non-blocking, so that a FIFO put in the file's place since the look above cannot stall the
  // open; what was opened must still be that regular file.
  int const flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  int fd = ::open(path.c_str(), (wantsWrite ? O_RDWR : O_RDONLY) | flags);
  // fsCurPerm also falls back to read-only when the file cannot be opened for writing.
  if (fd < 0 && permissions == fsCurPerm && wantsWrite) {
    wantsWrite = false;
    fd = ::open(path.c_str(), O_RDONLY | flags);
  }
  if (fd < 0)
    return errno == EACCES || errno == EPERM ? permErr : ErrorFromErrno(errno);
  struct stat opened;
  // The descriptor must be the same regular file that was checked, or it is closed and refused.
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != st.st_dev ||
      opened.st_ino != st.st_ino) {
    ::close(fd);
    return notAFileErr;
  }
  // The lowest refNum from 1 not in use, so closed numbers are reused.
  FSIORefNum refNum = 1;
  while (s.forks.count(refNum))
    ++refNum;
  s.forks.try_emplace(refNum, fd, static_cast<std::uint64_t>(st.st_dev),
                      static_cast<std::uint64_t>(st.st_ino), canRead, wantsWrite,
                      wantsWrite && (exclusive || permissions == fsCurPerm),
                      static_cast<std::int64_t>(st.st_size));
  if (standin_calls::Counting())
    ++s.forkUse[{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}]
          .first;
  *forkRefNum = refNum;
  return noErr;
}

namespace {
// Counts the call, holds the forks shared and finds the open fork, then runs body on it.
template <typename Body>
OSErr WithFork(const char* function, FSIORefNum forkRefNum, Body body) {
  if (OSErr err = EnterCall(function))
    return err;
  SharedForks forks(TheFilesState().forksLock);
  OpenFork* fork = FindFork(forkRefNum);
  if (fork == nullptr)
    return rfNumErr;
  return body(fork);
}
}  // namespace

// Holding the forks alone waits for every call running on any fork. The entry is erased even if
// close fails, and that failure is reported as ioErr.
OSErr FSCloseFork(FSIORefNum forkRefNum) {
  if (OSErr err = EnterCall("FSCloseFork"))
    return err;
  ForksAlone forks(TheFilesState().forksLock);
  OpenFork* fork = FindFork(forkRefNum);
  if (fork == nullptr)
    return rfNumErr;
  int result = ::close(fork->fd);
  TheFilesState().forks.erase(forkRefNum);
  return result == 0 ? kOK : ioErr;
}

OSErr FSReadFork(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset,
                 ByteCount requestCount, void* buffer, ByteCount* actualCount) {
  if (actualCount)
    *actualCount = 0;
  if (OSErr err = EnterCall("FSReadFork"))
    return err;
  // The read is counted once the fork may be read, whatever follows, and only after the forks
  // are let go, as counting takes the other lock.
  bool counts = false;
  NodeKey node;
  ByteCount done = 0;
  OSErr const result = [&]() -> OSErr {
    SharedForks forks(TheFilesState().forksLock);
    OpenFork* fork = FindFork(forkRefNum);
    if (fork == nullptr)
      return rfNumErr;
    if (!fork->canRead)
      return afpAccessDenied;
    counts = standin_calls::Counting();
    node = {fork->device, fork->inode};
    // A null buffer is accepted only for a read of zero bytes.
    if (buffer == nullptr && requestCount > 0)
      return paramErr;
    SInt64 position = 0;
    if (OSErr err = Position(*fork, positionMode, positionOffset, &position))
      return err;
    // Read with the forks held shared, while other forks are read; a close waits for it.
    while (done < requestCount) {
      ssize_t got = ::pread(fork->fd, static_cast<char*>(buffer) + done, requestCount - done,
                            position + static_cast<SInt64>(done));
      // Interrupted reads are retried, and a read of 0 bytes means end of file. A short total is
      // eofErr, with the bytes already read still reported.
      if (got < 0 && errno == EINTR)
        continue;
      if (got < 0)
        return ioErr;
      if (got == 0)
        break;
      done += static_cast<ByteCount>(got);
    }
    // The mark moves past what was read, even on eofErr.
    fork->mark = position + static_cast<SInt64>(done);
    return done < requestCount ? eofErr : kOK;
  }();
  if (counts) {
    Lock lock(TheFilesState().mutex);
    ++TheFilesState().forkUse[node].second;
  }
  if (actualCount)
    *actualCount = done;
  return result;
}

// A write of 0 bytes is treated as a full disk, and access denied is reported as wrPermErr. The
// mark and count reflect the bytes written before any failure.
OSErr FSWriteFork(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset,
                  ByteCount requestCount, const void* buffer, ByteCount* actualCount) {
  if (actualCount)
    *actualCount = 0;
  return WithFork("FSWriteFork", forkRefNum, [&](OpenFork* fork) -> OSErr {
    if (!fork->canWrite)
      return wrPermErr;
    if (buffer == nullptr && requestCount > 0)
      return paramErr;
    SInt64 position;
    if (OSErr err = Position(*fork, positionMode, positionOffset, &position))
      return err;
    ByteCount done = 0;
    OSErr result = noErr;
    while (done < requestCount) {
      ssize_t put = ::pwrite(fork->fd, static_cast<const char*>(buffer) + done, requestCount - done,
                             position + static_cast<SInt64>(done));
      if (put < 0 && errno == EINTR)
        continue;
      if (put <= 0) {
        result = put < 0 ? ErrorFromErrno(errno) : dskFulErr;
        if (result == afpAccessDenied)
          result = wrPermErr;
        break;
      }
      done += static_cast<ByteCount>(put);
    }
    fork->mark = position + static_cast<SInt64>(done);
    // A write past the known end raises the known size of every fork of the same file, so their
    // seeks up to the new end need no fstat.
    if (fork->mark > fork->knownSize)
      SetKnownSize(*fork, fork->mark);
    if (actualCount)
      *actualCount = done;
    return result;
  });
}

// Each call reads the size afresh with fstat; only a change is passed on to the other forks.
OSErr FSGetForkSize(FSIORefNum forkRefNum, SInt64* forkSize) {
  return WithFork("FSGetForkSize", forkRefNum, [&](OpenFork* fork) -> OSErr {
    struct stat st;
    if (forkSize == nullptr)
      return paramErr;
    if (::fstat(fork->fd, &st) != 0)
      return ioErr;
    *forkSize = st.st_size;
    // Readers ask for the size at every read: the other forks learn only of a change.
    if (st.st_size != fork->knownSize)
      SetKnownSize(*fork, st.st_size);
    return noErr;
  });
}

// The new size comes from the same position rules as reads, so fsFromLEOF with -10 shortens the
// file by 10 bytes. ftruncate's EINVAL is mapped to bdNamErr, which becomes posErr here. A mark
// past the new end is pulled back to it.
OSErr FSSetForkSize(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset) {
  return WithFork("FSSetForkSize", forkRefNum, [&](OpenFork* fork) -> OSErr {
    if (!fork->canWrite)
      return wrPermErr;
    SInt64 size;
    if (OSErr err = Position(*fork, positionMode, positionOffset, &size))
      return err;
    if (::ftruncate(fork->fd, size) != 0) {
      OSErr err = ErrorFromErrno(errno);
      return err == bdNamErr ? posErr : err;
    }
    fork->mark = std::min(fork->mark.load(), size);
    SetKnownSize(*fork, size);
    return noErr;
  });
}

OSErr FSGetForkPosition(FSIORefNum forkRefNum, SInt64* position) {
  return WithFork("FSGetForkPosition", forkRefNum, [&](OpenFork* fork) -> OSErr {
    if (position == nullptr)
      return paramErr;
    *position = fork->mark;
    return noErr;
  });
}

// A position within the known size is taken without a system call. Beyond it, fstat refreshes
// every fork's known size, and a position still past the end is eofErr with the mark unchanged.
OSErr FSSetForkPosition(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset) {
  return WithFork("FSSetForkPosition", forkRefNum, [&](OpenFork* fork) -> OSErr {
    SInt64 position;
    if (OSErr err = Position(*fork, positionMode, positionOffset, &position))
      return err;
    if (position > fork->knownSize) {
      // The file may have grown from outside since its size was last seen.
      struct stat st;
      if (::fstat(fork->fd, &st) != 0)
        return ioErr;
      SetKnownSize(*fork, st.st_size);
      if (position > st.st_size)
        return eofErr;
    }
    fork->mark = position;
    return noErr;
  });
}

// The file's data is pushed to disk with fsync; failure is ioErr.
OSErr FSFlushFork(FSIORefNum forkRefNum) {
  return WithFork("FSFlushFork", forkRefNum,
                  [&](OpenFork* fork) -> OSErr { return ::fsync(fork->fd) == 0 ? kOK : ioErr; });
}

namespace standin_files {

// Clears the counters, test volumes and test switches, then the volume list. Open forks, iterators
// and interned paths are kept.
void ResetTestState() {
  Lock lock(TheFilesState().mutex);
  TheFilesState().forkUse.clear();
  TheFilesState().testVolumes.clear();
  TheFilesState().lastBatchSaysNoMoreItems = false;
  TheFilesState().liveIterators = false;
  ResetVolumes();
}

// The file is found by device and inode, so any path to it reports the same counts; a missing file
// or one never counted gives zeros.
void ForkUse(const char* path, int* opens, int* reads) {
  *opens = *reads = 0;
  struct stat st;
  if (::stat(path, &st) != 0)
    return;
  Lock lock(TheFilesState().mutex);
  auto found = TheFilesState().forkUse.find(
      {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
  if (found != TheFilesState().forkUse.end()) {
    *opens = found->second.first;
    *reads = found->second.second;
  }
}

int OpenForkCount() {
  SharedForks forks(TheFilesState().forksLock);
  return static_cast<int>(TheFilesState().forks.size());
}

int OpenIteratorCount() {
  Lock lock(TheFilesState().mutex);
  return static_cast<int>(TheFilesState().iterators.size());
}

// The folder is stored in canonical form so TestVolumeOfPath can match canonical paths. A null
// argument or an unresolvable folder is ignored. Mounting a name again replaces its folder.
void MountTestVolume(const char* name, const char* folder) {
  char resolved[PATH_MAX];
  if (name == nullptr || folder == nullptr || ::realpath(folder, resolved) == nullptr)
    return;
  Lock lock(TheFilesState().mutex);
  TheFilesState().testVolumes[name] = resolved;
  AddVolume(name);
}

void SetLiveIterators(bool on) {
  Lock lock(TheFilesState().mutex);
  TheFilesState().liveIterators = on;
}

void SetLastBatchSaysNoMoreItems(bool on) {
  Lock lock(TheFilesState().mutex);
  TheFilesState().lastBatchSaysNoMoreItems = on;
}

}  // namespace standin_files
