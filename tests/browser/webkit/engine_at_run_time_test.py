#!/usr/bin/python3
"""The Linux program loads WebKit when it makes its first web view, not through the
program's loader before main: the executable names GTK among the libraries it needs, and
neither WebKit's library nor JavaScriptCore's.

    engine_at_run_time_test.py PROGRAM
"""
import subprocess
import sys
import unittest

PROGRAM = None


def needed_libraries(program):
    dynamic = subprocess.run(["readelf", "--dynamic", "--wide", program], stdout=subprocess.PIPE, check=True,
                             universal_newlines=True).stdout
    return [line.split("[", 1)[1].split("]", 1)[0] for line in dynamic.splitlines() if "(NEEDED)" in line]


class EngineAtRunTime(unittest.TestCase):
    def test_the_loader_binds_gtk_but_not_the_engine(self):
        needed = needed_libraries(PROGRAM)
        self.assertTrue(any(name.startswith("libgtk-3.so") for name in needed), needed)
        engine = [name for name in needed if name.startswith(("libwebkit2gtk", "libjavascriptcoregtk"))]
        self.assertEqual(engine, [])


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
