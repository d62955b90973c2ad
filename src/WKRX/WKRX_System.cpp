/*
 * Supplies the system's own answers behind WKRX_System, kept in one static that Current returns
 * and that WKRX_SystemScope overwrites and restores. The instance names share one suffix, also
 * kept in a static. WKRX_ProgramFolder reads the module's own file name. WKRX_AbsoluteCommandLine
 * splits a command line as the shell does, makes each argument after the first absolute, and
 * quotes the arguments back so that the shell would split them the same way.
 */
#include "WKRX/WKRX_System.h"

#include <shellapi.h>

namespace {

constexpr int kLocaleBufferLength = 32;

bool UserLocaleInfo(LCTYPE type, GLIB_WString& value) {
  wchar_t buffer[kLocaleBufferLength] = {};
  // GetLocaleInfoW returns 0 on failure, including when the value does not fit in the 32-character
  // buffer, so a long value gives false rather than a cut-off one.
  const int length = GetLocaleInfoW(GetUserDefaultLCID(), type, buffer, kLocaleBufferLength);
  if (length <= 0)
    return false;
  value.assign(buffer);
  return true;
}

// Windows 2000 with its first service pack, or anything later.
bool SystemIsRecentEnough() {
  OSVERSIONINFOEXW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  version.dwMajorVersion = 5;
  version.dwMinorVersion = 0;
  version.wServicePackMajor = 1;
  DWORDLONG condition = 0;
  // Major, minor and service pack are compared in that order, so 5.1 with no service pack
  // qualifies and 5.0 without one does not.
  condition = VerSetConditionMask(condition, VER_MAJORVERSION, VER_GREATER_EQUAL);
  condition = VerSetConditionMask(condition, VER_MINORVERSION, VER_GREATER_EQUAL);
  condition = VerSetConditionMask(condition, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
  return VerifyVersionInfoW(&version, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR,
                            condition) != FALSE;
}

}  // namespace

WKRX_System WKRX_System::Native() {
  WKRX_System system;
  system.asyncKeyState = [](int key) { return GetAsyncKeyState(key); };
  system.keyState = [](int key) { return GetKeyState(key); };
  system.tickCount = [] { return GetTickCount(); };
  system.localeInfo = UserLocaleInfo;
  system.windowsVersionQualifies = SystemIsRecentEnough;
  system.commandLine = [] { return GLIB_WString(GetCommandLineW()); };
  system.arrangeWindows = [](UINT how, bool cascade, const RECT& area, std::vector<HWND>& windows) {
    const UINT count = static_cast<UINT>(windows.size());
    if (cascade)
      CascadeWindows(nullptr, how, &area, count, windows.data());
    else
      TileWindows(nullptr, how, &area, count, windows.data());
  };
  system.sleep = [](DWORD milliseconds) { Sleep(milliseconds); };
  system.windowDC = [](HWND window) { return GetDC(window); };
  system.releaseWindowDC = [](HWND window, HDC dc) { ReleaseDC(window, dc); };
  return system;
}

WKRX_System& WKRX_System::Current() {
  // Built on the first call; a WKRX_SystemScope later assigns over this same object.
  static WKRX_System current = Native();
  return current;
}

GLIB_WString WKRX_InstanceNames::MutexName() {
  return L"com.nolt.krx.instance" + Suffix();
}

GLIB_WString WKRX_InstanceNames::WindowClass() {
  return L"WKRX_Application" + Suffix();
}

GLIB_WString WKRX_InstanceNames::WindowTitle() {
  return L"com.nolt.krx.instance" + Suffix();
}

void WKRX_InstanceNames::SetSuffix(const GLIB_WString& suffix) {
  Suffix() = suffix;
}

GLIB_WString& WKRX_InstanceNames::Suffix() {
  static GLIB_WString suffix;
  return suffix;
}

GLIB_WString WKRX_ProgramFolder() {
  // Long paths are allowed up to the system's limit of 32767 characters.
  for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
    std::vector<wchar_t> buffer(size);
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
    if (length == 0)
      return GLIB_WString();
    // A truncated name comes back with length equal to size, so only a shorter length means the
    // whole path fit; otherwise the buffer doubles.
    if (length < size) {
      GLIB_WString path(buffer.data(), length);
      // With no separator find_last_of gives npos and npos + 1 is 0, so the result is empty;
      // "C:\krx\krx.exe" gives "C:\krx\".
      return path.substr(0, path.find_last_of(L"\\/") + 1);
    }
  }
  return GLIB_WString();
}

std::vector<GLIB_WString> WKRX_SplitCommandLine(const GLIB_WString& commandLine) {
  std::vector<GLIB_WString> arguments;
  // CommandLineToArgvW turns an empty text into the program's own path, so the empty case is
  // answered here.
  if (commandLine.empty())
    return arguments;
  int count = 0;
  LPWSTR* const split = CommandLineToArgvW(commandLine.c_str(), &count);
  if (split == nullptr)
    return arguments;
  // Frees the array on every return from here on, including when a copy throws.
  struct Release {
    LPWSTR* m_Split;
    ~Release() { LocalFree(m_Split); }
  } release{split};
  arguments.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    arguments.emplace_back(split[i]);
  return arguments;
}

namespace {

bool IsFullPath(const GLIB_WString& path) {
  if (path.size() >= 2 && (path[0] == L'\\' || path[0] == L'/') &&
      (path[1] == L'\\' || path[1] == L'/'))
    return true;
  // A drive-relative form such as "C:foo" is not full and goes on to GetFullPathNameW.
  return path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
}

// The path against the current folder; unchanged when the system cannot expand it.
GLIB_WString Absolute(const GLIB_WString& path) {
  if (path.empty() || IsFullPath(path))
    return path;
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0)
    return path;
  std::vector<wchar_t> buffer(size);
  const DWORD length = GetFullPathNameW(path.c_str(), size, buffer.data(), nullptr);
  // A result not shorter than the buffer did not fit, and the path is kept as given.
  if (length == 0 || length >= size)
    return path;
  return GLIB_WString(buffer.data(), length);
}

// One argument in quotes, its backslashes doubled where CommandLineToArgvW would halve them.
GLIB_WString QuotedArgument(const GLIB_WString& argument) {
  GLIB_WString quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and one more escapes the quote: a\"b becomes a\\\"b
    // inside the quotes.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // Trailing backslashes stand before the closing quote, so "C:\dir\" is written as "C:\dir\\".
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

}  // namespace

GLIB_WString WKRX_AbsoluteCommandLine(const GLIB_WString& commandLine) {
  const std::vector<GLIB_WString> arguments = WKRX_SplitCommandLine(commandLine);
  // With no argument after the program's name there is nothing to make absolute.
  if (arguments.size() < 2)
    return commandLine;
  // The program's own name is read up to its closing quote, without escapes.
  GLIB_WString result = L"\"" + arguments[0] + L"\"";
  for (std::size_t i = 1; i < arguments.size(); ++i)
    result += L" " + QuotedArgument(Absolute(arguments[i]));
  return result;
}
