// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Images with known pixels for the writer tests, made through the layer's own store.

#include "codec/layer/ImageLayer.h"
#include "codec/layer/ImageStore.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace bildorax::test {

struct Bgr {
    std::uint8_t b = 0;
    std::uint8_t g = 0;
    std::uint8_t r = 0;
    friend bool operator==(const Bgr&, const Bgr&) = default;
};
static_assert(sizeof(Bgr) == 3, "decoders fill arrays of Bgr as packed B,G,R bytes");

struct ImageSize {
    std::int32_t width;
    std::int32_t height;
};

inline std::string NameOf(const ImageSize& size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}
inline void PrintTo(const ImageSize& size, std::ostream* out) {
    *out << NameOf(size);
}

using PixelRule = Bgr (*)(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

// A grey ramp, brighter to the right and downwards, with one tint over all of it. Rows and
// columns differ and so do the three channels, so a flipped image or swapped channels show; the
// colour is the same everywhere, so a writer that keeps less colour than brightness stays close.
inline Bgr Ramp(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    const int level = 50 + 100 * x / std::max(width - 1, 1) + 50 * y / std::max(height - 1, 1);
    return {static_cast<std::uint8_t>(level + 20), static_cast<std::uint8_t>(level),
            static_cast<std::uint8_t>(level - 30)};
}

// Deterministic noise that compresses badly and exercises every byte value.
inline Bgr Noise(std::int32_t x, std::int32_t y, std::int32_t, std::int32_t) {
    std::uint32_t v =
        static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    v ^= v >> 15;
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16)};
}

inline std::uint8_t* PixelAddress(Image image, std::int32_t x, std::int32_t y) {
    return LookupImage(image)->pixels.row(y) + 3 * static_cast<std::size_t>(x);
}

inline Bgr PixelAt(Image image, std::int32_t x, std::int32_t y) {
    const std::uint8_t* p = PixelAddress(image, x, y);
    return {p[0], p[1], p[2]};
}

inline void SetPixel(Image image, std::int32_t x, std::int32_t y, Bgr pixel) {
    std::uint8_t* p = PixelAddress(image, x, y);
    p[0] = pixel.b;
    p[1] = pixel.g;
    p[2] = pixel.r;
}

// A new current image whose pixels follow `rule`; 0 when the image cannot be made.
inline Image MakeImage(std::int32_t width, std::int32_t height, PixelRule rule) {
    const Image image = CreateBlankImage(width, height);
    if (image == 0)
        return 0;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            SetPixel(image, x, y, rule(x, y, width, height));
    return image;
}

// A new current image from its pixels listed row by row, top row first.
inline Image MakeImage(std::int32_t width, std::int32_t height, const std::vector<Bgr>& pixels) {
    const Image image = CreateBlankImage(width, height);
    if (image == 0)
        return 0;
    for (std::size_t i = 0; i < pixels.size(); ++i)
        SetPixel(image, static_cast<std::int32_t>(i % width), static_cast<std::int32_t>(i / width),
                 pixels[i]);
    return image;
}

// Fixtures whose tests make images: every image of the thread goes when a test ends.
class ImageTest : public ::testing::Test {
protected:
    void TearDown() override { ReleaseAllImages(); }
};
template <class Param>
class ImageTestWithParam : public ImageTest, public ::testing::WithParamInterface<Param> {};

} // namespace bildorax::test
