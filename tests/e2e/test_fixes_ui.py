"""What the user sees of a few window details: a favourite deleted only when chosen, the
tray menu on the button's release, and a start with a HOME where the library folder
cannot be made."""

import os
import time
import unittest

from harness import E2ETest, FAVOURITES, page, shortcut, wait_for, xdotool

# Window coordinates of the favourites list: its first row, and empty space below the rows.
FIRST_ROW = (60, 25 + 76 + 24 + 8)
EMPTY_SPACE = (60, 330)


def popups(run):
    """Our visible windows other than the main window and the tray icon: an open menu."""
    main = run.main_window()
    return [w for w in run.windows() if w != main and run.geometry(w)[2] > 64]


class DeleteOnlyWhatWasChosen(E2ETest):
    pages = {"/": page("起点 Start"), "/a": page("A")}

    def entries(self):
        return sorted(os.listdir(self.program.path(FAVOURITES)))

    def delete_from_the_menu_at(self, run, point):
        """A right click at the point, then "删除(&D)" by its key; the menu is closed after."""
        run.click(*point, button=3)
        wait_for(lambda: popups(run), 10, what="the favourites menu")
        xdotool("key", "d")
        time.sleep(0.5)
        if popups(run):  # "删除(&D)" is greyed: the key did nothing and the menu is still open
            xdotool("key", "Escape")
            wait_for(lambda: not popups(run), 10, what="the menu to close")

    def test_after_a_delete_and_on_empty_space_nothing_is_selected(self):
        os.makedirs(self.program.path(FAVOURITES))
        for name in ("a", "b", "c"):
            self.program.write(os.path.join(FAVOURITES, name + ".url"), shortcut(self.server.url("/a")))
        run = self.start_at("/")
        run.wait_title("起点 Start")

        # The row under the pointer is chosen and deleted.
        self.delete_from_the_menu_at(run, FIRST_ROW)
        wait_for(lambda: len(self.entries()) == 2, 10, what="the chosen favourite to be deleted")
        # Nothing is selected after the delete: a right click on empty space deletes nothing.
        self.delete_from_the_menu_at(run, EMPTY_SPACE)
        # A left click on empty space clears a selection made before.
        run.click(*FIRST_ROW)
        run.click(*EMPTY_SPACE)
        self.delete_from_the_menu_at(run, EMPTY_SPACE)

        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)
        self.assertEqual(len(self.entries()), 2, self.entries())


class TrayRelease(E2ETest):
    pages = {"/": page("托盘 Tray")}

    def test_the_tray_menu_opens_when_the_right_button_is_released(self):
        run = self.start_at("/")
        run.wait_title("托盘 Tray")
        icon = run.tray_icon()
        xdotool("mousemove", "--window", icon, 5, 5)
        xdotool("mousedown", "3")
        try:
            time.sleep(1)
            self.assertEqual(popups(run), [], "the menu opened on the press")
        finally:
            xdotool("mouseup", "3")
        wait_for(lambda: popups(run), 10, what="the tray menu")
        xdotool("key", "Escape")
        wait_for(lambda: not popups(run), 10, what="the tray menu to close")
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)


class UnusualHome(E2ETest):
    pages = {"/": page("起点 Start")}

    def test_without_a_library_folder_the_engine_goes_beside_the_program(self):
        # The system directory is $HOME/.local/lib; a file named .local keeps it from being made.
        with open(os.path.join(self.program.home, ".local"), "w") as f:
            f.write("not a folder\n")
        run = self.start_at("/")
        run.wait_title("起点 Start", 60)
        self.assertTrue(os.path.isfile(self.program.path("SkinH_EL.dll")))
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
