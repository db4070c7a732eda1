// SPDX-License-Identifier: GPL-3.0-or-later
#include "conversion/OutputNaming.h"

#include <gtest/gtest.h>

namespace bildorax {
namespace {

struct NamingCase {
    NamingMode Naming;
    const char* Prefix;
    const char* Suffix;
    int OutputFormat; // NoEntry keeps the source's format
    const char* Entry;
    std::int32_t Position;
    const char* Expected;
};

void PrintTo(const NamingCase& c, std::ostream* out) {
    *out << c.Entry << " (" << c.Position << ") -> " << c.Expected;
}

class ComposeOutputPathTest : public testing::TestWithParam<NamingCase> {};

TEST_P(ComposeOutputPathTest, BuildsTargetBaseNameAndExtension) {
    const NamingCase& c = GetParam();
    const FormatTable table = BuildFormatTable();
    const std::string source = std::string("C:/Fotos/") + c.Entry;
    EXPECT_EQ(ComposeOutputPath(source, c.Position, {c.Naming, c.Prefix, c.Suffix, "D:/Web/", {}},
                                c.OutputFormat, table),
              c.Expected);
}

constexpr auto Keep = NamingMode::KeepName;
constexpr auto Append = NamingMode::AppendText;
constexpr auto Number = NamingMode::NewName;

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, ComposeOutputPathTest,
    testing::Values(
        NamingCase{Keep, "", "", JpegFormat, "Urlaub.JPG", 0, "D:/Web/Urlaub.jpg"},
        NamingCase{Keep, "", "", NoEntry, "Urlaub.JPG", 0, "D:/Web/Urlaub.JPG"},
        NamingCase{Append, "", "(New)", NoEntry, "2005/Strand.alt.jpg", 1,
                   "D:/Web/Strand.alt(New).jpg"},
        NamingCase{Append, "klein_", "", PngFormat, "Urlaub.JPG", 0, "D:/Web/klein_Urlaub.png"},
        NamingCase{Number, "Bild ", "", BmpFormat, "scan.tif", 2, "D:/Web/Bild 3.bmp"},
        NamingCase{Number, "", "(New)", JpegFormat, "elf.jpg", 11, "D:/Web/12(New).jpg"}));

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ComposeOutputPathTest,
    testing::Values(
        // Only the dot and the extension: the stem is empty.
        NamingCase{Keep, "", "", NoEntry, ".png", 0, "D:/Web/.png"},
        // A dot in a folder name never counts.
        NamingCase{Keep, "", "", NoEntry, "alt.bilder/bild.png", 0, "D:/Web/bild.png"},
        // Prefix and suffix are ignored when the name is kept.
        NamingCase{Keep, "x", "y", BmpFormat, "a/b/Foto.Bmp", 4, "D:/Web/Foto.bmp"},
        // A "/" in the prefix reaches into a subfolder of the target.
        NamingCase{Append, "klein/", "", NoEntry, "a.bmp", 0, "D:/Web/klein/a.bmp"},
        NamingCase{Number, "", "", PngFormat, "a.bmp", 0, "D:/Web/1.png"},
        NamingCase{Number, "", "", NoEntry, "x.JPEG", 2147483646, "D:/Web/2147483647.JPEG"},
        NamingCase{Number, "", "", NoEntry, "x.jpg", 2147483647, "D:/Web/2147483648.jpg"},
        // A name without a dot keeps all its letters.
        NamingCase{Append, "", "_", PngFormat, "foto", 0, "D:/Web/foto_.png"},
        NamingCase{Append, "", "", JpegFormat, "foto.", 0, "D:/Web/foto.jpg"}));

} // namespace
} // namespace bildorax
