#!/usr/bin/env python3
"""The timing tool's own checks (tools/bench-programs), quick enough for every run of the tests:
it ends only the processes it started, never another copy of a program of the same name, and its
screen watch ends a step at the first showing of the picture the screen settles on, of which only
what is visible counts. The screen check needs an X display (tools/screen-run --no-wine) and
BENCH_SCREEN_WATCH, the watcher."""
import itertools
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # the source tree stays as checked out
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "bench-programs"))
import own_processes  # noqa: E402
import screen_watch  # noqa: E402


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return not f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return False


class OwnProcessesTest(unittest.TestCase):
    def test_ends_its_own_family_and_leaves_another_copy_of_the_same_name(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        copies = []
        for place in ("other", "ours"):
            os.makedirs(os.path.join(folder, place))
            copies.append(os.path.join(folder, place, "HalvorenKRXMac_timed"))
            shutil.copy(shutil.which("sleep"), copies[-1])
        # The other copy started first, as another developer's program on another display is.
        other = subprocess.Popen([copies[0], "60"])
        self.addCleanup(other.wait)
        self.addCleanup(other.kill)
        ours = subprocess.Popen(["sh", "-c", '"$0" 60 & "$0" 60; wait', copies[1]])
        self.addCleanup(ours.wait)
        children = own_processes.descendants(ours.pid)
        while len(children) < 2:  # until the shell has started both
            children = own_processes.descendants(ours.pid)
        own_processes.end(ours)
        self.assertTrue(alive(other.pid), "another copy of the program was ended")
        self.assertFalse([pid for pid in [ours.pid] + children if alive(pid)])


class SettledEndTest(unittest.TestCase):
    def test_first_showing_of_the_settled_picture(self):
        changes = [(1.0, "desk"), (2.0, "a"), (3.0, "blank"), (4.0, "a"), (5.0, "b")]
        cases = [
            # t0, picture, end
            (1.5, "a", 2.0),  # a flash of another picture in between does not count
            (1.5, "b", 5.0),  # a picture that changed again later ends at the later one
            (2.5, "a", 2.5),  # already shown when the step began: nothing to wait for
            (4.5, "a", 4.5),
            (1.5, "c", None),  # never shown
        ]
        for t0, picture, end in cases:
            with self.subTest(t0=t0, picture=picture):
                self.assertEqual(screen_watch.settled_end(changes, t0, picture), end)

    def test_first_change_after_each_notch(self):
        changes = [(1.0, "a"), (1.02, "b"), (1.2, "c")]
        self.assertEqual(screen_watch.first_changes(changes, [0.5, 1.0, 1.1, 1.3]),
                         [1.0, 1.02, 1.2, None])


@unittest.skipUnless(os.environ.get("DISPLAY") and os.environ.get("BENCH_SCREEN_WATCH"),
                     "needs an X display and BENCH_SCREEN_WATCH")
class ScreenWatchTest(unittest.TestCase):
    """Windows shown and taken away on a screen of its own; each action waits until the watch
    saw its change."""

    def setUp(self):
        self.watch = screen_watch.ScreenWatch(os.environ["BENCH_SCREEN_WATCH"])
        self.addCleanup(self.watch.close)
        self.windows = []
        self.titles = {}
        self.numbers = itertools.count()

    def tearDown(self):
        for window in self.windows:
            own_processes.end(window)

    def show(self, text, place, border=1):
        """Shows a window at an X geometry, whose offset places its border's outer corner."""
        seen = len(self.watch.changes())
        title = "screen watch check %d" % next(self.numbers)
        self.windows.append(subprocess.Popen(["xmessage", "-title", title, "-geometry", place,
                                              "-bw", str(border), text],
                                             stderr=subprocess.DEVNULL))
        # Until the window is on the screen and the watch has looked since: a change seen before
        # may be another window still drawing, and a window ended before it showed changes nothing.
        deadline = time.monotonic() + 30
        while not self.visible(title):
            self.assertLess(time.monotonic(), deadline, "the window did not show")
            time.sleep(0.005)
        self.assertTrue(self.watch.wait_seen(time.time(), 30), "the watch stopped looking")
        self.wait_changed(seen)
        self.titles[self.windows[-1]] = title
        return self.windows[-1]

    def hide(self, window):
        seen = len(self.watch.changes())
        own_processes.end(window)
        self.windows.remove(window)
        self.wait_changed(seen)

    def hide_unseen(self, window):
        """Hides a window that may change nothing on the screen, until X says it went and the
        watch has looked since."""
        title = self.titles[window]
        own_processes.end(window)
        self.windows.remove(window)
        deadline = time.monotonic() + 30
        while self.visible(title):
            self.assertLess(time.monotonic(), deadline, "the window did not go")
            time.sleep(0.005)
        self.assertTrue(self.watch.wait_seen(time.time(), 30), "the watch stopped looking")

    def move_unseen(self, window, x, y):
        """Moves a window, until X says it moved and the watch has looked since."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                "^%s$" % self.titles[window]], stdout=subprocess.PIPE, text=True)
        subprocess.run(["xdotool", "windowmove", "--sync", found.stdout.split()[0], str(x),
                        str(y)], check=True)
        self.assertTrue(self.watch.wait_seen(time.time(), 30), "the watch stopped looking")

    def visible(self, title):
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                              stdout=subprocess.DEVNULL).returncode == 0

    def wait_changed(self, seen):
        deadline = time.monotonic() + 30
        while len(self.watch.changes()) <= seen:
            self.assertLess(time.monotonic(), deadline, "the watch saw no change")
            time.sleep(0.005)

    def test_a_step_ends_at_the_first_showing_of_its_settled_picture(self):
        t0 = time.time()
        self.show("the step's picture", "300x100+100+100")
        shown = self.watch.changes()[-1][0]
        # The picture goes for a moment (a window over it) and comes back.
        moment = len(self.watch.changes())
        self.hide(self.show("a moment", "200x80+120+110"))
        end = self.watch.settle(t0, time.time(), 30, "the synthetic step")
        self.assertLessEqual(shown, end)
        self.assertLess(end, self.watch.changes()[moment][0])

    def test_a_picture_that_changes_again_ends_at_the_last_one(self):
        first = self.show("first", "300x100+100+100")
        t0 = time.time()
        self.hide(first)
        self.show("second", "300x100+500+100")
        second = self.watch.changes()[-1][0]
        end = self.watch.settle(t0, time.time(), 30, "the synthetic step")
        self.assertGreaterEqual(end, second)
        self.assertEqual(end, self.watch.changes()[-1][0])

    def test_only_what_is_visible_ends_a_step(self):
        cases = [
            # what happens to the window under the cover after the step's picture, where the
            # window lies (its border 1 wide), the cover's border width, whether the step ends
            # later
            ("goes", "200x60+150+150", 1, False),  # a splash under the window that followed it
            ("moves under the cover", "200x60+150+150", 1, False),
            ("goes", "200x60+300+260", 1, True),  # its lower part showed below the cover
            # The cover's border, 20 wide, lies from 100 to 540 across and 100 to 340 down.
            ("goes", "200x60+85+150", 20, True),  # its left end showed left of the border
            ("goes", "150x40+150+85", 20, True),  # its top showed above the border
            ("goes", "15x60+522+150", 20, False),  # all under the right border
            ("goes", "150x15+150+322", 20, False),  # all under the bottom border
        ]
        for action, place, cover_border, later in cases:
            with self.subTest(action=action, place=place, cover_border=cover_border):
                t0 = time.time()
                under = self.show("under", place)
                cover = self.show("the step's picture", "400x200+100+100", cover_border)
                shown = self.watch.settle(t0, time.time(), 30, "the synthetic step")
                if action == "goes":
                    self.hide_unseen(under)
                else:
                    self.move_unseen(under, 200, 200)
                end = self.watch.settle(t0, time.time(), 30, "the synthetic step")
                self.assertEqual(end > shown, later)
                for window in (cover, under):  # the cover first: under it, nothing changes
                    if window in self.windows:
                        self.hide(window)


if __name__ == "__main__":
    unittest.main()
