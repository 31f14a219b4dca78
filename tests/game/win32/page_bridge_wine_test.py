#!/usr/bin/python3
"""Runs the Windows page-bridge test program under Wine with the loopback pages it looks
addresses up on, and the host's interface addresses it compares the adapter list with.

    page_bridge_wine_test.py TEST_EXE WINE_RUN
"""
import os
import socket
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))

from page_server import PageServer  # noqa: E402


def host_macs():
    found = []
    for name in sorted(os.listdir("/sys/class/net")):
        try:
            with open(os.path.join("/sys/class/net", name, "address")) as text:
                address = text.read().strip()
        except OSError:
            continue
        if address and any(int(part, 16) for part in address.split(":")):
            found.append(address.replace(":", "-").lower())
    return found


def closed_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def main():
    test_exe, wine_run = sys.argv[1:3]
    with PageServer() as server:
        server.pages["/found"] = "<html>\r\n<body>\r\nyour address: [198.51.100.23] (city)\r\n</body>"
        server.pages["/split"] = "one [\r\n] two\r\n<p>[192.0.2.9]</p>\r\n"
        server.pages["/none"] = "no address\r\n"
        # Held back longer than a lookup may take: were it not bounded, this would be found.
        server.pages["/silent"] = "[203.0.113.99]"
        server.hold("/silent")
        env = dict(os.environ, LAUNCHER_TEST_LOOKUP=server.url(""),
                   LAUNCHER_TEST_UNREACHABLE="http://127.0.0.1:%d/address" % closed_port(),
                   LAUNCHER_TEST_MACS=",".join(host_macs()))
        return subprocess.run([wine_run, test_exe] + sys.argv[3:], env=env).returncode


if __name__ == "__main__":
    sys.exit(main())
