/*
 * Implements the CFArray calls on top of one class, ArrayObject. It keeps the values in a
 * std::vector in index order, along with its own copy of the caller's callbacks. Every public
 * function first passes its reference through Checked or CheckedMutable, which crash on null or on
 * an object of another type. The mutating calls then go to Insert, Set, Remove or RemoveAll, which
 * crash on an immutable array. Values are retained through the retain callback when they enter and
 * released through the release callback when they leave or when the array is destroyed. The
 * creation functions check their arguments, then consult per-call failure injection and return
 * null if it fires.
 */
#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFString.h>

#include "iStandInCFCalls.h"

#include <vector>

using standin_cf::Crash;
using standin_cf::DescribeObject;
using standin_cf::EqualObjects;
using standin_cf::ReleaseObject;
using standin_cf::RetainObject;

namespace {

// Used when a caller passes no callbacks: values are stored as raw pointers, never retained or
// released, compared by address only and described by their address.
const CFArrayCallBacks kPlainCallBacks = {0, nullptr, nullptr, nullptr, nullptr};

}  // namespace

// With these callbacks every value must be a non-null CF object, because RetainObject and
// ReleaseObject go through CFRetain and CFRelease, which crash on null.
const CFArrayCallBacks kCFTypeArrayCallBacks = {0, RetainObject, ReleaseObject, DescribeObject,
                                                EqualObjects};

namespace {

class ArrayObject final : public StandIn_CFArray {
public:
  // The callbacks are copied into the object, so the caller's struct need not outlive the array. A
  // capacity of 0 means no limit; a positive capacity is a hard cap that Insert enforces by
  // crashing.
  ArrayObject(const CFArrayCallBacks* callBacks, bool isMutable, CFIndex capacity)
      : StandIn_CFArray(CFArrayGetTypeID()),
        m_CallBacks(callBacks ? *callBacks : kPlainCallBacks),
        m_Mutable(isMutable),
        m_Capacity(capacity) {}

  // Releases each remaining value once, balancing the retain it got on entry.
  ~ArrayObject() override {
    for (const void* value : m_Values)
      ReleaseValue(value);
  }

  const CFArrayCallBacks& CallBacks() const { return m_CallBacks; }
  const std::vector<const void*>& Values() const { return m_Values; }

  // Crashes unless 0 <= idx <= Count() - 1, so on an empty array every index crashes.
  const void* At(CFIndex idx) const {
    CheckIndex(idx, Count() - 1, "CFArray index out of bounds");
    return m_Values[static_cast<std::size_t>(idx)];
  }

  CFIndex Count() const { return static_cast<CFIndex>(m_Values.size()); }

  // An empty range at the end passes: with 3 values, {3, 0} is accepted, while {2, 2} reaches 4 >
  // 3 and crashes.
  void CheckRange(CFRange range) const {
    if (range.location < 0 || range.length < 0 || range.location + range.length > Count())
      Crash("CFArray range out of bounds");
  }

  // idx may equal Count(), which appends. Room is reserved before the value is retained, so a
  // failed allocation leaves nothing retained, and the insert itself then has no need to
  // reallocate.
  void Insert(CFIndex idx, const void* value) {
    CheckWritable();
    CheckIndex(idx, Count(), "CFArray index out of bounds");
    if (m_Capacity > 0 && Count() >= m_Capacity)
      Crash("CFArray beyond its capacity");
    m_Values.reserve(m_Values.size() + 1);
    m_Values.insert(m_Values.begin() + idx, RetainValue(value));
  }

  // Index Count() turns into an append, so Set never leaves a gap. The new value is retained
  // before the old one is released, so storing the same object again cannot drop its count to zero
  // in between.
  void Set(CFIndex idx, const void* value) {
    CheckWritable();
    if (idx == Count()) {
      Insert(idx, value);
      return;
    }
    CheckIndex(idx, Count() - 1, "CFArray index out of bounds");
    const void* old = m_Values[static_cast<std::size_t>(idx)];
    m_Values[static_cast<std::size_t>(idx)] = RetainValue(value);
    ReleaseValue(old);
  }

  // The value leaves the vector before its release callback runs, so the callback already sees the
  // array without it.
  void Remove(CFIndex idx) {
    CheckWritable();
    CheckIndex(idx, Count() - 1, "CFArray index out of bounds");
    const void* old = m_Values[static_cast<std::size_t>(idx)];
    m_Values.erase(m_Values.begin() + idx);
    ReleaseValue(old);
  }

  // Swapping the values out first leaves the array empty before any release callback runs.
  void RemoveAll() {
    CheckWritable();
    std::vector<const void*> old;
    old.swap(m_Values);
    for (const void* value : old)
      ReleaseValue(value);
  }

  // The values of another array, appended on creation (no writability check).
  void Fill(const void* const* values, CFIndex count) {
    // Each value is retained again through this array's callbacks, so the copy and its source hold
    // separate references.
    m_Values.reserve(static_cast<std::size_t>(count));
    for (CFIndex i = 0; i < count; ++i)
      m_Values.push_back(RetainValue(values[i]));
  }

  // Pointer identity always counts as equal; otherwise the equal callback decides, and with no
  // callback distinct pointers differ.
  bool SameValue(const void* a, const void* b) const {
    return a == b || (m_CallBacks.equal != nullptr && m_CallBacks.equal(a, b));
  }

  // Produces text such as (a, b, c), with each element written by DescribeValue.
  std::u16string Description() const override {
    std::u16string text = u"(";
    for (std::size_t i = 0; i < m_Values.size(); ++i) {
      if (i > 0)
        text += u", ";
      text += DescribeValue(m_Values[i]);
    }
    return text + u")";
  }

  // Compares element by element using only this array's equal callback, so the other array's
  // callbacks play no part.
  bool Equals(const StandIn_CFObject& other) const override {
    if (other.TypeID() != TypeID())
      return false;
    const auto& array = static_cast<const ArrayObject&>(other);
    if (array.m_Values.size() != m_Values.size())
      return false;
    for (std::size_t i = 0; i < m_Values.size(); ++i) {
      if (!SameValue(m_Values[i], array.m_Values[i]))
        return false;
    }
    return true;
  }

  // Hashes by count alone; arrays that Equals accepts always have the same count, so they hash
  // alike.
  CFHashCode Hash() const override { return static_cast<CFHashCode>(m_Values.size()); }

private:
  // last is the highest index allowed: Count() - 1 for reading, replacing or removing, and Count()
  // for inserting.
  static void CheckIndex(CFIndex idx, CFIndex last, const char* what) {
    if (idx < 0 || idx > last)
      Crash(what);
  }

  void CheckWritable() const {
    if (!m_Mutable)
      Crash("writing into an immutable CFArray");
  }

  const void* RetainValue(const void* value) const {
    return m_CallBacks.retain ? m_CallBacks.retain(nullptr, value) : value;
  }

  void ReleaseValue(const void* value) const {
    if (m_CallBacks.release)
      m_CallBacks.release(nullptr, value);
  }

  // Without a description callback, or when it returns null, the value is written as its address
  // in decimal between angle brackets. A returned string is released once its text has been
  // copied.
  std::u16string DescribeValue(const void* value) const {
    CFStringRef text = m_CallBacks.copyDescription ? m_CallBacks.copyDescription(value) : nullptr;
    if (text == nullptr) {
      const std::string pointer =
          "<" + std::to_string(reinterpret_cast<std::uintptr_t>(value)) + ">";
      return std::u16string(pointer.begin(), pointer.end());
    }
    std::u16string units = text->Units();
    CFRelease(text);
    return units;
  }

  CFArrayCallBacks m_CallBacks;
  bool m_Mutable;
  CFIndex m_Capacity;
  std::vector<const void*> m_Values;
};

// The message passed in is what Crash prints. The type check guards the static_cast, which holds
// only for arrays created in this file.
const ArrayObject& Checked(CFArrayRef theArray, const char* function) {
  if (theArray == nullptr || theArray->TypeID() != CFArrayGetTypeID()) {
    Crash(function);
  }
  return static_cast<const ArrayObject&>(*theArray);
}

// The const reference from Checked is used only for its checks; each mutating member then checks
// mutability itself.
ArrayObject& CheckedMutable(CFMutableArrayRef theArray, const char* function) {
  Checked(theArray, function);
  return static_cast<ArrayObject&>(*theArray);
}

}  // namespace

// Registered once, on the first call; the function-local static makes that initialisation
// thread-safe.
CFTypeID CFArrayGetTypeID() {
  static const CFTypeID typeID = StandIn_CFRegisterType();
  return typeID;
}

// Arguments are checked before failure injection, so bad arguments crash even when a failure would
// be injected. The result is immutable, has no capacity limit, and retains each value through the
// given callbacks.
CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex numValues,
                         const CFArrayCallBacks* callBacks) {
  if (numValues < 0 || (values == nullptr && numValues > 0))
    Crash("CFArrayCreate with bad values");
  if (standin_cf::CallFails("CFArrayCreate"))
    return nullptr;
  auto* array = new ArrayObject(callBacks, false, 0);
  array->Fill(values, numValues);
  return array;
}

// The copy takes the source's callbacks and retains every value again through them.
CFArrayRef CFArrayCreateCopy(CFAllocatorRef, CFArrayRef theArray) {
  const ArrayObject& source = Checked(theArray, "CFArrayCreateCopy with no array");
  if (standin_cf::CallFails("CFArrayCreateCopy"))
    return nullptr;
  auto* array = new ArrayObject(&source.CallBacks(), false, 0);
  array->Fill(source.Values().data(), source.Count());
  return array;
}

CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex capacity,
                                       const CFArrayCallBacks* callBacks) {
  if (capacity < 0)
    Crash("CFArrayCreateMutable with a negative capacity");
  if (standin_cf::CallFails("CFArrayCreateMutable"))
    return nullptr;
  return new ArrayObject(callBacks, true, capacity);
}

// A positive capacity must hold every source value: copying 5 values with capacity 3 crashes,
// while capacity 0 means no limit.
CFMutableArrayRef CFArrayCreateMutableCopy(CFAllocatorRef, CFIndex capacity, CFArrayRef theArray) {
  const ArrayObject& source = Checked(theArray, "CFArrayCreateMutableCopy with no array");
  if (capacity < 0 || (capacity > 0 && capacity < source.Count()))
    Crash("CFArrayCreateMutableCopy with a capacity below the count");
  if (standin_cf::CallFails("CFArrayCreateMutableCopy"))
    return nullptr;
  auto* array = new ArrayObject(&source.CallBacks(), true, capacity);
  array->Fill(source.Values().data(), source.Count());
  return array;
}

CFIndex CFArrayGetCount(CFArrayRef theArray) {
  return Checked(theArray, "CFArrayGetCount with no array").Count();
}

const void* CFArrayGetValueAtIndex(CFArrayRef theArray, CFIndex idx) {
  return Checked(theArray, "CFArrayGetValueAtIndex with no array").At(idx);
}

// values must have room for range.length entries; the values written there are not retained.
void CFArrayGetValues(CFArrayRef theArray, CFRange range, const void** values) {
  const ArrayObject& array = Checked(theArray, "CFArrayGetValues with no array");
  array.CheckRange(range);
  for (CFIndex i = 0; i < range.length; ++i)
    values[i] = array.At(range.location + i);
}

// Returns the lowest matching index inside the range, or kCFNotFound; an empty range always yields
// kCFNotFound.
CFIndex CFArrayGetFirstIndexOfValue(CFArrayRef theArray, CFRange range, const void* value) {
  const ArrayObject& array = Checked(theArray, "CFArrayGetFirstIndexOfValue with no array");
  array.CheckRange(range);
  for (CFIndex i = range.location; i < range.location + range.length; ++i) {
    if (array.SameValue(array.At(i), value))
      return i;
  }
  return kCFNotFound;
}

Boolean CFArrayContainsValue(CFArrayRef theArray, CFRange range, const void* value) {
  return CFArrayGetFirstIndexOfValue(theArray, range, value) != kCFNotFound;
}

void CFArrayAppendValue(CFMutableArrayRef theArray, const void* value) {
  ArrayObject& array = CheckedMutable(theArray, "CFArrayAppendValue with no array");
  array.Insert(array.Count(), value);
}

void CFArrayInsertValueAtIndex(CFMutableArrayRef theArray, CFIndex idx, const void* value) {
  CheckedMutable(theArray, "CFArrayInsertValueAtIndex with no array").Insert(idx, value);
}

void CFArraySetValueAtIndex(CFMutableArrayRef theArray, CFIndex idx, const void* value) {
  CheckedMutable(theArray, "CFArraySetValueAtIndex with no array").Set(idx, value);
}

void CFArrayRemoveValueAtIndex(CFMutableArrayRef theArray, CFIndex idx) {
  CheckedMutable(theArray, "CFArrayRemoveValueAtIndex with no array").Remove(idx);
}

void CFArrayRemoveAllValues(CFMutableArrayRef theArray) {
  CheckedMutable(theArray, "CFArrayRemoveAllValues with no array").RemoveAll();
}
