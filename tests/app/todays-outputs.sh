#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One SOURCE_DIR and the options bildorax-batch has always had give the files, names, exit
# status and error log they always gave, byte for byte: each case below converts the photos of
# tests/data/batch (with a file that is no image, for the log) and its SHA-256s must be the
# ones in tests/data/batch/todays-outputs.tsv, which the release before the new command line
# (commit 312d538) wrote. The runs are German, the language that release's log always had.
#
#   tests/app/todays-outputs.sh BILDORAX-BATCH TESTS-DATA           compare with the table
#   tests/app/todays-outputs.sh BILDORAX-BATCH TESTS-DATA --remake  write the table anew
#
# When a change is meant to alter these outputs, say so in its commit and remake the table
# with the new build; to check a change that must not, remake it with a build of 312d538
# (git worktree add /tmp/old 312d538 && cmake -S /tmp/old -B /tmp/old/build -G Ninja
# -DBILDORAX_GUI=OFF && cmake --build /tmp/old/build --target bildorax-batch) and compare.
set -euo pipefail
batch=$(realpath "$1")
data=$(realpath "$2")
table=$data/batch/todays-outputs.tsv
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=UTC
unset LANGUAGE

# name|options: each run converts src/ into out/ from the working folder, single-threaded and
# with several jobs.
cases=(
  "defaults|"
  "jpeg-level-size|--format jpeg --level 3 --size 120x90"
  "png-percent-unturned|--format png --percent 50 --no-rotate"
  "bmp-numbered|--format bmp --naming number --prefix p_ --suffix _s"
  "jpeg-fit-tree|--format jpeg --level 10 --fit 64x64 --shrink-only --keep-tree --naming keep"
  "png-type-jpeg-jobs|--format png --type jpeg --percent 25 --jobs 3"
  "webp-level|--format webp --level 6 --percent 50"
  "avif-small|--format avif --size 64x40"
  "jpeg-metadata|--format jpeg --keep-metadata --level 8"
)

run_case() {
  local name=$1 options=$2
  rm -rf "${work:?}/run" && mkdir -p "$work/run/out" "$work/run/work"
  cp -r "$data/batch/photos" "$work/run/src"
  printf 'no picture here\n' > "$work/run/src/kein-Bild.jpg"
  local status=0
  # shellcheck disable=SC2086 # the options are words
  (cd "$work/run/work" &&
     env LC_ALL=de_DE.UTF-8 "$batch" --quiet $options ../src ../out > /dev/null 2>&1) || status=$?
  printf '%s\texit\t%s\n' "$name" "$status"
  (cd "$work/run/out" && find . -type f | LC_ALL=C sort | while read -r file; do
     printf '%s\t%s\t%s\n' "$name" "${file#./}" "$(sha256sum < "$file" | cut -d' ' -f1)"
   done)
  local log=$work/run/work/Bildorax_Error.txt
  if [ -f "$log" ]; then
    # The date and time in the header's first line are the run's own.
    printf '%s\tBildorax_Error.txt\t%s\n' "$name" \
      "$(sed '1s/[0-9]/0/g' "$log" | sha256sum | cut -d' ' -f1)"
  fi
}

for entry in "${cases[@]}"; do
  run_case "${entry%%|*}" "${entry#*|}"
done > "$work/got.tsv"

if [ "${3:-}" = --remake ]; then
  cp "$work/got.tsv" "$table"
  echo "todays-outputs: wrote $table"
  exit 0
fi
if ! diff -u "$table" "$work/got.tsv"; then
  echo "todays-outputs: outputs differ from $table (see the script's head for when to remake it)" >&2
  exit 1
fi
