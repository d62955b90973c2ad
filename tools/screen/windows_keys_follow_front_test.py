#!/usr/bin/env python3
"""The frame that stands in front takes the keys, with its palettes shown, under a window manager
(run it through tools/screen-run --wm): started on the front plates of the versioned sample job's
two sheets, one frame each, which the manager then sets side by side (frame 1 at the left, frame
2 at the right). Each row of a table of sequences starts from frame 2 in front, clicked in its
view; the row's first act follows, then, after one of several delays, its second act:

- a click on a frame's title bar, which the manager draws, or in its view;
- a choice in the Window menu;
- the manager's keyboard switching (Alt+Tab), and its task list's request to activate a frame;
- Versioning Info opened from a frame's separations palette and closed by Return, the
  Preferences dialog opened by its keys and closed by Escape, or left open.

After each, once the state the display reports has settled, the frame on top of the X stacking
order has to be the one whose window (itself, a palette or a dialog of its) holds the keyboard's
focus, the palettes shown have to be that frame's own, and with the focus on the frame or a
palette of it, its separations palette shows; a dialog with the focus stands above every frame.
Where the second act is a click on a frame's view, and where it comes to a frame's title bar or
from the task list well after any window of the program came or went, that frame is the one in
front. The screenshot goes to --shots as windows-keys-follow-front.png (the last row's end).

  windows_keys_follow_front_test.py --exe HalvorenKRX.exe --writer write_sample_job.exe \
      --shots DIR"""
import os
import re
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # the source tree stays as checked out
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen  # noqa: E402
from screen import fail, geometry, visible_window_ids as windows  # noqa: E402
from windows_close_all_jobs_test import (SHEET, VERSIONING_INFO, front_plates,  # noqa: E402
                                         shown, versioned_samples)

SHOT = "windows-keys-follow-front.png"
# The (i) button of the version row, from the separations palette's top right corner.
VERSION_INFO_FROM_RIGHT = (15, 38)
PREFERENCES = "^Preferences$"
# The delays between a row's two acts, in seconds.
DELAYS = (0.1, 0.5, 1.5, 3.0)
# From this delay on, a title-bar click or the task list's request comes well after every
# hand-over the program waits for (for a second after it made a window go or come), and so brings
# its frame in front.
SETTLED_DELAY = 3.0

_owners = {}


def owner(window):
    """The X window a window is transient for (wine makes an owned window transient for its
    owner's), or None; it never changes, so each is asked once."""
    if window not in _owners:
        found = subprocess.run(["xprop", "-id", str(window), "WM_TRANSIENT_FOR"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        named = re.search(r"window id # (0x[0-9a-f]+)", found.stdout.decode("utf-8", "replace"))
        _owners[window] = int(named.group(1), 16) if named else None
    return _owners[window]


def stacking():
    """The top-level X windows top first, and for every window the top-level one holding it
    (the manager's frame around it)."""
    order, holder, top, top_indent = [], {}, None, None
    for line in screen.window_tree().splitlines():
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


class State:
    """What the display shows at one moment: the frames top first, the focused window and the
    frame it belongs to, the palettes shown and whose they are, and the dialogs shown."""

    def __init__(self, frames):
        order, holder = stacking()
        rank = lambda window: order.index(holder[int(window)]) \
            if holder.get(int(window)) in order else len(order)  # noqa: E731
        self.frames = sorted(frames, key=lambda name: rank(frames[name]))
        ids = {int(frames[name]): name for name in frames}
        self.top = self.frames[0]
        focused = screen.focused()
        self.focus = int(focused) if focused and focused.isdigit() else None
        self.focus_frame = None
        window, hops = self.focus, 0
        while window is not None and hops < 4:
            if window in ids:
                self.focus_frame = ids[window]
                break
            window, hops = owner(window), hops + 1
        self.palettes = sorted((title, ids.get(owner(int(w)), "?"))
                               for title in ("Navigation", "Separations")
                               for w in windows("^%s$" % title))
        self.dialogs = [int(w) for w in windows(VERSIONING_INFO) + windows(PREFERENCES)]
        self.focus_on_dialog = self.focus in self.dialogs
        self.dialog_in_front = all(rank(self.focus) < rank(frames[name]) for name in frames)
        self.key = (tuple(self.frames), self.focus, tuple(self.palettes), tuple(self.dialogs))

    def fault(self):
        """What breaks the rule, or None."""
        if self.focus_on_dialog:
            # No frame takes keys then: the dialog stands in front of them all.
            if not self.dialog_in_front:
                return "the dialog with the keys stands behind a frame"
            if any(p[1] != self.focus_frame for p in self.palettes):
                return "palettes of another frame show over the dialog: %r" % self.palettes
            return None
        if self.focus_frame != self.top:
            return "frame %s stands in front, but the keys are with %s (frame %s)" % (
                self.top, self.focus, self.focus_frame)
        strangers = [p for p in self.palettes if p[1] != self.top]
        if strangers:
            return "frame %s stands in front, but palettes of another show: %r" % (
                self.top, self.palettes)
        if ("Separations", self.top) not in self.palettes:
            return "frame %s stands in front with the keys, but without its palettes" % self.top
        return None

    def __str__(self):
        return "frames top first %s, keys with %s (frame %s), palettes %r, dialogs %r" % (
            self.frames, self.focus, self.focus_frame, self.palettes, self.dialogs)


def settled_state(frames, args, what, timeout=20):
    """The state once it has stayed the same over three looks a quarter of a second apart and
    keeps the rule; the test fails with what it saw when it does not within the timeout."""
    end = time.monotonic() + timeout
    last, same = None, 0
    while True:
        state = State(frames)
        same = same + 1 if last is not None and state.key == last.key else 0
        last = state
        if same >= 2 and state.fault() is None:
            return state
        if time.monotonic() > end:
            fail("%s: %s; %s" % (what, state.fault() or "the state did not settle", state),
                 screen.grab(), args.shots)
        time.sleep(0.25)


def uncovered(points):
    """The first of the points that no palette shown covers (the manager's frame around it
    included), where a click reaches the window below."""
    shown = [geometry(w) for w in windows("^Navigation$") + windows("^Separations$")]
    for px, py in points:
        if not any(x - 8 <= px < x + width + 8 and y - 30 <= py < y + height + 8
                   for x, y, width, height in shown):
            return px, py
    return points[-1]


def click(x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "60"] + list(keys), check=True)


class Acts:
    """What an operator does, on frames named "1" and "2"."""

    def __init__(self, args, frames):
        self.args = args
        self.frames = frames

    def title(self, name):
        x, y, width, _ = geometry(self.frames[name])
        click(*uncovered([(x + width - 140, y - 8), (x + width // 2, y - 8), (x + 120, y - 8)]))

    def view(self, name):
        x, y, width, height = geometry(self.frames[name])
        click(*uncovered([(x + 60, y + height // 3), (x + width // 2, y + 2 * height // 3)]))

    def keys_to(self, name):
        """A click on the frame's view; once its palettes show and the keys are the frame's or a
        palette's, a second click gives them to the frame itself."""
        self.view(name)
        screen.wait_or_fail(lambda: True if State(self.frames).fault() is None and
                            State(self.frames).top == name else None, 20,
                            lambda: "frame %s did not come in front on a click in its view: %s"
                            % (name, State(self.frames)), self.args.shots)
        self.view(name)
        screen.wait_focused(self.frames[name], self.args.shots, 20)

    def window_menu(self, name, chosen):
        """In frame name's Window menu, the frame chosen: its last item is frame 2's."""
        self.keys_to(name)
        key("alt+w", *(["Up", "Return"] if chosen == "2" else ["Up", "Up", "Return"]))

    def switch(self):
        key("alt+Tab")

    def task_list(self, name):
        subprocess.run(["xdotool", "windowactivate", self.frames[name]], check=True,
                       stderr=subprocess.DEVNULL)

    def versioning(self, name):
        """Versioning Info from the frame's separations palette, closed by Return."""
        palette = screen.wait_or_fail(lambda: self.palette(name), 20,
                                      "frame %s shows no separations palette" % name,
                                      self.args.shots)
        x, y, width, _ = geometry(palette)
        click(x + width - VERSION_INFO_FROM_RIGHT[0], y + VERSION_INFO_FROM_RIGHT[1])
        dialog = screen.wait_or_fail(lambda: windows(VERSIONING_INFO) or None, 20,
                                     "no Versioning Info", self.args.shots)[0]
        screen.wait_focused(dialog, self.args.shots, 20)
        key("Return")
        screen.wait_or_fail(lambda: None if windows(VERSIONING_INFO) else True, 20,
                            "Versioning Info did not close", self.args.shots)

    def preferences(self, name, close=True):
        self.keys_to(name)
        key("ctrl+comma")
        dialog = screen.wait_or_fail(lambda: windows(PREFERENCES) or None, 20,
                                     "no Preferences dialog", self.args.shots)[0]
        screen.wait_focused(dialog, self.args.shots, 20)
        if close:
            key("Escape")
            screen.wait_or_fail(lambda: None if windows(PREFERENCES) else True, 20,
                                "the Preferences dialog did not close", self.args.shots)

    def palette(self, name):
        for window in windows("^Separations$"):
            if owner(int(window)) == int(self.frames[name]):
                return window
        return None

    def close_dialogs(self):
        """A dialog left open is brought forward through the task list and closed."""
        for dialog in windows(PREFERENCES):
            subprocess.run(["xdotool", "windowactivate", dialog], stderr=subprocess.DEVNULL)
            screen.wait_focused(dialog, self.args.shots, 20)
            key("Escape")
        screen.wait_or_fail(lambda: None if windows(PREFERENCES) else True, 20,
                            "the Preferences dialog did not close", self.args.shots)


# Each row: its name, its first act, its second act, the frame that must end in front when the
# second act comes late enough (None: either, as long as the rule holds), and whether it must at
# every delay (a click in a frame's view always takes it).
ROWS = (
    ("Versioning Info in 2, then 1's title bar", lambda a: a.versioning("2"),
     lambda a: a.title("1"), "1", False),
    ("Versioning Info in 2, then a click in 1's view", lambda a: a.versioning("2"),
     lambda a: a.view("1"), "1", True),
    ("Versioning Info in 2, then the task list's 1", lambda a: a.versioning("2"),
     lambda a: a.task_list("1"), "1", False),
    ("Versioning Info in 2, then Alt+Tab", lambda a: a.versioning("2"),
     lambda a: a.switch(), None, False),
    ("Preferences in 2 left open, then 1's title bar",
     lambda a: a.preferences("2", close=False), lambda a: a.title("1"), "1", False),
    ("Preferences in 2, then 1's title bar", lambda a: a.preferences("2"),
     lambda a: a.title("1"), "1", False),
    ("1 from 2's Window menu, then 2's title bar", lambda a: a.window_menu("2", "1"),
     lambda a: a.title("2"), "2", False),
    ("1 from 2's Window menu, then Alt+Tab", lambda a: a.window_menu("2", "1"),
     lambda a: a.switch(), None, False),
    ("a click in 1's view, then Versioning Info in 1", lambda a: a.keys_to("1"),
     lambda a: a.versioning("1"), "1", True),
    ("a click in 1's view, then 2's title bar", lambda a: a.view("1"),
     lambda a: a.title("2"), "2", False),
)


def main():
    args = screen.arguments((SHOT, ))
    samples = versioned_samples(args)
    with screen.running(args.exe, front_plates(samples, (1, 2))):
        run(args)


def side_by_side(args):
    """The two frames, named by their sheets, the manager having set frame 1 at the screen's
    left half and frame 2 at its right half."""
    found = shown(SHEET, 2, "not two sheet windows", args, 90)
    if not screen.splash_gone(90):
        fail("the splash did not go", screen.grab(), args.shots)
    screen.settled(args.shots, 60)
    names = subprocess.run(["xdotool", "getwindowname", found[0]], stdout=subprocess.PIPE,
                           check=True).stdout.decode("utf-8", "replace")
    first, second = (found[0], found[1]) if "Web 1" in names else (found[1], found[0])
    width, height = screen.screen_size()
    for window, x in ((first, 0), (second, width // 2)):
        subprocess.run(["xdotool", "windowsize", window, str(width // 2 - 10), str(height - 80)],
                       check=True)
        subprocess.run(["xdotool", "windowmove", window, str(x), "30"], check=True)
        screen.wait_or_fail(lambda: True if abs(geometry(window)[0] - x) < 20 and
                            geometry(window)[2] < width // 2 else None, 30,
                            lambda: "the manager did not set frame %s aside: %r" %
                            (window, geometry(window)), args.shots)
    return {"1": first, "2": second}


def run(args):
    frames = side_by_side(args)
    acts = Acts(args, frames)
    count = 0
    for name, first, second, front, always in ROWS:
        for delay in DELAYS:
            what = "%s, %g s apart" % (name, delay)
            acts.keys_to("2")
            first(acts)
            time.sleep(delay)  # the time between the operator's acts is what is tried
            second(acts)
            state = settled_state(frames, args, what)
            late = always or delay >= SETTLED_DELAY
            if front is not None and late and state.top != front:
                fail("%s: frame %s stands in front, not %s: %s" % (what, state.top, front, state),
                     screen.grab(), args.shots)
            print("%s: %s" % (what, state))
            count += 1
            acts.close_dialogs()
    screen.write_png(os.path.join(args.shots, SHOT), screen.grab())
    print("%d sequences at %d delays: %d cases kept the rule" % (len(ROWS), len(DELAYS), count))


if __name__ == "__main__":
    main()
