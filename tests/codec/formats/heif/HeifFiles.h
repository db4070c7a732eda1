// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// HEIF files built box by box around the coded data of a real one: the same AV1 or HEVC stream
// under other stated sizes, or as every cell of a grid.

#include "codec/formats/heif/HeifBoxes.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace bildorax::test {

using FileBytes = std::vector<std::uint8_t>;

// The primary item of a file whose primary item is coded (not a grid): its type ("av01",
// "hvc1"), its whole codec configuration box, its data and its stated size.
struct CodedTile {
    std::string Type;
    FileBytes ConfigBox;
    FileBytes Data;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
};

inline void Append(FileBytes& out, std::uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void Append(FileBytes& out, const FileBytes& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

inline FileBytes Box(const char* type, const FileBytes& payload) {
    FileBytes box;
    Append(box, payload.size() + 8, 4);
    box.insert(box.end(), type, type + 4);
    Append(box, payload);
    return box;
}

// A full box: version and flags before the payload.
inline FileBytes FullBox(const char* type, int version, std::uint32_t flags,
                         const FileBytes& payload) {
    FileBytes body;
    Append(body, static_cast<std::uint64_t>(version) << 24 | flags, 4);
    Append(body, payload);
    return Box(type, body);
}

inline CodedTile PrimaryTile(const FileBytes& file) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> copy(std::tmpfile(), std::fclose);
    std::fwrite(file.data(), 1, file.size(), copy.get());
    std::fflush(copy.get());
    HeifItems items;
    CodedTile tile;
    if (!ReadHeifItems(copy.get(), items))
        return tile;
    tile.Type = items.Types[items.Primary];
    for (const char* type : {"av1C", "hvcC"}) {
        const Bytes config = items.Property(items.Primary, type);
        if (config.data != nullptr)
            tile.ConfigBox = Box(type, FileBytes(config.data, config.data + config.size));
    }
    tile.Data = ReadItemData(copy.get(), items, items.Primary, 0, file.size());
    const Bytes ispe = items.Property(items.Primary, "ispe");
    if (ispe.size >= 12) {
        tile.Width = static_cast<std::uint32_t>(BigEndian(ispe.data + 4, 4));
        tile.Height = static_cast<std::uint32_t>(BigEndian(ispe.data + 8, 4));
    }
    return tile;
}

inline FileBytes Ispe(std::uint32_t width, std::uint32_t height) {
    FileBytes sides;
    Append(sides, width, 4);
    Append(sides, height, 4);
    return FullBox("ispe", 0, 0, sides);
}

// A file with the tile's data once, as the primary item (item 1, stated width x height) or, with
// rows and columns, as every cell of a width x height grid (item 1) whose tile is item 2; with
// `overlay`, as rows x columns layers of a width x height overlay, all at its corner.
inline FileBytes HeifFile(const CodedTile& tile, std::uint32_t width, std::uint32_t height,
                          int rows = 0, int columns = 0, bool overlay = false) {
    const bool grid = rows > 0;
    const bool av1 = tile.Type == "av01";
    FileBytes ftyp;
    ftyp.insert(ftyp.end(), av1 ? "avif" : "heic", (av1 ? "avif" : "heic") + 4);
    Append(ftyp, 0, 4);
    for (const char* brand : {"mif1", av1 ? "avif" : "heic", "miaf"})
        ftyp.insert(ftyp.end(), brand, brand + 4);
    const FileBytes head = Box("ftyp", ftyp);
    const std::uint32_t tileItem = grid ? 2 : 1;
    // The grid's: version, flags, rows and columns less one, output size. The overlay's:
    // version, flags, fill colour, output size, each layer's place.
    FileBytes descriptor;
    Append(descriptor, 0, 2);
    if (overlay) {
        Append(descriptor, 0, 8);
    } else {
        Append(descriptor, static_cast<std::uint64_t>(rows - 1), 1);
        Append(descriptor, static_cast<std::uint64_t>(columns - 1), 1);
    }
    Append(descriptor, width, 2);
    Append(descriptor, height, 2);
    if (overlay)
        Append(descriptor, 0, 4 * rows * columns);
    const auto meta = [&](std::uint64_t dataAt) {
        FileBytes hdlr(4, 0);
        hdlr.insert(hdlr.end(), {'p', 'i', 'c', 't'});
        hdlr.resize(hdlr.size() + 13, 0);
        FileBytes pitm;
        Append(pitm, 1, 2);
        FileBytes infos;
        Append(infos, grid ? 2 : 1, 2);
        for (std::uint32_t item = 1; item <= tileItem; ++item) {
            FileBytes infe;
            Append(infe, item, 2);
            Append(infe, 0, 2);
            const std::string type = item == 1 && grid ? (overlay ? "iovl" : "grid") : tile.Type;
            infe.insert(infe.end(), type.begin(), type.end());
            infe.push_back(0);
            Append(infos, FullBox("infe", 2, 0, infe));
        }
        FileBytes iloc;
        Append(iloc, 0x4400, 2); // 4-byte offsets and lengths, no base offset
        Append(iloc, tileItem, 2);
        if (grid) {
            Append(iloc, 1, 2);
            Append(iloc, 1, 2); // construction method 1: in 'idat'
            Append(iloc, 0, 2);
            Append(iloc, 1, 2);
            Append(iloc, 0, 4);
            Append(iloc, descriptor.size(), 4);
        }
        Append(iloc, tileItem, 2);
        Append(iloc, 0, 4);
        Append(iloc, 1, 2);
        Append(iloc, dataAt, 4);
        Append(iloc, tile.Data.size(), 4);
        FileBytes ipco = Ispe(width, height);
        Append(ipco, Ispe(tile.Width, tile.Height));
        Append(ipco, tile.ConfigBox);
        FileBytes ipma;
        Append(ipma, tileItem, 4);
        for (std::uint32_t item = 1; item <= tileItem; ++item) {
            Append(ipma, item, 2);
            const bool coded = item == tileItem;
            Append(ipma, coded ? 2 : 1, 1);
            Append(ipma, coded && grid ? 2 : 1, 1);
            if (coded)
                Append(ipma, 0x83, 1);
        }
        FileBytes children = FullBox("hdlr", 0, 0, hdlr);
        Append(children, FullBox("pitm", 0, 0, pitm));
        Append(children, FullBox("iinf", 0, 0, infos));
        if (grid) {
            FileBytes dimg;
            Append(dimg, 1, 2);
            Append(dimg, static_cast<std::uint64_t>(rows * columns), 2);
            for (int cell = 0; cell < rows * columns; ++cell)
                Append(dimg, tileItem, 2);
            Append(children, FullBox("iref", 0, 0, Box("dimg", dimg)));
        }
        Append(children, FullBox("iloc", 1, 0, iloc));
        FileBytes iprp = Box("ipco", ipco);
        Append(iprp, FullBox("ipma", 0, 0, ipma));
        Append(children, Box("iprp", iprp));
        if (grid)
            Append(children, Box("idat", descriptor));
        return FullBox("meta", 0, 0, children);
    };
    const std::uint64_t dataAt = head.size() + meta(0).size() + 8;
    FileBytes file = head;
    Append(file, meta(dataAt));
    Append(file, Box("mdat", tile.Data));
    return file;
}

} // namespace bildorax::test
