// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Arguments parsed as bildorax-batch parses them, with its formats and three cores.

#include "BatchOptions.h"

#include <string>
#include <vector>

namespace bildorax::test {

inline FormatTable FilledTable() {
    FormatTable table = BuildFormatTable(FormatScope::CommandLine);
    FillSourceCombo(table);
    FillTargetCombo(table);
    return table;
}

inline ParsedOptions Parse(std::vector<std::string> arguments) {
    return ParseBatchOptions(arguments, FilledTable(), 3);
}

} // namespace bildorax::test
