#!/usr/bin/env python3
"""The Windows program on a plate whose file is cut short while its sheet is shown (run it
through tools/screen-run): started at fit on the Cyan and Black plates of the sample job, once the
view shows Cyan the Cyan file is cut to half its size and Ctrl+= zooms in to a level never read.
One message box names the Cyan file and shows its title whole (not cut at its close button),
while the status bar already reads the new level under it; Return dismisses it, and the view
then shows Black without Cyan. Ctrl+= again brings no second box, Ctrl+- still zooms out, and
Ctrl+Q ends the program with 0. The texts of the box and of the status bar's zoom pane come from --texts (a helper that
prints the windows' texts), run under the same prefix. The screenshots go to --shots as
windows-truncated-plate-fit.png (before the cut), windows-truncated-plate-box.png (the box) and
windows-truncated-plate-after.png (the view zoomed in, without Cyan).

  windows_truncated_plate_test.py --exe HalvorenKRX.exe --writer write_sample_job.exe
                                  --texts WKRX_WindowTexts.exe --shots DIR"""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # the source tree stays as checked out
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen  # noqa: E402
from screen import SAMPLES, WINE, fail, visible_window_ids as windows, geometry  # noqa: E402
from windows_separations_palette_test import (cyan, cyan_probe, dark,  # noqa: E402
                                              front_cyan_and_black, inside)

SHOTS = ("windows-truncated-plate-fit.png", "windows-truncated-plate-box.png",
         "windows-truncated-plate-after.png")
CAPTION = "Halvoren KRX - "
BOX_CLASS = "#32770"
VIEW_CLASS = "WKRX_SheetView"
BLOCK = [(i, j) for i in (-2, 0, 2) for j in (-2, 0, 2)]  # around a point
ZOOM_PANE = re.compile(r"^\d+:\d+$")  # the status bar's zoom ratio, "1:4"


class Control:
    def __init__(self, cls, place, text):
        self.cls, self.text = cls, text
        left, top, right, bottom = (int(v) for v in place.split(","))
        self.rect = (left, top, right - left, bottom - top)
        self.parts = []  # a status bar's


class Window:
    def __init__(self, fields):
        self.handle, self.cls, self.title = (fields + ["", "", ""])[:3]
        self.controls = []

    def texts(self):
        return [control.text for control in self.controls]


def listing(args):
    """The visible top-level windows of the prefix's desktop, with their controls' texts."""
    try:
        out = subprocess.run([WINE, args.texts], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, timeout=60).stdout
    except subprocess.TimeoutExpired:
        fail("the window texts helper did not end within 60 s", screen.grab(), args.shots)
    found = []
    for line in out.decode("utf-8", "replace").splitlines():
        fields = line.split("\t")
        if fields[0] == "window":
            found.append(Window(fields[1:]))
        elif fields[0] == "control" and found and len(fields) >= 6:
            found[-1].controls.append(Control(fields[3], fields[4],
                                              fields[5].replace("\\n", "\n")))
        elif fields[0] == "part" and found and found[-1].controls and len(fields) >= 3:
            found[-1].controls[-1].parts.append(fields[2])
    return found


def boxes(args):
    return [w for w in listing(args) if w.cls == BOX_CLASS and w.title.startswith(CAPTION)]


def frame_controls(args):
    return [control for window in listing(args)
            if window.cls != BOX_CLASS and window.title.startswith(CAPTION)
            for control in window.controls]


def zoom(args):
    """The frame's zoom pane (its sheet window's status bar), or None."""
    for control in frame_controls(args):
        for part in control.parts:
            if ZOOM_PANE.match(part):
                return part
    return None


def view_points(args, palette_rects):
    """Every third point of the frame's sheet view in each direction, inside its border and
    off the palettes (the navigation palette's thumbnail shows Cyan)."""
    views = [control.rect for control in frame_controls(args) if control.cls == VIEW_CLASS]
    if len(views) != 1:
        return None
    left, top, width, height = views[0]
    return [(x, y) for y in range(top + 3, top + height - 3, 3)
            for x in range(left + 3, left + width - 3, 3)
            if not any(inside(rect, x, y) for rect in palette_rects)]


def zoom_changed(args, previous):
    """The zoom pane once it reads other than previous, else None."""
    level = zoom(args)
    return level if level and level != previous else None


def box_on_top(window, shots):
    """A settled screenshot that shows the box's X window whole, else None: without a window
    manager wine may stack it below its frame for a moment, so it is raised first."""
    subprocess.run(["xdotool", "windowraise", window], check=True)
    shot = screen.settled(shots, 60, "the box")
    own = subprocess.run(["xwd", "-silent", "-id", window], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL)
    if own.returncode != 0:
        return None
    left, top, _, _ = geometry(window)
    return shot if screen.match_share(shot, screen.parse_xwd(own.stdout), left, top) > 0.95 \
        else None


def caption_gap(shot, window):
    """The columns of bare caption between the end of the box's title and its close button, as
    wine draws them (no window manager); a title cut at the button leaves next to none. None
    when the caption is not found."""
    left, top, width, _ = geometry(window)
    # The caption's colour ten rows down, off the frame; its rows are those of that colour.
    colour = shot.pixel(left + 4, top + 10)
    rows = [y for y in range(top, top + 40) if screen.close(shot.pixel(left + 4, y), colour, 8)]
    if not rows:
        return None
    # From the right: runs of bare columns and of drawn ones (the frame, the button, the title).
    runs = []
    for x in range(left + width - 1, left, -1):
        bare = all(screen.close(shot.pixel(x, y), colour, 8) for y in rows)
        if runs and runs[-1][0] == bare:
            runs[-1][1] += 1
        else:
            runs.append([bare, 1])
    # The close button: the first drawn run from the right that is wider than the frame.
    for i, (bare, length) in enumerate(runs):
        if not bare and length >= 10:
            return runs[i + 1][1] if i + 2 < len(runs) else None
    return None


def key(*keys):
    subprocess.run(["xdotool", "key"] + list(keys), check=True)


def activate(frame, args):
    """A click on the frame's caption, so that the keys go to it."""
    left, top, width, _ = geometry(frame)
    subprocess.run(["xdotool", "mousemove", str(left + width // 2), str(top + 10), "click", "1"],
                   check=True)
    screen.wait_focused(frame, args.shots)


def windows_to_unix(path):
    relative = path.replace("\\", "/").split(":", 1)[1].lstrip("/")
    return os.path.join(os.environ["WINEPREFIX"], "drive_c", relative)


def main():
    args = screen.arguments(SHOTS, "--texts")
    samples = screen.write_files(args.writer, SAMPLES,
                                 lambda paths: len(front_cyan_and_black(paths)) == 2)
    plates = front_cyan_and_black(samples)
    cut = next(path for path in plates if path.endswith("_Cyan.krx"))
    # The whole sheet in the window at first: both pages' Cyan discs in view.
    screen.set_preference("WKRX_ZoomToFitWindowOnOpen", "REG_BINARY", "01")
    with screen.running(args.exe, plates) as program:
        run(args, program, cut)


def run(args, program, cut):
    shots = args.shots
    if not screen.splash_gone():
        fail("the splash still shows after 90 s", screen.grab(), shots)
    frames = screen.wait_for(lambda: windows("^Halvoren KRX - ") or None, 60)
    palettes = screen.wait_for(lambda: windows("^Separations$") or None, 30)
    if not frames or len(frames) != 1 or not palettes or len(palettes) != 1:
        fail("sheet windows %r, separations palettes %r" % (frames, palettes), screen.grab(),
             shots)
    frame, palette = frames[0], palettes[0]
    frame_rect, palette_rect = geometry(frame), geometry(palette)
    last = [None]

    def grab_with_palette():
        # Without a window manager the palette's X window may lie under its frame's.
        subprocess.run(["xdotool", "windowraise", palette], check=True)
        return screen.settled(shots, 60, "the sheet window")

    def at_fit():
        last[0] = grab_with_palette()
        return cyan_probe(last[0], frame_rect, palette_rect)

    probe = screen.wait_or_fail(at_fit, 60, "the view shows no Cyan at fit", shots, interval=1)
    fit = screen.wait_for(lambda: zoom(args), 30)
    if fit is None:
        fail("no zoom pane in the status bar: %r" %
             [(w.cls, w.title, [(c.cls, c.text, c.parts) for c in w.controls])
              for w in listing(args)], screen.grab(), shots)
    screen.write_png(os.path.join(shots, "windows-truncated-plate-fit.png"), last[0])
    print("at fit (%s) Cyan at %s %r" % (fit, probe, last[0].pixel(*probe)))

    path = windows_to_unix(cut)
    size = os.path.getsize(path)
    os.truncate(path, size // 2)
    name = cut.replace("/", "\\").split("\\")[-1]
    print("%s cut from %d to %d bytes" % (name, size, size // 2))

    # 1. Ctrl+= reads tiles of a level not read yet: Cyan's fail, and one box names its file.
    activate(frame, args)
    key("ctrl+equal")
    shown = screen.wait_or_fail(lambda: boxes(args) or None, 60,
                                "no message box after Ctrl+= on the cut plate", shots)
    if len(shown) != 1:
        fail("%d message boxes: %r" % (len(shown), [b.title for b in shown]), screen.grab(), shots)
    box = shown[0]
    text = "\n".join(box.texts())
    print("box %r: %r" % (box.title, text))
    if text.count(name) != 1:
        fail("the box does not name %s once: %r" % (name, text), screen.grab(), shots)
    if "_Black.krx" in text:
        fail("the box names the Black plate too: %r" % text, screen.grab(), shots)
    box_windows = screen.wait_or_fail(
        lambda: windows("^" + re.escape(box.title) + "$") or None, 30,
        "the box's X window is not shown", shots)
    box_shot = screen.wait_or_fail(lambda: box_on_top(box_windows[0], shots), 30,
                                   "the box does not show above the frame", shots)
    screen.write_png(os.path.join(shots, "windows-truncated-plate-box.png"), box_shot)
    # The box shows its title whole, and the status bar the level the view zoomed to under it.
    gap = caption_gap(box_shot, box_windows[0])
    if gap is None or gap < 8:
        fail("the box's title is cut at its close button (%r columns between them)" % gap,
             box_shot, shots)
    under_box = zoom(args)
    if under_box == fit:
        fail("the zoom pane still reads %s under the box after Ctrl+=" % fit, box_shot, shots)
    print("box title whole (%d columns before its close button), zoom pane %s" %
          (gap, under_box))

    screen.focus(box_windows[0], shots)
    key("Return")
    screen.wait_or_fail(lambda: True if not boxes(args) else None, 30,
                        "the box is still shown after Return", shots)

    def no_cyan(shot, points, level):
        cyans = [p for p in points if cyan(shot.pixel(*p))]
        if cyans:
            fail("at %s the view shows Cyan at %s %r" % (level, cyans[0], shot.pixel(*cyans[0])),
                 shot, shots)

    # 2. The view at the new level: Black's marks, none of Cyan's.
    zoomed = screen.wait_or_fail(lambda: zoom_changed(args, fit), 30,
                                 "the zoom pane still reads %s after Ctrl+=" % fit, shots)
    navigation = windows("^Navigation$")
    palette_rects = [palette_rect] + [geometry(window) for window in navigation]
    view = screen.wait_or_fail(lambda: view_points(args, palette_rects), 30,
                               "no single sheet view among the frame's controls", shots)

    def black_drawn():
        # A block of Black (a mark of the plate, not a page's edge line).
        last[0] = grab_with_palette()
        return last[0] if any(all(dark(last[0].pixel(x + i, y + j)) for i, j in BLOCK)
                              for x, y in view) else None

    after = screen.wait_or_fail(black_drawn, 30, "zoomed in to %s the view shows no Black" % zoomed,
                                shots)
    screen.write_png(os.path.join(shots, "windows-truncated-plate-after.png"), after)
    no_cyan(after, view, zoomed)
    print("zoomed in to %s: Black shown, no Cyan" % zoomed)

    # 3. Another level never read brings no second box; the program still zooms back out.
    def zoomed_to(previous, keys):
        activate(frame, args)
        key(keys)
        level = screen.wait_or_fail(lambda: zoom_changed(args, previous), 30,
                                    "the zoom pane still reads %s after %s" % (previous, keys),
                                    shots)
        # The view settled at the new level: a read of Cyan there that failed would have been
        # noticed, and a second box would show by now.
        no_cyan(grab_with_palette(), view, level)
        if boxes(args):
            fail("a second message box after %s: %r" % (keys, [b.texts() for b in boxes(args)]),
                 screen.grab(), shots)
        return level

    further = zoomed_to(zoomed, "ctrl+equal")
    back = zoomed_to(further, "ctrl+minus")
    if back != zoomed:
        fail("Ctrl+- went from %s to %s, not back to %s" % (further, back, zoomed))
    print("zoomed to %s and back to %s without a second box" % (further, back))

    activate(frame, args)
    key("ctrl+q")
    try:
        code = program.wait(30)
    except subprocess.TimeoutExpired:
        fail("the program did not end on Ctrl+Q", screen.grab(), shots)
    if code != 0:
        fail("the program ended with %d" % code)
    print("Ctrl+Q: ended with 0")


if __name__ == "__main__":
    main()
