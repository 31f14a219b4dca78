#!/usr/bin/python3
"""A new operator's first steps: `launcher-pack new` writes a starter product, one key is
edited, and `launcher-pack run` shows the change in the real program: the launcher opens with
the new title, its page loads from the product's own pages, the page's Start link opens the
game window, and the temporary copy is gone once the program has ended."""
import glob
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import gui_script  # noqa: E402
from program_runs import quiet_environment  # noqa: E402

LAUNCHER = None
PACK = None
FACE = (640, 400)
START_BUTTON = (268, 283)  # on the starter page's Start link (beside its text), in the launcher's face
START_GOLD = (0xE8, 0xBE, 0x60)


def windows_named(title):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return found.stdout.split()


def geometry(window):
    shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    values = dict(line.split("=", 1) for line in shell.split() if "=" in line)
    return tuple(int(values.get(key, -1)) for key in ("X", "Y", "WIDTH", "HEIGHT"))


def screen_pixel(x, y):
    text = subprocess.run(["import", "-window", "root", "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "txt:-"],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    # "0,0: (232,190,96)  #E8BE60  srgb(232,190,96)"
    start = text.find("(", text.find(":"))
    return tuple(int(float(v)) for v in text[start + 1:text.find(")", start)].split(",")[:3])


def wait_for(condition, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        answer = condition()
        if answer:
            return answer
        time.sleep(0.3)
    return None


class OperatorJourney(unittest.TestCase):
    def test_new_edit_run_shows_the_change_and_leaves_nothing_behind(self):
        with tempfile.TemporaryDirectory() as work:
            home = os.path.join(work, "home")
            temporary = os.path.join(work, "tmp")
            os.makedirs(home)
            os.makedirs(temporary)
            product = os.path.join(work, "mygame")
            made = subprocess.run([PACK, "new", product], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            self.assertEqual(made.returncode, 0, made.stderr)
            self.assertIn("launcher-pack run", made.stdout)
            # A second `new` never writes over a product.
            again = subprocess.run([PACK, "new", product], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            self.assertEqual(again.returncode, 1)
            self.assertIn("exists and is not empty", again.stderr)

            config = os.path.join(product, "config", "cg.txt")
            with open(config, "rb") as source:
                text = source.read()
            self.assertIn(b"\r\ntitle=My Game\r\n", text)
            with open(config, "wb") as target:
                target.write(text.replace(b"\r\ntitle=My Game\r\n", b"\r\ntitle=Journey Game\r\n"))

            env = quiet_environment(home, TMPDIR=temporary)
            run = subprocess.Popen([PACK, "run", os.path.join(product, "config"), LAUNCHER], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                launcher = wait_for(lambda: [w for w in windows_named("Journey Game") if geometry(w)[2:] == FACE])
                self.assertTrue(launcher, "no launcher titled with the edited title")
                x, y, _, _ = geometry(launcher[0])
                start = (x + START_BUTTON[0], y + START_BUTTON[1])
                # The page has loaded from the product's own pages once its Start link shows.
                self.assertTrue(wait_for(lambda: screen_pixel(*start) == START_GOLD),
                                "the starter page did not show its Start link: %s" % (screen_pixel(*start),))
                subprocess.run(["xdotool", "mousemove", str(start[0]), str(start[1]), "click", "1"], check=True)
                game = wait_for(lambda: [w for w in windows_named("Journey Game") if geometry(w)[2:] != FACE])
                self.assertTrue(game, "the Start link did not open the game window")
                self.assertEqual(len(glob.glob(os.path.join(temporary, "launcher-run-*"))), 1)
            finally:
                for child in subprocess.run(["pgrep", "-P", str(run.pid)], stdout=subprocess.PIPE,
                                            text=True).stdout.split():
                    os.kill(int(child), 15)
                try:
                    run.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    run.kill()
                    run.wait()
            self.assertEqual(glob.glob(os.path.join(temporary, "launcher-run-*")), [],
                             "the temporary copy outlived the program")

    def test_run_refuses_a_broken_product_and_starts_nothing(self):
        with tempfile.TemporaryDirectory() as work:
            product = os.path.join(work, "mygame")
            subprocess.run([PACK, "new", product], stdout=subprocess.DEVNULL, check=True)
            config = os.path.join(product, "config", "cg.txt")
            with open(config, "rb") as source:
                text = source.read()
            with open(config, "wb") as target:
                target.write(text.replace(b"\r\ntitleColor=16777215\r\n", b"\r\ntitleColor=#FFD870\r\n"))
            env = quiet_environment(os.path.join(work, "home"), TMPDIR=work)
            run = subprocess.run([PACK, "run", os.path.join(product, "config"), LAUNCHER], env=env,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)
            self.assertEqual(run.returncode, 1)
            self.assertIn("titleColor: \"#FFD870\" is not a colour", run.stderr)
            self.assertNotIn("starting", run.stderr)
            self.assertEqual(glob.glob(os.path.join(work, "launcher-run-*")), [])


if __name__ == "__main__":
    ARGS, argv = gui_script.start("launcher", "pack")
    LAUNCHER, PACK = ARGS.launcher, ARGS.pack
    unittest.main(argv=argv)
