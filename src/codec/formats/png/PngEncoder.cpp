// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/formats/png/PngChunks.h"
#include "codec/layer/CodecTables.h"
#include "codec/layer/MemoryBudget.h"
#include "codec/layer/PixelMemory.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <optional>
#include <vector>
#include <zlib.h>

namespace bildorax {
namespace {

// libdeflate compresses the whole image in one call, which is what makes it about twice as fast
// as zlib's stream at the same level, for files of about the same size (a few per cent larger
// for grey pictures); libpng's writer only feeds zlib, so the few chunks of the file are written
// here.
constexpr int NormalLevel = 9;
// Levels 11 and 12 find less than 0.1 % more than 10 in up to half as much time again.
constexpr int MaxLevel = 10;

// Large enough that chunk headers cost nothing measurable, small enough for readers that hold a
// whole chunk at a time.
constexpr std::size_t IdatChunkBytes = std::size_t{256} << 10;

constexpr std::array<std::uint8_t, 8> Signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t BitDepth = 8;
constexpr std::uint8_t ColourTypeRgb = 2;
constexpr std::uint8_t FilterNone = 0;

struct FreeCompressor {
    void operator()(libdeflate_compressor* compressor) const {
        libdeflate_free_compressor(compressor);
    }
};
using Compressor = std::unique_ptr<libdeflate_compressor, FreeCompressor>;

// What a thread keeps for its next PNG: the compressor's tables. The two buffers, which for a
// photo are as large as its pixels, live only while the image is written, counted in its
// share of the memory budget; kept for the next image they would hold a photo's size on every
// thread, outside the budget.
thread_local Compressor compressors[2];

} // namespace

libdeflate_compressor* PngCompressor(int quality) {
    const bool max = quality == PngMaxEffort;
    Compressor& compressor = compressors[max ? 1 : 0];
    if (!compressor)
        compressor.reset(libdeflate_alloc_compressor(max ? MaxLevel : NormalLevel));
    return compressor.get();
}

namespace {

void PutBigEndian(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 24);
    at[1] = static_cast<std::uint8_t>(value >> 16);
    at[2] = static_cast<std::uint8_t>(value >> 8);
    at[3] = static_cast<std::uint8_t>(value);
}

} // namespace

bool WritePngChunk(std::FILE* out, const char (&type)[5], const std::uint8_t* data,
                   std::size_t length) {
    std::uint8_t head[8];
    PutBigEndian(head, static_cast<std::uint32_t>(length));
    std::memcpy(head + 4, type, 4);
    std::uint8_t tail[4];
    PutBigEndian(tail, libdeflate_crc32(libdeflate_crc32(0, head + 4, 4), data, length));
    return std::fwrite(head, 1, sizeof head, out) == sizeof head &&
           std::fwrite(data, 1, length, out) == length &&
           std::fwrite(tail, 1, sizeof tail, out) == sizeof tail;
}

bool WritePngHeader(std::FILE* out, std::int32_t width, std::int32_t height,
                    std::uint8_t colourType) {
    std::uint8_t header[13] = {};
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header + 4, static_cast<std::uint32_t>(height));
    header[8] = BitDepth;
    header[9] = colourType;
    // Compression, filter and interlace methods stay 0: deflate, adaptive set, no interlacing.
    return std::fwrite(Signature.data(), 1, Signature.size(), out) == Signature.size() &&
           WritePngChunk(out, "IHDR", header, sizeof header);
}

// The kept blocks as the chunks that carry them before the image data: the profile (compressed,
// as iCCP must be), EXIF, and XMP as the text Adobe's tools look for. PNG has no place for IPTC.
bool WritePngKept(std::FILE* out, const ImageMetadata& kept, libdeflate_compressor* compressor) {
    if (!kept.Icc.empty()) {
        // Profile name, its end, compression method 0.
        static constexpr char head[] = "ICC profile\0";
        std::vector<std::uint8_t> chunk(head, head + sizeof head);
        const std::size_t bound = libdeflate_zlib_compress_bound(compressor, kept.Icc.size());
        chunk.resize(sizeof head + bound);
        const std::size_t size = libdeflate_zlib_compress(
            compressor, kept.Icc.data(), kept.Icc.size(), chunk.data() + sizeof head, bound);
        if (size == 0 || !WritePngChunk(out, "iCCP", chunk.data(), sizeof head + size))
            return false;
    }
    if (!kept.Exif.empty() && !WritePngChunk(out, "eXIf", kept.Exif.data(), kept.Exif.size()))
        return false;
    if (!kept.Xmp.empty()) {
        // Keyword and its end, uncompressed, no language tag, no translated keyword.
        static constexpr char head[] = "XML:com.adobe.xmp\0\0\0\0";
        std::vector<std::uint8_t> chunk(head, head + sizeof head);
        chunk.insert(chunk.end(), kept.Xmp.begin(), kept.Xmp.end());
        if (!WritePngChunk(out, "iTXt", chunk.data(), chunk.size()))
            return false;
    }
    return true;
}

bool WritePngImageData(std::FILE* out, const std::uint8_t* compressed, std::size_t size) {
    for (std::size_t at = 0; at < size; at += IdatChunkBytes)
        if (!WritePngChunk(out, "IDAT", compressed + at, std::min(IdatChunkBytes, size - at)))
            return false;
    return true;
}

namespace {

struct PngJob {
    const std::uint8_t* pixels;
    std::int32_t width;
    std::int32_t height;
    std::size_t stride;
    int quality;
    const ImageMetadata* kept; // nullptr: a bare file
};

// The rows as PNG stores them: a filter byte of None, then the pixels as R,G,B.
void FilterRows(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                std::size_t stride, std::uint8_t* rows) {
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* from = pixels + static_cast<std::size_t>(y) * stride;
        *rows++ = FilterNone;
        for (std::int32_t x = 0; x < width; ++x, from += 3, rows += 3) {
            rows[0] = from[2];
            rows[1] = from[1];
            rows[2] = from[0];
        }
    }
}

// The whole image through libdeflate: its filtered rows and the compressed stream, counted in
// the image's share of the memory budget. False, with nothing written, when they do not fit.
std::optional<bool> EncodeWhole(std::FILE* out, const PngJob& job) {
    const std::size_t rowsSize =
        (1 + 3 * static_cast<std::size_t>(job.width)) * static_cast<std::size_t>(job.height);
    libdeflate_compressor* compressor = PngCompressor(job.quality);
    if (compressor == nullptr)
        return false;
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor, rowsSize);
    const MemoryReservation memory =
        ReserveDecoderMemory(rowsSize + bound, job.stride * static_cast<std::size_t>(job.height));
    if (!memory)
        return std::nullopt;
    ScratchBlock rowsBlock;
    ScratchBlock compressedBlock;
    std::uint8_t* rows = rowsBlock.Reserve(rowsSize);
    std::uint8_t* compressed = compressedBlock.Reserve(bound);
    if (rows == nullptr || compressed == nullptr)
        return false;
    FilterRows(job.pixels, job.width, job.height, job.stride, rows);
    // At its levels from 8 on libdeflate's zlib header says maximum compression (FLEVEL 3).
    const std::size_t size =
        libdeflate_zlib_compress(compressor, rows, rowsSize, compressed, bound);
    return size != 0 && WritePngHeader(out, job.width, job.height, ColourTypeRgb) &&
           (job.kept == nullptr || WritePngKept(out, *job.kept, compressor)) &&
           WritePngImageData(out, compressed, size);
}

struct DeflateEnd {
    void operator()(z_stream* stream) const { deflateEnd(stream); }
};

// A picture whose whole-image buffers would not fit its share (the largest the layer holds)
// goes through zlib's stream instead, a slice of a row at a time: slower and its own bytes, but
// within a few hundred kilobytes.
bool EncodeStreamed(std::FILE* out, const PngJob& job) {
    libdeflate_compressor* compressor = PngCompressor(job.quality);
    z_stream stream{};
    if (compressor == nullptr ||
        deflateInit(&stream, job.quality == PngMaxEffort ? Z_BEST_COMPRESSION
                                                         : Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    const std::unique_ptr<z_stream, DeflateEnd> end(&stream);
    if (!WritePngHeader(out, job.width, job.height, ColourTypeRgb) ||
        (job.kept != nullptr && !WritePngKept(out, *job.kept, compressor)))
        return false;
    std::vector<std::uint8_t> input(3 * 16384);
    std::vector<std::uint8_t> output(IdatChunkBytes);
    std::size_t filled = 0;
    const auto feed = [&](int flush) {
        stream.next_in = input.data();
        stream.avail_in = static_cast<uInt>(filled);
        filled = 0;
        do {
            stream.next_out = output.data();
            stream.avail_out = static_cast<uInt>(output.size());
            if (deflate(&stream, flush) == Z_STREAM_ERROR)
                return false;
            const std::size_t made = output.size() - stream.avail_out;
            if (made != 0 && !WritePngChunk(out, "IDAT", output.data(), made))
                return false;
        } while (stream.avail_out == 0);
        return true;
    };
    for (std::int32_t y = 0; y < job.height; ++y) {
        const std::uint8_t* from = job.pixels + static_cast<std::size_t>(y) * job.stride;
        // A row's filter byte, then its pixels as R,G,B; the buffer goes to zlib when full.
        if (filled == input.size() && !feed(Z_NO_FLUSH))
            return false;
        input[filled++] = FilterNone;
        for (std::int32_t x = 0; x < job.width; ++x, from += 3) {
            if (filled + 3 > input.size() && !feed(Z_NO_FLUSH))
                return false;
            input[filled++] = from[2];
            input[filled++] = from[1];
            input[filled++] = from[0];
        }
    }
    return feed(Z_FINISH);
}

int Encode(std::FILE* out, const PngJob& job) {
    std::optional<bool> whole = EncodeWhole(out, job);
    if (!whole)
        whole = EncodeStreamed(out, job);
    // libdeflate takes a null buffer as a request for the initial CRC, not as empty data.
    static constexpr std::uint8_t nothing[1] = {};
    return *whole && WritePngChunk(out, "IEND", nothing, 0) ? 1 : 0;
}

int EncodePng(std::FILE* out, const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
              std::size_t stride, int quality) {
    return Encode(out, PngJob{pixels, width, height, stride, quality, nullptr});
}

int EncodePngKeeping(std::FILE* out, const std::uint8_t* pixels, std::int32_t width,
                     std::int32_t height, std::size_t stride, int quality,
                     const ImageMetadata& kept) {
    return Encode(out, PngJob{pixels, width, height, stride, quality, &kept});
}

} // namespace

// The table refuses a second registration of the same entry point.
void RegisterPngEncoder() {
    RegisterEncoder(ImageEncoder{PngFormatTag, EncodePng, EncodePngKeeping});
}

} // namespace bildorax
