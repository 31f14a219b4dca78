#!/usr/bin/python3
"""The WebKit browser backend in real views under the virtual display: the probe program
(browser_probe) hosts CWebBrowserEx views in a plain GTK window on command and prints what
the browsers and the pages' external objects receive. Pages come from a loopback server;
what a page received it reports back to that server. Clicks go through xdotool, pixels are
read from the screen."""
import html
import http.server
import json
import os
import queue
import subprocess
import sys
import threading
import time
import unittest
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))

import gui_script  # noqa: E402

PROBE = None
TIMEOUT = 30
BACKGROUND = (10, 120, 200)

# Every page reports through report(...): a request to the loopback server, which works from
# frames of other origins too.
REPORT = """<script>
function report(fields) { new Image().src = "http://127.0.0.1:" + location.port + "/report?" +
  new URLSearchParams(fields); }
</script>"""


def page(body, title="page"):
    return ("<!DOCTYPE html><html><head><meta charset='utf-8'><title>%s</title>"
            "<style>html, body { margin: 0; background: rgb(%d, %d, %d); }</style>%s</head>"
            "<body>%s</body></html>" % (html.escape(title), *BACKGROUND, REPORT, body))


class Server(http.server.ThreadingHTTPServer):
    """Serves the pages of a test and collects the pages' reports."""

    def __init__(self):
        super().__init__(("127.0.0.1", 0), Handler)
        self.pages = {}
        self.reports = []
        self.changed = threading.Condition()
        threading.Thread(target=self.serve_forever, daemon=True).start()

    @property
    def port(self):
        return self.server_address[1]

    def url(self, path, host="127.0.0.1"):
        return "http://%s:%d/%s" % (host, self.port, path)

    def add_report(self, fields):
        with self.changed:
            self.reports.append(fields)
            self.changed.notify_all()

    def wait_report(self, match, timeout=TIMEOUT):
        """The first report for which match(fields) holds, waiting for it."""
        deadline = time.monotonic() + timeout
        with self.changed:
            while True:
                for fields in self.reports:
                    if match(fields):
                        return fields
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError("no such report; reports: %r" % self.reports)
                self.changed.wait(left)


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        path, _, query = self.path.lstrip("/").partition("?")
        if path == "report":
            self.server.add_report(dict(urllib.parse.parse_qsl(query, keep_blank_values=True)))
            self.send_response(204)
            self.end_headers()
            return
        body = self.server.pages.get(path)
        if body is None:
            self.send_error(404)
            return
        data = body.encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


class Probe:
    """The probe program: commands in, event lines out."""

    def __init__(self):
        env = dict(os.environ, NO_AT_BRIDGE="1", GTK_OVERLAY_SCROLLING="0")
        self.process = subprocess.Popen([PROBE], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, env=env)
        self.lines = queue.Queue()
        self.seen = []
        threading.Thread(target=self._read, daemon=True).start()
        self.expect(lambda f: f == ["ready"])
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.process.pid),
                                "--name", "^browser probe$"], capture_output=True, text=True, timeout=TIMEOUT)
        self.window = found.stdout.split()[0]
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.window], capture_output=True,
                                  text=True, check=True, timeout=TIMEOUT).stdout
        values = dict(line.split("=", 1) for line in geometry.split())
        self.origin = (int(values["X"]), int(values["Y"]))

    def _read(self):
        for raw in self.process.stdout:
            self.lines.put(raw.decode("utf-8").rstrip("\n").split("\t"))

    def send(self, *fields):
        self.process.stdin.write(("\t".join(str(f) for f in fields) + "\n").encode("utf-8"))
        self.process.stdin.flush()

    def expect(self, match, timeout=TIMEOUT):
        """The first line printed so far or from now on for which match(fields) holds."""
        for fields in self.seen:
            if match(fields):
                self.seen.remove(fields)
                return fields
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("no such line from the probe; unread: %r" % self.seen)
            try:
                fields = self.lines.get(timeout=left)
            except queue.Empty:
                continue
            if match(fields):
                return fields
            self.seen.append(fields)

    def all_lines(self, kind):
        while True:
            try:
                self.seen.append(self.lines.get_nowait())
            except queue.Empty:
                break
        return [f for f in self.seen if f[0] == kind]

    def create(self, control, x, y, width, height, custom=True, external=False):
        self.send("create", control, x, y, width, height, 1)
        self.expect(lambda f: f == ["created", str(control), "1"])
        self.send("navigate", control, "about:blank")
        if custom:
            self.send("custom", control, 0)
            self.expect(lambda f: f == ["custom", str(control), "1"])
        if external:
            self.send("external", control)

    def load(self, control, url):
        self.send("navigate", control, url)
        self.expect(lambda f: f == ["DocumentComplete", str(control), url])

    def click(self, x, y, button=1):
        subprocess.run(["xdotool", "mousemove", "--window", self.window, str(x), str(y), "click", str(button)],
                       check=True, timeout=TIMEOUT)

    def pixels(self, x, y, width, height):
        """Rows of (r, g, b) of a part of the probe's window, as on the screen."""
        left, top = self.origin[0] + x, self.origin[1] + y
        raw = subprocess.run(["import", "-silent", "-window", "root", "-crop",
                              "%dx%d+%d+%d" % (width, height, left, top), "+repage", "-depth", "8", "rgb:-"],
                             capture_output=True, check=True, timeout=TIMEOUT).stdout
        return [[tuple(raw[(r * width + c) * 3:(r * width + c) * 3 + 3]) for c in range(width)]
                for r in range(height)]

    def wait_pixels(self, x, y, width, height, match, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while True:
            rows = self.pixels(x, y, width, height)
            if match(rows):
                return rows
            if time.monotonic() > deadline:
                colours = sorted({pixel for row in rows for pixel in row})
                raise AssertionError("the screen never showed what was waited for; colours: %r" % colours[:8])
            time.sleep(0.2)

    def close(self):
        if self.process.poll() is None:
            self.send("quit")
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdin.close()
        self.process.stdout.close()


def all_background(rows):
    return all(pixel == BACKGROUND for row in rows for pixel in row)


def all_background_but_the_corner(rows):
    """All the page's background but the top-left pixel: drawn without GL compositing (the
    game page on a software renderer), the engine lightens that one pixel of a page that can
    scroll. A scroll bar is a strip along an edge, which this still sees."""
    return all(pixel == BACKGROUND for y, row in enumerate(rows) for x, pixel in enumerate(row) if (x, y) != (0, 0))


class WebKitBrowser(unittest.TestCase):
    def setUp(self):
        self.server = Server()
        self.probe = Probe()

    def tearDown(self):
        self.probe.close()
        self.server.shutdown()
        self.server.server_close()

    def test_links_reach_before_navigate2_with_the_exact_address_from_every_frame(self):
        game = "client://loadgame|http://127.0.0.1:%d/game.html" % self.server.port
        frame_game = "client://loadgame|http://127.0.0.1:%d/frame-game.html" % self.server.port
        link = "<a href='%s' style='position:absolute; left:0; top:0; width:300px; height:150px; display:block'>%s</a>"
        self.server.pages["launch.html"] = page(
            link % (html.escape(game), "start") +
            "<iframe src='frame.html' style='position:absolute; left:0; top:200px; width:300px; height:150px;"
            " border:0'></iframe>")
        self.server.pages["frame.html"] = page(link % (html.escape(frame_game), "frame start") +
                                               "<script>report({loaded: 'frame'});</script>")
        url = self.server.url("launch.html")
        self.probe.create(150, 0, 0, 400, 400)
        self.probe.load(150, url)
        self.server.wait_report(lambda r: r.get("loaded") == "frame")

        self.probe.click(100, 275)  # the frame's link
        self.probe.expect(lambda f: f == ["BeforeNavigate2", "150", frame_game, "", "frame"])
        self.probe.click(100, 75)  # the page's link
        self.probe.expect(lambda f: f == ["BeforeNavigate2", "150", game, "", "top"])
        # Before both, of the top frame: the blank page and the page itself, each followed by
        # its DocumentComplete; the frame's page and link never as the top frame's.
        before = self.probe.all_lines("BeforeNavigate2")
        top = [f[2] for f in before if f[4] == "top"]
        self.assertEqual(top[:2], ["about:blank", url])
        self.assertIn(self.server.url("frame.html"), [f[2] for f in before])
        self.assertNotIn(self.server.url("frame.html"), top)
        self.assertNotIn(frame_game, top)

    def test_a_frame_leading_itself_anywhere_is_never_the_top_frame(self):
        """A frame of another site leads itself elsewhere, in each way a page can: a link, a
        script's assignment, a page of its own site whose address holds anything. Each is a
        frame's navigation, never the top frame's; the top document's own navigation of the
        same kind is the top frame's."""
        port = self.server.port
        area = "position:absolute; left:0; top:0; width:300px; height:150px; display:block"

        def link(to):
            return "<a id='go' href='%s' style='%s'>go</a>" % (html.escape(to), area)

        def script(to):
            return "<div id='go' onclick='%s' style='%s'>go</div>" % (
                html.escape("location.href = %s;" % json.dumps(to)), area)

        cases = [
            ("a link", link, "client://loadgame|http://127.0.0.1:%d/game.html?from=" % port),
            ("a script", script, "client:loadgame|http://127.0.0.1:%d/game.html?from=" % port),
            ("a page of its own site", script, "http://localhost:%d/next.html?client://loadgame|" % port),
        ]
        self.server.pages["next.html"] = page("")
        self.probe.create(150, 0, 0, 400, 400)
        for number, (name, element, address) in enumerate(cases):
            with self.subTest(name):
                frame_to, top_to = address + "frame", address + "top"
                self.server.pages["frame%d.html" % number] = page(
                    element(frame_to) + "<script>document.getElementById('go').click();</script>")
                self.server.pages["top%d.html" % number] = page(
                    element(top_to) + "<iframe src='%s' style='position:absolute; left:0; top:200px; width:300px;"
                    " height:150px; border:0'></iframe>" % self.server.url("frame%d.html" % number, host="localhost"))
                self.probe.load(150, self.server.url("top%d.html" % number))
                # The frame's navigation has been asked for; then the page's own, after it.
                self.probe.expect(lambda f: f == ["BeforeNavigate2", "150", frame_to, "", "frame"])
                self.probe.click(100, 75)
                self.probe.expect(lambda f: f == ["BeforeNavigate2", "150", top_to, "", "top"])
                frames = [f[4] for f in self.probe.all_lines("BeforeNavigate2") if f[2] == frame_to]
                self.assertNotIn("top", frames)

    def test_no_scroll_bars_yet_the_page_scrolls(self):
        self.server.pages["tall.html"] = page(
            "<div style='height:5000px'></div>"
            "<script>addEventListener('scroll', function () { report({view: location.hash.slice(1),"
            " scrolled: String(scrollY)}); });</script>")
        self.probe.create(160, 0, 0, 400, 300)
        self.probe.create(161, 450, 0, 400, 300, custom=False)
        self.probe.load(160, self.server.url("tall.html#160"))
        self.probe.load(161, self.server.url("tall.html#161"))
        # The view that keeps its scroll bars shows one at its right edge ...
        self.probe.wait_pixels(450 + 380, 20, 20, 260, lambda rows: not all_background(rows))
        # ... the other shows the page's background there.
        self.probe.wait_pixels(0, 0, 380, 300, all_background_but_the_corner)
        self.assertTrue(all_background(self.probe.pixels(380, 0, 20, 300)))

        for _ in range(3):
            self.probe.click(200, 150, button=5)  # wheel down
        self.server.wait_report(lambda r: r.get("view") == "160" and int(r["scrolled"]) > 0)

    def test_a_right_click_shows_no_menu(self):
        self.server.pages["click.html"] = page(
            "<script>addEventListener('contextmenu', function (e) { report({event: 'contextmenu'}); });"
            "addEventListener('click', function (e) { report({event: 'click', x: e.clientX}); });</script>")
        self.probe.create(165, 0, 0, 500, 400)
        self.probe.load(165, self.server.url("click.html"))
        self.probe.wait_pixels(0, 0, 500, 400, all_background)
        self.probe.click(100, 100, button=3)
        self.server.wait_report(lambda r: r.get("event") == "contextmenu")
        # With a menu up, the next click would go to the menu (closing it), not to the page.
        self.probe.click(300, 300)
        self.server.wait_report(lambda r: r.get("event") == "click" and r.get("x") == "300")
        self.assertTrue(all_background(self.probe.pixels(0, 0, 500, 400)))

    def test_pages_call_the_external_object_with_their_argument_kinds(self):
        # Two arguments at most reach the object, the first ones: every kind in pairs.
        self.server.pages["bridge.html"] = page(
            "<script>var x = window.external;"
            "x.JsCallClient('7', 7); x.JsCallClient(7.0, 1.5); x.JsCallClient(-3, true); x.JsCallClient(false, null);"
            "x.JsCallClient(undefined, '\u4e2d\u6587'); x.JsCallClient({a: 1}, function () {});"
            "x.JsCallClient(2147483648, -0); x.JsCallClient('4', 'http://a/', 'third', {b: 2});"
            "x.JsCallClient(); x.JsCallClient('last');"
            "report({top: typeof window.external.JsCallClient, other: typeof window.external.Other});</script>")
        self.probe.create(170, 0, 0, 400, 300, external=True)
        self.probe.load(170, self.server.url("bridge.html"))
        calls = []
        while not calls or calls[-1] != ["JsCallClient", "170", "VT_BSTR=last"]:
            calls.append(self.probe.expect(lambda f: f[0] == "JsCallClient"))
        self.assertEqual(calls, [
            ["JsCallClient", "170", "VT_BSTR=7", "VT_I4=7"],
            ["JsCallClient", "170", "VT_I4=7", "VT_R8=1.5"],
            ["JsCallClient", "170", "VT_I4=-3", "VT_BOOL=true"],
            ["JsCallClient", "170", "VT_BOOL=false", "VT_EMPTY"],
            ["JsCallClient", "170", "VT_EMPTY", "VT_BSTR=\u4e2d\u6587"],
            ["JsCallClient", "170", "VT_DISPATCH", "VT_DISPATCH"],
            ["JsCallClient", "170", "VT_R8=2147483648", "VT_R8=-0"],
            ["JsCallClient", "170", "VT_BSTR=4", "VT_BSTR=http://a/"],
            ["JsCallClient", "170"],
            ["JsCallClient", "170", "VT_BSTR=last"]])
        self.assertEqual(self.server.wait_report(lambda r: "top" in r), {"top": "function", "other": "undefined"})

    def test_only_the_top_frame_reaches_the_external_object(self):
        # A frame of another site finds no window.external.JsCallClient, and what it posts to
        # the engine's message handler itself (which the engine offers every frame) is
        # dropped, whatever it looks like; a frame of the top page's own origin as well.
        forged = ("{member: 'JsCallClient', args: ['frame']}",
                  "{key: '', page: location.href, member: 'JsCallClient', args: ['frame']}",
                  "{key: '0123456789abcdef0123456789abcdef', page: parent.location.href, member: 'JsCallClient',"
                  " args: ['frame']}")
        frame = page(
            "<script>var channel = window.webkit && window.webkit.messageHandlers &&"
            " window.webkit.messageHandlers.launcherExternal;"
            "var own = typeof (window.external && window.external.JsCallClient);"
            "try { window.external.JsCallClient('frame'); } catch (e) {}"
            "if (channel) { %s }"
            "report({frame: location.hostname, external: own, channel: typeof channel});"
            "parent.postMessage('frame done', '*');</script>"
            % " ".join("try { channel.postMessage(%s); } catch (e) {}" % message for message in forged))
        self.server.pages["frame.html"] = frame
        self.server.pages["top.html"] = page(
            "<script>var done = 0; window.addEventListener('message', function (event) {"
            " if (event.data == 'frame done' && ++done == 2) window.external.JsCallClient('after the frames'); });"
            "</script><iframe src='%s'></iframe><iframe src='%s'></iframe>"
            % (self.server.url("frame.html", host="localhost"), self.server.url("frame.html")))
        self.probe.create(171, 0, 0, 400, 300, external=True)
        self.probe.load(171, self.server.url("top.html"))
        for host in ("localhost", "127.0.0.1"):
            report = self.server.wait_report(lambda r, host=host: r.get("frame") == host)
            self.assertEqual(report["external"], "undefined", host)
        self.assertEqual(self.probe.expect(lambda f: f[0] == "JsCallClient"),
                         ["JsCallClient", "171", "VT_BSTR=after the frames"])
        self.assertEqual(self.probe.all_lines("JsCallClient"), [])

    def test_a_view_without_external_object_gives_pages_none(self):
        self.server.pages["none.html"] = page(
            "<script>report({external: typeof (window.external && window.external.JsCallClient),"
            " channel: typeof (window.webkit && window.webkit.messageHandlers &&"
            " window.webkit.messageHandlers.launcherExternal)});</script>")
        self.probe.create(175, 0, 0, 300, 200)
        self.probe.load(175, self.server.url("none.html"))
        self.assertEqual(self.server.wait_report(lambda r: "external" in r),
                         {"external": "undefined", "channel": "undefined"})
        self.assertEqual(self.probe.all_lines("JsCallClient"), [])

    def test_client_call_js_receives_the_parts_of_the_text(self):
        self.server.pages["game.html"] = page(
            "<script>function ClientCallJs() { var args = Array.prototype.slice.call(arguments);"
            " report({args: JSON.stringify(args), kinds: args.map(function (a) { return typeof a; }).join()}); }"
            "function Throws() { throw new Error('no'); }</script>")
        self.probe.create(180, 0, 0, 300, 200)
        self.probe.load(180, self.server.url("game.html"))
        self.probe.send("attach", 180)
        self.probe.expect(lambda f: f == ["attached", "180", "1"])
        cases = [("5:mac,ip,from", ["5", "mac,ip,from"]),
                 ("a::b:", ["a", "b"]),
                 ("7:\u4e2d,\u6587", ["7", "\u4e2d,\u6587"]),
                 ("1:2:3:4:5:6:7:8:9:10", [str(n) for n in range(1, 11)])]
        for text, expected in cases:
            with self.subTest(text):
                self.probe.send("call", 180, "ClientCallJs", text)
                self.probe.expect(lambda f: f[:3] == ["call", "180", "1"])
                self.probe.expect(lambda f: f[:3] == ["called", "180", "1"])
                got = self.server.wait_report(lambda r: "args" in r and json.loads(r["args"]) == expected)
                self.assertEqual(got["kinds"], ",".join(["string"] * len(expected)))
        self.probe.send("call", 180, "ClientCallJs", "")
        self.probe.expect(lambda f: f[:3] == ["called", "180", "1"])
        self.server.wait_report(lambda r: r.get("args") == "[]")

        # A function the page lacks, and one that throws: nothing called, reported as such.
        for name in ("NoSuchFunction", "Throws"):
            self.probe.send("call", 180, name, "5")
            self.probe.expect(lambda f: f[:3] == ["called", "180", "0"])

        # The page of a browser that has ended calls nothing.
        self.probe.send("drop", 180)
        self.probe.send("call", 180, "ClientCallJs", "5:late")
        self.probe.expect(lambda f: f[:3] == ["called", "180", "0"])

        # No document attached: nothing is sent at all.
        self.probe.create(181, 320, 0, 300, 200)
        self.probe.load(181, self.server.url("game.html"))
        self.probe.send("call", 181, "ClientCallJs", "5:never")
        self.assertEqual(self.probe.expect(lambda f: f[:2] == ["call", "181"]),
                         ["call", "181", "0", "JSCall Error: NULL pointer"])
        self.probe.expect(lambda f: f[:3] == ["called", "181", "0"])


if __name__ == "__main__":
    ARGS, argv = gui_script.start("probe")
    PROBE = ARGS.probe
    unittest.main(argv=argv)
