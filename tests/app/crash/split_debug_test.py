#!/usr/bin/python3
"""The Release builds' split of the program into a stripped file and a debug file
(cmake/split_debug.cmake), run on a copy of the program: the shipped file carries no
symbols and no debug information, and lldb and breakpad's dump_syms find the program's
functions again from the debug file, by build id or by the file's debug link.

    split_debug_test.py PROGRAM BREAKPAD_TOOLS
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "..", "cmake", "split_debug.cmake")
PROGRAM = BREAKPAD = None


def sections(path):
    output = subprocess.run(["readelf", "-S", "-W", path], stdout=subprocess.PIPE, check=True).stdout.decode()
    return set(re.findall(r"\]\s+(\.\S+)", output))


def build_id(path):
    output = subprocess.run(["readelf", "-n", path], stdout=subprocess.PIPE, check=True).stdout.decode()
    return re.search(r"Build ID: ([0-9a-f]+)", output).group(1)


class SplitDebug(unittest.TestCase):
    def test_stripped_with_a_debug_file_found_by_build_id(self):
        with tempfile.TemporaryDirectory(prefix="launcher-split-") as root:
            build = os.path.join(root, "build")
            os.makedirs(build)
            program = os.path.join(build, "launcher")
            shutil.copy(PROGRAM, program)
            identity = build_id(program)
            subprocess.run(["cmake", "-DPROGRAM=" + program, "-DDEBUG_DIR=" + os.path.join(build, "debug"),
                            "-DOBJCOPY=objcopy", "-DREADELF=readelf", "-P", SCRIPT], check=True,
                           stdout=subprocess.DEVNULL)
            self.assertTrue({".symtab", ".debug_info"} <= sections(PROGRAM), "the input must carry them")
            self.assertFalse({".symtab", ".debug_info", ".debug_line"} & sections(program))
            self.assertIn(".gnu_debuglink", sections(program))
            self.assertEqual(build_id(program), identity)
            by_id = os.path.join(build, "debug", ".build-id", identity[:2], identity[2:] + ".debug")
            self.assertIn(".debug_info", sections(by_id))

            # Shipped elsewhere: lldb finds the functions through the build-id tree alone.
            shipped = os.path.join(root, "shipped", "launcher")
            os.makedirs(os.path.dirname(shipped))
            shutil.copy(program, shipped)
            answer = subprocess.run(
                ["lldb", "--batch", "--no-lldbinit", "-o",
                 "settings set target.debug-file-search-paths " + os.path.join(build, "debug"),
                 "-o", "target create " + shipped, "-o", "image lookup -n main"],
                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120).stdout.decode()
            self.assertIn("launcher`main at ", answer)

            # dump_syms follows the debug link into the build directory.
            symbols = subprocess.run([os.path.join(BREAKPAD, "dump_syms"), shipped, build],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=300).stdout.decode()
            self.assertTrue(symbols.startswith("MODULE Linux x86_64 "), symbols[:200])
            self.assertRegex(symbols, r"\nFUNC [0-9a-f]+ [0-9a-f]+ [0-9a-f]+ main\n")


if __name__ == "__main__":
    PROGRAM, BREAKPAD = (os.path.abspath(arg) for arg in sys.argv[1:3])
    del sys.argv[1:3]
    unittest.main()
