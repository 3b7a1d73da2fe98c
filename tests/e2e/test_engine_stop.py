"""A page stopped while it loads leaves the progress bar where it stood: the load never
reached 100, so the bar is not hidden and the status bar does not say the page is done."""

import socket
import threading
import time
import unittest

from harness import E2ETest, accessible_tree, shared_accessibility_bus, status_text, wait_for


class HeldPage:
    """A server on 127.0.0.1 that answers with the start of a long page and then holds the
    rest until it is closed."""

    def __init__(self):
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.done = threading.Event()
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        self.listener.settimeout(0.2)
        held = []
        while not self.done.is_set():
            try:
                connection, _ = self.listener.accept()
            except OSError:
                continue
            connection.settimeout(5)
            try:
                connection.recv(65536)
                start = (b"<!doctype html><html><head><meta charset='utf-8'><title>Held \xe5\x8d\xa1\xe4\xbd\x8f</title>"
                         b"</head><body>" + b"<p>line</p>" * 2000)
                connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                                   b"Content-Length: 1000000\r\n\r\n" + start)
                held.append(connection)
            except OSError:
                connection.close()
        for connection in held:
            connection.close()

    def url(self):
        return f"http://127.0.0.1:{self.port}/held"

    def close(self):
        self.done.set()
        self.thread.join(5)
        self.listener.close()


class Stop(E2ETest):
    def test_a_stopped_page_leaves_the_progress_bar_at_its_last_position(self):
        shared_accessibility_bus(self)
        held = HeldPage()
        self.addCleanup(held.close)
        self.program.write("浏览器.ini", f"[SZ]\r\nzy={held.url()}\r\n")
        run = self.program.start()
        self.addCleanup(run.kill)

        def bar_and_status():
            tree = accessible_tree(run.process.pid)
            bars = [n for n in tree if n["role"] == "progress bar"]
            return (bool(bars) and bars[0]["showing"]), status_text(tree)

        run.wait_title("Held 卡住")
        wait_for(lambda: bar_and_status()[0], 30, what="the progress bar shown while the page loads")
        run.open_menu("alt+v", "p")  # 停止(&P)
        # A hide that must not come has no event to wait for: give it two seconds to be wrong.
        time.sleep(2)
        shown, status = bar_and_status()
        self.assertTrue(shown, "the bar was hidden by a load that never reached 100")
        self.assertFalse(status and status.startswith("完毕!("), status)
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
