"""The engine's profile: cookies and local storage survive a restart, in the user's own
folders, each engine's its own; the profile an earlier version kept in the folder both
engines shared moves to the engine's own; several instances run at once, one on the profile
and the others on profiles of their own, and none of them breaks."""

import os
import signal
import unittest

from harness import E2ETest, wait_for
from engine.sites import Site, html

REMEMBER = "<script>localStorage.setItem('kept', 'yes 是')</script>"
RECALL = "<script>document.title = 'Recall ' + localStorage.getItem('kept')</script>"
ENGINE = os.environ.get("SORVANE_ENGINE", "webkitgtk")


class Profile(E2ETest):
    def setUp(self):
        super().setUp()
        self.site = Site({
            "/": html("Start"),
            "/remember": html("Remember", REMEMBER, headers=[("Set-Cookie", "visitor=42; Max-Age=86400; Path=/")]),
            "/recall": html("Recall", RECALL),
            "/one": html("Page one"),
            "/two": html("Page two"),
        })
        self.addCleanup(self.site.close)
        self.program.write("浏览器.ini", f"[SZ]\r\nzy={self.site.url('/')}\r\n")

    def cookies_sent(self, path):
        return [h.get("Cookie") for h in self.site.headers_of(path)]

    def recall(self):
        run = self.program.start()
        run.wait_title("Start")
        run.type_address(self.site.url("/recall"))
        run.wait_title("Recall yes 是")
        self.assertEqual(self.cookies_sent("/recall")[-1], "visitor=42")
        return run

    def folders(self, name):
        return (os.path.join(self.program.home, ".local", "share", "sorvane", name),
                os.path.join(self.program.home, ".cache", "sorvane", name))

    def remember(self):
        first = self.program.start()
        first.wait_title("Start")
        first.type_address(self.site.url("/remember"))
        first.wait_title("Remember")
        first.key("ctrl+q")
        self.assertEqual(first.wait_exit(), 0)
        # The engine's own processes write the last of the page's storage as they go.
        wait_for(lambda: not self.processes_of_home(), 30, what="the engine's processes to end")

    def processes_of_home(self):
        """The processes that run with this test's HOME: the program and the engine's."""
        found = []
        for entry in os.listdir("/proc"):
            try:
                with open(f"/proc/{entry}/environ", "rb") as f:
                    if f"HOME={self.program.home}".encode() in f.read().split(b"\0"):
                        found.append(int(entry))
            except (OSError, ValueError):
                continue
        return found

    def test_cookies_and_storage_survive_a_restart_and_a_killed_instance(self):
        self.remember()

        # The data lies in the user's folders, the engine's own, not beside the program.
        for folder in self.folders(ENGINE):
            self.assertTrue(os.path.isdir(folder), folder)
        beside = [n for n in os.listdir(self.program.folder) if os.path.isdir(self.program.path(n))]
        self.assertEqual([n for n in beside if n != "收藏夹"], [])

        second = self.recall()
        # An instance that dies holding the profile does not keep the next one from it.
        os.killpg(second.process.pid, signal.SIGKILL)
        second.wait_exit()
        third = self.recall()
        third.key("ctrl+q")
        self.assertEqual(third.wait_exit(), 0)

    def test_the_profile_an_earlier_version_shared_between_engines_moves_with_its_cookies(self):
        self.remember()
        # As an earlier version left it: one folder for whichever engine it was built with.
        for own, shared in zip(self.folders(ENGINE), self.folders("engine")):
            os.rename(own, shared)
        self.recall().key("ctrl+q")
        for own, shared in zip(self.folders(ENGINE), self.folders("engine")):
            self.assertTrue(os.path.isdir(own), own)
            self.assertFalse(os.path.exists(shared), shared)

    def test_two_instances_started_together_both_work(self):
        runs = [self.program.start(), self.program.start()]
        for run in runs:
            run.wait_title("Start")
        self.shot("engine-two-instances")
        for run, path, title in zip(runs, ("/one", "/two"), ("Page one", "Page two")):
            run.type_address(self.site.url(path))
            run.wait_title(title)
        for run in runs:
            run.type_address(self.site.url("/remember"))
            run.wait_title("Remember")
        for run in runs:
            run.key("ctrl+q")
            self.assertEqual(run.wait_exit(), 0)
            self.assertNotIn("Segmentation", run.output())
        # Whichever instance had the profile kept what it was given.
        self.recall().key("ctrl+q")


if __name__ == "__main__":
    unittest.main()
