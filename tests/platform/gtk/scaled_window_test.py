#!/usr/bin/python3
"""The Linux program at a scale factor of 2 (GDK_SCALE=2) on a private virtual display:
the game window's caption text and its page's text drawn at the screen's resolution, and
the launcher's skin window, shaped to its pixels where no compositing manager runs, whole.

Sharpness is read from screenshots: text drawn at one pixel per unit and stretched to two
changes by at most about half its contrast from one screen pixel to the next (each edge
is spread over two pixels), while text drawn at two pixels per unit has its full contrast
between neighbouring pixels along its hinted edges.

    scaled_window_test.py PROGRAM [--shots DIR]
"""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))

import gui_script  # noqa: E402
import test_product  # noqa: E402
from page_server import PageServer  # noqa: E402
from x_display import VirtualDisplay, wait_until  # noqa: E402

ARGS = None
WAIT = 30
SCALE = 2
# The demo skin's caption text place (titlex, titley, titleWidth, titleHeight) in units,
# and the page's place: inside the 6-unit border, under the 34-unit caption strip.
CAPTION_TEXT = (40, 10, 320, 16)
PAGE_TEXT = (6 + 8, 34 + 8, 200, 40)

PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; height: 100%; overflow: hidden; background: #fff; color: #000; }
p { margin: 8px; font: 20px sans-serif; }
</style></head><body><p>Sharp text 清晰</p><script>
window.addEventListener('load', function() { fetch('/report?loaded=1').catch(function(){}); });
</script></body></html>"""


def luminance(rgb):
    r, g, b = rgb
    return (299 * r + 587 * g + 114 * b) // 1000


def sharpness(screen, area):
    """The largest change of luminance between neighbouring screen pixels in `area`
    (x, y, width, height in screen pixels), as a share of the area's whole contrast."""
    x0, y0, width, height = area
    values = [[luminance(screen.pixel(x, y)) for x in range(x0, x0 + width)] for y in range(y0, y0 + height)]
    contrast = max(max(row) for row in values) - min(min(row) for row in values)
    if contrast < 60:
        return 0.0
    step = 0
    for y in range(height):
        for x in range(width):
            if x + 1 < width:
                step = max(step, abs(values[y][x + 1] - values[y][x]))
            if y + 1 < height:
                step = max(step, abs(values[y + 1][x] - values[y][x]))
    return step / contrast


def in_pixels(area, origin=(0, 0)):
    return tuple(v * SCALE for v in (area[0] + origin[0], area[1] + origin[1], area[2], area[3]))


class ScaledWindows(unittest.TestCase):
    def setUp(self):
        self.display = VirtualDisplay(compositor=False)
        self.display.start()
        self.addCleanup(self.display.stop)
        self.work = tempfile.TemporaryDirectory()
        self.addCleanup(self.work.cleanup)

    def start(self, values, links, buttons=None):
        product = os.path.join(self.work.name, "launcher")
        test_product.write(ARGS.program, product, values, links, buttons)
        env = self.display.environment(GDK_SCALE=str(SCALE), HOME=self.work.name, NO_AT_BRIDGE="1")
        process = subprocess.Popen([product], cwd=self.work.name, env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)

        def end():
            if process.poll() is None:
                process.kill()
                process.wait()
        self.addCleanup(end)
        return process

    def shot(self, name):
        save = os.path.join(ARGS.shots, name + ".png") if ARGS.shots else None
        return self.display.screenshot(save)

    def test_caption_and_page_text_are_drawn_at_the_screens_resolution(self):
        with PageServer() as server:
            server.pages["/game"] = PAGE
            self.start({"title": "Sharp caption 标题", "firstUrl": server.url("/game"), "initname": "测试",
                        "minGameWidth": 300, "minGameHeight": 200, "version": "1.0"},
                       [{"type": 1, "url": "", "x": 0, "y": 0}])
            server.wait_report(lambda r: r.get("loaded") == "1", WAIT, "the page loading")
            window = wait_until(lambda: self.display.find_windows("^Sharp caption"), WAIT, "the game window")[0]
            left, top, _, _ = self.display.geometry(window)
            wait_until(lambda: sharpness(self.shot("scaled-game"), in_pixels(PAGE_TEXT)) > 0, WAIT, "the page text")
            screen = self.shot("scaled-game")
            origin = (left // SCALE, top // SCALE)
            for what, area in (("caption", CAPTION_TEXT), ("page", PAGE_TEXT)):
                with self.subTest(what):
                    self.assertGreater(sharpness(screen, in_pixels(area, origin)), 0.75)

    def test_shaped_skin_window_is_whole_without_a_compositor(self):
        # One skin button (a link of its own), far from the probed points.
        self.start({"title": "scaled-skin"}, [{"type": 2, "x": 540, "y": 20, "width": 1, "height": 1}],
                   {1: ((250, 200, 0), (0, 0, 0), 30, 30)})
        window = wait_until(lambda: self.display.find_windows("^scaled-skin$"), WAIT, "the skin window")[0]
        wait_until(lambda: self.display.geometry(window)[2] > 1, WAIT, "the skin window's size")
        left, top, width, height = self.display.geometry(window)
        self.assertEqual((width, height), tuple(v * SCALE for v in test_product.SKIN_SIZE))
        screen = wait_until(lambda: self.shot("scaled-skin"), WAIT, "a screenshot")
        # Opaque skin in each quarter of the window, the half-transparent band at its own
        # colour (no blending without a compositing manager).
        for fx, fy in ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)):
            with self.subTest(quarter=(fx, fy)):
                point = (left + int(width * fx), top + int(height * fy))
                wait_until(lambda: screen.pixel(*point) == test_product.SKIN_RGB or
                           self.shot("scaled-skin").pixel(*point) == test_product.SKIN_RGB, WAIT,
                           "the skin at %s" % (point,))
        band_y = top + (test_product.HALF_BAND[1] + 10) * SCALE
        band = self.shot("scaled-skin").pixel(left + width - 20, band_y)
        self.assertTrue(all(abs(a - e) <= 2 for a, e in zip(band, test_product.HALF_RGBA[:3])), band)


if __name__ == "__main__":
    ARGS, argv = gui_script.start("program", shots=True, display_kind=gui_script.OWN)
    unittest.main(argv=argv)
