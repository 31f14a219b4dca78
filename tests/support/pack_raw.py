#!/usr/bin/python3
"""Packs a product the raw way, with no checks at all, so that tests can make broken
products as well as good ones: copies an executable and appends the files of a product
directory's config/ folder as a ZIP archive (entry names "config/...", offsets counted
from the archive's first byte), or appends any bytes as they are.

    pack_raw.py EXECUTABLE PRODUCT_DIR OUTPUT
    pack_raw.py EXECUTABLE --raw FILE OUTPUT
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from raw_package import write_product  # noqa: E402


def directory_entries(product_dir):
    """{"config/...": bytes} for every file under product_dir/config, in name order."""
    root = os.path.join(product_dir, "config")
    entries = {}
    for directory, subdirectories, files in os.walk(root):
        subdirectories.sort()
        for name in sorted(files):
            path = os.path.join(directory, name)
            relative = os.path.relpath(path, product_dir).replace(os.sep, "/")
            with open(path, "rb") as source:
                entries[relative] = source.read()
    return entries


def pack_directory(executable, product_dir, output):
    write_product(executable, output, entries=directory_entries(product_dir))


def main(args):
    if len(args) == 3 and args[1] != "--raw":
        pack_directory(*args)
    elif len(args) == 4 and args[1] == "--raw":
        with open(args[2], "rb") as source:
            write_product(args[0], args[3], raw_tail=source.read())
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
