#!/usr/bin/env python3
"""Writes the seed metafiles of fuzz_wmf into corpus_wmf/ (run from anywhere)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus_wmf")


def rec(func, *words, tail=b""):
    body = b"".join(struct.pack("<H", w & 0xFFFF) for w in words) + tail
    if len(body) % 2:
        body += b"\0"
    return struct.pack("<IH", 3 + len(body) // 2, func) + body


def colour(r, g, b):
    return (r | (g << 8), b)


def metafile(records, placeable=(0, 0, 1500, 900, 1440), objects=8):
    body = b"".join(records) + rec(0)
    std = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(body)) // 2, objects, 0, 0)
    if placeable is None:
        return std + body
    l, t, r, b, inch = placeable
    head = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, l, t, r, b, inch, 0)
    check = 0
    for i in range(0, 20, 2):
        check ^= struct.unpack_from("<H", head, i)[0]
    return head + struct.pack("<H", check) + std + body


def dib(w=2, h=2):
    stride = (w * 3 + 3) & ~3
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, stride * h, 0, 0, 0, 0)
    pixels = bytes((x * 40 + y * 90) & 255 for y in range(h) for x in range(stride))
    return header + pixels


def dib8(w=4, h=3):
    stride = (w + 3) & ~3
    header = struct.pack("<IiiHHIIiiII", 40, w, -h, 1, 8, 0, 0, 0, 0, 4, 0)
    palette = b"".join(struct.pack("<BBBB", i * 60, 255 - i * 60, 30, 0) for i in range(4))
    return header + palette + bytes(i % 4 for i in range(stride * h))


start = [rec(0x020B, 0, 0), rec(0x020C, 900, 1500)]
red, blue = colour(255, 0, 0), colour(0, 0, 255)
seeds = {
    "shapes.wmf": start + [
        rec(0x02FA, 0, 30, 0, *blue), rec(0x012D, 0),
        rec(0x02FC, 0, *red, 0), rec(0x012D, 1),
        rec(0x041B, 450, 750, 150, 150), rec(0x0418, 600, 600, 0, 0),
        rec(0x061C, 90, 90, 880, 1480, 600, 1000),
        rec(0x0817, 0, 1050, 900, 1050, 900, 1500, 0, 600),
        rec(0x081A, 0, 1050, 900, 1050, 900, 1500, 0, 600),
        rec(0x0830, 0, 1050, 900, 1050, 900, 1500, 0, 600),
        rec(0x0324, 3, 0, 900, 300, 900, 0, 600), rec(0x0325, 3, 0, 0, 300, 300, 600, 0),
        rec(0x0106, 2), rec(0x0538, 2, 4, 3, 750, 0, 900, 0, 900, 150, 750, 150, 0, 0, 50, 50, 0, 50),
        rec(0x0214, 10, 10), rec(0x0213, 800, 1400), rec(0x041F, *red, 5, 5),
        rec(0x01F0, 0), rec(0x01F0, 1)],
    "text.wmf": start + [
        rec(0x02FB, -300, 0, 450, 0, 700, 1, 0, 0, 0, tail=b"DejaVu Sans".ljust(32, b"\0")),
        rec(0x012D, 0), rec(0x0209, *red), rec(0x0201, *blue), rec(0x0102, 2), rec(0x012E, 24),
        rec(0x0521, 5, tail=b"Hello" + b"\0" + struct.pack("<hh", 300, 150)),
        rec(0x012E, 1 | 6),
        rec(0x0A32, 600, 300, 4, 6, 100, 500, 1400, 800, tail=b"Text" + struct.pack("<hhhh", 100, 100, 100, 100))],
    "blits.wmf": start + [
        rec(0x0F43, 0x0020, 0x00CC, 0, 2, 2, 0, 0, 300, 300, 150, 150, tail=dib()),
        rec(0x0B41, 0x0020, 0x00CC, 2, 2, 0, 0, 300, -300, 450, 450, tail=dib()),
        rec(0x0940, 0x0086, 0x00EE, 0, 0, 3, 4, 10, 10, tail=dib8()),
        rec(0x0142, 5, 0, tail=dib8()), rec(0x012D, 0), rec(0x061D, 0x0021, 0x00F0, 200, 200, 600, 600),
        rec(0x0940, 0x0042, 0x0000, 0, 0, 0, 50, 50, 700, 700)],
    "state.wmf": [rec(0x020B, 100, 0), rec(0x020C, -100, 200)] + [
        rec(0x001E), rec(0x0416, 80, 150, 20, 20), rec(0x0415, 50, 60, 30, 30),
        rec(0x02FC, 2, *red, 3), rec(0x012D, 0), rec(0x0102, 2), rec(0x0104, 7),
        rec(0x041B, 90, 190, 10, 10), rec(0x0127, 0xFFFF), rec(0x020F, 5, 5), rec(0x0410, 2, 1, 2, 1),
        rec(0x020D, 3, 3), rec(0x020E, 50, 50), rec(0x0211, 1, 1), rec(0x0412, 1, 2, 1, 2),
        rec(0x00F7, 0x300, 1, 0, 0), rec(0x06FF, 0, 0, 0, 0, 0), rec(0x01F9, 0, 0, 0, 0),
        rec(0x0418, 60, 60, 0, 0)],
}

os.makedirs(OUT, exist_ok=True)
for name, records in seeds.items():
    placeable = None if name == "state.wmf" else (0, 0, 1500, 900, 1440)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(metafile(records, placeable))
