/*
 * Implements the single-instance guard. The constructor creates or opens the named mutex and keeps
 * GetLastError at once, which IsAlreadyRunning compares against ERROR_ALREADY_EXISTS. Close and
 * the destructor release the handle at most once. ForwardCommandLine polls FindWindowW for the
 * running instance's window, then sends the command line by WM_COPYDATA with a reply timeout. A
 * failure is returned as a non-zero Win32 code.
 */
#include "UWIN/UWIN_SingleInstance.h"

#include <cwchar>

namespace {

// A failure whose error code reads 0 must still read as a failure.
DWORD LastErrorOr(DWORD fallback) noexcept {
  DWORD const error = GetLastError();
  // For example, a window search that fails with no error set gives ERROR_NOT_FOUND rather than 0.
  return error != 0 ? error : fallback;
}

}  // namespace

UWIN_SingleInstance::UWIN_SingleInstance(wchar_t const* mutexName) noexcept
    : m_CreateError(0),
      m_Mutex(CreateMutexW(nullptr, FALSE, mutexName)) {
  // Read right after CreateMutexW, before another call can overwrite it. When the mutex already
  // existed, CreateMutexW still returns a handle and sets ERROR_ALREADY_EXISTS.
  m_CreateError = GetLastError();
}

UWIN_SingleInstance::~UWIN_SingleInstance() {
  Close();
}

bool UWIN_SingleInstance::Close() noexcept {
  // A second call, including the destructor's after an explicit Close, returns false and closes
  // nothing.
  if (!m_Mutex)
    return false;
  CloseHandle(m_Mutex);
  m_Mutex = nullptr;
  return true;
}

DWORD UWIN_SingleInstance::ForwardCommandLine(wchar_t const* windowClass,
                                              wchar_t const* windowTitle, ULONG_PTR dwData,
                                              DWORD pause, int tries, DWORD replyTimeout) noexcept {
  // Forwards this process's own command line.
  return ForwardCommandLine(windowClass, windowTitle, dwData, pause, tries, GetCommandLineW(),
                            replyTimeout);
}

DWORD UWIN_SingleInstance::ForwardCommandLine(wchar_t const* windowClass,
                                              wchar_t const* windowTitle, ULONG_PTR dwData,
                                              DWORD pause, int tries, wchar_t const* commandLine,
                                              DWORD replyTimeout) noexcept {
  HWND window = nullptr;
  // With tries of 0 or less there is no search, and the not-found error comes back.
  for (int attempt = 0; attempt < tries; ++attempt) {
    window = FindWindowW(windowClass, windowTitle);
    if (window)
      break;
    // Sleeps after every miss, the last one included.
    Sleep(pause);
  }
  if (!window)
    return LastErrorOr(ERROR_NOT_FOUND);

  COPYDATASTRUCT data{};
  data.dwData = dwData;
  // Counts bytes including the terminating 0: three characters with a 2-byte wchar_t give (3 + 1)
  // * 2 = 8.
  data.cbData = static_cast<DWORD>((std::wcslen(commandLine) + 1) * sizeof(wchar_t));
  data.lpData = const_cast<wchar_t*>(commandLine);
  DWORD_PTR reply = 0;
  // A hung running instance must not hold the second one forever.
  if (!SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                           SMTO_ABORTIFHUNG, replyTimeout, &reply))
    return LastErrorOr(ERROR_TIMEOUT);
  // The receiver's reply value is not used; 0 means only that the send completed in time.
  return 0;
}
