#!/usr/bin/python3
"""The desktop shortcut of the Linux program, started on test products in a home of its own:
a desktop entry in the XDG desktop directory that starts the program (read back with GLib,
as desktops read it), made once, found again under any name, replacing a file of its name
that starts something else, not made when the program runs from the desktop directory.

    shortcut_linux_test.py LAUNCHER
"""
import os
import stat
import subprocess
import sys
import tempfile
import time
import unittest

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))

import gui_script  # noqa: E402
import program_runs  # noqa: E402
from raw_package import write_product  # noqa: E402
from startup_cases import good_entries  # noqa: E402

LAUNCHER = None


def product_entries(initname=None, link_count=1):
    entries = good_entries(link_count=link_count)
    if initname is not None:
        entries["config/cg.txt"] = entries["config/cg.txt"].replace(
            b"[global]\r\n", b"[global]\r\ninitname=" + initname.encode("gbk") + b"\r\n")
    return entries


def foreign_entry(path, program):
    """A launcher someone else put on the desktop."""
    with open(path, "w") as entry:
        entry.write("[Desktop Entry]\nType=Application\nName=Other\nExec=\"%s\" %%U\n" % program)


class Desktop:
    """A player's home: the desktop directory named by the XDG settings (or ~/Desktop without
    them), a program directory with blanks and shell characters in its name, and a current
    directory apart from both."""

    def __init__(self, root, xdg_desktop="桌面", program_dir="My Games $1 'x'"):
        self.home = os.path.join(root, "home")
        if xdg_desktop:
            os.makedirs(os.path.join(self.home, ".config"))
            with open(os.path.join(self.home, ".config", "user-dirs.dirs"), "w") as settings:
                settings.write('XDG_DESKTOP_DIR="$HOME/%s"\n' % xdg_desktop)
            self.directory = os.path.join(self.home, xdg_desktop)
        else:
            self.directory = os.path.join(self.home, "Desktop")
        os.makedirs(self.directory)
        self.program_dir = os.path.join(root, program_dir)
        self.current = os.path.join(root, "current")
        os.makedirs(self.program_dir)
        os.makedirs(self.current)

    def product(self, name="mygame.bin", **config):
        path = os.path.join(os.fsencode(self.program_dir), os.fsencode(name))
        write_product(LAUNCHER, path, product_entries(**config))
        os.chmod(path, 0o755)
        return os.fsdecode(path)

    def start(self, product, cwd=None):
        """Runs the program until it shows a window or ends (the shortcut comes before)."""
        process = subprocess.Popen([product], cwd=cwd or self.current, env=program_runs.quiet_environment(self.home),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        started = time.monotonic()
        status = program_runs.wait_until_shown_or_ended(process, timeout=60)
        # What the last start did, for a failure to tell.
        self.last_start = "the program %s after %.1f s" % (
            "was ended" if status is None else "ended by itself with status %d" % status, time.monotonic() - started)

    def files(self):
        return sorted(os.listdir(self.directory))

    def info(self, name):
        """The entry as GLib reads it; fails when GLib does not take it for an application."""
        path = os.path.join(self.directory, name)
        # The program writes its entry once it shows its window: on a busy machine, a moment
        # after the window is seen.
        deadline = time.monotonic() + 30
        while not os.path.exists(path) and time.monotonic() < deadline:
            time.sleep(0.1)
        if not os.path.exists(path):
            raise AssertionError("no entry %s in %s (%s): %r" % (name, self.directory, self.last_start, self.files()))
        try:
            info = Gio.DesktopAppInfo.new_from_filename(path)
        except TypeError:  # PyGObject's answer for a constructor that returned NULL
            info = None
        if info is None:
            with open(path, "rb") as entry:
                raise AssertionError("GLib does not read %s: %r" % (name, entry.read()))
        return info

    def program_of(self, name):
        """The program GLib would start for the entry: its command line split as GLib does
        when it launches it."""
        _, argv = GLib.shell_parse_argv(self.info(name).get_commandline())
        return argv[0]


class DesktopShortcut(unittest.TestCase):
    def test_made_once_and_found_again_under_any_name(self):
        with tempfile.TemporaryDirectory(prefix="launcher-shortcut-") as root:
            desktop = Desktop(root)
            product = desktop.product()
            desktop.start(product)
            self.assertEqual(desktop.files(), ["mygame.desktop"])
            path = os.path.join(desktop.directory, "mygame.desktop")
            self.assertTrue(os.stat(path).st_mode & stat.S_IXUSR, "a desktop starts only executable launchers")
            with open(path, "rb") as entry:
                first = entry.read()
            self.assertEqual(desktop.program_of("mygame.desktop"), product)
            self.assertEqual(desktop.info("mygame.desktop").get_name(), "mygame")

            desktop.start(product)
            self.assertEqual(desktop.files(), ["mygame.desktop"])
            with open(path, "rb") as entry:
                self.assertEqual(entry.read(), first)

            os.rename(path, os.path.join(desktop.directory, "renamed by the player.desktop"))
            desktop.start(product)
            self.assertEqual(desktop.files(), ["renamed by the player.desktop"])

    def test_named_after_initname(self):
        with tempfile.TemporaryDirectory(prefix="launcher-shortcut-") as root:
            desktop = Desktop(root)
            product = desktop.product(initname="测试游戏")
            desktop.start(product)
            self.assertEqual(desktop.files(), ["测试游戏.desktop"])
            self.assertEqual(desktop.info("测试游戏.desktop").get_name(), "测试游戏")
            self.assertEqual(desktop.program_of("测试游戏.desktop"), product)

    def test_a_file_of_its_name_starting_something_else_is_replaced(self):
        with tempfile.TemporaryDirectory(prefix="launcher-shortcut-") as root:
            desktop = Desktop(root)
            product = desktop.product()
            foreign_entry(os.path.join(desktop.directory, "mygame.desktop"), "/bin/true")
            desktop.start(product)
            self.assertEqual(desktop.files(), ["mygame.desktop"])
            self.assertEqual(desktop.program_of("mygame.desktop"), product)

    def test_a_target_differing_in_letter_case_is_not_ours(self):
        with tempfile.TemporaryDirectory(prefix="launcher-shortcut-") as root:
            desktop = Desktop(root)
            product = desktop.product()
            foreign_entry(os.path.join(desktop.directory, "other.desktop"), product.replace("mygame", "MyGame"))
            desktop.start(product)
            self.assertEqual(desktop.files(), ["mygame.desktop", "other.desktop"])
            self.assertEqual(desktop.program_of("mygame.desktop"), product)

    def test_none_when_started_from_the_desktop_directory(self):
        with tempfile.TemporaryDirectory(prefix="launcher-shortcut-") as root:
            desktop = Desktop(root)
            product = desktop.product()
            process = subprocess.Popen([product], cwd=desktop.directory,
                                       env=program_runs.quiet_environment(desktop.home),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                # The shortcut comes before the first window: once it shows, none was made.
                self.assertTrue(program_runs.wait_until_shown(process, timeout=60), "the program showed no window")
            finally:
                process.kill()
                process.wait()
            self.assertEqual(desktop.files(), [])

    def test_a_fifo_named_like_an_entry_does_not_hold_up_the_start(self):
        with tempfile.TemporaryDirectory(prefix="launcher-shortcut-") as root:
            desktop = Desktop(root)
            os.mkfifo(os.path.join(desktop.directory, "x.desktop"))
            product = desktop.product()
            process = subprocess.Popen([product], cwd=desktop.current, env=program_runs.quiet_environment(desktop.home),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                self.assertTrue(program_runs.wait_until_shown(process, timeout=60), "the program showed no window")
            finally:
                process.kill()
                process.wait()
            self.assertEqual(desktop.files(), ["mygame.desktop", "x.desktop"])
            self.assertEqual(desktop.program_of("mygame.desktop"), product)

    def test_home_desktop_without_xdg_settings(self):
        with tempfile.TemporaryDirectory(prefix="launcher-shortcut-") as root:
            desktop = Desktop(root, xdg_desktop=None)
            product = desktop.product(name="launcher")
            desktop.start(product)
            self.assertEqual(desktop.files(), ["launcher.desktop"])

    def test_none_for_a_product_that_ends_the_start_silently(self):
        with tempfile.TemporaryDirectory(prefix="launcher-shortcut-") as root:
            desktop = Desktop(root)
            state = os.path.join(root, "state")
            process = subprocess.Popen([desktop.product(link_count=0)], cwd=desktop.current,
                                       env=program_runs.quiet_environment(desktop.home, XDG_STATE_HOME=state),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                self.assertEqual(process.wait(timeout=60), 0)
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()
            # The program read its configuration and said why it ended: it got that far.
            log_path = os.path.join(state, "mygame", "launcher.log")
            self.assertTrue(os.path.exists(log_path), "no log: the program did not get to its configuration")
            with open(log_path, encoding="utf-8") as log:
                self.assertIn(" start-up failed: config/cg.txt: linkCount is missing or below 1", log.read())
            self.assertEqual(desktop.files(), [])

    def test_every_path_gives_an_entry_desktops_accept_and_launch(self):
        # (program directory, program file name); names that are not UTF-8 get no entry
        cases = [
            ("My Games $1 'x'", "mygame.bin"),
            ("100% sure", "mygame.bin"),
            ("a%%b %U %f", "mygame.bin"),
            ("玩家 \"q\" `b` \\ ;&|*", "游戏"),
            ("tab\there", "game"),
        ]
        for program_dir, name in cases:
            with self.subTest(program_dir=program_dir), tempfile.TemporaryDirectory(prefix="launcher-shortcut-") as root:
                desktop = Desktop(root, program_dir=program_dir)
                product = desktop.product(name=name)
                desktop.start(product)
                entry_name = name.rsplit(".", 1)[0] + ".desktop"
                self.assertEqual(desktop.files(), [entry_name])
                path = os.path.join(desktop.directory, entry_name)
                check = subprocess.run(["desktop-file-validate", path], stdout=subprocess.PIPE,
                                       stderr=subprocess.STDOUT)
                self.assertEqual((check.returncode, check.stdout), (0, b""))
                # What the menu launches is the program: a stand-in in its place says so.
                ran = os.path.join(root, "ran")
                with open(product, "w") as standin:
                    standin.write("#!/bin/sh\nprintf '%%s' \"$0\" > '%s'\n" % ran)
                launch = subprocess.run(["gio", "launch", path], env=program_runs.quiet_environment(desktop.home),
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
                self.assertEqual(launch.returncode, 0, launch.stdout)
                for _ in range(100):
                    if os.path.exists(ran):
                        break
                    time.sleep(0.1)
                with open(ran) as said:
                    self.assertEqual(said.read(), product)

    def test_the_icon_a_package_installed_for_the_program(self):
        with tempfile.TemporaryDirectory(prefix="launcher-shortcut-") as root:
            desktop = Desktop(root)
            product = desktop.product(name="mygame")
            desktop.start(product)
            self.assertIsNone(desktop.info("mygame.desktop").get_icon(), "an icon that is not there")
            os.remove(os.path.join(desktop.directory, "mygame.desktop"))
            icons = os.path.join(desktop.home, ".local", "share", "icons", "hicolor", "256x256", "apps")
            os.makedirs(icons)
            with open(os.path.join(icons, "mygame.png"), "wb") as icon:
                icon.write(b"\x89PNG")
            desktop.start(product)
            icon = desktop.info("mygame.desktop").get_icon()
            self.assertIsInstance(icon, Gio.ThemedIcon)
            self.assertIn("mygame", icon.get_names())

    def test_none_for_a_program_path_that_is_not_utf8(self):
        for program_dir, name in ((b"jeu\xe9", "mygame.bin"), (b"games", b"\xd3\xce\xcf\xb7")):
            with self.subTest(program_dir=program_dir, name=name), \
                    tempfile.TemporaryDirectory(prefix="launcher-shortcut-") as root:
                desktop = Desktop(root, program_dir=os.fsdecode(program_dir))
                product = desktop.product(name=os.fsdecode(name))
                process = subprocess.Popen([product], cwd=desktop.current,
                                           env=program_runs.quiet_environment(desktop.home),
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                try:
                    self.assertTrue(program_runs.wait_until_shown(process, timeout=60),
                                    "the program showed no window")
                finally:
                    process.kill()
                    process.wait()
                self.assertEqual(desktop.files(), [])


if __name__ == "__main__":
    ARGS, argv = gui_script.start("launcher")
    LAUNCHER = ARGS.launcher
    unittest.main(argv=argv)
