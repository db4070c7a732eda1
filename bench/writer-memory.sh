#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak resident memory of the writers and of the WebP reader's copy, for bench/README.md
# "Memory": each case with the given builds of bildorax-batch (an older one first, to show
# before and after). Prints the Markdown table.
#
#   bench/writer-memory.sh BUILD/bildorax-batch [BUILD/bildorax-batch ...]
#
# Files, made in a temporary folder on the work disk: a 61 MP photo (9600 x 6400 JPEG) alone and
# eight times; a 24 MP picture (6000 x 4000 PNG) eight times; four 128 x 128 WebP files padded
# to 1 GB after their RIFF data (sparse); four WebP files carrying a 300 MB colour profile.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "$root/writer-memory-XXXXXX")
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work" "$root/tests/data/webp/libwebp-test.webp" <<'PY'
import os, sys, struct
import numpy as np
from PIL import Image
work, webp = sys.argv[1], sys.argv[2]
def picture(w, h):
    x = np.linspace(0, 255, w, dtype=np.float32)
    y = np.linspace(0, 255, h, dtype=np.float32)
    noise = np.random.default_rng(1).integers(0, 40, (h, w), dtype=np.uint8)
    return Image.fromarray(np.dstack([(np.add.outer(y * 0.3, x * 0.7) % 256).astype(np.uint8),
                                      (np.add.outer(y, x * 0.2) % 256).astype(np.uint8),
                                      noise + (x * 0.5).astype(np.uint8)]))
for folder in ("one61", "eight61", "eight24", "padded", "profiled"):
    os.makedirs(os.path.join(work, folder))
picture(9600, 6400).save(os.path.join(work, "one61", "p.jpg"), quality=92)
for i in range(8):
    os.link(os.path.join(work, "one61", "p.jpg"), os.path.join(work, "eight61", f"p{i}.jpg"))
picture(6000, 4000).save(os.path.join(work, "eight24", "p0.png"))
for i in range(1, 8):
    os.link(os.path.join(work, "eight24", "p0.png"), os.path.join(work, "eight24", f"p{i}.png"))
data = open(webp, "rb").read()
for i in range(4):
    with open(os.path.join(work, "padded", f"w{i}.webp"), "wb") as out:
        out.write(data)
        out.truncate(1 << 30)
# An extended file whose ICCP chunk holds 300 MB: its header, then zeros.
image = Image.open(webp)
for i in range(4):
    path = os.path.join(work, "profiled", f"w{i}.webp")
    image.save(path, icc_profile=bytes(128) + bytes([i]) * (300 << 20))
PY

source "$root/bench/memory-rows.sh"
BATCHES=("$@")
table_head
row "61 MP photo" one61 --format avif --jobs 1
row "61 MP photo" one61 --format png --jobs 1
row "8 × 61 MP photo" eight61 --format png --jobs 64
row "8 × 61 MP photo" eight61 --format avif --jobs 8
for jobs in 1 2 8 64; do row "8 × 24 MP" eight24 --format png --jobs "$jobs"; done
for jobs in 1 2 8 64; do row "8 × 24 MP" eight24 --format avif --jobs "$jobs"; done
row "4 × padded WebP" padded --format bmp --jobs 4
row "4 × WebP, 300 MB profile" profiled --format bmp --jobs 1
echo
echo "Load average $(cut -d' ' -f1 /proc/loadavg) after."
