// System libraries the program needs only for some commands, loaded when first used rather than
// at start. A library the executable imports is loaded, with everything it imports in turn, before
// the program's first line runs: the common dialogs' library brings the print spooler and parts
// of the shell, a noticeable share of a start under wine, for dialogs a user may never open.
#pragma once

#include <windows.h>

#include <cderr.h>
#include <commdlg.h>

#include <cstdio>
#include <string>

#include "atlbase.h"

namespace ATL {

// One library of the system folder, loaded by full path (a library of that name in the current
// folder is never taken) and freed with the object. A library that cannot be loaded is logged
// once as an error; its functions are then null.
class CSystemLibrary {
public:
  explicit CSystemLibrary(const wchar_t* fileName) : m_FileName(fileName) {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
      const std::wstring path = std::wstring(folder, length) + L"\\" + fileName;
      m_Module = ::LoadLibraryW(path.c_str());
    }
    if (m_Module == nullptr) {
      const DWORD error = ::GetLastError();
      char message[160] = {};
      std::snprintf(message, sizeof(message),
                    "The system library %s could not be loaded (error %lu)",
                    GLIB_WToNString(fileName).c_str(), static_cast<unsigned long>(error));
      GLIB_LogMessage::Log(GLIB_SEVERITY_ERROR, message, AtlFileName(__FILE__), __LINE__);
    }
  }
  ~CSystemLibrary() {
    if (m_Module != nullptr) {
      ::FreeLibrary(m_Module);
    }
  }
  CSystemLibrary(const CSystemLibrary&) = delete;
  CSystemLibrary& operator=(const CSystemLibrary&) = delete;

  bool IsLoaded() const { return m_Module != nullptr; }

  // The exported function of that name, null when the library or the function is missing (the
  // latter logged as an error too).
  template <class Function>
  Function Proc(const char* name) const {
    if (m_Module == nullptr) {
      return nullptr;
    }
    const FARPROC proc = ::GetProcAddress(m_Module, name);
    if (proc == nullptr) {
      char message[160] = {};
      std::snprintf(message, sizeof(message), "%s has no function %s",
                    GLIB_WToNString(m_FileName).c_str(), name);
      GLIB_LogMessage::Log(GLIB_SEVERITY_ERROR, message, AtlFileName(__FILE__), __LINE__);
      return nullptr;
    }
    return reinterpret_cast<Function>(reinterpret_cast<void*>(proc));
  }

private:
  std::wstring m_FileName;
  HMODULE m_Module = nullptr;
};

}  // namespace ATL

namespace WTL {

// The common dialogs, from comdlg32 loaded when the first of them opens and kept for the process.
// Without the library a dialog fails as one the system could not set up: the call answers FALSE
// and the extended error reads CDERR_INITIALIZATION.
class CCommonDialogLibrary {
public:
  static BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW ofn) {
    static const auto proc = Library().Proc<BOOL(WINAPI*)(LPOPENFILENAMEW)>("GetOpenFileNameW");
    return proc != nullptr ? proc(ofn) : FALSE;
  }
  static DWORD WINAPI CommDlgExtendedError() {
    static const auto proc = Library().Proc<DWORD(WINAPI*)()>("CommDlgExtendedError");
    return proc != nullptr ? proc() : static_cast<DWORD>(CDERR_INITIALIZATION);
  }
  static BOOL WINAPI ChooseColorW(LPCHOOSECOLORW choose) {
    static const auto proc = Library().Proc<BOOL(WINAPI*)(LPCHOOSECOLORW)>("ChooseColorW");
    return proc != nullptr ? proc(choose) : FALSE;
  }

private:
  static const ::ATL::CSystemLibrary& Library() {
    static const ::ATL::CSystemLibrary library(L"comdlg32.dll");
    return library;
  }
};

}  // namespace WTL
