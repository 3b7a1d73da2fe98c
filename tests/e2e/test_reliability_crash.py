"""The real program killed (SIGKILL) at random moments while it closes, that is while it
writes the address history and then the shutdown mark: each file is either its old or its
new content, whole, and the mark never lands before the history."""

import os
import random
import signal
import subprocess
import sys
import time
import unittest

from harness import HISTORY, SETTINGS, E2ETest, page

ROUNDS = 12
# A long history, so that saving it takes long enough for kills to fall inside it.
OLD = [f"http://127.0.0.1/old/{i:06}/地址" for i in range(100000)]


class KilledWhileClosing(E2ETest):
    pages = {"/": page("起点 Start"), "/a": page("甲 A"), "/b": page("乙 B")}

    def test_killed_at_random_while_closing(self):
        chance = random.Random(20240612)
        outcomes = []
        old_history = "".join(entry + "\r\n" for entry in OLD).encode("gb18030")
        for round_ in range(ROUNDS):
            with self.subTest(round=round_):
                self.program.write(HISTORY, old_history)
                settings = f"[SZ]\r\nzy={self.server.url('/')}\r\nzt=2\r\n".encode()
                self.program.write(SETTINGS, settings)
                run = self.program.start()
                run.wait_title("起点 Start")
                run.type_address(self.server.url("/a"))
                run.wait_title("甲 A")
                run.type_address(self.server.url("/b"))
                run.wait_title("乙 B")
                # The kill is timed from the key press on, over the span the close takes.
                delay = chance.uniform(0, 0.15)
                run.activate()
                pressed = time.monotonic()
                key = subprocess.Popen(["xdotool", "key", "--clearmodifiers", "ctrl+q"])
                time.sleep(max(0.0, pressed + delay - time.monotonic()))
                if run.process.poll() is None:
                    os.killpg(run.process.pid, signal.SIGKILL)
                code = run.process.wait(30)
                key.wait(10)

                # Loading keeps every line; the two addresses gone to come on top.
                new_history = "".join(e + "\r\n" for e in [self.server.url("/b"), self.server.url("/a")] + OLD)
                history = self.program.read(HISTORY)
                self.assertIn(history, [old_history, new_history.encode("gb18030")])
                after = self.program.read(SETTINGS)
                self.assertIn(after, [settings, settings + b"tzs=1\r\n"])
                if history == old_history:
                    self.assertEqual(after, settings, "the mark was written before the history")
                outcomes.append((round(delay, 3), code, "new" if history != old_history else "old",
                                 "marked" if after != settings else "unmarked"))
        print(f"\nkilled while closing (delay s, exit code, history, mark): {outcomes}", file=sys.stderr)


if __name__ == "__main__":
    unittest.main()
