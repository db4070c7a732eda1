// SPDX-License-Identifier: GPL-3.0-or-later
// bildorax-batch's quality and the writers' settings: --quality on libjpeg's own scale, --level
// as quality 10 x N, and the JPEG, WebP and AVIF options, which leave a run without them as it
// was.

#include "BatchCommand.h"

namespace bildorax {
namespace {

using namespace test;

class BatchEncoding : public BatchCommand {
protected:
    // The one output of BytheWater.jpg written with `options`, in a folder of its own.
    std::vector<std::uint8_t> Written(std::vector<std::string> options, const char* format) {
        const fs::path folder = dir_.path() / ("out" + std::to_string(++runs_));
        fs::create_directory(folder);
        options.insert(options.end(), {"-q", "--naming", "keep", "-f", format,
                                       (Src() / "BytheWater.jpg").string(), folder.string()});
        const ProgramRun run = Batch(options);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Out + run.Err, "") << "a quiet run says nothing";
        for (const auto& entry : fs::directory_iterator(folder))
            return ReadBytes(entry.path());
        ADD_FAILURE() << "nothing written with " << options.front();
        return {};
    }

    int runs_ = 0;
};

// The bytes after the JPEG marker `code`'s length field, or empty.
std::vector<std::uint8_t> Segment(const std::vector<std::uint8_t>& jpeg, std::uint8_t code) {
    for (std::size_t at = 2; at + 4 <= jpeg.size();) {
        const std::size_t length = jpeg[at + 2] << 8 | jpeg[at + 3];
        if (jpeg[at + 1] == code)
            return {jpeg.begin() + static_cast<std::ptrdiff_t>(at + 4),
                    jpeg.begin() + static_cast<std::ptrdiff_t>(at + 2 + length)};
        if (jpeg[at + 1] == 0xDA)
            break;
        at += 2 + length;
    }
    return {};
}

// The first luminance quantiser, libjpeg's 16 scaled by its quality: 5000 / q below 50, else
// 200 - 2 q, in percent. A table with values above 255 holds 16-bit values.
int FirstQuantiser(const std::vector<std::uint8_t>& jpeg) {
    const std::vector<std::uint8_t> table = Segment(jpeg, 0xDB);
    if (table.size() < 3)
        return -1;
    return (table[0] >> 4) != 0 ? table[1] << 8 | table[2] : table[1];
}

TEST_F(BatchEncoding, QualityIsLibjpegsScaleAndLevelIsTenTimesIt) {
    const std::vector<std::uint8_t> level7 = Written({"--level", "7"}, "jpeg");
    EXPECT_EQ(Written({"--quality", "70"}, "jpeg"), level7);
    EXPECT_EQ(Written({}, "jpeg"), level7);
    EXPECT_EQ(FirstQuantiser(level7), 10);
    EXPECT_EQ(FirstQuantiser(Written({"--quality", "55"}, "jpeg")), 14);
    EXPECT_EQ(FirstQuantiser(Written({"--quality=100"}, "jpeg")), 1);
    // Below level 3 libjpeg warns that its tables are too coarse for baseline: not here.
    EXPECT_EQ(FirstQuantiser(Written({"--level", "1"}, "jpeg")), 80);
    // Level 0 is libjpeg's least quality, 1.
    EXPECT_EQ(FirstQuantiser(Written({"--level", "0"}, "jpeg")), 800);
}

TEST_F(BatchEncoding, JpegOptionsChangeOnlyWhatTheySay) {
    const std::vector<std::uint8_t> plain = Written({}, "jpeg");
    EXPECT_FALSE(Segment(plain, 0xC0).empty()) << "baseline";
    const std::vector<std::uint8_t> progressive = Written({"--progressive"}, "jpeg");
    EXPECT_TRUE(Segment(progressive, 0xC0).empty());
    EXPECT_FALSE(Segment(progressive, 0xC2).empty());
    // Component 1's sampling factors, after precision, height, width, count and its id.
    const auto sampling = [&](std::vector<std::string> options) {
        const std::vector<std::uint8_t> frame = Segment(Written(std::move(options), "jpeg"), 0xC0);
        return frame.size() > 7 ? frame[7] : 0;
    };
    EXPECT_EQ(sampling({}), 0x22);
    EXPECT_EQ(sampling({"--subsampling", "420"}), 0x22);
    EXPECT_EQ(sampling({"--subsampling", "422"}), 0x21);
    EXPECT_EQ(sampling({"--subsampling", "444"}), 0x11);
    // Optimised tables: a smaller file with the same pixels.
    const std::vector<std::uint8_t> optimized = Written({"--optimize"}, "jpeg");
    EXPECT_LT(optimized.size(), plain.size());
    const fs::path plainFile = dir_.path() / "plain.jpg", optimizedFile = dir_.path() / "opt.jpg";
    WriteBytes(plainFile, plain);
    WriteBytes(optimizedFile, optimized);
    const fs::path pixels = dir_.path() / "pixels";
    fs::create_directory(pixels);
    ASSERT_EQ(Batch({"-q", "--naming", "keep", "-f", "bmp", plainFile.string(),
                     optimizedFile.string(), pixels.string()})
                  .ExitCode,
              0);
    EXPECT_EQ(ReadBytes(pixels / "plain.bmp"), ReadBytes(pixels / "opt.bmp"));
}

TEST_F(BatchEncoding, EffortKeepsTodaysDefaultsAndChangesTheFile) {
    const std::vector<std::uint8_t> webp = Written({}, "webp");
    EXPECT_EQ(Written({"--effort", "3"}, "webp"), webp);
    EXPECT_NE(Written({"--effort", "9"}, "webp"), webp);
    const std::vector<std::uint8_t> lossless = Written({"--lossless"}, "webp");
    EXPECT_EQ(Written({"--lossless", "--effort", "0"}, "webp"), lossless);
    EXPECT_LT(Written({"--lossless", "--effort", "5"}, "webp").size(), lossless.size());
    const std::vector<std::uint8_t> avif = Written({}, "avif");
    EXPECT_EQ(Written({"--effort", "1"}, "avif"), avif);
    EXPECT_NE(Written({"--effort", "0"}, "avif"), avif);
    EXPECT_EQ(Written({"--quality", "70"}, "webp"), webp);
    EXPECT_NE(Written({"--quality", "71"}, "avif"), avif);
}

} // namespace
} // namespace bildorax
