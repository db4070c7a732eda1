#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Today's formats: bildorax-batch turning HEIC photos into JPEG and JPEG photos into WebP and
# AVIF, next to ImageMagick, libvips and the libraries' own tools (heif-convert, cwebp, heif-enc,
# avifenc), each with the same settings. Prints the Markdown of bench/README.md.
#
#   bench/formats.sh [PHOTO_FOLDER] [COUNT] [RUNS]
#
# COUNT photos (default 3) of the folder's JPEGs, RUNS runs (default 2); the HEIC inputs are
# made from them with heif-enc at quality 50. Installs the peers (scripts/install-deps --tools),
# builds in build-bench/ (Release) and works in build-bench/formats/.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
photos=$(cd "${1:-$root/../shared/corpus/photos}" && pwd)
build="$root/build-bench"

"$root/scripts/install-deps" --tools
source "$root/bench/build-bench.sh"
bench_build bildorax-batch

exec /usr/bin/python3 "$root/bench/formats.py" "$photos" "$build/formats" \
  "$build/src/app/bildorax-batch" "${2:-3}" "${3:-2}"
