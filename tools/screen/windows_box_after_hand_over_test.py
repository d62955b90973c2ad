#!/usr/bin/env python3
"""The program's box about rejected files stays in front with the keys when a later hand-over
opens a frame, on a bare screen and under a window manager (run it through tools/screen-run, with
--wm for the manager): started on one plate of the sample job's first sheet, the program shows it
in a frame. Then, each by a second start that hands one file over:

1. a file that is no preview file: "Invalid Preview Files Encountered" comes up;
2. another such file, while that box shows: a second box comes up over the first;
3. a plate of the sample job's second sheet: a frame opens for it, below the boxes.

After each, once the display has settled, the box shown last stands above every frame and holds
the keyboard's focus. Return then closes it, and the first box, still in front, has the keys;
Return closes that too, and a click in the new frame's view gives it the keys. The screenshot goes
to --shots as windows-box-after-hand-over.png (windows-box-after-hand-over-wm.png under the
manager), taken with both boxes over the new frame.

  windows_box_after_hand_over_test.py --exe HalvorenKRX.exe --writer write_sample_job.exe \
      --shots DIR"""
import os
import re
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # the source tree stays as checked out
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen  # noqa: E402
from screen import SAMPLES, WINE, fail, geometry, visible_window_ids as windows  # noqa: E402
from windows_keys_follow_front_test import owner, stacking  # noqa: E402

MANAGED = bool(os.environ.get("SCREEN_RUN_WM_PID"))
SHOT = "windows-box-after-hand-over%s.png" % ("-wm" if MANAGED else "")
BOX = "^Halvoren KRX - Invalid Preview Files Encountered$"
SHEET = "^Halvoren KRX - "


def hand_over(args, path):
    """A second start with one file: it hands the file to the running program and ends."""
    later = subprocess.run([WINE, args.exe, path], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=60)
    if later.returncode != 0:
        fail("the second start with %s ended with %d" % (path, later.returncode))


def frames():
    return [w for w in windows(SHEET) if not re.search(BOX, title(w))]


def title(window):
    return subprocess.run(["xdotool", "getwindowname", window], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL).stdout.decode("utf-8", "replace").strip()


def describe():
    order, holder = stacking()
    shown = {}
    for window in windows("."):
        top = holder.get(int(window))
        if top is not None:
            shown.setdefault(top, []).append("  %s %r" % (window, title(window)))
    return "keys with %s; the windows top first:\n%s" % (
        screen.focused(), "\n".join(line for top in order for line in shown.get(top, [])))


def box_in_front(count, frame_count):
    """The box with the keys when count boxes and frame_count frames show and it stands above
    every frame; else None."""
    boxes, shown = windows(BOX), frames()
    if len(boxes) != count or len(shown) != frame_count:
        return None
    focused = screen.focused()
    if focused not in boxes:
        return None
    order, holder = stacking()
    rank = lambda window: order.index(holder[int(window)])  # noqa: E731
    if any(int(window) not in holder for window in boxes + shown):
        return None
    return focused if all(rank(focused) < rank(frame) for frame in shown) else None


def settled_box_in_front(args, count, frame_count, what):
    """box_in_front, the same over three looks a quarter of a second apart."""
    end = time.monotonic() + 60
    last, same = None, 0
    while True:
        found = box_in_front(count, frame_count)
        same = same + 1 if found is not None and found == last else 0
        last = found
        if same >= 2:
            return found
        if time.monotonic() > end:
            fail("%s: the box is not in front with the keys; %s" % (what, describe()),
                 screen.grab(), args.shots)
        time.sleep(0.25)


def main():
    args = screen.arguments((SHOT, ))
    samples = screen.write_files(args.writer, SAMPLES,
                                 lambda paths: any("_Sheet2_" in path for path in paths))
    first = next(path for path in samples if "_Sheet1_" in path and "_Front_" in path)
    second = next(path for path in samples if "_Sheet2_" in path and "_Front_" in path)
    drive = os.path.join(os.environ["WINEPREFIX"], "drive_c", SAMPLES[3:])
    rejected = []
    for name in ("notes.txt", "minutes.txt"):
        with open(os.path.join(drive, name), "w") as text:
            text.write("not a preview file\n")
        rejected.append(SAMPLES + "\\" + name)
    with screen.running(args.exe, [first]) as program:
        run(args, program, rejected, second)


def run(args, program, rejected, second):
    screen.wait_or_fail(lambda: frames() or None, 90, "no sheet window", args.shots)
    if not screen.splash_gone(90):
        fail("the splash did not go", screen.grab(), args.shots)
    screen.settled(args.shots, 60)

    hand_over(args, rejected[0])
    settled_box_in_front(args, 1, 1, "after the first rejected file")
    print("the first box came up in front with the keys")
    hand_over(args, rejected[1])
    settled_box_in_front(args, 2, 1, "after the second rejected file")
    print("the second box came up in front with the keys")
    hand_over(args, second)
    settled_box_in_front(args, 2, 2, "after the frame the good file opened")
    print("the frame the good file opened came up below the boxes")
    screen.settled(args.shots, 60)
    screen.write_png(os.path.join(args.shots, SHOT), screen.grab())

    subprocess.run(["xdotool", "key", "Return"], check=True)
    settled_box_in_front(args, 1, 2, "after Return closed the second box")
    print("the first box has the keys, in front of the new frame")
    subprocess.run(["xdotool", "key", "Return"], check=True)
    screen.wait_or_fail(lambda: None if windows(BOX) else True, 30, "the first box stayed",
                        args.shots)
    newer = next(frame for frame in frames() if "Web 2" in title(frame))
    x, y, _, height = geometry(newer)
    subprocess.run(["xdotool", "mousemove", str(x + 60), str(y + height // 2), "click", "1"],
                   check=True)
    screen.wait_or_fail(
        lambda: True if screen.focused() == newer or (screen.focused() and owner(
            int(screen.focused())) == int(newer)) else None, 30,
        lambda: "a click in the new frame's view left the keys elsewhere; %s" % describe(),
        args.shots)
    if program.poll() is not None:
        fail("the program ended with %d" % program.returncode)
    print("a click in the new frame gave it the keys")


if __name__ == "__main__":
    main()
