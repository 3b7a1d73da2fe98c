"""Ads and trackers blocked from the distribution's EasyList and EasyPrivacy and from a list of
the user's own beside the program; one switch in the settings file turns it all off.

The page lies on a name of its own, reached through a proxy on 127.0.0.1: the lists leave
pages on this machine's own addresses alone."""

import glob
import os
import re
import struct
import unittest
import zlib

from harness import E2ETest, wait_for
from engine.sites import Site, html, send

ENGINE = os.environ.get("SORVANE_ENGINE", "webkitgtk")
HOST = "news.sorvane-test.example"
LISTS = "/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist"
# An ordinary picture; one EasyList blocks ("/adbanners/*$image"), one EasyPrivacy blocks
# ("/__utm.gif"), one the user's own list blocks; a box EasyList hides ("##.ADBox"). The
# page's title says what came of each.
ADS = """<img id=plain src=/picture.png><img id=list src=/adbanners/a.png><img id=privacy src=/__utm.gif>
<img id=mine src=/sorvane-mine.png><div class=ADBox id=box>广告 advert</div><script>
window.onload = () => {
  const shown = id => { const i = document.getElementById(id); return i.complete && i.naturalWidth > 0; };
  const seen = ['plain', 'list', 'privacy', 'mine'].map(id => shown(id) ? 'shown' : 'blocked');
  seen.push(getComputedStyle(document.getElementById('box')).display === 'none' ? 'hidden' : 'shown');
  document.title = seen.join(' ');
};
</script>"""
BLOCKED = ["/adbanners/a.png", "/__utm.gif", "/sorvane-mine.png"]


def picture():
    """A small PNG."""
    rows = (b"\x00" + b"\x30\x90\xd0" * 8) * 8

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 8, 8, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


@unittest.skipUnless(os.path.exists(os.path.join(LISTS, "easylist.txt")), "the distribution's lists are not installed")
class Blocking(E2ETest):
    def setUp(self):
        super().setUp()
        png = lambda handler: send(handler, picture(), kind="image/png")
        self.site = Site({"/": html("Start"), "/ads": html("pending", ADS), "/picture.png": png,
                          "/adbanners/a.png": png, "/__utm.gif": png, "/sorvane-mine.png": png})
        self.addCleanup(self.site.close)
        self.env = {"http_proxy": f"http://127.0.0.1:{self.site.port}", "no_proxy": ""}
        os.makedirs(self.program.path("过滤规则"))
        self.program.write("过滤规则/我的.txt", "! 我的过滤规则\n/sorvane-mine.png\n".encode("utf-8"))

    def settings(self, home, *lines):
        self.program.write("浏览器.ini", "\r\n".join(["[SZ]", f"zy=http://{HOST}{home}", *lines, ""]).encode("utf-8"))

    def compiled(self):
        """WebKitGTK compiles the lists into its store at the first start, without holding up
        the window: the program runs until the store holds a whole compilation."""
        if ENGINE != "webkitgtk":
            return
        run = self.program.start(**self.env)
        run.wait_title("Start")
        store = os.path.join(self.program.home, ".cache", "sorvane", "webkitgtk", "filters")

        def whole():
            names = [os.path.basename(p) for p in glob.glob(os.path.join(store, "ContentRuleList-sorvane-filters-*"))]
            counts = {m.group(1) for m in (re.search(r"-of-(\d+)$", n) for n in names) if m}
            return len(counts) == 1 and len(names) == int(counts.pop())

        wait_for(whole, 120, what="the lists compiled into the engine's store")
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)

    def visit(self, *lines):
        """The page as the first a start shows: its filters are in place for it already."""
        self.settings("/ads", *lines)
        run = self.program.start(**self.env)
        wait_for(lambda: re.fullmatch(r"((shown|blocked|hidden) ?){5}", run.title()), 30, what="the page's report")
        return run

    def test_the_lists_and_the_users_own_block_and_hide(self):
        self.settings("/")
        self.compiled()
        run = self.visit()
        self.shot("engine-blocking-on")
        self.assertEqual(run.title(), "shown blocked blocked blocked hidden")
        paths = self.site.paths()
        self.assertIn("/picture.png", paths)
        for path in BLOCKED:
            self.assertNotIn(path, paths)
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)

    def test_the_switch_turns_it_all_off(self):
        run = self.visit("gg=0")
        self.assertEqual(run.title(), "shown shown shown shown shown")
        for path in BLOCKED:
            self.assertIn(path, self.site.paths())
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
