// Icon Services of the Mac stand-in (see HIServices/Icons.h).
#include <HIServices/Icons.h>

#include "../Files/iStandInFiles.h"
#include "../iStandInSeam.h"

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

// An icon stays in IconState::icons while any caller holds a reference or while it is registered.
// A registered icon therefore survives at zero references, so GetIconRef can hand it out again.
struct OpaqueIconRef {
  std::string path;
  long references = 0;
  bool registered = false;
};

namespace {

// Every field is guarded by mutex. icons owns each icon, keyed by its own address, so a handle can
// be checked for liveness before it is dereferenced. registry maps a (creator, type) pair to its
// registered icon. releases counts successful ReleaseIconRef calls for the seam.
struct IconState {
  std::mutex mutex;
  std::map<OpaqueIconRef*, std::unique_ptr<OpaqueIconRef>> icons;
  std::map<std::pair<OSType, OSType>, OpaqueIconRef*> registry;
  long releases = 0;
};

// Allocated once and never deleted, so it stays usable during static destruction.
IconState& TheIconState() {
  static IconState* state = new IconState;
  return *state;
}

using Lock = std::lock_guard<std::mutex>;

// Reads at most 8 bytes. An icon family needs only its 4-byte "icns" tag, but a PNG needs its
// whole 8-byte signature. So a 5-byte file "icnsX" passes, while a 5-byte PNG start fails, as does
// a missing file.
bool IsIconData(const std::string& path) {
  static const unsigned char kPNG[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  char head[8] = {};
  std::ifstream file(path, std::ios::binary);
  file.read(head, sizeof head);
  auto got = static_cast<std::size_t>(file.gcount());
  return (got >= 4 && std::memcmp(head, "icns", 4) == 0) ||
         (got == 8 && std::memcmp(head, kPNG, 8) == 0);
}

// The caller holds s.mutex. The icon starts unregistered with zero references, and the caller
// takes the first one.
OpaqueIconRef* NewIcon(IconState& s, std::string path) {
  auto icon = std::make_unique<OpaqueIconRef>();
  icon->path = std::move(path);
  OpaqueIconRef* made = icon.get();
  s.icons.emplace(made, std::move(icon));
  return made;
}

OpaqueIconRef* Referenced(OpaqueIconRef* icon) {
  ++icon->references;
  return icon;
}

}  // namespace

// Only registered icons are found. Each success adds a reference that the caller must release.
OSErr GetIconRef(SInt16, OSType creator, OSType iconType, IconRef* theIconRef) {
  if (OSErr err = standin_files::EnterCall("GetIconRef"))
    return err;
  if (theIconRef == nullptr)
    return paramErr;
  IconState& s = TheIconState();
  Lock lock(s.mutex);
  auto found = s.registry.find({creator, iconType});
  if (found == s.registry.end())
    return noSuchIconErr;
  *theIconRef = Referenced(found->second);
  return noErr;
}

namespace {

// Registers the icon file at a POSIX path for the creator and type.
OSErr RegisterIconAt(OSType creator, OSType iconType, const std::string& path,
                     IconRef* theIconRef) {
  if (theIconRef == nullptr)
    return paramErr;
  if (!IsIconData(path))
    return noIconDataAvailableErr;
  IconState& s = TheIconState();
  Lock lock(s.mutex);
  // operator[] inserts a null slot for a new pair, so the test below covers both a first
  // registration and a change of file.
  OpaqueIconRef*& slot = s.registry[{creator, iconType}];
  // Registering the same path again keeps the existing icon and only adds a reference.
  if (slot == nullptr || slot->path != path) {
    OpaqueIconRef* icon = NewIcon(s, path);
    // The replaced icon loses its registration. It is freed here only if nobody holds it;
    // otherwise its last ReleaseIconRef frees it.
    if (slot) {
      slot->registered = false;
      if (slot->references == 0)
        s.icons.erase(slot);
    }
    icon->registered = true;
    slot = icon;
  }
  *theIconRef = Referenced(slot);
  return noErr;
}

}  // namespace

OSErr RegisterIconRefFromIconFile(OSType creator, OSType iconType, const FSSpec* iconFile,
                                  IconRef* theIconRef) {
  if (OSErr err = standin_files::EnterCall("RegisterIconRefFromIconFile"))
    return err;
  if (theIconRef == nullptr)
    return paramErr;
  std::string path;
  if (OSErr err = standin_files::PathOfSpec(iconFile, &path))
    return err;
  return RegisterIconAt(creator, iconType, path, theIconRef);
}

OSErr RegisterIconRefFromFSRef(OSType creator, OSType iconType, const FSRef* iconFile,
                               IconRef* theIconRef) {
  if (OSErr err = standin_files::EnterCall("RegisterIconRefFromFSRef"))
    return err;
  if (theIconRef == nullptr || iconFile == nullptr)
    return paramErr;
  std::string path;
  if (OSErr err = standin_files::PathOfRef(iconFile, &path))
    return err;
  return RegisterIconAt(creator, iconType, path, theIconRef);
}

OSErr GetIconRefFromFile(const FSSpec* theFile, IconRef* theIconRef, SInt16* theLabel) {
  if (OSErr err = standin_files::EnterCall("GetIconRefFromFile"))
    return err;
  if (theIconRef == nullptr)
    return paramErr;
  std::string path;
  if (OSErr err = standin_files::PathOfSpec(theFile, &path))
    return err;
  IconState& s = TheIconState();
  Lock lock(s.mutex);
  *theIconRef = Referenced(NewIcon(s, path));
  if (theLabel)
    *theLabel = 0;
  return noErr;
}

OSErr ReleaseIconRef(IconRef theIconRef) {
  if (OSErr err = standin_files::EnterCall("ReleaseIconRef"))
    return err;
  IconState& s = TheIconState();
  Lock lock(s.mutex);
  // The handle is looked up before it is dereferenced, so an unknown or already freed handle
  // yields invalidIconRefErr. A registered icon already at zero references fails the same way.
  auto found = s.icons.find(theIconRef);
  if (found == s.icons.end() || theIconRef->references == 0)
    return invalidIconRefErr;
  ++s.releases;
  if (--theIconRef->references == 0 && !theIconRef->registered)
    s.icons.erase(found);
  return noErr;
}

// Gives 0 for an unknown handle, which PlotIconRefInContext rejects with paramErr.
long StandIn_IconReferenceCount(IconRef icon) {
  Lock lock(TheIconState().mutex);
  auto found = TheIconState().icons.find(icon);
  return found == TheIconState().icons.end() ? 0 : icon->references;
}

long standin_seam::IconLiveReferenceCount() {
  Lock lock(TheIconState().mutex);
  long total = 0;
  for (const auto& entry : TheIconState().icons)
    total += entry.second->references;
  return total;
}

long standin_seam::IconReleaseCount() {
  Lock lock(TheIconState().mutex);
  return TheIconState().releases;
}

// Drops every registration and frees the icons nobody holds. Held icons survive, now unregistered,
// until their last release frees them.
void standin_seam::ResetIcons() {
  IconState& s = TheIconState();
  Lock lock(s.mutex);
  for (auto& entry : s.registry)
    entry.second->registered = false;
  s.registry.clear();
  for (auto it = s.icons.begin(); it != s.icons.end();) {
    if (it->second->references == 0)
      it = s.icons.erase(it);
    else
      ++it;
  }
  s.releases = 0;
}

std::string StandIn_IconPath(IconRef icon) {
  Lock lock(TheIconState().mutex);
  return icon ? icon->path : std::string();
}
