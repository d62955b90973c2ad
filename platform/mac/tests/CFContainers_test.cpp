// CFArray, CFDictionary, CFNumber types, CFBoolean, CFData and descriptions of the stand-in.
#include "StandInCFTest.h"
#include <CoreFoundation/CoreFoundation.h>
#include <StandInTest/CoreFoundation.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The description, released after reading.
std::u16string Describe(CFTypeRef object) {
  // CFCopyDescription hands back a new string owned here, so it is released once its UTF-16 units
  // have been copied out.
  CFStringRef text = CFCopyDescription(object);
  // EXPECT rather than ASSERT, since gtest's ASSERT macros return from the function and only
  // compile in a void function. A null description becomes an empty string, so the caller's
  // comparison fails visibly.
  EXPECT_NE(nullptr, text);
  std::u16string units = text ? text->Units() : std::u16string();
  if (text)
    CFRelease(text);
  return units;
}

// Empty fixture, so every test here gets the set-up and tear-down of StandInCFTest.
class CFContainers : public StandInCFTest {};

// Each case creates a number from one C type and checks the type the number reports, so aliases
// come back as sized types. For example, kCFNumberCharType with -8 is stored as kCFNumberSInt8Type
// and described as -8.
TEST_F(CFContainers, NumbersKeepTheirCanonicalType) {
  const SInt8 s8 = -8;
  const short sh = 300;
  const int i = -5;
  // 4294967296 is 2 to the 32nd, one above the largest 32-bit unsigned value, so this case only
  // passes if the value is kept as a 64-bit integer.
  const long l = 4294967296L;
  const long long ll = 7;
  const CFIndex index = 9;
  const float f = 3.5f;
  const double d = 0.1;
  // made is the type passed to CFNumberCreate, value points at the input, stored is the type
  // CFNumberGetType must report, and description is the expected text.
  struct Case {
    CFNumberType made;
    const void* value;
    CFNumberType stored;
    std::u16string description;
  };
  const Case cases[] = {
      {kCFNumberSInt8Type, &s8, kCFNumberSInt8Type, u"-8"},
      {kCFNumberCharType, &s8, kCFNumberSInt8Type, u"-8"},
      {kCFNumberShortType, &sh, kCFNumberSInt16Type, u"300"},
      {kCFNumberIntType, &i, kCFNumberSInt32Type, u"-5"},
      {kCFNumberLongType, &l, kCFNumberSInt64Type, u"4294967296"},
      {kCFNumberLongLongType, &ll, kCFNumberSInt64Type, u"7"},
      {kCFNumberCFIndexType, &index, kCFNumberSInt64Type, u"9"},
      {kCFNumberFloatType, &f, kCFNumberFloat32Type, u"3.5"},
      {kCFNumberDoubleType, &d, kCFNumberFloat64Type, u"0.1"},
  };
  for (const Case& c : cases) {
    CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, c.made, c.value);
    // Streaming c.made labels a failure with the case's creation type.
    EXPECT_EQ(c.stored, CFNumberGetType(number)) << c.made;
    // For the double 0.1 the description must read 0.1, not a longer expansion of the binary
    // value.
    EXPECT_EQ(c.description, Describe(number));
    CFRelease(number);
  }
}

// Equality compares numeric values across storage types: int 1 equals double 1.0, while a number
// never equals a string with the same text.
TEST_F(CFContainers, EqualityAndHashFollowTheValue) {
  const int one = 1;
  const double oneReal = 1.0;
  const double half = 0.5;
  CFNumberRef a = CFNumberCreate(kCFAllocatorDefault, kCFNumberIntType, &one);
  CFNumberRef b = CFNumberCreate(kCFAllocatorDefault, kCFNumberDoubleType, &oneReal);
  CFNumberRef c = CFNumberCreate(kCFAllocatorDefault, kCFNumberDoubleType, &half);
  EXPECT_TRUE(CFEqual(a, b));
  // Equal objects must hash equally, or a dictionary keyed by one would not find the other.
  EXPECT_EQ(CFHash(a), CFHash(b));
  EXPECT_FALSE(CFEqual(a, c));
  EXPECT_FALSE(CFEqual(a, CFSTR("1")));
  // A string built at run time must match the compile-time constant both by CFEqual and by hash,
  // which the dictionary lookups by CFSTR keys below depend on.
  CFStringRef copy =
      CFStringCreateWithCString(kCFAllocatorDefault, "Bounds", kCFStringEncodingASCII);
  EXPECT_TRUE(CFEqual(copy, CFSTR("Bounds")));
  EXPECT_EQ(CFHash(copy), CFHash(CFSTR("Bounds")));
  // All four were created here, so each takes exactly one release.
  for (CFTypeRef object : {CFTypeRef(a), CFTypeRef(b), CFTypeRef(c), CFTypeRef(copy)})
    CFRelease(object);
}

TEST_F(CFContainers, BooleansAreConstant) {
  EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
  EXPECT_FALSE(CFBooleanGetValue(kCFBooleanFalse));
  EXPECT_EQ(kCFBooleanTrue, kCFBooleanTrue);
  EXPECT_EQ(CFBooleanGetTypeID(), CFGetTypeID(kCFBooleanFalse));
  // The retain and release cancel out, and the shared constant must still answer the description
  // calls that follow.
  CFRelease(CFRetain(kCFBooleanTrue));
  EXPECT_EQ(u"true", Describe(kCFBooleanTrue));
  EXPECT_EQ(u"false", Describe(kCFBooleanFalse));
}

TEST_F(CFContainers, DataKeepsItsBytes) {
  const UInt8 bytes[] = {0x00, 0x1b, 0xff};
  CFDataRef data = CFDataCreate(kCFAllocatorDefault, bytes, 3);
  ASSERT_EQ(3, CFDataGetLength(data));
  EXPECT_EQ(0xff, CFDataGetBytePtr(data)[2]);
  UInt8 middle = 0;
  // CFRangeMake(1, 1) means start 1, length 1, so exactly one byte, the middle one, is copied into
  // middle.
  CFDataGetBytes(data, CFRangeMake(1, 1), &middle);
  EXPECT_EQ(0x1b, middle);
  // The description prints each byte as two lowercase hex digits between angle brackets.
  EXPECT_EQ(u"<001bff>", Describe(data));
  // Zero length with a null byte pointer is accepted and yields empty data.
  CFDataRef empty = CFDataCreate(kCFAllocatorDefault, nullptr, 0);
  EXPECT_EQ(0, CFDataGetLength(empty));
  EXPECT_FALSE(CFEqual(data, empty));
  CFRelease(data);
  CFRelease(empty);
}

// With kCFTypeArrayCallBacks an array retains each value on insert and releases it on removal. The
// retain counts of a and b are traced through every step below.
TEST_F(CFContainers, ArraysRetainTheirValuesAndCopy) {
  CFStringRef a = CFStringCreateWithCString(kCFAllocatorDefault, "a", kCFStringEncodingASCII);
  CFStringRef b = CFStringCreateWithCString(kCFAllocatorDefault, "b", kCFStringEncodingASCII);
  const void* values[] = {a, b};
  CFArrayRef fixed = CFArrayCreate(kCFAllocatorDefault, values, 2, &kCFTypeArrayCallBacks);
  // a starts at 1 from its creation, and fixed retains it to 2.
  EXPECT_EQ(2, CFGetRetainCount(a));
  EXPECT_EQ(2, CFArrayGetCount(fixed));
  EXPECT_EQ(b, CFArrayGetValueAtIndex(fixed, 1));
  EXPECT_EQ(u"(a, b)", Describe(fixed));

  CFMutableArrayRef copy = CFArrayCreateMutableCopy(kCFAllocatorDefault, 0, fixed);
  // The mutable copy retains each element again, so a goes to 3.
  EXPECT_EQ(3, CFGetRetainCount(a));
  EXPECT_TRUE(CFEqual(fixed, copy));
  // Set-at-index retains the new value and releases the old one.
  CFArraySetValueAtIndex(copy, 0, b);
  // a drops back to 2 (its creation plus fixed). b reaches 4: its creation, fixed, and the copy at
  // indexes 0 and 1.
  EXPECT_EQ(2, CFGetRetainCount(a));
  EXPECT_EQ(4, CFGetRetainCount(b));
  EXPECT_FALSE(CFEqual(fixed, copy));
  // Setting the value already there keeps it alive.
  CFArraySetValueAtIndex(copy, 1, b);
  // The count is unchanged because the set's retain and release of the same object balance.
  EXPECT_EQ(4, CFGetRetainCount(b));
  // At the count, set appends.
  CFArraySetValueAtIndex(copy, 2, a);
  // Insert shifts the existing values right, so the copy now holds a, b, b, a.
  CFArrayInsertValueAtIndex(copy, 0, a);
  EXPECT_EQ(u"(a, b, b, a)", Describe(copy));
  // The search compares with CFEqual, so the constant CFSTR("b") finds the run-time b, first at
  // index 1.
  EXPECT_EQ(1, CFArrayGetFirstIndexOfValue(copy, CFRangeMake(0, 4), CFSTR("b")));
  // The range covers only index 0, which holds a.
  EXPECT_TRUE(CFArrayContainsValue(copy, CFRangeMake(0, 1), CFSTR("a")));
  CFArrayRemoveValueAtIndex(copy, 0);
  EXPECT_EQ(3, CFArrayGetCount(copy));
  CFArrayRemoveAllValues(copy);
  EXPECT_EQ(0, CFArrayGetCount(copy));
  // Removing everything released the copy's references, leaving a with only its creation and
  // fixed.
  EXPECT_EQ(2, CFGetRetainCount(a));

  // Only equality with fixed is checked, not whether a copy of an immutable array is a distinct
  // object.
  CFArrayRef frozen = CFArrayCreateCopy(kCFAllocatorDefault, fixed);
  EXPECT_TRUE(CFEqual(frozen, fixed));
  // Each of these references was taken in this test, so each is released once.
  for (CFTypeRef object :
       {CFTypeRef(fixed), CFTypeRef(copy), CFTypeRef(frozen), CFTypeRef(a), CFTypeRef(b)})
    CFRelease(object);
}

// A null callbacks pointer makes the array store raw pointers without retaining them, so plain int
// addresses can go in. The ints are static so that they outlive the array.
TEST_F(CFContainers, ArraysWithoutCallBacksKeepPlainPointers) {
  static int first = 1;
  static int second = 2;
  // The death test below shows that appending past the given capacity aborts, so exactly two
  // appends fit here.
  CFMutableArrayRef array = CFArrayCreateMutable(kCFAllocatorDefault, 2, nullptr);
  CFArrayAppendValue(array, &first);
  CFArrayAppendValue(array, &second);
  EXPECT_EQ(&second, CFArrayGetValueAtIndex(array, 1));
  const void* both[2] = {};
  // Copies the pointers at indexes 0 and 1 into both, which must have room for two.
  CFArrayGetValues(array, CFRangeMake(0, 2), both);
  EXPECT_EQ(&first, both[0]);
  CFRelease(array);
}

// Dictionaries find keys by CFEqual and hash rather than by pointer identity. The retain count of
// number is traced through the copies.
TEST_F(CFContainers, DictionariesFindKeysByValueAndCopy) {
  CFStringRef key =
      CFStringCreateWithCString(kCFAllocatorDefault, "Window", kCFStringEncodingASCII);
  const int seven = 7;
  CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberIntType, &seven);
  // kCFCopyStringDictionaryKeyCallBacks copies string keys on insert, so the count of key is not
  // checked; values are retained.
  CFMutableDictionaryRef dict =
      CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFCopyStringDictionaryKeyCallBacks,
                                &kCFTypeDictionaryValueCallBacks);
  CFDictionarySetValue(dict, key, number);
  CFDictionaryAddValue(dict, CFSTR("Window"), kCFBooleanTrue);  // present: unchanged
  CFDictionarySetValue(dict, CFSTR("Open"), kCFBooleanFalse);
  EXPECT_EQ(2, CFDictionaryGetCount(dict));
  // number is at 2: one from its creation plus one held by dict.
  EXPECT_EQ(2, CFGetRetainCount(number));
  // Found by an equal key, not only by the same object.
  EXPECT_EQ(number, CFDictionaryGetValue(dict, CFSTR("Window")));
  const void* value = nullptr;
  EXPECT_FALSE(CFDictionaryGetValueIfPresent(dict, CFSTR("Missing"), &value));
  EXPECT_EQ(nullptr, CFDictionaryGetValue(dict, CFSTR("Missing")));
  EXPECT_TRUE(CFDictionaryContainsKey(dict, CFSTR("Open")));
  // The expected text lists Window before Open, the order in which they were set.
  EXPECT_EQ(u"{Window = 7; Open = false; }", Describe(dict));

  const void* keys[2] = {};
  const void* values[2] = {};
  // Both arrays need room for every entry. Their order matches the description, so index 0 is
  // Window and index 1 is Open.
  CFDictionaryGetKeysAndValues(dict, keys, values);
  EXPECT_TRUE(CFEqual(static_cast<CFTypeRef>(keys[0]), CFSTR("Window")));
  EXPECT_EQ(kCFBooleanFalse, values[1]);

  CFDictionaryRef frozen = CFDictionaryCreateCopy(kCFAllocatorDefault, dict);
  // frozen retained number (count 3), and the mutable copy retained it again (count 4).
  CFMutableDictionaryRef copy = CFDictionaryCreateMutableCopy(kCFAllocatorDefault, 0, frozen);
  EXPECT_TRUE(CFEqual(frozen, copy));
  // Replacing Window in copy releases copy's reference to number, bringing it back to 3: its
  // creation plus the two named below.
  CFDictionarySetValue(copy, CFSTR("Window"), kCFBooleanTrue);
  EXPECT_EQ(3, CFGetRetainCount(number));  // dict and frozen
  EXPECT_FALSE(CFEqual(frozen, copy));
  CFDictionaryRemoveValue(copy, CFSTR("Open"));
  // Removing an absent key does nothing, leaving only Window.
  CFDictionaryRemoveValue(copy, CFSTR("Missing"));
  EXPECT_EQ(1, CFDictionaryGetCount(copy));
  CFDictionaryRemoveAllValues(copy);
  EXPECT_EQ(0, CFDictionaryGetCount(copy));

  // Two equal keys in one creation call: the later pair wins, so the count is 1 and the value is
  // false.
  const void* pairKeys[] = {CFSTR("a"), CFSTR("a")};
  const void* pairValues[] = {kCFBooleanTrue, kCFBooleanFalse};
  CFDictionaryRef repeated =
      CFDictionaryCreate(kCFAllocatorDefault, pairKeys, pairValues, 2,
                         &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  EXPECT_EQ(1, CFDictionaryGetCount(repeated));
  EXPECT_EQ(kCFBooleanFalse, CFDictionaryGetValue(repeated, CFSTR("a")));
  for (CFTypeRef object : {CFTypeRef(dict), CFTypeRef(frozen), CFTypeRef(copy), CFTypeRef(repeated),
                           CFTypeRef(key), CFTypeRef(number)})
    CFRelease(object);
}

// StandIn_CFFailNext arms one call name to return null the next time it runs. All six are armed
// together and each then fails once.
TEST_F(CFContainers, CreationsFailWhenTold) {
  const char* const calls[] = {"CFArrayCreate", "CFArrayCreateMutable", "CFDictionaryCreateMutable",
                               "CFDataCreate",  "CFNumberCreate",       "CFCopyDescription"};
  for (const char* call : calls)
    StandIn_CFFailNext(call);
  EXPECT_EQ(nullptr, CFArrayCreate(kCFAllocatorDefault, nullptr, 0, &kCFTypeArrayCallBacks));
  EXPECT_EQ(nullptr, CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
  EXPECT_EQ(nullptr, CFDictionaryCreateMutable(kCFAllocatorDefault, 0, nullptr, nullptr));
  EXPECT_EQ(nullptr, CFDataCreate(kCFAllocatorDefault, nullptr, 0));
  const int one = 1;
  EXPECT_EQ(nullptr, CFNumberCreate(kCFAllocatorDefault, kCFNumberIntType, &one));
  EXPECT_EQ(nullptr, CFCopyDescription(kCFBooleanTrue));
  // A failed call is still counted, so each name shows one call.
  for (const char* call : calls)
    EXPECT_EQ(1, StandIn_CFCallCount(call)) << call;
  // Only the next call fails.
  CFArrayRef array = CFArrayCreate(kCFAllocatorDefault, nullptr, 0, &kCFTypeArrayCallBacks);
  ASSERT_NE(nullptr, array);
  CFRelease(array);
}

using CFContainersDeathTest = CFContainers;

// The DeathTest suffix makes gtest run these tests before the others. Each EXPECT_DEATH runs its
// statement in a child process, so the objects made here stay intact and are released at the end.
TEST_F(CFContainersDeathTest, MisuseAbortsWithAMessage) {
  const void* values[] = {kCFBooleanTrue};
  CFArrayRef array = CFArrayCreate(kCFAllocatorDefault, values, 1, &kCFTypeArrayCallBacks);
  CFDictionaryRef dict =
      CFDictionaryCreate(kCFAllocatorDefault, nullptr, nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                         &kCFTypeDictionaryValueCallBacks);
  CFMutableArrayRef small = CFArrayCreateMutable(kCFAllocatorDefault, 1, &kCFTypeArrayCallBacks);
  CFArrayAppendValue(small, kCFBooleanTrue);
  // The cast only gets past the compiler. Writing to an array that was created immutable must
  // abort with a message matching the pattern.
  EXPECT_DEATH(CFArraySetValueAtIndex(const_cast<CFMutableArrayRef>(array), 0, kCFBooleanFalse),
               "immutable CFArray");
  EXPECT_DEATH(
      CFDictionarySetValue(const_cast<CFMutableDictionaryRef>(dict), CFSTR("k"), kCFBooleanFalse),
      "immutable CFDictionary");
  // Index 1 of a one-element array.
  EXPECT_DEATH(CFArrayGetValueAtIndex(array, 1), "out of bounds");
  // small was created with capacity 1 and already holds one value.
  EXPECT_DEATH(CFArrayAppendValue(small, kCFBooleanTrue), "capacity");
  // The second argument is a regular expression, hence the escaped parentheses.
  EXPECT_DEATH(CFRelease(nullptr), "CFRelease\\(NULL\\)");
  // Naming a call that has no failure path aborts instead of silently arming nothing.
  EXPECT_DEATH(StandIn_CFFailNext("CFArrayGetCount"), "cannot fail");
  CFRelease(array);
  CFRelease(dict);
  CFRelease(small);
}

}  // namespace
