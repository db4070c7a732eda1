// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/CodecTables.h"
#include "codec/layer/ImageFailure.h"
#include "codec/layer/MemoryBudget.h"
#include "codec/layer/ReaderNotice.h"
#include "codec/pixels/AlphaBlend.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <tiffio.h>
#include <unistd.h>

namespace bildorax {
namespace {

struct TiffState {
    TiffState() = default;
    TiffState(const TiffState&) = delete;
    TiffState& operator=(const TiffState&) = delete;
    ~TiffState() { Release(); }

    void Release() {
        if (tiff != nullptr)
            TIFFClose(tiff);
        tiff = nullptr;
        memory.Release();
    }

    TIFF* tiff = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bandRows = 0; // rows decoded at once
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    MemoryReservation memory; // for the band and libtiff's buffers
};

thread_local TiffState state;

struct FreeRaster {
    void operator()(std::uint32_t* raster) const { std::free(raster); }
};

// libtiff's own allocations are held to the layer's cap, so a crafted directory cannot make it
// reserve more for a strip or a tag than any image the layer takes. libtiff reads the file the
// reader already opened and checked (a copy of its descriptor, which libtiff closes), never the
// path again: what stands there now may be something else.
TIFF* OpenTiff(std::FILE* file, const char* path) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr)
        return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, MaxImageBytes);
    TIFF* tiff = nullptr;
    // The copy shares the file's position, from which libtiff reads the header.
    const int fd = fcntl(fileno(file), F_DUPFD_CLOEXEC, 0);
    // The "b" of a C stream mode would ask libtiff for big-endian output: read mode is "r".
    if (fd >= 0 &&
        (lseek(fd, 0, SEEK_SET) != 0 || (tiff = TIFFFdOpenExt(fd, path, "r", options)) == nullptr))
        close(fd);
    TIFFOpenOptionsFree(options);
    return tiff;
}

// Old-style JPEG (6) and the older Deflate code (32946) are not read.
bool CompressionRefused(std::uint16_t compression) {
    return compression == COMPRESSION_OJPEG || compression == COMPRESSION_DEFLATE;
}

void Release() {
    state.Release();
}

// Rows read at once: whole strips or rows of tiles, as many as fit a few MiB of RGBA, since
// libtiff decodes a strip or tile from its start for every call.
std::uint32_t BandRows(TIFF* tiff, std::uint32_t width, std::uint32_t height) {
    constexpr std::uint64_t BandTarget = std::uint64_t{4} << 20;
    std::uint32_t unit = 0;
    if (TIFFIsTiled(tiff))
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &unit);
    else
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &unit);
    unit = std::clamp<std::uint32_t>(unit, 1, height);
    const std::uint64_t units = BandTarget / (std::uint64_t{width} * 4 * unit);
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(height, unit * std::max<std::uint64_t>(units, 1)));
}

// The band as RGBA words, and libtiff's buffers for a strip or tile of every plane, encoded and
// decoded.
std::uint64_t BandBytes(TIFF* tiff, std::uint32_t width, std::uint32_t rows) {
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    std::uint16_t samples = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    const std::uint64_t unit = TIFFIsTiled(tiff) ? TIFFTileSize64(tiff) : TIFFStripSize64(tiff);
    const std::uint64_t planes = planar == PLANARCONFIG_SEPARATE ? samples : 1;
    return std::uint64_t{width} * rows * 4 + 2 * unit * planes;
}

// Holds the working memory the image needs besides its pixels, or refuses it.
bool ReserveBand(TiffState& s) {
    if (!ImageSizeAllowed(s.width, s.height)) {
        NoteImageFailure(PixelLimitFailure);
        return false;
    }
    s.bandRows = BandRows(s.tiff, s.width, s.height);
    s.memory = ReserveDecoderMemory(
        BandBytes(s.tiff, s.width, s.bandRows),
        PixelBufferBytes(static_cast<std::int32_t>(s.width), static_cast<std::int32_t>(s.height)));
    return static_cast<bool>(s.memory);
}

int Probe(std::FILE* file, const char* path) {
    Release();
    TIFF* tiff = OpenTiff(file, path);
    if (tiff == nullptr)
        return 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t compression = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
    ReaderNotice("TIFF: " + std::to_string(static_cast<int>(width)) + "x" +
                 std::to_string(static_cast<int>(height)) +
                 " - Compression: " + std::to_string(compression));
    if (CompressionRefused(compression)) {
        TIFFClose(tiff);
        return 0;
    }
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetField(tiff, TIFFTAG_ORIENTATION, &orientation);
    state.tiff = tiff;
    state.width = width;
    state.height = height;
    state.orientation = orientation >= ORIENTATION_TOPLEFT && orientation <= ORIENTATION_LEFTBOT
                            ? orientation
                            : ORIENTATION_TOPLEFT;
    if (!ReserveBand(state)) {
        Release();
        return 0;
    }
    return 1;
}

// The raster comes top row first; each word holds R in its lowest byte, then G, B and alpha,
// which is dropped unless the read lays the pixels on a background. libtiff multiplies the
// colours by alpha whether the file stores them so or not.
void RasterToBgr(const std::uint32_t* raster, std::uint32_t width, std::uint32_t height,
                 std::uint8_t* buffer, std::size_t stride) {
    static_assert(std::endian::native == std::endian::little, "raster words as R,G,B,A bytes");
    if (const Colour* background = ReadingBackground()) {
        for (std::uint32_t y = 0; y < height; ++y)
            BlendOntoBackground(reinterpret_cast<const std::uint8_t*>(raster + y * width),
                                AlphaPixels::PremultipliedRgba, width, *background,
                                buffer + y * stride);
        return;
    }
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* out = buffer + y * stride;
        for (std::uint32_t x = 0; x < width; ++x, ++raster, out += 3) {
            out[0] = static_cast<std::uint8_t>(TIFFGetB(*raster));
            out[1] = static_cast<std::uint8_t>(TIFFGetG(*raster));
            out[2] = static_cast<std::uint8_t>(TIFFGetR(*raster));
        }
    }
}

// Reads band after band of the file's rows into the picture, as stored. Asking libtiff for the
// file's own orientation keeps it from mirroring: on its own it mirrors some orientations and
// cannot make the quarter turns, so the read path turns the picture, once, for all formats
// alike. A band libtiff cannot decode stays black; a read that fails as a whole writes nothing
// from there on.
void ReadBands(const TiffState& s, std::uint8_t* buffer, std::size_t stride) {
    TIFFRGBAImage image{};
    char message[1024];
    if (!TIFFRGBAImageOK(s.tiff, message) || !TIFFRGBAImageBegin(&image, s.tiff, 0, message))
        return;
    image.req_orientation = image.orientation;
    const std::size_t bandWords = std::size_t{s.width} * s.bandRows;
    std::unique_ptr<std::uint32_t[], FreeRaster> raster(
        static_cast<std::uint32_t*>(std::malloc(bandWords * sizeof(std::uint32_t))));
    for (std::uint32_t row = 0; raster && row < s.height; row += s.bandRows) {
        const std::uint32_t rows = std::min(s.bandRows, s.height - row);
        std::fill_n(raster.get(), bandWords, 0);
        image.row_offset = static_cast<int>(row);
        image.col_offset = 0;
        if (TIFFRGBAImageGet(&image, raster.get(), s.width, rows) == 0)
            break;
        RasterToBgr(raster.get(), s.width, rows, buffer + row * stride, stride);
    }
    TIFFRGBAImageEnd(&image);
}

// The bytes of a tag that holds a block of them, or none.
MetadataBytes TagBytes(TIFF* tiff, std::uint32_t tag) {
    std::uint32_t count = 0;
    const std::uint8_t* bytes = nullptr;
    if (tiff == nullptr || TIFFGetField(tiff, tag, &count, &bytes) == 0 || bytes == nullptr)
        return {};
    return {bytes, bytes + count};
}

// The camera's EXIF directory of a TIFF file is part of the file's own structure, not a block
// that could be carried over, so only the profile, XMP and the Photoshop resources are told.
void Describe(ImageMetadata& found) {
    found.Orientation = state.orientation;
    found.Icc = TagBytes(state.tiff, TIFFTAG_ICCPROFILE);
    found.Xmp = TagBytes(state.tiff, TIFFTAG_XMLPACKET);
    found.Iptc = TagBytes(state.tiff, TIFFTAG_PHOTOSHOP);
}

// Only the first image of the file is read.
void Decode(std::uint8_t* buffer, std::size_t stride) {
    if (state.tiff != nullptr)
        ReadBands(state, buffer, stride);
    Release();
}

std::int32_t ProbedWidth() {
    return static_cast<std::int32_t>(state.width);
}

std::int32_t ProbedHeight() {
    return static_cast<std::int32_t>(state.height);
}

} // namespace

// libtiff reports nothing: a file it cannot read simply fails or stays black. The table refuses
// a second registration of the same entry points.
void RegisterTiffDecoder() {
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    static constexpr ImageDecoder TiffDecoder{Probe,        Decode,  ProbedWidth,
                                              ProbedHeight, Release, Describe};
    RegisterDecoder(TiffDecoder);
}

} // namespace bildorax
