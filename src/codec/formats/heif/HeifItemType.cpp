// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/formats/heif/HeifItemType.h"

#include "codec/layer/FileBytes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace bildorax {
namespace {

// The boxes that say what the primary item is lie in the file's first bytes.
constexpr std::uint64_t HeadBytes = std::uint64_t{1} << 20;

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
};

std::uint64_t BigEndian(const std::uint8_t* at, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | at[i];
    return value;
}

// The payload of the first box named `type` among the boxes of `area`; empty when there is none.
Bytes FindBox(Bytes area, const char* type) {
    std::size_t at = 0;
    while (area.size - at >= 8) {
        std::uint64_t size = BigEndian(area.data + at, 4);
        std::size_t header = 8;
        if (size == 1 && area.size - at >= 16) {
            size = BigEndian(area.data + at + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = area.size - at;
        }
        if (size < header || size > area.size - at)
            break;
        if (std::memcmp(area.data + at + 4, type, 4) == 0)
            return {area.data + at + header, static_cast<std::size_t>(size) - header};
        at += static_cast<std::size_t>(size);
    }
    return {nullptr, 0};
}

// The primary item's number from 'pitm'; 0 (no item) when it is missing.
std::uint32_t PrimaryItem(Bytes meta) {
    const Bytes pitm = FindBox(meta, "pitm");
    if (pitm.size < 6)
        return 0;
    if (pitm.data[0] == 0)
        return static_cast<std::uint32_t>(BigEndian(pitm.data + 4, 2));
    return pitm.size >= 8 ? static_cast<std::uint32_t>(BigEndian(pitm.data + 4, 4)) : 0;
}

// The item type of `item` among the 'infe' entries (versions 2 and 3) of 'iinf'.
std::string TypeOfItem(Bytes meta, std::uint32_t item) {
    const Bytes iinf = FindBox(meta, "iinf");
    if (iinf.size < 6)
        return {};
    const std::size_t skip = iinf.data[0] == 0 ? 6 : 8;
    Bytes entries{iinf.data + skip, iinf.size - std::min(skip, iinf.size)};
    while (entries.size >= 8) {
        const Bytes infe = FindBox(entries, "infe");
        if (infe.data == nullptr)
            break;
        const int idBytes = infe.data[0] == 2 ? 2 : 4;
        if (infe.data[0] >= 2 && infe.size >= std::size_t(4 + idBytes + 2 + 4) &&
            BigEndian(infe.data + 4, idBytes) == item)
            return std::string(reinterpret_cast<const char*>(infe.data + 4 + idBytes + 2), 4);
        const std::size_t used = static_cast<std::size_t>(infe.data + infe.size - entries.data);
        entries = {entries.data + used, entries.size - used};
    }
    return {};
}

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

std::string PrimaryItemType(std::FILE* file) {
    std::rewind(file);
    const std::vector<std::uint8_t> head = ReadUpTo(file, HeadBytes);
    const Bytes meta = FindBox({head.data(), head.size()}, "meta");
    if (meta.size < 4)
        return {};
    const Bytes children{meta.data + 4, meta.size - 4};
    return TypeOfItem(children, PrimaryItem(children));
}

std::string UndecodableCodecFailure(const std::string& itemType) {
    if (itemType.empty() || itemType == "hvc1" || itemType == "av01" || itemType == "grid" ||
        itemType == "iden" || itemType == "iovl")
        return {};
    for (const auto& [type, name] : KnownCodecs)
        if (itemType == type)
            return std::string(UndecodableCodecStart) + name + " ('" + type + "')";
    return UndecodableCodecStart + ("'" + itemType + "'");
}

} // namespace bildorax
