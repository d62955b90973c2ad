#!/usr/bin/env python3
"""Two quick zoom-tool clicks on the Windows program's sheet view, on a screen of its own (run it
through tools/screen-run): the program started on the front plates of the sample job's first
sheet shows it at 1:1; with Ctrl (the zoom key) held, two clicks in quick succession (X makes the
second one a double click) zoom in two steps, to 4:1. The navigation palette's frame, which shows
what the view shows, shrinks to a quarter of its width and height, and the view's picture
changes. The screenshots go to --shots as windows-zoom-clicks.png (before) and
windows-zoom-clicks-in.png (after).

  windows_zoom_clicks_test.py --exe HalvorenKRX.exe --writer write_sample_job.exe --shots DIR"""
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # the source tree stays as checked out
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen  # noqa: E402
from screen import SAMPLES, fail, geometry, visible_window_ids as windows  # noqa: E402
from windows_navigation_test import frame_box  # noqa: E402
from windows_wheel_test import front_plates  # noqa: E402

# Where the clicks go, in frame coordinates: inside the view, left of the palettes.
CLICK = (300, 320)


def main():
    args = screen.arguments(("windows-zoom-clicks.png",
                             "windows-zoom-clicks-in.png"))
    samples = screen.write_files(args.writer, SAMPLES, lambda paths: len(front_plates(paths)) == 5)
    with screen.running(args.exe, front_plates(samples)):
        run(args)


def run(args):
    found = screen.wait_for(lambda: windows("^Halvoren KRX - ") or None, 90)
    if not found:
        fail("no sheet window within 90 s", screen.grab(), args.shots)
    frame = found[0]
    palettes = screen.wait_for(lambda: windows("^Navigation$") or None, 30)
    if not palettes:
        fail("no navigation palette", screen.grab(), args.shots)
    screen.click_splash_away(args.shots)
    # Raised on X alone, as the navigation test does: no window manager restacks it.
    subprocess.run(["xdotool", "windowraise", palettes[0]], check=True)
    area = geometry(palettes[0])
    screen.focus(frame, args.shots)
    last = [None]

    def framed():
        last[0] = screen.grab()
        return frame_box(last[0], area)

    box = screen.wait_or_fail(framed, 30, "the palette shows no frame", args.shots)
    before = last[0]
    screen.write_png(os.path.join(args.shots, "windows-zoom-clicks.png"), before)
    width, height = box[2] - box[0], box[3] - box[1]
    print("at 1:1 the palette's frame is %d x %d" % (width, height))

    left, top = geometry(frame)[:2]
    x, y = left + CLICK[0], top + CLICK[1]
    # Ctrl makes any tool the zoom tool; two clicks 100 ms apart are a double click to X and to
    # the program. The program reads the keys as they are when it takes a click, so Ctrl stays
    # down, as a hand holds it, until both clicks have done their work.
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "keydown", "ctrl", "click",
                    "--repeat", "2", "--delay", "100", "1"], check=True)

    def quartered():
        now = framed()
        if now is None:
            return None
        w, h = now[2] - now[0], now[3] - now[1]
        return now if abs(4 * w - width) <= 8 and abs(4 * h - height) <= 8 else None

    now = screen.wait_for(quartered, 20)
    subprocess.run(["xdotool", "keyup", "ctrl"], check=True)
    if now is None:
        box = frame_box(last[0], area)
        fail("the palette's frame is not a quarter of %d x %d after two clicks: %s" %
             (width, height, box and "%d x %d" % (box[2] - box[0], box[3] - box[1])), last[0],
             args.shots)
    after = screen.settled(args.shots)
    view = [(x + dx, y + dy) for dx in range(-150, 150, 9) for dy in range(-150, 150, 9)]
    if [before.pixel(*p) for p in view] == [after.pixel(*p) for p in view]:
        fail("the view's picture did not change", after, args.shots)
    screen.write_png(os.path.join(args.shots, "windows-zoom-clicks-in.png"), after)
    print("after two clicks the palette's frame is %d x %d" % (now[2] - now[0], now[3] - now[1]))


if __name__ == "__main__":
    main()
