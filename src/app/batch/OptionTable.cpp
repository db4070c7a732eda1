// SPDX-License-Identifier: GPL-3.0-or-later
#include "OptionTable.h"

#include "BatchText.h"
#include "OptionSetters.h"
#include "OptionValues.h"
#include "OutputOptions.h"
#include "core/TextHelpers.h"

#include <array>

namespace bildorax {
namespace {

using C = ConversionSettings;
using B = BatchOptions;
using enum HelpSection;
using enum Completion;

// To add an option: one row here, in the place of its section where --help should show it,
// and, when no function below fits, an apply function above that checks the value and sets the
// settings (naming the option and the value in its message). Mark the value syntax and the help
// line with QT_TRANSLATE_NOOP("BatchText", …), run the update_translations target and translate
// the new entries in translations/bildorax-batch_de.ts; the help, the completion scripts, the
// man pages and the recipes' keys follow by themselves.
constexpr std::array Options{
    BatchOption{
        "--type", 0, "all|bmp|jpeg|png|tiff|tga|heif|avif|webp|raw|gif|jxl",
        QT_TRANSLATE_NOOP("BatchText",
                          "files searched for (default all); heif also finds .heic and .hif files, "
                          "raw the camera RAW files (.dng, .cr2, .cr3, .nef, .arw, .raf, .orf, "
                          ".rw2 and others)"),
        Images, Words, Type},
    BatchOption{
        "--raw", 0, "full|preview|auto",
        QT_TRANSLATE_NOOP(
            "BatchText",
            "camera RAW files: full demosaics the sensor data (camera white balance, sRGB, "
            "turned upright), preview takes the largest JPEG preview the camera embedded (faster, "
            "often smaller), auto (default) the preview when it is at least as large as the "
            "output, else full; a file without a preview gives full"),
        Images, Words, RawMode},
    BatchOption{"--no-subfolders", 0, nullptr,
                QT_TRANSLATE_NOOP(
                    "BatchText", "search only each SOURCE folder itself, not the folders below it"),
                Images, None, NoSubfolders},
    BatchOption{"--files-from", 0, QT_TRANSLATE_NOOP("BatchText", "FILE"),
                QT_TRANSLATE_NOOP(
                    "BatchText",
                    "convert the files listed in FILE (\"-\": standard input), one per line, "
                    "in that order, instead of searching; names are relative to the first SOURCE "
                    "folder (without one, to the current folder) or absolute"),
                Images, File, KeepText<&B::FilesFrom>},
    BatchOption{
        "--null", '0', nullptr,
        QT_TRANSLATE_NOOP("BatchText",
                          "names in the list end with a NUL byte, as find -print0 writes them"),
        Images, None, SetRun<&B::NulSeparated>},
    BatchOption{
        "--format", 'f', "keep|bmp|jpeg|png|webp|avif|jxl",
        QT_TRANSLATE_NOOP("BatchText",
                          "output format (default keep: each image in its own format; TIFF, TGA, "
                          "HEIF and GIF fail)"),
        Output, Words, Format},
    BatchOption{
        "--level", 0, "0..10",
        QT_TRANSLATE_NOOP("BatchText",
                          "JPEG, WebP, AVIF and JPEG XL level, 0 strongest compression, 10 best "
                          "quality (default 7)"),
        Output, None, QualityOrLevel},
    BatchOption{"--quality", 0, "1..100",
                QT_TRANSLATE_NOOP("BatchText",
                                  "JPEG, WebP, AVIF and JPEG XL quality, 1 smallest files, 100 "
                                  "best quality; --level N is quality 10 x N (default 70)"),
                Output, None, QualityOrLevel},
    BatchOption{
        "--lossless", 0, nullptr,
        QT_TRANSLATE_NOOP("BatchText",
                          "write WebP, AVIF and JPEG XL lossless (the level then does not apply); "
                          "a JPEG the run leaves unchanged (no resize, turn or colour change) "
                          "becomes JPEG XL by lossless recompression, from which djxl rebuilds "
                          "the JPEG file"),
        Output, None, SetConversion<&C::Lossless, true>},
    BatchOption{
        "--max-size", 0, QT_TRANSLATE_NOOP("BatchText", "SIZE"),
        QT_TRANSLATE_NOOP(
            "BatchText",
            "no output larger than SIZE (bytes, or with K, M or G in powers of 1024): "
            "JPEG, WebP, AVIF and JPEG XL get the highest quality that fits (up to --quality's "
            "or --level's when given), within 90 to 100 % of SIZE where a quality step allows, "
            "in about 3 encodes; an image that cannot fit fails: --max-size 500K"),
        FileSize, None, ApplyMaxSize},
    BatchOption{"--skip-larger", 0, nullptr,
                QT_TRANSLATE_NOOP("BatchText",
                                  "skip an image whose output would be larger than its source, "
                                  "saying why"),
                FileSize, None, SetConversion<&C::SkipLarger, true>},
    BatchOption{"--colors", 0, "2..256",
                QT_TRANSLATE_NOOP("BatchText",
                                  "PNG outputs as 8-bit palette files of at most that many "
                                  "colours, chosen and dithered by libimagequant as pngquant "
                                  "does: often a quarter of the size"),
                FileSize, None, ApplyColours},
    BatchOption{
        "--png-effort", 0, "normal|max",
        QT_TRANSLATE_NOOP("BatchText",
                          "PNG compression: max makes files about 5 % smaller in 3 to 4 times the "
                          "time (default normal)"),
        Output, Words, PngEffort},
    BatchOption{"--progressive", 0, nullptr,
                QT_TRANSLATE_NOOP("BatchText",
                                  "write JPEG progressive: shown coarse at first while loading"),
                Encoding, None, SetEncoding<&EncodeSettings::Progressive>},
    BatchOption{"--optimize", 0, nullptr,
                QT_TRANSLATE_NOOP("BatchText",
                                  "JPEG with Huffman tables made for each image: smaller files, "
                                  "the same pixels"),
                Encoding, None, SetEncoding<&EncodeSettings::Optimize>},
    BatchOption{"--subsampling", 0, "420|422|444",
                QT_TRANSLATE_NOOP("BatchText",
                                  "JPEG colour resolution: 420 half in both directions (default), "
                                  "422 half across, 444 full"),
                Encoding, Words, Subsampling},
    BatchOption{"--effort", 0, "0..9",
                QT_TRANSLATE_NOOP("BatchText",
                                  "WebP, AVIF and JPEG XL: 0 fastest, 9 smallest files (default: "
                                  "WebP 3, lossless WebP 0, AVIF 1, JPEG XL 4, lossless JPEG XL "
                                  "2, a JPEG recompressed 4); WebP's method is (2 x N + 1) / 3, "
                                  "lossless WebP's level N, AVIF's speed 9 - N, JPEG XL's effort "
                                  "N (at least 1)"),
                Encoding, None, EncodeNumber<&EncodeSettings::Effort, 0, 9>},
    BatchOption{
        "--no-rotate", 0, nullptr,
        QT_TRANSLATE_NOOP("BatchText",
                          "keep photos' pixels as stored instead of turning them upright by their "
                          "orientation tag (EXIF, TIFF)"),
        Keeping, None, SetConversion<&C::TurnUpright, false>},
    BatchOption{"--keep-metadata", 0, nullptr,
                QT_TRANSLATE_NOOP(
                    "BatchText",
                    "JPEG, PNG and JPEG XL files keep the photo's EXIF (camera, date, place), "
                    "XMP and colour profile, JPEG files its IPTC too"),
                Keeping, None, SetConversion<&C::KeepMetadata, true>},
    BatchOption{"--keep-dates", 0, nullptr,
                QT_TRANSLATE_NOOP("BatchText", "each output gets its source's modification time"),
                Keeping, None, SetConversion<&C::KeepDates, true>},
    BatchOption{"--size", 0, QT_TRANSLATE_NOOP("BatchText", "WxH"),
                QT_TRANSLATE_NOOP("BatchText",
                                  "exactly W x H pixels, whatever the proportions: --size 640x480"),
                Resizing, None, Size<SizeRule::Pixels>},
    BatchOption{
        "--percent", 0, QT_TRANSLATE_NOOP("BatchText", "W[xH]"),
        QT_TRANSLATE_NOOP("BatchText",
                          "each side by its own percentage (one value: both sides): --percent 50"),
        Resizing, None, Size<SizeRule::Percent>},
    BatchOption{"--fit", 0, QT_TRANSLATE_NOOP("BatchText", "WxH"),
                QT_TRANSLATE_NOOP(
                    "BatchText", "the largest size in the picture's proportions within W x H, so a "
                                 "portrait photo fits as a portrait: --fit 1920x1080"),
                Resizing, None, Size<SizeRule::Fit>},
    BatchOption{
        "--long-edge", 0, "N",
        QT_TRANSLATE_NOOP("BatchText",
                          "the longer side N pixels, the other in proportion: --long-edge 1600"),
        Resizing, None, Size<SizeRule::LongEdge>},
    BatchOption{
        "--short-edge", 0, "N",
        QT_TRANSLATE_NOOP("BatchText",
                          "the shorter side N pixels, the other in proportion: --short-edge 720"),
        Resizing, None, Size<SizeRule::ShortEdge>},
    BatchOption{"--shrink-only", 0, nullptr,
                QT_TRANSLATE_NOOP(
                    "BatchText",
                    "with any of them: an image that would grow in either direction keeps its "
                    "size and its pixels: --fit 1920x1080 --shrink-only"),
                Resizing, None, SetConversion<&C::ShrinkOnly, true>},
    BatchOption{
        "--fast-shrink", 0, nullptr,
        QT_TRANSLATE_NOOP("BatchText",
                          "with any of them: decode a JPEG file directly at 1/2, 1/4 or 1/8 of its "
                          "size where the resize goes at least that far: several times faster, the "
                          "pixels differ slightly (default off)"),
        Resizing, None, SetConversion<&C::FastShrink, true>},
    BatchOption{"--filter", 0, "area|lanczos3",
                QT_TRANSLATE_NOOP("BatchText",
                                  "area averages exactly what each new pixel covers (default); "
                                  "lanczos3 keeps shrunk photos crisper, and --fast-shrink then "
                                  "decodes no smaller than twice the new size"),
                Sharpness, Words, ApplyFilter},
    BatchOption{"--sharpen", 0, nullptr,
                QT_TRANSLATE_NOOP(
                    "BatchText",
                    "an unsharp mask (a Gaussian blur of 1 pixel) after the resize, for photos "
                    "shrunk for the web: the default amount 0.18 gives photos shrunk 2 to 4 "
                    "times the edge contrast of an ideal shrink back, with no more halo "
                    "(measured on sample photos); --sharpen=AMOUNT (above 0, at most 10) for "
                    "more or less"),
                Sharpness, None, ApplySharpen, true},
    BatchOption{"--crop", 0, QT_TRANSLATE_NOOP("BatchText", "WxH+X+Y"),
                QT_TRANSLATE_NOOP(
                    "BatchText",
                    "cut the W x H box whose top left corner is X, Y of the picture before any "
                    "resize (a box reaching beyond the picture is cut to it; --fast-shrink then "
                    "does not apply): --crop 1200x800+100+50"),
                Shape, None, ApplyCrop},
    BatchOption{"--fill", 0, QT_TRANSLATE_NOOP("BatchText", "WxH"),
                QT_TRANSLATE_NOOP("BatchText",
                                  "scale to cover W x H and cut what reaches beyond: exactly W x "
                                  "H, for square thumbnails: --fill 256x256"),
                Shape, None, Size<SizeRule::Cover, FrameRule::Fill>},
    BatchOption{"--pad", 0, QT_TRANSLATE_NOOP("BatchText", "WxH"),
                QT_TRANSLATE_NOOP("BatchText",
                                  "fit inside W x H and fill the rest with the background colour, "
                                  "exactly W x H; with --shrink-only a smaller picture keeps its "
                                  "size: --pad 1080x1080"),
                Shape, None, Size<SizeRule::Fit, FrameRule::Pad>},
    BatchOption{"--gravity", 0, QT_TRANSLATE_NOOP("BatchText", "PLACE"),
                QT_TRANSLATE_NOOP("BatchText",
                                  "with --fill the part that is kept, with --pad where the "
                                  "picture sits: centre (default), north, south, east, west, "
                                  "northeast, northwest, southeast or southwest"),
                Shape, None, ApplyGravity},
    BatchOption{"--background", 0, QT_TRANSLATE_NOOP("BatchText", "COLOUR"),
                QT_TRANSLATE_NOOP(
                    "BatchText",
                    "lay transparent pixels (PNG, TIFF, TGA, WebP, HEIF/AVIF) onto COLOUR "
                    "instead of dropping their transparency, and pad with it (white without "
                    "it): white, black, grey, red, green, blue, yellow, cyan, magenta, #rrggbb "
                    "or #rgb: --background white"),
                Shape, None, ApplyBackground},
    BatchOption{"--watermark", 0, QT_TRANSLATE_NOOP("BatchText", "FILE"),
                QT_TRANSLATE_NOOP("BatchText",
                                  "lay the image in FILE (any format read, its transparency "
                                  "kept) over every output: --watermark logo.png"),
                Watermark, File, ApplyWatermark},
    BatchOption{
        "--watermark-at", 0, QT_TRANSLATE_NOOP("BatchText", "PLACE"),
        QT_TRANSLATE_NOOP("BatchText", "where it goes, as for --gravity (default southeast)"),
        Watermark, None, ApplyWatermarkAt},
    BatchOption{"--watermark-size", 0, QT_TRANSLATE_NOOP("BatchText", "PERCENT"),
                QT_TRANSLATE_NOOP("BatchText", "its width in percent of the output's (default 15)"),
                Watermark, None, ApplyWatermarkNumber<&WatermarkChoice::SizePercent, 1, 100>},
    BatchOption{
        "--watermark-opacity", 0, QT_TRANSLATE_NOOP("BatchText", "PERCENT"),
        QT_TRANSLATE_NOOP("BatchText", "how much of it covers what lies under it (default 100)"),
        Watermark, None, ApplyWatermarkNumber<&WatermarkChoice::OpacityPercent, 1, 100>},
    BatchOption{
        "--watermark-margin", 0, QT_TRANSLATE_NOOP("BatchText", "PIXELS"),
        QT_TRANSLATE_NOOP("BatchText", "its distance from the edges it keeps to (default 0)"),
        Watermark, None, ApplyWatermarkNumber<&WatermarkChoice::Margin, 0, MaxWatermarkMargin>},
    BatchOption{
        "--naming", 0, "keep|append|number",
        QT_TRANSLATE_NOOP("BatchText",
                          "output names: the source's name; prefix + name + suffix; prefix + list "
                          "number + suffix (default append)"),
        Names, Words, Naming},
    BatchOption{
        "--prefix", 0, QT_TRANSLATE_NOOP("BatchText", "TEXT"),
        QT_TRANSLATE_NOOP("BatchText", "text before the name or number (default empty); no \"/\""),
        Names, None, NamePart<&C::Prefix>},
    BatchOption{"--suffix", 0, QT_TRANSLATE_NOOP("BatchText", "TEXT"),
                QT_TRANSLATE_NOOP("BatchText",
                                  "text after the name or number (default \"(New)\"); no \"/\""),
                Names, None, NamePart<&C::Suffix>},
    BatchOption{
        "--keep-tree", 0, nullptr,
        QT_TRANSLATE_NOOP("BatchText",
                          "write each image into the folder below TARGET_DIR that its source has "
                          "below its SOURCE folder, made as needed; files given by name go to "
                          "TARGET_DIR itself"),
        Names, None, SetConversion<&C::KeepTree, true>},
    BatchOption{"--skip-existing", 0, nullptr,
                QT_TRANSLATE_NOOP(
                    "BatchText",
                    "skip an image whose output exists and is not older than its source, so a "
                    "run that was stopped finishes when run again"),
                Names, None, SetConversion<&C::SkipExisting, true>},
    BatchOption{
        "--overwrite-sources", 0, nullptr,
        QT_TRANSLATE_NOOP("BatchText",
                          "let outputs replace source images of the run (each only after it was "
                          "converted itself); without it such an image fails"),
        Names, None, SetConversion<&C::OverwriteSources, true>},
    BatchOption{"--name", 0, QT_TRANSLATE_NOOP("BatchText", "TEMPLATE"),
                QT_TRANSLATE_NOOP(
                    "BatchText",
                    "each output's name from TEMPLATE, the extension added: {name} the source's "
                    "name without its extension, {ext} its extension, {n} the list number, "
                    "{n:4} that zero-padded to 4 digits, {date} when the photo was taken (EXIF, "
                    "else the file's time) as %Y-%m-%d_%H%M%S, {date:FORMAT} in strftime's "
                    "FORMAT, {camera} its EXIF make and model, {width} and {height} the output's "
                    "size, {dir} the source's folder below its SOURCE; \"/\" makes folders: "
                    "--name '{date:%Y}/{date}_{n:4}'"),
                Template, None, NameTemplateOption},
    BatchOption{"--watch", 0, nullptr,
                QT_TRANSLATE_NOOP("BatchText",
                                  "then go on converting each image that arrives below SOURCE_DIR "
                                  "once complete, until Ctrl-C or SIGTERM"),
                Run, None, SetRun<&B::Watch>},
    BatchOption{
        "--jobs", 'j', "N",
        QT_TRANSLATE_NOOP("BatchText",
                          "images converted at once (default: the number of cores); the result is "
                          "the same"),
        Run, None, Jobs},
    BatchOption{"--memory-limit", 0, QT_TRANSLATE_NOOP("BatchText", "SIZE"),
                QT_TRANSLATE_NOOP("BatchText",
                                  "the most one image may take while it is read, resized and "
                                  "written, such as 2G or 1500M (default 1.5G: enough for a "
                                  "200-megapixel photo); larger pictures fail by name"),
                Run, None, MemoryLimit},
    BatchOption{"--shard", 0, "K/N",
                QT_TRANSLATE_NOOP(
                    "BatchText",
                    "convert only part K of N (1 <= K <= N); the N parts together write what "
                    "one run writes, byte for byte; the error log and the report are named for "
                    "the part (*.K-of-N.txt)"),
                Run, None, Shard},
    BatchOption{"--log", 0, QT_TRANSLATE_NOOP("BatchText", "FILE|none"),
                QT_TRANSLATE_NOOP("BatchText",
                                  "list the images that failed in FILE instead of "
                                  "Bildorax_Error.txt in the current folder; none: in no file "
                                  "(they are still counted, said on standard error and in the "
                                  "report)"),
                Records, File, Log},
    BatchOption{
        "--report", 0, QT_TRANSLATE_NOOP("BatchText", "FILE"),
        QT_TRANSLATE_NOOP("BatchText",
                          "one JSON object per image and a summary line, written to FILE (\"-\": "
                          "standard output)"),
        Records, File, KeepText<&B::ReportPath>},
    BatchOption{"--dry-run", 'n', nullptr,
                QT_TRANSLATE_NOOP(
                    "BatchText",
                    "print \"SOURCE -> OUTPUT\" per image and convert nothing (\"SOURCE -> -\" "
                    "for an image that would not be written, with the reason when the plan "
                    "already refuses it)"),
                Run, None, SetRun<&B::DryRun>},
    BatchOption{
        "--quiet", 'q', nullptr,
        QT_TRANSLATE_NOOP("BatchText",
                          "nothing printed when every image is written; no progress display and no "
                          "reasons, and the summary of failures goes to standard error"),
        Run, None, SetRun<&B::Quiet>},
    BatchOption{"--recipe", 'r', QT_TRANSLATE_NOOP("BatchText", "NAME|FILE"),
                QT_TRANSLATE_NOOP(
                    "BatchText",
                    "make every output of the recipe (a TOML file, by name from "
                    "~/.config/bildorax/recipes/ or the installed ones, or a path) in one pass, "
                    "each into its folder below TARGET_DIR; options given here override the "
                    "recipe's run-wide keys"),
                Recipes, File, KeepText<&B::Recipe>},
    BatchOption{"--list-recipes", 0, nullptr,
                QT_TRANSLATE_NOOP("BatchText",
                                  "list the recipes found by name: name, file and description, "
                                  "separated by tabs"),
                Recipes, None, SetRun<&B::ListRecipes>},
    BatchOption{"--help", 'h', nullptr, QT_TRANSLATE_NOOP("BatchText", "show this help"),
                Information, None, SetRun<&B::Help>},
    BatchOption{"--version", 'V', nullptr,
                QT_TRANSLATE_NOOP("BatchText", "show the program's name and version"), Information,
                None, SetRun<&B::Version>},
};

} // namespace

// Gives readers of the table every row in declaration order. Rows of one section are not always
// neighbours: --png-effort belongs to Output but follows the FileSize rows, and --dry-run and
// --quiet belong to Run but follow the Records rows. Code that prints by section therefore has to
// select rows by their section and not start a new heading whenever it changes. The help texts are
// still the source strings, since QT_TRANSLATE_NOOP only marks them for translation; whoever shows
// them must look up the translation in the context "BatchText".
std::span<const BatchOption> BatchOptionTable() {
    // The span refers to the constexpr array itself, which lives as long as the program, so it can
    // be kept and nothing has to be freed. Its length comes from the array, whose size is deduced
    // from the rows, so a new row needs no count changed. In a row, nullptr in the third place
    // stands for an option shown without a value. --sharpen has nullptr there too, but its last
    // field is true, and its help text describes the form --sharpen=AMOUNT.
    return Options;
}

// Finds a row by the name as typed, dashes included: "--format" and "-f" give the same row. The
// name must already be separated from any value, because the whole text is compared:
// "--size=640x480" and "-j4" match nothing, nor does an abbreviation such as "--form" or a bundle
// such as "-nq". Case counts, so "-V" finds --version and "-v" finds nothing. The result points
// into the table and stays valid for the whole run.
const BatchOption* FindOption(std::string_view name) {
    // The loop variable must stay a reference, since its address is returned; the address of a
    // copy would dangle. The address also serves as the option's identity: Size stores it in
    // SizedBy and compares it to tell a repeated --fit from a --fit after --size, so setters must
    // be handed the table's own row, not a copy. A Short of 0 means no short name and is tested
    // first, or a dash followed by a NUL byte would match the first such row. The '0' of --null is
    // the character, not that marker, so "-0" finds it. The size test guards both index accesses,
    // also for an empty name.
    for (const BatchOption& option : Options)
        if (name == option.Long ||
            (option.Short != 0 && name.size() == 2 && name[0] == '-' && name[1] == option.Short))
            return &option;
    // Reached for an unknown name, for an empty one, and for "-" and "--", as no row has a dash as
    // its short name. The caller has to test for nullptr before using the row. Were two rows to
    // share a name, the loop would return the earlier one and the later could not be reached by
    // it, so long and short names have to be unique across the table.
    return nullptr;
}

// The counterpart of FindOption for names that come from a recipe. It compares the key with what
// each row's RecipeKey() gives and looks at neither Long nor Short itself. The row found is the
// same object that FindOption returns for that option, so a value from a recipe and one from the
// command line can go through the same apply function, with the same checks and the same messages.
const BatchOption* FindRecipeKey(std::string_view key) {
    // As in FindOption, the reference matters because the row's address is returned, and the first
    // match wins, so two rows must not yield the same key. The comparison is exact, so a key that
    // differs only in case is not found. The scan is linear, which is enough for a table this
    // small that is searched once per name.
    for (const BatchOption& option : Options)
        if (option.RecipeKey() == key)
            return &option;
    // An unknown key is not reported here; nullptr leaves it to the caller to say which key was
    // wrong, and it must be tested before the row is used.
    return nullptr;
}

} // namespace bildorax
