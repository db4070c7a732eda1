#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak resident memory of the HEIF reader on files whose coded size or grid is made to exhaust
# it (bench/heif_bombs.py), for bench/README.md "Memory": each case with the given builds of
# bildorax-batch (an older one first, to show before and after). Prints the Markdown table.
#
#   bench/heif-memory.sh BUILD/bildorax-batch [BUILD/bildorax-batch ...]
#
# The 4:4:4 grid's tile is the primary image of the corpus's 10-bit 4:4:4 AVIF (heif-enc's aom
# cannot write 4:4:4): ../shared/corpus/avif/linku-fox.profile1.10bpc.yuv444.avif beside the
# checkout.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "$root/heif-memory-XXXXXX")
trap 'rm -rf "$work"' EXIT

"$root/bench/heif_bombs.py" "$work" "$root/../shared/corpus/avif/linku-fox.profile1.10bpc.yuv444.avif"
mkdir "$work/3-heic-bomb"
for i in 1 2 3; do ln "$work/heic-bomb.heic" "$work/3-heic-bomb/$i.heic"; done
for name in avif-bomb.avif heic-bomb.heic grid-422.avif grid-444.avif; do
  mkdir "$work/${name%.*}" && mv "$work/$name" "$work/${name%.*}/"
done

source "$root/bench/memory-rows.sh"
BATCHES=("$@")
table_head
row "AVIF, ispe 64², AV1 16384²" avif-bomb --format png --jobs 1
row "HEIC, ispe 64², HEVC 8192²" heic-bomb --format png --jobs 1
row "3 × that HEIC" 3-heic-bomb --format png --jobs 3
row "105 MP 10-bit 4:2:2 grid, one tile" grid-422 --format png --jobs 1
row "113 MP 10-bit 4:4:4 grid, one tile" grid-444 --format png --jobs 1
row "105 MP 10-bit 4:2:2 grid, one tile" grid-422 --format png --jobs 1 --memory-limit 3G
echo
echo "Load average $(cut -d' ' -f1 /proc/loadavg) after."
