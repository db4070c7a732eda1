// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of bildorax-batch, read into the engine's settings.

#include "conversion/ConversionRun.h"
#include "discovery/ImageSearch.h"

#include <string>
#include <vector>

namespace bildorax {

// A SOURCE operand: a folder to search or a file to convert.
struct SourceOperand {
    std::string Path; // as given
    bool Folder = true;
};

struct BatchOptions {
    std::vector<SourceOperand> Sources; // in the order given; which are folders: CheckOperands
    // File type and subfolders; with a single SOURCE, its SourceDirectory is that folder.
    SearchSettings Search;
    ConversionSettings Conversion; // everything else; SourceDirectory as the search's
    std::string FilesFrom;         // the list converted instead of a search; "-" standard input
    bool StandardInput = false;    // "-" as the SOURCE: one image from standard input
    bool StandardOutput = false;   // "-" as TARGET_DIR: the one output to standard output
    bool NulSeparated = false;
    std::string ReportPath;        // empty: no report; "-" standard output
    std::uint64_t MemoryLimit = 0; // bytes one image may take; 0: the layer's default
    bool DryRun = false;
    // After the run, the images that arrive in SOURCE_DIR are converted until a signal comes.
    bool Watch = false;
    bool Quiet = false;
    bool Help = false;
    bool Version = false;
    std::string Recipe; // --recipe as given: a name or a file
    bool ListRecipes = false;
    // A recipe's outputs, each with the settings a separate run making it would have: the
    // recipe's run-wide keys, then the command line, then the output's own keys; its target
    // folder below TARGET_DIR. Empty without a recipe.
    std::vector<ConversionSettings> Outputs;
};

struct ParsedOptions {
    BatchOptions Options;
    std::string Error; // names the bad option or value; empty when the arguments are good
};

// `arguments` without the program name; `table` has its combo entries filled. TARGET_DIR (and a
// single SOURCE as the search's folder) gets a trailing "/" when it has none. With --shard K/N the
// error log and the report are named for the shard (Bildorax_Error.3-of-8.txt), so that shards
// never write one file together.
ParsedOptions ParseBatchOptions(const std::vector<std::string>& arguments, const FormatTable& table,
                                int defaultJobs);

// Empty when every SOURCE is a readable file or folder and TARGET_DIR a writable folder, else why
// not; notes which sources are folders.
std::string CheckOperands(BatchOptions& options);

// `directory` with a trailing "/", unless empty.
std::string WithSlash(std::string directory);

// `path` with ".K-of-N" before the extension of its file part, or at its end without one.
std::string ShardFileName(const std::string& path, ShardChoice shard);

} // namespace bildorax
