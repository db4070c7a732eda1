// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FormatTable.h"
#include "core/TextHelpers.h"

#include <array>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace bildorax {
namespace {

// Pins the format table and the values derived from it. The tests build the table for the window
// or for the command line, fill the combos, which writes entry numbers back into the rows, and
// then match extensions or target indexes against those rows. Row numbers such as TgaFormat double
// as indexes into the table, so the order of the rows is part of what is checked. The target combo
// has to be filled before a target index leads back to a format.
struct FormatRow {
    // Slots without a name hold empty views, so comparing whole arrays also checks that the
    // table's unused slots are empty.
    std::array<std::string_view, ExtensionSlots> extensions;
    std::string_view displayName;
    // Compared for equality, so a format that gains a flag fails its row just like one that loses
    // a flag.
    std::uint32_t capabilities;
};

TEST(FormatTable, HoldsEveryFormatInItsFixedOrder) {
    const FormatRow expected[FormatCount] = {
        {{"bmp"}, "Windows Bitmap (*.bmp)", CanLoad | CanSave | InWindow},
        {{"jpg", "jpeg"}, "JPEG (*.jpg, *.jpeg)", CanLoad | CanSave | InWindow},
        {{"png"}, "Portable Network Graphics (*.png)", CanLoad | CanSave | InWindow},
        {{"tif", "tiff"}, "Tagged Image File-Format (*.tif, *.tiff)", CanLoad | InWindow},
        {{"tga"}, "Targa Image File (*.tga)", CanLoad | InWindow},
        {{"heic", "heif", "hif"}, "HEIF/HEIC (*.heic, *.heif, *.hif)", CanLoad},
        {{"avif", "avifs"}, "AVIF (*.avif, *.avifs)", CanLoad | CanSave},
        {{"webp"}, "WebP (*.webp)", CanLoad | CanSave},
        {{"raw", "dng", "cr2", "cr3", "crw", "nef", "nrw", "arw", "srf", "sr2", "raf", "orf",
          "rw2", "pef", "srw", "x3f", "3fr", "iiq", "erf", "mrw", "rwl", "kdc", "dcr", "mos"},
         "Camera RAW (*.raw, *.dng, *.cr2, *.cr3, *.nef, *.arw, *.raf, *.orf, *.rw2, ...)",
         CanLoad},
        {{"gif"}, "GIF (*.gif)", CanLoad},
        {{"jxl"}, "JPEG XL (*.jxl)", CanLoad | CanSave},
    };
    const FormatTable table = BuildFormatTable(FormatScope::CommandLine);
    for (int row = 0; row < FormatCount; ++row) {
        // Adds the row number to a failure, which the EXPECT lines in the loop would not show by
        // themselves.
        SCOPED_TRACE(row);
        EXPECT_EQ(table[row].Extensions, expected[row].extensions);
        EXPECT_EQ(table[row].DisplayName, expected[row].displayName);
        EXPECT_EQ(table[row].Capabilities, expected[row].capabilities);
        EXPECT_EQ(table[row].SourceEntry, NoEntry) << "entries come from filling the combos";
        EXPECT_EQ(table[row].TargetEntry, NoEntry);
    }
}

// The window keeps its five formats: the others can be neither found nor written there.
TEST(FormatTable, WindowTableOffersOnlyItsFiveFormats) {
    const FormatTable window = BuildFormatTable();
    const FormatTable all = BuildFormatTable(FormatScope::CommandLine);
    for (int row = 0; row < FormatCount; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(window[row].Extensions, all[row].Extensions);
        // A format outside the window keeps its row and extensions and loses only its
        // capabilities, so a row number means the same format in both scopes: rows 0 to 4 are
        // unchanged, rows 5 to 10 have 0.
        EXPECT_EQ(window[row].Capabilities, row <= TgaFormat ? all[row].Capabilities : 0u);
    }
}

TEST(FormatTable, ExtensionsAreDistinctLowerCaseAndWithoutDot) {
    const FormatTable table = BuildFormatTable(FormatScope::CommandLine);
    std::set<std::string_view> seen;
    for (const ImageFormat& format : table)
        for (std::string_view extension : format.Extensions) {
            // Rows with fewer names than ExtensionSlots end in empty slots, which would otherwise
            // count as duplicates of one another.
            if (extension.empty())
                continue;
            // insert reports false for a name already seen; an extension shared by two rows would
            // leave no single format to match it to.
            EXPECT_TRUE(seen.insert(extension).second) << extension;
            // Extensions of files are lowered before they are matched, so a capital in the table
            // could not equal them.
            EXPECT_EQ(LowerCase(extension), extension);
            EXPECT_EQ(extension.find('.'), std::string_view::npos);
        }
    // 7 names for the five window formats, 3 for HEIF, 2 for AVIF, 1 for WebP, 24 for RAW, 1 for
    // GIF and 1 for JPEG XL make 39. The total also catches a name that was dropped.
    EXPECT_EQ(seen.size(), 39u);
}

TEST(FormatTable, SourceComboListsEveryFormatThenAllAndSelectsAll) {
    FormatTable table = BuildFormatTable();
    // Besides returning the texts, filling writes the position of each listed row into its
    // SourceEntry, hence the table is not const.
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
    // The five formats take positions 0 to 4, so the entry for all of them stands at 5.
    EXPECT_EQ(combo.Selected, 5);
    for (int row = 0; row < FormatCount; ++row)
        EXPECT_EQ(table[row].SourceEntry, row <= TgaFormat ? row : NoEntry);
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
    // BMP, JPEG and PNG take 0 to 2; the keep entry follows at 3 and belongs to no row.
    EXPECT_EQ(combo.Selected, 3);
    EXPECT_EQ(table[BmpFormat].TargetEntry, 0);
    EXPECT_EQ(table[JpegFormat].TargetEntry, 1);
    EXPECT_EQ(table[PngFormat].TargetEntry, 2);
    EXPECT_EQ(table[TiffFormat].TargetEntry, NoEntry);
    EXPECT_EQ(table[TgaFormat].TargetEntry, NoEntry);
}

TEST(FormatTable, AllEntryListsOnlyLoadableFormatsAndSurvivesNone) {
    FormatTable table = BuildFormatTable();
    // The other flags stay set, so the empty brackets below show that being writable or in the
    // window is not enough to be listed.
    for (ImageFormat& format : table)
        format.Capabilities &= ~CanLoad;
    EXPECT_EQ(AllFormatsEntryText(table), "Alle ()");
    table[TiffFormat].Capabilities |= CanLoad;
    EXPECT_EQ(AllFormatsEntryText(table), "Alle (*.tif, *.tiff)");
    table[TiffFormat].Capabilities = 0;
    // Without InWindow the format is still listed: the text depends on CanLoad, not on the scope.
    table[BmpFormat].Capabilities = CanLoad;
    EXPECT_EQ(AllFormatsEntryText(table), "Alle (*.bmp)");
}

// One lookup. A typeIndex naming a format of the scope restricts the match to it; others, such as
// -1 and 99, admit every format the scope offers. What 5 means therefore depends on the scope: in
// the window it admits all, on the command line it is HeifFormat, under which "webp" finds
// nothing.
struct MatchCase {
    std::string extension; // as found in a file name, before lowering
    int typeIndex;
    int format;
    FormatScope scope = FormatScope::Window;
};

class ExtensionMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(ExtensionMatch, FindsTheFormatOfALoweredExtension) {
    const MatchCase& c = GetParam();
    const FormatTable table = BuildFormatTable(c.scope);
    // Only the case is evened out beforehand. The match takes whole names, so "jpe" finds nothing,
    // and neither does "bmp " with its trailing blank.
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
                      MatchCase{"bmp", PngFormat, NoEntry}, MatchCase{"png", PngFormat, PngFormat},
                      // The window's "Alle" (index 5) finds none of the formats it does not show.
                      MatchCase{"heic", 5, NoEntry}, MatchCase{"webp", 99, NoEntry},
                      MatchCase{"webp", WebpFormat, NoEntry},
                      MatchCase{"HEIC", FormatCount, HeifFormat, FormatScope::CommandLine},
                      MatchCase{"hif", HeifFormat, HeifFormat, FormatScope::CommandLine},
                      MatchCase{"Avif", FormatCount, AvifFormat, FormatScope::CommandLine},
                      MatchCase{"webp", HeifFormat, NoEntry, FormatScope::CommandLine},
                      MatchCase{"jpg", FormatCount, JpegFormat, FormatScope::CommandLine}));

TEST(FormatTable, TargetIndexMapsBackToItsFormat) {
    FormatTable table = BuildFormatTable();
    EXPECT_EQ(TargetFormatOf(table, -1), NoEntry) << "before the combo is filled";
    // Called for its side effect of numbering the rows; the returned texts are not needed here.
    FillTargetCombo(table);
    EXPECT_EQ(TargetFormatOf(table, 0), BmpFormat);
    EXPECT_EQ(TargetFormatOf(table, 1), JpegFormat);
    EXPECT_EQ(TargetFormatOf(table, 2), PngFormat);
    // 3 is the keep entry, 4 and 5 lie past the end, and -1 must not lead to TIFF or TGA, the rows
    // whose TargetEntry is NoEntry.
    for (int keep : {3, 4, 5, -1})
        EXPECT_EQ(TargetFormatOf(table, keep), NoEntry) << keep;

    FormatTable all = BuildFormatTable(FormatScope::CommandLine);
    // Positions count writable rows only: TIFF, TGA and HEIF are skipped, so AVIF, row 6, gets 3
    // and WebP 4; RAW and GIF are skipped too, so JPEG XL gets 5 and keep 6. This call has to come
    // first, since it sets the entries read below.
    EXPECT_EQ(FillTargetCombo(all).Selected, 6);
    EXPECT_EQ(TargetFormatOf(all, 2), PngFormat);
    EXPECT_EQ(TargetFormatOf(all, 3), AvifFormat);
    EXPECT_EQ(TargetFormatOf(all, 4), WebpFormat);
    EXPECT_EQ(TargetFormatOf(all, 5), JxlFormat);
    EXPECT_EQ(TargetFormatOf(all, 6), NoEntry);
}

} // namespace
} // namespace bildorax
