#!/usr/bin/env python3
"""The Windows program's Job Browser on a screen of its own (run it through tools/screen-run, in a
fresh wine prefix): started without files, the program's empty frame takes Ctrl+J; the folder
chooser comes up at the generated folder (the remembered folder preference is set to it
beforehand) and the helper confirms it. The folder holds
one job whose front has Cyan printed twice (an earlier run inking everything, then the sample's)
and Black, and Black on the back, besides an invalid .tif, a .txt, a hidden preview file and a
subfolder with a preview file. One "One file..." warning follows; Yes shows the list of rejected
files with one row, which Close ends. Open then hands the checked sheet (the newer Cyan and both
Blacks) to the empty frame, whose view shows paper where only the older Cyan inks. Screenshots go
to --shots as windows-job-browser.png (the tree) and windows-job-browser-open.png (the frame).

  windows_job_browser_test.py --exe HalvorenKRX.exe --writer write_browser_folder.exe --shots DIR"""
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # the source tree stays as checked out
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen  # noqa: E402
from screen import fail, visible_window_ids as windows, geometry  # noqa: E402

FOLDER = r"C:\browser"
PAPER = (255, 255, 255)
# The tree's selected item in the chooser: the system's highlight colour.
HIGHLIGHT = (48, 150, 250)
SHOTS = ("windows-job-browser.png", "windows-job-browser-open.png")


def key(*keys):
    """The keys, to the window with the focus: each caller waits for what they bring about."""
    subprocess.run(["xdotool", "key"] + list(keys), check=True)


def activate(window, args):
    screen.focus(window, args.shots)


def one(pattern, timeout, what, args):
    found = screen.wait_for(lambda: windows(pattern) or None, timeout)
    if not found or len(found) != 1:
        fail("%s: %r" % (what, found), screen.grab(), args.shots)
    return found[0]


def cyan(p):
    return p[0] + 60 < p[1] and p[0] + 80 < p[2]


def main():
    args = screen.arguments(SHOTS)
    screen.write_files(args.writer, FOLDER, lambda job: len(job) == 4)
    # The chooser starts at the remembered folder.
    screen.set_preference("WKRX_PreviousFolderPath", "REG_SZ", FOLDER)
    with screen.running(args.exe):
        run(args)


def run(args):
    # 1. The empty frame after the splash; Ctrl+J opens the browser, which opens the chooser.
    frame_id = one("^Halvoren Orvendal$", 90, "empty frames", args)
    frame = geometry(frame_id)
    if not screen.splash_gone():
        fail("the splash did not end", screen.grab(), args.shots)
    activate(frame_id, args)
    key("ctrl+j")
    browser_id = one("^Job Browser$", 30, "job browsers", args)
    chooser_id = one("^Browse for Folder$", 30, "folder choosers", args)
    activate(chooser_id, args)

    # The chooser selects its start folder once it is up: its tree shows a highlighted item.
    def start_selected():
        left, top, width, height = geometry(chooser_id)
        shot = screen.grab()
        marked = sum(1 for y in range(top + 30, top + height, 2)
                     for x in range(left, left + width, 2)
                     if screen.close(shot.pixel(x, y), HIGHLIGHT, 8))
        return True if marked >= 40 else None

    screen.wait_or_fail(start_selected, 30, "the chooser shows no selected folder", args.shots)
    key("Return")

    # 2. One warning; Yes lists the one rejected file; Close ends the list.
    warning = one("Invalid Preview Files Encountered$", 60, "warnings", args)
    activate(warning, args)
    key("y")
    files = one("^Invalid Files$", 30, "lists of rejected files", args)
    screen.write_png(os.path.join(args.shots, "windows-job-browser-list.png"),
                     screen.settled(args.shots, what="the list of rejected files"))
    activate(files, args)
    key("Return")
    if screen.wait_for(lambda: None if windows("^Invalid Files$") else True, 10) is None:
        fail("Close left the list open", screen.grab(), args.shots)

    # 3. The tree as the scan left it: the newer plates checked (the job tree's states are
    # checked under wine by the browser's own tests; the screenshot records them).
    activate(browser_id, args)
    screen.write_png(os.path.join(args.shots, "windows-job-browser.png"),
                     screen.settled(args.shots, what="the job browser"))

    # 4. Open (the default button) hands the sheet to the empty frame.
    key("Return")
    titled = screen.wait_for(lambda: windows("^Halvoren KRX - ") or None, 30)
    if not titled or len(titled) != 1:
        fail("the empty frame did not take the sheet: %r" % titled, screen.grab(), args.shots)
    if windows("^Job Browser$"):
        fail("Open left the browser shown", screen.grab(), args.shots)
    frame = geometry(titled[0])
    last = [None]

    def both_shown():
        last[0] = screen.grab()
        left, top, width, height = frame
        points = [(x, y) for y in range(top + 40, top + height - 40, 6)
                  for x in range(left + 20, left + width - 220, 6)]
        has_cyan = any(cyan(last[0].pixel(x, y)) for x, y in points)
        has_paper = any(screen.close(last[0].pixel(x, y), PAPER, 8) for x, y in points)
        return True if has_cyan and has_paper else None

    if screen.wait_for(both_shown, 60, interval=1) is None:
        fail("the view does not show the newer Cyan on paper", last[0], args.shots)
    screen.write_png(os.path.join(args.shots, "windows-job-browser-open.png"), last[0])
    print("the empty frame shows the newer plates")


if __name__ == "__main__":
    main()
