"""Products that end the start, each with what the player sees: the same table serves the
Linux and the Windows program."""
import struct
import zlib

from png import _chunk, make_png

CAPTION = "启动失败"


def config_text(link_count=1, first_url=""):
    return ("[global]\r\ntitle=\xb2\xe2\xca\xd4\r\nlinkCount=%d\r\nfirstUrl=%s\r\n"
            "[link1]\r\ntype=4\r\nurl=http://127.0.0.1:9/\r\nx=10\r\ny=10\r\nwidth=100\r\nheight=80\r\n"
            % (link_count, first_url)).encode("latin-1")


def main_png():
    # A rounded-looking face: transparent corners, half-transparent rim, opaque middle.
    def pixel(x, y):
        edge = min(x, y, 119 - x, 79 - y)
        return (30, 60, 120, 0 if edge < 2 else 128 if edge < 6 else 255)
    return make_png(120, 80, pixel)


def good_entries(**config):
    return {"config/cg.txt": config_text(**config), "config/main1.png": main_png()}


def png_announcing(width, height):
    """A PNG whose header claims width x height, with a few bytes of image data: a picture
    bomb that must be refused before it is decoded."""
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(bytes(64))) +
            _chunk(b"IEND", b""))


def without(entries, name):
    copy = dict(entries)
    del copy[name]
    return copy


# name, package entries (None: nothing appended), raw bytes appended instead, expected text
# (None: the program ends without any message).
CASES = [
    ("nothing appended", None, None, "没有附加配置文件,请打包配置文件"),
    ("appended bytes are not a ZIP", None, b"this is not a zip archive" * 40, "OpenZip失败"),
    ("no configuration file", without(good_entries(), "config/cg.txt"), None, "读取ini文件失败"),
    ("no launcher skin", without(good_entries(), "config/main1.png"), None, "读取图片失败"),
    ("undecodable launcher skin", dict(good_entries(), **{"config/main1.png": b"\x89PNG broken"}), None,
     "读取图片失败"),
    ("linkCount 0", good_entries(link_count=0), None, None),
    # Hard inputs: refused at once, as the same kind of failure, in bounded memory.
    ("linkCount at the top of 32 bits", good_entries(link_count=2147483647), None, None),
    ("configuration inflating to 100 MB", dict(good_entries(), **{"config/cg.txt": bytes(100 << 20)}), None,
     "读取ini文件失败"),
    ("launcher skin announcing 40000 x 40000 pixels",
     dict(good_entries(), **{"config/main1.png": png_announcing(40000, 40000)}), None, "读取图片失败"),
]
