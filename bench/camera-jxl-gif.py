# SPDX-License-Identifier: GPL-3.0-or-later
"""The body of bench/camera-jxl-gif.sh: bildorax-batch reading GIF, camera RAW and JPEG XL and
writing JPEG XL, next to ImageMagick, libvips and the libraries' own tools on the same files.
Prints the Markdown tables of bench/README.md and draws them as a bar chart of processor time
per file, WORK_DIR/camera-jxl-gif.png (python3-matplotlib).

    camera-jxl-gif.py PHOTO_DIR WORK_DIR BATCH COUNT RUNS

The inputs are made from COUNT JPEG photos of PHOTO_DIR: GIFs by ImageMagick (256 colours,
dithered), DNGs by tests/data/raw/make-dng-fixtures (the photo as a 14-bit RGGB sensor sees
it, uncompressed, with a JPEG preview of half the size), lossy JPEG XL files by cjxl at
distance 2.8. Figures as in formats.py: the median over RUNS runs of the processor time per
file, with the wall time beside it. Every command runs on the CPUs the script itself may use
(bench/camera-jxl-gif.sh pins it to two).
"""

import os
import pathlib
import runpy
import subprocess
import sys

import numpy
from PIL import Image

from charts import bar_panels
from formats import fresh, per_file, print_tables, stem

ROOT = pathlib.Path(__file__).resolve().parent.parent


def dng_writer():
    path = str(ROOT / "tests" / "data" / "raw" / "make-dng-fixtures")
    return runpy.run_path(path)["write"]


def inputs(photos, work):
    folders = {kind: fresh(os.path.join(work, kind)) for kind in ("jpeg", "gif", "dng", "jxl")}
    made = {kind: [] for kind in folders}
    write_dng = dng_writer()
    for photo in photos:
        name = stem(photo)
        made["jpeg"].append(os.path.join(folders["jpeg"], name + ".jpg"))
        subprocess.run(["cp", photo, made["jpeg"][-1]], check=True)
        made["gif"].append(os.path.join(folders["gif"], name + ".gif"))
        subprocess.run(["convert", photo, made["gif"][-1]], check=True)
        made["dng"].append(os.path.join(folders["dng"], name + ".dng"))
        with Image.open(photo) as image:
            scene = numpy.asarray(image.convert("RGB"), numpy.float64) / 255
        write_dng(pathlib.Path(made["dng"][-1]), scene, "rggb", 14, 1, True)
        made["jxl"].append(os.path.join(folders["jxl"], name + ".jxl"))
        subprocess.run(["cjxl", photo, made["jxl"][-1], "-d", "2.8", "-e", "4",
                        "--lossless_jpeg=0", "--quiet"], check=True)
    return folders, made


def cases(batch, folders, made):
    def ours(kind, *options):
        return lambda out: [[batch, "--quiet", "--jobs", "1", "--naming", "keep", *options,
                             folders[kind], out]]

    def each(kind, extension, command):
        return lambda out: per_file(made[kind], out, extension, command)

    def shell(text):
        return lambda s, t: ["sh", "-c", text.format(s=s, t=t)]

    return [
        ("GIF → PNG", [
            ("bildorax-batch", "--type gif --format png (PNG effort normal)",
             ours("gif", "--type", "gif", "--format", "png")),
            ("ImageMagick convert", "FILE[0] (its PNG defaults)",
             each("gif", ".png", lambda s, t: ["convert", s + "[0]", t])),
            ("vips copy", "(its PNG defaults)",
             each("gif", ".png", lambda s, t: ["vips", "copy", s, t])),
        ]),
        ("RAW → JPEG, demosaiced, quality 70", [
            ("bildorax-batch", "--type raw --raw full --format jpeg --level 7",
             ours("dng", "--type", "raw", "--raw", "full", "--format", "jpeg", "--level", "7")),
            ("dcraw_emu (LibRaw), cjpeg", "-w -o 1, then -quality 70",
             each("dng", ".jpg", shell("dcraw_emu -w -o 1 -Z - '{s}' | cjpeg -quality 70 "
                                       "> '{t}'"))),
            ("dcraw, cjpeg", "-w -c, then -quality 70",
             each("dng", ".jpg", shell("dcraw -w -c '{s}' | cjpeg -quality 70 > '{t}'"))),
        ]),
        ("RAW → JPEG, the embedded preview", [
            ("bildorax-batch", "--type raw --raw preview --format jpeg --level 7 (decoded and "
             "written anew)",
             ours("dng", "--type", "raw", "--raw", "preview", "--format", "jpeg", "--level",
                  "7")),
            ("dcraw -e", "-c (the preview's bytes copied)",
             each("dng", ".jpg", shell("dcraw -e -c '{s}' > '{t}'"))),
            ("exiftool", "-b -PreviewImage (the bytes copied)",
             each("dng", ".jpg", shell("exiftool -b -PreviewImage '{s}' > '{t}'"))),
        ]),
        ("JPEG → JPEG XL, lossy, distance 2.8, effort 4", [
            ("bildorax-batch", "--format jxl --level 7", ours("jpeg", "--format", "jxl",
                                                               "--level", "7")),
            ("cjxl (libjxl)", "-d 2.8 -e 4 --lossless_jpeg=0",
             each("jpeg", ".jxl", lambda s, t: ["cjxl", s, t, "-d", "2.8", "-e", "4",
                                                "--lossless_jpeg=0", "--quiet"])),
            ("vips copy", "Q=70,effort=4",
             each("jpeg", ".jxl", lambda s, t: ["vips", "copy", s, t + "[Q=70,effort=4]"])),
        ]),
        ("JPEG → JPEG XL, lossless recompression, effort 4", [
            ("bildorax-batch", "--format jxl --lossless", ours("jpeg", "--format", "jxl",
                                                                "--lossless")),
            ("cjxl (libjxl)", "-e 4 (recompresses a JPEG by default)",
             each("jpeg", ".jxl", lambda s, t: ["cjxl", s, t, "-e", "4", "--quiet"])),
        ]),
        ("JPEG XL → JPEG, quality 70", [
            ("bildorax-batch", "--type jxl --format jpeg --level 7",
             ours("jxl", "--type", "jxl", "--format", "jpeg", "--level", "7")),
            ("djxl (libjxl)", "--jpeg_quality=70",
             each("jxl", ".jpg", lambda s, t: ["djxl", s, t, "--jpeg_quality=70", "--quiet"])),
            ("vips copy", "Q=70", each("jxl", ".jpg", lambda s, t: ["vips", "copy", s,
                                                                   t + "[Q=70]"])),
        ]),
    ]


def main(photo_dir, work, batch, count, runs):
    photos = sorted(os.path.join(photo_dir, name) for name in os.listdir(photo_dir)
                    if name.lower().endswith(".jpg"))[:count]
    folders, made = inputs(photos, work)
    jpeg_bytes = sum(os.path.getsize(path) for path in made["jpeg"]) / len(photos) / 1e6
    print(f"{len(photos)} photos of {photo_dir}, {runs} runs; milliseconds per file, processor "
          f"time (wall time); load average {os.getloadavg()[0]:.1f}, "
          f"{len(os.sched_getaffinity(0))} cores. The JPEGs average {jpeg_bytes:.2f} MB.\n")
    figures = print_tables(cases(batch, folders, made), work, len(photos), runs)
    bar_panels([(title, [(name, cpu) for name, cpu, _, _ in rows]) for title, rows in figures],
               "milliseconds of processor time per file (median; shorter is faster)",
               os.path.join(work, "camera-jxl-gif.png"))

if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]))
