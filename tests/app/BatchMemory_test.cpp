// SPDX-License-Identifier: GPL-3.0-or-later
// The memory one image may take: by default enough for a 200-megapixel phone photo (12240 x
// 16320 HEIC), less with --memory-limit, and a picture that needs more fails by name.

#include "BatchCommand.h"

#include <fstream>

namespace bildorax {
namespace {

using namespace test;

bool HaveHeifEnc() {
    return RunProgram({"/bin/sh", "-c", "command -v heif-enc"}, "/").ExitCode == 0;
}

// A 4:2:0 picture of bands, as raw YUV for heif-enc.
void WriteBands(const fs::path& path, int width, int height) {
    std::ofstream out(path, std::ios::binary);
    out << "YUV4MPEG2 W" << width << " H" << height << " F1:1 Ip A1:1 C420jpeg\nFRAME\n";
    std::string row(static_cast<std::size_t>(width), '\0');
    for (int x = 0; x < width; ++x)
        row[static_cast<std::size_t>(x)] = static_cast<char>(x / 64 * 7);
    for (int y = 0; y < height; ++y)
        out << row;
    const std::string chroma(static_cast<std::size_t>(width / 2) * (height / 2), '\x64');
    out << chroma << chroma;
}

TEST_F(BatchCommand, APhonesLargestPhotoConvertsByDefault) {
    if (!HaveHeifEnc())
        GTEST_SKIP() << "heif-enc (libheif-examples) is not installed";
    const fs::path raw = dir_.path() / "bands.y4m";
    const fs::path photo = dir_.path() / "phone.heic";
    WriteBands(raw, 12240, 16320);
    const ProgramRun encode = RunProgram(
        {"/bin/sh", "-c", "heif-enc -q 30 -p preset=ultrafast bands.y4m -o phone.heic"},
        dir_.path());
    fs::remove(raw);
    ASSERT_EQ(encode.ExitCode, 0) << encode.Err;

    const ProgramRun run =
        Batch({"-f", "jpeg", "--long-edge", "1600", "--naming", "keep", photo.string(), "../out"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(ImageFileSize(Out() / "phone.jpg"), std::pair(1200, 1600));

    const ProgramRun limited = Batch(
        {"--memory-limit", "1G", "-f", "jpeg", "--naming", "number", photo.string(), "../out"});
    EXPECT_EQ(limited.ExitCode, 1);
    EXPECT_TRUE(Contains(limited.Err, "phone.heic: needs more memory than one image may take"))
        << limited.Err;
}

} // namespace
} // namespace bildorax
