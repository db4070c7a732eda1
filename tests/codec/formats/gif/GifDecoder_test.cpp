// SPDX-License-Identifier: GPL-3.0-or-later
// The GIF reader's placing of the first frame on the logical screen, its limits and its refusal
// of cut data; its pixels on real files are checked against Pillow in CorpusReferences_test.cpp.

#include "DecoderFixtures.h"
#include "codec/layer/ImageFailure.h"

#include <gif_lib.h>

namespace bildorax::test {
namespace {

struct Frame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool interlaced = false;
    int transparent = NO_TRANSPARENT_COLOR;
    std::vector<GifPixelType> pixels; // width x height indices; index i at (i % 4) colour
};

int Append(GifFileType* gif, const GifByteType* bytes, int length) {
    auto& out = *static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out.insert(out.end(), bytes, bytes + length);
    return length;
}

// Four colours: red, green, blue, white.
const GifColorType Palette[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
const Bgr Colours[4] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}};

// A GIF89a file of the screen and its frames, written by giflib's encoder. The frame's rows are
// given top to bottom; giflib expects an interlaced frame's rows in pass order.
std::vector<std::uint8_t> MakeGif(int screenWidth, int screenHeight, int background,
                                  const std::vector<Frame>& frames) {
    std::vector<std::uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, Append, &error);
    ColorMapObject* map = GifMakeMapObject(4, Palette);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, screenWidth, screenHeight, 2, background, map);
    for (const Frame& f : frames) {
        if (f.transparent != NO_TRANSPARENT_COLOR) {
            GraphicsControlBlock control{};
            control.TransparentColor = f.transparent;
            GifByteType block[4];
            const std::size_t length = EGifGCBToExtension(&control, block);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block);
        }
        EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, nullptr);
        std::vector<int> order;
        for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int y = start; y < f.height; y += step)
                order.push_back(y);
        if (!f.interlaced)
            for (int y = 0; y < f.height; ++y)
                order[y] = y;
        for (int y : order)
            EGifPutLine(gif, const_cast<GifPixelType*>(&f.pixels[std::size_t(y * f.width)]),
                        f.width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

Frame Stripes(int left, int top, int width, int height, bool interlaced = false) {
    Frame f{left, top, width, height, interlaced, NO_TRANSPARENT_COLOR, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            f.pixels.push_back(static_cast<GifPixelType>((x + y) % 4));
    return f;
}

class GifDecoderTest : public DecoderTest {};

// An opaque frame lies on the background colour, a transparent one on black; the frame's
// transparent pixels are black, its rows in place whether stored interlaced or not, and only
// the first frame counts.
TEST_F(GifDecoderTest, FirstFrameLiesOnTheLogicalScreen) {
    for (const bool interlaced : {false, true})
        for (const int transparent : {NO_TRANSPARENT_COLOR, 1}) {
            SCOPED_TRACE(testing::Message() << interlaced << " " << transparent);
            Frame first = Stripes(3, 2, 5, 11, interlaced);
            first.transparent = transparent;
            const Image image = Read(MakeGif(12, 15, 2, {first, Stripes(0, 0, 12, 15)}));
            ASSERT_NE(image, 0u);
            ASSERT_EQ(CurrentImageWidth(), 12);
            ASSERT_EQ(CurrentImageHeight(), 15);
            const Bgr screen = transparent == 1 ? Bgr{} : Colours[2];
            for (int y = 0; y < 15; ++y)
                for (int x = 0; x < 12; ++x) {
                    const bool inside = x >= 3 && x < 8 && y >= 2 && y < 13;
                    const int index = (x - 3 + y - 2) % 4;
                    const Bgr expected = !inside                ? screen
                                         : index == transparent ? Bgr{}
                                                                : Colours[index];
                    ASSERT_EQ(PixelAt(image, x, y), expected) << x << "," << y;
                }
            ReleaseImage(image);
        }
}

// A frame reaching past the screen's edges is cut at them; one wholly outside leaves the
// screen's colour.
TEST_F(GifDecoderTest, FrameOutsideTheScreenIsClipped) {
    const Image image = Read(MakeGif(6, 4, 3, {Stripes(4, 2, 5, 5)}));
    ASSERT_NE(image, 0u);
    ASSERT_EQ(CurrentImageWidth(), 6);
    ASSERT_EQ(CurrentImageHeight(), 4);
    EXPECT_EQ(PixelAt(image, 0, 0), Colours[3]);
    EXPECT_EQ(PixelAt(image, 4, 2), Colours[0]);
    EXPECT_EQ(PixelAt(image, 5, 3), Colours[2]);
    const Image outside = Read(MakeGif(6, 4, 3, {Stripes(10, 10, 5, 5)}));
    ASSERT_NE(outside, 0u);
    EXPECT_EQ(PixelsOf(outside), std::vector<Bgr>(24, Colours[3]));
}

// The sizes are refused before anything is decoded: the screen's and the frame's.
TEST_F(GifDecoderTest, SizesBeyondThePixelLimitAreRefused) {
    std::vector<std::uint8_t> screen = MakeGif(4, 4, 0, {Stripes(0, 0, 1, 1)});
    screen[6] = screen[7] = screen[8] = screen[9] = 0xFF;
    EXPECT_EQ(Read(screen), 0u);
    EXPECT_EQ(ImageFailureReason(), PixelLimitFailure);
    std::vector<std::uint8_t> bytes = MakeGif(4, 4, 0, {Stripes(0, 0, 1, 1)});
    // The image descriptor follows the header (13 bytes) and the 4-colour table.
    ASSERT_EQ(bytes[25], ',');
    bytes[30] = bytes[31] = bytes[32] = bytes[33] = 0xFF;
    EXPECT_EQ(Read(bytes), 0u);
    EXPECT_EQ(ImageFailureReason(), PixelLimitFailure);
}

// giflib and Pillow refuse a frame whose data breaks off, and so does the reader, rather than
// give a picture whose lower part is made up; a file cut after its first frame loads.
TEST_F(GifDecoderTest, CutFirstFrameFails) {
    const std::vector<std::uint8_t> one = MakeGif(40, 30, 0, {Stripes(0, 0, 40, 30)});
    const std::vector<std::uint8_t> two =
        MakeGif(40, 30, 0, {Stripes(0, 0, 40, 30), Stripes(0, 0, 40, 30)});
    for (const std::size_t length : {std::size_t{6}, std::size_t{13}, std::size_t{20},
                                     std::size_t{30}, one.size() / 2, one.size() - 3}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(Read({one.begin(), one.begin() + static_cast<std::ptrdiff_t>(length)}), 0u);
        EXPECT_NE(ImageFailureReason(), "not an image file");
    }
    const Image image = Read({two.begin(), two.begin() + static_cast<std::ptrdiff_t>(one.size())});
    ASSERT_NE(image, 0u);
    EXPECT_EQ(PixelsOf(image), PixelsOf(Read(one)));
}

} // namespace
} // namespace bildorax::test
