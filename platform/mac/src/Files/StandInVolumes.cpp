// Volumes, classic catalog calls, catalog search and desktop databases of the Mac stand-in (see
// CoreServices/Files.h).
#include <CoreServices/Files.h>
#include <HIToolbox/CarbonEvents.h>

#include "iStandInFiles.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

// CInfoPBRec overlays HFileInfo and DirInfo; these checks make a field written through one view
// readable at the same offset through the other after FillCatalogRecord.
static_assert(offsetof(HFileInfo, ioDirID) == offsetof(DirInfo, ioDrDirID), "records differ");
static_assert(offsetof(HFileInfo, ioFlCrDat) == offsetof(DirInfo, ioDrCrDat), "records differ");
static_assert(offsetof(HFileInfo, ioFlParID) == offsetof(DirInfo, ioDrParID), "records differ");
static_assert(offsetof(HFileInfo, ioFlXFndrInfo) == offsetof(DirInfo, ioDrFndrInfo),
              "records differ");

namespace standin_files {
namespace {

// Seconds between the Mac epoch of 1904 and the Unix epoch of 1970, added to st_mtime.
constexpr UInt32 kSecondsFrom1904To1970 = 2082844800u;

struct Volume {
  FSVolumeRefNum refNum;
  std::string name;
  // Replaced as a whole by SetVolumeParams.
  StandIn_VolumeParams params;
};

struct DesktopApplication {
  OSType creator;
  SInt32 parID;
  std::string name;
};

struct DesktopDatabase {
  bool openInform = true;
  bool isNew = false;
  // PBDTGetAPPLSync searches from the back, so later entries win.
  std::vector<DesktopApplication> applications;  // in the order added
};

struct VolumeState {
  std::vector<Volume> volumes;  // the test volumes in mount order
  // Boot volume defaults, restored by ResetVolumes and also given to each added test volume.
  StandIn_VolumeParams boot{0, 3000000000u, 1000, 4096, 0};
  std::map<FSVolumeRefNum, DesktopDatabase> desktops;
  // Keyed by device and inode; each Touch adds one second to that file's reported date.
  std::map<std::pair<std::uint64_t, std::uint64_t>, UInt32> touches;
  // Seconds PBGetCatInfoSync advances the clock before answering; 0 turns it off.
  double catalogStep = 0;
};

VolumeState& Volumes() {
  // Never destroyed, so it stays usable during static destruction.
  static VolumeState* state = new VolumeState;
  return *state;
}

StandIn_VolumeParams* ParamsOf(FSVolumeRefNum volume) {
  // Refnum 0 and kVolumeRefNum both mean the boot volume.
  if (volume == 0 || volume == kVolumeRefNum)
    return &Volumes().boot;
  for (Volume& v : Volumes().volumes)
    if (v.refNum == volume)
      return &v.params;
  return nullptr;
}

std::string NameOf(FSVolumeRefNum volume) {
  for (const Volume& v : Volumes().volumes)
    if (v.refNum == volume)
      return v.name;
  // Any refNum not in the test list, known or not, gets the boot volume's name.
  return kVolumeName;
}

// The volume at a 1-based index: "/" first, then the test volumes.
bool VolumeAtIndex(std::size_t index, FSVolumeRefNum* volume) {
  if (index == 1) {
    *volume = kVolumeRefNum;
    return true;
  }
  // Index 2 maps to volumes[0]; index 0 fails here, as does any index past the list.
  if (index < 2 || index - 2 >= Volumes().volumes.size())
    return false;
  *volume = Volumes().volumes[index - 2].refNum;
  return true;
}

bool VolumeNamed(const std::string& name, FSVolumeRefNum* volume) {
  // Compared exactly; callers strip a trailing colon first.
  if (name == kVolumeName) {
    *volume = kVolumeRefNum;
    return true;
  }
  for (const Volume& v : Volumes().volumes)
    if (v.name == name) {
      *volume = v.refNum;
      return true;
    }
  return false;
}

UInt32 MacDate(const std::string& path, const struct stat& st) {
  auto found = Volumes().touches.find(
      {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
  UInt32 const bump = found == Volumes().touches.end() ? 0 : found->second;
  (void)path;
  // Example: an mtime of 0 touched twice gives 2082844802; the unsigned sum wraps modulo 2^32.
  return static_cast<UInt32>(st.st_mtime) + kSecondsFrom1904To1970 + bump;
}

SInt32 Clamped(off_t value) {
  // Caps at the largest SInt32, so a file of 2 GiB or more reports 0x7FFFFFFF rather than a
  // wrapped value.
  return static_cast<SInt32>(std::min<off_t>(value, 0x7FFFFFFF));
}

// Fills a catalog record of the item at path; the volume's folder reports directory 2.
void FillCatalogRecord(FSVolumeRefNum volume, const std::string& path, const struct stat& st,
                       CInfoPBRec* pb) {
  UInt8 finder[32];
  // Finder info is 32 bytes: the first 16 go to the FInfo or DInfo field, the last 16 to the
  // extended field.
  FinderInfoOf(path, st, finder);
  std::string volumeFolder;
  VolumeFolder(volume, &volumeFolder);
  if (S_ISDIR(st.st_mode)) {
    DirInfo& dir = pb->dirInfo;
    dir.ioFlAttrib = kioFlAttribDirMask;
    std::memcpy(&dir.ioDrUsrWds, finder, 16);
    std::memcpy(&dir.ioDrFndrInfo, finder + 16, 16);
    // Compared as strings, so path must be spelled exactly as VolumeFolder gives it to be seen as
    // the root.
    bool const root = path == volumeFolder;
    dir.ioDrDirID = root ? static_cast<SInt32>(kFSRootDirID) : static_cast<SInt32>(NodeID(path));
    dir.ioDrParID =
        root ? static_cast<SInt32>(kFSRootParentID) : static_cast<SInt32>(ParentID(path));
    // Truncated to 16 bits for folders with more entries.
    dir.ioDrNmFls = static_cast<UInt16>(EntryCount(path));
    // Creation and modification dates are both derived from the modification time; the backup date
    // is always 0.
    dir.ioDrCrDat = dir.ioDrMdDat = MacDate(path, st);
    dir.ioDrBkDat = 0;
  } else {
    HFileInfo& file = pb->hFileInfo;
    file.ioFlAttrib = 0;
    std::memcpy(&file.ioFlFndrInfo, finder, 16);
    std::memcpy(&file.ioFlXFndrInfo, finder + 16, 16);
    file.ioDirID = static_cast<SInt32>(NodeID(path));
    file.ioFlParID = static_cast<SInt32>(ParentID(path));
    file.ioFlLgLen = Clamped(st.st_size);
    // st_blocks counts 512-byte units, giving the space used on disk.
    file.ioFlPyLen = Clamped(st.st_blocks * 512);
    // No resource fork is ever reported.
    file.ioFlRLgLen = file.ioFlRPyLen = 0;
    file.ioFlCrDat = file.ioFlMdDat = MacDate(path, st);
    file.ioFlBkDat = 0;
  }
}

DesktopDatabase* DatabaseOf(FSVolumeRefNum volume) {
  // Only volumes set up through SetDesktopDatabase or AddDesktopApplication have a database.
  if (volume == 0)
    volume = kVolumeRefNum;
  auto found = Volumes().desktops.find(volume);
  return found == Volumes().desktops.end() ? nullptr : &found->second;
}

}  // namespace

bool VolumeExists(FSVolumeRefNum volume) {
  return ParamsOf(volume) != nullptr;
}

// Boot resolves to "/", test volumes go through FolderOfTestVolume, and an unknown refNum returns
// false.
bool VolumeFolder(FSVolumeRefNum volume, std::string* folder) {
  if (volume == 0 || volume == kVolumeRefNum) {
    *folder = "/";
    return true;
  }
  for (const Volume& v : Volumes().volumes)
    if (v.refNum == volume)
      return FolderOfTestVolume(v.name, folder);
  return false;
}

void AddVolume(const std::string& testVolumeName) {
  auto lock = LockFiles();
  auto& volumes = Volumes().volumes;
  // A duplicate name is ignored, so the first volume keeps its refNum.
  if (std::any_of(volumes.begin(), volumes.end(),
                  [&](const Volume& v) { return v.name == testVolumeName; }))
    return;
  // Counts down below the boot refNum: the first test volume gets kVolumeRefNum - 1, the second
  // kVolumeRefNum - 2; ResetVolumes restarts the count.
  auto const refNum =
      static_cast<FSVolumeRefNum>(kVolumeRefNum - 1 - static_cast<int>(volumes.size()));
  volumes.push_back(
      Volume{refNum, testVolumeName, StandIn_VolumeParams{0, 3000000000u, 1000, 4096, 0}});
}

void ResetVolumes() {
  auto lock = LockFiles();
  VolumeState& s = Volumes();
  s.volumes.clear();
  s.boot = StandIn_VolumeParams{0, 3000000000u, 1000, 4096, 0};
  s.desktops.clear();
  s.touches.clear();
  s.catalogStep = 0;
}

}  // namespace standin_files

using namespace standin_files;

OSErr FSGetVolumeInfo(FSVolumeRefNum volume, ItemCount volumeIndex, FSVolumeRefNum* actualVolume,
                      FSVolumeInfoBitmap, FSVolumeInfo* info, HFSUniStr255* volumeName,
                      FSRef* rootDirectory) {
  if (OSErr err = EnterCall("FSGetVolumeInfo"))
    return err;
  auto lock = LockFiles();
  // A positive index overrides the volume argument; the info bitmap is ignored and every non-null
  // output is filled.
  if (volumeIndex > 0 && !VolumeAtIndex(volumeIndex, &volume))
    return nsvErr;
  StandIn_VolumeParams const* params = ParamsOf(volume);
  if (params == nullptr)
    return nsvErr;
  if (volume == 0)
    volume = kVolumeRefNum;
  if (actualVolume)
    *actualVolume = volume;
  if (info) {
    info->createDate = params->createDate;
    info->totalBlocks = params->allocationBlocks;
    info->blockSize = params->allocationBlockSize;
    info->signature = 0x482B;  // 'H+'
    info->filesystemID = static_cast<UInt16>(params->fileSystemID);
  }
  if (volumeName) {
    std::u16string const name = Utf8ToUtf16(NameOf(volume));
    // Longer names are cut to 255 UTF-16 units.
    volumeName->length = static_cast<UInt16>(std::min<std::size_t>(name.size(), 255));
    std::copy_n(name.data(), volumeName->length, reinterpret_cast<char16_t*>(volumeName->unicode));
  }
  if (rootDirectory) {
    std::string folder;
    VolumeFolder(volume, &folder);
    // Outputs filled before this point stay written when it fails.
    if (OSErr err = MakeRefFromPath(folder, rootDirectory))
      return err;
  }
  return noErr;
}

OSErr PBHGetVInfoSync(HParmBlkPtr pb) {
  if (pb == nullptr)
    return paramErr;
  HVolumeParam& v = pb->volumeParam;
  if (OSErr err = EnterCall("PBHGetVInfoSync"))
    return v.ioResult = err;
  auto lock = LockFiles();
  FSVolumeRefNum volume = v.ioVRefNum;
  bool found = false;
  // A positive index selects by position; a negative index with a name selects by name with a
  // trailing colon stripped, so "Data:" looks up "Data".
  if (v.ioVolIndex > 0) {
    found = VolumeAtIndex(static_cast<std::size_t>(v.ioVolIndex), &volume);
  } else if (v.ioVolIndex < 0 && v.ioNamePtr && v.ioNamePtr[0] > 0) {
    std::string name = PascalText(v.ioNamePtr);
    if (!name.empty() && name.back() == ':')
      name.pop_back();
    found = VolumeNamed(name, &volume);
  }
  if (!found)
    found = v.ioVolIndex <= 0 && VolumeExists(volume);
  if (!found)
    return v.ioResult = nsvErr;
  if (volume == 0)
    volume = kVolumeRefNum;
  // Every way found becomes true yields a volume ParamsOf knows, so this pointer is non-null.
  StandIn_VolumeParams const& params = *ParamsOf(volume);
  std::string folder;
  VolumeFolder(volume, &folder);
  v.ioVRefNum = volume;
  v.ioVCrDate = params.createDate;
  v.ioVAtrb = 0;
  v.ioVNmFls = static_cast<UInt16>(EntryCount(folder));
  v.ioVNmAlBlks = params.allocationBlocks;
  v.ioVAlBlkSiz = params.allocationBlockSize;
  // Free blocks are always reported as half the total.
  v.ioVFrBlk = static_cast<UInt16>(params.allocationBlocks / 2);
  v.ioVFSID = params.fileSystemID;
  if (v.ioNamePtr)
    SetPascalText(NameOf(volume), v.ioNamePtr, 28);
  return v.ioResult = noErr;
}

OSErr PBHGetVolParmsSync(HParmBlkPtr pb) {
  if (pb == nullptr)
    return paramErr;
  HIOParam& io = pb->ioParam;
  if (OSErr err = EnterCall("PBHGetVolParmsSync"))
    return io.ioResult = err;
  auto lock = LockFiles();
  StandIn_VolumeParams const* params = ParamsOf(io.ioVRefNum);
  if (params == nullptr)
    return io.ioResult = nsvErr;
  // The buffer must hold at least three SInt16 (6 bytes); a shorter request gets paramErr.
  if (io.ioBuffer == nullptr || io.ioReqCount < static_cast<SInt32>(sizeof(SInt16) * 3))
    return io.ioResult = paramErr;
  GetVolParmsInfoBuffer answer{};
  answer.vMVersion = 1;
  answer.vMAttrib = params->attributes;
  // Copies the smaller of the record and the request and reports that count in ioActCount.
  auto const size = std::min<std::size_t>(sizeof answer, static_cast<std::size_t>(io.ioReqCount));
  std::memcpy(io.ioBuffer, &answer, size);
  io.ioActCount = static_cast<SInt32>(size);
  return io.ioResult = noErr;
}

OSErr PBHGetFInfoSync(HParmBlkPtr pb) {
  if (pb == nullptr)
    return paramErr;
  HFileParam& f = pb->fileParam;
  if (OSErr err = EnterCall("PBHGetFInfoSync"))
    return f.ioResult = err;
  auto lock = LockFiles();
  if (!VolumeExists(f.ioVRefNum))
    return f.ioResult = nsvErr;
  std::string folder;
  if (!DirectoryPath(f.ioVRefNum, f.ioDirID, &folder))
    return f.ioResult = dirNFErr;
  std::string const name = PascalText(f.ioNamePtr);
  // Only lookup by plain name is served: indexed requests, empty names and names containing colons
  // get paramErr.
  if (f.ioFDirIndex > 0 || name.empty() || name.find(':') != std::string::npos)
    return f.ioResult = paramErr;
  std::string const path = Child(folder, name);
  struct stat st;
  // A directory of that name reports fnfErr, as a missing file does.
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
    return f.ioResult = fnfErr;
  UInt8 finder[32];
  FinderInfoOf(path, st, finder);
  // Only the first 16 bytes of Finder info are returned.
  std::memcpy(&f.ioFlFndrInfo, finder, 16);
  f.ioFlAttrib = 0;
  f.ioDirID = static_cast<SInt32>(NodeID(path));
  return f.ioResult = noErr;
}

OSErr PBGetCatInfoSync(CInfoPBPtr pb) {
  if (OSErr err = EnterCall("PBGetCatInfoSync"))
    return pb ? (pb->dirInfo.ioResult = err) : err;
  if (pb == nullptr)
    return paramErr;
  // The lock is released around the clock step, so Time Manager tasks it runs can call these
  // functions without the lock already being held.
  double step = 0;
  {
    auto lock = LockFiles();
    step = Volumes().catalogStep;
  }
  // The catalog takes time: Time Manager tasks due meanwhile run before the answer.
  if (step > 0)
    StandIn_AdvanceClock(step);
  auto lock = LockFiles();
  auto finish = [pb](OSErr err) { return pb->dirInfo.ioResult = err; };
  if (!VolumeExists(pb->dirInfo.ioVRefNum))
    return finish(nsvErr);
  std::string folder;
  if (!DirectoryPath(pb->dirInfo.ioVRefNum, pb->dirInfo.ioDrDirID, &folder))
    return finish(dirNFErr);
  std::string path = folder;
  // 0 looks up by name (an empty name means the directory itself), a positive value is a 1-based
  // position in the sorted names, and a negative value answers for the directory itself.
  SInt16 const index = pb->dirInfo.ioFDirIndex;
  struct stat st;
  // For indexed lookups the folder must exist and be a directory.
  if (index != 0 && (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
    return finish(dirNFErr);
  if (index == 0) {
    std::string const name = PascalText(pb->dirInfo.ioNamePtr);
    if (name.find(':') != std::string::npos)
      return finish(bdNamErr);
    if (!name.empty())
      path = Child(folder, name);
  } else if (index > 0) {
    std::vector<std::string> const names = SortedNames(folder);
    // Position 3 in a folder of two names is fnfErr.
    if (static_cast<std::size_t>(index) > names.size())
      return finish(fnfErr);
    path = Child(folder, names[static_cast<std::size_t>(index) - 1]);
  }
  if (::stat(path.c_str(), &st) != 0)
    return finish(path == folder ? dirNFErr : fnfErr);
  // The name is written back only for indexed lookups; a lookup by name keeps the caller's name.
  if (pb->dirInfo.ioNamePtr && index != 0)
    SetPascalText(ItemName(path), pb->dirInfo.ioNamePtr, 64);
  FillCatalogRecord(pb->dirInfo.ioVRefNum, path, st, pb);
  return finish(noErr);
}

namespace {

// Files of the volume folder in walk order (depth first, names sorted).
void WalkFiles(const std::string& folder, const std::function<void(const std::string&)>& visit) {
  // Directories are descended into but never visited themselves; entries stat cannot read are
  // skipped.
  for (const std::string& name : SortedNames(folder)) {
    std::string const path = Child(folder, name);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
      continue;
    if (S_ISDIR(st.st_mode))
      WalkFiles(path, visit);
    else
      visit(path);
  }
}

bool MasksMatch(UInt32 item, UInt32 value, UInt32 mask) {
  // Bits set in the mask must agree: item 0x12, value 0x10 and mask 0xF0 give (0x02 & 0xF0) == 0,
  // a match.
  return ((item ^ value) & mask) == 0;
}

}  // namespace

OSErr PBCatSearchSync(CSParamPtr pb) {
  if (pb == nullptr)
    return paramErr;
  if (OSErr err = EnterCall("PBCatSearchSync"))
    return pb->ioResult = err;
  auto lock = LockFiles();
  pb->ioActMatchCount = 0;
  std::string folder;
  if (!VolumeFolder(pb->ioVRefNum, &folder))
    return pb->ioResult = nsvErr;
  CInfoPBRec const* value = pb->ioSearchInfo1;
  CInfoPBRec const* mask = pb->ioSearchInfo2;
  // Only one search form is served: Finder type and creator on files only, which the directory-bit
  // mask with value 0 selects; anything else is paramErr.
  if (pb->ioSearchBits != (fsSBFlAttrib | fsSBFlFndrInfo) || value == nullptr || mask == nullptr ||
      pb->ioMatchPtr == nullptr || mask->hFileInfo.ioFlAttrib != kioFlAttribDirMask ||
      value->hFileInfo.ioFlAttrib != 0)
    return pb->ioResult = paramErr;
  // The position counts the files already looked at.
  auto const start = static_cast<std::size_t>(std::max<SInt32>(pb->ioCatPosition.initialize, 0));
  // Counts files walked up to and including the one that filled the buffer; after that the check
  // on full short-circuits before the increment.
  std::size_t seen = 0;
  bool full = false;
  WalkFiles(folder, [&](const std::string& path) {
    if (full || seen++ < start)
      return;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
      return;
    UInt8 finder[32];
    FinderInfoOf(path, st, finder);
    FInfo info;
    std::memcpy(&info, finder, sizeof info);
    std::string const name = ItemName(path);
    // Names over 63 bytes are skipped, the length an FSSpec's Str63 name holds.
    if (!MasksMatch(info.fdType, value->hFileInfo.ioFlFndrInfo.fdType,
                    mask->hFileInfo.ioFlFndrInfo.fdType) ||
        !MasksMatch(info.fdCreator, value->hFileInfo.ioFlFndrInfo.fdCreator,
                    mask->hFileInfo.ioFlFndrInfo.fdCreator) ||
        name.size() > 63)
      return;
    // The caller's array must have room for ioReqMatchCount entries.
    FSSpec& match = pb->ioMatchPtr[pb->ioActMatchCount++];
    match.vRefNum = pb->ioVRefNum;
    match.parID = static_cast<SInt32>(ParentID(path));
    SetPascalText(name, match.name, sizeof match.name);
    full = pb->ioActMatchCount >= pb->ioReqMatchCount;
  });
  // Example: with ioReqMatchCount 2 and matches at the 3rd and 7th files, the walk stops counting
  // at the 7th and stores 7, and the next call skips those 7 and resumes at the 8th.
  pb->ioCatPosition.initialize = static_cast<SInt32>(seen);
  // kOK when the buffer filled; eofErr when the walk ended first, with ioActMatchCount matches
  // found.
  return pb->ioResult = full ? kOK : eofErr;
}

OSErr PBDTOpenInform(DTPBPtr pb) {
  if (pb == nullptr)
    return paramErr;
  if (OSErr err = EnterCall("PBDTOpenInform"))
    return pb->ioResult = err;
  auto lock = LockFiles();
  DesktopDatabase const* db = DatabaseOf(pb->ioVRefNum);
  // A database marked as refusing open-inform reports paramErr, as an absent one does.
  if (db == nullptr || !db->openInform)
    return pb->ioResult = paramErr;
  // The desktop refNum is the negated volume refNum, which PBDTGetAPPLSync negates back; volume 0
  // gives refNum 0, which maps back to the boot volume.
  pb->ioDTRefNum = static_cast<SInt16>(-pb->ioVRefNum);
  // ioTagInfo is 0 for a new database and 1 otherwise.
  pb->ioTagInfo = db->isNew ? 0 : 1;
  return pb->ioResult = noErr;
}

OSErr PBDTGetPath(DTPBPtr pb) {
  if (pb == nullptr)
    return paramErr;
  if (OSErr err = EnterCall("PBDTGetPath"))
    return pb->ioResult = err;
  auto lock = LockFiles();
  // Unlike PBDTOpenInform, openInform is not checked here.
  if (DatabaseOf(pb->ioVRefNum) == nullptr)
    return pb->ioResult = paramErr;
  pb->ioDTRefNum = static_cast<SInt16>(-pb->ioVRefNum);
  return pb->ioResult = noErr;
}

OSErr PBDTGetAPPLSync(DTPBPtr pb) {
  if (pb == nullptr)
    return paramErr;
  if (OSErr err = EnterCall("PBDTGetAPPLSync"))
    return pb->ioResult = err;
  auto lock = LockFiles();
  DesktopDatabase const* db = DatabaseOf(static_cast<FSVolumeRefNum>(-pb->ioDTRefNum));
  if (db == nullptr)
    return pb->ioResult = rfNumErr;
  SInt16 index = pb->ioIndex;
  // Newest entries first, with ioIndex counting matching entries to skip: with A, B and C added
  // for one creator, index 0 gives C and index 1 gives B.
  for (auto entry = db->applications.rbegin(); entry != db->applications.rend(); ++entry) {
    if (entry->creator != pb->ioFileCreator || index-- > 0)
      continue;
    pb->ioAPPLParID = entry->parID;
    if (pb->ioNamePtr)
      SetPascalText(entry->name, pb->ioNamePtr, 64);
    return pb->ioResult = noErr;
  }
  // Also reached when ioIndex is at or past the number of matches.
  return pb->ioResult = afpItemNotFound;
}

// Refnum 0 edits the boot volume; an unknown volume returns false and changes nothing.
bool standin_files::SetVolumeParams(FSVolumeRefNum volume, const StandIn_VolumeParams& params) {
  auto lock = LockFiles();
  StandIn_VolumeParams* held = ParamsOf(volume);
  if (held == nullptr)
    return false;
  *held = params;
  return true;
}

void standin_files::SetDesktopDatabase(FSVolumeRefNum volume, bool openInform, bool isNew) {
  auto lock = LockFiles();
  // Creates the database if it is absent.
  DesktopDatabase& db = Volumes().desktops[volume == 0 ? FSVolumeRefNum{kVolumeRefNum} : volume];
  db.openInform = openInform;
  db.isNew = isNew;
}

void standin_files::AddDesktopApplication(FSVolumeRefNum volume, OSType creator, SInt32 parID,
                                          const char* name) {
  auto lock = LockFiles();
  // Adding an application to a volume without a database creates one with openInform true and
  // isNew false.
  Volumes().desktops[volume == 0 ? FSVolumeRefNum{kVolumeRefNum} : volume].applications.push_back(
      DesktopApplication{creator, parID, name ? name : ""});
}

void standin_files::Touch(const char* path) {
  struct stat st;
  // Paths that do not exist are ignored; stat runs before the lock is taken.
  if (path == nullptr || ::stat(path, &st) != 0)
    return;
  auto lock = LockFiles();
  // Each call moves the file's reported date one second later; the count is kept per device and
  // inode.
  ++Volumes()
        .touches[{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}];
}

void standin_files::SetCatalogCallStep(double seconds) {
  auto lock = LockFiles();
  // Zero or negative values turn the step off.
  Volumes().catalogStep = seconds;
}
