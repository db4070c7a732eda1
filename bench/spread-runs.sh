#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One run against the same run spread over 2 and 4 shards on this machine, through GNU parallel
# and through the Slurm job array of docs/jobs/ on a one-node cluster of its own (the one the
# engine tests start): wall time and processor time. Every case has the same 4 cores: one run
# with --jobs 4, N parts with --jobs 4/N each (Slurm: --cpus-per-task=4/N). Prints a Markdown
# table for docs/spreading-runs.md. Needs root for the Slurm daemons.
#
#   bench/spread-runs.sh [PHOTO_FOLDER] [COPIES] [RUNS]
#
# The set is COPIES copies (default 30) of the folder's photos; each case runs RUNS times
# (default 3) into an empty target, and the table shows the median.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
photos=$(cd "${1:-$root/../shared/corpus/photos}" && pwd)
copies=${2:-30}
runs=${3:-3}
build="$root/build-bench"

"$root/scripts/install-deps" --tools
source "$root/bench/build-bench.sh"
bench_build bildorax-batch
source "$root/tests/engines/started.bash"
source "$root/tests/engines/slurm-node.bash"
need_slurm
make_test_folder bildorax-spread
failure_logs="slurm*.log"
start_slurm_node 4 >/dev/null

# bildorax-batch as the job file and parallel find it on the PATH, timed: user and system
# seconds and the moment it ended, one line per process.
mkdir "$tmp/bin" "$tmp/work" "$tmp/fotos"
export BENCH_TIMES=$tmp/times BILDORAX_REAL=$build/src/app/bildorax-batch
cat >"$tmp/bin/bildorax-batch" <<'WRAP'
#!/bin/sh
/usr/bin/time -a -o "$BENCH_TIMES" -f "%U %S" "$BILDORAX_REAL" "$@"
status=$?
date +%s.%N >>"$BENCH_TIMES.end"
exit $status
WRAP
chmod +x "$tmp/bin/bildorax-batch"
export PATH=$tmp/bin:$PATH LC_ALL=C.UTF-8
for i in $(seq "$copies"); do
    for photo in "$photos"/*; do cp "$photo" "$tmp/fotos/$i-$(basename "$photo")"; done
done
count=$(find "$tmp/fotos" -type f | wc -l)
options=(--quiet --keep-tree --skip-existing --format jpeg --percent 50)

# One timing of a case: wall seconds (from the start to the end of its last part) and the
# processor seconds of all its bildorax-batch processes.
measure() {
    rm -rf "$tmp/target" "$BENCH_TIMES" "$BENCH_TIMES.end"
    mkdir "$tmp/target"
    local start
    start=$(date +%s.%N)
    (cd "$tmp/work" && "$@" >/dev/null 2>&1) || true
    python3 - "$start" "$BENCH_TIMES" <<'SUM'
import sys
start, times = float(sys.argv[1]), sys.argv[2]
end = max(float(line) for line in open(times + ".end"))
# GNU time puts a line of its own before a failed command's times.
cpu = sum(float(u) + float(s) for u, s in
          (line.split() for line in open(times) if not line.startswith("Command")))
print(f"{end - start:.2f} {cpu:.2f}")
SUM
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
row() {
    local label=$1 walls=() cpus=() wall cpu
    shift
    for _ in $(seq "$runs"); do
        read -r wall cpu < <(measure "$@")
        walls+=("$wall")
        cpus+=("$cpu")
    done
    echo "| $label | $(printf '%s\n' "${walls[@]}" | median) | $(printf '%s\n' "${cpus[@]}" | median) |"
}

echo "$(date -u '+%Y-%m-%d %H:%M') UTC; $(nproc) cores; load average $(cut -d' ' -f1 /proc/loadavg) before;"
echo "$count photos ($(basename "$photos") × $copies), JPEG at 50 %, median of $runs runs."
echo
echo "| how | wall s | CPU s |"
echo "|---|---:|---:|"
row "one run, --jobs 4" bildorax-batch --jobs 4 "${options[@]}" "$tmp/fotos" "$tmp/target"
for parts in 2 4; do
    row "GNU parallel, $parts shards × --jobs $((4 / parts))" \
        parallel --will-cite -j "$parts" bildorax-batch --jobs $((4 / parts)) "${options[@]}" \
        --shard "{}/$parts" "$tmp/fotos" "$tmp/target" ::: $(seq "$parts")
done
for parts in 2 4; do
    row "Slurm array, $parts tasks × --cpus-per-task=$((4 / parts))" \
        timeout 600 sbatch --wait --array=0-$((parts - 1)) --cpus-per-task=$((4 / parts)) \
        "$root/docs/jobs/bildorax-array.sbatch" "$parts" "$tmp/fotos" "$tmp/target"
done
echo
echo "Load average $(cut -d' ' -f1 /proc/loadavg) after."
