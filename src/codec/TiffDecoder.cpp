#include "CodecTables.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <tiffio.h>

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
    }

    TIFF* tiff = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

thread_local TiffState state;

struct FreeRaster {
    void operator()(std::uint32_t* raster) const { std::free(raster); }
};

// libtiff's own allocations are held to the layer's cap, so a crafted directory cannot make it
// reserve more for a strip or a tag than any image the layer takes.
TIFF* OpenTiff(const char* path) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr)
        return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, MaxImageBytes);
    // The "b" of a C stream mode would ask libtiff for big-endian output: read mode is "r".
    TIFF* tiff = TIFFOpenExt(path, "r", options);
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

int Probe(std::FILE*, const char* path) {
    Release();
    TIFF* tiff = OpenTiff(path);
    if (tiff == nullptr)
        return 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t compression = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
    std::printf("TIFF: %dx%d - Compression: %d\n", static_cast<int>(width),
                static_cast<int>(height), compression);
    if (CompressionRefused(compression)) {
        TIFFClose(tiff);
        return 0;
    }
    state.tiff = tiff;
    state.width = width;
    state.height = height;
    return 1;
}

// The raster comes top row first; each word holds R in its lowest byte, then G, B and alpha,
// which is dropped.
void RasterToBgr(const std::uint32_t* raster, std::uint32_t width, std::uint32_t height,
                 std::uint8_t* buffer, std::size_t stride) {
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* out = buffer + y * stride;
        for (std::uint32_t x = 0; x < width; ++x, ++raster, out += 3) {
            out[0] = static_cast<std::uint8_t>(TIFFGetB(*raster));
            out[1] = static_cast<std::uint8_t>(TIFFGetG(*raster));
            out[2] = static_cast<std::uint8_t>(TIFFGetR(*raster));
        }
    }
}

// Only the first image of the file is read. The raster starts black, so strips libtiff cannot
// decode stay black; a read that fails as a whole writes nothing.
void Decode(std::uint8_t* buffer, std::size_t stride) {
    const std::uint32_t width = state.width;
    const std::uint32_t height = state.height;
    std::unique_ptr<std::uint32_t[], FreeRaster> raster(static_cast<std::uint32_t*>(
        std::calloc(std::size_t{width} * height, sizeof(std::uint32_t))));
    if (state.tiff != nullptr && raster &&
        TIFFReadRGBAImageOriented(state.tiff, width, height, raster.get(), ORIENTATION_TOPLEFT,
                                  0) != 0)
        RasterToBgr(raster.get(), width, height, buffer, stride);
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
    static constexpr ImageDecoder TiffDecoder{Probe, Decode, ProbedWidth, ProbedHeight, Release};
    RegisterDecoder(TiffDecoder);
}

} // namespace bildorax
