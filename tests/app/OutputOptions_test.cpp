// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParsedArguments.h"

#include <functional>
#include <gtest/gtest.h>

namespace bildorax {
namespace {

// Adds the source and target that a command line needs, so a case lists nothing but the options it
// is about. They come last, which also puts "in" right behind an option that ends the list.
ParsedOptions Parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), {"in", "out"});
    return ParseBatchOptions(arguments, test::FilledTable(), 1);
}

struct GoodCase {
    const char* Name;
    std::vector<std::string> Arguments;
    // A function per case, because each looks at different settings. An ASSERT inside it leaves
    // just that function, which is enough to protect the lines after it.
    std::function<void(const ConversionSettings&)> Check;
};

void PrintTo(const GoodCase& c, std::ostream* out) {
    *out << c.Name;
}

class GoodOutputOptions : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodOutputOptions, SetTheEngineSettings) {
    const ParsedOptions parsed = Parse(GetParam().Arguments);
    // Settings from a refused command line would say nothing, so the test stops here; comparing
    // with "" prints the message that was given.
    ASSERT_EQ(parsed.Error, "");
    GetParam().Check(parsed.Options.Conversion);
}

INSTANTIATE_TEST_SUITE_P(
    Options, GoodOutputOptions,
    testing::Values(GoodCase{"Fill",
                             {"--fill", "256x256", "--gravity", "NorthEast"},
                             [](const ConversionSettings& c) {
                                 // One option sets several fields: --fill switches resizing on,
                                 // chooses Cover with the Fill frame, and splits 256x256 into
                                 // width and height. NorthEast in mixed case and northwest further
                                 // down show that case does not matter.
                                 EXPECT_TRUE(c.Resize);
                                 EXPECT_EQ(c.Sizing, SizeRule::Cover);
                                 EXPECT_EQ(c.Frame, FrameRule::Fill);
                                 EXPECT_EQ(c.WidthValue, 256);
                                 EXPECT_EQ(c.HeightValue, 256);
                                 EXPECT_EQ(c.Placement, Gravity::NorthEast);
                                 EXPECT_FALSE(c.Background);
                             }},
                    GoodCase{"Pad",
                             {"--pad=640x480", "--background", "#1a2B3c", "--shrink-only"},
                             [](const ConversionSettings& c) {
                                 // The same kind of size goes with Fit and the Pad frame here, and
                                 // is accepted after "=" as well as in an argument of its own.
                                 // Without --gravity the placement is Centre.
                                 EXPECT_EQ(c.Sizing, SizeRule::Fit);
                                 EXPECT_EQ(c.Frame, FrameRule::Pad);
                                 EXPECT_EQ(c.Placement, Gravity::Centre);
                                 // Two hex digits make one channel, in either case: 1a, 2B and 3c.
                                 EXPECT_EQ(c.Background, (Colour{0x1a, 0x2b, 0x3c}));
                                 EXPECT_TRUE(c.ShrinkOnly);
                             }},
                    GoodCase{"BackgroundByName",
                             {"--background", "Grey"},
                             [](const ConversionSettings& c) {
                                 EXPECT_EQ(c.Background, (Colour{128, 128, 128}));
                                 // A background colour by itself must not switch resizing on.
                                 EXPECT_FALSE(c.Resize);
                             }},
                    GoodCase{"ShortColour",
                             {"--background", "#f0a"},
                             [](const ConversionSettings& c) {
                                 // In the short form each digit is doubled: f0a is read as ff, 00,
                                 // aa, that is 255, 0, 170.
                                 EXPECT_EQ(c.Background, (Colour{255, 0, 170}));
                             }},
                    GoodCase{"CropThenResize",
                             {"--crop", "800x600+10+0", "--long-edge", "400"},
                             [](const ConversionSettings& c) {
                                 // The fields below are read through Crop, which is empty without
                                 // --crop, hence ASSERT. 800x600+10+0 is width, height, then the
                                 // offsets X and Y.
                                 ASSERT_TRUE(c.Crop);
                                 EXPECT_EQ(c.Crop->Width, 800);
                                 EXPECT_EQ(c.Crop->Height, 600);
                                 EXPECT_EQ(c.Crop->X, 10);
                                 EXPECT_EQ(c.Crop->Y, 0);
                                 EXPECT_EQ(c.Sizing, SizeRule::LongEdge);
                                 EXPECT_EQ(c.Frame, FrameRule::None);
                             }},
                    GoodCase{"CropThenPad",
                             {"--crop=10x10+0+0", "--pad", "20x20", "--gravity", "centre"},
                             [](const ConversionSettings& c) {
                                 // Cropping goes together with a size option, unlike two size
                                 // options, which BadOutputOptions expects to be refused.
                                 EXPECT_TRUE(c.Crop);
                                 EXPECT_EQ(c.Frame, FrameRule::Pad);
                             }},
                    GoodCase{"LanczosAndSharpen",
                             {"--long-edge", "1600", "--filter", "lanczos3", "--sharpen"},
                             [](const ConversionSettings& c) {
                                 EXPECT_EQ(c.Filter, ResampleFilter::Lanczos3);
                                 // Without a value the amount is 0.18. The word after --sharpen
                                 // here is the source "in", so a value has to be attached with
                                 // "=", as in the next case; taking the next word would swallow
                                 // the source.
                                 EXPECT_FLOAT_EQ(c.SharpenAmount, 0.18F);
                             }},
                    GoodCase{"SharpenAmount",
                             {"--sharpen=1.25", "--filter=area"},
                             [](const ConversionSettings& c) {
                                 EXPECT_EQ(c.Filter, ResampleFilter::Area);
                                 EXPECT_FLOAT_EQ(c.SharpenAmount, 1.25F);
                             }},
                    GoodCase{"WatermarkDetailsInAnyOrder",
                             {"--watermark-at", "northwest", "--watermark-opacity", "40",
                              "--watermark", "logo.png", "--watermark-size", "25",
                              "--watermark-margin", "12"},
                             [](const ConversionSettings& c) {
                                 // The placement and opacity come before --watermark itself, so
                                 // whether a detail lacks its watermark can be decided only after
                                 // all arguments are read.
                                 ASSERT_TRUE(c.Watermark);
                                 EXPECT_EQ(c.Watermark->Path, "logo.png");
                                 EXPECT_EQ(c.Watermark->Placement, Gravity::NorthWest);
                                 EXPECT_EQ(c.Watermark->SizePercent, 25);
                                 EXPECT_EQ(c.Watermark->OpacityPercent, 40);
                                 EXPECT_EQ(c.Watermark->Margin, 12);
                             }},
                    GoodCase{"WatermarkDefaults",
                             {"--watermark", "logo.png"},
                             [](const ConversionSettings& c) {
                                 ASSERT_TRUE(c.Watermark);
                                 // These defaults apply to each detail that is not given; a change
                                 // to one of them changes the output of existing command lines.
                                 EXPECT_EQ(c.Watermark->Placement, Gravity::SouthEast);
                                 EXPECT_EQ(c.Watermark->SizePercent, 15);
                                 EXPECT_EQ(c.Watermark->OpacityPercent, 100);
                                 EXPECT_EQ(c.Watermark->Margin, 0);
                             }},
                    GoodCase{"NoneOfThem", {}, [](const ConversionSettings& c) {
                                 // Guards the plain run: no crop, colour or frame may appear
                                 // unasked.
                                 EXPECT_FALSE(c.Crop);
                                 EXPECT_FALSE(c.Background);
                                 EXPECT_EQ(c.Frame, FrameRule::None);
                             }}));

struct BadCase {
    std::vector<std::string> Arguments;
    // Part of the expected message, mostly the refused value in quotes with its option, so that
    // the user learns which one was wrong.
    const char* Named;
};

void PrintTo(const BadCase& c, std::ostream* out) {
    // The brackets keep an empty argument visible: the case with an empty watermark prints as
    // [--watermark][].
    for (const std::string& argument : c.Arguments)
        *out << '[' << argument << ']';
}

class BadOutputOptions : public testing::TestWithParam<BadCase> {};

TEST_P(BadOutputOptions, AreRefusedNamingTheValue) {
    const ParsedOptions parsed = Parse(GetParam().Arguments);
    // An accepted command line leaves Error empty and fails here too, as no text to look for is
    // empty.
    EXPECT_NE(parsed.Error.find(GetParam().Named), std::string::npos) << parsed.Error;
}

// No names are given, so the tests are numbered by position and a case put in the middle shifts
// those after it. Besides malformed values, the list covers pairs that exclude each other, sizes
// that are well formed but too large, and options that need a partner: --gravity is refused alone
// and with --crop, and --watermark-size without --watermark.
INSTANTIATE_TEST_SUITE_P(
    Options, BadOutputOptions,
    testing::Values(
        BadCase{{"--fill", "256"}, "'256' for --fill"},
        BadCase{{"--fill", "0x256"}, "'0x256' for --fill"},
        BadCase{{"--pad", "50000x50000"}, "'50000x50000' for --pad"},
        BadCase{{"--fill", "8x8", "--pad", "8x8"}, "--fill and --pad"},
        BadCase{{"--pad", "8x8", "--long-edge", "8"}, "--pad and --long-edge"},
        BadCase{{"--size", "8x8", "--fill", "8x8"}, "--size and --fill"},
        BadCase{{"--crop", "10x10"}, "'10x10' for --crop"},
        BadCase{{"--crop", "10x10+1"}, "'10x10+1' for --crop"},
        BadCase{{"--crop", "10x10+-1+0"}, "'10x10+-1+0' for --crop"},
        BadCase{{"--crop", "0x10+0+0"}, "'0x10+0+0' for --crop"},
        BadCase{{"--crop", "50000x50000+0+0"}, "'50000x50000+0+0' for --crop"},
        BadCase{{"--gravity", "middle", "--fill", "8x8"}, "'middle' for --gravity"},
        BadCase{{"--gravity", "north"}, "--gravity"},
        BadCase{{"--crop", "8x8+0+0", "--gravity", "north"}, "--gravity"},
        BadCase{{"--background", "pink"}, "'pink' for --background"},
        BadCase{{"--background", "#12345"}, "'#12345' for --background"},
        BadCase{{"--background", "#12345g"}, "'#12345g' for --background"},
        BadCase{{"--background", "123456"}, "'123456' for --background"},
        BadCase{{"--filter", "bicubic"}, "'bicubic' for --filter"},
        BadCase{{"--sharpen=0"}, "'0' for --sharpen"},
        BadCase{{"--sharpen=11"}, "'11' for --sharpen"},
        BadCase{{"--sharpen=-1"}, "'-1' for --sharpen"},
        BadCase{{"--sharpen=1e3"}, "'1e3' for --sharpen"},
        BadCase{{"--watermark", ""}, "'' for --watermark"},
        BadCase{{"--watermark-size", "20"}, "--watermark-size needs --watermark"},
        BadCase{{"--watermark", "l.png", "--watermark-size", "0"}, "'0' for --watermark-size"},
        BadCase{{"--watermark", "l.png", "--watermark-opacity", "101"},
                "'101' for --watermark-opacity"},
        BadCase{{"--watermark", "l.png", "--watermark-at", "top"}, "'top' for --watermark-at"},
        BadCase{{"--watermark", "l.png", "--watermark-margin", "-3"},
                "'-3' for --watermark-margin"}));

} // namespace
} // namespace bildorax
