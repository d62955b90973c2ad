// A window manager hands the keyboard focus on when the window that held it goes, and wine's X11
// driver then asks the window the manager chose, as for a click on its menu bar
// (WM_MOUSEACTIVATE with HTMENU and WM_LBUTTONDOWN). The program's own acts cause such hand-overs:
// a palette hidden, a dialog or box opened or closed, a frame opened under a box. For a short time
// after one, a hand-over to a window other than the one the program keeps active is refused, and
// the window that keeps the keys is put back in front of whatever the manager raised with it.
// Later, a hand-over is the user's own choice (the manager's title bar, its keyboard switching,
// its task list), and the window takes it.
//
// Wine gives the program nothing to tell the manager's hand-over from a click on the manager's
// title bar: within that short time such a click is refused too, and the window with the keys
// comes back in front of it.
#pragma once

#include <windows.h>

namespace WKRX_FocusHandOver {

// How long after a window of the program went or came a hand-over is expected.
constexpr DWORD kExpectedFor = 1000;

// A window that may hold the focus went or came now: a hand-over may follow.
void Expect();
// The user pressed a key or a button in the program: what follows is the user's.
void UserActed();
bool Expected();
// Whether the user pressed a key or a button since the last refusal: a click inside the window
// that was refused came with it, and the window takes the keys through it.
bool UserActedSinceRefusal();

// Whether window, a top-level window of the program that wine asks to take the activation for a
// click on its menu bar, should refuse it: a hand-over is expected, the active window is another
// top-level window of the program's than window and its own, and the click's point (the current
// message's) is not on window's menu bar.
bool Refuse(HWND window);

// Puts a window that keeps the keys, with the windows it owns, in front: wine's X11 driver asks
// the window manager to raise only a window that comes to the top of the z-order with no visible
// window above it, so the window first goes to the bottom, out of sight, then back to the top.
void BringToFront(HWND window);

}  // namespace WKRX_FocusHandOver
