"""Waits until the window manager on $DISPLAY frames a window: a probe of this process, mapped
and destroyed again. A manager that has announced itself may still be starting, and openbox can
then read a request to map a window off its connection and go to sleep before handling it, until
something else happens on the display: a window mapped at that moment would stay unmapped for
good. A property of the root window is touched while the probe waits, which wakes such a manager.
Exits 0 once the probe is framed, 1 when no manager framed it within the timeout (seconds, the
first argument; 30 unless given). Through libX11 with ctypes (xlib.py)."""
import ctypes
import sys
import time

import xlib

_PROP_MODE_REPLACE = 0
_XA_INTEGER = 19


def _library():
    d, w = xlib.DISPLAY, xlib.WINDOW
    return xlib.library({
        "XMapWindow": ([d, w], ctypes.c_int),
        "XDeleteProperty": ([d, w, xlib.ATOM], ctypes.c_int),
        "XQueryTree": ([d, w, ctypes.POINTER(w), ctypes.POINTER(w),
                        ctypes.POINTER(ctypes.POINTER(w)), ctypes.POINTER(ctypes.c_uint)],
                       ctypes.c_int),
        "XSync": ([d, ctypes.c_int], ctypes.c_int),
    })


def _parent(x, display, window):
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not x.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent),
                        ctypes.byref(children), ctypes.byref(count)):
        return 0
    if children:
        x.XFree(children)
    return parent.value


def wait_until_framed(timeout):
    x = _library()
    display = x.XOpenDisplay(None)
    if not display:
        print("wm_ready: no X display", file=sys.stderr)
        return False
    try:
        root = x.XDefaultRootWindow(display)
        nudge = x.XInternAtom(display, b"_SCREEN_RUN_PROBE", 0)
        probe = x.XCreateSimpleWindow(display, root, 0, 0, 16, 16, 0, 0, 0)
        x.XMapWindow(display, probe)
        x.XSync(display, 0)
        end = time.monotonic() + timeout
        turn = 0
        framed = False
        while time.monotonic() < end:
            if _parent(x, display, probe) not in (0, root):
                framed = True
                break
            turn += 1
            x.XChangeProperty(display, root, nudge, _XA_INTEGER, 8, _PROP_MODE_REPLACE,
                              bytes([turn % 256]), 1)
            x.XSync(display, 0)
            time.sleep(0.05)
        x.XDeleteProperty(display, root, nudge)
        x.XDestroyWindow(display, probe)
        x.XSync(display, 0)
        return framed
    finally:
        x.XCloseDisplay(display)


if __name__ == "__main__":
    sys.exit(0 if wait_until_framed(float(sys.argv[1]) if len(sys.argv) > 1 else 30) else 1)
