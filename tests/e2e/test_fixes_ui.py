"""What the user sees of a few window details: a favourite deleted only when chosen, the
tray menu on the button's release, and a start with a HOME where the library folder
cannot be made."""

import os
import time
import unittest

from harness import E2ETest, FAVOURITES, FAVOURITES_LIST, page, shortcut, wait_for, xdotool

# Empty space in the favourites list, below its rows, as fractions of its width and height.
EMPTY_SPACE = (0.5, 0.9)


class DeleteOnlyWhatWasChosen(E2ETest):
    pages = {"/": page("起点 Start"), "/a": page("A")}

    def entries(self):
        return sorted(os.listdir(self.program.path(FAVOURITES)))

    def delete_from_the_menu_at(self, run, node, at=(0.5, 0.5)):
        """A right click on the node, at the point `at` of it, then "删除(&D)" by its key; the
        menu is closed after."""
        run.click_node(node, at, button=3)
        wait_for(run.menu_open, 10, what="the favourites menu")
        xdotool("key", "d")
        # A greyed item's key does nothing, which has no event to wait for; the menu then stays.
        time.sleep(0.5)
        if run.menu_open():
            xdotool("key", "Escape")
            wait_for(lambda: not run.menu_open(), 10, what="the menu to close")

    def test_after_a_delete_and_on_empty_space_nothing_is_selected(self):
        os.makedirs(self.program.path(FAVOURITES))
        for name in ("a", "b", "c"):
            self.program.write(os.path.join(FAVOURITES, name + ".url"), shortcut(self.server.url("/a")))
        run = self.start_at("/")
        run.wait_title("起点 Start")

        # The row under the pointer is chosen and deleted.
        first = run.rows()[0]
        self.delete_from_the_menu_at(run, first)
        wait_for(lambda: len(self.entries()) == 2, 10, what="the chosen favourite to be deleted")
        self.assertNotIn(first["name"] + ".url", self.entries())
        # Nothing is selected after the delete: a right click on empty space deletes nothing.
        wait_for(lambda: len(run.rows()) == 2, 10, what="its row to go")
        panel = run.control(FAVOURITES_LIST)
        self.delete_from_the_menu_at(run, panel, EMPTY_SPACE)
        # A left click on empty space clears a selection made before.
        run.click_node(run.rows()[0])
        run.click_node(panel, EMPTY_SPACE)
        self.delete_from_the_menu_at(run, panel, EMPTY_SPACE)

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
            # A menu that must not open has no event to wait for: give it a second to be wrong.
            time.sleep(1)
            self.assertEqual(run.menu_open(), [], "the menu opened on the press")
        finally:
            xdotool("mouseup", "3")
        wait_for(run.menu_open, 10, what="the tray menu")
        xdotool("key", "Escape")
        wait_for(lambda: not run.menu_open(), 10, what="the tray menu to close")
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
