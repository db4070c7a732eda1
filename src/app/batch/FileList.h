// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The list of files given by --files-from, in place of a search: one name per line, or names
// ended by NUL bytes as `find -print0` writes them.

#include <string>
#include <vector>

namespace bildorax {

struct ListedName {
    std::string Path; // relative to the list's folder when Inside, else absolute
    bool Inside = true;
};

struct FileList {
    std::vector<ListedName> Entries; // in list order
    std::vector<std::string> Errors; // one per bad name, or why the list could not be read
};

// Reads the list at `listPath` ("-" for standard input). A name is relative to `sourceDirectory`
// (the current folder when empty) or absolute anywhere; it is kept lexically normalised
// ("a/./b/../c.jpg" is "a/c.jpg"), and a relative name that leads outside the folder is an error
// naming its line. Empty names are passed over.
FileList ReadFileList(const std::string& listPath, bool nulSeparated,
                      const std::string& sourceDirectory);

} // namespace bildorax
