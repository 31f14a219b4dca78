#!/usr/bin/python3
"""Checks that every test of a CTest build directory carries exactly one kind label
(unit, gui, wine or fuzz), as tests/CMakeLists.txt gives them. Prints the tests that do
not and exits 1; exits 0 when all do. The stand-ins CTest lists for GoogleTest programs
that were not built are left out: they fail when run.

    test_kinds.py BUILD_DIR
"""
import json
import subprocess
import sys

KINDS = {"unit", "gui", "wine", "fuzz"}


def kinds_of(test):
    for prop in test.get("properties", []):
        if prop["name"] == "LABELS":
            return [label for label in prop["value"] if label in KINDS], prop["value"]
    return [], []


def main():
    listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=sys.argv[1], stdout=subprocess.PIPE,
                             check=True).stdout
    wrong = []
    for test in json.loads(listing)["tests"]:
        # CTest's stand-in for a GoogleTest program that was not built fails when run.
        if test["name"].endswith("_NOT_BUILT"):
            continue
        kinds, labels = kinds_of(test)
        if len(kinds) != 1:
            wrong.append("%s: labels %s" % (test["name"], ", ".join(labels) or "none"))
    for line in wrong:
        print("no single kind label: " + line)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
