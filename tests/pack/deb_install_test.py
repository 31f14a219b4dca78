#!/usr/bin/python3
"""The Debian package launcher-pack writes, installed as dpkg would install it (unpacked
with dpkg-deb into a root of its own) and used as a player would: the menu entry that
desktop-file-validate and GLib accept starts the program from the player's own copy, that
copy updates itself from a loopback update server while the installed program stays as it
is, and the copy is made again only when a newer package is installed.

    deb_install_test.py PROGRAM LAUNCHER_PACK
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))

import gui_script  # noqa: E402
import test_product  # noqa: E402
from minisign_keys import Keys  # noqa: E402
from program_runs import processes_of  # noqa: E402
from update_server import Route, UpdateServer  # noqa: E402
from x_display import wait_until  # noqa: E402

PROGRAM = LAUNCHER_PACK = None
NAME = "mygame"
WAIT = 150


def read(path):
    with open(path, "rb") as file:
        return file.read()


def write_config(directory, global_values, links):
    for name, data in test_product.entries(global_values, links).items():
        path = os.path.join(directory, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as file:
            file.write(data)


class Installed:
    """A root the package is unpacked into and a player's home."""

    def __init__(self, work):
        self.root = os.path.join(work, "root")
        self.home = os.path.join(work, "home")
        os.makedirs(self.home)
        self.data = os.path.join(self.home, ".local", "share")
        self.copy_dir = os.path.join(self.data, NAME)
        self.copy = os.path.join(self.copy_dir, NAME)
        self.command = os.path.join(self.root, "usr", "bin", NAME)
        self.program = os.path.join(self.root, "usr", "lib", NAME, NAME)

    def install(self, deb):
        subprocess.run(["dpkg-deb", "-x", deb, self.root], check=True)

    def env(self, **extra):
        env = dict(os.environ, HOME=self.home, NO_AT_BRIDGE="1", DBUS_SESSION_BUS_ADDRESS="disabled:")
        env["PATH"] = os.path.dirname(self.command) + os.pathsep + env.get("PATH", "/usr/bin:/bin")
        for name in ("XDG_DATA_HOME", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"):
            env.pop(name, None)
        env.update(extra)
        return env


class DebInstall(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="launcher-deb-")
        self.server = UpdateServer()
        self.server.routes["/launcher.html"] = Route(b"<!DOCTYPE html><html><body>launcher</body></html>")
        self.keys = Keys(self.work)
        self.key = self.keys.make("update")
        self.place = Installed(self.work)

    def tearDown(self):
        for pid in processes_of(self.place.copy):
            os.kill(pid, signal.SIGKILL)
        self.server.close()
        shutil.rmtree(self.work, ignore_errors=True)

    def settings(self, version, version_path="/update/version.txt"):
        return {"title": "游戏 deb", "server": "127.0.0.1", "port": self.server.port, "versionUrl": version_path,
                "exeUrl": "/update/launcher", "version": version, "updateKey": self.key["public"]}

    def links(self):
        return [{"type": 4, "url": "http://127.0.0.1:%d/launcher.html" % self.server.port, "x": 10, "y": 10,
                 "width": 200, "height": 100}]

    def deb(self, version):
        config = os.path.join(self.work, "product-" + version)
        write_config(config, self.settings(version), self.links())
        output = os.path.join(self.work, "%s_%s.deb" % (NAME, version))
        subprocess.run([LAUNCHER_PACK, "deb", "-o", output, "--package", NAME, "--maintainer",
                        "Game Maker <games@example.com>", PROGRAM, os.path.join(config, "config")],
                       check=True, stderr=subprocess.DEVNULL)
        return output

    def test_the_menu_entry_starts_the_players_copy_which_updates_itself(self):
        self.place.install(self.deb("1.4"))
        installed = read(self.place.program)
        entry = os.path.join(self.place.root, "usr", "share", "applications", NAME + ".desktop")
        check = subprocess.run(["desktop-file-validate", entry], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.assertEqual((check.returncode, check.stdout), (0, b""))

        # The next version, signed and published; its own check asks another version file.
        self.server.routes["/update/version-new.txt"] = Route(b"1.30")
        new_path = os.path.join(self.work, "new")
        test_product.write(PROGRAM, new_path, self.settings("1.30", "/update/version-new.txt"), self.links())
        new = read(new_path)
        self.server.routes["/update/version.txt"] = Route(b"1.30\r\n")
        self.server.routes["/update/launcher"] = Route(new)
        self.server.routes["/update/launcher.minisig"] = Route(self.keys.sign(new, self.key))

        launch = subprocess.run(["gio", "launch", entry], env=self.place.env(), stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, timeout=60)
        self.assertEqual(launch.returncode, 0, launch.stdout)
        # The menu started the player's copy, from its own directory.
        pid = wait_until(lambda: processes_of(self.place.copy), WAIT, "the copy's start")[0]
        self.assertEqual(os.readlink("/proc/%d/cwd" % pid), self.place.copy_dir)
        # It updates itself: the old copy ends, the new one starts and asks its version file.
        wait_until(lambda: "/update/version-new.txt" in self.server.paths(), WAIT, "the new version's start")
        self.assertEqual(read(self.place.copy), new)
        self.assertEqual(read(self.place.program), installed, "the installed program must not change")

        # Started again from the menu's command: the updated copy stays (the package is not newer).
        for pid in processes_of(self.place.copy):
            os.kill(pid, signal.SIGKILL)
        self.server.requests.clear()
        process = subprocess.Popen([self.place.command], env=self.place.env(), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        try:
            wait_until(lambda: "/update/version-new.txt" in self.server.paths(), WAIT, "the copy's start")
            self.assertEqual(read(self.place.copy), new)
        finally:
            process.kill()
            process.wait()

    def test_the_copy_is_made_again_only_for_a_newer_package(self):
        # The installed program replaced by a stand-in that tells what ran, where, with what.
        standin = "#!/bin/sh\nprintf '%%s|%%s|%%s|%s' \"$0\" \"$PWD\" \"$*\" > \"$HOME/ran\"\n"

        def install(version):
            self.place.install(self.deb(version))
            with open(self.place.program, "w") as program:
                program.write(standin % version)

        def run(*arguments, **env):
            subprocess.run([self.place.command, *arguments], env=self.place.env(**env), check=True, timeout=60)
            with open(os.path.join(self.place.home, "ran")) as said:
                return said.read().split("|")

        install("1.4")
        self.assertEqual(run("a b", "c"), [self.place.copy, self.place.copy_dir, "a b c", "1.4"])
        self.assertEqual(os.stat(self.place.copy).st_mode & 0o777, 0o755)
        # The copy updated itself (here: changed by hand): kept while the package is no newer.
        with open(self.place.copy, "a") as copy:
            copy.write("# updated\n")
        cases = [("1.4", False), ("0.99", False), ("1.3", False), ("1.30", True), ("2.0", True), ("2.0", False),
                 ("10.0", True)]
        for version, refreshed in cases:
            with self.subTest(version=version):
                install(version)
                before = read(self.place.copy)
                run()
                if refreshed:
                    self.assertEqual(read(self.place.copy), read(self.place.program))
                else:
                    self.assertEqual(read(self.place.copy), before)

        # XDG_DATA_HOME names the place; a relative one is ignored, as the XDG base directory
        # rules ask.
        elsewhere = os.path.join(self.work, "data elsewhere")
        self.assertEqual(run(XDG_DATA_HOME=elsewhere)[0], os.path.join(elsewhere, NAME, NAME))
        self.assertEqual(run(XDG_DATA_HOME="relative")[0], self.place.copy)

    def test_the_command_runs_nothing_from_a_directory_another_user_can_change(self):
        # The installed program is a stand-in that tells it ran; a program planted in the
        # copy's place tells the same. Each case makes the copy's directory, or the data
        # directory holding it, another user's or writable by others.
        other = 65534
        planted = "#!/bin/sh\necho planted > \"$HOME/ran\"\n"
        self.place.install(self.deb("1.4"))
        with open(self.place.program, "w") as program:
            program.write("#!/bin/sh\necho copy > \"$HOME/ran\"\n")

        def plant(directory, mode=0o755, owner=None):
            """The copy's directory with a planted program in it; answers the directory."""
            os.makedirs(directory)
            with open(os.path.join(directory, NAME), "w") as program:
                program.write(planted)
            os.chmod(os.path.join(directory, NAME), 0o755)
            with open(os.path.join(directory, ".package-version"), "w") as made:
                made.write("1.4\n")
            os.chmod(directory, mode)
            if owner is not None:
                os.chown(directory, owner, owner)
            return directory

        def data(name, mode, owner=None):
            """A data directory (XDG_DATA_HOME) holding a planted copy; answers it."""
            directory = os.path.join(self.work, name)
            os.makedirs(directory)
            plant(os.path.join(directory, NAME))
            os.chmod(directory, mode)
            if owner is not None:
                os.chown(directory, owner, owner)
            return directory

        def linked_away():
            away = plant(os.path.join(self.work, "theirs"), owner=other)
            os.makedirs(os.path.dirname(self.place.copy_dir))
            os.symlink(away, self.place.copy_dir)
            return away

        copy_dir = self.place.copy_dir
        # name, setting up: answers XDG_DATA_HOME (None: unset) and the directory refused
        cases = [
            ("the copy's directory is another user's", lambda: (None, plant(copy_dir, owner=other))),
            ("the copy's directory is writable by its group", lambda: (None, plant(copy_dir, 0o775))),
            ("the copy's directory is writable by all, sticky", lambda: (None, plant(copy_dir, 0o1777))),
            ("the copy's directory leads to another user's", lambda: (None, linked_away())),
            ("the data directory is writable by all", lambda: (data("open", 0o777),) * 2),
            ("the data directory is another user's", lambda: (data("lent", 0o755, other),) * 2),
        ]
        for name, setup in cases:
            with self.subTest(name):
                shutil.rmtree(self.place.home)
                os.makedirs(self.place.home)
                xdg, refused = setup()
                env = self.place.env() if xdg is None else self.place.env(XDG_DATA_HOME=xdg)
                ran = subprocess.run([self.place.command], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     timeout=60)
                self.assertEqual(ran.returncode, 1, ran.stderr)
                self.assertIn(": %s belongs to another user or others can write to it" % refused,
                              ran.stderr.decode())
                self.assertFalse(os.path.exists(os.path.join(self.place.home, "ran")), "a program ran")
                with open(os.path.join(refused if xdg is None else os.path.join(xdg, NAME), NAME)) as kept:
                    self.assertEqual(kept.read(), planted)

        # A data directory all can write but sticky (as /tmp) holds the player's own copy.
        shutil.rmtree(self.place.home)
        os.makedirs(self.place.home)
        sticky = os.path.join(self.work, "sticky")
        os.makedirs(sticky)
        os.chmod(sticky, 0o1777)
        subprocess.run([self.place.command], env=self.place.env(XDG_DATA_HOME=sticky), check=True, timeout=60)
        self.assertEqual(read(os.path.join(self.place.home, "ran")), b"copy\n")
        self.assertEqual(os.stat(os.path.join(sticky, NAME)).st_mode & 0o777, 0o700)

if __name__ == "__main__":
    ARGS, argv = gui_script.start("program", "launcher_pack")
    PROGRAM, LAUNCHER_PACK = ARGS.program, ARGS.launcher_pack
    unittest.main(argv=argv)
