"""Files dropped onto an X window as a file manager drops them: the XDND protocol spoken by a
window of this process (enter, position, drop) with the files offered as a text/uri-list. Through
libX11 with ctypes (xlib.py)."""
import ctypes
import select
import time
import urllib.parse

import xlib

_CLIENT_MESSAGE = 33
_SELECTION_REQUEST = 30
_SELECTION_NOTIFY = 31
_PROP_MODE_REPLACE = 0
_XA_ATOM = 4
# The newest protocol version spoken here; the target's XdndAware names its own.
_VERSION = 5

_c_long_p = ctypes.POINTER(ctypes.c_ulong)


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("l", ctypes.c_long * 5)]


class _SelectionRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("owner", ctypes.c_ulong),
                ("requestor", ctypes.c_ulong), ("selection", ctypes.c_ulong),
                ("target", ctypes.c_ulong), ("property", ctypes.c_ulong),
                ("time", ctypes.c_ulong)]


class _Selection(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("requestor", ctypes.c_ulong),
                ("selection", ctypes.c_ulong), ("target", ctypes.c_ulong),
                ("property", ctypes.c_ulong), ("time", ctypes.c_ulong)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("client", _ClientMessage),
                ("request", _SelectionRequest), ("selection", _Selection),
                ("pad", ctypes.c_long * 24)]


def _library():
    d, w, a = xlib.DISPLAY, xlib.WINDOW, xlib.ATOM
    return xlib.library({
        "XSetSelectionOwner": ([d, a, w, ctypes.c_ulong], ctypes.c_int),
        "XSendEvent": ([d, w, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_Event)],
                       ctypes.c_int),
        "XGetWindowProperty": ([d, w, a, ctypes.c_long, ctypes.c_long, ctypes.c_int, a,
                                _c_long_p, ctypes.POINTER(ctypes.c_int), _c_long_p, _c_long_p,
                                ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong))], ctypes.c_int),
        "XPending": ([d], ctypes.c_int),
        "XNextEvent": ([d, ctypes.POINTER(_Event)], ctypes.c_int),
        "XFlush": ([d], ctypes.c_int),
        "XConnectionNumber": ([d], ctypes.c_int),
    })


def aware_version(window):
    """The XDND version that the X window declares in its XdndAware property; None without."""
    x = _library()
    display = x.XOpenDisplay(None)
    if not display:
        raise RuntimeError("no X display")
    try:
        return _aware_version(x, display, window)
    finally:
        x.XCloseDisplay(display)


def _aware_version(x, display, window):
    kind, form = ctypes.c_ulong(), ctypes.c_int()
    count, after = ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.POINTER(ctypes.c_ulong)()
    aware = x.XInternAtom(display, b"XdndAware", 0)
    if x.XGetWindowProperty(display, window, aware, 0, 1, 0, _XA_ATOM, ctypes.byref(kind),
                            ctypes.byref(form), ctypes.byref(count), ctypes.byref(after),
                            ctypes.byref(data)) != 0 or not data:
        return None
    try:
        return int(data[0]) if count.value >= 1 and form.value == 32 else None
    finally:
        x.XFree(data)


def drop(window, x_root, y_root, paths, timeout=15):
    """Drags the files (absolute Unix paths) onto the top-level X window at the screen point and
    drops them there. Gives (accepted, finished): whether the target's XdndStatus accepted the
    drop, and whether its XdndFinished came back after the drop; a refused drag is left."""
    x = _library()
    display = x.XOpenDisplay(None)
    if not display:
        raise RuntimeError("no X display")
    try:
        return _Drag(x, display, window, paths).run(x_root, y_root, timeout)
    finally:
        x.XCloseDisplay(display)


class _Drag:
    def __init__(self, x, display, target, paths):
        self.x, self.display, self.target = x, display, target
        self.atom = lambda name: x.XInternAtom(display, name.encode(), 0)
        self.uris = "".join("file://" + urllib.parse.quote(p) + "\r\n" for p in paths).encode()
        self.source = x.XCreateSimpleWindow(display, x.XDefaultRootWindow(display), -10, -10, 1,
                                            1, 0, 0, 0)
        self.version = min(_aware_version(x, display, target) or 0, _VERSION)

    def run(self, x_root, y_root, timeout):
        x, display = self.x, self.display
        try:
            if self.version < 2:
                raise RuntimeError("window 0x%x takes no XDND drops" % self.target)
            selection = self.atom("XdndSelection")
            x.XSetSelectionOwner(display, selection, self.source, 0)
            self.send("XdndEnter", self.version << 24, self.atom("text/uri-list"), 0, 0)
            self.send("XdndPosition", 0, (x_root << 16) | y_root, 0,
                      self.atom("XdndActionCopy"))
            status = self.wait("XdndStatus", timeout)
            accepted = status is not None and (status.l[1] & 1) == 1
            if not accepted:
                self.send("XdndLeave", 0, 0, 0, 0)
                x.XFlush(display)
                return False, False
            self.send("XdndDrop", 0, 0, 0, 0)
            return True, self.wait("XdndFinished", timeout) is not None
        finally:
            x.XDestroyWindow(display, self.source)
            x.XFlush(display)

    def send(self, kind, *data):
        event = _Event()
        message = event.client
        message.type = _CLIENT_MESSAGE
        message.window = self.target
        message.message_type = self.atom(kind)
        message.format = 32
        message.l[0] = self.source
        for i, value in enumerate(data, 1):
            message.l[i] = value
        self.x.XSendEvent(self.display, self.target, 0, 0, ctypes.byref(event))
        self.x.XFlush(self.display)

    def wait(self, kind, timeout):
        """Serves the target's requests for the files until the client message of the kind comes
        to the source window; None when it has not come within the timeout."""
        x, display = self.x, self.display
        wanted = self.atom(kind)
        end = time.monotonic() + timeout
        event = _Event()
        while True:
            while x.XPending(display):
                x.XNextEvent(display, ctypes.byref(event))
                if event.type == _SELECTION_REQUEST:
                    self.answer(event.request)
                elif (event.type == _CLIENT_MESSAGE and event.client.window == self.source and
                      event.client.message_type == wanted):
                    return event.client
            left = end - time.monotonic()
            if left <= 0:
                return None
            select.select([x.XConnectionNumber(display)], [], [], min(left, 0.1))

    def answer(self, request):
        """The file list for a request of text/uri-list; no data for anything else."""
        x, display = self.x, self.display
        reply = _Event()
        notice = reply.selection
        notice.type = _SELECTION_NOTIFY
        notice.requestor = request.requestor
        notice.selection = request.selection
        notice.target = request.target
        notice.time = request.time
        notice.property = 0
        if request.target == self.atom("text/uri-list") and request.property:
            x.XChangeProperty(display, request.requestor, request.property, request.target, 8,
                              _PROP_MODE_REPLACE, self.uris, len(self.uris))
            notice.property = request.property
        x.XSendEvent(display, request.requestor, 0, 0, ctypes.byref(reply))
        x.XFlush(display)
