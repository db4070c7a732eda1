// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/pixels/AlphaBlend.h"

namespace bildorax {
namespace {

// c * a + b * (255 - a) over 255, rounded; with premultiplied colours c already holds c * a / 255.
template <bool Premultiplied>
std::uint8_t Blend(std::uint32_t colour, std::uint32_t alpha, std::uint32_t background) {
    const std::uint32_t under = background * (255 - alpha);
    // Both forms end up on a scale of 255 * 255, so the sum needs a single division.
    const std::uint32_t over = Premultiplied ? colour * 255 : colour * alpha;
    const std::uint32_t sum = over + under;
    // A premultiplied colour larger than its alpha allows can exceed the scale: 255 at alpha 0
    // over 255 sums to 130050 and is held at 255. Adding 127 rounds to nearest: straight 10 at
    // alpha 200 over 0 is 2000, which gives 8, where plain division gives 7.
    return static_cast<std::uint8_t>(sum > 255 * 255 ? 255 : (sum + 127) / 255);
}

// Blue and Red are the offsets of those channels in the source pixel; green is at 1 in each
// layout.
template <int Blue, int Red, bool Premultiplied>
void BlendPixels(const std::uint8_t* from, std::size_t count, Colour background, std::uint8_t* to) {
    for (std::size_t i = 0; i < count; ++i, from += 4, to += 3) {
        const std::uint32_t alpha = from[3];
        // `to` must not be the same memory as `from` for RGBA input, since to[0] is written before
        // red is read from from[0].
        to[0] = Blend<Premultiplied>(from[Blue], alpha, background.Blue);
        to[1] = Blend<Premultiplied>(from[1], alpha, background.Green);
        to[2] = Blend<Premultiplied>(from[Red], alpha, background.Red);
    }
}

} // namespace

void BlendOntoBackground(const std::uint8_t* from, AlphaPixels layout, std::size_t count,
                         Colour background, std::uint8_t* to) {
    switch (layout) {
    case AlphaPixels::StraightBgra:
        return BlendPixels<0, 2, false>(from, count, background, to);
    case AlphaPixels::StraightRgba:
        return BlendPixels<2, 0, false>(from, count, background, to);
    case AlphaPixels::PremultipliedRgba:
        return BlendPixels<2, 0, true>(from, count, background, to);
    }
}

} // namespace bildorax
