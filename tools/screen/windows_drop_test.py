#!/usr/bin/env python3
"""Files dropped onto the Windows program's empty sheet window, on a screen of its own (run it
through tools/screen-run): started without files, the program opens an empty frame once the splash
has gone. The front plates of the sample job's first sheet are dragged onto its view as a file
manager drags them (XDND, which wine's X11 driver hands to the view's OLE drop target); the
frame then shows their sheet: it is titled for it, its palettes come up, and its view shows the
inks. The screenshot goes to --shots as windows-drop.png (windows-drop-wm.png under a manager).

Then the measurement palette is shown from the Window menu, under the separations palette, and
the sheet's back plates are dropped onto the view: the separations palette grows with their rows,
and the measurement palette moves clear of it, so that none of its check boxes is hidden; the
screenshot goes to --shots as windows-drop-more.png (windows-drop-more-wm.png under a manager,
run through screen-run --wm, where the palettes stand as the program places them too).

  windows_drop_test.py --exe HalvorenKRX.exe --writer write_sample_job.exe --shots DIR"""
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # the source tree stays as checked out
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen  # noqa: E402
import xdnd  # noqa: E402
from screen import SAMPLES, fail, geometry, visible_window_ids as windows  # noqa: E402
from windows_wheel_test import front_plates  # noqa: E402

# Where the files are dropped, in frame coordinates: inside the view.
DROP = (300, 320)
# The sample's first page in the view at 1:1: Yellow's band, and Cyan's disc over it.
YELLOW = (255, 243, 1)
GREEN = (0, 167, 0)


def unix_path(path):
    """The prefix's own file for a path on its drive C:."""
    relative = path.replace("\\", "/")[3:]
    return os.path.join(os.environ["WINEPREFIX"], "drive_c", relative)


MANAGED = bool(os.environ.get("SCREEN_RUN_WM_PID"))
SHOTS = tuple(name + ("-wm.png" if MANAGED else ".png") for name in ("windows-drop",
                                                                      "windows-drop-more"))


def back_plates(paths):
    return [path for path in paths if "_Sheet1_Back_" in path]


def overlap(a, b):
    """Whether two rectangles (left, top, width, height) share pixels."""
    return (a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3]
            and b[1] < a[1] + a[3])


def main():
    args = screen.arguments(SHOTS)
    samples = screen.write_files(args.writer, SAMPLES, lambda paths: len(front_plates(paths)) == 5
                                 and len(back_plates(paths)) > 0)
    with screen.running(args.exe):
        frame = run(args, [unix_path(path) for path in front_plates(samples)])
        drop_more(args, frame, [unix_path(path) for path in back_plates(samples)])


def run(args, files):
    screen.click_splash_away(args.shots)
    found = screen.wait_for(lambda: windows("^Halvoren Orvendal$") or None, 30)
    if not found or len(found) != 1:
        fail("no single empty frame after the splash: %r" % found, screen.grab(), args.shots)
    frame = found[0]
    left, top = geometry(frame)[:2]
    accepted, finished = xdnd.drop(int(frame, 0), left + DROP[0], top + DROP[1], files)
    if not accepted:
        fail("the empty frame refused the drag", screen.grab(), args.shots)
    if not finished:
        fail("the empty frame did not finish the drop", screen.grab(), args.shots)

    titled = screen.wait_for(lambda: windows("^Halvoren KRX - Sample Folder") or None, 30)
    if titled != [frame]:
        fail("the frame is not titled for the dropped sheet: %r" % titled, screen.grab(),
             args.shots)
    if not screen.wait_for(lambda: windows("^(Navigation|Separations)$") or None, 30):
        fail("the palettes did not come up", screen.grab(), args.shots)
    last = [None]

    def inked():
        last[0] = screen.grab()
        x0, y0 = left + 40, top + 120
        seen = {last[0].pixel(x, y) for y in range(y0, y0 + 400, 4) for x in range(x0, x0 + 500, 4)}
        shown = all(any(screen.close(p, ink, 16) for p in seen) for ink in (YELLOW, GREEN))
        return True if shown else None

    if screen.wait_for(inked, 30) is None:
        fail("the view does not show the dropped plates' inks", last[0], args.shots)
    screen.write_png(os.path.join(args.shots, SHOTS[0]), last[0])
    print("dropped %d files; the frame shows their sheet" % len(files))
    return frame


def drop_more(args, frame, files):
    shots = args.shots
    left, top, width, _ = geometry(frame)
    subprocess.run(["xdotool", "mousemove", str(left + width // 2), str(top + 10), "click", "1"],
                   check=True)
    screen.wait_focused(frame, shots)
    subprocess.run(["xdotool", "key", "--delay", "100", "alt+w", "m"], check=True)
    measurement = screen.wait_or_fail(lambda: windows("^Measurement$") or None, 30,
                                      "the measurement palette did not show", shots)[0]
    separations = windows("^Separations$")[0]
    before = geometry(separations)
    accepted, finished = xdnd.drop(int(frame, 0), left + DROP[0], top + DROP[1], files)
    if not accepted or not finished:
        fail("the frame refused the drop of more plates", screen.grab(), shots)

    def grown():
        place = geometry(separations)
        return place if place[3] > before[3] else None

    after = screen.wait_or_fail(grown, 30, "the separations palette did not grow with %d more "
                                "plates" % len(files), shots)
    # Without a window manager the palettes' X windows may lie under their frame's, and the
    # screen shows their moves once the program's next pass has drawn them.
    for window in (separations, measurement):
        subprocess.run(["xdotool", "windowraise", window], check=True)
    shot = screen.settled(shots, 30, "the palettes")
    palettes = {"Separations": geometry(separations), "Measurement": geometry(measurement)}
    for name in ("Navigation", ):
        for window in windows("^%s$" % name):
            palettes[name] = geometry(window)
    screen.write_png(os.path.join(shots, SHOTS[1]), shot)
    names = sorted(palettes)
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            if overlap(palettes[a], palettes[b]):
                fail("the %s palette %r and the %s palette %r overlap" %
                     (a, palettes[a], b, palettes[b]), shot, shots)
    print("dropped %d more files: separations palette %r -> %r, measurement palette %r" %
          (len(files), before, after, palettes["Measurement"]))


if __name__ == "__main__":
    main()
