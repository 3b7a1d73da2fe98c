"""The page source fetched from servers that misbehave: an endless body, no answer at all,
a broken TLS handshake. The fetch ends within its bounds, the window goes on painting and
handling its page meanwhile, answers the user afterwards, and nothing is written outside
the program's folders."""

import http.server
import os
import socket
import sys
import threading
import time
import unittest

from harness import SETTINGS, Program, page, snapshot, wait_for

PAGE_SOURCE = "网页源码.txt"
# The fetch's own bounds (tools::FetchLimits): 10 s to connect, a transfer slower than 1 byte
# a second for 20 s ends, and a body is cut at 512 MB. There is no bound on the whole
# transfer: the endless body runs at a steady pace that takes longer than a minute to the cap.
CONNECT_BOUND = 10
STALL_BOUND = 20
CAP = 512 << 20
PACE = 7 << 20  # bytes a second
ENDLESS_BOUND = CAP // PACE
SLACK = 20
CHUNK = b"<p>" + b"x" * (65536 - 8) + b"</p>\n"

# The caption changes twice a second while the page runs: proof that the window's loop turns.
TICKING = page("tick 0", "<script>let n=0;setInterval(()=>{document.title='tick '+(++n)},500)</script>")


class MisbehavingServer:
    """Serves the page to the engine; to the page-source fetch (its old user agent) it
    trickles a body that never ends, or never answers."""

    def __init__(self):
        self.stop = threading.Event()
        self.fetches = []
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.0"

            def do_GET(self):
                if "MSIE 6.0" not in self.headers.get("User-Agent", ""):
                    body = TICKING.encode()
                    self.send_response(200)
                    self.send_header("Content-Type", "text/html; charset=utf-8")
                    self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    self.wfile.write(body)
                    return
                owner.fetches.append((self.path, time.monotonic()))
                try:
                    if self.path == "/endless":
                        self.send_response(200)
                        self.send_header("Content-Type", "text/html")
                        self.end_headers()
                        start, sent = time.monotonic(), 0
                        while not owner.stop.is_set():
                            ahead = sent / PACE - (time.monotonic() - start)
                            if ahead > 0 and owner.stop.wait(ahead):
                                break
                            self.wfile.write(CHUNK)
                            sent += len(CHUNK)
                    else:  # "/silent": the request is read, nothing ever comes back
                        owner.stop.wait(ENDLESS_BOUND * 3)
                except (BrokenPipeError, ConnectionResetError):
                    pass

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def url(self, path):
        return f"http://127.0.0.1:{self.port}{path}"

    def close(self):
        self.stop.set()
        self.httpd.shutdown()
        self.httpd.server_close()


class BrokenTls:
    """Takes TCP connections on 127.0.0.1 and answers a TLS client hello with junk."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(16)
        self.port = self.sock.getsockname()[1]
        self.connections = 0
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            self.connections += 1
            try:
                conn.settimeout(5)
                conn.recv(4096)
                conn.sendall(b"\x16\x03\x01\x00\x05junk-not-a-handshake" * 4)
            except OSError:
                pass
            finally:
                conn.close()

    def url(self):
        return f"https://127.0.0.1:{self.port}/broken"

    def close(self):
        self.sock.close()


class PageSourceServers(unittest.TestCase):
    def setUp(self):
        self.program = Program()
        self.server = MisbehavingServer()
        self.tls = BrokenTls()
        self.addCleanup(self.program.cleanup)
        self.addCleanup(self.server.close)
        self.addCleanup(self.tls.close)
        os.makedirs(os.path.join(self.program.root, "outside"))

    def outside(self):
        p = self.program
        tree = snapshot(p.root, skip=[p.folder, p.home, p.runtime])
        return {k: v for k, v in tree.items() if not (k.startswith("run") and k.endswith(".log"))}

    def view_source(self, run):
        # 查看(&V), then the last item, 查看网页源码.
        run.open_menu("alt+v", "Up", "Return")

    def fetch_against(self, address, bound, wait_title=True):
        """Shows the address, asks for its source, watches the window until the file is
        written, at most bound seconds and some slack; returns the seconds the fetch took,
        the file's size and its first bytes."""
        self.program.write(SETTINGS, f"[SZ]\r\nzy={address}\r\n")
        before = self.outside()
        run = self.program.start()
        run.main_window()
        if wait_title:
            wait_for(lambda: run.title().startswith("tick "), 30, what="the ticking page")
        source = os.path.join(self.program.runtime, PAGE_SOURCE)
        asked = time.monotonic()
        self.view_source(run)
        titles = set()
        longest_still = 0.0
        last_change, last_title = time.monotonic(), run.title()
        while not os.path.exists(source):
            self.assertLess(time.monotonic() - asked, bound + SLACK, "the fetch outlived its bounds")
            self.assertIsNone(run.process.poll(), "the program ended during the fetch")
            title = run.title()
            now = time.monotonic()
            if title != last_title:
                longest_still = max(longest_still, now - last_change)
                last_change, last_title = now, title
            titles.add(title)
            time.sleep(0.2)
        took = time.monotonic() - asked
        if wait_title and took > 5:
            # The caption kept changing while the transfer ran.
            self.assertGreater(len(titles), 3)
            self.assertLess(max(longest_still, time.monotonic() - last_change), 5)
        size = os.path.getsize(source)
        with open(source, "rb") as f:
            head = f.read(4096)
        # Afterwards the window answers the user again at once.
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(30), 0)
        self.assertEqual(self.outside(), before)
        return took, size, head

    def test_endless_body(self):
        # A body still arriving after a minute is not cut; the size cap ends it.
        took, size, head = self.fetch_against(self.server.url("/endless"), ENDLESS_BOUND)
        print(f"\nendless body: fetch ended after {took:.1f} s with {size} bytes", file=sys.stderr)
        self.assertEqual([p for p, _ in self.server.fetches], ["/endless"])
        self.assertGreater(took, 60)
        self.assertEqual(size, CAP)
        self.assertTrue(head.startswith(b"<p>xxx"))

    def test_server_that_never_answers(self):
        took, size, _ = self.fetch_against(self.server.url("/silent"), STALL_BOUND)
        print(f"\nsilent server: fetch ended after {took:.1f} s", file=sys.stderr)
        self.assertEqual([p for p, _ in self.server.fetches], ["/silent"])
        self.assertEqual(size, 0)

    def test_broken_tls_handshake(self):
        took, size, _ = self.fetch_against(self.tls.url(), CONNECT_BOUND, wait_title=False)
        print(f"\nbroken TLS: fetch ended after {took:.1f} s", file=sys.stderr)
        self.assertGreater(self.tls.connections, 0)
        self.assertEqual(size, 0)


if __name__ == "__main__":
    unittest.main()
