"""A Chinese browser in any locale: text with no language mark is drawn in Simplified Chinese
shapes, the server is asked in Chinese first, and a page that cannot be loaded says why in
Chinese, on a page of our own that 刷新 tries again."""

import os
import socket
import subprocess
import tempfile
import threading
import time
import unittest

from harness import ADDRESS_BOX, PAGE, E2ETest, accessible_tree, screenshot, shared_accessibility_bus, wait_for
from engine.sites import Site, html

PAGE_SOURCE = "网页源码.txt"
# The same three characters, unmarked, marked Simplified Chinese and marked Japanese, each in
# a box of its own at a known place of the page.
BOX = "position:absolute;left:0;width:360px;height:120px;font:96px sans-serif;line-height:120px;overflow:hidden"
SHAPES = f"""<style>body{{margin:0}}</style>
<div style='{BOX};top:0'>直骨角</div><div lang=zh-CN style='{BOX};top:130px'>直骨角</div>
<div lang=ja style='{BOX};top:260px'>直骨角</div>
<script>document.fonts.ready.then(() => document.title = 'Shapes')</script>"""
LANGUAGE = "<script>document.title = 'Language ' + navigator.language</script>"


def free_port():
    """A port of 127.0.0.1 where nothing listens (a connection to it is refused)."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Silent:
    """Takes connections on 127.0.0.1 and never answers them."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(16)
        self.port = self.sock.getsockname()[1]
        self.held = []
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            try:
                self.held.append(self.sock.accept()[0])
            except OSError:
                return

    def close(self):
        self.sock.close()
        for conn in self.held:
            conn.close()


def crop(shot, x, y, width, height, out):
    subprocess.run(["convert", shot, "-crop", f"{width}x{height}+{x}+{y}", "+repage", out], check=True, timeout=30)
    return out


def pixels_apart(a, b):
    """How many pixels two pictures of one size differ in."""
    done = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True, text=True, timeout=30)
    return int(float(done.stderr.split()[0]))


class ChinesePages(E2ETest):
    def setUp(self):
        super().setUp()
        self.site = Site({
            "/": html("Start"),
            "/shapes": html("Shapes pending", SHAPES),
            "/language": html("Language pending", LANGUAGE),
        })
        self.addCleanup(self.site.close)
        self.program.write("浏览器.ini", f"[SZ]\r\nzy={self.site.url('/')}\r\n")

    def test_unmarked_chinese_is_drawn_in_simplified_chinese_shapes(self):
        run = self.program.start()
        run.wait_title("Start")
        run.type_address(self.site.url("/shapes"))
        run.wait_title("Shapes")
        x, y, _, _ = run.control(PAGE)["extents"]
        folder = tempfile.mkdtemp(dir=self.program.root)

        def boxes():
            shot = screenshot(os.path.join(folder, "page.png"))
            # Inside the page's edge, which its frame may draw on.
            return [crop(shot, x + 4, y + top + 4, 340, 100, os.path.join(folder, f"box{top}.png"))
                    for top in (0, 130, 260)]

        # The page is drawn once its fonts are in.
        wait_for(lambda: pixels_apart(*boxes()[1:]) > 0, 20, what="the page's characters drawn")
        self.shot("engine-chinese-shapes")
        unmarked, chinese, japanese = boxes()
        self.assertEqual(pixels_apart(unmarked, chinese), 0)
        self.assertGreater(pixels_apart(unmarked, japanese), 500)
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)

    def test_the_server_is_asked_in_chinese_first(self):
        run = self.program.start()
        run.wait_title("Start")
        run.type_address(self.site.url("/language"))
        run.wait_title("Language zh-CN")
        language = self.site.headers_of("/language")[-1].get("Accept-Language", "")
        self.assertRegex(language, r"^zh-CN(,|;|$)")
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)


class PagesOfOurOwn(E2ETest):
    def setUp(self):
        super().setUp()
        self.site = Site({"/": html("Start"), **{f"/step{n}": html(f"Step {n}") for n in range(1, 5)}})
        self.addCleanup(self.site.close)
        self.program.write("浏览器.ini", f"[SZ]\r\nzy={self.site.url('/')}\r\n")
        self.steps = 0
        shared_accessibility_bus(self)
        # The page source goes to the desktop's viewer: a stand-in that shows nothing, so that
        # the window keeps the keyboard.
        tools = os.path.join(self.program.root, "tools")
        os.makedirs(tools)
        with open(os.path.join(tools, "xdg-open"), "w") as f:
            f.write("#!/bin/sh\nexit 0\n")
        os.chmod(os.path.join(tools, "xdg-open"), 0o700)
        self.env = {"PATH": tools + os.pathsep + os.environ["PATH"]}

    def address_box(self, run):
        return [n["name"] for n in accessible_tree(run.process.pid) if n["role"] == "combo box"]

    def shows_failure(self, run, address, host, timeout=30):
        # From a page of a title of its own, loaded whole, so that the title and the address
        # box show this failure's page. The first page is there first: when it completes its
        # address goes into the address box, over anything typed before.
        if not self.steps:
            run.wait_title("Start")
        self.steps += 1
        run.type_address(self.site.url(f"/step{self.steps}"))
        run.wait_title(f"Step {self.steps}")
        run.type_address(address)
        run.wait_title(f"无法打开“{host}”", timeout)
        wait_for(lambda: self.address_box(run) == [address], 20, what="the failed address in the address box")

    def test_a_host_not_found_a_refused_port_and_a_silent_server_each_say_so(self):
        silent = Silent()
        self.addCleanup(silent.close)
        run = self.program.start(**self.env)
        self.shows_failure(run, "http://nowhere.invalid/", "nowhere.invalid")
        self.shot("engine-error-host")
        # Its source is what a fetch of the address gives: nothing.
        source = os.path.join(self.program.runtime, PAGE_SOURCE)
        run.open_menu("alt+v", "Up", "Return")  # 查看网页源码
        wait_for(lambda: os.path.exists(source), 30, what="the page source file")
        self.assertEqual(os.path.getsize(source), 0)

        self.shows_failure(run, f"http://127.0.0.1:{free_port()}/", "127.0.0.1")
        started = time.monotonic()
        self.shows_failure(run, f"http://127.0.0.1:{silent.port}/", "127.0.0.1", timeout=60)
        self.shot("engine-error-silent")
        self.assertGreater(time.monotonic() - started, 20, "given up before its time")
        self.assertTrue(silent.held, "the silent server was asked")
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)

    def test_refresh_loads_the_page_once_its_server_answers(self):
        port = free_port()
        address = f"http://127.0.0.1:{port}/late"
        run = self.program.start(**self.env)
        self.shows_failure(run, address, "127.0.0.1")
        late = Site({"/late": html("Late 迟到")}, port=port)
        self.addCleanup(late.close)
        run.key("F5")  # 刷新
        run.wait_title("Late 迟到")
        self.assertEqual([p for p in late.paths() if p != "/favicon.ico"], ["/late"])
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
