#!/usr/bin/env python3
"""The Windows program on a screen of its own (run it through tools/screen-run): the splash,
centred as the application window places it, then after its five seconds one empty frame; a
second start hands the sample job over and ends, and the frames take the sheets; File > Exit ends
the program. Pixels are compared with the art the build drew. Screenshots of the splash and the
frames go to --shots.

  windows_program_test.py --exe HalvorenKRX.exe --writer write_sample_job.exe --art DIR
                          --shots DIR"""
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # the source tree stays as checked out
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen  # noqa: E402
from screen import SAMPLES, WINE, fail, screen_size, geometry  # noqa: E402

# The frame's client area is the system's application-workspace colour (wine's default).
WORKSPACE = (128, 128, 128)


def visible_windows(name_pattern):
    """(id, name) of the visible top-level windows whose names match the pattern."""
    windows = []
    for window in screen.visible_window_ids(name_pattern):
        name = subprocess.run(["xdotool", "getwindowname", window], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL).stdout.decode("utf-8", "replace")
        windows.append((window, name.strip()))
    return windows


def main():
    args = screen.arguments(("windows-splash.png", "windows-frames.png"), "--art")
    width, height = screen_size()
    samples = screen.write_files(args.writer, SAMPLES, lambda paths: len(paths) == 20)
    with screen.running(args.exe) as program:
        run(args, program, samples, width, height)


def run(args, program, samples, width, height):
    # The splash: the art itself, centred across and a quarter down the work area (the whole
    # screen here), in a window one pixel larger than the picture on every side.
    splash = screen.read_png(os.path.join(args.art, "png213.png"))

    def splash_shown():
        # The splash's own window, captured alone: it shows for five seconds only, which a
        # loaded machine could spend on a few screenshots of the whole screen.
        for window in screen.visible_window_ids(screen.SPLASH):
            try:
                x, y = geometry(window)[:2]
                found = screen.find(screen.capture(window), splash)
            except (subprocess.CalledProcessError, ValueError, KeyError):
                continue  # gone meanwhile
            if found is not None:
                return x + found[0], y + found[1], found[2]
        return None

    found = screen.wait_for(splash_shown, 90, interval=0.05)
    if found is None:
        fail("no splash within 90 s", screen.grab(), args.shots)
    shot = screen.grab()
    expected = ((width - splash.width - 2) // 2, (height - splash.height - 2) // 4)
    if found[:2] != expected:
        fail("splash at %s, expected at %s" % (found[:2], expected), shot, args.shots)
    screen.write_png(os.path.join(args.shots, "windows-splash.png"), shot)
    print("splash at %d,%d (%.0f %% of its pixels as drawn)" % (found[0], found[1],
                                                               100 * found[2]))

    # Its timer ends it after five seconds; without files one empty frame opens at the work
    # area less five pixels on every side, titled with the program's name.
    frames = screen.wait_for(lambda: visible_windows("^Halvoren Orvendal$") or None, 30)
    if not frames:
        fail("no empty frame after the splash", screen.grab(), args.shots)
    if len(frames) != 1:
        fail("%d empty frames" % len(frames))
    frame = geometry(frames[0][0])
    if frame != (5, 5, width - 10, height - 10):
        fail("frame at %s" % (frame, ))
    shot = screen.wait_for(lambda: None if screen.find(screen.grab(), splash) else screen.grab(),
                           10)
    if shot is None:
        fail("the splash still shows beside the frame", screen.grab(), args.shots)
    # A loaded machine maps the frame before wine has painted its client: wait for the paint.
    painted = screen.wait_for(lambda: grab_if(lambda shot: frame_fault(args, shot, frame, True) is None),
                              30)
    if painted is None:
        shot = screen.grab()
        fail(frame_fault(args, shot, frame, True), shot, args.shots)

    # A second start hands its files over and ends at once; the empty frame takes the first
    # sheet and a new frame opens for the second.
    second = subprocess.run([WINE, args.exe] + samples, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, timeout=60)
    if second.returncode != 0:
        fail("the second start ended with %d" % second.returncode)
    titles = screen.wait_for(
        lambda: sorted(n for _, n in visible_windows("^Halvoren KRX - ")) if len(
            visible_windows("^Halvoren KRX - ")) == 2 else None, 30)
    if titles is None:
        fail("the sheets did not open: %r" % visible_windows("."), screen.grab(), args.shots)
    for web, title in zip((1, 2), titles):
        if "Sample Folder" not in title or "Web %d" % web not in title:
            fail("frame titles %r" % titles)
    if visible_windows("^Halvoren Orvendal$"):
        fail("the empty frame stayed empty")
    # The frame repaints with the sheet after it took it: the screenshot once it shows the view.
    shot = screen.wait_for(lambda: grab_if(lambda shot: frame_fault(args, shot, frame, False) is None),
                           30)
    if shot is None:
        shot = screen.grab()
        fail(frame_fault(args, shot, frame, False), shot, args.shots)
    screen.write_png(os.path.join(args.shots, "windows-frames.png"), shot)
    print("frames: %s" % "; ".join(titles))

    # File > Exit through the keyboard: the program saves its preferences and ends with 0. The
    # keys go to the frame that has the focus; x waits for the File menu's popup window.
    menus_before = set(screen.visible_window_ids(""))
    subprocess.run(["xdotool", "key", "alt+f"], check=True)
    screen.wait_or_fail(lambda: set(screen.visible_window_ids("")) - menus_before or None, 30,
                        "Alt+F opened no menu", args.shots)
    subprocess.run(["xdotool", "key", "x"], check=True)
    try:
        code = program.wait(timeout=30)
    except subprocess.TimeoutExpired:
        fail("File > Exit did not end the program", screen.grab(), args.shots)
    if code != 0:
        fail("the program ended with %d" % code)
    print("File > Exit ended the program with 0")


def grab_if(good):
    """A screenshot when good(it) holds, else None."""
    shot = screen.grab()
    return shot if good(shot) else None


def frame_fault(args, shot, frame, empty):
    """What is wrong with the frame on the screenshot, or None: its caption carries the program's
    icon (its 16-pixel image, as drawn), and its client area is the workspace colour while it is
    empty, the sheet's view once it shows one (windows_sheet_view_test.py looks at the view
    itself)."""
    x, y, w, h = frame
    icon = screen.read_ico(os.path.join(args.art, "icon128.ico"), 16)
    caption = shot.crop(x, y, min(w, 64), 40)
    if screen.find(caption, icon) is None:
        return "no program icon in the frame's caption"
    centre = shot.pixel(x + w // 2, y + h // 2)
    if screen.close(centre, WORKSPACE, 2) != empty:
        return "the frame's client shows %s" % (centre, )
    return None


if __name__ == "__main__":
    main()
