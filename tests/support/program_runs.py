"""Running the Linux program (or a test program) as a player's desktop would, and waiting
for what it shows."""
import os
import subprocess
import time


def quiet_environment(home, path_first=None, **extra):
    """Environment for a program under test: its own home and XDG settings (nothing is
    written into the real user's), the display inherited, and no session bus: without an
    address GLib would start one bound to the display (with an accessibility bus living in
    this home), which would outlive the test and serve later programs on that display."""
    env = dict(os.environ)
    env["HOME"] = home
    env["XDG_CONFIG_HOME"] = os.path.join(home, ".config")
    env["NO_AT_BRIDGE"] = "1"
    env["DBUS_SESSION_BUS_ADDRESS"] = "disabled:"
    if path_first:
        env["PATH"] = path_first + os.pathsep + env.get("PATH", "/usr/bin:/bin")
    env.update(extra)
    return env


def visible_window_of(pid):
    """Whether the process shows a window on the display (GTK windows carry their pid)."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return found.returncode == 0 and found.stdout.strip() != b""


def wait_until_shown(process, timeout=30):
    """Waits until the process shows a window; False if it ended or the time ran out."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if process.poll() is not None:
            return False
        if visible_window_of(process.pid):
            return True
        time.sleep(0.2)
    return False


def wait_until_shown_or_ended(process, timeout=30):
    """For steps that come before the first window: waits until the process ended or shows a
    window, then ends it. Answers its exit status, or None when it was still running."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if process.poll() is not None:
            return process.returncode
        if visible_window_of(process.pid):
            break
        time.sleep(0.2)
    if process.poll() is None:
        process.kill()
        process.wait()
        return None
    return process.returncode


def processes_of(executable):
    """Pids of the processes running `executable`."""
    pids = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.readlink("/proc/%s/exe" % entry) == executable:
                    pids.append(int(entry))
            except OSError:
                pass
    return pids
