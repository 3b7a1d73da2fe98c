"""Bytes and addresses as they are: a history file with bytes GB18030 leaves undefined
survives a run byte for byte; the page source asks for the address exactly as the engine
holds it, percent-escapes and all; a frame that finishes after its page still ends the
status bar's report."""

import os
import unittest

from harness import HISTORY, E2ETest, accessible_tree, page, shared_accessibility_bus, status_text, wait_for

PAGE_SOURCE = "网页源码.txt"
ENCODED_PATH = "/my%20file%20%E4%B8%AD.html"
# A second after the page has loaded, it adds a frame that the server answers only later.
LATE_FRAME = ("<script>window.addEventListener('load', function () { setTimeout(function () {"
              " var f = document.createElement('iframe'); f.src = '/late'; document.body.appendChild(f);"
              "}, 1000); });</script>")


class FixesData(E2ETest):
    pages = {
        "/": page("起点 Start"),
        ENCODED_PATH: page("Encoded 编码", "<p>the body</p>"),
        "/framed": page("Framed 框架", LATE_FRAME),
        "/late": page("Late frame", "<p>late</p>"),
    }
    delays = {"/late": 4}

    def test_history_with_undefined_bytes_survives_a_run(self):
        # 0x80 is the euro sign of code page 936 and no GB18030 character; 0x81 at the end
        # of a line is a lead byte without its trail byte; 0xFF starts nothing.
        history = (b"http://127.0.0.1:1/\x80euro\r\n"
                   b"http://127.0.0.1:1/lone\x81\r\n"
                   b"http://127.0.0.1:1/\xd6\xd0\xa2\xe3\xff\r\n")
        self.program.write(HISTORY, history)
        run = self.start_at("/")
        run.wait_title("起点 Start")
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)
        self.assertEqual(self.program.read(HISTORY), history)

    def test_page_source_asks_for_the_encoded_address(self):
        run = self.start_at(ENCODED_PATH)
        run.wait_title("Encoded 编码")
        source = os.path.join(self.program.runtime, PAGE_SOURCE)
        # 查看(&V), then its last item, 查看网页源码.
        run.open_menu("alt+v", "Up", "Return")
        wait_for(lambda: os.path.exists(source), 30, what="the page source file")
        with open(source, "rb") as f:
            self.assertEqual(f.read(), self.pages[ENCODED_PATH].encode("utf-8"))
        fetches = [path for _, path, headers in self.server.requests if "MSIE 6.0" in headers.get("User-Agent", "")]
        self.assertEqual(fetches, [ENCODED_PATH])
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)

    def test_frame_finishing_after_its_page_ends_the_report(self):
        shared_accessibility_bus(self)
        run = self.start_at("/framed")
        self.addCleanup(run.kill)
        run.wait_title("Framed 框架")
        self.server.wait_request("/late")

        def shown():
            """The status bar's text (its label, a few levels down) and the address box's."""
            tree = accessible_tree(run.process.pid)
            address = [n["name"] for n in tree if n["role"] == "combo box"]
            return status_text(tree), (address[0] if address else None)

        late = self.server.url("/late")
        # The frame's own report, then the end of its document with its address.
        wait_for(lambda: shown()[0] == f"正在行动中“{late}”", 30, what="the frame's navigation in the status bar")
        wait_for(lambda: shown() == ("就这样吧！", late), 30, what="the frame's end in the status bar and address box")
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
