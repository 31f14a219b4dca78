#!/usr/bin/python3
"""The Windows program under Wine, started on broken products: each start-up failure shows
its message box (caption, exact text, an OK button only) and waits for the player; once OK
is pressed the program ends. A product that fails without a message ends by itself, after
removing what a finished update left in its current directory and in its own
(and nowhere else).

    startup_messages_test.py LAUNCHER_EXE BOXREADER_EXE WINE_RUN

The boxes are read by boxreader, a Windows program run in the same Wine prefix. Several
products run at once, each from its own directory, and boxreader only looks at boxes of
the product's own file.
"""
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))

import gui_script  # noqa: E402
from raw_package import write_product  # noqa: E402
from startup_cases import CAPTION, CASES, good_entries  # noqa: E402

LAUNCHER = BOXREADER = WINE_RUN = None
CASES_AT_ONCE = 3
BOX_WAIT = 30     # seconds for a box to appear (2-3 s under Wine, more on a busy machine)
EXIT_WAIT = 30    # seconds for the program to end
ID_OK = 1


def windows_path(path):
    """The path as Windows programs in the prefix see it (drive Z: is the Unix root)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def boxreader(product, *options, timeout=BOX_WAIT):
    """Runs boxreader for boxes of `product`; its completed process."""
    command = [WINE_RUN, BOXREADER, "--timeout", str(timeout), "--exe", windows_path(product),
               *options, CAPTION]
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout + 60)


def make_product(work, entries, raw):
    """The program with the case's package appended, in a directory of its own."""
    product = os.path.join(work, "Launcher.exe")
    write_product(LAUNCHER, product, entries, raw)
    return product


def run_case(work, entries, raw, expect_box):
    """Starts the product and does what a player would; answers what was seen."""
    seen = {"box": None, "waited_for_player": None, "pressed": None, "exit": None, "notes": []}
    product = make_product(work, entries, raw)
    log = open(os.path.join(work, "wine.log"), "wb")
    program = subprocess.Popen([WINE_RUN, product], cwd=work, stdout=log, stderr=log)
    try:
        if expect_box:
            found = boxreader(product, "--json")
            if found.returncode == 0:
                seen["box"] = json.loads(found.stdout.decode("utf-8"))
                seen["waited_for_player"] = program.poll() is None
                pressed = boxreader(product, "--press", "ok", timeout=5)
                seen["pressed"] = pressed.returncode == 0
                seen["notes"].append(pressed.stderr.decode("utf-8", "replace"))
            else:
                seen["notes"].append(found.stderr.decode("utf-8", "replace"))
            seen["exit"] = program.wait(timeout=EXIT_WAIT)
        else:
            # Watch for a box while the program runs; it must end without showing one.
            watcher = subprocess.Popen(
                [WINE_RUN, BOXREADER, "--timeout", str(EXIT_WAIT), "--exe", windows_path(product), "--json",
                 CAPTION], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            try:
                seen["exit"] = program.wait(timeout=EXIT_WAIT)
            finally:
                if watcher.poll() is None:
                    watcher.terminate()
                out, _ = watcher.communicate()
                if watcher.returncode == 0:
                    seen["box"] = json.loads(out.decode("utf-8"))
    except subprocess.TimeoutExpired as timeout:
        seen["notes"].append("timed out: %s" % timeout)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
        log.close()
    return seen


class StartupMessages(unittest.TestCase):
    def test_each_failure_shows_its_box_and_ends_on_ok(self):
        with tempfile.TemporaryDirectory(prefix="launcher-wine-") as work:
            with concurrent.futures.ThreadPoolExecutor(CASES_AT_ONCE) as pool:
                runs = []
                for index, (name, entries, raw, expected) in enumerate(CASES):
                    case_dir = os.path.join(work, "case%d" % index)
                    os.makedirs(case_dir)
                    runs.append((name, expected, case_dir,
                                 pool.submit(run_case, case_dir, entries, raw, expected is not None)))
                for name, expected, case_dir, run in runs:
                    with self.subTest(name):
                        seen = run.result()
                        self.check(seen, expected, case_dir)

    def test_update_leftovers_are_removed_from_the_current_and_the_program_directory(self):
        with tempfile.TemporaryDirectory(prefix="launcher-wine-") as work:
            program_dir = os.path.join(work, "program")
            current = os.path.join(work, "current")
            elsewhere = os.path.join(work, "elsewhere")
            os.makedirs(program_dir)
            os.makedirs(current)
            os.makedirs(elsewhere)
            product = os.path.join(program_dir, "Launcher.exe")
            write_product(LAUNCHER, product, good_entries(link_count=0))  # ends without a window
            names = ["Launcher_back_up.exe", "Launcher_update.bat"]
            for directory in (program_dir, current, elsewhere):
                for name in names:
                    with open(os.path.join(directory, name), "w") as leftover:
                        leftover.write("left behind")
            run = subprocess.run([WINE_RUN, product], cwd=current, timeout=EXIT_WAIT + 60,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.assertEqual(run.returncode, 0)
            for name in names:
                self.assertFalse(os.path.exists(os.path.join(current, name)), name)
                self.assertFalse(os.path.exists(os.path.join(program_dir, name)), name)
                self.assertTrue(os.path.exists(os.path.join(elsewhere, name)), name)

    def check(self, seen, expected, case_dir):
        notes = "".join(seen["notes"])
        if expected is None:
            self.assertIsNone(seen["box"], "the program showed a box")
        else:
            self.assertIsNotNone(seen["box"], "no box captioned %s: %s" % (CAPTION, notes))
            self.assertEqual(seen["box"]["caption"], CAPTION)
            self.assertEqual(seen["box"]["text"], expected)
            self.assertEqual([button["id"] for button in seen["box"]["buttons"]], [ID_OK])
            self.assertTrue(seen["waited_for_player"], "the program ended before OK was pressed")
            self.assertTrue(seen["pressed"], "pressing OK did not close the box: %s" % notes)
        with open(os.path.join(case_dir, "wine.log"), "rb") as log:
            output = log.read().decode("utf-8", "replace")
        self.assertEqual(seen["exit"], 0, "the program did not end normally: %s %s" % (notes, output))


def require_wine_display():
    """Fails (does not skip) when Wine cannot reach a display; also starts the prefix's
    server once before the cases start side by side."""
    probe = subprocess.run([WINE_RUN, BOXREADER, "--timeout", "0", "no such box"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if probe.returncode != 1:
        sys.exit("cannot run Windows programs (status %d): %s"
                 % (probe.returncode, probe.stderr.decode("utf-8", "replace")))


if __name__ == "__main__":
    ARGS, argv = gui_script.start("launcher", "boxreader", "wine_run", display_kind=gui_script.NAMED)
    LAUNCHER, BOXREADER, WINE_RUN = ARGS.launcher, ARGS.boxreader, ARGS.wine_run
    require_wine_display()
    unittest.main(argv=argv)
