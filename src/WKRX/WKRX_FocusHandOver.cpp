#include "WKRX/WKRX_FocusHandOver.h"

#include "WKRX/WKRX_System.h"

namespace {

// The user-interface thread's: when the program last caused a hand-over, and whether the user
// has acted since.
struct HandOverClock {
  bool m_Expected = false;
  DWORD m_At = 0;
  unsigned m_Acts = 0;
  unsigned m_ActsAtRefusal = 0;
};

HandOverClock& Clock() {
  static HandOverClock clock;
  return clock;
}

// Whether window is owner itself or owned by it, directly or through other owned windows.
bool OwnedBy(HWND window, HWND owner) {
  for (; window != nullptr; window = ::GetWindow(window, GW_OWNER))
    if (window == owner)
      return true;
  return false;
}

}  // namespace

void WKRX_FocusHandOver::Expect() {
  Clock().m_Expected = true;
  Clock().m_At = WKRX_System::Current().tickCount();
}

void WKRX_FocusHandOver::UserActed() {
  Clock().m_Expected = false;
  ++Clock().m_Acts;
}

bool WKRX_FocusHandOver::UserActedSinceRefusal() {
  return Clock().m_Acts != Clock().m_ActsAtRefusal;
}

bool WKRX_FocusHandOver::Expected() {
  return Clock().m_Expected && WKRX_System::Current().tickCount() - Clock().m_At < kExpectedFor;
}

bool WKRX_FocusHandOver::Refuse(HWND window) {
  if (!Expected())
    return false;
  const HWND active = ::GetActiveWindow();
  if (active == nullptr || OwnedBy(active, window))
    return false;
  // A click on the window's own menu bar, where the pointer was when the message came: the
  // question was the click's, not the manager's.
  const DWORD at = ::GetMessagePos();
  const POINT point = {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  if (::WindowFromPoint(point) == window &&
      ::SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)) == HTMENU)
    return false;
  Clock().m_ActsAtRefusal = Clock().m_Acts;
  return true;
}

void WKRX_FocusHandOver::BringToFront(HWND window) {
  if (window == nullptr || !::IsWindowVisible(window))
    return;
  constexpr UINT kKeep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  ::SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, kKeep);
  ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, kKeep);
}
