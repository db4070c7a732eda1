#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# GIF, camera RAW and JPEG XL: bildorax-batch next to ImageMagick, libvips and the libraries' own
# tools (dcraw_emu, dcraw -e, cjxl, djxl) on the same files, pinned to two processors of the
# shared machine. Prints the Markdown of bench/README.md and draws its chart,
# build-bench/camera-jxl-gif/camera-jxl-gif.png.
#
#   bench/camera-jxl-gif.sh [PHOTO_FOLDER] [COUNT] [RUNS] [CORES]
#
# COUNT photos (default 3) of the folder's JPEGs, RUNS runs (default 3), on CORES (default 0,1).
# Installs the peers (scripts/install-deps --tools), builds in build-bench/ (Release) and works
# in build-bench/camera-jxl-gif/.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
photos=$(cd "${1:-$root/../shared/corpus/photos}" && pwd)
build="$root/build-bench"

"$root/scripts/install-deps" --tools
source "$root/bench/build-bench.sh"
bench_build bildorax-batch

exec taskset -c "${4:-0,1}" /usr/bin/python3 "$root/bench/camera-jxl-gif.py" "$photos" \
  "$build/camera-jxl-gif" "$build/src/app/bildorax-batch" "${2:-3}" "${3:-3}"
