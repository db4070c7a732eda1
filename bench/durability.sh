#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What making every output durable costs (fsync of the data before the rename and of the folder
# after): two builds of bildorax-batch, one without and one with, convert the same photos to
# JPEG and to PNG on the disk of the work folder (not tmpfs, where fsync costs nothing). Prints
# the Markdown of bench/README.md.
#
#   bench/durability.sh WITHOUT/bildorax-batch WITH/bildorax-batch [PHOTO_FOLDER] [COPIES] [RUNS]
#
# The set is COPIES copies (default 6) of the folder's JPEG photos (default
# ../shared/corpus/photos), converted with --jobs 4; RUNS runs each (default 5), medians of
# the wall time, alternating the two builds.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
without=$1
with=$2
photos=$(cd "${3:-$root/../shared/corpus/photos}" && pwd)
copies=${4:-6}
runs=${5:-5}
work=$(mktemp -d "${BENCH_WORK:-$root/build-bench}/durability-XXXXXX" 2>/dev/null ||
       mktemp -d "$root/durability-XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/src"
count=0
for ((c = 0; c < copies; ++c)); do
    for photo in "$photos"/*.jpg; do
        cp "$photo" "$work/src/$c-$(basename "$photo")"
        count=$((count + 1))
    done
done

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

run() { # BUILD FORMAT -> seconds
    rm -rf "$work/out" && mkdir "$work/out"
    sync
    local start end
    start=$(date +%s.%N)
    "$1" --quiet --jobs 4 --format "$2" "$work/src" "$work/out"
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}

echo "| $count photos, --jobs 4 | without fsync | with fsync | cost |"
echo "|---|---|---|---|"
for format in jpeg png; do
    a=() b=()
    for ((r = 0; r < runs; ++r)); do
        a+=("$(run "$without" "$format")")
        b+=("$(run "$with" "$format")")
    done
    ma=$(printf '%s\n' "${a[@]}" | median)
    mb=$(printf '%s\n' "${b[@]}" | median)
    printf '| to %s | %.2f s | %.2f s | %+.0f %% |\n' "$format" "$ma" "$mb" \
        "$(echo "($mb - $ma) * 100 / $ma" | bc -l)"
done
