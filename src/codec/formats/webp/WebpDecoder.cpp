// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/CodecTables.h"
#include "codec/layer/FileBytes.h"
#include "codec/layer/ImageFailure.h"
#include "codec/layer/MemoryBudget.h"
#include "codec/metadata/ExifBlock.h"
#include "codec/metadata/ImageMetadata.h"
#include "codec/pixels/AlphaBlend.h"
#include "codec/pixels/ColourProfile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>
#include <webp/decode.h>
#include <webp/demux.h>

namespace bildorax {
namespace {

constexpr std::size_t HeaderBytes = 12;

struct DemuxDelete {
    void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};
struct DecoderDelete {
    void operator()(WebPIDecoder* decoder) const { WebPIDelete(decoder); }
};

// What Decode needs of the first frame: its coded bytes (within `file`), and where it lies on
// the canvas, which may be larger for an animation.
struct WebpState {
    MemoryReservation fileMemory; // for `file`, held beside the image's pixels
    std::vector<std::uint8_t> file;
    std::unique_ptr<WebPDemuxer, DemuxDelete> demux;
    const std::uint8_t* frame = nullptr;
    std::size_t frameBytes = 0;
    int x = 0;
    int y = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // The frame as B,G,R,A, when the read lays its transparency on a background; else empty.
    std::vector<std::uint8_t> alphaFrame;
    MemoryReservation memory;
};

thread_local std::unique_ptr<WebpState> state;

// The bytes the RIFF header says the file has (its size field and the 8 bytes before it), or 0
// when it is no WebP file.
std::uint64_t DeclaredBytes(std::FILE* file) {
    unsigned char head[HeaderBytes];
    if (std::fread(head, 1, sizeof head, file) != sizeof head ||
        std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WEBP", 4) != 0)
        return 0;
    return 8 + (std::uint64_t{head[4]} | std::uint64_t{head[5]} << 8 |
                std::uint64_t{head[6]} << 16 | std::uint64_t{head[7]} << 24);
}

// The canvas size at the file's start: in an extended file's VP8X chunk (whose other chunks,
// a large profile among them, may come before the image data), else in the one image's header.
PictureSize CanvasSize(const std::vector<std::uint8_t>& start) {
    if (start.size() >= 30 && std::memcmp(start.data() + 12, "VP8X", 4) == 0) {
        const auto side = [&](std::size_t at) {
            return 1 +
                   static_cast<std::int32_t>(start[at] | start[at + 1] << 8 | start[at + 2] << 16);
        };
        return {side(24), side(27)};
    }
    WebPBitstreamFeatures features{};
    if (WebPGetFeatures(start.data(), start.size(), &features) != VP8_STATUS_OK)
        return {};
    return {features.width, features.height};
}

// The copy of the file the decoder works from is counted beside the pixels: the canvas size is
// read from the file's start first. Bytes after the RIFF size are never read.
bool ReadFile(std::FILE* file, std::uint64_t declared, WebpState& s) {
    std::rewind(file);
    const PictureSize canvas = CanvasSize(ReadUpTo(file, std::min<std::uint64_t>(declared, 64)));
    if (!ImageSizeAllowed(canvas.Width, canvas.Height) ||
        !(s.fileMemory =
              ReserveDecoderMemory(declared, PixelBufferBytes(canvas.Width, canvas.Height))))
        return false;
    std::rewind(file);
    s.file = ReadUpTo(file, declared);
    return true;
}

// The first frame (the image itself when the file is not animated) as far as the file holds
// it; the canvas must fit the layer before anything is decoded.
bool FindFirstFrame(WebpState& s) {
    const WebPData data{s.file.data(), s.file.size()};
    WebPDemuxState progress = WEBP_DEMUX_PARSE_ERROR;
    s.demux.reset(WebPDemuxPartial(&data, &progress));
    if (!s.demux || progress < WEBP_DEMUX_PARSED_HEADER)
        return false;
    s.width = static_cast<std::int32_t>(WebPDemuxGetI(s.demux.get(), WEBP_FF_CANVAS_WIDTH));
    s.height = static_cast<std::int32_t>(WebPDemuxGetI(s.demux.get(), WEBP_FF_CANVAS_HEIGHT));
    if (!ImageSizeAllowed(s.width, s.height))
        return false;
    WebPIterator frame{};
    if (WebPDemuxGetFrame(s.demux.get(), 1, &frame) == 0)
        return false;
    s.frame = frame.fragment.bytes;
    s.frameBytes = frame.fragment.size;
    s.x = frame.x_offset;
    s.y = frame.y_offset;
    s.frameWidth = frame.width;
    s.frameHeight = frame.height;
    const bool complete = frame.complete != 0;
    WebPDemuxReleaseIterator(&frame);
    // A frame whose own header cannot be read has nothing to decode.
    WebPBitstreamFeatures features{};
    if (WebPGetFeatures(s.frame, s.frameBytes, &features) != VP8_STATUS_OK ||
        features.width != s.frameWidth || features.height != s.frameHeight ||
        s.x + s.frameWidth > s.width || s.y + s.frameHeight > s.height)
        return false;
    // A lossless file promises every pixel as stored: one whose first frame breaks off fails
    // rather than load with made-up black rows.
    constexpr int Lossless = 2;
    if (features.format == Lossless && !complete) {
        NoteImageFailure("the lossless WebP file is cut off");
        return false;
    }
    return true;
}

// Room for the frame as B,G,R,A when the read has a background and the frame has transparency;
// false, with the reason noted, when the memory is refused.
bool ReserveAlphaFrame(WebpState& s) {
    WebPBitstreamFeatures features{};
    if (ReadingBackground() == nullptr ||
        WebPGetFeatures(s.frame, s.frameBytes, &features) != VP8_STATUS_OK || !features.has_alpha)
        return true;
    const std::size_t bytes = 4 * std::size_t(s.frameWidth) * std::size_t(s.frameHeight);
    if (!(s.memory = ReserveDecoderMemory(bytes, PixelBufferBytes(s.width, s.height))))
        return false;
    try {
        s.alphaFrame.resize(bytes);
    } catch (const std::bad_alloc&) {
        NoteImageFailure("out of memory");
        return false;
    }
    return true;
}

void Release() {
    state.reset();
}

int Probe(std::FILE* file, const char*) {
    Release();
    const std::uint64_t declared = DeclaredBytes(file);
    if (declared == 0)
        return 0;
    std::unique_ptr<WebpState> s(new (std::nothrow) WebpState);
    if (!s || !ReadFile(file, declared, *s) || !FindFirstFrame(*s) || !ReserveAlphaFrame(*s))
        return 0;
    state = std::move(s);
    return 1;
}

// The frame goes straight into its place on the black canvas, colours as stored and alpha
// dropped; an animation's first frame is drawn on nothing, as every animation starts. Data that
// breaks off or goes wrong leaves the rows not yet decoded black.
void DecodeOpaque(const WebpState& s, std::uint8_t* buffer, std::size_t stride) {
    std::uint8_t* origin = buffer + s.y * stride + 3 * static_cast<std::size_t>(s.x);
    const std::size_t bytes = (s.frameHeight - 1) * stride + 3 * std::size_t(s.frameWidth);
    const std::unique_ptr<WebPIDecoder, DecoderDelete> decoder(
        WebPINewRGB(MODE_BGR, origin, bytes, static_cast<int>(stride)));
    if (decoder)
        WebPIUpdate(decoder.get(), s.frame, s.frameBytes);
}

// With a background the canvas is the background, and the frame's rows that decode are laid
// on it in their place.
void DecodeOntoBackground(WebpState& s, Colour background, std::uint8_t* buffer,
                          std::size_t stride) {
    const std::uint8_t clear[4] = {0, 0, 0, 0};
    for (std::int32_t y = 0; y < s.height; ++y)
        for (std::int32_t x = 0; x < s.width; ++x)
            BlendOntoBackground(clear, AlphaPixels::StraightBgra, 1, background,
                                buffer + y * stride + 3 * static_cast<std::size_t>(x));
    const int frameStride = 4 * s.frameWidth;
    const std::unique_ptr<WebPIDecoder, DecoderDelete> decoder(
        WebPINewRGB(MODE_BGRA, s.alphaFrame.data(), s.alphaFrame.size(), frameStride));
    if (!decoder)
        return;
    WebPIUpdate(decoder.get(), s.frame, s.frameBytes);
    int decodedRows = 0;
    if (WebPIDecGetRGB(decoder.get(), &decodedRows, nullptr, nullptr, nullptr) == nullptr)
        return;
    for (int y = 0; y < decodedRows; ++y)
        BlendOntoBackground(s.alphaFrame.data() + static_cast<std::size_t>(y) * frameStride,
                            AlphaPixels::StraightBgra, static_cast<std::size_t>(s.frameWidth),
                            background,
                            buffer + (s.y + y) * stride + 3 * static_cast<std::size_t>(s.x));
}

void Decode(std::uint8_t* buffer, std::size_t stride) {
    if (state && !state->alphaFrame.empty())
        DecodeOntoBackground(*state, *ReadingBackground(), buffer, stride);
    else if (state)
        DecodeOpaque(*state, buffer, stride);
    Release();
}

// The payload of the file's first chunk named `fourcc`, empty when there is none or it is
// larger than `limit`.
MetadataBytes Chunk(const char* fourcc, std::size_t limit = SIZE_MAX) {
    WebPChunkIterator chunk{};
    if (!state || WebPDemuxGetChunk(state->demux.get(), fourcc, 1, &chunk) == 0)
        return {};
    MetadataBytes bytes;
    if (chunk.chunk.size <= limit)
        bytes.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
    WebPDemuxReleaseChunkIterator(&chunk);
    return bytes;
}

// The EXIF chunk holds the block from its byte order mark on; some writers put JPEG's
// "Exif\0\0" before it.
void Describe(ImageMetadata& found) {
    found.Icc = Chunk("ICCP", MaxColourProfileBytes);
    found.Exif = Chunk("EXIF");
    found.Xmp = Chunk("XMP ");
    constexpr std::uint8_t ExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    if (found.Exif.size() >= sizeof ExifHeader &&
        std::memcmp(found.Exif.data(), ExifHeader, sizeof ExifHeader) == 0)
        found.Exif.erase(found.Exif.begin(), found.Exif.begin() + sizeof ExifHeader);
    found.Orientation = ExifOrientation(found.Exif.data(), found.Exif.size());
}

std::int32_t ProbedWidth() {
    return state ? state->width : 0;
}

std::int32_t ProbedHeight() {
    return state ? state->height : 0;
}

} // namespace

// The table refuses a second registration of the same entry points.
void RegisterWebpDecoder() {
    static constexpr ImageDecoder WebpDecoder{Probe,        Decode,  ProbedWidth,
                                              ProbedHeight, Release, Describe};
    RegisterDecoder(WebpDecoder);
}

} // namespace bildorax
