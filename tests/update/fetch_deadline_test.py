#!/usr/bin/python3
"""A request ends by its deadline whatever the server does: the update's download and the
address lookup's request (fetch_probe.cpp), natively (libcurl) or under Wine (WinINet),
against loopback servers that drip the answer's head or its body one byte at a time, answer
nothing, or never complete the connection.

    fetch_deadline_test.py native FETCH_PROBE
    fetch_deadline_test.py wine FETCH_PROBE_EXE WINE_RUN

A dripping server sends a byte more often than any stall time-out notices and would go on
for ten minutes: only the deadline can end the request. Each request must end with the
deadline's failure while its server still drips; the probe is given until the drip's end.
A silent server and a connection never accepted would also be ended by the 20 s connection
and 30 s stall limits: there the request must end before the shorter of them could have.
"""
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from update_server import Route, UpdateServer  # noqa: E402

PLATFORM = COMMAND = None
DEADLINE = 4          # seconds the probe gives each request
DRIP_EVERY = 2        # a byte this often, far below the 30 s stall time
DRIP_SECONDS = 600    # how long a dripping server would go on
CONNECT_SECONDS = 20  # the backends' own limit on making a connection (http_download.h)


class NeverAccepted:
    """A listener whose queue is full: a further connection is never completed (the
    handshake's first packet is dropped and the client keeps trying)."""

    def __init__(self):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(0)
        self.port = self.listener.getsockname()[1]
        self.fillers = []
        for _ in range(3):
            filler = socket.socket()
            filler.setblocking(False)
            filler.connect_ex(("127.0.0.1", self.port))
            self.fillers.append(filler)
        time.sleep(0.2)

    def close(self):
        for filler in self.fillers:
            filler.close()
        self.listener.close()


class FetchDeadline(unittest.TestCase):
    def setUp(self):
        self.server = UpdateServer()
        self.never = NeverAccepted()
        self.dir = tempfile.mkdtemp(prefix="fetch-deadline-")

    def tearDown(self):
        self.server.close()
        self.never.close()
        for name in os.listdir(self.dir):
            os.remove(os.path.join(self.dir, name))
        os.rmdir(self.dir)

    def probe(self, arguments):
        """Runs the probe in the test's directory, at most until a drip would end: how the
        request ended, and the seconds it took."""
        try:
            run = subprocess.run(COMMAND + arguments, cwd=self.dir, stdin=subprocess.DEVNULL,
                                 capture_output=True, timeout=DRIP_SECONDS)
        except subprocess.TimeoutExpired:
            self.fail("still running when the server's drip ended (%d s)" % DRIP_SECONDS)
        self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))
        lines = run.stdout.decode(errors="replace").splitlines()
        self.assertEqual(len(lines), 2, lines)
        self.assertRegex(lines[1], r"^took \d+ ms$")
        return lines[0], int(lines[1].split()[1]) / 1000

    def test_answers_in_time_are_taken_whole(self):
        body = os.urandom(300 * 1024)  # many reads
        self.server.routes["/release.bin"] = Route(body)
        self.server.routes["/address"] = Route(b"your address: [198.51.100.7]")
        url = "http://127.0.0.1:%d" % self.server.port
        said, _ = self.probe(["file", url + "/release.bin", "download.bin", str(DEADLINE)])
        self.assertEqual(said, "ok")
        with open(os.path.join(self.dir, "download.bin"), "rb") as file:
            self.assertEqual(file.read(), body)
        said, _ = self.probe(["text", url + "/address", str(DEADLINE)])
        self.assertEqual(said, "ok your address: [198.51.100.7]")

    def test_every_request_ends_by_its_deadline(self):
        url = "http://127.0.0.1:%d" % self.server.port
        routes = {
            "body dripped": ("/body", Route(drip=("body", DRIP_EVERY, DRIP_SECONDS))),
            "head dripped": ("/head", Route(drip=("head", DRIP_EVERY, DRIP_SECONDS))),
            "nothing answered": ("/silent", Route(silent=True)),
        }
        for path, route in routes.values():
            self.server.routes[path] = route
        cases = [(name, url + path, route) for name, (path, route) in routes.items()]
        cases.append(("connection never accepted", "http://127.0.0.1:%d/v.txt" % self.never.port, None))
        kinds = {
            "file": (lambda address: ["file", address, "download.bin", str(DEADLINE)],
                     "the server did not deliver it in time (%d s)" % DEADLINE),
            "text": (lambda address: ["text", address, str(DEADLINE)], "failed"),
        }
        for name, address, route in cases:
            for kind, (arguments, expected) in kinds.items():
                with self.subTest(server=name, request=kind):
                    said, seconds = self.probe(arguments(address))
                    print("%s, %s: %r after %.1f s" % (name, kind, said, seconds), flush=True)
                    self.assertEqual(said, expected)
                    if route is not None and route.drip:
                        self.assertEqual(route.dripped, 0, "the request outlasted the server's drip")
                    else:
                        self.assertLess(seconds, CONNECT_SECONDS, "ended by another limit than the deadline")
                    self.assertFalse(os.path.exists(os.path.join(self.dir, "download.bin")),
                                     "a failed download leaves no file")


if __name__ == "__main__":
    PLATFORM = sys.argv[1]
    if PLATFORM == "native":
        COMMAND = [sys.argv[2]]
        del sys.argv[1:3]
    elif PLATFORM == "wine":
        COMMAND = [sys.argv[3], sys.argv[2]]
        del sys.argv[1:4]
    else:
        sys.exit("usage: fetch_deadline_test.py native FETCH_PROBE | wine FETCH_PROBE_EXE WINE_RUN")
    unittest.main(verbosity=2)
