#!/usr/bin/python3
"""The launcher's window framework and skin button as a player meets them: a program made
of the classes (skin_window_program) shows a translucent skin with a companion carrying
three skin buttons, on a private virtual display with a coloured window behind it that
records the presses it receives. The test moves and presses the pointer with xdotool and
looks at screenshots, X window geometry, the program's event log and a stand-in link
handler that records what it was started with.

    skin_window_test.py gtk PROGRAM [--shots DIR]
    skin_window_test.py wine PROGRAM.exe --wine-run WINE_RUN --link-recorder EXE
                        --window-reader EXE --wine-prefix DIR [--shots DIR]

gtk runs the Linux build twice: with a compositing manager (per-pixel alpha) and without
one (the window shaped to the skin). wine runs the Windows build under wine64 with a
compositing manager, in its own Wine prefix.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))

from png import make_png, solid_png  # noqa: E402
from x_display import VirtualDisplay, wait_until  # noqa: E402

ARGS = None

# The scene. The skin: opaque orange, a half-transparent red square, a fully transparent
# square (the "hole").
SKIN_SIZE = (320, 200)
SKIN_RGB = (230, 120, 30)
HALF = (250, 60, 300, 110)
HALF_RGBA = (255, 0, 0, 128)
HOLE = (250, 140, 300, 190)
BACKDROP_RGB = (0, 0, 255)
WORKAREA = (40, 30, 1000, 700)  # x, y, width, height, as the panel-less desktop publishes it

# Buttons on the companion (client coordinates), as skin_window_program places them.
BUTTON_A = (24, 24, 60, 24)   # 201: normal, down and hover pictures, link, tooltip
BUTTON_B = (24, 80, 60, 24)   # 202: normal and down pictures only, caption "OK"
BUTTON_C = (250, 12, 20, 20)  # 203: closes the companion
FACES = {
    "a_n": (40, 80, 200), "a_d": (200, 40, 40), "a_h": (240, 200, 40),
    "b_n": (90, 90, 90), "b_d": (10, 10, 10),
    "c_n": (250, 250, 250), "c_d": (150, 150, 150),
}
LINK = "launchertest:open?first=1;second=2"
LINK_OPENED = "launchertest:open?first=1&second=2"
TOOLTIP = "Open the site 网站"

WAIT = 30  # seconds for anything the program shows or does


def skin_pixel(x, y):
    if HOLE[0] <= x < HOLE[2] and HOLE[1] <= y < HOLE[3]:
        return (0, 0, 0, 0)
    if HALF[0] <= x < HALF[2] and HALF[1] <= y < HALF[3]:
        return HALF_RGBA
    return SKIN_RGB + (255,)


def write_scene(directory):
    with open(os.path.join(directory, "skin.png"), "wb") as out:
        out.write(make_png(SKIN_SIZE[0], SKIN_SIZE[1], skin_pixel))
    sizes = {"a": BUTTON_A[2:], "b": BUTTON_B[2:], "c": BUTTON_C[2:]}
    for name, rgb in FACES.items():
        width, height = sizes[name[0]]
        with open(os.path.join(directory, name + ".png"), "wb") as out:
            out.write(solid_png(width, height, rgb + (255,)))
    with open(os.path.join(directory, "link.txt"), "w", encoding="utf-8") as out:
        out.write(LINK + "\n")
    with open(os.path.join(directory, "tooltip.txt"), "w", encoding="utf-8") as out:
        out.write(TOOLTIP + "\n")


def centre(rect):
    return rect[0] + rect[2] // 2, rect[1] + rect[3] // 2


def close_to(colour, expected, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def truncated_half(value):
    return int(value / 2)


class Session:
    """The display, the window behind, the program and what they record."""

    def __init__(self, mode, compositor):
        self.mode = mode
        self.compositor = compositor
        self.work = tempfile.mkdtemp(prefix="skin-window-")
        self.display = VirtualDisplay(compositor)
        self.backdrop = None
        self.program = None
        self.program_log = None

    # -- start and stop
    def start(self):
        write_scene(self.work)
        self.display.start()
        backdrop_log = os.path.join(self.work, "backdrop.txt")
        self.backdrop = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(HERE, "..", "support", "x_backdrop.py"), "%02x%02x%02x" % BACKDROP_RGB, backdrop_log,
             ",".join(str(v) for v in WORKAREA)], env=self.display.environment())
        wait_until(lambda: "ready" in self.read("backdrop.txt"), WAIT, "the window behind")
        command, env = self.program_command()
        self.program_log = open(os.path.join(self.work, "program.log"), "wb")
        self.program = subprocess.Popen(command, cwd=self.work, env=env, stdout=self.program_log,
                                        stderr=subprocess.STDOUT)
        wait_until(lambda: "ready" in self.events() or self.program.poll() is not None, WAIT * 3, "the program")
        if self.program.poll() is not None:
            raise AssertionError("the program ended: %s" % self.read("program.log"))
        self.skin_window = wait_until(lambda: self.display.find_windows("^skin-test$"), WAIT, "the skin window")[0]
        wait_until(lambda: self.display.geometry(self.skin_window)[2:] != (1, 1), WAIT, "the skin window's size")

    def stop(self):
        if self.program is not None and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        if self.program_log is not None:
            self.program_log.close()
        if self.backdrop is not None and self.backdrop.poll() is None:
            self.backdrop.terminate()
            self.backdrop.wait()
        if self.mode == "wine":
            self.wineserver_kill()
        self.display.stop()
        shutil.rmtree(self.work, ignore_errors=True)

    def program_command(self):
        if self.mode == "gtk":
            xdg_data = os.path.join(self.work, "xdg-data")
            xdg_config = os.path.join(self.work, "xdg-config")
            applications = os.path.join(xdg_data, "applications")
            os.makedirs(applications)
            os.makedirs(xdg_config)
            recorder = os.path.join(self.work, "record-link")
            with open(recorder, "w") as out:
                out.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % os.path.join(self.work, "opened.txt"))
            os.chmod(recorder, 0o755)
            with open(os.path.join(applications, "launchertest-recorder.desktop"), "w") as out:
                out.write("[Desktop Entry]\nType=Application\nName=Link recorder\nExec=%s %%u\n"
                          "MimeType=x-scheme-handler/launchertest;\nNoDisplay=true\n" % recorder)
            with open(os.path.join(xdg_config, "mimeapps.list"), "w") as out:
                out.write("[Default Applications]\nx-scheme-handler/launchertest=launchertest-recorder.desktop\n")
            env = self.display.environment(NO_AT_BRIDGE="1", GDK_BACKEND="x11", XDG_DATA_HOME=xdg_data,
                                           XDG_CONFIG_HOME=xdg_config)
            return [ARGS.program], env
        self.register_link_handler()
        return [ARGS.wine_run, ARGS.program], self.wine_environment()

    # -- Wine
    def wine_environment(self):
        return self.display.environment(LAUNCHER_WINEPREFIX=ARGS.wine_prefix)

    def wineserver_kill(self):
        subprocess.run(["/usr/lib/wine/wineserver", "-k"], env=dict(os.environ, WINEPREFIX=ARGS.wine_prefix),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def windows_path(self, path):
        return "Z:" + os.path.abspath(path).replace("/", "\\")

    def register_link_handler(self):
        """The launchertest: address scheme opens the link recorder, as a browser's scheme
        would open the browser."""
        self.wineserver_kill()
        key = "HKLM\\Software\\Classes\\launchertest"
        command = '"%s" "%s" "%%1"' % (self.windows_path(ARGS.link_recorder),
                                       self.windows_path(os.path.join(self.work, "opened.txt")))
        for args in (["reg", "add", key, "/v", "URL Protocol", "/d", "", "/f"],
                     ["reg", "add", key + "\\shell\\open\\command", "/ve", "/d", command, "/f"]):
            subprocess.run([ARGS.wine_run] + args, env=self.wine_environment(), check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=300)

    def tooltip_text(self):
        """The text of the tooltip on show, or None."""
        if self.mode == "gtk":
            windows = self.display.find_windows("^%s$" % TOOLTIP)
            return TOOLTIP if windows else None
        result = subprocess.run([ARGS.wine_run, ARGS.window_reader, "--timeout", str(WAIT), "tooltips_class32"],
                                env=self.wine_environment(), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                timeout=WAIT + 60)
        return result.stdout.decode("utf-8") if result.returncode == 0 else None

    # -- what was recorded
    def read(self, name):
        try:
            with open(os.path.join(self.work, name), encoding="utf-8", errors="replace") as source:
                return source.read()
        except FileNotFoundError:
            return ""

    def events(self):
        return self.read("events.txt").splitlines()

    def opened(self):
        return self.read("opened.txt").splitlines()

    def presses_behind(self):
        return [tuple(int(v) for v in line.split()[1:]) for line in self.read("backdrop.txt").splitlines()
                if line.startswith("press")]

    def event_value(self, key):
        for line in self.events():
            if line.startswith(key + " "):
                return [int(v) for v in line.split()[1:]]
        return None

    # -- where things are on the screen
    def skin_origin(self):
        return self.display.geometry(self.skin_window)[:2]

    def companion_origin(self):
        if self.mode == "gtk":
            # On GTK the companion is laid over the skin window's surface, at its origin.
            return self.skin_origin()
        companion = self.display.find_windows("^skin-test-companion$")
        return self.display.geometry(companion[0])[:2]

    def companion_window(self):
        """The X window that shows the companion (on GTK the skin window's own)."""
        if self.mode == "gtk":
            return self.skin_window
        return self.display.find_windows("^skin-test-companion$")[0]

    def on_skin(self, x, y):
        sx, sy = self.skin_origin()
        return sx + x, sy + y

    def on_companion(self, rect):
        cx, cy = self.companion_origin()
        x, y = centre(rect)
        return cx + x, cy + y

    def colour_at(self, point, save_as=None):
        return self.display.screenshot(save_as).pixel(*point)

    def wait_for_colour(self, point, expected, what, tolerance=2):
        seen = []

        def matches():
            seen[:] = [self.colour_at(point)]
            return close_to(seen[0], expected, tolerance)

        try:
            wait_until(matches, WAIT, what, interval=0.2)
        except AssertionError:
            self.shot("failed-" + what.replace(" ", "-"))
            raise AssertionError("%s: %s at %s, expected %s" % (what, seen[0] if seen else None, point, expected))

    def shot(self, name):
        if ARGS.shots:
            self.display.screenshot(os.path.join(ARGS.shots, "%s-%s%s.png" % (
                self.mode, "" if self.compositor else "nocompositor-", name)))

    # -- the player
    def move(self, point):
        self.display.xdotool("mousemove", point[0], point[1])

    def glide(self, start, end, steps=8):
        """Moves the pointer in steps, as a hand does."""
        for step in range(1, steps + 1):
            self.move((start[0] + (end[0] - start[0]) * step // steps, start[1] + (end[1] - start[1]) * step // steps))
            time.sleep(0.03)


class SkinWindowCase(unittest.TestCase):
    MODE = None
    COMPOSITOR = True

    @classmethod
    def setUpClass(cls):
        cls.session = Session(cls.MODE, cls.COMPOSITOR)
        try:
            cls.session.start()
        except BaseException:
            cls.session.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    def setUp(self):
        self.s = self.session

    def expected_origin(self):
        frame = self.s.event_value("frame")
        outer_width, outer_height = frame[2] - frame[0], frame[3] - frame[1]
        x, y, width, height = WORKAREA
        return x + truncated_half(width - outer_width), y + truncated_half(height - outer_height)

    def check_position_and_size(self):
        self.assertEqual(self.s.event_value("workarea"),
                         [WORKAREA[0], WORKAREA[1], WORKAREA[0] + WORKAREA[2], WORKAREA[1] + WORKAREA[3]])
        x, y, width, height = self.s.display.geometry(self.s.skin_window)
        self.assertEqual((width, height), SKIN_SIZE)
        self.assertEqual((x, y), self.expected_origin())

    def check_half_transparent_pixel(self, expected):
        self.s.wait_for_colour(self.s.on_skin(*centre((HALF[0], HALF[1], HALF[2] - HALF[0], HALF[3] - HALF[1]))),
                               expected, "half-transparent skin pixel", tolerance=4)

    def check_press_on_hole_reaches_window_behind(self):
        hole = self.s.on_skin(*centre((HOLE[0], HOLE[1], HOLE[2] - HOLE[0], HOLE[3] - HOLE[1])))
        self.s.wait_for_colour(hole, BACKDROP_RGB, "the window behind through the hole")
        events_before = self.s.events()
        self.s.move(hole)
        self.s.display.xdotool("click", 1)
        wait_until(lambda: hole in self.s.presses_behind(), WAIT, "the press behind the hole")
        self.assertEqual(self.s.skin_origin(), self.expected_origin(), "the skin moved")
        self.assertEqual(self.s.events(), events_before)


class WithCompositor(SkinWindowCase):
    def test_01_position_follows_centring_rule_and_size_is_the_skins(self):
        self.check_position_and_size()
        if self.MODE == "wine":
            # The companion covers the client area the remaining dialog frame leaves.
            frame_x, frame_y = self.s.companion_origin()
            skin_x, skin_y = self.s.skin_origin()
            companion = self.s.display.find_windows("^skin-test-companion$")[0]
            width, height = self.s.display.geometry(companion)[2:]
            self.assertEqual((width + 2 * (frame_x - skin_x), height + 2 * (frame_y - skin_y)), SKIN_SIZE)

    def test_02_appearance(self):
        self.s.shot("start")
        screen = self.s.display.screenshot()
        self.assertEqual(screen.pixel(*self.s.on_skin(160, 150)), SKIN_RGB, "opaque skin under the key colour")
        for rect, face in ((BUTTON_A, "a_n"), (BUTTON_B, "b_n"), (BUTTON_C, "c_n")):
            x, y = self.s.on_companion(rect)
            # Away from the caption of button B.
            self.assertEqual(screen.pixel(x - rect[2] // 2 + 3, y - rect[3] // 2 + 3), FACES[face], face)
        # Red at half alpha over blue: blended.
        alpha = HALF_RGBA[3] / 255
        blended = tuple(round(c * alpha + b * (1 - alpha)) for c, b in zip(HALF_RGBA[:3], BACKDROP_RGB))
        self.check_half_transparent_pixel(blended)

    def test_03_press_on_transparent_pixel_reaches_window_behind(self):
        self.check_press_on_hole_reaches_window_behind()

    def test_04_hover_faces_and_tooltip(self):
        a = self.s.on_companion(BUTTON_A)
        b = self.s.on_companion(BUTTON_B)
        self.s.glide(self.s.on_skin(160, 150), a)
        self.s.wait_for_colour(a, FACES["a_h"], "hover face of A")
        text = wait_until(self.s.tooltip_text, WAIT, "the tooltip")
        self.assertEqual(text, TOOLTIP)
        self.s.shot("hover-tooltip")
        # B has no hover picture: hovering shows its normal face; A is back to normal.
        self.s.glide(a, (b[0] + 20, b[1] + 8))
        self.s.wait_for_colour(a, FACES["a_n"], "A normal after the pointer left")
        time.sleep(0.5)
        self.assertEqual(self.s.colour_at((b[0] + 20, b[1] + 8)), FACES["b_n"])

    def test_04b_caption_centred_and_shifted_while_pushed(self):
        b_rect = self.s.on_companion(BUTTON_B)
        left, top = b_rect[0] - BUTTON_B[2] // 2, b_rect[1] - BUTTON_B[3] // 2

        def caption_box():
            screen = self.s.display.screenshot()
            # The caption is yellow on a grey (or, pushed, black) face: how yellow a pixel is
            # measures how much of it the text covers, whatever the face below.
            def coverage(colour):
                return (colour[0] + colour[1]) / 2 - colour[2]

            points = [(x, y) for y in range(top, top + BUTTON_B[3]) for x in range(left, left + BUTTON_B[2])
                      if coverage(screen.pixel(x, y)) >= 100]
            self.assertTrue(points, "no caption drawn")
            xs, ys = [p[0] for p in points], [p[1] for p in points]
            return min(xs), min(ys), max(xs), max(ys)

        self.s.glide(self.s.on_skin(160, 150), self.s.on_skin(160, 170))
        normal = caption_box()
        centre_x, centre_y = (normal[0] + normal[2]) / 2, (normal[1] + normal[3]) / 2
        self.assertLessEqual(abs(centre_x - b_rect[0]), 2, "centred across")
        # Centred as a line of text: the capitals sit a little above the middle.
        self.assertLessEqual(abs(centre_y - b_rect[1]), 4, "centred down")
        self.s.glide(self.s.on_skin(160, 170), b_rect)
        self.s.display.xdotool("mousedown", 1)
        try:
            self.s.wait_for_colour((left + 3, top + 3), FACES["b_d"], "B pushed")
            pushed = caption_box()
        finally:
            self.s.display.xdotool("mouseup", 1)
        wait_until(lambda: "command 202" in self.s.events(), WAIT, "the click of B")
        self.assertEqual(pushed, tuple(v + 1 for v in normal), "one pixel right and down while pushed")

    def test_05_pressed_face_follows_the_pointer_and_release_outside_sends_no_click(self):
        a = self.s.on_companion(BUTTON_A)
        away = self.s.on_skin(160, 150)
        opened = len(self.s.opened())
        self.s.glide(away, a)
        self.s.display.xdotool("mousedown", 1)
        self.s.wait_for_colour(a, FACES["a_d"], "down face while pressed")
        self.s.shot("pressed")
        wait_until(lambda: len(self.s.opened()) == opened + 1, WAIT, "the link opened on the press")
        self.s.glide(a, away)
        self.s.wait_for_colour(a, FACES["a_n"], "normal face with the pointer off the pressed button")
        self.s.shot("pressed-outside")
        self.s.glide(away, a)
        self.s.wait_for_colour(a, FACES["a_d"], "down face with the pointer back")
        self.s.glide(a, away)
        self.s.wait_for_colour(a, FACES["a_n"], "normal face off the button again")
        self.s.display.xdotool("mouseup", 1)
        time.sleep(1)
        self.assertNotIn("command 201", self.s.events())
        self.assertEqual(self.s.colour_at(a), FACES["a_n"])
        self.assertEqual(len(self.s.opened()), opened + 1)

    def test_05b_losing_the_focus_ends_the_press(self):
        a = self.s.on_companion(BUTTON_A)
        backdrop = self.s.display.find_windows("^backdrop$")[0]
        released = False
        try:
            # The launcher has the keyboard focus, as after the player clicked it.
            self.s.display.set_focus(self.s.companion_window())
            self.s.glide(self.s.on_skin(160, 150), a)
            self.s.display.xdotool("mousedown", 1)
            self.s.wait_for_colour(a, FACES["a_d"], "down face while pressed")
            # Another window takes the focus while the button is held over A.
            self.s.display.set_focus(backdrop)
            self.s.wait_for_colour(a, FACES["a_n"], "normal face once the focus is gone")
            self.s.display.xdotool("mouseup", 1)
            released = True
            time.sleep(1)
            self.assertNotIn("command 201", self.s.events())
        finally:
            if not released:
                self.s.display.xdotool("mouseup", 1)
            self.s.display.set_focus(None)

    def test_06_click_arrives_on_release_inside(self):
        a = self.s.on_companion(BUTTON_A)
        opened = len(self.s.opened())
        self.s.glide(self.s.on_skin(160, 150), a)
        self.s.display.xdotool("mousedown", 1)
        wait_until(lambda: len(self.s.opened()) == opened + 1, WAIT, "the link opened on the press")
        self.assertNotIn("command 201", self.s.events())
        self.s.display.xdotool("mouseup", 1)
        wait_until(lambda: "command 201" in self.s.events(), WAIT, "the click on release")
        self.assertEqual(self.s.events().count("command 201"), 1)

    def test_07_link_opens_on_every_press_with_semicolons_as_ampersands(self):
        opened = len(self.s.opened())
        self.s.move(self.s.on_companion(BUTTON_A))
        self.s.display.xdotool("click", "--repeat", 2, "--delay", 120, 1)
        wait_until(lambda: len(self.s.opened()) >= opened + 2, WAIT, "two openings for a double-click")
        time.sleep(2)
        self.assertEqual(len(self.s.opened()), opened + 2)
        self.assertEqual(set(self.s.opened()), {LINK_OPENED})

    def test_08_dragging_the_skin_moves_skin_and_companion(self):
        start = self.s.on_skin(160, 150)
        skin_before = self.s.skin_origin()
        companion_before = self.s.companion_origin()
        self.s.move(start)
        self.s.display.xdotool("mousedown", 1)
        self.s.glide(start, (start[0] + 60, start[1] + 40), steps=12)
        self.s.display.xdotool("mouseup", 1)
        expected = (skin_before[0] + 60, skin_before[1] + 40)
        wait_until(lambda: self.s.skin_origin() == expected, WAIT, "the skin at its new place")
        wait_until(lambda: self.s.companion_origin() == (companion_before[0] + 60, companion_before[1] + 40), WAIT,
                   "the companion at its new place")
        self.s.shot("dragged")
        self.s.move(self.s.on_skin(160, 180))
        self.s.wait_for_colour(self.s.on_companion(BUTTON_A), FACES["a_n"], "A at the new place")
        self.assertEqual(self.s.colour_at(self.s.on_skin(160, 150)), SKIN_RGB)

    def test_09_closing_the_companion_closes_the_skin_window(self):
        self.s.glide(self.s.on_skin(160, 150), self.s.on_companion(BUTTON_C))
        self.s.display.xdotool("click", 1)
        wait_until(lambda: "ended 2" in self.s.events(), WAIT, "the end of the modal run (cancel)")
        self.assertIn("command 203", self.s.events())
        self.assertEqual(self.s.program.wait(timeout=WAIT), 0)
        wait_until(lambda: not self.s.display.find_windows("^skin-test"), WAIT, "both windows gone")


class WithoutCompositor(SkinWindowCase):
    COMPOSITOR = False

    def test_01_position_and_size(self):
        self.check_position_and_size()

    def test_02_shaped_to_the_skin(self):
        self.s.shot("start")
        # No blending without a compositing manager: the pixel shows its own colour.
        self.check_half_transparent_pixel(HALF_RGBA[:3])

    def test_03_press_on_transparent_pixel_reaches_window_behind(self):
        self.check_press_on_hole_reaches_window_behind()


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["gtk", "wine"])
    parser.add_argument("program")
    parser.add_argument("--wine-run")
    parser.add_argument("--wine-prefix")
    parser.add_argument("--link-recorder")
    parser.add_argument("--window-reader")
    parser.add_argument("--shots")
    ARGS, rest = parser.parse_known_args()
    for name in ("program", "wine_run", "wine_prefix", "link_recorder", "window_reader", "shots"):
        if getattr(ARGS, name) is not None:
            setattr(ARGS, name, os.path.abspath(getattr(ARGS, name)))
    cases = []
    if ARGS.mode == "gtk":
        cases = [type("Gtk" + case.__name__, (case,), {"MODE": "gtk"}) for case in (WithCompositor, WithoutCompositor)]
    else:
        missing = [name for name in ("wine_run", "wine_prefix", "link_recorder", "window_reader")
                   if getattr(ARGS, name) is None]
        if missing:
            parser.error("wine needs --" + ", --".join(name.replace("_", "-") for name in missing))
        cases = [type("Wine" + WithCompositor.__name__, (WithCompositor,), {"MODE": "wine"})]
    suite = unittest.TestSuite()
    loader = unittest.TestLoader()
    for case in cases:
        suite.addTests(loader.loadTestsFromTestCase(case))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
