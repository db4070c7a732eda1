#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The memory benchmark: peak resident memory of bildorax-batch on files made to exhaust it, and
# on a photo set at several --jobs. Prints the Markdown of bench/README.md.
#
#   bench/memory.sh [PHOTO_FOLDER] [COPIES]
#
# 1. The bombs of bench/bombs.py, each alone in its folder: a progressive JPEG of a few hundred
#    bytes declaring 18900 x 18900, a Deflate TIFF of that size and one at 18000 x 18000, a
#    16 x 16 JPEG followed by 100 GB of sparse padding; then four progressive bombs at --jobs 4.
# 2. The folder's photos (default ../shared/corpus/photos), COPIES times each (default 8),
#    halved into JPEG at --jobs 1, 2, 8 and 64.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
photos=$(cd "${1:-$root/../shared/corpus/photos}" && pwd)
copies=${2:-8}
build="$root/build-bench"

source "$root/bench/build-bench.sh"
bench_batch_in_temp
python3 "$root/bench/bombs.py" "$work/bombs"

source "$root/bench/memory-rows.sh"

echo "$(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) cores; load average $(cut -d' ' -f1 /proc/loadavg) before."
echo
echo "| input | options | peak RSS MB | wall s | exit |"
echo "|---|---|---:|---:|---:|"
for bomb in progressive.jpg deflate.tif deflate-18000.tif padded.jpg; do
  mkdir -p "$work/one-$bomb"
  ln "$work/bombs/$bomb" "$work/one-$bomb/$bomb"
  echo "| $bomb | --format bmp --jobs 1 | $(measure "$batch" "$work/one-$bomb" --format bmp --jobs 1) |"
done
mkdir -p "$work/four"
for i in 1 2 3 4; do cp "$work/bombs/progressive.jpg" "$work/four/p$i.jpg"; done
echo "| 4 × progressive.jpg | --format bmp --jobs 4 | $(measure "$batch" "$work/four" --format bmp --jobs 4) |"

mkdir -p "$work/photos"
count=0
for photo in "$photos"/*.jpg; do
  for i in $(seq "$copies"); do
    cp "$photo" "$work/photos/$i-$(basename "$photo")"
    count=$((count + 1))
  done
done
for jobs in 1 2 8 64; do
  echo "| $count photos | --percent 50 --format jpeg --jobs $jobs | $(measure "$batch" "$work/photos" --percent 50 --format jpeg --jobs "$jobs") |"
done
echo
echo "Load average $(cut -d' ' -f1 /proc/loadavg) after."
