# SPDX-License-Identifier: GPL-3.0-or-later
"""The report of bench/batch.py: the tables, the targets and the chart."""

import os
import platform
import textwrap

from batch_files import CASES
from charts import bar_panels



def machine():
    model = "unknown processor"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    memory = os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES") / 2**30
    cpus = sorted(os.sched_getaffinity(0))
    pinned = f" (pinned to CPUs {','.join(map(str, cpus))} of {os.cpu_count()})" \
        if len(cpus) < os.cpu_count() else ""
    return (f"{model}, {len(cpus)} cores{pinned}, {memory:.0f} GiB, "
            f"Linux {platform.release()}")


def verdict_text(verdict):
    if verdict["problems"]:
        text = "**no**: " + "; ".join(verdict["problems"])
    elif verdict["lighter"]:
        text = "yes, lighter: " + "; ".join(verdict["lighter"])
    else:
        text = "yes"
    if verdict.get("versus_zlib"):
        low, high = verdict["versus_zlib"]
        text += f", image data {low:.3f} to {high:.3f} × zlib level 9's"
    if "identical" in verdict:
        same = verdict["identical"]
        text += ", files identical to bildorax-batch's" if same else ", **files differ**"
    if "same_pixels" in verdict:
        same = verdict["same_pixels"]
        text += ", pixels identical to bildorax-batch's" if same else ", **pixels differ**"
    if verdict["notes"]:
        notes = [n for n in verdict["notes"] if not n.endswith("-byte")]
        headers = [n for n in verdict["notes"] if n.endswith("-byte")]
        if headers:
            notes.append("BMP info headers of " + "/".join(h[:-5] for h in headers) + " bytes")
        text += " (also writes " + ", ".join(notes) + ")"
    return text


def best(timings, verdicts, prefix, settings_only=False, exact_only=False):
    """The fastest configuration whose name starts with `prefix`, or None; with settings_only,
    only among those that did the asked work, with exact_only, only among those that decode at
    full size."""
    rows = [(r["median"], n) for n, r in timings.items() if n.startswith(prefix)
            and not (settings_only and verdicts[n]["problems"])
            and not (exact_only and (n.startswith(SHRINKING) or "draft" in n))]
    return min(rows) if rows else None


SHRINKING = ("ImageMagick mogrify -define", "vipsthumbnail", "Pillow draft")


def targets_of(case, timings, verdicts, cores):
    ours = timings[f"bildorax-batch --jobs {cores}"]["median"]
    floor = timings[f"floor, {cores} threads"]["median"]
    rows = []

    def add(what, value, goal, met):
        rows.append((what, value, goal, "met" if met else "**not met**"))

    if "bildorax-batch --jobs 1" in verdicts:
        identical = verdicts["bildorax-batch --jobs 1"].get("identical", False)
        add(f"{case}: --jobs 1 and --jobs {cores} write the same bytes",
            "yes" if identical else "no", "yes", identical)
    # The floor compresses PNG with zlib; our writer's libdeflate is to beat it clearly.
    limit = {"a": 1.02, "b": 0.65, "c": 1.02, "d": 1.02}[case]
    add(f"{case}: bildorax-batch / floor, all cores", f"{ours / floor:.2f}", f"≤ {limit}",
        ours <= limit * floor)
    exact = [found for found in (best(timings, verdicts, prefix, settings_only=True,
                                      exact_only=True)
                                 for prefix in ("ImageMagick", "GraphicsMagick", "libvips",
                                                "Pillow")) if found]
    if exact:
        seconds, name = min(exact)
        limit = 0.85 if case in "cd" else 0.90
        add(f"{case}: bildorax-batch / best exact peer ({name})", f"{ours / seconds:.2f}",
            f"≤ {limit}", ours <= limit * seconds)
    fast = timings.get(f"bildorax-batch --fast-shrink --jobs {cores}")
    if fast is not None:
        limit = {"a": 0.70, "d": 0.40}[case]
        add(f"{case}: --fast-shrink / exact path, all cores", f"{fast['median'] / ours:.2f}",
            f"≤ {limit}", fast["median"] <= limit * ours)
        for prefix in ("ImageMagick mogrify -define", "vipsthumbnail", "Pillow draft"):
            found = best(timings, verdicts, prefix)
            if found:
                seconds, name = found
                add(f"{case}: {name} / --fast-shrink", f"{seconds / fast['median']:.2f}", "> 1",
                    seconds > fast["median"])
    if case == "b":
        ratios = verdicts[f"bildorax-batch --jobs {cores}"].get("versus_zlib")
        if ratios:
            add("b: largest image data / zlib level 9's", f"{ratios[1]:.3f}", "≤ 1",
                ratios[1] <= 1)
    if case in "ad":
        peers = (("ImageMagick", 3, "ImageMagick's best"), ("libvips", 2, "libvips' best"),
                 ("Pillow", 1, "Pillow's best"))
        for prefix, factor, label in peers:
            found = best(timings, verdicts, prefix, exact_only=True)
            if found is None:
                continue
            seconds, name = found
            goal = f"≥ {factor}" if factor > 1 else "> 1"
            add(f"{case}: {label} ({name}) / bildorax-batch", f"{seconds / ours:.2f}", goal,
                seconds >= factor * ours if factor > 1 else seconds > ours)
    if case == "b":
        for prefix in ("ImageMagick", "GraphicsMagick", "libvips", "Pillow"):
            found = best(timings, verdicts, prefix, settings_only=True)
            if found is None:
                rows.append((f"b: {prefix}", "does not write these PNG settings", "", "—"))
                continue
            seconds, name = found
            add(f"b: {name} / bildorax-batch", f"{seconds / ours:.2f}", "> 1", seconds > ours)
    return rows


def report(ctx, results):
    meta = ctx["meta"]
    cores = ctx["cores"]
    lines = [
        f"{meta['date']}; {machine()}. {meta['count']} photos, {meta['megapixels']:.0f} MP "
        f"(the {meta['distinct']} JPEG photos in `{meta['photo_dir']}`, {meta['rounds']} × "
        f"each); timing rounds: {ctx['runs']}. Load average (1 min) "
        f"{meta['load_before']:.1f} before, {os.getloadavg()[0]:.1f} after, on {cores} cores. "
        "Seconds for the whole set, medians; ×: the program's time over bildorax-batch's on all "
        "cores; Δ: mean difference of the pixels to bildorax-batch's file (0–255), worst photo.",
        "",
    ]
    goals = []
    for case in ctx["cases"]:
        label = CASES[case][2]
        timings, verdicts = results[case]
        ours = timings[f"bildorax-batch --jobs {cores}"]["median"]
        lines += [f"**{label}**", "",
                  "| program | wall | CPU | × | Δ | same work |", "|---|---:|---:|---:|---:|---|"]
        for name, result in timings.items():
            verdict = verdicts[name]
            delta = "" if verdict["difference"] is None else f"{verdict['difference']:.2f}"
            lines.append(f"| {name} | {result['median']:.2f} | {result['cpu']:.2f} "
                         f"| {result['median'] / ours:.2f} | {delta} | {verdict_text(verdict)} |")
        lines.append("")
        goals += targets_of(case, timings, verdicts, cores)

    if "memory" not in results:
        lines += ["", "**Targets**", "", "| target | measured | goal | |", "|---|---:|---|---|"]
        lines += [f"| {what} | {value} | {goal} | {met} |" for what, value, goal, met in goals]
        return "\n".join(line if line.startswith("|") else wrap(line) for line in lines)
    memory = results["memory"]
    lines += ["**Peak memory of `bildorax-batch --jobs 1`, one photo per run** (MiB; net: the peak "
              f"minus the {memory['baseline']:.1f} MiB of the program converting nothing; budget: "
              "decoded + resized picture + 20 %)", "",
              "| photo | budget a, b, c / d | net a | net b | net c | net d | floor, net a |",
              "|---|---:|---:|---:|---:|---:|---:|"]
    for row in memory["rows"]:
        net = "".join(f"| {row['net'][c]:.1f} " for c in CASES)
        name = row["photo"] + (" (progressive)" if row["progressive"] else "")
        lines.append(f"| {name} | {row['budget']['a']:.1f} / {row['budget']['d']:.1f} {net}"
                     f"| {row['floor']:.1f} |")
        worst = max(row["net"][c] - row["budget"][c] for c in CASES)
        goals.append((f"memory: {name}, net − budget (worst case)", f"{worst:+.1f} MiB", "≤ 0",
                      "met" if worst <= 0 else "**not met**"))
    lines.append("")

    quality = results["quality"]
    lines += ["**`--fast-shrink` against the exact path**: PSNR of the pixels (dB, both written "
              "as BMP)", "", "| photo | 50 % × 50 % | 640 × 480 |", "|---|---:|---:|"]
    for photo, figures in quality.items():
        lines.append(f"| {photo} | " + " | ".join(
            "identical" if figures[s] is None else f"{figures[s]:.1f}" for s in ("50%", "640x480"))
            + " |")
    lines.append("")
    lowest = min(v for figures in quality.values() for v in figures.values() if v is not None)
    goals.append(("--fast-shrink: lowest PSNR against the exact path", f"{lowest:.1f} dB",
                  "≥ 38 dB", "met" if lowest >= 38 else "**not met**"))

    start = results["startup"]
    slowest = max(r["median"] for r in start.values())
    lines.append("**Start-up of bildorax-batch** (hyperfine, no shell, medians): " + "; ".join(
        f"`{name}` {r['median'] * 1000:.1f} ms" for name, r in start.items()) + ".\n")
    goals.append(("start-up of bildorax-batch", f"{slowest * 1000:.1f} ms", "< 20 ms",
                  "met" if slowest < 0.020 else "**not met**"))
    engine = results["engine"]
    window = engine["bildorax-run-bench (the window's run)"]["median"]
    command_line = engine[f"bildorax-batch --jobs {cores}"]["median"]
    lines.append("**The window's run through the engine API next to the command line** (case a, "
                 "one job per core, medians): " + "; ".join(
                     f"{name} {r['median']:.2f} s" for name, r in engine.items()) + ".")
    goals.append(("window's run / bildorax-batch, case a", f"{window / command_line:.2f}",
                  "≈ 1 (≤ 1.05)", "met" if window <= 1.05 * command_line else "**not met**"))
    lines += ["", "**Targets**", "", "| target | measured | goal | |", "|---|---:|---|---|"]
    lines += [f"| {what} | {value} | {goal} | {met} |" for what, value, goal, met in goals]
    return "\n".join(line if line.startswith("|") else wrap(line) for line in lines)


def chart(ctx, results, path):
    """Throughput (megapixels of the set per second of wall time) of every contestant in every
    case that ran, one panel per case."""
    megapixels = ctx["meta"]["megapixels"]
    bar_panels([(CASES[case][2], [(name, megapixels / timing["median"])
                                  for name, timing in results[case][0].items()])
                for case in ctx["cases"]],
               "megapixels per second (wall time, median; higher is faster)", path)


def wrap(paragraph):
    return textwrap.fill(paragraph, 100, break_long_words=False, break_on_hyphens=False)
