// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The image codec layer: in-memory images, reading BMP, JPEG, PNG, TIFF, TGA, HEIF/AVIF, WebP,
// GIF and JPEG XL, resizing, and writing BMP, JPEG, PNG, WebP, AVIF and JPEG XL. Procedural on
// purpose: every operation reports success as non-zero and failure as 0, and nothing is thrown
// across it. The registry and the current image are per thread, so several threads may convert side
// by side; the codec tables are filled once by InitImageLayer before any worker starts and are only
// read afterwards.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace bildorax {

// A live image's handle; never 0. Handles are only meaningful on the thread that made them.
using Image = std::uint64_t;

// Selects the writer of WriteImageFile: the format's name read as a little-endian number.
using FormatTag = std::uint32_t;
inline constexpr FormatTag BmpFormatTag = 0;
inline constexpr FormatTag JpegFormatTag = 0x4745504A; // "JPEG"
inline constexpr FormatTag PngFormatTag = 0x00474E50;  // "PNG\0"
inline constexpr FormatTag WebpFormatTag = 0x50424557; // "WEBP"
// Lossless WebP is a writer of its own: the level does not apply to it.
inline constexpr FormatTag WebpLosslessFormatTag = 0x4C424557; // "WEBL"
inline constexpr FormatTag AvifFormatTag = 0x46495641;         // "AVIF"
inline constexpr FormatTag AvifLosslessFormatTag = 0x4C495641; // "AVIL"
inline constexpr FormatTag JxlFormatTag = 0x004C584A;          // "JXL\0"
// Lossless JPEG XL is a writer of its own, as lossless WebP is.
inline constexpr FormatTag JxlLosslessFormatTag = 0x4C4C584A; // "JXLL"
// The 8-bit palette PNG is a writer of its own; its quality is the most colours it may choose,
// 2 to 256.
inline constexpr FormatTag PngPaletteFormatTag = 0x38474E50; // "PNG8"

inline constexpr int DefaultQuality = 7;
// The PNG writer takes no quality but this one, the top of the scale, which asks it for its
// slowest compression, for files that are archived; any other value gets its normal one.
inline constexpr int PngMaxEffort = 10;

// Largest pixel buffer (RowStride(w) * (h + 1) bytes) the layer will allocate for one image, and
// the most one image may take at once altogether: its pixels with the decoder's working memory
// while it is read, or with its resized copy while it is resized. Larger images are refused as
// not loadable rather than exhausting memory. All threads' images together keep to a total of
// their own (MemoryBudget.h).
inline constexpr std::size_t MaxImageBytes = std::size_t{1} << 30;

// Bytes of one row of 24-bit pixels, padded to whole 32-bit words.
constexpr std::size_t RowStride(std::int32_t width) {
    return 3 * static_cast<std::size_t>(width) + static_cast<std::size_t>(width) % 4;
}

// Bytes of a width x height pixel buffer, its spare row included.
constexpr std::size_t PixelBufferBytes(std::int32_t width, std::int32_t height) {
    return RowStride(width) * (static_cast<std::size_t>(height) + 1);
}

// True when a width x height image is within the layer's limits (both sides positive and the
// buffer at most MaxImageBytes).
bool ImageSizeAllowed(std::int64_t width, std::int64_t height);

// Start-up of the layer: empties the decoder table and the registry, then registers the codecs
// in their fixed order (JPEG decoder and encoder, PNG decoder and encoders, camera RAW decoder,
// TIFF decoder, HEIF/AVIF decoder, WebP decoder and encoders, AVIF encoders, GIF decoder, JPEG XL
// decoder and encoders, TGA decoder; the camera RAW, HEIF/AVIF and JPEG XL ones as the places of
// modules loaded when first needed), after telling the allocator to keep freed memory for the
// next images. Call once on the main thread before any other thread uses the layer.
void InitImageLayer();

struct PictureSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// An sRGB colour, for the background under transparent pixels and around a padded picture.
struct Colour {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

// Where a picture goes in a frame of another size: the side or corner it keeps to.
enum class Gravity { Centre, North, South, East, West, NorthEast, NorthWest, SouthEast, SouthWest };

struct PicturePoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const PicturePoint&, const PicturePoint&) = default;
};

// Where the top left corner of a picture of size `inner` goes in a frame of size `outer` by
// `gravity`; negative along an axis where the picture is the larger one. Centred, an odd pixel of
// difference goes to the right or the bottom.
PicturePoint PlaceByGravity(PictureSize outer, PictureSize inner, Gravity gravity);

// Which pixels a camera RAW file gives: its demosaiced sensor data, its largest embedded JPEG
// preview, or the preview when it is at least as large as the picture is resized to (or, with
// no resize, as the demosaiced picture) and the demosaiced data otherwise. A file without a
// usable preview gives its demosaiced data.
enum class RawPixels { Auto, Full, Preview };

// What the read path does to a photo, and what the caller does with it right after reading, so
// that a reader can save work; the conversion run chooses it per image. The defaults read the
// pixels at the size and in the order the file stores them.
struct ReadOptions {
    // Turn and mirror the picture upright by its EXIF or TIFF orientation.
    bool Upright = false;
    // When set: the size a picture of the given size (as shown, so after turning) is resized to
    // next. A reader that can decode at a reduced scale (JPEG at 1/2, 1/4 and 1/8) then delivers
    // the picture at the smallest of those scales that is still at least this size on both
    // sides, and the resize does the rest: far less decoding, pixels slightly different from a
    // full-size decode. Only the reader that takes the file calls it, at most once, and only for
    // a picture that would also load at full size.
    std::function<PictureSize(PictureSize shown)> ShrinkTarget = nullptr;
    // Convert pixels in an embedded colour profile other than sRGB to sRGB. A four-component
    // JPEG's profile is used whatever this says: its inks have no other faithful reading.
    bool ToSrgb = false;
    // Keep the file's EXIF, XMP and IPTC blocks and its RGB colour profile with the image, for a
    // writer that carries them (WriterKeepsMetadata). A kept profile is not applied: the pixels
    // stay in it. EXIF says orientation 1 once the picture is turned.
    bool KeepMetadata = false;
    // When set, transparent pixels are laid onto this colour; otherwise a reader drops the
    // transparency and keeps the colours as stored.
    std::optional<Colour> Background = std::nullopt;
    // The largest profile the writer can carry (WriterProfileLimit): a larger one is applied
    // as without KeepMetadata, so that the pixels never stay in a profile the file lacks.
    std::size_t MaxKeptProfileBytes = SIZE_MAX;
    RawPixels Raw = RawPixels::Auto;
};

Image ReadImageFile(const char* path, const ReadOptions& options = {});
// The size of the picture ReadImageFile would deliver with `options` before any shrinking on
// loading (turned upright when asked), from the file's header where its reader can tell it
// without decoding; nullopt, with the reason for ImageFailureReason, when the file does not load.
std::optional<PictureSize> ReadImageSize(const char* path, const ReadOptions& options = {});

// What a file says about its picture before its pixels are decoded, for names made from it.
struct ImageFacts {
    PictureSize Shown; // the size read delivers with the same options
    std::string Taken; // EXIF DateTimeOriginal as stored ("2024:05:01 13:45:10"), or empty
    std::string Make;  // EXIF Make and Model as stored, or empty
    std::string Model;
};
// The facts the reader that takes the file finds in its header: most formats read no pixels for
// them, while a HEIF, GIF or camera RAW file's reader decodes its picture to know its size, in
// the image's memory share, and frees it again. nullopt, with the reason for
// ImageFailureReason, when the file does not load.
std::optional<ImageFacts> ReadImageFacts(const char* path, const ReadOptions& options = {});
std::int32_t CurrentImageWidth();
std::int32_t CurrentImageHeight();
// Returns non-zero (the image's handle) on success, 0 when the image is unknown or the new size
// cannot be made; on failure the image is left as it was.
// How ScaleImage computes the new pixels: Area is the exact area-averaging resampler (linear
// interpolation where a side grows); Lanczos3 a sharper windowed sinc (pixels/Lanczos.h).
enum class ResampleFilter { Area, Lanczos3 };

Image ScaleImage(Image image, std::int32_t width, std::int32_t height,
                 ResampleFilter filter = ResampleFilter::Area);
// An unsharp mask of `amount` (above 0) over the picture, in place; 0 when its working rows
// cannot be had, with the image as it was.
Image SharpenImage(Image image, float amount);

// A picture to lay over others with its transparency (a watermark): made once, then shared
// read-only by every thread.
struct OverlayPixels;
// Reads an image file of any readable format, upright and in sRGB, with its transparency;
// nullptr, with the reason for ImageFailureReason, when it does not load.
std::shared_ptr<const OverlayPixels> ReadOverlay(const char* path);
PictureSize OverlaySize(const OverlayPixels& overlay);
// The overlay resampled (Lanczos3) to `width` pixels across, its height in proportion, at least
// 1; nullptr when that cannot be made.
std::shared_ptr<const OverlayPixels> ScaleOverlay(const OverlayPixels& overlay, std::int32_t width);
// Lays the overlay onto the image with its top left corner at `at` (what lies outside is cut
// off), at opacityPercent (0 to 100) of its own alpha.
Image LayOverlayOnImage(Image image, const OverlayPixels& overlay, PicturePoint at,
                        int opacityPercent);
// Puts the picture into a new one of width x height, its top left corner at `at` (which may lie
// outside), and fills the rest with `background`: a crop, a pad, or both at once. 0, with the
// image as it was, when the new size cannot be made.
Image FrameImage(Image image, std::int32_t width, std::int32_t height, PicturePoint at,
                 Colour background);
// New images (made current) with the pixels ScaleImage and FrameImage would give `image`, and its
// kept metadata, while `image` stays as it is: several outputs made from one decoded picture. 0
// when the image is unknown or the new size cannot be made.
Image ScaledCopy(Image image, std::int32_t width, std::int32_t height,
                 ResampleFilter filter = ResampleFilter::Area);
Image FramedCopy(Image image, std::int32_t width, std::int32_t height, PicturePoint at,
                 Colour background);
int WriteImageFile(Image image, const char* path, FormatTag formatTag = BmpFormatTag,
                   int quality = DefaultQuality);
// As WriteImageFile, the file `name` in the open folder `folder`: a folder entered without
// following links stays the one written into.
int WriteImageFileAt(Image image, int folder, const char* name, FormatTag formatTag, int quality);
// True for the writers whose file size follows their quality: JPEG, lossy WebP, AVIF and JPEG XL.
bool WriterTakesQuality(FormatTag formatTag);
// True when the writer of `formatTag` carries the metadata of an image read with
// ReadOptions::KeepMetadata into its files; the others write bare files.
bool WriterKeepsMetadata(FormatTag formatTag);
// The largest colour profile the writer of `formatTag` can carry; 0 when it carries none.
std::size_t WriterProfileLimit(FormatTag formatTag);
// Why the writer of `formatTag` cannot write a width x height picture, as a write of it fails
// ("larger than the output format holds: 20000 x 100 pixels, at most 16383 a side"); empty
// when the format holds it.
std::string OutputSizeProblem(FormatTag formatTag, std::int64_t width, std::int64_t height);
void ReleaseImage(Image image);

// Why the calling thread's last ReadImageFile or WriteImageFile that returned 0 failed, in words
// for a log: "not an image file", "larger than the pixel limit", "cannot write: no space left on
// device". Kept until the next failure.
const std::string& ImageFailureReason();
// What the calling thread's last WriteImageFile left out of the metadata it was asked to keep,
// in words ("EXIF left out: 70000 bytes, more than a JPEG segment holds"); empty when nothing.
const std::string& ImageWriteShortfall();
void ReleaseAllImages();
Image CreateBlankImage(std::int32_t width, std::int32_t height);
Image SelectImage(Image image);
void InitImageRegistry();

} // namespace bildorax
