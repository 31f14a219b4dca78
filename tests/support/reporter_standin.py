"""A stand-in for the outside crash reporter on Linux: a program named "errorrpt" in a
directory of its own, which appends the arguments it was started with to errorrpt.log
beside it."""
import os
import stat
import time

SCRIPT = """#!/bin/sh
printf '%s\\n' "$*" >> "$(dirname "$0")/errorrpt.log"
"""


def install(directory):
    """Writes the stand-in into `directory` (to be put on PATH); answers its log's path."""
    os.makedirs(directory, exist_ok=True)
    path = os.path.join(directory, "errorrpt")
    with open(path, "w") as script:
        script.write(SCRIPT)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)
    return os.path.join(directory, "errorrpt.log")


def calls(log, expected=1, timeout=10):
    """The argument lines the reporter was started with, in order ([] if never). The
    reporter runs on its own: waits until `expected` calls are in or the time is up (so a
    check for no call waits the whole time)."""
    deadline = time.monotonic() + timeout
    while True:
        lines = []
        if os.path.exists(log):
            with open(log) as text:
                lines = text.read().splitlines()
        if (expected and len(lines) >= expected) or time.monotonic() >= deadline:
            return lines
        time.sleep(0.1)
