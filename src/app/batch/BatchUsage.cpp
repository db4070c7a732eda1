#include "BatchOptions.h"
#include "BatchText.h"

// The help text stands apart from the parser: it is the catalogue's longest entry, translated as
// a whole, and changes with every option's wording rather than with the parsing.

namespace bildorax {

std::string BatchUsage() {
    return BatchText::Utf8(
        BatchText::tr(R"usage(Usage: bildorax-batch [options] SOURCE_DIR TARGET_DIR

Searches SOURCE_DIR for images and converts every one found into TARGET_DIR.
Images that cannot be converted are listed in Bildorax_Error.txt in the
current directory, and why goes to standard error. There and in everything
printed, control characters of file names are shown as \xHH (a line break as
\x0A) and a backslash as \\.

Reads BMP, JPEG, PNG, TIFF, TGA, HEIF/HEIC, AVIF and WebP (the first frame of
an animation or sequence; transparency is dropped); writes BMP, JPEG, PNG, WebP
and AVIF.

Options:
  --type all|bmp|jpeg|png|tiff|tga|heif|avif|webp
                                    files searched for (default all); heif
                                    also finds .heic and .hif files
  --no-subfolders                   search only SOURCE_DIR itself, not the
                                    folders below it
  --files-from FILE                 convert the files listed in FILE ("-":
                                    standard input), one per line, in that
                                    order, instead of searching; names are
                                    relative to SOURCE_DIR or absolute inside it
  -0, --null                        names in the list end with a NUL byte, as
                                    find -print0 writes them
  --format keep|bmp|jpeg|png|webp|avif
                                    output format (default keep: each image in
                                    its own format; TIFF, TGA and HEIF fail)
  --level 0..10                     JPEG, WebP and AVIF level, 0 strongest
                                    compression, 10 best quality (default 7)
  --lossless                        write WebP lossless (the level then does
                                    not apply)
  --png-effort normal|max           PNG compression: max makes files about 5 %
                                    smaller in 3 to 4 times the time (default
                                    normal)
  --naming keep|append|number       output names: the source's name; prefix +
                                    name + suffix; prefix + list number +
                                    suffix (default append)
  --prefix TEXT                     text before the name or number (default
                                    empty); no "/"
  --suffix TEXT                     text after the name or number (default
                                    "(New)"); no "/"
  --overwrite-sources               let outputs replace source images of the
                                    run (each only after it was converted
                                    itself); without it such an image fails
  --no-rotate                       keep photos' pixels as stored instead of
                                    turning them upright by their orientation
                                    tag (EXIF, TIFF)
  --keep-metadata                   JPEG and PNG files keep the photo's EXIF
                                    (camera, date, place), XMP, IPTC and
                                    colour profile
  --keep-tree                       write each image into the folder below
                                    TARGET_DIR that its source has below
                                    SOURCE_DIR, made as needed
  --skip-existing                   skip an image whose output exists and is
                                    not older than its source, so a run that
                                    was stopped finishes when run again
  --shard K/N                       convert only part K of N (1 <= K <= N); the
                                    N parts together write what one run writes,
                                    byte for byte; the error log and the report
                                    are named for the part (*.K-of-N.txt)
  --report FILE                     one JSON object per image and a summary
                                    line, written to FILE ("-": standard
                                    output)
  --jobs N                          images converted at once (default: the
                                    number of cores); the result is the same
  --dry-run                         print "SOURCE -> OUTPUT" per image and
                                    convert nothing ("SOURCE -> -" for an image
                                    that would not be written, with the reason
                                    when the plan already refuses it)
  --quiet                           nothing printed when every image is
                                    written; no progress display and no
                                    reasons, and the summary of failures goes
                                    to standard error
  -h, --help                        show this help

Resizing (default none; at most one of --size, --percent, --fit, --long-edge
and --short-edge):
  --size WxH                        exactly W x H pixels, whatever the
                                    proportions: --size 640x480
  --percent W[xH]                   each side by its own percentage (one value:
                                    both sides): --percent 50
  --fit WxH                         the largest size in the picture's
                                    proportions within W x H, so a portrait
                                    photo fits as a portrait: --fit 1920x1080
  --long-edge N                     the longer side N pixels, the other in
                                    proportion: --long-edge 1600
  --short-edge N                    the shorter side N pixels, the other in
                                    proportion: --short-edge 720
  --shrink-only                     with any of them: an image that would grow
                                    in either direction keeps its size and its
                                    pixels: --fit 1920x1080 --shrink-only
  --fast-shrink                     with any of them: decode a JPEG file
                                    directly at 1/2, 1/4 or 1/8 of its size
                                    where the resize goes at least that far:
                                    several times faster, the pixels differ
                                    slightly (default off)

Exit status: 0 all images written or skipped, 1 some failed, 2 bad usage,
130 interrupted. Ctrl-C stops after the images in work, within a second; no
partial file is left behind.
)usage"));
}

} // namespace bildorax
