// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search of a source folder for image files: plain C++, reporting through callbacks, so the
// window, the command line and the tests drive the same code.

#include "core/FormatTable.h"
#include "core/RunToken.h"

#include <cstdint>
#include <functional>
#include <string>

namespace bildorax {

struct SearchSettings {
    // The folder searched; ends with "/" whenever it is not empty. An empty folder searches
    // nothing.
    std::string SourceDirectory;
    // The source combo's index: 0 to 4 one format, anything greater every format.
    int TypeIndex = FormatCount;
    bool Subfolders = true;
};

struct SearchCallbacks {
    // A found file, as a path relative to the source folder ("Urlaub/2004/foto.JPG").
    std::function<void(const std::string& entry)> Found;
    // The folder begun, each time one is; the front ends show it in their own words.
    std::function<void(const std::string& folder)> Status;
};

// Searches depth first in enumeration order (readdir's, unsorted), hidden files included,
// testing `token` after every entry; returns the number of entries found (the FoundCount).
// Links are followed, but no folder is searched twice, so a link back into the tree ends. Files
// under a path too long for the system are found as well; reading them then fails, by name.
// Clearing the token afterwards (RunToken::Finish) is left to the caller.
std::int32_t SearchImages(const SearchSettings& settings, const FormatTable& table,
                          const RunToken& flag, RunToken::Token token,
                          const SearchCallbacks& callbacks);

} // namespace bildorax
