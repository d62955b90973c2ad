// What the hand-over and drop loops share: the system's answers taken over (a counter of the
// loop's own, no keys held, pauses skipped), message boxes recorded and answered, preferences in
// a key of the run's own, and a folder of preview files and of paths that name no preview file.
#pragma once

#include "fuzz/WKRX_FuzzDriver.h"
#include "support/WKRX_ShellTest.h"

#include <memory>
#include <string>
#include <vector>

class WKRX_FuzzShell {
public:
  WKRX_FuzzShell()
      : m_KeyPath(L"Software\\Nolt\\WKRX winfuzz shell " + std::to_wstring(GetCurrentProcessId())) {
    WKRX_System system = WKRX_System::Native();
    system.asyncKeyState = [](int) -> SHORT { return 0; };
    system.keyState = [](int) -> SHORT { return 0; };
    system.tickCount = [this] { return m_Tick; };
    system.commandLine = [] { return GLIB_WString(L"HalvorenKRX.exe"); };
    system.sleep = [](DWORD) {};
    m_Scope = std::make_unique<WKRX_SystemScope>(system);
    WKRX_Preferences::SetRegistryKeyPath(m_KeyPath);
    m_Long = std::make_unique<WKRX_LongFolder>(m_Folder.Path());
    SetCurrentDirectoryW(m_Folder.Path().c_str());
  }
  ~WKRX_FuzzShell() {
    SetCurrentDirectoryW(L"C:\\");
    m_Boxes.reset();
    m_Long.reset();
    WKRX_Preferences::SetRegistryKeyPath(GLIB_WString());
    RegDeleteTreeW(HKEY_CURRENT_USER, m_KeyPath.c_str());
  }
  WKRX_FuzzShell(const WKRX_FuzzShell&) = delete;
  WKRX_FuzzShell& operator=(const WKRX_FuzzShell&) = delete;

  // Boxes are counted afresh from here on.
  void ResetBoxes() {
    m_Boxes.reset();
    m_Boxes = std::make_unique<WKRX_MessageBoxRecorder>();
  }
  const std::vector<WKRX_MessageBoxCall>& Boxes() const { return m_Boxes->Calls(); }

  // The files the boxes about invalid preview files report, summed.
  std::size_t ReportedInvalid() const {
    std::size_t count = 0;
    for (const WKRX_MessageBoxCall& box : Boxes()) {
      if (box.caption.find(L"Invalid Preview Files") == GLIB_WString::npos)
        continue;
      if (box.text.rfind(L"One file", 0) == 0)
        count += 1;
      else
        count += static_cast<std::size_t>(std::wcstoul(box.text.c_str(), nullptr, 10));
    }
    return count;
  }

  WKRX_TestFolder& Folder() { return m_Folder; }
  WKRX_LongFolder& Long() { return *m_Long; }
  DWORD m_Tick = 1000;

private:
  std::wstring m_KeyPath;
  std::unique_ptr<WKRX_SystemScope> m_Scope;
  std::unique_ptr<WKRX_MessageBoxRecorder> m_Boxes = std::make_unique<WKRX_MessageBoxRecorder>();
  WKRX_TestFolder m_Folder;
  std::unique_ptr<WKRX_LongFolder> m_Long;
};

// One path handed to the program, and whether it must open, must be refused, or may go either
// way (forms whose reading the file system decides, such as a trailing dot).
struct WKRX_FuzzPath {
  enum class Kind {
    Valid,
    Invalid,
    Either
  };
  std::wstring path;
  Kind kind;
  // Valid paths: which of the valid files it names.
  int file = -1;
};

// Paths of every sort in folder: the valid files given (full paths), and paths to missing files,
// files that are no preview files, folders, devices, very long names, wildcards, empty texts,
// control characters and broken UTF-16.
inline WKRX_FuzzPath WKRX_DrawInvalidPath(WKRX_FuzzRandom& random, const std::wstring& folder) {
  using Kind = WKRX_FuzzPath::Kind;
  const std::wstring bare = folder.substr(0, folder.size() - 1);
  switch (random.Below(22)) {
    case 0:
      return {folder + L"missing.krx", Kind::Invalid};
    case 1:
      return {L"C:\\nowhere\\at\\all.tif", Kind::Invalid};
    case 2:
      return {folder + L"junk.krx", Kind::Invalid};
    case 3:
      return {folder + L"letter.doc", Kind::Invalid};
    case 4:
      return {random.OneIn(2) ? folder : bare, Kind::Invalid};
    case 5:
      return {folder + L"folder.krx", Kind::Invalid};
    case 6:
      return {random.Pick(std::vector<std::wstring>{L"NUL", L"NUL.krx", L"CON.krx", L"AUX.tif",
                                                    L"COM1.krx", L"LPT1.prv", L"CONIN$"}),
              Kind::Invalid};
    case 7:
      return {folder + random.Pick(std::vector<std::wstring>{L"NUL.krx", L"CON.tif", L"COM9.PRV"}),
              Kind::Invalid};
    case 8:
      return {random.Pick(std::vector<std::wstring>{L"\\\\.\\NUL", L"\\\\.\\pipe\\winfuzz.krx",
                                                    L"\\\\?\\GLOBALROOT\\none.krx",
                                                    L"\\\\.\\PhysicalDrive0"}),
              Kind::Invalid};
    case 9:
      return {folder + std::wstring(255 + random.Below(200), L'n') + L".krx", Kind::Invalid};
    case 10:
      return {folder + std::wstring(2000 + random.Below(40000), L'd') + L"\\x.krx", Kind::Invalid};
    case 11:
      return {folder + random.Pick(
                           std::vector<std::wstring>{L"good*.krx", L"*.krx", L"good?.tif", L"*"}),
              Kind::Invalid};
    case 12:
      return {std::wstring(), Kind::Invalid};
    case 13:
      return {random.Pick(std::vector<std::wstring>{L" ", L"\t", L".", L"..", L"\\", L"C:", L"C:\\",
                                                    L"\\\\", L"\\\\?\\"}),
              Kind::Invalid};
    case 14:
      return {folder + L"a" + static_cast<wchar_t>(1 + random.Below(31)) + L".krx", Kind::Invalid};
    case 15:
      return {folder + L"s" + static_cast<wchar_t>(0xD800 + random.Below(0x800)) + L".krx",
              Kind::Invalid};
    case 16:
      return {folder + L"q\"uote.krx", Kind::Invalid};
    case 17:
      return {folder + L"missing.doc", Kind::Invalid};
    case 18:
      return {L"\\\\?\\" + folder + L"missing.krx", Kind::Invalid};
    case 19:
      return {L"relative\\missing.krx", Kind::Invalid};
    case 20:
      return {L"Z:\\winfuzz-none.krx", Kind::Invalid};
    default: {
      std::wstring noise;
      for (std::size_t i = random.Size(300); i > 0; --i)
        noise += static_cast<wchar_t>(1 + random.Below(0xFFFE));
      return {noise, Kind::Either};
    }
  }
}

// A valid file's path in one of its forms: full, long form, relative to the current folder, or
// forms the file system may read as it (other case, trailing dot, forward slashes).
inline WKRX_FuzzPath WKRX_DrawValidPath(WKRX_FuzzRandom& random, const std::wstring& path, int file,
                                        bool relativeAllowed) {
  using Kind = WKRX_FuzzPath::Kind;
  const std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
  switch (random.Below(8)) {
    case 0:
      if (path.size() < MAX_PATH)
        return {L"\\\\?\\" + path, Kind::Valid, file};
      break;
    case 1:
      if (relativeAllowed && path.size() < MAX_PATH)
        return {name, Kind::Valid, file};
      break;
    case 2: {
      std::wstring upper = path;
      for (wchar_t& c : upper)
        c = static_cast<wchar_t>(std::towupper(c));
      return {upper, Kind::Either, file};
    }
    case 3:
      return {path + random.Pick(std::vector<std::wstring>{L".", L" ", L"::$DATA"}), Kind::Either,
              file};
    case 4: {
      std::wstring slashed = path;
      for (wchar_t& c : slashed)
        c = c == L'\\' ? L'/' : c;
      return {slashed, Kind::Either, file};
    }
    default:
      break;
  }
  return {path, Kind::Valid, file};
}
