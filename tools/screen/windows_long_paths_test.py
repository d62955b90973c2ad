#!/usr/bin/env python3
"""The Windows program on files whose full paths pass MAX_PATH (run it through tools/screen-run):
started on one plate of the sample job's first sheet, it shows that sheet in a frame; a second
start hands over a plate of the second sheet, also past MAX_PATH, while the first is shown, and
ends at once; a second frame shows it. The screenshot goes to --shots as
windows-long-paths.png.

  windows_long_paths_test.py --exe HalvorenKRX.exe --writer write_sample_job.exe --shots DIR"""
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # the source tree stays as checked out
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen  # noqa: E402
from screen import SAMPLES, WINE, fail  # noqa: E402

# Three folders of 100-character names below the samples' folder.
DEEP = ["p" * 100, "q" * 100, "r" * 100]


def sheet_titles():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Halvoren KRX - "],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    titles = []
    for window in found.stdout.decode().split():
        name = subprocess.run(["xdotool", "getwindowname", window], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL).stdout.decode("utf-8", "replace")
        titles.append(name.strip())
    return sorted(titles)


def move_deep(path):
    """Moves a written sample into the deep folder (through the prefix's drive, since the
    writer's narrow file calls stop at MAX_PATH) and gives its Windows path."""
    drive = os.path.join(os.environ["WINEPREFIX"], "drive_c")
    relative = SAMPLES[3:].replace("\\", "/")
    folder = os.path.join(drive, relative, *DEEP)
    os.makedirs(folder, exist_ok=True)
    name = path.replace("/", "\\").split("\\")[-1]
    os.rename(os.path.join(drive, relative, name), os.path.join(folder, name))
    return "\\".join([SAMPLES] + DEEP + [name])


def main():
    args = screen.arguments(("windows-long-paths.png", ))
    samples = screen.write_files(args.writer, SAMPLES,
                                 lambda paths: any("_Sheet1_" in path for path in paths))
    first = move_deep(next(path for path in samples if "_Sheet1_" in path))
    second = move_deep(next(path for path in samples if "_Sheet1_" not in path))
    if len(first) <= 260 or len(second) <= 260:
        fail("the paths are not past MAX_PATH: %d and %d" % (len(first), len(second)))
    with screen.running(args.exe, [first]) as program:
        run(args, program, second)


def run(args, program, second):
    titles = screen.wait_for(lambda: sheet_titles() or None, 90)
    if not titles:
        fail("the file past MAX_PATH named on the command line did not open", screen.grab(),
             args.shots)
    if len(titles) != 1 or "Web 1" not in titles[0]:
        fail("frame titles %r" % titles)
    print("from the command line: %s" % titles[0])

    later = subprocess.run([WINE, args.exe, second], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=60)
    if later.returncode != 0:
        fail("the second start ended with %d" % later.returncode)
    titles = screen.wait_for(lambda: sheet_titles() if len(sheet_titles()) == 2 else None, 30)
    if titles is None:
        fail("the handed-over file past MAX_PATH did not open: %r" % sheet_titles(),
             screen.grab(), args.shots)
    if "Web 1" not in titles[0] or "Web 2" not in titles[1]:
        fail("frame titles %r" % titles)
    if program.poll() is not None:
        fail("the program ended with %d" % program.returncode)
    screen.write_png(os.path.join(args.shots, "windows-long-paths.png"), screen.grab())
    print("handed over: %s" % titles[1])


if __name__ == "__main__":
    main()
