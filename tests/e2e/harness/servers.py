"""A local HTTP server on 127.0.0.1 with the pages a test gives it."""

import http.server
import threading
import time

from .waiting import wait_for


class Server:
    """A small HTTP server on 127.0.0.1 that serves given pages and records every request."""

    def __init__(self, pages=None, delays=None):
        self.pages = dict(pages or {})
        self.delays = dict(delays or {})  # path -> seconds before the answer
        self.requests = []
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                owner.requests.append((self.command, self.path, dict(self.headers)))
                time.sleep(owner.delays.get(self.path, 0))
                page = owner.pages.get(self.path.split("#")[0])
                if page is None:
                    body, status, kind = b"<html><title>404</title>not found</html>", 404, "text/html"
                elif isinstance(page, tuple):
                    body, kind = page
                    status = 200
                else:
                    body, status, kind = page.encode("utf-8"), 200, "text/html; charset=utf-8"
                self.send_response(status)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path="/"):
        return f"http://127.0.0.1:{self.port}{path}"

    def paths(self):
        return [p for _, p, _ in self.requests]

    def wait_request(self, path, timeout=30.0):
        return wait_for(lambda: path in self.paths(), timeout, what=f"a request for {path}")

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def page(title, body=""):
    return f"<!doctype html><html><head><meta charset='utf-8'><title>{title}</title></head><body>{body}</body></html>"
