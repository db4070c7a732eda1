#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What bildorax-batch costs before it does anything: --dry-run on an empty folder, pinned to two
# processors of the shared machine (taskset -c 0,1). Prints a Markdown table row per program:
# hyperfine's median wall time over RUNS runs (no shell) and the median of 20 peak resident
# sizes (GNU time's maximum RSS).
#
#   bench/startup.sh [RUNS] [OTHER_BILDORAX_BATCH...]
#
# This tree's Release build (build-bench/) comes first; OTHER_BILDORAX_BATCH are other builds of
# the program, such as one of an older commit, to set beside it.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
runs=${1:-200}
shift || true

"$root/scripts/install-deps" --tools
source "$root/bench/build-bench.sh"
bench_batch_in_temp
mkdir "$work/empty" "$work/out"

echo "| program | wall ms (median of $runs) | peak RSS MiB (median of 20) |"
echo "|---|---:|---:|"
for program in "$batch" "$@"; do
  command=(taskset -c 0,1 "$program" --dry-run --quiet "$work/empty" "$work/out")
  hyperfine -N --style none --warmup 10 --runs "$runs" --export-json "$work/time.json" \
    "${command[*]}" >/dev/null
  wall=$(/usr/bin/python3 -c 'import json, sys
median = json.load(open(sys.argv[1]))["results"][0]["median"]
print(f"{median * 1000:.1f}")' "$work/time.json")
  rss=$(for _ in $(seq 20); do /usr/bin/time -f %M "${command[@]}" 2>&1 >/dev/null | tail -1; done |
    sort -n | sed -n 10p)
  echo "| \`$program\` | $wall | $(awk -v k="$rss" 'BEGIN { printf "%.1f", k / 1024 }') |"
done
