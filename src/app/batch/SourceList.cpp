// SPDX-License-Identifier: GPL-3.0-or-later
#include "SourceList.h"

#include "BatchText.h"
#include "FileList.h"
#include "core/TextHelpers.h"

#include <cstdio>

namespace bildorax {
namespace {

// GatherSources collects these in operand order, and Settle then turns them into the settings'
// entries.
struct Source {
    std::string Path;   // as given
    std::uint32_t Root; // bytes of Path that name its folder operand
};

void PrintError(const std::string& text) {
    std::fprintf(stderr, "bildorax-batch: %s\n", EscapeControls(text).c_str());
}

// False when a signal stopped the search.
bool Search(const SearchSettings& search, const FormatTable& table, RunToken& flag,
            const InterruptWatch& watch, ProgressDisplay& display, std::vector<Source>& found) {
    const RunToken::Token token = flag.Start();
    // An interrupt that has already come skips the search altogether.
    if (watch.Interrupted())
        return false;
    std::string folder;
    SearchCallbacks callbacks;
    // With the folder "pics/" the root is 5, so the entry "a/b.png" becomes "pics/a/b.png" and its
    // first 5 bytes still name the operand.
    const auto root = static_cast<std::uint32_t>(search.SourceDirectory.size());
    callbacks.Found = [&](const std::string& entry) {
        found.push_back({search.SourceDirectory + entry, root});
        display.Searching(found.size(), folder);
    };
    // The folder is kept so that later finds can show it beside the new count.
    callbacks.Status = [&](const std::string& searched) {
        folder = searched;
        display.Searching(found.size(), folder);
    };
    SearchImages(search, table, flag, token, callbacks);
    flag.Finish(token);
    return !watch.Interrupted();
}

// The length of everything before the file name: "pics/a.png" gives 10 - 5 = 5, and a bare "a.png"
// gives 0.
std::uint32_t FolderPart(const std::string& path) {
    return static_cast<std::uint32_t>(path.size() - FilePart(path).size());
}

// False, after saying why on standard error, when the list cannot be used.
bool ReadList(const BatchOptions& options, const std::string& folder, std::vector<Source>& found) {
    FileList list = ReadFileList(options.FilesFrom, options.NulSeparated, folder);
    // Every error is printed, but a single one refuses the whole list, even when other names were
    // usable.
    for (const std::string& error : list.Errors)
        PrintError(error);
    // A name inside the folder shares that folder's root; one outside brings its own folder as
    // root, which can make Settle switch to whole paths.
    for (ListedName& name : list.Entries)
        if (name.Inside)
            found.push_back({folder + name.Path, static_cast<std::uint32_t>(folder.size())});
        else
            found.push_back({name.Path, FolderPart(name.Path)});
    return list.Errors.empty();
}

// One folder holding every source keeps today's form: entries relative to it.
void Settle(std::vector<Source>& found, ConversionSettings& settings) {
    // Cleared first, so a run that found nothing does not keep entries from earlier settings.
    settings.Entries.clear();
    settings.TreeRoots.clear();
    if (found.empty())
        return;
    const std::string first = found.front().Path;
    const std::uint32_t root = found.front().Root;
    // Equal root lengths are not enough: "a/x.png" and "b/y.png" both have root 2, but their first
    // 2 bytes differ, so they keep whole paths.
    bool oneFolder = true;
    for (const Source& source : found)
        oneFolder =
            oneFolder && source.Root == root && source.Path.compare(0, root, first, 0, root) == 0;
    settings.SourceDirectory = oneFolder ? first.substr(0, root) : std::string();
    for (Source& source : found) {
        // In the several-folder form TreeRoots matches Entries index by index; in the one-folder
        // form it stays empty. The move empties only the path, so Root can still be read below.
        settings.Entries.push_back(oneFolder ? source.Path.substr(root) : std::move(source.Path));
        if (!oneFolder)
            settings.TreeRoots.push_back(source.Root);
    }
}

} // namespace

Gathered GatherSources(const BatchOptions& options, const FormatTable& table, RunToken& flag,
                       const InterruptWatch& watch, ProgressDisplay& display,
                       ConversionSettings& settings) {
    std::vector<Source> found;
    // Without a list this starts true, which turns off both places that would read one.
    bool listRead = options.FilesFrom.empty();
    for (const SourceOperand& operand : options.Sources) {
        if (!operand.Folder) {
            found.push_back({operand.Path, FolderPart(operand.Path)});
            continue;
        }
        const std::string folder = WithSlash(operand.Path);
        // Only the first folder operand takes the list; folders after it are searched as usual.
        if (!listRead) {
            listRead = true;
            if (!ReadList(options, folder, found))
                return Gathered::Refused;
            continue;
        }
        SearchSettings search = options.Search;
        search.SourceDirectory = folder;
        if (!Search(search, table, flag, watch, display, found))
            return Gathered::Interrupted;
    }
    // Without a folder operand, the list's names are relative to the current folder.
    if (!listRead && !ReadList(options, {}, found))
        return Gathered::Refused;
    // Reached only when every source was gathered, so a refused or interrupted run leaves the
    // settings as they were.
    Settle(found, settings);
    return Gathered::Done;
}

} // namespace bildorax
