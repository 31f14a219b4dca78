#!/usr/bin/python3
"""Release checks of the 32-bit Windows program: its format, and that a packed, then signed
copy still opens its package."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from pe_file import MACHINE_I386, MAGIC_PE32, SUBSYSTEM_GUI, PeFile

# DLLs every Windows installation has; anything else would have to ship beside the program.
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "gdiplus.dll", "ole32.dll", "oleaut32.dll",
    "comctl32.dll", "ws2_32.dll", "wsock32.dll", "msvcrt.dll", "shell32.dll", "advapi32.dll",
    "wininet.dll", "iphlpapi.dll", "wintrust.dll", "shlwapi.dll", "uuid.dll", "version.dll",
    "crypt32.dll", "comdlg32.dll", "imm32.dll",
}

ARGS = {}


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


if __name__ == "__main__":
    for name in ("exe", "exe64", "pack", "demo", "wine_run"):
        ARGS[name] = os.path.abspath(sys.argv.pop(1))
    if shutil.which("osslsigncode") is None:
        sys.exit("osslsigncode is missing: run scripts/setup")
    unittest.main()
