#!/usr/bin/python3
"""launcher-pack verify-release agrees with the program. For each release in a table of good
and bad ones, published on an update server on loopback with minisign keys made here, the
real Linux program is started on it (its verdict is the update outcome in its product log)
and verify-release is run on the same product and server: both must reach the same verdict
with the same reason, the one the case expects. The same release given as local files gets
the same verdict.

    verify_release_test.py PROGRAM LAUNCHER_PACK
"""
import base64
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import gui_script  # noqa: E402
import test_product  # noqa: E402
from minisign_keys import Keys  # noqa: E402
from program_runs import quiet_environment  # noqa: E402
from update_server import Route, UpdateServer  # noqa: E402
from x_display import wait_until  # noqa: E402

PROGRAM = None
PACK = None
WAIT = 90
PROXIES = ("http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY")

# What a player's client does with a release, and verify-release's exit status for it.
INSTALL, REFUSE, TRY_AGAIN, NO_UPDATE = "install", "refuse", "try again", "no update"
STATUS = {INSTALL: 0, REFUSE: 1, NO_UPDATE: 1, TRY_AGAIN: 3}

# The update worker's outcome lines in the product log (without the time): verdict, reason
# and, for a refusal, the size and SHA-256 of the refused file.
PROGRAM_OUTCOMES = [
    (re.compile(r"update \S+ accepted: "), INSTALL),
    (re.compile(r"update \S+ refused: (.*?)(?: \((\d+) bytes, SHA-256 ([0-9a-f]{64})\))?$"), REFUSE),
    (re.compile(r"update \S+ not installed: (.*); it is tried again at the next start$"), TRY_AGAIN),
    (re.compile(r"update check: (version \S+ is current \(the server offers .*\))$"), NO_UPDATE),
    (re.compile(r"update check failed: (.*)$"), TRY_AGAIN),
]
# verify-release's last line.
VERIFY_OUTCOMES = [
    (re.compile(r"a player's client would install it$"), INSTALL),
    (re.compile(r"a player's client would refuse it: (.*)$"), REFUSE),
    (re.compile(r"a player's client would try again at its next start: (.*)$"), TRY_AGAIN),
    (re.compile(r"a player's client would not update: (.*)$"), NO_UPDATE),
]


def outcome_of(line, outcomes):
    """(verdict, reason, match) of a line, or None."""
    for pattern, verdict in outcomes:
        found = pattern.match(line)
        if found:
            return verdict, found.group(1) if pattern.groups else "", found
    return None


def key_id(key):
    """The key id as minisign shows it: the public key's bytes 2-9, little-endian, in hex."""
    return "%016X" % int.from_bytes(base64.b64decode(key["public"])[2:10], "little")


def read(path):
    with open(path, "rb") as file:
        return file.read()


def processes_in(directory):
    """Pids of the processes whose program file is (or was, before a rename or removal) in
    `directory`: the program, and after a swap the new version and its watcher."""
    pids = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.path.dirname(os.readlink("/proc/%s/exe" % entry)) == directory:
                    pids.append(int(entry))
            except OSError:
                pass
    return pids


def environment(home, **extra):
    env = quiet_environment(home, **extra)
    for name in PROXIES:
        env.pop(name, None)
    return env


class VerifyReleaseAgreesWithTheProgram(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="launcher-verify-release-")
        cls.keys = Keys(cls.work)
        cls.key = cls.keys.make("update")
        cls.other_key = cls.keys.make("other")
        cls.server = UpdateServer()
        # The running product, and releases packed with their own versions (a new version's
        # own check finds itself current).
        cls.running = cls.product("running", version="1.4")
        cls.new = cls.product("new", version="1.30", versionUrl="/update/version-new.txt")
        cls.beta = cls.product("beta", version="1.30-beta", versionUrl="/update/version-new.txt")

    @classmethod
    def tearDownClass(cls):
        cls.server.close()
        shutil.rmtree(cls.work, ignore_errors=True)

    @classmethod
    def product(cls, name, **values):
        settings = {"title": "verify-release-test", "server": "127.0.0.1", "port": cls.server.port,
                    "versionUrl": "/update/version.txt", "exeUrl": "/update/launcher",
                    "updateKey": cls.key["public"]}
        settings.update(values)
        link = {"type": 4, "url": "http://127.0.0.1:%d/launcher.html" % cls.server.port, "x": 10, "y": 10,
                "width": 200, "height": 100}
        path = os.path.join(cls.work, name)
        test_product.write(PROGRAM, path, settings, [link])
        return path

    def publish(self, version, exe, signature):
        """Serves the release: None leaves a file out (the server answers 404)."""
        routes = {"/launcher.html": Route(b"<!DOCTYPE html><html><body>launcher</body></html>"),
                  "/update/version-new.txt": Route(b"1.30")}
        for path, body in (("/update/version.txt", version), ("/update/launcher", exe),
                           ("/update/launcher.minisig", signature)):
            if body is not None:
                routes[path] = Route(body)
        self.server.routes = routes

    def verify(self, *options):
        """verify-release on the running product: its exit status and standard output."""
        home = tempfile.mkdtemp(dir=self.work)
        done = subprocess.run([PACK, "verify-release", self.running] + list(options), env=environment(home),
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                              timeout=WAIT)
        self.assertEqual(done.stderr, "")
        lines = done.stdout.splitlines()
        outcome = outcome_of(lines[-1] if lines else "", VERIFY_OUTCOMES)
        self.assertIsNotNone(outcome, done.stdout)
        return done.returncode, outcome[:2], done.stdout

    def program_outcome(self):
        """Starts the program on the published release, waits for its update outcome in the
        product log and ends every process it left (after a swap: once the new version has
        taken its place)."""
        root = tempfile.mkdtemp(dir=self.work)
        program_dir = os.path.join(root, "program")
        os.makedirs(program_dir)
        exe = os.path.join(program_dir, "launcher")
        shutil.copyfile(self.running, exe)
        os.chmod(exe, 0o755)
        state = os.path.join(root, "state")
        log = os.path.join(state, "launcher", "launcher.log")

        def outcome():
            try:
                lines = [line[20:] for line in read(log).decode("utf-8").splitlines()]
            except FileNotFoundError:
                return None
            return next(filter(None, (outcome_of(line, PROGRAM_OUTCOMES) for line in lines)), None)

        process = subprocess.Popen([exe], cwd=program_dir, env=environment(root, XDG_STATE_HOME=state),
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            verdict, reason, found = wait_until(outcome, WAIT, "the program's update outcome in its log")
            if verdict == INSTALL:
                # The swap's script ends in the new version's watcher (its files stay until
                # the next start); the new version keeps its place once its window showed.
                wait_until(lambda: read(exe) == read(self.new) and any(
                    line[20:].startswith("update 1.30 kept") for line in read(log).decode().splitlines()),
                    WAIT, "the new version in place and kept (%s; %s)" % (os.listdir(program_dir), read(log)))
        finally:
            for pid in processes_in(program_dir):
                os.kill(pid, signal.SIGKILL)
            process.wait()
        return verdict, reason, found

    def test_table_of_releases(self):
        new = read(self.new)
        tampered = bytearray(new)
        tampered[len(tampered) // 3] ^= 0x20
        signed = self.keys.sign(new, self.key)
        update_id, other_id = key_id(self.key), key_id(self.other_key)
        version_form = ('the version file offers "1.30abc", which is not a version: write two whole numbers '
                        'separated by one dot, such as 1.30 (no leading zeros, sign, third number or letters)')
        # name, (version file, executable, signature), verdict, reason, key id the signature names
        cases = [
            ("good release", (b"1.30\r\n", new, signed), INSTALL, "", update_id),
            ("signature missing", (b"1.30\r\n", new, None), TRY_AGAIN,
             "its signature file could not be fetched: the server answered status 404", None),
            ("signature by another key", (b"1.30\r\n", new, self.keys.sign(new, self.other_key)), REFUSE,
             "signature made with another key (key id %s; the program trusts key id %s)" % (other_id, update_id),
             other_id),
            ("tampered file", (b"1.30\r\n", bytes(tampered), signed), REFUSE,
             "the signature does not match the file (key id %s)" % update_id, update_id),
            ("legacy signature", (b"1.30\r\n", new, self.keys.sign(new, self.key, legacy=True)), REFUSE,
             "legacy minisign signature (Ed); sign with the default prehashed mode (key id %s)" % update_id,
             update_id),
            ("release packed as the running version",
             (b"1.30\r\n", read(self.running), self.keys.sign(read(self.running), self.key)), REFUSE,
             "the file is version 1.4, not the offered 1.30", update_id),
            ("release packed as a beta", (b"1.30\r\n", read(self.beta), self.keys.sign(read(self.beta), self.key)),
             REFUSE, "the file is version 1.30-beta, not the offered 1.30", update_id),
            ("offered line in another form", (b"1.30abc\r\n", new, signed), REFUSE, version_form, None),
            ("version not newer", (b"1.4\r\n", new, signed), NO_UPDATE,
             "version 1.4 is current (the server offers 1.4)", None),
            ("executable missing", (b"1.30\r\n", None, signed), TRY_AGAIN,
             "download failed: the server answered status 404", None),
        ]
        for name, release, verdict, reason, signed_by in cases:
            with self.subTest(name):
                self.publish(*release)
                program = self.program_outcome()
                self.assertEqual(program[:2], (verdict, reason), "the program: " + program[2].group(0))

                status, served, printed = self.verify()
                self.assertEqual(served, (verdict, reason), printed)
                self.assertEqual(status, STATUS[verdict], printed)
                if signed_by:
                    self.assertIn("/update/launcher.minisig (made with key id %s)\n" % signed_by, printed)
                if program[2].lastindex == 3 and program[2].group(2):
                    # A refusal names the file the same way in the log and in verify-release.
                    self.assertIn("executable: %s bytes, SHA-256 %s\n" % program[2].group(2, 3), printed)

                # The release as local files, where the case has all of them.
                if None in release:
                    continue
                files = tempfile.mkdtemp(dir=self.work)
                paths = [os.path.join(files, base) for base in ("version.txt", "launcher", "launcher.minisig")]
                for path, body in zip(paths, release):
                    with open(path, "wb") as file:
                        file.write(body)
                status, local, printed = self.verify("--version-file", paths[0], "--executable", paths[1],
                                                     "--signature", paths[2])
                self.assertEqual(local, (verdict, reason), printed)
                self.assertEqual(status, STATUS[verdict], printed)


if __name__ == "__main__":
    ARGS, argv = gui_script.start("program", "pack")
    PROGRAM = ARGS.program
    PACK = ARGS.pack
    unittest.main(argv=argv, verbosity=2)
