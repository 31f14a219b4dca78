#!/usr/bin/python3
"""The self-update run for real: the update probe (a program made of the update classes,
see update_probe.cpp) against an HTTP server on loopback, with real signatures.

    update_probe_test.py gtk UPDATE_PROBE
    update_probe_test.py wine UPDATE_PROBE_EXE --wine-run WINE_RUN

Linux: minisign keys and signatures made here with the minisign tool. Windows (under
Wine): executables signed with osslsigncode and certificates made here with openssl; Wine's
WinVerifyTrust accepts any well-formed signature, so the refusals of another certificate
(with the same subject name) show the signer comparison at work. The program is installed
in a directory whose name has a blank, and started from there or from another directory.
Every release carries a configuration package naming its version, as packed products do;
the product's log (launcher.log in its state directory) must name each refusal's reason.
"""
import glob
import hashlib
import os
import struct
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import gui_script  # noqa: E402
from x_display import wait_until  # noqa: E402
from update_server import Route, UpdateServer, unused_port  # noqa: E402
from raw_package import zip_bytes  # noqa: E402

PLATFORM = PROBE = WINE_RUN = None
WAIT = int(os.environ.get("UPDATE_TEST_WAIT", "150"))  # seconds before a wait gives up (a silent server takes its 30 s stall time)
VERSION_PATH = "/update/version.txt"
MARK_TAG = b"PROBE-VERSION:"




def read(path):
    with open(path, "rb") as file:
        return file.read()


def write(path, data):
    with open(path, "wb") as file:
        file.write(data if isinstance(data, bytes) else data.encode())


def package(version):
    """A configuration package naming `version`."""
    text = "[global]\r\nlinkCount=1\r\nversion=%s\r\n[link1]\r\ntype=4\r\n" % version
    return zip_bytes({"config/cg.txt": text.encode()})


def marked(build, mark, version=None):
    """The program's bytes, packed as `version` (none: not packed), with a mark the probe
    reports at start."""
    return read(build) + (package(version) if version else b"") + b"\n" + MARK_TAG + mark.encode() + b"\n"


def wine_state_base():
    prefix = os.environ.get("LAUNCHER_WINEPREFIX") or os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "build", "wineprefix")
    pattern = os.path.join(prefix, "drive_c", "users", "*", "AppData", "Local")
    if not glob.glob(pattern):
        # The prefix is made by its first program: make it now.
        subprocess.run([os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "wine-prefix"),
                        prefix], check=True, stdin=subprocess.DEVNULL)
    found = [path for path in glob.glob(pattern)
             if os.path.basename(os.path.dirname(os.path.dirname(path))) != "Public"]
    if not found:
        sys.exit("no AppData\\Local in the Wine prefix " + prefix)
    return found[0]


def hide_in_certificate_table(signed, hidden, inside_entry):
    """`signed` (an Authenticode-signed PE file) with `hidden` added to its certificate
    table, inside the entry (its length grown) or after it; the signature stays valid."""
    data = bytearray(signed)
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    entry = optional + (112 if magic == 0x20B else 96) + 4 * 8
    offset, size = struct.unpack_from("<II", data, entry)
    assert offset + size == len(data), "the certificate table ends the file"
    length = struct.unpack_from("<I", data, offset)[0]
    table = bytes(data[offset:offset + length])
    if inside_entry:
        table = table + hidden
        table = struct.pack("<I", len(table)) + table[4:]
    else:
        table = table + b"\0" * (-len(table) % 8) + hidden
    table += b"\0" * (-len(table) % 8)
    struct.pack_into("<II", data, entry, offset, len(table))
    return bytes(data[:offset]) + table


class Signing:
    """Linux: minisign keys and signatures. Windows: certificates and osslsigncode."""

    def __init__(self, work):
        self.work = work
        os.makedirs(work, exist_ok=True)
        if PLATFORM == "gtk":
            self.key = self._minisign_key("a")
            self.other_key = self._minisign_key("b")
        else:
            self.cert = self._certificate("a")
            self.other_cert = self._certificate("b")

    def _run(self, *command):
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       stdin=subprocess.DEVNULL)

    def _minisign_key(self, name):
        public = os.path.join(self.work, name + ".pub")
        secret = os.path.join(self.work, name + ".key")
        self._run("minisign", "-G", "-f", "-W", "-p", public, "-s", secret)
        with open(public) as file:
            return {"public": file.read().splitlines()[1], "secret": secret}

    def minisign(self, path, key=None, legacy=False, comment="timestamp:1 file:launcher"):
        """The signature file's text for `path`."""
        key = key or self.key
        signature = path + ".sig-made"
        command = ["minisign", "-S", "-s", key["secret"], "-m", path, "-x", signature, "-t", comment]
        if legacy:
            command.insert(2, "-l")
        self._run(*command)
        data = read(signature)
        os.remove(signature)
        return data

    def _certificate(self, name):
        # Both certificates carry the same subject: only the certificate itself tells them apart.
        key = os.path.join(self.work, name + "-key.pem")
        cert = os.path.join(self.work, name + "-cert.pem")
        self._run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                  "-days", "30", "-subj", "/CN=Launcher Publisher")
        return {"key": key, "cert": cert}

    def authenticode(self, data, cert=None):
        """`data` signed with the certificate."""
        cert = cert or self.cert
        unsigned = os.path.join(self.work, "unsigned.exe")
        signed = os.path.join(self.work, "signed.exe")
        write(unsigned, data)
        if os.path.exists(signed):
            os.remove(signed)
        self._run("osslsigncode", "sign", "-certs", cert["cert"], "-key", cert["key"], "-h", "sha256",
                  "-in", unsigned, "-out", signed)
        return read(signed)


class Installation:
    """The program installed in a directory of its own, started from there or elsewhere."""

    def __init__(self, root, program_bytes, elsewhere=False, name=None):
        self.program_dir = os.path.join(root, "program dir")
        os.makedirs(self.program_dir)
        self.cwd = os.path.join(root, "started from") if elsewhere else self.program_dir
        os.makedirs(self.cwd, exist_ok=True)
        self.exe = os.path.join(self.program_dir, name or ("launcher" if PLATFORM == "gtk" else "Launcher.exe"))
        write(self.exe, program_bytes)
        os.chmod(self.exe, 0o755)
        self.log = os.path.join(self.cwd, "update-probe.log")
        self.process = None
        self.extra_env = {}
        self.wrapper = []
        # The product's log, named after the program (Linux: a state directory of the test's
        # own; Wine keeps it in the prefix's profile).
        program_name = os.path.splitext(os.path.basename(self.exe))[0]
        if PLATFORM == "gtk":
            self.state_base = os.path.join(root, "state")
            self.state = os.path.join(self.state_base, program_name)
        else:
            self.state_base = None
            self.state = os.path.join(wine_state_base(), program_name)
        shutil.rmtree(self.state, ignore_errors=True)

    def configure(self, http_server, **settings):
        values = {"server": "127.0.0.1", "port": http_server.port,
                  "versionUrl": VERSION_PATH, "exeUrl": "/update/" + os.path.basename(self.exe),
                  "version": "1.4"}
        values.update(settings)
        write(os.path.join(self.cwd, "update-probe.txt"), "".join("%s=%s\n" % kv for kv in values.items()))

    def start(self):
        self.output = open(os.path.join(self.cwd, "..", "output-%d.txt" % time.monotonic_ns()), "wb")
        command = self.wrapper + ([self.exe] if PLATFORM == "gtk" else [WINE_RUN, self.exe])
        env = dict(os.environ, NO_AT_BRIDGE="1", **self.extra_env)
        if PLATFORM == "gtk":
            env["XDG_STATE_HOME"] = self.state_base
        for name in ("http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"):
            env.pop(name, None)
        self.process = subprocess.Popen(command, cwd=self.cwd, env=env, stdin=subprocess.DEVNULL,
                                        stdout=self.output, stderr=self.output)

    def lines(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as file:
                return file.read().splitlines()
        except FileNotFoundError:
            return []

    def starts(self):
        return [line.split(" ")[-1] for line in self.lines() if line.startswith("start ")]

    def wait_line(self, line):
        wait_until(lambda: line in self.lines(), WAIT, repr(line))

    def end(self, which="launcher"):
        write(os.path.join(self.cwd, "end-" + which), "")

    def wait_exit(self):
        try:
            return self.process.wait(timeout=WAIT)
        finally:
            self.output.close()

    def kill(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.process:
            self.output.close()
        # A version the swap started is no child of ours: find it by its file.
        if PLATFORM == "gtk":
            for entry in os.listdir("/proc"):
                try:
                    if entry.isdigit() and os.readlink("/proc/%s/exe" % entry).startswith(self.program_dir + "/"):
                        os.kill(int(entry), 9)
                except OSError:
                    pass

    def program_files(self):
        return sorted(os.listdir(self.program_dir))

    def logged(self, start):
        """True when a line of the product's log (without its time) begins with `start`."""
        return any(line.startswith(start) for line in self.product_log())

    def product_log(self):
        """The product's log lines without their time."""
        try:
            with open(os.path.join(self.state, "launcher.log"), encoding="utf-8", errors="replace") as file:
                return [line[20:] for line in file.read().splitlines()]  # without the time
        except FileNotFoundError:
            return []


class SelfUpdate(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="launcher-update-")
        cls.signing = Signing(os.path.join(cls.root, "keys"))
        cls.old = cls.release("old", "1.4")
        cls.new = cls.release("new", "1.30")

    @classmethod
    def release(cls, mark, version, cert=None):
        """The probe packed as `version` (None: not packed), signed on Windows."""
        data = marked(PROBE, mark, version)
        return data if PLATFORM == "gtk" else cls.signing.authenticode(data, cert)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def setUp(self):
        self.work = tempfile.mkdtemp(dir=self.root)
        self.server = UpdateServer()
        self.installs = []

    def tearDown(self):
        for install in self.installs:
            install.kill()
        self.server.close()

    def install(self, program=None, elsewhere=False, name=None):
        root = tempfile.mkdtemp(dir=self.work)
        install = Installation(root, self.old if program is None else program, elsewhere, name)
        self.installs.append(install)
        return install

    def publish(self, version=b"1.30\r\n", exe=None, signature=True, exe_name=None, **route):
        """Puts a version file and an executable (with its signature on Linux) on the server."""
        exe = self.new if exe is None else exe
        name = exe_name or ("launcher" if PLATFORM == "gtk" else "Launcher.exe")
        self.server.routes.clear()
        self.server.routes[VERSION_PATH] = Route(version)
        self.server.routes["/update/" + name] = Route(exe, **route)
        if PLATFORM == "gtk" and signature:
            if signature is True:
                path = os.path.join(self.work, "to-sign")
                write(path, exe)
                signature = self.signing.minisign(path)
            self.server.routes["/update/" + name + ".minisig"] = Route(signature)

    def signature_of(self, data, **options):
        path = os.path.join(self.work, "to-sign")
        write(path, data)
        return self.signing.minisign(path, **options)

    def key_settings(self):
        return {"updateKey": self.signing.key["public"]} if PLATFORM == "gtk" else {}

    # -- outcomes --

    def expect_posted(self, code, server_setup=None, expect_exe_request=None, logged=None, **settings):
        """Runs the program until it posts `code`; the client and its directory stay as they
        were; the product's log holds the line `logged` (without its time)."""
        install = self.install()
        install.configure(self.server, **dict(self.key_settings(), **settings))
        install.start()
        install.wait_line("posted %d" % code)
        if logged is not None:
            wait_until(lambda: install.logged(logged), WAIT, "%r in %r" % (logged, install.product_log()))
        self.assertEqual(read(install.exe), self.old, "the running client's file changed")
        self.assertEqual(install.program_files(),
                         sorted([os.path.basename(install.exe), "update-probe.log", "update-probe.txt"]))
        if expect_exe_request is not None:
            asked = any(path.startswith("/update/L") or path.startswith("/update/l") for path in self.server.paths())
            self.assertEqual(asked, expect_exe_request, self.server.paths())
        install.end()
        self.assertEqual(install.wait_exit(), 0)
        self.assertEqual(install.starts(), ["old"], "the program restarted")
        return install

    def test_not_newer_fetches_nothing_more(self):
        for version, local in ((b"1.30\r\n2.0\r\n", "1.30"), (b"1.5", "1.05"), (b"\xef\xbb\xbf2.0\r\n", "1.0")):
            with self.subTest(version=version, local=local):
                self.server.requests.clear()
                self.publish(version=version)
                self.expect_posted(0, version=local, expect_exe_request=False)
                self.assertEqual(self.server.paths(), [VERSION_PATH])

    def test_version_file_failures(self):
        cases = [("missing", lambda: self.server.routes.pop(VERSION_PATH, None), {}),
                 ("unreachable", lambda: None, {"port": unused_port()}),
                 ("silent", lambda: self.server.routes.update({VERSION_PATH: Route(silent=True)}), {}),
                 ("no server", lambda: None, {"server": ""})]
        for name, prepare, settings in cases:
            with self.subTest(name):
                self.publish()
                prepare()
                self.expect_posted(10009, expect_exe_request=False, **settings)

    def refused(self, reason, **publish):
        self.publish(**publish)
        return self.expect_posted(10011, logged="update 1.30 " + reason)

    def test_refused_downloads(self):
        tampered = bytearray(self.new)
        tampered[len(tampered) // 2] ^= 0x01
        cases = [("truncated body", {"announced": len(self.new) + 1000},
                  "not installed: download failed: the answer ended before its announced length"),
                 ("tampered file", {"exe": bytes(tampered),
                                    "signature": self.signature_of(self.new) if PLATFORM == "gtk" else True},
                  "refused: " + ("the signature does not match the file" if PLATFORM == "gtk"
                                 else "no valid code signature")),
                 # Signed by the publisher, but not the offered release.
                 ("older release", {"exe": self.release("older", "1.4")},
                  "refused: the file is version 1.4, not the offered 1.30"),
                 ("a release claiming another version", {"exe": self.release("later", "1.31")},
                  "refused: the file is version 1.31, not the offered 1.30"),
                 ("another program of the publisher", {"exe": self.release("other", None)},
                  "refused: the file carries no readable configuration package of this program")]
        if PLATFORM == "gtk":
            cases += [
                ("no signature", {"signature": False},
                 "not installed: its signature file could not be fetched: the server answered status 404; it is tried "
                 "again at the next start"),
                ("another key", {"signature": self.signature_of(self.new, key=self.signing.other_key)},
                 "refused: signature made with another key"),
                ("tampered trusted comment",
                 {"signature": self.signature_of(self.new).replace(b"timestamp:1", b"timestamp:2")},
                 "refused: the signature's trusted comment was altered"),
                ("legacy signature", {"signature": self.signature_of(self.new, legacy=True)},
                 "refused: legacy minisign signature (Ed); sign with the default prehashed mode"),
            ]
        else:
            older = self.release("older", "1.4")
            cases += [
                ("unsigned", {"exe": marked(PROBE, "new", "1.30")}, "refused: no valid code signature"),
                ("another certificate, same subject",
                 {"exe": self.release("new", "1.30", self.signing.other_cert)},
                 "refused: signed with another certificate than the running program"),
                # An older signed release with a package naming the offered version hidden in
                # its signature block, where the signature does not reach.
                ("archive hidden in the signature entry",
                 {"exe": hide_in_certificate_table(older, package("1.30"), inside_entry=True)},
                 "refused: its signature block holds more than the signature"),
                ("archive after the signature entry",
                 {"exe": hide_in_certificate_table(older, package("1.30"), inside_entry=False)},
                 "refused: its signature block holds more than one signature"),
            ]
        for name, publish, reason in cases:
            with self.subTest(name):
                self.refused(reason, **publish)

    def test_a_refused_release_is_skipped_while_the_server_serves_it(self):
        older = self.release("older", "1.4")
        self.publish(exe=older)
        install = self.expect_posted(10011, logged="update 1.30 refused: the file is version 1.4, not the offered 1.30")
        remembered = [name for name in os.listdir(install.state) if name.startswith("refused-update-")]
        self.assertEqual(len(remembered), 1, os.listdir(install.state))
        with open(os.path.join(install.state, remembered[0])) as file:
            text = file.read()
        self.assertIn("offered=1.30\n", text)
        self.assertIn("size=%d\nsha256=%s\n" % (len(older), hashlib.sha256(older).hexdigest()), text)
        identity = "%d bytes, SHA-256 %s" % (len(older), hashlib.sha256(older).hexdigest())
        cases = [(b"1.30\r\n", "update 1.30 skipped: refused before (the file is version 1.4, not the offered 1.30); "
                                "the server still serves that file (%s)" % identity),
                 (b"1.31\r\n", "update 1.31 refused: the file is version 1.4, not the offered 1.31 (%s)" % identity)]
        for version, logged in cases:
            with self.subTest(version=version):
                self.server.routes[VERSION_PATH] = Route(version)
                os.remove(os.path.join(install.cwd, "end-launcher"))
                posted = install.lines().count("posted 10011")
                install.start()
                wait_until(lambda: install.lines().count("posted 10011") == posted + 1, WAIT, "the next check")
                self.assertTrue(install.logged(logged), install.product_log())
                install.end()
                self.assertEqual(install.wait_exit(), 0)
        self.assertEqual(read(install.exe), self.old)
        # The server serves another file for the refused offer: it is judged afresh.
        self.server.requests.clear()
        self.publish()
        os.remove(os.path.join(install.cwd, "end-launcher"))
        install.start()
        wait_until(lambda: "/update/" + os.path.basename(install.exe) in self.server.paths(), WAIT, "the download")
        self.server.routes[VERSION_PATH] = Route(b"1.4")
        self.assertEqual(install.wait_exit(), 0, "the old process ends by itself")
        # (Windows renames the running file away before the new one takes its name.)
        wait_until(lambda: os.path.exists(install.exe) and read(install.exe) == self.new, WAIT,
                   "the new version in place")

    def test_endless_version_file_is_cut_off(self):
        size = 200 * 1024 * 1024
        # Under Wine, closing a request whose answer announced its length reads the rest of
        # the body (to reuse the connection), whatever the program did: the announced case
        # is shown on Linux; both builds refuse it before reading it.
        for announced in (True, False) if PLATFORM == "gtk" else (False,):
            with self.subTest(announced=announced):
                self.publish()
                route = Route(generated=size, announce_generated=announced)
                self.server.routes[VERSION_PATH] = route
                self.expect_posted(10009, expect_exe_request=False,
                                   logged="update check failed: version file not fetched: larger than 64 KiB")
                # The program stopped reading: what it took is bounded by the limit and the
                # sockets' buffers, far from the 200 MB offered.
                self.assertLess(route.sent, 32 * 1024 * 1024)

    def test_no_update_without_a_way_to_check_it(self):
        # Linux: no key configured. Windows: the running program is not signed.
        self.publish()
        if PLATFORM == "gtk":
            self.expect_posted(10011, expect_exe_request=False, updateKey="")
        else:
            install = self.install(program=marked(PROBE, "old"))
            install.configure(self.server)
            install.start()
            install.wait_line("posted 10011")
            self.assertFalse(any(p.startswith("/update/L") for p in self.server.paths()), self.server.paths())
            install.end()
            self.assertEqual(install.wait_exit(), 0)

    def test_a_script_that_cannot_be_written_keeps_the_client(self):
        install = self.install()
        script = "Launcher_update.sh" if PLATFORM == "gtk" else "Launcher_update.bat"
        # A directory in the script's place, not empty, so start-up cannot remove it either.
        os.makedirs(os.path.join(install.program_dir, script, "in the way"))
        install.configure(self.server, **self.key_settings())
        self.publish()
        install.start()
        install.wait_line("posted 10013")
        self.assertEqual(read(install.exe), self.old)
        downloads = [name for name in install.program_files()
                     if name.endswith(os.path.basename(install.exe)) and name != os.path.basename(install.exe)]
        self.assertEqual(len(downloads), 1, install.program_files())
        self.assertEqual(read(os.path.join(install.program_dir, downloads[0])), self.new)
        install.end()
        self.assertEqual(install.wait_exit(), 0)

    def check_swapped_and_restarted(self, install, new=None, version="1.30"):
        new = self.new if new is None else new
        self.assertEqual(install.wait_exit(), 0, "the old process ends by itself")
        wait_until(lambda: install.starts()[1:] == ["new"], WAIT, "the new version's start")
        self.assertEqual(install.starts(), ["old", "new"])
        self.assertEqual(read(install.exe), new)
        self.assertTrue(install.logged("update %s accepted: installing it in place of version 1.4 (" % version),
                        install.product_log())
        # The new version's own check finds nothing newer.
        wait_until(lambda: install.lines().count("posted 0") == 1, WAIT, "the new version's check")
        # Its start removed what the swap left behind. Under Wine, the command interpreter
        # that started it holds the script open until it ends (Windows' does not): the
        # start after that removes it.
        expected = sorted(os.path.basename(p) for p in [install.exe] +
                          ([install.log, os.path.join(install.cwd, "update-probe.txt")]
                           if install.cwd == install.program_dir else []))
        # The backup goes once the previous version, which watched the new one from it, has
        # ended.
        def files():
            names = install.program_files()
            if PLATFORM == "wine" and "Launcher_update.bat" in names:
                names.remove("Launcher_update.bat")
            return names
        wait_until(lambda: files() == expected, WAIT, "the swap's files cleared up (%s)" % files())
        install.end()
        wait_until(lambda: install.lines()[-1:] == ["exit"], WAIT, "the new version's end")
        if PLATFORM == "wine":
            os.remove(os.path.join(install.cwd, "end-launcher"))
            install.start()
            wait_until(lambda: install.lines().count("posted 0") == 2, WAIT, "one more start")
            self.assertEqual(install.program_files(), expected)
            install.end()
            self.assertEqual(install.wait_exit(), 0)

    def test_update_swaps_and_restarts_in_place(self):
        install = self.install()
        install.configure(self.server, version="1.4", **self.key_settings())
        self.publish()
        install.start()
        # Once the new executable has been fetched, the server's version is the new one.
        wait_until(lambda: "/update/" + os.path.basename(install.exe) in self.server.paths(), WAIT, "the download")
        self.server.routes[VERSION_PATH] = Route(b"1.4")
        self.check_swapped_and_restarted(install)

    def tls_files(self):
        """A certificate authority made here and a certificate it issued for 127.0.0.1."""
        work = os.path.join(self.work, "tls")
        os.makedirs(work)
        ca_key, ca_cert = os.path.join(work, "ca.key"), os.path.join(work, "ca.pem")
        key, request, cert = (os.path.join(work, name) for name in ("server.key", "server.csr", "server.pem"))
        extensions = os.path.join(work, "san.cnf")
        write(extensions, "subjectAltName=IP:127.0.0.1\n")
        run = lambda *command: subprocess.run(command, check=True, stdout=subprocess.DEVNULL,
                                              stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out", ca_cert,
            "-days", "2", "-subj", "/CN=Update Test Authority")
        run("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", request,
            "-subj", "/CN=127.0.0.1")
        run("openssl", "x509", "-req", "-in", request, "-CA", ca_cert, "-CAkey", ca_key, "-CAcreateserial",
            "-out", cert, "-days", "2", "-extfile", extensions)
        return ca_cert, cert, key

    def test_https_update_server(self):
        if PLATFORM != "gtk":
            self.skipTest("https is checked on the Linux build")
        ca_cert, cert, key = self.tls_files()
        self.server.close()
        self.server = UpdateServer(tls=(cert, key))
        settings = dict(self.key_settings(), server="https://127.0.0.1")
        with self.subTest("untrusted certificate"):
            self.publish()
            self.expect_posted(10009, expect_exe_request=False,
                               logged="update check failed: version file not fetched: "
                                      "the server's certificate is not trusted", **settings)
        with self.subTest("certificate of an authority the system trusts"):
            # The test's authority is the system's only trusted one, for this program and
            # what it starts: a private mount namespace with the authority's certificate in
            # place of the system's bundle.
            install = self.install()
            install.wrapper = ["unshare", "--mount", "sh", "-c",
                               'mount --bind "$0" /etc/ssl/certs/ca-certificates.crt && exec "$@"', ca_cert]
            install.configure(self.server, **settings)
            self.publish()
            install.start()
            wait_until(lambda: "/update/" + os.path.basename(install.exe) in self.server.paths(), WAIT,
                       "the download")
            self.server.routes[VERSION_PATH] = Route(b"1.4")
            self.check_swapped_and_restarted(install)
            self.assertIn("/update/launcher.minisig", self.server.paths())

    def test_update_from_another_directory(self):
        install = self.install(elsewhere=True)
        settings = dict(self.key_settings(), server="http://127.0.0.1", version="1.4")
        install.configure(self.server, **settings)
        new = self.release("new", "2.0")
        self.publish(exe=new, version=b"2.0")
        install.start()
        wait_until(lambda: "/update/" + os.path.basename(install.exe) in self.server.paths(), WAIT, "the download")
        self.server.routes[VERSION_PATH] = Route(b"1.4")
        self.check_swapped_and_restarted(install, new, "2.0")
        self.assertEqual(sorted(os.listdir(install.cwd)), ["end-launcher", "update-probe.log", "update-probe.txt"])

    def test_swap_waits_for_the_game_window(self):
        install = self.install()
        install.configure(self.server, launcher="close", **self.key_settings())
        release = threading.Event()
        self.publish()
        self.server.routes[VERSION_PATH] = Route(b"1.30", held=release)
        install.start()
        install.wait_line("game opened")
        release.set()
        install.wait_line("swap waiting")
        # The game goes on with the old client; the launcher's gone window dropped its message.
        self.assertEqual(read(install.exe), self.old)
        self.assertIsNone(install.process.poll())
        self.assertEqual(install.lines().count("dropped"), 1)
        self.server.routes[VERSION_PATH] = Route(b"1.4")
        # Another copy started meanwhile clears away stamped downloads, but not the one
        # this copy holds for its swap.
        downloads = [name for name in install.program_files()
                     if name.endswith(os.path.basename(install.exe)) and name != os.path.basename(install.exe)]
        self.assertEqual(len(downloads), 1, install.program_files())
        self.run_another_copy(install)
        self.assertEqual(read(os.path.join(install.program_dir, downloads[0])), self.new)
        install.end("game")
        self.assertEqual(install.wait_exit(), 0)
        self.assertNotIn("exit", install.lines(), "the process ends at the swap")
        backup = os.path.join(install.program_dir, "Launcher_back_up" + (".exe" if PLATFORM == "wine" else ""))
        wait_until(lambda: os.path.exists(backup) and os.path.exists(install.exe) and read(install.exe) == self.new,
                   WAIT, "the swap")
        self.assertEqual(read(backup), self.old)
        script = os.path.join(install.program_dir, "Launcher_update.sh" if PLATFORM == "gtk" else "Launcher_update.bat")
        text = read(script)
        if PLATFORM == "wine":
            self.assertEqual(text, self.expected_batch(install, text), text)
        else:
            self.assertNotIn(b"exec ", text)
        self.assertEqual(install.starts(), ["old"], "no restart after the game window")
        # The next start is the new version, and it clears up.
        install.configure(self.server, **self.key_settings())
        install.start()
        wait_until(lambda: install.starts() == ["old", "new"], WAIT, "the next start")
        install.wait_line("posted 0")
        # It hands itself to the previous version to be watched, and once it is kept the
        # backup and the script go. (Under Wine, the command interpreter is long gone.)
        wait_until(lambda: not os.path.exists(backup) and not os.path.exists(script), WAIT,
                   "the swap's files cleared up (%s)" % install.program_files())
        self.assertTrue(install.logged("update 1.30 kept: its first window showed"), install.product_log())
        install.end("launcher")
        self.assertEqual(install.wait_exit(), 0)

    def run_another_copy(self, install):
        """Runs the installed program once more from a directory of its own, until its
        check finds nothing newer."""
        other = Installation.__new__(Installation)
        other.program_dir, other.exe = install.program_dir, install.exe
        other.cwd = tempfile.mkdtemp(dir=self.work)
        other.log = os.path.join(other.cwd, "update-probe.log")
        other.state_base, other.state, other.extra_env, other.process = install.state_base, install.state, {}, None
        other.wrapper = []
        other.configure(self.server, **self.key_settings())
        other.start()
        other.wait_line("posted 0")
        other.end()
        self.assertEqual(other.wait_exit(), 0)

    def test_started_under_the_backup_name_keeps_its_file(self):
        install = self.install(name="Launcher_back_up" if PLATFORM == "gtk" else "Launcher_back_up.exe")
        install.configure(self.server, version="1.30", **self.key_settings())
        self.publish()
        install.start()
        install.wait_line("posted 0")
        self.assertEqual(read(install.exe), self.old)
        install.end()
        self.assertEqual(install.wait_exit(), 0)

    def test_a_failed_swap_restarts_the_old_program_which_keeps_running(self):
        install = self.install()
        if PLATFORM == "gtk":
            # The download cannot take the executable's place: chmod fails.
            tools = os.path.join(self.work, "failing-tools")
            os.makedirs(tools, exist_ok=True)
            write(os.path.join(tools, "chmod"), "#!/bin/sh\nexit 1\n")
            os.chmod(os.path.join(tools, "chmod"), 0o755)
            install.extra_env = {"PATH": tools + ":" + os.environ["PATH"]}
        else:
            # The executable cannot be renamed: a directory (not empty, so start-up
            # cannot remove it) holds the backup's name.
            os.makedirs(os.path.join(install.program_dir, "Launcher_back_up.exe", "in the way"))
        install.configure(self.server, **self.key_settings())
        self.publish()
        install.start()
        self.assertEqual(install.wait_exit(), 0, "the old process ends for the swap")
        # The old program comes back, fetches the update again, and keeps running without
        # swapping it this time.
        install.wait_line("posted 10013")
        self.assertEqual(install.starts(), ["old", "old"])
        self.assertEqual(read(install.exe), self.old)
        self.assertFalse(any(name.endswith(os.path.basename(install.exe)) and name != os.path.basename(install.exe)
                             for name in install.program_files()), install.program_files())
        if PLATFORM == "gtk":
            log = install.product_log()
            self.assertIn("update swap started", " ".join(log))
            self.assertIn("update not installed: the download could not take the executable's place; "
                          "the previous version stays", log)
        install.end()
        wait_until(lambda: install.lines()[-1:] == ["exit"], WAIT, "the old program's end")
        self.assertEqual(install.starts(), ["old", "old"])

    def expected_batch(self, install, text):
        """The batch file of a swap without restart: its paths come from its environment."""
        lines = ['if not exist "%LAUNCHER_SWAP_DOWNLOAD%" goto kept',
                 'rename "%LAUNCHER_SWAP_EXECUTABLE%" "Launcher_back_up.exe"',
                 'if exist "%LAUNCHER_SWAP_EXECUTABLE%" goto kept',
                 'rename  "%LAUNCHER_SWAP_DOWNLOAD%" "%LAUNCHER_SWAP_NAME%"',
                 'if not exist "%LAUNCHER_SWAP_EXECUTABLE%" goto restore',
                 'goto :eof', ':restore',
                 'rename "%LAUNCHER_SWAP_BACKUP%" "%LAUNCHER_SWAP_NAME%"',
                 ':kept',
                 'if exist "%LAUNCHER_SWAP_TRIAL%" del "%LAUNCHER_SWAP_TRIAL%"']
        return ("@ping 127.0.0.1 -n 2 -w 1000 > nul \r\n" + "".join(line + "\r\n" for line in lines)).encode()


if __name__ == "__main__":
    ARGS, argv = gui_script.start(("platform", ["gtk", "wine"]), "probe", options=["--wine-run"],
                                  display_kind=gui_script.NAMED)
    PLATFORM, PROBE, WINE_RUN = ARGS.platform, ARGS.probe, ARGS.wine_run
    unittest.main(argv=argv, verbosity=2)
