#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the memory bombs of bench/memory.sh into a folder: small files that declare images
near the layer's cap (18900 x 18900, a 24-bit buffer just under 1 GiB) or carry a huge tail.

    bench/bombs.py FOLDER

progressive.jpg  a progressive colour JPEG of a few hundred bytes declaring 18900 x 18900
deflate.tif      a Deflate TIFF of that size in strips of 16 rows (every strip the same data)
deflate-18000.tif  the same at 18000 x 18000, whose pixels and working memory fit the cap
padded.jpg       a 16 x 16 JPEG followed by 100 GB of sparse padding
Needs cjpeg (libjpeg-turbo-progs)."""

import struct
import subprocess
import sys
import zlib
from pathlib import Path

SIDE = 18900


def small_jpeg(folder, progressive):
    ppm = b"P6\n16 16\n255\n" + bytes((x * 16 + y * 3) % 256 for y in range(16) for x in range(16) for _ in range(3))
    arguments = ["cjpeg", "-quality", "90"] + (["-progressive"] if progressive else [])
    return subprocess.run(arguments, input=ppm, stdout=subprocess.PIPE, check=True).stdout


def progressive_bomb(folder):
    data = bytearray(small_jpeg(folder, True))
    frame = data.index(b"\xff\xc2")
    data[frame + 5:frame + 9] = struct.pack(">HH", SIDE, SIDE)
    (folder / "progressive.jpg").write_bytes(data)


def deflate_bomb(folder, side, name):
    rows = 16
    strip = zlib.compress(bytes(side * 3 * rows), 9)
    strips = (side + rows - 1) // rows
    tags = [(256, 4, 1, side), (257, 4, 1, side), (258, 3, 3, None), (259, 3, 1, 8),
            (262, 3, 1, 2), (273, 4, strips, None), (277, 3, 1, 3), (278, 4, 1, rows),
            (279, 4, strips, None), (284, 3, 1, 1)]
    ifd = 8
    extra = ifd + 2 + 12 * len(tags) + 4
    bits = extra
    offsets = bits + 6
    counts = offsets + 4 * strips
    pixels = counts + 4 * strips
    values = {258: bits, 273: offsets, 279: counts}
    out = bytearray(b"II*\x00" + struct.pack("<I", ifd) + struct.pack("<H", len(tags)))
    for tag, kind, count, value in tags:
        field = values[tag] if value is None else value
        packed = struct.pack("<HHI", tag, kind, count)
        packed += struct.pack("<HH", field, 0) if kind == 3 and count == 1 else struct.pack("<I", field)
        out += packed
    out += struct.pack("<I", 0)
    out += struct.pack("<HHH", 8, 8, 8)
    out += struct.pack(f"<{strips}I", *([pixels] * strips))
    out += struct.pack(f"<{strips}I", *([len(strip)] * strips))
    out += strip
    (folder / name).write_bytes(out)


def padded_jpeg(folder):
    path = folder / "padded.jpg"
    path.write_bytes(small_jpeg(folder, False))
    with open(path, "r+b") as file:
        file.truncate(100 * 10**9)


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    progressive_bomb(folder)
    deflate_bomb(folder, SIDE, "deflate.tif")
    deflate_bomb(folder, 18000, "deflate-18000.tif")
    padded_jpeg(folder)


if __name__ == "__main__":
    main()
