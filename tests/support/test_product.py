"""Products of the tests' own: a configuration made of chosen [global] values and link
records, launcher pictures in chosen colours, and the demo's game-window skin (its sheet,
logo and game sections), so that the game window a launcher hands over to has what it needs.
The same products serve the Linux and the Windows program."""
import configparser
import os

from png import make_png, solid_png
from raw_package import write_product

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DEMO = os.path.join(ROOT, "demo")

# The launcher skin: opaque blue-grey with a half-transparent band along its bottom.
SKIN_SIZE = (600, 400)
SKIN_RGB = (40, 50, 70)
HALF_BAND = (0, 360, 600, 400)  # left, top, right, bottom
HALF_RGBA = (200, 40, 40, 128)


def skin_pixel(x, y):
    if HALF_BAND[1] <= y < HALF_BAND[3]:
        return HALF_RGBA
    return SKIN_RGB + (255,)


def colorref(rgb):
    """The configuration's colour number (0x00BBGGRR) of an (r, g, b) colour."""
    r, g, b = rgb
    return r | (g << 8) | (b << 16)


def _demo_sections():
    parser = configparser.RawConfigParser(strict=False, comment_prefixes=(";",), inline_comment_prefixes=None)
    parser.optionxform = str
    with open(os.path.join(DEMO, "cg.utf8.txt"), encoding="utf-8") as source:
        parser.read_file(source)
    return parser


def config_text(global_values, links, sections=None):
    """cg.txt bytes (GBK, CR LF): the demo's game sections and [global] values, with the
    update server left empty, `global_values` over them, and `links` (dicts of a link's
    keys) as the only link records; `sections` ({"gamebutton5": {"image": 0}, ...}) changes
    keys of the demo's other sections."""
    demo = _demo_sections()
    values = dict(demo["global"])
    values.update({"server": "", "firstUrl": "", "linkCount": str(len(links))})
    values.update({key: str(value) for key, value in global_values.items()})
    lines = ["[global]"] + ["%s=%s" % item for item in values.items()]
    for number, link in enumerate(links, 1):
        lines.append("[link%d]" % number)
        lines += ["%s=%s" % (key, value) for key, value in link.items()]
    for section in demo.sections():
        if section == "global" or section.startswith("link"):
            continue
        lines.append("[%s]" % section)
        values = dict(demo[section])
        values.update({key: str(value) for key, value in (sections or {}).get(section, {}).items()})
        lines += ["%s=%s" % item for item in values.items()]
    return ("\r\n".join(lines) + "\r\n").encode("gbk")


def entries(global_values, links, buttons=None, skin=None, sections=None):
    """Package entries. `buttons` maps a link position to (normal rgb, down rgb, width,
    height), or to None for no pictures, or to b"..." bytes used for both pictures."""
    result = {
        "config/cg.txt": config_text(global_values, links, sections),
        "config/main1.png": skin or make_png(SKIN_SIZE[0], SKIN_SIZE[1], skin_pixel),
    }
    for name in ("style.png", "logo.png"):
        with open(os.path.join(DEMO, "config", name), "rb") as picture:
            result["config/" + name] = picture.read()
    for number, faces in (buttons or {}).items():
        if faces is None:
            continue
        if isinstance(faces, bytes):
            result["config/%d_n.png" % number] = faces
            result["config/%d_d.png" % number] = faces
            continue
        normal, down, width, height = faces
        result["config/%d_n.png" % number] = solid_png(width, height, normal + (255,))
        result["config/%d_d.png" % number] = solid_png(width, height, down + (255,))
    return result


def write(executable, output, global_values, links, buttons=None, skin=None, sections=None):
    write_product(executable, output, entries(global_values, links, buttons, skin, sections))
    os.chmod(output, 0o755)
