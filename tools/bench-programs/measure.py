#!/usr/bin/env python3
"""Times both programs as a user waits for them, on the plate sets of the fit-view benchmark, and
prints the figures with their ratios to the floor measured in the same run (every tile read with
TIFFReadTile on one thread). Run through tools/bench-programs/run, which builds what it needs and
gives it a screen (DISPLAY, WINEPREFIX) of its own.

The programs are their timed builds: each writes to the file named by PROJ_PICTURE_REPORT a line
when its sheet view starts on its picture ("begun") and when it has drawn all of it ("drawn"),
with the time. A step is timed from the moment before its click or key to the first "drawn" that
follows a "begun" of its own. Per run, in this order: the floor, then each program:
  launch -> window   the start to the sheet view's first drawing
  launch -> fit      the start to the fit view fully drawn
  window -> fit      the first drawing to the fit view fully drawn (the first build)
  visibility, fit    a plate hidden with its check box at fit
  zoom step          one step in from fit (Command/Ctrl and =)
  1:1                from there to 1:1 (Command/Ctrl and 1)
  visibility, 1:1    the plate shown again at 1:1
  back to fit        from there to fit (Command/Ctrl and 0)
  resident           the program's resident size at the end, and its anonymous part (what the
                     program allocated; wine's and the libraries' mapped files apart)
With the Windows program, each run also starts wine's bare window (WKRX_bare_window.exe): a
program with the Windows program's resources and start-up calls that shows one empty window. Its
launch to that window painted is wine's and the system's own share of a launch, printed beside the
Windows / Mac ratio taken without it.
The medians of the runs are printed.

Every launch is timed as a user starts the program on a desktop that is already up. Wine boots
its session (its server, services, devices and desktop process) when the first program of a
prefix starts and shuts it down after the last one ends, which on Windows happens once per
log-on, not per program start. So one wine process that owns no window but has joined the
desktop (the session keeper) holds the session for the whole run, wine's desktop process with it,
its boot is printed once apart, and each program is started once before the timed runs (its
libraries and the files into the system's caches), its launch -> fit printed apart too."""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # the source tree stays as checked out
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "screen"))
import screen  # noqa: E402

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
# A program that reports nothing for this long has drawn what it was asked to.
QUIET = 0.8
LIMIT = 120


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

    def wait_drawn_after(self, t0, what):
        drawn = screen.wait_for(lambda: self.drawn_after(t0), LIMIT, 0.02)
        if drawn is None:
            raise RuntimeError("%s: not drawn within %d s" % (what, LIMIT))
        self.wait_quiet()
        return drawn

    def wait_quiet(self):
        """Until nothing was reported for QUIET seconds."""
        while True:
            events = self.events()
            last = events[-1][1] if events else 0
            if time.time() - last >= QUIET:
                return
            time.sleep(0.05)


def find_pid(name):
    """The process whose command starts with a file of this name (one of it runs at a time)."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                first = f.read().split(b"\0")[0].decode("utf-8", "replace")
        except OSError:
            continue
        if first.replace("\\", "/").endswith("/" + name) or first == name:
            return int(entry)
    return None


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


def click(point):
    subprocess.run(["xdotool", "mousemove", str(point[0]), str(point[1]), "click", "1"],
                   check=True)
    # Out of the way of hover feedback.
    subprocess.run(["xdotool", "mousemove", "5", "900"], check=True)


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


class Program:
    def __init__(self, name, command, env, check_box_offset, process_name, before_steps):
        self.name = name
        self.command = command
        self.env = env
        self.check_box_offset = check_box_offset
        self.process_name = process_name
        self.before_steps = before_steps

    def warm_up(self, report_path, report_name, files):
        """One start to the fit view drawn, outside the timed runs: its launch -> fit."""
        report = Report(report_path)
        env = dict(os.environ, **self.env, PROJ_PICTURE_REPORT=report_name)
        launch = time.time()
        process = subprocess.Popen(self.command + files, env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        try:
            return report.wait_drawn_after(launch, self.name + " first start") - launch
        finally:
            self.end(process)

    def end(self, process):
        pid = find_pid(self.process_name)
        if process.poll() is None:
            process.kill()
        if pid is not None and pid != process.pid:
            try:
                os.kill(pid, 9)
            except OSError:
                pass
        process.wait()
        screen.wait_for(lambda: None if find_pid(self.process_name) else True, 30)

    def run(self, report_path, report_name, files):
        report = Report(report_path)
        env = dict(os.environ, **self.env, PROJ_PICTURE_REPORT=report_name)
        figures = {}
        launch = time.time()
        process = subprocess.Popen(self.command + files, env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        try:
            drawn = report.wait_drawn_after(launch, self.name + " start")
            first_begun = next(when for kind, when in report.events() if kind == "begun")
            figures["launch -> window"] = first_begun - launch
            figures["launch -> fit"] = drawn - launch
            figures["window -> fit"] = drawn - first_begun
            self.before_steps()
            report.wait_quiet()
            box = check_box(self.check_box_offset)

            def step(label, action):
                t0 = time.time()
                action()
                figures[label] = report.wait_drawn_after(t0, self.name + " " + label) - t0

            step("visibility, fit", lambda: click(box))
            step("zoom step", lambda: key("ctrl+equal"))
            step("1:1", lambda: key("ctrl+1"))
            step("visibility, 1:1", lambda: click(box))
            step("back to fit", lambda: key("ctrl+0"))
            pid = find_pid(self.process_name)
            if pid is None:
                raise RuntimeError("%s: its process was not found" % self.name)
            figures["resident MiB"], figures["anonymous MiB"] = resident(pid)
            return figures
        finally:
            self.end(process)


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
        self.keeper.kill()
        self.keeper.wait()
        if not held:
            raise RuntimeError("wine's session ended during the run")


def floor(tool, plates, name):
    out = subprocess.run([tool, plates, name, "floor"], stdout=subprocess.PIPE, check=True)
    return float(out.stdout.split()[0])


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def ratio(a, b):
    return a / b if b > 0 else float("inf")


def print_set(name, plates, floors, results, bare):
    f = statistics.median(floors)
    print("\n== Plate set %s: %d plates, floor (one thread) %.3f s, runs %d" %
          (name, plates, f, len(floors)))
    median = {p: {k: statistics.median(r[k] for r in runs) for k in runs[0]}
              for p, runs in results.items()}
    labels = list(next(iter(median.values())).keys())
    programs = list(median.keys())
    print("%-18s" % "" + "".join("%22s" % p for p in programs))
    for label in labels:
        cells = []
        for p in programs:
            v = median[p][label]
            if label.endswith("MiB"):
                cells.append("%13.0f MiB     " % v)
            else:
                cells.append("%9.3f s (%5.2fx)" % (v, ratio(v, f)))
        print("%-18s" % label + "".join("%22s" % c for c in cells))
    print("goals:")
    for p in programs:
        m = median[p]
        print("  %-8s window -> fit / floor %.2f (<= 1); launch -> fit %.3f s against "
              "launch -> window + floor %.3f s" %
              (p, ratio(m["window -> fit"], f), m["launch -> fit"], m["launch -> window"] + f))
        # The first build mostly ends before the window's first drawing now, so what a user
        # sees of it (window -> fit) is no measure of it; the engine's benchmark times it.
        print("  %-8s visibility at fit %.0f ms (its ratio to the first build: "
              "IMPN_FitView_bench's visibility/first, <= 0.3); visibility at 1:1 %.0f ms (<= 50); "
              "zoom step %.0f ms (<= 100)" % (p, m["visibility, fit"] * 1000,
                                               m["visibility, 1:1"] * 1000, m["zoom step"] * 1000))
    if bare:
        print("  wine's bare window: launch -> painted %.3f s" % statistics.median(bare))
    if "Mac" in median and "Windows" in median:
        mac, win = median["Mac"], median["Windows"]
        print("  Windows / Mac: launch -> fit %.2f (<= 1.5); resident %.2f, anonymous %.2f "
              "(<= 1.5)" % (ratio(win["launch -> fit"], mac["launch -> fit"]),
                            ratio(win["resident MiB"], mac["resident MiB"]),
                            ratio(win["anonymous MiB"], mac["anonymous MiB"])))
        if bare:
            print("  Windows / Mac, launch -> fit less wine's bare window: %.2f" %
                  ratio(win["launch -> fit"] - statistics.median(bare), mac["launch -> fit"]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mac", required=True, help="the Mac program's timed build")
    parser.add_argument("--windows", required=True, help="the Windows program's timed build")
    parser.add_argument("--session-keeper", required=True,
                        help="WKRX_session_keeper.exe, which holds wine's session")
    parser.add_argument("--bare-window", required=True,
                        help="WKRX_bare_window.exe, whose launch is wine's own share")
    parser.add_argument("--floor", required=True, help="IMPN_plate_floor")
    parser.add_argument("--plates", required=True, help="the folder of the plate sets")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--sets", default="AB")
    parser.add_argument("--programs", default="Mac,Windows")
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="bench-programs-")
    home = os.path.join(scratch, "home")
    os.makedirs(os.path.join(home, "Library", "Preferences"))
    with open(os.path.join(home, "Library", "Preferences", "com.nolt.krx.plist"), "w") as f:
        f.write(PREFERENCES_PLIST)
    report = os.path.join(scratch, "report.txt")
    mac = Program("Mac", [args.mac], {"HOME": home}, MAC_CHECK_BOX,
                  os.path.basename(args.mac), lambda: None)
    screen.set_preference("WKRX_ZoomToFitWindowOnOpen", "REG_BINARY", "01")
    # The splash stands in front for its five seconds; the user waits it out before clicking.
    windows = Program("Windows", [screen.WINE, args.windows], {}, WINDOWS_CHECK_BOX,
                      os.path.basename(args.windows), lambda: screen.splash_gone(30))
    programs = [p for p in (mac, windows) if p.name in args.programs.split(",")]
    bare_window = Program("wine's bare window", [screen.WINE, args.bare_window], {}, None,
                          os.path.basename(args.bare_window), None)
    print("load before: %s" % open("/proc/loadavg").read().strip())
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

        for p in programs:
            name_in_program, files = arguments(p, sets[args.sets[0]])
            print("%s: first start, launch -> fit %.3f s (not counted)" %
                  (p.name, p.warm_up(report, name_in_program, files)))
        for name, paths in sets.items():
            floor(args.floor, args.plates, name)  # the files into the system's cache
            floors = []
            results = {p.name: [] for p in programs}
            bare = []
            for _ in range(args.runs):
                floors.append(floor(args.floor, args.plates, name))
                for p in programs:
                    name_in_program, files = arguments(p, paths)
                    results[p.name].append(p.run(report, name_in_program, files))
                if session:
                    bare.append(bare_window.warm_up(report, windows_path(report), []))
            print_set(name, len(paths), floors, results, bare)
    finally:
        if session:
            session.close()
    print("\nload after: %s" % open("/proc/loadavg").read().strip())


if __name__ == "__main__":
    main()
