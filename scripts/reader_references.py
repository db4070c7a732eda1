# SPDX-License-Identifier: GPL-3.0-or-later
"""Reference makers of the formats read beside the classic ones (GIF, JPEG XL, camera RAW), added
to pixel_references.DECODERS, whose methods a references table names:
  pillow-gif   Pillow's first frame of a GIF as RGBA (the frame composited onto the logical
               screen, which ImageMagick's -coalesce draws alike for every file whose picture
               the corpus keeps), RGB zeroed where alpha is 0, alpha dropped; a file Pillow
               cannot load fails
  pillow-gif-screen
               pillow-gif cut to the logical screen the file's header gives, for a frame that
               reaches past it, where Pillow widens the picture
  djxl         djxl FILE OUT.png, with --bits_per_sample=16 where djxl writes no PNG of the file's
               own depth; pngtopnm OUT.png  (libjxl's tool: the first frame, turned by the
               codestream's orientation, in the colour space libjxl renders, alpha dropped), each
               sample rounded to the nearest 8-bit level
  djxl-size    djxl's size alone, the pixels unchecked
  jxlinfo-size the size jxlinfo reads from the header, for a file djxl writes no picture of
"""

import pathlib
import re
import tempfile

from pixel_references import (DECODERS, DecoderFailed, little_endian, pnm_to_bgr,
                              round_to_eight_bits, run)


def pillow_gif(path, screen=False):
    from PIL import Image

    try:
        with Image.open(path) as image:
            image.seek(0)
            rgba = image.convert("RGBA")
            if screen:
                head = path.read_bytes()[6:10]
                rgba = rgba.crop((0, 0, little_endian(head, 0, 2), little_endian(head, 2, 4)))
            width, height = rgba.size
            rgba = rgba.tobytes()
    except Exception as error:  # Pillow reports damaged files with many exception types
        raise DecoderFailed(f"Pillow {path}: {type(error).__name__}: {error}") from error
    bgr = bytearray(3 * width * height)
    for channel in range(3):
        bgr[channel::3] = rgba[2 - channel :: 4]
    for pixel, alpha in enumerate(rgba[3::4]):
        if alpha == 0:
            bgr[3 * pixel : 3 * pixel + 3] = b"\0\0\0"
    return width, height, bytes(bgr)


def djxl(path, *options):
    """djxl's PNG at the file's own depth, or at 16 bits where djxl writes none at it, as
    pngtopnm reads it (alpha dropped), each sample rounded to the nearest 8-bit level."""
    with tempfile.TemporaryDirectory() as scratch:
        out = pathlib.Path(scratch) / "out.png"
        common = (path, out, "--quiet", "--num_threads=0", *options)
        try:
            run("djxl", *common)
        except DecoderFailed:
            run("djxl", *common, "--bits_per_sample=16")
        return pnm_to_bgr(run("pngtopnm", out), round_to_eight_bits)


def jxlinfo_size(path):
    """The size as shown: orientations 5 to 8 swap the stored sides."""
    info = run("jxlinfo", "-v", path, accepted=(0, 1)).decode(errors="replace")
    match = re.search(r"JPEG XL (?:image|animation), (\d+)x(\d+)", info)
    if not match:
        raise DecoderFailed(f"jxlinfo {path}: no size")
    width, height = int(match[1]), int(match[2])
    turned = re.search(r"Orientation: [5-8]", info)
    return (height, width, None) if turned else (width, height, None)


DECODERS.update({"djxl": djxl,
                 "djxl-size": lambda path: djxl(path)[:2] + (None,),
                 "jxlinfo-size": jxlinfo_size,
                 "pillow-gif": pillow_gif,
                 "pillow-gif-screen": lambda path: pillow_gif(path, screen=True)})
