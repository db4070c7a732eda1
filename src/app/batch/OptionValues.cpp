// SPDX-License-Identifier: GPL-3.0-or-later
#include "OptionValues.h"

#include "BatchText.h"
#include "codec/layer/ImageLayer.h"
#include "core/TextHelpers.h"

#include <charconv>
#include <limits>

namespace bildorax {

// Turns the text of option values into numbers, sizes, shards and combo box indexes, and words the
// message for a value that does not read. The side and shard readers hand their pieces to
// ParseNumber, which wants a digit first, because std::from_chars would accept a minus sign, and
// wants the whole text used up. A failed read may already have written to its output arguments, so
// they count only after true.
bool ParseNumber(std::string_view text, std::int32_t low, std::int32_t high, std::int32_t& value) {
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= low &&
           value <= high;
}

bool ParseSides(std::string_view text, bool single, std::int32_t& width, std::int32_t& height) {
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return single && ParseNumber(text, 1, most, width) && ParseNumber(text, 1, most, height);
    // The part after the first x must be digits to its end, so "8x6x4" fails on "6x4".
    return ParseNumber(text.substr(0, x), 1, most, width) &&
           ParseNumber(text.substr(x + 1), 1, most, height);
}

bool ParseSizeValue(SizeRule sizing, std::string_view text, std::int32_t& width,
                    std::int32_t& height) {
    switch (sizing) {
    case SizeRule::Percent:
        return ParseSides(text, true, width, height);
    case SizeRule::Pixels:
    case SizeRule::Fit:
    case SizeRule::Cover:
        return ParseSides(text, false, width, height) && ImageSizeAllowed(width, height);
    case SizeRule::LongEdge:
    case SizeRule::ShortEdge:
        if (!ParseNumber(text, 1, std::numeric_limits<std::int32_t>::max(), width))
            return false;
        height = width;
        // The other side is not known here, so the limit is tried with the smallest one, 1.
        return ImageSizeAllowed(width, 1);
    }
    return false;
}

bool ParseByteSize(std::string_view text, std::uint64_t least, std::uint64_t& bytes) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + digits, number);
    if (digits == 0 || error != std::errc() || end != text.data() + digits)
        return false;
    // "10KiB" leaves "kib", cut to "k", so the result is 10 << 10 = 10240. A lone "b" is not cut
    // and means plain bytes.
    std::string unit = LowerCase(text.substr(digits));
    if (unit.ends_with("ib"))
        unit.resize(unit.size() - 2);
    else if (unit.size() > 1 && unit.ends_with("b"))
        unit.pop_back();
    int shift = 0;
    if (unit == "k")
        shift = 10;
    else if (unit == "m")
        shift = 20;
    else if (unit == "g")
        shift = 30;
    else if (unit == "t")
        shift = 40;
    else if (!unit.empty() && unit != "b")
        return false;
    // Bits shifted out at the top would be lost silently. With T the largest number is 16777215,
    // so "16777216T" is refused.
    if (number > (std::numeric_limits<std::uint64_t>::max() >> shift))
        return false;
    bytes = number << shift;
    return bytes >= least;
}

bool ParseShard(std::string_view text, std::int32_t most, ShardChoice& shard) {
    const auto slash = text.find('/');
    // The count is read first because it is the upper bound for the index: "3/8" passes, "9/8"
    // does not.
    return slash != std::string_view::npos &&
           ParseNumber(text.substr(slash + 1), 1, most, shard.Count) &&
           ParseNumber(text.substr(0, slash), 1, shard.Count, shard.Index);
}

int LastEntry(const FormatTable& table, std::uint32_t capability) {
    int entries = 0;
    for (const ImageFormat& format : table)
        entries += (format.Capabilities & capability) != 0 ? 1 : 0;
    return entries;
}

int NamedEntry(const FormatTable& table, const ComboNames& names, std::string_view value) {
    const std::string lower = LowerCase(value);
    if (lower == names.LastWord)
        return LastEntry(table, names.Capability);
    const int format = MatchExtension(table, lower, FormatCount);
    // NoEntry has to be ruled out before the result is used as an index into the table.
    if (format == NoEntry || (table[format].Capabilities & names.Capability) == 0)
        return NoEntry;
    return table[format].*names.Entry;
}

QString Quoted(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Invalid(std::string_view option, std::string_view value, const QString& expected) {
    // One arg() call fills all three places in a single pass, so a "%2" inside the value stays as
    // typed.
    return BatchText::Utf8(BatchText::tr("invalid value '%1' for %2 (%3)")
                               .arg(Quoted(value), Quoted(option), expected));
}

} // namespace bildorax
