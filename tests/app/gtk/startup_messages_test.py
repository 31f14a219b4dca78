#!/usr/bin/python3
"""The Linux program started on broken products: each start-up failure shows its message box
with the exact caption and text, and the program ends once OK is pressed. Also: what a
finished update left behind is removed from the current and the program's directory
(and nowhere else), and a missing
display is reported on standard error."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))

import display  # noqa: E402
from box_language import OK, chinese  # noqa: E402
import gui_script  # noqa: E402
from raw_package import write_product  # noqa: E402
from startup_cases import CAPTION, CASES, good_entries  # noqa: E402

LAUNCHER = None


def start(product, cwd, env=None, stderr=subprocess.DEVNULL):
    return subprocess.Popen([product], cwd=cwd, env=env or chinese(display.gui_environment()),
                            stdout=subprocess.DEVNULL, stderr=stderr)


def engine_library():
    """The file the loader finds for the page engine's library, or None."""
    listing = subprocess.run(["/sbin/ldconfig", "-p"], stdout=subprocess.PIPE, text=True).stdout
    for line in listing.splitlines():
        name, _, path = line.strip().partition(" => ")
        if name.startswith("libwebkit2gtk-4.1.so.0 ") and os.path.exists(path):
            return os.path.realpath(path)
    return None


class StartupMessages(unittest.TestCase):
    def test_each_failure_shows_its_box_and_ends_on_ok(self):
        from atspi_dialog import find_message_box, start_registry
        start_registry()
        for name, entries, raw, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as work:
                product = os.path.join(work, "launcher")
                write_product(LAUNCHER, product, entries, raw)
                os.chmod(product, 0o755)
                process = start(product, work)
                try:
                    if expected is None:
                        self.assertEqual(process.wait(timeout=30), 0)
                        continue
                    box = find_message_box(process.pid, CAPTION, timeout=30)
                    self.assertIsNotNone(box, "no box captioned %s" % CAPTION)
                    self.assertEqual(box.text(), expected)
                    self.assertEqual(box.buttons(), [OK])
                    self.assertIsNone(process.poll(), "the program must wait for the player")
                    self.assertTrue(box.press(OK))
                    process.wait(timeout=30)
                finally:
                    if process.poll() is None:
                        process.kill()
                        process.wait()

    def test_update_leftovers_are_removed_from_the_current_and_the_program_directory(self):
        with tempfile.TemporaryDirectory() as work:
            program_dir = os.path.join(work, "program")
            current = os.path.join(work, "current")
            elsewhere = os.path.join(work, "elsewhere")
            os.makedirs(program_dir)
            os.makedirs(current)
            os.makedirs(elsewhere)
            product = os.path.join(program_dir, "launcher")
            write_product(LAUNCHER, product, good_entries(link_count=0))
            os.chmod(product, 0o755)
            names = ["Launcher_back_up", "Launcher_update.sh"]
            for directory in (program_dir, current, elsewhere):
                for name in names:
                    with open(os.path.join(directory, name), "w") as leftover:
                        leftover.write("left behind")
            process = start(product, current)
            self.assertEqual(process.wait(timeout=30), 0)
            for name in names:
                self.assertFalse(os.path.exists(os.path.join(current, name)), name)
                self.assertFalse(os.path.exists(os.path.join(program_dir, name)), name)
                self.assertTrue(os.path.exists(os.path.join(elsewhere, name)), name)

    def test_a_missing_or_broken_page_engine_is_named_before_any_window(self):
        # The engine's library hidden (an empty file laid over it in a mount namespace of
        # the program's own): a box naming the package to install is the only window, and
        # the program ends with a failure status once it is answered.
        from atspi_dialog import _application, find_message_box, start_registry
        library = engine_library()
        self.assertIsNotNone(library, "the page engine's library is not installed here")
        start_registry()
        with tempfile.TemporaryDirectory() as work:
            empty = os.path.join(work, "empty")
            open(empty, "w").close()
            script = 'mount --bind "$1" "$2" && exec "$3"'
            process = subprocess.Popen(["unshare", "-m", "sh", "-c", script, "sh", empty, library, LAUNCHER],
                                       cwd=work, env=chinese(display.gui_environment()), stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            try:
                box = find_message_box(process.pid, "launcher", timeout=30)
                self.assertIsNotNone(box, "no box for the missing page engine")
                self.assertIn("libwebkit2gtk-4.1-0", box.text())
                self.assertEqual(box.buttons(), [OK])
                self.assertEqual(_application(process.pid).childCount, 1, "a window besides the box")
                self.assertTrue(box.press(OK))
                self.assertNotEqual(process.wait(timeout=30), 0)
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()

    def test_missing_display_is_reported(self):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        with tempfile.TemporaryDirectory() as work:
            process = start(LAUNCHER, work, env, stderr=subprocess.PIPE)
            _, err = process.communicate(timeout=30)
            self.assertNotEqual(process.returncode, 0)
            self.assertIn(b"cannot open the display", err)


if __name__ == "__main__":
    ARGS, argv = gui_script.start("launcher", session_bus=True)
    LAUNCHER = ARGS.launcher
    unittest.main(argv=argv)
