#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The output steps of bildorax-batch on the photo set, whole programs on two pinned cores next
# to their peers: the Lanczos3 downscale (vips resize and vipsthumbnail with Lanczos3, Pillow's
# LANCZOS), --max-size (ImageMagick's -define jpeg:extent), --colors 256 (pngquant) and what
# --sharpen and --watermark add to the resize. Prints Markdown tables: median processor time
# (user + system of every process) and wall time of RUNS runs over all photos.
#
#   bench/output-steps.sh [PHOTO_DIR] [RUNS] [CORES]
#
# Needs the tools of `scripts/install-deps --tools` (libvips-tools, python3-pil, imagemagick,
# pngquant, time, bc).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
photos=${1:-$root/../shared/corpus/photos}
runs=${2:-3}
cores=${3:-0,1}
build="$root/build-bench"
source "$root/bench/build-bench.sh"
bench_batch_in_temp

# ImageMagick's own convert, whatever else is on PATH.
magick=/usr/bin/convert-im6.q16
# Debian's own interpreter: python3-pil installs Pillow for it.
python=/usr/bin/python3
edge=1600
limit=$((300 * 1024))
find "$photos" -maxdepth 1 -type f | sort >"$work/list"
count=$(wc -l <"$work/list")
[ "$count" -gt 0 ] || { echo "no photos in $photos" >&2; exit 1; }

# "processor wall" in milliseconds of one run of the command, pinned to the cores.
timed_once() {
  rm -rf "$work/out" && mkdir -p "$work/out"
  /usr/bin/time -f '%U %S %e' -o "$work/time" taskset -c "$cores" "$@" >/dev/null 2>&1
  awk '{ printf "%.0f %.0f\n", 1000 * ($1 + $2), 1000 * $3 }' "$work/time"
}

# "processor wall": the medians of RUNS runs.
timed() {
  for _ in $(seq "$runs"); do timed_once "$@"; done |
    sort -n | awk '{ p[NR] = $1; w[NR] = $2 } END { m = int((NR + 1) / 2); print p[m], w[m] }'
}

# The peers work through the list in two processes at once, one per core, each taking half the
# photos (`sh SCRIPT OUT_DIR PHOTO...`), so that a process starts twice per run, as ours once.
on_photos() {
  timed xargs -a "$work/list" -P 2 -n $(((count + 1) / 2)) sh "$1" "$work/out"
}

cell() {
  read -r processor wall
  echo "$processor ($wall)"
}

# The peers' commands. The vips command line resizes one file per process.
cat >"$work/vips-resize.sh" <<SCRIPT
out=\$1; shift
for f; do
  w=\$(vipsheader -f width "\$f"); h=\$(vipsheader -f height "\$f")
  [ "\$h" -gt "\$w" ] && w=\$h
  vips resize "\$f" "\$out/\$(basename "\$f").jpg[Q=70]" \$(echo "$edge / \$w" | bc -l) --kernel lanczos3
done
SCRIPT
cat >"$work/vipsthumbnail.sh" <<SCRIPT
out=\$1; shift
vipsthumbnail "\$@" -s $edge -o "\$out/%s.jpg[Q=70]"
SCRIPT
cat >"$work/pillow.sh" <<SCRIPT
$python -c '
import os, sys
from PIL import Image
for name in sys.argv[2:]:
    im = Image.open(name).convert("RGB")
    scale = $edge / max(im.size)
    im.resize((round(im.width * scale), round(im.height * scale)), Image.LANCZOS).save(
        os.path.join(sys.argv[1], os.path.basename(name) + ".jpg"), quality=70)' "\$@"
SCRIPT
cat >"$work/extent.sh" <<SCRIPT
out=\$1; shift
for f; do
  $magick "\$f" -filter Lanczos -resize ${edge}x$edge -define jpeg:extent=300KB "\$out/\$(basename "\$f").jpg"
done
SCRIPT
cat >"$work/pngquant.sh" <<SCRIPT
out=\$1; shift
for f; do OMP_NUM_THREADS=1 pngquant 256 --output "\$out/\$(basename "\$f")" "\$f"; done
SCRIPT

echo "Photos: $count of $photos; $runs runs each on cores $cores (taskset, 2 jobs); median"
echo "milliseconds of processor time over all photos (wall time); load average" \
  "$(cut -d' ' -f1 /proc/loadavg) on $(nproc) cores."
echo

# Lanczos3 to a long edge of 1600, written as JPEG quality 70 by every program.
lanczos=("$batch" -q -j 2 --format jpeg --quality 70 --long-edge $edge --filter lanczos3)
echo "| Lanczos3 downscale to $edge, JPEG q70 | ms |"
echo "|---|---:|"
echo "| bildorax-batch --filter lanczos3 | $(timed "${lanczos[@]}" "$photos" "$work/out" | cell) |"
echo "| bildorax-batch --filter lanczos3 --fast-shrink |" \
  "$(timed "${lanczos[@]}" --fast-shrink "$photos" "$work/out" | cell) |"
echo "| vips resize --kernel lanczos3 | $(on_photos "$work/vips-resize.sh" | cell) |"
echo "| vipsthumbnail (shrink-on-load, Lanczos3) | $(on_photos "$work/vipsthumbnail.sh" | cell) |"
echo "| Pillow LANCZOS | $(on_photos "$work/pillow.sh" | cell) |"
echo

# --max-size at a long edge of 1600, against ImageMagick's search for JPEG at 300 KiB.
echo "| long edge $edge | encodes per photo (each photo's) | in 90-100 % | size / limit | ms |"
echo "|---|---:|---:|---|---:|"
for case in jpeg:300 webp:300 avif:300 jxl:300 webp:150 avif:150 jxl:150; do
  format=${case%:*} kib=${case#*:}
  t=$(timed "$batch" -q -j 2 --format "$format" --long-edge $edge --max-size "${kib}K" \
    --report "$work/report.json" "$photos" "$work/out" | cell)
  "$python" - "$work/report.json" $((kib * 1024)) \
    "bildorax-batch --format $format --max-size ${kib}K" "$t" <<'PY'
import json, sys
report, limit, name, time = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
rows = [r for r in map(json.loads, open(report)) if "position" in r]
ratios = [r["output_bytes"] / limit for r in rows if r["outcome"] == "written"]
encodes = sum(r.get("encodes", 0) for r in rows) / len(rows)
band = sum(0.9 <= x <= 1.0 for x in ratios)
each = " ".join(str(r.get("encodes", 0)) for r in rows)
print(f"| {name} | {encodes:.2f} ({each}) | {band} of {len(rows)} | "
      f"{min(ratios):.3f} to {max(ratios):.3f} | {time} |")
PY
done
t=$(on_photos "$work/extent.sh" | cell)
ratios=$(for f in "$work"/out/*.jpg; do echo "$(stat -c %s "$f") / $limit" | bc -l; done |
  sort -n | awk 'NR == 1 { lo = $1 } { hi = $1; if ($1 >= 0.9 && $1 <= 1) band++ }
    END { printf "%d of %d | %.3f to %.3f", band, NR, lo, hi }')
echo "| convert -define jpeg:extent=300KB | (a bisection) | $ratios | $t |"
echo

# Palette PNGs from the same truecolour PNGs at the long edge.
mkdir -p "$work/png"
"$batch" -q -j 2 --format png --long-edge $edge --naming keep "$photos" "$work/png"
ls "$work"/png/*.png >"$work/list"
kib() { du -ck "$@" | tail -1 | cut -f1; }
echo "| 256 colours from $count PNGs at $edge | total KiB | ms |"
echo "|---|---:|---:|"
echo "| truecolour PNG (the input) | $(kib "$work"/png/*.png) | |"
t=$(timed "$batch" -q -j 2 --format png --colors 256 --naming keep "$work/png" "$work/out" | cell)
echo "| bildorax-batch --colors 256 | $(kib "$work"/out/*.png) | $t |"
t=$(on_photos "$work/pngquant.sh" | cell)
echo "| pngquant 256 | $(kib "$work"/out/*.png) | $t |"
echo

# What sharpening and a watermark add to the Lanczos3 resize, JPEG level 7.
"$python" - "$work/logo.png" <<'PY'
import sys
from PIL import Image, ImageDraw
logo = Image.new("RGBA", (400, 160), (0, 0, 0, 0))
ImageDraw.Draw(logo).ellipse((10, 10, 390, 150), fill=(255, 255, 255, 180),
                             outline=(0, 0, 0, 255), width=8)
logo.save(sys.argv[1])
PY
resize=("$batch" -q -j 2 --format jpeg --long-edge $edge --filter lanczos3)
base=$(timed "${resize[@]}" "$photos" "$work/out")
sharp=$(timed "${resize[@]}" --sharpen "$photos" "$work/out")
mark=$(timed "${resize[@]}" --watermark "$work/logo.png" "$photos" "$work/out")
added() { awk -v a="${1% *}" -v b="${2% *}" 'BEGIN { printf "%+.1f %%", 100 * (b - a) / a }'; }
echo "| on top of the Lanczos3 resize, JPEG level 7 | ms | added processor time |"
echo "|---|---:|---:|"
echo "| resize alone | $(echo "$base" | cell) | |"
echo "| --sharpen | $(echo "$sharp" | cell) | $(added "$base" "$sharp") |"
echo "| --watermark (400 x 160 PNG with alpha) | $(echo "$mark" | cell) | $(added "$base" "$mark") |"
