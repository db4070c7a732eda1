#include "core/FormatTable.h"
#include "core/TextHelpers.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace bildorax {
namespace {

struct FormatRow {
    std::string_view slot0;
    std::string_view slot1;
    std::string_view displayName;
    std::uint32_t capabilities;
};

TEST(FormatTable, HoldsTheFiveFormatsInTheirFixedOrder) {
    const FormatRow expected[FormatCount] = {
        {"bmp", "", "Windows Bitmap (*.bmp)", CanLoad | CanSave},
        {"jpg", "jpeg", "JPEG (*.jpg, *.jpeg)", CanLoad | CanSave},
        {"png", "", "Portable Network Graphics (*.png)", CanLoad | CanSave},
        {"tif", "tiff", "Tagged Image File-Format (*.tif, *.tiff)", CanLoad},
        {"tga", "", "Targa Image File (*.tga)", CanLoad},
    };
    const FormatTable table = BuildFormatTable();
    for (int row = 0; row < FormatCount; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(table[row].Extensions[0], expected[row].slot0);
        EXPECT_EQ(table[row].Extensions[1], expected[row].slot1);
        EXPECT_EQ(table[row].DisplayName, expected[row].displayName);
        EXPECT_EQ(table[row].Capabilities, expected[row].capabilities);
        EXPECT_EQ(table[row].SourceEntry, NoEntry) << "entries come from filling the combos";
        EXPECT_EQ(table[row].TargetEntry, NoEntry);
    }
}

TEST(FormatTable, ExtensionsAreDistinctLowerCaseAndWithoutDot) {
    const FormatTable table = BuildFormatTable();
    std::set<std::string_view> seen;
    for (const ImageFormat& format : table)
        for (std::string_view extension : format.Extensions) {
            if (extension.empty())
                continue;
            EXPECT_TRUE(seen.insert(extension).second) << extension;
            EXPECT_EQ(LowerCase(extension), extension);
            EXPECT_EQ(extension.find('.'), std::string_view::npos);
        }
    EXPECT_EQ(seen.size(), 7u);
}

TEST(FormatTable, SourceComboListsEveryFormatThenAllAndSelectsAll) {
    FormatTable table = BuildFormatTable();
    const ComboEntries combo = FillSourceCombo(table);
    const std::vector<std::string> texts = {
        "Windows Bitmap (*.bmp)",
        "JPEG (*.jpg, *.jpeg)",
        "Portable Network Graphics (*.png)",
        "Tagged Image File-Format (*.tif, *.tiff)",
        "Targa Image File (*.tga)",
        "Alle (*.bmp, *.jpg, *.jpeg, *.png, *.tif, *.tiff, *.tga)",
    };
    EXPECT_EQ(combo.Texts, texts);
    EXPECT_EQ(combo.Selected, 5);
    for (int row = 0; row < FormatCount; ++row)
        EXPECT_EQ(table[row].SourceEntry, row);
}

TEST(FormatTable, TargetComboListsTheWritableFormatsThenKeepAndSelectsKeep) {
    FormatTable table = BuildFormatTable();
    const ComboEntries combo = FillTargetCombo(table);
    const std::vector<std::string> texts = {
        "Windows Bitmap (*.bmp)",
        "JPEG (*.jpg, *.jpeg)",
        "Portable Network Graphics (*.png)",
        "Bildformat nicht \xC3\xA4ndern (JPEG-Komprimierung aktiv)",
    };
    EXPECT_EQ(combo.Texts, texts);
    EXPECT_EQ(combo.Selected, 3);
    EXPECT_EQ(table[BmpFormat].TargetEntry, 0);
    EXPECT_EQ(table[JpegFormat].TargetEntry, 1);
    EXPECT_EQ(table[PngFormat].TargetEntry, 2);
    EXPECT_EQ(table[TiffFormat].TargetEntry, NoEntry);
    EXPECT_EQ(table[TgaFormat].TargetEntry, NoEntry);
}

TEST(FormatTable, AllEntryListsOnlyLoadableFormatsAndSurvivesNone) {
    FormatTable table = BuildFormatTable();
    for (ImageFormat& format : table)
        format.Capabilities &= ~CanLoad;
    EXPECT_EQ(AllFormatsEntryText(table), "Alle ()");
    table[TiffFormat].Capabilities |= CanLoad;
    EXPECT_EQ(AllFormatsEntryText(table), "Alle (*.tif, *.tiff)");
    table[TiffFormat].Capabilities = 0;
    table[BmpFormat].Capabilities = CanLoad;
    EXPECT_EQ(AllFormatsEntryText(table), "Alle (*.bmp)");
}

struct MatchCase {
    std::string extension; // as found in a file name, before lowering
    int typeIndex;
    int format;
};

class ExtensionMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(ExtensionMatch, FindsTheFormatOfALoweredExtension) {
    const MatchCase& c = GetParam();
    const FormatTable table = BuildFormatTable();
    EXPECT_EQ(MatchExtension(table, LowerCase(c.extension), c.typeIndex), c.format);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtensionMatch,
    ::testing::Values(MatchCase{"JPEG", 5, JpegFormat}, MatchCase{"jpeg", JpegFormat, JpegFormat},
                      MatchCase{"Jpg", 5, JpegFormat}, MatchCase{"jpe", 5, NoEntry},
                      MatchCase{"", 5, NoEntry}, MatchCase{"", BmpFormat, NoEntry},
                      MatchCase{"TIFF", TiffFormat, TiffFormat},
                      MatchCase{"tif", JpegFormat, NoEntry}, MatchCase{"tga", 5, TgaFormat},
                      MatchCase{"tga", 99, TgaFormat}, MatchCase{"png", -1, PngFormat},
                      MatchCase{"bmp ", 5, NoEntry}, MatchCase{"gif", 5, NoEntry},
                      MatchCase{"bmp", PngFormat, NoEntry},
                      MatchCase{"png", PngFormat, PngFormat}));

TEST(FormatTable, TargetIndexMapsBackToItsFormat) {
    FormatTable table = BuildFormatTable();
    EXPECT_EQ(TargetFormatOf(table, -1), NoEntry) << "before the combo is filled";
    FillTargetCombo(table);
    EXPECT_EQ(TargetFormatOf(table, 0), BmpFormat);
    EXPECT_EQ(TargetFormatOf(table, 1), JpegFormat);
    EXPECT_EQ(TargetFormatOf(table, 2), PngFormat);
    for (int keep : {3, 4, 5, -1})
        EXPECT_EQ(TargetFormatOf(table, keep), NoEntry) << keep;
}

} // namespace
} // namespace bildorax
