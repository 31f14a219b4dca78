#!/usr/bin/python3
"""Start-up and memory of the Linux launcher side by side with the engine's floor and with
what a player would use instead, for the same small page served from loopback:

- the launcher: a product with one html area showing the page;
- the bare engine: build/linux/bench/bare_webkit_window, a plain GTK window with one
  WebKitGTK view at the engine's default settings;
- Chromium in app mode (`chromium --app=URL`, Debian's package) with a fresh profile.

The three run interleaved on one private virtual display with a compositing manager, one at
a time, in a rotating order. Figures per run: process start -> the page's load event (the
page reports its own clock to the loopback server), PSS (and USS) summed over every
process the program started, two seconds after that load event, and for the launcher process start ->
its skin on screen (a pixel of the skin read back from the screen). A warm-up round is not
counted; the medians of the rounds are printed with their ratios and the targets.

Each run gets a fresh home directory of its own (the launcher's desktop shortcut, the
engines' caches and Chromium's profile land there), so no program starts warmer than
another. While a program runs, the screen is read at the same pace whatever the program,
until its pages have loaded (and the launcher's skin shows), so that the reading loads each
program alike. A step that does not happen within a minute ends the benchmark with an error
rather than a figure. With --areas N the launcher's
product has N html areas side by side, each showing the page; its page time is then the
last area's load event. With --variant NAME=PATH another build of the launcher runs in the
same rounds on its own copy of the product, so that a change is judged against the same
machine state.

    bench/side_by_side.py [--rounds N] [--areas N] [--launcher PATH] [--variant NAME=PATH]...
                          [--bare PATH] [--chromium PATH]
"""
import argparse
import ctypes
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "launcher"))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
from x_display import SCREEN, VirtualDisplay  # noqa: E402
from page_server import PageServer  # noqa: E402
import test_product  # noqa: E402

WAIT = 60
SETTLE = 2.0  # seconds between the load event and the memory reading
VIEWPORT = (560, 320)
HTML_AREA = (20, 20) + VIEWPORT  # x, y, width, height on the launcher's 600 x 400 skin
SKIN_PROBE = (590, 200)  # a point of the skin outside the html area and its band

# A small page: some text, a form, a little style; it reports its load event with its own
# clock, so the report's travel does not count.
PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>news</title><style>
body { margin: 0; font: 14px sans-serif; background: #1b2a44; color: #dde; }
h1 { font-size: 20px; margin: 12px; } p { margin: 8px 12px; }
form { margin: 12px; } input { width: 160px; } button { padding: 2px 12px; }
</style></head><body><h1>Server news</h1>
<p>Maintenance on Tuesday from 06:00 to 08:00. New zone opens on Friday.</p>
<p>Events this week: double experience at the weekend, guild contest on Sunday.</p>
<form onsubmit="return false"><input name="user" placeholder="account">
<input name="pass" type="password" placeholder="password"><button>Log in</button></form>
<script>
window.addEventListener('load', function () {
  var loaded = Date.now();
  fetch('/report?' + location.search.substring(1) + '&loaded=' + loaded).catch(function () {});
});
</script></body></html>"""


# Processes.

class _Prctl:
    PR_SET_CHILD_SUBREAPER = 36

    @classmethod
    def become_subreaper(cls):
        """Processes that the programs detach (a crash handler that forks twice) come back
        to this script instead of to init, so they are counted and ended with their program."""
        libc = ctypes.CDLL(None, use_errno=True)
        if libc.prctl(cls.PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
            raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")


def _children_map():
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            # A process's name may hold any bytes (another program's file name in GBK, say).
            with open("/proc/%s/stat" % entry, errors="replace") as stat:
                text = stat.read()
        except OSError:
            continue
        fields = text[text.rindex(")") + 2:].split()
        if fields[0] == "Z":
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    return children


def _descendants(roots, children):
    result = list(roots)
    i = 0
    while i < len(result):
        result.extend(children.get(result[i], []))
        i += 1
    return result


def _process_name(pid):
    try:
        with open("/proc/%d/comm" % pid, errors="replace") as comm:
            return comm.read().strip()
    except OSError:
        return "?"


def _memory_kib(pid):
    """(PSS, USS) of a process in KiB. PSS shares each page among every process that maps it,
    on the whole machine; USS counts the pages this process alone maps."""
    pss = uss = 0
    try:
        with open("/proc/%d/smaps_rollup" % pid) as rollup:
            for line in rollup:
                fields = line.split()
                if fields[0] == "Pss:":
                    pss = int(fields[1])
                elif fields[0] in ("Private_Clean:", "Private_Dirty:"):
                    uss += int(fields[1])
    except (OSError, ValueError, IndexError):
        pass
    return pss, uss


# Libraries whose pages the contenders share with any other program that maps them: while
# another engine or browser runs on the machine, the contenders' PSS comes out lower.
SHARED_ENGINES = ("libwebkit2gtk-4.1.so", "/usr/lib/chromium/chromium")


def engine_processes_outside(ours):
    """Processes of the machine, other than `ours`, that map an engine's library."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) in ours:
            continue
        try:
            with open("/proc/%s/maps" % entry, errors="replace") as maps:
                if any(engine in line for line in maps for engine in SHARED_ENGINES):
                    found.append(int(entry))
        except OSError:
            continue
    return found


class Run:
    """One program started on the display; its processes are the ones it started, including
    those it detached (they come back to this script)."""

    def __init__(self, command, env, cwd, infrastructure):
        self.infrastructure = set(infrastructure)
        self.started = time.time()
        self.process = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)

    def processes(self):
        children = _children_map()
        detached = [pid for pid in children.get(os.getpid(), [])
                    if pid != self.process.pid and pid not in self.infrastructure]
        return _descendants([self.process.pid] + detached, children)

    def memory_mib(self):
        """PSS by process name and the USS of all the processes, in MiB, and how many other
        processes of the machine mapped an engine's library meanwhile."""
        by_name = {}
        uss = 0.0
        ours = self.processes()
        for pid in ours:
            name = _process_name(pid)
            pss_kib, uss_kib = _memory_kib(pid)
            by_name[name] = by_name.get(name, 0.0) + pss_kib / 1024.0
            uss += uss_kib / 1024.0
        return by_name, uss, len(engine_processes_outside(set(ours) | {os.getpid()}))

    def end(self):
        pids = self.processes()
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass
        for pid in pids + self.processes():
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.process.kill()
        self.process.wait()
        for pid in set(pids) - {self.process.pid}:
            try:
                os.waitpid(pid, 0)  # a detached process that came back to this script
            except ChildProcessError:
                pass


# The screen.

class ScreenProbe:
    """Reads single pixels of the composited screen (the root window) through Xlib."""

    def __init__(self, name):
        lib = ctypes.cdll.LoadLibrary("libX11.so.6")
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XDefaultRootWindow.restype = ctypes.c_ulong
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XGetImage.restype = ctypes.c_void_p
        lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.XGetPixel.restype = ctypes.c_ulong
        lib.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        lib.XDestroyImage.argtypes = [ctypes.c_void_p]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.lib = lib
        self.display = lib.XOpenDisplay(name.encode())
        if not self.display:
            raise RuntimeError("cannot open display " + name)
        self.root = lib.XDefaultRootWindow(self.display)

    def close(self):
        self.lib.XCloseDisplay(self.display)

    ALL_PLANES = 0xFFFFFFFF
    Z_PIXMAP = 2

    def pixel(self, x, y):
        image = self.lib.XGetImage(self.display, self.root, x, y, 1, 1, self.ALL_PLANES, self.Z_PIXMAP)
        if not image:
            return None
        value = self.lib.XGetPixel(image, 0, 0)
        self.lib.XDestroyImage(image)
        return (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF


def close_to(actual, expected, tolerance=4):
    return actual is not None and all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


# The three programs.

class Contender:
    name = ""
    pages = 1  # load events a run waits for

    def command(self, url):
        raise NotImplementedError

    def prepare(self, work):
        pass

    shows_first_frame = False  # a first frame of its own, told by painted()

    def painted(self, pixel):
        """Whether `pixel`, read at SKIN_PROBE of the centred skin, shows the program's first frame."""
        return False


class LauncherProduct(Contender):
    TITLE = "side-by-side"

    GAP = 10  # between html areas

    def __init__(self, program, areas, name="launcher"):
        self.name = name
        self.program = program
        self.pages = areas
        self.product = None

    def prepare(self, work):
        directory = os.path.join(work, "products", self.name.replace(" ", "_"))
        os.makedirs(directory)
        self.product = os.path.join(directory, "launcher")

    def command(self, url, home):
        # The page's address lives in the product: it is packed again for each run's address.
        values = {"title": self.TITLE, "gameheader": "client://loadgame|"}
        x, y, width, height = HTML_AREA
        each = (width - self.GAP * (self.pages - 1)) // self.pages
        links = [{"type": 4, "url": "%s&area=%d" % (url, area), "x": x + area * (each + self.GAP), "y": y,
                  "width": each, "height": height} for area in range(self.pages)]
        test_product.write(self.program, self.product, values, links)
        return [self.product]

    shows_first_frame = True

    def painted(self, pixel):
        return close_to(pixel, test_product.SKIN_RGB)


class BareEngine(Contender):
    name = "bare engine"

    def __init__(self, program):
        self.program = program

    def command(self, url, home):
        return [self.program, url, str(VIEWPORT[0]), str(VIEWPORT[1])]


def chromium_app_command(program, url, profile, size):
    """Chromium in app mode as a player runs it on this machine: a profile of its own, the
    window's size, and the flags that keep it off the network (no sandbox as root)."""
    command = [program, "--app=" + url, "--user-data-dir=" + profile, "--window-size=%d,%d" % size,
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--no-first-run"]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    return command


class ChromiumApp(Contender):
    name = "Chromium --app"

    def __init__(self, program):
        self.program = program

    def command(self, url, home):
        return chromium_app_command(self.program, url, os.path.join(home, "chromium-profile"), VIEWPORT)


def watch(contender, run, number, server, probe):
    """Reads the screen every 2 ms until the program's pages have reported their load events
    and its first frame (if it has one) shows: (seconds to the first frame or None, the
    last load event's time). AssertionError when either has not happened within WAIT."""
    point = ((SCREEN[0] - test_product.SKIN_SIZE[0]) // 2 + SKIN_PROBE[0],
             (SCREEN[1] - test_product.SKIN_SIZE[1]) // 2 + SKIN_PROBE[1])
    first_frame = None
    waits_for_frame = contender.shows_first_frame
    loads = {}
    deadline = run.started + WAIT
    while True:
        pixel = probe.pixel(*point)
        if waits_for_frame and first_frame is None and contender.painted(pixel):
            first_frame = time.time() - run.started
        for page in range(contender.pages):
            if page in loads:
                continue
            try:
                report = server.wait_report(lambda r, page=page: r.get("run") == str(number) and
                                            r.get("area", "0") == str(page) and "loaded" in r, 0, "")
                loads[page] = int(report["loaded"]) / 1000.0
            except AssertionError:
                pass
        if len(loads) == contender.pages and (first_frame is not None or not waits_for_frame):
            return first_frame, max(loads.values())
        if time.time() > deadline:
            missing = [] if len(loads) == contender.pages else ["its page's load event"]
            if waits_for_frame and first_frame is None:
                missing.append("its first frame at %r" % (point,))
            raise AssertionError("%s: no %s within %d s" % (contender.name, " and no ".join(missing), WAIT))
        time.sleep(0.002)


def one_run(contender, number, server, env, probe, work, infrastructure):
    url = server.url("/page?run=%d" % number)
    home = os.path.join(work, "home-%d" % number)
    os.makedirs(home)
    run = Run(contender.command(url, home), dict(env, HOME=home), work, infrastructure)
    try:
        first_frame, loaded = watch(contender, run, number, server, probe)
        load = loaded - run.started
        time.sleep(max(0.0, loaded + SETTLE - time.time()))
        processes, uss, others = run.memory_mib()
        return {"load": load, "pss": sum(processes.values()), "uss": uss, "processes": processes,
                "others": others, "first_frame": first_frame}
    finally:
        run.end()
        time.sleep(0.5)  # let the machine settle before the next program


def median(values):
    return statistics.median(values)


def report(contenders, results, rounds, areas, load_averages):
    print("%d rounds (after one warm-up), medians; each round's figures in brackets; the launcher with %d html "
          "area%s; machine load average %.1f before, %.1f after" % (rounds, areas, "" if areas == 1 else "s",
                                                                    load_averages[0], load_averages[1]))
    for contender in contenders:
        runs = results[contender.name]
        print("  %-16s page load %.3f s [%s]" % (contender.name, median(r["load"] for r in runs),
                                                 " ".join("%.3f" % r["load"] for r in runs)))
        print("  %-16s PSS %7.1f MB [%s]" % ("", median(r["pss"] for r in runs),
                                            " ".join("%.0f" % r["pss"] for r in runs)))
        print("  %-16s USS %7.1f MB [%s]" % ("", median(r["uss"] for r in runs),
                                            " ".join("%.0f" % r["uss"] for r in runs)))
        names = sorted({name for r in runs for name in r["processes"]})
        print("  %-16s     %s" % ("", ", ".join("%s %.1f" % (name, median(r["processes"].get(name, 0.0) for r in runs))
                                               for name in names)))
        if runs[0]["first_frame"] is not None:
            print("  %-16s skin on screen %.3f s [%s]" % ("", median(r["first_frame"] for r in runs),
                                                          " ".join("%.3f" % r["first_frame"] for r in runs)))
    disturbed = sum(1 for runs in results.values() for r in runs if r["others"])
    if disturbed:
        print("  WARNING: in %d runs other processes of the machine mapped an engine's library: their PSS "
              "figures are too low (compare USS)" % disturbed)
    load = {name: median(r["load"] for r in runs) for name, runs in results.items()}
    pss = {name: median(r["pss"] for r in runs) for name, runs in results.items()}
    for contender in contenders:
        if not isinstance(contender, LauncherProduct):
            continue
        name = contender.name
        skin = median(r["first_frame"] for r in results[name])
        rows = [
            ("page load / Chromium's", load[name] / load[ChromiumApp.name], "<=", 1.0),
            ("page load / bare engine's", load[name] / load[BareEngine.name], "<=", 1.1),
            ("PSS / Chromium's", pss[name] / pss[ChromiumApp.name], "<=", 0.55),
            ("PSS / bare engine's", pss[name] / pss[BareEngine.name], "<", 1.0),
            ("skin on screen / Chromium's page load", skin / load[ChromiumApp.name], "<=", 0.3),
        ]
        print("%s ratios (target)" % name)
        for what, value, relation, target in rows:
            met = value <= target if relation == "<=" else value < target
            print("  %-40s %.2f  (%s %.2f) %s" % (what, value, relation, target, "met" if met else "NOT met"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--areas", type=int, default=1, help="html areas in the launcher's product")
    parser.add_argument("--launcher", default=os.path.join(ROOT, "build", "linux", "app", "launcher"))
    parser.add_argument("--variant", action="append", default=[], metavar="NAME=PATH",
                        help="another launcher build measured in the same rounds")
    parser.add_argument("--bare", default=os.path.join(ROOT, "build", "linux", "bench", "bare_webkit_window"))
    parser.add_argument("--chromium", default=shutil.which("chromium") or "/usr/bin/chromium")
    args = parser.parse_args()
    if args.rounds < 5:
        parser.error("at least five rounds")
    if not 1 <= args.areas <= 4:
        parser.error("one to four html areas")
    variants = []
    for variant in args.variant:
        name, _, program = variant.partition("=")
        if not name or not program or name in ("launcher", BareEngine.name, ChromiumApp.name):
            parser.error("--variant NAME=PATH, with a name of its own")
        variants.append((name, program))
    for program in [args.launcher, args.bare, args.chromium] + [program for _, program in variants]:
        if not os.access(program, os.X_OK):
            parser.error("%s is missing: build the linux preset and run scripts/setup" % program)
    # One private session bus for all three, as a desktop would give them.
    if os.environ.get("SIDE_BY_SIDE_BUS") != "1":
        env = dict(os.environ, SIDE_BY_SIDE_BUS="1")
        os.execvpe("dbus-run-session", ["dbus-run-session", "--", sys.executable] + sys.argv, env)

    _Prctl.become_subreaper()
    contenders = ([LauncherProduct(args.launcher, args.areas)] +
                  [LauncherProduct(program, args.areas, name) for name, program in variants] +
                  [BareEngine(args.bare), ChromiumApp(args.chromium)])
    results = {c.name: [] for c in contenders}
    load_before = os.getloadavg()[0]
    with tempfile.TemporaryDirectory() as work, PageServer() as server, VirtualDisplay(compositor=True) as display:
        server.pages["/page"] = PAGE
        env = display.environment(NO_AT_BRIDGE="1")  # and a HOME of its own for each run
        for variable in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"):
            env.pop(variable, None)
        infrastructure = [p.pid for p in display.processes]
        probe = ScreenProbe(display.name)
        for contender in contenders:
            contender.prepare(work)
        number = 0
        try:
            for round_number in range(args.rounds + 1):
                shift = round_number % len(contenders)
                for contender in contenders[shift:] + contenders[:shift]:
                    number += 1
                    result = one_run(contender, number, server, env, probe, work, infrastructure)
                    if round_number > 0:
                        results[contender.name].append(result)
        finally:
            probe.close()
    report(contenders, results, args.rounds, args.areas, (load_before, os.getloadavg()[0]))


if __name__ == "__main__":
    main()
