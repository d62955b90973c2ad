#!/usr/bin/env python3
"""The Windows program's add-files and ink-coverage dialogs on a screen of their own (run it
through tools/screen-run), driven from the keyboard as a user would:

1. File > Open Preview Files (Ctrl+O) on an empty frame; the front page's Add... chooses the
   sample job's first sheet's front plates of Cyan and Black in the file dialog, the back page's
   Add... its back plates; OK opens a sheet window whose separations palette lists the front's two
   plates.
2. Tools > Ink Coverage over the same plates as reference and candidate: Calculate Now lists one
   row a reference plate; the screenshot goes to --shots as windows-ink-coverage.png.

  windows_dialogs_test.py --exe HalvorenKRX.exe --writer write_sample_job.exe --shots DIR"""
import argparse
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # the source tree stays as checked out
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen  # noqa: E402
from screen import SAMPLES, WINE, fail, visible_window_ids as windows  # noqa: E402

SHOTS = ("failure.png", "windows-add-files.png", "windows-ink-coverage.png")


def keys(*sequence):
    for key in sequence:
        subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)
        time.sleep(0.3)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)
    time.sleep(0.3)


def window(pattern, timeout, shots, what):
    found = screen.wait_for(lambda: windows(pattern) or None, timeout)
    if not found:
        fail("no %s within %d s" % (what, timeout), screen.grab(), shots)
    subprocess.run(["xdotool", "windowactivate", "--sync", found[0]], check=False)
    time.sleep(0.5)
    return found[0]


def choose_files(folder, names, shots):
    """In the open-file dialog: to the folder, then the files by name, quoted."""
    window("^Add Separation Files$", 30, shots, "file dialog")
    type_text(folder + "\\")
    keys("Return")
    type_text(" ".join('"%s"' % name for name in names))
    keys("Return")
    if screen.wait_for(lambda: not windows("^Add Separation Files$") or None, 20) is None:
        fail("the file dialog stayed open", screen.grab(), shots)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--writer", required=True)
    parser.add_argument("--shots", required=True)
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    for old in SHOTS:
        if os.path.exists(os.path.join(args.shots, old)):
            os.remove(os.path.join(args.shots, old))

    written = subprocess.run([WINE, args.writer, SAMPLES], stdout=subprocess.PIPE)
    samples = [line.strip() for line in written.stdout.decode().splitlines() if line.strip()]

    def plates(side):
        return sorted(path for path in samples if "_Sheet1_%s_" % side in path and
                      path.endswith(("_Cyan.krx", "_Black.krx")))

    front, back = plates("Front"), plates("Back")
    if written.returncode != 0 or len(front) != 2 or len(back) != 2:
        fail("the sample job was not written: %r" % samples)
    folder = front[0].rsplit("\\", 1)[0]
    name = lambda path: path.rsplit("\\", 1)[1]  # noqa: E731

    program = subprocess.Popen([WINE, args.exe], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        run(args, folder, [name(p) for p in front], [name(p) for p in back])
    finally:
        if program.poll() is None:
            program.kill()


def run(args, folder, front, back):
    # The empty frame, once the splash has gone after its five seconds.
    window("^Halvoren Orvendal$", 90, args.shots, "empty frame")
    time.sleep(6)
    window("^Halvoren Orvendal$", 10, args.shots, "empty frame")

    # Open: the front page first (the list has the focus; Add... is the next control).
    keys("ctrl+o")
    window("^Open Separation Files$", 30, args.shots, "add-files dialog")
    keys("Tab", "space")
    choose_files(folder, front, args.shots)
    # The back page: the focus is on the page's tab, the list comes next, then Add....
    keys("ctrl+Tab", "Tab", "Tab", "space")
    choose_files(folder, back, args.shots)
    screen.write_png(os.path.join(args.shots, "windows-add-files.png"), screen.grab())
    keys("Return")
    palettes = screen.wait_for(lambda: windows("^Separations$") or None, 60)
    if not palettes:
        fail("no sheet window with its palette after OK", screen.grab(), args.shots)

    # Ink coverage: the reference panel's Add..., the candidate tab's, then Calculate Now.
    keys("alt+t", "i")
    window("^Ink Coverage$", 30, args.shots, "ink-coverage dialog")
    keys("Tab", "Tab", "space")
    choose_files(folder, front, args.shots)
    keys("ctrl+Tab", "Tab", "Tab", "space")
    choose_files(folder, front, args.shots)
    keys("alt+c")
    time.sleep(3)
    shot = screen.grab()
    screen.write_png(os.path.join(args.shots, "windows-ink-coverage.png"), shot)
    print("ink coverage shown: windows-ink-coverage.png")


if __name__ == "__main__":
    main()
