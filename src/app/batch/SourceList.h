// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The images a run converts, gathered from its SOURCE operands in the order given: a folder is
// searched (or, with --files-from, the list names its files), a file is taken as named.

#include "BatchOptions.h"
#include "InterruptWatch.h"
#include "ProgressDisplay.h"

namespace bildorax {

enum class Gathered { Done, Refused, Interrupted };

// Fills the settings' SourceDirectory, Entries and TreeRoots. Paths stay as the user gave them:
// one folder operand is the SourceDirectory, as a single folder always was; with several sources
// each entry is its whole path, and its TreeRoot the part that names its folder operand (for a
// file, its whole folder). Refused, after saying why on standard error, when the list cannot be
// used.
Gathered GatherSources(const BatchOptions& options, const FormatTable& table, RunToken& flag,
                       const InterruptWatch& watch, ProgressDisplay& display,
                       ConversionSettings& settings);

} // namespace bildorax
