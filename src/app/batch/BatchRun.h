// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// bildorax-batch once its options are good: search, then convert or list, then report.

#include "BatchOptions.h"

namespace bildorax {

enum BatchExit : int {
    AllWritten = 0,
    SomeFailed = 1,
    BadUsage = 2,
    Interrupted = 130,
};

// Prints the progress and the outcome to stdout and returns the exit status. The image layer must
// have been initialised.
int RunBatch(const BatchOptions& options, const FormatTable& table);

} // namespace bildorax
