"""A loopback HTTP server for the tests' pages: serves the pages a test gives it, can hold a
page back until the test releases it, and records what the pages report (GET /report?...)
and every request it receives. Pages can also ask it for work: GET /next?who=NAME waits (a
while) for the next text the test queues for NAME with `send` and answers it, or 204 when
none came; each page asks under its own name, so a page that is gone takes nothing."""
import http.server
import threading
import time
import urllib.parse


class PageServer:
    def __init__(self):
        self.pages = {}
        self.requests = []
        self.reports = []
        self.held = {}
        self.cacheable = set()  # paths answered with a lifetime that lets clients cache them
        self.queues = {}
        self._lock = threading.Condition()
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                path, _, query = self.path.partition("?")
                with outer._lock:
                    outer.requests.append(self.path)
                    outer._lock.notify_all()
                if path == "/report":
                    report = {key: values[-1] for key, values in urllib.parse.parse_qs(query).items()}
                    with outer._lock:
                        outer.reports.append(report)
                        outer._lock.notify_all()
                    self._answer(204, b"")
                    return
                if path == "/next":
                    who = urllib.parse.parse_qs(query).get("who", [""])[-1]
                    deadline = time.monotonic() + 10
                    with outer._lock:
                        queue = outer.queues.setdefault(who, [])
                        while not queue and time.monotonic() < deadline:
                            outer._lock.wait(deadline - time.monotonic())
                        item = queue.pop(0) if queue else None
                    if item is None:
                        self._answer(204, b"")
                    else:
                        self._answer(200, item.encode("utf-8"))
                    return
                gate = outer.held.get(path)
                if gate is not None:
                    gate.wait(60)
                body = outer.pages.get(path)
                if body is None:
                    self._answer(404, b"not here")
                    return
                self._answer(200, body.encode("utf-8"), cacheable=path in outer.cacheable)

            def _answer(self, status, body, cacheable=False):
                self.send_response(status)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "max-age=86400" if cacheable else "no-store")
                self.end_headers()
                try:
                    self.wfile.write(body)
                except (BrokenPipeError, ConnectionResetError):
                    pass  # the client went away: a page that was closed, a request given up

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        for gate in self.held.values():
            gate.set()
        self.httpd.shutdown()
        self.httpd.server_close()

    def url(self, path, host="127.0.0.1"):
        """The address of `path`; another `host` name for the loopback address gives pages of
        another origin (and site) than 127.0.0.1's."""
        return "http://%s:%d%s" % (host, self.httpd.server_address[1], path)

    def hold(self, path):
        self.held[path] = threading.Event()

    def release(self, path):
        self.held[path].set()

    def send(self, who, text):
        """Queues `text` for the next GET /next?who=`who`."""
        with self._lock:
            self.queues.setdefault(who, []).append(text)
            self._lock.notify_all()

    def reset(self):
        with self._lock:
            self.requests.clear()
            self.reports.clear()

    def wait_report(self, predicate, timeout, what):
        """The first report for which `predicate` answers true; AssertionError after `timeout`."""
        deadline = time.monotonic() + timeout
        with self._lock:
            while True:
                for report in self.reports:
                    if predicate(report):
                        return report
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError("no report of %s; reports: %r" % (what, self.reports))
                self._lock.wait(left)

    def has_report(self, predicate):
        with self._lock:
            return any(predicate(report) for report in self.reports)
