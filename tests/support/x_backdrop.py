#!/usr/bin/python3
"""A plain X window in one colour covering the screen, below everything else, that writes
each pointer press it receives to a file; and, for the programs on the display, the work
area as a window manager would publish it (EWMH: _NET_WORKAREA, with the supporting
window-manager check on this window, so that GTK believes it).

    x_backdrop.py COLOUR_HEX LOG WORKAREA_X,Y,WIDTH,HEIGHT

Writes "ready" to LOG once the window is mapped, then "press X Y" (root coordinates) per
press, and "iconify WINDOW" (decimal X id) for each request of a window to be minimised
(the message a window manager would act on). Runs until killed. Uses Xlib only (ctypes), no toolkit."""
import ctypes
import sys

xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XDefaultScreen.argtypes = [ctypes.c_void_p]
xlib.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
xlib.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
xlib.XCreateSimpleWindow.restype = ctypes.c_ulong
xlib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
xlib.XInternAtom.restype = ctypes.c_ulong
xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
xlib.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                 ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
xlib.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xlib.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
xlib.XFlush.argtypes = [ctypes.c_void_p]

BUTTON_PRESS = 4
MAP_NOTIFY = 19
CLIENT_MESSAGE = 33
ICONIC_STATE = 3
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
BUTTON_PRESS_MASK = 1 << 2
STRUCTURE_NOTIFY_MASK = 1 << 17
PROP_MODE_REPLACE = 0


class ButtonEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("root", ctypes.c_ulong),
                ("subwindow", ctypes.c_ulong), ("time", ctypes.c_ulong), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("x_root", ctypes.c_int), ("y_root", ctypes.c_int), ("state", ctypes.c_uint),
                ("button", ctypes.c_uint), ("same_screen", ctypes.c_int)]


class MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong)]


class ClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("button", ButtonEvent), ("map", MapEvent),
                ("client", ClientMessageEvent), ("pad", ctypes.c_long * 24)]


def set_longs(display, window, name, kind, values):
    data = (ctypes.c_long * len(values))(*values)
    xlib.XChangeProperty(display, window, xlib.XInternAtom(display, name, False), xlib.XInternAtom(display, kind, False),
                         32, PROP_MODE_REPLACE, data, len(values))


def main(colour, log_path, workarea):
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("x_backdrop: cannot open the display")
    screen = xlib.XDefaultScreen(display)
    root = xlib.XDefaultRootWindow(display)
    width, height = xlib.XDisplayWidth(display, screen), xlib.XDisplayHeight(display, screen)
    window = xlib.XCreateSimpleWindow(display, root, 0, 0, width, height, 0, 0, int(colour, 16))
    xlib.XStoreName(display, window, b"backdrop")
    xlib.XSelectInput(display, window, BUTTON_PRESS_MASK | STRUCTURE_NOTIFY_MASK)

    atom = lambda name: xlib.XInternAtom(display, name, False)  # noqa: E731
    set_longs(display, window, b"_NET_SUPPORTING_WM_CHECK", b"WINDOW", [window])
    set_longs(display, root, b"_NET_SUPPORTING_WM_CHECK", b"WINDOW", [window])
    set_longs(display, root, b"_NET_SUPPORTED", b"ATOM",
              [atom(b"_NET_SUPPORTING_WM_CHECK"), atom(b"_NET_WORKAREA"), atom(b"_NET_CURRENT_DESKTOP"),
               atom(b"_NET_NUMBER_OF_DESKTOPS")])
    set_longs(display, root, b"_NET_NUMBER_OF_DESKTOPS", b"CARDINAL", [1])
    set_longs(display, root, b"_NET_CURRENT_DESKTOP", b"CARDINAL", [0])
    set_longs(display, root, b"_NET_WORKAREA", b"CARDINAL", workarea)
    # Requests to root such as a window asking to be minimised.
    xlib.XSelectInput(display, root, SUBSTRUCTURE_NOTIFY_MASK)
    change_state = atom(b"WM_CHANGE_STATE")
    xlib.XMapWindow(display, window)
    xlib.XFlush(display)

    event = Event()
    with open(log_path, "a", buffering=1) as log:
        while True:
            xlib.XNextEvent(display, ctypes.byref(event))
            if event.type == MAP_NOTIFY and event.map.window == window:
                log.write("ready\n")
            elif event.type == CLIENT_MESSAGE and event.client.message_type == change_state and \
                    event.client.data[0] == ICONIC_STATE:
                log.write("iconify %d\n" % event.client.window)
            elif event.type == BUTTON_PRESS:
                log.write("press %d %d\n" % (event.button.x_root, event.button.y_root))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], [int(v) for v in sys.argv[3].split(",")])
