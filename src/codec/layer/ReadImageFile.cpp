// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/CodecTables.h"
#include "codec/layer/ImageFailure.h"
#include "codec/layer/ImageStore.h"
#include "codec/metadata/ExifBlock.h"
#include "codec/pixels/ColourProfile.h"
#include "codec/pixels/Orientation.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace bildorax {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

thread_local const Colour* background = nullptr;
thread_local RawPixels rawPixels = RawPixels::Auto;

// Makes the options' background the one the readers see, for as long as the read lasts.
class BackgroundForRead {
public:
    explicit BackgroundForRead(const ReadOptions& options)
        : previous_(std::exchange(background, options.Background ? &*options.Background : nullptr)),
          previousRaw_(std::exchange(rawPixels, options.Raw)) {}
    ~BackgroundForRead() {
        background = previous_;
        rawPixels = previousRaw_;
    }
    BackgroundForRead(const BackgroundForRead&) = delete;
    BackgroundForRead& operator=(const BackgroundForRead&) = delete;

private:
    const Colour* previous_;
    RawPixels previousRaw_;
};

// Icon and cursor files (reserved 0, type 1 or 2, at least one entry) have no reader here; the
// check keeps a cursor, whose third byte is 2, from being taken for a TGA file. A TGA file can
// start the same way (no identification, no colour map, a colour map length), so only a file
// whose first directory entry is sound (reserved byte 0, its image inside the file, after the
// directory) counts as an icon or cursor, and any other goes on to the readers.
bool LooksLikeIconOrCursor(std::FILE* file) {
    unsigned char head[22] = {};
    std::rewind(file);
    if (std::fread(head, 1, sizeof head, file) != sizeof head || head[0] != 0 || head[1] != 0 ||
        (head[2] != 1 && head[2] != 2) || head[3] != 0)
        return false;
    const auto word = [&](int at) {
        return std::uint32_t{head[at]} | std::uint32_t{head[at + 1]} << 8 |
               std::uint32_t{head[at + 2]} << 16 | std::uint32_t{head[at + 3]} << 24;
    };
    const std::uint64_t entries = head[4] | head[5] << 8;
    const std::uint64_t size = word(14);
    const std::uint64_t offset = word(18);
    struct stat info {};
    return entries != 0 && head[9] == 0 && offset >= 6 + 16 * entries &&
           fstat(fileno(file), &info) == 0 &&
           offset + size <= static_cast<std::uint64_t>(info.st_size);
}

// The photo step between decoding and the rest of the run: the pixels as the options want them.
// A kept profile must describe B,G,R pixels and fit the writer; any other is applied (or dropped)
// like an unkept one.
bool PreparePhoto(PixelBuffer& pixels, ImageMetadata& found, const ReadOptions& options) {
    if (!options.KeepMetadata || !IsRgbProfile(found.Icc) ||
        found.Icc.size() > options.MaxKeptProfileBytes) {
        if (options.ToSrgb)
            ConvertToSrgb(pixels, found.Icc);
        found.Icc.clear();
    }
    if (!options.Upright || found.Orientation == 1)
        return true;
    if (!TurnUpright(pixels, found.Orientation))
        return false;
    SetExifNumber(found.Exif.data(), found.Exif.size(), ExifOrientationTag, 1);
    return true;
}

int Probe(const ImageDecoder& decoder, std::FILE* file, const char* path,
          const ReadOptions& options) {
    if (options.ShrinkTarget && decoder.ProbeScaled != nullptr)
        return decoder.ProbeScaled(file, path, options);
    return decoder.Probe(file, path);
}

// The readers to try on a file, in table order; only the BMP reader for a file that starts with
// "BM".
struct Readers {
    bool bmpOnly = false;
    int count = 0;
};

// The first of the readers that accepts the file, with the state its Probe made; or, given
// `size`, with that set by its ProbeSize where it has one (and no state to release). nullptr,
// with the reason, when none does.
const ImageDecoder* Accepting(std::FILE* file, const char* path, Readers readers,
                              const ReadOptions& options, PictureSize* size = nullptr) {
    // A reader that recognises the file but refuses it says why; when none does, no reader knew
    // the file.
    NoteImageFailure({});
    std::string unloaded;
    for (int i = 0; i < readers.count; ++i) {
        std::rewind(file);
        const ImageDecoder* reader = readers.bmpOnly ? &BmpDecoder : ReaderFor(i, file, unloaded);
        if (reader == nullptr)
            continue;
        const ImageDecoder& decoder = *reader;
        const bool sizeOnly = size != nullptr && decoder.ProbeSize != nullptr;
        if ((sizeOnly ? decoder.ProbeSize(file, *size) : Probe(decoder, file, path, options)) != 0)
            return &decoder;
        // A reader that knew the file and said why it refused it has the last word: a file it
        // found damaged is not another format's.
        if (!ImageFailureReason().empty())
            return nullptr;
    }
    // A file no reader took may be one of a module that could not be loaded.
    NoteImageFailure(unloaded.empty() ? "not an image file" : unloaded);
    return nullptr;
}

// Runs the first of the readers that accepts the file into a new image.
Image Decode(std::FILE* file, const char* path, Readers readers, const ReadOptions& options) {
    const ImageDecoder* accepting = Accepting(file, path, readers, options);
    if (accepting == nullptr)
        return 0;
    const ImageDecoder& decoder = *accepting;
    PixelBuffer pixels = PixelBuffer::Allocate(decoder.ProbedWidth(), decoder.ProbedHeight(),
                                               decoder.WritesEveryRow ? PixelBuffer::Fill::ByMaker
                                                                      : PixelBuffer::Fill::Black);
    if (!pixels) {
        NoteImageFailure(ImageSizeAllowed(decoder.ProbedWidth(), decoder.ProbedHeight())
                             ? "out of memory"
                             : PixelLimitFailure);
        decoder.Release();
        return 0;
    }
    ImageMetadata found;
    if (decoder.Describe != nullptr)
        decoder.Describe(found);
    NoteImageFailure({});
    decoder.Decode(pixels.data(), pixels.stride());
    if (!ImageFailureReason().empty())
        return 0;
    if (!PreparePhoto(pixels, found, options)) {
        NoteImageFailure("out of memory");
        return 0;
    }
    const Image image = AdoptPixels(std::move(pixels));
    LookupImage(image)->source = path;
    if (options.KeepMetadata)
        LookupImage(image)->kept = std::move(found);
    return image;
}

// What the decoder that accepted the file found, without its pixels.
ImageFacts Facts(const ImageDecoder& decoder, const ReadOptions& options) {
    ImageFacts facts;
    facts.Shown = {decoder.ProbedWidth(), decoder.ProbedHeight()};
    ImageMetadata found;
    if (decoder.Describe != nullptr)
        decoder.Describe(found);
    decoder.Release();
    if (options.Upright && found.Orientation >= 5)
        std::swap(facts.Shown.Width, facts.Shown.Height);
    const ExifBlock exif(found.Exif.data(), found.Exif.size());
    // Longer texts are no camera's or date's.
    constexpr std::size_t Longest = 64;
    facts.Make = exif.FindText(ExifDirectory::Image, ExifMakeTag, Longest).value_or("");
    facts.Model = exif.FindText(ExifDirectory::Image, ExifModelTag, Longest).value_or("");
    facts.Taken =
        exif.FindText(ExifDirectory::Camera, ExifDateTimeOriginalTag, Longest).value_or("");
    return facts;
}

// The file for reading, provided it is a regular file. Opening never waits: a FIFO put where an
// image was found opens at once and is then refused like a folder or a device.
FilePtr OpenRegularFile(const char* path) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        NoteImageFailure(SystemFailure("cannot read", errno));
        return nullptr;
    }
    struct stat info {};
    std::FILE* file = nullptr;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        file = fdopen(fd, "rb");
    else
        NoteImageFailure("not a regular file");
    if (file == nullptr)
        close(fd);
    return FilePtr(file);
}

} // namespace

const Colour* ReadingBackground() {
    return background;
}

RawPixels ReadingRawPixels() {
    return rawPixels;
}

namespace {

// The readers to try on the open file; none, with the reason, for a file no reader takes.
Readers ReadersFor(std::FILE* file) {
    unsigned char head[2] = {};
    const std::size_t length = std::fread(head, 1, sizeof head, file);
    if (length == 2 && head[0] == 'B' && head[1] == 'M')
        return {true, 1};
    if (LooksLikeIconOrCursor(file)) {
        NoteImageFailure("icon and cursor files are not read");
        return {};
    }
    return {false, DecoderCount()};
}

} // namespace

Image ReadImageFile(const char* path, const ReadOptions& options) {
    if (path == nullptr || *path == '\0')
        return 0;
    const BackgroundForRead backgroundForRead(options);
    FilePtr file = OpenRegularFile(path);
    if (!file)
        return 0;
    const Readers readers = ReadersFor(file.get());
    return readers.count > 0 ? Decode(file.get(), path, readers, options) : 0;
}

namespace {

// What the reader that takes the file at `path` finds in its header; with `sizeOnly`, the size
// alone, from the reader's size-only probe where it has one.
std::optional<ImageFacts> FactsOf(const char* path, const ReadOptions& options, bool sizeOnly) {
    if (path == nullptr || *path == '\0')
        return std::nullopt;
    const BackgroundForRead backgroundForRead(options);
    FilePtr file = OpenRegularFile(path);
    const Readers readers = file ? ReadersFor(file.get()) : Readers{};
    ImageFacts facts;
    const ImageDecoder* decoder = readers.count > 0 ? Accepting(file.get(), path, readers, options,
                                                                sizeOnly ? &facts.Shown : nullptr)
                                                    : nullptr;
    if (decoder == nullptr)
        return std::nullopt;
    if (sizeOnly && decoder->ProbeSize != nullptr)
        return facts;
    return Facts(*decoder, options);
}

} // namespace

std::optional<PictureSize> ReadImageSize(const char* path, const ReadOptions& options) {
    const std::optional<ImageFacts> facts = FactsOf(path, options, true);
    return facts ? std::optional(facts->Shown) : std::nullopt;
}

std::optional<ImageFacts> ReadImageFacts(const char* path, const ReadOptions& options) {
    return FactsOf(path, options, false);
}

} // namespace bildorax
