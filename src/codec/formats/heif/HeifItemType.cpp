// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/formats/heif/HeifItemType.h"

#include "codec/formats/heif/HeifBoxes.h"

#include <array>

namespace bildorax {
namespace {

// Names of the image items' codecs that libheif knows of besides the two it decodes here.
constexpr std::array<std::pair<const char*, const char*>, 6> KnownCodecs{{
    {"j2k1", "JPEG 2000"},
    {"unci", "uncompressed (ISO 23001-17)"},
    {"jpeg", "JPEG"},
    {"avc1", "H.264/AVC"},
    {"vvc1", "H.266/VVC"},
    {"mski", "a mask"},
}};

} // namespace

// Unreadable boxes and a primary id without an entry in Types both give an empty string, which
// UndecodableCodecFailure answers with no failure text.
std::string PrimaryItemType(std::FILE* file) {
    HeifItems items;
    if (!ReadHeifItems(file, items))
        return {};
    const auto type = items.Types.find(items.Primary);
    return type != items.Types.end() ? type->second : std::string();
}

std::string UndecodableCodecFailure(const std::string& itemType) {
    // "grid", "iden" and "iovl" are images derived from other items, so their type says nothing
    // about a missing codec.
    if (itemType.empty() || itemType == "hvc1" || itemType == "av01" || itemType == "grid" ||
        itemType == "iden" || itemType == "iovl")
        return {};
    // "j2k1" ends the message with "JPEG 2000 ('j2k1')"; a type outside the table is quoted alone.
    for (const auto& [type, name] : KnownCodecs)
        if (itemType == type)
            return std::string(UndecodableCodecStart) + name + " ('" + type + "')";
    return UndecodableCodecStart + ("'" + itemType + "'");
}

} // namespace bildorax
