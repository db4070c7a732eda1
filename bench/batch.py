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
import shlex
import shutil
import statistics
import struct
import subprocess
import sys
import time
import zlib

from batch_contestants import contestants, pillow
from batch_files import (CASES, EXTENSIONS, bmp_facts, jpeg_facts, jpeg_size, jpeg_tables,
                         png_facts, stem_of, target_size)
from batch_report import chart, report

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
