// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --watch: after the first run, the images that arrive in the source folder are converted as
// they come, until a signal ends the watch.

#include "InterruptWatch.h"
#include "discovery/FolderWatch.h"
#include "discovery/ImageSearch.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace bildorax {

// The files the watch has converted or written, as it saw them then: a file is converted again
// only once it has been replaced, and an output that lands in a watched folder is never taken
// for a new source.
class SeenFiles {
public:
    // True when the regular file at `path` is new to the watch or has changed since it was seen;
    // it counts as seen from now on.
    bool Fresh(const std::string& path);

private:
    std::unordered_map<std::string, FileStamp> stamps_;
};

// Hands the complete images that arrive in the search's folder, fresh to `seen` and of the
// search's type, to `convert` in batches (entries relative to the folder) until the interrupt
// comes or `convert` says the run was cancelled. Returns the failures that `convert` counted.
std::int64_t KeepWatching(FolderWatch& folders, const InterruptWatch& interrupt,
                          const SearchSettings& search, const FormatTable& table, SeenFiles& seen,
                          const std::function<std::int32_t(std::vector<std::string>)>& convert);

} // namespace bildorax
