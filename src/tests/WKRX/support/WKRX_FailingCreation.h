// Makes the windows of one class fail while they are being made, as a memory failure inside
// their building would: the failure becomes pending during the creation, so the half-built
// window goes again and its Create fails. Whatever is still pending is taken at the end.
#pragma once

#include "GLIB/win/GLIB_WinGuard.h"

#include <windows.h>

#include <new>
#include <string>

class WKRX_FailingCreation {
public:
  explicit WKRX_FailingCreation(const wchar_t* className) {
    sm_ClassName = className;
    sm_Failed = 0;
    m_Hook = SetWindowsHookExW(WH_CBT, &OnCbt, nullptr, GetCurrentThreadId());
  }
  ~WKRX_FailingCreation() {
    UnhookWindowsHookEx(m_Hook);
    sm_ClassName.clear();
    GLIB_TakePendingFatal();
  }
  WKRX_FailingCreation(const WKRX_FailingCreation&) = delete;
  WKRX_FailingCreation& operator=(const WKRX_FailingCreation&) = delete;

  // Creations failed so far.
  static int Failed() { return sm_Failed; }

private:
  static LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && !sm_ClassName.empty()) {
      wchar_t name[128] = {};
      GetClassNameW(reinterpret_cast<HWND>(wParam), name, 128);
      if (sm_ClassName == name) {
        ++sm_Failed;
        try {
          throw std::bad_alloc();
        } catch (...) {
          GLIB_HandleEscapedException("WKRX_FailingCreation", __FILE__);
        }
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static inline std::wstring sm_ClassName;
  static inline int sm_Failed = 0;
  HHOOK m_Hook = nullptr;
};
