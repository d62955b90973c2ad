"""libX11 through ctypes, for the test tools that speak to the display themselves: the Python 3
standard library has no X client of its own. Each tool names the calls it makes beyond the
common ones below."""
import ctypes
import ctypes.util

DISPLAY = ctypes.c_void_p
WINDOW = ctypes.c_ulong
ATOM = ctypes.c_ulong

_COMMON = {
    "XOpenDisplay": ([ctypes.c_char_p], DISPLAY),
    "XCloseDisplay": ([DISPLAY], ctypes.c_int),
    "XDefaultRootWindow": ([DISPLAY], WINDOW),
    "XCreateSimpleWindow": ([DISPLAY, WINDOW, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                             ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong], WINDOW),
    "XDestroyWindow": ([DISPLAY, WINDOW], ctypes.c_int),
    "XInternAtom": ([DISPLAY, ctypes.c_char_p, ctypes.c_int], ATOM),
    "XChangeProperty": ([DISPLAY, WINDOW, ATOM, ATOM, ctypes.c_int, ctypes.c_int, ctypes.c_char_p,
                         ctypes.c_int], ctypes.c_int),
    "XFree": ([ctypes.c_void_p], ctypes.c_int),
}


def library(signatures):
    """libX11 with the common calls and these ({name: (argument types, result type)}) typed."""
    x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    for name, (arguments, result) in {**_COMMON, **signatures}.items():
        function = getattr(x, name)
        function.argtypes = arguments
        function.restype = result
    return x
