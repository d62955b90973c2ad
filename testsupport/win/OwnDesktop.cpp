// Every Windows test process works on a desktop of its own, taken before main and so before the
// thread's first window (a thread with windows keeps its desktop): test executables running side
// by side in one wine session then never share a foreground window, z-order, pointer or key
// state.
#include <windows.h>

#include <string>

namespace {

bool TakeADesktopOfOurOwn() {
  const std::wstring name = L"tests." + std::to_wstring(GetCurrentProcessId());
  HDESK desktop = CreateDesktopW(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  return desktop != nullptr && SetThreadDesktop(desktop);
}

const bool sm_OnADesktopOfOurOwn = TakeADesktopOfOurOwn();

}  // namespace
