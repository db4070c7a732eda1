// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which path texts of a run name one file, without asking the file system about every file.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace bildorax {

// Two path texts that name one file ("out/./a.png" and "out/a.png", a folder reached through a
// link) share a key. Only folders are resolved, each once and from its parent's resolution, at
// the cost of one lstat: a collection has thousands of folders but a million files. A link to a
// file keys on its own name, since a write replaces the link instead of writing through it.
class FileKeys {
public:
    std::string Key(std::string_view path);
    // The hash of Key(path), made without building the key.
    std::size_t KeyHash(std::string_view path);

private:
    struct ResolvedFolder {
        std::string Text; // ends with "/"
        std::size_t Hash;
    };
    using Entry = std::pair<const std::string, ResolvedFolder>;

    static std::string_view FolderOf(std::string_view path);
    const ResolvedFolder& Folder(std::string_view folder);
    // `folder` is empty or ends with "/"; its resolution ends with "/".
    Entry& Resolved(std::string_view folder);
    std::string Resolve(std::string_view folder);
    static std::string Canonical(std::string_view folder);

    std::unordered_map<std::string, ResolvedFolder> resolved_;
    const Entry* last_ = nullptr;
};

} // namespace bildorax
