"""Minimal PNG writer for test fixtures (standard library only)."""
import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def make_png(width, height, pixel, alpha=True):
    """PNG bytes; pixel(x, y) gives (r, g, b, a). Without alpha the picture is 24-bit RGB."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            r, g, b, a = pixel(x, y)
            rows.extend((r, g, b, a) if alpha else (r, g, b))
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) +
            _chunk(b"IDAT", zlib.compress(bytes(rows))) + _chunk(b"IEND", b""))


def solid_png(width, height, rgba=(40, 60, 90, 255), alpha=True):
    return make_png(width, height, lambda x, y: rgba, alpha)
