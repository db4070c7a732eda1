// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/formats/heif/HeifBoxes.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace bildorax {
namespace {

// Reads the fields of a box payload one after another; once a field runs past the end, every
// later one reads 0 and Good() is false.
class Fields {
public:
    explicit Fields(Bytes bytes) : bytes_(bytes) {}

    // A count of 0 gives 0 without moving, which ReadLocations needs for fields whose stated width
    // is 0.
    std::uint64_t Next(int count) {
        if (count == 0)
            return 0;
        // Compares with what is left instead of adding to the position, so the test cannot wrap.
        if (at_ > bytes_.size || bytes_.size - at_ < static_cast<std::size_t>(count)) {
            // One past the size marks the failure; a position equal to the size just means that
            // everything was read.
            at_ = bytes_.size + 1;
            return 0;
        }
        const std::uint64_t value = BigEndian(bytes_.data + at_, count);
        at_ += static_cast<std::size_t>(count);
        return value;
    }
    bool Good() const { return at_ <= bytes_.size; }
    Bytes Rest() const { return Good() ? Bytes{bytes_.data + at_, bytes_.size - at_} : Bytes{}; }

private:
    Bytes bytes_;
    std::size_t at_ = 0;
};

// Calls `visit(type, payload)` for each box of `area`, in order.
template <typename Visit> void ForEachBox(Bytes area, Visit visit) {
    std::size_t at = 0;
    // A box is never larger than what is left, so `at` cannot pass the area's size and the
    // subtraction cannot wrap.
    while (area.size - at >= 8) {
        std::uint64_t size = BigEndian(area.data + at, 4);
        std::size_t header = 8;
        // A size of 1 announces a 64-bit size after the type. With fewer than 16 bytes left it
        // stays 1 and ends the walk below.
        if (size == 1 && area.size - at >= 16) {
            size = BigEndian(area.data + at + 8, 8);
            header = 16;
        } else if (size == 0) {
            // A size of 0 means that the box reaches to the end of the area.
            size = area.size - at;
        }
        // Refusing sizes below the header also guarantees progress. Boxes visited before a bad one
        // keep their effect.
        if (size < header || size > area.size - at)
            return;
        visit(std::string(reinterpret_cast<const char*>(area.data + at + 4), 4),
              Bytes{area.data + at + header, static_cast<std::size_t>(size) - header});
        at += static_cast<std::size_t>(size);
    }
}

void ReadTypes(Bytes iinf, HeifItems& items) {
    if (iinf.size < 6)
        return;
    // Version and flags take 4 bytes, the entry count 2 or 4. The count itself is not used: the
    // walk goes on to the end of the box.
    const std::size_t skip = iinf.data[0] == 0 ? 6 : 8;
    ForEachBox({iinf.data + skip, iinf.size - std::min(skip, iinf.size)},
               [&](const std::string& type, Bytes infe) {
                   // After 4 bytes of version and flags come the id, 2 bytes that are skipped and
                   // the four-character type, so a version 2 entry needs 4 + 2 + 2 + 4 = 12 bytes.
                   const int idBytes = infe.size > 0 && infe.data[0] == 2 ? 2 : 4;
                   if (type == "infe" && infe.data[0] >= 2 &&
                       infe.size >= std::size_t(4 + idBytes + 2 + 4))
                       items.Types[static_cast<std::uint32_t>(BigEndian(infe.data + 4, idBytes))] =
                           std::string(reinterpret_cast<const char*>(infe.data + 4 + idBytes + 2),
                                       4);
               });
}

void ReadReferences(Bytes iref, HeifItems& items) {
    if (iref.size < 4)
        return;
    const int idBytes = iref.data[0] == 0 ? 2 : 4;
    // The child box's own type is the kind of reference, such as "dimg".
    ForEachBox({iref.data + 4, iref.size - 4}, [&](const std::string& type, Bytes reference) {
        Fields fields(reference);
        const auto from = static_cast<std::uint32_t>(fields.Next(idBytes));
        const std::uint64_t count = fields.Next(2);
        std::vector<std::uint32_t> to;
        for (std::uint64_t i = 0; i < count; ++i)
            to.push_back(static_cast<std::uint32_t>(fields.Next(idBytes)));
        // A list cut short is dropped whole, so no item refers to the made-up id 0 of a failed
        // read. A later box of the same type and item replaces the earlier one.
        if (fields.Good())
            items.References[type][from] = std::move(to);
    });
}

void ReadProperties(Bytes iprp, HeifItems& items) {
    // Properties of unknown type are kept too, because associations name them by position.
    ForEachBox(FindBox(iprp, "ipco"), [&](const std::string& type, Bytes payload) {
        items.Properties.emplace_back(type, payload);
    });
    ForEachBox(iprp, [&](const std::string& type, Bytes ipma) {
        if (type != "ipma" || ipma.size < 4)
            return;
        const int idBytes = ipma.data[0] == 0 ? 2 : 4;
        const int indexBytes = (ipma.data[3] & 1) != 0 ? 2 : 1;
        Fields fields(ipma);
        fields.Next(4);
        const std::uint64_t entries = fields.Next(4);
        // The entry count comes from the file and may be huge; Good() ends the loop as soon as the
        // box runs out.
        for (std::uint64_t e = 0; e < entries && fields.Good(); ++e) {
            const auto item = static_cast<std::uint32_t>(fields.Next(idBytes));
            const std::uint64_t count = fields.Next(1);
            // The top bit flags the property as essential and is not part of the index: 0x83 and
            // 0x8003 both mean property 3. A failed read adds index 0, which Property() passes
            // over.
            for (std::uint64_t i = 0; i < count && fields.Good(); ++i)
                items.Associations[item].push_back(static_cast<std::uint16_t>(
                    fields.Next(indexBytes) & (indexBytes == 2 ? 0x7FFF : 0x7F)));
        }
    });
}

void ReadLocations(Bytes iloc, HeifItems& items) {
    Fields fields(iloc);
    const std::uint64_t version = fields.Next(1);
    fields.Next(3);
    const std::uint64_t sizes = fields.Next(2);
    // Four 4-bit widths in two bytes: 0x4480 means 4-byte offsets, 8-byte... lengths are 4 bytes,
    // bases 8 and no extent index.
    const int offsetBytes = static_cast<int>(sizes >> 12);
    const int lengthBytes = static_cast<int>(sizes >> 8 & 15);
    const int baseBytes = static_cast<int>(sizes >> 4 & 15);
    const int indexBytes = version >= 1 ? static_cast<int>(sizes & 15) : 0;
    const std::uint64_t count = fields.Next(version < 2 ? 2 : 4);
    for (std::uint64_t i = 0; i < count && fields.Good(); ++i) {
        const auto item = static_cast<std::uint32_t>(fields.Next(version < 2 ? 2 : 4));
        ItemLocation location;
        if (version >= 1)
            location.Method = static_cast<int>(fields.Next(2) & 15);
        fields.Next(2);
        const std::uint64_t base = fields.Next(baseBytes);
        const std::uint64_t extents = fields.Next(2);
        for (std::uint64_t e = 0; e < extents && fields.Good(); ++e) {
            fields.Next(indexBytes);
            // Read into a variable first, because the order in which the arguments of emplace_back
            // are evaluated is not fixed and the length must be read second.
            const std::uint64_t offset = fields.Next(offsetBytes);
            location.Extents.emplace_back(base + offset, fields.Next(lengthBytes));
        }
        // An item whose entry is cut gets no location, so ReadItemData returns nothing for it.
        if (fields.Good())
            items.Locations[item] = std::move(location);
    }
}

} // namespace

// The caller must make sure that `count` bytes can be read. Bytes 1, 2 give 258; beyond 8 bytes
// only the last eight count.
std::uint64_t BigEndian(const std::uint8_t* at, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | at[i];
    return value;
}

Bytes FindBox(Bytes area, const char* type) {
    Bytes found;
    bool seen = false;
    // The walk cannot be stopped from the visitor, so `seen` holds on to the first match, even
    // when its payload is empty.
    ForEachBox(area, [&](const std::string& boxType, Bytes payload) {
        if (!seen && boxType == type) {
            found = payload;
            seen = true;
        }
    });
    return found;
}

Bytes HeifItems::Property(std::uint32_t item, const char* type) const {
    const auto associated = Associations.find(item);
    if (associated == Associations.end())
        return {};
    // Indexes count from 1; 0 and those past the list are skipped. A property with an empty
    // payload still has a data pointer, unlike the {} for a missing one, and callers use that to
    // test for presence.
    for (const std::uint16_t index : associated->second)
        if (index >= 1 && index <= Properties.size() && Properties[index - 1].first == type)
            return Properties[index - 1].second;
    return {};
}

bool ReadHeifItems(std::FILE* file, HeifItems& items) {
    const int fd = fileno(file);
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return false;
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    std::uint64_t at = 0;
    std::uint8_t header[16];
    // Asks for 16 bytes to cover a 64-bit size, but accepts 8, as a short last box may have no
    // more.
    while (fileSize - at >= 8 && pread(fd, header, 16, static_cast<off_t>(at)) >= 8) {
        std::uint64_t size = BigEndian(header, 4);
        std::uint64_t headerSize = 8;
        if (size == 1) {
            size = BigEndian(header + 8, 8);
            headerSize = 16;
        } else if (size == 0) {
            size = fileSize - at;
        }
        // Keeps `at` within the file, so the subtraction in the loop condition cannot wrap.
        if (size < headerSize || size > fileSize - at)
            return false;
        if (std::memcmp(header + 4, "meta", 4) == 0) {
            // A full box: version and flags before the children.
            if (size - headerSize < 4 || size > MaxMetaBytes)
                return false;
            // Sized once, before any Bytes are taken from it: resizing Meta later would leave
            // Properties and Idat pointing at freed memory.
            items.Meta.resize(static_cast<std::size_t>(size - headerSize - 4));
            if (pread(fd, items.Meta.data(), items.Meta.size(),
                      static_cast<off_t>(at + headerSize + 4)) !=
                static_cast<ssize_t>(items.Meta.size()))
                return false;
            const Bytes meta{items.Meta.data(), items.Meta.size()};
            // Without a 'pitm' box the reads give 0 and Primary is 0; the function still succeeds,
            // as it does when other tables are missing.
            Fields primary(FindBox(meta, "pitm"));
            const bool wide = primary.Next(1) != 0;
            primary.Next(3);
            items.Primary = static_cast<std::uint32_t>(primary.Next(wide ? 4 : 2));
            ReadTypes(FindBox(meta, "iinf"), items);
            ReadReferences(FindBox(meta, "iref"), items);
            ReadProperties(FindBox(meta, "iprp"), items);
            ReadLocations(FindBox(meta, "iloc"), items);
            items.Idat = FindBox(meta, "idat");
            return true;
        }
        at += size;
    }
    return false;
}

std::vector<std::uint8_t> ReadItemData(std::FILE* file, const HeifItems& items, std::uint32_t item,
                                       std::uint64_t offset, std::size_t count) {
    std::vector<std::uint8_t> bytes;
    const auto location = items.Locations.find(item);
    // Methods above 1 are not followed, and the result is empty as for an unknown item.
    if (location == items.Locations.end() || location->second.Method > 1)
        return bytes;
    const bool inIdat = location->second.Method == 1;
    struct stat info {};
    // If the file's size cannot be had it counts as 0, and the first extent ends the loop.
    const std::uint64_t sourceSize =
        inIdat ? items.Idat.size
               : (fstat(fileno(file), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0);
    bytes.reserve(count);
    for (const auto& [start, declared] : location->second.Extents) {
        if (start >= sourceSize)
            break;
        const std::uint64_t length =
            declared == 0 ? sourceSize - start : std::min(declared, sourceSize - start);
        // With extents of 100 and 50 bytes and an offset of 120, the first is passed over and
        // leaves 20, so reading starts 20 bytes into the second.
        if (offset >= length) {
            offset -= length;
            continue;
        }
        const std::size_t take = static_cast<std::size_t>(
            std::min<std::uint64_t>(length - offset, count - bytes.size()));
        // Nothing asked for: an empty buffer may have no storage to copy into.
        if (take == 0)
            break;
        const std::size_t had = bytes.size();
        bytes.resize(had + take);
        if (inIdat)
            std::memcpy(bytes.data() + had, items.Idat.data + start + offset, take);
        else if (pread(fileno(file), bytes.data() + had, take,
                       static_cast<off_t>(start + offset)) != static_cast<ssize_t>(take)) {
            // A short read takes back the space added for it, so the result holds no bytes that
            // were not read.
            bytes.resize(had);
            break;
        }
        // The offset applies to the first extent used; later ones are read from their start.
        offset = 0;
        // An extent that was clipped or runs to the end of its source is the last one used, so
        // later data is not joined on after a gap.
        if (bytes.size() == count || declared != length)
            break;
    }
    return bytes;
}

} // namespace bildorax
