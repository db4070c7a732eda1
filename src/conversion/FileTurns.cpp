// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileTurns.h"

#include <algorithm>
#include <numeric>

namespace bildorax {

// Works out from the collected reads and writes in which order a plan's images run, which output
// file each one owns and which are refused. Add stores only hashes; Settle sorts them so that uses
// of one file meet, and settles a hash with a single use at once. Hashes that meet are split by
// key, their conflicts become refusals or waits, OrderWork turns the waits into an order, and
// SettleFile links the uses along it. Settle belongs after the last Add, and the plan must still
// yield the paths that were added, since they are rebuilt from it.
void FileTurns::Add(std::int32_t image, int kind, std::string_view path) {
    uses_.push_back({keys_[kind].KeyHash(path), image, kind});
}

void FileTurns::Settle() {
    std::sort(uses_.begin(), uses_.end());
    for (auto first = uses_.begin(); first != uses_.end();) {
        const auto end = std::find_if(first, uses_.end(),
                                      [&](const FileUse& use) { return use.Hash != first->Hash; });
        // A hash used once means a file used once, so no key has to be built for it.
        if (end - first == 1)
            SettleFile(first, end);
        else
            SplitSharedHash(first, end);
        first = end;
    }
    OrderWork();
    // The inverse of Order: for Order {2, 0, 1} it is {1, 2, 0}, the turn of each place.
    std::vector<std::int32_t> rank(plan_.Order.size());
    for (std::size_t position = 0; position < plan_.Order.size(); ++position)
        rank[static_cast<std::size_t>(plan_.Order[position])] = static_cast<std::int32_t>(position);
    for (const auto& [begin, stop] : shared_) {
        const Uses first = uses_.begin() + begin;
        const Uses end = uses_.begin() + stop;
        std::sort(first, end, [&](const FileUse& a, const FileUse& b) {
            const auto rankOf = [&](const FileUse& use) {
                return use.Image < 0 ? -1 : rank[static_cast<std::size_t>(use.Image)];
            };
            // Foreign uses come first with rank -1. The kind breaks ties, so an image's read
            // stands before its own write.
            return std::pair(rankOf(a), a.Kind) < std::pair(rankOf(b), b.Kind);
        });
        SettleFile(first, end);
    }
    uses_ = {};
    shared_ = {};
    waits_ = {};
}

std::string FileTurns::PathOf(const FileUse& use) const {
    if (use.Image < 0) {
        PlannedImage foreign;
        foreign.Entry = ForeignImage(use.Image); // its own inverse
        return PlannedSourcePath(outputs_[0], foreign);
    }
    const PlannedImage& image = plan_.Images[static_cast<std::size_t>(use.Image)];
    return use.Kind == Writes ? PlannedOutputPath(outputs_, table_, image)
                              : PlannedSourcePath(outputs_[0], image);
}

void FileTurns::SplitSharedHash(Uses first, Uses end) {
    std::vector<std::pair<std::string, FileUse>> keyed;
    for (Uses use = first; use != end; ++use)
        keyed.emplace_back(keys_[use->Kind].Key(PathOf(*use)), *use);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Written back in key order, the uses of one file form one unbroken range of uses_, which
    // shared_ can then name by two offsets.
    for (std::size_t i = 0; i < keyed.size(); ++i)
        first[static_cast<std::ptrdiff_t>(i)] = keyed[i].second;
    for (std::size_t begin = 0; begin < keyed.size();) {
        std::size_t stop = begin;
        while (stop < keyed.size() && keyed[stop].first == keyed[begin].first)
            ++stop;
        SharedFile(first + static_cast<std::ptrdiff_t>(begin),
                   first + static_cast<std::ptrdiff_t>(stop));
        begin = stop;
    }
}

void FileTurns::SharedFile(Uses first, Uses end) {
    if (std::none_of(first, end, [](const FileUse& use) { return use.Kind == Writes; }))
        return;
    shared_.emplace_back(first - uses_.begin(), end - uses_.begin());
    for (Uses writer = first; writer != end; ++writer) {
        if (writer->Kind != Writes)
            continue;
        PlannedImage& image = plan_.Images[static_cast<std::size_t>(writer->Image)];
        // The first reader that rules the write out decides the refusal. A writer that replaces
        // its own entry's source adds no wait, as an entry cannot wait for itself.
        for (Uses reader = first; reader != end; ++reader) {
            if (reader->Kind != Reads || image.Refused != Refusal::None)
                continue;
            if (!outputs_[0].OverwriteSources)
                image.Refused = Refusal::ReplacesSource;
            else if (reader->Image < 0)
                image.Refused = Refusal::ReplacesUnconvertedSource;
            else if (reader->Image != EntryOf(writer->Image))
                waits_.push_back({EntryOf(writer->Image), writer->Image, reader->Image});
        }
    }
}

// Relies on the outputs of an entry standing side by side in the plan: with two outputs per entry,
// place 5 has Output 1 and belongs to the entry at place 4.
std::int32_t FileTurns::EntryOf(std::int32_t image) const {
    return image - plan_.Images[static_cast<std::size_t>(image)].Output;
}

// One output that is not refused is enough for the source to be needed still, so the entry then
// does not count as refused.
bool FileTurns::EntryRefused(std::int32_t first) const {
    const auto begin = plan_.Images.begin() + first;
    return std::all_of(begin, begin + plan_.Outputs,
                       [](const PlannedImage& image) { return image.Refused != Refusal::None; });
}

void FileTurns::OrderWork() {
    const auto count = static_cast<std::int32_t>(plan_.Images.size());
    plan_.Order.resize(plan_.Images.size());
    if (waits_.empty()) {
        std::iota(plan_.Order.begin(), plan_.Order.end(), 0);
        return;
    }
    // Sorting puts the waits of one entry next to each other, which the binary search in waitsOf
    // depends on.
    std::sort(waits_.begin(), waits_.end());
    waits_.erase(std::unique(waits_.begin(), waits_.end()), waits_.end());
    // The range of waits_ of one entry.
    const auto waitsOf = [&](std::int32_t entry) {
        const auto from = std::lower_bound(waits_.begin(), waits_.end(), Wait{entry, 0, 0});
        auto to = from;
        while (to != waits_.end() && to->Entry == entry)
            ++to;
        return std::pair(from - waits_.begin(), to - waits_.begin());
    };
    enum : char { Unseen, Walking, Placed };
    std::vector<char> seen(plan_.Images.size(), Unseen);
    plan_.Order.clear();
    // The entries being walked, each with the next of its waits to look at.
    std::vector<std::pair<std::int32_t, std::ptrdiff_t>> path;
    for (std::int32_t first = 0; first < count; first += plan_.Outputs) {
        if (seen[first] != Unseen)
            continue;
        seen[first] = Walking;
        path.emplace_back(first, waitsOf(first).first);
        // The walk keeps its own stack in path, so a long chain of waits does not deepen the call
        // stack.
        while (!path.empty()) {
            const std::int32_t entry = path.back().first;
            const auto [from, to] = waitsOf(entry);
            if (path.back().second != to) {
                const Wait& wait = waits_[path.back().second++];
                // A reader still being walked closes a circle. Say entries 0 and 1, with one
                // output each, replace each other's source: the walk from 0 reaches 1, finds 0
                // Walking and refuses image 1. Entry 1 is placed, and then image 0 is refused too,
                // because the source of entry 1 stays unconverted.
                if (seen[wait.Reader] == Walking)
                    plan_.Images[wait.Writer].Refused = Refusal::ReplacesUnconvertedSource;
                else if (seen[wait.Reader] == Unseen) {
                    seen[wait.Reader] = Walking;
                    path.emplace_back(wait.Reader, waitsOf(wait.Reader).first);
                }
                continue;
            }
            // By now each reader is either placed, with its refusals final, or its writer was
            // refused above for closing a circle. Checking earlier could miss a refusal made
            // further down the walk.
            for (auto wait = from; wait != to; ++wait)
                if (EntryRefused(waits_[wait].Reader))
                    plan_.Images[waits_[wait].Writer].Refused = Refusal::ReplacesUnconvertedSource;
            seen[entry] = Placed;
            for (std::int32_t output = 0; output < plan_.Outputs; ++output)
                plan_.Order.push_back(entry + output);
            path.pop_back();
        }
    }
}

void FileTurns::SettleFile(Uses first, Uses end) {
    if (std::none_of(first, end, [](const FileUse& use) { return use.Kind == Writes; }))
        return;
    std::int32_t output = NoImage;
    std::int32_t last = NoImage;
    for (Uses use = first; use != end; ++use) {
        if (use->Image < 0)
            continue;
        PlannedImage& image = plan_.Images[static_cast<std::size_t>(use->Image)];
        if (use->Kind == Writes) {
            // A refused writer is passed over before it can become `last`, so no later use waits
            // for it and it takes no output number.
            if (image.Refused != Refusal::None)
                continue;
            image.SharesOutput = output != NoImage;
            if (output == NoImage)
                output = plan_.OutputFileCount++;
            image.OutputFile = output;
        }
        // An image that reads and then writes one file must not wait for itself. For the uses "3
        // reads, 3 writes, 7 reads", the write of 3 gets no new predecessor and the read of 7
        // comes after 3.
        if (last != use->Image)
            image.After[use->Kind] = last;
        last = use->Image;
    }
}

} // namespace bildorax
