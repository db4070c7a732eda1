// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the values of bildorax-batch's options read: numbers, sizes, shards and the names of the
// format combo boxes' entries.

#include "conversion/ConversionRun.h"

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

namespace bildorax {

// A whole number made only of digits, within [low, high].
bool ParseNumber(std::string_view text, std::int32_t low, std::int32_t high, std::int32_t& value);

// "W" or "WxH" (either case of x), each above 0; a lone W stands for both sides when `single`
// allows it.
bool ParseSides(std::string_view text, bool single, std::int32_t& width, std::int32_t& height);

// The value of a resize option into width and height (an edge's length goes to both). Pixel
// sizes must make an image the layer can hold; an edge, a row of that length.
bool ParseSizeValue(SizeRule sizing, std::string_view text, std::int32_t& width,
                    std::int32_t& height);

// A size in bytes: digits and an optional K, M, G or T (powers of 1024, either case, with an
// optional trailing B or iB), at least `least`.
bool ParseByteSize(std::string_view text, std::uint64_t least, std::uint64_t& bytes);

// "K/N" with 1 <= K <= N <= `most`.
bool ParseShard(std::string_view text, std::int32_t most, ShardChoice& shard);

// How the command line names the entries of a format combo box: any extension of a format
// with the capability, or a word for the combo's last entry, which stands after those formats.
struct ComboNames {
    std::string_view LastWord;
    std::uint32_t Capability;
    int ImageFormat::*Entry;
};

inline constexpr ComboNames TypeNames{"all", CanLoad, &ImageFormat::SourceEntry};
inline constexpr ComboNames FormatNames{"keep", CanSave, &ImageFormat::TargetEntry};

// The index of the combo's last entry.
int LastEntry(const FormatTable& table, std::uint32_t capability);
// The combo index `value` names, or NoEntry.
int NamedEntry(const FormatTable& table, const ComboNames& names, std::string_view value);

QString Quoted(std::string_view text);

// "invalid value 'VALUE' for OPTION (EXPECTED)".
std::string Invalid(std::string_view option, std::string_view value, const QString& expected);

} // namespace bildorax
