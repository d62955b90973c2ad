"""The timing script's own processes: it ends what it started, by process id, and nothing else.
Another copy of a timed program (on another display, another developer's) shares its file name,
so a name never picks a process."""
import os
import signal
import time


def _parents():
    """Every process's parent, by process id."""
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue  # ended meanwhile
        # The command in parentheses may hold spaces and parentheses: the fields after its last
        # parenthesis are the state and the parent.
        fields = stat[stat.rfind(")") + 2:].split()
        if len(fields) >= 2:
            parents[int(entry)] = int(fields[1])
    return parents


def descendants(pid):
    """The ids of the processes the process started, and those they started, and so on."""
    children = {}
    for child, parent in _parents().items():
        children.setdefault(parent, []).append(child)
    found, waiting = [], list(children.get(pid, []))
    while waiting:
        child = waiting.pop()
        found.append(child)
        waiting.extend(children.get(child, []))
    return found


def end(process, timeout=30):
    """Ends a process this script started (subprocess.Popen) and every process it started, and
    waits until they are gone: the next start of the same program must not meet them."""
    family = descendants(process.pid)
    for pid in [process.pid] + family:
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass  # ended already
    process.wait()
    deadline = time.monotonic() + timeout
    while any(os.path.exists("/proc/%d" % pid) and not _is_zombie(pid) for pid in family):
        if time.monotonic() > deadline:
            raise RuntimeError("processes %r did not end" % family)
        time.sleep(0.02)


def _is_zombie(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read()
    except OSError:
        return True
    return stat[stat.rfind(")") + 2:].startswith("Z")
