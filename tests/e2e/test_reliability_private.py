"""Private folders. The temporary folder is refused when it is a link or belongs to someone
else, the runtime folder and the /tmp fallback alike; then nothing is written there, and
with no private folder left the program still runs and writes its page source nowhere.
Nor is a file written through a link planted under the page source's or the skin files'
names.

Each run gets a /tmp of its own (a mount namespace), so the fallback folder can be planted
without touching the machine's."""

import os
import pwd
import shutil
import sys
import time
import unittest

from harness import SETTINGS, E2ETest, carried, page, snapshot, start_command, wait_for

PAGE_SOURCE = "网页源码.txt"
SOMEONE_ELSE = 4242
UID = os.getuid()

# Runs the program with /tmp replaced by a folder of the test's own, in which the test's
# folder and the X server's sockets are still found under their usual paths (a sandboxed
# page process reaches the display through the socket file only).
OWN_TMP = """set -e
root="$1"; shift
mount --bind "$root" "$root/tmp/${root##*/}"
[ ! -d /tmp/.X11-unix ] || mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
mount --rbind "$root/tmp" /tmp
exec "$@"
"""


@unittest.skipUnless(os.geteuid() == 0 and shutil.which("unshare"), "needs root for a mount namespace")
class PrivateFolders(E2ETest):
    pages = {"/": page("起点 Start")}

    def setUp(self):
        super().setUp()
        root = self.program.root
        self.tmp = os.path.join(root, "tmp")  # /tmp, as the program sees it
        os.makedirs(os.path.join(self.tmp, os.path.basename(root)))
        os.makedirs(os.path.join(self.tmp, ".X11-unix"))
        os.chmod(self.tmp, 0o1777)
        self.fallback = os.path.join(self.tmp, f"sorvane-{UID}")
        self.outside = os.path.join(root, "outside")
        os.makedirs(self.outside, mode=0o700)
        self.canary = os.path.join(self.outside, "canary.txt")
        with open(self.canary, "wb") as f:
            f.write(b"canary\n")

    def private_folder(self, name, owner=UID):
        path = os.path.join(self.program.root, name)
        os.makedirs(path, mode=0o700)
        os.chown(path, owner, owner)
        return path

    def run_and_view_source(self, runtime, temporary, skip=()):
        """Starts the program with that runtime folder, shows a page, asks for its source and
        closes; returns the page source's bytes in `temporary` (None when there is none)."""
        self.program.write(SETTINGS, f"[SZ]\r\nzy={self.server.url('/')}\r\n")
        p = self.program
        # Qt keeps its own runtime folder under /tmp when the given one is refused.
        qt_runtime = os.path.join(self.tmp, "runtime-" + pwd.getpwuid(UID).pw_name)
        watched = [p.folder, p.home, os.path.join(self.tmp, os.path.basename(p.root)), qt_runtime]
        if temporary:
            watched.append(temporary)
        before = snapshot(p.root, skip=watched + list(skip))
        run = start_command(p, ["unshare", "-m", "--propagation", "private", "sh", "-c", OWN_TMP, "sh", p.root, p.exe],
                            XDG_RUNTIME_DIR=runtime)
        run.wait_title("起点 Start", 60)
        run.open_menu("alt+v", "Up", "Return")
        source = os.path.join(temporary, PAGE_SOURCE) if temporary else None
        if source and not os.path.islink(source):
            wait_for(lambda: os.path.exists(source), 30, what="the page source")
        else:
            # A file that must not be written has no event to wait for.
            time.sleep(3)
        fetched = any("MSIE" in headers.get("User-Agent", "") for _, _, headers in self.server.requests)
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(30), 0)
        after = snapshot(p.root, skip=watched + list(skip))
        self.assertEqual({k: v for k, v in after.items() if not k.startswith("run")},
                         {k: v for k, v in before.items() if not k.startswith("run")})
        return fetched

    def assert_untouched(self, folder):
        self.assertEqual(os.listdir(folder), [])

    def test_runtime_folder_that_is_a_link_is_not_used(self):
        real = self.private_folder("runtime-real")
        link = os.path.join(self.program.root, "runtime-link")
        os.symlink(real, link)
        self.assertTrue(self.run_and_view_source(link, self.fallback, skip=[self.fallback]))
        self.assert_untouched(real)
        st = os.lstat(self.fallback)
        self.assertEqual((st.st_mode & 0o777, st.st_uid), (0o700, UID))

    def test_runtime_folder_of_someone_else_is_not_used(self):
        foreign = self.private_folder("runtime-foreign", owner=SOMEONE_ELSE)
        self.assertTrue(self.run_and_view_source(foreign, self.fallback, skip=[self.fallback]))
        self.assert_untouched(foreign)

    def test_no_private_folder_at_all(self):
        for case in ("link", "someone else's", "open to all"):
            with self.subTest(fallback=case):
                shutil.rmtree(self.fallback, ignore_errors=True)
                if os.path.islink(self.fallback):
                    os.unlink(self.fallback)
                elsewhere = os.path.join(self.tmp, "elsewhere")
                shutil.rmtree(elsewhere, ignore_errors=True)
                os.makedirs(elsewhere, mode=0o700)
                if case == "link":
                    os.symlink(elsewhere, self.fallback)
                else:
                    os.makedirs(self.fallback, mode=0o700)
                    if case == "someone else's":
                        os.chown(self.fallback, SOMEONE_ELSE, SOMEONE_ELSE)
                    else:
                        os.chmod(self.fallback, 0o777)
                runtime = os.path.join(self.program.root, "runtime-link")
                if not os.path.islink(runtime):
                    os.symlink(self.private_folder("runtime-real"), runtime)
                self.server.requests.clear()
                # Nowhere safe to write: the page source is not fetched, nothing is written.
                self.assertFalse(self.run_and_view_source(runtime, None))
                self.assert_untouched(elsewhere)
                self.assert_untouched(os.path.join(self.program.root, "runtime-real"))
                if not os.path.islink(self.fallback):
                    self.assert_untouched(self.fallback)

    def test_page_source_name_planted_as_a_link(self):
        runtime = self.program.runtime
        os.symlink(self.canary, os.path.join(runtime, PAGE_SOURCE))
        self.run_and_view_source(runtime, runtime)
        self.assertTrue(os.path.islink(os.path.join(runtime, PAGE_SOURCE)))
        with open(self.canary, "rb") as f:
            self.assertEqual(f.read(), b"canary\n")

    def test_skin_file_names_planted_as_links(self):
        runtime = self.program.runtime
        skin = os.path.join(runtime, "enjoy.she")
        os.symlink(self.canary, skin)
        engine_copy = os.path.join(self.outside, "engine.so")
        with open(engine_copy, "wb") as f:
            f.write(carried("SkinH_EL.dll"))
        library_folder = os.path.join(self.program.home, ".local", "lib")
        os.makedirs(library_folder)
        library = os.path.join(library_folder, "SkinH_EL.dll")
        os.symlink(engine_copy, library)
        # The engine is loaded through the link, the planted skin is refused; nothing is
        # written through either (the snapshot covers the files they point at).
        self.assertTrue(self.run_and_view_source(runtime, runtime))
        self.assertEqual((os.readlink(skin), os.readlink(library)), (self.canary, engine_copy))
        self.assertEqual(sorted(os.listdir(library_folder)), ["SkinH_EL.dll"])


if __name__ == "__main__":
    unittest.main()
