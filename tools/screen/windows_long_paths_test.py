#!/usr/bin/env python3
"""The Windows program on files whose full paths pass MAX_PATH (run it through tools/screen-run):
started on one plate of the sample job's first sheet, it shows that sheet in a frame; a second
start hands over a plate of the second sheet, also past MAX_PATH, while the first is shown, and
ends at once; a second frame shows it. So on C:, the prefix's own drive, and again, on a fresh
start, on Z:, the machine's own file system, where the plates' copies lie in a temporary folder
and the program is given the Windows paths that tools/windows-path names them by, as
tools/run-windows-program gives them. The screenshots go to --shots as windows-long-paths.png
and windows-long-paths-z.png.

  windows_long_paths_test.py --exe HalvorenKRX.exe --writer write_sample_job.exe --shots DIR"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # the source tree stays as checked out
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen  # noqa: E402
from screen import SAMPLES, WINE, fail  # noqa: E402

# Three folders of 100-character names below the samples' folder.
DEEP = ["p" * 100, "q" * 100, "r" * 100]
# The lengths of the plates' Windows paths on Z:, both past MAX_PATH.
Z_LENGTHS = (262, 408)
WINDOWS_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "windows-path")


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


def windows_path(path):
    """The Windows path of a Unix path, from tools/windows-path."""
    converted = subprocess.run([WINDOWS_PATH, path], stdout=subprocess.PIPE, text=True)
    if converted.returncode != 0:
        fail("%s has no Windows path" % path)
    return converted.stdout.rstrip("\n")


def copy_deep_on_z(folder, path, length):
    """Copies a written sample into folders below a Unix folder so that its Windows path on Z:
    has the given length, and gives that path."""
    drive = os.path.join(os.environ["WINEPREFIX"], "drive_c")
    source = os.path.join(drive, path[3:].replace("\\", "/"))
    name = os.path.basename(source)
    # Folders of up to 100-character names; a backslash stands before each name.
    room = length - len(windows_path(folder)) - 1 - len(name)
    names = []
    while room > 0:
        size = min(100, room - 1)
        if room - size - 1 == 1:  # no room would be left for a name after a backslash
            size -= 1
        names.append(chr(ord("a") + len(names)) * size)
        room -= size + 1
    target = os.path.join(folder, *names)
    os.makedirs(target)
    shutil.copyfile(source, os.path.join(target, name))
    found = windows_path(os.path.join(target, name))
    if not found.startswith("Z:\\") or len(found) != length:
        fail("the copy on Z: is named %r, not a path of %d characters on Z:" % (found, length))
    return found


def main():
    args = screen.arguments(("windows-long-paths.png", "windows-long-paths-z.png"))
    samples = screen.write_files(args.writer, SAMPLES,
                                 lambda paths: any("_Sheet1_" in path for path in paths))
    first = next(path for path in samples if "_Sheet1_" in path)
    second = next(path for path in samples if "_Sheet1_" not in path)
    z_folder = tempfile.mkdtemp()
    try:
        on_z = [copy_deep_on_z(z_folder, path, length)
                for path, length in zip((first, second), Z_LENGTHS)]
        on_c = [move_deep(first), move_deep(second)]
        if len(on_c[0]) <= 260 or len(on_c[1]) <= 260:
            fail("the paths are not past MAX_PATH: %d and %d" % (len(on_c[0]), len(on_c[1])))
        for paths, shot in ((on_c, "windows-long-paths.png"), (on_z, "windows-long-paths-z.png")):
            print("%s, %d and %d characters:" % (paths[0][:2], len(paths[0]), len(paths[1])))
            with screen.running(args.exe, [paths[0]]) as program:
                run(args, program, paths[1], shot)
            # The next start is a first one: this copy has gone with its windows.
            if screen.wait_for(lambda: None if sheet_titles() else True, 30) is None:
                fail("the frames stayed after the program was ended: %r" % sheet_titles())
    finally:
        shutil.rmtree(z_folder)


def run(args, program, second, shot):
    titles = screen.wait_for(lambda: sheet_titles() or None, 90)
    if not titles:
        fail("the file past MAX_PATH named on the command line did not open", screen.grab(),
             args.shots)
    if len(titles) != 1 or "Web 1" not in titles[0]:
        fail("frame titles %r" % titles, screen.grab(), args.shots)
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
    screen.write_png(os.path.join(args.shots, shot), screen.grab())
    print("handed over: %s" % titles[1])


if __name__ == "__main__":
    main()
