"""The base of the end-to-end test cases."""

import os
import unittest

from .desktop import screenshot
from .program import SETTINGS, Program
from .servers import Server


class E2ETest(unittest.TestCase):
    """Gives each test a fresh program folder and a local server; cleans both up."""

    pages = {}
    delays = {}

    def setUp(self):
        self.program = Program()
        self.server = Server(self.pages, self.delays)
        self.addCleanup(self.program.cleanup)
        self.addCleanup(self.server.close)

    def start_at(self, path="/", **env):
        """Starts the program with its home page on the local server."""
        self.program.write(SETTINGS, f"[SZ]\r\nzy={self.server.url(path)}\r\n")
        return self.program.start(**env)

    def shot(self, name):
        folder = os.environ.get("SORVANE_SHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            return screenshot(os.path.join(folder, name + ".png"))
        return None
