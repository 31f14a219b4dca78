#!/usr/bin/python3
"""What the Linux program's game page offers a game, with the real engine under a private
virtual display: pages served from loopback report to the test what they could do (start
sound on their own, get WebGL 2, get the wheel with Ctrl held, show themselves full screen),
and the product's log tells which renderer the program found and the settings it chose for
it, with a software renderer forced, with no GL at all and with GTK's XIM input method.
A page typed into through either input method still fills the screen once the window goes
full screen. On a software renderer a page that draws WebGL into its document switches its
view to GL compositing and still shows its drawing; one whose WebGL is drawn in a frame,
and one that only draws a 2D canvas (after asking for a WebGL context to learn whether
there is one), keep their settings and show their drawing.

    game_page_test.py PROGRAM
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
from x_display import SCREEN, VirtualDisplay, wait_until  # noqa: E402

ARGS = None
WAIT = 40
TITLE = "game-page-test"
LINK = {"type": 1, "url": "", "x": 0, "y": 0}  # a product has at least one link record

# Sound with no click or key first: a Web Audio tone, and an <audio> element playing a
# short tone made in the page; each reports how it went.
SOUND_PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"></head><body><script>
function report(q) { fetch('/report?' + q).catch(function() {}); }
function wav() {
  var rate = 8000, samples = rate, bytes = new DataView(new ArrayBuffer(44 + samples));
  var text = function(at, s) { for (var i = 0; i < s.length; ++i) bytes.setUint8(at + i, s.charCodeAt(i)); };
  text(0, 'RIFF'); bytes.setUint32(4, 36 + samples, true); text(8, 'WAVEfmt ');
  bytes.setUint32(16, 16, true); bytes.setUint16(20, 1, true); bytes.setUint16(22, 1, true);
  bytes.setUint32(24, rate, true); bytes.setUint32(28, rate, true); bytes.setUint16(32, 1, true);
  bytes.setUint16(34, 8, true); text(36, 'data'); bytes.setUint32(40, samples, true);
  for (var i = 0; i < samples; ++i) bytes.setUint8(44 + i, 128 + Math.round(100 * Math.sin(i / 4)));
  return URL.createObjectURL(new Blob([bytes], {type: 'audio/wav'}));
}
window.addEventListener('load', function() {
  var context = new AudioContext();
  var tone = context.createOscillator();
  tone.connect(context.destination);
  tone.start();
  var audio = new Audio(wav());
  audio.loop = true;
  audio.play().then(function() { report('audio=playing'); },
                    function(e) { report('audio=' + encodeURIComponent(e.name)); });
  setTimeout(function() { report('context=' + context.state); }, 1500);
});
</script></body></html>"""

# What the page's engine offers a game, and what reaches it: the wheel (with Ctrl held or
# not, and the page's zoom meanwhile) and its full-screen state.
PROBE_PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; height: 100%; overflow: hidden; background: rgb(20, 120, 60); }
</style></head><body><script>
function report(q) { fetch('/report?' + q).catch(function() {}); }
window.addEventListener('wheel', function(e) {
  report('wheel=' + (e.ctrlKey ? 'ctrl' : 'plain') + '&width=' + window.innerWidth + '&ratio=' + window.devicePixelRatio);
}, {passive: true});
function reportFullScreen() {
  report('fullscreen=' + (document.fullscreenElement ? 'on' : 'off') + '&width=' + window.innerWidth +
         '&height=' + window.innerHeight);
}
// The window manager takes the window to full screen after the page has heard of it: the
// page also tells each size it gets, as a game redrawing on resize does.
document.addEventListener('fullscreenchange', reportFullScreen);
window.addEventListener('resize', function() { if (document.fullscreenElement) reportFullScreen(); });
document.addEventListener('keydown', function(e) {
  if (e.key == 'f') document.documentElement.requestFullscreen().catch(function(err) { report('refused=' + err.name); });
  if (e.key == 'g') document.exitFullscreen();
});
window.addEventListener('load', function() {
  var canvas = document.createElement('canvas');
  report('loaded=1&webgl2=' + (canvas.getContext('webgl2') ? 'yes' : 'no') + '&width=' + window.innerWidth +
         '&ratio=' + window.devicePixelRatio);
});
</script></body></html>"""

# A page with a text field to type into, in one colour to its edges.
TYPING_RGB = (230, 150, 20)
TYPING_PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; height: 100%%; overflow: hidden; background: rgb(%d, %d, %d); }
input { position: absolute; left: 20px; top: 20px; width: 200px; height: 24px; }
</style></head><body><input id="field"><script>
function report(q) { fetch('/report?' + q).catch(function() {}); }
var field = document.getElementById('field');
field.addEventListener('input', function() { report('value=' + encodeURIComponent(field.value)); });
window.addEventListener('load', function() { report('loaded=1'); });
</script></body></html>""" % TYPING_RGB

# A page that fills its viewport with one colour, drawn every frame into a canvas by
# WebGL (#webgl) or by a 2D context (#2d, after a WebGL context on a detached canvas, as a
# game library's feature test asks for one, and clears it); after 60 frames it reports
# what it drew and what it reads back.
DRAWING_PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; height: 100%; overflow: hidden; background: rgb(0, 0, 0); }
canvas { display: block; width: 100vw; height: 100vh; }
</style></head><body><canvas width="64" height="64"></canvas><script>
function report(q) { fetch('/report?' + q).catch(function() {}); }
var canvas = document.querySelector('canvas');
var kind = location.hash.substring(1), frames = 0, context;
if (kind == 'webgl') {
  context = canvas.getContext('webgl', {preserveDrawingBuffer: true});
} else {
  var probe = document.createElement('canvas').getContext('webgl');
  if (probe) probe.clear(probe.COLOR_BUFFER_BIT);
  context = canvas.getContext('2d');
}
function draw() {
  if (kind == 'webgl') {
    context.clearColor(200 / 255, 40 / 255, 160 / 255, 1);
    context.clear(context.COLOR_BUFFER_BIT);
  } else {
    context.fillStyle = 'rgb(200, 40, 160)';
    context.fillRect(0, 0, 64, 64);
  }
  if (++frames == 60) {
    var pixel = new Uint8Array(4);
    if (kind == 'webgl') context.readPixels(0, 0, 1, 1, context.RGBA, context.UNSIGNED_BYTE, pixel);
    else pixel = context.getImageData(0, 0, 1, 1).data;
    report('drawn=' + kind + '&pixel=' + Array.prototype.slice.call(pixel, 0, 3).join(','));
  }
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
</script></body></html>"""

# The same WebGL drawing in a frame of the page.
FRAMED_PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; height: 100%; overflow: hidden; }
iframe { border: 0; width: 100vw; height: 100vh; display: block; }
</style></head><body><iframe src="/drawing#webgl"></iframe></body></html>"""

DRAWN_RGB = (200, 40, 160)
SETTINGS_LINE = re.compile(r"^\S+ \S+ game page settings: (.*)$")
WEBGL_LINE = re.compile(r"^\S+ \S+ game page: (.*WebGL.*)$")
SWITCHED = "the page draws WebGL: GL compositing on"
KEPT = "a frame of the page draws WebGL: GL compositing stays off"
SOFTWARE = {"LIBGL_ALWAYS_SOFTWARE": "1", "GALLIUM_DRIVER": "llvmpipe"}
# GTK's own input method, and XIM (which the Chinese, Japanese, Korean and Thai locales get
# when no other input method is set up).
SIMPLE_INPUT = {"GTK_IM_MODULE": "gtk-im-context-simple"}
XIM_INPUT = {"GTK_IM_MODULE": "xim"}


def shows(pixel, rgb):
    """Whether a screen pixel shows the colour `rgb` (up to the compositor's rounding)."""
    return all(abs(a - b) <= 8 for a, b in zip(pixel, rgb))


class GamePage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = VirtualDisplay(compositor=False)
        cls.display.start()
        cls.work = tempfile.TemporaryDirectory()
        cls.server = PageServer().__enter__()
        cls.server.pages["/sound"] = SOUND_PAGE
        cls.server.pages["/probe"] = PROBE_PAGE
        cls.server.pages["/drawing"] = DRAWING_PAGE
        cls.server.pages["/framed"] = FRAMED_PAGE
        cls.server.pages["/typing"] = TYPING_PAGE
        cls.count = 0

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)
        cls.display.stop()
        cls.work.cleanup()

    def setUp(self):
        self.server.reset()
        self.process = None

    def tearDown(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def start(self, page, **environment):
        """The program on a product whose game page is `page`, in a home of its own."""
        GamePage.count += 1
        self.home = os.path.join(self.work.name, "home-%d" % GamePage.count)
        os.makedirs(self.home)
        product = os.path.join(self.home, "launcher")
        test_product.write(ARGS.program, product, {"title": TITLE, "firstUrl": self.server.url(page)}, [LINK])
        env = self.display.environment(NO_AT_BRIDGE="1", HOME=self.home)
        for key in ("XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "LIBGL_ALWAYS_SOFTWARE",
                    "GALLIUM_DRIVER", "__EGL_VENDOR_LIBRARY_FILENAMES"):
            env.pop(key, None)
        env.update(SIMPLE_INPUT)
        env.update(environment)
        self.process = subprocess.Popen([product], cwd=self.home, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        return self.process

    def report(self, key, what):
        return self.server.wait_report(lambda r: key in r, WAIT, what)

    def log_lines(self):
        try:
            with open(os.path.join(self.home, ".local", "state", "launcher", "launcher.log"), encoding="utf-8") as log:
                return log.read().splitlines()
        except FileNotFoundError:
            return []

    def settings_lines(self):
        return [m.group(1) for m in map(SETTINGS_LINE.match, self.log_lines()) if m]

    def webgl_lines(self):
        return [m.group(1) for m in map(WEBGL_LINE.match, self.log_lines()) if m]

    def game_window(self):
        for window in self.display.find_windows("^%s$" % TITLE):
            if self.display.geometry(window)[2] > 100:
                return window
        return None

    def test_sound_starts_without_a_click(self):
        self.start("/sound")
        self.assertEqual(self.report("audio", "the <audio> element's start")["audio"], "playing")
        self.assertEqual(self.report("context", "the audio context's state")["context"], "running")

    def test_settings_follow_the_renderer(self):
        cases = [
            ("software renderer forced", SOFTWARE,
             r'renderer "llvmpipe \(LLVM [^"]*\)", software; input method "gtk-im-context-simple"; GL compositing '
             r'once WebGL draws, 2D canvas acceleration off, WebGL on, sound without a click on, page full screen on, '
             r'back/forward page cache off'),
            ("software renderer and XIM", dict(SOFTWARE, **XIM_INPUT),
             r'renderer "llvmpipe \(LLVM [^"]*\)", software; input method "xim"; GL compositing always, 2D canvas '
             r'acceleration off, WebGL on, sound without a click on, page full screen on, back/forward page cache off'),
            # No EGL vendor library for the GL dispatcher: no GL at all. (WebKitGTK then shows
            # no page: only the program's choice is looked at.)
            ("no GL", {"__EGL_VENDOR_LIBRARY_FILENAMES": os.path.join(self.work.name, "no-such-vendor.json")},
             r'renderer none \(no GL\), software; input method "gtk-im-context-simple"; GL compositing once WebGL '
             r'draws, 2D canvas acceleration off, WebGL on, sound without a click on, page full screen on, '
             r'back/forward page cache off'),
        ]
        for name, environment, line in cases:
            with self.subTest(name):
                self.server.reset()
                self.start("/probe", **environment)
                lines = wait_until(lambda: self.settings_lines(), WAIT, "the settings in the product's log")
                self.assertEqual(len(lines), 1, lines)
                self.assertRegex(lines[0], "^" + line + "$")
                self.process.kill()
                self.process.wait()

    def test_typed_into_page_fills_the_screen_in_full_screen(self):
        # Typing through XIM once left a page drawn without compositing at its old size.
        for name, environment in (("GTK input method", SIMPLE_INPUT), ("XIM", XIM_INPUT)):
            with self.subTest(name):
                self.server.reset()
                self.start("/typing", **dict(SOFTWARE, **environment))
                self.report("loaded", "the page loading")
                window = wait_until(self.game_window, WAIT, "the game window")
                x, y, width, height = self.display.geometry(window)
                self.display.xdotool("mousemove", x + width // 2, y + height // 2)
                time.sleep(0.3)
                self.display.xdotool("click", "1")
                wait_until(lambda: self.display.geometry(window)[2:] == (width, height), WAIT, "the window settled")
                field = wait_until(lambda: self.field_on_screen(x, y), WAIT, "the text field")
                self.display.xdotool("mousemove", *field)
                self.display.xdotool("click", "1")
                self.display.xdotool("type", "--delay", "60", "abc")
                self.server.wait_report(lambda r: r.get("value") == "abc", WAIT, "the typed text")
                self.display.xdotool("key", "F11")
                wait_until(lambda: self.display.geometry(self.game_window()) == (0, 0) + SCREEN, WAIT, "full screen")
                wait_until(lambda: shows(self.display.screenshot().pixel(SCREEN[0] - 10, SCREEN[1] - 10), TYPING_RGB),
                           WAIT, "the page at the screen's far corner")
                self.process.kill()
                self.process.wait()

    def field_on_screen(self, x, y):
        """A point in the page's text field, once the page is drawn (the field is white)."""
        shot = self.display.screenshot()
        for dy in range(36, 200, 4):  # below the caption strip
            for dx in range(0, 300, 4):
                if shot.pixel(x + dx, y + dy) == (255, 255, 255):
                    return x + dx + 10, y + dy + 6
        return None

    def test_webgl_drawing_switches_to_gl_compositing_on_a_software_renderer(self):
        # page, what it draws with, what the log tells of its WebGL (None: nothing)
        cases = [
            ("/drawing#webgl", "webgl", SWITCHED),
            ("/framed", "webgl", KEPT),
            ("/drawing#2d", "2d", None),
        ]
        for page, kind, told in cases:
            with self.subTest(page):
                self.server.reset()
                self.start(page, **SOFTWARE)
                drawn = self.report("drawn", "the page's drawing")
                self.assertEqual(drawn["drawn"], kind)
                self.assertEqual(tuple(int(v) for v in drawn["pixel"].split(",")), DRAWN_RGB)
                # The drawing shows on screen, after the switch where there was one.
                window = wait_until(self.game_window, WAIT, "the game window")
                x, y, width, height = self.display.geometry(window)
                wait_until(lambda: shows(self.display.screenshot().pixel(x + width // 2, y + height // 2), DRAWN_RGB),
                           WAIT, "the drawing on screen")
                if told is not None:
                    self.assertEqual(wait_until(self.webgl_lines, WAIT, "the WebGL line in the product's log"), [told])
                    # Still shown once the engine has taken the change.
                    time.sleep(2)
                    self.assertTrue(shows(self.display.screenshot().pixel(x + width // 2, y + height // 2), DRAWN_RGB))
                else:
                    # The page drew 60 frames and was seen on screen: a switch would have been
                    # logged by now.
                    self.assertEqual(self.webgl_lines(), [])
                self.assertEqual(len(self.settings_lines()), 1)
                self.process.kill()
                self.process.wait()

    def test_webgl2_ctrl_wheel_and_full_screen_reach_the_page(self):
        self.start("/probe")
        loaded = self.report("loaded", "the page loading")
        self.assertEqual(loaded["webgl2"], "yes")
        window = wait_until(self.game_window, WAIT, "the game window")
        x, y, width, height = self.display.geometry(window)
        self.display.xdotool("mousemove", x + width // 2, y + height // 2)
        time.sleep(0.5)
        # The wheel with Ctrl held goes to the page, which stays at its size.
        self.display.xdotool("keydown", "ctrl", "click", "4", "click", "4", "keyup", "ctrl")
        wheel = self.report("wheel", "the wheel with Ctrl held")
        self.assertEqual(wheel["wheel"], "ctrl")
        time.sleep(1)
        self.server.reset()
        self.display.xdotool("click", "5")
        wheel = self.report("wheel", "the plain wheel")
        self.assertEqual((wheel["width"], wheel["ratio"]), (loaded["width"], loaded["ratio"]))
        # The page's full-screen request: the game window covers the screen, the page fills it.
        self.display.xdotool("click", "1")
        self.display.xdotool("key", "f")
        entered = self.server.wait_report(
            lambda r: r.get("fullscreen") == "on" and (int(r["width"]), int(r["height"])) == SCREEN, WAIT,
            "the page in full screen, filling the screen")
        self.assertEqual(entered["fullscreen"], "on")
        self.assertEqual(self.display.geometry(self.game_window()), (0, 0) + SCREEN)
        self.server.reset()
        self.display.xdotool("key", "g")
        # (A resize heard while still leaving may report "on" first.)
        left = self.server.wait_report(lambda r: r.get("fullscreen") == "off", WAIT, "the page out of full screen")
        self.assertEqual(left["fullscreen"], "off")
        wait_until(lambda: self.display.geometry(self.game_window()) == (x, y, width, height), WAIT,
                   "the game window back at its place")


if __name__ == "__main__":
    ARGS, argv = gui_script.start("program", display_kind=gui_script.OWN)
    # A session bus of its own, for the web views' accessibility bus.
    if os.environ.get("GAME_PAGE_TEST_BUS") != "1":
        env = dict(os.environ, GAME_PAGE_TEST_BUS="1")
        os.execvpe("dbus-run-session", ["dbus-run-session", "--", sys.executable] + sys.argv, env)
    unittest.main(argv=argv, verbosity=2)
