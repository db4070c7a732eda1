#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The batch benchmark: bildorax-batch converting a set of photos next to the tools a user would
# pick instead (ImageMagick, GraphicsMagick, libvips, Pillow) and next to the floor, a program
# that only calls libjpeg-turbo, libpng and zlib, on the same photos and the same work. Every
# contestant's files are checked before it is timed. Prints the Markdown of bench/README.md.
#
#   bench/batch.sh [PHOTO_FOLDER] [RUNS] [MEGAPIXELS]
#
# The set is made of copies of the folder's JPEG photos, about MEGAPIXELS million pixels
# (default 200); RUNS runs of each contestant (default 5). Installs the peers from Debian's
# packages (scripts/install-deps --tools), builds in build-bench/ (Release) and works in
# build-bench/batch/, or in $BENCH_WORK when set.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
photos=$(cd "${1:-$root/../shared/corpus/photos}" && pwd)
runs=${2:-5}
megapixels=${3:-200}
build="$root/build-bench"
work=${BENCH_WORK:-$build/batch}

"$root/scripts/install-deps" --tools
source "$root/bench/build-bench.sh"
bench_build bildorax-batch bildorax-floor-bench bildorax-run-bench

# Debian's own Python, the one python3-pil is installed for.
exec /usr/bin/python3 "$root/bench/batch.py" run "$photos" "$work" "$build" "$runs" "$megapixels"
