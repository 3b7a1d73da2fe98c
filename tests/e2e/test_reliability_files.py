"""Hostile files in the program's folder: settings and history files of random bytes or
100 MB, a 1 MB value, favourites under hostile names or planted as links. For each the
program starts, keeps answering, ends with code 0 and writes nothing outside its folders."""

import hashlib
import os
import random
import sys
import time
import unittest

from harness import E2ETest, FAVOURITES, HISTORY, SETTINGS, page, shortcut, snapshot, wait_for

MB = 1 << 20
LINE = b"http://127.0.0.1/history/entry/0123456789012345678901234567890123456789\r\n"


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for chunk in iter(lambda: f.read(MB), b""):
            h.update(chunk)
    return h.hexdigest()


class HostileFiles(E2ETest):
    pages = {"/": page("起点 Start"), "/answer": page("回答 Answer")}

    def setUp(self):
        super().setUp()
        self.random = random.Random(20240611)
        self.outside_folder = os.path.join(self.program.root, "outside")
        os.makedirs(self.outside_folder)
        with open(os.path.join(self.outside_folder, "canary.txt"), "wb") as f:
            f.write(b"canary\n")

    def outside(self):
        """Everything the program must leave alone: the test's folder but the program's own
        folders and logs, and the file a planted link points at."""
        p = self.program
        tree = snapshot(p.root, skip=[p.folder, p.home, p.runtime])
        tree = {k: v for k, v in tree.items() if not (k.startswith("run") and k.endswith(".log"))}
        tree["/etc/passwd"] = digest("/etc/passwd")
        return tree

    def favourites(self):
        folder = self.program.path(FAVOURITES)
        os.makedirs(folder, exist_ok=True)
        return folder

    def home_page(self, extra=b""):
        return f"[SZ]\r\nzy={self.server.url('/')}\r\n".encode() + extra

    def go_through(self, case, after_start=None):
        """Starts the program on the prepared folder, makes it load a page, closes it."""
        before = self.outside()
        started = time.monotonic()
        run = self.program.start()
        run.main_window(timeout=180)
        shown = time.monotonic() - started
        # The first page shows first (a page that completes writes its address into the box).
        wait_for(lambda: run.title() not in ("", "Sorvane浏览器"), 120, what="the first page")
        run.type_address(self.server.url("/answer"), timeout=120)
        run.wait_title("回答 Answer", 120)
        if after_start:
            after_start(run)
        closing = time.monotonic()
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(180), 0)
        print(f"\n{case}: window after {shown:.1f} s, closed in {time.monotonic() - closing:.1f} s",
              file=sys.stderr)
        self.assertEqual(self.outside(), before)
        return run

    def test_settings_of_random_bytes(self):
        noise = self.random.randbytes(64 * 1024)
        self.program.write(SETTINGS, noise)
        self.go_through("settings of random bytes")
        after = self.program.read(SETTINGS)
        # Every line it did not change is kept byte for byte; its own keys follow.
        self.assertTrue(after.startswith(noise))
        self.assertIn(b"tzs=1", after[len(noise):])

    def test_settings_of_100_mb(self):
        path = self.program.path(SETTINGS)
        with open(path, "wb") as f:
            f.write(self.home_page())
            filler = b"; " + b"x" * 1022 + b"\r\n"
            for _ in range(100 * 1024):
                f.write(filler)
        size, before = os.path.getsize(path), digest(path)
        self.go_through("settings of 100 MB")
        # Too big to be read or rewritten: the defaults apply and the file stays as it was.
        self.assertEqual((os.path.getsize(path), digest(path)), (size, before))

    def test_settings_with_a_1_mb_value(self):
        value = self.server.url("/long?") + "a" * MB
        self.program.write(SETTINGS, f"[SZ]\r\nzt=3\r\nzy={value}\r\n")
        self.go_through("settings with a 1 MB value")
        # The home page is read cut short, and still opened.
        requested = [p for p in self.server.paths() if p.startswith("/long?")]
        self.assertTrue(requested)
        self.assertLess(len(requested[0]), 10240)
        # The long line is kept whole when other keys are written.
        after = self.program.read(SETTINGS)
        self.assertIn(f"zy={value}\r\n".encode(), after)
        self.assertIn(b"tzs=1", after)

    def test_history_of_100_mb(self):
        path = self.program.path(HISTORY)
        lines = 100 * MB // len(LINE)
        with open(path, "wb") as f:
            for _ in range(lines // 1024):
                f.write(LINE * 1024)
        size = os.path.getsize(path)
        self.program.write(SETTINGS, self.home_page())
        self.go_through(f"history of 100 MB ({lines} lines)")
        # Every line came back, below the address gone to.
        first = (self.server.url("/answer") + "\r\n").encode()
        self.assertEqual(os.path.getsize(path), size + len(first))
        with open(path, "rb") as f:
            self.assertEqual(f.read(len(first) + len(LINE)), first + LINE)

    def test_history_of_random_bytes(self):
        before = self.random.randbytes(MB)
        self.program.write(HISTORY, before)
        self.program.write(SETTINGS, self.home_page())
        self.go_through("history of random bytes")
        # Every line up to the first zero byte comes back as the same bytes (no CR or LF is
        # ever the trail byte of a double-byte character), below the address gone to.
        kept = b"".join(line + b"\r\n" for line in before.split(b"\0")[0].split(b"\r\n") if line)
        self.assertEqual(self.program.read(HISTORY), (self.server.url("/answer") + "\r\n").encode() + kept)

    def test_favourites_under_hostile_file_names(self):
        folder = os.fsencode(self.favourites())
        names = [b"x" * 251, b"a%2Fb", b"%2E%2E", b"..", b"%2E%2E%2F%2E%2E%2Fescape", b"-rf", b"--help",
                 b"\x01\x1b[31mred", b"tab\there", b"\xff\xfe\xc0\x80", "名字".encode("gb18030"), b".hidden"]
        for name in names:
            with open(os.path.join(folder, name + b".url"), "wb") as f:
                f.write(shortcut(self.server.url("/answer")))
        before = snapshot(folder)
        self.program.write(SETTINGS, self.home_page())
        # The first entry of the panel, whichever it is, opens its page.
        self.go_through("favourites under hostile names", lambda run: self.open_first_favourite(run))
        self.assertEqual(snapshot(folder), before)

    def open_first_favourite(self, run):
        run.type_address(self.server.url("/"))
        run.wait_title("起点 Start")
        for attempt in range(3):  # as a user would, double-click again if the first was taken as two clicks
            run.click_node(run.rows()[0], double=True)
            try:
                return run.wait_title("回答 Answer", 10)
            except AssertionError:
                if attempt == 2:
                    raise

    def test_favourites_that_are_links_or_folders(self):
        folder = self.favourites()
        os.symlink("/etc/passwd", os.path.join(folder, "passwd.url"))
        os.mkdir(os.path.join(folder, "folder.url"))
        os.symlink(self.outside_folder, os.path.join(folder, "outside.url"))
        before = snapshot(folder)
        self.program.write(SETTINGS, self.home_page())

        def open_and_add_over_the_link(run):
            # The only entry listed is the link to /etc/passwd: opening it reads nothing.
            run.click_node(run.rows()[0], double=True)
            # What must not follow (a page loaded from the link's target) has no event to wait for.
            time.sleep(2)
            self.assertEqual(run.title(), "回答 Answer")
            self.assertFalse(any("passwd" in p for p in self.server.paths()))
        self.go_through("favourites that are links or folders", open_and_add_over_the_link)
        self.assertEqual(snapshot(folder), before)

    def test_adding_over_a_planted_link_and_under_hostile_names(self):
        folder = self.favourites()
        canary = os.path.join(self.outside_folder, "canary.txt")
        os.symlink(canary, os.path.join(folder, "link.url"))
        self.program.write(SETTINGS, self.home_page())
        names = ["link", "../../escape", "a/b", "..", "-rf", "--"]

        def add_all(run):
            for name in names:
                run.add_favourite(name, overwrite=name == "link")
        self.go_through("adding over a link and under hostile names", add_all)

        self.assertTrue(os.path.islink(os.path.join(folder, "link.url")))
        entries = sorted(os.listdir(folder))
        self.assertEqual(len(entries), len(names), entries)
        for entry in entries:
            path = os.path.join(folder, entry)
            # ".." is stored as "...url": a file in the folder like any other.
            self.assertTrue(entry.endswith(".url") and "/" not in entry, entry)
            if entry != "link.url":
                self.assertTrue(os.path.isfile(path) and not os.path.islink(path))
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), shortcut(self.server.url("/answer")))


if __name__ == "__main__":
    unittest.main()
