// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/CgroupMemory.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string>
#include <string_view>

namespace bildorax {
namespace {

namespace fs = std::filesystem;

// A limit file's number; "max" and v1's page-rounded 2^63 mean no limit.
std::optional<std::uint64_t> ReadLimit(const fs::path& file) {
    std::ifstream in(file);
    std::string text;
    // Extraction stops at whitespace, so the newline ending the file never gets into `text`; a
    // file that is missing or empty fails here and counts as no limit.
    if (!(in >> text))
        return std::nullopt;
    std::uint64_t bytes = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bytes);
    // The whole word has to be a number: "max" gives an error, and "12x" stops before the end of
    // the text. The bound of 2^62 lies well below v1's rounded 2^63, so the exact page size does
    // not matter.
    if (error != std::errc{} || end != text.data() + text.size() ||
        bytes >= (std::uint64_t{1} << 62))
        return std::nullopt;
    return bytes;
}

// The smallest `file` from the cgroup at `relative` below `root` up to the root.
std::optional<std::uint64_t> SmallestUpwards(const fs::path& root, std::string_view relative,
                                             const char* file) {
    std::optional<std::uint64_t> smallest;
    // relative_path drops the leading slash, because joining an absolute path would replace
    // `root`. "/a/b" reads a/b, then a, then the root itself as the empty path, after which the
    // loop ends; "/" reads the root alone.
    for (fs::path at = fs::path(relative).relative_path();; at = at.parent_path()) {
        if (const auto limit = ReadLimit(root / at / file))
            smallest = std::min(smallest.value_or(*limit), *limit);
        if (at.empty())
            return smallest;
    }
}

bool NamesMemory(std::string_view controllers) {
    while (!controllers.empty()) {
        const std::size_t comma = controllers.find(',');
        // Names are compared whole, so "cpu,memory" matches at its second entry, while a longer
        // name that merely contains "memory" does not.
        if (controllers.substr(0, comma) == "memory")
            return true;
        controllers = comma == std::string_view::npos ? "" : controllers.substr(comma + 1);
    }
    return false;
}

} // namespace

std::optional<std::uint64_t> CgroupMemoryLimit(const fs::path& selfCgroup, const fs::path& mounts) {
    std::optional<std::uint64_t> smallest;
    const auto keep = [&](std::optional<std::uint64_t> limit) {
        if (limit)
            smallest = std::min(smallest.value_or(*limit), *limit);
    };
    std::ifstream in(selfCgroup);
    // Each line is hierarchy-id:controllers:path; v2's has id 0 and no controllers.
    for (std::string line; std::getline(in, line);) {
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string_view controllers =
            std::string_view(line).substr(first + 1, second - first - 1);
        // Only the first two colons separate fields, so a path may contain colons itself.
        const std::string_view path = std::string_view(line).substr(second + 1);
        if (line.starts_with("0::")) {
            // Both v2 places are tried; the one that is not mounted has no files to read and adds
            // no limit.
            keep(SmallestUpwards(mounts, path, "memory.max"));
            keep(SmallestUpwards(mounts / "unified", path, "memory.max"));
        } else if (NamesMemory(controllers)) {
            keep(SmallestUpwards(mounts / "memory", path, "memory.limit_in_bytes"));
        }
    }
    return smallest;
}

} // namespace bildorax
