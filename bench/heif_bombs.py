#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the HEIF memory bombs of bench/heif-memory.sh into a folder.

    bench/heif_bombs.py FOLDER TILE444

avif-bomb.avif   a flat 16384 x 16384 AV1 stream whose ispe says 64 x 64 (under 1 KB)
heic-bomb.heic   a flat 8192 x 8192 HEVC stream whose ispe says 64 x 64
grid-422.avif    a 10240 x 10240 grid (105 MP) whose 400 cells all name one 512 x 512 10-bit
                 4:2:2 AV1 tile
grid-444.avif    a 10836 x 10400 grid (113 MP) whose 9 x 13 cells all name one 10-bit 4:4:4
                 tile, the primary image of TILE444 (1204 x 800)
The grids' tiles cover them exactly: Debian's libheif refuses tiles that overhang, after
decoding them.
Needs heif-enc (libheif-examples) with the aom and x265 encoders."""

import struct
import subprocess
import sys
import zlib
from pathlib import Path


def png(path, width, height, deep):
    """A PNG: flat grey, or for `deep` a 16-bit gradient."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    packer = zlib.compressobj(9)
    body = bytearray()
    for y in range(height):
        if deep:
            row = b"".join(struct.pack(">HHH", (x * 97 + y * 31) % 65536, (x * 13) % 65536,
                                       (y * 57) % 65536) for x in range(width))
        else:
            row = bytes([128]) * (3 * width)
        body += packer.compress(b"\0" + row)
    body += packer.flush()
    header = struct.pack(">IIBBBBB", width, height, 16 if deep else 8, 2, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", bytes(body))
                     + chunk(b"IEND", b""))


def encode(folder, name, width, height, *options, deep=False):
    source = folder / (name + ".png")
    png(source, width, height, deep)
    subprocess.run(["heif-enc", *options, str(source), "-o", str(folder / name)], check=True,
                   stdout=subprocess.DEVNULL)
    source.unlink()
    return (folder / name).read_bytes()


def boxes(data, at=0, end=None):
    end = len(data) if end is None else end
    while at + 8 <= end:
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        header = 8
        if size == 1:
            size, header = struct.unpack(">Q", data[at + 8:at + 16])[0], 16
        size = size or end - at
        yield kind.decode("latin-1"), data[at + header:at + size]
        at += size


def child(data, kind):
    return next(payload for name, payload in boxes(data) if name == kind)


def with_stated_size(data, width, height):
    at = data.index(b"ispe") + 8
    return data[:at] + struct.pack(">II", width, height) + data[at + 8:]


def primary_tile(data):
    """The primary item's codec configuration box (whole) and its data, from a file whose
    primary item is coded and stored in the file in one extent."""
    meta = child(data, "meta")[4:]
    pitm = child(meta, "pitm")
    primary = struct.unpack(">H", pitm[4:6])[0]
    iprp = child(meta, "iprp")
    properties = [(kind, payload) for kind, payload in boxes(child(iprp, "ipco"))]
    ipma = child(iprp, "ipma")
    wide_index = ipma[3] & 1
    at, config = 8, None
    for _ in range(struct.unpack(">I", ipma[4:8])[0]):
        item, count = struct.unpack(">HB", ipma[at:at + 3])
        at += 3
        for _ in range(count):
            index = (struct.unpack(">H", ipma[at:at + 2])[0] & 0x7FFF) if wide_index else ipma[at] & 0x7F
            at += 2 if wide_index else 1
            kind, payload = properties[index - 1]
            if item == primary and kind in ("av1C", "hvcC"):
                config = struct.pack(">I", len(payload) + 8) + kind.encode() + payload
    iloc = child(meta, "iloc")
    version = iloc[0]
    offset_size, length_size, base_size = iloc[4] >> 4, iloc[4] & 15, iloc[5] >> 4
    index_size = iloc[5] & 15 if version else 0
    count_size = 2 if version < 2 else 4
    at = 6 + count_size
    number = lambda size: int.from_bytes(iloc[at:at + size], "big")
    for _ in range(number_of(iloc, 6, count_size)):
        item = int.from_bytes(iloc[at:at + count_size], "big")
        at += count_size + (2 if version else 0) + 2
        base = number(base_size)
        at += base_size
        extents = number(2)
        at += 2
        for _ in range(extents):
            at += index_size
            offset = number(offset_size)
            at += offset_size
            length = number(length_size)
            at += length_size
            if item == primary:
                return config, data[base + offset:base + offset + length]
    raise ValueError("no primary item")


def number_of(data, at, size):
    return int.from_bytes(data[at:at + size], "big")


def box(kind, payload):
    return struct.pack(">I", len(payload) + 8) + kind.encode() + payload


def full(kind, payload, version=0):
    return box(kind, struct.pack(">I", version << 24) + payload)


def grid(config, tile, tile_width, tile_height, width, height, rows, columns, brand):
    descriptor = struct.pack(">BBBBII", 0, 1, rows - 1, columns - 1, width, height)
    ispe = lambda w, h: full("ispe", struct.pack(">II", w, h))
    ipco = box("ipco", ispe(width, height) + ispe(tile_width, tile_height) + config)
    ipma = full("ipma", struct.pack(">IHBBHBBB", 2, 1, 1, 1, 2, 2, 2, 0x83))
    infe = lambda item, kind: full("infe", struct.pack(">HH", item, 0) + kind + b"\0", 2)
    dimg = box("dimg", struct.pack(">HH", 1, rows * columns) + struct.pack(">H", 2) * rows * columns)
    ftyp = box("ftyp", brand + b"\0\0\0\0mif1" + brand + b"miaf")

    def meta(data_at):
        iloc = struct.pack(">HH", 0x4400, 2)
        iloc += struct.pack(">HHHHII", 1, 1, 0, 1, 0, len(descriptor))
        iloc += struct.pack(">HHHHII", 2, 0, 0, 1, data_at, len(tile))
        children = (full("hdlr", b"\0" * 4 + b"pict" + b"\0" * 13) + full("pitm", struct.pack(">H", 1))
                    + full("iinf", struct.pack(">H", 2) + infe(1, b"grid") + infe(2, b"av01"))
                    + full("iref", dimg) + full("iloc", iloc, 1) + box("iprp", ipco + ipma)
                    + box("idat", descriptor))
        return full("meta", children)

    data_at = len(ftyp) + len(meta(0)) + 8
    return ftyp + meta(data_at) + box("mdat", tile)


def main():
    folder, tile444 = Path(sys.argv[1]), Path(sys.argv[2])
    bomb = encode(folder, "avif-bomb.avif", 16384, 16384, "-A", "-q", "10", "-p", "speed=9")
    (folder / "avif-bomb.avif").write_bytes(with_stated_size(bomb, 64, 64))
    bomb = encode(folder, "heic-bomb.heic", 8192, 8192, "-q", "10", "-p", "preset=ultrafast")
    (folder / "heic-bomb.heic").write_bytes(with_stated_size(bomb, 64, 64))
    tile = encode(folder, "tile-422.avif", 512, 512, "-A", "-b", "10", "-p", "chroma=422",
                  "-p", "speed=9", deep=True)
    config, data = primary_tile(tile)
    (folder / "grid-422.avif").write_bytes(grid(config, data, 512, 512, 10240, 10240, 20, 20, b"avif"))
    (folder / "tile-422.avif").unlink()
    config, data = primary_tile(tile444.read_bytes())
    (folder / "grid-444.avif").write_bytes(grid(config, data, 1204, 800, 10836, 10400, 13, 9, b"avif"))


if __name__ == "__main__":
    main()
