// SPDX-License-Identifier: GPL-3.0-or-later
#include "WatchLoop.h"

#include "conversion/ConversionRun.h"
#include "core/TextHelpers.h"

#include <algorithm>

namespace bildorax {
namespace {

// How long the watch waits for arrivals before it looks at the interrupt again.
constexpr std::chrono::milliseconds Tick{100};

} // namespace

bool SeenFiles::Fresh(const std::string& path) {
    const FileStamp stamp = StampOf(path);
    // No stamp is stored here, so a file that appears at this path later still counts as new.
    if (stamp.Size < 0)
        return false;
    // An existing entry keeps its old stamp here, which lets the next test tell an unchanged file
    // from a replaced one.
    const auto [seen, added] = stamps_.try_emplace(path, stamp);
    if (!added && seen->second == stamp)
        return false;
    seen->second = stamp;
    return true;
}

std::int64_t KeepWatching(FolderWatch& folders, const InterruptWatch& interrupt,
                          const SearchSettings& search, const FormatTable& table, SeenFiles& seen,
                          const std::function<std::int32_t(std::vector<std::string>)>& convert) {
    std::int64_t failures = 0;
    while (!interrupt.Interrupted()) {
        std::vector<std::string> entries = folders.Take(Tick);
        // The type is tested first, so files of other types never reach Fresh and leave no stamp.
        std::erase_if(entries, [&](const std::string& entry) {
            return MatchExtension(table, LowerCase(PathExtension(entry)), search.TypeIndex) ==
                       NoEntry ||
                   !seen.Fresh(search.SourceDirectory + entry);
        });
        // Nothing left to convert leads back to the interrupt test.
        if (entries.empty())
            continue;
        const std::int32_t result = convert(std::move(entries));
        // This value is a marker, not a count, so it must not be added to the failures.
        if (result == ConversionCancelled)
            break;
        failures += result;
    }
    return failures;
}

} // namespace bildorax
