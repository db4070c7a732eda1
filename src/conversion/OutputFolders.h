// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folders below the target folder that a run keeping the source tree writes into, made and
// entered one by one without following a link: a link planted in the target tree, or swapped in
// while the run goes on, never leads an output outside it.

#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace bildorax {

class OutputFolders {
public:
    explicit OutputFolders(std::string targetDirectory) : target_(std::move(targetDirectory)) {}

    // The open folder `relative` ("a/b/", "" for the target folder itself) with what is missing
    // of it made, for the caller to close; -1 with the reason when it cannot be made or entered
    // (a link or a file in its place). A folder is cleared of abandoned temporaries the first
    // time the run enters it.
    int Enter(std::string_view relative, std::string& reason);

private:
    std::string target_;
    std::mutex mutex_;
    std::set<std::string, std::less<>> cleared_; // guarded by mutex_
};

} // namespace bildorax
