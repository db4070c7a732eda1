// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/formats/bmp/BmpFormat.h"
#include "codec/layer/CodecTables.h"
#include "codec/layer/FileBytes.h"

#include <climits>
#include <vector>

namespace bildorax {
namespace {

struct BmpState {
    bmp::BmpLayout layout;
    // The pixel data, from the file's pixel offset to its end or to the most the image can use.
    std::vector<std::uint8_t> pixels;
};

thread_local BmpState state;

void Release() {
    state = BmpState{};
}

int Probe(std::FILE* file, const char*) {
    Release();
    const std::vector<std::uint8_t> head = ReadUpTo(file, bmp::MaxHeadBytes);
    bmp::BmpLayout layout;
    if (!bmp::ParseBmpHeaders(head.data(), head.size(), layout))
        return 0;
    if (layout.pixelOffset > LONG_MAX ||
        std::fseek(file, static_cast<long>(layout.pixelOffset), SEEK_SET) != 0)
        return 0;
    // An offset at or past the end of the file leaves no pixels: that is no image.
    std::vector<std::uint8_t> pixels = ReadUpTo(file, layout.pixelDataLimit);
    if (pixels.empty())
        return 0;
    state.layout = layout;
    state.pixels = std::move(pixels);
    return 1;
}

void Decode(std::uint8_t* buffer, std::size_t stride) {
    const bmp::BmpLayout& layout = state.layout;
    if (layout.format == bmp::PixelFormat::Rle8 || layout.format == bmp::PixelFormat::Rle4)
        bmp::DecodeRunLength(layout, state.pixels.data(), state.pixels.size(), buffer, stride);
    else
        bmp::DecodeUncompressed(layout, state.pixels.data(), state.pixels.size(), buffer, stride);
    Release();
}

std::int32_t ProbedWidth() {
    return state.layout.width;
}

std::int32_t ProbedHeight() {
    return state.layout.height;
}

} // namespace

const ImageDecoder BmpDecoder{Probe, Decode, ProbedWidth, ProbedHeight, Release};

} // namespace bildorax
