#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the resampler single-threaded on a photo next to peer resizers working on the same
# decoded pixels in memory: Pillow's Image.resize with BOX (area averaging, our filter for
# shrinking) and BILINEAR (triangle, our filter for growing), and libvips' vips_resize with the
# linear kernel, called through ctypes with one worker thread. Prints a Markdown table of median
# processor and wall times.
#
#   bench/resampler.sh [PHOTO] [RUNS]
#
# Needs the tools of `scripts/install-deps --tools` (python3-pil, libvips-tools).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
photo=${1:-$root/../shared/corpus/photos/plasma-EveningGlow-2560x1600.jpg}
runs=${2:-15}
build="$root/build-bench"
bench="$build/bench/bildorax-resampler-bench"

source "$root/bench/build-bench.sh"
bench_build bildorax-resampler-bench

ours=$("$bench" "$photo" "$runs")

# Debian's own interpreter: python3-pil installs Pillow for it, not for any other python3 on PATH.
/usr/bin/python3 - "$photo" "$runs" "$ours" <<'PY'
import ctypes, os, statistics, sys, time
from PIL import Image

photo, runs, ours = sys.argv[1], int(sys.argv[2]), sys.argv[3]
rows = [line.split("\t") for line in ours.strip().split("\n")[1:]]


# Processor time of the whole process, so libvips' worker thread counts too.
def timed(action):
    processor, wall = [], []
    for _ in range(runs):
        processor_start, wall_start = time.process_time(), time.perf_counter()
        action()
        processor.append(1000 * (time.process_time() - processor_start))
        wall.append(1000 * (time.perf_counter() - wall_start))
    return f"{statistics.median(processor):.1f} ({statistics.median(wall):.1f})"


picture = Image.open(photo).convert("RGB")
picture.load()


def pillow(size, method):
    return timed(lambda: picture.resize(size, method))


os.environ["VIPS_CONCURRENCY"] = "1"
vips = ctypes.CDLL("libvips.so.42")
glib = ctypes.CDLL("libglib-2.0.so.0")
vips.vips_init.argtypes = [ctypes.c_char_p]
if vips.vips_init(b"bildorax-bench") != 0:
    sys.exit("libvips does not start")
vips.vips_concurrency_set(1)
vips.vips_cache_set_max(0)
vips.vips_image_new_from_file.restype = ctypes.c_void_p
vips.vips_image_copy_memory.restype = ctypes.c_void_p
vips.vips_image_copy_memory.argtypes = [ctypes.c_void_p]
vips.vips_image_write_to_memory.restype = ctypes.c_void_p
vips.vips_image_write_to_memory.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_size_t)]
vips.g_object_unref.argtypes = [ctypes.c_void_p]
glib.g_free.argtypes = [ctypes.c_void_p]
loaded = vips.vips_image_new_from_file(photo.encode(), None)
in_memory = vips.vips_image_copy_memory(loaded)
VIPS_KERNEL_LINEAR = 1


def vips_resize(width, height):
    source_width, source_height = picture.size

    def run():
        out = ctypes.c_void_p()
        if vips.vips_resize(ctypes.c_void_p(in_memory), ctypes.byref(out),
                            ctypes.c_double(width / source_width), b"vscale",
                            ctypes.c_double(height / source_height), b"kernel",
                            ctypes.c_int(VIPS_KERNEL_LINEAR), None) != 0:
            sys.exit("vips_resize failed")
        size = ctypes.c_size_t()
        pixels = vips.vips_image_write_to_memory(out, ctypes.byref(size))
        glib.g_free(pixels)
        vips.g_object_unref(out)

    return timed(run)


print(f"Photo: {os.path.basename(photo)}; {runs} runs each, single-threaded; median milliseconds "
      f"of processor time (wall time); load average {os.getloadavg()[0]:.1f} on "
      f"{os.cpu_count()} cores.\n")
print("| case | size | Bildorax | Pillow BOX | Pillow BILINEAR | vips_resize linear |")
print("|---|---|---:|---:|---:|---:|")
for name, source, target, processor, wall in rows:
    size = tuple(int(n) for n in target.split("x"))
    print(f"| {name} | {source} → {target} | {float(processor):.1f} ({float(wall):.1f}) | "
          f"{pillow(size, Image.BOX)} | {pillow(size, Image.BILINEAR)} | {vips_resize(*size)} |")
PY
