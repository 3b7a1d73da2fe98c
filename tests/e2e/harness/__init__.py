"""End-to-end harness: the real executable, alone in a fresh folder, with a fresh HOME,
under the X server the test runs in (xvfb-run), with a window manager, driven as a user
would drive it, against local servers on 127.0.0.1 only. Its controls are found by their
accessible names on the desktop's accessibility bus.

program: the executable, its folder and one run of it; servers: local HTTP servers;
desktop: X windows, pixels, the window manager, session buses, the default browser;
accessibility: the AT-SPI bus and the controls on it; inputmethod: fcitx5 with pinyin;
files: trees and files compared and planted; testcase: the base test case."""

from .accessibility import (AccessibilityBus, accessibility_bus, accessible_tree, descendants, find_control,
                            on_screen, shared_accessibility_bus, status_text)
from .desktop import (SessionBus, desktop_env, ensure_window_manager, make_default_browser, parent_window, pixel,
                      screenshot, window_class, window_property, xdotool)
from .files import carried, shortcut, snapshot
from .inputmethod import FCITX_PROFILE, Fcitx, fcitx_missing
from .program import (ADDRESS_BOX, EXE, FAVOURITES, FAVOURITES_LIST, HISTORY, OPACITY_SLIDER, PAGE, SETTINGS,
                      Program, Run, move_pointer, processes_of, read_ini, start_command)
from .servers import Server, page
from .testcase import E2ETest
from .waiting import retry, wait_for


__all__ = [
    "AccessibilityBus", "accessibility_bus", "accessible_tree", "descendants", "find_control", "on_screen",
    "shared_accessibility_bus", "status_text", "SessionBus", "desktop_env", "ensure_window_manager",
    "make_default_browser", "parent_window", "pixel", "screenshot", "window_class", "window_property",
    "xdotool", "carried", "shortcut", "snapshot", "FCITX_PROFILE", "Fcitx", "fcitx_missing", "ADDRESS_BOX",
    "EXE", "FAVOURITES", "FAVOURITES_LIST", "HISTORY", "OPACITY_SLIDER", "PAGE", "SETTINGS", "Program", "Run",
    "move_pointer", "processes_of", "read_ini", "start_command", "Server", "page", "E2ETest", "retry",
    "wait_for",
]
