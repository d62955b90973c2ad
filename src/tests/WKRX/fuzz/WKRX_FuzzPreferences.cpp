// winprefs: the preferences key filled with random and mutated values (wrong types and sizes,
// numbers out of range, huge and broken texts, values and the key itself missing), then read.
// Each value must come out as the stored one when well formed and as its default otherwise, every
// preference in range; saving and reading again must give the same values and the same bytes.
#include "fuzz/WKRX_FuzzDriver.h"

#include "IMPN/IMPN_Preferences.h"
#include "WKRX/WKRX_Preferences.h"

#include <windows.h>

#include <cstring>
#include <map>

namespace {

using Bytes = std::vector<std::uint8_t>;

// How a preference's stored bytes are judged. A Color is taken whenever it is binary and of its
// size. A ColorWithAlpha also needs its fourth byte at most 100. A Flag is read from its one byte
// as 0 or 1. A Number is a 32-bit integer that must lie in [0, largest].
enum class PrefKind {
  Color,
  ColorWithAlpha,
  Flag,
  Number
};

// The stored form of one preference, as written by the program: a binary value of its size.
struct PrefSpec {
  // The bare name; the value in the key carries the prefix that ValueName adds.
  const wchar_t* name;
  PrefKind kind;
  // The program's own static variable, read and overwritten raw, size bytes at a time.
  void* target;
  std::size_t size;
  // Used only by Number: the highest value a read may keep; 0 for the other kinds.
  std::int32_t largest;
};

// The order matters: Iterate indexes m_Defaults, the expected bytes and the saved values by the
// position in this list. Colours take 3 bytes, colours with alpha 4, flags 1, and numbers 4 for an
// int32.
std::vector<PrefSpec> PrefSpecs() {
  using P = IMPN_Preferences;
  using K = PrefKind;
  return {
      {L"PageEdgeColor", K::Color, &P::sm_PageEdgeColor, 3, 0},
      {L"BleedEdgeColor", K::Color, &P::sm_BleedEdgeColor, 3, 0},
      {L"PressSheetEdgeColor", K::Color, &P::sm_PressSheetEdgeColor, 3, 0},
      {L"TypeSafetyEdgeColor", K::Color, &P::sm_TypeSafetyEdgeColor, 3, 0},
      {L"ShowImpositionOnOpen", K::Flag, &P::sm_ShowImpositionOnOpen, 1, 0},
      {L"DefaultSpotColor", K::Color, &P::sm_DefaultSpotColor, 3, 0},
      {L"DefaultSurfaceColor", K::Color, &P::sm_DefaultSurfaceColor, 3, 0},
      {L"GuideLineColor", K::Color, &P::sm_GuideLineColor, 3, 0},
      {L"NavigationFrame", K::ColorWithAlpha, &P::sm_NavigationFrame, 4, 0},
      {L"NavigationScreen", K::ColorWithAlpha, &P::sm_NavigationScreen, 4, 0},
      {L"ZoomToFitWindowOnOpen", K::Flag, &P::sm_ZoomToFitWindowOnOpen, 1, 0},
      {L"RotateUprightOnOpen", K::Flag, &P::sm_RotateUprightOnOpen, 1, 0},
      {L"PreferredLinearUnits", K::Number, &P::sm_PreferredLinearUnits, 4, 4},
      {L"LinearUnitPrecision", K::Number, &P::sm_LinearUnitPrecision, 4, 6},
      {L"AngularUnitPrecision", K::Number, &P::sm_AngularUnitPrecision, 4, 6},
      {L"ShowTileBoundaries", K::Flag, &WKRX_Preferences::sm_ShowTileBoundaries, 1, 0},
  };
}

// The one text preference, stored as a string and checked apart from the binary ones.
constexpr const wchar_t* kFolderName = L"PreviousFolderPath";
// Counted in characters, without the terminating zero; FolderTaken allows one unit more for it.
constexpr std::size_t kLongestFolder = WKRX_Preferences::kMaxFolderPathLength;

// For example, "PageEdgeColor" becomes "WKRX_PageEdgeColor". ReadAll keeps only names with this
// prefix, so the strangers drop out.
std::wstring ValueName(const wchar_t* name) {
  return std::wstring(L"WKRX_") + name;
}

// Copies the variable's size bytes, so values are compared byte for byte whatever their type.
Bytes Raw(const void* target, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(target);
  return Bytes(bytes, bytes + size);
}

// A value as the store holds it.
struct Stored {
  DWORD type = REG_NONE;
  Bytes bytes;

  bool operator==(const Stored& other) const { return type == other.type && bytes == other.bytes; }
};

// Creates the key, or opens it if it exists. Get gives null when that fails, which Iterate checks
// before writing.
class KeyHolder {
public:
  explicit KeyHolder(const std::wstring& path, REGSAM access) {
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, access, nullptr, &m_Key,
                        nullptr) != ERROR_SUCCESS)
      m_Key = nullptr;
  }
  ~KeyHolder() {
    if (m_Key != nullptr)
      RegCloseKey(m_Key);
  }
  KeyHolder(const KeyHolder&) = delete;
  KeyHolder& operator=(const KeyHolder&) = delete;
  HKEY Get() const { return m_Key; }

private:
  HKEY m_Key = nullptr;
};

class PreferencesFuzz : public WKRX_FuzzTarget {
public:
  // The process id in the path gives each run a scratch key of its own. The defaults are captured
  // after SetToDefaultValues, so a rejected value must read back as exactly these bytes.
  PreferencesFuzz()
      : m_Path(L"Software\\Nolt\\WKRX winfuzz " + std::to_wstring(GetCurrentProcessId())),
        m_Specs(PrefSpecs()) {
    WKRX_Preferences::SetRegistryKeyPath(m_Path);
    WKRX_Preferences::SetToDefaultValues();
    for (const PrefSpec& spec : m_Specs)
      m_Defaults.push_back(Raw(spec.target, spec.size));
  }
  // Leaves no scratch key behind and clears the program's key path.
  ~PreferencesFuzz() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, m_Path.c_str());
    WKRX_Preferences::SetRegistryKeyPath(std::wstring());
  }

  void Iterate(WKRX_FuzzRandom& random) override {
    // Each iteration starts with no key at all. One time in 16 it stays absent, and then every
    // preference must read as its default.
    RegDeleteTreeW(HKEY_CURRENT_USER, m_Path.c_str());
    // A default is replaced only when Taken accepts what the store holds.
    std::vector<Bytes> expected = m_Defaults;
    std::wstring expectedFolder;
    if (!random.OneIn(16)) {
      const KeyHolder key(m_Path, KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_QUERY_VALUE);
      WKRX_FUZZ_CHECK(key.Get() != nullptr, "the scratch key cannot be made");
      for (std::size_t i = 0; i < m_Specs.size(); ++i) {
        Stored value;
        // A false draw leaves the value absent, so the default stays expected.
        if (!DrawBinary(random, m_Specs[i], value))
          continue;
        // Put rewrites value as the store holds it, so Taken judges the stored form and not the
        // drawn one.
        Put(key.Get(), ValueName(m_Specs[i].name), value);
        if (Taken(m_Specs[i], value))
          expected[i] = Expected(m_Specs[i], value.bytes);
      }
      Stored folder;
      m_FolderDrawn = "none";
      if (DrawFolder(random, folder)) {
        // Kept only for the failure message of the folder check.
        m_FolderDrawn = "type " + std::to_string(folder.type) + ", " +
                        std::to_string(folder.bytes.size()) + " bytes";
        Put(key.Get(), ValueName(kFolderName), folder);
        if (FolderTaken(folder))
          expectedFolder = FolderText(folder.bytes);
      }
      // Strangers: other names, and a subkey named as a value.
      for (std::size_t extra = random.Below(3); extra > 0; --extra) {
        // Types 0 to 11 under four possible names; a repeated name overwrites the earlier value.
        // None may change what is read.
        Stored stranger{static_cast<DWORD>(random.Below(12)), random.Bytes(random.Size(64))};
        Put(key.Get(), L"Stranger" + std::to_wstring(random.Below(4)), stranger);
      }
      // A subkey bearing a preference's value name must leave the reading of that value as
      // expected.
      if (random.OneIn(8)) {
        HKEY sub = nullptr;
        const std::wstring subName = ValueName(random.Pick(m_Specs).name);
        if (RegCreateKeyExW(key.Get(), subName.c_str(), 0, nullptr, 0, KEY_READ, nullptr, &sub,
                            nullptr) == ERROR_SUCCESS)
          RegCloseKey(sub);
      }
    }

    // Scrambling first means a variable left over from the last iteration cannot pass for a
    // correct read.
    Scramble(random);
    WKRX_Preferences::LoadPreferences();
    CheckInRange();
    for (std::size_t i = 0; i < m_Specs.size(); ++i)
      WKRX_FUZZ_CHECK(Raw(m_Specs[i].target, m_Specs[i].size) == expected[i],
                      "read " + WKRX_FuzzPrintable(m_Specs[i].name) +
                          " is neither the stored value nor the default");
    WKRX_FUZZ_CHECK(WKRX_Preferences::sm_PreviousFolderPath == expectedFolder,
                    "read folder path \"" +
                        WKRX_FuzzPrintable(WKRX_Preferences::sm_PreviousFolderPath) +
                        "\" is not the expected \"" + WKRX_FuzzPrintable(expectedFolder) +
                        "\" (stored: " + m_FolderDrawn + ")");

    // Saved, read back and saved again: the same values, the same bytes.
    WKRX_Preferences::SavePreferences();
    // One value for each spec plus the folder path. The strangers are filtered out by their
    // prefix, and a subkey is no value.
    const std::map<std::wstring, Stored> saved = ReadAll();
    WKRX_FUZZ_CHECK(saved.size() == m_Specs.size() + 1, "a save left out a value");
    for (const PrefSpec& spec : m_Specs) {
      const auto found = saved.find(ValueName(spec.name));
      WKRX_FUZZ_CHECK(found != saved.end() && found->second.type == REG_BINARY &&
                          found->second.bytes.size() == spec.size,
                      "saved " + WKRX_FuzzPrintable(spec.name) + " has the wrong type or size");
    }
    // The values of the first read, which the second read, after another scramble, must give back
    // unchanged.
    std::vector<Bytes> before;
    for (const PrefSpec& spec : m_Specs)
      before.push_back(Raw(spec.target, spec.size));
    const std::wstring folderBefore = WKRX_Preferences::sm_PreviousFolderPath;
    Scramble(random);
    WKRX_Preferences::LoadPreferences();
    CheckInRange();
    for (std::size_t i = 0; i < m_Specs.size(); ++i)
      WKRX_FUZZ_CHECK(Raw(m_Specs[i].target, m_Specs[i].size) == before[i],
                      WKRX_FuzzPrintable(m_Specs[i].name) + " changed over a save and a read");
    WKRX_FUZZ_CHECK(WKRX_Preferences::sm_PreviousFolderPath == folderBefore,
                    "the folder path changed over a save and a read");
    // The first save is compared with a second save made after a round trip, so formatting must be
    // stable.
    WKRX_Preferences::SavePreferences();
    WKRX_FUZZ_CHECK(ReadAll() == saved, "a second save wrote other bytes");
    ++m_Checked;
  }

  std::string Summary() const override {
    return std::to_string(m_Checked) + " keys read, saved and read again";
  }

private:
  // Every preference within what the program may use, whatever the store held.
  void CheckInRange() const {
    using P = IMPN_Preferences;
    // These bounds are the largest fields of PrefSpecs: 4, 6 and 6.
    WKRX_FUZZ_CHECK(P::sm_PreferredLinearUnits >= 0 && P::sm_PreferredLinearUnits <= 4,
                    "linear units out of range");
    WKRX_FUZZ_CHECK(P::sm_LinearUnitPrecision >= 0 && P::sm_LinearUnitPrecision <= 6,
                    "linear precision out of range");
    WKRX_FUZZ_CHECK(P::sm_AngularUnitPrecision >= 0 && P::sm_AngularUnitPrecision <= 6,
                    "angular precision out of range");
    // The same bound of 100 that Taken applies to the fourth byte.
    WKRX_FUZZ_CHECK(P::sm_NavigationFrame.alpha <= 100 && P::sm_NavigationScreen.alpha <= 100,
                    "a navigation percentage out of range");
    for (const PrefSpec& spec : m_Specs)
      if (spec.kind == PrefKind::Flag)
        WKRX_FUZZ_CHECK(*static_cast<const std::uint8_t*>(spec.target) <= 1,
                        WKRX_FuzzPrintable(spec.name) + " is no true bool");
    const std::wstring& folder = WKRX_Preferences::sm_PreviousFolderPath;
    WKRX_FUZZ_CHECK(folder.size() <= kLongestFolder, "the folder path is too long");
    WKRX_FUZZ_CHECK(folder.find(L'\0') == std::wstring::npos, "the folder path holds a zero");
  }

  // Values away from anything a read should keep.
  void Scramble(WKRX_FuzzRandom& random) const {
    for (const PrefSpec& spec : m_Specs) {
      Bytes bytes = random.Bytes(spec.size);
      // Keeps the byte at 0 or 1, the only bytes a bool may hold.
      if (spec.kind == PrefKind::Flag)
        bytes[0] &= 1;
      std::memcpy(spec.target, bytes.data(), spec.size);
    }
    WKRX_Preferences::sm_PreviousFolderPath = L"scrambled";
  }

  // A value for spec, or false for none.
  static bool DrawBinary(WKRX_FuzzRandom& random, const PrefSpec& spec, Stored& value) {
    // Five cases, each one time in five: absent, well formed with random bytes, well formed at an
    // edge, edge bytes under another type or resized, or anything at all.
    switch (random.Below(5)) {
      case 0:
        return false;
      case 1:  // well formed, any bytes
        value = {REG_BINARY, random.Bytes(spec.size)};
        return true;
      case 2:  // well formed, at an edge
        value = {REG_BINARY, EdgeBytes(random, spec)};
        return true;
      case 3: {  // the right bytes under another type, or cut or lengthened
        value = {REG_BINARY, EdgeBytes(random, spec)};
        if (random.OneIn(2))
          value.type = static_cast<DWORD>(random.Below(12));
        else
          random.Mutate(value.bytes, 64);
        return true;
      }
      default: {  // anything, huge now and then
        value.type = static_cast<DWORD>(random.OneIn(8) ? random.Next() : random.Below(12));
        value.bytes =
            random.Bytes(random.OneIn(32) ? 64 * 1024 + random.Below(4096) : random.Size(16));
        return true;
      }
    }
  }

  static Bytes EdgeBytes(WKRX_FuzzRandom& random, const PrefSpec& spec) {
    // A Color keeps these random bytes, since every colour of the right size is taken.
    Bytes bytes = random.Bytes(spec.size);
    switch (spec.kind) {
      case PrefKind::Flag:
        bytes[0] = random.Pick(std::vector<std::uint8_t>{0, 1, 2, 0x80, 0xFF});
        break;
      case PrefKind::ColorWithAlpha:
        // Either side of the limit: 99 and 100 are taken, 101 is not.
        bytes[3] = random.Pick(std::vector<std::uint8_t>{0, 99, 100, 101, 0x80, 0xFF});
        break;
      case PrefKind::Number: {
        // For PreferredLinearUnits (largest 4), for example: 3 and 4 are taken, while 5, -1,
        // INT32_MIN and 0x100 fall back to the default.
        const std::vector<std::int32_t> edges = {
            0,  1,         spec.largest - 1, spec.largest, spec.largest + 1,
            -1, INT32_MIN, INT32_MAX,        0x100,        0x1000000};
        const std::int32_t number = random.Pick(edges);
        std::memcpy(bytes.data(), &number, sizeof(number));
        break;
      }
      case PrefKind::Color:
        break;
    }
    return bytes;
  }

  // For example, a 4-byte NavigationFrame ending in 101 is rejected, so its default stays
  // expected.
  static bool Taken(const PrefSpec& spec, const Stored& value) {
    if (value.type != REG_BINARY || value.bytes.size() != spec.size)
      return false;
    if (spec.kind == PrefKind::ColorWithAlpha)
      return value.bytes[3] <= 100;
    if (spec.kind == PrefKind::Number) {
      std::int32_t number = 0;
      std::memcpy(&number, value.bytes.data(), sizeof(number));
      return number >= 0 && number <= spec.largest;
    }
    return true;
  }

  // Any nonzero flag byte reads as true: a stored 0x80 is expected as {1}. Other kinds come back
  // exactly as stored.
  static Bytes Expected(const PrefSpec& spec, const Bytes& stored) {
    if (spec.kind == PrefKind::Flag)
      return Bytes{static_cast<std::uint8_t>(stored[0] != 0 ? 1 : 0)};
    return stored;
  }

  static bool DrawFolder(WKRX_FuzzRandom& random, Stored& value) {
    if (random.OneIn(5))
      return false;
    std::wstring text;
    // One time in four near the limit (kLongestFolder - 2 to + 2), rarely 20000 to 39999
    // characters, otherwise mostly short.
    const std::size_t length = random.OneIn(4)    ? kLongestFolder - 2 + random.Below(5)
                               : random.OneIn(16) ? 20000 + random.Below(20000)
                                                  : random.Size(300);
    for (std::size_t i = 0; i < length; ++i) {
      // One unit in ten is any 16-bit value, one in ten a backslash or, now and then, an embedded
      // zero, and the rest are letters.
      switch (random.Below(10)) {
        case 0:
          text += static_cast<wchar_t>(random.Next());  // surrogates and all
          break;
        case 1:
          text += random.OneIn(8) ? L'\0' : L'\\';
          break;
        default:
          text += static_cast<wchar_t>(L'a' + random.Below(26));
          break;
      }
    }
    // Five times in six the bytes include the terminating zero.
    const bool terminated = !random.OneIn(6);
    const auto* begin = reinterpret_cast<const std::uint8_t*>(text.c_str());
    value.bytes.assign(begin, begin + (text.size() + (terminated ? 1 : 0)) * sizeof(wchar_t));
    value.type = REG_SZ;
    // One time in eight each: another type, a mutation, or one byte fewer.
    switch (random.Below(8)) {
      case 0:
        value.type = random.Pick(
            std::vector<DWORD>{REG_EXPAND_SZ, REG_MULTI_SZ, REG_BINARY, REG_DWORD, REG_NONE});
        break;
      case 1:
        random.Mutate(value.bytes, 100000);
        break;
      case 2:
        if (!value.bytes.empty())
          value.bytes.pop_back();  // an odd size
        break;
      default:
        break;
    }
    return true;
  }

  // Only a text of whole units that ends in its zero and fits the program's buffer.
  static bool FolderTaken(const Stored& value) {
    // Embedded zeros still pass here; FolderText cuts the text at the first one.
    const std::size_t units = value.bytes.size() / sizeof(wchar_t);
    if (value.type != REG_SZ || value.bytes.size() % sizeof(wchar_t) != 0 || units == 0 ||
        units > kLongestFolder + 1)
      return false;
    // Both bytes of the last unit must be zero.
    return value.bytes[value.bytes.size() - 1] == 0 && value.bytes[value.bytes.size() - 2] == 0;
  }

  static std::wstring FolderText(const Bytes& bytes) {
    // For example, the units a, b, 0, c, 0 give "ab".
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(&text[0], bytes.data(), text.size() * sizeof(wchar_t));
    return text.substr(0, text.find(L'\0'));
  }

  // Stores value and makes it what the store holds: the system counts a text's terminating zero
  // in when it lies just past the given size.
  static void Put(HKEY key, const std::wstring& fullName, Stored& value) {
    // The 64 KiB of room above the written size lets the read-back hold a value even when the
    // store adds a terminating zero.
    RegSetValueExW(key, fullName.c_str(), 0, value.type, value.bytes.data(),
                   static_cast<DWORD>(value.bytes.size()));
    value.bytes.resize(value.bytes.size() + 64 * 1024);
    DWORD size = static_cast<DWORD>(value.bytes.size());
    if (RegQueryValueExW(key, fullName.c_str(), nullptr, &value.type, value.bytes.data(), &size) !=
        ERROR_SUCCESS)
      WKRX_FuzzFail(__FILE__, __LINE__, "a stored value cannot be read back");
    // Trimmed to the size the store reports.
    value.bytes.resize(size);
  }

  // Gives an empty map when the key is missing. Enumeration stops at the first call that does not
  // succeed.
  std::map<std::wstring, Stored> ReadAll() const {
    std::map<std::wstring, Stored> values;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, m_Path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
      return values;
    for (DWORD index = 0;; ++index) {
      wchar_t name[256];
      DWORD nameLength = 256;
      Stored value;
      value.bytes.resize(256 * 1024);
      DWORD size = static_cast<DWORD>(value.bytes.size());
      if (RegEnumValueW(key, index, name, &nameLength, nullptr, &value.type, value.bytes.data(),
                        &size) != ERROR_SUCCESS)
        break;
      value.bytes.resize(size);
      // Only the program's values; the strangers are left out.
      if (std::wstring(name).rfind(L"WKRX_", 0) == 0)
        values[name] = value;
    }
    RegCloseKey(key);
    return values;
  }

  // The scratch key under HKEY_CURRENT_USER, unique to this process.
  std::wstring m_Path;
  std::vector<PrefSpec> m_Specs;
  // The bytes of each preference after SetToDefaultValues, in the order of m_Specs.
  std::vector<Bytes> m_Defaults;
  std::uint64_t m_Checked = 0;
  // Describes the folder value stored in the current iteration, for the failure message.
  std::string m_FolderDrawn;
};

}  // namespace

// Constructing the target points the program at the scratch key and records the defaults.
std::unique_ptr<WKRX_FuzzTarget> WKRX_MakePreferencesFuzz() {
  return std::make_unique<PreferencesFuzz>();
}
