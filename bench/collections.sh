#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The collection benchmark: how bildorax-batch scales on one machine. Prints the Markdown of
# bench/README.md.
#
#   bench/collections.sh [ENTRIES] [FOLDERS] [RUNS] [PHOTO_FOLDER]
#
# 1. Searching and planning: a tree of ENTRIES tiny files (default 1000000) in FOLDERS folders
#    (default 2000, in year/event folders, a tenth of the files not images) is made on tmpfs
#    (/dev/shm) and removed at the end; `find SOURCE -type f` and `bildorax-batch --dry-run` (plain,
#    --keep-tree, one shard of four) run RUNS times each (default 3), medians.
# 2. One large photo among small ones: --jobs 1 and --jobs 2 on a set of the folder's JPEG photos
#    (default ../shared/corpus/photos) halved, plus one photo 16 times their pixels last in the
#    list, and how busy the cores were (processor time over wall time).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
entries=${1:-1000000}
folders=${2:-2000}
runs=${3:-3}
photos=$(cd "${4:-$root/../shared/corpus/photos}" && pwd)
build="$root/build-bench"

source "$root/bench/build-bench.sh"
bench_build bildorax-batch
batch="$build/src/app/bildorax-batch"

work=$(mktemp -d /dev/shm/bildorax-collections-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/out"

# Files of one byte: the search and the plan never open them.
python3 - "$work/src" "$entries" "$folders" <<'PY'
import os, sys
root, count, folders = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
years = max(1, folders // 100)
for f in range(folders):
    folder = os.path.join(root, str(2000 + f % years), "event-%04d" % f)
    os.makedirs(folder)
    for i in range(count // folders + (1 if f < count % folders else 0)):
        ext = ("JPG", "xmp", "png", "tif", "jpeg")[i % 5] if i % 2 == 0 else "JPG"
        fd = os.open(os.path.join(folder, "IMG_%04d.%s" % (i, ext)), os.O_WRONLY | os.O_CREAT)
        os.write(fd, b"x")
        os.close(fd)
PY

# Prints "wall cpu maxrss_kib" medians of RUNS runs of the command: seconds to the millisecond
# (a run of two jobs on the mixed set takes a quarter of a second) and KiB, from wait4.
measure() {
  python3 - "$runs" "$@" <<'PY'
import os, statistics, subprocess, sys, time
runs, command = int(sys.argv[1]), sys.argv[2:]
walls, cpus, peaks = [], [], []
for _ in range(runs):
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    usage = os.wait4(child.pid, 0)[2]
    walls.append(time.perf_counter() - start)
    cpus.append(usage.ru_utime + usage.ru_stime)
    peaks.append(usage.ru_maxrss)
print(f"{statistics.median(walls):.3f} {statistics.median(cpus):.3f} {statistics.median(peaks):.0f}")
PY
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

found=$(find "$work/src" -type f | wc -l)
images=$("$batch" --dry-run "$work/src" "$work/out" | wc -l)
load=$(cut -d' ' -f1 /proc/loadavg)
echo "$(date -u '+%Y-%m-%d %H:%M') UTC; $(nproc) cores; load average $load before."
echo "$found files ($images images) in $(find "$work/src" -mindepth 2 -type d | wc -l) folders on tmpfs; medians of $runs runs."
echo
echo "| command | wall s | CPU s | × find, wall | × find, CPU | max RSS MB |"
echo "|---|---:|---:|---:|---:|---:|"
read -r fw fc fm < <(measure find "$work/src" -type f)
printf "| \`find SOURCE -type f\` | %.2f | %.2f | 1.00 | 1.00 | %s |\n" "$fw" "$fc" "$(ratio "$fm" 1024)"
for options in "" "--keep-tree" "--keep-tree --shard 1/4" "--keep-tree --naming number"; do
  # shellcheck disable=SC2086
  read -r w c m < <(measure "$batch" --dry-run $options "$work/src" "$work/out")
  printf "| \`bildorax-batch --dry-run%s\` | %.2f | %.2f | %s | %s | %s |\n" \
    "${options:+ $options}" "$w" "$c" "$(ratio "$w" "$fw")" "$(ratio "$c" "$fc")" "$(ratio "$m" 1024)"
done
rm -rf "$work/src" "$work/out"
echo "Load average $(cut -d' ' -f1 /proc/loadavg) after."

# One photo far larger than the rest, last in the list: the first photo enlarged to 4 x 4 times
# its sides by bildorax-batch itself.
mkdir -p "$work/mixed" "$work/big" "$work/large" "$work/out"
i=0
for photo in "$photos"/*.jpg "$photos"/*.jpg "$photos"/*.jpg; do
  i=$((i + 1))
  cp "$photo" "$work/mixed/$(printf %02d "$i")-$(basename "$photo")"
done
first=$(ls "$photos"/*.jpg | head -1)
cp "$first" "$work/big/"
"$batch" --quiet --format jpeg --percent 400 --naming keep "$work/big" "$work/large" >/dev/null
mv "$work/large/$(basename "$first")" "$work/mixed/99-large.jpg"
echo
echo "$(ls "$work/mixed" | wc -l) JPEG photos, one of them 16 times the pixels of the others, halved to JPEG;"
echo "medians of $runs runs; busy: processor time over wall time (2.00 = both cores all the time);"
echo "balance: wall time over processor time per job (1.00 = every job busy to the end)."
echo
echo "| jobs | wall s | CPU s | busy | balance |"
echo "|---:|---:|---:|---:|---:|"
# In name order, whatever order the folder lists its entries in.
ls "$work/mixed" > "$work/list"
for jobs in 1 2; do
  read -r w c m < <(measure "$batch" --quiet --jobs "$jobs" --format jpeg --percent 50 \
    --files-from "$work/list" "$work/mixed" "$work/out")
  printf "| %d | %.3f | %.3f | %s | %s |\n" "$jobs" "$w" "$c" "$(ratio "$c" "$w")" \
    "$(awk -v w="$w" -v c="$c" -v j="$jobs" 'BEGIN { printf "%.2f", w * j / c }')"
done
