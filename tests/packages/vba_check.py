"""The modules of an xl/vbaProject.bin, read with olefile and the VBA tests' own decompressor
(MS-OVBA 2.4.1), never the product's: what the corpus check compares before and after a run."""
import io
import os
import struct
import sys

import olefile

# The VBA tests' independent reader: its decompressor, dir-stream records and code pages.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sim", "ooxml", "vba"))
from read_vba_project import codec, decompress, read_dir  # noqa: E402


def modules(bin_bytes):
    """{lower-case name: code without its leading Attribute lines, lines joined by \\n}."""
    ole = olefile.OleFileIO(io.BytesIO(bin_bytes))
    storage = next(path[:-1] for path in ole.listdir() if path[-1] == "dir")
    directory = decompress(ole.openstream(storage + ["dir"]).read())
    code_page = 1252
    found = []
    current = None
    for ident, body in read_dir(directory):
        if ident == 0x0003:
            code_page = struct.unpack("<H", body)[0]
        elif ident == 0x0019:
            current = {"name": body.decode(codec(code_page), "replace")}
            found.append(current)
        elif ident == 0x001A and current is not None:
            current["stream"] = body.decode(codec(code_page), "replace")
        elif ident == 0x0031 and current is not None:
            current["offset"] = struct.unpack("<I", body)[0]
    out = {}
    for module in found:
        stream = ole.openstream(storage + [module["stream"]]).read()
        text = decompress(stream[module["offset"]:]).decode(codec(code_page), "replace")
        lines = text.replace("\r\n", "\n").split("\n")
        while lines and lines[0].startswith("Attribute VB_"):
            lines.pop(0)
        out[module["name"].lower()] = "\n".join(lines).rstrip("\n")
    return out
