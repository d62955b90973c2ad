"""What the screen showed when, as bench_screen_watch (ScreenWatch.cpp) sees it, and when a step
ended on it: the first moment the screen showed the picture it still shows after a quiet period.
A step's picture may show for a moment, go (a repaint's erasing, a palette redrawn) and come back:
the user saw it at its first showing. A picture that only settles later (a launch whose window
changed again) ends the step at the later picture."""
import subprocess
import threading
import time

import own_processes

# A screen that did not change for this long shows what the step asked for.
QUIET = 1.0


def settled_end(changes, t0, picture):
    """The first moment from t0 on that the screen showed the picture: t0 when it already showed
    it then. changes: [(seconds, picture)] in time order, each the screen's picture from then on.
    None when it never did."""
    before = [p for when, p in changes if when <= t0]
    if before and before[-1] == picture:
        return t0
    for when, p in changes:
        if when > t0 and p == picture:
            return when
    return None


def first_changes(changes, moments):
    """For each moment, the first change of the screen after it (None where none came)."""
    found, i = [], 0
    for moment in moments:
        while i < len(changes) and changes[i][0] <= moment:
            i += 1
        found.append(changes[i][0] if i < len(changes) else None)
    return found


class ScreenWatch:
    """Runs bench_screen_watch and keeps what it saw: the changes and how far it has looked."""

    def __init__(self, tool, interval_ms=5):
        self._lock = threading.Lock()
        self._changes = []
        self._windows = []
        self._seen_until = 0.0
        self._process = subprocess.Popen([tool, "--interval-ms", str(interval_ms)],
                                         stdout=subprocess.PIPE)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        if self.wait_seen(time.time(), 10) is None:
            self.close()
            raise RuntimeError("%s saw no screen" % tool)

    def _read(self):
        for line in self._process.stdout:
            fields = line.decode().split()
            with self._lock:
                if fields[0] == ".":
                    self._seen_until = float(fields[1])
                else:
                    when = float(fields[0])
                    self._changes.append((when, fields[1]))
                    self._windows.append((when, fields[2].split(",") if fields[2] != "-" else []))
                    self._seen_until = when

    def changes(self):
        with self._lock:
            return list(self._changes)

    def windows_changed(self, t0, t1):
        """[(seconds, [window ids])] of the changes from after t0 to t1."""
        with self._lock:
            return [(when, ids) for when, ids in self._windows if t0 < when <= t1]

    def seen_until(self):
        with self._lock:
            return self._seen_until

    def wait_seen(self, moment, limit):
        """Until the screen was looked at after the moment; None when it was not in time."""
        deadline = time.time() + limit
        while self.seen_until() <= moment:
            if time.time() > deadline or self._process.poll() is not None:
                return None
            time.sleep(0.005)
        return True

    def settle(self, t0, after, limit, what):
        """The step begun at t0 ended: waits until the screen has not changed for QUIET seconds,
        the quiet lasting past `after` (a launch shows nothing for a while before its window: the
        program's own report says from when on the quiet counts), and gives the first moment from
        t0 on that the screen showed that picture."""
        deadline = time.time() + limit
        while True:
            with self._lock:
                last = self._changes[-1] if self._changes else None
                seen = self._seen_until
            if last is not None and seen - max(last[0], after) >= QUIET:
                end = settled_end(self.changes(), t0, last[1])
                return end
            if time.time() > deadline or self._process.poll() is not None:
                raise RuntimeError("%s: the screen did not settle within %d s" % (what, limit))
            time.sleep(0.02)

    def close(self):
        own_processes.end(self._process)
        self._process.stdout.close()
