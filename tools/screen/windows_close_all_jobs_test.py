#!/usr/bin/env python3
"""Window > Close All Jobs, chosen in one sheet window while another runs a dialog, under a
window manager (run it through tools/screen-run --wm): started on the front plates of the
versioned sample job's two sheets, one frame each, one over the other.

1. Sheet > Versioning Info over the frame on top; that frame moved aside, and Window > Close All
   Jobs in the frame below: the program goes on with one empty frame, the
   sheet windows and the dialog gone.
2. A second start hands two plates over: their sheet opens and draws Cyan.
3. A click on Cyan's swatch in the separations palette opens the colour dialog; while it is up,
   plates dropped on the view add their rows, and File > Close Job leaves the empty frame, the
   dialog gone with its row.

The frames open where the manager puts the first, so the one on top hides the other until it is
moved aside, which the manager does as a drag of its title bar would. The menus are reached by
their keys once a click on the frame's view gave it the focus: the manager may put a palette
over a frame's menu bar. The screenshot goes to --shots as windows-close-all-jobs.png (the drawn sheet after Close All Jobs).

  windows_close_all_jobs_test.py --exe HalvorenKRX.exe --writer write_sample_job.exe --shots DIR"""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # the source tree stays as checked out
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen  # noqa: E402
import xdnd  # noqa: E402
from screen import SAMPLES, WINE, fail, geometry, visible_window_ids as windows  # noqa: E402

SHOT = "windows-close-all-jobs.png"
# Cyan's swatch, the first row's, in the separations palette of a versioned sheet: below the
# version row.
CYAN_SWATCH = (15, 95)
SHEET = "^Halvoren KRX - "
EMPTY = "^Halvoren Orvendal$"
VERSIONING_INFO = "^Sample Folder: [0-9]+ Versions"

CYAN = lambda p: p[0] + 60 < p[1] and p[0] + 80 < p[2]  # noqa: E731


def click(x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)


def top_frame(frames):
    """The frame on top: xwininfo lists the top-level X windows top first, each with the
    program's windows inside the manager's frame."""
    for found in re.finditer(r"^\s*(0x[0-9a-f]+) ", screen.window_tree(), re.MULTILINE):
        window = str(int(found.group(1), 16))
        if window in frames:
            return window
    return None


def owned_palette(frame):
    """A visible separations palette of the frame (wine makes an owned window transient for its
    owner's X window), or None."""
    for palette in windows("^Separations$"):
        found = subprocess.run(["xprop", "-id", palette, "WM_TRANSIENT_FOR"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        named = re.search(r"window id # (0x[0-9a-f]+)", found.stdout.decode("utf-8", "replace"))
        if named and int(named.group(1), 16) == int(frame):
            return palette
    return None


def menu(args, frame, *keys):
    """A click on the frame's view, at its left where neither a palette nor a dialog lies, gives
    it the keys, then the menu's keys. Activated, a frame shows its palettes, and the manager
    gives each the focus as it appears: once they show, a second click takes it back."""
    x, y, _, height = geometry(frame)
    click(x + 60, y + height // 3)
    screen.wait_or_fail(lambda: owned_palette(frame), 30, "the frame's palettes did not show",
                        args.shots)
    click(x + 60, y + height // 3)
    screen.wait_focused(frame, args.shots, 30)
    subprocess.run(["xdotool", "key", "--delay", "100"] + list(keys), check=True)


def shown(pattern, count, what, args, timeout=30):
    """Waits until count visible windows match the pattern, and gives them."""
    def found():
        ids = windows(pattern)
        return ids if len(ids) == count else None

    return screen.wait_or_fail(found, timeout, lambda: "%s: %r" % (what, windows(pattern)),
                               args.shots)


def one(pattern, what, args):
    return shown(pattern, 1, what, args)[0]


def gone(pattern, what, args):
    screen.wait_or_fail(lambda: None if windows(pattern) else True, 30, what, args.shots)


def alive(program):
    if program.poll() is not None:
        fail("the program ended with %d" % program.returncode, screen.grab())


def front_plates(paths, sheets):
    return [path for path in paths if "_Front_" in path and
            any("_Sheet%d_" % sheet in path for sheet in sheets)]


def versioned_samples(args):
    """The sample job with versions, written by the test's writer: its files' paths."""
    written = subprocess.run([WINE, args.writer, "--versions", SAMPLES], stdout=subprocess.PIPE)
    samples = [line.strip() for line in written.stdout.decode().splitlines() if line.strip()]
    if written.returncode != 0 or len(front_plates(samples, (1, 2))) != 10:
        fail("the versioned sample job was not written: %r" % samples)
    return samples


def unix_path(path):
    drive = os.path.join(os.environ["WINEPREFIX"], "drive_c")
    return os.path.join(drive, path[3:].replace("\\", "/"))


def main():
    args = screen.arguments((SHOT, ))
    samples = versioned_samples(args)
    with screen.running(args.exe, front_plates(samples, (1, 2))) as program:
        close_all_under_versioning_info(args, program)
        frame = open_again(args, program, [path for path in front_plates(samples, (1, ))
                                           if path.endswith(("_Cyan.krx", "_Black.krx"))])
        close_job_under_colour_dialog(args, program, frame, [
            unix_path(path) for path in front_plates(samples, (1, ))
            if path.endswith(("_Yellow.krx", "_Magenta.krx"))])


def close_all_under_versioning_info(args, program):
    frames = shown(SHEET, 2, "not two sheet windows", args, 90)
    if not screen.splash_gone(90):
        fail("the splash did not go", screen.grab(), args.shots)
    # Once the program has opened and drawn both: the frame opened last comes up on top.
    screen.settled(args.shots, 60)
    upper = top_frame(frames)
    lower = next(frame for frame in frames if frame != upper)

    menu(args, upper, "alt+s", "v")
    one(VERSIONING_INFO, "Versioning Info dialogs", args)
    print("Versioning Info over frame %s" % upper)

    # The manager moves the frame on top down, as a drag of its title bar would, which uncovers
    # the one below.
    x, y, width, height = geometry(upper)
    subprocess.run(["xdotool", "windowmove", upper, str(x), str(y + height // 2)], check=True)
    screen.wait_or_fail(lambda: True if geometry(upper)[1] > y + height // 4 else None, 30,
                        lambda: "the manager did not move the frame: %r" % (geometry(upper), ),
                        args.shots)
    menu(args, lower, "alt+w", "a")
    gone(SHEET, "sheet windows stayed after Close All Jobs", args)
    gone(VERSIONING_INFO, "Versioning Info stayed after Close All Jobs", args)
    one(EMPTY, "empty frames after Close All Jobs", args)
    alive(program)
    print("Close All Jobs from frame %s closed both frames and the dialog" % lower)


def open_again(args, program, files):
    later = subprocess.run([WINE, args.exe] + files, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=60)
    if later.returncode != 0:
        fail("the second start ended with %d" % later.returncode)
    frame = one(SHEET, "sheet windows after the hand-over", args)
    last = [None]

    def cyan_drawn():
        last[0] = screen.grab()
        left, top, width, height = geometry(frame)
        return True if any(CYAN(last[0].pixel(x, y))
                           for y in range(top + 100, top + height - 40, 8)
                           for x in range(left + 40, left + width // 2, 8)) else None

    screen.wait_or_fail(cyan_drawn, 60, "the handed-over sheet shows no Cyan", args.shots)
    screen.write_png(os.path.join(args.shots, SHOT), last[0])
    alive(program)
    print("the handed-over sheet draws Cyan")
    return frame


def close_job_under_colour_dialog(args, program, frame, more):
    palette = one("^Separations$", "separations palettes", args)
    x, y, _, rows = geometry(palette)
    click(x + CYAN_SWATCH[0], y + CYAN_SWATCH[1])
    one("^Color$", "colour dialogs after a click on Cyan's swatch", args)

    left, top, width, height = geometry(frame)
    accepted, finished = xdnd.drop(int(frame, 0), left + width // 4, top + height // 2, more)
    if not accepted or not finished:
        fail("the frame refused the drop under the colour dialog", screen.grab(), args.shots)
    screen.wait_or_fail(lambda: True if geometry(palette)[3] > rows else None, 30,
                        "the separations palette did not grow with the dropped plates",
                        args.shots)

    menu(args, frame, "alt+f", "c")
    one(EMPTY, "empty frames after Close Job", args)
    gone(SHEET, "the sheet window stayed after Close Job", args)
    gone("^Color$", "the colour dialog stayed after Close Job", args)
    alive(program)
    print("dropped %d plates under the colour dialog; Close Job closed both" % len(more))


if __name__ == "__main__":
    main()
