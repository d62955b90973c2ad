#!/usr/bin/env python3
"""The mouse wheel over the Windows program's sheet view, on a screen of its own (run it through
tools/screen-run): the program started on the front plates of the sample job's first sheet shows
it at 1:1. A wheel notch toward the user (X button 5) moves the picture 64 pixels up; with Shift
held, a notch moves it 64 pixels to the left. A piece of the first screenshot is looked for where
each notch should have taken it. The screenshot goes to --shots as windows-wheel.png.

  windows_wheel_test.py --exe HalvorenKRX.exe --writer write_sample_job.exe --shots DIR"""
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # the source tree stays as checked out
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen  # noqa: E402
from screen import SAMPLES, fail, geometry, visible_window_ids as windows  # noqa: E402

NOTCH = 64
# A piece of the view, in frame coordinates, over the corner of the first page's type frame and
# its number: left of the palettes, below the bars and the ruler.
PIECE = (200, 240, 220, 160)


def front_plates(paths):
    return [path for path in paths if "_Sheet1_Front_" in path]


def main():
    args = screen.arguments(("windows-wheel.png", ))
    samples = screen.write_files(args.writer, SAMPLES, lambda paths: len(front_plates(paths)) == 5)
    with screen.running(args.exe, front_plates(samples)):
        run(args)


def run(args):
    found = screen.wait_for(lambda: windows("^Halvoren KRX - ") or None, 90)
    if not found:
        fail("no sheet window within 90 s", screen.grab(), args.shots)
    frame = found[0]
    screen.click_splash_away(args.shots)
    left, top = geometry(frame)[:2]
    x, y, width, height = left + PIECE[0], top + PIECE[1], PIECE[2], PIECE[3]
    screen.focus(frame, args.shots)
    # The view has drawn the sheet when the screen stands still.
    before = screen.settled(args.shots)
    piece = before.crop(x, y, width, height)
    last = [before]

    def moved_to(px, py):
        def shown():
            last[0] = screen.grab()
            return True if screen.match_share(last[0], piece, px, py, tolerance=2) > 0.98 else None
        return shown

    # The pointer over the view, away from the piece; the wheel goes to the frame, which has the
    # keyboard's focus.
    subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height + 40)],
                   check=True)
    for name, keys, button, to in (("a notch", [], "5", (x, y - NOTCH)),
                                   ("a notch with Shift", ["shift"], "5", (x - NOTCH, y - NOTCH))):
        if screen.match_share(last[0], piece, *to, tolerance=2) > 0.9:
            fail("the picture already matches where %s should move it" % name, last[0],
                 args.shots)
        command = ["xdotool"]
        for key in keys:
            command += ["keydown", key]
        command += ["click", button]
        for key in keys:
            command += ["keyup", key]
        subprocess.run(command, check=True)
        if screen.wait_for(moved_to(*to), 20) is None:
            fail("%s did not move the picture to %d,%d" % ((name,) + to), last[0], args.shots)
        print("%s moved the picture to %d,%d" % ((name,) + to))
    screen.write_png(os.path.join(args.shots, "windows-wheel.png"), last[0])


if __name__ == "__main__":
    main()
