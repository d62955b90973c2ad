#!/usr/bin/env python3
"""Every modal dialog of the Windows program comes up in front of its frame with the keys, under
a window manager (run it through tools/screen-run --wm): started on the front plates of the
versioned sample job's two sheets, one frame each, one over the other. The manager moves the
frame on top aside; the one below is brought forward through the other's Window menu and moved
aside too, as an operator makes room on the screen. Then, each dialog closed before the next:

1. the (i) button in the frame's separations palette opens Versioning Info (closed by Return,
   its OK);
2. a click on Cyan's swatch there opens the colour dialog;
3. Tools > Ink Coverage and File > Add Preview Files from the frame's menu open theirs.

Each dialog has to stand above its frame and above the other frame, and hold the keyboard's
focus: a dialog below another window leaves the operator with a disabled frame and nothing to
answer. The screenshot goes to --shots as windows-dialogs-in-front.png (Versioning Info over its
frame).

  windows_dialogs_in_front_test.py --exe HalvorenKRX.exe --writer write_sample_job.exe --shots DIR"""
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # the source tree stays as checked out
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen  # noqa: E402
from screen import fail, geometry, visible_window_ids as windows  # noqa: E402
from windows_close_all_jobs_test import (CYAN_SWATCH, SHEET, VERSIONING_INFO,  # noqa: E402
                                         click, front_plates, menu, one, owned_palette, shown,
                                         top_frame, versioned_samples)
from windows_palette_stacking_test import above, describe_stacking  # noqa: E402

SHOT = "windows-dialogs-in-front.png"
# The (i) button of the version row, from the separations palette's top right corner.
VERSION_INFO_FROM_RIGHT = (15, 38)


def in_front(dialog, frames):
    """True when the dialog stands above every frame and holds the keyboard's focus."""
    if not all(above(dialog, frame) for frame in frames):
        return None
    return True if screen.focused() == dialog else None


def expect_in_front(args, pattern, what, frames, close="Escape", shot=False):
    """Waits for the one dialog the pattern names, in front of the frames with the focus; then
    the close key (Escape, or Return for a dialog with OK alone) closes it."""
    dialog = one(pattern, what, args)
    screen.wait_or_fail(
        lambda: in_front(dialog, frames), 30,
        lambda: "%s (%s) is not in front of the frames with the keys: %s has them; the windows "
        "top first:\n%s" % (what, dialog, screen.focused(), describe_stacking()), args.shots)
    if shot:
        screen.settled(args.shots, 60)  # the picture as the operator sees it, drawn
        screen.write_png(os.path.join(args.shots, SHOT), screen.grab())
    subprocess.run(["xdotool", "key", close], check=True)
    screen.wait_or_fail(lambda: None if windows(pattern) else True, 30,
                        "%s did not close on %s" % (what, close), args.shots)
    print("%s came up in front of its frame with the keys" % what)


def move(args, window, x, y):
    """The manager moves the window's frame to (x, y), as a drag of its title bar would."""
    subprocess.run(["xdotool", "windowmove", window, str(x), str(y)], check=True)
    screen.wait_or_fail(lambda: True if abs(geometry(window)[0] - x) < 40 and
                        abs(geometry(window)[1] - y) < 40 else None, 30,
                        lambda: "the manager did not move %s to %d, %d: it stands at %r" %
                        (window, x, y, geometry(window)), args.shots)


def window_menu_keys(frame):
    """The keys that choose the frame in an open Window menu: its last item is the second
    sheet's frame, the one above it the first's."""
    name = subprocess.run(["xdotool", "getwindowname", frame], stdout=subprocess.PIPE,
                          check=True).stdout.decode("utf-8", "replace")
    return ["Up", "Return"] if "Web 2" in name else ["Up", "Up", "Return"]


def main():
    args = screen.arguments((SHOT, ))
    samples = versioned_samples(args)
    with screen.running(args.exe, front_plates(samples, (1, 2))):
        run(args)


def run(args):
    frames = shown(SHEET, 2, "not two sheet windows", args, 90)
    if not screen.splash_gone(90):
        fail("the splash did not go", screen.grab(), args.shots)
    screen.settled(args.shots, 60)
    other = top_frame(frames)
    frame = next(found for found in frames if found != other)

    # The manager moves the frame on top down, as a drag of its title bar would; the other
    # frame is brought forward through its Window menu and moved to the right. The manager's
    # focus stays where the menu's keys went.
    width, _ = screen.screen_size()
    x, y, _, frame_height = geometry(other)
    move(args, other, x, y + frame_height // 2)
    menu(args, other, "alt+w")
    subprocess.run(["xdotool", "key", "--delay", "200"] + window_menu_keys(frame), check=True)
    screen.wait_or_fail(lambda: True if above(frame, other) else None, 30,
                        "the Window menu did not bring the frame forward", args.shots)
    x, y, _, _ = geometry(frame)
    move(args, frame, x + width // 4, y)
    screen.settled(args.shots, 60)
    frames = (frame, other)

    palette = screen.wait_or_fail(lambda: owned_palette(frame), 30,
                                  "the frame brought forward shows no separations palette",
                                  args.shots)
    px, py, pwidth, _ = geometry(palette)
    click(px + pwidth - VERSION_INFO_FROM_RIGHT[0], py + VERSION_INFO_FROM_RIGHT[1])
    expect_in_front(args, VERSIONING_INFO, "Versioning Info", frames, "Return", shot=True)

    palette = screen.wait_or_fail(lambda: owned_palette(frame), 30,
                                  "the palettes did not come back after Versioning Info",
                                  args.shots)
    px, py, _, _ = geometry(palette)
    click(px + CYAN_SWATCH[0], py + CYAN_SWATCH[1])
    expect_in_front(args, "^Color$", "the colour dialog", frames)

    menu(args, frame, "alt+t", "i")
    expect_in_front(args, "^Ink Coverage$", "Ink Coverage", frames, "alt+F4")
    menu(args, frame, "alt+f", "a")
    expect_in_front(args, "^Add Separation Files$", "Add Preview Files", frames)


if __name__ == "__main__":
    main()
