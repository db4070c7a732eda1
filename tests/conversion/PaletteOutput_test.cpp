// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConversionFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace bildorax::test {
namespace {

// PNG's colour type, byte 9 of IHDR's data.
int ColourTypeOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char head[26] = {};
    in.read(head, sizeof head);
    return in ? static_cast<unsigned char>(head[25]) : -1;
}

// PaletteColours turns the PNG outputs of a run into palette files; without it they stay
// truecolour, as before.
TEST(PaletteOutput, ColoursMakeThePngsPaletteFiles) {
    InitImageLayer();
    ConversionFolders folders;
    const Image image = CreateBlankImage(40, 30);
    ASSERT_NE(WriteImageFile(image, (folders.Source() / "grey.bmp").c_str()), 0);
    ReleaseImage(image);
    ConversionSettings settings = folders.Settings({"grey.bmp"});
    settings.TargetIndex = TargetPng;
    for (const int colours : {0, 16}) {
        settings.PaletteColours = colours;
        const RunRecord run = folders.Run(settings);
        ASSERT_EQ(run.Finished.size(), 1u);
        ASSERT_EQ(run.Finished[0].Result, ImageResult::Written) << run.Finished[0].Reason;
        EXPECT_EQ(ColourTypeOf(run.Finished[0].OutputPath), colours == 0 ? 2 : 3) << colours;
    }
}

} // namespace
} // namespace bildorax::test
