// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormatTable.h"

namespace bildorax {

// Builds the format list and answers questions about it by row number, extension or combo
// position. Capability bits decide which rows take part, so the same functions serve both scopes.
// Filling a combo also writes each row's position back into the table, and TargetFormatOf finds
// nothing until FillTargetCombo has run on that same table. Extension matching uses row numbers
// instead and needs no combo.
FormatTable BuildFormatTable(FormatScope scope) {
    // Rows are addressed by FormatNumber, so their order must follow that enum. The camera RAW row
    // uses all 24 slots; one more extension there needs a larger ExtensionSlots.
    FormatTable table{{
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
    }};
    // Hidden formats keep their rows and lose only their capabilities, so format numbers mean the
    // same in both scopes.
    if (scope == FormatScope::Window)
        for (ImageFormat& format : table)
            if ((format.Capabilities & InWindow) == 0)
                format.Capabilities = 0;
    return table;
}

std::string LoadableExtensions(const FormatTable& table) {
    std::string list;
    for (const ImageFormat& format : table) {
        if ((format.Capabilities & CanLoad) == 0)
            continue;
        for (std::string_view extension : format.Extensions)
            if (!extension.empty())
                list.append("*.").append(extension).append(", ");
    }
    // Cuts the last ", ". With no loadable format the list is empty, and size() - 2 would wrap
    // around.
    list.resize(list.size() < 2 ? 0 : list.size() - 2);
    return list;
}

std::string AllFormatsEntryText(const FormatTable& table) {
    return "Alle (" + LoadableExtensions(table) + ")";
}

ComboEntries FillSourceCombo(FormatTable& table) {
    ComboEntries combo;
    for (ImageFormat& format : table) {
        if ((format.Capabilities & CanLoad) == 0)
            continue;
        // The count before the append is the index the new text gets.
        format.SourceEntry = static_cast<int>(combo.Texts.size());
        combo.Texts.emplace_back(format.DisplayName);
    }
    combo.Selected = static_cast<int>(combo.Texts.size());
    combo.Texts.push_back(AllFormatsEntryText(table));
    return combo;
}

ComboEntries FillTargetCombo(FormatTable& table) {
    ComboEntries combo;
    for (ImageFormat& format : table) {
        if ((format.Capabilities & CanSave) == 0)
            continue;
        // Positions skip rows that cannot be saved, so they differ from row numbers: with the
        // command line's table AVIF is row 6 but entry 3.
        format.TargetEntry = static_cast<int>(combo.Texts.size());
        combo.Texts.emplace_back(format.DisplayName);
    }
    combo.Selected = static_cast<int>(combo.Texts.size());
    combo.Texts.emplace_back(KeepFormatEntry);
    return combo;
}

int MatchExtension(const FormatTable& table, std::string_view lowerExtension, int typeIndex) {
    // Unused slots are empty strings, so an empty extension would otherwise match the first
    // loadable row that has one.
    if (lowerExtension.empty())
        return NoEntry;
    // The window's "Alle" entry stands at the row number of the first format it does not show.
    const bool one =
        typeIndex >= 0 && typeIndex < FormatCount && (table[typeIndex].Capabilities & CanLoad) != 0;
    // In the window "Alle" has index 5, the row of HEIF, which is not loadable there, so every row
    // is searched; on the command line it has index 11, past the last row, with the same result.
    for (int row = one ? typeIndex : 0; row < (one ? typeIndex + 1 : FormatCount); ++row) {
        if ((table[row].Capabilities & CanLoad) == 0)
            continue;
        for (std::string_view extension : table[row].Extensions)
            if (extension == lowerExtension)
                return row;
    }
    return NoEntry;
}

int TargetFormatOf(const FormatTable& table, int targetIndex) {
    // A negative index (no selection) must not meet the NoEntry of a format without an entry.
    if (targetIndex < 0)
        return NoEntry;
    // The keep-format entry's index is recorded in no row, so it falls through to NoEntry.
    for (int format = 0; format < FormatCount; ++format)
        if ((table[format].Capabilities & CanSave) != 0 && table[format].TargetEntry == targetIndex)
            return format;
    return NoEntry;
}

} // namespace bildorax
