#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the readers on photos next to the libraries' own command-line decoders: each photo read
# through ReadImageFile plus one pass over its pixels, against `djpeg -dct int` (the same DCT)
# writing its PPM to /dev/null, and for a TIFF against `tiff2rgba`, libtiff's RGBA interface,
# writing an uncompressed file to memory (/dev/shm). Prints a Markdown table.
#
#   bench/readers.sh [RUNS] [PHOTO...]     (default: every photo of the shared corpus)
#
# Needs the tools of `scripts/install-deps --tools` (libjpeg-turbo-progs, libtiff-tools,
# hyperfine).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-15}
shift || true
photos=("$@")
[ ${#photos[@]} -gt 0 ] || photos=("$root"/../shared/corpus/photos/*)
build="$root/build-bench"
out="$build/readers"
bench="$build/bench/bildorax-reader-bench"

source "$root/bench/build-bench.sh"
bench_build bildorax-reader-bench
mkdir -p "$out"
scratch=$(mktemp -d /dev/shm/bildorax-readers-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

# The readers alone, inside one process.
"$bench" medians "$runs" "${photos[@]}" | grep -v '^TIFF: ' >"$out/alone.tsv"

# Whole programs, each decoding one photo.
for i in "${!photos[@]}"; do
  photo=${photos[$i]}
  case "$photo" in
    *.tif | *.tiff) name=tiff2rgba peer="tiff2rgba -c none '$photo' '$scratch/peer.tif'" ;;
    *) name=djpeg peer="djpeg -dct int -ppm -outfile '$scratch/peer.ppm' '$photo'" ;;
  esac
  hyperfine --style none --warmup 2 --runs "$runs" --export-json "$out/$i.json" \
    -n bildorax "'$bench' once '$photo'" -n "$name" "$peer" >/dev/null
done

# A conversion run reads photo after photo in one process: every JPEG in one program, against
# one djpeg per photo. glibc gives a freed image buffer back to the system, so the next image
# faults in fresh pages; the third command tells the allocator to keep freed memory instead.
jpegs=()
for photo in "${photos[@]}"; do
  case "$photo" in *.jpg | *.jpeg) jpegs+=("'$photo'") ;; esac
done
keep="GLIBC_TUNABLES=glibc.malloc.mmap_threshold=1073741824:glibc.malloc.trim_threshold=4294967296"
hyperfine --style none --warmup 1 --runs "$runs" --export-json "$out/batch.json" \
  -n "bildorax" "'$bench' once ${jpegs[*]}" \
  -n "bildorax, freed memory kept" "env $keep '$bench' once ${jpegs[*]}" \
  -n "djpeg" "for f in ${jpegs[*]}; do djpeg -dct int -ppm -outfile '$scratch/peer.ppm' \"\$f\"; done" \
  >/dev/null

python3 - "$out" "$runs" "${#photos[@]}" "${#jpegs[@]}" <<'PY'
import json, os, sys
out, runs, count, jpegs = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
alone = [line.rstrip("\n").split("\t") for line in open(os.path.join(out, "alone.tsv"))]

print(f"{runs} runs each; load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores. "
      "Milliseconds: processor time (user + system; the median in-process, the mean per "
      "program), and the median wall time.\n")
print("| photo | size | Bildorax reader alone, CPU | Bildorax program, CPU | peer program, CPU "
      "| Bildorax program, wall | peer program, wall | peer |")
print("|---|---|---:|---:|---:|---:|---:|---|")
cpu = lambda r: 1000 * (r["user"] + r["system"])
for i in range(count):
    name, width, height, cpu_alone, _ = alone[i]
    ours, peer = json.load(open(os.path.join(out, f"{i}.json")))["results"]
    print(f"| {name} | {width}x{height} | {float(cpu_alone):.1f} | {cpu(ours):.1f} "
          f"| {cpu(peer):.1f} | {1000 * ours['median']:.1f} | {1000 * peer['median']:.1f} "
          f"| `{peer['command'].split()[0]}` |")

print(f"\nAll {jpegs} JPEG photos in a row:\n")
print("| program | CPU | wall |")
print("|---|---:|---:|")
for r in json.load(open(os.path.join(out, "batch.json")))["results"]:
    print(f"| {r['command']} | {cpu(r):.1f} | {1000 * r['median']:.1f} |")
PY
