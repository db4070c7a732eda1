// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one list of image formats the program knows: their extensions, display names,
// capabilities and places in the two format combo boxes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bildorax {

// Format numbers name a format everywhere; they are the rows of the table.
enum FormatNumber : int {
    BmpFormat = 0,
    JpegFormat = 1,
    PngFormat = 2,
    TiffFormat = 3,
    TgaFormat = 4,
    HeifFormat = 5,
    AvifFormat = 6,
    WebpFormat = 7,
    RawFormat = 8,
    GifFormat = 9,
    JxlFormat = 10
};

inline constexpr int FormatCount = 11;
// Camera RAW files come under two dozen names.
inline constexpr int ExtensionSlots = 24;
inline constexpr std::uint32_t CanLoad = 1;
inline constexpr std::uint32_t CanSave = 2;
// The format is one of the window's: the window offers only these five, with the texts and
// combo entries it has always had; the command line offers every format.
inline constexpr std::uint32_t InWindow = 4;
inline constexpr int NoEntry = -1;

enum class FormatScope { Window, CommandLine };

struct ImageFormat {
    // Lower case, without the dot; slot 0 is the extension written files get, an empty slot
    // never matches.
    std::array<std::string_view, ExtensionSlots> Extensions;
    std::string_view DisplayName;
    std::uint32_t Capabilities = 0;
    int SourceEntry = NoEntry; // set by FillSourceCombo
    int TargetEntry = NoEntry; // set by FillTargetCombo
};

using FormatTable = std::array<ImageFormat, FormatCount>;

inline constexpr std::string_view KeepFormatEntry =
    "Bildformat nicht \xC3\xA4ndern (JPEG-Komprimierung aktiv)";

// For the window, the formats it does not show can be neither loaded nor saved, so that they
// appear in no combo box, no "Alle (...)" text and no search.
FormatTable BuildFormatTable(FormatScope scope = FormatScope::Window);

// The entries of a combo box, in order, and the index to select.
struct ComboEntries {
    std::vector<std::string> Texts;
    int Selected = 0;
};

// The loadable formats followed by the "Alle (...)" entry, which is selected; records each
// format's SourceEntry.
ComboEntries FillSourceCombo(FormatTable& table);
// The savable formats followed by KeepFormatEntry, which is selected; records each format's
// TargetEntry.
ComboEntries FillTargetCombo(FormatTable& table);

// "*.bmp, *.jpg, ...": every extension of the loadable formats.
std::string LoadableExtensions(const FormatTable& table);
// The text of the source combo's last entry, built from the table's loadable extensions.
std::string AllFormatsEntryText(const FormatTable& table);

// The format whose slot equals `lowerExtension` among the rows a search type index selects
// (a loadable row's number: that row; any other index: every loadable row), or NoEntry. An
// empty extension never matches.
int MatchExtension(const FormatTable& table, std::string_view lowerExtension, int typeIndex);

// The format a target combo index writes, or NoEntry for the keep-format entry and for any
// index no savable format has (a negative one included).
int TargetFormatOf(const FormatTable& table, int targetIndex);

} // namespace bildorax
