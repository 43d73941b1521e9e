#!/usr/bin/python3
"""Walks one window of a running program over AT-SPI, as a screen reader finds it, and fails on
every control a person can reach (focusable and showing) that has no name, or whose name still
holds the "&" of a shortcut key.

    atspi_walk.py PID TITLE [NAME...]

PID: the program's process; TITLE: the window's title. Each NAME given must be the name of some
object of the window (a figure read with its caption, for instance). Exit status 0 when all
holds, 1 with the faults on standard output, 77 when pyatspi is missing.
"""

import re
import sys
import time

try:
    import pyatspi
except ImportError:
    print("SKIP: python3-pyatspi is not installed (scripts/packages.txt)")
    sys.exit(77)

TIMEOUT = 20


def find_window(pid, title):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            try:
                if app.get_process_id() != pid:
                    continue
            except Exception:
                continue
            for window in app:
                if window is not None and window.name == title:
                    return window
        time.sleep(0.2)
    return None


def walk(node, out):
    out.append(node)
    for child in node:
        if child is not None:
            walk(child, out)


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    pid = int(sys.argv[1])
    title = sys.argv[2]
    wanted = sys.argv[3:]
    window = find_window(pid, title)
    if window is None:
        names = []
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None:
                names.append("%s: %s" % (app.name, [w.name for w in app if w is not None]))
        print("no window titled %r of process %d on the accessibility bus; there are: %s"
              % (title, pid, "; ".join(names)))
        return 1
    nodes = []
    walk(window, nodes)
    faults = []
    names = set()
    for node in nodes:
        name = node.name or ""
        names.add(name)
        states = node.getState()
        if not (states.contains(pyatspi.STATE_FOCUSABLE) and
                states.contains(pyatspi.STATE_SHOWING)):
            continue
        role = node.getRoleName()
        if not name.strip():
            faults.append("a %s without a name" % role)
        elif re.search(r"&\w", name):
            faults.append("a %s read with its shortcut mark: %r" % (role, name))
    for name in wanted:
        if name not in names:
            faults.append("nothing is read as %r" % name)
    if faults:
        print("%s (%d objects): %s" % (title, len(nodes), "; ".join(faults)))
        return 1
    print("%s: %d objects, every control named" % (title, len(nodes)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
