#!/usr/bin/python3
"""The Windows program's launcher under Wine, on a product of the test's own: the skin
centred on the work area with its translucent band blended over a coloured backdrop, the
buttons with their pictures at their link positions, the html rectangle in its background
colour (Wine has no page engine here, so the pages never come), Enter and Escape closing
nothing, minimise, and the close confirmation read from the screen (Cancel keeps the
launcher, OK ends the program with status 0).

    launcher_window_test.py LAUNCHER_EXE BOXREADER_EXE WINE_RUN WINE_PREFIX [--shots DIR]
"""
import json
import os
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))

import gui_script  # noqa: E402
import test_product  # noqa: E402
from x_display import VirtualDisplay, wait_until  # noqa: E402

ARGS = None
WAIT = 60
BACKDROP_RGB = (0, 0, 255)
WORKAREA = (40, 30, 1000, 700)
CENTER_RGB = (10, 200, 120)
TITLE = "launcher-wine-test"
CAPTION = "测试游戏"
CLOSE_MESSAGE = "确定要退出吗？"
BUTTONS = {2: ((250, 200, 0), (0, 0, 0), 60, 30), 3: ((0, 220, 220), (0, 0, 0), 30, 30),
           4: ((220, 0, 220), (0, 0, 0), 30, 30)}
ID_OK, ID_CANCEL = 1, 2


def close_to(actual, expected, tolerance=4):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def read(path):
    with open(path) as text:
        return text.read()


class WineLauncher(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = VirtualDisplay(compositor=True)
        cls.display.start()

    @classmethod
    def tearDownClass(cls):
        cls.display.stop()

    def setUp(self):
        self.work = tempfile.TemporaryDirectory(prefix="launcher-wine-")
        self.backdrop_log = os.path.join(self.work.name, "backdrop.log")
        self.backdrop = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "..", "..", "support", "x_backdrop.py"), "%02x%02x%02x" % BACKDROP_RGB,
             self.backdrop_log, ",".join(str(v) for v in WORKAREA)], env=self.display.environment())
        wait_until(lambda: os.path.exists(self.backdrop_log) and "ready" in read(self.backdrop_log), WAIT,
                   "the backdrop")
        self.env = self.display.environment(LAUNCHER_WINEPREFIX=ARGS.wine_prefix, WINEDEBUG="-all")
        self.product = os.path.join(self.work.name, "Launcher.exe")
        links = [{"type": 4, "url": "http://127.0.0.1:9/", "x": 20, "y": 20, "width": 300, "height": 200},
                 {"type": 1, "url": "http://127.0.0.1:9/", "x": 340, "y": 20},
                 {"type": 2, "x": 420, "y": 20}, {"type": 3, "x": 470, "y": 20}]
        test_product.write(ARGS.program, self.product,
                           {"title": TITLE, "initname": CAPTION, "closeMsg": CLOSE_MESSAGE, "gameheader": "client://x|",
                            "loginCenterColor": test_product.colorref(CENTER_RGB)}, links, BUTTONS)
        self.log = open(os.path.join(self.work.name, "wine.log"), "wb")
        self.program = subprocess.Popen([ARGS.wine_run, self.product], cwd=self.work.name, env=self.env,
                                        stdout=self.log, stderr=self.log)

    def tearDown(self):
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        self.log.close()
        subprocess.run(["/usr/lib/wine/wineserver", "-k"], env=dict(os.environ, WINEPREFIX=ARGS.wine_prefix),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.backdrop.terminate()
        self.backdrop.wait()
        self.work.cleanup()

    def boxreader(self, *options, timeout=WAIT):
        command = [ARGS.wine_run, ARGS.boxreader, "--timeout", str(timeout), "--exe", windows_path(self.product),
                   *options, CAPTION]
        return subprocess.run(command, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=timeout + 60)

    def skin_window(self):
        def find():
            for window in self.display.find_windows("^%s$" % TITLE):
                try:
                    geometry = self.display.geometry(window)
                except subprocess.CalledProcessError:  # gone since the search
                    continue
                if geometry[2:] == test_product.SKIN_SIZE:
                    return window, geometry
            return None
        return wait_until(find, WAIT * 2, "the launcher window")

    def click(self, x, y):
        self.display.xdotool("mousemove", x, y)
        self.display.xdotool("click", "1")

    def test_the_launcher_under_wine(self):
        window, (left, top, width, height) = self.skin_window()
        # Centred as the template's caption and frame would frame the picture: a few pixels
        # up and left of the picture's own centre.
        centre = (WORKAREA[0] + (WORKAREA[2] - width) // 2, WORKAREA[1] + (WORKAREA[3] - height) // 2)
        self.assertTrue(0 <= centre[0] - left <= 8 and 0 <= centre[1] - top <= 20, ((left, top), centre))
        save = os.path.join(ARGS.shots, "wine-launcher.png") if ARGS.shots else None

        red, green, blue, alpha = test_product.HALF_RGBA
        blended = tuple(round(c * alpha / 255 + b * (255 - alpha) / 255) for c, b in zip((red, green, blue),
                                                                                          BACKDROP_RGB))
        # The html rectangle's colour, the skin, its band blended over the backdrop and the
        # buttons' pictures, all on one screen once the windows have been drawn.
        expected = [((100, 200), CENTER_RGB), ((500, 200), test_product.SKIN_RGB), ((300, 380), blended)]
        expected += [((x, 25), BUTTONS[number][0]) for x, number in ((345, 2), (425, 3), (475, 4))]
        seen = {}

        def looks_right():
            screen = self.display.screenshot(save)
            seen.update({at: screen.pixel(left + at[0], top + at[1]) for at, _ in expected})
            return all(close_to(seen[at], rgb) for at, rgb in expected)
        try:
            wait_until(looks_right, WAIT, "the launcher's pixels", interval=0.5)
        except AssertionError:
            self.fail("pixels seen %r, expected %r" % (seen, expected))

        # Enter and Escape on the launcher close nothing.
        self.click(left + 500, top + 300)
        for key in ("Return", "Escape"):
            self.display.xdotool("key", key)
        time.sleep(2)
        self.assertIsNone(self.program.poll(), "Enter or Escape ended the launcher")

        # Close: Cancel keeps it, OK ends the program.
        self.click(left + 475, top + 25)
        found = self.boxreader("--json")
        self.assertEqual(found.returncode, 0, found.stderr.decode("utf-8", "replace"))
        box = json.loads(found.stdout.decode("utf-8"))
        self.assertEqual(box["text"], CLOSE_MESSAGE)
        self.assertEqual([button["id"] for button in box["buttons"]], [ID_OK, ID_CANCEL])
        self.assertEqual(self.boxreader("--press", "cancel", timeout=10).returncode, 0)
        time.sleep(2)
        self.assertIsNone(self.program.poll(), "Cancel ended the launcher")
        self.click(left + 475, top + 25)
        self.assertEqual(self.boxreader("--press", "ok").returncode, 0)
        self.assertEqual(self.program.wait(WAIT), 0)

    def test_minimise_asks_the_window_system_to_minimise_the_launcher(self):
        window, (left, top, _, _) = self.skin_window()
        wait_until(lambda: close_to(self.display.screenshot().pixel(left + 425, top + 25), BUTTONS[3][0]), WAIT,
                   "the minimise button", interval=0.5)
        self.click(left + 425, top + 25)
        # Wine asks the window manager to minimise the window, or, where it manages the
        # window itself, takes it off the screen.
        def minimised():
            if "iconify" in read(self.backdrop_log):
                return True
            visible = self.display.run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % TITLE,
                                       check=False).split()
            return str(window) not in visible
        wait_until(minimised, WAIT, "the launcher minimised")


if __name__ == "__main__":
    ARGS, argv = gui_script.start("program", "boxreader", "wine_run", "wine_prefix", shots=True,
                                  display_kind=gui_script.OWN)
    unittest.main(argv=argv)
