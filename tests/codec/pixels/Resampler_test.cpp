// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResampleReference.h"
#include "TestImages.h"
#include "codec/pixels/Resampler.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace bildorax::test {
namespace {

// Row padding and the spare row hold this marker: the resampler must neither take it into its
// result nor write over it.
constexpr std::uint8_t Marker = 0xA5;

// A picture in the layer's layout, outside the image registry.
struct Picture {
    std::int32_t width;
    std::int32_t height;
    std::vector<std::uint8_t> bytes;

    Picture(std::int32_t w, std::int32_t h)
        : width(w), height(h), bytes(RowStride(w) * (static_cast<std::size_t>(h) + 1), Marker) {}
    std::size_t offset(std::int32_t x, std::int32_t y) const {
        return y * RowStride(width) + 3 * static_cast<std::size_t>(x);
    }
    Bgr pixel(std::int32_t x, std::int32_t y) const {
        const std::uint8_t* p = bytes.data() + offset(x, y);
        return {p[0], p[1], p[2]};
    }
    ConstPixelRows view() const { return {bytes.data(), width, height, RowStride(width)}; }
    PixelRows rows() { return {bytes.data(), width, height, RowStride(width)}; }
};

Picture Paint(std::int32_t width, std::int32_t height, PixelRule rule) {
    Picture picture(width, height);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const Bgr colour = rule(x, y, width, height);
            std::uint8_t* p = picture.bytes.data() + picture.offset(x, y);
            p[0] = colour.b;
            p[1] = colour.g;
            p[2] = colour.r;
        }
    return picture;
}

Picture Resampled(const Picture& source, std::int32_t width, std::int32_t height) {
    Picture target(width, height);
    EXPECT_TRUE(Resample(source.view(), target.rows()));
    return target;
}

void ExpectMarkersKept(const Picture& picture) {
    const std::size_t stride = RowStride(picture.width);
    for (std::size_t i = 0; i < picture.bytes.size(); ++i) {
        const bool pixel = i % stride < 3 * static_cast<std::size_t>(picture.width) &&
                           i / stride < static_cast<std::size_t>(picture.height);
        if (!pixel) {
            ASSERT_EQ(picture.bytes[i], Marker) << "byte " << i;
        }
    }
}

std::uint8_t Channel(const Bgr& pixel, int channel) {
    return channel == 0 ? pixel.b : channel == 1 ? pixel.g : pixel.r;
}

struct StretchCase {
    ImageSize from;
    ImageSize to;
    PixelRule rule;
};

void PrintTo(const StretchCase& c, std::ostream* out) {
    *out << NameOf(c.from) << " to " << NameOf(c.to);
}

class ExactStretch : public ::testing::TestWithParam<StretchCase> {};

// Against the plain double-precision filters, every sample is off by at most the final
// rounding: the fixed-point tables and the intermediate rows add no visible error.
TEST_P(ExactStretch, MatchesThePlainFilterWithinRounding) {
    const StretchCase& c = GetParam();
    const Picture source = Paint(c.from.width, c.from.height, c.rule);
    const Picture target = Resampled(source, c.to.width, c.to.height);
    ExpectMarkersKept(target);
    for (int channel = 0; channel < 3; ++channel) {
        ExactPlane plane{c.from.width, c.from.height, {}};
        for (std::int32_t y = 0; y < c.from.height; ++y)
            for (std::int32_t x = 0; x < c.from.width; ++x)
                plane.samples.push_back(Channel(source.pixel(x, y), channel));
        const ExactPlane exact = ExactResample(plane, c.to.width, c.to.height);
        for (std::int32_t y = 0; y < c.to.height; ++y)
            for (std::int32_t x = 0; x < c.to.width; ++x)
                ASSERT_NEAR(Channel(target.pixel(x, y), channel), exact.samples[y * c.to.width + x],
                            0.52)
                    << "channel " << channel << " at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ExactStretch,
    ::testing::Values(StretchCase{{7, 5}, {3, 2}, Noise}, StretchCase{{64, 48}, {17, 13}, Noise},
                      StretchCase{{13, 9}, {40, 31}, Noise}, StretchCase{{50, 3}, {7, 11}, Noise},
                      StretchCase{{3, 50}, {11, 50}, Noise}, StretchCase{{9, 9}, {9, 4}, Noise},
                      StretchCase{{5, 6}, {5, 6}, Noise}, StretchCase{{1, 7}, {4, 1}, Noise},
                      StretchCase{{31, 17}, {1, 1}, Noise}, StretchCase{{257, 131}, {1, 1}, Noise},
                      StretchCase{{640, 3}, {97, 2}, Ramp}, StretchCase{{2, 2}, {9, 7}, Noise},
                      StretchCase{{100, 80}, {33, 120}, Ramp}));

class UniformColour : public ::testing::TestWithParam<StretchCase> {};

// The weights of every target pixel add up to exactly one, so no size drifts a flat colour.
TEST_P(UniformColour, StaysExactlyThatColour) {
    const StretchCase& c = GetParam();
    const Bgr colour = c.rule(0, 0, 1, 1);
    const Picture target =
        Resampled(Paint(c.from.width, c.from.height, c.rule), c.to.width, c.to.height);
    for (std::int32_t y = 0; y < c.to.height; ++y)
        for (std::int32_t x = 0; x < c.to.width; ++x)
            ASSERT_EQ(target.pixel(x, y), colour) << x << "," << y;
}

Bgr White(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    return {255, 255, 255};
}
Bgr Odd(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    return {1, 128, 254};
}
Bgr Dark(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    return {3, 0, 77};
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, UniformColour,
    ::testing::Values(StretchCase{{1, 1}, {300, 200}, White}, StretchCase{{1, 1}, {1, 1}, Odd},
                      StretchCase{{3000, 2}, {1, 1}, White}, StretchCase{{2, 3000}, {1, 1}, Odd},
                      StretchCase{{7, 3}, {1000, 2}, Odd}, StretchCase{{333, 7}, {1000, 3}, Dark},
                      StretchCase{{1000, 1}, {3, 1}, Dark}, StretchCase{{97, 61}, {96, 62}, White},
                      StretchCase{{640, 480}, {641, 479}, Odd}));

Bgr Columns(std::int32_t x, std::int32_t, std::int32_t, std::int32_t) {
    const std::uint8_t v = x % 2 == 0 ? 0 : 255;
    return {v, v, v};
}
Bgr Rows(std::int32_t, std::int32_t y, std::int32_t, std::int32_t) {
    const std::uint8_t v = y % 2 == 0 ? 255 : 0;
    return {v, v, v};
}
Bgr Checks(std::int32_t x, std::int32_t y, std::int32_t, std::int32_t) {
    const std::uint8_t v = (x + y) % 2 == 0 ? 0 : 255;
    return {v, v, v};
}

class FinePattern : public ::testing::TestWithParam<PixelRule> {};

// Each target pixel averages one black and one white pixel (or two of each): 127.5, rounded up.
TEST_P(FinePattern, HalvedBecomesEvenGray) {
    const Picture target = Resampled(Paint(16, 10, GetParam()), 8, 5);
    for (std::int32_t y = 0; y < 5; ++y)
        for (std::int32_t x = 0; x < 8; ++x)
            ASSERT_EQ(target.pixel(x, y), (Bgr{128, 128, 128})) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Patterns, FinePattern, ::testing::Values(Columns, Rows, Checks));

struct SplitCase {
    bool across; // stretched along x (a left/right split) or along y (a top/bottom split)
    std::int32_t from;
    std::vector<std::uint8_t> profile; // expected gray along the stretched axis
};

void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << (c.across ? "width " : "height ") << c.from << " to " << c.profile.size();
}

Bgr LeftRightSplit(std::int32_t x, std::int32_t, std::int32_t width, std::int32_t) {
    return x < width / 2 ? Bgr{} : Bgr{255, 255, 255};
}
Bgr TopBottomSplit(std::int32_t, std::int32_t y, std::int32_t, std::int32_t height) {
    return y < height / 2 ? Bgr{} : Bgr{255, 255, 255};
}

class OneWayStretch : public ::testing::TestWithParam<SplitCase> {};

// Black on one half, white on the other, stretched along one axis only: the whole picture is
// distorted onto the new size, the split stays in the middle, the other axis is untouched.
TEST_P(OneWayStretch, KeepsTheHalvesInPlace) {
    const SplitCase& c = GetParam();
    const std::int32_t to = static_cast<std::int32_t>(c.profile.size());
    constexpr std::int32_t other = 6;
    const PixelRule split = c.across ? LeftRightSplit : TopBottomSplit;
    const Picture source = c.across ? Paint(c.from, other, split) : Paint(other, c.from, split);
    const Picture target = c.across ? Resampled(source, to, other) : Resampled(source, other, to);
    for (std::int32_t along = 0; along < to; ++along)
        for (std::int32_t o = 0; o < other; ++o) {
            const std::uint8_t v = c.profile[along];
            ASSERT_EQ(c.across ? target.pixel(along, o) : target.pixel(o, along), (Bgr{v, v, v}))
                << along << "," << o;
        }
}

std::vector<std::uint8_t> Profile(std::initializer_list<std::pair<int, std::uint8_t>> runs) {
    std::vector<std::uint8_t> profile;
    for (const auto& [count, value] : runs)
        profile.insert(profile.end(), count, value);
    return profile;
}

// Growing 10 to 30: target centres 14 and 15 fall a third and two thirds of the way from the
// last black to the first white source pixel.
INSTANTIATE_TEST_SUITE_P(
    Axes, OneWayStretch,
    ::testing::Values(SplitCase{true, 10, Profile({{2, 0}, {2, 255}})},
                      SplitCase{false, 10, Profile({{2, 0}, {2, 255}})},
                      SplitCase{true, 10, Profile({{14, 0}, {1, 85}, {1, 170}, {14, 255}})},
                      SplitCase{false, 10, Profile({{14, 0}, {1, 85}, {1, 170}, {14, 255}})},
                      SplitCase{true, 8, Profile({{1, 0}, {1, 128}, {1, 255}})}));

// A photo-sized picture of noise shrunk to a single pixel is the mean of all its pixels.
TEST(Resample, OnePixelIsTheMeanOfEverything) {
    constexpr std::int32_t width = 3000;
    constexpr std::int32_t height = 1000;
    const Picture source = Paint(width, height, Noise);
    const Picture target = Resampled(source, 1, 1);
    for (int channel = 0; channel < 3; ++channel) {
        double sum = 0;
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x)
                sum += Channel(source.pixel(x, y), channel);
        EXPECT_NEAR(Channel(target.pixel(0, 0), channel), sum / (double{width} * height), 0.6)
            << "channel " << channel;
    }
}

TEST(Resample, RefusesSidesBelowOneAndWritesNothing) {
    const Picture source = Paint(4, 4, Noise);
    Picture target(4, 4);
    const std::vector<std::uint8_t> before = target.bytes;
    for (const auto& [width, height] : {std::pair{0, 4}, {4, 0}, {-2, 4}, {4, -2}}) {
        EXPECT_FALSE(Resample(source.view(), {target.bytes.data(), width, height, 16}));
        EXPECT_FALSE(Resample({source.bytes.data(), width, height, 16}, target.rows()));
    }
    EXPECT_EQ(target.bytes, before);
}

} // namespace
} // namespace bildorax::test
