// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/formats/heif/HeifCodedSize.h"

#include "codec/formats/heif/CodedStreamHeaders.h"
#include "codec/formats/heif/HeifBoxes.h"
#include "codec/layer/ImageFailure.h"
#include "codec/layer/ImageLayer.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string_view>

namespace bildorax {
namespace {

// A sequence header or parameter set is a few hundred bytes; one longer than this is damaged.
constexpr std::size_t MaxHeaderBytes = 64 * 1024;
// Grids nest no deeper than a derived image of a grid.
constexpr int MaxDepth = 4;

std::string SizeText(std::int64_t width, std::int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// What one item takes while libheif decodes it into planes of its depth and chroma: the planes
// it keeps, and what it holds besides them at most while making them.
struct ItemCost {
    std::string Failure;
    CodedFormat Format; // the coded data's, for a grid its tiles'
    // The picture it makes: the coded data's shown size, a grid's output size.
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    std::uint64_t Planes = 0;
    std::uint64_t Transient = 0;
    bool Known = false;
};

struct Stated {
    std::int64_t Width = 0;
    std::int64_t Height = 0;
};

Stated StatedSize(const HeifItems& items, std::uint32_t item) {
    const Bytes ispe = items.Property(item, "ispe");
    if (ispe.size < 12)
        return {};
    return {static_cast<std::int64_t>(BigEndian(ispe.data + 4, 4)),
            static_cast<std::int64_t>(BigEndian(ispe.data + 8, 4))};
}

// The coded sizes found in an item's headers, each of which the decoder may follow.
class Headers {
public:
    void Add(std::optional<CodedFormat> format) {
        if (!format)
            damaged_ = true;
        else
            found_.push_back(*format);
    }
    const std::vector<CodedFormat>& Found() const { return found_; }
    bool Damaged() const { return damaged_; }

private:
    std::vector<CodedFormat> found_;
    bool damaged_ = false;
};

// Every sequence header among OBUs that `read(offset, count)` gives, up to `count` bytes from
// `offset` on and fewer at their end. The OBUs are walked by their headers, each with its size
// field (as AVIF requires); only sequence headers are read.
template <typename Read> void Av1Headers(Read read, Headers& headers) {
    for (std::uint64_t at = 0;;) {
        const std::vector<std::uint8_t> head = read(at, 10);
        if (head.size() < 2 || (head[0] & 2) == 0)
            return;
        std::size_t start = (head[0] & 4) != 0 ? 2 : 1;
        std::uint64_t size = 0;
        for (int i = 0; start < head.size(); ++i, ++start) {
            size |= std::uint64_t{head[start] & 0x7Fu} << (7 * i);
            if ((head[start] & 0x80) == 0)
                break;
        }
        ++start;
        if ((head[0] >> 3 & 15) == 1) {
            if (size > MaxHeaderBytes) {
                headers.Add(std::nullopt);
                return;
            }
            const std::vector<std::uint8_t> payload =
                read(at + start, static_cast<std::size_t>(size));
            headers.Add(ParseAv1SequenceHeader({payload.data(), payload.size()}));
        }
        at += start + size;
    }
}

// Every sequence parameter set in the 'hvcC' arrays and among the item's NAL units, which
// libheif hands the decoder one after the other.
void HevcHeaders(std::FILE* file, const HeifItems& items, std::uint32_t item, Bytes hvcC,
                 Headers& headers) {
    if (hvcC.size < 23)
        return;
    std::size_t at = 23;
    for (std::size_t array = 0; array < hvcC.data[22] && hvcC.size - at >= 3; ++array) {
        const auto count = static_cast<std::size_t>(BigEndian(hvcC.data + at + 1, 2));
        at += 3;
        for (std::size_t n = 0; n < count && hvcC.size - at >= 2; ++n) {
            const auto length = static_cast<std::size_t>(BigEndian(hvcC.data + at, 2));
            if (hvcC.size - at - 2 < length)
                return;
            if (length >= 2 && (hvcC.data[at + 2] >> 1 & 0x3F) == 33)
                headers.Add(ParseHevcSequenceParameters({hvcC.data + at + 2, length}));
            at += 2 + length;
        }
    }
    const int lengthBytes = (hvcC.data[21] & 3) + 1;
    for (std::uint64_t offset = 0;;) {
        const std::vector<std::uint8_t> head = ReadItemData(file, items, item, offset, 6);
        if (head.size() < static_cast<std::size_t>(lengthBytes) + 2)
            return;
        const std::uint64_t length = BigEndian(head.data(), lengthBytes);
        const std::uint8_t* nal = head.data() + lengthBytes;
        if ((nal[0] >> 1 & 0x3F) == 33 && (nal[0] & 1) == 0 && (nal[1] >> 3) == 0) {
            if (length > MaxHeaderBytes) {
                headers.Add(std::nullopt);
                return;
            }
            const std::vector<std::uint8_t> sps =
                ReadItemData(file, items, item, offset + static_cast<std::uint64_t>(lengthBytes),
                             static_cast<std::size_t>(length));
            headers.Add(ParseHevcSequenceParameters({sps.data(), sps.size()}));
        }
        offset += static_cast<std::uint64_t>(lengthBytes) + length;
    }
}

bool Agrees(std::int64_t stated, std::int64_t shown, std::int64_t coded, std::int64_t alignment) {
    return shown == stated || (stated <= coded && coded - stated < alignment);
}

ItemCost CodedItem(std::FILE* file, const HeifItems& items, std::uint32_t item,
                   const std::string& type) {
    ItemCost cost;
    Headers headers;
    const bool av1 = type == "av01";
    if (av1) {
        const Bytes av1C = items.Property(item, "av1C");
        // The configuration OBUs follow the box's first four bytes.
        Av1Headers(
            [&](std::uint64_t offset, std::size_t count) {
                const std::uint64_t from = std::min<std::uint64_t>(av1C.size, offset + 4);
                const auto take =
                    static_cast<std::size_t>(std::min<std::uint64_t>(count, av1C.size - from));
                return std::vector<std::uint8_t>(av1C.data + from, av1C.data + from + take);
            },
            headers);
        Av1Headers(
            [&](std::uint64_t offset, std::size_t count) {
                return ReadItemData(file, items, item, offset, count);
            },
            headers);
    } else {
        HevcHeaders(file, items, item, items.Property(item, "hvcC"), headers);
    }
    const char* codec = av1 ? "AV1" : "HEVC";
    if (headers.Damaged() || headers.Found().empty()) {
        cost.Failure = std::string("its ") + codec + " data declares no readable picture size";
        return cost;
    }
    const Stated stated = StatedSize(items, item);
    // A layered AV1 image states the size of one of its layers; the decoder makes the largest,
    // which the sequence header bounds.
    const bool layered = av1 && (items.Property(item, "a1op").data != nullptr ||
                                 items.Property(item, "a1lx").data != nullptr ||
                                 items.Property(item, "lsel").data != nullptr);
    for (const CodedFormat& format : headers.Found()) {
        if (!ImageSizeAllowed(format.Width, format.Height)) {
            cost.Failure = std::string(PixelLimitFailure) + ": its " + codec + " data is " +
                           SizeText(format.Width, format.Height) + " pixels";
            return cost;
        }
        if (stated.Width > 0 && !layered &&
            (!Agrees(stated.Width, format.ShownWidth, format.Width, format.Alignment) ||
             !Agrees(stated.Height, format.ShownHeight, format.Height, format.Alignment))) {
            cost.Failure = std::string("damaged: its ") + codec + " data is " +
                           SizeText(format.Width, format.Height) + " pixels where the file says " +
                           SizeText(stated.Width, stated.Height);
            return cost;
        }
        const std::uint64_t planes =
            PlaneBytes(format.Width, format.Height, format.Bits, format.Chroma);
        if (planes >= cost.Planes) {
            cost.Format = format;
            cost.Planes = planes;
            cost.Width = format.ShownWidth;
            cost.Height = format.ShownHeight;
        }
    }
    // The decoder's own frame stands beside libheif's copy of it.
    cost.Transient = cost.Planes;
    cost.Known = true;
    return cost;
}

ItemCost ItemCostOf(std::FILE* file, const HeifItems& items, std::uint32_t item, int depth);

// The output size a grid's or an overlay's own data states; 0 x 0 when it does not read. Both
// give it after version and flags (and an overlay's fill colour), in 16 or 32 bits.
Stated DerivedSize(std::FILE* file, const HeifItems& items, std::uint32_t item, bool overlay) {
    const std::vector<std::uint8_t> data = ReadItemData(file, items, item, 0, 28);
    if (data.size() < 2)
        return {};
    const bool wide = (data[1] & 1) != 0;
    const std::size_t at = overlay ? 2 + 4 * (wide ? 4 : 2) : 4;
    const int bytes = wide ? 4 : 2;
    if (data.size() < at + 2 * static_cast<std::size_t>(bytes))
        return {};
    return {static_cast<std::int64_t>(BigEndian(data.data() + at, bytes)),
            static_cast<std::int64_t>(BigEndian(data.data() + at + bytes, bytes))};
}

// A grid's planes are its output size at its tiles' depth and chroma; its tiles are decoded one
// at a time, each beside them. Tiles named more than once are looked at once. An overlay is
// counted alike, its canvas at 4:4:4.
ItemCost DerivedItem(std::FILE* file, const HeifItems& items, std::uint32_t item, int depth,
                     bool overlay) {
    ItemCost cost;
    const auto references = items.References.find("dimg");
    if (references == items.References.end())
        return cost;
    const auto tiles = references->second.find(item);
    const Stated size = DerivedSize(file, items, item, overlay);
    if (tiles == references->second.end() || tiles->second.empty() || size.Width <= 0)
        return cost;
    const Stated stated = StatedSize(items, item);
    const char* kind = overlay ? "overlay" : "grid";
    if (stated.Width > 0 && (stated.Width != size.Width || stated.Height != size.Height)) {
        cost.Failure = std::string("damaged: its ") + kind + " is " +
                       SizeText(size.Width, size.Height) + " pixels where the file says " +
                       SizeText(stated.Width, stated.Height);
        return cost;
    }
    if (!ImageSizeAllowed(size.Width, size.Height)) {
        cost.Failure = PixelLimitFailure;
        return cost;
    }
    for (const std::uint32_t tile :
         std::set<std::uint32_t>(tiles->second.begin(), tiles->second.end())) {
        const ItemCost each = ItemCostOf(file, items, tile, depth + 1);
        if (!each.Failure.empty() || !each.Known)
            return each;
        if (!cost.Known || each.Planes + each.Transient > cost.Transient) {
            cost.Format = each.Format;
            cost.Transient = each.Planes + each.Transient;
        }
        cost.Known = true;
    }
    cost.Planes = PlaneBytes(size.Width, size.Height, cost.Format.Bits,
                             overlay ? ChromaFormat::Yuv444 : cost.Format.Chroma);
    cost.Width = size.Width;
    cost.Height = size.Height;
    return cost;
}

ItemCost ItemCostOf(std::FILE* file, const HeifItems& items, std::uint32_t item, int depth) {
    const auto type = items.Types.find(item);
    if (type == items.Types.end() || depth > MaxDepth)
        return {};
    if (type->second == "av01" || type->second == "hvc1")
        return CodedItem(file, items, item, type->second);
    if (type->second == "grid" || type->second == "iovl")
        return DerivedItem(file, items, item, depth, type->second == "iovl");
    if (type->second == "iden") {
        const auto references = items.References.find("dimg");
        if (references != items.References.end()) {
            const auto source = references->second.find(item);
            if (source != references->second.end() && source->second.size() == 1)
                return ItemCostOf(file, items, source->second.front(), depth + 1);
        }
    }
    return {};
}

// The alpha image that libheif decodes with the primary one: an auxiliary image of it.
std::uint32_t AlphaItem(const HeifItems& items) {
    const auto references = items.References.find("auxl");
    if (references == items.References.end())
        return 0;
    for (const auto& [from, to] : references->second) {
        const Bytes auxC = items.Property(from, "auxC");
        if (auxC.size <= 4 || std::find(to.begin(), to.end(), items.Primary) == to.end())
            continue;
        const std::string_view urn(
            reinterpret_cast<const char*>(auxC.data + 4),
            strnlen(reinterpret_cast<const char*>(auxC.data + 4), auxC.size - 4));
        if (urn == "urn:mpeg:hevc:2015:auxid:1" ||
            urn == "urn:mpeg:mpegB:cicp:systems:auxiliary:alpha")
            return from;
    }
    return 0;
}

} // namespace

HeifDecodeCost HeifDecodeCostOf(std::FILE* file, std::int64_t width, std::int64_t height,
                                bool alpha, bool deep) {
    HeifDecodeCost cost;
    HeifItems items;
    ItemCost colour;
    ItemCost transparency;
    // Boxes libheif read but this reader cannot would leave the coded data unchecked.
    if (!ReadHeifItems(file, items)) {
        cost.Failure = "damaged: its item boxes cannot be read";
        return cost;
    }
    colour = ItemCostOf(file, items, items.Primary, 0);
    if (const std::uint32_t alphaItem = AlphaItem(items); colour.Failure.empty() && alphaItem)
        transparency = ItemCostOf(file, items, alphaItem, 0);
    cost.Failure = !colour.Failure.empty() ? colour.Failure : transparency.Failure;
    if (!cost.Failure.empty())
        return cost;
    // Planes of a kind not looked into are taken at their largest: 4:4:4 at the output's depth.
    if (!colour.Known)
        colour.Planes = PlaneBytes(width, height, deep ? 16 : 8, ChromaFormat::Yuv444);
    cost.Width = std::max(width, colour.Width);
    cost.Height = std::max(height, colour.Height);
    const std::uint64_t converted = static_cast<std::uint64_t>(cost.Width) *
                                    static_cast<std::uint64_t>(cost.Height) * (alpha ? 4 : 3) *
                                    (deep ? 2 : 1);
    // The colour planes stay while the alpha image is decoded beside them and while both are
    // converted. libheif 1.15 converts through intermediate pictures as large as the result:
    // its peak, measured for 8-bit and 10/12-bit pictures of every chroma, single and in grids,
    // stays within the planes and two such pictures (8-bit) or three (deeper).
    cost.ConvertedBytes = converted;
    cost.HeldBytes = std::max({colour.Planes + colour.Transient,
                               colour.Planes + transparency.Planes + transparency.Transient,
                               colour.Planes + transparency.Planes + (deep ? 3 : 2) * converted});
    return cost;
}

} // namespace bildorax
