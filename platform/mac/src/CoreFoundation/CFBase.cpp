/*
 * Provides the reference-counted base object that the CF types here derive from. The CFRetain,
 * CFRelease, CFEqual, CFHash and CFCopyDescription entry points dispatch to that object's members.
 * The file also supplies the helpers the other CF files share: type-ID registration, per-call
 * failure injection, key-probe counting, crash reporting and callback adapters. A global counter
 * tracks how many non-immortal objects are alive.
 */
#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFString.h>

#include "../System/iStandInCalls.h"
#include "iStandInCFCalls.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

using standin_cf::Crash;

namespace {

// Raised by each constructor, and lowered by each destructor and by MakeImmortal.
std::atomic<long> g_liveObjects{0};
// Type IDs start at 1, and each StandIn_CFRegisterType call takes the next one.
std::atomic<CFTypeID> g_nextTypeID{1};

}  // namespace

class StandIn_CFAllocator {};

namespace {
const StandIn_CFAllocator g_allocator;
}

// The default allocator is null and the others share one empty object; the creation functions
// shown ignore the allocator argument.
const CFAllocatorRef kCFAllocatorDefault = nullptr;
const CFAllocatorRef kCFAllocatorSystemDefault = &g_allocator;
const CFAllocatorRef kCFAllocatorMalloc = &g_allocator;
const CFAllocatorRef kCFAllocatorNull = &g_allocator;

// A new object starts with one reference, owned by its creator.
StandIn_CFObject::StandIn_CFObject(CFTypeID typeID)
    : m_TypeID(typeID),
      m_RetainCount(1),
      m_Immortal(false) {
  ++g_liveObjects;
}

StandIn_CFObject::~StandIn_CFObject() {
  --g_liveObjects;
}

// An immortal object leaves the live count once and from then on ignores Retain and Release, so it
// is never deleted.
void StandIn_CFObject::MakeImmortal() {
  if (!m_Immortal) {
    m_Immortal = true;
    --g_liveObjects;
  }
}

void StandIn_CFObject::Retain() const {
  if (!m_Immortal) {
    __atomic_add_fetch(&m_RetainCount, 1, __ATOMIC_RELAXED);
  }
}

// When the count reaches zero it is set back to 1, so that WillFree runs on a live object. If
// WillFree takes a new reference, the second decrement leaves the count above zero and the object
// survives; otherwise the object is deleted.
void StandIn_CFObject::Release() const {
  if (m_Immortal) {
    return;
  }
  if (__atomic_sub_fetch(&m_RetainCount, 1, __ATOMIC_ACQ_REL) == 0) {
    m_RetainCount = 1;
    WillFree();
    if (__atomic_sub_fetch(&m_RetainCount, 1, __ATOMIC_ACQ_REL) == 0) {
      delete this;
    }
  }
}

CFTypeRef CFRetain(CFTypeRef object) {
  if (object == nullptr) {
    Crash("CFRetain(NULL)");
  }
  object->Retain();
  return object;
}

void CFRelease(CFTypeRef object) {
  if (object == nullptr) {
    Crash("CFRelease(NULL)");
  }
  object->Release();
}

CFIndex CFGetRetainCount(CFTypeRef object) {
  if (object == nullptr) {
    Crash("CFGetRetainCount(NULL)");
  }
  return object->RetainCount();
}

CFTypeID CFGetTypeID(CFTypeRef object) {
  if (object == nullptr) {
    Crash("CFGetTypeID(NULL)");
  }
  return object->TypeID();
}

CFTypeID StandIn_CFRegisterType() {
  return g_nextTypeID++;
}

long standin_cf::LiveObjectCount() {
  return g_liveObjects.load();
}

std::u16string StandIn_CFObject::Description() const {
  const std::string text = "<CFType " + std::to_string(m_TypeID) + ">";
  return std::u16string(text.begin(), text.end());
}

bool StandIn_CFObject::Equals(const StandIn_CFObject& other) const {
  return &other == this;
}

CFHashCode StandIn_CFObject::Hash() const {
  return static_cast<CFHashCode>(reinterpret_cast<std::uintptr_t>(this));
}

Boolean CFEqual(CFTypeRef cf1, CFTypeRef cf2) {
  if (cf1 == nullptr || cf2 == nullptr) {
    Crash("CFEqual(NULL)");
  }
  // Identical pointers are equal without calling Equals.
  return cf1 == cf2 || cf1->Equals(*cf2);
}

CFHashCode CFHash(CFTypeRef cf) {
  if (cf == nullptr) {
    Crash("CFHash(NULL)");
  }
  return cf->Hash();
}

// Unlike the other entry points, a null object yields null here rather than a crash.
CFStringRef CFCopyDescription(CFTypeRef cf) {
  if (cf == nullptr || standin_cf::CallFails("CFCopyDescription")) {
    return nullptr;
  }
  return new StandIn_CFString(cf->Description());
}

// --- Per-call failure injection ---------------------------------------------------------------

namespace standin_cf {

bool CallFails(const char* function) {
  return standin_calls::Enter(function) != noErr;
}

std::atomic<long> g_KeyProbes{0};

// Counts only while standin_calls::Counting() is true.
void CountKeyProbe() {
  if (standin_calls::Counting())
    g_KeyProbes.fetch_add(1, std::memory_order_relaxed);
}

void Crash(const char* what) {
  std::fprintf(stderr, "CoreFoundation stand-in: %s\n", what);
  std::abort();
}

// These adapt CFRetain, CFRelease, CFCopyDescription and CFEqual to the callback signatures and
// ignore the allocator argument.
const void* RetainObject(CFAllocatorRef, const void* value) {
  return CFRetain(static_cast<CFTypeRef>(value));
}

void ReleaseObject(CFAllocatorRef, const void* value) {
  CFRelease(static_cast<CFTypeRef>(value));
}

CFStringRef DescribeObject(const void* value) {
  return CFCopyDescription(static_cast<CFTypeRef>(value));
}

Boolean EqualObjects(const void* value1, const void* value2) {
  return CFEqual(static_cast<CFTypeRef>(value1), static_cast<CFTypeRef>(value2));
}

}  // namespace standin_cf

long standin_cf::KeyProbes() {
  return standin_cf::g_KeyProbes.load();
}

void standin_cf::ResetKeyProbes() {
  standin_cf::g_KeyProbes.store(0);
}
