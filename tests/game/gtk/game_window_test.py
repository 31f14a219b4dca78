#!/usr/bin/python3
"""The Linux program's game window as a player meets it, on products of the test's own
with the demo's skin: a private virtual display with a compositing manager and a backdrop
that publishes the work area and records requests to minimise, a page served from loopback
that reports its keys, field and notifications, clicks, drags and keys with xdotool,
screenshots probed at known pixels, and the confirmations and menus read through the
accessibility tree. Cases run a real tray (trayer) on the display, or a StatusNotifier
watcher and host on the test's session bus.

    game_window_test.py PROGRAM [--shots DIR]
"""
import os
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))

import display  # noqa: E402
from box_language import CANCEL, OK, chinese  # noqa: E402
import gui_script  # noqa: E402
import status_notifier_host as panel  # noqa: E402
import test_product  # noqa: E402
from raw_package import write_product  # noqa: E402,F401
from page_server import PageServer  # noqa: E402
from x_cursor import cursor_picture  # noqa: E402
from x_display import VirtualDisplay, wait_until  # noqa: E402

ARGS = None
WAIT = 30
BACKDROP_RGB = (0, 0, 255)
WORKAREA = (40, 30, 1000, 700)  # x, y, width, height
SCREEN = (1280, 800)
PAGE_RGB = (120, 30, 90)
# The demo skin: a 34-pixel caption strip, 6-pixel borders; caption buttons 30 x 24 at y 5,
# x counted from the right (close -32, maximise/restore -62, settings -152).
CAPTION = 34
BORDER = 6
MIN_SIZE = (700, 500)
# The first restored rectangle: the minimum size centred on the work area's size.
RESTORED = ((WORKAREA[2] - MIN_SIZE[0]) // 2, (WORKAREA[3] - MIN_SIZE[1]) // 2) + MIN_SIZE
STYLE = os.path.join(HERE, "..", "..", "..", "demo", "config", "style.png")
CLOSE_MSG = "确定要退出吗？"
# The cache confirmation's caption and text: the demo's values, which the test product keeps.
CLEAR_TITLE = "清除缓存"
CLEAR_MSG = "清除浏览器缓存可以解决游戏更新后画面异常、加载失败等问题。确定要清除吗？"
INITNAME = "测试游戏"
TIP = "测试游戏（单击显示）"
EXIT_ENTRY = "退出测试"
# The program's icon where it draws its own: a green badge with a white play mark.
ICON_BADGE_RGB = (0x1d, 0x7a, 0x3a)

PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; height: 100%; overflow: hidden; background: rgb(120, 30, 90); }
input { position: absolute; left: 300px; top: 10px; width: 200px; height: 24px; }
</style></head><body><input id="field"><script>
function report(q) { fetch('/report?' + q).catch(function(){}); }
function ClientCallJs(code, text) { report('notify=' + code + '&text=' + encodeURIComponent(text)); }
var field = document.getElementById('field');
field.addEventListener('input', function() { report('value=' + encodeURIComponent(field.value)); });
document.addEventListener('keydown', function(e) { report('key=' + encodeURIComponent(e.key)); });
window.addEventListener('load', function() { report('loaded=1'); });
</script></body></html>"""


def read(path):
    with open(path) as text:
        return text.read()


def close_to(actual, expected, tolerance=6):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


def style_pixel(x, y):
    out = subprocess.run(["/usr/bin/convert", STYLE, "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "rgb:-"],
                         stdout=subprocess.PIPE, check=True).stdout
    return tuple(out[:3])


def png_pixel(path, x, y):
    out = subprocess.run(["/usr/bin/convert", path, "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "rgb:-"],
                         stdout=subprocess.PIPE, check=True).stdout
    return tuple(out[:3])


def menu_items(pid):
    """The entries of the menus the process shows, read through the accessibility tree of
    its windows other than its main frame (whose page would take long to walk)."""
    from atspi_dialog import _application, _walk
    app = _application(pid)
    if app is None:
        return []
    items = []
    for index in range(app.childCount):
        window = app.getChildAtIndex(index)
        if window is None or window.getRoleName() == "frame":
            continue
        items += [node for node in _walk(window) if node.getRoleName() == "menu item"]
    return items


class GameWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = VirtualDisplay(compositor=True)
        cls.display.start()
        # The accessibility bus is found through the session bus, not through a property of
        # the display the test was started on, which other test runs may share.
        cls.outer_display = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = cls.display.name
        cls.work = tempfile.TemporaryDirectory()
        cls.backdrop_log = os.path.join(cls.work.name, "backdrop.log")
        cls.backdrop = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "..", "..", "support", "x_backdrop.py"), "%02x%02x%02x" % BACKDROP_RGB,
             cls.backdrop_log, ",".join(str(v) for v in WORKAREA)], env=cls.display.environment())
        wait_until(lambda: os.path.exists(cls.backdrop_log) and "ready" in read(cls.backdrop_log), WAIT, "the backdrop")
        cls.server = PageServer().__enter__()
        cls.server.pages["/game"] = PAGE
        cls.count = 0

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)
        cls.backdrop.terminate()
        cls.backdrop.wait()
        cls.display.stop()
        cls.work.cleanup()
        if cls.outer_display is not None:
            os.environ["DISPLAY"] = cls.outer_display

    def setUp(self):
        self.server.reset()
        self.processes = []
        self.pids = []

    def tearDown(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait()
        for pid in self.pids:
            try:
                os.kill(pid, 9)
            except OSError:
                pass

    def start(self, sections=None):
        GameWindow.count += 1
        self.title = "game-test-%d" % GameWindow.count
        values = {"title": self.title, "firstUrl": self.server.url("/game"), "initname": INITNAME,
                  "closeMsg": CLOSE_MSG, "minGameWidth": MIN_SIZE[0], "minGameHeight": MIN_SIZE[1],
                  "notityTitle": TIP, "notifyCloseTitle": EXIT_ENTRY, "version": "2.5"}
        directory = os.path.join(self.work.name, self.title)
        os.makedirs(directory)
        self.product = os.path.join(directory, "launcher")
        test_product.write(ARGS.program, self.product, values, [{"type": 1, "url": "", "x": 0, "y": 0}],
                           sections=sections)
        env = self.display.environment()
        env.update(display.gui_environment())
        env.pop("NO_AT_BRIDGE", None)  # menus and message boxes are read through the accessibility tree
        env = chinese(env)
        env["DISPLAY"] = self.display.name
        env["HOME"] = directory  # the desktop shortcut stays with the product
        self.backdrop_mark = len(read(self.backdrop_log))
        self.process = subprocess.Popen([self.product], cwd=directory, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.processes.append(self.process)
        self.window = wait_until(lambda: self.find_window(), WAIT, "the game window")
        self.server.wait_report(lambda r: r.get("loaded") == "1", WAIT, "the page loading")
        return self.process

    # What the display shows.
    def find_window(self, visible=True):
        args = ["search", "--onlyvisible", "--name", "^%s$" % self.title] if visible else \
            ["search", "--name", "^%s$" % self.title]
        for window in self.display.run("xdotool", *args, check=False).split():
            if self.display.geometry(int(window))[2] > 100:
                return int(window)
        return None

    def geometry(self):
        return self.display.geometry(self.window)

    def wait_geometry(self, expected, what):
        wait_until(lambda: self.geometry() == tuple(expected), WAIT, "%s (now %s)" % (what, self.geometry()))

    def shot(self, name):
        save = os.path.join(ARGS.shots, name + ".png") if ARGS.shots else None
        return self.display.screenshot(save)

    def click(self, x, y, button=1):
        self.display.xdotool("mousemove", x, y)
        time.sleep(0.1)
        self.display.xdotool("click", button)

    def drag(self, start, end, steps=8):
        self.display.xdotool("mousemove", *start)
        time.sleep(0.2)
        self.display.xdotool("mousedown", 1)
        for step in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * step // steps
            y = start[1] + (end[1] - start[1]) * step // steps
            self.display.xdotool("mousemove", x, y)
            time.sleep(0.05)
        time.sleep(0.2)
        self.display.xdotool("mouseup", 1)
        time.sleep(0.5)

    def cursor_at(self, x, y):
        self.display.xdotool("mousemove", x, y)
        time.sleep(0.3)
        self.display.xdotool("mousemove", x + 1, y)
        self.display.xdotool("mousemove", x, y)
        time.sleep(0.3)
        return cursor_picture(self.display.name)

    def key(self, name):
        # The window is given the keyboard, as a window manager would on activating it (the
        # pointer goes there too, which the keyboard follows without one).
        window = self.find_window()
        if window is not None:
            left, top, width, height = self.display.geometry(window)
            self.display.xdotool("mousemove", left + width // 2, top + height // 2)
            self.display.set_focus(window)
            time.sleep(0.2)
        self.display.xdotool("key", name)
        if window is not None:
            time.sleep(0.2)
            self.display.set_focus(None)

    def caption_button(self, offset):
        left, top, width, _ = self.geometry()
        maximized = self.geometry() == WORKAREA
        return left + width + offset - (0 if maximized else BORDER) + 15, top + 5 + 12

    def message_box(self):
        from atspi_dialog import find_message_box
        box = find_message_box(self.process.pid, INITNAME, WAIT)
        if box is None:
            self.shot("game-no-confirmation")
        self.assertIsNotNone(box, "the confirmation")
        return box

    def set_work_area(self, area):
        """Publishes another work area for this case (as a desktop without panels would);
        the class's own comes back after it."""
        def publish(values):
            self.display.run("xprop", "-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA",
                             ", ".join(str(v) for v in values))
        publish(area)
        self.addCleanup(publish, WORKAREA)

    def programs_running(self):
        """Pids of the processes running this case's product."""
        pids = []
        for entry in os.listdir("/proc"):
            try:
                if entry.isdigit() and os.readlink("/proc/%s/exe" % entry) == self.product:
                    pids.append(int(entry))
            except OSError:
                pass
        return sorted(pids)

    def title_windows(self):
        """Every window, shown or not, titled as this case's game window."""
        found = self.display.run("xdotool", "search", "--name", "^%s$" % self.title, check=False).split()
        return [int(window) for window in found if self.display.geometry(int(window))[2] > 100]

    def backdrop_iconified(self):
        # Only what this program asked: the X server gives a later program's window the
        # number an ended one's had.
        return "iconify %d" % self.window in read(self.backdrop_log)[self.backdrop_mark:]

    def start_tray(self, edge):
        tray = subprocess.Popen(["trayer", "--edge", edge, "--align", "right", "--widthtype", "pixel", "--width",
                                 "120", "--height", "30", "--transparent", "false"], env=self.display.environment(),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(tray)
        return tray

    def start_status_notifier_host(self, with_host=True):
        """A panel's StatusNotifier watcher (and host) on the test's session bus."""
        log = os.path.join(self.work.name, "panel-%d.log" % (GameWindow.count + 1))
        host = subprocess.Popen([sys.executable, os.path.join(HERE, "..", "..", "support", "status_notifier_host.py"), log] +
                                ([] if with_host else ["--no-host"]))
        self.processes.append(host)
        wait_until(lambda: os.path.exists(log) and "ready" in read(log), WAIT, "the StatusNotifier watcher")
        return log

    # The cases.
    def test_frame_states_keys_and_confirmations(self):
        # The boss-key record has no usable picture: no button, yet F12 still works.
        # F10 is bound to minimise, but comes as a system key that no binding sees.
        process = self.start(sections={"gamebutton5": {"image": 0}, "gamebutton4": {"shortCut": 10}})

        # Opening: maximised over the work area; the top strip over the full width, the page
        # right below it from the left edge.
        self.wait_geometry(WORKAREA, "the window over the work area")
        left, top, width, height = WORKAREA
        wait_until(lambda: close_to(self.shot("game-maximised").pixel(left + 2, top + CAPTION + 3), PAGE_RGB), WAIT,
                   "the page below the caption strip")
        screen = self.shot("game-maximised")
        strip = style_pixel(8 + 32, 17)
        for x in (left + 200, left + width // 2):
            self.assertTrue(close_to(screen.pixel(x, top + 17), strip, 30), (x, screen.pixel(x, top + 17), strip))
        self.assertFalse(close_to(screen.pixel(left + 2, top + CAPTION - 4), PAGE_RGB))

        # Typing reaches the page's field; Enter and Escape reach the page and close nothing.
        self.click(left + 360, top + CAPTION + 20)
        self.display.xdotool("type", "--delay", "60", "Abc 12")
        self.key("BackSpace")
        self.server.wait_report(lambda r: r.get("value") == "Abc 1", WAIT, "the typed text")
        for key, name in (("Return", "Enter"), ("Escape", "Escape")):
            self.key(key)
            self.server.wait_report(lambda r, name=name: r.get("key") == name, WAIT, key)
        # F-keys never reach the page, bound or not.
        self.key("F2")
        self.key("x")
        self.server.wait_report(lambda r: r.get("key") == "x", WAIT, "a key after F2")
        self.assertFalse(self.server.has_report(lambda r: r.get("key") == "F2"))
        self.assertIsNone(process.poll())

        # A right click in the page: notifications 2 and 3 with the screen point.
        self.click(left + 500, top + 300, button=3)
        point = "%d,%d" % (left + 500, top + 300)
        self.server.wait_report(lambda r: r.get("notify") == "2" and r.get("text") == point, WAIT, "notification 2")
        self.server.wait_report(lambda r: r.get("notify") == "3" and r.get("text") == point, WAIT, "notification 3")
        time.sleep(1)
        self.assertEqual(menu_items(process.pid), [])

        # A caption button's tooltip.
        bx, by = self.caption_button(-32)
        self.display.xdotool("mousemove", bx - 4, by)
        time.sleep(0.2)
        self.display.xdotool("mousemove", bx, by)
        wait_until(lambda: self.display.find_windows("^关闭游戏$"), WAIT, "the close button's tooltip")

        # Maximised: no sizing arrows on the edges, and the caption strip does not drag.
        self.assertEqual(self.cursor_at(left + width // 2, top + height - 2), self.cursor_at(left + 300, top + 15))
        self.drag((left + 300, top + 15), (left + 340, top + 45))
        self.assertEqual(self.geometry(), WORKAREA)

        # Restore by a double-click on the caption strip: the first restore centres the
        # configured size; the eight frame pieces lie where they belong.
        self.display.xdotool("mousemove", left + 300, top + 15)
        self.display.xdotool("click", "--repeat", "2", "--delay", "80", "1")
        self.wait_geometry(RESTORED, "the first restored rectangle")
        rx, ry, rw, rh = RESTORED
        # The page inside the borders once the restored frame is drawn.
        screen = wait_until(lambda: (lambda shot: shot if close_to(shot.pixel(rx + BORDER + 2, ry + CAPTION + 3),
                                                                   PAGE_RGB) else None)(self.shot("game-restored")),
                            WAIT, "the restored frame drawn", interval=0.3)
        pieces = [  # screen point, skin point
            ((rx + 3, ry + 20), (0 + 3, 20)),                    # top-left corner
            ((rx + rw - 3, ry + 20), (74 + 3, 20)),              # top-right corner
            ((rx + 3, ry + rh - 3), (98 + 3, 3)),                # bottom-left corner
            ((rx + rw - 3, ry + rh - 3), (172 + 3, 3)),          # bottom-right corner
            ((rx + 2, ry + rh // 2), (82 + 2, 17)),              # left strip
            ((rx + rw - 2, ry + rh // 2), (90 + 4, 17)),         # right strip
            ((rx + rw // 2, ry + rh - 3), (106 + 32, 3)),        # bottom strip
            ((rx + rw - BORDER - 32 + 10, ry + 5 + 16), (10, 56)),  # the close button's picture
        ]
        for (sx, sy), (px, py) in pieces:
            self.assertTrue(close_to(screen.pixel(sx, sy), style_pixel(px, py), 40),
                            ((sx, sy), screen.pixel(sx, sy), style_pixel(px, py)))
        # The page inside the borders.
        self.assertTrue(close_to(screen.pixel(rx + BORDER + 2, ry + CAPTION + 3), PAGE_RGB))

        # Pointer shapes by hit code: one sizing arrow per direction, the arrow on the caption
        # strip.
        shapes = {name: self.cursor_at(*point) for name, point in (
            ("left", (rx + 2, ry + rh // 2)), ("right", (rx + rw - 2, ry + rh // 2)),
            ("bottom", (rx + rw // 2, ry + rh - 2)), ("bottom-right", (rx + rw - 2, ry + rh - 2)),
            ("top-left", (rx + 2, ry + 2)), ("bottom-left", (rx + 2, ry + rh - 2)),
            ("top-right", (rx + rw - 2, ry + 2)), ("caption", (rx + 300, ry + 15)))}
        self.assertEqual(shapes["left"], shapes["right"])
        self.assertEqual(shapes["top-left"], shapes["bottom-right"])
        self.assertEqual(shapes["bottom-left"], shapes["top-right"])
        distinct = [shapes[name] for name in ("caption", "left", "bottom", "top-left", "bottom-left")]
        self.assertEqual(len(set(distinct)), len(distinct), shapes)

        # Dragging by the caption strip moves the window; a drag from below it does not.
        self.drag((rx + 200, ry + 15), (rx + 240, ry + 45))
        self.wait_geometry((rx + 40, ry + 30, rw, rh), "the dragged window")
        rx, ry = rx + 40, ry + 30
        self.drag((rx + 200, ry + 100), (rx + 260, ry + 160))
        self.assertEqual(self.geometry(), (rx, ry, rw, rh))

        # Edge resizing: the right side outwards, then the left side inwards past the
        # minimum, which holds.
        self.drag((rx + rw - 2, ry + rh // 2), (rx + rw + 98, ry + rh // 2))
        wait_until(lambda: self.geometry()[2] == rw + 100, WAIT, "the wider window (%s)" % (self.geometry(),))
        self.drag((rx + 2, ry + rh // 2), (rx + 302, ry + rh // 2))
        wait_until(lambda: self.geometry()[2] == MIN_SIZE[0], WAIT, "the minimum width (%s)" % (self.geometry(),))
        rx, ry, rw, rh = self.geometry()

        # Maximise and restore buttons swap; restoring returns to the remembered rectangle.
        self.click(*self.caption_button(-62))
        self.wait_geometry(WORKAREA, "maximised by its button")
        self.click(*self.caption_button(-62))
        self.wait_geometry((rx, ry, rw, rh), "restored by its button")

        # Full screen (F11, the menu's key) covers the screen without buttons or logo, and
        # returns to the state it came from.
        self.key("F11")
        self.wait_geometry((0, 0) + SCREEN, "full screen")
        wait_until(lambda: close_to(self.shot("game-full-screen").pixel(SCREEN[0] - 20, 10), PAGE_RGB), WAIT,
                   "the page where the close button was")
        self.key("F11")
        self.wait_geometry((rx, ry, rw, rh), "back from full screen")
        self.click(*self.caption_button(-62))
        self.wait_geometry(WORKAREA, "maximised again")
        self.key("F11")
        self.wait_geometry((0, 0) + SCREEN, "full screen from maximised")
        self.key("F11")
        self.wait_geometry(WORKAREA, "maximised after full screen")

        # The settings menu under its button: the entries, the version after its title.
        self.click(*self.caption_button(-152))
        entries = wait_until(lambda: [n.name for n in menu_items(process.pid)], WAIT, "the settings menu")
        self.assertEqual(entries, ["全屏模式(F11)", "清除缓存(F7)", "重启客户端(F5)", "当前版本 v2.5"])
        self.shot("game-settings-menu")
        item = [n for n in menu_items(process.pid) if n.name == "全屏模式(F11)"][0]
        item.queryAction().doAction(0)
        self.wait_geometry((0, 0) + SCREEN, "full screen from the menu")
        self.key("F11")
        self.wait_geometry(WORKAREA, "maximised after the menu's full screen")

        # The menu's restart and cache entries ask first, as their keys do; Cancel keeps all.
        from atspi_dialog import find_message_box, wait_until_closed
        for entry, caption, text in (("重启客户端(F5)", INITNAME, CLOSE_MSG), ("清除缓存(F7)", CLEAR_TITLE, CLEAR_MSG)):
            self.click(*self.caption_button(-152))
            found = wait_until(lambda: [n for n in menu_items(process.pid) if n.name == entry], WAIT, "the menu")
            found[0].queryAction().doAction(0)
            box = find_message_box(process.pid, caption, WAIT)
            self.assertIsNotNone(box, "the confirmation of " + entry)
            self.assertEqual(box.text(), text)
            box.press(CANCEL)
            self.assertTrue(wait_until_closed(process.pid, caption, WAIT),
                            "the confirmation of %s stays" % entry)
            time.sleep(1)
            self.assertIsNone(process.poll(), "Cancel ended the program")
            self.assertEqual(self.programs_running(), [process.pid], "a copy started")
            self.assertEqual(self.geometry(), WORKAREA)

        self.key("F10")
        time.sleep(2)
        self.assertFalse(self.backdrop_iconified())

        # The boss key without a tray: the window is minimised (F12 bound by a record that
        # made no button).
        self.key("F12")
        wait_until(self.backdrop_iconified, WAIT, "the request to minimise")
        self.assertIsNone(process.poll(), "the program ended on minimising")
        self.assertIsNotNone(self.find_window(visible=False), "the window gone")

        # Close: Cancel leaves everything as it was; OK ends the program.
        self.click(*self.caption_button(-32))
        box = self.message_box()
        self.assertEqual(box.text(), CLOSE_MSG)
        self.assertEqual(box.buttons(), [OK, CANCEL])
        self.shot("game-close-confirmation")
        box.press(CANCEL)
        time.sleep(1)
        self.assertIsNone(process.poll())
        self.assertEqual(self.geometry(), WORKAREA)
        self.click(*self.caption_button(-32))
        self.message_box().press(OK)
        self.assertEqual(process.wait(timeout=WAIT), 0)

    def test_full_screen_on_a_desktop_without_panels(self):
        # The work area is the whole screen: entering and leaving full screen from the
        # maximised state changes no window size, yet the page must give the caption strip
        # and the buttons back, and take them again.
        self.set_work_area((0, 0) + SCREEN)
        process = self.start()
        whole = (0, 0) + SCREEN
        self.wait_geometry(whole, "the window over the whole screen")
        strip = style_pixel(8 + 32, 17)
        close_picture = style_pixel(10, 56)

        def caption_shown():
            screen = self.shot("game-no-panels")
            return close_to(screen.pixel(200, 17), strip, 30) and \
                close_to(screen.pixel(SCREEN[0] - 32 + 10, 5 + 16), close_picture, 40) and \
                close_to(screen.pixel(2, CAPTION + 3), PAGE_RGB)

        def page_over_caption():
            screen = self.shot("game-no-panels-full-screen")
            return close_to(screen.pixel(200, 17), PAGE_RGB) and close_to(screen.pixel(SCREEN[0] - 20, 10), PAGE_RGB)

        wait_until(caption_shown, WAIT, "the caption strip and its buttons")
        for round_trip in range(2):
            self.key("F11")
            wait_until(page_over_caption, WAIT, "the page over the whole screen (%d)" % round_trip)
            self.key("F11")
            wait_until(caption_shown, WAIT, "the caption strip and its buttons back (%d)" % round_trip)
        self.assertEqual(self.geometry(), whole)
        self.assertIsNone(process.poll())

    def test_a_missing_logo_ends_set_up_with_its_message(self):
        GameWindow.count += 1
        self.title = "game-test-%d" % GameWindow.count
        directory = os.path.join(self.work.name, self.title)
        os.makedirs(directory)
        product = os.path.join(directory, "launcher")
        values = {"title": self.title, "firstUrl": self.server.url("/game"), "initname": INITNAME,
                  "closeMsg": CLOSE_MSG}
        entries = test_product.entries(values, [{"type": 1, "url": "", "x": 0, "y": 0}])
        del entries["config/logo.png"]
        write_product(ARGS.program, product, entries)
        os.chmod(product, 0o755)
        env = self.display.environment()
        env.update(display.gui_environment())
        env.pop("NO_AT_BRIDGE", None)  # menus and message boxes are read through the accessibility tree
        env = chinese(env)
        env["DISPLAY"] = self.display.name
        env["HOME"] = directory  # the desktop shortcut stays with the product
        self.process = subprocess.Popen([product], cwd=directory, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.processes.append(self.process)
        from atspi_dialog import find_message_box
        box = find_message_box(self.process.pid, "启动失败", WAIT)
        self.assertIsNotNone(box, "the picture message")
        self.assertEqual(box.text(), "读取图片失败")
        box.press(OK)
        # What was made before stays: the window over the work area with the page, but set-up
        # stopped before the function keys were bound and before the initial maximise.
        self.window = wait_until(lambda: self.find_window(), WAIT, "the game window")
        self.wait_geometry(WORKAREA, "the window over the work area")
        self.server.wait_report(lambda r: r.get("loaded") == "1", WAIT, "the page loading")
        self.key("F11")
        time.sleep(2)
        self.assertEqual(self.geometry(), WORKAREA)
        self.assertIsNone(self.process.poll())

    def test_restart_starts_a_new_copy(self):
        from atspi_dialog import wait_until_closed
        process = self.start()
        self.key("F5")
        box = self.message_box()
        self.assertEqual(box.text(), CLOSE_MSG)
        requests = len(self.server.requests)
        box.press(CANCEL)
        # Cancel keeps all: the box goes, and for a while no copy starts, no page loads
        # again and no other window shows.
        self.assertTrue(wait_until_closed(process.pid, INITNAME, WAIT), "the confirmation stays")
        time.sleep(3)
        self.assertIsNone(process.poll())
        self.assertEqual(self.programs_running(), [process.pid], "a copy started")
        self.assertNotIn("/game", self.server.requests[requests:])
        self.assertEqual(self.title_windows(), [self.window])
        self.server.reset()
        self.key("F5")
        self.message_box().press(OK)
        self.assertEqual(process.wait(timeout=WAIT), 0)
        # The new copy opens its own game window on the page.
        self.server.wait_report(lambda r: r.get("loaded") == "1", WAIT, "the new copy's page")
        window = wait_until(lambda: self.find_window(), WAIT, "the new copy's window")
        pid = int(self.display.run("xdotool", "getwindowpid", str(window)).strip())
        self.pids.append(pid)
        self.assertNotEqual(pid, process.pid)

    def test_boss_key_with_a_tray(self):
        self.start_tray("bottom")
        process = self.start()
        self.key("F12")
        wait_until(lambda: self.find_window() is None, WAIT, "the window hidden")
        self.assertFalse(self.backdrop_iconified())
        icon = wait_until(lambda: self.display.find_windows("^%s$" % TIP), WAIT, "the tray icon with its tip")[0]
        ix, iy, iw, ih = self.display.geometry(icon)
        self.shot("game-in-tray")
        # Pressing the left button on the icon does nothing; its release brings the window
        # back, and the icon stays.
        self.display.xdotool("mousemove", ix + iw // 2, iy + ih // 2)
        time.sleep(0.1)
        self.display.xdotool("mousedown", 1)
        time.sleep(1.5)
        self.assertIsNone(self.find_window(), "shown on the press")
        self.display.xdotool("mouseup", 1)
        wait_until(lambda: self.find_window(), WAIT, "the window shown again")
        self.assertTrue(self.display.find_windows("^%s$" % TIP))
        # Hidden again; the icon's menu comes on the right button's release and offers the
        # exit entry, which asks the confirmation; Cancel leaves the window hidden with its
        # icon, which still brings it back.
        self.key("F12")
        wait_until(lambda: self.find_window() is None, WAIT, "the window hidden again")
        self.display.xdotool("mousemove", ix + iw // 2, iy + ih // 2)
        time.sleep(0.1)
        self.display.xdotool("mousedown", 3)
        time.sleep(1.5)
        self.assertEqual(menu_items(process.pid), [], "the menu on the press")
        self.display.xdotool("mouseup", 3)
        entries = wait_until(lambda: menu_items(process.pid), WAIT, "the icon's menu")
        self.assertEqual([n.name for n in entries], [EXIT_ENTRY])
        entries[0].queryAction().doAction(0)
        box = self.message_box()
        box.press(CANCEL)
        time.sleep(1)
        self.assertIsNone(self.find_window())
        self.click(ix + iw // 2, iy + ih // 2)
        wait_until(lambda: self.find_window(), WAIT, "the window back after the cancelled exit")
        self.click(*self.caption_button(-32))
        self.message_box().press(OK)
        self.assertEqual(process.wait(timeout=WAIT), 0)
        # The icon goes with the window.
        wait_until(lambda: not self.display.find_windows("^%s$" % TIP), WAIT, "the icon removed")


    def test_minimise_and_boss_key_buttons(self):
        # With a tray: the minimise button asks the window manager to minimise and the
        # program goes on; the boss-key button hides the window to the tray instead.
        self.start_tray("bottom")
        process = self.start()
        self.wait_geometry(WORKAREA, "the window over the work area")
        self.click(*self.caption_button(-92))
        wait_until(self.backdrop_iconified, WAIT, "the request to minimise")
        self.assertIsNone(process.poll(), "the program ended on minimising")
        self.assertIsNotNone(self.find_window(visible=False), "the window gone")
        requests = read(self.backdrop_log)[self.backdrop_mark:].count("iconify %d" % self.window)
        self.click(*self.caption_button(-122))
        wait_until(lambda: self.find_window() is None, WAIT, "the window hidden")
        wait_until(lambda: self.display.find_windows("^%s$" % TIP), WAIT, "the tray icon with its tip")
        self.assertEqual(read(self.backdrop_log)[self.backdrop_mark:].count("iconify %d" % self.window), requests)
        self.assertIsNone(process.poll(), "the program ended on hiding")

    def test_tray_menu_opens_fully_on_screen(self):
        # A tray at the bottom edge (the menu opens above the icon) and at the top edge
        # (below it): every entry lies on the screen, on the side of the icon away from the
        # edge.
        import pyatspi
        for edge, area in [("bottom", (0, 0, SCREEN[0], SCREEN[1] - 30)), ("top", (0, 30, SCREEN[0], SCREEN[1] - 30))]:
            with self.subTest(edge=edge):
                # The work area leaves the tray's panel out, as a desktop's does.
                self.set_work_area(area)
                self.start_tray(edge)
                process = self.start()
                try:
                    self.key("F12")
                    icon = wait_until(lambda: self.display.find_windows("^%s$" % TIP), WAIT, "the tray icon")[0]
                    ix, iy, iw, ih = self.display.geometry(icon)
                    self.click(ix + iw // 2, iy + ih // 2, button=3)
                    entries = wait_until(lambda: menu_items(process.pid), WAIT, "the icon's menu")
                    extents = wait_until(lambda: [e for e in [entries[0].queryComponent().getExtents(
                        pyatspi.DESKTOP_COORDS)] if e.height > 0], WAIT, "the menu placed")[0]
                    self.shot("game-tray-menu-%s" % edge)
                    x, y, width, height = extents.x, extents.y, extents.width, extents.height
                    self.assertTrue(0 <= x and x + width <= SCREEN[0] and 0 <= y and y + height <= SCREEN[1],
                                    "entry at %s outside the screen" % ((x, y, width, height),))
                    if edge == "bottom":
                        self.assertLessEqual(y + height, iy)
                    else:
                        self.assertGreaterEqual(y, iy + ih)
                    self.display.xdotool("key", "Escape")
                finally:
                    for started in self.processes:
                        if started.poll() is None:
                            started.kill()
                            started.wait()

    def test_boss_key_with_a_status_notifier_host(self):
        # No X11 system tray, but a panel with a StatusNotifier host: the boss key hides the
        # window and the program's item registers with the panel's watcher.
        panel_log = self.start_status_notifier_host()
        process = self.start()
        self.key("F12")
        wait_until(lambda: self.find_window() is None, WAIT, "the window hidden")
        self.assertFalse(self.backdrop_iconified())
        item = wait_until(panel.registered_items, WAIT, "the item registered")[0]
        properties = panel.item_properties(item)
        self.assertEqual(properties["Title"], self.title)
        self.assertEqual(properties["Status"], "Active")
        # The icon is the program's own, as a file in the item's icon theme path.
        icon = os.path.join(properties["IconThemePath"], properties["IconName"] + ".png")
        self.assertTrue(os.path.isfile(icon), icon)
        self.assertTrue(close_to(png_pixel(icon, 8, 24), ICON_BADGE_RGB))
        # The menu: an entry that shows the window, named by the tip, then the exit entry.
        entries = panel.menu_entries(item)
        self.assertEqual([(label, kind) for _, label, kind in entries],
                         [(TIP, "standard"), ("", "separator"), (EXIT_ENTRY, "standard")])
        show_entry, exit_entry = entries[0][0], entries[2][0]

        # A left click: the panel calls Activate; where the item does not take it, the panel
        # opens the menu instead, whose first entry shows the window.
        if panel.activate(item) is not None:
            panel.click(item, show_entry)
        wait_until(lambda: self.find_window(), WAIT, "the window shown by a left click on the item")
        # A middle click (SecondaryActivate) shows it too; the item stays registered once.
        self.key("F12")
        wait_until(lambda: self.find_window() is None, WAIT, "the window hidden again")
        self.assertIsNone(panel.activate(item, "SecondaryActivate"))
        wait_until(lambda: self.find_window(), WAIT, "the window shown by a middle click on the item")
        self.assertEqual(panel.registered_items(), [item])

        # The exit entry asks the confirmation; Cancel leaves the window hidden with its item,
        # whose show entry still brings it back; OK ends the program and its item.
        self.key("F12")
        wait_until(lambda: self.find_window() is None, WAIT, "the window hidden for the exit entry")
        panel.click(item, exit_entry)
        self.message_box().press(CANCEL)
        time.sleep(1)
        self.assertIsNone(self.find_window())
        self.assertIsNone(process.poll())
        panel.click(item, show_entry)
        wait_until(lambda: self.find_window(), WAIT, "the window back after the cancelled exit")
        self.key("F12")
        wait_until(lambda: self.find_window() is None, WAIT, "the window hidden before exiting")
        panel.click(item, exit_entry)
        box = self.message_box()
        self.assertEqual(box.text(), CLOSE_MSG)
        box.press(OK)
        self.assertEqual(process.wait(timeout=WAIT), 0)
        wait_until(lambda: not panel.registered_items(), WAIT, "the item gone")
        self.assertIn("gone %s" % item, read(panel_log))

    def test_boss_key_without_a_notification_area(self):
        # Neither a system tray nor a StatusNotifier host (no watcher at all, or a watcher
        # that no host has joined): the boss key minimises, so the window is never lost.
        for watcher in [False, True]:
            with self.subTest(watcher=watcher):
                if watcher:
                    self.start_status_notifier_host(with_host=False)
                process = self.start()
                self.key("F12")
                wait_until(self.backdrop_iconified, WAIT, "the request to minimise")
                self.assertIsNotNone(self.find_window(visible=False), "the window gone")
                self.assertIsNone(process.poll())
                self.assertEqual(panel.registered_items(), [])
                process.kill()
                process.wait()
                for other in self.processes:
                    if other.poll() is None:
                        other.kill()
                        other.wait()


if __name__ == "__main__":
    ARGS, argv = gui_script.start("program", shots=True, display_kind=gui_script.OWN, session_bus=True)
    unittest.main(argv=argv, verbosity=2)
