#!/usr/bin/python3
"""Crash reports of the Windows program under Wine. The program is made to fault from
outside by a thread injected into it (faultinject) while it waits at a start-up message
box: the dump, written by the dbghelp.dll beside the executable (Wine's own, copied from the
prefix), lands in the current directory as Launcher-YYYYMMDD-HHMMSS-N.dmp, and a stand-in
errorrpt.exe beside the program records that it was started with the time suffix, and the
product's log (launcher.log under the prefix user's AppData\\Local) names the dump. A probe
program with the same handler shows the earlier handler called after the dump, and a fault
inside the handler ending the process.

    crash_wine_test.py LAUNCHER_EXE CRASH_PROBE_EXE FAULTINJECT_EXE ERRORRPT_EXE BOXREADER_EXE WINE_RUN
"""
import concurrent.futures
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))

import gui_script  # noqa: E402
import minidump  # noqa: E402
from raw_package import write_product  # noqa: E402
from startup_cases import CAPTION, good_entries, without  # noqa: E402

LAUNCHER = PROBE = FAULTINJECT = ERRORRPT = BOXREADER = WINE_RUN = None
ACCESS_VIOLATION = 0xC0000005
FAULT_ADDRESS = 0x10  # where faultinject's thread starts
DUMP_NAME = re.compile(r"^(?P<name>.+)-(?P<stamp>\d{8}-\d{6})-(?P<digit>\d)\.dmp$")
END_WAIT = 180  # the dump takes about 7 s under Wine, more on a busy machine
# A line of the product's log: local time, what, why.
LOG_LINE = re.compile(r"^(?P<time>\d{4}-\d\d-\d\d \d\d:\d\d:\d\d) (?P<what>[^:]+)(: (?P<why>.*))?$")


def windows_path(path):
    """The path as Windows programs in the prefix see it (drive Z: is the Unix root)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine_prefix():
    repo = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
    return os.environ.get("LAUNCHER_WINEPREFIX") or os.path.join(os.path.abspath(repo), "build", "wineprefix")


def logged_dumps(program_name):
    """(what, why) of each line of the program's log that names a crash dump; every line
    must be a whole line of the log's format. The log lives under the prefix user's
    AppData\\Local (require_wine_display has made the prefix)."""
    pattern = os.path.join(wine_prefix(), "drive_c", "users", "*", "AppData", "Local")
    bases = [path for path in glob.glob(pattern) if os.path.basename(os.path.dirname(os.path.dirname(path))) != "Public"]
    assert len(bases) == 1, bases
    log = os.path.join(bases[0], program_name, "launcher.log")
    if not os.path.exists(log):
        return []
    with open(log, encoding="utf-8") as text:
        lines = text.read().splitlines()
    dumps = []
    for line in lines:
        match = LOG_LINE.match(line)
        assert match, "not a line of the log: %r" % line
        if match["what"].startswith("crash dump"):
            dumps.append((match["what"], match["why"]))
    return dumps


def dumps_in(directory):
    return sorted(name for name in os.listdir(directory) if name.endswith(".dmp"))


def stamp_seconds(name):
    return time.mktime(time.strptime(DUMP_NAME.match(name)["stamp"], "%Y%m%d-%H%M%S"))


def reporter_calls(program_dir, expected=1, timeout=30):
    """Lines the stand-in reporter logged; waits for `expected` of them (the whole time when 0)."""
    log = os.path.join(program_dir, "errorrpt.log")
    deadline = time.monotonic() + timeout
    while True:
        lines = []
        if os.path.exists(log):
            with open(log, encoding="utf-8") as text:
                lines = text.read().splitlines()
        if (expected and len(lines) >= expected) or time.monotonic() >= deadline:
            return lines
        time.sleep(0.2)


class Workplace:
    """The program in a directory of its own with the stand-in reporter (and, unless told
    otherwise, the prefix's dbghelp.dll), and a current directory apart from it."""

    def __init__(self, root, dbghelp=True, program=None, name="Launcher.exe", current=None):
        self.program_dir = os.path.join(root, "program")
        self.current = current or os.path.join(root, "current")
        os.makedirs(self.program_dir)
        os.makedirs(self.current, exist_ok=True)
        shutil.copy(ERRORRPT, os.path.join(self.program_dir, "errorrpt.exe"))
        if dbghelp:
            shutil.copy(os.path.join(wine_prefix(), "drive_c", "windows", "system32", "dbghelp.dll"),
                        self.program_dir)
        self.program = os.path.join(self.program_dir, name)
        if program is None:
            # Stops at a start-up message box and waits there for the player.
            write_product(LAUNCHER, self.program, without(good_entries(), "config/cg.txt"))
        else:
            shutil.copy(program, self.program)
        self.log = open(os.path.join(root, "wine.log"), "ab")

    def start(self, *arguments, stdout=None):
        return subprocess.Popen([WINE_RUN, self.program, *arguments], cwd=self.current,
                                stdout=stdout or self.log, stderr=self.log)

    def wait_for_box(self):
        found = subprocess.run([WINE_RUN, BOXREADER, "--timeout", "60", "--exe", windows_path(self.program), CAPTION],
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=120)
        return found.returncode == 0

    def inject_fault(self, count=1):
        injected = subprocess.run([WINE_RUN, FAULTINJECT, "--count", str(count), windows_path(self.program)],
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        return injected.returncode == 0

    def close(self):
        self.log.close()


def end(process):
    if process.poll() is None:
        process.kill()
        process.wait()


def crash_at_box(root, dbghelp=True, unwritable=False):
    """Starts the program, lets it show its start-up box, makes it fault; answers what was
    seen (the directories stay in `root` for the checks)."""
    # Files are created by the prefix's server process, whatever the program's own rights: a
    # directory no process can create files in stands for an unwritable one.
    place = Workplace(root, dbghelp=dbghelp, current="/proc" if unwritable else None)
    seen = {"place": place, "box": False, "injected": False, "ended": False, "before": None, "after": None}
    process = place.start()
    try:
        seen["box"] = place.wait_for_box()
        if seen["box"]:
            seen["before"] = time.time()
            seen["injected"] = place.inject_fault()
            process.wait(timeout=END_WAIT)
            seen["ended"] = True
            seen["after"] = time.time()
    except subprocess.TimeoutExpired:
        pass
    finally:
        end(process)
        place.close()
    return seen


class LauncherCrash(unittest.TestCase):
    def check_crashed(self, seen):
        self.assertTrue(seen["box"], "the program showed no start-up box")
        self.assertTrue(seen["injected"], "no fault could be injected")
        self.assertTrue(seen["ended"], "the program did not end after its fault")

    def test_crash_reports(self):
        with tempfile.TemporaryDirectory(prefix="launcher-crash-") as root:
            cases = {"with dbghelp": {}, "no dbghelp beside the program": {"dbghelp": False},
                     "unwritable current directory": {"unwritable": True}}
            with concurrent.futures.ThreadPoolExecutor(3) as pool:
                runs = {name: pool.submit(crash_at_box, os.path.join(root, str(index)), **options)
                        for index, (name, options) in enumerate(cases.items())}
            with self.subTest("with dbghelp"):
                seen = runs["with dbghelp"].result()
                self.check_crashed(seen)
                place = seen["place"]
                names = dumps_in(place.current)
                self.assertEqual(len(names), 1, names)
                match = DUMP_NAME.match(names[0])
                self.assertEqual((match["name"], match["digit"]), ("Launcher", "0"))
                self.assertTrue(int(seen["before"]) <= stamp_seconds(names[0]) <= seen["after"],
                                "%s does not carry the local time of the crash" % names[0])
                self.assertEqual(dumps_in(place.program_dir), [])
                self.assertEqual(reporter_calls(place.program_dir), [names[0][len("Launcher"):]])
                dump = minidump.Minidump(os.path.join(place.current, names[0]))
                exception = dump.exception()
                self.assertEqual((exception["code"], exception["address"]), (ACCESS_VIOLATION, FAULT_ADDRESS))
                self.assertIn(exception["thread"], [thread["id"] for thread in dump.threads()])
                self.assertGreater(exception["context_size"], 0)
                user_stream = dump.stream(minidump.LAUNCHER_USER_STREAM)
                self.assertIsNotNone(user_stream, "no user stream")
                self.assertEqual(user_stream[0], 0)
                self.assertIn(windows_path(place.program).lower(), [module["name"].lower() for module in dump.modules()])
                # The product's log names the dump by its full path. Other runs write the
                # same program's log: only this one's directory is looked for.
                dump_path = windows_path(os.path.join(place.current, names[0])).lower()
                self.assertIn(("crash dump written", dump_path),
                              [(what, why.lower()) for what, why in logged_dumps("Launcher")])
            for name in ("no dbghelp beside the program", "unwritable current directory"):
                with self.subTest(name):
                    seen = runs[name].result()
                    self.check_crashed(seen)
                    place = seen["place"]
                    self.assertEqual(dumps_in(place.current) + dumps_in(place.program_dir), [])
                    self.assertEqual([why for _, why in logged_dumps("Launcher")
                                      if why.lower().startswith(windows_path(place.current).lower() + "\\")], [],
                                     "the log names a dump that was never written")
                    calls = reporter_calls(place.program_dir)
                    self.assertEqual(len(calls), 1, "the reporter was not started")
                    self.assertRegex(calls[0], r"^-\d{8}-\d{6}-0\.dmp$")

    def test_two_copies_crashing_in_the_same_second_get_their_own_dumps(self):
        with tempfile.TemporaryDirectory(prefix="launcher-crash-") as root:
            place = Workplace(root)
            names = []
            try:
                for attempt in range(3):
                    for name in dumps_in(place.current):
                        os.remove(os.path.join(place.current, name))
                    copies = [place.start(), place.start()]
                    try:
                        for _ in copies:
                            self.assertTrue(place.wait_for_box(), "a copy showed no box")
                        time.sleep(1.05 - time.time() % 1)
                        self.assertTrue(place.inject_fault(count=2), "no faults could be injected")
                        for copy in copies:
                            copy.wait(timeout=END_WAIT)
                    finally:
                        for copy in copies:
                            end(copy)
                    names = dumps_in(place.current)
                    if len(names) == 2 and stamp_seconds(names[0]) == stamp_seconds(names[1]):
                        break
            finally:
                place.close()
            self.assertEqual(len(names), 2, names)
            self.assertEqual(stamp_seconds(names[0]), stamp_seconds(names[1]), "the copies never crashed in one second")
            self.assertEqual([DUMP_NAME.match(name)["digit"] for name in names], ["0", "1"])
            for name in names:
                self.assertEqual(minidump.Minidump(os.path.join(place.current, name)).exception()["code"],
                                 ACCESS_VIOLATION)


class ProbeCrash(unittest.TestCase):
    def run_probe(self, root, mode):
        place = Workplace(root, program=PROBE, name="crash_probe.exe")
        process = place.start(mode, stdout=subprocess.PIPE)
        try:
            self.assertEqual(process.stdout.readline().strip(), b"ready")
            process.wait(timeout=END_WAIT)
        finally:
            end(process)
            process.stdout.close()
            place.close()
        return place

    def test_the_earlier_handler_is_called_after_the_dump_is_written(self):
        with tempfile.TemporaryDirectory(prefix="launcher-crash-") as root:
            place = self.run_probe(root, "previous")
            names = dumps_in(place.current)
            self.assertEqual(len(names), 1, names)
            size = os.path.getsize(os.path.join(place.current, names[0]))
            with open(os.path.join(place.current, "previous.txt")) as note:
                self.assertEqual(note.read(), "%s %d\n" % (names[0], size))
            dump_path = windows_path(os.path.join(place.current, names[0])).lower()
            self.assertIn(("crash dump written", dump_path),
                          [(what, why.lower()) for what, why in logged_dumps("crash_probe")])
            self.assertEqual(len(reporter_calls(place.program_dir)), 1)
            self.assertEqual(minidump.Minidump(os.path.join(place.current, names[0])).exception()["code"],
                             ACCESS_VIOLATION)

    def test_a_fault_inside_the_handler_ends_the_process_at_once(self):
        with tempfile.TemporaryDirectory(prefix="launcher-crash-") as root:
            place = self.run_probe(root, "previous-faults")
            self.assertEqual(len(dumps_in(place.current)), 1)
            self.assertEqual(reporter_calls(place.program_dir, expected=0, timeout=5), [],
                             "the handler went on after its own fault")


def require_wine_display():
    """Fails (does not skip) when Wine cannot reach a display; also sets the prefix up before
    the cases start side by side."""
    probe = subprocess.run([WINE_RUN, BOXREADER, "--timeout", "0", "no such box"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if probe.returncode != 1:
        sys.exit("cannot run Windows programs (status %d): %s" % (probe.returncode, probe.stderr.decode()))


if __name__ == "__main__":
    ARGS, argv = gui_script.start("launcher", "probe", "faultinject", "errorrpt", "boxreader", "wine_run",
                                  display_kind=gui_script.NAMED)
    LAUNCHER, PROBE, FAULTINJECT, ERRORRPT, BOXREADER, WINE_RUN = (
        ARGS.launcher, ARGS.probe, ARGS.faultinject, ARGS.errorrpt, ARGS.boxreader, ARGS.wine_run)
    require_wine_display()
    unittest.main(argv=argv)
