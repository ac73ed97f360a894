"""The modules of an xl/vbaProject.bin, read with olefile and a decompressor of this test's own
(MS-OVBA 2.4.1): what the corpus check compares before and after a run."""
import io
import struct

import olefile


def decompress(data):
    if not data or data[0] != 1:
        raise ValueError("not a compressed container")
    out = bytearray()
    pos = 1
    while pos < len(data):
        header = data[pos] | data[pos + 1] << 8
        chunk_end = min(pos + (header & 0x0FFF) + 3, len(data))
        pos += 2
        if not header & 0x8000:  # a raw chunk
            out += data[pos:pos + 4096]
            pos += 4096
            continue
        start = len(out)
        while pos < chunk_end:
            flags = data[pos]
            pos += 1
            for bit in range(8):
                if pos >= chunk_end:
                    break
                if not flags & (1 << bit):
                    out.append(data[pos])
                    pos += 1
                    continue
                token = data[pos] | data[pos + 1] << 8
                pos += 2
                bit_count = max((len(out) - start - 1).bit_length(), 4)
                offset = (token >> (16 - bit_count)) + 1
                length = (token & (0xFFFF >> bit_count)) + 3
                for _ in range(length):
                    out.append(out[-offset])
    return bytes(out)


def codec(code_page):
    return {10000: "mac_roman", 65001: "utf-8", 1200: "utf-16-le"}.get(code_page, "cp%d" % code_page)


def modules(bin_bytes):
    """{lower-case name: code without its leading Attribute lines, lines joined by \\n}."""
    ole = olefile.OleFileIO(io.BytesIO(bin_bytes))
    storage = next(path[:-1] for path in ole.listdir() if path[-1] == "dir")
    directory = decompress(ole.openstream(storage + ["dir"]).read())
    code_page = 1252
    found = []
    current = None
    pos = 0
    while pos + 6 <= len(directory):
        ident, size = struct.unpack_from("<HI", directory, pos)
        pos += 6
        if ident == 0x0009:  # PROJECTVERSION: its size field does not count its version bytes
            size = 6
        body = directory[pos:pos + size]
        pos += size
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
