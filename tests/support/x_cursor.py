"""The pointer's shape on an X display, as the X server shows it (XFixes), whichever
toolkit set it: compared by picture, since names are not always given."""
import ctypes
import hashlib


class _CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


_xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
_xlib.XOpenDisplay.restype = ctypes.c_void_p
_xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
_xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
_xlib.XFree.argtypes = [ctypes.c_void_p]
_xfixes = ctypes.cdll.LoadLibrary("libXfixes.so.3")
_xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
_xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]


def cursor_picture(display_name):
    """A fingerprint of the cursor on show: its size, hot spot and pixels."""
    display = _xlib.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError("cannot open " + display_name)
    try:
        image = _xfixes.XFixesGetCursorImage(display)
        if not image:
            raise RuntimeError("no cursor image")
        cursor = image.contents
        count = cursor.width * cursor.height
        pixels = bytes(bytearray(b for i in range(count) for b in (cursor.pixels[i] & 0xFFFFFFFF).to_bytes(4, "little")))
        fingerprint = (cursor.width, cursor.height, cursor.xhot, cursor.yhot, hashlib.sha1(pixels).hexdigest())
        _xlib.XFree(image)
        return fingerprint
    finally:
        _xlib.XCloseDisplay(display)
