#!/usr/bin/python3
"""The Windows program updating itself under Wine, on products of the test's own signed
with osslsigncode and a certificate made here: the launcher fetches the version file and
the new executable from a server on loopback, checks that it carries the running
program's own signer, and Wine's command interpreter runs the swap script, which starts
the new version from the same path (its configuration asks for another version file, which
is how the test sees it start). Refusals and the swap's wait for the game window are shown
with the update probe (tests/update); Wine has no page engine here to start a game.

    self_update_test.py LAUNCHER_EXE WINE_RUN WINE_PREFIX
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))

import gui_script  # noqa: E402
import test_product  # noqa: E402
from x_display import wait_until  # noqa: E402
from update_server import Route, UpdateServer  # noqa: E402

LAUNCHER = WINE_RUN = PREFIX = None
WAIT = 120




def read(path):
    with open(path, "rb") as file:
        return file.read()


def wine_processes(ending):
    """Pids of the processes with a command-line word ending with `ending` (a Windows
    path's end) or its Unix form."""
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as file:
                words = file.read().decode("utf-8", "replace").split("\0")
        except OSError:
            continue
        if any(word.endswith(ending) or word.endswith(ending.replace("\\", "/")) for word in words):
            pids.append(int(entry))
    return pids


class SelfUpdateUnderWine(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="launcher-wine-update-")
        self.server = UpdateServer()
        key = os.path.join(self.work, "key.pem")
        self.cert = os.path.join(self.work, "cert.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
                        self.cert, "-days", "30", "-subj", "/CN=Launcher Publisher"], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.key = key
        self.env = dict(os.environ, LAUNCHER_WINEPREFIX=PREFIX)
        for name in ("http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"):
            self.env.pop(name, None)

    def tearDown(self):
        # Ends every program of the test's own prefix, the restarted launcher among them.
        subprocess.run(["/usr/lib/wine/wineserver", "-k"], env=dict(self.env, WINEPREFIX=PREFIX),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.server.close()
        shutil.rmtree(self.work, ignore_errors=True)

    def product_log(self):
        """The launcher's product log in the prefix's profile, without the times."""
        found = glob.glob(os.path.join(PREFIX, "drive_c", "users", "*", "AppData", "Local", "Launcher",
                                       "launcher.log"))
        lines = []
        for path in found:
            with open(path, encoding="utf-8", errors="replace") as file:
                lines += [line[20:] for line in file.read().splitlines()]
        return lines

    def signed_product(self, skin=None, **values):
        settings = {"title": "self-update-wine", "server": "127.0.0.1", "port": self.server.port,
                    "versionUrl": "/update/version.txt", "exeUrl": "/update/Launcher.exe", "version": "1.4"}
        settings.update(values)
        unsigned = os.path.join(self.work, "unsigned.exe")
        signed = os.path.join(self.work, "signed.exe")
        link = {"type": 4, "url": "about:blank", "x": 10, "y": 10, "width": 200, "height": 100}
        test_product.write(LAUNCHER, unsigned, settings, [link], skin=skin)
        if os.path.exists(signed):
            os.remove(signed)
        subprocess.run(["osslsigncode", "sign", "-certs", self.cert, "-key", self.key, "-h", "sha256", "-in", unsigned,
                        "-out", signed], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return read(signed)

    def test_a_signed_update_replaces_the_program_and_starts_it(self):
        program_dir = os.path.join(self.work, "Program Files", "Game")
        os.makedirs(program_dir)
        exe = os.path.join(program_dir, "Launcher.exe")
        old = self.signed_product()
        new = self.signed_product(versionUrl="/update/version-new.txt", version="1.30")
        with open(exe, "wb") as file:
            file.write(old)
        self.server.routes["/update/version.txt"] = Route(b"1.30\r\n")
        self.server.routes["/update/version-new.txt"] = Route(b"1.30\r\n")
        self.server.routes["/update/Launcher.exe"] = Route(new)

        log = open(os.path.join(self.work, "wine.log"), "wb")
        process = subprocess.Popen([WINE_RUN, exe], cwd=program_dir, env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=log)
        try:
            self.assertEqual(process.wait(timeout=WAIT), 0, "the old program ends by itself")
            wait_until(lambda: "/update/version-new.txt" in self.server.paths(), WAIT, "the new version's start")
            self.assertEqual(read(exe), new)
            # The new version is kept once its window shows; the previous one, which
            # watched it from the backup, then ends and the backup goes.
            wait_until(lambda: not os.path.exists(os.path.join(program_dir, "Launcher_back_up.exe")), WAIT,
                       "the backup removed once the new version was kept")
            self.assertIn("update 1.30 kept: its first window showed", self.product_log())
            # The new version's own check is under way: its version file goes once it is read.
            wait_until(lambda: set(os.listdir(program_dir)) <= {"Launcher.exe", "Launcher_update.bat"}, WAIT,
                       "no downloads left behind (%s)" % os.listdir(program_dir))
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
            log.close()


    def test_a_new_version_that_ends_before_its_window_is_taken_back(self):
        # The new version stops at a start-up message (its launcher picture cannot be read)
        # and is killed there, before any window of its own.
        program_dir = os.path.join(self.work, "Game")
        os.makedirs(program_dir)
        exe = os.path.join(program_dir, "Launcher.exe")
        old = self.signed_product()
        broken = self.signed_product(versionUrl="/update/version-new.txt", version="1.30", skin=b"not a picture")
        with open(exe, "wb") as file:
            file.write(old)
        self.server.routes["/update/version.txt"] = Route(b"1.30\r\n")
        self.server.routes["/update/Launcher.exe"] = Route(broken)
        before = len(self.product_log())
        log = open(os.path.join(self.work, "wine.log"), "wb")
        process = subprocess.Popen([WINE_RUN, exe], cwd=program_dir, env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=log)
        try:
            self.assertEqual(process.wait(timeout=WAIT), 0, "the old program ends by itself")
            # The new version, started by the previous one that watches it from the backup.
            wanted = "\\Game\\Launcher.exe"
            wait_until(lambda: os.path.exists(exe) and read(exe) == broken and wine_processes(wanted), WAIT,
                       "the new version's start")
            for pid in wine_processes(wanted):
                os.kill(pid, 9)
            wait_until(lambda: any(line.startswith("update 1.30 taken back: the new version ended before its window "
                                                   "showed") for line in self.product_log()[before:]), WAIT,
                       "the previous version put back")
            self.assertEqual(read(exe), old)
            # The previous version starts again and leaves that release alone.
            wait_until(lambda: any(line.startswith("update 1.30 skipped: refused before")
                                   for line in self.product_log()[before:]), WAIT, "the previous version's check")
            self.assertEqual(read(exe), old)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
            log.close()


if __name__ == "__main__":
    ARGS, argv = gui_script.start("launcher", "wine_run", "prefix", display_kind=gui_script.NAMED)
    LAUNCHER, WINE_RUN, PREFIX = ARGS.launcher, ARGS.wine_run, ARGS.prefix
    unittest.main(argv=argv, verbosity=2)
