"""Appends a configuration package to an executable without any checks, so tests can make
broken products as well as good ones."""
import io
import zipfile


def zip_bytes(entries):
    """A ZIP archive of {name: bytes}; offsets count from its own first byte."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in entries.items():
            archive.writestr(name, data)
    return buffer.getvalue()


def write_product(executable, output, entries=None, raw_tail=None):
    """Copies `executable` to `output` and appends a package made of `entries`
    ({"config/cg.txt": bytes, ...}) or, when given, the bytes `raw_tail` as they are."""
    with open(executable, "rb") as source:
        image = source.read()
    tail = raw_tail if raw_tail is not None else (zip_bytes(entries) if entries is not None else b"")
    with open(output, "wb") as target:
        target.write(image + tail)
