#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How soon bildorax-batch ends after SIGINT while AVIF encoders are at work (they cannot be
# stopped midway): four 24 MP pictures (6000 x 4000 PNG), --jobs 1 and 4, the signal 1 and 2 s
# after the start. Prints the Markdown of bench/README.md.
#
#   bench/interrupt.sh BUILD/bildorax-batch [RUNS]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
batch=$1
runs=${2:-3}
work=$(mktemp -d "$root/interrupt-XXXXXX")
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work" <<'PY'
import os, sys
import numpy as np
from PIL import Image
work = sys.argv[1]
os.makedirs(os.path.join(work, "src"))
x = np.linspace(0, 255, 6000, dtype=np.float32)
y = np.linspace(0, 255, 4000, dtype=np.float32)
noise = np.random.default_rng(1).integers(0, 40, (4000, 6000), dtype=np.uint8)
picture = Image.fromarray(np.dstack([(np.add.outer(y * 0.3, x * 0.7) % 256).astype(np.uint8),
                                     (np.add.outer(y, x * 0.2) % 256).astype(np.uint8),
                                     noise + (x * 0.5).astype(np.uint8)]))
picture.save(os.path.join(work, "src", "p0.png"))
for i in range(1, 4):
    os.link(os.path.join(work, "src", "p0.png"), os.path.join(work, "src", f"p{i}.png"))
PY

echo "| --jobs | signal after | ended after the signal (s), $runs runs |"
echo "|---:|---:|---|"
for jobs in 1 4; do
  for delay in 1 2; do
    times=$(for ((r = 0; r < runs; ++r)); do
      /usr/bin/python3 - "$batch" "$work/src" "$jobs" "$delay" <<'PY'
import shutil, signal, subprocess, sys, tempfile, time
batch, source, jobs, delay = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
out = tempfile.mkdtemp()
run = subprocess.Popen([batch, "--quiet", "--format", "avif", "--jobs", jobs, source, out],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
time.sleep(delay)
start = time.monotonic()
run.send_signal(signal.SIGINT)
run.wait()
print(f"{time.monotonic() - start:.2f}")
shutil.rmtree(out)
PY
    done | paste -sd ' ')
    echo "| $jobs | $delay s | $times |"
  done
done
