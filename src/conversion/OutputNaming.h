// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The path every written image gets: target folder, a base name chosen by the naming mode, a
// dot and an extension chosen by the output format. Pure text work: the disk is never looked at.

#include "core/FormatTable.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace bildorax {

// Template: a name made from tokens (NameTemplate.h), given for each entry.
enum class NamingMode { KeepName, AppendText, NewName, Template };

struct NamingScheme {
    NamingMode Naming = NamingMode::AppendText;
    std::string_view Prefix;
    std::string_view Suffix;
    std::string_view TargetDirectory; // ends with "/"
    std::string_view Given;           // the name of NamingMode::Template
};

// The stem of a source path: its file part without the final "." and extension.
std::string_view SourceStem(std::string_view sourcePath);

// `position` is the entry's zero-based place in the list; `outputFormat` is BMP, JPEG or PNG, or
// NoEntry to keep the source's own extension as written.
std::string ComposeOutputPath(std::string_view sourcePath, std::int32_t position,
                              const NamingScheme& scheme, int outputFormat,
                              const FormatTable& table);

} // namespace bildorax
