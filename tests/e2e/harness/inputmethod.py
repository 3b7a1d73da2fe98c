"""An input method: fcitx5 with pinyin, on a session bus of its own."""

import glob
import os
import shutil
import subprocess
import sys
import time

from .accessibility import accessibility_bus
from .desktop import SessionBus
from .waiting import wait_for

FCITX_PROFILE = """[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
"""


class Fcitx:
    """fcitx5 on a private session bus with pinyin as its second input method, and what a
    Qt program needs to reach it."""

    def __init__(self, home):
        # fcitx5 is a bus-activatable service: on an ordinary session bus the first
        # fcitx5-remote below could start a second fcitx5 without this profile, which takes
        # the name and leaves ours to exit.
        self.bus = SessionBus(activation=False)
        config = os.path.join(home, ".config", "fcitx5")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "profile"), "w") as f:
            f.write(FCITX_PROFILE)
        self.own_env = {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                        "XDG_DATA_HOME": os.path.join(home, ".local", "share")}
        self.log = os.path.join(home, "fcitx5.log")
        self.bus.spawn(["fcitx5", "--disable=wayland,waylandim,notificationitem,kimpanel"], log=self.log,
                       **self.own_env)
        wait_for(lambda: self.remote() in ("0", "1", "2"), 20, what="fcitx5 on the bus")
        # The program has this bus as its session bus: it looks for the accessibility bus here.
        self.accessibility = accessibility_bus(self.bus)

    def remote(self, *args):
        result = subprocess.run(["fcitx5-remote", *args], env={**os.environ, **self.bus.env(), **self.own_env},
                                capture_output=True, text=True, timeout=10)
        return result.stdout.strip()

    def env(self):
        """For the program: the bus and the Qt input method module. Start the program with
        accessible=self.accessibility, to find its controls by name."""
        return {**self.bus.env(), "QT_IM_MODULE": "fcitx"}

    def activate(self, refocus=None):
        """Switches the focused field to pinyin, as the trigger key would. The field's input
        context may reach fcitx5 a moment after the focus, or not at all when the focus came
        before fcitx5 knew the window: ask again, and every few seconds give the focus again
        with refocus()."""
        states = []
        refocused = time.monotonic()

        def active():
            nonlocal refocused
            if refocus and time.monotonic() - refocused > 3:
                refocus()
                refocused = time.monotonic()
            self.remote("-o")
            states.append(self.remote())
            return states[-1] == "2"
        try:
            return wait_for(active, 20, interval=0.3, what="the input method to be active")
        except AssertionError:
            # 0: no field of ours has the focus in fcitx5; 1: one has, but pinyin is off.
            sys.stderr.write(f"fcitx5-remote said {sorted(set(states))}; the end of fcitx5's log:\n")
            with open(self.log, "rb") as f:
                sys.stderr.write(f.read()[-6000:].decode(errors="replace"))
            raise

    def close(self):
        self.bus.close()


def fcitx_missing():
    """Why fcitx5 cannot run here, or None."""
    for tool in ("fcitx5", "fcitx5-remote", "dbus-daemon"):
        if not shutil.which(tool):
            return f"{tool} is not installed"
    if not glob.glob("/usr/lib/*/qt6/plugins/platforminputcontexts/libfcitx5platforminputcontextplugin.so"):
        return "fcitx5-frontend-qt6 is not installed"
    if not os.path.exists("/usr/share/fcitx5/addon/pinyin.conf"):
        return "fcitx5-chinese-addons is not installed"
    return None
