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
  exiftool-preview
               a camera RAW file's largest embedded JPEG preview, exiftool -b -PreviewImage (else
               -JpgFromRaw), decoded by djpeg -dct int and turned by the file's Orientation, as
               the RAW reader's preview mode reads it upright
"""

import pathlib
import re
import tempfile

import numpy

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


# EXIF orientation 2 to 8 as numpy's turns of an array of rows.
TURNS = {2: lambda a: a[:, ::-1], 3: lambda a: a[::-1, ::-1], 4: lambda a: a[::-1],
         5: lambda a: a.transpose(1, 0, 2), 6: lambda a: numpy.rot90(a, -1),
         7: lambda a: numpy.rot90(a, 2).transpose(1, 0, 2), 8: lambda a: numpy.rot90(a)}


def exiftool_preview(path):
    jpeg = (run("exiftool", "-b", "-PreviewImage", path)
            or run("exiftool", "-b", "-JpgFromRaw", path))
    if not jpeg:
        raise DecoderFailed(f"exiftool {path}: no preview")
    with tempfile.TemporaryDirectory() as scratch:
        stored = pathlib.Path(scratch) / "preview.jpg"
        stored.write_bytes(jpeg)
        width, height, bgr = pnm_to_bgr(run("djpeg", "-dct", "int", "-ppm", stored))
    orientation = int(run("exiftool", "-n", "-s3", "-Orientation", path).strip() or 1)
    rows = numpy.frombuffer(bgr, numpy.uint8).reshape(height, width, 3)
    turned = TURNS.get(orientation, lambda a: a)(rows)
    return turned.shape[1], turned.shape[0], numpy.ascontiguousarray(turned).tobytes()


DECODERS.update({"exiftool-preview": exiftool_preview,
                 "djxl": djxl,
                 "djxl-size": lambda path: djxl(path)[:2] + (None,),
                 "jxlinfo-size": jxlinfo_size,
                 "pillow-gif": pillow_gif,
                 "pillow-gif-screen": lambda path: pillow_gif(path, screen=True)})
