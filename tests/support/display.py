"""The display and session bus a GUI test runs in."""
import os
import subprocess
import sys


def require_display():
    """Fails the test (it does not skip) when the X display cannot be reached."""
    name = os.environ.get("DISPLAY")
    if not name or subprocess.run(["xdpyinfo"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode:
        sys.exit("no X display reachable (DISPLAY=%r): GUI tests need one, e.g. under Xvfb" % name)


def reexec_in_session_bus():
    """Runs this script again inside a private D-Bus session, which the accessibility tree
    needs, unless it already runs in one of its own."""
    if os.environ.get("LAUNCHER_TEST_SESSION_BUS") == "1":
        return
    # A program run earlier on this display without a session bus of its own (a web view
    # starts the accessibility bus) leaves the address of its accessibility bus on the
    # display, where it outlives that bus. Found there first, it would hide the session's own.
    subprocess.run(["xprop", "-root", "-remove", "AT_SPI_BUS"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    env = dict(os.environ, LAUNCHER_TEST_SESSION_BUS="1")
    os.execvpe("dbus-run-session", ["dbus-run-session", "--", sys.executable] + sys.argv, env)


def gui_environment():
    """Environment for the program under test: accessibility on, quiet logs."""
    env = dict(os.environ)
    env.pop("NO_AT_BRIDGE", None)
    env["GTK_A11Y"] = "atspi"
    return env
