/*
 * Holds each CFString as a sequence of UTF-16 code units and builds creation, access, comparison
 * and byte conversion on top of it. Creators decode bytes through the text-encoding helpers and
 * return null when the shared failure injection says so. Accessors check ranges with CheckRange
 * and crash on null or out-of-bounds input rather than returning an error. CFStringGetCString is
 * layered on CFStringGetBytes, which encodes one character at a time. CFSTR constants are interned
 * in a process-wide map and never freed.
 */
#include <CoreFoundation/CFString.h>

#include "../System/iStandInCalls.h"

#include "StandIn_TextEncodings.h"
#include "iStandInCFCalls.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>

using standin_cf::Crash;

namespace {

CFTypeID StringTypeID() {
  // The type is registered once, on first use, and the same ID is returned afterwards.
  static const CFTypeID typeID = StandIn_CFRegisterType();
  return typeID;
}

// One name in the shared failure injection stands for every creation of the kind.
bool CreationFails() {
  // Any result other than noErr from entering the shared counter makes the creation return null.
  return standin_calls::Enter(standin_calls::kCFStringCreations) != noErr;
}

void CheckRange(CFStringRef theString, CFRange range) {
  if (theString == nullptr) {
    Crash("CFString function called with NULL");
  }
  const CFIndex length = static_cast<CFIndex>(theString->Units().size());
  // Both ends are checked against the unit count. For a 5-unit string, location 3 with length 2
  // passes, while location 4 with length 2 crashes.
  if (range.location < 0 || range.length < 0 || range.location + range.length > length) {
    Crash("CFString range out of bounds");
  }
}

CFStringRef CreateFromBytes(const UInt8* bytes, std::size_t count, CFStringEncoding encoding,
                            bool isExternalRepresentation) {
  if (CreationFails()) {
    return nullptr;
  }
  std::u16string units;
  // Bytes that do not decode in the given encoding give null, not a partial string.
  if (!standin::DecodeBytes(bytes, count, encoding, isExternalRepresentation, units)) {
    return nullptr;
  }
  return new StandIn_CFString(std::move(units));
}

}  // namespace

StandIn_CFString::StandIn_CFString(std::u16string units)
    : StandIn_CFObject(StringTypeID()),
      m_Units(std::move(units)) {}

bool StandIn_CFString::Equals(const StandIn_CFObject& other) const {
  // Units are compared exactly, with no normalization or case folding, which keeps Hash consistent
  // with Equals.
  return other.TypeID() == TypeID() &&
         static_cast<const StandIn_CFString&>(other).m_Units == m_Units;
}

CFHashCode StandIn_CFString::Hash() const {
  return std::hash<std::u16string>()(m_Units);
}

CFTypeID CFStringGetTypeID() {
  return StringTypeID();
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* cStr, CFStringEncoding encoding) {
  if (cStr == nullptr) {
    Crash("CFStringCreateWithCString(NULL)");
  }
  return CreateFromBytes(reinterpret_cast<const UInt8*>(cStr), std::strlen(cStr), encoding, false);
}

CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const UInt8* bytes, CFIndex numBytes,
                                    CFStringEncoding encoding, Boolean isExternalRepresentation) {
  // Negative counts, and a null pointer with bytes to read, give null. A null pointer with a zero
  // count is passed on.
  if (numBytes < 0 || (bytes == nullptr && numBytes > 0)) {
    return nullptr;
  }
  return CreateFromBytes(bytes, static_cast<std::size_t>(numBytes), encoding,
                         isExternalRepresentation != 0);
}

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* chars, CFIndex numChars) {
  if (numChars < 0 || (chars == nullptr && numChars > 0) || CreationFails()) {
    return nullptr;
  }
  std::u16string units;
  // Units are copied as given, unpaired surrogates included.
  for (CFIndex i = 0; i < numChars; ++i) {
    units.push_back(static_cast<char16_t>(chars[i]));
  }
  return new StandIn_CFString(std::move(units));
}

// The capacity argument is ignored. The new object gets its own copy of the units.
CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef, CFIndex, CFStringRef theString) {
  if (theString == nullptr || CreationFails())
    return nullptr;
  return new StandIn_CFString(theString->Units());
}

void CFStringReplaceAll(CFMutableStringRef theString, CFStringRef replacement) {
  // Null on either side is ignored with no effect.
  if (theString && replacement)
    theString->ReplaceUnits(replacement->Units());
}

CFIndex CFStringGetLength(CFStringRef theString) {
  // A zero-length range at 0 only checks for null.
  CheckRange(theString, CFRangeMake(0, 0));
  return static_cast<CFIndex>(theString->Units().size());
}

UniChar CFStringGetCharacterAtIndex(CFStringRef theString, CFIndex idx) {
  CheckRange(theString, CFRangeMake(idx, 1));
  return theString->Units()[static_cast<std::size_t>(idx)];
}

void CFStringGetCharacters(CFStringRef theString, CFRange range, UniChar* buffer) {
  CheckRange(theString, range);
  const std::u16string& units = theString->Units();
  for (CFIndex i = 0; i < range.length; ++i) {
    buffer[i] = units[static_cast<std::size_t>(range.location + i)];
  }
}

namespace {

// Folds only A to Z, 0xC0 to 0xDE except 0xD7, and 0x391 to 0x3A9 except 0x3A2, each by adding 32.
// For example 0x41 becomes 0x61 and 0x391 becomes 0x3B1. Every other unit compares as it is.
UniChar LowerCaseUnit(UniChar unit) {
  const bool basicLatin = unit >= u'A' && unit <= u'Z';
  const bool latin1 = unit >= 0xC0 && unit <= 0xDE && unit != 0xD7;
  const bool greek = unit >= 0x391 && unit <= 0x3A9 && unit != 0x3A2;
  return basicLatin || latin1 || greek ? static_cast<UniChar>(unit + 32) : unit;
}

}  // namespace

CFComparisonResult CFStringCompare(CFStringRef theString1, CFStringRef theString2,
                                   CFOptionFlags compareOptions) {
  if (theString1 == nullptr || theString2 == nullptr) {
    Crash("CFStringCompare called with NULL");
  }
  const std::u16string& a = theString1->Units();
  const std::u16string& b = theString2->Units();
  const bool caseless = (compareOptions & kCFCompareCaseInsensitive) != 0;
  // Compares unit by unit, not by code point or locale. Caseless, "ab" against "AC" gives
  // less-than at index 1. When one string is a prefix of the other, the shorter one is less.
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const UniChar x = caseless ? LowerCaseUnit(a[i]) : a[i];
    const UniChar y = caseless ? LowerCaseUnit(b[i]) : b[i];
    if (x != y) {
      return x < y ? kCFCompareLessThan : kCFCompareGreaterThan;
    }
  }
  if (a.size() == b.size()) {
    return kCFCompareEqualTo;
  }
  return a.size() < b.size() ? kCFCompareLessThan : kCFCompareGreaterThan;
}

CFIndex CFStringGetBytes(CFStringRef theString, CFRange range, CFStringEncoding encoding,
                         UInt8 lossByte, Boolean, UInt8* buffer, CFIndex maxBufLen,
                         CFIndex* usedBufLen) {
  CheckRange(theString, range);
  CFIndex converted = 0;
  CFIndex used = 0;
  // An unsupported encoding converts nothing: 0 is returned and usedBufLen is set to 0.
  if (standin::IsSupportedEncoding(encoding)) {
    const std::u16string& units = theString->Units();
    const std::size_t end = static_cast<std::size_t>(range.location + range.length);
    std::size_t index = static_cast<std::size_t>(range.location);
    std::string bytes;
    while (index < end) {
      std::size_t consumed = 1;
      // A character that cannot be encoded, or whose units would cross the range end, becomes the
      // one lossByte and consumes one unit. With lossByte 0, conversion stops there instead.
      if (!standin::EncodeCharacter(units, index, encoding, bytes, consumed) ||
          index + consumed > end) {
        if (lossByte == 0) {
          break;
        }
        bytes.assign(1, static_cast<char>(lossByte));
        consumed = 1;
      }
      const CFIndex size = static_cast<CFIndex>(bytes.size());
      // With a null buffer, bytes are counted but not stored, which yields the size needed.
      // maxBufLen is not checked in that case.
      if (buffer != nullptr) {
        // A character is never split: if its bytes do not all fit, conversion stops before it.
        if (used + size > maxBufLen) {
          break;
        }
        std::memcpy(buffer + used, bytes.data(), bytes.size());
      }
      used += size;
      converted += static_cast<CFIndex>(consumed);
      index += consumed;
    }
  }
  if (usedBufLen != nullptr) {
    *usedBufLen = used;
  }
  // Returns units consumed, not bytes. A unit encoded as two bytes adds 1 to the result and 2 to
  // usedBufLen.
  return converted;
}

Boolean CFStringGetCString(CFStringRef theString, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding) {
  if (buffer == nullptr || bufferSize <= 0) {
    return false;
  }
  const CFIndex length = CFStringGetLength(theString);
  CFIndex used = 0;
  const CFIndex converted =
      CFStringGetBytes(theString, CFRangeMake(0, length), encoding, 0, false,
                       reinterpret_cast<UInt8*>(buffer), bufferSize - 1, &used);
  buffer[used] = '\0';
  // True only when every unit was converted. A buffer that is too small still gets a terminated
  // prefix, but the result is false.
  return converted == length;
}

const char* CFStringGetCStringPtr(CFStringRef, CFStringEncoding) {
  // Always null, so callers must fall back to CFStringGetCString.
  return nullptr;
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
  if (!standin::IsSupportedEncoding(encoding)) {
    return kCFNotFound;
  }
  // Worst case is the unit count times the per-unit maximum: 10 units at 3 bytes per unit gives
  // 30.
  return length * static_cast<CFIndex>(standin::MaximumBytesPerUnit(encoding));
}

CFStringEncoding CFStringGetSystemEncoding() {
  return kCFStringEncodingMacRoman;
}

Boolean CFStringIsEncodingAvailable(CFStringEncoding encoding) {
  return standin::IsSupportedEncoding(encoding);
}

CFStringRef StandIn_CFSTR(const char* cStr) {
  static std::mutex mutex;
  // Allocated once and never freed, so each distinct text maps to one shared object for the life
  // of the process.
  static std::map<std::string, StandIn_CFString*>* constants =
      new std::map<std::string, StandIn_CFString*>;
  std::lock_guard<std::mutex> lock(mutex);
  // Looked up by content, so two CFSTR uses with equal text return the same pointer.
  StandIn_CFString*& entry = (*constants)[cStr];
  if (entry == nullptr) {
    std::u16string units;
    const std::size_t length = std::strlen(cStr);
    if (!standin::DecodeBytes(reinterpret_cast<const UInt8*>(cStr), length, kCFStringEncodingUTF8,
                              false, units)) {
      Crash("CFSTR with text that is not UTF-8");
    }
    entry = new StandIn_CFString(std::move(units));
    entry->MakeImmortal();
  }
  return entry;
}
