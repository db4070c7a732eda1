// SPDX-License-Identifier: GPL-3.0-or-later
// The 8-bit palette PNG: colours chosen and dithered by libimagequant (pngquant's library), the
// indices compressed and written as the truecolour writer writes its rows.
#include "codec/formats/png/PngChunks.h"
#include "codec/layer/CodecTables.h"
#include "codec/layer/ImageFailure.h"
#include "codec/layer/MemoryBudget.h"
#include "codec/layer/PixelMemory.h"

#include <algorithm>
#include <array>
#include <libimagequant.h>
#include <memory>
#include <omp.h>

namespace bildorax {
namespace {

constexpr std::uint8_t ColourTypePalette = 3;
// libimagequant keeps a float copy of the picture (four floats a pixel) for remapping up to this
// size and works row by row beyond it.
constexpr std::size_t QuantiserCacheBytes = std::size_t{1} << 26;
constexpr std::size_t QuantiserCacheBytesPerPixel = 16;
// Its histogram and the dithering's error rows, per pixel at most.
constexpr std::size_t QuantiserBytesPerPixel = 2;

struct AttrDestroy {
    void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
};
struct ImageDestroy {
    void operator()(liq_image* image) const { liq_image_destroy(image); }
};
struct ResultDestroy {
    void operator()(liq_result* result) const { liq_result_destroy(result); }
};

struct Source {
    const std::uint8_t* pixels;
    std::size_t stride;
};

// The quantiser asks for rows as R,G,B,A; the picture holds B,G,R and is opaque. It may ask from
// several threads at once: the callback only reads.
void RgbaRow(liq_color out[], int row, int width, void* user) {
    const auto& source = *static_cast<const Source*>(user);
    const std::uint8_t* from = source.pixels + static_cast<std::size_t>(row) * source.stride;
    for (int x = 0; x < width; ++x, from += 3)
        out[x] = liq_color{from[2], from[1], from[0], 255};
}

// The picture's indices into `indices` (a row's filter byte, then one byte per pixel) and its
// palette into `palette` (R,G,B each); the number of colours, 0 when the quantiser fails.
int Quantise(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
             std::size_t stride, int colours, std::uint8_t* indices,
             std::array<std::uint8_t, 3 * 256>& palette) {
    // The run already gives every core an image of its own: the quantiser's OpenMP threads on
    // top of them only wait for each other, and on a busy machine their spinning barriers cost
    // several times the work (a 640 x 400 photo: 3.4 s instead of 0.6 s under a load of 22 on
    // 15 cores). The setting holds for the calling thread's parallel regions only.
    omp_set_num_threads(1);
    const std::unique_ptr<liq_attr, AttrDestroy> attr(liq_attr_create());
    if (!attr || liq_set_max_colors(attr.get(), colours) != LIQ_OK)
        return 0;
    Source source{pixels, stride};
    const std::unique_ptr<liq_image, ImageDestroy> image(
        liq_image_create_custom(attr.get(), RgbaRow, &source, width, height, 0));
    liq_result* made = nullptr;
    if (!image || liq_image_quantize(image.get(), attr.get(), &made) != LIQ_OK)
        return 0;
    const std::unique_ptr<liq_result, ResultDestroy> result(made);
    // Full Floyd-Steinberg dithering, as pngquant does by default.
    liq_set_dithering_level(result.get(), 1.0F);
    std::vector<unsigned char*> rows(static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* row = indices + static_cast<std::size_t>(y) * (width + 1u);
        row[0] = 0; // filter None
        rows[static_cast<std::size_t>(y)] = row + 1;
    }
    if (liq_write_remapped_image_rows(result.get(), image.get(), rows.data()) != LIQ_OK)
        return 0;
    const liq_palette* chosen = liq_get_palette(result.get());
    for (unsigned i = 0; i < chosen->count; ++i) {
        palette[3 * i] = chosen->entries[i].r;
        palette[3 * i + 1] = chosen->entries[i].g;
        palette[3 * i + 2] = chosen->entries[i].b;
    }
    return static_cast<int>(chosen->count);
}

// `quality` is the number of colours, 2 to 256.
int Encode(std::FILE* out, const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
           std::size_t stride, int colours, const ImageMetadata* kept) {
    libdeflate_compressor* compressor = PngCompressor(PngMaxEffort);
    const std::size_t rowsSize =
        (1 + static_cast<std::size_t>(width)) * static_cast<std::size_t>(height);
    if (compressor == nullptr || colours < 2 || colours > 256)
        return 0;
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor, rowsSize);
    const std::size_t pixelCount = static_cast<std::size_t>(width) * height;
    const MemoryReservation memory = ReserveDecoderMemory(
        rowsSize + bound + std::min(QuantiserCacheBytes, QuantiserCacheBytesPerPixel * pixelCount) +
            QuantiserBytesPerPixel * pixelCount,
        stride * static_cast<std::size_t>(height));
    if (!memory)
        return 0;
    ScratchBlock rowsBlock;
    ScratchBlock compressedBlock;
    std::uint8_t* rows = rowsBlock.Reserve(rowsSize);
    std::uint8_t* compressed = compressedBlock.Reserve(bound);
    std::array<std::uint8_t, 3 * 256> palette{};
    if (rows == nullptr || compressed == nullptr) {
        NoteImageFailure("out of memory");
        return 0;
    }
    const int count = Quantise(pixels, width, height, stride, colours, rows, palette);
    if (count == 0) {
        NoteImageFailure("cannot choose the colours of the palette");
        return 0;
    }
    const std::size_t size =
        libdeflate_zlib_compress(compressor, rows, rowsSize, compressed, bound);
    static constexpr std::uint8_t nothing[1] = {};
    return size != 0 && WritePngHeader(out, width, height, ColourTypePalette) &&
                   (kept == nullptr || WritePngKept(out, *kept, compressor)) &&
                   WritePngChunk(out, "PLTE", palette.data(),
                                 3 * static_cast<std::size_t>(count)) &&
                   WritePngImageData(out, compressed, size) &&
                   WritePngChunk(out, "IEND", nothing, 0)
               ? 1
               : 0;
}

int EncodePalette(std::FILE* out, const std::uint8_t* pixels, std::int32_t width,
                  std::int32_t height, std::size_t stride, int colours) {
    return Encode(out, pixels, width, height, stride, colours, nullptr);
}

int EncodePaletteKeeping(std::FILE* out, const std::uint8_t* pixels, std::int32_t width,
                         std::int32_t height, std::size_t stride, int colours,
                         const ImageMetadata& kept) {
    return Encode(out, pixels, width, height, stride, colours, &kept);
}

} // namespace

void RegisterPngPaletteEncoder() {
    RegisterEncoder(ImageEncoder{PngPaletteFormatTag, EncodePalette, EncodePaletteKeeping});
}

} // namespace bildorax
