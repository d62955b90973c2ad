/*
 * Keeps per-application preference domains in memory, each read lazily from an XML property list
 * in the user's Preferences folder and changed only through a pending map until synchronized.
 * Reads go through LoadedDomain and Lookup, which prefer pending changes to stored values and fall
 * back to the global domain. Writes only record pending entries. CFPreferencesAppSynchronize
 * rereads the file, applies the pending entries, writes the result through a temporary file and
 * then replaces the stored copy. One process-wide Store guarded by a single mutex holds every
 * domain, and the seam hooks can override the current application name or drop every cached
 * domain.
 */
#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFPreferences.h>
#include <CoreServices/Folders.h>

#include "../Files/iStandInFiles.h"
#include "iStandInCFCalls.h"
#include "iStandInCFText.h"
#include "iStandInPropertyList.h"
#include "../iStandInSeam.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace standin_cf;

const CFStringRef kCFPreferencesCurrentApplication = CFSTR("kCFPreferencesCurrentApplication");
const CFStringRef kCFPreferencesAnyApplication = CFSTR("kCFPreferencesAnyApplication");

namespace {

// Domain used for kCFPreferencesAnyApplication, and the fallback for lookups in every other
// domain.
constexpr char kGlobalDomain[] = ".GlobalPreferences";
// A preferences file larger than this is not read (no real one comes near it).
constexpr std::size_t kMaxFileSize = 16 * 1024 * 1024;

// stored mirrors the file as last read or written. A domain created only by a set call still has
// loaded false, so its file is read on the first lookup.
struct Domain {
  bool loaded = false;
  PlistValue stored;
  // Changes not yet written: a value, or none for a removal.
  std::map<std::u16string, std::optional<PlistValue>> pending;
};

struct Store {
  // Every public entry point holds this lock for its whole body, file reads and writes included.
  std::mutex mutex;
  // Set by the test hook; empty: the main bundle's identifier.
  std::string currentApplication;
  // Keyed by resolved domain name, so the current-application constant and the literal identifier
  // it resolves to share one entry.
  std::map<std::string, Domain> domains;
};

Store& TheStore() {
  static Store* store = new Store;  // never destroyed: preferences may be saved at exit
  return *store;
}

std::string Utf8(CFStringRef text) {
  if (text == nullptr)
    Crash("CFPreferences called with a NULL string");
  return Utf8Of(text);
}

// The test hook's identifier, else the main bundle's, else a fixed one.
std::string CurrentApplication(const Store& store) {
  if (!store.currentApplication.empty())
    return store.currentApplication;
  // The bundle is asked again on each call; nothing is cached in the store.
  CFStringRef const identifier = CFBundleGetIdentifier(CFBundleGetMainBundle());
  std::string const name = identifier ? Utf8(identifier) : std::string();
  return name.empty() ? "com.standin.application" : name;
}

// Only the two constants are resolved. Any other identifier is used unchanged as the file name, so
// an identifier a.b maps to a.b.plist.
std::string DomainName(Store& store, CFStringRef applicationID) {
  if (CFEqual(applicationID, kCFPreferencesCurrentApplication))
    return CurrentApplication(store);
  if (CFEqual(applicationID, kCFPreferencesAnyApplication))
    return kGlobalDomain;
  return Utf8(applicationID);
}

bool PreferencesFolder(Boolean create, std::string& folder) {
  FSRef ref;
  if (FSFindFolder(kUserDomain, kPreferencesFolderType, create, &ref) != noErr)
    return false;
  // The path is read into a 4096-byte buffer and then taken as a NUL-terminated string.
  std::vector<UInt8> path(4096);
  if (FSRefMakePath(&ref, path.data(), static_cast<UInt32>(path.size())) != noErr)
    return false;
  folder = reinterpret_cast<const char*>(path.data());
  return true;
}

bool IsUsableName(const std::string& name) {
  // Rejects empty names, names containing '/', and "." and "..". Such domains read as empty and
  // are never written.
  return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

PlistValue EmptyDictionary() {
  PlistValue dict;
  dict.kind = PlistValue::Kind::Dictionary;
  return dict;
}

PlistValue ReadDomainFile(const std::string& name) {
  std::string folder;
  // The folder is not created for a read. A missing folder, a missing or oversized file, a parse
  // failure or a root that is not a dictionary all give an empty dictionary, so a read never
  // reports an error.
  if (!IsUsableName(name) || !PreferencesFolder(kDontCreateFolder, folder))
    return EmptyDictionary();
  std::string xml;
  if (!standin_files::ReadRegularFile(folder + "/" + name + ".plist", kMaxFileSize, &xml))
    return EmptyDictionary();
  std::unique_ptr<PlistValue> value = ParseXmlPlist(xml);
  if (!value || value->kind != PlistValue::Kind::Dictionary)
    return EmptyDictionary();
  return std::move(*value);
}

// Written beside the file and renamed over it, so a failed write leaves the old file whole.
bool WriteDomainFile(const std::string& name, const PlistValue& dict) {
  std::string folder;
  if (!IsUsableName(name) || !PreferencesFolder(kCreateFolder, folder))
    return false;
  const std::string path = folder + "/" + name + ".plist";
  const std::string temporary = path + ".new";
  const std::string xml = WriteXmlPlist(dict);
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file.write(xml.data(), static_cast<std::streamsize>(xml.size())) || !file.flush()) {
      file.close();
      ::unlink(temporary.c_str());
      return false;
    }
  }
  // On rename failure the temporary file is removed and the old file stays in place.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

Domain& LoadedDomain(Store& store, const std::string& name) {
  // operator[] creates the entry on first use. The file is then read once, until
  // CFPreferencesForget clears the map or a synchronize replaces stored.
  Domain& domain = store.domains[name];
  if (!domain.loaded) {
    domain.stored = ReadDomainFile(name);
    domain.loaded = true;
  }
  return domain;
}

// The domain's value for the key, waiting changes first; null when it has none.
const PlistValue* Lookup(Domain& domain, const std::u16string& key) {
  // A pending removal hides the stored value, so a key removed but not yet synchronized reads as
  // absent here even though the file still has it.
  auto waiting = domain.pending.find(key);
  if (waiting != domain.pending.end())
    return waiting->second ? &*waiting->second : nullptr;
  return domain.stored.Find(key);
}

}  // namespace

CFPropertyListRef CFPreferencesCopyAppValue(CFStringRef key, CFStringRef applicationID) {
  if (key == nullptr || applicationID == nullptr)
    Crash("CFPreferencesCopyAppValue with NULL");
  // When CallFails reports this call as failing, null is returned before any domain is loaded.
  if (CallFails("CFPreferencesCopyAppValue"))
    return nullptr;
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  const std::string name = DomainName(store, applicationID);
  const PlistValue* value = Lookup(LoadedDomain(store, name), key->Units());
  // A key with no value in the named domain, including one pending removal there, is looked up in
  // .GlobalPreferences, so a global value can show through.
  if (value == nullptr && name != kGlobalDomain)
    value = Lookup(LoadedDomain(store, kGlobalDomain), key->Units());
  return value ? PlistToCF(*value, false) : nullptr;
}

void CFPreferencesSetAppValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID) {
  if (key == nullptr || applicationID == nullptr)
    Crash("CFPreferencesSetAppValue with NULL");
  std::optional<PlistValue> change;
  // A null value records a removal. A value PlistFromCF cannot convert is dropped, and no change
  // is recorded.
  if (value != nullptr) {
    std::unique_ptr<PlistValue> copy = PlistFromCF(value);
    if (!copy)
      return;
    change = std::move(*copy);
  }
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  // The domain is not loaded here. The change is visible to lookups at once but reaches the file
  // only on synchronize.
  Domain& domain = store.domains[DomainName(store, applicationID)];
  // A later set of the same key replaces the earlier pending change.
  domain.pending[key->Units()] = std::move(change);
}

Boolean CFPreferencesAppSynchronize(CFStringRef applicationID) {
  if (applicationID == nullptr)
    Crash("CFPreferencesAppSynchronize(NULL)");
  if (CallFails("CFPreferencesAppSynchronize"))
    return false;
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  const std::string name = DomainName(store, applicationID);
  Domain& domain = store.domains[name];
  // The file is reread even when nothing is pending, so changes made by other writers become
  // visible. Pending entries are then applied over it in key order.
  PlistValue fresh = ReadDomainFile(name);
  if (!domain.pending.empty()) {
    for (auto& change : domain.pending) {
      if (change.second)
        fresh.Put(change.first, *change.second);
      else
        fresh.Remove(change.first);
    }
    // On write failure the pending changes are kept and stored is left unchanged, so a later
    // synchronize can try again.
    if (!WriteDomainFile(name, fresh))
      return false;
    domain.pending.clear();
  }
  domain.stored = std::move(fresh);
  domain.loaded = true;
  return true;
}

void standin_seam::CFPreferencesSetCurrentApplication(const char* identifier) {
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  // Null or empty clears the override, and the bundle identifier is used again.
  store.currentApplication = identifier ? identifier : "";
}

void standin_seam::CFPreferencesForget() {
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  // Drops stored values and pending changes alike. Unsynchronized changes are lost, and each
  // domain rereads its file on next use.
  store.domains.clear();
}
