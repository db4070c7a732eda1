#!/bin/bash
# One part of a bildorax-batch run per array task: task K (0 to PARTS-1) converts part K+1 of
# PARTS. PARTS is the number of parts of the whole run and never changes between submissions, so
# resubmitting only some task ids (--array=3 or --array=1,3) converts exactly those parts.
# SOURCE_DIR and TARGET_DIR must lie on storage that every node mounts at the same place;
# TARGET_DIR must exist. Options after TARGET_DIR go to bildorax-batch as they are.
#
#   sbatch --array=0-15 docs/jobs/bildorax-array.sbatch 16 /shared/fotos /shared/web
#   sbatch --array=3,9  docs/jobs/bildorax-array.sbatch 16 /shared/fotos /shared/web
#
#SBATCH --job-name=bildorax
#SBATCH --cpus-per-task=4
#SBATCH --mem-per-cpu=512M
#SBATCH --time=02:00:00
#SBATCH --output=bildorax-%A_%a.out
set -euo pipefail

usage="usage: sbatch --array=0-<PARTS-1> bildorax-array.sbatch PARTS SOURCE_DIR TARGET_DIR [OPTION...]"
if [ $# -lt 3 ] || ! [[ $1 =~ ^[1-9][0-9]*$ ]]; then
    echo "bildorax-array.sbatch: PARTS, the number of parts of the whole run, comes first" >&2
    echo "$usage" >&2
    exit 2
fi
parts=$1
source_dir=$2
target_dir=$3
shift 3
task=${SLURM_ARRAY_TASK_ID:-}
if ! [[ $task =~ ^[0-9]+$ ]] || [ "$task" -ge "$parts" ]; then
    echo "bildorax-array.sbatch: array task id '$task' is not one of 0 to $((parts - 1))" >&2
    echo "$usage" >&2
    exit 2
fi

runs="$target_dir/.bildorax-runs/$SLURM_ARRAY_JOB_ID"
mkdir -p "$runs"
cd "$runs"    # the part's error log Bildorax_Error.K-of-N.txt is written here

# Exit status 1 (some images failed) marks the task FAILED; the error log and the report say
# which images and why. Resubmitting converts only what is missing.
exec bildorax-batch --quiet --keep-tree --skip-existing \
    --jobs "${SLURM_CPUS_PER_TASK:-1}" \
    --shard "$((task + 1))/$parts" \
    --report "$runs/report.jsonl" \
    --format jpeg --percent 50 \
    "$@" "$source_dir" "$target_dir"
