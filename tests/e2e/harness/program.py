"""The program under test: the real executable, alone in a fresh folder, with a fresh HOME,
under the X server the test runs in (xvfb-run), driven as a user would drive it."""

import os
import shutil
import signal
import subprocess
import tempfile
import unittest

from . import accessibility
from .desktop import ensure_window_manager, parent_window, window_class, xdotool
from .waiting import wait_for

EXE = os.environ.get("SORVANE_EXE", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                                 "build", "sorvane"))
SETTINGS = "浏览器.ini"
HISTORY = "lj.txt"
FAVOURITES = "收藏夹"

# Accessible names of the controls the tests click.
ADDRESS_BOX = "地址栏"
PAGE = "网页"
FAVOURITES_LIST = "收藏夹列表"
OPACITY_SLIDER = "窗口透明度"


def read_ini(path, section="SZ"):
    """The keys of one section, as the program wrote them (code page GB18030)."""
    values = {}
    if not os.path.exists(path):
        return values
    current = None
    with open(path, "rb") as f:
        for raw in f.read().decode("gb18030").splitlines():
            line = raw.strip()
            if line.startswith("[") and line.endswith("]"):
                current = line[1:-1].strip().lower()
            elif current == section.lower() and "=" in line:
                key, value = line.split("=", 1)
                values.setdefault(key.strip(), value.strip())
    return values


class Program:
    """One copy of the executable in a folder of its own."""

    def __init__(self, folder=None, home=None):
        self.root = tempfile.mkdtemp(prefix="sorvane-e2e-")
        self.folder = folder or os.path.join(self.root, "program")
        self.home = home or os.path.join(self.root, "home")
        self.runtime = os.path.join(self.root, "runtime")
        os.makedirs(self.folder, exist_ok=True)
        os.makedirs(self.home, exist_ok=True)
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        os.chmod(self.runtime, 0o700)
        self.exe = os.path.join(self.folder, "sorvane")
        if not os.path.exists(self.exe):
            shutil.copy2(EXE, self.exe)
        self.processes = []

    def path(self, *names):
        return os.path.join(self.folder, *names)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode("gb18030"))

    def read(self, name):
        try:
            with open(self.path(name), "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def settings(self):
        return read_ini(self.path(SETTINGS))

    def env(self, **extra):
        env = dict(os.environ)
        env.update(HOME=self.home, XDG_RUNTIME_DIR=self.runtime, QTWEBENGINE_DISABLE_SANDBOX="1")
        env.pop("SORVANE_EXE", None)
        env.update(extra)
        return env

    def start(self, accessible=True, **extra_env):
        """Starts the executable; see start_command."""
        return start_command(self, [self.exe], accessible, **extra_env)

    def cleanup(self):
        for run in self.processes:
            run.kill()
        shutil.rmtree(self.root, ignore_errors=True)


def start_command(program, command, accessible=True, **extra_env):
    """Program.start with a command of one's own (the executable wrapped in another).
    With accessible, the program runs on the test run's accessibility bus, or on the
    AccessibilityBus given as accessible, where the tests find its controls by name (where
    this machine has no such bus, a test that looks for a control is skipped)."""
    ensure_window_manager()
    if isinstance(accessible, accessibility.AccessibilityBus):
        bus = accessible
    else:
        bus = accessibility.shared_accessibility_bus() if accessible else None
    if bus is not None:
        extra_env = {**bus.program_env(), **extra_env}
    log = open(os.path.join(program.root, f"run{len(program.processes)}.log"), "wb")
    process = subprocess.Popen(command, cwd=program.root, env=program.env(**extra_env),
                               stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    run = Run(program, process, log, bus)
    program.processes.append(run)
    return run


class Run:
    """One running process of the program and its main window."""

    def __init__(self, program, process, log, bus=None):
        self.program = program
        self.process = process
        self.log = log
        self.bus = bus
        self._window = None

    @classmethod
    def attach(cls, program, pid, window, bus=None):
        """A run the program started itself (a second window), known by its pid and window."""
        class Started:
            def __init__(self, pid):
                self.pid = pid

            def poll(self):
                return None if os.path.exists(f"/proc/{self.pid}") else 0

        run = cls(program, Started(pid), open(os.devnull, "wb"), bus)
        run._window = window
        return run

    def windows(self):
        """Our visible top-level windows: the window's own, not those of an engine that draws
        the page in a window of its own (GTK's, whose class is the capitalised program name),
        nor one of ours placed inside another of ours."""
        out = xdotool("search", "--onlyvisible", "--pid", self.process.pid, check=False)
        ours = [w for w in out.split() if w]
        return [w for w in ours
                if parent_window(w) not in {int(o) for o in ours} and window_class(w) != "Sorvane"]

    def main_window(self, timeout=40.0):
        """The visible top-level window that carries the menu bar (the largest of ours)."""
        if self._window is not None and not xdotool("getwindowgeometry", self._window, check=False):
            # The same window under a new X id: Qt makes a window's native window anew when it
            # must change how it draws (a page drawn with OpenGL joins it after it was made).
            self._window = None
        if self._window is None:
            def find():
                if self.process.poll() is not None:
                    raise AssertionError(f"the program ended with {self.process.returncode} before showing its window")
                for w in self.windows():
                    try:
                        if self.geometry(w)[2] >= 400:
                            return w
                    except AssertionError:
                        continue  # a window of the engine's that went between the two asks
                return None
            self._window = wait_for(find, timeout, what="the main window")
        return self._window

    def geometry(self, window=None):
        out = xdotool("getwindowgeometry", "--shell", window or self.main_window())
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def tray_icon(self, timeout=20.0):
        """The program's icon in the system tray: a small window of its own."""
        def find():
            for w in self.windows():
                _, _, width, height = self.geometry(w)
                if width <= 64 and height <= 64:
                    return w
            return None
        return wait_for(find, timeout, what="the tray icon")

    def origin(self):
        """The screen position of the main window's client area."""
        x, y, _, _ = self.geometry()
        return x, y

    def title(self, window=None):
        return xdotool("getwindowname", window or self.main_window(), check=False)

    def wait_title(self, expected, timeout=30.0):
        return wait_for(lambda: self.title() == expected, timeout, what=f"caption {expected!r} (now {self.title()!r})")

    def activate(self):
        w = self.main_window()
        xdotool("windowactivate", "--sync", w, check=False)
        xdotool("windowfocus", "--sync", w, check=False)
        return w

    def key(self, *keys):
        self.activate()
        xdotool("key", "--clearmodifiers", *keys)

    # Controls, found by their accessible names on the accessibility bus.

    def control(self, name, roles=None, timeout=20.0):
        """The control of that accessible name (and role, where names repeat), once it shows:
        name, role, state and extents (x, y, width, height on the screen)."""
        return accessibility.find_control(self.process.pid, name, roles, self.bus, timeout)

    def controls(self):
        """The program's accessible objects as they are now, without what lies inside a page."""
        if self.bus is None:
            raise unittest.SkipTest(accessibility.MISSING)
        return accessibility.accessible_tree(self.process.pid, self.bus, controls=True)

    def rows(self, name=FAVOURITES_LIST, timeout=20.0):
        """The rows of a list control, top to bottom, once there is one."""
        return accessibility.rows_of(self.process.pid, name, self.bus, timeout)

    @staticmethod
    def point(node, at=(0.5, 0.5)):
        """A point of the screen inside an accessible object: `at` gives it as fractions of the
        object's width and height from its top left corner."""
        x, y, width, height = node["extents"]
        return x + int(width * at[0]), y + int(height * at[1])

    def click_point(self, x, y, button=1, double=False):
        """A click at a point of the screen, with the main window active."""
        self.activate()
        move_pointer(x, y)
        if double:
            xdotool("click", "--repeat", 2, "--delay", 80, button)
        else:
            xdotool("click", button)

    def click(self, name, roles=None, at=(0.5, 0.5), button=1, double=False):
        """Clicks the control of that accessible name, at its centre or at the point `at`."""
        self.click_point(*self.point(self.control(name, roles), at), button=button, double=double)

    def click_node(self, node, at=(0.5, 0.5), button=1, double=False):
        self.click_point(*self.point(node, at), button=button, double=double)

    def click_page(self, at=(0.5, 0.5), button=1):
        """A click into the page area, at a point given as fractions of the view's extents."""
        self.click(PAGE, at=at, button=button)

    def focus_address_box(self, timeout=20.0):
        """Clicks into the address box and selects its text."""
        node = self.control(ADDRESS_BOX, {"text", "entry", "combo box"}, timeout)
        self.click_node(node)
        xdotool("key", "--clearmodifiers", "ctrl+a")

    def type_address(self, address, timeout=20.0):
        """Types into the address box and presses Enter, as a user would; timeout bounds the
        wait for the box (a program busy loading a huge history answers late)."""
        self.focus_address_box(timeout)
        xdotool("type", "--delay", 20, address)
        xdotool("key", "Return")

    def add_favourite(self, name, overwrite=False):
        """收藏(&A) > 添加到收藏夹(&A) with name typed into the name box; overwrite answers OK
        to the question that comes when the name is taken."""
        self.open_menu("alt+a", "a")
        box = wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "添加到收藏夹：", check=False), 10,
                       what="the name box").split()[0]
        xdotool("windowactivate", "--sync", box, check=False)
        xdotool("key", "ctrl+a")
        xdotool("type", "--delay", 30, "--", name)
        xdotool("key", "Return")
        if overwrite:
            question = wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "警告：", check=False), 10,
                                what="the overwrite question").split()[0]
            xdotool("windowactivate", "--sync", question, check=False)
            xdotool("key", "Return")
        wait_for(lambda: not xdotool("search", "--onlyvisible", "--name", "添加到收藏夹：|警告：", check=False), 10,
                 what="the dialogs to close")

    def menu_open(self):
        """Whether one of our menus shows: a window of ours other than the main window and
        the tray icon."""
        main = self.main_window()

        def wide(window):  # a menu may close while it is looked at
            out = xdotool("getwindowgeometry", "--shell", window, check=False)
            values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
            return int(values.get("WIDTH", 0)) > 64
        return [w for w in self.windows() if w != main and wide(w)]

    def open_menu(self, accelerator, *keys):
        """Opens a menu of the menu bar by its accelerator (alt+a) and, once it shows, presses
        keys in it (an item's mnemonic)."""
        self.key(accelerator)
        self.wait_menus(1)
        if keys:
            xdotool("key", "--clearmodifiers", *keys)

    def wait_menus(self, count):
        """Waits until `count` menus show (a menu and its open submenu are two)."""
        wait_for(lambda: len(self.menu_open()) >= count, 10, what=f"{count} open menu(s)")

    def close_box(self):
        subprocess.run(["wmctrl", "-i", "-c", self.main_window()], check=False, timeout=10)

    def wait_exit(self, timeout=30.0):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not end within {timeout}s")

    def kill(self):
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait(10)
        self.log.close()

    def output(self):
        self.log.flush()
        with open(self.log.name, "rb") as f:
            return f.read().decode("utf-8", "replace")


def move_pointer(x, y):
    """Moves the pointer to a point of the screen and waits until it is there. (xdotool's own
    --sync can wait ten seconds for a motion it does not see.)"""
    xdotool("mousemove", x, y)
    wait_for(lambda: xdotool("getmouselocation", "--shell").startswith(f"X={x}\nY={y}\n"), 10,
             what=f"the pointer at {x},{y}")


def processes_of(exe):
    """The ids of the running processes of one executable file."""
    exe = os.path.realpath(exe)
    found = []
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                if os.readlink(f"/proc/{name}/exe") == exe:
                    found.append(int(name))
            except OSError:
                pass
    return sorted(found)
