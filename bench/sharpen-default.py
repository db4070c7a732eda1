# SPDX-License-Identifier: GPL-3.0-or-later
"""The body of bench/sharpen-default.sh: how the default of --sharpen is chosen. Run through
sharpen-default.sh, which builds bildorax-batch.

    sharpen-default.py BATCH PHOTO_DIR WORK_DIR

Every photo is shrunk by the web factors 2, 3 and 4 (--percent 50, 33, 25) by BATCH with the
default resampler (exact area averaging): the picture --sharpen works on. Its reference is the
same size made from the full-size photo (as BATCH reads it) with a windowed sinc of 8 lobes,
close to the ideal low-pass filter: the most detail the smaller picture can hold.

Acutance is the mean difference between neighbouring samples; the area average has less of it
than the reference. For each blur deviation in SIGMAS the unsharp mask (the engine's, here in
double precision: the engine stays within one level of it) is laid over the area-averaged
pictures with the amount that gives them, on average, the reference's acutance back (100 % of
what the shrink lost), lowered where needed to the halo limit: the light and dark fringes of the
mask, measured as how far samples overshoot the range of their 3 x 3 neighbourhood in the
area-averaged picture, may on average be no larger than those of the reference, whose ringing
is the most any sharp shrink shows. Of the deviations, the one whose sharpened pictures come
closest to the references (least mean squared difference) wins; its amount, in hundredths
rounded down, is the default. Each picture weighs the same in every mean.

Needs python3-numpy and python3-pil.
"""

import math
import os
import subprocess
import sys

import numpy as np
from PIL import Image

FACTORS = {2: 50, 3: 33, 4: 25}
SIGMAS = [0.5, 0.6, 0.7, 0.8, 1.0, 1.2, 1.5, 2.0]
LOBES = 8
MAX_AMOUNT = 2.0
# Samples this close to an edge of the picture are left out of every measure: there the
# reference's filter runs out of photo.
BORDER = 8


def convert(batch, photos, out, *options):
    os.makedirs(out, exist_ok=True)
    subprocess.run([batch, "-q", "--format", "png", "--naming", "keep", *options, photos, out],
                   check=True)


def load(path):
    return np.asarray(Image.open(path).convert("RGB"), dtype=np.float32)


def sinc_weights(source, target):
    """The rows of the matrix that shrinks `source` samples to `target`: a Lanczos window of
    LOBES lobes over the sinc, widened by the scale, each row adding up to 1."""
    scale = source / target
    offsets = (np.arange(source)[None, :] + 0.5 - (np.arange(target)[:, None] + 0.5) * scale) / scale
    weights = np.sinc(offsets) * np.sinc(offsets / LOBES) * (np.abs(offsets) < LOBES)
    return (weights / weights.sum(axis=1, keepdims=True)).astype(np.float32)


def reference(photo, height, width):
    rows, columns = sinc_weights(photo.shape[0], height), sinc_weights(photo.shape[1], width)
    shrunk = np.stack([rows @ photo[:, :, c] @ columns.T for c in range(3)], axis=2)
    return np.clip(np.rint(shrunk), 0, 255)


def blur(picture, sigma):
    radius = math.ceil(3 * sigma)
    kernel = np.exp(-np.arange(-radius, radius + 1) ** 2 / (2 * sigma * sigma))
    kernel /= kernel.sum()
    height, width = picture.shape[:2]
    padded = np.pad(picture, ((radius, radius), (radius, radius), (0, 0)), mode="edge")
    rows = sum(w * padded[:, i:i + width] for i, w in enumerate(kernel))
    return sum(w * rows[i:i + height] for i, w in enumerate(kernel)).astype(np.float32)


def neighbourhood(picture, pick):
    height, width = picture.shape[:2]
    padded = np.pad(picture, ((1, 1), (1, 1), (0, 0)), mode="edge")
    result = padded[1:1 + height, 1:1 + width].copy()
    for dy in range(3):
        for dx in range(3):
            pick(result, padded[dy:dy + height, dx:dx + width], out=result)
    return result


def inner(picture):
    return picture[BORDER:-BORDER, BORDER:-BORDER]


def acutance(picture):
    picture = inner(picture)
    return np.abs(np.diff(picture, axis=0)).mean() + np.abs(np.diff(picture, axis=1)).mean()


class Pair:
    """One photo at one factor: the area-averaged picture, its reference and what the measures
    need of them."""

    def __init__(self, area, sharp):
        self.area, self.reference = area, sharp
        self.high = neighbourhood(area, np.maximum)
        self.low = neighbourhood(area, np.minimum)
        self.base_acutance, self.reference_acutance = acutance(area), acutance(sharp)
        self.reference_halo = self.halo(sharp)
        self.detail = {}

    def halo(self, picture):
        return float(inner(np.maximum(picture - self.high, 0) +
                           np.maximum(self.low - picture, 0)).mean())

    def sharpened(self, sigma, amount):
        if sigma not in self.detail:
            self.detail[sigma] = self.area - blur(self.area, sigma)
        return np.clip(np.rint(self.area + amount * self.detail[sigma]), 0, 255)

    def measure(self, sigma, amount):
        picture = self.sharpened(sigma, amount)
        return (float(inner((picture - self.reference) ** 2).mean()),
                (acutance(picture) - self.base_acutance) /
                (self.reference_acutance - self.base_acutance),
                self.halo(picture) - self.reference_halo)


def measure(pairs, sigma, amount):
    """The means of the squared difference from the reference, the share of the lost acutance
    restored and the halo beyond the reference's."""
    return tuple(float(np.mean(column))
                 for column in zip(*(pair.measure(sigma, amount) for pair in pairs)))


def largest_amount(pairs, sigma, holds):
    """The largest amount for which `holds` (true at 0, false from some amount on) is true, to
    within 0.005, by bisection."""
    low, high = 0.0, MAX_AMOUNT
    while high - low > 0.005:
        middle = (low + high) / 2
        low, high = (middle, high) if holds(measure(pairs, sigma, middle)) else (low, middle)
    return low


def chosen_amount(pairs, sigma):
    """The amount that restores the acutance lost, or less where the halo limit says so, in
    hundredths (rounded down, so that the limits still hold)."""
    return math.floor(100 * min(largest_amount(pairs, sigma, lambda m: m[1] <= 1.0),
                                largest_amount(pairs, sigma, lambda m: m[2] <= 0.0))) / 100


def main():
    batch, photos, work = sys.argv[1:4]
    convert(batch, photos, f"{work}/full")
    names = sorted(os.listdir(f"{work}/full"))
    full = {name: load(f"{work}/full/{name}") for name in names}
    pairs = {}
    for factor, percent in FACTORS.items():
        convert(batch, photos, f"{work}/area-{percent}", "--percent", str(percent))
        pairs[factor] = []
        for name in names:
            area = load(f"{work}/area-{percent}/{name}")
            pairs[factor].append(Pair(area, reference(full[name], *area.shape[:2])))
    everything = [pair for group in pairs.values() for pair in group]
    none = measure(everything, 1.0, 0.0)
    print(f"{len(names)} photos of {photos}, each shrunk by {', '.join(map(str, FACTORS))}. "
          f"Without sharpening: RMS difference from the reference {math.sqrt(none[0]):.3f}, "
          f"halo {none[2]:+.3f} beyond the reference's.\n")
    print("| blur deviation | amount | acutance restored | halo beyond the reference's | "
          "RMS difference |")
    print("|---:|---:|---:|---:|---:|")
    results = {}
    for sigma in SIGMAS:
        amount = chosen_amount(everything, sigma)
        difference, restored, halo = measure(everything, sigma, amount)
        results[sigma] = (difference, amount)
        print(f"| {sigma} | {amount:.2f} | {100 * restored:.0f} % | {halo:+.3f} | "
              f"{math.sqrt(difference):.3f} |")
    sigma = min(results, key=lambda s: results[s][0])
    amount = results[sigma][1]
    print(f"\nChosen: deviation {sigma}, amount {amount:.2f}.\n")
    print("| factor | its own amount at that deviation | acutance restored by the default |")
    print("|---:|---:|---:|")
    for factor, group in pairs.items():
        print(f"| {factor} | {chosen_amount(group, sigma):.2f} | "
              f"{100 * measure(group, sigma, amount)[1]:.0f} % |")


if __name__ == "__main__":
    main()
