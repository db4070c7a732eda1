# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the benchmark scripts, after they set `root` (the sources) and `build` (their
# Release tree, build-bench/): configures that tree and builds the given targets in it.
bench_build() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBILDORAX_BENCH=ON \
    -DBILDORAX_GUI=OFF -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$build" -j2 --target "$@" >/dev/null
}

# Builds bildorax-batch alone, sets `batch` to it and `work` to a temporary folder that goes
# when the script ends: what the scripts that time the program on files of their own need.
bench_batch_in_temp() {
  bench_build bildorax-batch
  batch="$build/src/app/bildorax-batch"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}
