#!/usr/bin/python3
"""scripts/run-demo on an already built tree, while something else holds the port of the
demo's launcher page: it ends with a non-zero status naming the page server's step and the
address, and never starts the program on pages it does not serve.
    run_demo_test.py RUN_DEMO BUILD_DIR"""
import json
import os
import socket
import subprocess
import sys
import threading
import unittest
import urllib.parse

RUN_DEMO = None
BUILD_DIR = None


def demo_page_address():
    """Host and port of the demo's launcher page (its first html area), as the program reads
    the demo's configuration."""
    demo = os.path.join(os.path.dirname(os.path.dirname(RUN_DEMO)), "demo", "config")
    printed = subprocess.run([os.path.join(BUILD_DIR, "tools", "pack", "launcher-pack"), "--print", demo],
                             stdout=subprocess.PIPE, check=True).stdout
    area = next(link for link in json.loads(printed)["links"] if link["type"] == 4 and link["url"])
    page = urllib.parse.urlsplit(area["url"])
    return page.hostname, page.port or 80


class PortHolder:
    """A listening socket on the demo's address; with `answer`, every connection gets a
    page (another program's web server), else none is ever accepted."""

    def __init__(self, address, answer):
        self.socket = socket.socket()
        self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            self.socket.bind(address)
        except OSError as error:
            self.socket.close()
            raise AssertionError("cannot hold %s:%d for the test: %s" % (address + (error,)))
        self.socket.listen(16)
        self.answer = answer
        if answer:
            threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            try:
                connection, _ = self.socket.accept()
            except OSError:
                return
            with connection:
                connection.recv(65536)
                connection.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n"
                                   b"<a href='client://loadgame|http://example.invalid/'>not the demo</a>")

    def close(self):
        try:
            self.socket.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.socket.close()


class RunDemoPageServer(unittest.TestCase):
    def test_a_taken_port_stops_the_run_at_the_page_server(self):
        host, port = demo_page_address()
        cases = [
            ("a listener that never answers", False),
            ("another program's web server", True),
        ]
        out = os.path.join(BUILD_DIR, "demo")
        for name, answer in cases:
            with self.subTest(name):
                holder = PortHolder((host, port), answer)
                try:
                    run = subprocess.run([RUN_DEMO, "--build-dir", BUILD_DIR, "--headless", "--seconds", "20"],
                                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                         stderr=subprocess.PIPE, text=True, timeout=240)
                finally:
                    holder.close()
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertIn('step "page server" failed', run.stderr)
                self.assertIn("%s:%d" % (host, port), run.stderr)
                self.assertFalse(os.path.exists(os.path.join(out, "program.log")),
                                 "the program was started: " + run.stdout)


if __name__ == "__main__":
    RUN_DEMO, BUILD_DIR = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=2)
