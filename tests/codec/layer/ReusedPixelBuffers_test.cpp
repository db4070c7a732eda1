// SPDX-License-Identifier: GPL-3.0-or-later
// The buffers that a JPEG decode and a resize fill come uncleared from the memory of earlier
// pictures: nothing of those may show in the result, row padding included. The coefficients of a
// progressive JPEG come from that memory too, and must start at zero.
#include "DecoderFixtures.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace bildorax::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Every byte of the image's rows, their padding included.
Bytes RowBytes(Image image) {
    const ImageRecord* record = LookupImage(image);
    if (record == nullptr || !record->pixels)
        return {};
    const PixelBuffer& pixels = record->pixels;
    return {pixels.data(),
            pixels.data() + pixels.stride() * static_cast<std::size_t>(pixels.height())};
}

// Leaves spare blocks of these sizes that hold nothing but 0xA5.
void LeaveStaleBlocks(const std::vector<ImageSize>& sizes) {
    std::vector<Image> images;
    for (const ImageSize& size : sizes) {
        const Image image = CreateBlankImage(size.width, size.height);
        ASSERT_NE(image, 0u);
        PixelBuffer& pixels = LookupImage(image)->pixels;
        std::memset(pixels.data(), 0xA5, PixelBufferBytes(size.width, size.height));
        images.push_back(image);
    }
    for (const Image image : images)
        ReleaseImage(image);
}

struct FilledBuffer {
    std::string name;
    std::vector<ImageSize> stale; // the sizes the thread held before
    std::function<Image()> make;
};

void PrintTo(const FilledBuffer& c, std::ostream* out) {
    *out << c.name;
}

// The picture `make` gives on a thread of its own, after the thread held `stale` blocks or not.
Bytes MadeOnThread(const FilledBuffer& c, bool afterStale) {
    Bytes bytes;
    std::thread thread([&] {
        if (afterStale)
            LeaveStaleBlocks(c.stale);
        bytes = RowBytes(c.make());
        ReleaseAllImages();
    });
    thread.join();
    return bytes;
}

std::function<Image()> ReadFixture(const std::string& name) {
    return [name] { return ReadImageFile(TestDataPath("jpeg/" + name).c_str()); };
}

std::function<Image()> Scale(ImageSize from, ImageSize to, ResampleFilter filter) {
    return [=] {
        const Image image = MakeImage(from.width, from.height, Noise);
        return ScaleImage(image, to.width, to.height, filter);
    };
}

class ReusedPixelBuffers : public testing::TestWithParam<FilledBuffer> {};

TEST_P(ReusedPixelBuffers, HoldNothingOfTheThreadsEarlierPictures) {
    const Bytes fresh = MadeOnThread(GetParam(), false);
    ASSERT_FALSE(fresh.empty());
    EXPECT_EQ(MadeOnThread(GetParam(), true), fresh);
}

// Widths that are no multiple of 4 give every row padding.
const FilledBuffer filledBuffers[] = {
    {"JpegWithRowPadding", {{227, 149}}, ReadFixture("testorig.jpg")},
    {"CutJpeg", {{100, 100}}, ReadFixture("pil-truncated_jpeg.jpg")},
    {"CutProgressiveJpeg", {{150, 103}}, ReadFixture("video-001.progressive.truncated.jpeg")},
    // The second block is the one that holds the coefficients (three times 19 x 13 blocks).
    {"ProgressiveJpeg", {{150, 103}, {150, 220}}, ReadFixture("video-001.progressive.jpeg")},
    {"JpegOfInks", {{150, 103}}, ReadFixture("video-001.cmyk.jpeg")},
    {"Shrunk", {{40, 30}, {17, 13}}, Scale({40, 30}, {17, 13}, ResampleFilter::Area)},
    {"HeightKept", {{40, 30}, {21, 30}}, Scale({40, 30}, {21, 30}, ResampleFilter::Area)},
    {"WidthKept", {{41, 30}, {41, 7}}, Scale({41, 30}, {41, 7}, ResampleFilter::Area)},
    {"Enlarged", {{9, 9}, {30, 22}}, Scale({9, 9}, {30, 22}, ResampleFilter::Area)},
    {"Lanczos", {{40, 30}, {17, 13}}, Scale({40, 30}, {17, 13}, ResampleFilter::Lanczos3)},
};

INSTANTIATE_TEST_SUITE_P(Makers, ReusedPixelBuffers, testing::ValuesIn(filledBuffers),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace bildorax::test
