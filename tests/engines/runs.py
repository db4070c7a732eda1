#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The image set of the spread-run tests, and the comparison of a spread run with one run.

  runs.py make-set PHOTOS SOURCE [SERIES]
  runs.py compare WHOLE_TARGET WHOLE_WORK PARTS_TARGET [--resumed] PART_WORK...

make-set copies the photos to SOURCE and adds what a spread run must get right: a second
BytheWater.jpg and a BytheWater.bmp in Urlaub/ (both want one output name), a broken file in
Urlaub/2004/, and with SERIES a series of that many large images (links to one file), so that a
part is still running when it is cancelled.

compare checks that PARTS_TARGET holds exactly the files of WHOLE_TARGET, byte for byte (the
runs folder .bildorax-runs aside), and that the reports and error logs in the parts' working
folders (report.K-of-N.jsonl, Bildorax_Error.K-of-N.txt) together say what the whole run's
report.jsonl and Bildorax_Error.txt say. With --resumed, a part may have been run again: its
latest report counts, and an image it skips because an earlier try wrote it counts as written.
"""
import json
import os
import pathlib
import re
import shutil
import struct
import sys
import zlib


def bmp(width, height):
    pad = (4 - width * 3 % 4) % 4
    pixels = b"".join(
        bytes(v for x in range(width) for v in (x * 5 % 256, y * 7 % 256, 90)) + b"\0" * pad
        for y in range(height))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def png(width, height, seed):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data))
    rows = b"".join(
        b"\0" + bytes(v for x in range(0, width) for v in
                      ((x * y + seed) & 0xFF, (x ^ y) & 0xFF, (x + y * 3 + seed) & 0xFF))
        for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b""))


def make_set(photos, source, series=0):
    source = pathlib.Path(source)
    shutil.copytree(photos, source)
    urlaub = source / "Urlaub"
    shutil.copyfile(source / "BytheWater.jpg", urlaub / "BytheWater.jpg")
    (urlaub / "BytheWater.bmp").write_bytes(bmp(40, 30))
    (urlaub / "2004").mkdir()
    (urlaub / "2004" / "kaputt.png").write_bytes(b"nope")
    if series:
        (source / "Serie").mkdir()
        first = source / "Serie" / "Bild000.png"
        first.write_bytes(png(3000, 2000, 7))
        for i in range(1, series):
            os.link(first, source / "Serie" / f"Bild{i:03}.png")


SUMMARY = re.compile(r'^\{"summary":')
TIMING = re.compile(r',"ms":[0-9]+')


def report(path, target, resumed):
    """The image lines of a report, their target written as TARGET, and its summary."""
    lines, summary = [], None
    for line in pathlib.Path(path).read_text().splitlines():
        if SUMMARY.match(line):
            summary = json.loads(line)["summary"]
            continue
        image = json.loads(line)
        image.pop("ms")
        image["output"] = image["output"].replace(str(target), "TARGET", 1)
        if resumed and image["outcome"] == "skipped":
            image["outcome"] = "written"
        lines.append(json.dumps(image, sort_keys=True))
    return lines, summary


def logged(path):
    """The source paths an error log lists (below its three header lines)."""
    if not os.path.exists(path):
        return []
    return pathlib.Path(path).read_text().splitlines()[3:]


def tree(root):
    files = {}
    for folder, dirs, names in os.walk(root):
        dirs[:] = [d for d in dirs if d != ".bildorax-runs"]
        for name in names:
            path = pathlib.Path(folder, name)
            files[str(path.relative_to(root))] = path.read_bytes()
    return files


def compare(whole_target, whole_work, parts_target, part_works, resumed):
    faults = []
    whole, parts = tree(whole_target), tree(parts_target)
    if whole != parts:
        faults.append("the output files differ: only in the whole run %s, only in the parts %s, "
                      "different bytes %s" % (
                          sorted(whole.keys() - parts.keys()), sorted(parts.keys() - whole.keys()),
                          sorted(k for k in whole.keys() & parts.keys() if whole[k] != parts[k])))

    expected, summary = report(pathlib.Path(whole_work, "report.jsonl"), whole_target, resumed)
    if summary is None:
        faults.append("the whole run's report has no summary")
    latest = {}
    for work in part_works:
        for path in sorted(pathlib.Path(work).glob("report.*-of-*.jsonl")):
            latest[path.name] = path  # a later working folder is a later try
    joined, counts = [], {"images": 0, "failed": 0, "done": 0}
    for name, path in sorted(latest.items()):
        lines, part_summary = report(path, parts_target, resumed)
        if part_summary is None:
            faults.append(f"{path} has no summary: the part did not finish")
            continue
        joined += lines
        counts["images"] += part_summary["images"]
        counts["failed"] += part_summary["failed"]
        counts["done"] += part_summary["written"] + (part_summary["skipped"] if resumed else 0)
    if sorted(joined) != sorted(expected):
        faults.append("the reports differ:\n  whole run only: %s\n  parts only: %s" % (
            sorted(set(expected) - set(joined)), sorted(set(joined) - set(expected))))
    if summary and counts != {"images": summary["images"], "failed": summary["failed"],
                              "done": summary["written"] + (summary["skipped"] if resumed else 0)}:
        faults.append(f"the summaries' counts differ: parts {counts}, whole run {summary}")

    whole_log = logged(pathlib.Path(whole_work, "Bildorax_Error.txt"))
    latest_logs = {}
    for work in part_works:
        for path in sorted(pathlib.Path(work).glob("Bildorax_Error.*-of-*.txt")):
            latest_logs[path.name] = path
    parts_log = [line for path in latest_logs.values() for line in logged(path)]
    if not whole_log:
        faults.append("the whole run logged no failure: the set lacks its broken file")
    if sorted(parts_log) != sorted(whole_log):
        faults.append(f"the error logs differ: whole run {whole_log}, parts {parts_log}")
    if len(expected) < 7:
        faults.append(f"the whole run reported {len(expected)} images, fewer than the set holds")
    for fault in faults:
        print("FAULT:", fault, file=sys.stderr)
    return not faults


def main(argv):
    if argv[:1] == ["make-set"] and len(argv) in (3, 4):
        make_set(argv[1], argv[2], int(argv[3]) if len(argv) == 4 else 0)
        return 0
    if argv[:1] == ["compare"] and len(argv) >= 5:
        resumed = "--resumed" in argv
        rest = [a for a in argv[1:] if a != "--resumed"]
        return 0 if compare(rest[0], rest[1], rest[2], rest[3:], resumed) else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
