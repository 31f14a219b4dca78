"""A private virtual X display for one test: Xvfb on a display number it picks itself,
optionally with a compositing manager (xcompmgr), and the tools a test drives it with:
xdotool for the pointer and windows, ImageMagick's import for screenshots."""
import ctypes
import os
import subprocess
import tempfile
import time

SCREEN = (1280, 800)


def wait_until(predicate, timeout, what, interval=0.1):
    """Polls `predicate` until it answers something true; raises AssertionError with `what`
    after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


class _Xlib:
    def __init__(self):
        lib = ctypes.cdll.LoadLibrary("libX11.so.6")
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        lib.XInternAtom.restype = ctypes.c_ulong
        lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        lib.XGetSelectionOwner.restype = ctypes.c_ulong
        lib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        lib.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        self.lib = lib

    def compositor_running(self, name):
        display = self.lib.XOpenDisplay(name.encode())
        if not display:
            return False
        try:
            atom = self.lib.XInternAtom(display, b"_NET_WM_CM_S0", False)
            return self.lib.XGetSelectionOwner(display, atom) != 0
        finally:
            self.lib.XCloseDisplay(display)


    POINTER_ROOT = 1

    def set_focus(self, name, window):
        display = self.lib.XOpenDisplay(name.encode())
        if not display:
            raise RuntimeError("cannot open " + name)
        try:
            self.lib.XSetInputFocus(display, window, self.POINTER_ROOT, 0)
        finally:
            self.lib.XCloseDisplay(display)


class Screenshot:
    """The whole screen as RGB pixels (read from a PPM)."""

    def __init__(self, ppm):
        parts = ppm.split(maxsplit=4)
        if parts[0] != b"P6" or int(parts[3]) != 255:
            raise ValueError("not an 8-bit PPM")
        self.width, self.height = int(parts[1]), int(parts[2])
        self.data = parts[4]

    def pixel(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self.data[offset:offset + 3])


class VirtualDisplay:
    def __init__(self, compositor):
        self.compositor = compositor
        self.processes = []
        self.name = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        read_end, write_end = os.pipe()
        # -noreset: a program connecting just as the last one leaves is not refused.
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % SCREEN,
                                 "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.processes.append(xvfb)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            self.stop()
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number.decode().strip()
        if self.compositor:
            # On a busy machine the compositing manager now and then fails to take the
            # display at its first start: it is started again when it has gone.
            xlib = _Xlib()
            said = tempfile.TemporaryFile()  # what the manager says, for the failure message
            for attempt in range(3):
                said.seek(0)
                said.truncate()
                manager = subprocess.Popen(["xcompmgr"], env=self.environment(), stdout=subprocess.DEVNULL,
                                           stderr=said)
                self.processes.append(manager)
                try:
                    wait_until(lambda: xlib.compositor_running(self.name) or manager.poll() is not None, 30,
                               "the compositing manager")
                except AssertionError:
                    if attempt == 2:
                        raise
                if xlib.compositor_running(self.name):
                    break
                if manager.poll() is None:
                    manager.terminate()
                    manager.wait()
                time.sleep(1)
            else:
                said.seek(0)
                raise AssertionError("the compositing manager did not start on %s (exit %s): %s" % (
                    self.name, manager.returncode, said.read(2000).decode("utf-8", "replace").strip()))

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.processes = []

    def environment(self, **extra):
        env = dict(os.environ, DISPLAY=self.name)
        env.pop("WAYLAND_DISPLAY", None)
        env.update(extra)
        return env

    def run(self, *command, check=True):
        return subprocess.run(list(command), env=self.environment(), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              check=check, timeout=60).stdout.decode()

    def xdotool(self, *args):
        return self.run("xdotool", *[str(a) for a in args])

    def set_focus(self, window=None):
        """Gives the keyboard focus to an X window, as a window manager does when another
        window is activated; None returns to focus following the pointer."""
        _Xlib().set_focus(self.name, window if window is not None else _Xlib.POINTER_ROOT)

    def find_windows(self, name_pattern):
        result = self.run("xdotool", "search", "--name", name_pattern, check=False)
        return [int(line) for line in result.split()]

    def geometry(self, window):
        """(x, y, width, height) of an X window on the screen."""
        values = {}
        for line in self.xdotool("getwindowgeometry", "--shell", window).splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value) if value.lstrip("-").isdigit() else value
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def screenshot(self, save_as=None):
        ppm = subprocess.run(["/usr/bin/import", "-window", "root", "-depth", "8", "ppm:-"], env=self.environment(),
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True, timeout=60).stdout
        if save_as is not None:
            os.makedirs(os.path.dirname(save_as), exist_ok=True)
            subprocess.run(["/usr/bin/convert", "ppm:-", save_as], input=ppm, check=True, timeout=60)
        return Screenshot(ppm)
