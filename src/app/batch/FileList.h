#pragma once
// The list of files given by --files-from, in place of a search: one name per line, or names
// ended by NUL bytes as `find -print0` writes them.

#include <string>
#include <vector>

namespace bildorax {

struct FileList {
    std::vector<std::string> Entries; // relative to SOURCE_DIR, in list order
    std::vector<std::string> Errors;  // one per bad name, or why the list could not be read
};

// Reads the list at `listPath` ("-" for standard input). A name is relative to `sourceDirectory`
// or absolute inside it; it is kept lexically normalised ("a/./b/../c.jpg" is "a/c.jpg"), and a
// name that leads outside is an error naming its line. Empty names are passed over.
FileList ReadFileList(const std::string& listPath, bool nulSeparated,
                      const std::string& sourceDirectory);

} // namespace bildorax
