#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What colour profiles cost: the photo set converted as it is (no profiles) and the same photos
# with an Adobe RGB and a ProPhoto (ROMM RGB) profile embedded, which the read path converts to
# sRGB. Prints the Markdown of bench/README.md.
#
#   bench/colour.sh [PHOTO_FOLDER] [COPIES] [RUNS]
#
# The folder's JPEG photos (default ../shared/corpus/photos), COPIES times each (default 4), are
# halved into JPEG at --jobs 1, RUNS times per set (default 3); processor time, medians.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
photos=$(cd "${1:-$root/../shared/corpus/photos}" && pwd)
copies=${2:-4}
runs=${3:-3}
build="$root/build-bench"

source "$root/bench/build-bench.sh"
bench_batch_in_temp
mkdir "$work/plain" "$work/adobe" "$work/prophoto"
count=0
for photo in "$photos"/*.jpg; do
  for i in $(seq "$copies"); do
    name="$i-$(basename "$photo")"
    cp "$photo" "$work/plain/$name"
    exiftool -q -q "-ICC_Profile<=$root/tests/data/icc/a98.icc" -o "$work/adobe/$name" "$photo"
    exiftool -q -q "-ICC_Profile<=$root/tests/data/icc/rommrgb.icc" -o "$work/prophoto/$name" \
      "$photo"
    count=$((count + 1))
  done
done

# Median processor seconds (user + system) of RUNS runs over one set.
cpu_seconds() {
  for run in $(seq "$runs"); do
    rm -rf "$work/out" && mkdir "$work/out"
    /usr/bin/time -f '%U %S' -o "$work/time" "$batch" --quiet --jobs 1 --percent 50 \
      --format jpeg "$work/$1" "$work/out"
    awk '{ printf "%.3f\n", $1 + $2 }' "$work/time"
  done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

echo "$(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) cores; load average $(cut -d' ' -f1 /proc/loadavg) before."
echo "$count photos ($copies copies of each JPEG photo of the folder) halved into JPEG, --jobs 1; medians of $runs runs."
echo
echo "| set | CPU s | ms per photo | × without profile |"
echo "|---|---:|---:|---:|"
plain=$(cpu_seconds plain)
for set in plain adobe prophoto; do
  seconds=$([ "$set" = plain ] && echo "$plain" || cpu_seconds "$set")
  awk -v set="$set" -v s="$seconds" -v p="$plain" -v n="$count" \
    'BEGIN { printf "| %s | %.2f | %.0f | %.2f |\n", set, s, 1000 * s / n, s / p }'
done
echo
echo "Load average $(cut -d' ' -f1 /proc/loadavg) after."
