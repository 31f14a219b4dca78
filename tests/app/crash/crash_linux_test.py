#!/usr/bin/python3
"""Crash reports of the Linux program, crashed from outside as a fault would end it: a
minidump named after the program and the local time in the current directory (read back
with lldb) and named in the product's log, the reporter "errorrpt" started with the time
suffix, and death by the signal.
A probe program with the same handler covers what the launcher cannot be brought to: a
handler installed before ours, a fault inside the handler, waiting threads, abort().

The dumps are also read as the field's tools read them: breakpad's minidump_stackwalk with
symbol files made by its dump_syms (BREAKPAD_TOOLS, the directory holding both).

    crash_linux_test.py LAUNCHER CRASH_PROBE BREAKPAD_TOOLS
"""
import datetime
import os
import re
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest
import zoneinfo

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))

import gui_script  # noqa: E402
import minidump  # noqa: E402
import program_runs  # noqa: E402
import reporter_standin  # noqa: E402
from raw_package import write_product  # noqa: E402
from startup_cases import good_entries, without  # noqa: E402

LAUNCHER = PROBE = BREAKPAD = None
# A zone away from UTC all year, so that local time shows in the names.
ZONE = "Asia/Shanghai"
DUMP_NAME = re.compile(r"^(?P<name>.+)-(?P<date>\d{8})-(?P<time>\d{6})-(?P<digit>\d)\.dmp$")
# A line of the product's log: local time, what, why.
LOG_LINE = re.compile(r"^(?P<time>\d{4}-\d\d-\d\d \d\d:\d\d:\d\d) (?P<what>[^:]+)(: (?P<why>.*))?$")


def dumps_in(directory):
    return sorted(name for name in os.listdir(directory) if name.endswith(".dmp"))


def stamp_of(name):
    """The local time a dump's name carries, as seconds since the epoch."""
    match = DUMP_NAME.match(name)
    moment = datetime.datetime.strptime(match["date"] + match["time"], "%Y%m%d%H%M%S")
    return moment.replace(tzinfo=zoneinfo.ZoneInfo(ZONE)).timestamp()


def log_seconds(stamp):
    """The local time of a log line's stamp, as seconds since the epoch."""
    moment = datetime.datetime.strptime(stamp, "%Y-%m-%d %H:%M:%S")
    return moment.replace(tzinfo=zoneinfo.ZoneInfo(ZONE)).timestamp()


def build_id_of(path):
    output = subprocess.run(["readelf", "-n", path], stdout=subprocess.PIPE, check=True).stdout.decode()
    return re.search(r"Build ID: ([0-9a-f]+)", output).group(1)


def lldb(dump, program, *commands):
    """lldb's answers to commands on the dump, with the program's file for its symbols."""
    arguments = ["lldb", "--batch", "--no-lldbinit", "-c", dump, program]
    for command in commands:
        arguments += ["-o", command]
    run = subprocess.run(arguments, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
    return run.stdout.decode("utf-8", "replace")


def soname_of(path):
    output = subprocess.run(["readelf", "-d", path], stdout=subprocess.PIPE, check=True).stdout.decode()
    found = re.search(r"Library soname: \[(.+)\]", output)
    return found.group(1) if found else None


def maps_lines(dump):
    """(start, end, perms, inode, path) of each line of the dump's memory map."""
    lines = []
    for line in dump.text(minidump.LINUX_MAPS).splitlines():
        fields = line.split(None, 5)
        start, end = (int(value, 16) for value in fields[0].split("-"))
        lines.append((start, end, fields[1], int(fields[4]), fields[5] if len(fields) > 5 else ""))
    return lines


PROTECTION = {"---": 0x01, "r--": 0x02, "rw-": 0x04, "-w-": 0x04, "--x": 0x10, "r-x": 0x20, "rwx": 0x40, "-wx": 0x40}


def symbol_store(binaries, store):
    """Symbol files of `binaries` made by dump_syms, filed as minidump_stackwalk looks for
    them: STORE/<module>/<id>/<module>.sym."""
    for binary in binaries:
        run = subprocess.run([os.path.join(BREAKPAD, "dump_syms"), binary], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL)
        if run.returncode != 0 or not run.stdout.startswith(b"MODULE "):
            continue
        _, _, _, module_id, name = run.stdout.split(b"\n", 1)[0].decode().split(" ", 4)
        os.makedirs(os.path.join(store, name, module_id), exist_ok=True)
        with open(os.path.join(store, name, module_id, name + ".sym"), "wb") as symbols:
            symbols.write(run.stdout)


def stackwalk(dump, store):
    """minidump_stackwalk's machine-readable answer: ({module name: fields}, [frames of the
    crashed thread as (module, function)])."""
    run = subprocess.run([os.path.join(BREAKPAD, "minidump_stackwalk"), "-m", dump, store],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=300)
    assert run.returncode == 0, run
    modules, frames, crashed = {}, [], None
    for line in run.stdout.decode("utf-8", "replace").splitlines():
        fields = line.split("|")
        if fields[0] == "Module":
            modules[fields[1]] = fields
        elif fields[0] == "Crash":
            crashed = fields[3]
        elif crashed is not None and fields[0] == crashed and len(fields) >= 4:
            frames.append((fields[2], fields[3]))
    return modules, frames


class Workplace:
    """A program directory, a current directory apart from it, a home, and the stand-in
    reporter on the search path."""

    def __init__(self, root, reporter=True):
        self.program_dir = os.path.join(root, "program")
        self.current = os.path.join(root, "current")
        self.home = os.path.join(root, "home")
        for directory in (self.program_dir, self.current, self.home):
            os.makedirs(directory)
        bin_dir = os.path.join(root, "bin")
        self.reporter_log = reporter_standin.install(bin_dir) if reporter else os.path.join(bin_dir, "none")
        self.state = os.path.join(root, "state")
        self.env = program_runs.quiet_environment(self.home, bin_dir if reporter else None, TZ=ZONE,
                                                  XDG_STATE_HOME=self.state)

    def log_path(self, program="launcher"):
        return os.path.join(self.state, program, "launcher.log")

    def logged_dumps(self, program="launcher"):
        """(time, what, path) of each line of the program's log that names a crash dump;
        every line of the log must be a whole line of the log's format."""
        if not os.path.exists(self.log_path(program)):
            return []
        with open(self.log_path(program), encoding="utf-8") as log:
            text = log.read()
        assert text.endswith("\n"), text
        dumps = []
        for line in text.splitlines():
            match = LOG_LINE.match(line)
            assert match, "not a line of the log: %r" % line
            if match["what"].startswith("crash dump"):
                dumps.append((match["time"], match["what"], match["why"]))
        return dumps

    def product(self, name="launcher", entries=None):
        """The Linux program on a product whose start stops at a message box: alive, and
        waiting for the player."""
        path = os.path.join(self.program_dir, name)
        write_product(LAUNCHER, path, entries or without(good_entries(), "config/cg.txt"))
        os.chmod(path, 0o755)
        return path

    def start(self, program, *arguments, prefix=(), stdout=subprocess.DEVNULL):
        return subprocess.Popen([*prefix, program, *arguments], cwd=self.current, env=self.env,
                                stdout=stdout, stderr=subprocess.DEVNULL)

    def reporter_calls(self, expected=1):
        return reporter_standin.calls(self.reporter_log, expected, timeout=10 if expected else 3)


def end(process):
    if process.poll() is None:
        process.kill()
        process.wait()


class LauncherCrash(unittest.TestCase):
    def test_a_crash_leaves_a_dump_lldb_reads_and_starts_the_reporter(self):
        with tempfile.TemporaryDirectory(prefix="launcher-crash-") as root:
            place = Workplace(root)
            product = place.product()
            process = place.start(product)
            try:
                self.assertTrue(program_runs.wait_until_shown(process), "the program showed no box")
                before = time.time()
                process.send_signal(signal.SIGSEGV)
                self.assertEqual(process.wait(timeout=60), -signal.SIGSEGV, "the program did not die of its fault")
                after = time.time()
            finally:
                end(process)

            self.assertEqual(dumps_in(place.program_dir), [])
            names = dumps_in(place.current)
            self.assertEqual(len(names), 1, names)
            name = names[0]
            match = DUMP_NAME.match(name)
            self.assertEqual(match["name"], "launcher")
            self.assertEqual(match["digit"], "0")
            self.assertTrue(int(before) <= stamp_of(name) <= after, "%s is not the local time of the crash" % name)
            self.assertEqual(place.reporter_calls(), [name[len("launcher"):]])

            path = os.path.join(place.current, name)
            # The product's log names the dump by its full path, stamped with the crash's local time.
            logged = place.logged_dumps()
            self.assertEqual([(what, why) for _, what, why in logged],
                             [("crash dump written", os.path.realpath(path))])
            self.assertTrue(int(before) <= log_seconds(logged[0][0]) <= after, logged)
            dump = minidump.Minidump(path)
            for stream in (minidump.SYSTEM_INFO, minidump.THREAD_LIST, minidump.MODULE_LIST, minidump.MEMORY_LIST,
                           minidump.EXCEPTION, minidump.LINUX_MAPS):
                self.assertIn(stream, dump.stream_types())
            self.assertEqual(dump.stream(minidump.LAUNCHER_USER_STREAM)[0], 0)
            exception = dump.exception()
            self.assertEqual(exception["code"], signal.SIGSEGV)
            self.assertEqual(exception["thread"], process.pid)  # the signal went to the main thread
            self.assertGreater(exception["context_size"], 0)
            faulting = [thread for thread in dump.threads() if thread["id"] == process.pid]
            self.assertEqual(len(faulting), 1)
            self.assertGreater(faulting[0]["stack_size"], 0)
            modules = {module["name"]: module for module in dump.modules()}
            self.assertIn(product, modules)
            self.assertEqual(modules[product]["build_id"], build_id_of(product))
            self.assertIn(product, dump.text(minidump.LINUX_MAPS))

            answer = lldb(path, product, "thread backtrace")
            self.assertIn("stop reason = signal SIGSEGV", answer)
            self.assertRegex(answer, r"frame #\d+: 0x[0-9a-f]+ launcher`", "no frame of the program:\n" + answer)
            self.assertIn("launcher`main", answer)

    def test_the_dump_reads_as_the_fields_tools_expect(self):
        with tempfile.TemporaryDirectory(prefix="launcher-crash-") as root:
            place = Workplace(root)
            product = place.product()
            started = time.time()
            process = place.start(product)
            try:
                self.assertTrue(program_runs.wait_until_shown(process), "the program showed no box")
                process.send_signal(signal.SIGSEGV)
                self.assertEqual(process.wait(timeout=60), -signal.SIGSEGV)
                crashed = time.time()
            finally:
                end(process)
            names = dumps_in(place.current)
            self.assertEqual(len(names), 1, names)
            path = os.path.join(place.current, names[0])
            dump = minidump.Minidump(path)
            lines = maps_lines(dump)

            # The executable first; libraries by their SONAME, in the directory they were loaded from.
            modules = dump.modules()
            self.assertEqual(modules[0]["name"], product)
            libraries = 0
            for module in modules[1:]:
                mapped = [line[4] for line in lines if line[0] == module["base"]]
                self.assertEqual(len(mapped), 1, module)
                soname = soname_of(mapped[0])
                expected = os.path.join(os.path.dirname(mapped[0]), soname) if soname else mapped[0]
                self.assertEqual(module["name"], expected)
                libraries += soname is not None and soname != os.path.basename(mapped[0])
            self.assertGreater(libraries, 0, "no library whose file is named apart from its SONAME")

            # The memory map again as a memory-info list: every mapping, its access, and what it is.
            regions = dump.memory_info()
            self.assertEqual(len(regions), len(lines))
            program = modules[0]
            for region, (start, end_, perms, inode, mapped) in zip(regions, lines):
                self.assertEqual((region["base"], region["size"], region["state"]), (start, end_ - start, 0x1000))
                self.assertEqual(region["protect"], PROTECTION[perms[:3]], perms)
                if mapped == product and program["base"] <= start < program["base"] + program["size"]:
                    self.assertEqual((region["type"], region["allocation_base"]), (0x1000000, program["base"]))
                elif mapped == product:  # the program maps its own file to read its package
                    self.assertEqual((region["type"], region["allocation_base"]), (0x40000, start))
                elif inode == 0:
                    self.assertEqual(region["type"], 0x20000, mapped)

            # The process's times.
            misc = dump.misc_info()
            self.assertEqual(misc["flags"] & 3, 3)
            self.assertEqual(misc["pid"], process.pid)
            self.assertTrue(int(started) - 1 <= misc["create_time"] <= crashed, (started, misc, crashed))
            self.assertLessEqual(misc["user_time"] + misc["kernel_time"], crashed - started + 1)

            # minidump_stackwalk with dump_syms's symbols for every module: each module is
            # found by its debug file and id, and the walk goes through the program's frames.
            store = os.path.join(root, "symbols")
            symbol_store([product] + sorted({line[4] for line in lines if line[4].startswith("/") and
                                             line[4] != product}), store)
            found, frames = stackwalk(path, store)
            self.assertIn(os.path.basename(product), found)
            self.assertEqual(found[os.path.basename(product)][7], "1", "the program is not the main module")
            for module in modules:
                name = os.path.basename(module["name"])
                self.assertIn(name, found)
                self.assertTrue(os.path.isdir(os.path.join(store, found[name][3], found[name][4])),
                                "no symbols found for %s: %s" % (name, found[name]))
            self.assertIn(("launcher", "main"), frames, frames)

    def test_a_crash_while_a_window_is_open_records_every_thread(self):
        with tempfile.TemporaryDirectory(prefix="launcher-crash-") as root:
            place = Workplace(root)
            # A whole product: its window runs the web engine's threads beside the main one.
            product = place.product(entries=good_entries())
            process = place.start(product)
            try:
                self.assertTrue(program_runs.wait_until_shown(process), "the program showed no window")
                time.sleep(1)
                threads_before = len(os.listdir("/proc/%d/task" % process.pid))
                process.send_signal(signal.SIGSEGV)
                self.assertEqual(process.wait(timeout=60), -signal.SIGSEGV)
            finally:
                end(process)
            names = dumps_in(place.current)
            self.assertEqual(len(names), 1, names)
            path = os.path.join(place.current, names[0])
            threads = minidump.Minidump(path).threads()
            self.assertGreater(threads_before, 1)
            self.assertGreaterEqual(len(threads), threads_before - 1)  # one may have ended meanwhile
            # Threads waiting in the kernel come with their stacks: nearly all of them here.
            self.assertGreater(sum(thread["stack_size"] > 0 for thread in threads), len(threads) // 2, threads)
            answer = lldb(path, product, "thread list", "thread backtrace 1")
            self.assertEqual(len(re.findall(r"^  thread #\d+: tid = ", answer, re.MULTILINE)) + 1, len(threads), answer)
            self.assertIn("launcher`main", answer)

    def test_two_copies_crashing_in_the_same_second_get_their_own_dumps(self):
        with tempfile.TemporaryDirectory(prefix="launcher-crash-") as root:
            place = Workplace(root)
            product = place.product()
            for attempt in range(3):
                for name in dumps_in(place.current):
                    os.remove(os.path.join(place.current, name))
                copies = [place.start(product), place.start(product)]
                try:
                    for copy in copies:
                        self.assertTrue(program_runs.wait_until_shown(copy), "a copy showed no box")
                    # Early in a second, so that both crash within it.
                    time.sleep(1.05 - time.time() % 1)
                    for copy in copies:
                        copy.send_signal(signal.SIGSEGV)
                    for copy in copies:
                        self.assertEqual(copy.wait(timeout=60), -signal.SIGSEGV)
                finally:
                    for copy in copies:
                        end(copy)
                names = dumps_in(place.current)
                self.assertEqual(len(names), 2, names)
                if stamp_of(names[0]) == stamp_of(names[1]):
                    break
            self.assertEqual([DUMP_NAME.match(name)["digit"] for name in names], ["0", "1"])
            # Each copy named its own dump in the one log, each line whole.
            logged = [why for _, what, why in place.logged_dumps()[-2:]]
            self.assertEqual(sorted(logged), [os.path.realpath(os.path.join(place.current, name)) for name in names])
            self.assertEqual(stamp_of(names[0]), stamp_of(names[1]), "the copies never crashed in one second")
            for name in names:
                self.assertEqual(minidump.Minidump(os.path.join(place.current, name)).exception()["code"],
                                 signal.SIGSEGV)

    def test_an_unwritable_current_directory_gives_no_dump_but_the_reporter_starts(self):
        with tempfile.TemporaryDirectory(prefix="launcher-crash-") as root:
            place = Workplace(root)
            product = place.product()
            os.chmod(place.current, 0o555)
            # As root the directory's mode alone would not stop a write: the program runs
            # without the capability to override it.
            prefix = ["setpriv", "--bounding-set", "-dac_override,-dac_read_search"] if os.geteuid() == 0 else []
            process = place.start(product, prefix=prefix)
            try:
                self.assertTrue(program_runs.wait_until_shown(process), "the program showed no box")
                process.send_signal(signal.SIGSEGV)
                self.assertEqual(process.wait(timeout=60), -signal.SIGSEGV)
            finally:
                end(process)
                os.chmod(place.current, 0o755)
            self.assertEqual(dumps_in(place.current), [])
            self.assertEqual(place.logged_dumps(), [], "the log names a dump that was never written")
            calls = place.reporter_calls()
            self.assertEqual(len(calls), 1)
            self.assertRegex(calls[0], r"^-\d{8}-\d{6}-0\.dmp$")


class ProbeCrash(unittest.TestCase):
    def run_probe(self, place, mode, fault=None, timeout=60):
        """Runs the probe until it dies; answers its exit status."""
        process = place.start(PROBE, mode, stdout=subprocess.PIPE)
        try:
            self.assertEqual(process.stdout.readline().strip(), b"ready")
            if fault is not None:
                time.sleep(0.3)  # the waiting threads are in the kernel by now
                process.send_signal(fault)
            return process.wait(timeout=timeout)
        finally:
            end(process)
            process.stdout.close()

    def test_the_handler_that_was_there_before_is_called_after_the_dump_is_written(self):
        with tempfile.TemporaryDirectory(prefix="launcher-crash-") as root:
            place = Workplace(root)
            self.assertEqual(self.run_probe(place, "previous"), -signal.SIGSEGV)
            names = dumps_in(place.current)
            self.assertEqual(len(names), 1)
            size = os.path.getsize(os.path.join(place.current, names[0]))
            with open(os.path.join(place.current, "previous.txt")) as note:
                self.assertEqual(note.read(), "%s %d\n" % (names[0], size))
            self.assertEqual([(what, why) for _, what, why in place.logged_dumps("crash_probe")],
                             [("crash dump written", os.path.realpath(os.path.join(place.current, names[0])))])
            self.assertEqual(len(place.reporter_calls()), 1)
            # A fault of the program's own code: the address is in the report.
            exception = minidump.Minidump(os.path.join(place.current, names[0])).exception()
            self.assertEqual((exception["code"], exception["address"]), (signal.SIGSEGV, 0x40))
            self.assertGreater(exception["flags"], 0)  # raised by the kernel, not sent

    def test_a_full_log_is_kept_as_the_previous_file_before_the_dumps_line(self):
        with tempfile.TemporaryDirectory(prefix="launcher-crash-") as root:
            place = Workplace(root)
            log = place.log_path("crash_probe")
            os.makedirs(os.path.dirname(log))
            line = "2026-01-02 03:04:05 update check: version 1.0 is current\n"
            earlier = line * ((1024 * 1024 - 10) // len(line))
            with open(log, "w", encoding="utf-8") as full:
                full.write(earlier)
            self.assertEqual(self.run_probe(place, "null"), -signal.SIGSEGV)
            names = dumps_in(place.current)
            self.assertEqual(len(names), 1)
            with open(log + ".1", encoding="utf-8") as previous:
                self.assertEqual(previous.read(), earlier)
            self.assertEqual([(what, why) for _, what, why in place.logged_dumps("crash_probe")],
                             [("crash dump written", os.path.realpath(os.path.join(place.current, names[0])))])
            # The reporter, started on its own, has written its call before the directory goes.
            self.assertEqual(len(place.reporter_calls()), 1)

    def test_a_fault_inside_the_handler_ends_the_process_at_once(self):
        with tempfile.TemporaryDirectory(prefix="launcher-crash-") as root:
            place = Workplace(root)
            self.assertEqual(self.run_probe(place, "previous-faults", timeout=30), -signal.SIGSEGV)
            self.assertEqual(len(dumps_in(place.current)), 1)
            self.assertEqual(place.reporter_calls(expected=0), [], "the handler went on after its own fault")

    def test_waiting_threads_are_in_the_dump_with_their_stacks(self):
        with tempfile.TemporaryDirectory(prefix="launcher-crash-") as root:
            place = Workplace(root)
            self.assertEqual(self.run_probe(place, "wait", fault=signal.SIGBUS), -signal.SIGBUS)
            names = dumps_in(place.current)
            self.assertEqual(len(names), 1)
            self.assertTrue(names[0].startswith("crash_probe-"))
            path = os.path.join(place.current, names[0])
            dump = minidump.Minidump(path)
            self.assertEqual(dump.exception()["code"], signal.SIGBUS)
            threads = dump.threads()
            self.assertEqual(len(threads), 4)
            self.assertTrue(all(thread["stack_size"] > 0 for thread in threads), threads)
            answer = lldb(path, PROBE, "thread backtrace all")
            self.assertIn("stop reason = signal SIGBUS", answer)
            waiting = [block for block in answer.split("thread #")[1:] if "crash_probe`" in block and "WaitingThread" in block]
            self.assertEqual(len(waiting), 3, answer)

    def test_stackwalk_walks_the_probes_own_frames(self):
        with tempfile.TemporaryDirectory(prefix="launcher-crash-") as root:
            place = Workplace(root)
            self.assertEqual(self.run_probe(place, "null"), -signal.SIGSEGV)
            names = dumps_in(place.current)
            self.assertEqual(len(names), 1)
            store = os.path.join(root, "symbols")
            symbol_store([PROBE], store)
            found, frames = stackwalk(os.path.join(place.current, names[0]), store)
            self.assertEqual(found["crash_probe"][7], "1")
            functions = [function for module, function in frames if module == "crash_probe"]
            self.assertTrue(functions and "WriteThroughNull" in functions[0], frames)
            self.assertIn("main", functions, frames)

    def test_abort_without_a_reporter_on_the_search_path(self):
        with tempfile.TemporaryDirectory(prefix="launcher-crash-") as root:
            place = Workplace(root, reporter=False)
            self.assertEqual(self.run_probe(place, "abort"), -signal.SIGABRT)
            names = dumps_in(place.current)
            self.assertEqual(len(names), 1)
            path = os.path.join(place.current, names[0])
            self.assertEqual(minidump.Minidump(path).exception()["code"], signal.SIGABRT)
            answer = lldb(path, PROBE, "thread backtrace")
            self.assertIn("stop reason = signal SIGABRT", answer)
            self.assertIn("crash_probe`main", answer)

    def test_the_digit_tells_dumps_of_one_second_apart_and_nine_is_reused(self):
        # (digits already there for every second around the crash, digit of the new dump)
        for existing, expected in (([0], 1), ([0, 1, 2], 3), ([1], 0), (list(range(10)), 9)):
            with self.subTest(existing=existing), tempfile.TemporaryDirectory(prefix="launcher-crash-") as root:
                place = Workplace(root)
                now = time.time()
                zone = zoneinfo.ZoneInfo(ZONE)
                stamps = {datetime.datetime.fromtimestamp(now + offset, zone).strftime("%Y%m%d-%H%M%S")
                          for offset in range(-2, 30)}
                for stamp in stamps:
                    for digit in existing:
                        with open(os.path.join(place.current, "crash_probe-%s-%d.dmp" % (stamp, digit)), "w") as old:
                            old.write("old")
                self.assertEqual(self.run_probe(place, "null"), -signal.SIGSEGV)
                new = [name for name in dumps_in(place.current)
                       if open(os.path.join(place.current, name), "rb").read(4) == b"MDMP"]
                self.assertEqual(len(new), 1)
                self.assertEqual(DUMP_NAME.match(new[0])["digit"], str(expected))
                self.assertEqual(len(dumps_in(place.current)), len(stamps) * len(existing) + (expected not in existing))

    def test_a_link_at_the_reused_name_is_not_followed(self):
        # Every digit taken for every second around the crash, the 9s being symbolic links to
        # a file elsewhere: the dump would reuse the 9, and must not write through the link.
        with tempfile.TemporaryDirectory(prefix="launcher-crash-") as root:
            place = Workplace(root)
            target = os.path.join(root, "elsewhere.txt")
            with open(target, "w") as kept:
                kept.write("the player's own file")
            zone = zoneinfo.ZoneInfo(ZONE)
            now = time.time()
            stamps = {datetime.datetime.fromtimestamp(now + offset, zone).strftime("%Y%m%d-%H%M%S")
                      for offset in range(-2, 30)}
            links = []
            for stamp in stamps:
                for digit in range(9):
                    with open(os.path.join(place.current, "crash_probe-%s-%d.dmp" % (stamp, digit)), "w") as old:
                        old.write("old")
                links.append(os.path.join(place.current, "crash_probe-%s-9.dmp" % stamp))
                os.symlink(target, links[-1])
            self.assertEqual(self.run_probe(place, "null"), -signal.SIGSEGV)
            with open(target, "rb") as kept:
                self.assertEqual(kept.read(), b"the player's own file")
            self.assertTrue(all(os.path.islink(link) for link in links))
            self.assertEqual(len(dumps_in(place.current)), len(stamps) * 10)
            logged = place.logged_dumps("crash_probe")
            self.assertEqual(len(logged), 1, logged)
            self.assertEqual(logged[0][1], "crash dump not written")
            path, _, reason = logged[0][2].rpartition(": ")
            self.assertIn(path, {os.path.join(os.path.realpath(place.current), os.path.basename(link))
                                 for link in links})
            self.assertEqual(reason, "the name is a symbolic link")
            self.assertEqual(len(place.reporter_calls()), 1)

    def test_a_file_at_the_reused_name_that_the_player_did_not_make_is_left_alone(self):
        # Every digit taken for every second around the crash, the 9s being what another user
        # may leave in a shared current directory: the dump would reuse the 9, and writes into
        # none of them (nor waits on a FIFO's reader); the log says why there is no dump.
        other = 65534

        def another_users_file(path, elsewhere):
            with open(path, "w") as theirs:
                theirs.write("another user's file")
            os.chmod(path, 0o666)
            os.chown(path, other, other)

        def another_name_of_a_file(path, elsewhere):
            os.link(elsewhere, path)

        cases = [
            ("another user's file", another_users_file, "the file there belongs to another user"),
            ("a FIFO", lambda path, elsewhere: os.mkfifo(path, 0o666), "the file there is not a regular file"),
            ("another name of a file elsewhere", another_name_of_a_file, "the file there has other names"),
        ]
        for name, make, reason in cases:
            with self.subTest(name), tempfile.TemporaryDirectory(prefix="launcher-crash-") as root:
                place = Workplace(root)
                elsewhere = os.path.join(root, "elsewhere.txt")
                with open(elsewhere, "w") as kept:
                    kept.write("the player's own file")
                zone = zoneinfo.ZoneInfo(ZONE)
                now = time.time()
                stamps = {datetime.datetime.fromtimestamp(now + offset, zone).strftime("%Y%m%d-%H%M%S")
                          for offset in range(-2, 30)}
                nines = []
                for stamp in stamps:
                    for digit in range(9):
                        with open(os.path.join(place.current, "crash_probe-%s-%d.dmp" % (stamp, digit)), "w") as old:
                            old.write("old")
                    nines.append(os.path.join(place.current, "crash_probe-%s-9.dmp" % stamp))
                    make(nines[-1], elsewhere)
                made = {nine: os.lstat(nine) for nine in nines}
                self.assertEqual(self.run_probe(place, "null"), -signal.SIGSEGV)

                for nine, before in made.items():
                    after = os.lstat(nine)
                    self.assertEqual((after.st_mode, after.st_uid, after.st_size, after.st_nlink),
                                     (before.st_mode, before.st_uid, before.st_size, before.st_nlink), nine)
                    if stat.S_ISREG(after.st_mode):
                        with open(nine, "rb") as kept:
                            self.assertNotEqual(kept.read(4), b"MDMP", nine)
                with open(elsewhere) as kept:
                    self.assertEqual(kept.read(), "the player's own file")
                self.assertEqual(len(dumps_in(place.current)), len(stamps) * 10)
                logged = place.logged_dumps("crash_probe")
                self.assertEqual(len(logged), 1, logged)
                _, what, why = logged[0]
                self.assertEqual(what, "crash dump not written")
                path, _, said = why.rpartition(": ")
                self.assertIn(path, {os.path.realpath(nine) for nine in nines})
                self.assertEqual(said, reason)
                self.assertEqual(len(place.reporter_calls()), 1)


if __name__ == "__main__":
    ARGS, argv = gui_script.start("launcher", "probe", "breakpad")
    LAUNCHER, PROBE, BREAKPAD = ARGS.launcher, ARGS.probe, ARGS.breakpad
    unittest.main(argv=argv)
