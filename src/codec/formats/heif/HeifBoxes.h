// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The items of a HEIF file as its 'meta' box describes them, read by the reader itself: what
// libheif does not tell (the codec of an item it refuses, the coded data's own headers) is
// looked up here before libheif decodes anything.

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bildorax {

struct Bytes {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

std::uint64_t BigEndian(const std::uint8_t* at, int count);

// The payload of the first box named `type` among the boxes of `area`; empty when there is none.
Bytes FindBox(Bytes area, const char* type);

// Where an item's data lies: in the file (method 0) or in the 'idat' box (method 1), as the
// extents that follow one another.
struct ItemLocation {
    int Method = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> Extents; // offset, length (0: to end)
};

struct HeifItems {
    std::vector<std::uint8_t> Meta; // the 'meta' box's children, which the Bytes below point into
    std::uint32_t Primary = 0;
    std::map<std::uint32_t, std::string> Types;
    // The items each item refers to, per reference type ("dimg" for a grid's tiles, "auxl" from
    // an alpha or depth image to its master).
    std::map<std::string, std::map<std::uint32_t, std::vector<std::uint32_t>>> References;
    std::vector<std::pair<std::string, Bytes>> Properties; // 'ipco', in order (ipma counts from 1)
    std::map<std::uint32_t, std::vector<std::uint16_t>> Associations;
    std::map<std::uint32_t, ItemLocation> Locations;
    Bytes Idat;

    // The payload of the item's first property of `type`; empty when it has none.
    Bytes Property(std::uint32_t item, const char* type) const;
};

// The largest 'meta' box read: far more than the boxes of a grid of thousands of tiles take.
inline constexpr std::uint64_t MaxMetaBytes = std::uint64_t{16} << 20;

// The items of the file's top-level 'meta' box. False when the file has none that can be read
// (missing, cut, or larger than MaxMetaBytes); the file's position is left anywhere.
bool ReadHeifItems(std::FILE* file, HeifItems& items);

// Up to `count` bytes of the item's data from `offset` on, across its extents; fewer at its end.
std::vector<std::uint8_t> ReadItemData(std::FILE* file, const HeifItems& items, std::uint32_t item,
                                       std::uint64_t offset, std::size_t count);

} // namespace bildorax
