// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The turns of images whose files meet, for the plan: which image owns an output file, which
// outputs would replace a source, and the order in which images that share a file take their
// turns.

#include "ConversionPlan.h"
#include "FileKeys.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bildorax {

enum UseKind : std::int32_t { Reads = 0, Writes = 1 };

// The image of a use that another process of the run converts: only its source matters, as a
// file this process must not replace. Encodes the entry, below every place in the plan.
constexpr std::int32_t ForeignImage(std::int32_t entry) {
    return NoImage - 1 - entry;
}

// Every file written by the run is read and written in work order, an output file belongs to
// its first writer, and files only read need no order. An output that is a source of the run is
// refused, or, when sources may be replaced, waits until every image reading that source has
// been taken into work. Work order and waits are an entry's: its outputs take their turns
// together, as its source is read once for all of them.
class FileTurns {
public:
    FileTurns(PassOutputs outputs, const FormatTable& table, ConversionPlan& plan)
        : outputs_(outputs), table_(table), plan_(plan) {}

    // `image` (a place in the plan, or ForeignImage(entry)) reads or writes the file at `path`;
    // an entry's source is read by its first output's place.
    void Add(std::int32_t image, int kind, std::string_view path);
    // Fills the plan's work order and each image's turns, output file and refusal.
    void Settle();

private:
    // One image's use of one file, known by the hash of the file's key until hashes meet.
    struct FileUse {
        std::size_t Hash;
        std::int32_t Image; // place in the plan, or ForeignImage(entry)
        std::int32_t Kind;

        auto operator<=>(const FileUse&) const = default;
    };
    using Uses = std::vector<FileUse>::iterator;
    // A writer that replaces the source of the entry whose first place is Reader; Entry is the
    // writer's first place.
    struct Wait {
        std::int32_t Entry;
        std::int32_t Writer;
        std::int32_t Reader;

        auto operator<=>(const Wait&) const = default;
    };

    std::string PathOf(const FileUse& use) const;
    // Uses whose hashes are equal: their keys, worked out again, tell the files apart.
    void SplitSharedHash(Uses first, Uses end);
    // The uses of one file that several uses share: its writers that replace a source are
    // refused or made to wait, and the file is settled once the work order is known.
    void SharedFile(Uses first, Uses end);
    // The place of the first output of the image's entry.
    std::int32_t EntryOf(std::int32_t image) const;
    // True when every output of the entry at place `first` is refused.
    bool EntryRefused(std::int32_t first) const;
    // The work order: list order, each entry after the entries whose sources it replaces (a
    // depth-first walk). An image that would wait for its own entry through others, or for an
    // entry that is refused, is refused itself.
    void OrderWork();
    // The uses of one file, in work order. A refused image does not write.
    void SettleFile(Uses first, Uses end);

    PassOutputs outputs_;
    const FormatTable& table_;
    ConversionPlan& plan_;
    // Sources and outputs apart, so that each keeps hitting the folder it resolved last.
    std::array<FileKeys, 2> keys_;
    std::vector<FileUse> uses_;
    // The ranges of uses_ of files that several uses share and someone writes.
    std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> shared_;
    std::vector<Wait> waits_;
};

} // namespace bildorax
