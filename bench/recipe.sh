#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The web recipe (long edge 2560, 1280 and 640, each as WebP and progressive JPEG) in one pass,
# against the six separate runs of bildorax-batch it stands for, and against libvips doing the
# same (one vipsthumbnail per size and format). Prints the Markdown of bench/README.md.
#
#   bench/recipe.sh [PHOTO_FOLDER] [RUNS]
#
# The folder's JPEG photos (default ../shared/corpus/photos), --jobs 1, RUNS runs each (default
# 3); processor time (user + system), medians.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
photos=$(cd "${1:-$root/../shared/corpus/photos}" && pwd)
runs=${2:-3}
build="$root/build-bench"

source "$root/bench/build-bench.sh"
bench_batch_in_temp
recipe="$root/data/recipes/web.toml"
count=$(find "$photos" -maxdepth 1 -name '*.jpg' | wc -l)

# Median processor seconds of RUNS runs of the commands "$@" (one per line of a script).
cpu_seconds() {
  for run in $(seq "$runs"); do
    rm -rf "$work/out" && mkdir -p "$work/out"/{2560,1280,640}
    /usr/bin/time -f '%U %S' -o "$work/time" bash -c "$1"
    awk '{ printf "%.3f\n", $1 + $2 }' "$work/time"
  done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

one_pass="'$batch' --quiet --jobs 1 --recipe '$recipe' '$photos' '$work/out'"
separate=""
vips=""
for size in 2560 1280 640; do
  for format in webp jpeg; do
    extra=$([ "$format" = jpeg ] && echo --progressive || true)
    separate+="'$batch' --quiet --jobs 1 --naming keep --shrink-only --long-edge $size --format $format $extra '$photos' '$work/out/$size'"$'\n'
  done
  vips+="cd '$photos' && vipsthumbnail --size '${size}x${size}>' -o '$work/out/$size/%s.webp[Q=70,strip]' *.jpg 2>/dev/null"$'\n'
  vips+="cd '$photos' && vipsthumbnail --size '${size}x${size}>' -o '$work/out/$size/%s.jpg[Q=70,strip,interlace]' *.jpg 2>/dev/null"$'\n'
done

echo "$(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) cores; load average $(cut -d' ' -f1 /proc/loadavg) before."
echo "$count photos into 3 sizes x 2 formats, --jobs 1; medians of $runs runs."
echo
echo "| way | CPU s | × one pass |"
echo "|---|---:|---:|"
pass=$(cpu_seconds "$one_pass")
for way in "one pass (--recipe web)" "six runs of bildorax-batch" "six runs of vipsthumbnail"; do
  case $way in
  one*) seconds=$pass ;;
  six\ runs\ of\ b*) seconds=$(cpu_seconds "$separate") ;;
  *) seconds=$(cpu_seconds "$vips") ;;
  esac
  awk -v way="$way" -v s="$seconds" -v p="$pass" \
    'BEGIN { printf "| %s | %.2f | %.2f |\n", way, s, s / p }'
done
echo
echo "Load average $(cut -d' ' -f1 /proc/loadavg) after."
