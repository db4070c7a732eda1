#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How the default of --sharpen is chosen: the photos shrunk by the web factors 2 to 4 with the
# default resampler, sharpened to come closest to the same shrink through Lanczos3 within a
# halo limit (bench/sharpen-default.py says how). Prints the Markdown tables of bench/README.md.
#
#   bench/sharpen-default.sh [PHOTO_DIR]
#
# Needs python3-numpy and python3-pil (scripts/install-deps --tools); builds bildorax-batch in
# build-bench/ (Release).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
photos=${1:-$root/../shared/corpus/photos}
build="$root/build-bench"
source "$root/bench/build-bench.sh"
bench_batch_in_temp

# Debian's own interpreter: python3-numpy and python3-pil install their modules for it. One
# thread for numpy's matrix products, as for the programs timed on the shared machine.
OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1 /usr/bin/python3 "$root/bench/sharpen-default.py" "$batch" "$photos" "$work"
