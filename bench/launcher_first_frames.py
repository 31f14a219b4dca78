#!/usr/bin/python3
"""Whole-process figures of the Linux launcher on the demo product: from process start to
the skin on screen, and to the pages revealed (the html area no longer shows its
background colour), on a private virtual display with a compositing manager. Medians over
several rounds.

    bench/launcher_first_frames.py [--rounds N] [--program build/linux/app/launcher]
"""
import argparse
import functools
import http.server
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "launcher"))
from x_display import VirtualDisplay  # noqa: E402

PORT = 18081  # the demo's pages are addressed there
# A point of the demo page's start button, and the html area's background colour before the
# pages show (loginCenterColor 3349012, which the page's own background repeats).
AREA_POINT = (615, 256)
CENTER_RGB = (0x14, 0x1A, 0x33)


def serve_demo_pages():
    class QuietHandler(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(QuietHandler, directory=os.path.join(ROOT, "demo", "pages"))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", PORT), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def skin_window(display):
    out = display.run("xdotool", "search", "--onlyvisible", "--name", "^九霄仙域$", check=False).split()
    for window in out:
        try:
            return display.geometry(int(window))
        except subprocess.CalledProcessError:
            continue
    return None


def one_round(display, product, work):
    started = time.monotonic()
    program = subprocess.Popen([product], cwd=work, env=display.environment(NO_AT_BRIDGE="1"),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        geometry = None
        while geometry is None and time.monotonic() - started < 30:
            geometry = skin_window(display)
        skin = time.monotonic() - started
        x, y = geometry[0] + AREA_POINT[0], geometry[1] + AREA_POINT[1]
        while time.monotonic() - started < 60:
            pixel = display.screenshot().pixel(x, y)
            if any(abs(a - b) > 6 for a, b in zip(pixel, CENTER_RGB)):
                break
        return skin, time.monotonic() - started
    finally:
        program.kill()
        program.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--program", default=os.path.join(ROOT, "build", "linux", "app", "launcher"))
    args = parser.parse_args()
    server = serve_demo_pages()
    with tempfile.TemporaryDirectory() as work, VirtualDisplay(compositor=True) as display:
        product = os.path.join(work, "launcher")
        subprocess.run([os.path.join(ROOT, "build", "linux", "tools", "pack", "launcher-pack"), "-o", product,
                        args.program, os.path.join(ROOT, "demo", "config")], check=True, stdout=subprocess.DEVNULL)
        rounds = [one_round(display, product, work) for _ in range(args.rounds)]
    server.shutdown()
    skins, pages = zip(*rounds)
    print("process start -> skin visible:   median %.3f s (%s)" % (statistics.median(skins),
                                                                  " ".join("%.3f" % v for v in skins)))
    print("process start -> pages revealed: median %.3f s (%s)" % (statistics.median(pages),
                                                                  " ".join("%.3f" % v for v in pages)))


if __name__ == "__main__":
    main()
