#!/usr/bin/env python3
"""The Mac program's palettes are painted after every start (run it through tools/screen-run
--no-wine, with --wm for a window manager, where the windows come up framed and restacked by the
manager). The program is started again and again, each time with a fresh home, on two plates of
the sample job's first sheet, and nothing touches it while it comes up: a palette that the
display shows must show its picture by itself, not only once something covers and uncovers it.

What a palette's picture is comes from the program itself: the test covers the palette with a
window of its own and takes that window away, and the program paints the palette anew from what
it drew for it. The first start gives these pictures (taken twice in a row, and again until both
agree, so that they are what the program shows at rest); at every later start the test waits,
without touching the program, until each shown palette shows its picture on the display, and
fails when one does not within its patience. It then says whether the palette showed its
picture once uncovered (it was left unpainted) or another picture altogether. The screenshots of
a failed start go to --shots, and that of the last start when all passed (mac-palettes-painted.png).

  mac_palettes_painted_test.py --exe HalvorenKRXMac --writer write_sample_job --shots DIR
                               [--starts N (16)]"""
import argparse
import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # the source tree stays as checked out
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen  # noqa: E402
import xlib  # noqa: E402

PALETTES = ("Navigation", "Separations", "Measurement")
# How long a start may take to show its palettes, and a shown palette to show its picture.
SHOW_PATIENCE = 120
PAINT_PATIENCE = 30
# The colour of the test's cover: one the program's palettes never show.
COVER = (0x01, 0xFE, 0x03)


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("cursor", ctypes.c_ulong)]


_CW_OVERRIDE_REDIRECT = 1 << 9
X = xlib.library({
    "XMapRaised": ([xlib.DISPLAY, xlib.WINDOW], ctypes.c_int),
    "XSync": ([xlib.DISPLAY, ctypes.c_int], ctypes.c_int),
    "XChangeWindowAttributes": ([xlib.DISPLAY, xlib.WINDOW, ctypes.c_ulong,
                                 ctypes.POINTER(_WindowAttributes)], ctypes.c_int),
})


def shown_palettes():
    """{name: window id} of the palettes the display shows."""
    shown = {}
    for name in PALETTES:
        ids = screen.visible_window_ids("^%s$" % name)
        if ids:
            shown[name] = ids[0]
    return shown


def cover_shows(picture):
    cover = bytes(COVER)
    return any(row[i:i + 3] == cover for row in picture.rows for i in range(0, len(row), 3))


def repainted(display, window):
    """What the window shows once a window of the test's own covered it and went: the program's
    own picture of it. None when the program did not paint it again within the patience."""
    try:
        x, y, width, height = screen.geometry(window)
    except (subprocess.CalledProcessError, KeyError):
        return None  # it went meanwhile
    pixel = COVER[0] << 16 | COVER[1] << 8 | COVER[2]
    cover = X.XCreateSimpleWindow(display, X.XDefaultRootWindow(display), x, y, width, height, 0,
                                  pixel, pixel)
    attributes = _WindowAttributes(override_redirect=1)
    X.XChangeWindowAttributes(display, cover, _CW_OVERRIDE_REDIRECT, ctypes.byref(attributes))
    X.XMapRaised(display, cover)
    X.XSync(display, 0)
    X.XDestroyWindow(display, cover)
    X.XSync(display, 0)
    deadline = time.time() + PAINT_PATIENCE
    while time.time() < deadline:
        picture = capture_or_none(window)
        if picture is None:
            return None
        if not cover_shows(picture):
            return picture
        time.sleep(0.05)
    return None


def pictures_at_rest(display):
    """{name: picture} of the shown palettes as the program paints them anew, once two repaints
    in a row agree."""
    deadline = time.time() + SHOW_PATIENCE
    while time.time() < deadline:
        palettes = shown_palettes()
        first = {name: repainted(display, window) for name, window in palettes.items()}
        second = {name: repainted(display, window) for name, window in palettes.items()}
        if all(same(first[name], second[name]) for name in palettes):
            return first
    return None


def capture_or_none(window):
    """What a window shows; None when it is not shown (it went meanwhile)."""
    if window is None:
        return None
    try:
        return screen.capture(window)
    except (subprocess.CalledProcessError, ValueError):
        return None


def same(a, b):
    return a is not None and b is not None and a.rows == b.rows


def differing_pixels(a, b):
    if a.width != b.width or a.height != b.height:
        return a.width * a.height
    return sum(1 for y in range(a.height) for i in range(0, a.width * 3, 3)
               if a.rows[y][i:i + 3] != b.rows[y][i:i + 3])


def wait_palettes_shown(program):
    deadline = time.time() + SHOW_PATIENCE
    while time.time() < deadline:
        palettes = shown_palettes()
        if "Navigation" in palettes and "Separations" in palettes:
            return palettes
        if program.poll() is not None:
            screen.fail("the program ended with %d before it showed its palettes" %
                        program.returncode)
        time.sleep(0.05)
    return None


def end(program):
    program.terminate()
    try:
        program.wait(timeout=30)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--writer", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--starts", type=int, default=16)
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    for old in os.listdir(args.shots):
        if old.startswith("mac-palettes-painted"):
            os.remove(os.path.join(args.shots, old))
    display = X.XOpenDisplay(None)
    if not display:
        screen.fail("no display: run under tools/screen-run")
    scratch = tempfile.mkdtemp()
    try:
        written = subprocess.run([args.writer, os.path.join(scratch, "samples")],
                                 stdout=subprocess.PIPE, check=True).stdout.decode().split()
        plates = [path for path in written if "_Sheet1_Front_" in path][:2]
        if len(plates) != 2:
            screen.fail("the sample job's writer wrote no two plates of a sheet: %r" % written)
        expected = None
        failures = []
        last = None  # the screen of the last start that passed
        # The first start gives the pictures; each later one is looked at untouched.
        for start in range(args.starts + 1):
            home = os.path.join(scratch, "home-%d" % start)
            os.makedirs(home)
            program = subprocess.Popen([args.exe] + plates, env=dict(os.environ, HOME=home),
                                       stdout=subprocess.DEVNULL)
            try:
                palettes = wait_palettes_shown(program)
                if palettes is None:
                    screen.fail("start %d showed no palettes within %d s" %
                                (start, SHOW_PATIENCE), screen.grab(), args.shots)
                if expected is None:
                    expected = pictures_at_rest(display)
                    if expected is None:
                        screen.fail("the first start's palettes never showed one picture at rest",
                                    screen.grab(), args.shots)
                    continue
                if set(palettes) != set(expected):
                    screen.fail("start %d showed the palettes %s, the first %s" %
                                (start, sorted(palettes), sorted(expected)), screen.grab(),
                                args.shots)
                # The palettes' X windows may come and go while the program comes up: they are
                # looked up anew at each look.
                waiting = set(palettes)
                shown = {}
                deadline = time.time() + PAINT_PATIENCE
                while waiting and time.time() < deadline:
                    palettes = shown_palettes()
                    for name in list(waiting):
                        shown[name] = capture_or_none(palettes.get(name))
                        if same(shown[name], expected[name]):
                            waiting.discard(name)
                    if waiting:
                        time.sleep(0.1)
                shot = screen.grab()
                if not waiting:
                    last = shot
                    continue
                palettes = shown_palettes()
                for name in sorted(waiting):
                    if shown[name] is None or name not in palettes:
                        failures.append("start %d: the %s palette did not stay shown" %
                                        (start, name))
                        continue
                    again = repainted(display, palettes[name])
                    if same(again, expected[name]):
                        what = "was not painted: it showed its picture only once uncovered"
                    else:
                        what = "showed another picture than at the first start"
                    failures.append("start %d: the %s palette %s (%d pixels differed after %d s)"
                                    % (start, name, what, differing_pixels(shown[name],
                                                                           expected[name]),
                                       PAINT_PATIENCE))
                    stem = "mac-palettes-painted-start%d-%s" % (start, name.lower())
                    screen.write_png(os.path.join(args.shots, stem + "-shown.png"), shown[name])
                    screen.write_png(os.path.join(args.shots, stem + "-expected.png"),
                                     expected[name])
                screen.write_png(
                    os.path.join(args.shots, "mac-palettes-painted-start%d.png" % start), shot)
            finally:
                end(program)
        for failure in failures:
            print("FAIL: " + failure, file=sys.stderr)
        if failures:
            print("FAIL: %d of %d starts left a palette unpainted or wrong" %
                  (len({f.split(":")[0] for f in failures}), args.starts), file=sys.stderr)
            sys.exit(1)
        screen.write_png(os.path.join(args.shots, "mac-palettes-painted.png"), last)
        print("PASS: the palettes were painted after each of %d starts" % args.starts)
    finally:
        X.XCloseDisplay(display)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
