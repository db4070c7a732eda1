// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageSearch.h"

#include "core/TextHelpers.h"

#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace bildorax {
namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirPtr = std::unique_ptr<DIR, DirCloser>;

struct DirEntry {
    std::string Name;
    unsigned char Type = DT_UNKNOWN;
};

enum class EntryKind { File, Directory, Other };

bool FitsSystemPath(std::size_t length) {
    return length < PATH_MAX;
}

// A folder whose path is too long to be opened by name is reached one folder at a time.
int OpenFolder(const std::string& root, const std::string& relative) {
    if (FitsSystemPath(root.size() + relative.size()))
        return open((root + relative).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t start = 0; fd >= 0 && start < relative.size();) {
        const std::size_t slash = relative.find('/', start);
        const std::string name = relative.substr(start, slash - start);
        const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = next;
        start = slash == std::string::npos ? relative.size() : slash + 1;
    }
    return fd;
}

// Links are followed: a link to a folder is a folder, a link to a file a file. Only regular files
// count as files, since opening a pipe or device named like an image could block the run. The
// path is made only for the entries whose kind the enumeration does not tell.
EntryKind KindOf(const DirEntry& entry, const std::string& folder) {
    if (entry.Type == DT_DIR)
        return EntryKind::Directory;
    if (entry.Type == DT_REG)
        return EntryKind::File;
    const std::string path = folder + entry.Name;
    struct stat info {};
    if ((entry.Type != DT_LNK && entry.Type != DT_UNKNOWN) || stat(path.c_str(), &info) != 0)
        return EntryKind::Other;
    if (S_ISDIR(info.st_mode))
        return EntryKind::Directory;
    return S_ISREG(info.st_mode) ? EntryKind::File : EntryKind::Other;
}

class Search {
public:
    Search(const SearchSettings& settings, const FormatTable& table, const RunToken& flag,
           RunToken::Token token, const SearchCallbacks& callbacks)
        : settings_(settings), table_(table), flag_(flag), token_(token), callbacks_(callbacks),
          root_(settings.SourceDirectory) {
        if (!root_.empty() && root_.back() != '/')
            root_.push_back('/');
    }

    // Searches one folder and, depth first, the folders below it.
    void Directory(const std::string& relative) {
        const std::string folder = root_ + relative;
        if (callbacks_.Status)
            callbacks_.Status(folder);
        for (const DirEntry& entry : ReadEntries(relative)) {
            if (entry.Name != "." && entry.Name != "..")
                Take(entry, folder, relative);
            if (!flag_.Running(token_))
                return;
        }
    }

    std::int32_t Found() const { return found_; }

private:
    // The folder's entries in enumeration order, read in one go so that only one folder is open
    // at any depth. Empty for a folder that cannot be read or was already searched: links that
    // lead back into the tree are not followed round.
    std::vector<DirEntry> ReadEntries(const std::string& relative) {
        std::vector<DirEntry> entries;
        const int fd = OpenFolder(root_, relative);
        const DirPtr dir(fd >= 0 ? fdopendir(fd) : nullptr);
        if (fd >= 0 && !dir)
            close(fd);
        struct stat info {};
        if (!dir || fstat(dirfd(dir.get()), &info) != 0 ||
            !visited_.emplace(info.st_dev, info.st_ino).second)
            return entries;
        while (const dirent* entry = readdir(dir.get()))
            entries.push_back({entry->d_name, entry->d_type});
        return entries;
    }

    void Take(const DirEntry& entry, const std::string& folder, const std::string& relative) {
        // Under a path too long for the system only the folder's own word on the entry counts. An
        // image there is still listed, so that the run names it among its failures instead of
        // leaving it out without a word.
        const EntryKind kind = FitsSystemPath(folder.size() + entry.Name.size())
                                   ? KindOf(entry, folder)
                               : entry.Type == DT_DIR ? EntryKind::Directory
                                                      : EntryKind::File;
        switch (kind) {
        case EntryKind::File:
            if (MatchExtension(table_, LowerCase(PathExtension(entry.Name)), settings_.TypeIndex) !=
                NoEntry) {
                ++found_;
                if (callbacks_.Found)
                    callbacks_.Found(relative + entry.Name);
            }
            break;
        case EntryKind::Directory:
            if (settings_.Subfolders)
                Directory(relative + entry.Name + "/");
            break;
        case EntryKind::Other:
            break;
        }
    }

    const SearchSettings& settings_;
    const FormatTable& table_;
    const RunToken& flag_;
    const RunToken::Token token_;
    const SearchCallbacks& callbacks_;
    std::string root_;
    std::set<std::pair<dev_t, ino_t>> visited_;
    std::int32_t found_ = 0;
};

} // namespace

std::int32_t SearchImages(const SearchSettings& settings, const FormatTable& table,
                          const RunToken& flag, RunToken::Token token,
                          const SearchCallbacks& callbacks) {
    if (settings.SourceDirectory.empty())
        return 0;
    Search search(settings, table, flag, token, callbacks);
    search.Directory("");
    return search.Found();
}

} // namespace bildorax
