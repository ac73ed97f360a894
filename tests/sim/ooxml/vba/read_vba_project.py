#!/usr/bin/python3
"""Reads a vbaProject.bin independently of the product: python3-olefile for the compound file
(strict: any defect is an error), its own decompressor and dir-stream reader for the VBA
layout. Prints one JSON object: code page, modules (name, stream, type record, offset, source),
the PROJECT and PROJECTwm streams, the _VBA_PROJECT bytes and every stream's path and SHA-256.
With --compound first, reads any compound file: its streams' paths, FNV-1a digests and sizes.
Both check every storage's sibling tree: names in the compound file's order, red-black rules.
"""
import hashlib
import json
import struct
import sys

import olefile


def decompress(data):
    """A compressed container back to its bytes, written from the format's description."""
    if not data or data[0] != 1:
        raise ValueError("no compressed container signature")
    out = bytearray()
    pos = 1
    while pos < len(data):
        header = struct.unpack_from("<H", data, pos)[0]
        size = (header & 0x0FFF) + 3
        if (header >> 12) & 7 != 3:
            raise ValueError("bad chunk signature")
        compressed = header & 0x8000
        end = min(pos + size, len(data))
        pos += 2
        start = len(out)
        if not compressed:
            out += data[pos:pos + 4096]
            pos += 4096
            continue
        while pos < end:
            flags = data[pos]
            pos += 1
            for bit in range(8):
                if pos >= end:
                    break
                if not flags & (1 << bit):
                    out.append(data[pos])
                    pos += 1
                    continue
                token = struct.unpack_from("<H", data, pos)[0]
                pos += 2
                done = len(out) - start
                bits = 4
                while (1 << bits) < done:
                    bits += 1
                length = (token & (0xFFFF >> bits)) + 3
                offset = (token >> (16 - bits)) + 1
                if offset > done:
                    raise ValueError("copy token before chunk start")
                for _ in range(length):
                    out.append(out[-offset])
    return bytes(out)


def read_dir(data):
    pos = 0
    records = []
    while pos + 6 <= len(data):
        rid, size = struct.unpack_from("<HI", data, pos)
        pos += 6
        if rid == 0x0009:
            size = 6
        records.append((rid, data[pos:pos + size]))
        pos += size
        if rid == 0x0010:
            break
    return records


def codec(code_page):
    return {10000: "mac_roman", 65001: "utf-8", 1200: "utf-16-le"}.get(code_page, "cp%d" % code_page)


def name_key(name):
    return (len(name), name.upper())


def check_trees(ole):
    """Sibling trees: binary search trees by (length, upper case), red-black coloured."""
    entries = ole.direntries

    def walk(sid, low, high):
        if sid == olefile.NOSTREAM:
            return 1
        e = entries[sid]
        key = name_key(e.name)
        if (low is not None and not key > low) or (high is not None and not key < high):
            raise ValueError("sibling tree out of order at " + e.name)
        left, right = entries[e.sid_left] if e.sid_left != olefile.NOSTREAM else None, \
            entries[e.sid_right] if e.sid_right != olefile.NOSTREAM else None
        if e.color == 0:  # red
            for child in (left, right):
                if child is not None and child.color == 0:
                    raise ValueError("red entry with a red child: " + e.name)
        lb = walk(e.sid_left, low, key)
        rb = walk(e.sid_right, key, high)
        if lb != rb:
            raise ValueError("unequal black heights below " + e.name)
        return lb + (1 if e.color == 1 else 0)

    for e in entries:
        if e is not None and e.entry_type in (olefile.STGTY_STORAGE, olefile.STGTY_ROOT):
            if e.sid_child != olefile.NOSTREAM:
                if entries[e.sid_child].color != 1:
                    raise ValueError("red tree root below " + e.name)
                walk(e.sid_child, None, None)


def stream_digests(ole):
    streams = ["/".join(p) for p in ole.listdir(streams=True, storages=False)]
    return sorted(streams), {p: hashlib.sha256(ole.openstream(p).read()).hexdigest()
                             for p in streams}


def fnv1a64(data):
    value = 0xCBF29CE484222325
    for byte in data:
        value = ((value ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % value


def compound(path):
    """Any compound file: its streams, their FNV-1a digests and sizes."""
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    check_trees(ole)
    streams = ["/".join(p) for p in ole.listdir(streams=True, storages=False)]
    digests = {p: fnv1a64(ole.openstream(p).read()) for p in streams}
    sizes = {p: ole.get_size(p) for p in streams}
    print(json.dumps({"streams": sorted(streams), "digests": digests, "sizes": sizes}))


def main(path):
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    check_trees(ole)
    dir_records = read_dir(decompress(ole.openstream("VBA/dir").read()))
    code_page = 1252
    for rid, data in dir_records:
        if rid == 0x0003:
            code_page = struct.unpack("<H", data)[0]
    modules = []
    current = None
    for rid, data in dir_records:
        if rid == 0x0019:
            current = {"name": data.decode(codec(code_page))}
        elif current is None:
            continue
        elif rid == 0x0047:
            current["unicode_name"] = data.decode("utf-16-le")
        elif rid == 0x001A:
            current["stream"] = data.decode(codec(code_page))
        elif rid == 0x0031:
            current["offset"] = struct.unpack("<I", data)[0]
        elif rid in (0x0021, 0x0022):
            current["type"] = rid
        elif rid == 0x002B:
            stream = ole.openstream("VBA/" + current["stream"]).read()
            current["compiled_bytes"] = current["offset"]
            current["source"] = decompress(stream[current["offset"]:]).decode(codec(code_page))
            modules.append(current)
            current = None
    streams, digests = stream_digests(ole)
    result = {
        "code_page": code_page,
        "modules": modules,
        "project": ole.openstream("PROJECT").read().decode(codec(code_page)),
        "project_wm": ole.openstream("PROJECTwm").read().hex() if ole.exists("PROJECTwm") else "",
        "vba_project": ole.openstream("VBA/_VBA_PROJECT").read().hex(),
        "streams": streams,
        "digests": digests,
    }
    print(json.dumps(result))


if __name__ == "__main__":
    try:
        if sys.argv[1] == "--compound":
            compound(sys.argv[2])
        else:
            main(sys.argv[1])
    except Exception as error:  # the test shows the reader's complaint
        print(json.dumps({"error": "%s: %s" % (type(error).__name__, error)}))
        sys.exit(1)
