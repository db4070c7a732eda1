// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputNaming.h"

#include "core/TextHelpers.h"

namespace bildorax {

std::string_view SourceStem(std::string_view sourcePath) {
    const std::string_view file = FilePart(sourcePath);
    // Only the last dot counts: "a.tar.gz" gives "a.tar", and ".hidden" gives an empty stem.
    const auto dot = file.rfind('.');
    // A name without a dot is all stem: cutting one byte off it would invent a name.
    return dot == std::string_view::npos ? file : file.substr(0, dot);
}

std::string ComposeOutputPath(std::string_view sourcePath, std::int32_t position,
                              const NamingScheme& scheme, int outputFormat,
                              const FormatTable& table) {
    // The parts are joined with no separator, so the target directory must bring its own final
    // "/".
    std::string path(scheme.TargetDirectory);
    switch (scheme.Naming) {
    case NamingMode::NewName:
        // Widened before the addition, so the largest 32-bit position cannot overflow; position 0
        // gives "1".
        path.append(scheme.Prefix)
            .append(std::to_string(std::int64_t{position} + 1))
            .append(scheme.Suffix);
        break;
    case NamingMode::AppendText:
        path.append(scheme.Prefix).append(SourceStem(sourcePath)).append(scheme.Suffix);
        break;
    case NamingMode::KeepName:
        path.append(SourceStem(sourcePath));
        break;
    case NamingMode::Template:
        // Prefix and Suffix play no part in a template name.
        path.append(scheme.Given);
        break;
    }
    path.push_back('.');
    // NoEntry is no index into the table, so it must be sorted out before the lookup.
    if (outputFormat == NoEntry)
        path.append(PathExtension(sourcePath));
    else
        path.append(table[outputFormat].Extensions[0]);
    return path;
}

} // namespace bildorax
