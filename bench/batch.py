# SPDX-License-Identifier: GPL-3.0-or-later
"""The body of bench/batch.sh: bildorax-batch next to the tools a user would pick instead and next
to the floor, on the same photos and the same work, with every contestant's files checked before
it is timed. Run through batch.sh, which installs the peers and builds the programs.

    batch.py run PHOTO_DIR WORK_DIR BUILD_DIR RUNS MEGAPIXELS   the whole benchmark and its table
    batch.py pillow CASE THREADS DRAFT OUT_DIR PHOTO...         the Pillow contestant

BENCH_CASES (say "abd") runs only those cases and leaves out the memory, shrink quality,
start-up and engine parts; BENCH_SKIP (comma-separated beginnings of contestants' names) leaves
those contestants out, for a short run on a busy machine. The bar chart of throughput goes to
WORK_DIR/batch.png (python3-matplotlib).

The checks and the table need only the standard library; the Pillow contestant and the pixel
comparison of the checks use python3-pil.
"""

import filecmp
import json
import math
import os
import platform
import shlex
import shutil
import statistics
import struct
import subprocess
import sys
import textwrap
import time
import zlib

from charts import bar_panels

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


# --- what the files say, read with the standard library -------------------------------------------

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


# --- the contestants ------------------------------------------------------------------------------


def pillow(case, threads, draft, out_dir, photos):
    """Pillow in one process: decode at full size (Pillow keeps libjpeg's slow integer DCT and
    fancy upsampling) or, with draft, at the smallest DCT scale that still covers the target
    (Pillow's shrink-on-load), BOX resize, save with the asked settings. Pillow lets go of the
    interpreter lock while it decodes, resizes and encodes, so threads share the work."""
    from concurrent.futures import ThreadPoolExecutor

    from PIL import Image

    form = CASES[case][0]

    def convert(path):
        with Image.open(path) as image:
            size = target_size(case, *image.size)  # of the full picture, not of the draft
            if draft:
                image.draft("RGB", size)
            image = image.convert("RGB") if image.mode != "RGB" else image
            image = image.resize(size, Image.Resampling.BOX)
        target = os.path.join(out_dir, stem_of(path) + EXTENSIONS[form])
        if form == "jpeg":
            image.save(target, quality=70, subsampling="4:2:0", optimize=False)
        elif form == "png":
            image.save(target, compress_level=9)  # Pillow has no choice of row filter
        else:
            image.save(target)

    with ThreadPoolExecutor(threads) as pool:
        list(pool.map(convert, photos))


def magick_options(case, gm, size=None):
    """The same work asked of ImageMagick (gm False) or GraphicsMagick: box filter, no metadata,
    three channels, and the format's settings. Both read PNG quality 91 as zlib level 9 with
    filter None; their png:compression-filter=0 and quality 90 still choose adaptive filters.
    `size` ("WxH") resizes to that size instead of the case's, for a picture decoded smaller."""
    form, case_size, _ = CASES[case]
    resize = size + "!" if size else case_size if case_size.endswith("%") else case_size + "!"
    common = ["-filter", "Box", "-resize", resize, "-type", "TrueColor", "-strip"]
    if form == "jpeg":
        return common + ["-quality", "70", "-sampling-factor", "2x2",
                         "-define", "jpeg:optimize-coding=false"]
    if form == "png":
        return common + ["-quality", "91"] + (
            [] if gm else ["-define", "png:color-type=2", "-define", "png:bit-depth=8"])
    return common + ([] if gm else ["-define", "bmp:format=bmp3"])


def vips_command(case, source, target):
    """libvips' box filter is its integer block shrink; where the factor is not whole it resizes
    with its linear kernel, which also averages every source pixel."""
    form = CASES[case][0]
    options = {"jpeg": "[Q=70,strip]", "png": "[compression=9,filter=none,strip]", "bmp": ""}
    width, height = jpeg_size(source)
    new_width, new_height = target_size(case, width, height)
    out = shlex.quote(target + options[form])
    if width % new_width == 0 and height % new_height == 0:
        factors = f"{width // new_width} {height // new_height}"
        return f"vips shrink {shlex.quote(source)} {out} {factors}"
    return (f"vips resize {shlex.quote(source)} {out} {new_width / width!r} "
            f"--vscale {new_height / height!r} --kernel linear")


def write_lines(path, lines):
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return shlex.quote(path)


def contestants(case, ctx):
    """(name, shell command) in the order of the table, but for those BENCH_SKIP leaves out;
    every one writes one file per photo, named after it, into ctx['out']."""
    skip = tuple(n for n in os.environ.get("BENCH_SKIP", "").split(",") if n)
    return [(name, command) for name, command in all_contestants(case, ctx)
            if not skip or not name.startswith(skip)]


def all_contestants(case, ctx):
    form, size, _ = CASES[case]
    work, set_dir, out, cores = ctx["work"], ctx["set"], ctx["out"], ctx["cores"]
    photos = ctx["photos"]
    ext = EXTENSIONS[form]
    q = shlex.quote
    glob = f"{q(set_dir)}/*.jpg"
    targets = [os.path.join(out, stem_of(p) + ext) for p in photos]
    ours = ["--quiet", "--naming", "keep", "--format", form]
    ours += ["--percent", size[:-1]] if size.endswith("%") else ["--size", size]
    ours += ["--level", "7"] if form == "jpeg" else []
    im, gm = magick_options(case, False), magick_options(case, True)
    gm_prefix = {"jpeg": "", "png": "PNG24:", "bmp": "BMP3:"}[form]
    convert = shutil.which("convert-im6.q16") or "convert"
    commands = os.path.join(work, "commands")
    os.makedirs(commands, exist_ok=True)
    per_file_im = write_lines(f"{commands}/{case}-convert.sh", [
        shlex.join([convert, p] + im + [t]) for p, t in zip(photos, targets)])
    per_file_vips = write_lines(f"{commands}/{case}-vips.sh", [
        vips_command(case, p, t) for p, t in zip(photos, targets)])
    gm_batch = write_lines(f"{commands}/{case}-gm.txt", [
        shlex.join(["convert", p] + gm + [gm_prefix + t]) for p, t in zip(photos, targets)])

    # A one-core row runs on the first core the script may use, as a one-core machine would.
    def on(threads):
        return [] if threads > 1 else ["taskset", "-c", str(min(os.sched_getaffinity(0)))]

    def batch(jobs, extra=()):
        line = shlex.join(on(jobs) + [ctx["batch"], "--jobs", str(jobs)] + list(extra) + ours
                          + [set_dir, out])
        return f"cd {q(work)} && {line}"

    def floor(threads):
        return shlex.join(on(threads) + [ctx["floor"], form, size, str(threads), out]) + " " + glob

    def pil(threads, draft=False):
        line = shlex.join(on(threads) + [ctx["python"], ctx["helper"], "pillow", case,
                                         str(threads), "draft" if draft else "full", out])
        return f"{line} {glob}"

    # Shrink-on-load: ours and what the peers offer for it, where the JPEG is shrunk.
    shrinking = []
    if form == "jpeg":
        width, height = ctx["sizes"][photos[0]]
        new_width, new_height = target_size(case, width, height)
        per_file_thumb = write_lines(f"{commands}/{case}-vipsthumbnail.sh", [
            shlex.join(["vipsthumbnail", p, "--size", f"{new_width}x{new_height}!", "-o",
                        t + "[Q=70,strip]"]) for p, t in zip(photos, targets)])
        shrinking = [
            (f"bildorax-batch --fast-shrink --jobs {cores}", batch(cores, ["--fast-shrink"])),
            ("ImageMagick mogrify -define jpeg:size", shlex.join(
                ["mogrify", "-path", out, "-format", ext[1:], "-define",
                 f"jpeg:size={new_width}x{new_height}"]
                + magick_options(case, False, f"{new_width}x{new_height}")) + " " + glob),
            (f"vipsthumbnail per file, {cores} at once",
             f"xargs -d '\\n' -n 1 -P {cores} sh -c <{per_file_thumb}"),
            (f"Pillow draft, {cores} threads", pil(cores, draft=True)),
        ]

    return [
        (f"bildorax-batch --jobs {cores}", batch(cores)),
        ("bildorax-batch --jobs 1", batch(1)),
        (f"floor, {cores} threads", floor(cores)),
        ("floor, 1 thread", floor(1)),
        ("ImageMagick mogrify (batch)", shlex.join(
            ["mogrify", "-path", out, "-format", ext[1:]] + im) + " " + glob),
        ("ImageMagick convert per file", f"sh {per_file_im}"),
        ("GraphicsMagick gm batch", f"gm batch -stop-on-error on {gm_batch}"),
        ("libvips vips per file", f"sh {per_file_vips}"),
        (f"libvips vips per file, {cores} at once",
         f"xargs -d '\\n' -n 1 -P {cores} sh -c <{per_file_vips}"),
        ("Pillow, 1 thread", pil(1)),
        (f"Pillow, {cores} threads", pil(cores)),
    ] + shrinking


# --- checking what each contestant wrote ----------------------------------------------------------


def reference_jpeg(work):
    """A small picture through cjpeg -quality 70: the frame, sampling and tables libjpeg writes
    for JPEG level 7 with its defaults."""
    ppm, jpeg = os.path.join(work, "reference.ppm"), os.path.join(work, "reference.jpg")
    with open(ppm, "wb") as f:
        f.write(b"P6\n16 16\n255\n" + bytes(range(256)) * 3)
    subprocess.run(["cjpeg", "-quality", "70", "-outfile", jpeg, ppm], check=True)
    with open(jpeg, "rb") as f:
        return jpeg_tables(f.read())


def mean_difference(ours, theirs):
    from PIL import Image, ImageChops, ImageStat

    with Image.open(ours) as a, Image.open(theirs) as b:
        a, b = a.convert("RGB"), b.convert("RGB")
        if a.size != b.size:
            return None
        return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3


def check(case, ctx, out, ours):
    """Every output file: count, size and the format's settings. On the first round of the set,
    which holds each photo once, also the PNG rows and zlib stream, and the mean difference of
    the pixels to bildorax-batch's file (0 to 255)."""
    form = CASES[case][0]
    problems, lighter, notes, differences, ratios = set(), set(), set(), [], []
    expected = {stem_of(p): target_size(case, *ctx["sizes"][p]) for p in ctx["photos"]}
    written = os.listdir(out)
    for name in written:
        stem = stem_of(name)
        if stem not in expected or not name.endswith(EXTENSIONS[form]):
            problems.add(f"unexpected file {name}")
            continue
        first_round = stem.startswith("01-")
        with open(os.path.join(out, name), "rb") as f:
            data = f.read()
        try:
            if form == "jpeg":
                facts = jpeg_facts(data, ctx["reference"])
            elif form == "png":
                facts = png_facts(data, first_round)
            else:
                facts = bmp_facts(data)
        except (ValueError, struct.error, zlib.error, IndexError) as error:
            problems.add(f"{name}: {error}")
            continue
        if (facts["width"], facts["height"]) != expected[stem]:
            problems.add(f"{facts['width']}x{facts['height']} instead of "
                         f"{expected[stem][0]}x{expected[stem][1]}")
        problems.update(facts["problems"])
        lighter.update(facts["lighter"])
        notes.update(facts.get("chunks", []))
        if "versus_zlib" in facts:
            ratios.append(facts["versus_zlib"])
        if first_round and ours is not None:
            difference = mean_difference(os.path.join(ours, name), os.path.join(out, name))
            if difference is not None:
                differences.append(difference)
    if len(written) != len(expected):
        problems.add(f"{len(written)} of {len(expected)} files written")
    return {"problems": sorted(problems), "lighter": sorted(lighter), "notes": sorted(notes),
            "difference": max(differences) if differences else None,
            "versus_zlib": (min(ratios), max(ratios)) if ratios else None}


def same_files(a, b):
    names = sorted(os.listdir(a))
    return names == sorted(os.listdir(b)) and all(
        filecmp.cmp(os.path.join(a, n), os.path.join(b, n), shallow=False) for n in names)


def same_pixels(a, b):
    from PIL import Image

    def pixels(path):
        with Image.open(path) as image:
            return image.size, image.convert("RGB").tobytes()

    names = sorted(os.listdir(a))
    return names == sorted(os.listdir(b)) and all(
        pixels(os.path.join(a, n)) == pixels(os.path.join(b, n)) for n in names)


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)


def check_case(case, ctx):
    """Runs every contestant once and checks its files; bildorax-batch on all cores goes first
    and its files are the reference of the pixel comparison and of the byte comparisons."""
    ours = os.path.join(ctx["work"], f"{case}-ours")
    verdicts = {}
    log = open(os.path.join(ctx["work"], "check.log"), "a")
    for number, (name, command) in enumerate(contestants(case, ctx)):
        fresh(ctx["out"])
        status = subprocess.run(command, shell=True, stdout=log, stderr=log).returncode
        verdict = check(case, ctx, ctx["out"], ours if number else None)
        if status != 0:
            verdict["problems"].append(f"exit status {status}")
        if number == 0:
            shutil.rmtree(ours, ignore_errors=True)
            shutil.copytree(ctx["out"], ours)
            verdict["difference"] = 0.0
        elif name.startswith("floor") and CASES[case][0] == "png":
            # The floor compresses with zlib, bildorax-batch with libdeflate.
            verdict["same_pixels"] = same_pixels(ours, ctx["out"])
        elif name.startswith(("bildorax", "floor")) and "fast-shrink" not in name:
            verdict["identical"] = same_files(ours, ctx["out"])
        verdicts[name] = verdict
    return verdicts


# --- timing ---------------------------------------------------------------------------------------


def time_rounds(json_path, runs, named_commands, out):
    """Wall and processor time (user + system of the whole process tree) of every command, in
    rounds: one run of each command per round, so that load from elsewhere falls on all of them
    alike instead of on whoever was running. Medians over the rounds."""
    times = {name: {"wall": [], "cpu": []} for name, _ in named_commands}
    for _ in range(runs):
        for name, command in named_commands:
            fresh(out)
            before = os.times()
            start = time.perf_counter()
            subprocess.run(command, shell=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            wall = time.perf_counter() - start
            after = os.times()
            times[name]["wall"].append(wall)
            times[name]["cpu"].append(after.children_user + after.children_system
                                      - before.children_user - before.children_system)
    results = {name: {"median": statistics.median(t["wall"]), "cpu": statistics.median(t["cpu"]),
                      "walls": t["wall"]} for name, t in times.items()}
    with open(json_path, "w") as f:
        json.dump(results, f, indent=1)
    return results


def hyperfine(json_path, named_commands):
    """For the short runs of the start-up: many runs, no shell in between."""
    command = ["hyperfine", "--style", "none", "-N", "--warmup", "10", "--runs", "100",
               "--export-json", json_path]
    for name, line in named_commands:
        command += ["-n", name, line]
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    with open(json_path) as f:
        return {r["command"]: r for r in json.load(f)["results"]}


def max_rss(command):
    """Peak resident memory in KiB, as /usr/bin/time -v reports it."""
    result = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    return int(result.stderr.strip().splitlines()[-1])


def measure_memory(ctx):
    """bildorax-batch --jobs 1 on one photo at a time, each case, and the floor on case a. Net is
    the peak minus the peak of the same program converting nothing."""
    work = ctx["work"]
    empty, one, out = (os.path.join(work, "memory", n) for n in ("empty", "one", "out"))
    fresh(empty)
    baseline = max_rss([ctx["batch"], "--quiet", empty, out])
    floor_baseline = max_rss([ctx["floor"]])  # its usage message: the program and its libraries
    rows = []
    for photo in (p for p in ctx["photos"] if os.path.basename(p).startswith("01-")):
        fresh(one)
        shutil.copy(photo, one)
        width, height = ctx["sizes"][photo]
        with open(photo, "rb") as f:
            progressive = jpeg_tables(f.read())["frame"] == "progressive"
        row = {"photo": os.path.basename(photo)[3:], "progressive": progressive, "net": {},
               "budget": {}}
        for case, (form, size, _) in CASES.items():
            fresh(out)
            options = ["--percent", size[:-1]] if size.endswith("%") else ["--size", size]
            peak = max_rss([ctx["batch"], "--quiet", "--jobs", "1", "--format", form] + options
                           + [one, out])
            row["net"][case] = (peak - baseline) / 1024
            new_width, new_height = target_size(case, width, height)
            row["budget"][case] = 1.2 * 3 * (width * height + new_width * new_height) / 2**20
        fresh(out)
        floor = max_rss([ctx["floor"], "jpeg", "50%", "1", out, photo])
        row["floor"] = (floor - floor_baseline) / 1024
        rows.append(row)
    return {"baseline": baseline / 1024, "rows": rows}


def shrink_quality(ctx):
    """PSNR (dB) of --fast-shrink's pixels against the exact path's, each photo once, at 50 % and
    at 640 × 480; both are written as BMP, which keeps the pixels as they are."""
    from PIL import Image, ImageChops, ImageStat

    work = os.path.join(ctx["work"], "quality")
    photos = os.path.join(work, "photos")
    fresh(photos)
    for photo in (p for p in ctx["photos"] if os.path.basename(p).startswith("01-")):
        shutil.copy(photo, photos)
    psnr = {}
    for size in ("50%", "640x480"):
        options = ["--percent", size[:-1]] if size.endswith("%") else ["--size", size]
        outs = []
        for extra in ([], ["--fast-shrink"]):
            outs.append(os.path.join(work, size + "".join(extra)))
            fresh(outs[-1])
            subprocess.run([ctx["batch"], "--quiet", "--naming", "keep", "--format", "bmp"]
                           + options + extra + [photos, outs[-1]], check=True)
        for name in sorted(os.listdir(outs[0])):
            with Image.open(os.path.join(outs[0], name)) as a, \
                    Image.open(os.path.join(outs[1], name)) as b:
                squares = ImageStat.Stat(ImageChops.difference(a, b)).sum2
                count = 3 * a.size[0] * a.size[1]
            error = sum(squares) / count
            photo = stem_of(name)[3:]
            psnr.setdefault(photo, {})[size] = 10 * math.log10(255**2 / error) if error else None
    return psnr


# --- the report -----------------------------------------------------------------------------------


def machine():
    model = "unknown processor"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    memory = os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES") / 2**30
    cpus = sorted(os.sched_getaffinity(0))
    pinned = f" (pinned to CPUs {','.join(map(str, cpus))} of {os.cpu_count()})" \
        if len(cpus) < os.cpu_count() else ""
    return (f"{model}, {len(cpus)} cores{pinned}, {memory:.0f} GiB, "
            f"Linux {platform.release()}")


def verdict_text(verdict):
    if verdict["problems"]:
        text = "**no**: " + "; ".join(verdict["problems"])
    elif verdict["lighter"]:
        text = "yes, lighter: " + "; ".join(verdict["lighter"])
    else:
        text = "yes"
    if verdict.get("versus_zlib"):
        low, high = verdict["versus_zlib"]
        text += f", image data {low:.3f} to {high:.3f} × zlib level 9's"
    if "identical" in verdict:
        same = verdict["identical"]
        text += ", files identical to bildorax-batch's" if same else ", **files differ**"
    if "same_pixels" in verdict:
        same = verdict["same_pixels"]
        text += ", pixels identical to bildorax-batch's" if same else ", **pixels differ**"
    if verdict["notes"]:
        notes = [n for n in verdict["notes"] if not n.endswith("-byte")]
        headers = [n for n in verdict["notes"] if n.endswith("-byte")]
        if headers:
            notes.append("BMP info headers of " + "/".join(h[:-5] for h in headers) + " bytes")
        text += " (also writes " + ", ".join(notes) + ")"
    return text


def best(timings, verdicts, prefix, settings_only=False, exact_only=False):
    """The fastest configuration whose name starts with `prefix`, or None; with settings_only,
    only among those that did the asked work, with exact_only, only among those that decode at
    full size."""
    rows = [(r["median"], n) for n, r in timings.items() if n.startswith(prefix)
            and not (settings_only and verdicts[n]["problems"])
            and not (exact_only and (n.startswith(SHRINKING) or "draft" in n))]
    return min(rows) if rows else None


SHRINKING = ("ImageMagick mogrify -define", "vipsthumbnail", "Pillow draft")


def targets_of(case, timings, verdicts, cores):
    ours = timings[f"bildorax-batch --jobs {cores}"]["median"]
    floor = timings[f"floor, {cores} threads"]["median"]
    rows = []

    def add(what, value, goal, met):
        rows.append((what, value, goal, "met" if met else "**not met**"))

    if "bildorax-batch --jobs 1" in verdicts:
        identical = verdicts["bildorax-batch --jobs 1"].get("identical", False)
        add(f"{case}: --jobs 1 and --jobs {cores} write the same bytes",
            "yes" if identical else "no", "yes", identical)
    # The floor compresses PNG with zlib; our writer's libdeflate is to beat it clearly.
    limit = {"a": 1.02, "b": 0.65, "c": 1.02, "d": 1.02}[case]
    add(f"{case}: bildorax-batch / floor, all cores", f"{ours / floor:.2f}", f"≤ {limit}",
        ours <= limit * floor)
    exact = [found for found in (best(timings, verdicts, prefix, settings_only=True,
                                      exact_only=True)
                                 for prefix in ("ImageMagick", "GraphicsMagick", "libvips",
                                                "Pillow")) if found]
    if exact:
        seconds, name = min(exact)
        limit = 0.85 if case in "cd" else 0.90
        add(f"{case}: bildorax-batch / best exact peer ({name})", f"{ours / seconds:.2f}",
            f"≤ {limit}", ours <= limit * seconds)
    fast = timings.get(f"bildorax-batch --fast-shrink --jobs {cores}")
    if fast is not None:
        limit = {"a": 0.70, "d": 0.40}[case]
        add(f"{case}: --fast-shrink / exact path, all cores", f"{fast['median'] / ours:.2f}",
            f"≤ {limit}", fast["median"] <= limit * ours)
        for prefix in ("ImageMagick mogrify -define", "vipsthumbnail", "Pillow draft"):
            found = best(timings, verdicts, prefix)
            if found:
                seconds, name = found
                add(f"{case}: {name} / --fast-shrink", f"{seconds / fast['median']:.2f}", "> 1",
                    seconds > fast["median"])
    if case == "b":
        ratios = verdicts[f"bildorax-batch --jobs {cores}"].get("versus_zlib")
        if ratios:
            add("b: largest image data / zlib level 9's", f"{ratios[1]:.3f}", "≤ 1",
                ratios[1] <= 1)
    if case in "ad":
        peers = (("ImageMagick", 3, "ImageMagick's best"), ("libvips", 2, "libvips' best"),
                 ("Pillow", 1, "Pillow's best"))
        for prefix, factor, label in peers:
            found = best(timings, verdicts, prefix, exact_only=True)
            if found is None:
                continue
            seconds, name = found
            goal = f"≥ {factor}" if factor > 1 else "> 1"
            add(f"{case}: {label} ({name}) / bildorax-batch", f"{seconds / ours:.2f}", goal,
                seconds >= factor * ours if factor > 1 else seconds > ours)
    if case == "b":
        for prefix in ("ImageMagick", "GraphicsMagick", "libvips", "Pillow"):
            found = best(timings, verdicts, prefix, settings_only=True)
            if found is None:
                rows.append((f"b: {prefix}", "does not write these PNG settings", "", "—"))
                continue
            seconds, name = found
            add(f"b: {name} / bildorax-batch", f"{seconds / ours:.2f}", "> 1", seconds > ours)
    return rows


def report(ctx, results):
    meta = ctx["meta"]
    cores = ctx["cores"]
    lines = [
        f"{meta['date']}; {machine()}. {meta['count']} photos, {meta['megapixels']:.0f} MP "
        f"(the {meta['distinct']} JPEG photos in `{meta['photo_dir']}`, {meta['rounds']} × "
        f"each); timing rounds: {ctx['runs']}. Load average (1 min) "
        f"{meta['load_before']:.1f} before, {os.getloadavg()[0]:.1f} after, on {cores} cores. "
        "Seconds for the whole set, medians; ×: the program's time over bildorax-batch's on all "
        "cores; Δ: mean difference of the pixels to bildorax-batch's file (0–255), worst photo.",
        "",
    ]
    goals = []
    for case in ctx["cases"]:
        label = CASES[case][2]
        timings, verdicts = results[case]
        ours = timings[f"bildorax-batch --jobs {cores}"]["median"]
        lines += [f"**{label}**", "",
                  "| program | wall | CPU | × | Δ | same work |", "|---|---:|---:|---:|---:|---|"]
        for name, result in timings.items():
            verdict = verdicts[name]
            delta = "" if verdict["difference"] is None else f"{verdict['difference']:.2f}"
            lines.append(f"| {name} | {result['median']:.2f} | {result['cpu']:.2f} "
                         f"| {result['median'] / ours:.2f} | {delta} | {verdict_text(verdict)} |")
        lines.append("")
        goals += targets_of(case, timings, verdicts, cores)

    if "memory" not in results:
        lines += ["", "**Targets**", "", "| target | measured | goal | |", "|---|---:|---|---|"]
        lines += [f"| {what} | {value} | {goal} | {met} |" for what, value, goal, met in goals]
        return "\n".join(line if line.startswith("|") else wrap(line) for line in lines)
    memory = results["memory"]
    lines += ["**Peak memory of `bildorax-batch --jobs 1`, one photo per run** (MiB; net: the peak "
              f"minus the {memory['baseline']:.1f} MiB of the program converting nothing; budget: "
              "decoded + resized picture + 20 %)", "",
              "| photo | budget a, b, c / d | net a | net b | net c | net d | floor, net a |",
              "|---|---:|---:|---:|---:|---:|---:|"]
    for row in memory["rows"]:
        net = "".join(f"| {row['net'][c]:.1f} " for c in CASES)
        name = row["photo"] + (" (progressive)" if row["progressive"] else "")
        lines.append(f"| {name} | {row['budget']['a']:.1f} / {row['budget']['d']:.1f} {net}"
                     f"| {row['floor']:.1f} |")
        worst = max(row["net"][c] - row["budget"][c] for c in CASES)
        goals.append((f"memory: {name}, net − budget (worst case)", f"{worst:+.1f} MiB", "≤ 0",
                      "met" if worst <= 0 else "**not met**"))
    lines.append("")

    quality = results["quality"]
    lines += ["**`--fast-shrink` against the exact path**: PSNR of the pixels (dB, both written "
              "as BMP)", "", "| photo | 50 % × 50 % | 640 × 480 |", "|---|---:|---:|"]
    for photo, figures in quality.items():
        lines.append(f"| {photo} | " + " | ".join(
            "identical" if figures[s] is None else f"{figures[s]:.1f}" for s in ("50%", "640x480"))
            + " |")
    lines.append("")
    lowest = min(v for figures in quality.values() for v in figures.values() if v is not None)
    goals.append(("--fast-shrink: lowest PSNR against the exact path", f"{lowest:.1f} dB",
                  "≥ 38 dB", "met" if lowest >= 38 else "**not met**"))

    start = results["startup"]
    slowest = max(r["median"] for r in start.values())
    lines.append("**Start-up of bildorax-batch** (hyperfine, no shell, medians): " + "; ".join(
        f"`{name}` {r['median'] * 1000:.1f} ms" for name, r in start.items()) + ".\n")
    goals.append(("start-up of bildorax-batch", f"{slowest * 1000:.1f} ms", "< 20 ms",
                  "met" if slowest < 0.020 else "**not met**"))
    engine = results["engine"]
    window = engine["bildorax-run-bench (the window's run)"]["median"]
    command_line = engine[f"bildorax-batch --jobs {cores}"]["median"]
    lines.append("**The window's run through the engine API next to the command line** (case a, "
                 "one job per core, medians): " + "; ".join(
                     f"{name} {r['median']:.2f} s" for name, r in engine.items()) + ".")
    goals.append(("window's run / bildorax-batch, case a", f"{window / command_line:.2f}",
                  "≈ 1 (≤ 1.05)", "met" if window <= 1.05 * command_line else "**not met**"))
    lines += ["", "**Targets**", "", "| target | measured | goal | |", "|---|---:|---|---|"]
    lines += [f"| {what} | {value} | {goal} | {met} |" for what, value, goal, met in goals]
    return "\n".join(line if line.startswith("|") else wrap(line) for line in lines)


def chart(ctx, results, path):
    """Throughput (megapixels of the set per second of wall time) of every contestant in every
    case that ran, one panel per case."""
    megapixels = ctx["meta"]["megapixels"]
    bar_panels([(CASES[case][2], [(name, megapixels / timing["median"])
                                  for name, timing in results[case][0].items()])
                for case in ctx["cases"]],
               "megapixels per second (wall time, median; higher is faster)", path)


def wrap(paragraph):
    return textwrap.fill(paragraph, 100, break_long_words=False, break_on_hyphens=False)


# --- the run --------------------------------------------------------------------------------------


def make_set(photo_dir, set_dir, megapixels):
    """Copies of the folder's JPEG photos, round after round (01-name.jpg, 02-name.jpg, ...), until
    the set holds `megapixels` million pixels: a batch of a realistic length, in which a program's
    start and its first image weigh as much as in real use."""
    photos = sorted(os.path.join(photo_dir, n) for n in os.listdir(photo_dir)
                    if n.lower().endswith((".jpg", ".jpeg")))
    if not photos:
        sys.exit(f"no JPEG photos in {photo_dir}")
    pixels = sum(w * h for w, h in map(jpeg_size, photos))
    rounds = max(1, -(-int(megapixels * 1e6) // pixels))
    fresh(set_dir)
    for number in range(1, rounds + 1):
        for photo in photos:
            shutil.copyfile(photo, os.path.join(set_dir, f"{number:02d}-{stem_of(photo)}.jpg"))
    return {"distinct": len(photos), "rounds": rounds, "megapixels": rounds * pixels / 1e6}


def run(photo_dir, work, build, runs, megapixels):
    load_before = os.getloadavg()[0]
    fresh(work)
    set_dir = os.path.join(work, "set")
    meta = make_set(photo_dir, set_dir, megapixels)
    photos = sorted(os.path.join(set_dir, n) for n in os.listdir(set_dir))
    repository = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    meta.update(count=len(photos), photo_dir=os.path.relpath(photo_dir, repository),
                load_before=load_before, date=time.strftime("%Y-%m-%d %H:%M"))
    ctx = {
        "work": work, "set": set_dir, "out": os.path.join(work, "out"), "runs": runs,
        "cores": len(os.sched_getaffinity(0)), "photos": photos, "meta": meta,
        "sizes": {p: jpeg_size(p) for p in photos},
        "batch": os.path.join(build, "src/app/bildorax-batch"),
        "floor": os.path.join(build, "bench/bildorax-floor-bench"),
        "run_bench": os.path.join(build, "bench/bildorax-run-bench"),
        "python": sys.executable, "helper": os.path.abspath(__file__),
        "reference": reference_jpeg(work),
    }
    ctx["cases"] = os.environ.get("BENCH_CASES") or "".join(CASES)
    results = {}
    for case in ctx["cases"]:
        print(f"case {case}: checking, then timing", file=sys.stderr)
        verdicts = check_case(case, ctx)
        timings = time_rounds(os.path.join(work, f"{case}.json"), runs, contestants(case, ctx),
                              ctx["out"])
        results[case] = (timings, verdicts)
    chart(ctx, results, os.path.join(work, "batch.png"))
    if ctx["cases"] != "".join(CASES):
        print(report(ctx, results))
        return
    print("memory, shrink quality, start-up, engine", file=sys.stderr)
    results["memory"] = measure_memory(ctx)
    results["quality"] = shrink_quality(ctx)
    empty = os.path.join(work, "memory", "empty")
    results["startup"] = hyperfine(os.path.join(work, "startup.json"), [
        ("bildorax-batch --help", f"{ctx['batch']} --help"),
        ("bildorax-batch on an empty folder", f"{ctx['batch']} --quiet {empty} {empty}")])
    window = ("bildorax-run-bench (the window's run)", f"cd {shlex.quote(work)} && " + shlex.join(
        [ctx["run_bench"], "jpeg", "50%", "7", set_dir, ctx["out"]]))
    results["engine"] = time_rounds(os.path.join(work, "engine.json"), 3 * runs,
                                    [window, contestants("a", ctx)[0]], ctx["out"])
    fresh(ctx["out"])
    subprocess.run(window[1], shell=True, check=True, stdout=subprocess.DEVNULL)
    if not same_files(os.path.join(work, "a-ours"), ctx["out"]):
        sys.exit("the window's run wrote other files than bildorax-batch")
    print(report(ctx, results))


def main(argv):
    command = argv[1] if len(argv) > 1 else ""
    if command == "run" and len(argv) == 7:
        run(argv[2], argv[3], argv[4], int(argv[5]), float(argv[6]))
    elif command == "pillow" and len(argv) > 6:
        pillow(argv[2], int(argv[3]), argv[4] == "draft", argv[5], argv[6:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
