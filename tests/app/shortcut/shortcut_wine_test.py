#!/usr/bin/python3
"""The desktop shortcut of the Windows program under Wine, started on test products: a
shell link on the prefix's desktop to the running executable, made once, found again under
any name, replacing a link of its name that points elsewhere, a target differing in letter
case not counted as ours, none when started from the desktop directory. Links are written
and read with linktool (the program's own backend).

    shortcut_wine_test.py LAUNCHER_EXE LINKTOOL_EXE WINE_RUN
"""
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))

import gui_script  # noqa: E402
from raw_package import write_product  # noqa: E402
from startup_cases import good_entries  # noqa: E402

LAUNCHER = LINKTOOL = WINE_RUN = None
DESKTOP = None  # the prefix's desktop as a Unix path
RUN_WAIT = 60


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine_prefix():
    repo = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
    return os.environ.get("LAUNCHER_WINEPREFIX") or os.path.join(os.path.abspath(repo), "build", "wineprefix")


def linktool(*arguments):
    run = subprocess.run([WINE_RUN, LINKTOOL, *arguments], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         timeout=120)
    return run.returncode, run.stdout.decode("utf-8")


def unix_path(path):
    """A path on drive C: of the prefix as a Unix path."""
    assert path[:3].upper() == "C:\\", path
    return os.path.join(wine_prefix(), "drive_c", *path[3:].split("\\"))


def product_entries(initname=None, link_count=1):
    entries = good_entries(link_count=link_count)
    if initname is not None:
        entries["config/cg.txt"] = entries["config/cg.txt"].replace(
            b"[global]\r\n", b"[global]\r\ninitname=" + initname.encode("gbk") + b"\r\n")
    return entries


def links():
    return {name for name in os.listdir(DESKTOP) if name.lower().endswith(".lnk")}


def target_of(name):
    status, target = linktool("resolve", DESKTOP_WINDOWS + "\\" + name)
    return target if status == 0 else None


def visible_window_of(pid):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL)
    return found.returncode == 0 and found.stdout.strip() != b""


def run_until_window_or_end(product, cwd):
    """Starts the program; once it ends or shows a window (the shortcut comes before the
    first window), ends it."""
    process = subprocess.Popen([WINE_RUN, product], cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + RUN_WAIT
    try:
        while time.monotonic() < deadline and process.poll() is None and not visible_window_of(process.pid):
            time.sleep(0.3)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


class DesktopShortcut(unittest.TestCase):
    """Each case's product has names of its own, so the shared desktop of the prefix tells
    its links apart; they are removed afterwards."""

    def setUp(self):
        self.work = tempfile.TemporaryDirectory(prefix="launcher-shortcut-")
        self.program_dir = os.path.join(self.work.name, "program")
        self.current = os.path.join(self.work.name, "current")
        os.makedirs(self.program_dir)
        os.makedirs(self.current)
        self.tag = "%d%s" % (os.getpid(), self.id().rsplit(".", 1)[-1][5:15])
        self.before = links()

    def tearDown(self):
        for name in links() - self.before:
            os.remove(os.path.join(DESKTOP, name))
        self.work.cleanup()

    def product(self, name, **config):
        path = os.path.join(self.program_dir, name)
        write_product(LAUNCHER, path, product_entries(**config))
        return path

    def new_links(self):
        return links() - self.before

    def test_made_once_and_found_again_under_any_name(self):
        product = self.product("Game%s.exe" % self.tag)
        run_until_window_or_end(product, self.current)
        name = "Game%s.lnk" % self.tag
        self.assertEqual(self.new_links(), {name})
        self.assertEqual(target_of(name), windows_path(product))
        run_until_window_or_end(product, self.current)
        self.assertEqual(self.new_links(), {name})
        renamed = "Renamed%s.lnk" % self.tag
        os.rename(os.path.join(DESKTOP, name), os.path.join(DESKTOP, renamed))
        run_until_window_or_end(product, self.current)
        self.assertEqual(self.new_links(), {renamed})

    def test_named_after_initname(self):
        product = self.product("Game%s.exe" % self.tag, initname="测试游戏%s" % self.tag)
        run_until_window_or_end(product, self.current)
        name = "测试游戏%s.lnk" % self.tag
        self.assertEqual(self.new_links(), {name})
        self.assertEqual(target_of(name), windows_path(product))

    def test_a_link_of_its_name_pointing_elsewhere_is_replaced(self):
        product = self.product("Game%s.exe" % self.tag)
        name = "Game%s.lnk" % self.tag
        linktool("create", "C:\\windows\\notepad.exe", DESKTOP_WINDOWS + "\\" + name)
        self.before -= {name}
        self.assertEqual(target_of(name), "C:\\windows\\notepad.exe")
        run_until_window_or_end(product, self.current)
        self.assertEqual(self.new_links(), {name})
        self.assertEqual(target_of(name), windows_path(product))

    def test_a_target_differing_in_letter_case_is_not_ours(self):
        product = self.product("Game%s.exe" % self.tag)
        other = "Other%s.lnk" % self.tag
        linktool("create", windows_path(product).replace("Game", "GAME"), DESKTOP_WINDOWS + "\\" + other)
        self.before -= {other}
        run_until_window_or_end(product, self.current)
        name = "Game%s.lnk" % self.tag
        self.assertEqual(self.new_links(), {other, name})
        self.assertEqual(target_of(name), windows_path(product))

    def test_none_when_started_from_the_desktop_directory(self):
        product = self.product("Game%s.exe" % self.tag)
        process = subprocess.Popen([WINE_RUN, product], cwd=DESKTOP, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        try:
            # The shortcut comes before the first window: once it shows, none was made.
            deadline = time.monotonic() + RUN_WAIT
            while time.monotonic() < deadline and process.poll() is None and not visible_window_of(process.pid):
                time.sleep(0.3)
            self.assertIsNone(process.poll(), "the program ended without a window")
            self.assertTrue(visible_window_of(process.pid), "the program showed no window")
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        self.assertEqual(self.new_links(), set())

    def test_none_for_a_product_that_ends_the_start_silently(self):
        name = "Game%s" % self.tag
        product = self.product(name + ".exe", link_count=0)
        process = subprocess.Popen([WINE_RUN, product], cwd=self.current, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        try:
            self.assertEqual(process.wait(timeout=RUN_WAIT * 2), 0)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        # The program read its configuration and said why it ended: it got that far.
        users = os.path.join(wine_prefix(), "drive_c", "users")
        logs = [os.path.join(top, "launcher.log") for top, _, files in os.walk(users)
                if os.path.basename(top) == name and "launcher.log" in files]
        self.assertEqual(len(logs), 1, "the product's log")
        with open(logs[0], encoding="utf-8") as log:
            said = log.read()
        os.remove(logs[0])
        os.rmdir(os.path.dirname(logs[0]))
        self.assertIn(" start-up failed: config/cg.txt: linkCount is missing or below 1", said)
        self.assertEqual(self.new_links(), set())


if __name__ == "__main__":
    ARGS, argv = gui_script.start("launcher", "linktool", "wine_run", display_kind=gui_script.UNCHECKED)
    LAUNCHER, LINKTOOL, WINE_RUN = ARGS.launcher, ARGS.linktool, ARGS.wine_run
    status, DESKTOP_WINDOWS = linktool("desktop")
    if status != 0 or not DESKTOP_WINDOWS:
        sys.exit("cannot run Windows programs, or the prefix has no desktop directory (status %d)" % status)
    DESKTOP = unix_path(DESKTOP_WINDOWS)
    if not os.path.isdir(DESKTOP):
        sys.exit("the prefix's desktop %s is not a directory" % DESKTOP)
    unittest.main(argv=argv)
