#!/usr/bin/env python3
"""Draws frmAddIn's picture and icon: dialog/win32/frm_add_in.jpg and frm_add_in.ico.

The picture is a diagonal rainbow gradient with a thin dark frame, 284 x 230 pixels, made by
ImageMagick's convert. The icon is a spreadsheet page crossed by a large X with a small bar
chart, 16 x 16 and 32 x 32 pixels in the 16 colours of the Windows palette, drawn pixel by
pixel here and written as a 4-bit icon with its transparency mask.

Run from anywhere: python3 dialog/win32/art/make_art.py
"""

import math
import pathlib
import struct
import subprocess

HERE = pathlib.Path(__file__).resolve().parent
OUT = HERE.parent

# The 16-colour Windows palette, in its usual order.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, MAROON, GREEN, GRAY, SILVER = 0, 1, 2, 8, 7
RED, LIME, YELLOW, BLUE, WHITE = 9, 10, 11, 12, 15
CLEAR = None

# The frame colour, also the window's own colour where the picture does not reach.
FRAME = "#1e1e3c"


def make_picture(path):
    subprocess.run(
        ["convert", "-size", "280x226", "xc:red", "-colorspace", "HSL",
         "-channel", "R", "-fx", "0.83*(i+j)/(w+h-2)",
         "-channel", "G", "-fx", "0.85", "-channel", "B", "-fx", "0.62", "+channel",
         "-colorspace", "sRGB", "-bordercolor", FRAME, "-border", "2",
         "-strip", "-sampling-factor", "2x2", "-quality", "87", str(path)],
        check=True)


class Canvas:
    def __init__(self, size):
        self.size = size
        self.pixels = [[CLEAR] * size for _ in range(size)]

    def rect(self, left, top, right, bottom, colour):
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                self.pixels[y][x] = colour

    def box(self, left, top, right, bottom, fill, outline=BLACK):
        self.rect(left, top, right, bottom, outline)
        if right - left > 1 and bottom - top > 1:
            self.rect(left + 1, top + 1, right - 1, bottom - 1, fill)

    def line(self, x0, y0, x1, y1, width, colour, clip):
        """A straight stroke of the given width, kept inside clip (left, top, right, bottom)."""
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy)
        left, top, right, bottom = clip
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (length * length)))
                distance = math.hypot(x - (x0 + t * dx), y - (y0 + t * dy))
                if distance <= width / 2:
                    self.pixels[y][x] = colour


def draw_icon_32():
    c = Canvas(32)
    # The page: a sheet of cells with a grey heading row and column.
    c.box(2, 1, 25, 30, WHITE)
    c.rect(3, 2, 24, 5, SILVER)
    c.rect(3, 2, 5, 29, SILVER)
    for y in (6, 11, 16, 21, 26):
        c.rect(3, y, 24, y, GRAY)
    for x in (6, 12, 18):
        c.rect(x, 2, x, 29, GRAY)
    # The large X across the page.
    inside = (3, 2, 24, 29)
    c.line(4.5, 3.5, 22.5, 27.5, 3.6, RED, inside)
    c.line(22.5, 3.5, 4.5, 27.5, 3.6, RED, inside)
    # The bar chart over the page's lower right corner, on a baseline of its own.
    c.box(20, 22, 23, 30, BLUE)
    c.box(23, 17, 26, 30, LIME)
    c.box(26, 12, 29, 30, YELLOW)
    c.rect(18, 30, 31, 31, BLACK)
    return c


def draw_icon_16():
    c = Canvas(16)
    c.box(1, 0, 12, 15, WHITE)
    c.rect(2, 1, 11, 2, SILVER)
    for y in (3, 7, 11):
        c.rect(2, y, 11, y, GRAY)
    for x in (5, 9):
        c.rect(x, 1, x, 14, GRAY)
    inside = (2, 1, 11, 14)
    c.line(2.5, 1.5, 11.0, 13.5, 2.2, RED, inside)
    c.line(11.0, 1.5, 2.5, 13.5, 2.2, RED, inside)
    # At this size each bar is two pixels wide under a black cap, on a black baseline.
    for left, top, colour in ((9, 10, BLUE), (11, 7, LIME), (13, 4, YELLOW)):
        c.rect(left, top, left + 1, top, BLACK)
        c.rect(left, top + 1, left + 1, 14, colour)
    c.rect(15, 4, 15, 15, BLACK)
    c.rect(8, 15, 15, 15, BLACK)
    return c


def icon_image(canvas):
    """One icon image: BITMAPINFOHEADER, palette, 4-bit colours and 1-bit mask, bottom up."""
    size = canvas.size
    colour_stride = (size * 4 + 31) // 32 * 4
    mask_stride = (size + 31) // 32 * 4
    colours, mask = bytearray(), bytearray()
    for row in reversed(canvas.pixels):
        line = bytearray(colour_stride)
        bits = bytearray(mask_stride)
        for x, colour in enumerate(row):
            index = 0 if colour is CLEAR else colour
            line[x // 2] |= index << (4 if x % 2 == 0 else 0)
            if colour is CLEAR:
                bits[x // 8] |= 0x80 >> (x % 8)
        colours += line
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0,
                         len(colours) + len(mask), 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    return header + palette + bytes(colours) + bytes(mask)


def make_icon(path, canvases):
    images = [icon_image(c) for c in canvases]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for canvas, image in zip(canvases, images):
        directory += struct.pack("<BBBBHHII", canvas.size, canvas.size, 16, 0, 1, 4,
                                 len(image), offset)
        offset += len(image)
    path.write_bytes(directory + b"".join(images))


if __name__ == "__main__":
    make_picture(OUT / "frm_add_in.jpg")
    make_icon(OUT / "frm_add_in.ico", [draw_icon_16(), draw_icon_32()])
