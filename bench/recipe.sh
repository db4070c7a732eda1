#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The web recipe (long edge 2560, 1280 and 640, each as WebP and progressive JPEG) in one pass,
# against the six separate runs of bildorax-batch it stands for, and against libvips doing the
# same (one vipsthumbnail per size and format), on the sources people have: JPEG photos, phone
# HEIC photos and camera RAW files. Prints the Markdown of bench/README.md.
#
#   bench/recipe.sh [PHOTO_FOLDER] [RUNS]
#
# The folder's JPEG photos (default ../shared/corpus/photos) as they are, as HEIC made by
# heif-enc at its default quality (HEVC, 4:2:0, 8 bits, as phones write them), and as camera
# DNG files made by tests/data/raw/make-dng-fixtures (the photo as a 14-bit RGGB sensor sees
# it, uncompressed, without a preview, so that every read demosaics). libvips reads no camera
# RAW. --jobs 1 on the two processors 4 and 5, RUNS runs each (default 3); processor time
# (user + system), medians.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
photos=$(cd "${1:-$root/../shared/corpus/photos}" && pwd)
runs=${2:-3}
build="$root/build-bench"
cores=4,5

source "$root/bench/build-bench.sh"
bench_batch_in_temp
recipe="$root/data/recipes/web.toml"

# The sources, one folder a kind.
mkdir -p "$work"/{jpeg,heic,raw}
for photo in "$photos"/*.jpg; do
  name=$(basename "$photo" .jpg)
  cp "$photo" "$work/jpeg/"
  heif-enc -o "$work/heic/$name.heic" "$photo" > /dev/null
done
/usr/bin/python3 - "$root" "$work" "$photos"/*.jpg <<'EOF'
import pathlib, runpy, sys
import numpy
from PIL import Image
root, work = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
write = runpy.run_path(str(root / "tests/data/raw/make-dng-fixtures"))["write"]
for photo in sys.argv[3:]:
    with Image.open(photo) as image:
        scene = numpy.asarray(image.convert("RGB"), numpy.float64) / 255
    write(work / "raw" / (pathlib.Path(photo).stem + ".dng"), scene, "rggb", 14, 1, False)
EOF
count=$(find "$work/jpeg" -name '*.jpg' | wc -l)

# Median processor seconds of RUNS runs of the commands "$1" (one per line of a script).
cpu_seconds() {
  for run in $(seq "$runs"); do
    rm -rf "$work/out" && mkdir -p "$work/out"/{2560,1280,640}
    /usr/bin/time -f '%U %S' -o "$work/time" taskset -c "$cores" bash -c "$1"
    awk '{ printf "%.3f\n", $1 + $2 }' "$work/time"
  done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

echo "$(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) cores, pinned to $cores;" \
  "load average $(cut -d' ' -f1 /proc/loadavg) before."
echo "$count photos of each kind into 3 sizes x 2 formats, --jobs 1; medians of $runs runs."
echo
echo "| source | one pass (--recipe web) | six runs of bildorax-batch | six runs of vipsthumbnail" \
  "| one pass ÷ six runs | read, (six runs − one pass) / 5 | the outputs' own work |"
echo "|---|---:|---:|---:|---:|---:|---:|"
for kind in jpeg heic raw; do
  source="$work/$kind"
  extension=$(ls "$source" | head -1 | sed 's/.*\.//')
  one_pass="'$batch' --quiet --jobs 1 --recipe '$recipe' '$source' '$work/out'"
  separate=""
  vips=""
  for size in 2560 1280 640; do
    for format in webp jpeg; do
      extra=$([ "$format" = jpeg ] && echo --progressive || true)
      separate+="'$batch' --quiet --jobs 1 --naming keep --shrink-only --long-edge $size"
      separate+=" --format $format $extra '$source' '$work/out/$size'"$'\n'
    done
    vips+="cd '$source' && vipsthumbnail --size '${size}x${size}>'"
    vips+=" -o '$work/out/$size/%s.webp[Q=70,strip]' *.$extension 2>/dev/null"$'\n'
    vips+="cd '$source' && vipsthumbnail --size '${size}x${size}>'"
    vips+=" -o '$work/out/$size/%s.jpg[Q=70,strip,interlace]' *.$extension 2>/dev/null"$'\n'
  done
  pass=$(cpu_seconds "$one_pass")
  six=$(cpu_seconds "$separate")
  peer="–"
  [ "$kind" != raw ] && peer=$(cpu_seconds "$vips")
  awk -v kind="$kind" -v p="$pass" -v s="$six" -v v="$peer" 'BEGIN {
    read = (s - p) / 5
    printf "| %s | %.2f | %.2f | %s | %.2f | %.2f | %.2f |\n", kind, p, s,
      v == "–" ? v : sprintf("%.2f", v), p / s, read, p - read
  }'
done
echo
echo "Load average $(cut -d' ' -f1 /proc/loadavg) after."
