#!/usr/bin/env bash
# Times bildorax-batch converting a folder of photos next to ImageMagick's mogrify and libvips'
# vips doing the same work on the same files, in one run, and prints a Markdown table with the
# peers' times as multiples of ours.
#
#   bench/batch.sh [PHOTO_FOLDER] [RUNS]
#
# Two jobs: JPEG -> JPEG at 50% with an area (box) filter and quality 70, and JPEG -> PNG with
# zlib level 9 and no row filter. Every contestant may use every core: bildorax-batch with its
# default --jobs, mogrify with its OpenMP threads, vips one process per photo through xargs -P.
# Needs the tools of `scripts/install-deps --tools` (imagemagick, libvips-tools, hyperfine).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
photos=${1:-$root/../shared/corpus/photos}
runs=${2:-3}
build="$root/build-bench"
work="$build/batch"
batch="$build/src/app/bildorax-batch"
cores=$(nproc)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBILDORAX_BENCH=ON \
  -DBILDORAX_GUI=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j2 --target bildorax-batch >/dev/null

# The same JPEG files for everyone, in one flat folder.
rm -rf "$work"
mkdir -p "$work/src" "$work/out"
find "$photos" -maxdepth 1 -type f \( -iname '*.jpg' -o -iname '*.jpeg' \) \
  -exec cp {} "$work/src/" \;
count=$(find "$work/src" -type f | wc -l)
src="$work/src"
out="$work/out"

# Each contestant writes into an emptied folder; bildorax-batch runs in $work, where its error log
# would go (there is none when all is well).
clean="rm -rf '$out' && mkdir -p '$out'"

jpeg_ours="cd '$work' && '$batch' --quiet --format jpeg --percent 50 --level 7 '$src' '$out'"
jpeg_magick="mogrify -path '$out' -filter Box -resize 50% -quality 70 '$src'/*"
jpeg_vips="printf '%s\n' '$src'/* | xargs -P $cores -n 1 sh -c \
'vips shrink \"\$0\" \"$out/\${0##*/}[Q=70]\" 2 2 2>/dev/null'"

png_ours="cd '$work' && '$batch' --quiet --format png '$src' '$out'"
png_magick="mogrify -path '$out' -format png -define png:compression-level=9 \
-define png:compression-filter=0 -define png:color-type=2 '$src'/*"
png_vips="printf '%s\n' '$src'/* | xargs -P $cores -n 1 sh -c \
'vips copy \"\$0\" \"$out/\${0##*/}.png[compression=9,filter=none]\" 2>/dev/null'"

for job in jpeg png; do
  ours="${job}_ours"
  magick="${job}_magick"
  vips="${job}_vips"
  hyperfine --style none --warmup 1 --runs "$runs" --prepare "$clean" \
    --export-json "$work/$job.json" \
    -n bildorax-batch "${!ours}" -n mogrify "${!magick}" -n vips "${!vips}" >/dev/null
done

python3 - "$work" "$photos" "$runs" "$count" <<'PY'
import json, os, sys
work, photos, runs, count = sys.argv[1:]
print(f"{count} photos from {photos}; {runs} runs each; load average "
      f"{os.getloadavg()[0]:.1f} on {os.cpu_count()} cores. Seconds: processor time "
      "(user + system) and wall time, means; in brackets the peer's time as a multiple of "
      "bildorax-batch's.\n")
print("| work | bildorax-batch CPU | mogrify CPU | vips CPU | bildorax-batch wall "
      "| mogrify wall | vips wall |")
print("|---|---:|---:|---:|---:|---:|---:|")
labels = {"jpeg": "JPEG → JPEG 50%, area, quality 70", "png": "JPEG → PNG, zlib 9, no filter"}
for job, label in labels.items():
    results = {r["command"]: r for r in json.load(open(os.path.join(work, f"{job}.json")))["results"]}
    ours = results["bildorax-batch"]
    cpu = lambda r: r["user"] + r["system"]
    wall = lambda r: r["mean"]
    cells = [label]
    for measure in (cpu, wall):
        base = measure(ours)
        cells.append(f"{base:.2f}")
        for peer in ("mogrify", "vips"):
            value = measure(results[peer])
            cells.append(f"{value:.2f} ({value / base:.1f}×)")
    print("| " + " | ".join(cells) + " |")
PY
