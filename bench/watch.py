#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""bildorax-batch --watch measured: how soon a file closed in the watched folder is converted
while files arrive at a steady rate, and whether a burst copied in with `cp -r` is converted
exactly once per file, as the report shows. Prints the Markdown of bench/README.md.

    bench/watch.py BILDORAX_BATCH PHOTO.jpg [ARRIVALS] [RATE] [BURST]

ARRIVALS files (default 100) are written at RATE per second (default 10), each a copy of
PHOTO.jpg written and closed in one go; the latency of a file is the time from its close to
the moment its output appears under its final name (polled every 2 ms). BURST (default 10000)
small JPEG files in 100 folders are then copied in with one `cp -r`.
"""

import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time


def start_watch(batch, source, target, report, *options):
    return subprocess.Popen([batch, "--watch", "--quiet", "--naming", "keep", "--report",
                             report, *options, source, target])


def stop_watch(watch):
    watch.send_signal(signal.SIGTERM)
    return watch.wait(timeout=30)


def report_entries(report):
    with open(report, encoding="utf-8") as lines:
        return [entry for entry in map(json.loads, lines) if "position" in entry]


def latencies(batch, photo, work, arrivals, rate):
    source, target = os.path.join(work, "in"), os.path.join(work, "out")
    os.makedirs(source)
    os.makedirs(target)
    with open(photo, "rb") as data:
        picture = data.read()
    watch = start_watch(batch, source, target, os.path.join(work, "latency.json"),
                        "--format", "jpeg", "--long-edge", "1600")
    time.sleep(1)
    waiting = {}  # output path -> the close time of its source
    measured = []
    start = time.monotonic()
    written = 0
    while written < arrivals or waiting:
        now = time.monotonic()
        if written < arrivals and now >= start + written / rate:
            name = "photo-%04d.jpg" % written
            with open(os.path.join(source, name), "wb") as out:
                out.write(picture)
            waiting[os.path.join(target, name)] = time.monotonic()
            written += 1
        for output, closed in list(waiting.items()):
            if os.path.exists(output):
                measured.append(time.monotonic() - closed)
                del waiting[output]
            elif time.monotonic() - closed > 30:
                sys.exit("no output for %s after 30 s" % output)
        time.sleep(0.002)
    stop_watch(watch)
    return measured


def burst(batch, photo, work, count):
    tree = os.path.join(work, "burst")
    small = os.path.join(work, "small.jpg")
    subprocess.run([batch, "--quiet", "--format", "jpeg", "--fit", "64x64", "--naming", "keep",
                    photo, work], check=True)
    os.rename(os.path.join(work, os.path.basename(photo)), small)
    for folder in range(100):
        os.makedirs(os.path.join(tree, "f%02d" % folder))
        for k in range(count // 100):
            os.link(small, os.path.join(tree, "f%02d" % folder, "p%04d.jpg" % k))
    source, target = os.path.join(work, "in2"), os.path.join(work, "out2")
    os.makedirs(source)
    os.makedirs(target)
    report = os.path.join(work, "burst.json")
    watch = start_watch(batch, source, target, report, "--keep-tree", "--format", "png")
    time.sleep(1)
    began = time.monotonic()
    subprocess.run(["cp", "-r", tree, source], check=True)
    copied = time.monotonic() - began
    while len(report_entries(report)) < count and time.monotonic() - began < 600:
        time.sleep(0.2)
    converted = time.monotonic() - began
    time.sleep(2)  # anything converted twice would show by now
    status = stop_watch(watch)
    entries = report_entries(report)
    sources = [entry["source"] for entry in entries]
    written = sum(1 for entry in entries if entry["outcome"] == "written")
    outputs = sum(len(files) for _, _, files in os.walk(target))
    return count, len(entries), len(set(sources)), written, outputs, copied, converted, status


def main():
    batch, photo = sys.argv[1], sys.argv[2]
    arrivals = int(sys.argv[3]) if len(sys.argv) > 3 else 100
    rate = float(sys.argv[4]) if len(sys.argv) > 4 else 10
    count = int(sys.argv[5]) if len(sys.argv) > 5 else 10000
    work = tempfile.mkdtemp()
    try:
        load = os.getloadavg()[0]
        print("%s; %d cores; load average %.1f before." %
              (time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), os.cpu_count(), load))
        print()
        measured = sorted(latencies(batch, photo, work, arrivals, rate))
        print("%d arrivals at %g per second (%s, 4 MP, to JPEG with the long edge at 1600):" %
              (arrivals, rate, os.path.basename(photo)))
        print()
        print("| close to output | median | 95th percentile | longest |")
        print("|---|---:|---:|---:|")
        p95 = measured[min(len(measured) - 1, int(0.95 * len(measured)))]
        print("| seconds | %.3f | %.3f | %.3f |" %
              (statistics.median(measured), p95, measured[-1]))
        print()
        files, entries, distinct, written, outputs, copied, converted, status = burst(
            batch, photo, work, count)
        print("%d files (64 x 64 JPEG, 100 folders) copied in with one `cp -r` (%.1f s), "
              "converted to PNG with --keep-tree:" % (files, copied))
        print()
        print("| files | report entries | distinct sources | written | outputs on disk | "
              "done after | exit status |")
        print("|---:|---:|---:|---:|---:|---:|---:|")
        print("| %d | %d | %d | %d | %d | %.1f s | %d |" %
              (files, entries, distinct, written, outputs, converted, status))
        print()
        print("Load average %.1f after." % os.getloadavg()[0])
    finally:
        shutil.rmtree(work)


main()
