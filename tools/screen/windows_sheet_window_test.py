#!/usr/bin/env python3
"""The Windows program's sheet window on a screen of its own (run it through tools/screen-run):
started on the Cyan and Black plates of the sample job, the frame is titled for its sheet once
the splash has gone, with the navigation and separations palettes showing and the measurement
palette hidden. A point only Cyan inks shows cyan; a click on Cyan's check box in the
separations palette turns it to paper. Ctrl+Q then ends the program with 0, having saved the
preferences (the page edges' colour reads FF 00 00). The screenshot goes to --shots as
windows-sheet-window.png.

  windows_sheet_window_test.py --exe HalvorenKRX.exe --writer write_sample_job.exe --art ART_DIR
                               --shots DIR"""
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # the source tree stays as checked out
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen  # noqa: E402
from screen import SAMPLES, WINE, fail, visible_window_ids as windows, geometry  # noqa: E402
from windows_separations_palette_test import (PAPER, SWATCH_TO_CHECK_BOX, cyan,  # noqa: E402
                                              cyan_probe, front_cyan_and_black, swatch_middle)

SHOTS = ("windows-sheet-window.png", )


def main():
    args = screen.arguments(SHOTS, "--art")
    samples = screen.write_files(args.writer, SAMPLES,
                                 lambda paths: len(front_cyan_and_black(paths)) == 2)
    plates = front_cyan_and_black(samples)
    screen.set_preference("WKRX_ZoomToFitWindowOnOpen", "REG_BINARY", "01")
    with screen.running(args.exe, plates) as program:
        run(args, program)


def run(args, program):
    splash = screen.read_png(os.path.join(args.art, "png213.png"))
    last = [None]

    def frame_after_splash():
        last[0] = screen.grab()
        if screen.find(last[0], splash):
            return None
        return windows("^Halvoren KRX - ") or None

    frames = screen.wait_for(frame_after_splash, 90, interval=1)
    if not frames or len(frames) != 1:
        fail("no single sheet window after the splash: %r" % frames, last[0], args.shots)
    title = subprocess.run(["xdotool", "getwindowname", frames[0]], stdout=subprocess.PIPE,
                           check=True).stdout.decode().strip()
    print("frame titled %r" % title)
    palettes = windows("^Separations$")
    if len(palettes) != 1 or len(windows("^Navigation$")) != 1:
        fail("navigation and separations palettes: %r, %r" % (windows("^Navigation$"), palettes),
             screen.grab(), args.shots)
    if windows("^Measurement$"):
        fail("the measurement palette shows", screen.grab(), args.shots)
    frame = geometry(frames[0])
    palette = geometry(palettes[0])

    def grab_with_palette():
        subprocess.run(["xdotool", "windowraise", palettes[0]], check=True)
        return screen.settled(args.shots, 60, "the raised palette")

    def ready():
        last[0] = grab_with_palette()
        probe = cyan_probe(last[0], frame, palette)
        swatch = swatch_middle(last[0], palette, cyan)
        return (probe, swatch) if probe and swatch else None

    found = screen.wait_for(ready, 60, interval=1)
    if found is None:
        fail("no Cyan in the view or the palette", last[0], args.shots)
    probe, swatch = found
    screen.write_png(os.path.join(args.shots, "windows-sheet-window.png"), last[0])
    print("Cyan at %s %r, its swatch at %s" % (probe, last[0].pixel(*probe), swatch))

    check_box = (swatch[0] + SWATCH_TO_CHECK_BOX, swatch[1])
    subprocess.run(["xdotool", "mousemove", str(check_box[0]), str(check_box[1]), "click", "1"],
                   check=True)

    def paper_shown():
        last[0] = grab_with_palette()
        return last[0] if screen.close(last[0].pixel(*probe), PAPER, 8) else None

    if screen.wait_for(paper_shown, 20, interval=1) is None:
        fail("after the click the probe shows %r, not paper" % (last[0].pixel(*probe), ), last[0],
             args.shots)

    # The frame takes the keys: Ctrl+Q ends the program, which saves its preferences first.
    subprocess.run(["xdotool", "mousemove", str(frame[0] + frame[2] // 3),
                    str(frame[1] + frame[3] // 2), "click", "1"], check=True)
    screen.wait_focused(frames[0], args.shots)
    subprocess.run(["xdotool", "key", "ctrl+q"], check=True)
    try:
        code = program.wait(30)
    except subprocess.TimeoutExpired:
        fail("the program did not end on Ctrl+Q", screen.grab(), args.shots)
    if code != 0:
        fail("the program ended with %d" % code)
    query = subprocess.run([WINE, "reg", "query", screen.KEY, "/v", "WKRX_PageEdgeColor"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode()
    if "FF0000" not in query.replace(" ", "").upper():
        fail("WKRX_PageEdgeColor reads %r" % query)
    print("ended with 0; %s" % query.strip().splitlines()[-1])


if __name__ == "__main__":
    main()
