#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the BMP, PNG and JPEG writers on a photo next to peer encoders that start from the same
# pixels in a PPM: libjpeg-turbo's cjpeg at the same JPEG settings, netpbm's pnmtopng at the
# same PNG settings, and netpbm's ppmtobmp. Prints a Markdown table of medians.
#
#   bench/writers.sh [PHOTO.jpg] [RUNS]
#
# Needs the tools of `scripts/install-deps --tools` (libjpeg-turbo-progs, netpbm, hyperfine).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
photo=${1:-$root/../shared/corpus/photos/plasma-EveningGlow-2560x1600.jpg}
runs=${2:-15}
build="$root/build-bench"
out="$build/writers"
bench="$build/bench/bildorax-writer-bench"

source "$root/bench/build-bench.sh"
bench_build bildorax-writer-bench
mkdir -p "$out"

# The pixels every contestant starts from, decoded once.
djpeg -ppm -outfile "$out/photo.ppm" "$photo"

# The writers alone, inside one process.
"$bench" medians "$out/photo.ppm" "$out" "$runs" >"$out/alone.tsv"

# Whole programs, each reading the PPM and writing one file. JPEG level 7 is cjpeg's
# -quality 70 with its defaults (4:2:0, baseline, standard Huffman tables); PNG is zlib level 9
# without filtering.
peer_cjpeg="cjpeg -quality 70 -outfile '$out/peer.jpeg' '$out/photo.ppm'"
peer_pnmtopng="pnmtopng -compression 9 -nofilter '$out/photo.ppm' >'$out/peer.png'"
peer_ppmtobmp="ppmtobmp -bpp 24 '$out/photo.ppm' >'$out/peer.bmp' 2>/dev/null"
for pair in jpeg:cjpeg png:pnmtopng bmp:ppmtobmp; do
  format=${pair%%:*}
  peer=${pair##*:}
  command_var="peer_$peer"
  hyperfine --style none --warmup 2 --runs "$runs" --export-json "$out/$format.json" \
    -n bildorax "'$bench' once $format '$out/photo.ppm' '$out/program.$format'" \
    -n "$peer" "${!command_var}" >/dev/null
done

python3 - "$out" "$photo" "$runs" <<'PY'
import filecmp, json, os, sys
out, photo, runs = sys.argv[1:]
alone = {}
for line in open(os.path.join(out, "alone.tsv")):
    name, ms, size = line.split("\t")
    alone[name] = (float(ms), int(size))

print(f"Photo: {os.path.basename(photo)}; {runs} runs each; load average "
      f"{os.getloadavg()[0]:.1f} on {os.cpu_count()} cores. Milliseconds: processor time (user + "
      "system; the median in-process, the mean per program), and the median wall time.\n")
print("| format | Bildorax writer alone, CPU | Bildorax program, CPU | peer program, CPU "
      "| Bildorax program, wall | peer program, wall | peer | same bytes | MB |")
print("|---|---:|---:|---:|---:|---:|---|---|---:|")
for fmt, label in [("jpeg", "JPEG level 7"), ("png", "PNG"), ("bmp", "BMP")]:
    ours, peer = json.load(open(os.path.join(out, f"{fmt}.json")))["results"]
    cpu = lambda r: 1000 * (r["user"] + r["system"])
    same = filecmp.cmp(os.path.join(out, f"program.{fmt}"), os.path.join(out, f"peer.{fmt}"),
                       shallow=False)
    ms, size = alone[fmt]
    print(f"| {label} | {ms:.1f} | {cpu(ours):.1f} | {cpu(peer):.1f} | {1000 * ours['median']:.1f} "
          f"| {1000 * peer['median']:.1f} | `{peer['command']}` | {'yes' if same else 'no'} "
          f"| {size / 1e6:.2f} |")
print(f"\nA program's figure includes reading the {alone['ppm-hand-over'][1] / 1e6:.1f} MB PPM into "
      f"its pixels, the hand-over; in Bildorax that costs {alone['ppm-hand-over'][0]:.1f} ms CPU.")
PY
