// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/pixels/Framing.h"

#include <algorithm>
#include <cstring>

namespace bildorax {
namespace {

// Places one picture inside another in two independent steps. PlaceByGravity turns a gravity into
// an offset, and FramePixels takes such an offset, clips the source against the target and writes
// each target row as background, copied pixels, background. A negative offset crops and a positive
// one pads, so both cases share one path.
void FillRow(std::uint8_t* row, std::int32_t from, std::int32_t to, Colour colour) {
    for (std::int32_t x = from; x < to; ++x) {
        row[3 * x] = colour.Blue;
        row[3 * x + 1] = colour.Green;
        row[3 * x + 2] = colour.Red;
    }
}

} // namespace

PicturePoint PlaceByGravity(PictureSize outer, PictureSize inner, Gravity gravity) {
    const std::int32_t spareX = outer.Width - inner.Width;
    const std::int32_t spareY = outer.Height - inner.Height;
    // Centre is the default that the tests below override per axis. With 100 outside and 40
    // inside, the centre is 30 and East gives 60; a larger inner picture makes the spare, and so
    // the offset, negative.
    PicturePoint at{spareX / 2, spareY / 2};
    if (gravity == Gravity::West || gravity == Gravity::NorthWest || gravity == Gravity::SouthWest)
        at.X = 0;
    if (gravity == Gravity::East || gravity == Gravity::NorthEast || gravity == Gravity::SouthEast)
        at.X = spareX;
    if (gravity == Gravity::North || gravity == Gravity::NorthWest || gravity == Gravity::NorthEast)
        at.Y = 0;
    if (gravity == Gravity::South || gravity == Gravity::SouthWest || gravity == Gravity::SouthEast)
        at.Y = spareY;
    return at;
}

void FramePixels(const PixelBuffer& source, PicturePoint at, Colour background,
                 PixelBuffer& target) {
    // The source's columns and rows that land inside the target, in target coordinates.
    const std::int64_t left = std::clamp<std::int64_t>(at.X, 0, target.width());
    const std::int64_t right =
        std::clamp<std::int64_t>(std::int64_t{at.X} + source.width(), left, target.width());
    const std::int64_t top = std::clamp<std::int64_t>(at.Y, 0, target.height());
    const std::int64_t bottom =
        std::clamp<std::int64_t>(std::int64_t{at.Y} + source.height(), top, target.height());
    for (std::int32_t y = 0; y < target.height(); ++y) {
        std::uint8_t* row = target.row(y);
        // Without the left == right test, a source lying wholly beside the target would give a
        // column offset outside its row.
        if (y < top || y >= bottom || left == right) {
            FillRow(row, 0, target.width(), background);
            continue;
        }
        FillRow(row, 0, static_cast<std::int32_t>(left), background);
        // With at.X = -10, left is 0, so copying starts 10 pixels (30 bytes) into the source row.
        const std::uint8_t* from = source.row(static_cast<std::int32_t>(y - at.Y)) +
                                   3 * static_cast<std::size_t>(left - at.X);
        std::memcpy(row + 3 * left, from, 3 * static_cast<std::size_t>(right - left));
        FillRow(row, static_cast<std::int32_t>(right), target.width(), background);
    }
}

} // namespace bildorax
