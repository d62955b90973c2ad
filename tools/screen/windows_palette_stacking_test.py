#!/usr/bin/env python3
"""The Windows program's palettes with two sheet windows, on a bare screen or under a window
manager (run it through tools/screen-run, with --wm for the manager): started on the Cyan and
Black plates of the sample job's two sheets, one frame each. The frame below is brought up (by a
click on its title bar under the manager, which first moves the other frame aside; through the
Window menu on the bare screen), and then:

- it stands above the other frame and its navigation and separations palettes above it;
- a click on Cyan's check box in the separations palette turns a point of that frame's view that
  only Cyan inks to paper;
- after the Preferences dialog and an alert (Help with no help file beside the program) close,
  the palettes stand above their frame again;
- under the manager, a click on the Window menu of the frame the manager moved opens the menu
  where the frame now stands.

The X stacking comes from xwininfo: a palette stands above its frame when the top-level X window
holding it (the manager's frame, if any) comes before the one holding the frame. The screenshot
goes to --shots as windows-palette-stacking.png (windows-palette-stacking-wm.png under the
manager).

  windows_palette_stacking_test.py --exe HalvorenKRX.exe --writer write_sample_job.exe --shots DIR"""
import os
import re
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # the source tree stays as checked out
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen  # noqa: E402
from screen import SAMPLES, fail, visible_window_ids as windows, geometry  # noqa: E402
from windows_separations_palette_test import (PAPER, SWATCH_TO_CHECK_BOX,  # noqa: E402
                                              cyan_probe)

MANAGED = bool(os.environ.get("SCREEN_RUN_WM_PID"))
SHOT = "windows-palette-stacking-wm.png" if MANAGED else "windows-palette-stacking.png"
SHOTS = (SHOT, )
# The middle of the Window menu's title in a frame's X window, which holds the caption wine draws
# on a bare screen and the client area alone under a manager.
WINDOW_MENU_TITLE = (259, 11) if MANAGED else (263, 34)
# The middle of Cyan's swatch, the first row's, in the separations palette's X window: under a
# manager a palette shown again may stay unpainted (README, on wine), so it is not looked for.
CYAN_SWATCH = (15, 63)


def plates(paths):
    """The Cyan and Black plates of both sheets' fronts: one frame each."""
    return [path for path in paths
            if "_Front_" in path and path.endswith(("_Cyan.krx", "_Black.krx"))]


def stacking():
    """The top-level X windows top first, and for every window the top-level one holding it."""
    listing = screen.window_tree()
    order, holder, top, top_indent = [], {}, None, None
    for line in listing.splitlines():
        found = re.match(r"^( +)(0x[0-9a-f]+) ", line)
        if not found:
            continue
        indent, window = len(found.group(1)), int(found.group(2), 16)
        top_indent = indent if top_indent is None else min(top_indent, indent)
        if indent == top_indent:
            top = window
            order.append(window)
        holder[window] = top
    return order, holder


def above(upper, lower):
    order, holder = stacking()
    a, b = holder.get(int(upper)), holder.get(int(lower))
    return a is not None and b is not None and order.index(a) < order.index(b)


def frames():
    return {"1" if "Web 1" in title(w) else "2": w for w in windows("^Halvoren KRX - ")}


def title(window):
    return subprocess.run(["xdotool", "getwindowname", window], stdout=subprocess.PIPE,
                          check=True).stdout.decode("utf-8", "replace").strip()


def palettes():
    """The visible navigation and separations palettes: one each, else None."""
    navigation, separations = windows("^Navigation$"), windows("^Separations$")
    if len(navigation) != 1 or len(separations) != 1:
        return None
    return navigation[0], separations[0]


def owner(window):
    """The X window a window is transient for (wine makes an owned window transient for its
    owner's): None when it names none."""
    found = subprocess.run(["xprop", "-id", str(window), "WM_TRANSIENT_FOR"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    named = re.search(r"window id # (0x[0-9a-f]+)", found.stdout.decode("utf-8", "replace"))
    return int(named.group(1), 16) if named else None


def front_state(frame, other):
    """The palettes when the frame stands above the other and one navigation and one
    separations palette, the frame's own, above it; else None."""
    shown = palettes()
    if shown is None or not above(frame, other):
        return None
    ours = all(owner(p) == int(frame) and above(p, frame) for p in shown)
    return shown if ours else None


def describe_stacking():
    """The visible named windows, top first by the top-level X windows holding them: what a
    failed wait saw."""
    order, holder = stacking()
    named = {}
    for window in windows("."):
        top = holder.get(int(window))
        if top is not None:
            named.setdefault(top, []).append("  %s %r, owned by %s" %
                                             (window, title(window), owner(window)))
    return "\n".join(entry for top in order for entry in named.get(top, []))


def wait_front(frame, other, what, args):
    return screen.wait_or_fail(
        lambda: front_state(frame, other), 30,
        lambda: "%s: frame %s is not on top with its palettes above it; the windows top "
        "first:\n%s" % (what, frame, describe_stacking()), args.shots)


def program_windows():
    """The program's visible X windows, named or not (menus have no name)."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "halvorenkrx"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return set(found.stdout.decode().split())


def click(x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)


def key(*keys):
    subprocess.run(["xdotool", "key"] + list(keys), check=True)


def main():
    args = screen.arguments(SHOTS)
    samples = screen.write_files(args.writer, SAMPLES, lambda paths: len(plates(paths)) == 4)
    screen.set_preference("WKRX_ZoomToFitWindowOnOpen", "REG_BINARY", "01")
    # A copy of the program in a folder of its own, without the help file beside it: Help
    # answers with an alert.
    folder = os.path.join(os.environ["WINEPREFIX"], "drive_c", "stacking")
    os.makedirs(folder, exist_ok=True)
    exe = os.path.join(folder, "HalvorenKRX.exe")
    shutil.copy(args.exe, exe)
    with screen.running(exe, plates(samples)):
        run(args)


def run(args):
    def two_frames():
        found = frames()
        return found if len(found) == 2 else None

    both = screen.wait_for(two_frames, 90)
    if not both:
        fail("not two sheet windows: %r" % frames(), screen.grab(), args.shots)
    if not screen.splash_gone(90):
        fail("the splash did not go", screen.grab(), args.shots)
    # Whichever frame came up last: the other one is brought up.
    top = screen.wait_or_fail(
        lambda: next((n for n in "12" if front_state(both[n], both["2" if n == "1" else "1"])),
                     None), 60, "no frame on top with its palettes", args.shots)
    lower = "2" if top == "1" else "1"
    upper, frame = both[top], both[lower]
    print("frame %s on top, frame %s below" % (top, lower))
    if MANAGED:
        bring_up_by_title_bar(args, upper, frame)
    else:
        bring_up_by_window_menu(args, upper, frame, lower)
    navigation, separations = wait_front(frame, upper, "brought up", args)
    uncheck_cyan(args, frame, upper, separations)

    # The Preferences dialog, then the alert that Help gives without its file; the keys go to
    # the frame, clicked first as a user would.
    if MANAGED:
        take_keys(args, frame)
    key("ctrl+comma")
    screen.wait_or_fail(lambda: windows("^Preferences$") or None, 30, "no Preferences dialog",
                        args.shots)
    key("Escape")
    screen.wait_or_fail(lambda: None if windows("^Preferences$") else True, 30,
                        "the Preferences dialog did not close", args.shots)
    wait_front(frame, upper, "after the Preferences dialog", args)
    if MANAGED:
        take_keys(args, frame)
    before = program_windows()
    key("F1")
    alert = screen.wait_or_fail(lambda: sorted(set(windows(".")) & (program_windows() - before))
                                or None, 30, "no alert for the missing help file", args.shots)
    print("alert %r" % [title(w) for w in alert])
    key("Return")
    screen.wait_or_fail(lambda: None if set(alert) & program_windows() else True, 30,
                        "the alert did not close", args.shots)
    wait_front(frame, upper, "after the alert", args)
    if MANAGED:
        moved_frame_takes_clicks(args, frame)
    screen.write_png(os.path.join(args.shots, SHOT), screen.grab())


def take_keys(args, frame):
    """A click on the frame's view, at its left where no palette or other frame lies: it takes
    the keys."""
    x, y, _, height = geometry(frame)
    click(x + 60, y + height // 2)
    screen.wait_focused(frame, args.shots, 30)


def bring_up_by_window_menu(args, upper, frame, lower):
    """Window, then the frame's item: the last item is frame 2's, the one above it frame 1's."""
    x, y, _, _ = geometry(upper)
    before = program_windows()
    click(x + WINDOW_MENU_TITLE[0], y + WINDOW_MENU_TITLE[1])
    screen.wait_or_fail(lambda: sorted(program_windows() - before) or None, 30,
                        "the Window menu did not open", args.shots)
    key("Up")
    if lower == "1":
        key("Up")
    key("Return")


def bring_up_by_title_bar(args, upper, frame):
    """The manager moves the upper frame to the screen's right half; a click on the lower one's
    title bar, left of it, brings the lower one up."""
    width, height = screen.screen_size()
    # Once the program has drawn and placed what it opened: a frame it still places would go
    # back where it places it.
    screen.settled(args.shots, 60)
    subprocess.run(["xdotool", "windowmove", upper, str(width // 2), str(height // 4)],
                   check=True)
    screen.wait_or_fail(lambda: True if geometry(upper)[0] >= width // 2 - 20 else None, 30,
                        lambda: "the manager did not move the frame: it stands at %r" %
                        (geometry(upper), ), args.shots)
    _, y, _, _ = geometry(frame)
    # Between the palettes, which the manager may have put at the screen's left edge, and the
    # moved frame.
    click(width * 3 // 8, y - 8)


def uncheck_cyan(args, frame, other, separations):
    """A click on Cyan's check box: the frame's view, where it is not under the other frame,
    shows paper where it showed Cyan."""
    left, top, width, height = geometry(frame)
    ox, oy, _, _ = geometry(other)
    if MANAGED:
        width = min(width, ox - left)  # the moved frame covers the rest
    view = (left, top, width, height)
    palette = geometry(separations)
    last = [None]

    def ready():
        last[0] = screen.settled(args.shots, 60)
        return cyan_probe(last[0], view, palette)

    probe = screen.wait_or_fail(ready, 60, "no Cyan in the view", args.shots)
    check_box = (palette[0] + CYAN_SWATCH[0] + SWATCH_TO_CHECK_BOX, palette[1] + CYAN_SWATCH[1])
    print("Cyan at %s in the view; its check box at %s" % (probe, check_box))
    click(*check_box)

    def paper():
        last[0] = screen.grab()
        return True if screen.close(last[0].pixel(*probe), PAPER, 8) else None

    screen.wait_or_fail(
        paper, 30, lambda: "the view on top still shows Cyan at %s; the windows top first:\n%s" %
        (probe, describe_stacking()), args.shots)
    print("Cyan hidden in the frame on top: %s shows paper" % (probe, ))


def moved_frame_takes_clicks(args, frame):
    """Moved by the manager, the frame on top opens its Window menu just below that menu's title
    when clicked there."""
    width, height = screen.screen_size()
    start = geometry(frame)
    subprocess.run(["xdotool", "windowmove", frame, str(width // 8), str(height // 8)],
                   check=True)
    x, y, _, _ = screen.wait_or_fail(
        lambda: geometry(frame) if geometry(frame)[:2] != start[:2] else None, 30,
        "the manager did not move the frame", args.shots)
    before = program_windows()
    at = (x + WINDOW_MENU_TITLE[0], y + WINDOW_MENU_TITLE[1])
    click(*at)

    def menu_below():
        for window in program_windows() - before:
            mx, my, _, _ = geometry(window)
            if abs(mx - at[0]) < 60 and 0 <= my - at[1] < 40:
                return window
        return None

    screen.wait_or_fail(menu_below, 30, "no Window menu below %s" % (at, ), args.shots)
    key("Escape")
    print("moved to %d,%d, the frame's Window menu opened below %s" % (x, y, at))


if __name__ == "__main__":
    main()
