#!/usr/bin/python3
"""The Linux program's game window on Wayland: a weston compositor nested in a private
virtual X display (so that xdotool's pointer and keys reach it through weston's own
window), the program on GTK's Wayland backend with libwayland's protocol log on standard
error. What the compositor was asked (xdg_toplevel requests) and told the program
(configure events) is read from that log; where the window went is read from screenshots.

    wayland_window_test.py PROGRAM [--shots DIR]
"""
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))

import gui_script  # noqa: E402
import test_product  # noqa: E402
from page_server import PageServer  # noqa: E402
from x_display import VirtualDisplay, wait_until  # noqa: E402

ARGS = None
WAIT = 30
OUTPUT = (1000, 700)  # weston's window on the X display, its one output
PAGE_RGB = (120, 30, 90)
CAPTION = 34  # the demo skin's caption strip
MIN_SIZE = (600, 400)

PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; height: 100%; overflow: hidden; background: rgb(120, 30, 90); }
</style></head><body><script>
window.addEventListener('load', function() { fetch('/report?loaded=1').catch(function(){}); });
</script></body></html>"""


def close_to(actual, expected, tolerance=6):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


class Weston:
    """A weston compositor in a window of an X display, on a socket of its own."""

    def __init__(self, x_display, runtime_dir):
        self.socket = "wayland-launcher-test"
        self.runtime_dir = runtime_dir
        self.log = open(os.path.join(runtime_dir, "weston.log"), "w+")
        env = x_display.environment(XDG_RUNTIME_DIR=runtime_dir)
        self.process = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--socket=" + self.socket, "--idle-time=0",
             "--width=%d" % OUTPUT[0], "--height=%d" % OUTPUT[1]], env=env, stdout=self.log, stderr=self.log)
        wait_until(lambda: os.path.exists(os.path.join(runtime_dir, self.socket)) and
                   "Weston Compositor" in x_display.run("xwininfo", "-root", "-children"), WAIT, "weston")
        time.sleep(2)  # its shell client and panel

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


class ProtocolLog:
    """The program's standard error: libwayland's log of requests and events, and GTK's
    messages."""

    def __init__(self, path):
        self.path = path

    def text(self):
        with open(self.path, errors="replace") as log:
            return log.read()

    def requests(self, name):
        """The xdg_toplevel requests `name` the program sent, with their arguments."""
        return re.findall(r"-> xdg_toplevel@\d+\.%s\(([^)]*)\)" % name, self.text())

    def toplevels_made(self):
        return len(re.findall(r"-> xdg_surface@\d+\.get_toplevel\(", self.text()))

    def configures(self):
        """(width, height, number of states) of each configure event of a top-level."""
        return [(int(w), int(h), int(n) // 4) for w, h, n in
                re.findall(r"xdg_toplevel@\d+\.configure\((\d+), (\d+), array\[(\d+)\]\)", self.text())]


class WaylandGameWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = VirtualDisplay(compositor=False)
        cls.display.start()
        cls.work = tempfile.TemporaryDirectory()
        cls.runtime = os.path.join(cls.work.name, "runtime")
        os.mkdir(cls.runtime, 0o700)
        cls.weston = Weston(cls.display, cls.runtime)
        cls.server = PageServer().__enter__()
        cls.server.pages["/game"] = PAGE

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)
        cls.weston.stop()
        cls.display.stop()
        cls.work.cleanup()

    def tearDown(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def start(self):
        values = {"title": "wayland-game", "firstUrl": self.server.url("/game"), "initname": "测试游戏",
                  "minGameWidth": MIN_SIZE[0], "minGameHeight": MIN_SIZE[1], "version": "1.0"}
        directory = os.path.join(self.work.name, "product")
        os.makedirs(directory, exist_ok=True)
        product = os.path.join(directory, "launcher")
        test_product.write(ARGS.program, product, values, [{"type": 1, "url": "", "x": 0, "y": 0}])
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.weston.socket,
                   GDK_BACKEND="wayland", WAYLAND_DEBUG="client", HOME=directory, NO_AT_BRIDGE="1")
        env.pop("DISPLAY", None)
        self.log = ProtocolLog(os.path.join(directory, "stderr.log"))
        with open(self.log.path, "w") as stderr:
            self.process = subprocess.Popen([product], cwd=directory, env=env, stdout=subprocess.DEVNULL,
                                            stderr=stderr)
        self.server.wait_report(lambda r: r.get("loaded") == "1", WAIT, "the page loading")

    def shot(self, name):
        save = os.path.join(ARGS.shots, name + ".png") if ARGS.shots else None
        return self.display.screenshot(save)

    def page_origin(self, name):
        """The top-left pixel of the page on weston's output, found in a screenshot."""
        screen = self.shot(name)
        for y in range(0, OUTPUT[1], 2):
            for x in range(0, OUTPUT[0], 2):
                if close_to(screen.pixel(x, y), PAGE_RGB):
                    while x > 0 and close_to(screen.pixel(x - 1, y), PAGE_RGB):
                        x -= 1
                    while y > 0 and close_to(screen.pixel(x, y - 1), PAGE_RGB):
                        y -= 1
                    return x, y
        return None

    def settled_origin(self, name):
        """The page's origin once two screenshots in a row agree: the compositor may still
        be laying the window out after the state the program waited for."""
        last = [None]

        def settled():
            now = self.page_origin(name)
            same = now is not None and now == last[0]
            last[0] = now
            if not same:
                time.sleep(0.3)
            return now if same else None

        return wait_until(settled, WAIT, "the page settling: %s" % (last[0],))

    def enter_weston(self):
        """Brings the X pointer into weston's window from outside it. Weston, mapped under the
        pointer, may miss that first crossing and then ignores motion until the pointer
        enters its window again."""
        self.display.xdotool("mousemove", OUTPUT[0] + 100, OUTPUT[1] + 50)
        time.sleep(0.2)
        self.display.xdotool("mousemove", OUTPUT[0] // 2, OUTPUT[1] // 2)
        time.sleep(0.2)

    def key(self, name):
        # The pointer over weston's window gives it the keyboard (no X window manager).
        self.display.xdotool("mousemove", OUTPUT[0] // 2, OUTPUT[1] // 2)
        time.sleep(0.3)
        self.display.xdotool("key", name)
        time.sleep(0.5)

    def test_states_through_the_compositor(self):
        self.start()
        subsurfaces_before = None
        # Maximised at the start: asked of the compositor, which sized the window inside
        # its work area (under weston's panel) and said so with the maximised state.
        wait_until(lambda: self.log.requests("set_maximized"), WAIT, "the request to maximise")
        # A busy machine may see a configure for the activated state alone first; the
        # maximised one is the one as wide as the output.
        maximised = wait_until(lambda: [c for c in self.log.configures() if c[2] > 0 and c[0] == OUTPUT[0]],
                               WAIT, "a maximised configure: %s" % self.log.configures())
        width, height, _ = maximised[-1]
        self.assertLess(height, OUTPUT[1], "the window covers the panel")
        self.settled_origin("wayland-maximised")
        self.assertGreater(self.page_origin("wayland-maximised")[1], OUTPUT[1] - height, "the page under the panel")
        subsurfaces_before = self.log.text().count(".get_subsurface(")

        # A caption button's tip, next to the pointer and kept on the output: laid over
        # the game window (a subsurface), not a window of its own placed elsewhere.
        pointer = (OUTPUT[0] - 32 + 15, OUTPUT[1] - height + 5 + 12)
        self.enter_weston()
        self.display.xdotool("mousemove", pointer[0] - 3, pointer[1])
        time.sleep(0.3)
        bare = self.shot("wayland-before-tip")
        self.display.xdotool("mousemove", *pointer)

        def tip_shown():
            if self.log.text().count(".get_subsurface(") > subsurfaces_before:
                return True
            # A busy machine may drop the hover's motion: come back onto the button.
            self.enter_weston()
            self.display.xdotool("mousemove", pointer[0] - 3, pointer[1])
            self.display.xdotool("mousemove", *pointer)
            time.sleep(2)
            return self.log.text().count(".get_subsurface(") > subsurfaces_before

        wait_until(tip_shown, WAIT, "the tip")
        time.sleep(0.5)
        tip = self.shot("wayland-tip")
        near = [(x, y) for x in range(pointer[0] - 200, OUTPUT[0]) for y in range(pointer[1] + 5, pointer[1] + 60)
                if tip.pixel(x, y) != bare.pixel(x, y)]
        self.assertTrue(near, "nothing shown under the pointer")
        self.assertEqual(self.log.toplevels_made(), 1, "the tip is a window of its own")
        self.display.xdotool("mousemove", OUTPUT[0] // 2, OUTPUT[1] // 2)

        # Full screen in and out (F11): asked of the compositor, one top-level throughout.
        self.key("F11")
        wait_until(lambda: self.log.requests("set_fullscreen"), WAIT, "the request for full screen")
        wait_until(lambda: self.page_origin("wayland-full-screen") == (0, 0), WAIT, "the page over the whole output")
        self.key("F11")
        wait_until(lambda: self.log.requests("unset_fullscreen"), WAIT, "the request to leave full screen")
        wait_until(lambda: (self.page_origin("wayland-after-full-screen") or (0, 0))[1] > 0, WAIT,
                   "the caption strip back")
        self.assertEqual(self.log.toplevels_made(), 1, "the window was made anew")
        self.assertEqual(self.log.requests("destroy"), [])

        # Restored by a double-click on the caption strip, then dragged by it: the
        # compositor's own move, and the window follows the pointer.
        x, y = self.settled_origin("wayland-before-restore")
        self.display.xdotool("mousemove", x + 200, y - CAPTION // 2)
        time.sleep(0.3)
        self.display.xdotool("click", "--repeat", "2", "--delay", "80", 1)
        wait_until(lambda: self.log.requests("unset_maximized"), WAIT, "the request to restore")
        before = self.settled_origin("wayland-restored")
        start = (before[0] + 150, before[1] - CAPTION // 2)
        self.display.xdotool("mousemove", *start)
        time.sleep(0.3)
        self.display.xdotool("mousedown", 1)
        for step in range(1, 9):
            self.display.xdotool("mousemove", start[0] - 5 * step, start[1] + 5 * step)
            time.sleep(0.05)
        time.sleep(0.3)
        self.display.xdotool("mouseup", 1)
        wait_until(lambda: self.log.requests("move"), WAIT, "the compositor's move")
        wait_until(lambda: self.page_origin("wayland-dragged") != before, WAIT, "the dragged window")
        after = self.settled_origin("wayland-dragged")
        self.assertLess(after[0], before[0])
        self.assertGreater(after[1], before[1])

        self.assertNotIn("CRITICAL", self.log.text())


if __name__ == "__main__":
    ARGS, argv = gui_script.start("program", shots=True, display_kind=gui_script.OWN)
    unittest.main(argv=argv)
