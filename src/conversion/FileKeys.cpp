// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileKeys.h"

#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace bildorax {

// Turns a path into a key by resolving its folder part and adding the file name unchanged. Both
// public methods go through Folder, which remembers the folder used last and otherwise asks
// Resolved, the map of folders done so far. A new folder is worked out by Resolve, from its
// parent's entry where possible and through Canonical otherwise. Lookups change the map and last_,
// so concurrent calls on one object need a lock.
std::string FileKeys::Key(std::string_view path) {
    const std::string_view folder = FolderOf(path);
    std::string key = Folder(folder).Text;
    key.append(path.substr(folder.size()));
    return key;
}

std::size_t FileKeys::KeyHash(std::string_view path) {
    const std::string_view folder = FolderOf(path);
    const std::size_t folderHash = Folder(folder).Hash;
    const std::size_t nameHash = std::hash<std::string_view>()(path.substr(folder.size()));
    return folderHash ^ (nameHash + 0x9e3779b97f4a7c15u + (folderHash << 6) + (folderHash >> 2));
}

std::string_view FileKeys::FolderOf(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

const FileKeys::ResolvedFolder& FileKeys::Folder(std::string_view folder) {
    // An unordered_map leaves its elements in place when it rehashes and no entry is erased, so
    // last_ stays valid while the map grows.
    if (last_ == nullptr || folder != last_->first)
        last_ = &Resolved(folder);
    return last_->second;
}

FileKeys::Entry& FileKeys::Resolved(std::string_view folder) {
    const auto found = resolved_.find(std::string(folder));
    if (found != resolved_.end())
        return *found;
    // Resolve may insert parent folders and so rehash the map; the iterator from the search above
    // must not be used after it.
    std::string text = Resolve(folder);
    const std::size_t hash = std::hash<std::string>()(text);
    return *resolved_.emplace(folder, ResolvedFolder{std::move(text), hash}).first;
}

std::string FileKeys::Resolve(std::string_view folder) {
    // The final "/" has to go before lstat, which would otherwise follow a link to its folder.
    // "out/sub/" becomes "out/sub", with the name "sub" and the parent "out/".
    const std::string_view trimmed = folder.substr(0, folder.empty() ? 0 : folder.size() - 1);
    const auto slash = trimmed.rfind('/');
    const std::string_view name =
        slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1);
    struct stat info {};
    // A folder that lstat cannot examine counts as plain, so one that does not exist yet still
    // gets a key.
    const bool plain = !name.empty() && name != "." && name != ".." &&
                       (lstat(std::string(trimmed).c_str(), &info) != 0 || !S_ISLNK(info.st_mode));
    if (!plain || slash == std::string_view::npos)
        return Canonical(folder);
    std::string resolved = Resolved(trimmed.substr(0, slash + 1)).second.Text;
    resolved.append(name).push_back('/');
    return resolved;
}

std::string FileKeys::Canonical(std::string_view folder) {
    const std::filesystem::path path(folder.empty() ? std::string_view(".") : folder);
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (error)
        resolved = std::filesystem::absolute(path, error).lexically_normal();
    std::string text = resolved.string();
    if (text.empty() || text.back() != '/')
        text.push_back('/');
    return text;
}

} // namespace bildorax
