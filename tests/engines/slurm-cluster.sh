#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Slurm job array of docs/jobs/ on a one-node Slurm cluster started for this test alone: its
# own munge key, configuration, state, spool, sockets and ports below a temporary folder, the
# daemons ended by process id. Four array tasks (names appended, then kept, with a collision and
# a broken file), a task cancelled mid-run and resubmitted alone, and two non-adjacent tasks
# submitted together all write what one run writes.
#
#   slurm-cluster.sh BILDORAX_BATCH SOURCE_TREE
# Exit status 77 (skipped, with the reason on standard output) where the daemons cannot run.
set -euo pipefail

batch=$(realpath "$1")
project=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
job=$project/docs/jobs/bildorax-array.sbatch
source "$here/started.bash"
source "$here/slurm-node.bash"
need_slurm
make_test_folder bildorax-slurm
failure_logs="slurm*.log"
start_slurm_node 8
mkdir "$tmp/work"

export LC_ALL=C.UTF-8 PATH=$(dirname "$batch"):$PATH
unset LANGUAGE
runs="python3 $here/runs.py"
$runs make-set "$project/tests/data/batch/photos" "$tmp/fotos"
$runs make-set "$project/tests/data/batch/photos" "$tmp/serie" 120

# One run without --shard, with the options of the job file, in target whole-NAME.
whole() {
    local name=$1 source=$2; shift 2
    mkdir -p "$tmp/whole-$name" "$tmp/whole-$name.work"
    (cd "$tmp/whole-$name.work" &&
        bildorax-batch --quiet --keep-tree --skip-existing --jobs 4 --report report.jsonl \
            --format jpeg --percent 50 "$@" "$source" "$tmp/whole-$name" 2>stderr) ||
        [ $? -eq 1 ]
}
# Submits the job file to target NAME; prints the job id. Waits at most two minutes.
submit() {
    local name=$1 source=$2; shift 2
    mkdir -p "$tmp/$name"
    timeout 120 sbatch --parsable --chdir="$tmp/work" "$@" "$job" 4 "$source" "$tmp/$name" "${options[@]}"
}
# Submits and waits; a task ends with status 1 when its part holds the broken file.
submit_and_wait() {
    local id status=0
    id=$(submit "$@" --wait) || status=$?
    [ "$status" -le 1 ] || { echo "sbatch --wait ended with $status" >&2; return 1; }
    echo "${id%%;*}"
}
compare() {
    local name=$1; shift
    $runs compare "$tmp/whole-$name" "$tmp/whole-$name.work" "$tmp/$name" "$@"
    echo "ok: $name (${SECONDS}s)"
}

# The job file refuses to guess the number of parts, and task ids beyond it.
refuses() {
    local expected=$1 said status=0
    shift
    said=$(env "$@" 2>&1) || status=$?
    [ "$status" -eq 2 ] && grep -qF "$expected" <<<"$said" && return 0
    echo "the job file, run as $*, ended with $status and said: $said" >&2
    return 1
}
refuses "PARTS, the number of parts" bash "$job" "$tmp/fotos" "$tmp/work"
refuses "array task id '4' is not one of 0 to 3" \
    SLURM_ARRAY_TASK_ID=4 bash "$job" 4 "$tmp/fotos" "$tmp/work"

# The documented submission, and again with the names kept: both times Urlaub/BytheWater.jpg
# and .bmp want one output name. (The job skips what exists, which numbering cannot go with.)
options=()
whole appended "$tmp/fotos"
id=$(submit_and_wait appended "$tmp/fotos" --array=0-3)
compare appended "$tmp/appended/.bildorax-runs/$id"
options=(--naming keep)
whole kept "$tmp/fotos" "${options[@]}"
id=$(submit_and_wait kept "$tmp/fotos" --array=0-3)
compare kept "$tmp/kept/.bildorax-runs/$id"

# Task 1 (part 2) cancelled once it has converted an image, then resubmitted alone.
options=()
whole resumed "$tmp/serie"
id=$(submit resumed "$tmp/serie" --array=0-3 --cpus-per-task=1)
part=$tmp/resumed/.bildorax-runs/$id/report.2-of-4.jsonl
converted() { [ -s "$part" ]; }
await 60 converted
scancel "${id}_1"
array_ended() { [ -z "$(squeue -h -j "$id" 2>/dev/null)" ]; }
await 60 array_ended
grep -q '"cancelled":true' "$part" || { echo "part 2 was not cancelled mid-run" >&2; exit 1; }
again=$(submit_and_wait resumed "$tmp/serie" --array=1)
compare resumed --resumed "$tmp/resumed/.bildorax-runs/$id" "$tmp/resumed/.bildorax-runs/$again"

# Two non-adjacent task ids alone, then the other two.
whole gaps "$tmp/fotos"
first=$(submit_and_wait gaps "$tmp/fotos" --array=1,3)
second=$(submit_and_wait gaps "$tmp/fotos" --array=0,2)
compare gaps "$tmp/gaps/.bildorax-runs/$first" "$tmp/gaps/.bildorax-runs/$second"
