#!/usr/bin/python3
"""The Windows program's game window under Wine, on a product of the test's own with the
demo's skin and a backdrop that publishes the work area: set-up over the work area, the
frame painted from the skin sheet, restoring and maximising (caption double-click and
buttons), dragging by the caption strip, hit-testing with its pointer shapes (as the X
server shows them) and edge resizing down to the minimum, full screen, function keys, the
settings menu, the close and restart confirmations (read with boxreader) and the
notification icon in Wine's own system tray, and the browser cache cleared from the settings
menu's key after its confirmation (entries put into the prefix's URL cache beforehand). Wine
has no page engine here: the page area stays blank, and what reaches the page is tested on
the Linux build.

    game_window_test.py LAUNCHER_EXE BOXREADER_EXE WINE_RUN WINE_PREFIX --urlcache URLCACHE_EXE
                        [--shots DIR]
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
from x_cursor import cursor_picture  # noqa: E402
from x_display import VirtualDisplay, wait_until  # noqa: E402

ARGS = None
WAIT = 60
BACKDROP_RGB = (0, 0, 255)
WORKAREA = (40, 30, 1000, 700)
SCREEN = (1280, 800)
TITLE = "game-wine-test"
CAPTION = "测试游戏"
CLOSE_MESSAGE = "确定要退出吗？"
CLEAR_TITLE = "清除缓存测试"
CLEAR_MESSAGE = "确定清除浏览器缓存吗？"
CACHED = ["http://cache.test/game/main.js", "http://cache.test/game/art.png"]
MIN_SIZE = (700, 500)
# The first restored rectangle: the minimum size centred on the work area's size.
RESTORED = ((WORKAREA[2] - MIN_SIZE[0]) // 2, (WORKAREA[3] - MIN_SIZE[1]) // 2) + MIN_SIZE
BORDER = 6
STYLE = os.path.join(HERE, "..", "..", "..", "demo", "config", "style.png")
ID_OK, ID_CANCEL = 1, 2


def close_to(actual, expected, tolerance=6):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def read(path):
    with open(path) as text:
        return text.read()


def style_pixel(x, y):
    out = subprocess.run(["/usr/bin/convert", STYLE, "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "rgb:-"],
                         stdout=subprocess.PIPE, check=True).stdout
    return tuple(out[:3])


class WineGameWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = VirtualDisplay(compositor=True)
        cls.display.start()

    @classmethod
    def tearDownClass(cls):
        cls.display.stop()

    def setUp(self):
        self.work = tempfile.TemporaryDirectory(prefix="game-wine-")
        self.program = None
        self.backdrop = None

    def start(self, work_area=WORKAREA):
        """The backdrop publishing `work_area`, and the program on the test's product."""
        self.backdrop_log = os.path.join(self.work.name, "backdrop.log")
        self.backdrop = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "..", "..", "support", "x_backdrop.py"), "%02x%02x%02x" % BACKDROP_RGB,
             self.backdrop_log, ",".join(str(v) for v in work_area)], env=self.display.environment())
        wait_until(lambda: os.path.exists(self.backdrop_log) and "ready" in read(self.backdrop_log), WAIT,
                   "the backdrop")
        self.env = self.display.environment(LAUNCHER_WINEPREFIX=ARGS.wine_prefix, WINEDEBUG="-all")
        self.product = os.path.join(self.work.name, "Launcher.exe")
        test_product.write(ARGS.program, self.product,
                           {"title": TITLE, "initname": CAPTION, "closeMsg": CLOSE_MESSAGE,
                            "firstUrl": "http://127.0.0.1:9/game", "minGameWidth": MIN_SIZE[0],
                            "minGameHeight": MIN_SIZE[1], "notityTitle": "tip", "notifyCloseTitle": "exit",
                            "clearFlashTitle": CLEAR_TITLE, "clearFlashMsg": CLEAR_MESSAGE},
                           [{"type": 1, "url": "", "x": 0, "y": 0}])
        self.log = open(os.path.join(self.work.name, "wine.log"), "wb")
        self.program = subprocess.Popen([ARGS.wine_run, self.product], cwd=self.work.name, env=self.env,
                                        stdout=self.log, stderr=self.log)

    def tearDown(self):
        if self.program is not None:
            if self.program.poll() is None:
                self.program.kill()
                self.program.wait()
            self.log.close()
        subprocess.run(["/usr/lib/wine/wineserver", "-k"], env=dict(os.environ, WINEPREFIX=ARGS.wine_prefix),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if self.backdrop is not None:
            self.backdrop.terminate()
            self.backdrop.wait()
        self.work.cleanup()

    # Helpers.
    def wine(self, *command, timeout=WAIT):
        return subprocess.run([ARGS.wine_run, *command], env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=timeout + 60)

    def boxreader(self, *options, timeout=WAIT, caption=CAPTION):
        return self.wine(ARGS.boxreader, "--timeout", str(timeout), "--exe", windows_path(self.product), *options,
                         caption, timeout=timeout)

    def cached(self):
        found = self.wine(ARGS.urlcache, "count", *CACHED)
        self.assertEqual(found.returncode, 0, found.stderr.decode("utf-8", "replace"))
        return int(found.stdout)

    def cursor_at(self, x, y):
        self.display.xdotool("mousemove", x, y)
        time.sleep(0.5)
        self.display.xdotool("mousemove", x + 1, y)
        self.display.xdotool("mousemove", x, y)
        time.sleep(0.5)
        return cursor_picture(self.display.name)

    def game_window(self, visible=True):
        args = ["search", "--onlyvisible", "--name", "^%s$" % TITLE] if visible else ["search", "--name",
                                                                                      "^%s$" % TITLE]
        for window in self.display.run("xdotool", *args, check=False).split():
            try:
                if self.display.geometry(int(window))[2] > 100:
                    return int(window)
            except subprocess.CalledProcessError:
                continue
        return None

    def geometry(self):
        return self.display.geometry(self.window)

    def wait_geometry(self, expected, what):
        wait_until(lambda: self.geometry() == tuple(expected), WAIT, "%s (now %s)" % (what, self.geometry()))

    def shot(self, name):
        return self.display.screenshot(os.path.join(ARGS.shots, name + ".png") if ARGS.shots else None)

    def click(self, x, y, button=1):
        self.display.xdotool("mousemove", x, y)
        time.sleep(0.2)
        self.display.xdotool("click", button)

    def drag(self, start, end, steps=8):
        self.display.xdotool("mousemove", *start)
        time.sleep(0.3)
        self.display.xdotool("mousedown", 1)
        for step in range(1, steps + 1):
            self.display.xdotool("mousemove", start[0] + (end[0] - start[0]) * step // steps,
                                 start[1] + (end[1] - start[1]) * step // steps)
            time.sleep(0.1)
        time.sleep(0.3)
        self.display.xdotool("mouseup", 1)
        time.sleep(1)

    def key(self, name):
        left, top, width, height = self.geometry()
        self.display.xdotool("mousemove", left + width // 2, top + height // 2)
        time.sleep(0.2)
        self.display.xdotool("key", name)

    def caption_button(self, offset):
        left, top, width, _ = self.geometry()
        maximized = self.geometry() == WORKAREA
        return left + width + offset - (0 if maximized else BORDER) + 15, top + 5 + 12

    def tray_icon(self):
        windows = self.display.find_windows("^Wine System Tray$")
        return windows and self.display.geometry(windows[0])

    def box(self, caption=CAPTION):
        found = self.boxreader("--json", caption=caption)
        self.assertEqual(found.returncode, 0, found.stderr.decode("utf-8", "replace"))
        return json.loads(found.stdout.decode("utf-8"))

    def test_the_game_window_under_wine(self):
        self.start()
        self.window = wait_until(self.game_window, WAIT * 2, "the game window")
        self.wait_geometry(WORKAREA, "the window over the work area")
        left, top, width, _ = WORKAREA
        strip = style_pixel(40, 17)
        screen = wait_until(lambda: close_to(self.shot("wine-game-maximised").pixel(left + 200, top + 17), strip, 30)
                            and self.shot("wine-game-maximised"), WAIT, "the caption strip", interval=0.5)
        self.assertTrue(close_to(screen.pixel(left + width // 2, top + 17), strip, 30))
        # Maximised: client area everywhere, even on the bottom edge.
        arrow = self.cursor_at(left + 300, top + 15)
        self.assertEqual(self.cursor_at(left + width // 2, top + WORKAREA[3] - 2), arrow)

        # Restore by a double-click on the caption strip.
        self.display.xdotool("mousemove", left + 300, top + 15)
        self.display.xdotool("click", "--repeat", "2", "--delay", "80", "1")
        self.wait_geometry(RESTORED, "the first restored rectangle")
        rx, ry, rw, rh = RESTORED
        # Once the restored frame is drawn: its close button's picture where it belongs.
        close_picture = style_pixel(10, 56)
        wait_until(lambda: close_to(self.shot("wine-game-restored").pixel(rx + rw - BORDER - 32 + 10, ry + 5 + 16),
                                    close_picture, 40), WAIT, "the restored frame drawn", interval=0.5)
        screen = self.shot("wine-game-restored")
        for (sx, sy), (px, py) in (((rx + 3, ry + 20), (3, 20)), ((rx + rw - 3, ry + 20), (77, 20)),
                                   ((rx + 3, ry + rh - 3), (101, 3)), ((rx + rw - 3, ry + rh - 3), (175, 3)),
                                   ((rx + rw // 2, ry + rh - 3), (138, 3)),
                                   ((rx + rw - BORDER - 32 + 10, ry + 5 + 16), (10, 56))):  # the close button
            self.assertTrue(close_to(screen.pixel(sx, sy), style_pixel(px, py), 40),
                            ((sx, sy), screen.pixel(sx, sy), style_pixel(px, py)))

        # Pointer shapes by hit code: one sizing arrow per direction, the arrow elsewhere.
        shapes = {name: self.cursor_at(*point) for name, point in (
            ("left", (rx + 2, ry + rh // 2)), ("right", (rx + rw - 2, ry + rh // 2)),
            ("bottom", (rx + rw // 2, ry + rh - 2)), ("bottom-right", (rx + rw - 2, ry + rh - 2)),
            ("top-left", (rx + 2, ry + 2)), ("bottom-left", (rx + 2, ry + rh - 2)),
            ("top-right", (rx + rw - 2, ry + 2)), ("caption", (rx + 300, ry + 15)))}
        self.assertEqual(shapes["caption"], arrow)
        self.assertEqual(shapes["left"], shapes["right"])
        self.assertEqual(shapes["top-left"], shapes["bottom-right"])
        self.assertEqual(shapes["bottom-left"], shapes["top-right"])
        distinct = [shapes[name] for name in ("caption", "left", "bottom", "top-left", "bottom-left")]
        self.assertEqual(len(set(distinct)), len(distinct), shapes)

        # Dragging by the caption strip.
        self.drag((rx + 200, ry + 15), (rx + 240, ry + 45))
        self.wait_geometry((rx + 40, ry + 30, rw, rh), "the dragged window")
        rx, ry = rx + 40, ry + 30

        # Edge resizing: wider from the right side; the left side dragged inwards past the
        # minimum moves the right side out instead.
        self.drag((rx + rw - 2, ry + rh // 2), (rx + rw + 98, ry + rh // 2))
        wait_until(lambda: self.geometry()[2] == rw + 100, WAIT, "the wider window (%s)" % (self.geometry(),))
        self.drag((rx + 2, ry + rh // 2), (rx + 302, ry + rh // 2))
        wait_until(lambda: self.geometry()[2] >= MIN_SIZE[0] and self.geometry()[0] > rx, WAIT,
                   "the left side moved (%s)" % (self.geometry(),))
        self.assertEqual(self.geometry()[2], MIN_SIZE[0])
        rx, ry, rw, rh = self.geometry()

        # Maximise and restore buttons.
        self.click(*self.caption_button(-62))
        self.wait_geometry(WORKAREA, "maximised by its button")
        self.click(*self.caption_button(-62))
        self.wait_geometry((rx, ry, rw, rh), "restored by its button")

        # Full screen by its key, and back.
        self.key("F11")
        self.wait_geometry((0, 0) + SCREEN, "full screen")
        self.shot("wine-game-full-screen")
        self.key("F11")
        self.wait_geometry((rx, ry, rw, rh), "back from full screen")

        # The settings menu at its button: its first entry is full screen.
        bx, by = self.caption_button(-152)
        self.click(bx, by)
        time.sleep(2)
        self.shot("wine-game-settings-menu")
        # (Wine may drop the menu right-aligned to the point, as the system setting says.)
        self.display.xdotool("key", "Down")
        time.sleep(0.3)
        self.display.xdotool("key", "Return")
        self.wait_geometry((0, 0) + SCREEN, "full screen from the menu")
        self.key("F11")
        self.wait_geometry((rx, ry, rw, rh), "back from the menu's full screen")

        # The boss key: the icon in Wine's tray, the window hidden; a click brings it back.
        self.key("F12")
        wait_until(lambda: self.game_window() is None, WAIT, "the window hidden")
        tx, ty, _, th = wait_until(self.tray_icon, WAIT, "Wine's system tray")
        self.shot("wine-game-tray")
        self.click(tx + 9, ty + th // 2)
        wait_until(self.game_window, WAIT, "the window shown again")
        # Hidden again: the icon's menu asks the close confirmation; Cancel keeps the icon.
        self.key("F12")
        wait_until(lambda: self.game_window() is None, WAIT, "the window hidden again")
        self.click(tx + 9, ty + th // 2, button=3)
        time.sleep(2)
        self.click(tx + 9 + 20, ty + th // 2 + 11)
        box = self.box()
        self.assertEqual(box["text"], CLOSE_MESSAGE)
        self.assertEqual(self.boxreader("--press", "cancel", timeout=10).returncode, 0)
        time.sleep(2)
        self.assertIsNone(self.program.poll())
        self.click(tx + 9, ty + th // 2)
        wait_until(self.game_window, WAIT, "the window back after the cancelled exit")

        # Close: the confirmation, Cancel keeps the window, OK ends the program.
        self.click(*self.caption_button(-32))
        box = self.box()
        self.assertEqual(box["text"], CLOSE_MESSAGE)
        self.assertEqual([button["id"] for button in box["buttons"]], [ID_OK, ID_CANCEL])
        self.assertEqual(self.boxreader("--press", "cancel", timeout=10).returncode, 0)
        time.sleep(2)
        self.assertIsNone(self.program.poll())
        self.click(*self.caption_button(-32))
        self.assertEqual(self.boxreader("--press", "ok").returncode, 0)
        self.assertEqual(self.program.wait(WAIT), 0)

    def test_full_screen_on_a_desktop_without_panels(self):
        # The work area is the whole screen: full screen from the maximised state changes no
        # window size, yet leaving it must give the caption strip and its buttons back.
        whole = (0, 0) + SCREEN
        self.start(whole)
        self.window = wait_until(self.game_window, WAIT * 2, "the game window")
        self.wait_geometry(whole, "the window over the whole screen")
        strip = style_pixel(40, 17)
        close_picture = style_pixel(10, 56)

        def caption_shown():
            screen = self.shot("wine-game-no-panels")
            return close_to(screen.pixel(200, 17), strip, 30) and \
                close_to(screen.pixel(SCREEN[0] - 32 + 10, 5 + 16), close_picture, 40)

        def browser_over_caption():
            screen = self.shot("wine-game-no-panels-full-screen")
            return not close_to(screen.pixel(200, 17), strip, 30) and \
                not close_to(screen.pixel(SCREEN[0] - 32 + 10, 5 + 16), close_picture, 40)

        wait_until(caption_shown, WAIT, "the caption strip and its buttons", interval=0.5)
        for round_trip in range(2):
            self.key("F11")
            wait_until(browser_over_caption, WAIT, "the browser over the whole screen (%d)" % round_trip,
                       interval=0.5)
            self.key("F11")
            wait_until(caption_shown, WAIT, "the caption strip and its buttons back (%d)" % round_trip,
                       interval=0.5)
        self.assertEqual(self.geometry(), whole)
        self.assertIsNone(self.program.poll())

    def test_clearing_the_browser_cache(self):
        self.start()
        self.window = wait_until(self.game_window, WAIT * 2, "the game window")
        added = self.wine(ARGS.urlcache, "add", *CACHED)
        self.assertEqual(added.returncode, 0, added.stderr.decode("utf-8", "replace"))
        self.assertEqual(self.cached(), len(CACHED))
        # F7 runs the settings menu's clearing entry; Cancel keeps the cache.
        self.key("F7")
        box = self.box(CLEAR_TITLE)
        self.assertEqual(box["text"], CLEAR_MESSAGE)
        self.assertEqual([button["id"] for button in box["buttons"]], [ID_OK, ID_CANCEL])
        self.assertEqual(self.boxreader("--press", "cancel", caption=CLEAR_TITLE).returncode, 0)
        time.sleep(1)
        self.assertEqual(self.cached(), len(CACHED))
        self.key("F7")
        self.assertEqual(self.boxreader("--press", "ok", caption=CLEAR_TITLE).returncode, 0)
        wait_until(lambda: self.cached() == 0, WAIT, "the cache emptied")
        self.assertIsNone(self.program.poll())

    def test_cancel_on_the_restart_starts_no_copy(self):
        def copies():
            """Processes running this case's product, by the path on their command line."""
            found = []
            for entry in os.listdir("/proc"):
                try:
                    with open("/proc/%s/cmdline" % entry, "rb") as cmdline:
                        if entry.isdigit() and self.work.name.encode() in cmdline.read().replace(b"\\", b"/"):
                            found.append(int(entry))
                except OSError:
                    pass
            return found

        self.start()
        self.window = wait_until(self.game_window, WAIT * 2, "the game window")
        running = wait_until(copies, WAIT, "the program among the processes")
        # F5 asks first; Cancel (the box closed) keeps the one copy and its one window.
        self.key("F5")
        self.assertEqual(self.box()["text"], CLOSE_MESSAGE)
        self.assertEqual(self.boxreader("--press", "cancel", timeout=10).returncode, 0)
        time.sleep(3)
        self.assertIsNone(self.program.poll())
        self.assertEqual(sorted(copies()), sorted(running), "a copy started")
        windows = [w for w in self.display.run("xdotool", "search", "--name", "^%s$" % TITLE, check=False).split()
                   if self.display.geometry(int(w))[2] > 100]
        self.assertEqual(windows, [str(self.window)])
        # OK ends this program and starts a new copy, which the same look finds.
        self.key("F5")
        self.assertEqual(self.boxreader("--press", "ok").returncode, 0)
        self.assertEqual(self.program.wait(WAIT), 0)
        wait_until(lambda: set(copies()) - set(running), WAIT, "the new copy")


if __name__ == "__main__":
    ARGS, argv = gui_script.start("program", "boxreader", "wine_run", "wine_prefix", options=["--urlcache"],
                                  required=["--urlcache"], shots=True, display_kind=gui_script.OWN)
    unittest.main(argv=argv)
