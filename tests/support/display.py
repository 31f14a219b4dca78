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


def request_close(window, display_name=None):
    """Asks X window `window` to close as a window manager's close button does: a
    WM_DELETE_WINDOW message of the WM_PROTOCOLS kind."""
    import ctypes
    xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 24)]

    dpy = xlib.XOpenDisplay((display_name or os.environ["DISPLAY"]).encode())
    if not dpy:
        raise RuntimeError("cannot open the display")
    try:
        event = ClientMessage()
        event.type = 33  # ClientMessage
        event.window = window
        event.message_type = xlib.XInternAtom(dpy, b"WM_PROTOCOLS", False)
        event.format = 32
        event.data[0] = xlib.XInternAtom(dpy, b"WM_DELETE_WINDOW", False)
        xlib.XSendEvent(dpy, window, False, 0, ctypes.byref(event))
        xlib.XFlush(dpy)
    finally:
        xlib.XCloseDisplay(dpy)
