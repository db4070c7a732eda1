# SPDX-License-Identifier: GPL-3.0-or-later
"""The four jobs of bench/batch.py and what their files say, read with the standard library."""

import os
import struct
import zlib

# The four jobs: output format, new size, and the words of the table.
CASES = {
    "a": ("jpeg", "50%", "a. JPEG → JPEG at 50 % × 50 %, area filter, quality 70"),
    "b": ("png", "50%", "b. JPEG → PNG at 50 % × 50 %, maximum compression, filter None"),
    "c": ("bmp", "50%", "c. JPEG → BMP 24-bit at 50 % × 50 %"),
    "d": ("jpeg", "640x480", "d. JPEG → JPEG at 640 × 480, area filter, quality 70"),
}
EXTENSIONS = {"jpeg": ".jpg", "png": ".png", "bmp": ".bmp"}


def target_size(case, width, height):
    size = CASES[case][1]
    if size.endswith("%"):
        percent = int(size[:-1])
        return width * percent // 100, height * percent // 100
    return tuple(int(side) for side in size.split("x"))


def stem_of(name):
    return os.path.splitext(os.path.basename(name))[0]



FRAMES = {0xC0: "baseline", 0xC1: "extended sequential", 0xC2: "progressive"}
# A gray photo written with one channel instead of three: less work than asked, not more.
GRAY = "the gray photo kept gray (one channel)"


def jpeg_tables(data):
    """Frame, sampling, quantisation and Huffman tables of a JPEG, up to its first scan."""
    if data[:2] != b"\xff\xd8":
        raise ValueError("not a JPEG")
    info = {"frame": None, "width": 0, "height": 0, "sampling": [], "dqt": {}, "dht": {}}
    at = 2
    while at + 4 <= len(data):
        if data[at] != 0xFF:
            raise ValueError("broken marker")
        marker = data[at + 1]
        if marker == 0xFF:
            at += 1
            continue
        length = int.from_bytes(data[at + 2 : at + 4], "big")
        body = data[at + 4 : at + 2 + length]
        if marker == 0xDA:
            break
        if marker == 0xDB:
            while body:
                precision, table = body[0] >> 4, body[0] & 15
                size = 64 * (precision + 1)
                values = body[1 : 1 + size]
                info["dqt"][table] = tuple(struct.unpack(">64H", values) if precision else values)
                body = body[1 + size :]
        elif marker == 0xC4:
            while body:
                count = 17 + sum(body[1:17])
                info["dht"][body[0]] = bytes(body[:count])
                body = body[count:]
        elif 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            info["frame"] = FRAMES.get(marker, f"SOF{marker - 0xC0}")
            info["height"], info["width"] = struct.unpack(">HH", body[1:5])
            info["sampling"] = [
                (body[7 + 3 * i] >> 4, body[7 + 3 * i] & 15, body[8 + 3 * i])
                for i in range(body[5])
            ]
        at += 2 + length
    return info


def jpeg_facts(data, ref):
    info = jpeg_tables(data)
    facts = {"width": info["width"], "height": info["height"], "problems": [], "lighter": []}
    if info["frame"] != ref["frame"]:
        facts["problems"].append(info["frame"])
    sampling = [(h, v) for h, v, _ in info["sampling"]]
    if len(sampling) == 1:
        facts["lighter"].append(GRAY)
    elif sampling != [(h, v) for h, v, _ in ref["sampling"]]:
        facts["problems"].append("sampling " + ",".join(f"{h}x{v}" for h, v in sampling))
    used = [info["dqt"].get(table) for _, _, table in info["sampling"]]
    if used != [ref["dqt"][table] for _, _, table in ref["sampling"]][: len(used)]:
        facts["problems"].append("quantisation tables other than quality 70")
    if any(ref["dht"].get(table) != body for table, body in info["dht"].items()):
        facts["problems"].append("optimised Huffman tables")
    return facts


def png_chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, chunks = 8, []
    while at + 8 <= len(data):
        length, name = struct.unpack(">I4s", data[at : at + 8])
        chunks.append((name.decode("latin-1"), data[at + 8 : at + 8 + length]))
        at += 12 + length
    return chunks


def zlib_level(stream, raw):
    """The zlib level that makes this very stream from the rows, or None. zlib's output is a pure
    function of the data and its settings, so compressing the rows again tells the level."""
    window = (stream[0] >> 4) + 8
    for level in range(9, 0, -1):
        for strategy in (zlib.Z_DEFAULT_STRATEGY, zlib.Z_FILTERED):
            for memory in (8, 9):
                packer = zlib.compressobj(level, zlib.DEFLATED, window, memory, strategy)
                if packer.compress(raw) + packer.flush() == stream:
                    return level
    return None


def png_facts(data, thorough):
    chunks = png_chunks(data)
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
    facts = {"width": width, "height": height, "problems": [], "lighter": []}
    facts["chunks"] = sorted({name for name, _ in chunks} - {"IHDR", "IDAT", "IEND"})
    if (depth, colour, interlace) == (8, 0, 0):
        facts["lighter"].append(GRAY)
    elif (depth, colour, interlace) != (8, 2, 0):
        facts["problems"].append(f"bit depth {depth}, colour type {colour}, interlace {interlace}")
        return facts
    if not thorough:
        return facts
    stream = b"".join(body for name, body in chunks if name == "IDAT")
    raw = zlib.decompress(stream)
    stride = 1 + (3 if colour == 2 else 1) * width
    filters = {raw[y * stride] for y in range(height)}
    if filters != {0}:
        facts["problems"].append("row filters " + ",".join(map(str, sorted(filters))))
    level = zlib_level(stream, raw)
    if level == 9:
        return facts
    # Another compressor (libdeflate): it must say maximum compression and is measured against
    # what zlib's level 9 makes of the same rows; Python's inflate has checked its Adler-32.
    if level is not None or stream[1] >> 6 != 3:
        facts["problems"].append(f"zlib level {level}" if level else "not maximum compression")
    else:
        facts["versus_zlib"] = len(stream) / len(zlib.compress(raw, 9))
    return facts


def bmp_facts(data):
    if data[:2] != b"BM":
        raise ValueError("not a BMP")
    header, width, height, _, bits, compression = struct.unpack("<IiiHHI", data[14:34])
    facts = {"width": width, "height": abs(height), "problems": [], "lighter": []}
    facts["chunks"] = [] if header == 40 else [f"{header}-byte"]
    if bits == 8 and compression == 0:
        facts["lighter"].append(GRAY)
    elif bits != 24 or compression != 0 or height < 0:
        facts["problems"].append(f"{bits}-bit, compression {compression}, height {height}")
    return facts


def jpeg_size(path):
    with open(path, "rb") as f:
        info = jpeg_tables(f.read())
    return info["width"], info["height"]
