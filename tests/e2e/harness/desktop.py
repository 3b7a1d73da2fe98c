"""The desktop the program runs on: the X server's windows and pixels through xdotool, xprop
and ImageMagick, a window manager, a D-Bus session bus, and the desktop's default browser."""

import os
import subprocess
import tempfile

from .waiting import wait_for

_window_manager = None


def xdotool(*args, check=True):
    result = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=30)
    if check and result.returncode != 0:
        raise AssertionError(f"xdotool {' '.join(map(str, args))} failed: {result.stderr}")
    return result.stdout.strip()


def window_property(window, name):
    out = subprocess.run(["xprop", "-id", str(window), name], capture_output=True, text=True, timeout=10).stdout
    return out.split("=", 1)[1].strip() if "=" in out else None


def root_property(name):
    """A property of the root window as xprop prints it, None when it is not set."""
    out = subprocess.run(["xprop", "-root", name], capture_output=True, text=True, timeout=10).stdout.strip()
    return out if out.startswith(name + "(") else None


def ensure_window_manager():
    """One openbox (frames, close box) and one compositor (opacity) per test process."""
    global _window_manager
    if _window_manager is None:
        _window_manager = [
            subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL),
            subprocess.Popen(["xcompmgr"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL),
            # A system tray in the top left corner, for the program's tray icon.
            subprocess.Popen(["trayer", "--edge", "top", "--align", "left", "--widthtype", "pixel", "--width", "100",
                              "--heighttype", "pixel", "--height", "30", "--SetDockType", "true"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL),
        ]
        # The window manager announces itself on the root window; the tray shows its panel.
        wait_for(lambda: root_property("_NET_SUPPORTING_WM_CHECK"), 10, what="the window manager")
        wait_for(lambda: xdotool("search", "--class", "trayer", check=False), 10,
                 what="the system tray")


def parent_window(window):
    """The X window that holds `window` (a window manager's frame, for a top-level window)."""
    out = subprocess.run(["xwininfo", "-tree", "-id", str(window)], capture_output=True, text=True, timeout=30).stdout
    for line in out.splitlines():
        if "Parent window id:" in line:
            return int(line.split("Parent window id:", 1)[1].split()[0], 16)
    return None


def window_class(window):
    """The class part of a window's WM_CLASS (None when it has none)."""
    out = subprocess.run(["xprop", "-id", str(window), "WM_CLASS"], capture_output=True, text=True, timeout=30).stdout
    if "=" not in out:
        return None
    parts = [p.strip().strip('"') for p in out.split("=", 1)[1].split(",")]
    return parts[-1] if parts else None


def pixel(x, y):
    """The colour of one pixel of the screen as (r, g, b)."""
    out = subprocess.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"],
                         capture_output=True, text=True, timeout=30).stdout
    for line in out.splitlines():
        if line.startswith("0,0:"):
            values = line.split("(", 1)[1].split(")", 1)[0].split(",")
            return tuple(int(float(v)) for v in values[:3])
    raise AssertionError(f"no pixel at {x},{y}: {out!r}")


def screenshot(path):
    subprocess.run(["import", "-window", "root", path], check=False, timeout=30)
    return path


# A session bus that starts no service on its own: asking for a name nobody owns yet must
# not launch a second, unconfigured copy of the service we are starting ourselves.
_BUS_WITHOUT_ACTIVATION = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class SessionBus:
    """A private D-Bus session bus, as a desktop session has; with activation=False it
    starts no service itself, so only the processes spawned here own names on it."""

    def __init__(self, activation=True):
        self.config = None
        if activation:
            config = ["--session"]
        else:
            self.config = tempfile.NamedTemporaryFile("w", suffix=".conf", prefix="sorvane-bus-")
            self.config.write(_BUS_WITHOUT_ACTIVATION)
            self.config.flush()
            config = [f"--config-file={self.config.name}"]
        self.daemon = subprocess.Popen(["dbus-daemon", *config, "--nofork", "--print-address=1"],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self.daemon.stdout.readline().strip()
        self.processes = [self.daemon]

    def env(self):
        return {"DBUS_SESSION_BUS_ADDRESS": self.address}

    def spawn(self, args, log=None, **env):
        """A process on this bus, ended with it; its output goes to the file log, if given."""
        out = open(log, "wb") if log else subprocess.DEVNULL
        process = subprocess.Popen(args, env={**os.environ, **self.env(), **env}, stdout=out,
                                   stderr=subprocess.STDOUT if log else subprocess.DEVNULL)
        if log:
            out.close()  # the child has its own copy
        self.processes.insert(0, process)
        return process

    def close(self):
        for process in self.processes:
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(10)
        self.daemon.stdout.close()
        if self.config:
            self.config.close()


# The desktop's default browser.

ENTRY_TEMPLATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "packaging",
                              "sorvane.desktop.in")


def desktop_env(program, **extra):
    """The program's environment as a plain X session without a known desktop has it, so that
    the xdg tools use their own generic way, with the data and settings under its fresh HOME."""
    env = program.env(XDG_DATA_HOME=os.path.join(program.home, ".local", "share"),
                      XDG_CONFIG_HOME=os.path.join(program.home, ".config"), **extra)
    for name in ("XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                 "GNOME_DESKTOP_SESSION_ID", "BROWSER", "DBUS_SESSION_BUS_ADDRESS"):
        env.pop(name, None)
    return env


def make_default_browser(program):
    """Installs the project's desktop entry, starting this copy of the executable, in the fresh
    HOME and makes it the default web browser there with xdg-settings. Returns the environment."""
    env = desktop_env(program)
    applications = os.path.join(env["XDG_DATA_HOME"], "applications")
    os.makedirs(applications, exist_ok=True)
    with open(ENTRY_TEMPLATE, encoding="utf-8") as f:
        entry = f.read().replace("@SORVANE_EXEC@", program.exe).replace("@SORVANE_TRYEXEC@", program.exe)
    with open(os.path.join(applications, "sorvane.desktop"), "w", encoding="utf-8") as f:
        f.write(entry)
    subprocess.run(["xdg-settings", "set", "default-web-browser", "sorvane.desktop"], env=env, check=True, timeout=60)
    answer = subprocess.run(["xdg-settings", "get", "default-web-browser"], env=env, capture_output=True, text=True,
                            timeout=30).stdout.strip()
    if answer != "sorvane.desktop":
        raise AssertionError(f"xdg-settings names {answer!r} as the default browser")
    return env
