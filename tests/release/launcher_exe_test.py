#!/usr/bin/python3
"""Release checks of the 32-bit Windows program: its format, its manifest, version, icon and
build id as the tools that consume them read them, and that a packed, then signed copy still
opens its package."""
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

from pe_file import MACHINE_I386, MAGIC_PE32, SUBSYSTEM_GUI, PeFile

# DLLs every Windows installation has; anything else would have to ship beside the program.
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "gdiplus.dll", "ole32.dll", "oleaut32.dll",
    "comctl32.dll", "ws2_32.dll", "wsock32.dll", "msvcrt.dll", "shell32.dll", "advapi32.dll",
    "wininet.dll", "iphlpapi.dll", "wintrust.dll", "shlwapi.dll", "uuid.dll", "version.dll",
    "crypt32.dll", "comdlg32.dll", "imm32.dll", "bcrypt.dll",
}

ARGS = {}
CONVERT = "/usr/bin/convert"  # ImageMagick, not another "convert" on the search path
ICON_SIZES = [256, 48, 32, 16]
FEATURE_CONTROL = r"HKCU\Software\Microsoft\Internet Explorer\Main\FeatureControl"


def run(*command):
    return subprocess.run(command, check=True, capture_output=True)


def objdump(path):
    return run("i686-w64-mingw32-objdump", "-p", path)


def build_id(objdump_output):
    """The CodeView record's signature and age from objdump -p."""
    found = re.search(r"format RSDS signature ([0-9a-f]{32}) age (\d+)", objdump_output)
    return found.groups() if found else None


def resource(path, kind, name):
    return run("wrestool", "-x", "--raw", "--type=%d" % kind, "--name=%d" % name, path).stdout


def version_strings(data):
    """The texts of a version resource's string table, walking its blocks: each is a
    header (length, value length, kind), a key, its value and its children, each piece
    started on a 4-byte boundary; text values count UTF-16 units with their NUL."""
    texts = {}
    align = lambda at: (at + 3) & ~3

    def block(at):
        length, value_length, kind = struct.unpack_from("<HHH", data, at)
        key_end = at + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[at + 6:key_end].decode("utf-16-le")
        value = align(key_end + 2)
        if kind == 1 and value_length > 0:
            texts[key] = data[value:value + 2 * (value_length - 1)].decode("utf-16-le")
        child = align(value + (2 * value_length if kind == 1 else value_length))
        while child < at + length:
            child = align(block(child))
        return at + length

    block(0)
    return texts


def fixed_versions(data):
    """(file version, product version) from the fixed part, as four numbers each."""
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", data, 40)
    assert signature == 0xFEEF04BD
    split = lambda ms, ls: (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    return split(file_ms, file_ls), split(product_ms, product_ls)


def icon_frames(path, work, tag):
    """The images of icon group 128 as PNG files, in group order."""
    out = os.path.join(work, tag)
    os.makedirs(out, exist_ok=True)
    run("wrestool", "-x", "--type=14", "--name=128", "-o", out, path)
    (ico,) = [os.path.join(out, name) for name in os.listdir(out)]
    frames = []
    for index in range(len(ICON_SIZES)):
        png = os.path.join(out, "frame-%d.png" % index)
        subprocess.run([CONVERT, "%s[%d]" % (ico, index), png], check=True, capture_output=True)
        frames.append(png)
    return frames


def normalised_rmse(a, b):
    result = subprocess.run(["compare", "-metric", "RMSE", a, b, "null:"], capture_output=True)
    return float(re.search(rb"\(([0-9.e-]+)\)", result.stderr).group(1))


def make_product(work, with_icon):
    """The demo product at version 1.30, with a 300 px icon of three coloured shapes on
    transparency."""
    config = os.path.join(work, "config")
    shutil.copytree(ARGS["demo"], config)
    # A product version unlike the program's own.
    text_path = os.path.join(config, "cg.txt")
    with open(text_path, "rb") as text:
        content = text.read()
    assert b"\r\nversion=1.0\r\n" in content
    with open(text_path, "wb") as text:
        text.write(content.replace(b"\r\nversion=1.0\r\n", b"\r\nversion=1.30\r\n"))
    if with_icon:
        run(CONVERT, "-size", "300x300", "xc:none", "-fill", "#c03020", "-draw", "rectangle 0,0 149,149",
            "-fill", "#2040c0", "-draw", "rectangle 150,0 299,149", "-fill", "#20a040",
            "-draw", "circle 150,225 150,160", os.path.join(config, "icon.png"))
    return config


class LauncherExe(unittest.TestCase):
    def test_is_a_32_bit_gui_program_importing_system_dlls_only(self):
        with open(ARGS["exe"], "rb") as exe:
            pe = PeFile(exe.read())
        self.assertEqual(pe.machine, MACHINE_I386)
        self.assertEqual(pe.magic, MAGIC_PE32)
        self.assertEqual(pe.subsystem, SUBSYSTEM_GUI)
        imports = [name.lower() for name in pe.imported_dlls()]
        self.assertIn("kernel32.dll", imports)
        self.assertEqual([name for name in imports if name not in SYSTEM_DLLS], [])

    def pack_and_sign(self, work, executable):
        product = os.path.join(work, "Game.exe")
        subprocess.run([ARGS["pack"], "-o", product, executable, ARGS["demo"]], check=True)
        key = os.path.join(work, "key.pem")
        certificate = os.path.join(work, "certificate.pem")
        # A throwaway self-signed code-signing certificate made for this test only.
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                        "-subj", "/CN=Launcher test signer", "-addext", "extendedKeyUsage=codeSigning",
                        "-keyout", key, "-out", certificate], check=True, capture_output=True)
        signed = os.path.join(work, "Game-signed.exe")
        subprocess.run(["osslsigncode", "sign", "-certs", certificate, "-key", key, "-n", "Game",
                        "-in", product, "-out", signed], check=True, capture_output=True)
        self.assertGreater(os.path.getsize(signed), os.path.getsize(product))
        return signed

    def test_signed_after_packing_still_opens_its_package(self):
        with tempfile.TemporaryDirectory() as work:
            signed = self.pack_and_sign(work, ARGS["exe"])
            # The package read back through the signed file parses as the directory does.
            from_signed = subprocess.run([ARGS["pack"], "--print", signed], check=True, capture_output=True)
            from_directory = subprocess.run([ARGS["pack"], "--print", ARGS["demo"]], check=True,
                                            capture_output=True)
            self.assertEqual(from_signed.stdout, from_directory.stdout)
            self.assertIn("client://loadgame|", from_signed.stdout.decode("utf-8"))

    def test_signed_64_bit_build_starts_under_wine(self):
        # The same sources for 64-bit Windows run here: packed and signed, the program opens
        # its package, parses it without any message box and shows the demo's launcher,
        # whose skin window carries the product's title.
        with tempfile.TemporaryDirectory() as work:
            signed = self.pack_and_sign(work, ARGS["exe64"])
            program = subprocess.Popen([ARGS["wine_run"], signed], cwd=work, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            try:
                deadline = time.monotonic() + 120
                shown = False
                while not shown and time.monotonic() < deadline and program.poll() is None:
                    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^九霄仙域$"],
                                           capture_output=True)
                    shown = found.returncode == 0 and found.stdout.strip() != b""
                    time.sleep(0.5)
                self.assertTrue(shown, "no launcher window (status %r)" % program.poll())
            finally:
                program.kill()
                program.wait()


class ShippedImage(unittest.TestCase):
    """The program as built, and as launcher-pack writes it for an operator's product."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp()
        cls.config = make_product(cls.work, with_icon=True)
        cls.packed = os.path.join(cls.work, "GameUpdater.exe")
        run(ARGS["pack"], "-o", cls.packed, ARGS["exe"], cls.config)
        cls.product = json.loads(run(ARGS["pack"], "--print", cls.config).stdout)["global"]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def test_manifest_runs_as_invoker_with_common_controls_6_and_states_dpi(self):
        for path in (ARGS["exe"], self.packed):
            with self.subTest(path=os.path.basename(path)):
                manifest = ElementTree.fromstring(resource(path, 24, 1))
                level = manifest.find(".//{urn:schemas-microsoft-com:asm.v3}requestedExecutionLevel")
                self.assertEqual(level.get("level"), "asInvoker")
                controls = [identity for identity in manifest.iter("{urn:schemas-microsoft-com:asm.v1}assemblyIdentity")
                            if identity.get("name") == "Microsoft.Windows.Common-Controls"]
                self.assertEqual([identity.get("version") for identity in controls], ["6.0.0.0"])
                systems = {os_.get("Id") for os_ in manifest.iter("{urn:schemas-microsoft-com:compatibility.v1}supportedOS")}
                self.assertIn("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", systems)  # Windows 10 and 11
                self.assertIn("{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", systems)  # Windows 7
                settings = {element.tag.rsplit("}", 1)[1]: element.text for element in
                            manifest.find(".//{urn:schemas-microsoft-com:asm.v3}windowsSettings")}
                self.assertEqual(settings, {"dpiAware": "false", "dpiAwareness": "unaware", "gdiScaling": "true"})

    def test_version_resource_carries_the_programs_build_and_the_products_names(self):
        built = resource(ARGS["exe"], 16, 1)
        packed = resource(self.packed, 16, 1)
        file_version, _ = fixed_versions(built)
        self.assertEqual(version_strings(built)["ProductName"], "Launcher")
        texts = version_strings(packed)
        self.assertEqual(texts["ProductName"], self.product["title"])
        self.assertEqual(texts["FileDescription"], self.product["title"])
        self.assertEqual(texts["ProductVersion"], self.product["version"])
        self.assertEqual(texts["OriginalFilename"], "GameUpdater.exe")
        self.assertEqual(texts["FileVersion"], "%d.%d.%d.%d" % file_version)
        packed_file, packed_product = fixed_versions(packed)
        self.assertEqual(packed_file, file_version)
        numbers = [int(part) for part in self.product["version"].split(".")]
        self.assertEqual(packed_product, tuple(numbers + [0] * (4 - len(numbers))))

    def test_icon_is_the_products_scaled_to_each_size(self):
        frames = icon_frames(self.packed, self.work, "packed-icon")
        for size, frame in zip(ICON_SIZES, frames):
            with self.subTest(size=size):
                self.assertEqual(run("identify", "-format", "%wx%h", frame).stdout.decode(), "%dx%d" % (size, size))
                expected = os.path.join(self.work, "expected-%d.png" % size)
                run(CONVERT, os.path.join(self.config, "icon.png"), "-filter", "box", "-resize",
                    "%dx%d" % (size, size), expected)
                self.assertLess(normalised_rmse(frame, expected), 0.02)

    def test_without_an_icon_the_programs_own_stays(self):
        work = os.path.join(self.work, "no-icon")
        os.makedirs(work)
        packed = os.path.join(work, "Game.exe")
        run(ARGS["pack"], "-o", packed, ARGS["exe"], make_product(work, with_icon=False))
        self.assertEqual(resource(packed, 14, 128), resource(ARGS["exe"], 14, 128))
        self.assertEqual(version_strings(resource(packed, 16, 1))["ProductName"], self.product["title"])

    def test_checksum_is_correct_after_packing(self):
        with open(self.packed, "rb") as packed:
            stored = PeFile(packed.read()).checksum
        report = subprocess.run(["osslsigncode", "verify", "-in", self.packed], capture_output=True).stdout.decode()
        self.assertNotIn("MISMATCH", report)
        self.assertIn("PE checksum   : %08X" % stored, report)
        self.assertNotEqual(stored, 0)

    def test_objdump_reads_the_rebuilt_resource_directory(self):
        listing = objdump(self.packed)
        self.assertEqual(listing.stderr, b"")
        types = re.findall(r"^0[0-9a-f]{2}   Entry: ID: 0x([0-9a-f]{6})", listing.stdout.decode(), re.MULTILINE)
        self.assertEqual([int(kind, 16) for kind in types], [3, 5, 14, 16, 24])

    def test_build_id_survives_stripping_and_packing(self):
        shipped = build_id(objdump(ARGS["exe"]).stdout.decode())
        self.assertIsNotNone(shipped, "no CodeView record in the shipped program")
        unstripped = os.path.join(os.path.dirname(ARGS["exe"]), "Launcher.unstripped.exe")
        self.assertEqual(build_id(objdump(unstripped).stdout.decode()), shipped)
        self.assertEqual(build_id(objdump(self.packed).stdout.decode()), shipped)
        symbols = run("i686-w64-mingw32-nm", unstripped).stdout.decode()
        self.assertRegex(symbols, r" T _?wWinMain")
        self.assertIn("no symbols", run("i686-w64-mingw32-objdump", "-t", ARGS["exe"]).stdout.decode())


class IconAtRunTime(unittest.TestCase):
    def test_system_loads_the_products_icon_for_the_program(self):
        # The program's windows and tray icon load icon 128 of their own file: the system's
        # loader (Wine's here) must find the product's images in the rebuilt resources.
        with tempfile.TemporaryDirectory() as work:
            config = make_product(work, with_icon=True)
            packed = os.path.join(work, "Game64.exe")
            run(ARGS["pack"], "-o", packed, ARGS["exe64"], config)
            for size in ICON_SIZES:
                with self.subTest(size=size):
                    pixels = os.path.join(work, "loaded-%d.rgba" % size)
                    run(ARGS["wine_run"], ARGS["iconprobe"], packed, str(size), pixels)
                    loaded = os.path.join(work, "loaded-%d.png" % size)
                    run(CONVERT, "-size", "%dx%d" % (size, size), "-depth", "8", "rgba:" + pixels, loaded)
                    expected = os.path.join(work, "expected-%d.png" % size)
                    run(CONVERT, os.path.join(config, "icon.png"), "-filter", "box", "-resize",
                        "%dx%d" % (size, size), expected)
                    self.assertLess(normalised_rmse(loaded, expected), 0.02)


class DocumentMode(unittest.TestCase):
    def test_program_asks_for_the_newest_document_mode_at_start(self):
        # The 64-bit build under Wine, packed under an operator's name: when its launcher
        # window hosts the browser control, the per-user feature keys name that file.
        with tempfile.TemporaryDirectory() as work:
            packed = os.path.join(work, "GameUpdater.exe")
            run(ARGS["pack"], "-o", packed, ARGS["exe64"], ARGS["demo"])
            for feature in ("FEATURE_BROWSER_EMULATION", "FEATURE_GPU_RENDERING"):
                subprocess.run([ARGS["wine_run"], "reg", "delete", FEATURE_CONTROL + "\\" + feature, "/v",
                                "GameUpdater.exe", "/f"], capture_output=True)
            program = subprocess.Popen([ARGS["wine_run"], packed], cwd=work, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            try:
                values = {}
                deadline = time.monotonic() + 120
                while len(values) < 2 and time.monotonic() < deadline and program.poll() is None:
                    for feature in ("FEATURE_BROWSER_EMULATION", "FEATURE_GPU_RENDERING"):
                        query = subprocess.run([ARGS["wine_run"], "reg", "query", FEATURE_CONTROL + "\\" + feature,
                                                "/v", "GameUpdater.exe"], capture_output=True)
                        found = re.search(rb"GameUpdater\.exe\s+REG_DWORD\s+0x([0-9a-fA-F]+)", query.stdout)
                        if found:
                            values[feature] = int(found.group(1), 16)
                    time.sleep(1)
            finally:
                program.kill()
                program.wait()
            self.assertEqual(values.get("FEATURE_GPU_RENDERING"), 1, "status %r" % program.poll())
            self.assertEqual(values.get("FEATURE_BROWSER_EMULATION"), 11000)


if __name__ == "__main__":
    for name in ("exe", "exe64", "pack", "demo", "wine_run", "iconprobe"):
        ARGS[name] = os.path.abspath(sys.argv.pop(1))
    for tool in ("osslsigncode", "wrestool"):
        if shutil.which(tool) is None:
            sys.exit("%s is missing: run scripts/setup" % tool)
    unittest.main()
