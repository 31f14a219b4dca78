#!/usr/bin/python3
"""Whole-process figures of the Linux launcher on the demo product: from process start to
the skin on screen (painted: points of the skin picture read back from the screen, not the
window merely mapped), and to the pages revealed (the html area no longer shows its
background colour), on a private virtual display with a compositing manager, each round
in a fresh home directory. Medians over several rounds; a step that does not happen within
its time ends the benchmark with an error instead of a figure.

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
sys.path.insert(0, os.path.join(ROOT, "bench"))
from x_display import VirtualDisplay  # noqa: E402
from side_by_side import ScreenProbe  # noqa: E402

PORT = 18081  # the demo's pages are addressed there
# A point of the demo page's start button, and the html area's background colour before the
# pages show (loginCenterColor 3349012, which the page's own background repeats).
AREA_POINT = (615, 256)
CENTER_RGB = (0x14, 0x1A, 0x33)
# Opaque points of the skin picture (demo/config/main1.png) outside the html area, the
# buttons and the title; their colours are read from the picture.
SKIN_POINTS = [(700, 100), (16, 300), (600, 500)]
TOLERANCE = 6
MAPPED_WAIT = 30
PAINTED_WAIT = 30
PAGES_WAIT = 60


def skin_colours():
    colours = []
    for x, y in SKIN_POINTS:
        text = subprocess.run(["convert", os.path.join(ROOT, "demo", "config", "main1.png"), "-crop",
                               "1x1+%d+%d" % (x, y), "-depth", "8", "rgba:-"], check=True,
                              stdout=subprocess.PIPE).stdout
        if len(text) != 4 or text[3] != 255:
            raise RuntimeError("the skin point %r is not opaque" % ((x, y),))
        colours.append(tuple(text[:3]))
    return colours


def close_to(actual, expected):
    return actual is not None and all(abs(a - b) <= TOLERANCE for a, b in zip(actual, expected))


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


def one_round(display, probe, colours, product, work, number):
    home = os.path.join(work, "home-%d" % number)
    os.makedirs(home)
    env = display.environment(NO_AT_BRIDGE="1", HOME=home)
    for variable in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"):
        env.pop(variable, None)
    started = time.monotonic()
    program = subprocess.Popen([product], cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        geometry = None
        while geometry is None:
            if time.monotonic() - started > MAPPED_WAIT:
                raise AssertionError("round %d: the skin window was not mapped within %d s" % (number, MAPPED_WAIT))
            geometry = skin_window(display)
        points = [(geometry[0] + x, geometry[1] + y) for x, y in SKIN_POINTS]
        while not all(close_to(probe.pixel(*point), colour) for point, colour in zip(points, colours)):
            if time.monotonic() - started > MAPPED_WAIT + PAINTED_WAIT:
                raise AssertionError("round %d: the skin did not show at %r" % (number, points))
            time.sleep(0.002)
        skin = time.monotonic() - started
        x, y = geometry[0] + AREA_POINT[0], geometry[1] + AREA_POINT[1]
        while close_to(probe.pixel(x, y), CENTER_RGB):
            if time.monotonic() - started > PAGES_WAIT:
                raise AssertionError("round %d: the pages did not show within %d s" % (number, PAGES_WAIT))
            time.sleep(0.002)
        return skin, time.monotonic() - started
    finally:
        program.kill()
        program.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--program", default=os.path.join(ROOT, "build", "linux", "app", "launcher"))
    args = parser.parse_args()
    colours = skin_colours()
    server = serve_demo_pages()
    try:
        with tempfile.TemporaryDirectory() as work, VirtualDisplay(compositor=True) as display:
            product = os.path.join(work, "launcher")
            subprocess.run([os.path.join(ROOT, "build", "linux", "tools", "pack", "launcher-pack"), "-o", product,
                            args.program, os.path.join(ROOT, "demo", "config")], check=True,
                           stdout=subprocess.DEVNULL)
            probe = ScreenProbe(display.name)
            try:
                rounds = [one_round(display, probe, colours, product, work, number) for number in range(args.rounds)]
            finally:
                probe.close()
    finally:
        server.shutdown()
    skins, pages = zip(*rounds)
    print("process start -> skin visible:   median %.3f s (%s)" % (statistics.median(skins),
                                                                  " ".join("%.3f" % v for v in skins)))
    print("process start -> pages revealed: median %.3f s (%s)" % (statistics.median(pages),
                                                                  " ".join("%.3f" % v for v in pages)))


if __name__ == "__main__":
    main()
