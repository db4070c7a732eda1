#!/bin/bash
# One part of a bildorax-batch run per array task. SOURCE_DIR and TARGET_DIR must lie on
# storage that every node mounts at the same place; TARGET_DIR must exist.
#
#   sbatch --array=0-15 docs/jobs/bildorax-array.sbatch /shared/fotos /shared/web
#
#SBATCH --job-name=bildorax
#SBATCH --cpus-per-task=4
#SBATCH --mem-per-cpu=512M
#SBATCH --time=02:00:00
#SBATCH --output=bildorax-%A_%a.out
set -euo pipefail

source_dir=${1:?SOURCE_DIR}
target_dir=${2:?TARGET_DIR}
runs="$target_dir/.bildorax-runs/$SLURM_ARRAY_JOB_ID"
mkdir -p "$runs"
cd "$runs"    # the part's error log Bildorax_Error.K-of-N.txt is written here

# Exit status 1 (some images failed) marks the task FAILED; the error log and the report say
# which images and why. Resubmitting converts only what is missing.
exec bildorax-batch --quiet --keep-tree --skip-existing \
    --jobs "${SLURM_CPUS_PER_TASK:-1}" \
    --shard "$((SLURM_ARRAY_TASK_ID + 1))/$SLURM_ARRAY_TASK_COUNT" \
    --report "$runs/report.jsonl" \
    --format jpeg --percent 50 \
    "$source_dir" "$target_dir"
