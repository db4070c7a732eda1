# SPDX-License-Identifier: GPL-3.0-or-later
"""What the make-references-* scripts share: Debian's decoders run on one image file, their output
turned into the layer's pixel form, and the references.tsv tables that the reader tests load.

A table row names a file, then the width and height it must load with and the CRC-32 (zlib) of
its pixels as raw 24-bit B,G,R rows, top row first, 3 x width bytes a row without padding: the
form the layer's decoders produce. Instead of the CRC, "fails" marks a file the layer must refuse
and "loads" one whose size alone is checked. Then comes how the reference was made and, where the
layer's outcome is not simply that decoder's reading of the file, why.

How a reference is made, by the method the table names (the decoders come from
`scripts/install-deps --tools`):
  djpeg        djpeg -dct int -ppm FILE  (libjpeg-turbo's tool; four-component files come out as
               RGB from inverted inks; an exit status of 2 only reports warnings, such as data
               that breaks off, after a complete image); a file that ends before its first
               scan has any data fails, as in the reader: djpeg makes a flat grey picture of it
  pngtopnm     pngtopnm FILE without its sBIT chunk  (alpha ignored, no gamma applied; without
               the chunk, pngtopnm keeps the stored samples as libpng delivers them instead of
               dropping the bits sBIT calls insignificant); samples of more than 8 bits keep
               their top 8 bits; 1, 2 and 4-bit gray is scaled to 0..255
  tiff2rgba    tiff2rgba -n -c none FILE OUT.tif; tifftopnm OUT.tif  (libtiff's RGBA interface,
               first image, alpha dropped); a file with an Orientation tag other than 1 is
               decoded from a copy whose tag tiffset made 1, so the rows come as stored, which
               is how the reader delivers them unless it is asked to turn them upright
  tgatoppm     tgatoppm FILE  (netpbm); 16-bit files come out with maxval 31 and are multiplied
               by 8, which is the TGA reader's rule (five bits per channel in the high bits,
               white is 248). tgatoppm, like that reader, ignores the right-to-left bit.
  bmptopnm     bmptopnm FILE  (netpbm)
  magick       convert FILE -alpha off -depth 16 ppm:-, each sample rounded to the nearest 8-bit
               level  (ImageMagick's own reader; channels wider than 8 bits keep their precision
               until that last step)
  suite REF    magick REF: a test suite's own rendering of the file
  suite-black REF
               magick REF -background black -alpha remove: pixels the file leaves undefined,
               transparent in REF, are black
  black        every pixel black, size from the TIFF directory or TGA header: what the layer
               makes of a file it accepts but writes no pixels for
  heif-convert heif-convert FILE OUT.png; pngtopnm  (libheif's tool: the primary image, with its
               rotation, mirroring and crop; alpha dropped). Of a file with several top-level
               images it writes each as OUT-N.png; the one heif-info marks primary is taken.
               Deeper samples come shifted to the top of 16 bits; the shift is read back from
               the samples and each is rounded to the nearest 8-bit level of its own depth
  heif-convert-without-icc
               heif-convert of a copy whose ICC profile box is renamed to 'free' (libpng refuses
               some profiles in heif-convert's PNG; the pixels do not depend on them)
  avifdec      avifdec FILE OUT.png; pngtopnm  (libavif's tool: the stored picture, without
               rotation, mirroring or crop; the first frame of a sequence; alpha dropped)
  dwebp        dwebp -ppm FILE  (libwebp's tool; alpha dropped, colours as stored)
  dcraw_emu    dcraw_emu -w -o 1 -t 0 FILE  (LibRaw's tool, the camera RAW reader's full mode:
               camera white balance, sRGB, 8 bits, the library's default quality, as stored)
  pillow       Pillow's first frame of a WebP animation (libwebp's animation decoder: the frame
               on a transparent black canvas), alpha dropped
  pillow-upright
               Pillow's image turned upright by its EXIF Orientation (ImageOps.exif_transpose),
               alpha dropped. Pillow is imported from Debian's python3-pil: run the scripts
               with /usr/bin/python3
  refused      no decoder is asked: the layer refuses the file
  loads        the size from the file's header, the pixels unchecked
A decoder's method followed by a path (djpeg OTHER, pngtopnm OTHER, ...) decodes that other file,
which holds the same picture, instead.
"""

import pathlib
import re
import subprocess
import sys
import tempfile
import zlib
from typing import NamedTuple

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = ROOT / "tests" / "data"


class Reference(NamedTuple):
    """What a file must load as: width x height pixels of B,G,R rows (bgr); with bgr None, a
    failure (width 0) or an image whose pixels are not checked."""

    width: int
    height: int
    bgr: bytes | None
    method: str
    reason: str = ""

    def row(self, name):
        if self.bgr is not None:
            outcome = f"{zlib.crc32(self.bgr):08x}"
        else:
            outcome = "loads" if self.width > 0 else "fails"
        fields = [name, str(self.width), str(self.height), outcome, self.method]
        return "\t".join(fields + [self.reason] if self.reason else fields)


class DecoderFailed(Exception):
    """The independent decoder could not decode the file."""


def run(*command, accepted=(0,)):
    result = subprocess.run([str(part) for part in command], capture_output=True)
    if result.returncode not in accepted:
        raise DecoderFailed(f"{' '.join(map(str, command))}: "
                            f"{result.stderr.decode(errors='replace').strip()}")
    return result.stdout


def pnm_numbers(data, count):
    """The first `count` header numbers after the magic, and where the samples start."""
    numbers, at = [], 2
    while len(numbers) < count:
        if at >= len(data):
            raise DecoderFailed("the decoder's PNM output ends inside its header")
        if data[at : at + 1] == b"#":
            at = data.index(b"\n", at)
        elif data[at : at + 1].isspace():
            at += 1
        else:
            end = at
            while end < len(data) and not data[end : end + 1].isspace():
                end += 1
            numbers.append(int(data[at:end]))
            at = end
    return numbers, at + 1


def scale_to_eight_bits(value, maxval):
    """The top 8 bits of a wide sample; a narrow one stretched to 0..255."""
    bits = maxval.bit_length()
    return value >> (bits - 8) if bits >= 8 else value * 255 // maxval


def round_to_eight_bits(value, maxval):
    return (value * 255 + maxval // 2) // maxval


def shift_to_eight_bits(value, maxval):
    """Low-precision samples in the high bits, the low bits 0."""
    return value << (8 - maxval.bit_length())


def pnm_samples(data, widen):
    """Width, height, samples per pixel and 8-bit samples of a binary PBM, PGM or PPM."""
    magic = data[:2]
    if magic == b"P4":
        (width, height), at = pnm_numbers(data, 2)
        row_bytes = (width + 7) // 8
        bits = [
            data[at + y * row_bytes + x // 8] >> (7 - x % 8) & 1
            for y in range(height)
            for x in range(width)
        ]
        return width, height, 1, bytes(0 if bit else 255 for bit in bits)
    (width, height, maxval), at = pnm_numbers(data, 3)
    channels = {b"P5": 1, b"P6": 3}[magic]
    size = 2 if maxval > 255 else 1
    raw = data[at : at + width * height * channels * size]
    if maxval == 255:
        return width, height, channels, raw
    samples = bytes(
        widen(int.from_bytes(raw[i : i + size], "big"), maxval) for i in range(0, len(raw), size)
    )
    return width, height, channels, samples


def pnm_to_bgr(data, widen=scale_to_eight_bits):
    width, height, channels, samples = pnm_samples(data, widen)
    bgr = bytearray(3 * width * height)
    for channel in range(3):
        bgr[channel::3] = samples if channels == 1 else samples[2 - channel :: 3]
    return width, height, bytes(bgr)


def first_scan_data(jpeg):
    """The bytes of entropy-coded data after the first scan's header, up to the next marker or
    the end of the file; None when there is no scan."""
    at = 2
    while at + 4 <= len(jpeg) and jpeg[at] == 0xFF:
        end = at + 2 + int.from_bytes(jpeg[at + 2 : at + 4], "big")
        if jpeg[at + 1] == 0xDA:
            data = jpeg[end:]
            marker = re.search(rb"\xff[^\x00\xd0-\xd7\xff]", data)
            return len(data) if marker is None else marker.start()
        at = end
    return None


def djpeg(path):
    if first_scan_data(path.read_bytes()) == 0:
        raise DecoderFailed(f"{path}: no data after its first scan's header")
    return pnm_to_bgr(run("djpeg", "-dct", "int", "-ppm", path, accepted=(0, 2)))


def without_sbit(png):
    """The PNG's bytes without its sBIT chunk."""
    kept, at = bytearray(png[:8]), 8
    while at + 8 <= len(png):
        end = at + 12 + int.from_bytes(png[at : at + 4], "big")
        if png[at + 4 : at + 8] != b"sBIT":
            kept += png[at:end]
        at = end
    return bytes(kept + png[at:])


def pngtopnm(path):
    with tempfile.TemporaryDirectory() as scratch:
        copy = pathlib.Path(scratch) / "copy.png"
        copy.write_bytes(without_sbit(path.read_bytes()))
        return pnm_to_bgr(run("pngtopnm", copy))


def tiff_orientation(path):
    """The Orientation tag of the first directory; 1 when it is absent."""
    dump = run("tiffdump", path, accepted=(0, 1)).decode(errors="replace")
    match = re.search(r"Orientation \(274\) \S+ \(\d+\) 1<(\d+)>", dump.split("Directory 1:")[0])
    return int(match[1]) if match else 1


def tiff2rgba(path):
    with tempfile.TemporaryDirectory() as scratch:
        if tiff_orientation(path) != 1:
            stored = pathlib.Path(scratch) / "stored.tif"
            stored.write_bytes(path.read_bytes())
            run("tiffset", "-s", "274", "1", stored)
            path = stored
        rgb = pathlib.Path(scratch) / "rgb.tif"
        run("tiff2rgba", "-n", "-c", "none", path, rgb)
        return pnm_to_bgr(run("tifftopnm", rgb))


def tgatoppm(path):
    return pnm_to_bgr(run("tgatoppm", path), shift_to_eight_bits)


def bmptopnm(path):
    return pnm_to_bgr(run("bmptopnm", path))


def magick(source, *options):
    ppm = run("convert", source, *options, "-alpha", "off", "-depth", "16", "ppm:-")
    return pnm_to_bgr(ppm, round_to_eight_bits)


def png_of_deep_samples_to_bgr(data):
    """A PPM of heif-convert's: deeper samples sit in the top bits of 16, the rest 0."""
    (width, height, maxval), at = pnm_numbers(data, 3)
    if maxval == 255:
        return pnm_to_bgr(data)
    raw = data[at : at + 6 * width * height]
    values = [int.from_bytes(raw[i : i + 2], "big") for i in range(0, len(raw), 2)]
    used = 0
    for value in values:
        used |= value
    shift = (used & -used).bit_length() - 1 if used else 0
    most = (1 << (16 - shift)) - 1
    samples = bytes(round_to_eight_bits(value >> shift, most) for value in values)
    return pnm_to_bgr(b"P6 %d %d 255\n" % (width, height) + samples)


def primary_output(path, out):
    """heif-convert's output file of the primary image: heif-info lists the top-level images in
    the order heif-convert numbers them."""
    info = run("heif-info", path, accepted=(0, 1)).decode(errors="replace")
    images = re.findall(r"^image: .*$", info, re.M)
    if len(images) < 2:
        return out
    number = next((i for i, line in enumerate(images, 1) if "primary" in line), 1)
    return out.with_name(f"{out.stem}-{number}.png")


def heif_convert(path):
    with tempfile.TemporaryDirectory() as scratch:
        out = pathlib.Path(scratch) / "out.png"
        run("heif-convert", "--quiet", path, out)
        return png_of_deep_samples_to_bgr(run("pngtopnm", primary_output(path, out)))


def heif_convert_without_icc(path):
    with tempfile.TemporaryDirectory() as scratch:
        copy = pathlib.Path(scratch) / path.name
        copy.write_bytes(path.read_bytes().replace(b"colrprof", b"freeprof"))
        return heif_convert(copy)


def avifdec(path):
    with tempfile.TemporaryDirectory() as scratch:
        out = pathlib.Path(scratch) / "out.png"
        run("avifdec", path, out)
        return pnm_to_bgr(run("pngtopnm", out), round_to_eight_bits)


def dwebp(path):
    with tempfile.TemporaryDirectory() as scratch:
        out = pathlib.Path(scratch) / "out.ppm"
        run("dwebp", "-quiet", path, "-ppm", "-o", out)
        return pnm_to_bgr(out.read_bytes())


def dcraw_emu(path):
    """dcraw_emu exits 0 also where it cannot read the file; it then writes nothing."""
    picture = run("dcraw_emu", "-w", "-o", "1", "-t", "0", "-Z", "-", path)
    if not picture.startswith(b"P6"):
        raise DecoderFailed(f"dcraw_emu {path}: no picture")
    return pnm_to_bgr(picture)


def pillow_bgr(image):
    rgb = image.convert("RGBA").tobytes()
    bgr = bytearray(3 * image.width * image.height)
    for channel in range(3):
        bgr[channel::3] = rgb[2 - channel :: 4]
    return image.width, image.height, bytes(bgr)


def pillow(path):
    from PIL import Image

    with Image.open(path) as image:
        image.seek(0)
        return pillow_bgr(image)


def pillow_upright(path):
    from PIL import Image, ImageOps

    with Image.open(path) as image:
        return pillow_bgr(ImageOps.exif_transpose(image))


DECODERS = {
    "djpeg": djpeg,
    "pngtopnm": pngtopnm,
    "tiff2rgba": tiff2rgba,
    "tgatoppm": tgatoppm,
    "bmptopnm": bmptopnm,
    "magick": magick,
    "heif-convert": heif_convert,
    "heif-convert-without-icc": heif_convert_without_icc,
    "avifdec": avifdec,
    "dwebp": dwebp,
    "dcraw_emu": dcraw_emu,
    "pillow": pillow,
    "pillow-upright": pillow_upright,
}


def tiff_size(path):
    """Width and height of the first image, or None when libtiff cannot read its directory."""
    try:
        info = run("tiffinfo", path, accepted=(0, 1)).decode(errors="replace")
    except DecoderFailed:
        return None
    match = re.search(r"Image Width: (\d+) Image Length: (\d+)", info)
    return (int(match[1]), int(match[2])) if match else None


def little_endian(data, start, end, signed=False):
    return int.from_bytes(data[start:end], "little", signed=signed)


def webp_size(head):
    """The canvas of an extended WebP file, else the size in its VP8L or VP8 header."""
    chunk = head[12:16]
    if chunk == b"VP8X":
        return little_endian(head, 24, 27) + 1, little_endian(head, 27, 30) + 1
    if chunk == b"VP8L":
        bits = little_endian(head, 21, 25)
        return (bits & 0x3FFF) + 1, (bits >> 14 & 0x3FFF) + 1
    return little_endian(head, 26, 28) & 0x3FFF, little_endian(head, 28, 30) & 0x3FFF


def header_size(path):
    """The size a file's header gives: a TIFF's first directory, a WebP, BMP or TGA header."""
    head = path.read_bytes()[:30]
    if head[:4] == b"RIFF":
        return webp_size(head)
    if head[:2] in (b"II", b"MM"):
        return tiff_size(path)
    if head[:2] == b"BM":
        return little_endian(head, 18, 22, True), abs(little_endian(head, 22, 26, True))
    return little_endian(head, 12, 14), little_endian(head, 14, 16)


def reference(base, name, method, reason=""):
    """The Reference of the file `name` below the folder `base`, made as `method` (see above)
    says; a path in the method is below `base` as well."""
    path = base / name
    kind, _, argument = method.partition(" ")
    if kind == "refused":
        return Reference(0, 0, None, method, reason)
    if kind == "loads":
        return Reference(*header_size(path), None, method, reason)
    if kind == "black":
        width, height = header_size(path)
        return Reference(width, height, bytes(3 * width * height), method, reason)
    if kind == "suite":
        pixels = magick(base / argument)
    elif kind == "suite-black":
        pixels = magick(base / argument, "-background", "black", "-alpha", "remove")
    else:
        pixels = DECODERS[kind](base / argument if argument else path)
    return Reference(*pixels, method, reason)


def tiff_reference(base, name, reason=""):
    """tiff2rgba's pixels; black when the RGBA interface cannot read the file either, since the
    TIFF reader then writes nothing."""
    try:
        return reference(base, name, "tiff2rgba")
    except DecoderFailed:
        return reference(base, name, "black", reason)


def write_table(table, made_by, rows):
    """Writes `rows`, pairs of a file's name and its Reference, to the references.tsv `table`."""
    lines = [
        f"# Made by {made_by}; scripts/pixel_references.py says how each reference is made.",
        "# file\twidth\theight\tcrc32 of top-down B,G,R rows without padding, fails or loads"
        "\treference\twhy the layer's outcome differs from the decoder's reading of the file",
    ]
    lines += [reference.row(name) for name, reference in rows]
    table.parent.mkdir(parents=True, exist_ok=True)
    table.write_text("\n".join(lines) + "\n")


def main(make):
    """Runs a script's `make`, reporting a decoder that fails where a reference was expected."""
    try:
        make()
    except DecoderFailed as error:
        sys.exit(str(error))
