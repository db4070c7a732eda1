#pragma once
// The command line of bildorax-batch, read into the engine's settings.

#include "conversion/ConversionRun.h"
#include "discovery/ImageSearch.h"

#include <string>
#include <vector>

namespace bildorax {

struct BatchOptions {
    SearchSettings Search;         // SourceDirectory, file type, subfolders
    ConversionSettings Conversion; // everything else; its SourceDirectory equals the search's
    std::string FilesFrom;         // the list converted instead of a search; "-" standard input
    bool NulSeparated = false;
    std::string ReportPath; // empty: no report; "-" standard output
    bool DryRun = false;
    bool Quiet = false;
    bool Help = false;
    bool Version = false;
};

struct ParsedOptions {
    BatchOptions Options;
    std::string Error; // names the bad option or value; empty when the arguments are good
};

// `arguments` without the program name; `table` has its combo entries filled. Directories get a
// trailing "/" when they have none. With --shard K/N the error log and the report are named for
// the shard (Bildorax_Error.3-of-8.txt), so that shards never write one file together.
ParsedOptions ParseBatchOptions(const std::vector<std::string>& arguments, const FormatTable& table,
                                int defaultJobs);

// Empty when SOURCE_DIR is a readable folder and TARGET_DIR a writable one, else why not.
std::string CheckDirectories(const BatchOptions& options);

// `path` with ".K-of-N" before the extension of its file part, or at its end without one.
std::string ShardFileName(const std::string& path, ShardChoice shard);

} // namespace bildorax
