#!/usr/bin/env python3
"""Times both programs as a user waits for them, on the plate sets of the fit-view benchmark, and
prints the figures with their ratios to the floor measured in the same run (every tile read with
TIFFReadTile on one thread). Run through tools/bench-programs/run, which builds what it needs and
gives it a screen (DISPLAY, WINEPREFIX) of its own.

A step ends when the screen shows its picture, palettes included: bench_screen_watch takes the
visible pixels of every window every 5 ms, and the step's end is the first moment the screen showed
the picture it still shows after a quiet second (screen_watch.py). The programs are their timed
builds, which also say when their sheet view drew its picture: each writes to the file named by
PROJ_PICTURE_REPORT a line when its sheet view starts on its picture ("begun") and when it has
drawn all of it ("drawn"), with the time. That report is printed beside the screen's figure as a
cross-check, with their difference; it also tells from when on the screen's quiet counts. Per run,
in this order: the floor, then each program:
  launch -> window   the start to the sheet window's first showing on the screen (the report's
                     figure is the sheet view's first drawing, "begun")
  launch -> fit      the start to the fit view and the palettes drawn on the screen
  window -> fit      the window's first drawing to the fit view on the screen
  visibility, fit    a plate hidden with its check box at fit
  zoom step          one step in from fit (Command/Ctrl and =)
  1:1                from there to 1:1 (Command/Ctrl and 1)
  visibility, 1:1    the plate shown again at 1:1; the Windows program pauses 5 ms after each tile
                     it draws at 1:1, and these pauses are counted in a repeat of the step under
                     strace (not timed), so that the figure is printed with and without them
  wheel              at 1:1, 16 notches a second for 8 s (down for a second, up for the next):
                     how long the screen took to change after each notch (the notches it did not
                     follow within 50 ms are counted), and how long it went on changing after the
                     last notch
  back to fit        from there to fit (Command/Ctrl and 0)
  resident           the program's resident size at the end, and its anonymous part (what the
                     program allocated; wine's and the libraries' mapped files apart)
With the Windows program, each run also starts wine's bare window (WKRX_bare_window.exe): a
program with the Windows program's resources and start-up calls that shows one empty window. Its
launch to that window on the screen is wine's and the system's own share of a launch, printed
beside the Windows / Mac ratio taken without it.
The medians of the runs are printed, and the machine's load average over the run.

A step that fails leaves what the screen and the program showed in the --failures folder
(FailureKeeper). --click-loop STARTS runs the first plate's visibility click alone instead, start
after start, --clicks times a start, and counts the clicks whose picture the program did not draw
within --click-limit seconds.

The script starts and ends only its own processes, by process id (own_processes.py): another copy
of a timed program, on another display, is left alone.

Every launch is timed as a user starts the program on a desktop that is already up. Wine boots
its session (its server, services, devices and desktop process) when the first program of a
prefix starts and shuts it down after the last one ends, which on Windows happens once per
log-on, not per program start. So one wine process that owns no window but has joined the
desktop (the session keeper) holds the session for the whole run, wine's desktop process with it,
its boot is printed once apart, and each program is started once before the timed runs (its
libraries and the files into the system's caches), its launch -> fit printed apart too."""
import argparse
import ctypes
import os
import re
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # the source tree stays as checked out
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "screen"))
sys.path.insert(0, HERE)
import own_processes  # noqa: E402
import screen  # noqa: E402
import screen_watch  # noqa: E402

PREFERENCES_PLIST = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
\t<key>MKRX_ZoomToFitWindowOnOpen</key>
\t<true/>
</dict>
</plist>
"""
# Where the first plate's visibility check box lies in each program's separations palette,
# from the palette window's top left.
MAC_CHECK_BOX = (13, 56)
WINDOWS_CHECK_BOX = (36, 63)
LIMIT = 120
WHEEL_RATE = 16  # notches a second
WHEEL_SECONDS = 8
WHEEL_FOLLOW = 0.05  # the screen follows a notch within this


class Report:
    """The lines a timed program wrote: (kind, seconds)."""

    def __init__(self, path):
        self.path = path
        open(path, "w").close()

    def events(self):
        with open(self.path) as f:
            lines = [line.split() for line in f if line.strip()]
        return [(kind, float(when)) for kind, when in lines]

    def drawn_after(self, t0):
        """The first "drawn" after a "begun" that came after t0, or None."""
        begun = False
        for kind, when in self.events():
            if when < t0:
                continue
            if kind == "begun":
                begun = True
            elif kind == "drawn" and begun:
                return when
        return None

    def begun_after(self, t0):
        return next((when for kind, when in self.events() if kind == "begun" and when >= t0),
                    None)

    def wait_drawn_after(self, t0, what, limit=LIMIT):
        drawn = screen.wait_for(lambda: self.drawn_after(t0), limit, 0.02)
        if drawn is None:
            raise RuntimeError("%s: not drawn within %g s" % (what, limit))
        return drawn


def resident(pid):
    """(resident, anonymous resident) in MiB."""
    values = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "RssAnon"):
                values[key] = int(rest.split()[0]) / 1024.0
    return values.get("VmRSS", 0.0), values.get("RssAnon", 0.0)


def check_box(offset):
    palettes = screen.visible_window_ids("^Separations$")
    if not palettes:
        raise RuntimeError("no separations palette")
    x, y, _, _ = screen.geometry(palettes[0])
    return x + offset[0], y + offset[1]


def sheet_window():
    """(X window id, (x, y, width, height)) of the sheet window: the largest window shown."""
    width, height = screen.screen_size()
    windows = [(int(w), screen.geometry(w)) for w in screen.visible_window_ids(".")]
    windows = [(w, g) for w, g in windows if g[2] * g[3] < width * height]
    return max(windows, key=lambda found: found[1][2] * found[1][3])


def sheet_view_point():
    """A point inside the sheet window's view, clear of its rulers, bars and the palettes."""
    x, y, w, h = sheet_window()[1]
    return x + w * 2 // 5, y + h // 2


def mac_splash_gone(timeout=30):
    """Waits until the Mac program's splash no longer shows: its one window without a name."""
    def gone():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "^HalvorenKRXMac$"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        unnamed = [w for w in found.stdout.decode().split()
                   if not subprocess.run(["xdotool", "getwindowname", w], stdout=subprocess.PIPE,
                                         stderr=subprocess.DEVNULL).stdout.strip()]
        return None if unnamed else True
    if screen.wait_for(gone, timeout, 0.05) is None:
        raise RuntimeError("the Mac program's splash still shows after %d s" % timeout)


def point_at(place):
    subprocess.run(["xdotool", "mousemove", str(place[0]), str(place[1])], check=True)


def click():
    """A click where the pointer is: the pointer was brought there before the step and its hover
    feedback waited out, and it stays, since a pointer moving over the sheet window changes its
    rulers."""
    subprocess.run(["xdotool", "click", "1"], check=True)


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


class Wheel:
    """Wheel notches sent through XTest on a connection of its own, each at a known moment (one
    xdotool a notch would add its own start to each)."""

    def __init__(self):
        self._x11 = ctypes.CDLL("libX11.so.6")
        self._xtst = ctypes.CDLL("libXtst.so.6")
        self._x11.XOpenDisplay.restype = ctypes.c_void_p
        self._x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self._x11.XFlush.argtypes = [ctypes.c_void_p]
        self._x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                    ctypes.c_ulong]
        self._display = self._x11.XOpenDisplay(None)
        if not self._display:
            raise RuntimeError("no X display for the wheel")

    def notch(self, down):
        """One notch; its moment."""
        button = 5 if down else 4
        moment = time.time()
        self._xtst.XTestFakeButtonEvent(self._display, button, 1, 0)
        self._xtst.XTestFakeButtonEvent(self._display, button, 0, 0)
        self._x11.XFlush(self._display)
        return moment

    def close(self):
        self._x11.XCloseDisplay(self._display)


def walk_the_wheel(watch, what):
    """16 notches a second for 8 s over the sheet view, a second down and a second up in turn:
    figures of how the screen followed."""
    subprocess.run(["xdotool", "mousemove"] + [str(v) for v in sheet_view_point()], check=True)
    moved = time.time()
    watch.settle(moved, moved, LIMIT, what + " wheel, the pointer in")
    wheel = Wheel()
    try:
        notches = []
        start = time.time() + 0.05
        for i in range(WHEEL_RATE * WHEEL_SECONDS):
            delay = start + i / WHEEL_RATE - time.time()
            if delay > 0:
                time.sleep(delay)
            notches.append(wheel.notch(down=(i // WHEEL_RATE) % 2 == 0))
    finally:
        wheel.close()
    last = notches[-1]
    watch.settle(last, last, LIMIT, what + " wheel")
    changes = watch.changes()
    follows = [(c - n) if c is not None else float("inf")
               for n, c in zip(notches, screen_watch.first_changes(changes, notches))]
    after_last = [when for when, _ in changes if when > last]
    return {
        "wheel: median follow": statistics.median(follows),
        "wheel: slowest follow": max(follows),
        "wheel: notches over 50 ms": sum(1 for f in follows if f > WHEEL_FOLLOW),
        "wheel: drawn after last": (after_last[-1] - last) if after_last else 0.0,
    }


class PauseCount:
    """The Windows program's 5 ms pauses (Sleep(5), which wine makes a pselect6 of about 5 ms)
    while it is traced with strace; the tracing slows it, so the steps traced are not timed."""
    PAUSE = 0.005
    _CALL = re.compile(r"^\d+\s+([\d.]+) pselect6\(0, NULL, NULL, NULL, "
                       r"\{tv_sec=0, tv_nsec=(\d+)\}")

    def __init__(self, pid, scratch):
        self._path = os.path.join(scratch, "pauses.txt")
        self._strace = subprocess.Popen(
            ["strace", "-f", "-ttt", "-e", "trace=pselect6", "-o", self._path, "-p", str(pid)],
            stderr=subprocess.PIPE)
        # It says so once it holds every thread of the program.
        while True:
            line = self._strace.stderr.readline()
            if not line:
                raise RuntimeError("strace did not attach to %d" % pid)
            if b"attached" in line:
                break

    def between(self, t0, t1):
        count = 0
        with open(self._path) as f:
            for line in f:
                found = self._CALL.match(line)
                if found and t0 <= float(found.group(1)) <= t1 and \
                        int(found.group(2)) > 4000000:
                    count += 1
        return count

    def close(self):
        self._strace.send_signal(signal.SIGINT)  # detaches from the program
        self._strace.communicate()


def window_name(window):
    found = subprocess.run(["xdotool", "getwindowname", window], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL)
    name = found.stdout.decode("utf-8", "replace").strip()
    if name:
        return name
    try:
        return "%s %dx%d+%d+%d" % ((window,) + tuple(screen.geometry(window)[2:]) +
                                   tuple(screen.geometry(window)[:2]))
    except subprocess.CalledProcessError:
        return window + " (gone)"


def explain(watch, label, t0, reported, end):
    """Where a step's time went on the screen: each change from its start to its end, with the
    windows it was in, around the moment the program said it had drawn."""
    print("  %s: reported at %+.0f ms, ended on the screen at %+.0f ms" %
          (label, (reported - t0) * 1000, (end - t0) * 1000))
    for when, ids in watch.windows_changed(t0, end):
        print("    %+6.0f ms  %s" % ((when - t0) * 1000,
                                    ", ".join(window_name(w) for w in ids)))


class FailureKeeper:
    """Keeps what a step that failed left behind, in a folder of its own: a screenshot, and a text
    with the program's own report, what the screen watch saw since the step began, the windows on
    the display, the pointer and the keyboard's focus, the state and stack of each of the
    program's threads (through gdb), and whether a move of the pointer afterwards let the program
    go on (it then had the step's input in its hands and waited for something else)."""
    NUDGE_LIMIT = 10

    def __init__(self, folder):
        self.folder = folder
        self.kept = 0

    def keep(self, name, label, process, report, t0, watch, error):
        os.makedirs(self.folder, exist_ok=True)
        self.kept += 1
        stem = os.path.join(self.folder, "%s-%d-%s-%s" % (
            time.strftime("%Y%m%d-%H%M%S"), self.kept, name,
            re.sub(r"[^A-Za-z0-9]+", "-", label).strip("-")))
        lines = ["%s: %s" % (name, error), "step begun %.3f s before this look" % (time.time() - t0),
                 "load: %s" % open("/proc/loadavg").read().strip()]
        try:
            screen.write_png(stem + ".png", screen.grab())
            lines.append("screenshot: %s.png" % stem)
        except (subprocess.CalledProcessError, ValueError, OSError) as failed:
            lines.append("no screenshot: %s" % failed)
        lines.append("\n== the program's report (seconds after the step began)")
        lines += ["%s %+.3f" % (kind, when - t0) for kind, when in report.events()]
        lines.append("\n== the screen's changes since the step began")
        lines += ["%+.3f %s" % (when - t0, " ".join(window_name(w) for w in ids))
                  for when, ids in watch.windows_changed(t0, time.time())]
        lines.append("\n== the pointer and the focus")
        lines.append(self._run(["xdotool", "getmouselocation"]))
        lines.append(self._run(["xdotool", "getwindowfocus"]))
        lines.append("\n== the windows")
        lines.append(screen.window_tree())
        lines.append("\n== the program's threads")
        lines += self._threads(process.pid)
        lines.append(self._run(["gdb", "-p", str(process.pid), "-batch", "-nx", "-ex",
                                "thread apply all bt"], timeout=120))
        lines.append("\n== a move of the pointer, 1 px away and back")
        lines.append(self._nudge(report, t0))
        with open(stem + ".txt", "w") as f:
            f.write("\n".join(lines) + "\n")
        print("  %s %s failed: %s; kept in %s.txt" % (name, label, error, stem))
        print("  " + lines[-1])

    @staticmethod
    def _run(command, timeout=30):
        try:
            done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                  timeout=timeout)
            return done.stdout.decode("utf-8", "replace")
        except (OSError, subprocess.TimeoutExpired) as failed:
            return "%s: %s" % (command[0], failed)

    @staticmethod
    def _threads(pid):
        found = []
        try:
            for tid in sorted(os.listdir("/proc/%d/task" % pid), key=int):
                with open("/proc/%d/task/%s/stat" % (pid, tid)) as f:
                    stat = f.read()
                with open("/proc/%d/task/%s/wchan" % (pid, tid)) as f:
                    wchan = f.read().strip()
                fields = stat[stat.rfind(")") + 2:].split()
                found.append("%s %s (%s) %s" % (tid, fields[0], stat[stat.find("(") + 1:
                                                                   stat.rfind(")")], wchan))
        except OSError as failed:
            found.append("no threads: %s" % failed)
        return found

    def _nudge(self, report, t0):
        late = report.drawn_after(t0)
        if late is not None:
            return ("the program drew the step's picture %.3f s after the step began, before the "
                    "move: it was late, not stuck" % (late - t0))
        moved = time.time()
        subprocess.run(["xdotool", "mousemove_relative", "1", "0"], check=False)
        subprocess.run(["xdotool", "mousemove_relative", "--", "-1", "0"], check=False)
        drawn = screen.wait_for(lambda: report.drawn_after(t0), self.NUDGE_LIMIT, 0.02)
        if drawn is None:
            return "the program drew nothing within %d s of the move" % self.NUDGE_LIMIT
        return "the program drew the step's picture %.3f s after the move" % (drawn - moved)


class Program:
    def __init__(self, name, command, env, check_box_offset, before_steps, pauses=False):
        self.name = name
        self.command = command
        self.env = env
        self.check_box_offset = check_box_offset
        self.before_steps = before_steps
        self.pauses = pauses
        self.explain = False
        self.keeper = None  # a FailureKeeper: what a failed step left is kept

    def start(self, report_name):
        env = dict(os.environ, **self.env, PROJ_PICTURE_REPORT=report_name)
        return subprocess.Popen(self.command, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def warm_up(self, report_path, report_name, files, watch):
        """One start to the fit view drawn, outside the timed runs: its launch -> fit on the
        screen."""
        report = Report(report_path)
        launch = time.time()
        process = Program(self.name, self.command + files, self.env, None, None).start(report_name)
        try:
            drawn = report.wait_drawn_after(launch, self.name + " first start")
            return watch.settle(launch, drawn, LIMIT, self.name + " first start") - launch
        finally:
            own_processes.end(process)

    def run(self, report_path, report_name, files, watch, scratch):
        """{label: (seconds on the screen, seconds by the program's report or None)}"""
        report = Report(report_path)
        figures = {}
        launch = time.time()
        process = Program(self.name, self.command + files, self.env, None, None).start(report_name)
        try:
            drawn = report.wait_drawn_after(launch, self.name + " start")
            fit = watch.settle(launch, drawn, LIMIT, self.name + " start")
            begun = report.begun_after(launch)
            # The sheet window shown: its first showing on the screen (wine shows the window
            # before its view begins on the picture).
            sheet = sheet_window()[0]
            window = min(next((when for when, ids in watch.windows_changed(launch, fit)
                               if sheet in [int(i, 16) for i in ids]), fit), fit)
            figures["launch -> window"] = (window - launch, begun - launch)
            figures["launch -> fit"] = (fit - launch, drawn - launch)
            figures["window -> fit"] = (fit - window, drawn - begun)
            if self.explain:
                explain(watch, "launch", launch, drawn, fit)
            self.before_steps()
            after = time.time()
            watch.settle(after, after, LIMIT, self.name + " before the steps")
            box = check_box(self.check_box_offset)

            def step(label, action, place=None):
                if place is not None:
                    point_at(place)
                    moved = time.time()
                    watch.settle(moved, moved, LIMIT, self.name + " " + label + ", pointed")
                t0 = time.time()
                action()
                try:
                    reported = report.wait_drawn_after(t0, self.name + " " + label)
                    end = watch.settle(t0, reported, LIMIT, self.name + " " + label)
                except RuntimeError as error:
                    if self.keeper:
                        self.keeper.keep(self.name, label, process, report, t0, watch, error)
                    raise
                figures[label] = (end - t0, reported - t0)
                if self.explain:
                    explain(watch, label, t0, reported, end)
                return t0, end

            step("visibility, fit", click, box)
            step("zoom step", lambda: key("ctrl+equal"))
            step("1:1", lambda: key("ctrl+1"))
            step("visibility, 1:1", click, box)
            if self.pauses:
                pauses = PauseCount(process.pid, scratch)
                try:
                    step("hidden again, traced", click, box)
                    t0, end = step("shown again, traced", click, box)
                    count = pauses.between(t0, end)
                finally:
                    pauses.close()
                del figures["hidden again, traced"], figures["shown again, traced"]
                screen_figure, report_figure = figures["visibility, 1:1"]
                figures["pauses at 1:1 (count)"] = (count, None)
                figures["visibility, 1:1 less pauses"] = (
                    screen_figure - count * PauseCount.PAUSE,
                    report_figure - count * PauseCount.PAUSE)
            for label, value in walk_the_wheel(watch, self.name).items():
                figures[label] = (value, None)
            step("back to fit", lambda: key("ctrl+0"))
            figures["resident MiB"], figures["anonymous MiB"] = [
                (v, None) for v in resident(process.pid)]
            return figures
        finally:
            own_processes.end(process)

    def click_loop(self, report_path, report_name, files, watch, clicks, limit):
        """One start to the fit view, the splash gone, then the first plate's visibility box
        clicked `clicks` times, each once the screen settled after the last: [(seconds from the
        click to the picture drawn by the program's report, or None when it did not come within
        the limit)]."""
        report = Report(report_path)
        launch = time.time()
        process = Program(self.name, self.command + files, self.env, None, None).start(report_name)
        results = []
        try:
            drawn = report.wait_drawn_after(launch, self.name + " start")
            watch.settle(launch, drawn, LIMIT, self.name + " start")
            self.before_steps()
            after = time.time()
            watch.settle(after, after, LIMIT, self.name + " before the clicks")
            box = check_box(self.check_box_offset)
            for i in range(clicks):
                point_at(box)
                moved = time.time()
                watch.settle(moved, moved, LIMIT, self.name + " pointed")
                t0 = time.time()
                click()
                try:
                    reported = report.wait_drawn_after(t0, self.name + " click", limit)
                except RuntimeError as error:
                    if self.keeper:
                        self.keeper.keep(self.name, "click %d" % (i + 1), process, report, t0,
                                         watch, error)
                    results.append(None)
                    break  # the program may be stuck: the next start goes on
                results.append(reported - t0)
                watch.settle(t0, reported, LIMIT, self.name + " click")
            return results
        finally:
            own_processes.end(process)


class LoadWatch:
    """The machine's load average (over a minute) every second while the run goes on."""

    def __init__(self):
        self.samples = []
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._sample, daemon=True)
        self._thread.start()

    def _sample(self):
        while not self._stop.is_set():
            with open("/proc/loadavg") as f:
                self.samples.append(float(f.read().split()[0]))
            self._stop.wait(1)

    def since(self, index):
        taken = self.samples[index:] or self.samples[-1:]
        return "load %.1f to %.1f (mean %.1f)" % (min(taken), max(taken),
                                                   statistics.mean(taken))

    def close(self):
        self._stop.set()
        self._thread.join()


class WineSession:
    """A wine process without a window that holds wine's session up until close(): the server,
    services and desktop process that wine boots for a prefix's first program, and ends after its
    last. The desktop process ends a second after the last program that joined the desktop, so
    the keeper joins it; one that does not (cmd) would leave each timed start to start it anew."""

    def __init__(self, keeper):
        start = time.time()
        # The keeper waits for the end of its input, a pipe this script holds open.
        self.keeper = subprocess.Popen([screen.WINE, keeper], stdin=subprocess.PIPE,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # A second process starts once the boot is done; it ends at once.
        subprocess.run([screen.WINE, "cmd", "/c", "exit"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        self.boot_seconds = time.time() - start

    def close(self):
        """Ends the session; says so when it had ended on its own, leaving launches cold."""
        held = self.keeper.poll() is None
        own_processes.end(self.keeper)
        if not held:
            raise RuntimeError("wine's session ended during the run")


def floor(tool, plates, name):
    out = subprocess.run([tool, plates, name, "floor"], stdout=subprocess.PIPE, check=True)
    return float(out.stdout.split()[0])


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def ratio(a, b):
    return a / b if b > 0 else float("inf")


TIME_LABELS = ["launch -> window", "launch -> fit", "window -> fit", "visibility, fit",
               "zoom step", "1:1", "visibility, 1:1", "visibility, 1:1 less pauses",
               "wheel: median follow", "wheel: slowest follow", "wheel: drawn after last",
               "back to fit"]
COUNT_LABELS = ["pauses at 1:1 (count)", "wheel: notches over 50 ms"]
SIZE_LABELS = ["resident MiB", "anonymous MiB"]


def medians(runs):
    """{label: (screen, report or None)} of the runs' medians."""
    found = {}
    for label in runs[0]:
        screen_values = [r[label][0] for r in runs if label in r]
        reports = [r[label][1] for r in runs if label in r and r[label][1] is not None]
        found[label] = (statistics.median(screen_values),
                        statistics.median(reports) if reports else None)
    return found


def print_set(name, plates, floors, results, bare, load):
    f = statistics.median(floors)
    print("\n== Plate set %s: %d plates, floor (one thread) %.3f s, runs %d, %s" %
          (name, plates, f, len(floors), load))
    median = {p: medians(runs) for p, runs in results.items()}
    programs = list(median.keys())
    print("%-29s" % "" + "".join("%-44s" % ("%s: screen (/ floor), report, difference" % p)
                                 for p in programs))
    for label in TIME_LABELS + COUNT_LABELS + SIZE_LABELS:
        if not any(label in median[p] for p in programs):
            continue
        cells = []
        for p in programs:
            if label not in median[p]:
                cells.append("%-44s" % "-")
                continue
            v, r = median[p][label]
            if label in SIZE_LABELS:
                cells.append("%-44s" % ("%.0f MiB" % v))
            elif label in COUNT_LABELS:
                cells.append("%-44s" % ("%.0f" % v))
            elif r is None:
                cells.append("%-44s" % ("%.3f s (%5.2fx)" % (v, ratio(v, f))))
            else:
                cells.append("%-44s" % ("%.3f s (%5.2fx)  %.3f s  %+4.0f ms" %
                                        (v, ratio(v, f), r, (v - r) * 1000)))
        print("%-29s" % label + "".join(cells))
    for label in ("launch -> fit", "window -> fit"):
        print("%-29s" % ("each run: " + label) + "".join(
            "%-44s" % " ".join("%.3f" % run[label][0] for run in results[p]) for p in programs))
    print("goals (screen):")
    for p in programs:
        m = {label: v for label, (v, _) in median[p].items()}
        print("  %-8s window -> fit / floor %.2f (<= 1); zoom step %.0f ms (<= 100); "
              "visibility at 1:1 %.0f ms%s (<= 50)" %
              (p, ratio(m["window -> fit"], f), m["zoom step"] * 1000,
               m["visibility, 1:1"] * 1000,
               ", %.0f ms less %d pauses" % (m["visibility, 1:1 less pauses"] * 1000,
                                            m["pauses at 1:1 (count)"])
               if "visibility, 1:1 less pauses" in m else ""))
        print("  %-8s wheel: %d of %d notches followed later than 50 ms (slowest %.0f ms), "
              "drawn %.0f ms after the last notch (<= 100); back to fit %.0f ms (<= 300)" %
              (p, m["wheel: notches over 50 ms"], WHEEL_RATE * WHEEL_SECONDS,
               m["wheel: slowest follow"] * 1000, m["wheel: drawn after last"] * 1000,
               m["back to fit"] * 1000))
    if "Mac" in median:
        print("  Mac      launch -> fit / floor %.2f (<= 2)" %
              ratio(median["Mac"]["launch -> fit"][0], f))
    if bare:
        print("  wine's bare window: launch -> shown on the screen %.3f s" %
              statistics.median(bare))
    if "Mac" in median and "Windows" in median:
        mac = {label: v for label, (v, _) in median["Mac"].items()}
        win = {label: v for label, (v, _) in median["Windows"].items()}
        print("  Windows / Mac: launch -> fit %.2f; resident %.2f (<= 1.5), anonymous %.2f" %
              (ratio(win["launch -> fit"], mac["launch -> fit"]),
               ratio(win["resident MiB"], mac["resident MiB"]),
               ratio(win["anonymous MiB"], mac["anonymous MiB"])))
        if bare:
            print("  Windows / Mac, launch -> fit less wine's bare window: %.2f (<= 1.5)" %
                  ratio(win["launch -> fit"] - statistics.median(bare), mac["launch -> fit"]))


def click_loops(programs, paths, arguments, report, watch, load, args):
    """The visibility click alone, start after start: how many clicks each program drew, the
    slowest, and the load meanwhile; a start that fails before its clicks is counted apart."""
    for p in programs:
        name_in_program, files = arguments(p, paths)
        first_sample = len(load.samples)
        drawn, missed, failed_starts = [], 0, 0
        for start in range(args.click_loop):
            try:
                results = p.click_loop(report, name_in_program, files, watch, args.clicks,
                                       args.click_limit)
            except RuntimeError as error:
                failed_starts += 1
                print("  %s start %d failed before or between its clicks: %s" %
                      (p.name, start + 1, error))
                continue
            drawn += [r for r in results if r is not None]
            missed += sum(1 for r in results if r is None)
            print("  %s start %d: %s; %s" % (
                p.name, start + 1, " ".join("%.3f" % r if r is not None else "missed"
                                            for r in results), load.since(first_sample)),
                  flush=True)
        print("%s: %d clicks drawn (median %.3f s, slowest %.3f s), %d not drawn within %g s, "
              "%d starts failed before their clicks; %s" % (
                  p.name, len(drawn), statistics.median(drawn) if drawn else 0,
                  max(drawn) if drawn else 0, missed, args.click_limit, failed_starts,
                  load.since(first_sample)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mac", required=True, help="the Mac program's timed build")
    parser.add_argument("--windows", required=True, help="the Windows program's timed build")
    parser.add_argument("--session-keeper", required=True,
                        help="WKRX_session_keeper.exe, which holds wine's session")
    parser.add_argument("--bare-window", required=True,
                        help="WKRX_bare_window.exe, whose launch is wine's own share")
    parser.add_argument("--floor", required=True, help="IMPN_plate_floor")
    parser.add_argument("--screen-watch", required=True, help="bench_screen_watch")
    parser.add_argument("--plates", required=True, help="the folder of the plate sets")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--sets", default="ABC")
    parser.add_argument("--programs", default="Mac,Windows")
    parser.add_argument("--explain", action="store_true",
                        help="print each step's changes of the screen, window by window")
    parser.add_argument("--failures", required=True,
                        help="the folder where what a failed step left is kept")
    parser.add_argument("--click-loop", type=int, metavar="STARTS", default=0,
                        help="instead of the timings: STARTS starts on the first set, each to the "
                             "fit view and its visibility clicks, counting the clicks the "
                             "program did not draw")
    parser.add_argument("--clicks", type=int, default=1, help="visibility clicks a start")
    parser.add_argument("--click-limit", type=float, default=LIMIT,
                        help="seconds a click's picture may take in the loop")
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="bench-programs-")
    home = os.path.join(scratch, "home")
    os.makedirs(os.path.join(home, "Library", "Preferences"))
    with open(os.path.join(home, "Library", "Preferences", "com.nolt.krx.plist"), "w") as f:
        f.write(PREFERENCES_PLIST)
    report = os.path.join(scratch, "report.txt")
    # Its splash too stands in front for five seconds.
    mac = Program("Mac", [args.mac], {"HOME": home}, MAC_CHECK_BOX, mac_splash_gone)
    # The splash stands in front for its five seconds; the user waits it out before clicking.
    windows = Program("Windows", [screen.WINE, args.windows], {}, WINDOWS_CHECK_BOX,
                      lambda: screen.splash_gone(30), pauses=True)
    programs = [p for p in (mac, windows) if p.name in args.programs.split(",")]
    if windows in programs:
        screen.set_preference("WKRX_ZoomToFitWindowOnOpen", "REG_BINARY", "01")
    keeper = FailureKeeper(args.failures)
    for p in programs:
        p.explain = args.explain
        p.keeper = keeper
    bare_window = Program("wine's bare window", [screen.WINE, args.bare_window], {}, None, None)
    load = LoadWatch()
    print("load before: %s" % open("/proc/loadavg").read().strip())
    watch = screen_watch.ScreenWatch(args.screen_watch)
    session = WineSession(args.session_keeper) if windows in programs else None
    if session:
        print("wine's session booted in %.3f s (once per log-on, not counted in the launches)" %
              session.boot_seconds)
    try:
        sets = {name: subprocess.run([args.floor, args.plates, name, "paths"],
                                     stdout=subprocess.PIPE, check=True).stdout.decode().split()
                for name in args.sets}

        def arguments(p, paths):
            if p is mac:
                return report, paths
            return windows_path(report), [windows_path(path) for path in paths]

        if args.click_loop:
            click_loops(programs, sets[args.sets[0]], arguments, report, watch, load, args)
            return
        for p in programs:
            name_in_program, files = arguments(p, sets[args.sets[0]])
            print("%s: first start, launch -> fit on the screen %.3f s (not counted)" %
                  (p.name, p.warm_up(report, name_in_program, files, watch)))
        for name, paths in sets.items():
            floor(args.floor, args.plates, name)  # the files into the system's cache
            first_sample = len(load.samples)
            floors = []
            results = {p.name: [] for p in programs}
            bare = []
            for _ in range(args.runs):
                floors.append(floor(args.floor, args.plates, name))
                for p in programs:
                    name_in_program, files = arguments(p, paths)
                    results[p.name].append(p.run(report, name_in_program, files, watch,
                                                 scratch))
                if session:
                    bare.append(bare_window.warm_up(report, windows_path(report), [], watch))
            print_set(name, len(paths), floors, results, bare, load.since(first_sample))
    finally:
        watch.close()
        if session:
            session.close()
        load.close()
    print("\nload after: %s; over the whole run: %s" %
          (open("/proc/loadavg").read().strip(), load.since(0)))


if __name__ == "__main__":
    main()
