#!/usr/bin/python3
"""The Linux program's launcher as a player meets it, on products of the test's own: a
private virtual display with a compositing manager and a coloured backdrop (which also
publishes the work area and records requests to minimise), pages served from loopback that
report what happens in them, clicks and keys with xdotool, screenshots probed at known
pixels, and the confirmation read through the accessibility tree.

    launcher_window_test.py PROGRAM [--shots DIR]
"""
import html
import json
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
import test_product  # noqa: E402
from page_server import PageServer  # noqa: E402
from x_display import VirtualDisplay, wait_until  # noqa: E402

ARGS = None
WAIT = 30
BACKDROP_RGB = (0, 0, 255)
WORKAREA = (40, 30, 1000, 700)
HEADER = "client://loadgame|"
# The header operators use for a page script's own navigation: one a script may assign.
SCRIPT_HEADER = "client:loadgame|"
HTML_AREA = (20, 20, 300, 200)  # x, y, width, height on the skin
LOGIN_RGB = (30, 110, 60)
CENTER_RGB = (10, 200, 120)
GAME_RGB = (120, 30, 90)


def page(background, start_href="#", auto_click_after=None, label="page", script_goes_to=None):
    """A page filling its area in one colour, with a text field and a start link, that
    reports its loading, its field's value and the keys it receives. It can click its link
    itself, or have its script go to an address, a while after loading."""
    auto = ""
    if auto_click_after is not None:
        auto = "setTimeout(function(){document.getElementById('start').click();}, %d);" % auto_click_after
    if script_goes_to is not None:
        auto = "setTimeout(function(){location.href = %s;}, 300);" % json.dumps(script_goes_to)
    return """<!DOCTYPE html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; height: 100%%; overflow: hidden; background: rgb%s; }
input { position: absolute; left: 10px; top: 10px; width: 200px; height: 24px; }
a { position: absolute; left: 10px; top: 60px; width: 120px; height: 30px; background: #fff; }
</style></head><body><input id="field"><a id="start" href="%s">start</a><script>
function report(q) { fetch('/report?from=%s&' + q).catch(function(){}); }
var field = document.getElementById('field');
field.addEventListener('input', function() { report('value=' + encodeURIComponent(field.value)); });
document.addEventListener('keydown', function(e) { report('key=' + encodeURIComponent(e.key)); });
window.addEventListener('load', function() {
  report('loaded=1&w=' + innerWidth + '&h=' + innerHeight + '&q=' + encodeURIComponent(location.search)); %s });
</script></body></html>""" % (str(background), start_href, label, auto)


def framed_page(background, start, script_start, frame, label):
    """A page in one colour with a start link (or, `script_start`, a start its script goes to
    when clicked) where page() has its link, and below it a frame showing `frame`."""
    if script_start:
        go = '<a id="start" href="#" onclick="%s">start</a>' % html.escape("location.href = %s; return false;"
                                                                           % json.dumps(start))
    else:
        go = '<a id="start" href="%s">start</a>' % html.escape(start)
    return """<!DOCTYPE html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; height: 100%%; overflow: hidden; background: rgb%s; }
a { position: absolute; left: 10px; top: 60px; width: 120px; height: 30px; background: #fff; }
iframe { position: absolute; left: 0; top: 110px; width: 300px; height: 90px; border: 0; }
</style></head><body>%s<iframe src="%s"></iframe><script>
window.addEventListener('load', function() { fetch('/report?from=%s&loaded=1').catch(function(){}); });
</script></body></html>""" % (str(background), go, html.escape(frame), label)


def frame_page(attempt, label):
    """A page of a frame that runs `attempt` (script) once loaded, then reports that it did."""
    return """<!DOCTYPE html><html><head><meta charset="utf-8"></head><body style="background: #888">
<a id="go" href="#">go</a><script>
window.addEventListener('load', function() {
  %s
  setTimeout(function() { fetch('/report?from=%s&tried=1').catch(function(){}); }, 300); });
</script></body></html>""" % (attempt, label)


def form_page(background, label="form"):
    """A page taller than its area, in one colour, with two text fields; it reports its
    loading, each field's value, the text each composition commits, and its scroll
    position."""
    return """<!DOCTYPE html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; background: rgb%s; }
body { height: 3000px; }
input { position: absolute; left: 10px; width: 200px; height: 24px; }
#first { top: 10px; } #second { top: 50px; }
</style></head><body><input id="first"><input id="second"><script>
function report(q) { fetch('/report?from=%s&' + q).catch(function(){}); }
['first', 'second'].forEach(function(id) {
  var field = document.getElementById(id);
  field.addEventListener('input', function() {
    report('field=' + id + '&value=' + encodeURIComponent(field.value)); });
  field.addEventListener('compositionend', function(e) {
    report('field=' + id + '&composed=' + encodeURIComponent(e.data)); });
});
window.addEventListener('scroll', function() { report('scroll=' + Math.round(scrollY)); });
window.addEventListener('load', function() {
  report('loaded=1'); });
</script></body></html>""" % (str(background), label)


def html_link(url, rect=HTML_AREA):
    x, y, width, height = rect
    return {"type": 4, "url": url, "x": x, "y": y, "width": width, "height": height}


def button_link(x, y, link_type, url=None):
    link = {"type": link_type, "x": x, "y": y, "width": 1, "height": 1}
    if url is not None:
        link["url"] = url
    return link


def read(path):
    with open(path) as text:
        return text.read()


def content_processes(pid):
    """The web content processes among the children of process `pid`."""
    count = 0
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                text = stat.read()
        except OSError:
            continue
        name, fields = text[text.index("(") + 1:text.rindex(")")], text[text.rindex(")") + 2:].split()
        if int(fields[1]) == pid and name.startswith("WebKitWebProces"):
            count += 1
    return count


def close_to(actual, expected, tolerance=4):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


class Launcher(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = VirtualDisplay(compositor=True)
        cls.display.start()
        # The accessibility bus is found through the session bus, not through a property of
        # the display the test was started on, which other test runs may share.
        cls.outer_display = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = cls.display.name
        cls.work = tempfile.TemporaryDirectory()
        log = os.path.join(cls.work.name, "backdrop.log")
        cls.backdrop_log = log
        cls.backdrop = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "..", "..", "support", "x_backdrop.py"), "%02x%02x%02x" % BACKDROP_RGB, log,
             ",".join(str(v) for v in WORKAREA)], env=cls.display.environment())
        wait_until(lambda: os.path.exists(log) and "ready" in read(log), WAIT, "the backdrop")
        cls.server = PageServer().__enter__()
        cls.server.pages["/game"] = page(GAME_RGB, label="game")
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

    def tearDown(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait()

    # The product and the program.
    def start(self, links, buttons=None, environment=None, **global_values):
        Launcher.count += 1
        title = "launcher-test-%d" % Launcher.count
        values = {"title": title, "gameheader": HEADER, "loginCenterColor": test_product.colorref(CENTER_RGB)}
        values.update(global_values)
        directory = os.path.join(self.work.name, title)
        os.makedirs(directory)
        product = os.path.join(directory, "launcher")
        test_product.write(ARGS.program, product, values, links, buttons)
        env = self.display.environment()
        env.update(display.gui_environment())
        env.pop("NO_AT_BRIDGE", None)  # message boxes are read through the accessibility tree
        env = chinese(env)
        env["DISPLAY"] = self.display.name
        # The program makes its desktop shortcut under HOME: the product's own directory.
        env["HOME"] = directory
        env.update(environment or {})
        process = subprocess.Popen([product], cwd=directory, env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.processes.append(process)
        return process, title

    def skin_window(self, title, visible=True):
        def find():
            args = ["search", "--onlyvisible", "--name", "^%s$" % title] if visible else ["search", "--name",
                                                                                           "^%s$" % title]
            out = self.display.run("xdotool", *args, check=False).split()
            for window in out:
                try:
                    geometry = self.display.geometry(int(window))
                except subprocess.CalledProcessError:  # gone since the search
                    continue
                if geometry[2:] == test_product.SKIN_SIZE:
                    return int(window), geometry
            return None
        return wait_until(find, WAIT, "the launcher window %s" % title)

    def skin_gone(self, title):
        out = self.display.run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % title, check=False).split()
        return all(self.display.geometry(int(w))[2:] != test_product.SKIN_SIZE for w in out)

    def shot(self, name):
        save = os.path.join(ARGS.shots, name + ".png") if ARGS.shots else None
        return self.display.screenshot(save)

    def click(self, x, y):
        self.display.xdotool("mousemove", x, y)
        self.display.xdotool("click", "1")

    def wait_pixel(self, x, y, rgb, what, name):
        def probe():
            return close_to(self.shot(name).pixel(x, y), rgb)
        wait_until(probe, WAIT, what, interval=0.3)

    # The tests.
    def test_a_player_uses_the_launcher(self):
        from atspi_dialog import find_message_box
        self.server.pages["/login"] = page(LOGIN_RGB, label="login")
        self.server.hold("/login")
        links = [html_link(self.server.url("/login")), button_link(340, 20, 1, "launchertest:unused"),
                 button_link(420, 20, 2), button_link(470, 20, 3)]
        buttons = {2: ((250, 200, 0), (0, 0, 0), 60, 30), 3: ((0, 220, 220), (0, 0, 0), 30, 30),
                   4: ((220, 0, 220), (0, 0, 0), 30, 30)}
        process, title = self.start(links, buttons, initname="测试游戏", closeMsg="确定要退出吗？")
        window, (left, top, width, height) = self.skin_window(title)

        # Centred on the work area.
        self.assertEqual((left, top), (WORKAREA[0] + (WORKAREA[2] - width) // 2,
                                       WORKAREA[1] + (WORKAREA[3] - height) // 2))
        # Before its page has come: the html rectangle in the background colour, the skin
        # and its half-transparent band blended over the backdrop, the buttons' pictures.
        area_x, area_y = left + HTML_AREA[0] + HTML_AREA[2] // 2, top + HTML_AREA[1] + HTML_AREA[3] - 10
        self.wait_pixel(area_x, area_y, CENTER_RGB, "the html rectangle's colour", "launcher-before-pages")
        screen = self.shot("launcher-before-pages")
        self.assertTrue(close_to(screen.pixel(left + 500, top + 200), test_product.SKIN_RGB))
        red, green, blue, alpha = test_product.HALF_RGBA
        blended = tuple(round(c * alpha / 255 + b * (255 - alpha) / 255) for c, b in zip((red, green, blue),
                                                                                          BACKDROP_RGB))
        self.assertTrue(close_to(screen.pixel(left + 300, top + 380), blended), screen.pixel(left + 300, top + 380))
        for x, rgb in ((345, (250, 200, 0)), (425, (0, 220, 220)), (475, (220, 0, 220))):
            self.assertTrue(close_to(screen.pixel(left + x, top + 25), rgb), (x, screen.pixel(left + x, top + 25)))

        # The page comes and is revealed.
        self.server.release("/login")
        self.server.wait_report(lambda r: r.get("loaded") == "1", WAIT, "the page loading")
        self.wait_pixel(area_x, area_y, LOGIN_RGB, "the page shown", "launcher-with-pages")

        # Typing into the page's field reaches the page; Enter and Escape close nothing.
        self.click(left + HTML_AREA[0] + 40, top + HTML_AREA[1] + 22)
        self.display.xdotool("type", "--delay", "50", "Abc 12")
        self.display.xdotool("key", "BackSpace")
        self.server.wait_report(lambda r: r.get("value") == "Abc 1", WAIT, "the typed text")
        for key in ("Return", "Escape"):
            self.display.xdotool("key", key)
            self.server.wait_report(lambda r, key=key: r.get("key") == {"Return": "Enter"}.get(key, key), WAIT, key)
        time.sleep(0.5)
        self.assertIsNone(process.poll(), "Enter or Escape ended the launcher")

        # Minimise asks the window system to minimise the launcher.
        self.click(left + 425, top + 25)
        wait_until(lambda: "iconify %d" % window in read(self.backdrop_log), WAIT, "a request to minimise")

        # Close: Cancel keeps the launcher, OK ends the program with no game window.
        self.click(left + 475, top + 25)
        box = find_message_box(process.pid, "测试游戏", WAIT)
        self.assertIsNotNone(box, "no confirmation")
        self.assertEqual(box.text(), "确定要退出吗？")
        self.assertEqual(box.buttons(), [OK, CANCEL])
        self.shot("launcher-close-confirmation")
        box.press(CANCEL)
        time.sleep(1)
        self.assertIsNone(process.poll())
        self.skin_window(title)
        self.click(left + 475, top + 25)
        box = find_message_box(process.pid, "测试游戏", WAIT)
        self.assertIsNotNone(box)
        box.press(OK)
        self.assertEqual(process.wait(WAIT), 0)
        self.assertFalse(any(r.startswith("/game") for r in self.server.requests))

    def test_close_confirmation_speaks_the_players_language(self):
        """The confirmation's buttons follow the player's locale, as GTK translates them."""
        from atspi_dialog import find_message_box
        self.server.pages["/plain"] = page(LOGIN_RGB, label="plain")
        links = [html_link(self.server.url("/plain")), button_link(470, 20, 3)]
        buttons = {2: ((0, 220, 220), (0, 0, 0), 30, 30)}
        # Only LANG speaks: every variable that would override it is empty.
        cases = [
            ("C", ["OK", "Cancel"]),
            ("zh_CN.UTF-8", ["确定(O)", "取消(C)"]),
        ]
        for lang, labels in cases:
            with self.subTest(lang):
                environment = {"LANG": lang, "LC_ALL": "", "LC_MESSAGES": "", "LANGUAGE": ""}
                process, title = self.start(links, buttons, environment, initname="语言 " + lang,
                                            closeMsg="确定要退出吗？")
                _, (left, top, _, _) = self.skin_window(title)
                self.click(left + 475, top + 25)
                box = find_message_box(process.pid, "语言 " + lang, WAIT)
                self.assertIsNotNone(box, "no confirmation")
                self.assertEqual(box.buttons(), labels)
                self.assertTrue(box.press(labels[0]))
                self.assertEqual(process.wait(WAIT), 0)

    def test_a_player_works_in_a_page(self):
        """Focus moves, the clipboard, text through the keymap and an input method, and the
        wheel, all in one launcher's page."""
        self.server.pages["/form"] = form_page(LOGIN_RGB)
        # GTK's own input-method context (Debian's GTK ships it built in): its compose mode,
        # Ctrl+Shift+U and a code point, commits text through preedit as an IME does.
        process, title = self.start([html_link(self.server.url("/form"))],
                                    environment={"GTK_IM_MODULE": "gtk-im-context-simple"})
        _, (left, top, _, _) = self.skin_window(title)
        self.server.wait_report(lambda r: r.get("loaded") == "1", WAIT, "the page")
        self.wait_pixel(left + 100, top + 200, LOGIN_RGB, "the page shown", "input-page")
        x, y = left + HTML_AREA[0], top + HTML_AREA[1]
        first, second = (x + 60, y + 22), (x + 60, y + 62)

        def value(field, text):
            return self.server.wait_report(lambda r: r.get("field") == field and r.get("value") == text, WAIT,
                                           "%r in the %s field" % (text, field))

        def replace_text(field, text):
            """Clicks into `field`, selects all its text and types `text` over it."""
            self.click(*field)
            self.display.xdotool("key", "ctrl+a")
            self.display.xdotool("type", "--delay", "50", text)

        with self.subTest("Tab and Shift+Tab move between the fields"):
            replace_text(first, "a")
            value("first", "a")
            self.display.xdotool("key", "Tab")
            self.display.xdotool("type", "b")
            value("second", "b")
            # A field reached with Tab has its text selected, as in any browser: End first.
            self.display.xdotool("key", "shift+Tab", "End")
            self.display.xdotool("type", "c")
            value("first", "ac")

        with self.subTest("copy and paste between the fields"):
            # Ctrl+A selects the whole field.
            replace_text(first, "whole text")
            value("first", "whole text")
            self.display.xdotool("key", "ctrl+a", "ctrl+c")
            replace_text(second, "x")
            self.display.xdotool("key", "ctrl+a", "ctrl+v")
            value("second", "whole text")
            # A double-click selects a word: "copy" of "copy words".
            replace_text(second, "copy words")
            value("second", "copy words")
            self.display.xdotool("mousemove", second[0] - 40, second[1])
            self.display.xdotool("click", "--repeat", "2", "--delay", "80", "1")
            self.display.xdotool("key", "ctrl+c")
            self.click(*first)
            self.display.xdotool("key", "ctrl+a", "ctrl+v")
            value("first", "copy")

        with self.subTest("Chinese text"):
            # Through the keymap: key symbols of the characters themselves.
            replace_text(first, "中文")
            value("first", "中文")
            # Through the input-method context: a composition (preedit, then commit) of 输.
            self.display.xdotool("key", "ctrl+shift+u")
            self.display.xdotool("type", "--delay", "50", "8f93")
            self.display.xdotool("key", "space")
            self.server.wait_report(lambda r: r.get("composed") == "输", WAIT, "the composition's text")
            value("first", "中文输")

        with self.subTest("the wheel scrolls the page, its scroll bars hidden"):
            self.assertFalse(self.server.has_report(lambda r: "scroll" in r))
            self.display.xdotool("mousemove", x + 150, y + 150)
            self.display.xdotool("click", "5")
            self.server.wait_report(lambda r: int(r.get("scroll", 0)) > 0, WAIT, "the page scrolled down")
            # The engine's scroll bars here are overlay ones, drawn over the page's right and
            # bottom edges while it scrolls: those edges show the page alone.
            screen = self.shot("input-page-scrolled")
            width, height = HTML_AREA[2], HTML_AREA[3]
            edges = [(dx, dy) for dx in range(width - 12, width) for dy in range(height)]
            edges += [(dx, dy) for dx in range(width) for dy in range(height - 12, height)]
            marked = [(d, screen.pixel(x + d[0], y + d[1])) for d in edges
                      if not close_to(screen.pixel(x + d[0], y + d[1]), LOGIN_RGB)]
            self.assertEqual(marked[:5], [])
        self.assertIsNone(process.poll())

    def test_the_start_link_opens_the_game_window(self):
        self.server.pages["/login"] = page(LOGIN_RGB, HEADER + self.server.url("/game?from=launcher"), label="login")
        process, title = self.start([html_link(self.server.url("/login"))])
        _, (left, top, _, _) = self.skin_window(title)
        self.server.wait_report(lambda r: r.get("from") == "login" and r.get("loaded") == "1", WAIT, "the login page")
        self.wait_pixel(left + 100, top + 200, LOGIN_RGB, "the page shown", "start-launcher")
        self.click(left + HTML_AREA[0] + 40, top + HTML_AREA[1] + 70)
        report = self.server.wait_report(lambda r: r.get("from") == "game" and int(r.get("w", 0)) > 600, WAIT,
                                         "the game page in the game window")
        self.assertEqual(report["q"], "?from=launcher")
        wait_until(lambda: self.skin_gone(title), WAIT, "the launcher to close")
        self.shot("start-game-window")
        self.assertIsNone(process.poll(), "the game window must stay open")

    def test_only_the_launchers_own_page_starts_the_game(self):
        """A frame of another site in the first page area leads itself to an address holding
        the header, in each way a page can write one, and starts nothing; the launcher's own
        page, in the same area, then still starts the game."""
        url = self.server.url
        game = url("/game?from=")
        # name, header, how the frame goes, whether the launcher's page starts by script, and
        # the report that says the frame went: its own a while after, or the page it went to.
        cases = [
            ("a link in the frame", HEADER,
             "var go = document.getElementById('go'); go.href = %s; go.click();" % json.dumps(HEADER + game + "frame"),
             False, None),
            ("the frame's script, a header without //", SCRIPT_HEADER,
             "location.href = %s;" % json.dumps(SCRIPT_HEADER + game + "frame"), True, None),
            ("the frame led to a page of its own site whose address holds the header", HEADER,
             "location.href = %s;" % json.dumps(url("/lure?" + HEADER, host="localhost")), False, "lure"),
        ]
        self.server.pages["/lure"] = page((200, 200, 200), label="lure")
        for number, (name, header, attempt, script_start, landed) in enumerate(cases):
            with self.subTest(name):
                self.server.reset()
                frame, top = "frame%d" % number, "top%d" % number
                self.server.pages["/" + frame] = frame_page(attempt, frame)
                self.server.pages["/" + top] = framed_page(LOGIN_RGB, header + game + "top", script_start,
                                                           url("/" + frame, host="localhost"), top)
                process, title = self.start([html_link(url("/" + top))], gameheader=header)
                _, (left, top_edge, _, _) = self.skin_window(title)
                # The frame's navigation is done (or, wrongly, a game window has opened).
                went = self.server.wait_report(lambda r: (r.get("from") == landed and r.get("loaded") == "1") or
                                               (r.get("from") == frame and r.get("tried") == "1") or
                                               r.get("from") == "game", WAIT, "the frame's navigation")
                self.assertNotEqual(went.get("from"), "game", "the frame's navigation started the game")
                self.assertLess(int(went.get("w", 0)), 600, "the frame's page opened in the game window")
                self.wait_pixel(left + 100, top_edge + HTML_AREA[1] + 40, LOGIN_RGB, "the page shown",
                                "framed-" + title)
                self.assertIsNotNone(self.skin_window(title), "the frame's navigation ended the launcher")
                self.click(left + HTML_AREA[0] + 40, top_edge + HTML_AREA[1] + 70)
                report = self.server.wait_report(lambda r: r.get("from") == "game" and int(r.get("w", 0)) > 600,
                                                 WAIT, "the game window")
                self.assertEqual(report["q"], "?from=top")
                wait_until(lambda: self.skin_gone(title), WAIT, "the launcher to close")
                self.assertFalse([r for r in self.server.requests if r.startswith("/game?from=frame")],
                                 self.server.requests)
                self.assertFalse(self.server.has_report(lambda r: r.get("from") == "lure" and
                                                        int(r.get("w", 0)) > 600))
                process.kill()
                process.wait()

    def test_html_areas_share_one_content_process(self):
        other_rgb = (90, 90, 90)
        other_area = (320, 120, 200, 150)
        self.server.pages["/news"] = page(LOGIN_RGB, label="news")
        self.server.pages["/events"] = page(other_rgb, label="events")
        process, title = self.start([html_link(self.server.url("/news")),
                                     html_link(self.server.url("/events"), other_area)])
        _, (left, top, _, _) = self.skin_window(title)
        for label in ("news", "events"):
            self.server.wait_report(lambda r, label=label: r.get("from") == label and r.get("loaded") == "1", WAIT,
                                    "the %s page" % label)
        # Both pages shown, each in its own area.
        self.wait_pixel(left + HTML_AREA[0] + 150, top + HTML_AREA[1] + 150, LOGIN_RGB, "the first page",
                        "two-areas")
        self.wait_pixel(left + other_area[0] + 100, top + other_area[1] + 120, other_rgb, "the second page",
                        "two-areas")
        self.assertEqual(content_processes(process.pid), 1)

    def test_edge_cases_of_links_and_game_start(self):
        """Each case: links (with their pages), pictures, and what the player sees."""
        from atspi_dialog import find_message_box
        url = self.server.url
        self.server.pages.update({
            "/a": page(LOGIN_RGB, HEADER, auto_click_after=300, label="a"),
            "/b": page(LOGIN_RGB, url("/game?x=" + HEADER + "y"), auto_click_after=300, label="b"),
            "/first": page(LOGIN_RGB, HEADER + url("/game?from=first"), auto_click_after=3000, label="first"),
            "/second": page((90, 90, 90), HEADER + url("/game?from=second"), auto_click_after=100, label="second"),
            "/plain": page(LOGIN_RGB, label="plain"),
            "/script": page(LOGIN_RGB, label="script", script_goes_to=SCRIPT_HEADER + url("/game?from=script")),
        })
        yellow, cyan = ((250, 200, 0), (0, 0, 0), 40, 30), ((0, 220, 220), (0, 0, 0), 40, 30)
        second_area = (320, 120, 200, 150)

        def header_alone(process, title):
            self.assertEqual(process.wait(WAIT), 0)
            self.assertFalse(any(r.startswith("/game") for r in self.server.requests))

        def game_opened_on(query):
            def check(process, title):
                report = self.server.wait_report(lambda r: r.get("from") == "game" and int(r.get("w", 0)) > 600,
                                                 WAIT, "the game window")
                self.assertEqual(report["q"], query)
                self.assertFalse(any(r.startswith("/game?from=second") for r in self.server.requests))
            return check

        def button_pictures(*expected):
            def check(process, title):
                _, (left, top, _, _) = self.skin_window(title)
                self.server.wait_report(lambda r: r.get("loaded") == "1", WAIT, "the page")
                self.wait_pixel(left + HTML_AREA[0] + 100, top + HTML_AREA[1] + 100, LOGIN_RGB, "the page shown",
                                "edge-" + title)
                screen = self.shot("edge-" + title)
                for (x, y), rgb in expected:
                    self.assertTrue(close_to(screen.pixel(left + x, top + y), rgb),
                                    ((x, y), screen.pixel(left + x, top + y), rgb))
            return check

        def after_message(text, then):
            def check(process, title):
                box = find_message_box(process.pid, "启动失败", WAIT)
                self.assertIsNotNone(box, "no message")
                self.assertEqual(box.text(), text)
                box.press(OK)
                then(process, title)
            return check

        built_until_link2 = button_pictures(((345, 25), yellow[0]), ((445, 25), test_product.SKIN_RGB))
        four_links = [html_link(url("/plain")), button_link(340, 20, 1), button_link(400, 80, 1),
                      button_link(440, 20, 1)]
        cases = [
            ("header alone", [html_link(url("/a"))], {}, header_alone),
            ("header not at the start", [html_link(url("/b"))], {}, game_opened_on("?x=" + HEADER + "y")),
            ("only the first html area starts the game",
             [html_link(url("/first")), html_link(url("/second"), second_area)], {}, game_opened_on("?from=first")),
            ("a page script goes to the header without //", [html_link(url("/script"))], {},
             game_opened_on("?from=script"), {"gameheader": SCRIPT_HEADER}),
            ("pictures numbered by link position", [html_link(url("/plain")), button_link(340, 20, 1)], {2: yellow},
             button_pictures(((345, 25), yellow[0]))),
            ("a link of an unknown type is skipped",
             [html_link(url("/plain")), button_link(340, 20, 7), button_link(440, 20, 1)], {2: yellow, 3: cyan},
             button_pictures(((345, 25), test_product.SKIN_RGB), ((445, 25), cyan[0]))),
            ("a missing picture stops the building", four_links, {2: yellow, 3: None, 4: cyan},
             after_message("读取图片失败", built_until_link2)),
            ("an undecodable picture stops the building silently", four_links,
             {2: yellow, 3: b"not a picture", 4: cyan}, built_until_link2),
        ]
        # A case may add [global] values of its product.
        for name, links, buttons, check, *values in cases:
            with self.subTest(name):
                self.server.reset()
                process, title = self.start(links, buttons, **(values[0] if values else {}))
                check(process, title)
                if process.poll() is None:
                    process.kill()
                    process.wait()

    def test_closed_by_the_window_manager(self):
        # The window manager's close ends the program at once, with no game window.
        self.server.pages["/login"] = page(LOGIN_RGB, HEADER + self.server.url("/game?from=launcher"), label="login")
        process, title = self.start([html_link(self.server.url("/login"))], initname="测试游戏",
                                    closeMsg="确定要退出吗？")
        window, (left, top, _, _) = self.skin_window(title)
        self.server.wait_report(lambda r: r.get("from") == "login" and r.get("loaded") == "1", WAIT, "the login page")
        self.wait_pixel(left + 100, top + 200, LOGIN_RGB, "the page shown", "closed-by-window-manager")
        display.request_close(window, self.display.name)
        self.assertEqual(process.wait(WAIT), 0)
        self.assertFalse(any(r.startswith("/game") for r in self.server.requests), self.server.requests)


if __name__ == "__main__":
    ARGS, argv = gui_script.start("program", shots=True, display_kind=gui_script.OWN, session_bus=True)
    unittest.main(argv=argv)
