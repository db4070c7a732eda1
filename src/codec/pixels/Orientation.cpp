// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/pixels/Orientation.h"

#include <algorithm>
#include <cstring>

namespace bildorax {
namespace {

// Squares of this many pixels keep both the rows read and the rows written of a quarter turn
// in the cache.
constexpr std::int32_t TileSide = 64;

void SwapPixels(std::uint8_t* a, std::uint8_t* b) {
    std::swap(a[0], b[0]);
    std::swap(a[1], b[1]);
    std::swap(a[2], b[2]);
}

void MirrorRows(PixelBuffer& pixels) {
    const std::int32_t width = pixels.width();
    for (std::int32_t y = 0; y < pixels.height(); ++y) {
        std::uint8_t* row = pixels.row(y);
        for (std::int32_t x = 0; x < width / 2; ++x)
            SwapPixels(row + 3 * x, row + 3 * (width - 1 - x));
    }
}

void FlipRows(PixelBuffer& pixels) {
    const std::size_t bytes = 3 * static_cast<std::size_t>(pixels.width());
    // The spare row beyond the picture serves as the swap space.
    std::uint8_t* spare = pixels.row(pixels.height());
    for (std::int32_t y = 0; y < pixels.height() / 2; ++y) {
        std::uint8_t* top = pixels.row(y);
        std::uint8_t* bottom = pixels.row(pixels.height() - 1 - y);
        std::memcpy(spare, top, bytes);
        std::memcpy(top, bottom, bytes);
        std::memcpy(bottom, spare, bytes);
    }
}

// Upright pixel (x, y) of orientations 5 to 8 comes from stored column sx of stored row sy.
struct QuarterTurn {
    bool mirrorX; // sx runs against y
    bool mirrorY; // sy runs against x
};

QuarterTurn QuarterTurnOf(int orientation) {
    switch (orientation) {
    case 5:
        return {false, false}; // transpose
    case 6:
        return {false, true}; // quarter turn clockwise
    case 7:
        return {true, true}; // transverse
    default:
        return {true, false}; // 8: quarter turn anticlockwise
    }
}

void TurnQuarter(const PixelBuffer& from, PixelBuffer& to, QuarterTurn turn) {
    const std::int32_t width = to.width();
    const std::int32_t height = to.height();
    for (std::int32_t y0 = 0; y0 < height; y0 += TileSide)
        for (std::int32_t x0 = 0; x0 < width; x0 += TileSide)
            for (std::int32_t y = y0; y < std::min(height, y0 + TileSide); ++y) {
                std::uint8_t* out = to.row(y) + 3 * static_cast<std::size_t>(x0);
                const std::int32_t sx = turn.mirrorX ? height - 1 - y : y;
                for (std::int32_t x = x0; x < std::min(width, x0 + TileSide); ++x, out += 3) {
                    const std::int32_t sy = turn.mirrorY ? width - 1 - x : x;
                    std::memcpy(out, from.row(sy) + 3 * static_cast<std::size_t>(sx), 3);
                }
            }
}

} // namespace

bool TurnUpright(PixelBuffer& stored, int orientation) {
    switch (orientation) {
    case 2:
        MirrorRows(stored);
        return true;
    case 3:
        MirrorRows(stored);
        FlipRows(stored);
        return true;
    case 4:
        FlipRows(stored);
        return true;
    case 5:
    case 6:
    case 7:
    case 8: {
        PixelBuffer upright = PixelBuffer::Allocate(stored.height(), stored.width());
        if (!upright)
            return false;
        TurnQuarter(stored, upright, QuarterTurnOf(orientation));
        stored = std::move(upright);
        return true;
    }
    default:
        return true;
    }
}

} // namespace bildorax
