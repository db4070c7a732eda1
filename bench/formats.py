# SPDX-License-Identifier: GPL-3.0-or-later
"""The body of bench/formats.sh: bildorax-batch on today's formats next to ImageMagick, libvips
and the libraries' own tools, each doing the same work on the same photos. Prints the Markdown
table of bench/README.md.

    formats.py PHOTO_DIR WORK_DIR BATCH COUNT RUNS

COUNT photos of PHOTO_DIR (JPEG) are used; each contestant converts all of them RUNS times, one
process per photo for the tools that take one file, one bildorax-batch run with --jobs 1 for
ours. The figure is the median over the runs of the processor time (user + system of the
process and its children) per photo, with the wall time beside it.
"""

import os
import resource
import shutil
import statistics
import subprocess
import sys
import time


def cpu_of_children():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(commands):
    """Processor and wall seconds of running the commands one after the other."""
    cpu, wall = cpu_of_children(), time.monotonic()
    for command in commands:
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cpu_of_children() - cpu, time.monotonic() - wall


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def per_file(sources, out, extension, command):
    return [command(source, os.path.join(out, stem(source) + extension)) for source in sources]


def stem(path):
    return os.path.splitext(os.path.basename(path))[0]


def cases(batch, work, jpegs, heics):
    """Each case: its title, then (contestant, settings, function of the output folder giving the
    commands) in the table's order."""
    def ours(source_dir, *options):
        return lambda out: [[batch, "--quiet", "--jobs", "1", "--naming", "keep", *options,
                             source_dir, out]]

    heic_dir, jpeg_dir = os.path.dirname(heics[0]), os.path.dirname(jpegs[0])
    return [
        ("HEIC → JPEG, quality 70", [
            ("bildorax-batch", "--type heif --format jpeg --level 7",
             ours(heic_dir, "--type", "heif", "--format", "jpeg", "--level", "7")),
            ("heif-convert (libheif)", "-q 70",
             lambda out: per_file(heics, out, ".jpg", lambda s, t: ["heif-convert", "--quiet",
                                                                    "-q", "70", s, t])),
            ("ImageMagick convert", "-quality 70",
             lambda out: per_file(heics, out, ".jpg", lambda s, t: ["convert", s, "-quality",
                                                                    "70", t])),
            ("vips copy", "Q=70",
             lambda out: per_file(heics, out, ".jpg", lambda s, t: ["vips", "copy", s,
                                                                    t + "[Q=70]"])),
        ]),
        ("JPEG → WebP, quality 70, method 2", [
            ("bildorax-batch", "--format webp --level 7",
             ours(jpeg_dir, "--format", "webp", "--level", "7")),
            ("cwebp (libwebp)", "-q 70 -m 2",
             lambda out: per_file(jpegs, out, ".webp", lambda s, t: ["cwebp", "-quiet", "-q",
                                                                     "70", "-m", "2", s, "-o",
                                                                     t])),
            ("ImageMagick convert", "-quality 70 -define webp:method=2",
             lambda out: per_file(jpegs, out, ".webp", lambda s, t: [
                 "convert", s, "-quality", "70", "-define", "webp:method=2", t])),
            ("vips copy", "Q=70,effort=2",
             lambda out: per_file(jpegs, out, ".webp", lambda s, t: ["vips", "copy", s,
                                                                     t + "[Q=70,effort=2]"])),
        ]),
        ("JPEG → AVIF, quality 70, aom speed 8, 4:2:0, one thread", [
            ("bildorax-batch", "--format avif --level 7",
             ours(jpeg_dir, "--format", "avif", "--level", "7")),
            ("heif-enc (libheif)", "-q 70 -p speed=8 -p threads=1 -p chroma=420",
             lambda out: per_file(jpegs, out, ".avif", lambda s, t: [
                 "heif-enc", "-A", "-q", "70", "-p", "speed=8", "-p", "threads=1", "-p",
                 "chroma=420", "-o", t, s])),
            ("avifenc (libavif)", "-s 8 -j 1 -y 420, cq-level 19 (libheif's quality 70)",
             lambda out: per_file(jpegs, out, ".avif", lambda s, t: [
                 "avifenc", "-s", "8", "-j", "1", "-y", "420", "--min", "0", "--max", "63",
                 "-a", "end-usage=q", "-a", "cq-level=19", s, t])),
            ("ImageMagick convert", "-quality 70 (its own speed and threads)",
             lambda out: per_file(jpegs, out, ".avif", lambda s, t: ["convert", s, "-quality",
                                                                     "70", t])),
            ("vips copy", "Q=70,effort=1 (speed 8; its own threads)",
             lambda out: per_file(jpegs, out, ".avif", lambda s, t: ["vips", "copy", s,
                                                                     t + "[Q=70,effort=1]"])),
        ]),
    ]


def print_tables(tables, work, count, runs):
    """One Markdown table per case: each contestant's median over the runs, per file of the
    `count` each run converts. Gives the tables' figures: (title, [(contestant, CPU ms, wall ms,
    MB), ...]) per case."""
    figures = []
    for title, contestants in tables:
        print(f"| {title} | settings | CPU ms | wall ms | MB |\n|---|---|---:|---:|---:|")
        figures.append((title, []))
        for name, settings, commands in contestants:
            samples = []
            for _ in range(runs):
                out = fresh(os.path.join(work, "out"))
                samples.append(timed(commands(out)))
            made = [os.path.join(out, name) for name in os.listdir(out)]
            if len(made) != count:
                sys.exit(f"{name}: {len(made)} files for {count} inputs")
            size = sum(os.path.getsize(path) for path in made) / len(made) / 1e6
            cpu = statistics.median(s[0] for s in samples) * 1000 / count
            wall = statistics.median(s[1] for s in samples) * 1000 / count
            print(f"| {name} | `{settings}` | {cpu:.0f} | {wall:.0f} | {size:.2f} |")
            figures[-1][1].append((name, cpu, wall, size))
        print()
    return figures


def main(photo_dir, work, batch, count, runs):
    photos = sorted(os.path.join(photo_dir, name) for name in os.listdir(photo_dir)
                    if name.lower().endswith(".jpg"))[:count]
    jpeg_dir, heic_dir = fresh(os.path.join(work, "jpeg")), fresh(os.path.join(work, "heic"))
    jpegs, heics = [], []
    for photo in photos:
        jpegs.append(shutil.copy(photo, jpeg_dir))
        heics.append(os.path.join(heic_dir, stem(photo) + ".heic"))
        subprocess.run(["heif-enc", "-q", "50", "-o", heics[-1], photo], check=True,
                       stdout=subprocess.DEVNULL)
    print(f"{len(photos)} photos of {photo_dir}, {runs} runs; milliseconds per photo, "
          f"processor time (wall time); load average {os.getloadavg()[0]:.1f} on "
          f"{os.cpu_count()} cores.\n")
    print_tables(cases(batch, work, jpegs, heics), work, len(photos), runs)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]))
