#!/usr/bin/env python3
"""The Windows program's add-files and ink-coverage dialogs on a screen of their own (run it
through tools/screen-run), driven by the mouse at the dialogs' controls and by typing into the
file dialog:

1. File > Open Preview Files (Ctrl+O) on an empty frame; the front page's Add... chooses the
   sample job's first sheet's front plates of Cyan and Black in the file dialog, the back page's
   Add... its back plates; OK opens a sheet window titled for the sheet, with its separations
   palette showing Cyan on both surfaces. Screenshots: windows-add-files.png (the back page
   before OK) and windows-open-sheet.png (the sheet window).
2. Tools > Ink Coverage over the front plates, chosen once as reference and once as candidate:
   Calculate Now lists one row a reference plate, each with its ink's swatch (and, paired with
   itself, a difference of 0.0); the screenshot goes to --shots as windows-ink-coverage.png.

The controls are clicked rather than reached by Tab: where the focus starts in a property sheet
and where Ctrl+Tab leaves it differ between systems, and a key that lands one control off
presses OK or Cancel instead of Add.... The dialogs' layouts are fixed in dialog units, and the
test's prefix has fixed fonts (tools/wine-desktop-fonts), so each control sits at a fixed offset
from its dialog's top-left corner.

  windows_dialogs_test.py --exe HalvorenKRX.exe --writer write_sample_job.exe --art DIR
      --shots DIR"""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # the source tree stays as checked out
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen  # noqa: E402
from screen import SAMPLES, fail, geometry, visible_window_ids as windows  # noqa: E402

SHOTS = ("windows-add-files.png", "windows-open-sheet.png",
         "windows-ink-coverage.png")

# Offsets (x, y) in pixels from a dialog window's top-left corner (wine draws the caption) to
# the middle of a control.
ADD_FILES_BACK_TAB = (130, 39)
ADD_FILES_ADD = (432, 218)
ADD_FILES_OK = (364, 322)
INK_CANDIDATE_TAB = (114, 63)
INK_ADD = (402, 120)
INK_CALCULATE = (393, 492)
# The separations palette's swatches, from its left edge.
PALETTE_SWATCH_X = 15
# The result list's rows: the swatch column's left part, from the top of the first row's band
# to the list's bottom.
INK_RESULT_SWATCHES = (12, 324, 34, 466)

CYAN = lambda p: p[0] + 60 < p[1] and p[0] + 80 < p[2]  # noqa: E731
BLACK = lambda p: max(p) < 40  # noqa: E731


def grab():
    """A screenshot; while wine sets up its desktop a capture of the root window may fail for a
    moment, and is then taken again."""
    def attempt():
        try:
            return screen.grab()
        except subprocess.CalledProcessError:
            return None

    shot = screen.wait_for(attempt, 10)
    if shot is None:
        fail("no screenshot of the display within 10 s")
    return shot


def key(*keys):
    subprocess.run(["xdotool", "key"] + list(keys), check=True)


def click(window, offset):
    left, top, _, _ = geometry(window)
    subprocess.run(["xdotool", "mousemove", str(left + offset[0]), str(top + offset[1]),
                    "click", "1"], check=True)


def one(pattern, timeout, what, shots):
    found = screen.wait_for(lambda: windows(pattern) or None, timeout)
    if not found or len(found) != 1:
        fail("%s: %r" % (what, found), grab(), shots)
    return found[0]


def gone(pattern, timeout, what, shots):
    if screen.wait_for(lambda: None if windows(pattern) else True, timeout) is None:
        fail(what, grab(), shots)


def choose_files(names, shots):
    """In the open-file dialog, which starts in the samples' folder with the focus on its
    file-name field: the files by name, quoted."""
    one("^Add Separation Files$", 30, "file dialogs", shots)
    subprocess.run(["xdotool", "type", "--delay", "20",
                    " ".join('"%s"' % name for name in names)], check=True)
    key("Return")
    gone("^Add Separation Files$", 30, "the file dialog stayed open", shots)


def main():
    args = screen.arguments(SHOTS, "--art")
    samples = screen.write_files(args.writer, SAMPLES, lambda paths: len(paths) >= 8)

    def plates(side):
        names = (re.split(r"[\\/]", path)[-1] for path in samples)
        return sorted(name for name in names if "_Sheet1_%s_" % side in name and
                      name.endswith(("_Cyan.krx", "_Black.krx")))

    front, back = plates("Front"), plates("Back")
    if len(front) != 2 or len(back) != 2:
        fail("the sample job has no Cyan and Black on both sides: %r" % samples)
    # The file dialogs start at the remembered folder.
    screen.set_preference("WKRX_PreviousFolderPath", "REG_SZ", SAMPLES)
    with screen.running(args.exe):
        run(args, front, back)


def run(args, front, back):
    # 1. The empty frame, once the splash has gone after its five seconds.
    splash = screen.read_png(os.path.join(args.art, "png213.png"))
    last = [None]

    def frame_after_splash():
        last[0] = grab()
        if screen.find(last[0], splash):
            return None
        return windows("^Halvoren Orvendal$") or None

    frames = screen.wait_for(frame_after_splash, 90, interval=1)
    if not frames or len(frames) != 1:
        fail("no single empty frame after the splash: %r" % frames, last[0], args.shots)
    frame = frames[0]
    click(frame, (geometry(frame)[2] // 2, 10))  # its caption: the keys go to the frame
    screen.wait_focused(frame, args.shots)
    key("ctrl+o")
    dialog = one("^Open Separation Files$", 30, "add-files dialogs", args.shots)
    click(dialog, ADD_FILES_ADD)
    choose_files(front, args.shots)
    click(dialog, ADD_FILES_BACK_TAB)
    click(dialog, ADD_FILES_ADD)
    choose_files(back, args.shots)
    screen.write_png(os.path.join(args.shots, "windows-add-files.png"), grab())
    click(dialog, ADD_FILES_OK)

    # 2. The sheet window of the two sides, with its separations palette.
    sheet = one("^Halvoren KRX - ", 60, "sheet windows after OK", args.shots)
    palette = one("^Separations$", 30, "separations palettes", args.shots)

    def drawn():
        # Without a window manager the palette's X window may lie under its frame's.
        subprocess.run(["xdotool", "windowraise", palette], check=True)
        last[0] = grab()
        left, top, width, height = geometry(sheet)
        points = [(x, y) for y in range(top + 100, top + height - 40, 8)
                  for x in range(left + 40, left + width - 260, 8)]
        if not any(CYAN(last[0].pixel(x, y)) for x, y in points):
            return None
        # The palette's swatch column: a Cyan swatch under each surface, so the back page's
        # files came too.
        left, top, _, height = geometry(palette)
        column = [CYAN(last[0].pixel(left + PALETTE_SWATCH_X, y)) for y in range(top, top + height)]
        swatches = sum(1 for above, here in zip([False] + column, column) if here and not above)
        return True if swatches == 2 else None

    if screen.wait_for(drawn, 60, interval=1) is None:
        fail("the sheet window shows no Cyan, or its palette not Cyan on both sides", last[0],
             args.shots)
    screen.write_png(os.path.join(args.shots, "windows-open-sheet.png"), last[0])

    # 3. Ink coverage: the front plates as reference and as candidate, then Calculate Now.
    click(sheet, (geometry(sheet)[2] // 2, 10))
    screen.wait_focused(sheet, args.shots)
    key("alt+t", "i")
    ink = one("^Ink Coverage$", 30, "ink-coverage dialogs", args.shots)
    click(ink, INK_ADD)
    choose_files(front, args.shots)
    click(ink, INK_CANDIDATE_TAB)
    click(ink, INK_ADD)
    choose_files(front, args.shots)
    click(ink, INK_CALCULATE)

    def rows():
        last[0] = grab()
        left, top, _, _ = geometry(ink)
        x0, y0, x1, y1 = INK_RESULT_SWATCHES
        swatches = [last[0].pixel(left + x, top + y) for y in range(y0, y1)
                    for x in range(x0, x1)]
        return True if any(map(CYAN, swatches)) and any(map(BLACK, swatches)) else None

    if screen.wait_for(rows, 60, interval=1) is None:
        fail("the ink coverage lists no Cyan and Black rows", last[0], args.shots)
    screen.write_png(os.path.join(args.shots, "windows-ink-coverage.png"), last[0])
    print("Open built the sheet; ink coverage lists Cyan and Black")


if __name__ == "__main__":
    main()
