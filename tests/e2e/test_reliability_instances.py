"""Four instances started together in one folder, each changing the text size and adding a
favourite, then all closed at once: every one starts and ends with code 0, no file they
share is corrupted, and the skin engine's files are written once, whole."""

import os
import unittest

from harness import FAVOURITES, HISTORY, SETTINGS, E2ETest, carried, page, shortcut, wait_for, xdotool

INSTANCES = 4


class SeveralInstances(E2ETest):
    pages = {"/": page("起点 Start"), **{f"/{i}": page(f"实例 {i}") for i in range(INSTANCES)}}

    def test_four_at_once_in_one_folder(self):
        self.program.write(SETTINGS, f"[SZ]\r\nzy={self.server.url('/')}\r\n")
        runs = [self.program.start() for _ in range(INSTANCES)]
        for run in runs:
            run.main_window(timeout=90)
        # All four found the skin files missing; one of them wrote each.
        library = os.path.join(self.program.home, ".local", "lib", "SkinH_EL.dll")
        skin = os.path.join(self.program.runtime, "enjoy.she")
        written = {path: os.stat(path) for path in (library, skin)}
        for i, run in enumerate(runs):
            # The home page first: its end puts its own address back into the address box.
            run.wait_title("起点 Start", 60)
            run.type_address(self.server.url(f"/{i}"))
            run.wait_title(f"实例 {i}", 60)
        for i, run in enumerate(runs):
            # 设置(&G) > 字体(&T) > level i.
            run.open_menu("alt+g", "t")
            run.wait_menus(2)
            xdotool("key", *(["Down"] * i), "Return")
            wait_for(lambda: not run.menu_open(), 10, what="the menus to close")
            run.add_favourite(f"instance-{i}")
        # All closed in the same moment: four histories and four shutdown marks at once.
        for run in runs:
            run.close_box()
        for run in runs:
            self.assertEqual(run.wait_exit(60), 0)

        # The settings file is one whole INI file holding one of the levels and the mark.
        settings = self.program.read(SETTINGS).decode("gb18030")
        lines = [line for line in settings.split("\r\n") if line]
        self.assertTrue(settings.endswith("\r\n"))
        self.assertEqual(lines[0], "[SZ]")
        keys = [line.split("=", 1)[0] for line in lines[1:]]
        self.assertTrue(all("=" in line for line in lines[1:]), lines)
        self.assertEqual(sorted(keys), sorted(set(keys)))
        values = self.program.settings()
        self.assertIn(values.get("zt"), {str(i) for i in range(INSTANCES)})
        self.assertEqual(values.get("tzs"), "1")
        self.assertEqual(values.get("zy"), self.server.url("/"))

        # Every favourite is a whole shortcut to its own page.
        folder = self.program.path(FAVOURITES)
        self.assertEqual(sorted(os.listdir(folder)), [f"instance-{i}.url" for i in range(INSTANCES)])
        for i in range(INSTANCES):
            with open(os.path.join(folder, f"instance-{i}.url"), "rb") as f:
                self.assertEqual(f.read(), shortcut(self.server.url(f"/{i}")))

        # The history is the whole history of the last one to close.
        self.assertIn(self.program.read(HISTORY),
                      [(self.server.url(f"/{i}") + "\r\n").encode() for i in range(INSTANCES)])
        # The skin files are whole, were not written again, and nothing half-written is left.
        self.assertEqual(open(library, "rb").read(), carried("SkinH_EL.dll"))
        self.assertEqual(open(skin, "rb").read(), carried("enjoy.she"))
        for path, first in written.items():
            now = os.stat(path)
            self.assertEqual((now.st_ino, now.st_mtime_ns), (first.st_ino, first.st_mtime_ns), path)
        self.assertEqual(os.listdir(os.path.dirname(library)), ["SkinH_EL.dll"])
        self.assertEqual([n for n in os.listdir(self.program.runtime) if "enjoy" in n or "SkinH" in n], ["enjoy.she"])
        # And no temporary file was left behind.
        self.assertEqual(sorted(os.listdir(self.program.folder)),
                         sorted(["sorvane", SETTINGS, SETTINGS + ".lock", HISTORY, FAVOURITES]))


if __name__ == "__main__":
    unittest.main()
