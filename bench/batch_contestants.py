# SPDX-License-Identifier: GPL-3.0-or-later
"""The contestants of bench/batch.py: each program's command lines for each job, and the Pillow
contestant that batch.py runs as a process of its own."""

import os
import shlex
import shutil

from batch_files import CASES, EXTENSIONS, jpeg_size, stem_of, target_size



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
