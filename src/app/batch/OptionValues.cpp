#include "OptionValues.h"

#include "BatchText.h"
#include "codec/layer/ImageLayer.h"
#include "core/TextHelpers.h"

#include <charconv>
#include <limits>

namespace bildorax {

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
        return ImageSizeAllowed(width, 1);
    }
    return false;
}

bool ParseShard(std::string_view text, std::int32_t most, ShardChoice& shard) {
    const auto slash = text.find('/');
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
    if (format == NoEntry || (table[format].Capabilities & names.Capability) == 0)
        return NoEntry;
    return table[format].*names.Entry;
}

QString Quoted(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Invalid(std::string_view option, std::string_view value, const QString& expected) {
    return BatchText::Utf8(BatchText::tr("invalid value '%1' for %2 (%3)")
                               .arg(Quoted(value), Quoted(option), expected));
}

} // namespace bildorax
