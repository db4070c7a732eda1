// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileList.h"

#include "BatchText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace bildorax {
namespace {

namespace fs = std::filesystem;

// Turns a list of file names into entries and error messages. ReadFileList opens the list or takes
// standard input, reads it whole with ReadAll, cuts it at the separator and hands each name to a
// NameReader. That reader decides whether the name lies in the source folder, first by its text
// alone and, for absolute names, then with links resolved. A bad name adds an error and the
// reading goes on; only an unreadable list ends it early.
struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file != stdin)
            std::fclose(file);
    }
};

bool ReadAll(std::FILE* file, std::string& text) {
    char buffer[65536];
    std::size_t got = 0;
    // A count of 0 means either the end or a failure, and only ferror tells them apart. After a
    // failure, the text may hold the part read so far.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    return !std::ferror(file);
}

// `path` relative to `root` when it lies inside it, both lexically normal and absolute; else
// empty.
std::string Inside(const fs::path& path, const fs::path& root) {
    // Compares whole path components and never touches the disk: "/a/photos2" against "/a/photos"
    // gives "../photos2", so it is not taken as inside.
    const fs::path relative = path.lexically_relative(root);
    const std::string text = relative.string();
    // "." is the folder itself, which is no file in it. The slash in "../" matters: a file named
    // "..a.jpg" is a valid entry.
    if (text.empty() || text == "." || text.starts_with("../") || text == "..")
        return {};
    return text;
}

class NameReader {
public:
    explicit NameReader(const std::string& sourceDirectory)
        : root_(fs::absolute(sourceDirectory.empty() ? "." : sourceDirectory).lexically_normal()) {}

    // The entry for `name`; an empty path for a relative name that leads outside the folder.
    ListedName Entry(const std::string& name) {
        // Normalised before it is joined to the root, so a ".." that still leads the name is seen
        // by Inside and refused.
        const fs::path path = fs::path(name).lexically_normal();
        if (!path.is_absolute())
            return {Inside(root_ / path, root_)};
        std::string entry = Inside(path, root_);
        if (!entry.empty())
            return {entry};
        // The same folder may be named through a link ("/home" and "/srv/home").
        std::error_code error;
        // Resolved at most once when that succeeds, and only when an absolute name does not match
        // by its text, so ordinary lists cost no disk access here.
        if (resolvedRoot_.empty())
            resolvedRoot_ = fs::weakly_canonical(root_, error);
        const fs::path resolved = fs::weakly_canonical(path, error);
        // If "/home" links to "/srv/home" and the folder is "/home/photos", the name
        // "/srv/home/photos/a.jpg" becomes "a.jpg".
        if (!error && !(entry = Inside(resolved, resolvedRoot_)).empty())
            return {entry};
        // Outside the folder, the path is kept as it was named, with its links unresolved.
        return {path.string(), false};
    }

private:
    fs::path root_;
    fs::path resolvedRoot_;
};

} // namespace

FileList ReadFileList(const std::string& listPath, bool nulSeparated,
                      const std::string& sourceDirectory) {
    FileList list;
    const QString shownName =
        listPath == "-" ? BatchText::tr("standard input") : QString::fromStdString(listPath);
    std::unique_ptr<std::FILE, FileCloser> file(
        listPath == "-" ? stdin : std::fopen(listPath.c_str(), "rb"));
    std::string text;
    if (!file || !ReadAll(file.get(), text)) {
        list.Errors.push_back(
            BatchText::Utf8(BatchText::tr("cannot read the list %1: %2")
                                .arg(shownName, QString::fromLocal8Bit(std::strerror(errno)))));
        return list;
    }
    NameReader names(sourceDirectory);
    const char separator = nulSeparated ? '\0' : '\n';
    std::size_t line = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(separator, start);
        // The last name needs no separator after it; start then moves past the end and the loop
        // stops.
        if (end == std::string::npos)
            end = text.size();
        ++line;
        const std::string name = text.substr(start, end - start);
        start = end + 1;
        if (name.empty())
            continue;
        ListedName entry = names.Entry(name);
        if (entry.Path.empty())
            list.Errors.push_back(BatchText::Utf8(
                BatchText::tr("%1:%2: '%3' leads outside '%4'")
                    .arg(shownName)
                    .arg(line)
                    .arg(QString::fromStdString(name),
                         QString::fromStdString(sourceDirectory.empty() ? "." : sourceDirectory))));
        else
            list.Entries.push_back(std::move(entry));
    }
    return list;
}

} // namespace bildorax
