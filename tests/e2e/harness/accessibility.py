"""The desktop's accessibility bus (AT-SPI): the program's controls as a screen reader sees
them, each with its accessible name, role, state and place on the screen."""

import atexit
import json
import os
import shutil
import subprocess
import sys
import unittest

from .desktop import SessionBus
from .waiting import wait_for

# Walks the accessible objects of one process, depth first. With "controls" it leaves out
# what lies inside a page and inside what is not showing (a closed menu, the address box's
# closed list): the page's elements and the list's entries can be many thousands.
_ATSPI_QUERY = r"""
import json, sys
import pyatspi
pid, controls = int(sys.argv[1]), sys.argv[2] == "controls"
out = []
def walk(node, parent_role, depth):
    if node is None or depth > 30:
        return
    try:
        role = node.getRoleName()
        if role == "button":  # newer at-spi2-core (Debian 13) names a push button so
            role = "push button"
        states = node.getState()
        try:
            e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            extents = [e.x, e.y, e.width, e.height]
        except Exception:
            extents = None
        text = None
        if role in ("text", "entry"):
            try:
                text = node.queryText().getText(0, -1)
            except Exception:
                pass
        out.append({"name": node.name or "", "role": role, "parent_role": parent_role, "depth": depth,
                    "focused": states.contains(pyatspi.STATE_FOCUSED),
                    "enabled": states.contains(pyatspi.STATE_ENABLED),
                    "showing": states.contains(pyatspi.STATE_SHOWING), "extents": extents, "text": text})
        if controls and (role in ("document web", "document frame") or (depth and not out[-1]["showing"])):
            return
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), role, depth + 1)
    except Exception:
        pass
for app in pyatspi.Registry.getDesktop(0):
    try:
        if app is not None and app.get_process_id() == pid:
            walk(app, "", 0)
    except Exception:
        pass
print(json.dumps(out))
"""

_accessibility_bus = None
_shared_bus = None
_shared_bus_missing = False


def _python_with_pyatspi():
    for python in (sys.executable, "/usr/bin/python3"):
        if python and subprocess.run([python, "-c", "import pyatspi"], capture_output=True).returncode == 0:
            return python
    return None


class AccessibilityBus:
    """The AT-SPI bus launcher on a session bus: a new one, or a given one (an input
    method's, which the program under test then has as its session bus)."""

    LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

    def __init__(self, python, session=None):
        self.python = python
        self.session = session or SessionBus()
        self.owns_session = session is None
        self.session.spawn([self.LAUNCHER, "--launch-immediately"])
        wait_for(lambda: subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
            env={**os.environ, **self.env()}, capture_output=True).returncode == 0, 10, what="the AT-SPI bus")

    def env(self):
        return {**self.session.env(), "NO_AT_BRIDGE": "0"}

    def program_env(self):
        """What a program needs to put its controls on this bus."""
        return {**self.env(), "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}

    def close(self):
        # The launcher is one of the session's processes and ends with it.
        if self.owns_session:
            self.session.close()


def accessibility_bus(session=None):
    """Starts the accessibility bus, on the given session bus or a new one; None when this
    machine lacks what it needs."""
    global _accessibility_bus
    python = _python_with_pyatspi()
    if not python or not shutil.which("dbus-send") or not os.path.exists(AccessibilityBus.LAUNCHER):
        return None
    bus = AccessibilityBus(python, session)
    if session is None:
        _accessibility_bus = bus
    return bus


MISSING = "no AT-SPI bus here (at-spi2-core, python3-pyatspi, dbus)"


def shared_accessibility_bus(test=None):
    """The accessibility bus of this test run, started at its first use and closed at exit.
    Where this machine lacks what the bus needs: skips `test`, or gives None without one."""
    global _shared_bus, _shared_bus_missing
    if _shared_bus is None and not _shared_bus_missing:
        _shared_bus = accessibility_bus()
        if _shared_bus is None:
            _shared_bus_missing = True
        else:
            atexit.register(_shared_bus.close)
    if _shared_bus is None and test is not None:
        test.skipTest(MISSING)
    return _shared_bus


def accessible_tree(pid, bus=None, controls=False, timeout=60.0):
    """Every accessible object of the process with that pid, depth first: name, role,
    parent_role, depth, focused, enabled, showing, extents (x, y, width, height on the screen),
    text (what a text field holds, None for other objects).
    With controls=True, without what lies inside a page or inside an object that is not
    showing. Empty while the process is not on the bus, or too busy to answer within timeout."""
    bus = bus or _accessibility_bus
    try:
        result = subprocess.run([bus.python, "-c", _ATSPI_QUERY, str(pid), "controls" if controls else "all"],
                                env={**os.environ, **bus.env()}, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return []
    try:
        return json.loads(result.stdout or "[]")
    except ValueError:
        return []


def descendants(tree, node):
    """The objects below `node` in a tree from accessible_tree, in order."""
    start = next(i for i, n in enumerate(tree) if n is node)
    found = []
    for n in tree[start + 1:]:
        if n["depth"] <= node["depth"]:
            break
        found.append(n)
    return found


def on_screen(node):
    """Whether an object is shown with a place of its own on the screen."""
    e = node.get("extents")
    return node["showing"] and e is not None and e[2] > 0 and e[3] > 0


def find_control(pid, name, roles=None, bus=None, timeout=20.0):
    """The showing object of that accessible name (and one of those roles) in the process's
    controls, waited for; with its place on the screen. Where several match, the first."""
    bus = bus or _accessibility_bus
    if bus is None:
        raise unittest.SkipTest(MISSING)
    roles = {roles} if isinstance(roles, str) else roles

    def find():
        for node in accessible_tree(pid, bus, controls=True, timeout=max(timeout, 10)):
            if node["name"] == name and (roles is None or node["role"] in roles) and on_screen(node):
                return node
        return None
    return wait_for(find, timeout, interval=0.2, what=f"the control {name!r} to show")


def rows_of(pid, name, bus=None, timeout=20.0):
    """The showing rows of the list control of that accessible name, top to bottom, without
    its column headers; waited for until there is one."""
    bus = bus or _accessibility_bus

    def find():
        tree = accessible_tree(pid, bus, controls=True)
        lists = [n for n in tree if n["name"] == name and on_screen(n)]
        if not lists:
            return None
        cells = [n for n in descendants(tree, lists[0])
                 if n["role"] in ("table cell", "list item", "tree item") and on_screen(n)]
        return sorted(cells, key=lambda n: n["extents"][1]) or None
    return wait_for(find, timeout, interval=0.2, what=f"a row in {name!r}")


def status_text(tree):
    """The status bar's text in an accessible tree: its label, a few levels below "状态栏"."""
    depth = None
    for node in tree:
        if depth is not None and node["depth"] <= depth:
            break
        if node["role"] == "status bar" and node["name"] == "状态栏":
            depth = node["depth"]
        elif depth is not None and node["role"] == "label":
            return node["name"]
    return None
