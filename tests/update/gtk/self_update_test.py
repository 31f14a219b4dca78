#!/usr/bin/python3
"""The Linux program updating itself, against an update server on loopback, with minisign
keys and signatures made here. What is checked is what an operator would see: the
requests the server receives, the program's files, whether the running client goes on,
and the new version's own start (its configuration asks the server for another version
file). The update worker's outcome is read from the product's log: each outcome ends
with its own line there.

    self_update_test.py PROGRAM
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))

import display  # noqa: E402
from box_language import OK, chinese  # noqa: E402
import gui_script  # noqa: E402
import test_product  # noqa: E402
from minisign_keys import Keys  # noqa: E402
from program_runs import processes_of  # noqa: E402
from x_display import wait_until  # noqa: E402
from update_server import Route, UpdateServer, unused_port  # noqa: E402

PROGRAM = None
WAIT = 150  # the silent server takes its 30 s stall time
HEADER = "client://loadgame|"




def read(path):
    with open(path, "rb") as file:
        return file.read()


def processes_in(directory):
    """Pids of the processes whose program file is (or was, before a rename or removal)
    in `directory`."""
    pids = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.path.dirname(os.readlink("/proc/%s/exe" % entry)) == directory:
                    pids.append(int(entry))
            except OSError:
                pass
    return pids


def close_window(title):
    """Asks the window titled `title` to close, as a window manager's close button does."""
    found = subprocess.run(["xdotool", "search", "--name", "^%s$" % title], stdout=subprocess.PIPE, text=True)
    windows = [int(w) for w in found.stdout.split()]
    if not windows:
        return False
    for window in windows:
        display.request_close(window)
    return True


class SelfUpdate(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="launcher-self-update-")
        cls.keys = Keys(cls.work)
        cls.key = cls.keys.make("update")
        cls.other_key = cls.keys.make("other")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        self.server = UpdateServer()
        self.server.routes["/launcher.html"] = Route(b"<!DOCTYPE html><html><body>launcher</body></html>")
        self.root = tempfile.mkdtemp(dir=self.work)
        self.program_dir = os.path.join(self.root, "program dir")
        os.makedirs(self.program_dir)
        self.exe = os.path.join(self.program_dir, "launcher")
        # The product's state (its log, a refused release) stays with this test.
        self.state = os.path.join(self.root, "state")

    def tearDown(self):
        for pid in processes_of(self.exe):
            os.kill(pid, signal.SIGKILL)
        self.server.close()

    def product(self, version_path="/update/version.txt", page="/launcher.html", links=None, skin=None, **values):
        """The program with a product whose update settings point at the test server
        (`links=[]`: none, so that the program ends at start, before any window)."""
        settings = {"title": "self-update-test", "gameheader": HEADER, "server": "127.0.0.1",
                    "port": self.server.port, "versionUrl": version_path, "exeUrl": "/update/launcher",
                    "version": "1.4", "updateKey": self.key["public"]}
        settings.update(values)
        path = os.path.join(self.root, "product-%d" % time.monotonic_ns())
        link = {"type": 4, "url": "http://127.0.0.1:%d%s" % (self.server.port, page), "x": 10, "y": 10,
                "width": 200, "height": 100}
        test_product.write(PROGRAM, path, settings, [link] if links is None else links, skin=skin)
        return read(path)

    def install(self, data):
        with open(self.exe, "wb") as file:
            file.write(data)
        os.chmod(self.exe, 0o755)

    def start(self, cwd=None, accessible=False, **extra_env):
        # Accessible: its message boxes can be read and answered through the accessibility tree.
        env = chinese(display.gui_environment()) if accessible else dict(os.environ, NO_AT_BRIDGE="1")
        env.update(extra_env)
        for name in ("http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"):
            env.pop(name, None)
        env["XDG_STATE_HOME"] = self.state
        return subprocess.Popen([self.exe], cwd=cwd or self.program_dir, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def publish(self, exe, version=b"1.30\r\n", signature=None, **route):
        self.server.routes["/update/version.txt"] = Route(version)
        self.server.routes["/update/launcher"] = Route(exe, **route)
        if signature is None:
            signature = self.keys.sign(exe, self.key)
        if signature is not False:
            self.server.routes["/update/launcher.minisig"] = Route(signature)

    def new_version(self):
        """The next version: its own check asks for another version file, which says it is current."""
        self.server.routes["/update/version-new.txt"] = Route(b"1.30")
        return self.product(version_path="/update/version-new.txt", version="1.30")

    def start_page_opens_the_game(self):
        """A launcher page at /start.html that starts the game window on /game.html at once."""
        game = "http://127.0.0.1:%d/game.html" % self.server.port
        self.server.routes["/start.html"] = Route((
            '<!DOCTYPE html><html><body><a id="s" href="%s%s">start</a><script>'
            'window.addEventListener("load", function(){document.getElementById("s").click();});'
            '</script></body></html>' % (HEADER, game)).encode())

    def held_update_from_the_start_page(self):
        """The client installed with /start.html as its launcher page and a newer version
        published, whose version file is held until the answered event is set."""
        old = self.product(page="/start.html")
        self.install(old)
        new = self.new_version()
        self.publish(new)
        release = threading.Event()
        self.server.routes["/update/version.txt"] = Route(b"1.30", held=release)
        return old, new, release

    def wait_worker_done(self, logged):
        """Waits for the update worker's outcome: its line in the product's log, starting
        with `logged` (the worker writes it last)."""
        wait_until(lambda: any(line.startswith(logged) for line in self.product_log()), WAIT,
                   "the update worker's outcome %r" % logged)

    def refusals(self):
        """The refused releases the product's state directory remembers."""
        directory = os.path.join(self.state, "launcher")
        return sorted(name for name in os.listdir(directory) if name.startswith("refused-update")) \
            if os.path.isdir(directory) else []

    def product_log(self):
        try:
            with open(os.path.join(self.state, "launcher", "launcher.log"), encoding="utf-8") as file:
                return [line[20:] for line in file.read().splitlines()]  # without the time
        except FileNotFoundError:
            return []

    def expect_refused(self, process, old, exe_requested, logged):
        self.wait_worker_done(logged)
        self.assertIsNone(process.poll(), "the running client must go on")
        self.assertEqual(read(self.exe), old, "the client's file changed")
        self.assertEqual(os.listdir(self.program_dir), ["launcher"], "something was left behind")
        self.assertEqual("/update/launcher" in self.server.paths(), exe_requested, self.server.paths())
        process.kill()
        process.wait()

    def test_not_newer_and_byte_order_mark(self):
        old = self.product()
        for version in (b"1.4\r\n9.0\r\n", b"1.04", b"\xef\xbb\xbf2.0\r\n"):
            with self.subTest(version=version):
                shutil.rmtree(self.state, ignore_errors=True)
                self.server.requests.clear()
                self.install(old)
                self.publish(self.new_version(), version=version)
                self.expect_refused(self.start(), old, exe_requested=False,
                                    logged="update check: version 1.4 is current")

    def test_downloads_an_earlier_run_left_unfinished_are_removed(self):
        # A run ended in the middle of its downloads (the player closed the launcher): the
        # next run's worker clears them away, and nothing else.
        old = self.product()
        self.install(old)
        self.publish(self.new_version(), version=b"1.4\r\n")
        for name in ("12345launcher", "-7version.txt", "99launcher.minisig", "notes12launcher.txt"):
            with open(os.path.join(self.program_dir, name), "wb") as file:
                file.write(b"partial")
        process = self.start()
        self.wait_worker_done("update check: version 1.4 is current")
        self.assertEqual(sorted(os.listdir(self.program_dir)), ["launcher", "notes12launcher.txt"])
        process.kill()
        process.wait()

    def test_refused_updates_leave_the_client_as_it_was(self):
        old = self.product()
        new = self.new_version()
        tampered = bytearray(new)
        tampered[len(tampered) // 3] ^= 0x20
        refused = "update 1.30 refused: "
        cases = [
            ("tampered file", dict(exe=bytes(tampered), signature=self.keys.sign(new, self.key)), True, {},
             refused + "the signature does not match the file"),
            ("another key", dict(exe=new, signature=self.keys.sign(new, self.other_key)), True, {},
             refused + "signature made with another key"),
            ("tampered trusted comment",
             dict(exe=new, signature=self.keys.sign(new, self.key).replace(b"timestamp:1", b"timestamp:9")), True,
             {}, refused + "the signature's trusted comment was altered"),
            ("legacy signature", dict(exe=new, signature=self.keys.sign(new, self.key, legacy=True)), True, {},
             refused + "legacy minisign signature (Ed); sign with the default prehashed mode"),
            # Properly signed, but the running version itself, offered as 1.30.
            ("older release", dict(exe=old), True, {}, refused + "the file is version 1.4, not the offered 1.30"),
            ("truncated body", dict(exe=new, announced=len(new) + 4096), True, {},
             "update 1.30 not installed: download failed: the answer ended before its announced length"),
            # An offer in another form than major.minor is never fetched.
            ("offer in another form", dict(exe=new, version=b"1.30abc"), False, {},
             'update 1.30abc refused: the version file offers "1.30abc", which is not a version'),
            ("no key configured", dict(exe=new), False, {"updateKey": ""},
             refused + "no usable update key (updateKey) is configured"),
        ]
        for name, publish, exe_requested, values, logged in cases:
            with self.subTest(name):
                shutil.rmtree(self.state, ignore_errors=True)
                self.server.requests.clear()
                self.server.routes = {k: v for k, v in self.server.routes.items() if not k.startswith("/update/")}
                client = self.product(**values) if values else old
                self.install(client)
                self.publish(**publish)
                self.expect_refused(self.start(), client, exe_requested, logged)

    def test_version_file_failures(self):
        old = self.product()
        cases = [("404", lambda: self.server.routes.pop("/update/version.txt"), {}),
                 ("silent server", lambda: self.server.routes.update({"/update/version.txt": Route(silent=True)}),
                  {}),
                 ("unreachable", lambda: None, {"port": unused_port()})]
        for name, prepare, values in cases:
            with self.subTest(name):
                shutil.rmtree(self.state, ignore_errors=True)
                self.server.requests.clear()
                self.publish(self.new_version())
                prepare()
                client = self.product(**values) if values else old
                self.install(client)
                process = self.start()
                self.expect_refused(process, client, exe_requested=False,
                                    logged="update check failed: version file not fetched: ")

    def check_updated(self, process, new, cwd):
        self.assertEqual(process.wait(timeout=WAIT), 0, "the old client ends by itself")
        wait_until(lambda: "/update/version-new.txt" in self.server.paths(), WAIT, "the new version's start")
        self.assertEqual(read(self.exe), new)
        pids = processes_of(self.exe)
        self.assertEqual(len(pids), 1)
        self.assertEqual(os.readlink("/proc/%d/cwd" % pids[0]), cwd, "started in the player's directory")
        # The new version removes what the swap left behind when it starts (its own version
        # file is downloaded beside it meanwhile).
        wait_until(lambda: os.listdir(self.program_dir) == ["launcher"], WAIT,
                   "the swap's files cleared up (%s)" % os.listdir(self.program_dir))
        if cwd != self.program_dir:
            self.assertEqual(os.listdir(cwd), [])

    def test_update_swaps_and_restarts_from_the_same_path(self):
        self.install(self.product())
        new = self.new_version()
        self.publish(new)
        self.check_updated(self.start(), new, self.program_dir)

    def test_update_when_started_from_another_directory(self):
        self.install(self.product(server="http://127.0.0.1"))
        self.server.routes["/update/version-new.txt"] = Route(b"2.0")
        new = self.product(version_path="/update/version-new.txt", version="2.0")
        self.publish(new, version=b"2.0")
        elsewhere = os.path.join(self.root, "elsewhere")
        os.makedirs(elsewhere)
        self.check_updated(self.start(cwd=elsewhere), new, elsewhere)

    def test_restart_while_an_update_waits_starts_the_new_version(self):
        # The game page asks the client to restart (page command 2) when the test lets it.
        self.start_page_opens_the_game()
        self.server.routes["/game.html"] = Route(
            b'<!DOCTYPE html><html><body>game<script>'
            b'fetch("/restart-now").then(function(){ window.external.JsCallClient("2", ""); });'
            b'</script></body></html>')
        restart = threading.Event()
        self.server.routes["/restart-now"] = Route(b"go", held=restart)
        self.addCleanup(lambda: [os.kill(pid, signal.SIGKILL) for pid in processes_in(self.program_dir)])
        old, new, release = self.held_update_from_the_start_page()
        process = self.start()
        wait_until(lambda: "/restart-now" in self.server.paths(), WAIT, "the game page")
        # Only the first game page restarts: a copy's page would wait for ever.
        self.server.routes["/restart-now"] = Route(silent=True)
        release.set()
        # The update is fetched and verified, then waits for the game window to end.
        self.wait_worker_done("update 1.30 waiting")
        self.assertIsNone(process.poll(), "the game must go on")
        self.assertEqual(read(self.exe), old)
        # The restart ends the window; the swap starts the new version, and no copy of the
        # old one runs.
        restart.set()
        self.assertEqual(process.wait(timeout=WAIT), 0)
        wait_until(lambda: "/update/version-new.txt" in self.server.paths(), WAIT, "the new version's start")
        self.assertEqual(read(self.exe), new)
        wait_until(lambda: os.listdir(self.program_dir) == ["launcher"], WAIT,
                   "the swap's files cleared up (%s)" % os.listdir(self.program_dir))
        # The previous version, which watched the new one from the backup, ends once the
        # new one is kept.
        wait_until(lambda: processes_in(self.program_dir) == processes_of(self.exe), WAIT,
                   "only the new version running")
        self.assertEqual(len(processes_of(self.exe)), 1)
        self.assertEqual(self.server.paths().count("/update/version.txt"), 1, "the old version started again")

    def test_restart_while_an_update_waits_restarts_the_old_version_when_the_swap_fails(self):
        self.start_page_opens_the_game()
        self.server.routes["/game.html"] = Route(
            b'<!DOCTYPE html><html><body>game<script>'
            b'fetch("/restart-now").then(function(){ window.external.JsCallClient("2", ""); });'
            b'</script></body></html>')
        restart = threading.Event()
        self.server.routes["/restart-now"] = Route(b"go", held=restart)
        self.addCleanup(lambda: [os.kill(pid, signal.SIGKILL) for pid in processes_in(self.program_dir)])
        old, new, release = self.held_update_from_the_start_page()
        # The swap cannot give the download the executable's place: chmod fails.
        tools = os.path.join(self.root, "failing-tools")
        os.makedirs(tools, exist_ok=True)
        with open(os.path.join(tools, "chmod"), "w") as file:
            file.write("#!/bin/sh\nexit 1\n")
        os.chmod(os.path.join(tools, "chmod"), 0o755)
        process = self.start(PATH=tools + ":" + os.environ["PATH"])
        wait_until(lambda: "/restart-now" in self.server.paths(), WAIT, "the game page")
        self.server.routes["/restart-now"] = Route(silent=True)
        release.set()
        self.wait_worker_done("update 1.30 waiting")
        restart.set()
        self.assertEqual(process.wait(timeout=WAIT), 0)
        # The restart the player asked for happens: the old version starts again, in place.
        wait_until(lambda: self.server.paths().count("/update/version.txt") == 2, WAIT, "the old version's start")
        wait_until(lambda: len(processes_of(self.exe)) == 1, WAIT, "the restarted client")
        self.assertEqual(read(self.exe), old)
        # It fetches the update once more but does not try the swap again in this run.
        restarted = processes_of(self.exe)[0]
        self.wait_worker_done("update not installed: the swap failed when it was last tried")
        self.assertEqual(processes_of(self.exe), [restarted])
        self.assertEqual(read(self.exe), old)
        self.assertNotIn("/update/version-new.txt", self.server.paths())

    def test_swap_waits_while_the_game_window_is_open(self):
        self.start_page_opens_the_game()
        self.server.routes["/game.html"] = Route(b"<!DOCTYPE html><html><body>game</body></html>")
        old, new, release = self.held_update_from_the_start_page()
        process = self.start(accessible=True)
        wait_until(lambda: "/game.html" in self.server.paths(), WAIT, "the game window's page")
        release.set()
        # The update is fetched and verified, then waits: the game goes on with the old client.
        self.wait_worker_done("update 1.30 waiting")
        self.assertIsNone(process.poll(), "the game must go on")
        self.assertEqual(read(self.exe), old)
        downloads = [name for name in os.listdir(self.program_dir) if name != "launcher"]
        self.assertEqual(len(downloads), 1, downloads)
        # The player ends the game window (closing it asks first): the file is replaced and
        # the program ends without a restart.
        from atspi_dialog import find_message_box
        wait_until(lambda: close_window("self-update-test"), WAIT, "the game window")
        box = find_message_box(process.pid, "九霄仙域", WAIT)  # the product's initname
        self.assertIsNotNone(box, "the close confirmation")
        box.press(OK)
        self.assertEqual(process.wait(timeout=WAIT), 0)
        wait_until(lambda: os.path.exists(self.exe) and read(self.exe) == new, WAIT, "the swap")
        self.assertEqual(read(os.path.join(self.program_dir, "Launcher_back_up")), old)
        self.assertNotIn("/update/version-new.txt", self.server.paths(), "no restart")
        self.assertEqual(processes_of(self.exe), [])
        # The next start is the new version, and it clears up.
        again = self.start()
        wait_until(lambda: "/update/version-new.txt" in self.server.paths(), WAIT, "the new version's start")
        # Its own version file is downloaded beside it meanwhile.
        wait_until(lambda: os.listdir(self.program_dir) == ["launcher"], WAIT,
                   "the directory cleared up (%s)" % os.listdir(self.program_dir))
        again.kill()
        again.wait()


    def test_a_release_that_could_not_be_fetched_is_installed_at_a_later_start(self):
        # The signature is published a little after the executable, or the executable's
        # server answers 503 for a while: nothing is remembered, the next start installs it.
        cases = [("signature published late", dict(signature=False),
                  "update 1.30 not installed: its signature file could not be fetched: the server answered status 404",
                  lambda new: self.server.routes.update(
                      {"/update/launcher.minisig": Route(self.keys.sign(new, self.key))})),
                 ("executable answered 503", dict(status=503),
                  "update 1.30 not installed: download failed: the server answered status 503",
                  lambda new: self.server.routes.update({"/update/launcher": Route(new)}))]
        for name, publish, logged, repair in cases:
            with self.subTest(name):
                shutil.rmtree(self.state, ignore_errors=True)
                self.server.requests.clear()
                old = self.product()
                self.install(old)
                new = self.new_version()
                self.publish(new, **publish)
                self.expect_refused(self.start(), old, exe_requested=True, logged=logged)
                self.assertTrue(self.product_log()[-1].endswith("it is tried again at the next start"))
                self.assertEqual(self.refusals(), [], "a failed fetch is no verdict")
                repair(new)
                self.check_updated(self.start(), new, self.program_dir)
                for pid in processes_of(self.exe):
                    os.kill(pid, signal.SIGKILL)

    def test_two_installs_of_the_same_name_do_not_share_a_refusal(self):
        # Two products, both shipped as "launcher" (one log), offer 1.30 from their own
        # addresses: the first one's release is signed with a foreign key.
        first_dir = os.path.join(self.root, "first")
        os.makedirs(first_dir)
        first_exe = os.path.join(first_dir, "launcher")
        with open(first_exe, "wb") as file:
            file.write(self.product(version_path="/first/version.txt", exeUrl="/first/launcher"))
        os.chmod(first_exe, 0o755)
        foreign = self.product(version="1.30", version_path="/first/current.txt")
        self.server.routes["/first/version.txt"] = Route(b"1.30")
        self.server.routes["/first/launcher"] = Route(foreign)
        self.server.routes["/first/launcher.minisig"] = Route(self.keys.sign(foreign, self.other_key))
        env = dict(os.environ, NO_AT_BRIDGE="1", XDG_STATE_HOME=self.state)
        first = subprocess.Popen([first_exe], cwd=first_dir, env=env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: first.poll() is None and first.kill())
        self.wait_worker_done("update 1.30 refused: signature made with another key")
        first.kill()
        first.wait()
        self.assertEqual(len(self.refusals()), 1)
        # The second product, same file name, same offer, a good release: installed.
        self.install(self.product())
        new = self.new_version()
        self.publish(new)
        self.check_updated(self.start(), new, self.program_dir)
        self.assertNotIn("update 1.30 skipped", "\n".join(self.product_log()))

    def test_a_new_version_that_ends_before_its_window_is_taken_back(self):
        # The new version stops at a start-up message (its launcher picture is missing) and
        # is killed there, before any window of its own: the previous version puts itself
        # back, starts, and does not take that release again.
        old = self.product()
        self.install(old)
        self.server.routes["/update/version-new.txt"] = Route(b"1.30")
        broken = self.product(version_path="/update/version-new.txt", version="1.30", skin=b"not a picture")
        self.publish(broken)
        process = self.start()
        self.assertEqual(process.wait(timeout=WAIT), 0, "the old client ends for the swap")
        wait_until(lambda: read(self.exe) == broken and processes_of(self.exe), WAIT, "the new version's start")
        for pid in processes_of(self.exe):
            os.kill(pid, signal.SIGKILL)
        self.wait_worker_done("update 1.30 taken back: the new version ended before its window showed (exit status 137)")
        self.assertEqual(read(self.exe), old)
        # The previous version runs again: it fetches the release, knows it and skips it.
        self.wait_worker_done("update 1.30 skipped: refused before (the new version ended before its window showed")
        self.assertEqual(read(self.exe), old)
        self.assertEqual(len(processes_of(self.exe)), 1)
        wait_until(lambda: os.listdir(self.program_dir) == ["launcher"], WAIT,
                   "the swap's files cleared up (%s)" % os.listdir(self.program_dir))
        self.assertEqual(len(self.refusals()), 1)

    def test_a_swap_killed_at_any_step_leaves_a_program_that_starts_and_tidies_up(self):
        # The files as the swap leaves them when it is killed after each of its steps; the
        # player then starts the program at the executable's path.
        import hashlib
        old = self.product()
        new = self.new_version()
        self.server.routes["/update/version.txt"] = Route(b"1.4")
        self.server.routes["/update/version-broken.txt"] = Route(b"1.30")
        broken = self.product(version_path="/update/version-broken.txt", version="1.30", links=[])  # ends at start
        trial = os.path.join(self.program_dir, "Launcher_update.trial")
        backup = os.path.join(self.program_dir, "Launcher_back_up")
        cases = [
            # name, at the path, backup, download left, trial record of, what runs, logged
            ("before the backup", old, None, new, new, old, None),
            ("after the backup, before the new file's rename", old, old, new, new, old, None),
            ("after the rename, before the restart", new, old, None, new, new, "update 1.30 kept"),
            ("after the rename, a new version that cannot start", broken, old, None, broken, old,
             "update 1.30 taken back: the new version ended before its window showed"),
        ]
        for name, placed, kept, left, on_trial, runs, logged in cases:
            with self.subTest(name):
                self.server.requests.clear()
                shutil.rmtree(self.program_dir)
                os.makedirs(self.program_dir)
                shutil.rmtree(self.state, ignore_errors=True)
                self.install(placed)
                if kept is not None:
                    with open(backup, "wb") as file:
                        file.write(kept)
                    os.chmod(backup, 0o755)
                if left is not None:
                    with open(os.path.join(self.program_dir, "77launcher"), "wb") as file:
                        file.write(left)
                with open(trial, "w") as file:
                    file.write("offered=1.30\nsize=%d\nsha256=%s\n" % (len(on_trial),
                                                                     hashlib.sha256(on_trial).hexdigest()))
                process = self.start()
                if logged:
                    wait_until(lambda: any(line.startswith(logged) for line in self.product_log()), WAIT, logged)
                # The version that runs asks for its own version file; nothing else is left
                # but the program (the next start removes a kept backup).
                wanted = "/update/version-new.txt" if runs is new else "/update/version.txt"
                wait_until(lambda: wanted in self.server.paths(), WAIT, "the program's start (%s)" % wanted)
                self.assertEqual(read(self.exe), runs)
                self.assertFalse(os.path.exists(trial), "the trial is over")
                running = processes_of(self.exe)
                self.assertEqual(len(running), 1, running)
                for pid in running:
                    os.kill(pid, signal.SIGKILL)
                process.wait(timeout=WAIT)
                self.server.requests.clear()
                again = self.start()
                wait_until(lambda: wanted in self.server.paths(), WAIT, "the next start")
                wait_until(lambda: sorted(os.listdir(self.program_dir)) == ["launcher"], WAIT,
                           "tidied up (%s)" % os.listdir(self.program_dir))
                again.kill()
                again.wait()


if __name__ == "__main__":
    ARGS, argv = gui_script.start("program", session_bus=True)
    PROGRAM = ARGS.program
    unittest.main(argv=argv, verbosity=2)
