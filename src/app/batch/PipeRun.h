// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "-" as the only SOURCE reads one image from standard input, "-" as TARGET_DIR writes the one
// output to standard output. Both go through a private temporary folder, so the engine reads
// and writes files as in every other run.

#include "BatchOptions.h"

namespace bildorax {

// RunBatch, with standard input and output standing in for the operands given as "-". The
// messages then go to standard error; standard output carries only the image, and nothing at
// all when it fails.
int RunThroughPipes(BatchOptions options, const FormatTable& table);

} // namespace bildorax
