// SPDX-License-Identifier: GPL-3.0-or-later
// These tests fill the process-wide codec tables to the brim, so they live in a program of their
// own. Each restores what the table served before where it can.

#include "TestFiles.h"
#include "codec/layer/CodecTables.h"

#include <array>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace bildorax::test {
namespace {

constexpr std::size_t fakeCount = CodecTableCapacity + 1;

// Distinct entry points, each telling by its result or its output which one ran.
template <int N> int FakeProbe(std::FILE*, const char*) {
    return N;
}
void FakeDecode(std::uint8_t*, std::size_t) {}
std::int32_t FakeSide() {
    return 1;
}
void FakeRelease() {}

template <int N>
int FakeEncode(std::FILE* out, const std::uint8_t*, std::int32_t, std::int32_t, std::size_t, int) {
    return std::fputc(N, out) != EOF;
}

template <std::size_t... N> auto FakeDecoders(std::index_sequence<N...>) {
    return std::array<ImageDecoder, sizeof...(N)>{
        ImageDecoder{FakeProbe<N>, FakeDecode, FakeSide, FakeSide, FakeRelease}...};
}

template <std::size_t... N> auto FakeEncoders(FormatTag tag, std::index_sequence<N...>) {
    return std::array<ImageEncoder, sizeof...(N)>{ImageEncoder{tag, FakeEncode<N>}...};
}

TEST(DecoderTable, HoldsEachDecoderOnceInOrderUpToItsCapacity) {
    const int registered = DecoderCount();
    const auto fakes = FakeDecoders(std::make_index_sequence<fakeCount>());

    InitDecoderTable();
    EXPECT_EQ(DecoderCount(), 0);
    EXPECT_EQ(RegisterDecoder(fakes[0]), 1);
    EXPECT_EQ(RegisterDecoder(fakes[0]), 0);
    EXPECT_EQ(DecoderCount(), 1);
    for (std::size_t i = 1; i < CodecTableCapacity; ++i)
        EXPECT_EQ(RegisterDecoder(fakes[i]), 1) << i;
    EXPECT_EQ(RegisterDecoder(fakes[CodecTableCapacity]), 0);
    ASSERT_EQ(DecoderCount(), CodecTableCapacity);
    std::string unloaded;
    for (int i = 0; i < CodecTableCapacity; ++i)
        EXPECT_EQ(ReaderFor(i, nullptr, unloaded)->Probe, fakes[static_cast<std::size_t>(i)].Probe)
            << i;
    EXPECT_EQ(RegisterModule(JxlModule), 0);

    InitImageLayer();
    EXPECT_EQ(DecoderCount(), registered);
}

// The JPEG and PNG encoders are in the table once, however often they register; the first
// entry with a tag does the writing; a full table refuses more.
TEST(EncoderTable, HoldsEachEncoderOnceUpToItsCapacity) {
    TempDir dir;
    const ImageEncoder* jpeg = FindEncoder(JpegFormatTag);
    const ImageEncoder* png = FindEncoder(PngFormatTag);
    ASSERT_NE(jpeg, nullptr);
    ASSERT_NE(png, nullptr);
    RegisterJpegEncoder();
    RegisterPngEncoder();

    const FormatTag fakeTag = 0x454B4146; // "FAKE"
    const auto fakes = FakeEncoders(fakeTag, std::make_index_sequence<fakeCount>());
    EXPECT_EQ(RegisterEncoder(fakes[0]), 1);
    EXPECT_EQ(RegisterEncoder(fakes[0]), 0);
    EXPECT_EQ(RegisterEncoder(ImageEncoder{JpegFormatTag, fakes[1].Encode}), 1);
    const std::uint8_t pixel[4] = {};
    ASSERT_EQ(DispatchEncoder(AT_FDCWD, dir.file("fake").c_str(), pixel, fakeTag, 1, 1, 4, 7), 1);
    EXPECT_EQ(ReadBytes(dir.file("fake")), std::vector<std::uint8_t>{0});
    EXPECT_EQ(FindEncoder(JpegFormatTag), jpeg);

    // The nine real encoders (JPEG, PNG, WebP and AVIF each lossy and lossless, JPEG XL lossy
    // and lossless, palette PNG) and the two fakes so far: the rest of the room takes exactly the
    // others.
    constexpr std::size_t real = 9;
    for (std::size_t i = 2; i < CodecTableCapacity - real; ++i)
        EXPECT_EQ(RegisterEncoder(fakes[i]), 1) << i;
    EXPECT_EQ(RegisterEncoder(fakes[CodecTableCapacity - real]), 0);
    EXPECT_EQ(FindEncoder(JpegFormatTag), jpeg);
    EXPECT_EQ(FindEncoder(PngFormatTag), png);
}

TEST(EncoderTable, DispatchWithoutAnEncoderForTheTagCreatesNoFile) {
    TempDir dir;
    const std::uint8_t pixel[4] = {};
    EXPECT_EQ(DispatchEncoder(AT_FDCWD, dir.file("out").c_str(), pixel, 0x46464954, 1, 1, 4, 7), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

} // namespace
} // namespace bildorax::test
